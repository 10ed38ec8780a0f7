#pragma once
// Tiles of equal width side by side, as many to a row as their least widths allow: all of them in one
// row where the width lets every tile keep its words whole, else in rows of half as many (four in one
// row, then two rows of two, then one a row), never one tile alone under a single full row (three in
// one row, then one a row). A row of figures that would push a narrow window wider folds instead.

#include <QLayout>
#include <QList>

class DisposicionFilaIgual : public QLayout {
public:
    explicit DisposicionFilaIgual(QWidget* padre = nullptr, int hueco = 8);
    ~DisposicionFilaIgual() override;

    // Tiles to a row at `ancho`.
    int columnasPara(int ancho) const;

    void addItem(QLayoutItem* item) override { items_.append(item); }
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int i) const override { return items_.value(i); }
    QLayoutItem* takeAt(int i) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    void setGeometry(const QRect& r) override;

private:
    int colocar(const QRect& r, bool mover) const;
    QList<QLayoutItem*> items_;
    int hueco_;
};
