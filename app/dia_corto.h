#pragma once
// A date the server sends as a day alone ("2026-12-22": an expiry, a next charge) has no time to
// show: it reads "22/12", where fechaCorta would add a midnight that nobody set. A moment reads as
// fechaCorta gives it.

#include <QString>
#include <optional>

QString diaOFechaCorta(const std::optional<QString>& fecha);
