#include "pantallas/admin/servidor_equipo.h"

#include <QUrlQuery>

#include "api.h"
#include "rutas.h"

namespace admin {

QCoro::Task<Json> relevosEquipo(Api& api)
{
    auto carga = api.get(QStringLiteral("/equipo/relevos"));
    co_return co_await carga;
}

QCoro::Task<Json> guardarRelevo(Api& api, QString texto, std::optional<qint64> para, qint64 peticion)
{
    Json d = Json::object();
    d["texto"] = json::s(texto);
    if (para)
        d["para_user_id"] = *para;
    d["peticion_id"] = peticion;
    auto envio = api.post(QStringLiteral("/equipo/relevos"), std::move(d));
    co_return co_await envio;
}

QCoro::Task<Json> respuestasGuardadas(Api& api, qint64 peticion)
{
    auto carga = api.get(QStringLiteral("/equipo/respuestas?peticion=") + QString::number(peticion));
    co_return co_await carga;
}

QCoro::Task<Json> usarRespuesta(Api& api, QString respuesta, qint64 peticion)
{
    Json d = Json::object();
    d["peticion"] = peticion;
    auto envio = api.post(QStringLiteral("/equipo/respuestas/") + rutas::segmento(respuesta) + QStringLiteral("/usar"),
                          std::move(d));
    co_return co_await envio;
}

} // namespace admin
