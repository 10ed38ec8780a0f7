#pragma once
// What a floating button must leave uncovered, read back from the geometry: every list it floats over,
// scrolled to its end, keeps its last row clear of the button (the list leaves room at its end). The
// lists are put back where they were.
//   finalesTapados(raiz)   each list under a shown floating button whose end the button covers.
// A floating button is a push button of the "fab" class laid over the lists, not in a layout.

#include <QStringList>

class QWidget;

namespace pruebas {

QStringList finalesTapados(QWidget* raiz);

} // namespace pruebas
