#pragma once
// What the agency owes its collaborators month by month: hours, finished tasks, rate, total, paid and
// pending, each with its report as a file; the collaborators' cards also set the rate and note a payment.

#include <QCoroTask>
#include <QDate>

#include "json.h"
#include "pantallas/admin/piezas_admin.h"

namespace admin {

// The first day of the month `paso` months away, carried across years.
QDate moverMes(QDate mes, int paso);
// "2025-03".
QString textoMes(QDate mes);
// "12,50 h · 7 tareas terminadas", "Tarifa: 30 €/h" and, with `importe`, the totals line.
QStringList lineasColaborador(const Json& cuenta);
// A number in its plain form for a field ("150,5", "30").
QString numeroPlano(double v);

} // namespace admin

class CuentasColaboradorPagina : public admin::PaginaAdmin {
    Q_OBJECT
public:
    explicit CuentasColaboradorPagina(Api* api, QWidget* padre = nullptr);
    QString mes() const { return admin::textoMes(mes_); }
    void mover(int paso);

protected:
    QWidget* construir(const Json& datos) override;

private:
    void cargar();
    QWidget* tarjeta(const Json& cuenta, bool gestionar);
    QCoro::Task<> informe(Json id);
    QCoro::Task<> tarifa(Json cuenta);
    QCoro::Task<> pagar(Json cuenta);

    QDate mes_;
};
