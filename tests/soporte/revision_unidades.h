#pragma once
// What a narrow window or a large text size must not do to the kit's controls, read back from what
// they show:
//   desplegablesSinPuntos(raiz) every shown drop-down that is not the kit's (which cuts its chosen
//                               entry with "…"), or whose shown entry is cut without "…";
//   camposSinPrincipio(raiz)    every shown one-line field whose text is scrolled
//                               so that its first letter is not at the field's start;
//   unidadesSueltas(raiz)       every shown wrapping label with a line that starts with a unit ("€",
//                               "%", "$") that the previous line's number was written with.
//   controlesEstrechos(raiz)    the three.
// Each gives its faults as lines a person can follow back to the screen.

#include <QStringList>

class QLineEdit;
class QWidget;

namespace pruebas {

QStringList desplegablesSinPuntos(QWidget* raiz);
QStringList camposSinPrincipio(QWidget* raiz);
QStringList unidadesSueltas(QWidget* raiz);
QStringList controlesEstrechos(QWidget* raiz);

// How many pixels of a one-line field's text are scrolled out at its start (0 or less: none), read
// from where the field draws its cursor. The cursor is moved to the start and back to read it.
int desplazadoAlPrincipio(QLineEdit* campo);

} // namespace pruebas
