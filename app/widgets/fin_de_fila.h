#pragma once
// A painted list row's texts beside what ends it (an amount, a time, a chip, a count). Beside them,
// the row keeps one band; when a text beside the end would be cut there while a line of its own shows
// it whole, or the column beside the end would read a word or two a line, the end goes on a line of
// its own under the texts, from where they start, and the row grows by that line. Every delegate that
// paints a text and an end on one band decides it here, in its sizeHint and its paint alike.
//
//   const bool debajo = finDebajo({{titulo, fTitulo}, {linea, fLinea}}, anchoFin, columna);
//   sizeHint: the texts' height, plus the end's line when `debajo`;
//   paint:    the end at the column's right on the texts' band, or at its left under them.
//   seguirAnchoDeFilas(vista);  // in the view's constructor: heights follow its width and text size

#include <QFont>
#include <QList>
#include <QString>

class QAbstractItemView;
class QStyleOptionViewItem;

// A text of the row, in up to `lineas` lines broken at spaces (the last cut with "…"), or in as many
// as it takes (kTodasLasLineas); `porPartes`: broken between its parts (" · ") first, as
// lineasPorPartes breaks it.
struct TextoDeFila {
    QString texto;
    QFont fuente;
    int lineas = 1;
    bool porPartes = false;
};

inline constexpr int kTodasLasLineas = 0;

// The gap between a text and the end beside it.
inline constexpr int kHuecoFin = 10;

// Whether, in a text column `columna` wide, an end `fin` wide (`hueco` after the texts) goes under
// them: one of `textos` would be cut beside it and shows whole on a line of its own, or is cut either
// way while the room beside the end is below a readable width. A text in as many lines as it takes
// is never cut: the end goes under when beside it the text would take more lines than across the
// column, or more than one line below a readable width. An end of no width stays beside.
bool finDebajo(const QList<TextoDeFila>& textos, int fin, int columna, int hueco = kHuecoFin);

// The width of the rows of the view `op` paints for: its viewport's (a row's own rect is not set when
// it is measured), or the option's rect without a view.
int anchoDeFila(const QStyleOptionViewItem& op);

// Lays the rows of `vista` out again, and asks its layout again, whenever its width or its text size
// changes: a row whose end goes under is taller. Without it a list keeps the heights it measured first.
void seguirAnchoDeFilas(QAbstractItemView* vista);
