#pragma once
// The server calls of a service's website: its domain, its web status, the contact-form test and the
// automation flows. None is parked in the outbox: without a connection they fail at once.

#include <QCoroTask>
#include <QString>

#include "json.h"

class Api;

namespace servicio {

// The domain the team sets; an empty text is valid.
QCoro::Task<Json> guardarDominio(Api& api, qint64 servicio, QString dominio);
// The web status record, whole.
QCoro::Task<Json> estadoWeb(Api& api, qint64 servicio);
// Switches the weekly test of the contact form.
QCoro::Task<Json> pruebaFormulario(Api& api, qint64 servicio, bool encendida);
// A new flow; its map (`flujo`), or null when the answer holds none.
QCoro::Task<Json> nuevoFlujo(Api& api, qint64 servicio, QString nombre, QString apps, int cadaMin);
// Removes a flow. An id that is no record id (0, -1, text, none) fails with the refused request's
// message and sends nothing.
QCoro::Task<Json> borrarFlujo(Api& api, qint64 servicio, Json flujo);

// Every website the agency looks after (an offline path).
QCoro::Task<Json> webs(Api& api);

// The path segment of a flow's id, or the refusal, as above.
QString segmentoFlujo(const Json& id);

} // namespace servicio
