#pragma once
// The instalment plan of a contracted service: paid of total with its bar, the automatic charging,
// each instalment with its state and, for whoever may edit the plan, what is left to ask for and the
// button to the instalments editor. It loads nothing: its owner reloads when the editor changed the plan.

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

    // The state text of one instalment.
    static QString estadoTexto(const Json& linea);
    // A date text's day, month and year as written ("2026-03-05" is "05/03/2026"); empty when unreadable.
    static QString dia(const std::optional<QString>& fecha);

private:
    QCoro::Task<> abrirPlazos();

    QPointer<Api> api_;
    qint64 servicio_;
    Json plan_;
    Recargar recargar_;
};
