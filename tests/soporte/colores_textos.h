#pragma once
// The colours every shown text under a widget is drawn in, read back from a picture of it, so the
// walk can tell a page whose theme was switched while it was open from the same page opened fresh in
// that theme, and a text that does not stand out from what lies behind it.
//
//   const auto fresco = pruebas::textosPintados(&marco);        // opened in the dark theme
//   ... pruebas::textosSinContraste(fresco) ...                  // under 4.5:1 (3:1 for large text)
//   ... pruebas::textosCambiados(fresco, trasCambiar) ...        // drawn otherwise after a switch

#include <QHash>
#include <QRgb>
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

namespace pruebas {

struct TextoPintado {
    QString texto;
    QSize caja;      // the text's box, to tell a different layout from a different colour
    QRgb fondo = 0;  // the commonest colour in its box: what lies behind the text
    QRgb tinta = 0;  // the colour in its box that stands out most from that
    double contraste = 1.0;
    bool grande = false; // 24 px, or 19 px and bold: 3:1 is enough
};

// Every shown, enabled label and labelled button under `raiz` with a text, in the part of it the
// window shows, keyed by its place in the widget tree (class, name and rank among its like at each
// level), so that the same page built twice gives the same keys.
QHash<QString, TextoPintado> textosPintados(QWidget* raiz);

// The texts that stand out less than 4.5:1 (large ones 3:1) from what lies behind them.
QStringList textosSinContraste(const QHash<QString, TextoPintado>& textos);

// The texts of `fresco` that `cambiado` (the same page, its theme switched while it was open) shows
// with the same text in a box of the same size but in another colour or on another background.
QStringList textosCambiados(const QHash<QString, TextoPintado>& fresco, const QHash<QString, TextoPintado>& cambiado);

} // namespace pruebas
