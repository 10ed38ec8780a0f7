#pragma once
// Buttons of ours that fill a row of buttons alone between them take one width (BotonEnLineas). When
// the text of one of them changes, the others measure that width again.

class QPushButton;

void medirFilaDeBotones(QPushButton* boton);
