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
// RUTA is a request key; LISTA and CAMPO are dotted paths inside the answer and inside an entry, a number
// picking a list's entry by its place, and a "*" in LISTA joining the lists under every entry (an empty
// LISTA is the answer itself, and an object counts as a list of one). A filter is "clave=a,b" (one of those texts), "clave!=a,b" (none of them) or
// "clave@periodo" (the key's date falls in the period that `periodoNombrado` names from `hoy`:
// "clave@mes", "clave@hoy-6..hoy"); a missing key reads as empty, a boolean as "true" or "false". Counts,
// sums and rows take several lists joined by " + ", and counts and sums take away those joined by " - ".
// A text that is exactly one reference becomes its value (a number for counts and sums); inside a longer
// text, its words. A reference that reads another one waits for it; one that cannot be read stays as
// written, and so does one that asks for a period while `hoy` is not given: the set puts those once its
// dates have moved.
void ponerCifras(Json& todo, QDate hoy = {});

} // namespace demo

class QDateTime;

namespace demo {

// The meetings the team's day and week list (items of "tipo" "cita" with the id of one of "/citas") keep
// their link to join only while the meeting is on: once it has ended (its minutes and an hour more) or
// was called off, the answer drops the link, as the meetings page marks it finished.
Json reunionesAlReloj(Json respuesta, const Json& datos, const QDateTime& ahora);

} // namespace demo
