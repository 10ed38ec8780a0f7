/*
 * Makes the website calls of a service: each function builds its path, sends one request and
 * returns the JSON answer, or the part of it that matters. An id taken from a flow's record is
 * checked before it can enter a path.
 */
#include "pantallas/servicio/servidor_web.h"

#include "api.h"
#include "rutas.h"

namespace servicio {

namespace {
// `resto` brings its own leading slash: 7 and "/estado" give "/servicios/7/estado".
QString rutaWeb(qint64 servicio, const char* resto)
{
    return QStringLiteral("/servicios/") + rutas::segmento(servicio) + QLatin1String(resto);
}
} // namespace

QCoro::Task<Json> guardarDominio(Api& api, qint64 servicio, QString dominio)
{
    Json d = Json::object();
    d["dominio"] = json::s(dominio);
    auto envio = api.post(rutaWeb(servicio, "/dominio"), std::move(d));
    co_return co_await envio;
}

QCoro::Task<Json> estadoWeb(Api& api, qint64 servicio)
{
    auto carga = api.get(rutaWeb(servicio, "/estado"));
    co_return co_await carga;
}

QCoro::Task<Json> pruebaFormulario(Api& api, qint64 servicio, bool encendida)
{
    Json d = Json::object();
    d["encendida"] = encendida;
    auto envio = api.post(rutaWeb(servicio, "/formulario"), std::move(d));
    co_return co_await envio;
}

QCoro::Task<Json> nuevoFlujo(Api& api, qint64 servicio, QString nombre, QString apps, int cadaMin)
{
    Json d = Json::object();
    d["nombre"] = json::s(nombre.trimmed());
    d["apps"] = json::s(apps.trimmed());
    d["cada_min"] = cadaMin;
    auto envio = api.post(rutaWeb(servicio, "/flujos"), std::move(d));
    const Json r = co_await envio;
    const Json& f = json::en(r, "flujo");
    // The map is copied out because `r` ends with this coroutine; an array or text under `flujo`
    // also gives null.
    co_return f.is_object() ? Json(f) : Json();
}

QCoro::Task<Json> webs(Api& api)
{
    auto carga = api.get(QStringLiteral("/equipo/webs"));
    co_return co_await carga;
}

QString segmentoFlujo(const Json& id)
{
    // A flow is a numbered record: 0, -1 or text would name another one, or none.
    const std::optional<qint64> n = json::idRegistro(id);
    if (!n)
        throw rutas::rechazo();
    return rutas::segmento(*n);
}

QCoro::Task<Json> borrarFlujo(Api& api, qint64 servicio, Json flujo)
{
    // The path is built before the post, so a refused id throws with no request made; the
    // exception reaches whoever awaits the task.
    const QString ruta = rutaWeb(servicio, "/flujos/") + segmentoFlujo(json::en(flujo, "id")) + QStringLiteral("/borrar");
    auto envio = api.post(ruta);
    co_return co_await envio;
}

} // namespace servicio
