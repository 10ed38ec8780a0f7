#pragma once
// A text field with a button inside its frame, at its bottom right (dictation): one bordered box
// around both, which shows the focus of the field as the field's own border would. `boton` may be null.
//
//   QFrame* marco = campoConBoton(texto, new BotonDictar(api->dispositivo(), texto));

class QFrame;
class QWidget;

QFrame* campoConBoton(QWidget* campo, QWidget* boton, QWidget* padre = nullptr);
