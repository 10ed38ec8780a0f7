#pragma once
// Whether a button's icon shows: the button is drawn once with its icon and once with a transparent
// one of the same size, so the pixels that differ are the icon's, and enough of them must stand out
// from what is under them (an icon in the colour of its own fill vanishes).
#include <QAbstractButton>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <cstdlib>

#include "pixeles.h"

// Empty when the icon shows; otherwise what is wrong.
inline QString iconoSinVer(QAbstractButton* b)
{
    if (!b)
        return QStringLiteral("no button");
    if (b->icon().isNull())
        return b->objectName() + QStringLiteral(": no icon");
    const auto [con, sin] = pruebas::dibujosDeIcono(b);
    if (con.size() != sin.size())
        return b->objectName() + QStringLiteral(": the icon changes the button's size");
    int resaltan = 0;
    for (int y = 0; y < con.height(); ++y)
        for (int x = 0; x < con.width(); ++x) {
            const QColor a = con.pixelColor(x, y);
            const QColor f = sin.pixelColor(x, y);
            const int diferencia = std::max({std::abs(a.red() - f.red()), std::abs(a.green() - f.green()), std::abs(a.blue() - f.blue())});
            if (diferencia >= 64)
                ++resaltan;
        }
    const int lado = b->iconSize().width();
    if (resaltan >= lado * lado / 8)
        return {};
    return QStringLiteral("%1: %2 pixels of its icon stand out").arg(b->objectName()).arg(resaltan);
}
