/*
 * Sends a service's writes to the server and hands back its answer. Each function builds a path,
 * with ids and slugs passed through rutas::segmento, then a JSON or form body, and awaits the one
 * request it makes. Nothing is kept between calls. The arguments taken by value live in the
 * coroutine, but `api` is a reference, so the caller must keep the Api alive until the task ends.
 */
#include "pantallas/servicio/servidor.h"

#include "api.h"
#include "rutas.h"

namespace servicio {

QCoro::Task<Json> propuesta(Api& api, qint64 servicio, QString titulo, QString nota, std::optional<QString> fase,
                            QList<Adjunto> imagenes)
{
    QMap<QString, QString> campos;
    campos.insert(QStringLiteral("titulo"), titulo);
    campos.insert(QStringLiteral("nota"), nota);
    if (fase)
        campos.insert(QStringLiteral("fase"), *fase);
    QList<QPair<QString, Adjunto>> partes;
    // The name repeats, one part per picture, so the parts are a list of pairs; a map would keep
    // just the last one.
    for (const Adjunto& a : imagenes)
        partes.append({QStringLiteral("imagenes[]"), a});
    auto subida = api.subir(QStringLiteral("/servicios/") + rutas::segmento(servicio) + QStringLiteral("/propuesta"),
                            std::move(partes), std::move(campos));
    co_return co_await subida;
}

QCoro::Task<QString> quitarExtra(Api& api, qint64 servicio, QString extra)
{
    auto envio = api.post(QStringLiteral("/servicios/") + rutas::segmento(servicio) + QStringLiteral("/extras/") + rutas::segmento(extra)
                          + QStringLiteral("/quitar"));
    const Json r = co_await envio;
    // `m` is a reference, so the answer stays in `r` until the text is made. A null message
    // becomes "Hecho."; another value is turned into text.
    const Json& m = json::en(r, "message");
    co_return m.is_null() ? QStringLiteral("Hecho.") : json::comoTexto(m);
}

namespace {
// With 7 and "fase" gives "/servicios/7/fase". `accion` is appended as it is, without
// rutas::segmento, so it must be a fixed piece of path and not outside text.
QString rutaServicioResumen(qint64 servicio, const char* accion)
{
    return QStringLiteral("/servicios/") + rutas::segmento(servicio) + QLatin1Char('/') + QLatin1String(accion);
}
} // namespace

QCoro::Task<Json> cancelarPrevisto(Api& api, qint64 servicio)
{
    auto envio = api.post(rutaServicioResumen(servicio, "cancelar-previsto"));
    co_return co_await envio;
}

QCoro::Task<Json> cambiarFase(Api& api, qint64 servicio, qint64 orden, QString estado)
{
    Json cuerpo = Json::object();
    cuerpo["orden"] = orden;
    cuerpo["estado"] = json::s(estado);
    auto envio = api.post(rutaServicioResumen(servicio, "fase"), std::move(cuerpo));
    co_return co_await envio;
}

QCoro::Task<Json> comprarMejoras(Api& api, qint64 servicio)
{
    auto envio = api.post(rutaServicioResumen(servicio, "mejoras"));
    co_return co_await envio;
}

QCoro::Task<Json> equipar(Api& api, qint64 servicio)
{
    auto envio = api.post(rutaServicioResumen(servicio, "equipar"));
    co_return co_await envio;
}

// `cuerpo` goes out as the caller shaped it; no field is checked or added here.
QCoro::Task<Json> opinion(Api& api, qint64 servicio, Json cuerpo)
{
    auto envio = api.post(rutaServicioResumen(servicio, "opinion"), std::move(cuerpo));
    co_return co_await envio;
}

QCoro::Task<Json> portfolio(Api& api, QString slug, Json cuerpo)
{
    auto envio = api.post(QStringLiteral("/portfolio/") + rutas::segmento(slug), std::move(cuerpo));
    co_return co_await envio;
}

} // namespace servicio

namespace servicio {

// Both stores post to the same "/tiendas" path; the `tienda` field and the name of the file part
// tell them apart.
QCoro::Task<Json> tiendaGoogle(Api& api, qint64 servicio, Adjunto cuenta)
{
    QMap<QString, QString> campos;
    campos.insert(QStringLiteral("tienda"), QStringLiteral("google"));
    auto subida = api.subir(QStringLiteral("/servicios/") + rutas::segmento(servicio) + QStringLiteral("/tiendas"),
                            {{QStringLiteral("json"), std::move(cuenta)}}, std::move(campos));
    co_return co_await subida;
}

QCoro::Task<Json> tiendaApple(Api& api, qint64 servicio, QString issuer, QString key, Adjunto clave)
{
    QMap<QString, QString> campos;
    campos.insert(QStringLiteral("tienda"), QStringLiteral("apple"));
    // Spaces around a pasted id are dropped, so " AB12 " travels as "AB12"; the key file is passed
    // on as chosen.
    campos.insert(QStringLiteral("issuer_id"), issuer.trimmed());
    campos.insert(QStringLiteral("key_id"), key.trimmed());
    auto subida = api.subir(QStringLiteral("/servicios/") + rutas::segmento(servicio) + QStringLiteral("/tiendas"),
                            {{QStringLiteral("p8"), std::move(clave)}}, std::move(campos));
    co_return co_await subida;
}

} // namespace servicio
