#pragma once
// Today's queue of a team member, in the order things fall due, and the error reports the apps send,
// each marked fixed by the boss.

#include <QCoroTask>

#include "json.h"
#include "pantallas/admin/piezas_admin.h"

namespace admin {

// The icon of a queue entry's kind, and the page a tap opens ("" for a meeting, which opens nothing).
QString iconoCola(const QString& tipo);
QString paginaCola(const QString& tipo);
// "Atrasado · texto" or "05/03 14:07 · texto".
QString lineaCola(const Json& entrada);

// GET /equipo/errores, a 404 read as {"disponible": false}: an older server that lacks the list.
QCoro::Task<Json> cargarErrores(Api* api);

} // namespace admin

class ColaHoyPagina : public admin::PaginaAdmin {
    Q_OBJECT
public:
    explicit ColaHoyPagina(Api* api, QWidget* padre = nullptr);

protected:
    QWidget* construir(const Json& datos) override;

private:
    QCoro::Task<> abrir(QString pagina, qint64 id);
};

class ErroresPagina : public admin::PaginaAdmin {
    Q_OBJECT
public:
    explicit ErroresPagina(Api* api, QWidget* padre = nullptr);

protected:
    QWidget* construir(const Json& datos) override;

private:
    QWidget* tarjetaError(const Json& informe);
    QCoro::Task<> arreglado(Json id);
};
