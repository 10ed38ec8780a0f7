#pragma once
// The shell's navigation as assistive technology sees it: a list of page tabs, each tab's press
// action going through the same click as the mouse and the keyboard.
//
//   auto* barra = new BarraPestanas(padre);      // role "page tab list"
//   auto* b = new BotonPestana(barra);           // role "page tab"; selected while checked
//
// A tab narrower than its label (a narrow window, a large text size) first puts a label of two words or
// more on two lines under its icon, broken at a space ("Mi / negocio"), and grows as tall as they are;
// a label that still does not fit is cut at its end with "…", never in its middle: the start of a word
// tells the tabs apart ("Contac…", "Contra…").
//
// A bar inside a scroll area (a service with many tabs scrolls sideways) keeps its chosen tab in
// sight: when it is chosen, and whenever the bar is laid out again, as when a reload rebuilds its tabs.
// There each tab keeps its whole label: the bar scrolls rather than cut it.
//
//   auto* zona = new ZonaPestanas(barra);        // the bar in an area that scrolls sideways
//   columna->addWidget(zona);

#include <functional>

#include <QScrollArea>
#include <QToolButton>
#include <QWidget>

class BarraPestanas : public QWidget {
    Q_OBJECT
public:
    explicit BarraPestanas(QWidget* padre = nullptr);
    // Scrolls the area that holds the bar, if any, so that the chosen tab shows whole.
    void verElegida();
    // Whether the bar sits in an area that scrolls sideways.
    bool seDesliza() const { return area() != nullptr; }
    // A row of tabs that share the bar's width (the bottom bar): each takes what its label asks and an
    // equal part of what is left while all fit; when they do not, the shorter labels keep theirs whole
    // and the longer share what is left, so that no label is cut while another tab has room to spare.
    void repartirAncho(bool si);
    // The least height the bar takes (the bottom bar's, which follows the text size), read each time
    // it is measured. It is asked for, not set: a widget's fixed minimum would override its tabs'
    // height, and a column short of room would squeeze a label on two lines back to one.
    void ponerAltoMinimo(std::function<int()> alto);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* e) override;

private:
    QScrollArea* area() const;
    void alElegir(bool elegida);
    void repartir();
    bool siguiendoArea_ = false;
    bool reparte_ = false;
    std::function<int()> altoMinimo_;
};

// The bottom navigation bar's least height at the text size now: 68 at 100 %, and as much more as its
// labels grow, so a large size does not cut them at its foot.
int altoBarraInferior();

class BotonPestana : public QToolButton {
    Q_OBJECT
public:
    explicit BotonPestana(QWidget* padre = nullptr);
    // The label as drawn: whole when it fits, else cut to the width it has and ending in "…".
    QString textoMostrado() const;
    // The width the label has inside the button's padding.
    int anchoTexto() const;
    // The least width that shows the label whole on one line, with no blank beside it.
    int anchoUnaLinea() const;
    // The least width that shows the label whole: on two lines under the icon where it has a space.
    int anchoEntero() const;
    QSize sizeHint() const override;
    // A tab may be narrower than its label: it cuts the label rather than widen the bar, unless the
    // bar scrolls sideways.
    QSize minimumSizeHint() const override;

protected:
    void initStyleOption(QStyleOptionToolButton* opcion) const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    // The size the style asks for the whole label on one line.
    QSize entera() const;
    int relleno() const;
    // The label broken at the space that evens its two lines, or nothing when it has no space or does
    // not go under an icon.
    QString enDosLineas() const;
    // The label cut to the width it has.
    QString recortado() const;
    mutable bool midiendo_ = false; // the size asked for is the whole label's
    bool partida_ = false;          // the label last drawn on two lines
};

// A bar of tabs in an area that scrolls sideways when the tabs do not fit, as tall as they are with
// room under them for its scroll bar, whatever the text size. While they do not fit, an arrow at each
// end steps to the tabs out of sight on its side (greyed where there are none), so a tab cut by the
// edge reads as the start of more; the mouse wheel scrolls the bar too.
class ZonaPestanas : public QScrollArea {
    Q_OBJECT
public:
    explicit ZonaPestanas(BarraPestanas* barra, QWidget* padre = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The arrow that steps back (-1) or on (1).
    QToolButton* flecha(int lado) const { return lado < 0 ? atras_ : adelante_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    int alto() const;
    // Shows the arrows while the tabs overflow, and greys the one with nothing past it.
    void ponerFlechas();
    // Hides the tabs the edges cut, so that only whole ones show.
    void soloEnteras();
    // Scrolls so that the first tab cut or hidden on side `lado` shows whole.
    void pasar(int lado);
    QToolButton* atras_;
    QToolButton* adelante_;
    bool enteras_ = false; // a look at which tabs are whole is on its way
};
