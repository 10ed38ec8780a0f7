#pragma once
// The checks the walks run over what they open, each in its own file of this folder:
//   revisarPagina(raiz)     every page the walk over registered pages shows, in each theme;
//   revisarDialogo(dialogo) every dialog or sheet a walk's tap opens, in each theme (its fields, its
//                           layout, its title's type, and each button's icon against its fill, see
//                           aspecto_botones.h).
// Each gives its faults as lines a person can follow back to the screen ("campo sin etiqueta: …").

#include <QStringList>

class QComboBox;
class QDialog;
class QWidget;

namespace pruebas {

// Every shown editable field under `raiz` that holds a value and has no shown label naming it
// (a QLabel whose buddy it is), unless its helper marks it as given a hint only.
QStringList camposSinEtiqueta(QWidget* raiz);

// A dialog whose actions are out of order ("Cancelar" as a text button, then the one filled action),
// whose buttons lie outside its panel, or whose text is cut while it has room to grow.
QStringList dialogoMalDispuesto(QDialog* dialogo);
// Of the above, the order alone: a way out that reads after the action, on one line or stacked.
QStringList botonesEnDesorden(QDialog* dialogo);

// A sheet without its handle or taller than its window, or that covers a message given from inside it.
QStringList hojaQueTapa(QDialog* dialogo);
// The floating message shown now for `desde` not seen on the screen as its windows are stacked:
// covered by a window opened over the one it shows in, or by something inside that one.
QStringList avisoSinVer(const QWidget* desde);

// A drop-down's open list as it shows: how many entries it holds and should show whole (all, up to its
// most visible), how many it shows whole, the tallest entry and the height of the list's view.
struct ListaAbierta {
    int entradas = 0;
    int debe = 0;
    int enteras = 0;
    int alto = 0;
    int hueco = 0;
};
// Measured on a list already open.
ListaAbierta medirListaAbierta(QComboBox* desplegable);
// Every shown drop-down under `raiz`, opened in turn, whose list shows fewer entries whole than it
// holds (up to its most visible, ten).
QStringList desplegablesCortos(QWidget* raiz);
// Every shown wrapped text under `raiz` shorter than its lines need at its width (an alignment in a
// column measures it at the column's width, not its own).
QStringList envueltosCortos(QWidget* raiz);
// Every shown multi-line field measured in lines (medirLineas) that is not as tall as its text, or
// its hint when empty, within its fewest and most lines: one stretched to its most, or one that cuts.
QStringList camposDesmedidos(QWidget* raiz);

// A dialog's title (the label showing its window title, or made as one) in another type than every
// other dialog's title.
QStringList titulosDesiguales(QDialog* dialogo);

QStringList revisarPagina(QWidget* raiz);
QStringList revisarDialogo(QDialog* dialogo);

} // namespace pruebas
