#pragma once
// A wrapped label of a few lines at most (a title of two, a note of three): it is never taller than
// that many lines of its font as the font is now (a style sheet's, a text size changed later), and a
// text that needs more shows its first lines from the top, the last one ending in "…", rather than
// lines cut through the middle.
//
//   limitarLineas(titulo, 2);

#include <QStringList>

class QLabel;

void limitarLineas(QLabel* etiqueta, int lineas);

// The lines a label is limited to; 0 when it is not.
int lineasMaximas(const QLabel* etiqueta);

// The lines a label limited so draws at its width now; its own text when it is not cut.
QStringList lineasLimitadas(const QLabel* etiqueta);
