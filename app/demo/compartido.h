#pragma once
// The business that both demonstration sets show is stated once, in the client's set. The team's set
// reads it from there ({"{de}": "cliente:/servicios/101", ...} and "{filas:cliente:/pagos|pagos}") and
// states only what the team alone sees. This check reads the team's set as its own files state it and
// finds what it still writes by itself about that business.

#include <QList>
#include <QString>
#include <QStringList>

#include "json.h"

namespace demo {

struct NegocioCompartido {
    // The client's set's name, as the team's references name it ("cliente").
    QString conjunto;
    // Its answers (its "/yo" names the account and the business).
    const Json* cliente = nullptr;
    // The team's answers as its own files state them (respuestasPropias): what it reads from the
    // client's set is still the reference it writes.
    const Json* equipo = nullptr;
};

// A request the team's set answers apart although the client's set answers it too, with why.
struct RutaPorLector {
    const char* ruta; // a regular expression matching the whole key
    const char* razon;
    // The team's answer lists every client's records: each list the client's answer holds is read from
    // there, so none of the business's rows is left out or written apart.
    bool deTodos = false;
};
QList<RutaPorLector> rutasPorLector();

// A figure of a team's page that shows a value of one of the business's services under a name of its
// own: the row of `ruta` that names the service by `clave`, its `campo`, against `deCliente` ("RUTA|camino"
// of the client's set, "{clave}" being the service's id there). A leading "#" counts the list found there.
struct VistaDelEquipo {
    const char* ruta;
    const char* filas; // the rows, a dotted path to a list
    const char* clave; // the key of a row that holds the service's id
    const char* campo;
    const char* deCliente;
};
QList<VistaDelEquipo> vistasDelEquipo();

// One line per fault:
// - a request both sets answer, that the team's set answers by itself;
// - a list of every client's records that does not read the rows the client's same answer lists;
// - a record of the client's set that the team's set writes whole, or with a field that the client's
//   records of its kind carry and this one lacks on the client's side (the client never sees it);
// - a record of the business (inside the business's own record, or naming it) of a kind the client's set
//   holds, that the client's set does not have;
// - a figure of a team's page about a service of the business that is neither read from the client's set
//   nor equal to it.
// - a page of one of the business's services that the client's set answers and the team's set, which
//   shows that service, does not; or the team's record of the service blanking (null) the section that
//   leads to such a page.
QStringList copiasDelNegocio(const NegocioCompartido& negocio);

} // namespace demo
