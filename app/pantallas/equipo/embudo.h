#pragma once
// The sales funnel and the follow-ups: how the leads spread over the stages, this week's figures and
// the calls due, with the sheets that mark a follow-up done or move it to another day.

#include <QCoroTask>
#include <QDate>
#include <QPointer>
#include <optional>

#include "json.h"
#include "widgets/pagina.h"

class Api;

// The days the return sheet offers, counted in calendar days from `hoy`: tomorrow, the first
// Thursday after today and the first Monday after today.
struct DiasVuelta {
    QDate manana;
    QDate jueves;
    QDate lunes;
};
DiasVuelta diasVuelta(QDate hoy);

// A stage bar's fill: its whole `n` against the largest one (at least 1).
double llenadoEtapa(const Json& etapa, const Json& etapas);

// The body of a follow-up write: `que`, and `fecha` only when moving it to another day.
Json cuerpoSeguimiento(const QString& que, const QString& fecha);

// "¿Cuándo vuelves?": a day as YYYY-MM-DD, "" for "Sin fecha", nothing when dismissed.
QCoro::Task<std::optional<QString>> elegirVuelta(QWidget* contexto);

// The follow-up sheet: true when something was sent or parked in the outbox (the caller reloads).
QCoro::Task<bool> accionesSeguimiento(QWidget* contexto, Api* api, Json item);

class EmbudoPagina : public Pagina {
    Q_OBJECT
public:
    explicit EmbudoPagina(Api* api, QWidget* padre = nullptr);
    QCoro::Task<> seguir(Json item);

private:
    QWidget* construir(const Json& r);
    QPointer<Api> api_;
    class Cargador* cargador_ = nullptr;
};
