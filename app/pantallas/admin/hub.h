#pragma once
// The administration console's entry: what it covers and its record screens, by the person's rights.

#include <QCoroTask>
#include <QList>
#include <QStringList>

#include "json.h"
#include "pantallas/admin/piezas_admin.h"

namespace admin {

// One entry of the hub: "admin-" + `nombre` is its key; `subtitulo` is a template whose gaps take the
// counts.
struct EntradaAdmin {
    QString nombre;
    QString icono;
    QString titulo;
    QString subtitulo;
    QStringList cifras;
};

// The entries the answer of GET /admin allows, in their order: users, accounts and catalogue for
// `jefe`, payments for `dinero` (only true counts); a missing count is "0".
QList<EntradaAdmin> entradasAdmin(const Json& resumen);

} // namespace admin

class AdminPagina : public admin::PaginaAdmin {
    Q_OBJECT
public:
    explicit AdminPagina(Api* api, QWidget* padre = nullptr);

protected:
    QWidget* construir(const Json& datos) override;

private:
    QCoro::Task<> abrir(QString nombre);
};
