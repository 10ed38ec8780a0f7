#pragma once
// The business's monthly goals as the server measures them: what each has reached of its target, and
// whether the month's pace is good, worked out from the goal's figures on the day it is read, never
// typed beside them.

#include <QDate>
#include <QString>
#include <optional>

#include "json.h"

namespace demo {

// The pace of a goal on `hoy`: "sin_datos" without a figure or a target, "hecho" once the target is
// reached, else the figure against what the month should have reached by today ("bien" at or over it,
// "justo" from 90 % of it, "detras" below). A figure that accrues over the month (visits, sales) should
// have reached today's share of the month's days; a level (a rating) the whole target.
QString ritmoDeObjetivo(std::optional<double> actual, std::optional<double> meta, bool nivel, QDate hoy);

// Puts each goal's percentage and pace in the answers `datos` (request key to answer), read on `hoy`.
void objetivosAlRitmo(Json& datos, QDate hoy);

} // namespace demo
