/*
 * Computes the first window's size and place in logical pixels, and scales such a geometry by DPI
 * over 96. Fractions are cut off in both steps.
 */
#include "geometria.h"

#include <algorithm>

namespace korvela::runner {
namespace {

// A monitor whose DPI cannot be read counts as an ordinary 96 DPI one.
double escala(double dpi)
{
    return dpi > 0.0 ? dpi / kDpiBase : 1.0;
}

// Negative values become 0 first, since converting -1 or less to unsigned is undefined.
unsigned entero(double valor)
{
    return static_cast<unsigned>(std::max(valor, 0.0));
}

} // namespace

Geometria geometriaInicial(const Rectangulo& area, double dpi)
{
    const double s = escala(dpi);
    const double anchoTrabajo = static_cast<double>(area.derecha - area.izquierda) / s;
    const double altoTrabajo = static_cast<double>(area.abajo - area.arriba) / s;
    // A 1920 by 1080 area at 144 DPI is 1280 by 720 logical: the window gets 1240 by 680 at 20,
    // 20, which aPixelesFisicos turns into 1860 by 1020 at 30, 30.
    const double ancho = std::clamp(anchoTrabajo - 40.0, 480.0, 1280.0);
    const double alto = std::clamp(altoTrabajo - 40.0, 480.0, 820.0);
    const double izquierda = std::max(0.0, static_cast<double>(area.izquierda) / s + (anchoTrabajo - ancho) * 0.5);
    const double arriba = std::max(0.0, static_cast<double>(area.arriba) / s + (altoTrabajo - alto) * 0.5);
    return {entero(izquierda), entero(arriba), entero(ancho), entero(alto)};
}

Geometria aPixelesFisicos(const Geometria& g, double dpi)
{
    const double s = escala(dpi);
    return {entero(g.x * s), entero(g.y * s), entero(g.ancho * s), entero(g.alto * s)};
}

} // namespace korvela::runner
