#pragma once
// Colours a widget takes from the theme once, when it is built (a tint in its own style sheet or
// palette, a legible text colour, a pixmap), made again each time a theme is applied: a theme chosen on
// the settings page reaches the pages hidden under it too.
//
//   ponerTinta(etiqueta, QColor(Colores::rojo));      // its text in the legible form of the red
//   ponerEstiloTema(tarjeta, [](bool oscuro) {
//       return QStringLiteral("background: %1;").arg(tintada(oscuro, QColor(Colores::azul)).name());
//   });

#include <QColor>
#include <QPalette>
#include <QString>
#include <functional>

class QObject;
class QWidget;

// Runs `hacer` after each theme applied (palette, fonts and style sheet all in place) while `dueno`
// lives.
void alAplicarTema(QObject* dueno, std::function<void()> hacer);

// Runs `pintar` now, and again after each theme applied that changes the mode, while `w` lives; told
// whether `w` lies on a dark surface. That is read from the nearest of `w` and its ancestors whose
// colours are not set this way, so a tinted card's own stale tint never decides.
void seguirTema(QWidget* w, std::function<void(bool oscuro)> pintar);

// A palette role of `w` in the legible form of a meaning colour (`tinta`).
void ponerTinta(QWidget* w, const QColor& color, QPalette::ColorRole rol = QPalette::WindowText);

// A palette role of `w` (its background by default) tinted with the colour (`tintada`).
void ponerTintada(QWidget* w, const QColor& color, double fuerza = 0.1, QPalette::ColorRole rol = QPalette::Window);

// The text of `w` in a meaning colour, `tinta` when `comoNombrado` is false, else `colorNombrado` at the
// text contrast. Set as a rule of its own, so no text style's colour covers it.
void ponerColorTexto(QWidget* w, const QColor& color, bool comoNombrado = false);

// A card (radius 16, 1 px border) whose background is tinted with the colour (`tintada`).
class QFrame;
void ponerTarjetaTintada(QFrame* tarjeta, const QColor& color, double fuerza = 0.1);

// Style rules of `w` alone (ponerEstilo) that hold colours of the theme, made for the mode `w` lies in.
void ponerEstiloTema(QWidget* w, std::function<QString(bool oscuro)> reglas);
