#pragma once
// The server calls of the settings, first steps, usage and recommendation pages.

#include <QCoroTask>

#include "json.h"

class Api;

namespace ajustes {

// GET "/cuenta": the notice and e-mail types and the notice hours live in the account's record.
QCoro::Task<Json> leerCuenta(Api& api);
// Posts a partial change of the account's preferences, as {group: {key: value}}.
QCoro::Task<Json> guardarPreferencias(Api& api, Json cambio);
QCoro::Task<Json> ocultarPrimerosPasos(Api& api);
// The boss's usage figures of the last `dias` days.
QCoro::Task<Json> uso(Api& api, int dias);
// The referral link and figures; a server that does not know the path yet (404) gives
// {"disponible": false}.
QCoro::Task<Json> recomendar(Api& api);

} // namespace ajustes
