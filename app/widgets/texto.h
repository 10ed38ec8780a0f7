#pragma once
// Labels for every shown text. Both are plain text: nothing from outside is ever read as rich text.
// A one-line text narrower than its words (a narrow window, a large text size) is drawn cut at its
// end with "…", never in the middle of a glyph, and may be given less than its whole width: a row
// that narrows cuts its labels rather than push the page past the window. A wrapping one breaks its
// lines at spaces only, never inside a phone number, a duration, an amount or between a number and
// its word, and cuts a word longer than its line (an address, a domain) with "…", for the same reason.
// A text shown cut has its whole words in its tooltip and its accessible name. Letters that reach past
// the face's line (an accent on a capital) get room in the label's height rather than be cut.

#include <QLabel>

// A Spanish text of the program, shown in the current language and redrawn when it changes.
class Texto : public QLabel {
    Q_OBJECT
public:
    explicit Texto(const QString& texto = {}, QWidget* padre = nullptr, bool traducir = true);
    void ponerTexto(const QString& texto);
    // A template whose gaps "{}" take `datos` (names, titles, numbers) as they are: only the
    // template's own words are translated.
    void ponerTexto(const QString& plantilla, const QStringList& datos);
    QString original() const { return original_; }
    QStringList datos() const { return datos_; }
    void ponerTraducir(bool traducir);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int ancho) const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void pintar();
    QString original_;
    QStringList datos_;
    bool traducir_ = true;
};

// A text that is never translated: names, numbers, code, server data.
class Literal : public QLabel {
    Q_OBJECT
public:
    explicit Literal(const QString& texto = {}, QWidget* padre = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int ancho) const override;

protected:
    void paintEvent(QPaintEvent* e) override;
};

// The text a label shows: for Texto and Literal, cut with "…" to the width they have.
QString textoMostrado(const QLabel* etiqueta);

// A wrapping label in the theme's font: the program's own text when `nuestro` (translated), else
// shown exactly as given.
QLabel* rotulo(const QString& texto, bool nuestro, double tam = 14, int peso = QFont::Normal);

// A tooltip that shows `texto` exactly: tooltips read markup, so text from outside is escaped.
QString consejoLiteral(const QString& texto);

// A text shown cut keeps its whole words, `entero`, in the tooltip of `w`; the tooltip goes when it
// shows whole again, and one that someone else gave stays.
void consejoDeCorte(QWidget* w, const QString& entero, bool cortado);
