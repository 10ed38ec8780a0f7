/*
 * Asks the server for what clients have pending and sends the team's orders about it, each call
 * being one coroutine over the Api. Calls about one client build their path with the helper, while
 * those for the whole list use a fixed path.
 */
#include "pantallas/peticion/servidor_falta.h"

#include "api.h"
#include "rutas.h"

namespace peticion {

namespace {
QString rutaClienteFalta(qint64 cliente, const char* resto)
{
    return QStringLiteral("/equipo/clientes/") + rutas::segmento(cliente) + QLatin1String(resto);
}
} // namespace

QCoro::Task<Json> loQueFalta(Api& api)
{
    auto carga = api.get(QStringLiteral("/equipo/lo-que-falta"), 25);
    co_return co_await carga;
}

QCoro::Task<Json> autocompletarFalta(Api& api)
{
    auto envio = api.post(QStringLiteral("/equipo/lo-que-falta/autocompletar"), Json::object(), 90);
    co_return co_await envio;
}

QCoro::Task<Json> pedirLoQueFalta(Api& api, qint64 cliente)
{
    auto envio = api.post(rutaClienteFalta(cliente, "/pedir-lo-que-falta"), Json::object(), 30);
    co_return co_await envio;
}

QCoro::Task<Json> pedirFaltaATodos(Api& api)
{
    auto envio = api.post(QStringLiteral("/equipo/lo-que-falta/pedir-a-todos"), Json::object(), 30);
    co_return co_await envio;
}

QCoro::Task<Json> decidirPropuestaFacturacion(Api& api, std::optional<qint64> cuenta, bool aceptar)
{
    Json cuerpo = Json::object();
    // The action follows `aceptar` on both routes, so a call without an account also has to pass
    // true to accept.
    cuerpo["accion"] = aceptar ? "aceptar" : "descartar";
    // The account picks the route: one client's own proposal, or the path shared by all proposals.
    const QString ruta = cuenta ? rutaClienteFalta(*cuenta, "/propuesta-facturacion") : QStringLiteral("/equipo/lo-que-falta/propuestas");
    auto envio = api.post(ruta, std::move(cuerpo), 30);
    co_return co_await envio;
}

} // namespace peticion
