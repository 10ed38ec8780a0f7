#pragma once
// What a screen keeps of a size it no longer has (a window narrowed or widened, a text size changed
// while it is open), read back from its widgets:
//   desplazadosDeLado(raiz)  every shown area of the window of `raiz` that reads down and shows a
//                            sideways scroll bar (a list whose rows kept an old width); tab bars, code
//                            and tables scroll sideways by design
//   aplastados(raiz)         every shown field, drop-down or button of that window squeezed below the
//                            height its text needs (a column taller than its window, that does not scroll)
//   Forma / formaDe(raiz)    the shown widgets under `raiz`, each by its place in the tree, with the size
//                            of its text and the least width it asks for
//   deOtroTamano(a, b)       each widget of the screen `a` (after a change) whose text is of another size
//                            than in `b` (the same screen built at the new size; a pixel apart is
//                            rounding), or that asks for more width than it does there and than it
//                            gets there: a font or a width measured once and kept
// Each gives its faults as lines a person can follow back to the screen.
//
//   apartarSabidos(mal, sabido)  the faults of a walk's row, once each: those `sabido` names (known, mended
//                            apart) taken out of `mal` and returned, to be expected to fail; the rest kept
//                            in `mal` and written out one a line (a failure's message is cut when long)
//
//   asentar()                turns the event loop until no shown window or widget moves or changes size
//                            any more: a change of size settles through posted layouts, deferred fits
//                            and scroll bars that come and go, and is looked at once it has

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace pruebas {

bool asentar();

QStringList desplazadosDeLado(QWidget* raiz);
QStringList aplastados(QWidget* raiz);

struct MedidaWidget {
    QString texto;
    int letra = 0;       // pixels
    int anchoMinimo = 0; // the least width its layout gives it
    int ancho = 0;
};
using Forma = QHash<QString, MedidaWidget>;

Forma formaDe(const QWidget* raiz);
QStringList deOtroTamano(const Forma& cambiada, const Forma& nueva);

QStringList apartarSabidos(QStringList& mal, const std::function<bool(const QString&)>& sabido);

} // namespace pruebas
