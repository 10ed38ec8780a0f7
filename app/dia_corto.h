#pragma once
// A date the server sends as a day alone ("2026-12-22": an expiry, a next charge) has no time to
// show: it reads "22/12", where fechaCorta would add a midnight that nobody set. A moment reads as
// fechaCorta gives it.

#include <QString>
#include <optional>

QString diaOFechaCorta(const std::optional<QString>& fecha);

// The day of a date or a moment, "22/12". A day of another year more than half a year away from today
// carries its year ("14/12/2027"): without it an expiry a year ahead reads as one already past.
QString soloDia(const std::optional<QString>& fecha);
