#pragma once
// A check box whose sentence goes on to as many lines as its width needs, beside its box, instead
// of pushing the page past a narrow window or a large text size. Wide enough, it is any check box.
//
//   auto* c = new CasillaEnLineas(t("He leído el contrato y lo acepto en nombre de mi negocio."));

#include <QCheckBox>

class CasillaEnLineas : public QCheckBox {
    Q_OBJECT
public:
    explicit CasillaEnLineas(const QString& texto = {}, QWidget* padre = nullptr);

    // The text as drawn at the box's width: its lines joined by line breaks.
    QString textoMostrado() const;
    // Its one line's width, and the height of the lines it takes at its width now.
    QSize sizeHint() const override;
    // The box and a few characters: narrower than a word, the word is broken where the line ends.
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;

protected:
    void initStyleOption(QStyleOptionButton* opcion) const override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // What the check box adds beside its one line of text (its box, the gap, its padding).
    QSize alrededor() const;
    QStringList lineasPara(int ancho) const;
    QSize entera() const; // QCheckBox's size for the one line
    void recontar();
    mutable bool midiendo_ = false;
    int lineas_ = 1; // at its width now
};
