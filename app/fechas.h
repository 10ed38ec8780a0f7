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
// As fechaCorta, but a date without a time gives the day and month alone: no made-up "00:00".
QString fechaCortaComoViene(const std::optional<QString>& fecha);
// A day's heading: weekday and day of the month ("Martes 24"); empty when unreadable.
QString tituloDia(const QString& fecha);
// Day, month and year in words ("10 de noviembre de 2026"); empty when unreadable.
QString fechaConAno(const QString& fecha);
// A span of days: "23 – 29 de noviembre", "30 de noviembre – 6 de diciembre", with the years when
// they differ; empty when either end is unreadable.
QString tituloDias(const QString& desde, const QString& hasta);
// The day part of fechaLarga, for a day without its time: "lunes 5 de mayo".
QString diaLargo(const QString& fecha);
// A month as a heading: "Marzo de 2025", "Març de 2025", "March 2025" by the app's language.
QString nombreMes(QDate mes);
// A month key ("2026-06") as a chart's short label ("jun", "Jun" in English); any other text as it comes.
QString mesCorto(const QString& mes);

// Lower case with the accented letters folded, so a search typed without accents still matches.
QString sinAcentos(const QString& texto);
