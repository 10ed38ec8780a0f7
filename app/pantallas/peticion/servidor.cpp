/*
 * Turns each action on a request into a coroutine that builds a path and a body, hands both to the
 * Api and returns its answer. Approving a proposal and asking for changes share one path, and the
 * `decision` value tells them apart. The Api comes by reference, so it has to outlive the awaited
 * call.
 */
#include "pantallas/peticion/servidor.h"

#include <QMap>

#include "api.h"
#include "rutas.h"

namespace peticion {

namespace {
QString rutaDePeticion(qint64 peticion, const char* que)
{
    return QStringLiteral("/peticiones/") + rutas::segmento(peticion) + QLatin1Char('/') + QLatin1String(que);
}
} // namespace

QCoro::Task<Json> dictado(Api& api, QString texto, std::optional<qint64> servicio)
{
    Json datos = Json::object();
    datos["texto"] = json::s(texto);
    // With no service the key is left out of the body instead of being sent as null.
    if (servicio)
        datos["servicio"] = *servicio;
    QCoro::Task<Json> llamada = api.post(QStringLiteral("/dictado"), std::move(datos), 60);
    co_return co_await std::move(llamada);
}

QString rutaArchivo(qint64 id) { return QStringLiteral("/archivos/") + rutas::segmento(id); }

QCoro::Task<QByteArray> descargarArchivo(Api& api, qint64 id)
{
    QCoro::Task<QByteArray> descarga = api.descargar(rutaArchivo(id));
    co_return co_await std::move(descarga);
}

QCoro::Task<Json> aprobarPropuesta(Api& api, qint64 peticion)
{
    Json datos = Json::object();
    datos["decision"] = "aprobar";
    QCoro::Task<Json> llamada = api.post(rutaDePeticion(peticion, "propuesta"), std::move(datos), 30);
    co_return co_await std::move(llamada);
}

QCoro::Task<Json> cambiosPropuesta(Api& api, qint64 peticion, QString nota, std::optional<Adjunto> marcada)
{
    // Changes go through `subir` even with no picture: the list of parts is then empty and the
    // note still travels as a form field.
    QMap<QString, QString> campos;
    campos.insert(QStringLiteral("decision"), QStringLiteral("cambios"));
    campos.insert(QStringLiteral("nota"), nota);
    QList<QPair<QString, Adjunto>> partes;
    if (marcada)
        partes.append({QStringLiteral("marcada"), std::move(*marcada)});
    QCoro::Task<Json> subida = api.subir(rutaDePeticion(peticion, "propuesta"), std::move(partes), std::move(campos));
    co_return co_await std::move(subida);
}

QCoro::Task<Json> valorar(Api& api, qint64 peticion, bool bien, std::optional<QString> nota)
{
    Json datos = Json::object();
    datos["bien"] = bien;
    // An empty note is still sent; just a missing one drops the key.
    if (nota)
        datos["nota"] = json::s(*nota);
    QCoro::Task<Json> envio = api.post(rutaDePeticion(peticion, "valorar"), std::move(datos));
    co_return co_await std::move(envio);
}

} // namespace peticion
