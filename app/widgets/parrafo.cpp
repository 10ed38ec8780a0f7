#include "widgets/parrafo.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>
#include <limits>

#include "formato.h"
#include "widgets/texto_lineas.h"

namespace {

// Its lines in `ancho`: broken at spaces only, an amount with its unit (and any figure with its word)
// on one line, a word longer than the line cut with "…".
QStringList lineasParrafo(const QString& texto, const QFont& fuente, int ancho)
{
    return lineasRecortadas(unidadesUnidas(texto), fuente, std::max(1, ancho), std::numeric_limits<int>::max());
}

} // namespace

QSize medirParrafo(const QString& texto, const QFont& fuente, int ancho, const QPaintDevice* dispositivo)
{
    const QStringList lineas = lineasParrafo(texto, fuente, ancho);
    const QFontMetricsF m(fuente, dispositivo);
    qreal mayor = 0;
    for (const QString& l : lineas)
        mayor = std::max(mayor, m.horizontalAdvance(l));
    return {static_cast<int>(std::ceil(mayor)), altoDeLineas(lineas, fuente)};
}

void pintarParrafo(QPainter* p, const QString& texto, const QFont& fuente, const QRect& caja)
{
    // The measured box is the widest line rounded up: broken again at that width, every line breaks
    // where it broke when measured.
    const QStringList lineas = lineasParrafo(texto, fuente, caja.width());
    p->save();
    p->setFont(fuente);
    p->drawText(QRect(caja.topLeft(), QSize(caja.width(), std::max(caja.height(), altoDeLineas(lineas, fuente)))),
                Qt::AlignLeft | Qt::AlignTop, lineas.join(QLatin1Char('\n')));
    p->restore();
}
