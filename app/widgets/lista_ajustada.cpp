#include "widgets/lista_ajustada.h"

#include <QResizeEvent>
#include <QScreen>

ListaAjustada::ListaAjustada(QWidget* padre) : QListView(padre)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

void ListaAjustada::setModel(QAbstractItemModel* modelo)
{
    QListView::setModel(modelo);
    if (modelo) {
        // Rows going or coming in bulk change the height as much as one added.
        connect(modelo, &QAbstractItemModel::modelReset, this, &ListaAjustada::remedir);
        connect(modelo, &QAbstractItemModel::layoutChanged, this, &ListaAjustada::remedir);
        connect(modelo, &QAbstractItemModel::rowsRemoved, this, &ListaAjustada::remedir);
    }
    remedir();
}

int ListaAjustada::altoFilas() const
{
    if (alto_ >= 0)
        return alto_;
    const QAbstractItemModel* m = model();
    // Past a few screens the view scrolls anyway: a long list is not measured to its end.
    const QScreen* pantalla = screen();
    const int tope = 4 * (pantalla ? pantalla->availableGeometry().height() : 1080);
    int alto = 0;
    const int filas = m ? m->rowCount(rootIndex()) : 0;
    for (int i = 0; i < filas && alto <= tope; ++i) {
        const QModelIndex indice = m->index(i, modelColumn(), rootIndex());
        if (isRowHidden(i))
            continue;
        alto += sizeHintForIndex(indice).height() + 2 * spacing();
    }
    alto_ = alto;
    return alto_;
}

QSize ListaAjustada::sizeHint() const
{
    const int marco = 2 * frameWidth();
    const QSize base = QListView::sizeHint();
    return {base.width(), altoFilas() + marco};
}

QSize ListaAjustada::minimumSizeHint() const
{
    // Short of room it scrolls, down to a row or two.
    return {QListView::minimumSizeHint().width(), qMin(sizeHint().height(), 48)};
}

void ListaAjustada::remedir()
{
    const int antes = alto_;
    alto_ = -1;
    if (antes < 0 || altoFilas() != antes)
        updateGeometry();
}

void ListaAjustada::doItemsLayout()
{
    QListView::doItemsLayout();
    remedir();
}

void ListaAjustada::resizeEvent(QResizeEvent* e)
{
    QListView::resizeEvent(e);
    // Rows that wrap take another height at another width; a new height alone changes nothing.
    if (e->oldSize().width() != e->size().width())
        remedir();
}

void ListaAjustada::rowsInserted(const QModelIndex& padre, int desde, int hasta)
{
    QListView::rowsInserted(padre, desde, hasta);
    remedir();
}

void ListaAjustada::dataChanged(const QModelIndex& desde, const QModelIndex& hasta, const QList<int>& papeles)
{
    QListView::dataChanged(desde, hasta, papeles);
    remedir();
}
