#pragma once
// Pinching a widget, from whatever the platform delivers. A touchpad's pinch (and a touch screen's,
// where the system reads it as a gesture) arrives as a run of native zoom gestures, each with the
// change of scale since the one before; a touch screen that sends only raw touches arrives as touch
// points, read here while exactly two fingers are down. `alPellizcar` hands each change on as a factor
// (above 1 when the fingers spread) with the point between the fingers in `w`'s coordinates;
// `alEmpezar`, when given, runs as each pinch starts (for touches: when the second finger lands).
// On a scroll area it listens on the viewport too, where the platform delivers them.
//
// Whichever of the two starts a pinch owns it until it ends, so a platform that sends both for one
// pinch zooms once. One finger is left to Qt, which makes a mouse press, drag and release of it (taps
// and double taps as well); when a second finger lands that press is ended with a release at the first
// finger, after `alEmpezar`, and nothing of the touch moves the pointer until every finger is lifted.
// Qt still releases its press when that first finger lifts, so a widget sees one release more than
// presses: a release with no press must do nothing. Nor does that press count toward a double tap: a
// press right after on the same spot reaches the widget as a press, not a double click.

#include <QPointF>
#include <functional>

class QWidget;

void alPellizcar(QWidget* w, std::function<void(double factor, QPointF punto)> alEscalar, std::function<void()> alEmpezar = {});
