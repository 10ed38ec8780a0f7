/*
 * Turns each marketing action into one request on `Api`: a path under the service, plus a JSON
 * body or, where files travel, upload parts with text fields. The functions keep no state and are
 * not coroutines themselves; they hand back the task that `Api` returns, so the answer and its
 * failures reach the caller untouched. Two private helpers keep the path prefix and the photo
 * field name in one place.
 */
#include "pantallas/marketing/servidor.h"

#include <QMap>

#include "api.h"
#include "pantallas/marketing/redes_mas.h"
#include "rutas.h"

namespace marketing {

namespace {

// `resto` is appended as it stands, so it must bring its own "/" or "?", and variable parts go
// through `rutas` first. For service 7 and "/ajustes" the path is "/servicios/7/redes/ajustes".
QString rutaRedes(qint64 servicio, const QString& resto = {})
{
    return QStringLiteral("/servicios/") + rutas::segmento(servicio) + QStringLiteral("/redes") + resto;
}

// All photos share one field name, which is why the parts are a list of pairs and not a map. No
// photos gives an empty list.
QList<QPair<QString, Adjunto>> comoFotos(const QList<Adjunto>& fotos)
{
    QList<QPair<QString, Adjunto>> partes;
    for (const Adjunto& a : fotos)
        partes.append({QStringLiteral("fotos[]"), a});
    return partes;
}

} // namespace

QCoro::Task<Json> redes(Api& api, qint64 servicio) { return api.get(rutaRedes(servicio)); }

QCoro::Task<Json> redesMes(Api& api, qint64 servicio, QString mes)
{
    // The month is a query value, so it goes through `rutas::consulta` and not through `segmento`,
    // which serves path parts.
    return api.get(rutaRedes(servicio, QStringLiteral("?mes=")) + rutas::consulta(mes));
}

QCoro::Task<Json> decidir(Api& api, qint64 servicio, QString item, QString que, std::optional<QString> texto)
{
    Json cuerpo = {{"que", json::s(que)}};
    // Without a text the key is absent, not null; a text that is present but empty is still sent
    // as "".
    if (texto)
        cuerpo["texto"] = json::s(*texto);
    return api.post(rutaRedes(servicio, QLatin1Char('/') + rutas::segmento(item)), std::move(cuerpo));
}

QCoro::Task<Json> aprobarTodo(Api& api, qint64 servicio) { return api.post(rutaRedes(servicio, QStringLiteral("/aprobar-todo"))); }

QCoro::Task<Json> perfilesRedes(Api& api) { return api.get(QStringLiteral("/equipo/redes-perfiles")); }

QCoro::Task<Json> vincular(Api& api, qint64 servicio, qint64 perfil)
{
    // `redes-perfil` sits beside `redes`, not below it, so the path is built here without
    // `rutaRedes`.
    return api.post(QStringLiteral("/servicios/") + rutas::segmento(servicio) + QStringLiteral("/redes-perfil"), Json{{"perfil_id", perfil}});
}

QCoro::Task<Json> conectar(Api& api, qint64 servicio, Json cuerpo)
{
    return api.post(rutaRedes(servicio, QStringLiteral("/conectar")), std::move(cuerpo));
}

QCoro::Task<Json> mover(Api& api, qint64 servicio, QString publicacion, QDateTime cuando)
{
    return api.post(rutaRedes(servicio, QStringLiteral("/mover/") + rutas::segmento(publicacion)),
                    Json{{"cuando", json::s(redes::fechaHoraApi(cuando))}});
}

QCoro::Task<Json> promocionar(Api& api, qint64 servicio, QString publicacion)
{
    return api.post(rutaRedes(servicio, QStringLiteral("/promocionar/") + rutas::segmento(publicacion)));
}

QCoro::Task<Json> porCorreo(Api& api, qint64 servicio, QString publicacion)
{
    return api.post(rutaRedes(servicio, QStringLiteral("/por-correo/") + rutas::segmento(publicacion)));
}

QCoro::Task<Json> ajustes(Api& api, qint64 servicio, Json cuerpo)
{
    return api.post(rutaRedes(servicio, QStringLiteral("/ajustes")), std::move(cuerpo));
}

QCoro::Task<Json> pedir(Api& api, qint64 servicio, QString texto, bool urgente, std::optional<QDate> dia, QList<Adjunto> fotos)
{
    // The fields of an upload are strings, so the flag travels as "1" or "0". An urgent request
    // without a day sends `texto` and `urgente`="1" and no `fecha`.
    QMap<QString, QString> campos{{QStringLiteral("texto"), texto}, {QStringLiteral("urgente"), urgente ? QStringLiteral("1") : QStringLiteral("0")}};
    if (dia)
        campos.insert(QStringLiteral("fecha"), redes::fechaApi(*dia));
    // Goes out as an upload even with no photos, so the server gets the same kind of request in
    // both cases.
    return api.subir(rutaRedes(servicio, QStringLiteral("/pedir")), comoFotos(fotos), campos);
}

QCoro::Task<Json> ideas(Api& api, qint64 servicio, QString texto)
{
    return api.post(rutaRedes(servicio, QStringLiteral("/ideas")), Json{{"texto", json::s(texto)}});
}

QCoro::Task<Json> marca(Api& api, qint64 servicio, Json cuerpo) { return api.post(rutaRedes(servicio, QStringLiteral("/marca")), std::move(cuerpo)); }

QCoro::Task<Json> subirFotos(Api& api, qint64 servicio, QList<Adjunto> fotos)
{
    return api.subir(rutaRedes(servicio, QStringLiteral("/fotos")), comoFotos(fotos));
}

QCoro::Task<Json> quitarFoto(Api& api, qint64 servicio, QString foto)
{
    // Removal is a POST to a "/borrar" path: photo "a1" of service 7 gives
    // "/servicios/7/redes/fotos/a1/borrar".
    return api.post(rutaRedes(servicio, QStringLiteral("/fotos/") + rutas::segmento(foto) + QStringLiteral("/borrar")));
}

QCoro::Task<Json> comentario(Api& api, qint64 servicio, QString comentario, QString que, QString texto)
{
    // Unlike in `decidir`, `texto` is sent whatever `que` says, so it may be empty.
    return api.post(rutaRedes(servicio, QStringLiteral("/comentario/") + rutas::segmento(comentario)),
                    Json{{"que", json::s(que)}, {"texto", json::s(texto)}});
}

} // namespace marketing
