#pragma once
// Whether every chosen option looks chosen: the shown checkable buttons under a widget whose painting
// is the same checked and unchecked.

#include <QStringList>

class QWidget;

namespace pruebas {

// Each shown checkable button under `raiz` is turned over and back with its own and its group's
// signals held, so nothing it starts runs and its group keeps its choice; the ones drawn alike both
// ways, by class, name and text. `vistos`, when given, counts the buttons turned over.
QStringList sinAspectoElegido(QWidget* raiz, int* vistos = nullptr);

} // namespace pruebas
