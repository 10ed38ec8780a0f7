/*
 * Paints a round, filled icon button by itself instead of leaving it to the style. The size hint
 * makes it a square around the icon, and each paint picks the fill from the palette and the
 * button's state at that moment.
 */
#include "widgets/boton_relleno.h"

#include <QPainter>
#include <QStyleOptionToolButton>

#include "idioma.h"
#include "tema.h"

namespace {
constexpr int kMargenRelleno = 8;
}

BotonRelleno::BotonRelleno(const QString& nombreIcono, const QString& ayuda, QWidget* padre) : QToolButton(padre)
{
    ponerIcono(nombreIcono);
    ponerTamanoIcono(this, 24);
    setToolTip(Idioma::t(ayuda));
    setAccessibleName(Idioma::t(ayuda));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BotonRelleno::ponerIcono(const QString& nombreIcono)
{
    // Read from the palette when drawn, so a change of theme needs no new icon.
    setIcon(icono(nombreIcono, QPalette::HighlightedText));
}

QSize BotonRelleno::sizeHint() const
{
    // The longer side counts, so the result is square: a 24 by 24 icon gives 24 + 2 * 8 = 40.
    const int lado = qMax(iconSize().width(), iconSize().height()) + 2 * kMargenRelleno;
    return {lado, lado};
}

QColor BotonRelleno::relleno() const
{
    const QPalette& pal = palette();
    if (!isEnabled()) {
        QColor apagado = pal.color(QPalette::WindowText);
        apagado.setAlphaF(0.12);
        return apagado;
    }
    QColor c = pal.color(QPalette::Highlight);
    // Pressed comes before hovered, as a button held down is usually under the mouse too and would
    // otherwise show the weaker shade.
    if (isDown())
        return esOscuro(this) ? c.lighter(118) : c.darker(118);
    if (underMouse())
        return esOscuro(this) ? c.lighter(110) : c.darker(110);
    return c;
}

void BotonRelleno::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The largest circle that fits, centred: in 50 by 40 it is 40 across and starts 5 from the
    // left.
    const int lado = qMin(width(), height());
    const QRectF circulo(QPointF((width() - lado) / 2.0, (height() - lado) / 2.0), QSizeF(lado, lado));
    p.setPen(Qt::NoPen);
    p.setBrush(relleno());
    p.drawEllipse(circulo);
    if (hasFocus()) {
        QPen anillo(palette().color(QPalette::WindowText), 2);
        p.setPen(anillo);
        p.setBrush(Qt::NoBrush);
        // A pen 2 wide spills 1 to each side of its line, so drawing 1 further in keeps the ring
        // inside the circle.
        p.drawEllipse(circulo.adjusted(1, 1, -1, -1));
    }
    const QIcon::Mode modo = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    const QSize medida = iconSize().boundedTo(QSize(lado, lado));
    const QRect sitio(QPoint(int(circulo.center().x() - medida.width() / 2.0), int(circulo.center().y() - medida.height() / 2.0)),
                      medida);
    icon().paint(&p, sitio, Qt::AlignCenter, modo);
}
