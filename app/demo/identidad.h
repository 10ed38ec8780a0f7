#pragma once
// One record reads the same wherever the demonstration shows it. Every object that sits under a key
// (in a list, or alone) and carries an "id" (or, lacking one, a "ref") is the record of that kind
// with that id; the same kind and id in another answer, or in the other data set, must say the same
// on every field both copies hold. A copy that disagrees is either a hand-typed value that drifted or
// two different records that share a number; both are faults of the data.

#include <QList>
#include <QString>
#include <QStringList>

#include "json.h"

namespace demo {

// The answers of one data set (request key to answer), as its server gives them.
struct ConjuntoDatos {
    QString nombre;
    const Json* datos = nullptr;
    // The account its user holds ("12"), if any: another set's "RUTA?cuenta=12" is this set's "RUTA"
    // seen from the team's side.
    QString cuenta;
};

// A field that differs by who is looking, on purpose.
struct CampoPorVista {
    const char* lista; // the kind of record ("" for any)
    const char* campo;
    bool soloEntreConjuntos; // may differ between the client's and the team's sets only
    const char* razon;
    const char* ruta = ""; // when given, only that answer's copies are left out of the comparison
};

// The fields allowed to differ, each with why.
QList<CampoPorVista> camposPorVista();

// The kind a record is grouped under: the key it sits under, a lone record's key made plural
// ("pedido" alone reads with the "pedidos" of a list).
QString clasePorClave(const QString& clave, bool enLista);

// One line per disagreement: the kind and id, the field (with the path inside it where the copies part),
// and each value with where it stands ("cliente /negocio/pedidos pedidos[2]"). Empty when every record
// agrees with its copies.
QStringList desacuerdos(const QList<ConjuntoDatos>& conjuntos);

// The value that names a record: its "id", or lacking one its "ref"; null when it has neither (0 and an
// empty text name nothing).
const Json& identidadDeRegistro(const Json& o);

// Whether two copies of a field say the same, as this check reads them (49 is 49.0, a day is a moment
// of that day, a record named by its name is the record).
bool mismoValorDeCampo(const Json& a, const Json& b);

} // namespace demo
