#pragma once
// The small controls every file of the request thread builds with.

#include <QString>

class QPushButton;
class QToolButton;

namespace piezas_peticion {

// An icon-only button: its tooltip and accessible name are `ayuda`.
QToolButton* botonIcono(const QString& nombreIcono, const QString& ayuda, const QString& nombre = {});
// A text button, of the theme's `clase` when given.
QPushButton* boton(const QString& texto, const char* clase = nullptr, const QString& nombre = {});

} // namespace piezas_peticion
