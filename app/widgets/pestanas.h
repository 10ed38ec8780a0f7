#pragma once
// The shell's navigation as assistive technology sees it: a list of page tabs, each tab's press
// action going through the same click as the mouse and the keyboard.
//
//   auto* barra = new BarraPestanas(padre);      // role "page tab list"
//   auto* b = new BotonPestana(barra);           // role "page tab"; selected while checked

#include <QToolButton>
#include <QWidget>

class BarraPestanas : public QWidget {
    Q_OBJECT
public:
    explicit BarraPestanas(QWidget* padre = nullptr);
};

class BotonPestana : public QToolButton {
    Q_OBJECT
public:
    explicit BotonPestana(QWidget* padre = nullptr);
};
