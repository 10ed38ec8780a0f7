#pragma once
// A row of a list or a card: what leads it (an icon, an hour), its text column (the item with the
// largest stretch) and what ends it (a chip, an amount, a button). Wide enough, all of it sits on one
// line. When the text column would be left narrower than a readable width, or than its pieces take
// whole (a chip, a name that does not wrap, the longest word of one that does), what ends the row goes on
// a line of its own under the text column, from its start, rather than squeeze the text to a word or
// two a line; a picture that ends it (a chevron, an icon button) keeps the row's end beside the text,
// centred on the whole row, while the text keeps a readable width beside it. Either way what leads and ends the row keeps the width it asks for: only the text
// column narrows.
//
//   auto* fila = new FilaPartible(tarjeta);
//   fila->addWidget(icono);
//   fila->addLayout(columnaTitulo(titulo, subtitulo), 1);
//   fila->addWidget(chip);

#include <QBoxLayout>

class FilaPartible : public QHBoxLayout {
public:
    explicit FilaPartible(QWidget* padre = nullptr);

    // The least width of its text column beside what ends it, in average characters of its face.
    static constexpr int kLetrasTexto = 18;

    // Whether, `ancho` wide, what ends the row goes on a line of its own.
    bool partidaEn(int ancho) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    int minimumHeightForWidth(int ancho) const override { return heightForWidth(ancho); }
    QSize minimumSize() const override;
    void setGeometry(const QRect& r) override;

private:
    // The index of the text column; -1 when no item stretches.
    int columnaTexto() const;
    // The index from which the pieces that end the row show a picture alone (a chevron, an icon
    // button): `ancho` wide, they keep the row's end whether it parts or not, while the text beside
    // them keeps a readable width. count() when none do.
    int finales(int ancho) const;
    // The width the pieces from `desde` on take, with the gap before each.
    int anchoFinales(int desde) const;
    int legible() const;
    // Its pieces laid out inside `r`, on one line or parted, placed when `mover`; the height they take.
    int colocar(const QRect& r, bool mover) const;
};
