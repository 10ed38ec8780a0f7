#pragma once
// The demonstration answers a page's filters as a server would: from the one list the data set states,
// the records that pass every parameter sent (a radius, a state, a group, a cursor, a sector, the words
// typed), and the counts and sums that follow them.

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>

#include "json.h"

namespace demo {

// A query's values as a form sends them ("+" a blank, the rest percent-decoded).
using Valores = QHash<QString, QString>;

// The answer of the data set `datos` to GET `ruta` with the query `consulta` (as sent, encoded), whose
// values are `q`, when the path is one whose list the query narrows; none for any other path.
std::optional<Json> respuestaFiltrada(const Json& datos, const QString& ruta, const QString& consulta, const Valores& q);

// Every record of the list `lista` in the answers of `ruta` (the bare path, or the path with a query
// that `admite` lets in), each `id` once, in the order first met.
Json listaDeRuta(const Json& datos, const QString& ruta, const char* lista, const std::function<bool(const QString&)>& admite = {});

// The web contacts a contacts page asks for: those of the account named by `cuenta`, or the own ones,
// that pass its state, kind and words; an answer stated for the query `consulta` as sent gives what
// surrounds the list. None when the data set holds no such list.
std::optional<Json> contactosFiltrados(const Json& datos, const Valores& q, const QString& consulta = {});

// A code piece's request (its folders, files, their history, downloads and searches) that names the
// piece's default branch is the same request naming none: the query without that "rama".
QString consultaDeCodigo(const Json& datos, const QString& ruta, const QString& consulta);

// A code piece's folder, file or file history (`ruta` and `consulta` as sent, the default branch
// already left out): the answer the data set states for that path on that branch. A folder or a file
// it does not state is null, not in the demonstration; a file without a stated history has none.
// None for any other request.
std::optional<Json> respuestaDeCodigo(const Json& datos, const QString& ruta, const QString& consulta);

// The hours of one service (`servicio`, its id): its entries, and its minutes today (`hoy`) and in
// all. None without a service or without the hours list.
std::optional<Json> horasDeServicio(const Json& datos, const Valores& q, QDate hoy);

// The free start times of a day for a booking service (`servicio`, `dia`) as the clock stands `ahora`:
// of the hours the data set offers, none on a past day or a closing day, none gone by today, and none
// whose span of the service's minutes meets as many bookings as the business takes at once.
std::optional<Json> huecosLibres(const Json& datos, const Valores& q, const QDateTime& ahora);

// Metres between two points; a sphere is close enough within a town.
double metrosEntre(double lat1, double lng1, double lat2, double lng2);

} // namespace demo
