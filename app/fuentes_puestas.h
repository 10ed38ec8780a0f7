#pragma once
// Fonts set on one widget (`setFont(fuenteTema(15))`, or a copy of its font made bold) were sized
// for the text size of the day they were set. When the text size changes, every such font in every
// open window is sized again by the same ratio, so pages already built follow at once as those built
// afterwards do. Sizes kept in the style sheet follow it by themselves. A code view's own text keeps
// its size (marked with `tamanoDeCodigo`); a snippet of code shown among a page's texts follows them.

#include <QHash>

class QWidget;

// The size of every font set on one widget, taken before the application's own font changes: a font
// that sets only a weight takes its size from its parent, and has followed the new size by the time
// it is sized again, so it is left as it is.
QHash<const QWidget*, double> tamanosPuestos();

// `w` is a code view: its font keeps its size whatever the text size, as the code views draw it.
void tamanoDeCodigo(QWidget* w);
// Whether `w` or a widget holding it is such a code view.
bool esTamanoDeCodigo(const QWidget* w);

// From the text scale `antes` to `ahora` (1 = the design's sizes).
void reescalarFuentesPuestas(double antes, double ahora, const QHash<const QWidget*, double>& previos);
