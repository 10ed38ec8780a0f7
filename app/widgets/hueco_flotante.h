#pragma once
// A button floating over the bottom of an area covers the end of its lists: every `Lista` inside
// `zona`, now or built later, leaves `alto` more at its end, so its last row scrolls clear (0: none).

class QWidget;

void ponerHuecoFlotante(QWidget* zona, int alto);

// The room a floating button asks of the lists under it: its height, which grows with the text
// size, and its margin from the area's foot above and below it.
int huecoDeBoton(const QWidget* boton, int margen = 16);
