#pragma once
// Style rules for one widget alone, for the rare colour the theme's classes do not give (a tint that
// carries a meaning).
//
//   ponerEstilo(tarjeta, QStringLiteral("background: %1;").arg(fondo.name()));
//
// The rules are tied to a token of our own held in the dynamic property "estilo", never to the
// object name: names carry server ids, and an id holding "{" or "}" would add rules of its own.

#include <QString>
#include <functional>

class QWidget;

// Puts `reglas` (declarations, without braces) on `w` only; empty rules take them off.
void ponerEstilo(QWidget* w, const QString& reglas);

// The same, for rules that hold colours of the theme (a tint): made again for the new mode each time
// a theme is applied (seguirTema), `reglas` told whether `w` lies on a dark surface.
//
//   ponerEstiloTema(c, [](bool oscuro) { return QStringLiteral("background: %1;").arg(tintada(oscuro, rojo).name()); });
void ponerEstiloTema(QWidget* w, std::function<QString(bool oscuro)> reglas);
