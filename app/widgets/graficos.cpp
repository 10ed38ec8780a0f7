/*
 * Draws a row of bars, one per entry of a JSON array, and finds which bar a point falls on and
 * what its tooltip says. ponerSerie refills three lists (bar values, texts, dates) that share one
 * index, then rebuilds the accessible text and asks for a repaint. Painting and the tooltip's area
 * both take their rectangles from rectBarra, which divides by the number of days and so needs a
 * series that is not empty.
 */
#include "widgets/graficos.h"
#include "contado.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <algorithm>

#include "idioma.h"
#include "tema.h"
#include "widgets/texto.h"

namespace {
constexpr double alto = 56;
constexpr double margen = 1.5;
}

BarrasDias::BarrasDias(const Json& serie, QWidget* padre) : QWidget(padre)
{
    setFixedHeight(static_cast<int>(alto));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMouseTracking(true);
    connect(Idioma::avisador(), &Idioma::cambiado, this, &BarrasDias::describir);
    ponerSerie(serie);
}

void BarrasDias::ponerSerie(const Json& serie)
{
    valores_.clear();
    textos_.clear();
    dias_.clear();
    if (serie.is_array()) {
        for (const Json& dia : serie) {
            const Json& n = json::en(dia, "n");
            // A negative n, or one that does not read as a number, counts as 0 for the bar only:
            // its text is kept apart in textos_.
            valores_.push_back(qMax(0.0, json::numero(n).value_or(0.0)));
            textos_ << json::comoTexto(n);
            dias_ << json::texto(dia, "dia");
        }
    }
    describir();
    update();
}

void BarrasDias::describir()
{
    const QString valores = textos_.join(QStringLiteral(", "));
    const QString texto = dias() == 1 ? t(QStringLiteral("Último día: {}"), {valores})
                                      : t(QStringLiteral("Últimos {} días: {}"), {QString::number(dias()), valores});
    setAccessibleName(texto);
    setAccessibleDescription(texto);
}

QString BarrasDias::descripcion() const { return accessibleDescription(); }

double BarrasDias::escala() const
{
    // Starts at 1, not 0, so a series of zeros does not make altoBarra divide by zero.
    double mayor = 1;
    for (double v : valores_)
        mayor = qMax(mayor, v);
    return mayor;
}

// A zero still shows as a 3 px sliver and the largest value fills the 56 px: 0, 7 and 14 give 3,
// 29.5 and 56.
double BarrasDias::altoBarra(int i) const { return 3 + valores_.at(static_cast<size_t>(i)) * 53 / escala(); }

QRectF BarrasDias::rectBarra(int i) const
{
    const double ancho = double(width()) / dias();
    const double h = altoBarra(i);
    return QRectF(i * ancho + margen, alto - h, qMax(0.0, ancho - 2 * margen), h);
}

QString BarrasDias::ayuda(int i) const
{
    // Day and month taken from the end of the date, digits untouched.
    const QStringList partes = dias_.value(i).split(QLatin1Char('-'));
    // "2026-03-05" gives "05", then "/03"; a date without hyphens is shown whole.
    QString fecha = partes.value(partes.size() - 1);
    if (partes.size() > 1)
        fecha += QLatin1Char('/') + partes.value(partes.size() - 2);
    // The day comes from the server: escaped, so a tooltip never reads it as rich text.
    const QString texto = fecha + QStringLiteral(": ") + textos_.value(i);
    return consejoLiteral(texto);
}

int BarrasDias::barraEn(const QPointF& punto) const
{
    if (dias() == 0 || width() <= 0 || punto.x() < 0 || punto.x() >= width())
        return -1;
    // The whole slot counts, gaps included: 240 px and 8 days make slots of 30, so x = 95 is bar
    // 3.
    return qBound(0, static_cast<int>(punto.x() / (double(width()) / dias())), dias() - 1);
}

bool BarrasDias::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        auto* ayudaEvento = static_cast<QHelpEvent*>(e);
        const int i = barraEn(ayudaEvento->pos());
        if (i >= 0)
            QToolTip::showText(ayudaEvento->globalPos(), ayuda(i), this, rectBarra(i).toAlignedRect().adjusted(-2, -alto, 2, 0));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(e);
}

void BarrasDias::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QColor color(Colores::azul);
    for (int i = 0; i < dias(); ++i) {
        const QRectF r = rectBarra(i);
        // Margins can use up a slot: 90 days in 240 px leave 2.67 px each, less than the 3 px of
        // margins.
        if (r.width() <= 0)
            continue;
        color.setAlphaF(static_cast<float>(opacidad(i)));
        // Rounded on top only: round the whole bar, then square off the bottom corners.
        const double radio = std::min({4.0, r.width() / 2, r.height() / 2});
        QPainterPath barra;
        barra.addRoundedRect(r, radio, radio);
        QPainterPath base;
        base.addRect(QRectF(r.left(), r.bottom() - radio, r.width(), radio));
        p.fillPath(barra.united(base), color);
    }
}
