#pragma once
// Where the first window goes and how large it is, and how logical pixels become physical ones.

namespace korvela::runner {

// A rectangle of the screen in physical pixels (right and bottom are exclusive).
struct Rectangulo {
    long izquierda = 0;
    long arriba = 0;
    long derecha = 0;
    long abajo = 0;
};

// Origin and size of a window, in whole pixels.
struct Geometria {
    unsigned x = 0;
    unsigned y = 0;
    unsigned ancho = 0;
    unsigned alto = 0;
    bool operator==(const Geometria&) const = default;
};

inline constexpr double kDpiBase = 96.0;

// The first window, centred in the primary monitor's work area, in logical pixels.
Geometria geometriaInicial(const Rectangulo& areaTrabajo, double dpi);

// A logical geometry in the physical pixels of a monitor of the given DPI.
Geometria aPixelesFisicos(const Geometria& logica, double dpi);

} // namespace korvela::runner
