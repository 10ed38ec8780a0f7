#pragma once
// A text box that shows text rather than take it (read-only, its words selectable) breaks its lines as
// a label does: at spaces only, never inside a word ("carpeta(s)", an address), a phone number, a
// duration, an amount and its unit, or between a number and the word it counts; a word longer than
// the line stays whole. While it is read-only, whatever text it holds is joined there with spaces that
// do not break and invisible joiners (U+2060); the joiners go when it turns editable, and what is copied
// from it reads without them. Its own text (toPlainText) holds them while it is read-only: read what it
// shows from where it came.
//
//   auto* caja = new QPlainTextEdit;
//   caja->setReadOnly(true);
//   leerComoEtiqueta(caja);
//   caja->setPlainText(texto);

class QPlainTextEdit;
class QTextEdit;

void leerComoEtiqueta(QPlainTextEdit* caja);
void leerComoEtiqueta(QTextEdit* caja);
