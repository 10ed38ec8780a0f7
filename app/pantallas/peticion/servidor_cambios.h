#pragma once
// The server calls of a service's quick website changes. None is parked: without a connection they fail.

#include <QCoroTask>
#include <QString>
#include <optional>

#include "dispositivo.h"
#include "json.h"

class Api;

namespace peticion {

// The kinds of change, the notice on the site, the allowance left and the domain (an offline path).
QCoro::Task<Json> cambios(Api& api, qint64 servicio);
QCoro::Task<Json> quitarAviso(Api& api, qint64 servicio);
// One change, `cuerpo` being {clave, campos}: JSON without a photo; with one, multipart with `clave`,
// "campos[key]" per field and the photo as "archivo".
QCoro::Task<Json> enviarCambio(Api& api, qint64 servicio, Json cuerpo, std::optional<Adjunto> foto);

} // namespace peticion
