#pragma once
// What a window paints, read back widget by widget: each widget's own text runs (joined into pieces
// on one line) with their faces, and where its pictures went. The walks' checks of text read it.

#include <QFont>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>

class QWidget;

namespace pruebas {

// Text painted in one go on one line: the runs drawn side by side on one baseline.
struct Tramo {
    QString texto;
    QFont fuente;
    qreal x = 0;    // where it starts, in the coordinates of the widget that painted it
    qreal base = 0; // its baseline
    qreal ancho = 0;
    QRectF recorte; // where the painter let it show, in the same coordinates; null: anywhere
    qreal derecha() const { return x + ancho; }
};

// What a widget painted itself (its own paint event, not its children's): its texts, and where its
// pictures (icons, photos) went, in its coordinates.
struct Dibujo {
    QList<Tramo> tramos;
    QList<QRectF> figuras;
};
using Pintados = QHash<QWidget*, Dibujo>;

// The runs of one widget joined into pieces of text: those on one baseline that touch are one.
QList<Tramo> tramosDe(QList<Tramo> corridas);

// A widget by its class and its name, and where it sits for a person to find it: itself and the
// nearest named widget holding it.
QString nombreWidget(const QWidget* w);
QString lugarWidget(const QWidget* w);

// What the window of `raiz` paints: what shows, and all of what each scrolling column holds.
Pintados pintadosEn(QWidget* raiz);

} // namespace pruebas
