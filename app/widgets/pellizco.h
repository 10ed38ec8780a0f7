#pragma once
// A touchpad's pinch (and a touch screen's, where the system reads it as a gesture) reaches a widget
// as a run of native zoom gestures, each with the change of scale since the one before. `alPellizcar`
// hands each change on as a factor (above 1 when the fingers spread) with the point between the
// fingers in `w`'s coordinates; `alEmpezar`, when given, runs as each pinch starts. On a scroll area
// it listens on the viewport too, where the platform delivers them.

#include <QPointF>
#include <functional>

class QWidget;

void alPellizcar(QWidget* w, std::function<void(double factor, QPointF punto)> alEscalar, std::function<void()> alEmpezar = {});
