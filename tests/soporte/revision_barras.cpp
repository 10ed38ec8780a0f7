#include "revision_barras.h"

#include <QProgressBar>

#include "pintados.h"

namespace pruebas {

namespace {

// How many parents up from `w` lies `a` (-1: it does not hold `w`).
int alturaHasta(const QWidget* w, const QWidget* a)
{
    int n = 0;
    for (const QWidget* p = w; p; p = p->parentWidget(), ++n)
        if (p == a)
            return n;
    return -1;
}

// The nearest widget holding both.
const QWidget* comun(const QWidget* a, const QWidget* b)
{
    for (const QWidget* p = a->parentWidget(); p; p = p->parentWidget())
        if (p->isAncestorOf(b))
            return p;
    return nullptr;
}

} // namespace

QStringList barrasDesiguales(QWidget* raiz)
{
    // A bar's row, and the rows' group: two parents up at most from each bar.
    constexpr int kCerca = 3;
    QList<QProgressBar*> barras;
    for (QProgressBar* b : raiz->findChildren<QProgressBar*>())
        if (b->isVisible() && b->window() == raiz->window() && b->orientation() == Qt::Horizontal && b->width() > 0)
            barras << b;
    QStringList mal;
    for (qsizetype i = 0; i < barras.size(); ++i)
        for (qsizetype j = i + 1; j < barras.size(); ++j) {
            QProgressBar* a = barras[i];
            QProgressBar* b = barras[j];
            const QWidget* c = comun(a, b);
            if (!c || alturaHasta(a, c) > kCerca || alturaHasta(b, c) > kCerca)
                continue;
            const QRect ra(a->mapTo(c, QPoint(0, 0)), a->size());
            const QRect rb(b->mapTo(c, QPoint(0, 0)), b->size());
            // One under the other, each on a row of its own.
            if (ra.top() < rb.bottom() && rb.top() < ra.bottom())
                continue;
            if (qAbs(ra.left() - rb.left()) > 1 || qAbs(ra.width() - rb.width()) > 1)
                mal << QStringLiteral("barras de un grupo a escalas distintas: %1 de %2 px desde %3 y %4 de %5 px desde %6 en %7")
                           .arg(nombreWidget(a))
                           .arg(ra.width())
                           .arg(ra.left())
                           .arg(nombreWidget(b))
                           .arg(rb.width())
                           .arg(rb.left())
                           .arg(lugarWidget(c));
        }
    return mal;
}

} // namespace pruebas
