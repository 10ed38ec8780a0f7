#pragma once
// The relations the screens read between the figures of the demonstration's answers: a total over its
// parts, what is pending over the pending rows, a count over the list it opens, a period's figure over the
// records of the period. They are written once, here, and checked over every answer each one matches.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <functional>
#include <optional>
#include <span>

#include "json.h"

namespace demo {

// One relation. Paths are dotted keys inside an answer ("servicio.total"); a "*" walks every entry of a
// list (or every value of a map), and "*[filtro&filtro]" only those that pass every filter:
//   "clave=a,b"    the key reads one of those texts (a missing key reads as empty, a boolean as "true");
//   "clave!=a,b"   none of them;
//   "clave@hoy", "clave@mes", "clave@trimestre"   its date falls on the day, the month or the quarter the
//                  answer is read on (a day, a moment, a month "yyyy-MM" or a quarter "yyyy-Tq");
//   "clave@{otra}" its date falls in the period that the key `otra` of the rule's entry names;
//   "clave<=otra"  its number is at most a number or the number of another key of the same entry (also
//                  "<", ">=", ">"); where either is not a number, the entry does not pass.
// In a filter's texts, "{otra}" is the value of the key `otra` of the rule's entry.
struct Regla {
    // A short name, in failure messages.
    const char* nombre;
    // The request keys (path and query) it applies to, as a regular expression matching the whole key.
    const char* rutas;
    // Where the figure lives: empty for the answer itself, else a path with "*" giving each entry that
    // holds one (each month of a list, each client).
    const char* en;
    // The figure, a path inside each entry (a mark, true or false, reads as 1 or 0). An entry without it,
    // or where it is neither a number nor a mark, is skipped.
    const char* cifra;
    // What it must be: terms joined by " + " or " - ". A term is a number, a path inside the entry (the
    // numbers it reaches, summed), "#path" (how many values it reaches), "^path" (from the answer's root),
    // or "@RUTA|path" (from the answer to another request; "{clave}" in RUTA is a key of the entry, "\1" a
    // group of `rutas`), each optionally "N × term" (a share of it), and a term may be "term ÷ term" (what
    // one gives for each unit of the other: euros per hour, minutes as hours). A term whose answer is
    // missing, or a quotient over nothing, leaves the entry unchecked. A figure the server rounds to the
    // cent holds within half a cent.
    const char* igual;
    // The figure may be more than its terms (a total over the page of rows that is shown).
    bool alMenos = false;
};

// A figure that does not hold.
struct Desacuerdo {
    QString regla;
    QString ruta;
    // The entry, as a path ("meses.2").
    QString donde;
    double dicha = 0;
    double debida = 0;
};

// The answer to another request, or none when the data set has none.
using PedirRespuesta = std::function<std::optional<Json>(const QString& ruta)>;

// Every relation of the demonstration's answers.
std::span<const Regla> reglas();

// Applies the rules that match `ruta` to its answer; `hoy` is the day it is read on.
QList<Desacuerdo> comprobarReglas(std::span<const Regla> reglas, const QString& ruta, const Json& respuesta,
                                  const PedirRespuesta& pedir, QDate hoy);

// `texto` with every match of `marca` replaced by what `por` words for it.
QString reemplazar(const QString& texto, const QRegularExpression& marca,
                   const std::function<QString(const QRegularExpressionMatch&)>& por);

// One value a path reaches: where it lies ("pagos.2") and the entry that holds it, the one of the "*"
// before the last (the answer itself when there is none).
struct Alcance {
    const Json* valor = nullptr;
    QString donde;
    const Json* padre = nullptr;
};

// Every value a path reaches from `raiz`, as the rules' paths read ("*", "*[filtro&filtro]", and "**" for
// any depth; a key with filters of its own, "servicio[es_app=true]"); `hoy` is the day a period filter
// is read on.
QList<Alcance> alcanzar(const Json& raiz, const QString& camino, QDate hoy = QDate());

// Every "last" date of an answer (under a key that starts with "ultim": a last visit, access or check)
// that falls after `hoy`, and every "next" one ("proxim") that falls before it, as "path value". The date
// is the value itself or the "fecha" of the object there; a moment counts by its day on this machine's
// clock.
QStringList fechasFueraDeSitio(const Json& respuesta, QDate hoy);

// Every moment of the answer `ruta` that names something already done and lies after `ahora`, as
// "path value": an access, a use, a check, a message, a change, a payment made (a key ending in "_at"
// but a pick-up's or a renewal's), a time entry, an outage or the team's timer begun, a post published.
// A booking, a shift, a meeting, a pick-up or a due date may lie ahead, and count for nothing here.
QStringList hechosPorVenir(const Json& respuesta, const QString& ruta, const QDateTime& ahora);

// Every two meetings of a list of meetings ("citas": a start "inicio" and "minutos") that overlap, as
// "path and path: topic and topic"; a cancelled one ("estado": "cancelada") holds no time. One person
// keeps the agenda, so two meetings at once are a booking no one can keep.
QStringList citasQueSeSolapan(const Json& respuesta);

// Every shift of a list of shifts ("turnos") that falls on approved days off ("dias_libres" of the same
// map) of the person who would work it: its holder, or the one a swap hands it to. A shift nobody can
// keep reads as covered.
QStringList turnosEnDiasLibres(const Json& respuesta);

// How many entries of the answer a rule reached (whether it applied at all), for checks that a rule is
// not empty.
int entradasDeRegla(const Regla& regla, const QString& ruta, const Json& respuesta);

} // namespace demo
