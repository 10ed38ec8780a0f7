#pragma once

#include "widgets/texto.h"

// The lines `texto` takes in `ancho` pixels of `fuente`, at most `maxLineas`: broken at spaces only, never
// inside a phone number, a duration, an amount and its unit, or between a number and the word it counts;
// its own line breaks kept, the blanks a wrap leaves at a line's end dropped. A word longer than a line
// (an address, a domain) takes a line of its own, cut with "…". When text is left over, the last line
// runs on to its paragraph's end and ends in "…".
QStringList lineasRecortadas(const QString& texto, const QFont& fuente, int ancho, int maxLineas);

// The lines one line of a list row's text takes in `ancho` pixels of `fuente`: whole on one when it
// fits; else broken between its parts (" · "), a part longer than the line at its spaces as above; at
// most `tope`, the last one cut with "…" when more is left.
QStringList lineasPorPartes(const QString& linea, const QFont& fuente, int ancho, int tope);

// The least width in pixels of `fuente` at which `texto` shows whole in at most `maxLineas` lines, nothing
// cut with "…" that the text does not hold itself.
int anchoSinCortar(const QString& texto, const QFont& fuente, int maxLineas);

// The height `lineas` take drawn one under the other in `fuente`, as the style draws them (a line's
// height rounded up, which the font's integer line spacing is not).
int altoDeLineas(const QStringList& lineas, const QFont& fuente);

// The pieces of one line of `texto` between the spaces a line may break at: a phone number, a
// duration, an amount with its unit and a number with its word are one piece each.
QStringList palabrasUnidas(const QString& texto);

// `texto` with the spaces a line may not break at (those inside the pieces above) as no-break spaces,
// for a view that breaks its lines by Unicode's rules (a text box).
QString conEspaciosUnidos(const QString& texto);

// A text that is never translated, shown in up to `lineas` lines of the label's own width: when it
// needs more, the last line ends in "…". Cut again whenever the width or the font changes.
class TextoEnLineas : public Literal {
    Q_OBJECT
public:
    TextoEnLineas(const QString& texto, int lineas, QWidget* padre = nullptr);
    QString completo() const { return completo_; }
    // The lines the text takes in `ancho` pixels of the label's font, the last one cut if need be.
    QStringList lineasPara(int ancho) const;
    // The least width at which the whole text shows in its lines, nothing cut with "…".
    int anchoEntero() const;
    int heightForWidth(int ancho) const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void recortar();
    QString completo_;
    int lineas_;
};
