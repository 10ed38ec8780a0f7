#pragma once
// What a narrow window or a large text size must not do to a screen, read back from its geometry:
//   fueraDeSitio(raiz)    every shown widget that reaches past the window, or past the side of a
//                         container that cannot scroll sideways (a page wider than its window);
//   textosCortados(raiz)  every shown one-line text that does not fit its width (a label cut
//                         mid-word, a button whose words spill over both its ends): a text that
//                         may not fit is cut to it and ends in "…"; and every text of a one-row
//                         strip that scrolls sideways (chips, tiles) cut by the strip's edge, where
//                         nothing says that more lie past it.
//   dialogoEstrecho(d)    a dialog or sheet wider than the window it was opened over or past its
//                         sides, any part of it that scrolls sideways, then both checks above on it.
//   enAmbasLetras(raiz)   both, the kit's controls (revision_unidades.h) and what each text shows of
//                         itself (revision_cortes.h), at the design's text
//                         size and then at the largest (145 %) set with
//                         the window open, each fault led by its size; the size is 100 % again after.
// Each gives its faults as lines a person can follow back to the screen.

#include <QStringList>

class QDialog;
class QWidget;

namespace pruebas {

QStringList fueraDeSitio(QWidget* raiz);
QStringList textosCortados(QWidget* raiz);
QStringList enAmbasLetras(QWidget* raiz);
QStringList dialogoEstrecho(QDialog* dialogo);

// Every check of what fits that a walk runs after each step, in one place, so that every walk runs the
// same ones: on the window of a page (fueraDeSitio, textosCortados, the kit's controls, the ends of
// lists under a floating button, revision_flotante.h, bars of one group on one scale,
// revision_barras.h, and the edges of rows, tabs and cards, revision_bordes.h) and on a dialog or
// sheet (dialogoEstrecho, the kit's controls, the order of its buttons, stacked or not, revisiones.h,
// and the edges of its rows and cards).
QStringList cabida(QWidget* raiz);
QStringList cabidaDialogo(QDialog* dialogo);

} // namespace pruebas
