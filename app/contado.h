#pragma once
// Lines of counts whose words agree with each count.

#include <QList>
#include <array>
#include <QString>
#include <QStringList>

// One count of a line of counts and the words after it, in the singular for a count of one and in the
// plural otherwise ("1 abierta", "2 abiertas").
struct Contado {
    QString cifra;
    const char* uno;
    const char* varios;
};
// A line of counts translated as a whole ("1 abierta · 2 atascadas"): each count's words agree with it,
// the pieces joined by " · " and followed by `cola` (" · cerrada"), so every language has the whole line
// as one template, in each of its forms, to order and word as it needs.
QString lineaContada(const QList<Contado>& partes, const char* cola = "");

// Whether a figure as shown counts one: "1", or one written as a decimal ("1.0", "1,0"); "1.000" is a
// thousand and "21" or "-1" are other counts.
bool esUno(const QString& cifra);
// A text with one count in its gaps, translated: the template `uno` when `cifra` counts one and
// `varios` otherwise, its gaps filled with `datos` (the figure among them, as shown).
QString contada(const QString& cifra, const QString& uno, const QString& varios, const QStringList& datos);
// A text with two counts, translated: `formas` holds its template for every pair of numbers, in this
// order: both plural, the second one, the first one, both one.
QString contadas(const QString& primera, const QString& segunda, const std::array<QString, 4>& formas, const QStringList& datos);
// Of those forms, the template for these two counts, untranslated (for a text that translates itself).
const QString& formaContada(const QString& primera, const QString& segunda, const std::array<QString, 4>& formas);
// The same when the figure is the only datum.
inline QString contada(const QString& cifra, const QString& uno, const QString& varios)
{
    return contada(cifra, uno, varios, {cifra});
}
