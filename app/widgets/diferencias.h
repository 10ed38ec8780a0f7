#pragma once
// Line-by-line comparison of two versions of a text.

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <variant>

struct LineaDif {
    QChar marca;               // ' ' in both texts, '-' only in the old one, '+' only in the new one
    QString texto;             // without its line break
    std::optional<int> vieja;  // 1-based; none for an added line
    std::optional<int> nueva;  // 1-based; none for a removed line
    QString comoTexto() const { return marca + texto; }
    bool operator==(const LineaDif&) const = default;
};

// A line, or the length of a run of unchanged lines folded away.
using EntradaDif = std::variant<LineaDif, int>;

// Past this many changes the comparison stops looking for the shortest script.
inline constexpr int maxCambiosDif = 2000;

// The lines of a text, whatever its line breaks; a final break adds no line.
QStringList partirLineas(const QString& texto);

// Both texts in reading order, unchanged lines once, a replaced line removed before added.
QList<LineaDif> diferencias(const QString& viejo, const QString& nuevo);

// (added, removed)
std::pair<int, int> cuentaDif(const QList<LineaDif>& lineas);

// Unchanged runs farther than three lines from a change become their length.
QList<EntradaDif> conContexto(const QList<LineaDif>& lineas);
