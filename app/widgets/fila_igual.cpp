/*
 * Lays tiles out in a grid of equal columns, with as many columns as the width allows. Hidden
 * items take no place. The column count follows from the widest minimum among the visible tiles,
 * and the height follows from that count, so measuring and placing share one routine that moves
 * nothing when it is only asked for a height.
 */
#include "widgets/fila_igual.h"

#include <QWidget>

DisposicionFilaIgual::DisposicionFilaIgual(QWidget* padre, int hueco) : QLayout(padre), hueco_(hueco) { setContentsMargins(0, 0, 0, 0); }

DisposicionFilaIgual::~DisposicionFilaIgual()
{
    while (QLayoutItem* i = takeAt(0))
        delete i;
}

QLayoutItem* DisposicionFilaIgual::takeAt(int i) { return i >= 0 && i < items_.size() ? items_.takeAt(i) : nullptr; }

// The count is roughly halved until it fits, so four tiles go 4, 2, 1 and six go 6, 3, 2, 1. Four
// tiles at least 100 wide with a gap of 8 need 424 for one row and 208 for two columns, so a width
// of 300 gives 2. The result is at least 1 even with no tiles, and colocar divides by it.
int DisposicionFilaIgual::columnasPara(int ancho) const
{
    int minimo = 0;
    int visibles = 0;
    for (const QLayoutItem* i : items_)
        if (!i->isEmpty()) {
            minimo = qMax(minimo, i->minimumSize().width());
            ++visibles;
        }
    for (int c = visibles; c > 1; c = (c + 1) / 2) {
        // One tile alone under a full row reads as another control: three go from one row to one a row.
        if (visibles == c + 1)
            continue;
        if (c * minimo + (c - 1) * hueco_ <= ancho)
            return c;
    }
    return 1;
}

QSize DisposicionFilaIgual::sizeHint() const
{
    int ancho = 0;
    int n = 0;
    for (const QLayoutItem* i : items_)
        if (!i->isEmpty()) {
            ancho = qMax(ancho, i->sizeHint().width());
            ++n;
        }
    const int total = n * ancho + qMax(0, n - 1) * hueco_;
    return QSize(total, heightForWidth(total)).grownBy(contentsMargins());
}

// One tile's width is enough, since the grid can fall back to a single column. The height is left
// to heightForWidth.
QSize DisposicionFilaIgual::minimumSize() const
{
    int ancho = 0;
    for (const QLayoutItem* i : items_)
        if (!i->isEmpty())
            ancho = qMax(ancho, i->minimumSize().width());
    return QSize(ancho, 0).grownBy(contentsMargins());
}

int DisposicionFilaIgual::heightForWidth(int ancho) const
{
    const QMargins m = contentsMargins();
    return colocar(QRect(0, 0, ancho - m.left() - m.right(), 0), false) + m.top() + m.bottom();
}

void DisposicionFilaIgual::setGeometry(const QRect& r)
{
    QLayout::setGeometry(r);
    colocar(r.marginsRemoved(contentsMargins()), true);
}

int DisposicionFilaIgual::colocar(const QRect& r, bool mover) const
{
    QList<QLayoutItem*> visibles;
    for (QLayoutItem* i : items_)
        if (!i->isEmpty())
            visibles << i;
    const int columnas = columnasPara(r.width());
    const double anchoColumna = (r.width() - double(hueco_) * (columnas - 1)) / columnas;
    int y = r.y();
    for (int primero = 0; primero < visibles.size(); primero += columnas) {
        // Every tile of a row as tall as the tallest, so their edges line up.
        int alto = 0;
        for (int c = 0; c < columnas && primero + c < visibles.size(); ++c) {
            const QLayoutItem* item = visibles.at(primero + c);
            // Both edges are rounded from the exact position, not the width, so errors do not add
            // up. Three columns in 101 pixels with a gap of 8 get 28, 29 and 28, and the last ends
            // at 101. The placing below must round the same way, or a tile would be measured at
            // another width than it gets.
            const int ancho = qRound((c + 1) * (anchoColumna + hueco_) - hueco_) - qRound(c * (anchoColumna + hueco_));
            alto = qMax(alto, item->hasHeightForWidth() ? item->heightForWidth(ancho) : item->sizeHint().height());
        }
        if (mover)
            for (int c = 0; c < columnas && primero + c < visibles.size(); ++c) {
                const int x0 = r.x() + qRound(c * (anchoColumna + hueco_));
                const int x1 = r.x() + qRound((c + 1) * (anchoColumna + hueco_) - hueco_);
                // A widget is given the row's whole height itself: through its item, one that does not
                // grow (a button) would keep its own and sit shorter than its neighbours.
                if (QWidget* w = visibles.at(primero + c)->widget())
                    w->setGeometry(QRect(x0, y, x1 - x0, alto));
                else
                    visibles.at(primero + c)->setGeometry(QRect(x0, y, x1 - x0, alto));
            }
        // The gap goes between rows only, so the height returned has none after the last.
        y += alto + (primero + columnas < visibles.size() ? hueco_ : 0);
    }
    return y - r.y();
}
