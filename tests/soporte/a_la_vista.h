#pragma once
// Whether a person sees a widget whole where it is: inside its window, inside every area that clips
// it (a scrolling body's viewport), and on top at its centre (nothing pinned drawn over it).
//   QVERIFY2(pruebas::aLaVista(error).isEmpty(), ...)   // "" when seen, else why not

#include <QString>

class QWidget;

namespace pruebas {

QString aLaVista(const QWidget* w);

} // namespace pruebas
