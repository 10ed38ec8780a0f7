#pragma once
// A text field with a button inside its frame, at its bottom right (dictation): one bordered box
// around both, which shows the focus of the field as the field's own border would. `boton` may be null.
//
//   QFrame* marco = campoConBoton(texto, new BotonDictar(api->dispositivo(), texto));

class QFrame;
class QLabel;
class QLineEdit;
class QWidget;

QFrame* campoConBoton(QWidget* campo, QWidget* boton, QWidget* padre = nullptr);

// A one-line field with its unit ("%", "€") inside the same frame, at its end, so that the unit
// reads as part of the value:
//
//   columna->addWidget(campoConSufijo(importe, rotulo(QStringLiteral("€"), false, 20, QFont::Bold)));
QFrame* campoConSufijo(QLineEdit* campo, QLabel* sufijo, QWidget* padre = nullptr);
