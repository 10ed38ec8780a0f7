#pragma once
// The census of the demonstration's numbers. Every number of both data sets, and every number inside a
// text, is one of three things: a record's own value (a price, a payment's amount, a date, an id, a phone,
// a time of day), a figure derived from other records by a reference (a count, a sum, a period's figure,
// "N de M") or by the server when it answers, or a value typed by hand on purpose, listed with why. A figure that stands for other records
// and is typed by hand is a fault: it drifts from the rows that another page shows. So is a number the
// census cannot place, so that nothing escapes it.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <span>

#include "demo/demo.h"
#include "json.h"

namespace demo {

// A place of the data sets' answers.
struct LugarCifra {
    // "cliente", "jefe", or empty for both sets.
    const char* conjunto;
    // The request keys (path and query), as a regular expression matching the whole key.
    const char* rutas;
    // A dotted path inside the answer: "*" is one step (an entry of a list, a value of a map), "**" any
    // number of steps ("**.id" is every id); a step may name a key's start or end ("**.*_id"), or several
    // keys ("hoy|ayer"). Several paths are joined by ", ".
    const char* camino;
    // Why the number there is what it is, in a few words.
    const char* razon;
};

// The places the census knows.
struct TablasCenso {
    // Figures that count, sum or stand for a period of other records: they must be references.
    std::span<const LugarCifra> derivadas;
    // Values typed by hand on purpose, each with why: a derived figure there, or a number nothing else
    // places. A record's own value there still counts as its own.
    std::span<const LugarCifra> permitidas;
    // A record's own values.
    std::span<const LugarCifra> propias;
    // Own values whose whole text counts once, however many numbers it holds (a file's content).
    std::span<const LugarCifra> contenidos;
    // Figures and states the server works out from others when it answers (a goal's progress and pace):
    // the sets leave them null, and a value typed there, a number or a word, is a fault.
    std::span<const LugarCifra> alResponder;
};

// The demonstration's places.
TablasCenso tablasCenso();

// What the census found in one data set.
struct Censo {
    int derivadas = 0;
    int propias = 0;
    int permitidas = 0;
    // One line per fault: the set, the request key, the path, the value and what is wrong with it.
    QStringList fallos;
    // The places that held at least one number, so that a place nothing reaches any more is seen.
    QList<const LugarCifra*> usados;
};

// The census of the set `conjunto` ("cliente" or "jefe") as written, by the places of `tablas`.
Censo censar(const QString& conjunto, const ConjuntoEscrito& escrito, const TablasCenso& tablas);

} // namespace demo
