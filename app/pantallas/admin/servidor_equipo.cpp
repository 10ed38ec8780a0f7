/*
 * Sends the team's requests: each coroutine builds a path and, for a write, a Json body, makes one
 * call on Api and yields its answer. Nothing is kept between calls and no answer is checked for
 * shape, so callers must allow for missing keys, and an error thrown by Api passes through to
 * them. `api` is held by reference across the wait and must outlive the task; the other arguments
 * are copied into the coroutine.
 */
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
    // Without an addressee the key is left out of the body, not sent as null.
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

// The answer goes in the path as one encoded segment and the request in the body.
QCoro::Task<Json> usarRespuesta(Api& api, QString respuesta, qint64 peticion)
{
    Json d = Json::object();
    d["peticion"] = peticion;
    auto envio = api.post(QStringLiteral("/equipo/respuestas/") + rutas::segmento(respuesta) + QStringLiteral("/usar"),
                          std::move(d));
    co_return co_await envio;
}

// Reads the same path as relevosEquipo when no request is given; request 12 gives
// "/equipo/relevos?peticion=12".
QString rutaRelevos(std::optional<qint64> peticion)
{
    return peticion ? QStringLiteral("/equipo/relevos?peticion=") + rutas::consulta(*peticion) : QStringLiteral("/equipo/relevos");
}

QCoro::Task<Json> notasRelevo(Api& api, std::optional<qint64> peticion)
{
    auto carga = api.get(rutaRelevos(peticion));
    co_return co_await carga;
}

// `nota` is the note's id as the server sent it, not the whole note. It becomes text here, so 12
// posts to "/equipo/relevos/12/hecho"; the body is empty because the path says it all.
QCoro::Task<Json> relevoHecho(Api& api, Json nota)
{
    auto envio = api.post(QStringLiteral("/equipo/relevos/") + rutas::segmento(json::comoTexto(nota)) + QStringLiteral("/hecho"), Json::object());
    co_return co_await envio;
}

QCoro::Task<Json> guiaTarea(Api& api, qint64 peticion)
{
    auto carga = api.get(QStringLiteral("/peticiones/") + rutas::segmento(peticion) + QStringLiteral("/guia"));
    co_return co_await carga;
}

// The suffix is appended without encoding, so it must bring its own leading slash; an empty one
// writes to the guide's own path.
QCoro::Task<Json> escribirGuia(Api& api, qint64 peticion, QString sufijo, Json cuerpo)
{
    auto envio = api.post(QStringLiteral("/peticiones/") + rutas::segmento(peticion) + QStringLiteral("/guia") + sufijo, std::move(cuerpo));
    co_return co_await envio;
}

QCoro::Task<Json> respuestasEquipo(Api& api)
{
    auto carga = api.get(QStringLiteral("/equipo/respuestas"));
    co_return co_await carga;
}

// A null id posts to the collection and creates; any other id is added as a segment and changes
// that answer.
QCoro::Task<Json> guardarRespuestaEquipo(Api& api, Json id, Json cuerpo)
{
    QString ruta = QStringLiteral("/equipo/respuestas");
    if (!id.is_null())
        ruta += QLatin1Char('/') + rutas::segmento(json::comoTexto(id));
    auto envio = api.post(ruta, std::move(cuerpo));
    co_return co_await envio;
}

QCoro::Task<Json> borrarRespuestaEquipo(Api& api, Json id)
{
    auto envio = api.post(QStringLiteral("/equipo/respuestas/") + rutas::segmento(json::comoTexto(id)) + QStringLiteral("/borrar"), Json::object());
    co_return co_await envio;
}

QCoro::Task<Json> ausencias(Api& api)
{
    auto carga = api.get(QStringLiteral("/equipo/ausencias"));
    co_return co_await carga;
}

QCoro::Task<Json> apuntarAusencia(Api& api, Json cuerpo)
{
    auto envio = api.post(QStringLiteral("/equipo/ausencias"), std::move(cuerpo));
    co_return co_await envio;
}

QCoro::Task<Json> borrarAusencia(Api& api, Json id)
{
    auto envio = api.post(QStringLiteral("/equipo/ausencias/") + rutas::segmento(json::comoTexto(id)) + QStringLiteral("/borrar"), Json::object());
    co_return co_await envio;
}

// Joining a list avoids a stray "&" when one part is absent: with just a cursor of 40 the path
// ends in "?antes=40".
QString rutaActividad(const std::optional<QString>& que, const std::optional<qint64>& antes)
{
    QStringList partes;
    if (que)
        partes << QStringLiteral("que=") + rutas::consulta(*que);
    if (antes)
        partes << QStringLiteral("antes=") + rutas::consulta(*antes);
    return QStringLiteral("/equipo/actividad?") + partes.join(QLatin1Char('&'));
}

QCoro::Task<Json> actividad(Api& api, std::optional<QString> que, std::optional<qint64> antes)
{
    auto carga = api.get(rutaActividad(que, antes));
    co_return co_await carga;
}

} // namespace admin
