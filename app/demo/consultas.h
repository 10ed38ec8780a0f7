#pragma once
// The demonstration answers a page's filters as a server would: from the one list the data set states,
// the records that pass every parameter sent (a radius, a state, a group, a cursor, a sector, the words
// typed), and the counts and sums that follow them.

#include <QHash>
#include <QString>
#include <optional>

#include "json.h"

namespace demo {

// A query's values as a form sends them ("+" a blank, the rest percent-decoded).
using Valores = QHash<QString, QString>;

// The answer of the data set `datos` to GET `ruta` with the query `consulta` (as sent, encoded), whose
// values are `q`, when the path is one whose list the query narrows; none for any other path.
std::optional<Json> respuestaFiltrada(const Json& datos, const QString& ruta, const QString& consulta, const Valores& q);

// The web contacts a contacts page asks for: those of the account named by `cuenta`, or the own ones,
// that pass its state, kind and words; an answer stated for the query `consulta` as sent gives what
// surrounds the list. None when the data set holds no such list.
std::optional<Json> contactosFiltrados(const Json& datos, const Valores& q, const QString& consulta = {});

// Metres between two points; a sphere is close enough within a town.
double metrosEntre(double lat1, double lng1, double lat2, double lng2);

} // namespace demo
