#pragma once
// Where a person is reading a built content: how far each of its scrolling areas is scrolled. A
// screen that rebuilds its content (a reload, a timer) takes the place of the old one and gives it
// to the new one, so the reader stays where they were.
//
//   const LugarLectura lugar = LugarLectura::de(viejo);
//   ... build `nuevo` ...
//   lugar.devolverA(nuevo);
//
// Or, for a body that sits in a layout of the page:
//   reemplazarConLugar(capas_, cuerpo_, nuevo);

#include <QHash>
#include <QString>

class QLayout;
class QScrollBar;
class QWidget;

class LugarLectura {
public:
    // The place of every scrolling area of `contenido` (itself included) that is scrolled at all.
    static LugarLectura de(const QWidget* contenido);
    // Brings each scrolling area of `nuevo` that stands where a scrolled one stood to the same
    // place, as soon as its layout gives it the room; a person who scrolls first wins, and a shorter
    // content stops at its end.
    void devolverA(QWidget* nuevo) const;
    bool vacio() const { return lugares_.isEmpty(); }

private:
    struct Lugar {
        int vertical = 0;
        int horizontal = 0;
    };
    QHash<QString, Lugar> lugares_;
};

// Puts `nuevo` in `capas` where `viejo` was, at the place `viejo` was read; `viejo` leaves the layout
// at once and is deleted on the next turn, since the control that asked for the rebuild may be in it.
void reemplazarConLugar(QLayout* capas, QWidget* viejo, QWidget* nuevo);

// Brings `barra` to `valor` as soon as its range reaches it (a layout still to come); a person who
// scrolls first wins, and a shorter content stops at its end.
void llevarBarraA(QScrollBar* barra, int valor);
