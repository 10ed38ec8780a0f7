#pragma once
// The agency's e-mail campaigns send on working days only (Monday to Friday but Spain's national public
// holidays), at most their daily quota on each. Once a data set's days have moved, the days a campaign sent on are laid on working days and
// its estimated end is counted from what is left at that pace, so the page's "Envía en laborables"
// holds on any day the demonstration is read.

#include <QDate>
#include <QList>

#include "json.h"

namespace demo {

// Spain's national public holidays of a year, in order: the fixed feasts (1 and 6 January, 1 May,
// 15 August, 12 October, 1 November, 6, 8 and 25 December) and Good Friday.
QList<QDate> festivosNacionales(int anio);

// Monday to Friday, and no national public holiday.
bool esLaborable(QDate dia);

// The working day on which `pendientes` e-mails are all sent at `cupo` a working day, counting from `hoy`,
// of whose quota `hechosHoy` are already taken; invalid when nothing is left to send or there is no quota.
QDate finEnLaborables(qint64 pendientes, qint64 cupo, qint64 hechosHoy, QDate hoy);

// In the answers `todo`, whose dates have moved to `hoy`: each campaign of "/equipo/campanas" sent on
// working days, in its order, none after `hoy`, and one still sending or paused ends (or would end,
// resumed today) on the working day its pending e-mails and its quota give.
void campanasEnLaborables(Json& todo, QDate hoy);

} // namespace demo
