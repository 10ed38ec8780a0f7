#pragma once
// Dates from the server turned into what the screens show, worded in the current language.

#include <QDateTime>
#include <QString>
#include <optional>

// Reads an ISO date-time ("T" or a blank, seconds optional, zone optional) or a bare date.
// A zone converts to local time; no zone means local time already; a date alone is local midnight.
std::optional<QDateTime> leerFecha(const QString& texto);

QString haceCuanto(const std::optional<QString>& fecha);
QString fechaCorta(const std::optional<QString>& fecha);
QString fechaLarga(const QString& fecha);
// The day part of fechaLarga, for a day without its time: "lunes 5 de mayo".
QString diaLargo(const QString& fecha);
// A month as a heading: "Marzo de 2025", "Març de 2025", "March 2025" by the app's language.
QString nombreMes(QDate mes);

// Lower case with the accented letters folded, so a search typed without accents still matches.
QString sinAcentos(const QString& texto);
