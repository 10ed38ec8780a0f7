#pragma once
// What a client account has contracted is one list of services, each with one id, whichever page shows
// it: the console's page of the account ("/admin/cuentas/<id>", `cuenta.servicios`), which opens a service's
// console page ("/admin/servicios/<id>"), and the team's card of the client ("/equipo/clientes/<id>",
// `cliente.servicios`), which opens the service's page ("/servicios/<id>").

#include <QStringList>

#include "json.h"

namespace demo {

// One line per fault, account by account of either page:
// - a service that one page lists and the other does not (by id), or lists under another id (by name);
// - a service whose name, price or period differ between the two lists;
// - a service either page lists whose console page or service page is missing, or names another service
//   or another account.
QStringList serviciosDeCuentas(const Json& datos);

} // namespace demo
