#pragma once
// Tiles alike in lines that wrap: each as wide as the widest asks; on more than one line, every line
// holds as many as fit and they share its width, so a narrow window gives each tile more room instead
// of leaving the end of each line empty.

#include <QLayout>
#include <QList>

class DisposicionMosaico : public QLayout {
public:
    explicit DisposicionMosaico(QWidget* padre = nullptr, int hueco = 8);
    ~DisposicionMosaico() override;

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
