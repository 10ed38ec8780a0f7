#pragma once
// The visit route: great-circle distances, the visiting order (nearest neighbour then 2-opt on the
// open path) and the directions links, one per leg of at most 9 stops.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "dispositivo.h"
#include "json.h"
#include "widgets/pagina.h"

class FilaChips;
class QLabel;
class QVBoxLayout;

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

// Whether a lead can be a stop: numeric `lat` and `lng`.
bool paradaPosible(const Json& lead);

// The first choice of stops: among the first 40 leads, the first 8 not contacted that can be stops.
QList<int> primerosElegidos(const Json& leads);

// Each stop's leg from the previous point (the origin for the first); the way back is not counted.
QList<double> tramosRuta(PuntoRuta origen, const QList<Json>& paradas);

// Minutes on the way: 25 km/h by car, 4.5 km/h walking.
double minutosDeCamino(double metros, bool enCoche);

} // namespace equipo

// The visit route over the prospecting screen's last list: tick stops, see them in visiting order
// with their legs, the total and the time, and open the directions legs.
class RutaPagina : public Pagina {
    Q_OBJECT
public:
    RutaPagina(Posicion posicion, Json leads, std::function<void(const Json&)> abrirLead, QWidget* padre = nullptr);

    // The chosen leads' positions, in the order they were chosen.
    const QList<int>& elegidos() const { return elegidos_; }
    // The chosen leads in visiting order.
    QList<Json> orden() const;
    const QStringList& enlaces() const { return enlaces_; }

    void elegir(int posicion, bool si);

private:
    void reordenar();
    void pintar();
    QWidget* construirEleccion();

    equipo::PuntoRuta origen_;
    Json leads_;
    std::function<void(const Json&)> abrirLead_;
    QList<int> elegidos_;
    QList<int> orden_; // positions in leads_, visiting order
    bool enCoche_ = false;
    QStringList enlaces_;
    FilaChips* modo_ = nullptr;
    QLabel* resumen_ = nullptr;
    QWidget* botones_ = nullptr;
    QWidget* paradas_ = nullptr;
};
