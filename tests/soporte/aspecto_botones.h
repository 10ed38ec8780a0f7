#pragma once
// How the shown buttons under a widget look, checked on every page by the walk: whether each icon
// stands out from the fill around it, whether a button whose own icon says "menu" still draws Qt's
// menu arrow, and whether an app bar shows two actions alike.

#include <QStringList>
#include <optional>

class QAbstractButton;
class QWidget;

namespace pruebas {

// WCAG's contrast ratio of a button's icon with the fill around it: the icon's own colour in the
// button's state, over the colour drawn under the pixels where it shows. The fill is what lies behind
// the icon on screen (the button's own background, or whatever is under a button without one),
// without siblings that happen to cover it. 1 when the icon changes no pixel (drawn in the colour of
// its fill); none when it draws nothing in this state (an icon shown only on a chosen button).
std::optional<double> contrasteIcono(QAbstractButton* b);

// The shown buttons with an icon under `raiz` whose icon stands out less than 3:1 from its fill
// (WCAG 1.4.11), by class, name, tooltip and ratio. A disabled button's icon is exempt from the
// ratio but must still stand out as much as disabled text does (1.5:1). `vistos` counts the buttons
// measured.
QStringList iconosSinContraste(QWidget* raiz, int* vistos = nullptr);

// The shown buttons under `raiz` with a menu whose icon already says so (⋮, ⋯, ☰, a drop-down
// chevron) that still draw Qt's menu arrow: the button looks different once its menu is taken off.
QStringList menusConFlecha(QWidget* raiz, int* vistos = nullptr);

// The shown app bars under `raiz` (class "barraApp") with two shown actions of the same icon or the
// same tooltip, by the bar's page and what repeats.
QStringList barrasConAccionesRepetidas(QWidget* raiz);

} // namespace pruebas
