#pragma once
// Bars a reader compares, read back from their geometry:
//   barrasDesiguales(raiz)  every two shown horizontal progress bars listed one under the other in one
//                           group (rows of a card) that do not start at one place and take one
//                           width: each on its own scale, a longer bar is not a larger share.
// Each gives its faults as lines a person can follow back to the screen.

#include <QStringList>

class QWidget;

namespace pruebas {

QStringList barrasDesiguales(QWidget* raiz);

} // namespace pruebas
