#include "widgets/parrafo.h"

#include <QPainter>
#include <QTextLayout>
#include <cmath>

#include "formato.h"

namespace {

// Text layouts break lines only at the Unicode line separator.
QString conSaltos(QString texto)
{
    // An amount stays on one line with its unit.
    texto = unidadesUnidas(texto);
    texto.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return texto;
}

QSize disponerParrafo(QTextLayout& capa, int ancho)
{
    QTextOption op;
    op.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    capa.setTextOption(op);
    capa.beginLayout();
    qreal alto = 0;
    qreal mayor = 0;
    for (QTextLine linea = capa.createLine(); linea.isValid(); linea = capa.createLine()) {
        linea.setLineWidth(ancho);
        linea.setPosition(QPointF(0, alto));
        alto += linea.height();
        mayor = std::max(mayor, linea.naturalTextWidth());
    }
    capa.endLayout();
    return {static_cast<int>(std::ceil(mayor)), static_cast<int>(std::ceil(alto))};
}

} // namespace

QSize medirParrafo(const QString& texto, const QFont& fuente, int ancho, const QPaintDevice* dispositivo)
{
    QTextLayout capa(conSaltos(texto), fuente, const_cast<QPaintDevice*>(dispositivo));
    return disponerParrafo(capa, std::max(1, ancho));
}

void pintarParrafo(QPainter* p, const QString& texto, const QFont& fuente, const QRect& caja)
{
    // The measured box is the widest line rounded up: laid out again at that width, every line
    // breaks where it broke when measured.
    QTextLayout capa(conSaltos(texto), fuente, p->device());
    disponerParrafo(capa, std::max(1, caja.width()));
    capa.draw(p, caja.topLeft());
}
