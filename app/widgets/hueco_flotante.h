#pragma once
// A button floating over the bottom of an area covers the end of its lists: every `Lista` inside
// `zona`, now or built later, leaves `alto` more at its end, so its last row scrolls clear (0: none).

class QWidget;

void ponerHuecoFlotante(QWidget* zona, int alto);
