/*
 * Places tiles of one common width in lines that wrap. One routine does the arithmetic for both
 * uses: the height query runs it without moving anything and the geometry call runs it with moving
 * on, so the height promised matches the places given. Empty items, such as hidden widgets, take
 * no room, and items left in the layout are deleted with it.
 */
#include "widgets/mosaico.h"

#include <QWidget>
#include <algorithm>

DisposicionMosaico::DisposicionMosaico(QWidget* padre, int hueco) : QLayout(padre), hueco_(hueco) { setContentsMargins(0, 0, 0, 0); }

DisposicionMosaico::~DisposicionMosaico()
{
    // Taking from an emptied list gives null, which ends the loop.
    while (QLayoutItem* i = takeAt(0))
        delete i;
}

QLayoutItem* DisposicionMosaico::takeAt(int i) { return i >= 0 && i < items_.size() ? items_.takeAt(i) : nullptr; }

void DisposicionMosaico::setGeometry(const QRect& r)
{
    QLayout::setGeometry(r);
    colocar(r.marginsRemoved(contentsMargins()), true);
}

int DisposicionMosaico::heightForWidth(int ancho) const
{
    const QMargins m = contentsMargins();
    return colocar(QRect(0, 0, ancho - m.left() - m.right(), 0), false) + m.top() + m.bottom();
}

// All the tiles on one line.
QSize DisposicionMosaico::sizeHint() const
{
    int celda = 0;
    int alto = 0;
    int piezas = 0;
    for (QLayoutItem* i : items_)
        if (!i->isEmpty()) {
            celda = std::max(celda, i->sizeHint().width());
            alto = std::max(alto, i->sizeHint().height());
            ++piezas;
        }
    return QSize(piezas * celda + std::max(0, piezas - 1) * hueco_, alto).grownBy(contentsMargins());
}

QSize DisposicionMosaico::minimumSize() const
{
    QSize m;
    for (QLayoutItem* i : items_)
        if (!i->isEmpty())
            m = m.expandedTo(i->minimumSize());
    return m.grownBy(contentsMargins());
}

int DisposicionMosaico::colocar(const QRect& r, bool mover) const
{
    QList<QLayoutItem*> piezas;
    int celda = 1;
    int alto = 0;
    for (QLayoutItem* i : items_)
        if (!i->isEmpty()) {
            piezas << i;
            celda = std::max(celda, i->sizeHint().width());
            alto = std::max(alto, i->sizeHint().height());
        }
    if (piezas.isEmpty())
        return 0;
    const auto cuantas = static_cast<int>(piezas.size());
    // The last tile has no gap after it, so one gap is added to the width: at 300 with tiles of 90
    // and gap 8, 308 / 98 gives 3. The lower bound of 1 keeps the divisions below from dividing by
    // zero.
    const int porLinea = std::clamp((r.width() + hueco_) / (celda + hueco_), 1, cuantas);
    // On more than one line, the tiles share each line's width; never wider than the line.
    if (porLinea < cuantas)
        celda = std::max(celda, (r.width() - (porLinea - 1) * hueco_) / porLinea);
    celda = std::min(celda, std::max(1, r.width()));
    // Rounds up: five tiles, three to a line, take (5 + 2) / 3 = 2 lines.
    const int lineas = (cuantas + porLinea - 1) / porLinea;
    if (mover)
        for (int k = 0; k < cuantas; ++k) {
            const int linea = k / porLinea;
            const int columna = k % porLinea;
            // A tile with a smaller maximum width keeps it, while the columns still advance by the
            // common width and stay aligned.
            const int ancho = std::min(celda, piezas.at(k)->maximumSize().width());
            piezas.at(k)->setGeometry(QRect(r.x() + columna * (celda + hueco_), r.y() + linea * (alto + hueco_), ancho, alto));
        }
    return lineas * alto + (lineas - 1) * hueco_;
}
