/*
 * Wraps each server path of these pages in a coroutine that gives back the JSON answer. Errors go
 * through to the caller, except that recomendar turns a 404 into an ordinary answer. The Api is
 * taken by reference, so it must live until the task ends.
 */
#include "pantallas/ajustes/servidor.h"

#include "api.h"
#include "rutas.h"

namespace ajustes {

QCoro::Task<Json> leerCuenta(Api& api)
{
    QCoro::Task<Json> carga = api.get(QStringLiteral("/cuenta"));
    co_return co_await std::move(carga);
}

QCoro::Task<Json> guardarPreferencias(Api& api, Json cambio)
{
    QCoro::Task<Json> envio = api.post(QStringLiteral("/cuenta/preferencias"), std::move(cambio));
    co_return co_await std::move(envio);
}

QCoro::Task<Json> ocultarPrimerosPasos(Api& api)
{
    QCoro::Task<Json> envio = api.post(QStringLiteral("/cuenta/primeros-pasos/ocultar"), Json::object());
    co_return co_await std::move(envio);
}

QCoro::Task<Json> uso(Api& api, int dias)
{
    QCoro::Task<Json> pedida = api.get(QStringLiteral("/equipo/uso?dias=") + rutas::consulta(dias));
    co_return co_await std::move(pedida);
}

QCoro::Task<Json> recomendar(Api& api)
{
    try {
        QCoro::Task<Json> pedida = api.get(QStringLiteral("/recomendar"));
        Json r = co_await std::move(pedida);
        co_return r;
    } catch (const ApiError& e) {
        // Any other error is still an error for the caller; only a 404 goes on to the answer
        // below.
        if (e.codigo != 404)
            throw;
    }
    Json nada = Json::object();
    nada["disponible"] = false;
    co_return nada;
}

} // namespace ajustes
