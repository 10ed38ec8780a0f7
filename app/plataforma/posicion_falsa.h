/*
 * Test position source that answers at once with the preset lectura and conocida, and keeps the
 * limit of each request.
 */
#pragma once
#include "posicion.h"

class FuentePosicionFalsa : public FuentePosicion {
    Q_OBJECT
public:
    using FuentePosicion::FuentePosicion;
    QCoro::Task<Lectura> pedir(int limiteMs) override
    {
        limites.append(limiteMs);
        co_return lectura;
    }
    std::optional<QGeoCoordinate> ultima() override { return conocida; }

    Lectura lectura;
    std::optional<QGeoCoordinate> conocida;
    QList<int> limites;
};
