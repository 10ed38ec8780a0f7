#pragma once
// Client accounts administration: the list (also the picker of the other account when two are
// joined) and the page of one account with its people, services, edit, close, reopen and join.

#include <QCoroTask>
#include <QPointer>
#include <optional>

#include "json.h"
#include "pantallas/admin/piezas_admin.h"

class FilaInterruptor;

namespace admin {

// One account summary as a row; `elegir` ends it with the merge icon instead of the chevron.
FilaLista filaCuenta(const Json& cuenta, bool elegir);
// The accounts of an answer that are shown: every map but the one left out.
QList<Json> cuentasVisibles(const Json& respuesta, std::optional<qint64> fuera);
// The header card's lines, in the shown language.
QStringList lineasCuenta(const Json& cuenta);
// A service of the account: state, price and period, joined by " · ".
QString lineaServicioCuenta(const Json& servicio);
// The edit body: the four fields trimmed.
Json cuerpoCuenta(const QString& nombre, const QString& nif, const QString& email, const QString& telefono);

} // namespace admin

class AdminCuentasPagina : public admin::PaginaAdmin {
    Q_OBJECT
public:
    // With `elegir`, a picker that leaves out `fuera` and closes with the chosen account's id.
    explicit AdminCuentasPagina(Api* api, bool elegir = false, std::optional<qint64> fuera = std::nullopt, QWidget* padre = nullptr);
    bool cerradas() const { return cerradas_; }
    int vez() const { return vez_; }
    admin::ModeloLista* modelo() const { return modelo_; }

    void buscar();
    void verCerradas(bool si);
    QCoro::Task<> tocar(qint64 id);

protected:
    QWidget* construir(const Json& datos) override;

private:
    void cargar();

    bool elegir_ = false;
    std::optional<qint64> fuera_;
    admin::BarraBuscar* barra_ = nullptr;
    FilaInterruptor* cerradasFila_ = nullptr;
    bool cerradas_ = false;
    int vez_ = 0;
    QPointer<admin::ModeloLista> modelo_;
};

class AdminCuentaPagina : public admin::PaginaAdmin {
    Q_OBJECT
public:
    AdminCuentaPagina(Api* api, qint64 id, QWidget* padre = nullptr);

protected:
    QWidget* construir(const Json& datos) override;

private:
    QCoro::Task<> editar(Json cuenta);
    QCoro::Task<> cerrarCuenta(Json cuenta);
    QCoro::Task<> juntar();

    qint64 id_ = 0;
};
