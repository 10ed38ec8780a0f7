#pragma once
// The server calls of the ads, SEO, chat bubble, AI-written posts and the agency's own networks.
// Each returns the server's answer; none is parked in the outbox.

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <optional>
#include <stdexcept>

#include "dispositivo.h"
#include "json.h"

class Api;

namespace anuncios {

// A page's load through its session: the call's answer, or a failure once the session is gone.
template <typename Llamada>
QCoro::Task<Json> conSesion(QPointer<Api> api, Llamada llamada)
{
    if (!api)
        throw std::runtime_error("Sin sesión"); // sin traducir
    auto carga = llamada(*api);
    co_return co_await carga;
}

QCoro::Task<Json> datos(Api& api, qint64 servicio);
// `que` "aprobar", or "cambios" with `texto`.
QCoro::Task<Json> decidir(Api& api, qint64 servicio, QString anuncio, QString que, std::optional<QString> texto);
QCoro::Task<Json> nota(Api& api, qint64 servicio, QString texto);
// The report as the file field "informe".
QCoro::Task<Json> importar(Api& api, qint64 servicio, Adjunto informe);
QCoro::Task<Json> cifras(Api& api, qint64 servicio, Json cuerpo);
// The ad's texts as fields and its photo, when there is one, as "archivo".
QCoro::Task<Json> subirAnuncio(Api& api, qint64 servicio, QString titulo, QString texto, QString plataforma,
                               std::optional<Adjunto> foto);
// The ad's file: "/archivos/" and its id as one segment.
QString rutaArchivo(const QString& archivo);

QCoro::Task<Json> seo(Api& api, qint64 servicio);
QCoro::Task<Json> palabras(Api& api, qint64 servicio, QString palabras, QString dominio);

QCoro::Task<Json> chat(Api& api, qint64 servicio);
QCoro::Task<Json> guardarChat(Api& api, qint64 servicio, Json cuerpo);
QCoro::Task<Json> conversacion(Api& api, qint64 servicio, QString conversacion);

// `cuenta` none: the signed-in client's own account.
QCoro::Task<Json> publicaciones(Api& api, std::optional<qint64> cuenta);
// The AI takes its time: 110 s.
QCoro::Task<Json> generar(Api& api, QString tema, std::optional<qint64> cuenta);

// With `fresco` the server measures again ("?fresco=1").
QCoro::Task<Json> redesAgencia(Api& api, bool fresco);

} // namespace anuncios
