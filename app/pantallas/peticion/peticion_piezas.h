#pragma once
// The small controls every file of the request thread builds with.

#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QToolButton;

namespace piezas_peticion {

// An icon-only button: its tooltip and accessible name are `ayuda`.
QToolButton* botonIcono(const QString& nombreIcono, const QString& ayuda, const QString& nombre = {});
// A text button, of the theme's `clase` when given.
QPushButton* boton(const QString& texto, const char* clase = nullptr, const QString& nombre = {});
// A label that wraps, of the theme's `clase` when given; gives the label back.
QLabel* parrafo(QLabel* l, const char* clase = nullptr);
// A card whose layout is a padded column.
QFrame* tarjeta(const QString& nombre);

} // namespace piezas_peticion
