#pragma once
// A pinch reaches a widget in one of two ways: from a touchpad (and on some systems a touch screen) as
// a run of native zoom gestures, each with the change of scale since the one before; from a touch
// screen as raw touches, which Qt's pinch recogniser turns into pinch gestures. `alPellizcar` hands
// either on as a factor (above 1 when the fingers spread) with the point between the fingers in `w`'s
// coordinates; `alEmpezar`, when given, runs as each pinch starts. On a scroll area it listens on the
// viewport, where the platform delivers them. A single finger still reaches the widget as a mouse.

#include <QPointF>
#include <functional>

class QWidget;

void alPellizcar(QWidget* w, std::function<void(double factor, QPointF punto)> alEscalar, std::function<void()> alEmpezar = {});
