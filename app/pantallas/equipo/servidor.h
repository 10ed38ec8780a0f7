#pragma once
// The team's client calls: the list, one client's card and what the card does on it, the surveys.
// Every path of a card starts with its account path, "/equipo/clientes/{id}".

#include <QCoroTask>
#include <QString>
#include <optional>

#include "json.h"

class Api;

namespace equipo {

QString rutaCliente(qint64 id);
// "/equipo/clientes", with the search when there is one.
QString rutaClientes(const QString& buscar);

// The list answer (its `clientes` checked to be a list of maps), the whole map so that an offline
// copy keeps its mark. A blank search asks for the whole list.
QCoro::Task<Json> listaClientes(Api& api, QString buscar);

// The card: the answer's `cliente` map, with "_guardado" carried over when it came from the copy.
QCoro::Task<Json> cliente(Api& api, qint64 id);

QCoro::Task<Json> pedirLoQueFalta(Api& api, qint64 id);

// Who an invitation is for: one of the card's people, or a new person by name and e-mail.
struct Invitado {
    std::optional<qint64> persona;
    QString nombre;
    QString email;
};
// The invitation body: the person, then `guia` only when it holds more than blanks, then `correo`
// only when it is to be e-mailed.
Json cuerpoInvitacion(const Invitado& quien, const QString& guia, bool correo);
QCoro::Task<Json> invitar(Api& api, qint64 id, Json cuerpo);

// `plantilla` goes only when a template was chosen (a non-empty key).
Json cuerpoPresupuesto(const QString& texto, const QString& plantilla);
QCoro::Task<Json> presupuesto(Api& api, qint64 id, Json cuerpo);

// View-as: the pass for the app, or the browser address; the body is empty for a person without id.
QCoro::Task<Json> verComo(Api& api, qint64 id, std::optional<qint64> persona, bool enApp);

QCoro::Task<Json> encuestas(Api& api);

} // namespace equipo
