#pragma once
// A name field that writes a capital at the start of each word as it is typed, anywhere in the text:
// typing "ana lópez" gives "Ana López". The rest stays as typed ("McDonald", "JUAN"), a text set or
// pasted is kept as it comes, and a letter typed over a selection is kept as typed, so that
// "de la" can still be written by selecting the capital and typing over it.
//
//   capitalizarPalabras(nombre);

#include <QString>

class QLineEdit;

// The text with the first letter of each word (after the start or a blank) as a capital; same length.
QString conPalabrasCapitalizadas(const QString& texto);

void capitalizarPalabras(QLineEdit* campo);
