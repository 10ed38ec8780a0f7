#pragma once
// Style rules for one widget alone, for the rare colour the theme's classes do not give (a tint that
// carries a meaning).
//
//   ponerEstilo(tarjeta, QStringLiteral("background: %1;").arg(fondo.name()));
//
// The rules are tied to a token of our own held in the dynamic property "estilo", never to the
// object name: names carry server ids, and an id holding "{" or "}" would add rules of its own.

#include <QString>

class QWidget;

// Puts `reglas` (declarations, without braces) on `w` only; empty rules take them off.
void ponerEstilo(QWidget* w, const QString& reglas);
