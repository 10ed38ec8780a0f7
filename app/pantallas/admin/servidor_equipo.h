#pragma once
// The server calls of the team's relief notes, saved answers, task guides, days away and activity log.

#include <QCoroTask>
#include <QString>
#include <optional>

#include "json.h"

class Api;

namespace admin {

// The team's relief notes and the people a note can be addressed to (`personas`: `id`, `nombre`).
QCoro::Task<Json> relevosEquipo(Api& api);
// Saves a relief note of a request, addressed to one person when given.
QCoro::Task<Json> guardarRelevo(Api& api, QString texto, std::optional<qint64> para, qint64 peticion);
// The saved answers offered for a request (`respuestas`).
QCoro::Task<Json> respuestasGuardadas(Api& api, qint64 peticion);
// Marks a saved answer as used on a request; the answer may carry the text ready to send (`texto`).
QCoro::Task<Json> usarRespuesta(Api& api, QString respuesta, qint64 peticion);

// The notes of a request (`de_la_peticion`), or without one those for the signed-in user (`para_mi`).
QString rutaRelevos(std::optional<qint64> peticion);
QCoro::Task<Json> notasRelevo(Api& api, std::optional<qint64> peticion);
// Marks a relief note done.
QCoro::Task<Json> relevoHecho(Api& api, Json nota);

// The task guide of a request (`guia`), and its writes: "/marcar", "/abrir" or "" (the guide itself).
QCoro::Task<Json> guiaTarea(Api& api, qint64 peticion);
QCoro::Task<Json> escribirGuia(Api& api, qint64 peticion, QString sufijo, Json cuerpo);

// The team's saved answers; a new one (no id) or a change; removing one.
QCoro::Task<Json> respuestasEquipo(Api& api);
QCoro::Task<Json> guardarRespuestaEquipo(Api& api, Json id, Json cuerpo);
QCoro::Task<Json> borrarRespuestaEquipo(Api& api, Json id);

// Days away: the list, a new absence and removing one.
QCoro::Task<Json> ausencias(Api& api);
QCoro::Task<Json> apuntarAusencia(Api& api, Json cuerpo);
QCoro::Task<Json> borrarAusencia(Api& api, Json id);

// "/equipo/actividad?" with "que=" (a filter) and "antes=" (a cursor), in that order, joined by "&":
// nothing after the "?" without either.
QString rutaActividad(const std::optional<QString>& que, const std::optional<qint64>& antes);
QCoro::Task<Json> actividad(Api& api, std::optional<QString> que, std::optional<qint64> antes);

} // namespace admin
