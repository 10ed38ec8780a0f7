#pragma once
// The visit route: great-circle distances, the visiting order (nearest neighbour then 2-opt on the
// open path) and the directions links, one per leg of at most 9 stops.

#include <QList>
#include <QString>
#include <QStringList>

#include "json.h"

namespace equipo {

struct PuntoRuta {
    double lat = 0;
    double lng = 0;
};

double metrosEntre(double lat1, double lng1, double lat2, double lng2);

// The positions of `puntos` in visiting order from `origen` (the origin is not in the result).
QList<int> ordenarRuta(PuntoRuta origen, const QList<PuntoRuta>& puntos);

// One directions link per leg; the stops' coordinates go as the server sent them.
QStringList enlacesRuta(PuntoRuta origen, const QList<Json>& paradas, bool enCoche);

} // namespace equipo
