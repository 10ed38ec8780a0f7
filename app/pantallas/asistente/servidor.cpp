/*
 * Sends the assistant's and agent platform's requests through Api and hands the parsed answers
 * back. Each coroutine keeps its request in a local task and awaits it there, so a failed request
 * reaches whoever awaits the coroutine. The three reads that return lists of maps go through
 * exigirMapasAsistente first, which turns a wrongly shaped list into an ApiError, the same kind of
 * failure as a refused request.
 */
#include "pantallas/asistente/servidor.h"

#include "api.h"
#include "rutas.h"

namespace {

// Reports a successful answer whose shape is wrong: status 200, with the message Api gives for an
// empty map at that status. The body travels along when it is a map; anything else is replaced by
// an empty map.
[[noreturn]] void respuestaRotaAsistente(const Json& r)
{
    throw ApiError(Api::mensajeDe(Json::object(), 200), 200, r.is_object() ? r : Json::object());
}

// A list under `clave` whose items are all maps; a missing one is allowed when `opcional`.
void exigirMapasAsistente(const Json& r, std::string_view clave, bool opcional)
{
    const Json& v = json::en(r, clave);
    if (opcional && v.is_null())
        return;
    // A null that was not allowed above fails here too, as null is no array. An empty list passes.
    if (!v.is_array())
        respuestaRotaAsistente(r);
    for (const Json& e : v)
        if (!e.is_object())
            respuestaRotaAsistente(r);
}

} // namespace

namespace asistente {

QString mensajeOHecho(const Json& respuesta)
{
    return json::textoSi(respuesta, "mensaje").value_or(QStringLiteral("Hecho."));
}

QCoro::Task<Json> preguntar(Api& api, QString texto, Json historial)
{
    Json cuerpo = Json::object();
    cuerpo["texto"] = json::s(texto);
    cuerpo["historial"] = std::move(historial);
    QCoro::Task<Json> envio = api.post(QStringLiteral("/asistente"), std::move(cuerpo), 100);
    co_return co_await std::move(envio);
}

QCoro::Task<Json> ecosistema(Api& api)
{
    QCoro::Task<Json> carga = api.get(QStringLiteral("/ecosistema"));
    Json r = co_await std::move(carga);
    exigirMapasAsistente(r, "zonas", false);
    co_return r;
}

QCoro::Task<Json> accionEcosistema(Api& api, Json cuerpo)
{
    QCoro::Task<Json> envio = api.post(QStringLiteral("/ecosistema/accion"), std::move(cuerpo));
    co_return co_await std::move(envio);
}

QCoro::Task<Json> leerChat(Api& api, qint64 desde)
{
    QCoro::Task<Json> carga = api.get(QStringLiteral("/ecosistema/chat?desde=") + QString::number(desde));
    Json r = co_await std::move(carga);
    exigirMapasAsistente(r, "mensajes", true);
    co_return r;
}

QCoro::Task<> enviarChat(Api& api, QString texto)
{
    QCoro::Task<Json> envio = api.post(QStringLiteral("/ecosistema/chat"), Json{{"texto", json::s(texto)}});
    co_await std::move(envio);
}

QCoro::Task<Json> confirmaciones(Api& api)
{
    QCoro::Task<Json> carga = api.get(QStringLiteral("/ecosistema/confirmaciones"));
    // A missing list passes the check and a broken one throws, so the list taken from the answer
    // below holds maps or nothing.
    const Json r = co_await std::move(carga);
    exigirMapasAsistente(r, "confirmaciones", true);
    co_return json::lista(r, "confirmaciones");
}

QCoro::Task<Json> decidir(Api& api, Json id, bool aprobar)
{
    // A confirmation is a numbered record: without a number above 0 the decision goes nowhere.
    const std::optional<qint64> n = json::idRegistro(id);
    // Thrown before any request is built; the caller sees it on awaiting the task. From here on
    // the path uses the checked number, not the Json received.
    if (!n)
        throw rutas::rechazo();
    QCoro::Task<Json> envio = api.post(QStringLiteral("/ecosistema/confirmaciones/") + rutas::segmento(*n),
                                       Json{{"decision", aprobar ? "aprobar" : "rechazar"}});
    co_return co_await std::move(envio);
}

QCoro::Task<Json> consumoIA(Api& api, QString periodo)
{
    QCoro::Task<Json> carga = api.get(QStringLiteral("/ecosistema/consumo-ia?periodo=") + rutas::consulta(periodo), 35);
    co_return co_await std::move(carga);
}

QCoro::Task<Json> mapaIA(Api& api)
{
    QCoro::Task<Json> carga = api.get(QStringLiteral("/ecosistema/mapa-ia"), 50);
    co_return co_await std::move(carga);
}

QCoro::Task<Json> cambiarIA(Api& api, Json cuerpo)
{
    QCoro::Task<Json> envio = api.post(QStringLiteral("/ecosistema/mapa-ia"), std::move(cuerpo), 40);
    co_return co_await std::move(envio);
}

} // namespace asistente
