#pragma once
// Pixel readings that several tests make on what a widget draws.

#include <QColor>
#include <QImage>
#include <QRect>

class QAbstractButton;

namespace pruebas {

// WCAG's contrast ratio of two opaque colours.
double contrasteRgb(QRgb a, QRgb b);

// A button drawn with its icon and with a clear one of the same size: the pixels that differ are the
// icon's.
struct DibujosDeIcono {
    QImage con;
    QImage sin;
};
DibujosDeIcono dibujosDeIcono(QAbstractButton* b);

// The pixels a button's icon paints in exactly `color`: the button drawn with its icon and with a
// clear one of the same size, counted where the two differ.
int pixelesDeIcono(QAbstractButton* b, const QColor& color);

// How much the text inside `caja` stands out: the pixel farthest in contrast from the box's commonest
// colour (its fill), which is given back in `fondo`.
double contrasteEnCaja(const QImage& imagen, const QRect& caja, QColor* fondo = nullptr);

} // namespace pruebas
