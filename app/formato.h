#pragma once
// Number texts as the screens show them, in the current language.

#include <QString>
#include <optional>

#include "json.h"

// Grouped by thousands ("." in Spanish and Catalan, "," in English) with exactly `decimales` decimals.
QString numero(double valor, int decimales = 0);

// A typed euro amount: "€" and spaces (no-break ones too) ignored, a dot followed by exactly three digits is a thousands dot,
// a comma is the decimal point ("1.234,56 €" is 1234.56, "1.2345" stays 1.2345); a dot after a lone "0" is
// always the decimal point ("0.125" is 0.125). Nothing when the text does not read as a finite number.
std::optional<double> numeroDe(const QString& texto);

// A number as the app writes it into an editable field: ungrouped, with the language's decimal sign, and
// always read back by `numeroDe` as the same value (in English "1.125" would read as 1125, so it is
// written "1.1250").
QString numeroParaCampo(double valor);
// The same for a stored value: a number as above, a text as it is, anything else empty.
QString numeroParaCampo(const Json& valor);

// A number and its unit ("€", "%", "$", "km") as one word: joined by a no-break space, so that a
// wrapping line never leaves the unit alone at the start of the next.
QString conUnidad(const QString& cifra, const QString& unidad);
// A text from outside with each number and the unit after it ("3.410 €", "10 %", "0,25 $") joined
// the same way; every other space stays as it is.
QString unidadesUnidas(const QString& texto);

// Money: "—" when missing; whole amounts without decimals, any other with two, number and "€" joined.
QString euros(std::optional<double> importe);
QString euros(const Json& importe);
inline QString euros(double importe) { return euros(std::optional<double>(importe)); }

// Minutes as "45 min", "2 h" or "1 h 30 min"; missing counts as 0.
QString duracion(std::optional<double> minutos);

// Metres as "850 m", or kilometres with one decimal ("1,5 km", "2 km").
QString distancia(double metros);
