/*
 * Maps each action on ads, SEO, chat and AI-written posts to one `Api` request and returns its
 * task unchanged, without keeping state. Calls about a service build their path with
 * `rutaServicio`; those for posts, the agency's networks and stored files use paths outside any
 * service. Optional arguments are left out of the request when empty, not sent as blanks.
 */
#include "pantallas/marketing/servidor_anuncios.h"

#include <QList>
#include <QMap>
#include <QPair>

#include "api.h"
#include "rutas.h"

namespace anuncios {

namespace {
// `resto` is read as Latin-1, which suits the fixed literals passed here; variable text is
// appended afterwards through `rutas::segmento`.
QString rutaServicio(qint64 servicio, const char* resto)
{
    return QStringLiteral("/servicios/") + rutas::segmento(servicio) + QLatin1String(resto);
}
} // namespace

QCoro::Task<Json> datos(Api& api, qint64 servicio) { return api.get(rutaServicio(servicio, "/anuncios")); }

QCoro::Task<Json> decidir(Api& api, qint64 servicio, QString anuncio, QString que, std::optional<QString> texto)
{
    Json cuerpo{{"que", json::s(que)}};
    if (texto)
        cuerpo["texto"] = json::s(*texto);
    // The id stands in the middle of the path: ad "a1" of service 7 gives
    // "/servicios/7/anuncios/a1/decidir".
    return api.post(rutaServicio(servicio, "/anuncios/") + rutas::segmento(anuncio) + QStringLiteral("/decidir"), std::move(cuerpo));
}

QCoro::Task<Json> nota(Api& api, qint64 servicio, QString texto)
{
    return api.post(rutaServicio(servicio, "/anuncios/nota"), Json{{"texto", json::s(texto)}});
}

QCoro::Task<Json> importar(Api& api, qint64 servicio, Adjunto informe)
{
    return api.subir(rutaServicio(servicio, "/anuncios/importar"), {{QStringLiteral("informe"), std::move(informe)}});
}

QCoro::Task<Json> cifras(Api& api, qint64 servicio, Json cuerpo)
{
    return api.post(rutaServicio(servicio, "/anuncios/cifras"), std::move(cuerpo));
}

QCoro::Task<Json> subirAnuncio(Api& api, qint64 servicio, QString titulo, QString texto, QString plataforma,
                               std::optional<Adjunto> foto)
{
    QList<QPair<QString, Adjunto>> partes;
    // Without a photo the list stays empty, yet the call is still an upload, so the three texts
    // arrive as form fields either way.
    if (foto)
        partes.append({QStringLiteral("archivo"), std::move(*foto)});
    const QMap<QString, QString> campos{
        {QStringLiteral("titulo"), titulo}, {QStringLiteral("texto"), texto}, {QStringLiteral("plataforma"), plataforma}};
    return api.subir(rutaServicio(servicio, "/anuncios/anuncio"), std::move(partes), campos);
}

QString rutaArchivo(const QString& archivo) { return QStringLiteral("/archivos/") + rutas::segmento(archivo); }

QCoro::Task<Json> seo(Api& api, qint64 servicio) { return api.get(rutaServicio(servicio, "/seo")); }

QCoro::Task<Json> palabras(Api& api, qint64 servicio, QString palabras, QString dominio)
{
    return api.post(rutaServicio(servicio, "/seo/palabras"), Json{{"palabras", json::s(palabras)}, {"dominio", json::s(dominio)}});
}

QCoro::Task<Json> chat(Api& api, qint64 servicio) { return api.get(rutaServicio(servicio, "/chat")); }

QCoro::Task<Json> guardarChat(Api& api, qint64 servicio, Json cuerpo)
{
    // Saving uses the same path as `chat`; only the method, POST against GET, tells them apart.
    return api.post(rutaServicio(servicio, "/chat"), std::move(cuerpo));
}

QCoro::Task<Json> conversacion(Api& api, qint64 servicio, QString conversacion)
{
    return api.get(rutaServicio(servicio, "/chat/") + rutas::segmento(conversacion));
}

QCoro::Task<Json> publicaciones(Api& api, std::optional<qint64> cuenta)
{
    QString ruta = QStringLiteral("/publicaciones");
    // Tests presence and not the value, so an account 0 would still be sent. Account 5 gives
    // "/publicaciones?cuenta=5"; none gives the bare path.
    if (cuenta)
        ruta += QStringLiteral("?cuenta=") + rutas::consulta(*cuenta);
    return api.get(ruta);
}

QCoro::Task<Json> generar(Api& api, QString tema, std::optional<qint64> cuenta)
{
    Json cuerpo{{"tema", json::s(tema)}};
    // Here the account goes as a number in the body, not in the query as in `publicaciones`.
    if (cuenta)
        cuerpo["cuenta"] = *cuenta;
    // The third argument is the longer time limit; the other posts here leave it at its default.
    return api.post(QStringLiteral("/publicaciones"), std::move(cuerpo), 110);
}

QCoro::Task<Json> redesAgencia(Api& api, bool fresco)
{
    return api.get(fresco ? QStringLiteral("/equipo/redes?fresco=1") : QStringLiteral("/equipo/redes"));
}

} // namespace anuncios
