#pragma once
// The server calls of the assistant and of the agent platform's screens.
//
//   POST /asistente                       {"texto", "historial"}, 100 s: `respuesta`, `acciones`
//   GET  /ecosistema                      zones, agents and tasks; `puede_pausar`
//   POST /ecosistema/accion               pause or resume a zone, retry a task: `mensaje`
//   GET  /ecosistema/chat?desde=N         messages after the cursor, `pensando`
//   POST /ecosistema/chat                 {"texto"}
//   GET  /ecosistema/confirmaciones       `confirmaciones`
//   POST /ecosistema/confirmaciones/{id}  {"decision": "aprobar" | "rechazar"}: `mensaje`
//   GET  /ecosistema/consumo-ia?periodo=  AI usage of a period, 35 s
//   GET  /ecosistema/mapa-ia              the AI model map, 50 s
//   POST /ecosistema/mapa-ia              one change of an item of the map, 40 s: `ficha`
//
// The Api outlives every call running on it, which is why these coroutines take it by reference.

#include <QCoroTask>
#include <QString>

#include "json.h"

class Api;

namespace asistente {

// The question and what came before it: the answer's map.
QCoro::Task<Json> preguntar(Api& api, QString texto, Json historial);

// The agent platform's overview; `zonas` must be a list of maps.
QCoro::Task<Json> ecosistema(Api& api);
// One action of the overview: the answer.
QCoro::Task<Json> accionEcosistema(Api& api, Json cuerpo);

// Messages newer than `desde`; `mensajes` (when present) must be a list of maps.
QCoro::Task<Json> leerChat(Api& api, qint64 desde);
QCoro::Task<> enviarChat(Api& api, QString texto);
// The pending confirmations (missing: none); a broken list fails.
QCoro::Task<Json> confirmaciones(Api& api);
// Approves or rejects one: the answer. An id that is no record id (0, -1, text) fails with the
// refused request's message and sends nothing.
QCoro::Task<Json> decidir(Api& api, Json id, bool aprobar);

// What a write's answer says to the user: its `mensaje`, or "Hecho." without one.
QString mensajeOHecho(const Json& respuesta);

QCoro::Task<Json> consumoIA(Api& api, QString periodo);

// The AI model map, 50 s.
QCoro::Task<Json> mapaIA(Api& api);
// One change of the map: {"tipo", "clave", ...the change's keys}, 40 s; the answer.
QCoro::Task<Json> cambiarIA(Api& api, Json cuerpo);

} // namespace asistente
