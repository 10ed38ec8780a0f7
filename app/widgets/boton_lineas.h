#pragma once
// A push button whose words go on to as many lines as its width needs, centred, instead of spilling
// over both its ends when a narrow window or a large text size leaves it less than its one line.
// Too narrow for its longest word beside its icon, or with its words on more lines beside the icon than
// under it, it shows the icon over its words rather than cut the word (or lose the icon); one of ours
// with its icon over its words puts every icon of ours in its row over their words too.
// Wide enough, it is any push button. In a row of buttons alone, every button of the row is as tall
// as the row, that is as the tallest one's lines, at any width and text size; when ours fill the row
// between them, they are one width too.
//
//   auto* b = new BotonEnLineas(t("¿Aún no tienes cuenta? Créala aquí"));

#include <QList>
#include <QPushButton>

class QButtonGroup;

class BotonEnLineas : public QPushButton {
    Q_OBJECT
public:
    explicit BotonEnLineas(const QString& texto = {}, QWidget* padre = nullptr);
    BotonEnLineas(const QIcon& icono, const QString& texto, QWidget* padre = nullptr);

    // The text as drawn at the button's width: its lines joined by line breaks.
    QString textoMostrado() const;
    // The width its lines are drawn in: its width less its padding, and less its icon while it shows
    // one beside them.
    int anchoEtiqueta() const { return anchoEtiquetaPara(width()); }
    // Its one line's width, and the height of the lines it takes at its width now.
    QSize sizeHint() const override;
    // Its longest word and its padding: narrower, a word would be cut; a word longer than
    // kLetrasPalabra average characters is cut with "…" at that width, and the whole text goes in its tooltip.
    QSize minimumSizeHint() const override;
    static constexpr int kLetrasPalabra = 16;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;

protected:
    void initStyleOption(QStyleOptionButton* opcion) const override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    // What the button adds around its one line of text (padding, icon, border).
    QSize alrededor() const;
    int sitioIcono() const; // what its icon adds to its one line
    int palabraMasLarga() const;
    bool iconoEncimaPropio(int ancho) const; // by its own words, whatever its row
    bool iconoEncima(int ancho) const;       // by its own words or its row's
    int altoIconoEncima(int ancho) const; // what the icon over the words adds to the height
    static constexpr int kEntreIconoYTexto = 4;
    int anchoEtiquetaPara(int ancho) const;
    QStringList lineasPara(int ancho) const;
    QStringList lineasEn(int dentro) const; // its words broken in `dentro` pixels
    QSize entera() const; // QPushButton's size for the one line
    void recontar();
    void igualarEnFila();
    mutable bool midiendo_ = false;
    int lineas_ = 1; // at its width now
    bool encimaPropio_ = false;
    int estrujado_ = 0; // the width it was given below its least, while it has it
    QString contado_; // the text they were counted for
};

// A row of joined segments under `fila`, one of them chosen at a time: each takes an equal share of
// the row, its words go on to more lines when the row is narrow, and all are as tall as the tallest.
QButtonGroup* filaSegmentos(QWidget* fila, const QList<BotonEnLineas*>& segmentos);
