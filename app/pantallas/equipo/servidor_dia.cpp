/*
 * Sends the calls of the team's working day. Paths and bodies that depend on input come from small
 * functions without network access (rutaAgenda, cuerpoEnlaceCita, cuerpoCitaEquipo), and the
 * coroutines pass them to the Api and hand back its answer.
 */
#include "pantallas/equipo/servidor_dia.h"

#include "api.h"
#include "pantallas/recordatorio/recordatorio.h"
#include "rutas.h"
#include "validar.h"

namespace equipo {

QCoro::Task<Json> dia(Api& api) { co_return co_await api.get(QStringLiteral("/equipo/dia")); }

QString rutaAgenda(const QString& clave)
{
    if (clave.isEmpty())
        return QStringLiteral("/equipo/agenda");
    // The key is encoded as a query value, so characters with a meaning in an address do not alter
    // the request.
    return QStringLiteral("/equipo/agenda?desde=") + rutas::consulta(clave);
}

QCoro::Task<Json> agenda(Api& api, QString clave) { co_return co_await api.get(rutaAgenda(clave)); }

QCoro::Task<Json> pararCronometro(Api& api, QString nota)
{
    Json cuerpo = Json::object();
    cuerpo["accion"] = "parar";
    cuerpo["nota"] = json::s(nota);
    co_return co_await api.post(QStringLiteral("/equipo/horas"), std::move(cuerpo));
}

QCoro::Task<Json> citas(Api& api)
{
    Json r = co_await api.citas();
    // Checked before it is returned, so callers can read each meeting as a map.
    validar::listaDeMapas(r, "citas");
    co_return r;
}

Json cuerpoEnlaceCita(const QString& enlace)
{
    const QString limpio = enlace.trimmed();
    Json cuerpo = Json::object();
    // A link of "  " trims to nothing and gives {"enlace": null}; otherwise the trimmed text is
    // sent.
    cuerpo["enlace"] = limpio.isEmpty() ? Json(nullptr) : Json(json::s(limpio));
    return cuerpo;
}

QCoro::Task<Json> enlaceCita(Api& api, qint64 id, QString enlace)
{
    co_return co_await api.post(QStringLiteral("/citas/") + rutas::segmento(id) + QStringLiteral("/enlace"),
                                cuerpoEnlaceCita(enlace));
}

Json cuerpoCitaEquipo(const Json& cliente, const QDateTime& inicio, const QString& tema, const QString& modo)
{
    Json cuerpo = Json::object();
    // The id is passed on as the Json value it came as, without turning it into a number.
    cuerpo["cliente"] = json::en(cliente, "id");
    cuerpo["inicio"] = json::s(fechaHoraServidor(inicio));
    cuerpo["tema"] = json::s(tema);
    cuerpo["modo"] = json::s(modo);
    return cuerpo;
}

QCoro::Task<Json> ponerCita(Api& api, Json cuerpo)
{
    co_return co_await api.post(QStringLiteral("/equipo/citas"), std::move(cuerpo));
}

} // namespace equipo
