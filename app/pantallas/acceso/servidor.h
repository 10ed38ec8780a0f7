#pragma once
// The server calls of access: the two-step set-up and the quick sign-up of a business met in person.

#include <QCoroTask>
#include <QString>
#include <optional>

#include "dispositivo.h"
#include "json.h"

class Api;

// What the quick sign-up form holds, each text already trimmed.
struct CamposAlta {
    QString nombre, empresa, telefono, email, web, direccion, sector, nota;
};

// The body of POST /equipo/leads, keys in the order the server reads them.
Json cuerpoLead(const CamposAlta& c, const std::optional<Posicion>& posicion);
// The body of POST /equipo/clientes.
Json cuerpoCliente(const CamposAlta& c, bool invitar);

namespace acceso {

// Starts the set-up: the answer carries the `uri` for the code app and the `secreto`.
QCoro::Task<Json> iniciarDosPasos(Api& api);
// The answer's `codigos` are the recovery codes.
QCoro::Task<Json> confirmarDosPasos(Api& api, QString codigo);
QCoro::Task<Json> desactivarDosPasos(Api& api, QString password, QString codigo);

QCoro::Task<Json> guardarLead(Api& api, CamposAlta campos, std::optional<Posicion> posicion);
// The answer's `invitacion` and `cliente_id` are the new client's.
QCoro::Task<Json> guardarCliente(Api& api, CamposAlta campos, bool invitar);
// The photo of a business card, read by the server: the answer's `datos` holds what it found.
QCoro::Task<Json> leerTarjeta(Api& api, Adjunto foto);

} // namespace acceso
