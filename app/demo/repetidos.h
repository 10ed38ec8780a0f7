#pragma once
// One person, one event or one state reads the same wherever the demonstration tells it, also where no
// id ties the copies: a person by name across pages (last access, zone, current task), an event by what
// names it (a swap by who asks whom, a change by its file and day, an outage by its web), a state worded
// on two tabs (a billing card that is complete, an app that is or is not published), and a time restated
// in a text ("desde las 09:52"), which must follow its moment on any clock. A list that holds every such
// thing of its kind (the swaps and the shifts they name, an extra and the payments that charge it) must
// not leave one out.

#include <QList>
#include <QString>
#include <QStringList>

#include "demo/identidad.h"
#include "json.h"

namespace demo {

// One place that tells a kind of thing. Each entry that `en` reaches in an answer whose key matches
// `rutas` is one copy.
//   en:     a path inside the answer; "*" walks every entry of a list (or value of a map), "*[filtro&filtro]"
//           only those that pass ("clave=a,b", "clave!=a,b", as the figures' rules write them), and "**"
//           any depth; empty is the answer itself.
//   clave:  what names the thing, a template: "{camino}" is a value inside the entry, "{^camino}" one
//           from the answer's root, "{<camino}" one from the entry that holds it (the last "*" before),
//           "\1" a group of `rutas`, "{@conjunto}" the data set's name, "{@cuenta}" the client account
//           it is signed in to (a place keyed by it tells nothing in a set signed in to none); "{camino|dia}"
//           takes a moment's day as written. Names are compared without case or accents. A part of a path
//           may carry filters of its own ("servicio[es_app=true]").
//   campos: what the place says about it, "nombre=camino" joined by "; ". The path reads like a key's;
//           a path with "*" gives the list of what it reaches. After "|": "hora" is a moment's hour on
//           this machine's clock or the first hour a text tells ("09:52"), "dia" a moment's day as
//           written, "telefono" a phone's digits without Spain's prefix, "cubre" who covers, by first name (the
//           word after "cubre" in a note, a name's first word), "cuantos" how many values a path with "*" reaches, "hay" whether the value is
//           there (true or false), "si" true only when it is there (said nothing otherwise), "=a"
//           whether it reads a. A name that starts with "!" says that a missing value is said too:
//           none ("Nunca ha entrado" where a last access is missing).
//   completo: the place lists every thing of its kind that its answer holds: one that another place
//           of the same answer (in either set) tells and this one leaves out is a fault.
//   tambien: for a complete place, the other answers (a regular expression matching the whole key, in
//           either set) whose things of its kind it must list too.
struct Lugar {
    const char* clase;
    const char* rutas;
    const char* en;
    const char* clave;
    const char* campos;
    bool completo = false;
    const char* tambien = nullptr;
};

// A field of a kind of thing that a place may tell otherwise, on purpose; the kind "hora" names a text
// that may tell an hour beside a moment of its own object without following it.
struct Salvedad {
    const char* clase;
    const char* campo;
    const char* rutas; // the places whose copies do not count for that field
    const char* razon;
};

// Every place the demonstration restates a thing in.
QList<Lugar> lugares();
// The fields allowed to differ, each with why.
QList<Salvedad> salvedades();

// The names of the people a data set's facts state ("personas.*.nombre").
QStringList personasDeHechos(const Json& hechos);

// One line per contradiction between copies of one thing, or per thing that a complete list leaves out.
// `personas` are the people named in the facts: every object whose "nombre" is one of them, or one of
// the people the places list, is that person too, and its last access, zone, e-mail, phone and access
// must agree with theirs. A text that tells the hour of a moment of its own object ("hora": "09:00"
// beside "cuando") must tell it as this machine's clock shows it. Empty when everything agrees.
QStringList contradicciones(const QList<ConjuntoDatos>& conjuntos, const QStringList& personas,
                            const QList<Lugar>& lugares = demo::lugares(),
                            const QList<Salvedad>& salvedades = demo::salvedades());

// A key named "cliente" or "cuenta" that holds something other than a client's name, with why.
struct OtroSentido {
    const char* rutas; // a regular expression matching the whole request key
    const char* camino; // the key's path inside the answer, "*" for every entry of a list
    const char* razon;
};
QList<OtroSentido> otrosSentidos();

// The team's clients are the ones its client list holds: one line per row of the team's answers `equipo`
// that names by "cliente" or "cuenta" a client missing from "/equipo/clientes", or names beside it by
// "servicio_id" or "contratacion_id" a service that the client's page ("/equipo/clientes/<id>") lacks.
QStringList clientesAjenos(const Json& equipo, const QList<OtroSentido>& otros = otrosSentidos());

// How a client prefers to be reached, as the team's notes word it ("prefiere que le escribamos por
// WhatsApp por la mañana"): the way (WhatsApp, a call, e-mail) and the part of the day. One line per
// client whose notes say two different things; a note names its client by its "cliente" text, or is the
// "cliente" record itself (by its "nombre").
QStringList preferenciasQueDiscrepan(const Json& datos);

// A post the latest published list names ("publicados": one row per network) is the post of the social
// calendar with that title: its network is one of the post's, at the post's moment; and every network of
// a post published since the list's oldest row has its row. One line per disagreement.
QStringList publicadosQueDiscrepan(const Json& datos);

// The team's inbox ("/equipo/bandeja…") lists a request while it waits for the team: the last word in its
// thread ("/peticiones/<id>") that a person said (the client or the team; agents and the system aside) is
// the client's, and the row tells that message: its words and its time. One line per row that does not.
QStringList bandejaQueNoEspera(const Json& datos);

// A request is with one agent or person: the one its thread assigns it to ("asignado_tipo" and
// "asignado_ref", read by the assignment sheet "/equipo/asignables") is one the sheet offers, and the one
// the home page and the zone boards show as its "responsable". One line per request where they part.
QStringList asignadosQueDiscrepan(const Json& datos);

// A list that pages show newest first ("Lo último que se ha hecho", the activity log, a count's history):
// the answers whose key matches `rutas` (a regular expression matching the whole key), the list `lista`
// at their root and the moment `fecha` of each entry.
struct ListaReciente {
    const char* rutas;
    const char* lista;
    const char* fecha;
};
QList<ListaReciente> listasRecientes();

// One line per entry of such a list that is newer than the one before it.
QStringList fueraDeOrden(const Json& datos, const QList<ListaReciente>& listas = listasRecientes());

} // namespace demo
