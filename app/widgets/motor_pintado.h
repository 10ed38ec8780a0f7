#pragma once
// An icon engine that only paints: its pixmaps, at any size and pixel ratio, are its painting on a
// transparent square, so a themed icon is drawn afresh wherever it is asked for.

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

class MotorPintado : public QIconEngine {
public:
    QPixmap pixmap(const QSize& tam, QIcon::Mode modo, QIcon::State estado) override
    {
        return scaledPixmap(tam, modo, estado, 1.0);
    }
    QPixmap scaledPixmap(const QSize& tam, QIcon::Mode modo, QIcon::State estado, qreal escala) override
    {
        QPixmap px(tam * escala);
        px.setDevicePixelRatio(escala);
        px.fill(Qt::transparent);
        QPainter pintor(&px);
        paint(&pintor, QRect(QPoint(0, 0), tam), modo, estado);
        return px;
    }
};
