#pragma once
// The demonstration's figures that count, sum or name what its lists hold, stated once: a data set
// writes such a figure as a reference to the list, and the reference becomes the figure when the set
// loads, so a count, a total or a name never drifts from the rows that another page shows.

#include <QDate>

#include "json.h"

namespace demo {

// Puts every reference of the answers `todo` (request key to answer) in its place:
//   "{cuenta:RUTA|LISTA|FILTRO...}"       how many entries of the list pass every filter;
//   "{suma:RUTA|LISTA|CAMPO|FILTRO...}"   the sum of a key over those entries;
//   "{euros:…}"                            the same sum, worded as an amount ("3.900 €") inside a text;
//   "{dato:RUTA|LISTA|CAMPO|FILTRO...}"   the value of a key in the first entry that passes (a name,
//                                          a state, a time, or a whole record to repeat as it stands);
//   "{filas:RUTA|LISTA|FILTRO...}"        the entries that pass, as they stand (a list shown again);
//   "{hay:RUTA|LISTA|FILTRO...}"          whether any entry passes (a state that other records decide).
//   "{valores:RUTA|LISTA|CAMPO|FILTRO...}" the values of a key over the entries that pass, in their order
//                                          (the names of what a list holds, told again as a list).
// RUTA is a request key; LISTA and CAMPO are dotted paths inside the answer and inside an entry, a number
// picking a list's entry by its place, and a "*" in LISTA joining the lists under every entry (an empty
// LISTA is the answer itself, and an object counts as a list of one). A filter is "clave=a,b" (one of those texts), "clave!=a,b" (none of them) or
// "clave@periodo" (the key's date falls in the period that `periodoNombrado` names from `hoy`:
// "clave@mes", "clave@hoy-6..hoy"), or "clave<=otra" (also "<", ">=", ">": the key's number against a number
// or another key of the entry; an entry where either is not a number does not pass); a missing key reads as
// empty, a boolean as "true" or "false". Counts,
// sums and rows take several lists joined by " + ", and counts and sums take away those joined by " - "; a
// list of a sum that ends in " ÷ N" adds its sum divided by N (minutes as hours, a year's fee as a month's).
// A text that is exactly one reference becomes its value (a number for counts and sums); inside a longer
// text, its words. A reference that reads another one waits for it; one that cannot be read stays as
// written, and so does one that asks for a period while `hoy` is not given: the set puts those once its
// dates have moved.
void ponerCifras(Json& todo, QDate hoy = {});

// Puts in place what an answer states as another answer's, before the figures are counted:
//   {"{de}": "RUTA|CAMINO", ...}              the value at CAMINO of that answer (the answer itself for
//                                              a RUTA alone or an empty CAMINO);
//   {"{de}": "RUTA|LISTA|FILTRO...", ...}     the first entry of the list that passes every filter;
//   {"{filas}": "RUTA|LISTA|FILTRO...", ...}  the entries that pass, in the place of the object inside
//                                              the list that holds it (a list of their own elsewhere).
// The object's other keys are laid over each value it reads: a null drops that key, a map lays its keys
// the same way, and a list whose entries all carry an "id" lays each over the entry of that id (adding
// those the list lacks); any other value replaces. So a view states only what it shows apart. RUTA may
// name an answer of another data set ("cliente:/pagos") once its answers stand in `todo` under such keys.
// Filters read values as written. One that reads what is still to be put waits for it; one that cannot
// be read stays as written.
void ponerCopias(Json& todo);

// The other data sets whose answers `todo` reads: "cliente" for "{filas:cliente:/pagos|pagos}" or
// {"{de}": "cliente:/servicios/101"}.
QStringList conjuntosLeidos(const Json& todo);

// The data set a request key names before ":/" ("cliente" for "cliente:/pagos"); empty for a key of the
// set's own.
QString conjuntoDeRuta(const QString& ruta);

// Makes the references in `j`, an answer of the data set `conjunto` read into another set, name that
// set's answers ("{cuenta:/pagos|pagos}" becomes "{cuenta:cliente:/pagos|pagos}"), so that what a view
// copies from it still counts there when its period's figures are put, once the dates have moved.
void nombrarConjunto(Json& j, const QString& conjunto);

// Whether `j` is an object that stands for what another answer states.
bool esCopia(const Json& j);

// Whether `j` still holds such an object anywhere, not yet put in its place.
bool tieneCopias(const Json& j);

} // namespace demo

class QDateTime;

namespace demo {

// The meetings the team's day and week list (items of "tipo" "cita" with the id of one of "/citas") keep
// their link to join only while the meeting is on: once it has ended (its minutes and an hour more) or
// was called off, the answer drops the link, as the meetings page marks it finished.
Json reunionesAlReloj(Json respuesta, const Json& datos, const QDateTime& ahora);

} // namespace demo
