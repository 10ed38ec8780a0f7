#pragma once
// The server calls of what the clients still have to provide. None is parked: without a connection
// they fail, and the list is never kept on the device.

#include <QCoroTask>

#include "json.h"

class Api;

namespace peticion {

// Every client with something pending, the billing data found on their webs and the wait between asks.
QCoro::Task<Json> loQueFalta(Api& api);
// Asks the server to fill in what it can by itself; it may take long.
QCoro::Task<Json> autocompletarFalta(Api& api);
QCoro::Task<Json> pedirLoQueFalta(Api& api, qint64 cliente);
QCoro::Task<Json> pedirFaltaATodos(Api& api);
// One proposal of billing data accepted or discarded; with no account, every proposal accepted.
QCoro::Task<Json> decidirPropuestaFacturacion(Api& api, std::optional<qint64> cuenta, bool aceptar);

} // namespace peticion
