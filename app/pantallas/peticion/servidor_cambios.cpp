/*
 * Reads and changes a service's website extras through the Api, with one helper that joins the
 * service id and the ending of the path. A change takes one of two forms, plain JSON or a form
 * with a photo, and both go to the same path.
 */
#include "pantallas/peticion/servidor_cambios.h"

#include "api.h"
#include "rutas.h"

namespace peticion {

namespace {
QString rutaCambios(qint64 servicio, const char* resto)
{
    return QStringLiteral("/servicios/") + rutas::segmento(servicio) + QLatin1String(resto);
}
} // namespace

QCoro::Task<Json> cambios(Api& api, qint64 servicio)
{
    auto carga = api.get(rutaCambios(servicio, "/cambios"));
    co_return co_await carga;
}

QCoro::Task<Json> quitarAviso(Api& api, qint64 servicio)
{
    auto envio = api.post(rutaCambios(servicio, "/aviso/quitar"));
    co_return co_await envio;
}

QCoro::Task<Json> enviarCambio(Api& api, qint64 servicio, Json cuerpo, std::optional<Adjunto> foto)
{
    if (!foto) {
        auto envio = api.post(rutaCambios(servicio, "/cambios"), std::move(cuerpo));
        co_return co_await envio;
    }
    QMap<QString, QString> campos;
    campos.insert(QStringLiteral("clave"), json::texto(cuerpo, "clave"));
    // A form has no nesting, so the inner map is flattened: {"campos": {"titulo": "Hola"}} becomes
    // the single field campos[titulo] with the text Hola.
    for (const auto& [clave, valor] : json::mapa(cuerpo, "campos").items())
        campos.insert(QStringLiteral("campos[") + json::q(clave) + QLatin1Char(']'), json::comoTexto(valor));
    QList<QPair<QString, Adjunto>> partes{{QStringLiteral("archivo"), std::move(*foto)}};
    auto subida = api.subir(rutaCambios(servicio, "/cambios"), std::move(partes), std::move(campos));
    co_return co_await subida;
}

} // namespace peticion
