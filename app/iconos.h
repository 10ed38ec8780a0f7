#pragma once
// What the icon helper (icono, in tema.h) knows about names: `icono` gives a null QIcon for an empty
// name or one the icon font does not draw, so a button keeps no room for an icon it cannot show.

#include <QPalette>
#include <QString>
#include <QStringList>

// Whether the icon font draws `nombre` as an icon.
bool iconoDibujable(const QString& nombre);

// The names asked of `icono` that the font does not draw, each once (tests read and clear it).
QStringList& iconosSinDibujo();

// The palette role of an icon on a QPushButton of a component style (see ponerClase), so it stands out
// from the button's fill: on-primary on a filled one (any style not named below), the primary colour on
// an outlined, text or link one or a chip, the danger red on a danger text one, the text colour on an
// icon-only one.
QPalette::ColorRole rolIconoBoton(const char* clase);

// The icon of a QPushButton of a component style in the colour of its label on its fill, the tonal
// one's included, read when drawn so it follows a theme change.
class QIcon;
QIcon iconoBoton(const QString& nombre, const char* clase);
