#include "icono.h"

#include <QPainter>
#include <QPainterPath>

namespace {
QPixmap dibujar(int lado)
{
    QPixmap imagen(lado, lado);
    imagen.fill(Qt::transparent);
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    const double l = lado;
    QPainterPath fondo;
    fondo.addRoundedRect(QRectF(0, 0, l, l), l * 0.22, l * 0.22);
    p.fillPath(fondo, QColor(0x38, 0x71, 0xFA));
    // A "K" of three strokes, so that it needs no font.
    QPen trazo(Qt::white, l * 0.14, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    p.setPen(trazo);
    p.drawLine(QPointF(l * 0.34, l * 0.24), QPointF(l * 0.34, l * 0.76));
    p.drawLine(QPointF(l * 0.36, l * 0.52), QPointF(l * 0.68, l * 0.24));
    p.drawLine(QPointF(l * 0.46, l * 0.44), QPointF(l * 0.70, l * 0.76));
    return imagen;
}
} // namespace

QIcon iconoKorvela()
{
    QIcon icono;
    for (int lado : {16, 24, 32, 48, 64, 128, 256})
        icono.addPixmap(dibujar(lado));
    return icono;
}
