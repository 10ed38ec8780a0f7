/*
 * Reads pixels back from grabbed widgets and images: an icon is told apart by drawing its button
 * twice, and a text's contrast by counting the colours in its box.
 */
#include "pixeles.h"

#include <QAbstractButton>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <algorithm>

#include "tema.h"

namespace pruebas {

double contrasteRgb(QRgb a, QRgb b) { return contrasteEntre(QColor::fromRgb(a), QColor::fromRgb(b)); }

DibujosDeIcono dibujosDeIcono(QAbstractButton* b)
{
    const QIcon icono = b->icon();
    DibujosDeIcono d;
    d.con = b->grab().toImage();
    // The clear pixmap has the icon's size, so the button's layout stays put and only the icon's
    // pixels change; the real icon is put back afterwards.
    QPixmap vacio(b->iconSize());
    vacio.fill(Qt::transparent);
    b->setIcon(QIcon(vacio));
    d.sin = b->grab().toImage();
    b->setIcon(icono);
    return d;
}

int pixelesDeIcono(QAbstractButton* b, const QColor& color)
{
    const auto [con, sin] = dibujosDeIcono(b);
    int n = 0;
    // Grabs of different sizes cannot be compared pixel by pixel, and count as 0.
    for (int y = 0; y < con.height() && con.size() == sin.size(); ++y)
        for (int x = 0; x < con.width(); ++x)
            n += con.pixelColor(x, y) != sin.pixelColor(x, y) && con.pixelColor(x, y).rgb() == color.rgb();
    return n;
}

double contrasteEnCaja(const QImage& imagen, const QRect& caja, QColor* fondo)
{
    QHash<QRgb, int> cuenta;
    const QRect r = caja.intersected(imagen.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++cuenta[imagen.pixel(x, y) | 0xFF000000u];
    QRgb comun = 0;
    int mas = -1;
    for (auto i = cuenta.cbegin(); i != cuenta.cend(); ++i)
        if (i.value() > mas) {
            mas = i.value();
            comun = i.key();
        }
    // 1.0 is the contrast of a colour with itself; a box outside the image also gives it, with
    // black as `fondo`.
    double mejor = 1.0;
    for (auto i = cuenta.cbegin(); i != cuenta.cend(); ++i)
        mejor = std::max(mejor, contrasteRgb(comun, i.key()));
    if (fondo)
        *fondo = QColor::fromRgb(comun);
    return mejor;
}

} // namespace pruebas
