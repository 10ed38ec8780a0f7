#pragma once
// Whether a button's icon is drawn in the colour of its label, as a text or outlined button's icon
// should be: its most opaque strokes against the button's foreground colour.
#include <QAbstractButton>
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>
#include <cstdlib>

// Empty when the icon's strokes are the label's colour; otherwise both colours.
inline QString iconoFueraDeRotulo(QAbstractButton* b)
{
    if (!b || b->icon().isNull())
        return QStringLiteral("no icon");
    const QImage dibujo = b->icon().pixmap(b->iconSize(), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    QRgb trazo = 0;
    for (int y = 0; y < dibujo.height(); ++y)
        for (int x = 0; x < dibujo.width(); ++x)
            if (qAlpha(dibujo.pixel(x, y)) > qAlpha(trazo))
                trazo = dibujo.pixel(x, y);
    const QColor rotulo = b->palette().color(b->foregroundRole());
    const QColor icono = QColor::fromRgb(qRed(trazo), qGreen(trazo), qBlue(trazo));
    const int diferencia = std::max({std::abs(icono.red() - rotulo.red()), std::abs(icono.green() - rotulo.green()),
                                     std::abs(icono.blue() - rotulo.blue())});
    if (qAlpha(trazo) > 0 && diferencia <= 24)
        return {};
    return QStringLiteral("%1: icon %2, label %3").arg(b->objectName(), icono.name(), rotulo.name());
}
