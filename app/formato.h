#pragma once
// Number texts as the screens show them, in the current language.

#include <QString>
#include <optional>

#include "json.h"

// Grouped by thousands ("." in Spanish and Catalan, "," in English) with exactly `decimales` decimals.
QString numero(double valor, int decimales = 0);

// A typed euro amount: "€" and spaces ignored, a dot followed by exactly three digits is a thousands dot,
// a comma is the decimal point ("1.234,56 €" is 1234.56, "1.2345" stays 1.2345). Nothing when the text
// does not read as a finite number.
std::optional<double> numeroDe(const QString& texto);

// Money: "—" when missing; whole amounts without decimals, any other with two.
QString euros(std::optional<double> importe);
QString euros(const Json& importe);
inline QString euros(double importe) { return euros(std::optional<double>(importe)); }

// Minutes as "45 min", "2 h" or "1 h 30 min"; missing counts as 0.
QString duracion(std::optional<double> minutos);

// Metres as "850 m", or kilometres with one decimal ("1,5 km", "2 km").
QString distancia(double metros);
