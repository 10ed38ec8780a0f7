#pragma once
// What the team's services cost. A service on a catalogue plan costs the plan's price for its period,
// unless its record of changes tells the price it costs now. A price rise reaches the services that renew
// on their own (running, charged every month or year on the client's card), each from its first renewal
// that leaves room for the 30 days' notice; a rise states the services it reached, and its counts are
// read from them.

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "json.h"

namespace demo {

// A service that a rise confirmed on a given day reaches, and the renewal it applies from.
struct ServicioQueSube {
    QString cliente;
    QString servicio;
    double precio = 0;
    QString periodicidad;
    QDate desde;
};

// The services of the team's records ("/admin/servicios/<id>") that a rise confirmed on `dia` reaches,
// by the day it applies from, then by client and name.
QList<ServicioQueSube> serviciosQueSuben(const Json& datos, QDate dia);

// The price rises asked with a percentage (`q` holds "porcentaje"): the rises the set states, and the preview
// of a new one, each service that `serviciosQueSuben` names for `hoy` at its price raised by that much. None
// without a percentage that reads as a number, or without the rises' answer.
std::optional<Json> subidaDePrecios(const Json& datos, const QHash<QString, QString>& q, QDate hoy);

// One line per service of the team's records on a catalogue plan whose price is not the plan's for its
// period while no change of its record says so, and per record whose price changes do not follow one
// another or leave it at another price than it has.
QStringList preciosFueraDePlan(const Json& datos);

// One line per fault of the rises of "/equipo/precios" on the day `hoy`:
// - a rise that does not state the services it reached, or states one the records lack;
// - a service's new price that is not its price before raised by the rise;
// - a service whose notice would come before the rise, or whose renewal is not the first that leaves room
//   for it;
// - a service applied or not against its day (a cancelled rise applies to none, a finished one to all),
//   a client told or not against the notices due by `hoy`;
// - a service the rise applied whose record of changes does not hold that change, or a scheduled rise's
//   service at another price than it has before;
// - a scheduled rise that leaves out a service renewing on its own, or reaches one that does not;
// - a row of the preview `vista` (the list a percentage asks for) that is not what `serviciosQueSuben`
//   names for `hoy`, or a service it names that the preview leaves out.
QStringList subidasQueNoCuadran(const Json& datos, const Json& vista, QDate hoy);

} // namespace demo
