#pragma once
// The demonstration answers a page that asks for a period (a month, a quarter, a week, a span of days)
// or searches, as a server would: from the one list the data set states, the records that fall in the
// period, after the data set's dates moved, or that hold the words typed, and the figures that sum them
// counted from them.

#include <QDate>
#include <QHash>
#include <QString>
#include <optional>

#include "json.h"

namespace demo {

// The days of a period, both ends included.
struct Periodo {
    QDate desde;
    QDate hasta;
    bool contiene(QDate dia) const { return dia.isValid() && dia >= desde && dia <= hasta; }
};

// The local day a record's date names ("2026-11-24", "2026-11-24T18:00:00", with a zone or not);
// invalid when the text is not a date.
QDate diaDeFecha(const QString& texto);

// The days a text names: a day or a moment, a month "yyyy-MM", a quarter "yyyy-Tq"; none for any other text.
std::optional<Periodo> periodoDeTexto(const QString& texto);

// A period named from the day `hoy`: "hoy", "mes", "trimestre", "año", each optionally taken back ("hoy-1" is
// yesterday, "mes-1" the month before), a text naming days as above, or a span "desde..hasta" of two of
// them ("hoy-6..hoy" is the last seven days).
std::optional<Periodo> periodoNombrado(const QString& nombre, QDate hoy);

// Whether a filter "clave<=otra" (or "<", ">=", ">") lets a record through: `valor` is the key's value,
// and the other side is the number `otra` or, when it is not one, `suyo`, the value of that key of the
// same record. A side that is not a number lets nothing through (a product without a minimum never runs
// low).
bool cumpleComparacion(const Json& valor, const QString& compara, const QString& otra, const Json& suyo);

// A text with the blanks, dots and dashes between digits taken out.
QString numerosJuntos(const QString& texto);

// Whether a record's shown text holds every word of a search, case and accents aside, a number in
// groups or run together alike.
bool contienePalabras(const QString& texto, const QString& busqueda);

// The answer of the data set `datos` to GET `ruta` with the query `consulta` (as sent, encoded) when the
// path is one that answers a period or a search; `hoy` is the day a period defaults to. None for any
// other path, and for a search whose list the data set does not hold under that query.
std::optional<Json> respuestaConsultada(const Json& datos, const QString& ruta, const QString& consulta, QDate hoy);

// A month's report as a file (the business's time record, a collaborator's hours): the rows of the
// days of the month asked, once the data set's days have moved to `hoy`. None for any other request.
std::optional<QByteArray> informeDelMes(const Json& datos, const QString& ruta, const QString& consulta, QDate hoy);

// The accountant's ZIP of a quarter ("/equipo/trimestre/zip/2026-4"), made from the rows that the quarter's
// page counts once the data set's days have moved to `hoy`. None for any other request.
std::optional<QByteArray> zipDelTrimestre(const Json& datos, const QString& ruta, QDate hoy);

// What each person's days of the business's time record add up to in the month of `hoy`, in minutes, by
// name: the same rows the month's file holds.
QHash<QString, qint64> minutosDelRegistro(const Json& datos, QDate hoy);

} // namespace demo
