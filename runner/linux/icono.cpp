#include "icono.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

namespace {

void pintarK(QPainter& p, const QRectF& caja)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(caja.topLeft());
    const double l = qMin(caja.width(), caja.height());
    QPainterPath fondo;
    fondo.addRoundedRect(QRectF(0, 0, l, l), l * 0.22, l * 0.22);
    p.fillPath(fondo, QColor(0x38, 0x71, 0xFA));
    // A "K" of three strokes, so that it needs no font.
    QPen trazo(Qt::white, l * 0.14, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    p.setPen(trazo);
    p.drawLine(QPointF(l * 0.34, l * 0.24), QPointF(l * 0.34, l * 0.76));
    p.drawLine(QPointF(l * 0.36, l * 0.52), QPointF(l * 0.68, l * 0.24));
    p.drawLine(QPointF(l * 0.46, l * 0.44), QPointF(l * 0.70, l * 0.76));
    p.restore();
}

// Drawn at the size asked for when it is asked for: no set of pictures kept for the whole run.
class MotorIconoKorvela final : public QIconEngine {
public:
    void paint(QPainter* p, const QRect& caja, QIcon::Mode, QIcon::State) override { pintarK(*p, caja); }

    QPixmap pixmap(const QSize& tam, QIcon::Mode modo, QIcon::State estado) override
    {
        QPixmap imagen(tam);
        imagen.fill(Qt::transparent);
        QPainter p(&imagen);
        paint(&p, QRect(QPoint(0, 0), tam), modo, estado);
        return imagen;
    }

    QIconEngine* clone() const override { return new MotorIconoKorvela; }
    QString key() const override { return QStringLiteral("korvela-logo"); }
};

} // namespace

QIcon iconoKorvela()
{
    static const QIcon icono(new MotorIconoKorvela);
    return icono;
}
