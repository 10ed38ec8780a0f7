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
// There each tab keeps its whole label: the bar scrolls rather than cut it.
//
//   auto* zona = new ZonaPestanas(barra);        // the bar in an area that scrolls sideways
//   columna->addWidget(zona);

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
    // A tab may be narrower than its label: it cuts the label rather than widen the bar, unless the
    // bar scrolls sideways.
    QSize minimumSizeHint() const override;

protected:
    void initStyleOption(QStyleOptionToolButton* opcion) const override;

private:
    int relleno() const;
    // The label cut to the width it has.
    QString recortado() const;
    mutable bool midiendo_ = false; // the size asked for is the whole label's
};

// A bar of tabs in an area that scrolls sideways when the tabs do not fit, as tall as they are with
// room under them for its scroll bar, whatever the text size.
class ZonaPestanas : public QScrollArea {
    Q_OBJECT
public:
    explicit ZonaPestanas(BarraPestanas* barra, QWidget* padre = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    int alto() const;
};
