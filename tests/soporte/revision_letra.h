#pragma once
// Whether what a screen draws follows the chosen text size, read back from what every widget paints:
//   letrasMenudas(raiz)   every text painted (a label, a button, a field's hint, a chart's figures, a
//                         tile's words) in type smaller than the app's smallest text style at the
//                         text size of the moment; a code view keeps its own size by design;
//   iconosMenudos(raiz)   every button that shows an icon beside its words with the icon smaller
//                         than the words' type (an icon left at its design size while the text grew),
//                         or with no gap between the icon and its first word;
//   formasMezcladas(raiz) every row of buttons whose icons show in two forms, some beside their words
//                         and some over them, and every button that shows its icon beside words that
//                         take more lines there than they would under an icon set over them.
// Each gives its faults as lines a person can follow back to the screen.

#include <QStringList>

#include "pintados.h"

class QWidget;

namespace pruebas {

QStringList letrasMenudas(QWidget* raiz);
QStringList iconosMenudos(QWidget* raiz);
QStringList formasMezcladas(QWidget* raiz);

// The same on what a window painted, read once for several checks.
void letrasMenudasEn(const Pintados& pintados, QStringList& mal);
void iconosMenudosEn(const Pintados& pintados, QStringList& mal);
void formasMezcladasEn(const Pintados& pintados, QStringList& mal);

} // namespace pruebas
