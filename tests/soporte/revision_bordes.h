#pragma once
// The edges of a screen's pieces, read back from their geometry:
//   finalesCaidos(raiz)       every picture that ends a row (a chevron, an icon button) after words
//                             in it, laid wholly under a piece of those words: it reads as a piece of
//                             another line, not as the row's own end;
//   pestanasConBlanco(raiz)   every tab of a bar that shares its width (the bottom bar) whose name is
//                             cut with "…" while the tabs of that bar hold, beside their names, the
//                             blank that would show it whole;
//   eleccionSuelta(dialogo)   a dialog that is not a sheet and offers its choices as buttons stacked
//                             one under the other, with no field and no row of buttons: a bare window over the page whose
//                             choices read as drawn into the cards under it; the app's choices are a
//                             sheet or a menu over the page.
// Each gives its faults as lines a person can follow back to the screen.

#include <QStringList>

class QDialog;
class QWidget;

namespace pruebas {

QStringList finalesCaidos(QWidget* raiz);
QStringList pestanasConBlanco(QWidget* raiz);
QStringList eleccionSuelta(QDialog* dialogo);
// The first two, which the walks run on a window and on each dialog.
QStringList bordes(QWidget* raiz);

} // namespace pruebas
