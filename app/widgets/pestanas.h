#pragma once
// The shell's navigation as assistive technology sees it: a list of page tabs, each tab's press
// action going through the same click as the mouse and the keyboard.
//
//   auto* barra = new BarraPestanas(padre);      // role "page tab list"
//   auto* b = new BotonPestana(barra);           // role "page tab"; selected while checked
//
// A tab narrower than its label (a narrow window, a large text size) cuts the label at its end with
// "…", never in its middle: the start of a word tells the tabs apart ("Contac…", "Contra…").
//
// A bar inside a scroll area (a service with many tabs scrolls sideways) keeps its chosen tab in
// sight: when it is chosen, and whenever the bar is laid out again, as when a reload rebuilds its tabs.

#include <QToolButton>
#include <QWidget>

class QScrollArea;

class BarraPestanas : public QWidget {
    Q_OBJECT
public:
    explicit BarraPestanas(QWidget* padre = nullptr);
    // Scrolls the area that holds the bar, if any, so that the chosen tab shows whole.
    void verElegida();

protected:
    bool event(QEvent* e) override;

private:
    QScrollArea* area() const;
    void alElegir(bool elegida);
    bool siguiendoArea_ = false;
};

class BotonPestana : public QToolButton {
    Q_OBJECT
public:
    explicit BotonPestana(QWidget* padre = nullptr);
    // The label as drawn: whole when it fits, else cut to the width it has and ending in "…".
    QString textoMostrado() const;
    // The width the label has inside the button's padding.
    int anchoTexto() const;
    QSize sizeHint() const override;
    // A tab may be narrower than its label: it cuts the label rather than widen the bar.
    QSize minimumSizeHint() const override;

protected:
    void initStyleOption(QStyleOptionToolButton* opcion) const override;

private:
    int relleno() const;
    mutable bool midiendo_ = false; // the size asked for is the whole label's
};
