#pragma once
// A painted paragraph (a bubble's text): measured and drawn from the same lines, so what was measured
// is what shows. Lines break at spaces only, never inside a figure or between a number and its word;
// a word longer than the whole line is cut with "…".
//
//   const QSize t = medirParrafo(texto, fuente, 320, vista->viewport());   // the box it needs
//   pintarParrafo(painter, texto, fuente, QRect(origen, t));               // drawn inside that box

#include <QFont>
#include <QRect>
#include <QString>

class QPaintDevice;
class QPainter;

// The size `texto` takes in `fuente` within `ancho`, on the device it will be painted on (the screen
// when none is given). Line breaks in the text are kept.
QSize medirParrafo(const QString& texto, const QFont& fuente, int ancho, const QPaintDevice* dispositivo = nullptr);

// Draws `texto` in `fuente` and the painter's pen from the top left of `caja`, broken as `medirParrafo`
// broke it for a width up to the box's.
void pintarParrafo(QPainter* p, const QString& texto, const QFont& fuente, const QRect& caja);
