#pragma once
// The calls of the team's working day: the today answer, the week agenda, stopping the time tracker
// and the meetings the team sets up.

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include "json.h"

class Api;

namespace equipo {

// GET /equipo/dia (kept for offline use by the core).
QCoro::Task<Json> dia(Api& api);

// "/equipo/agenda", plus "?desde=" and the held week key as a query value when there is one. The key
// is the server's own text: sent back, never built.
QString rutaAgenda(const QString& clave);
QCoro::Task<Json> agenda(Api& api, QString clave);

// POST /equipo/horas {accion: "parar", nota}.
QCoro::Task<Json> pararCronometro(Api& api, QString nota);

// GET /citas, its `citas` checked to be a list of maps; the whole map, so an offline copy keeps its mark.
QCoro::Task<Json> citas(Api& api);

// POST /citas/{id}/enlace {enlace}: a blank link is sent as null, which takes it away.
Json cuerpoEnlaceCita(const QString& enlace);
QCoro::Task<Json> enlaceCita(Api& api, qint64 id, QString enlace);

// The team's meeting: {cliente, inicio (local "YYYY-MM-DD HH:MM"), tema, modo}.
Json cuerpoCitaEquipo(const Json& cliente, const QDateTime& inicio, const QString& tema, const QString& modo);
QCoro::Task<Json> ponerCita(Api& api, Json cuerpo);

} // namespace equipo
