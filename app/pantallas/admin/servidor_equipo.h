#pragma once
// The server calls of the team's relief notes and saved answers.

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

} // namespace admin
