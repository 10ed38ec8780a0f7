#pragma once
// Colouring of source text by language, driven only by regular expressions.

#include <QColor>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

// What a coloured piece of code is; each kind has one look.
enum class Papel : quint8 { Comentario, Cadena, Numero, Clave, Funcion, Titulo, Tipo, Variable, Acento, Fuerte };

struct EstiloToken {
    QColor color;
    bool cursiva = false;
    bool negrita = false;
};
EstiloToken estiloDe(Papel papel);

// A piece of text with an optional look; without one it shows in its container's look.
struct Segmento {
    QString texto;
    std::optional<Papel> papel;
    bool operator==(const Segmento&) const = default;
};
Q_DECLARE_TYPEINFO(Segmento, Q_RELOCATABLE_TYPE);
using LineaCodigo = QList<Segmento>;

// Above these sizes a text is shown plain: the viewer colours once, the editor on every key.
inline constexpr qsizetype maxResaltarVisor = 400000;
inline constexpr qsizetype maxResaltarEditor = 150000;

// The colouring of a text: segments that, joined, give the text back unchanged. An unknown
// language, or a text longer than maxResaltarVisor, gives one plain segment (none when empty).
QList<Segmento> resaltar(const QString& texto, const QString& lenguaje);

// The colouring cut at line breaks: n breaks give n + 1 lines; no segment holds a break.
QList<LineaCodigo> porLineas(const QList<Segmento>& segmentos);

// Whether a language key has rules.
bool tieneReglas(const QString& lenguaje);

// The coloured stretches alone, in order and without overlaps, with no size limit. The views
// use it to colour without building a string per piece.
struct Tramo {
    qsizetype inicio;
    qsizetype largo;
    Papel papel;
    bool operator==(const Tramo&) const = default;
};
std::vector<Tramo> tramos(QStringView texto, const QString& lenguaje);
