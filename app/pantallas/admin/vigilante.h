#pragma once
// The daily watch over the hosted websites: certificates, domains and files open to the internet.

#include <QCoroTask>

#include "pantallas/admin/piezas_admin.h"

namespace vigilante {

// How many websites have something to look at, watched or not.
int _conProblemas(const Json& webs);
// The text after a path's last "/", the whole path when it has none.
QString _ultimoTramo(const QString& ruta);

} // namespace vigilante

class VigilantePagina : public admin::PaginaAdmin {
    Q_OBJECT
public:
    explicit VigilantePagina(Api* api, QWidget* padre = nullptr);

protected:
    QWidget* construir(const Json& datos) override;

private:
    // A fresh loader: the spinner, then the list fetched again from nothing.
    void nuevaCarga();
    QWidget* tarjeta(const Json& web);
    QCoro::Task<> _comprobar();
    QCoro::Task<> _ignorar(Json web);
    QCoro::Task<> _retirar(Json web, QString ruta);
};
