/*
 * Turns a three-quarter arc by moving an angle on a timer and repainting, with show and hide
 * events starting and stopping that timer.
 */
#include "widgets/rueda.h"

#include <QPainter>
#include <QTimer>

Rueda::Rueda(int lado, int trazo, QWidget* padre) : QWidget(padre), lado_(lado), trazo_(trazo)
{
    setObjectName(QStringLiteral("rueda"));
    setFixedSize(lado, lado);
    reloj_ = new QTimer(this);
    reloj_->setInterval(16);
    connect(reloj_, &QTimer::timeout, this, [this] {
        // Eight degrees every 16 ms makes a full turn in 45 steps, about 0.72 s.
        angulo_ = (angulo_ + 8) % 360;
        update();
    });
}

void Rueda::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen lapiz(palette().color(QPalette::Highlight), trazo_, Qt::SolidLine, Qt::RoundCap);
    p.setPen(lapiz);
    const qreal m = trazo_ / 2.0 + 1;
    // Qt measures arcs in sixteenths of a degree, anticlockwise, so the negated angle turns the
    // arc clockwise.
    p.drawArc(QRectF(m, m, width() - 2 * m, height() - 2 * m), -angulo_ * 16, 270 * 16);
}

void Rueda::showEvent(QShowEvent*) { reloj_->start(); }
void Rueda::hideEvent(QHideEvent*) { reloj_->stop(); }
