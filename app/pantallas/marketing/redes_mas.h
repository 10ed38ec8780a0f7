#pragma once
// Date routines and figures shared by the social-network sub-pages.

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

#include "fechas.h"
#include "json.h"

class QWidget;

namespace redes {

// "2025-03-07".
QString fechaApi(QDate dia);
// "2025-03-07 09:05".
QString fechaHoraApi(const QDateTime& momento);
// The month's key for the server: "2025-03".
QString claveMes(QDate mes);
// The first day of the month `pasos` months away (the year carries).
QDate mesVecino(QDate mes, int pasos);
// A social-network plan's name by its key ("basico" is "Plan Básico"); empty for none.
QString nombrePlanRedes(const QString& plan);
using ::diaLargo;
using ::nombreMes;
// A pause's day: a date alone has no time to show ("26/12"); a moment shows as any other date.
QString fechaPausa(const std::optional<QString>& fecha);
// Followers and views: "—" for no number, "12,3 mil" from 10 000 on, plain digits below.
QString cifra(const Json& valor);

// A day between today and 90 days ahead, then an hour; nothing when either picker is dismissed.
// Without `inicial` it opens at tomorrow at this time; an `inicial` already past opens today.
QCoro::Task<std::optional<QDateTime>> pedirDiaHora(QWidget* contexto, std::optional<QDateTime> inicial);

// A calendar month's posts by local day (day key in date order, the server's order inside a day);
// posts without a readable time are left out.
using DiasPublicaciones = QList<QPair<QString, QList<Json>>>;
DiasPublicaciones porDia(const Json& items);
// Posts without `cuando` (still waiting for approval).
int sinFecha(const Json& items);

} // namespace redes
