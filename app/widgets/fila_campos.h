#pragma once
// Fields side by side (a name, then its minutes and its price), each taking its share of the row by its
// stretch. When the first would be left narrower than a readable width of its face, or than the text it
// holds, at any width of the row, it takes a line of its own and the others share the line under it, so that what it holds shows whole rather than cut to
// a few letters. It follows the row's width and the text size while the page is open.
//
//   auto* fila = new FilaDeCampos(linea);
//   fila->anadir(nombre, 3);
//   fila->anadir(minutos, 1);
//   fila->anadir(precio, 1);

#include <QLayout>

class FilaDeCampos : public QLayout {
public:
    explicit FilaDeCampos(QWidget* padre = nullptr);
    ~FilaDeCampos() override;

    // The least width of the first field, in average characters of its face, before it parts; a longer
    // text it holds asks for its whole width.
    static constexpr int kLetras = 24;

    void anadir(QWidget* campo, int estirar = 1);
    // Whether, `ancho` wide, the first field has a line of its own.
    bool partidaEn(int ancho) const;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int i) const override { return items_.value(i); }
    QLayoutItem* takeAt(int i) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    void setGeometry(const QRect& r) override;

private:
    struct Pieza {
        QLayoutItem* item;
        int estirar;
    };
    QList<Pieza> visibles() const;
    // The width the first field reads well in, its whole text included.
    int legible() const;
    int colocar(const QRect& r, bool mover) const;

    QList<QLayoutItem*> items_;
    QList<int> estirar_;
};
