/*
 * Turns form data into JSON bodies and sends them to their endpoints. The two body builders touch
 * no network; the coroutines return the server's answer as it came and catch nothing, so a failure
 * reaches whoever awaits them. The Api is taken by reference and must outlive the task, while the
 * other arguments are taken by value and live in the coroutine itself.
 */
#include "pantallas/acceso/servidor.h"

#include <QStringList>

#include "api.h"

namespace {
// Empty text becomes JSON null, so a missing phone or e-mail is not sent as a blank string.
Json textoONulo(const QString& t) { return t.isEmpty() ? Json(nullptr) : Json(json::s(t)); }
} // namespace

// The company, when there is one, takes the name, and the person moves to the note. «Bar Sol» with
// «Ana» and the note «Llamar» gives nombre «Bar Sol» and nota «Contacto: Ana. Llamar»; without a
// company, nombre is «Ana» and nota «Llamar».
Json cuerpoLead(const CamposAlta& c, const std::optional<Posicion>& posicion)
{
    QStringList nota;
    if (!c.empresa.isEmpty() && !c.nombre.isEmpty())
        nota << QStringLiteral("Contacto: ") + c.nombre; // sin traducir: the note the server keeps
    if (!c.nota.isEmpty())
        nota << c.nota;
    Json d = Json::object();
    d["nombre"] = json::s(c.empresa.isEmpty() ? c.nombre : c.empresa);
    d["telefono"] = textoONulo(c.telefono);
    d["email"] = textoONulo(c.email);
    d["web"] = json::s(c.web);
    d["direccion"] = json::s(c.direccion);
    d["sector"] = json::s(c.sector);
    d["nota"] = json::s(nota.join(QStringLiteral(". ")));
    // Without a position both keys are left out, not sent as zero or null.
    if (posicion) {
        d["lat"] = posicion->lat;
        d["lng"] = posicion->lng;
    }
    return d;
}

// Person and company stay separate here, and the form's note travels as presupuesto.
Json cuerpoCliente(const CamposAlta& c, bool invitar)
{
    Json d = Json::object();
    d["nombre"] = json::s(c.nombre);
    d["empresa"] = json::s(c.empresa);
    d["email"] = json::s(c.email);
    d["telefono"] = json::s(c.telefono);
    d["presupuesto"] = json::s(c.nota);
    d["invitar"] = invitar;
    return d;
}

namespace acceso {

QCoro::Task<Json> iniciarDosPasos(Api& api)
{
    QCoro::Task<Json> pedido = api.post(QStringLiteral("/cuenta/dos-pasos/iniciar"), Json::object());
    co_return co_await std::move(pedido);
}

QCoro::Task<Json> confirmarDosPasos(Api& api, QString codigo)
{
    Json cuerpo = Json::object();
    cuerpo["codigo"] = json::s(codigo);
    QCoro::Task<Json> pedido = api.post(QStringLiteral("/cuenta/dos-pasos/confirmar"), std::move(cuerpo));
    co_return co_await std::move(pedido);
}

QCoro::Task<Json> desactivarDosPasos(Api& api, QString password, QString codigo)
{
    Json cuerpo = Json::object();
    cuerpo["password"] = json::s(password);
    cuerpo["codigo"] = json::s(codigo);
    QCoro::Task<Json> pedido = api.post(QStringLiteral("/cuenta/dos-pasos/desactivar"), std::move(cuerpo));
    co_return co_await std::move(pedido);
}

QCoro::Task<Json> guardarLead(Api& api, CamposAlta campos, std::optional<Posicion> posicion)
{
    QCoro::Task<Json> envio = api.post(QStringLiteral("/equipo/leads"), cuerpoLead(campos, posicion));
    co_return co_await std::move(envio);
}

QCoro::Task<Json> guardarCliente(Api& api, CamposAlta campos, bool invitar)
{
    QCoro::Task<Json> envio = api.post(QStringLiteral("/equipo/clientes"), cuerpoCliente(campos, invitar));
    co_return co_await std::move(envio);
}

QCoro::Task<Json> leerTarjeta(Api& api, Adjunto foto)
{
    QList<QPair<QString, Adjunto>> partes;
    partes.append({QStringLiteral("foto"), std::move(foto)});
    QCoro::Task<Json> envio = api.subir(QStringLiteral("/equipo/tarjeta"), std::move(partes));
    co_return co_await std::move(envio);
}

} // namespace acceso
