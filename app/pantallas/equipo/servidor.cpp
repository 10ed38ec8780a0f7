/*
 * Builds the paths and bodies of the team's client calls and sends them. The body builders are
 * plain functions apart from the calls: a caller makes the body first with cuerpoInvitacion or
 * cuerpoPresupuesto, then hands it to invitar or presupuesto, which post it untouched under the
 * path from rutaCliente.
 */
#include "pantallas/equipo/servidor.h"

#include "api.h"
#include "rutas.h"
#include "validar.h"

namespace equipo {

QString rutaCliente(qint64 id) { return QStringLiteral("/equipo/clientes/") + rutas::segmento(id); }

QString rutaClientes(const QString& buscar)
{
    return buscar.isEmpty() ? QStringLiteral("/equipo/clientes") : QStringLiteral("/equipo/clientes?buscar=") + rutas::consultaFormulario(buscar);
}

QCoro::Task<Json> listaClientes(Api& api, QString buscar)
{
    Json r = co_await api.get(rutaClientes(buscar));
    // Checked here so that screens can walk `clientes` without testing each entry.
    validar::listaDeMapas(r, "clientes");
    co_return r;
}

QCoro::Task<Json> cliente(Api& api, qint64 id)
{
    const Json r = co_await api.get(rutaCliente(id));
    Json c = validar::mapa(r, "cliente");
    // The mark sits on the outer answer, which is dropped here, so it is copied onto the card or
    // the screen could not tell a saved copy.
    if (json::verdad(r, "_guardado"))
        c["_guardado"] = true;
    co_return c;
}

QCoro::Task<Json> pedirLoQueFalta(Api& api, qint64 id)
{
    co_return co_await api.post(rutaCliente(id) + QStringLiteral("/pedir-lo-que-falta"), Json::object());
}

Json cuerpoInvitacion(const Invitado& quien, const QString& guia, bool correo)
{
    Json d = Json::object();
    // An id excludes the name and e-mail: persona 7 sends {"persona": 7} even if the other two are
    // filled in.
    if (quien.persona) {
        d["persona"] = *quien.persona;
    } else {
        d["nombre"] = json::s(quien.nombre);
        d["email"] = json::s(quien.email);
    }
    // Trimming serves the test alone; the guide itself is sent as typed.
    if (!guia.trimmed().isEmpty())
        d["guia"] = json::s(guia);
    if (correo)
        d["correo"] = true;
    return d;
}

QCoro::Task<Json> invitar(Api& api, qint64 id, Json cuerpo)
{
    co_return co_await api.post(rutaCliente(id) + QStringLiteral("/invitacion"), std::move(cuerpo));
}

Json cuerpoPresupuesto(const QString& texto, const QString& plantilla)
{
    Json d = Json::object();
    d["texto"] = json::s(texto);
    if (!plantilla.isEmpty())
        d["plantilla"] = json::s(plantilla);
    return d;
}

QCoro::Task<Json> presupuesto(Api& api, qint64 id, Json cuerpo)
{
    co_return co_await api.post(rutaCliente(id) + QStringLiteral("/presupuesto"), std::move(cuerpo));
}

QCoro::Task<Json> verComo(Api& api, qint64 id, std::optional<qint64> persona, bool enApp)
{
    Json d = Json::object();
    // Without a person the body stays an empty object, not null.
    if (persona)
        d["persona"] = *persona;
    co_return co_await api.post(rutaCliente(id) + (enApp ? QStringLiteral("/ver-como-app") : QStringLiteral("/ver-como")),
                                std::move(d));
}

QCoro::Task<Json> encuestas(Api& api) { co_return co_await api.get(QStringLiteral("/equipo/encuestas")); }

} // namespace equipo
