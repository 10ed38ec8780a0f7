#pragma once
// The field a message is written in: as tall as its text, from one line up to `maximoLineas`, measured
// from the font and frame it ends up with once styled, so the hint is never cut and no scroll bar shows
// before the last line is full.
//
// With a limit it holds at most that many characters, counted as a person counts them (an emoji, or a
// letter with its accent, is one), whichever way the text comes in: typed, pasted, dropped, committed by
// an input method, dictated or set by the program. What does not fit is cut from the end of what came
// in, never inside a character.

#include <QPlainTextEdit>

// The height that shows `lineas` lines of `caja` whole, with the font and frame it has now.
int altoDeLineas(const QPlainTextEdit* caja, int lineas);

// Keeps a text box between `minimo` and `maximo` whole lines, measured again whenever its style, font
// or width change: a style sheet sets both after the box is built, so a size taken then cuts lines.
// The box is as tall as its text within those bounds (an empty one as its hint, wrapped at its
// width), so it opens at its fewest lines wherever it is placed; with `crece` false its layout picks.
void medirLineas(QPlainTextEdit* caja, int minimo, int maximo, bool crece = true);

// The lines `caja` needs to show its text whole at its present width, or its hint's when empty; and
// the bounds medirLineas gave it (0 when it has none).
int lineasNecesarias(const QPlainTextEdit* caja);
int lineasMinimas(const QPlainTextEdit* caja);
int lineasMaximas(const QPlainTextEdit* caja);

class CampoMensaje : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CampoMensaje(int maximoLineas, QWidget* padre = nullptr);

    // 0: no limit. Text already there beyond it is cut at once.
    void ponerLimite(int caracteres);
    int limite() const { return limite_; }

    // The height that shows `lineas` lines whole.
    int altoPara(int lineas) const;

    // Characters as a person counts them, and the first `n` of them.
    static int caracteres(const QString& texto);
    static QString primeros(const QString& texto, int n);

private:
    void anotarCambio(int posicion, int quitados, int anadidos);
    void recortar();

    int limite_ = 0;
    int cambioDesde_ = -1;
    int cambioHasta_ = -1;
    bool recortando_ = false;
};
