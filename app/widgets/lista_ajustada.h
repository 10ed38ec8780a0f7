#pragma once
// A list view that asks for the height of its rows: in a column with a stretch beside it, it is as
// tall as its rows while they fit, so what comes after the rows (a hint, the composer) sits right
// under them, and it scrolls once the column runs out of room.
//
//   auto* v = new ListaAjustada;  col->addWidget(v);  col->addStretch();      // a hint after the rows
//   col->addStretch();  col->addWidget(v);                                   // rows kept at the bottom

#include <QListView>

class ListaAjustada : public QListView {
    Q_OBJECT
public:
    explicit ListaAjustada(QWidget* padre = nullptr);

    // The height of every row at the current width (summed no further than a few screens).
    int altoFilas() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void setModel(QAbstractItemModel* modelo) override;
    // Rows measured again (a picture arrived, a card grew) change the height asked for.
    void doItemsLayout() override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void rowsInserted(const QModelIndex& padre, int desde, int hasta) override;
    void dataChanged(const QModelIndex& desde, const QModelIndex& hasta, const QList<int>& papeles = {}) override;

private:
    void remedir();

    mutable int alto_ = -1; // cached, -1: to measure
};
