#pragma once
// The agency's e-mail campaigns send on working days only (Monday to Friday but Spain's national public
// holidays), at most their daily quota on each. Once a data set's days have moved, the days a campaign sent on are laid on working days and
// its estimated end is counted from what is left at that pace, so the page's "Envía en laborables"
// holds on any day the demonstration is read.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QStringList>
#include <optional>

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

// The day an appointment of the agency written for `dia` (already moved) is kept on when the data are read
// on `hoy`: that day when it is a working day or today, else the nearest working day away from today (a
// later one for what lies ahead, an earlier one for what is past), so it never crosses today.
QDate diaDeCitaLaborable(QDate dia, QDate hoy);

// In the answers `todo`, whose dates have moved to `hoy`: each campaign of "/equipo/campanas" sent on
// working days, in its order, none after `hoy`, and one still sending or paused ends (or would end,
// resumed today) on the working day its pending e-mails and its quota give.
void campanasEnLaborables(Json& todo, QDate hoy);

// Every appointment the agency keeps (a meeting, a follow-up call, a slot it offers for a meeting) that
// falls on a day it does not work, in the answers `datos` read on `hoy`: a weekend, a national holiday,
// or a day the agenda's holder (the "yo" of "/equipo/ausencias") is away. A slot is also wrong when its
// moment is not on the day it is listed under. Today is the day the demonstration shows as worked, so
// what it holds for today counts as kept. One line per appointment, as "path value: why".
QStringList citasEnDiasLibres(const Json& datos, QDate hoy);

// Whether the schedule of a job, as the scheduler words it ("Cada día a las 10:30", "Los lunes a las 7:30",
// "A las 12:00 y a las 19:00", "Cada 15 minutos"), starts a run at `momento` (on this machine's clock);
// none when the words cannot be read.
std::optional<bool> arrancaA(const QString& horario, const QDateTime& momento);

// What the agency's scheduler tells of its jobs agrees with their schedules, in the answers `datos` read at
// `ahora`: a job shown running ("/ecosistema/vivo" "corriendo") is one the scheduler has ("/ecosistema/mapa-ia"
// and "/equipo/control"), switched on, and started at an hour its schedule runs it, not after now; a job's
// last run fell on its schedule, not after now, and when its model is paid, the AI's use that day
// ("/ecosistema/consumo-ia") holds it; and a use charged to a scheduled job names one, on a day it runs.
// One line per disagreement.
QStringList programadorQueNoCuadra(const Json& datos, const QDateTime& ahora);

} // namespace demo

namespace demo {

// One data set's answers under its name, as the checks that read several sets take them.
struct ConjuntoDeAgenda {
    QString nombre;
    const Json* datos = nullptr;
};

// How long a slot the agency offers for a meeting lasts.
constexpr int kMinutosDeHueco = 30;

// The agency keeps one calendar: a slot it offers for a meeting ("/citas" "huecos", in any set) must be
// free in every set's meetings ("/citas" "citas" not cancelled, for their "minutos", 30 when absent), the
// agenda's own meetings ("/equipo/agenda" items of "tipo" "cita") and its follow-up calls
// ("/equipo/seguimientos" "proximos"), each of a slot's length. One line per offered slot that overlaps
// one of them, naming the first it meets.
QStringList huecosSobreReuniones(const QList<ConjuntoDeAgenda>& conjuntos);

} // namespace demo
