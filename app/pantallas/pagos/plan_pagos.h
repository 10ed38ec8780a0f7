#pragma once
// The instalment plan of one contracted service, as a card: paid of total, what is missing, each
// instalment with its state, automatic charging, and for those who may edit it the "Plazos" button
// that opens the instalments editor. The card loads nothing: it shows the plan map it is given and
// calls its owner's reload when the editor closed having changed something.

#include <QCoroTask>
#include <QFrame>
#include <QPointer>
#include <functional>

#include "json.h"

class Api;

class PlanPagos : public QFrame {
    Q_OBJECT
public:
    using Recargar = std::function<QCoro::Task<>()>;
    PlanPagos(Api* api, qint64 servicio, Json plan, Recargar recargar, QWidget* padre = nullptr);

    // The state text of one instalment: "Pagado 05/11" (the paid day in local time), "Pendiente de
    // pago", "Cobro rechazado", or "Se pedirá el 1/12/2026" for any other state.
    static QString estadoTexto(const Json& linea);
    // Day/month/year of a date text as written, whatever the time zone; empty when unreadable.
    static QString dia(const Json& fecha);
    // What the bar shows: paid over total, between 0 and 1 (0 without a total).
    static double fraccion(const Json& plan);

    // Opens the editor and reloads the owner when it says it changed something.
    QCoro::Task<> editar();

private:
    void construir();
    QWidget* linea(const Json& l, int i);

    QPointer<Api> api_;
    qint64 servicio_ = 0;
    Json plan_;
    Recargar recargar_;
};
