/*
 * Turns the account page's actions into requests to the server. The calls build a path and, where
 * there is something to send, a JSON body, start the request on the Api they are given and hand
 * the answer to whoever awaits them. Nothing is kept between calls. Text arguments are taken by
 * value so that they live in the coroutine's own frame, while the Api comes by reference and must
 * outlive the task.
 */
#include "pantallas/cuenta/servidor.h"

#include "api.h"
#include "rutas.h"
#include "validar.h"

namespace cuenta {

namespace {
// Person "7" with the action "rol" gives "/cuenta/personas/7/rol". The id goes through segmento()
// because a slash inside it would otherwise change the route.
QString rutaPersona(const QString& persona, const char* accion)
{
    return QStringLiteral("/cuenta/personas/") + rutas::segmento(persona) + QLatin1Char('/') + QLatin1String(accion);
}
} // namespace

QCoro::Task<Json> leer(Api& api)
{
    QCoro::Task<Json> carga = api.get(QStringLiteral("/cuenta"));
    co_return co_await std::move(carga);
}

QString rutaFacturacion() { return QStringLiteral("/cuenta/facturacion"); }

QCoro::Task<Json> guardarDatos(Api& api, QString nombre, QString telefono)
{
    Json cuerpo = Json::object();
    cuerpo["nombre"] = json::s(nombre);
    cuerpo["telefono"] = json::s(telefono);
    QCoro::Task<Json> envio = api.post(QStringLiteral("/cuenta/datos"), std::move(cuerpo));
    co_return co_await std::move(envio);
}

QCoro::Task<Json> cambiarClave(Api& api, QString actual, QString nueva, QString repetida)
{
    // The new password travels twice, as typed in each field; the two are not compared here.
    Json cuerpo = Json::object();
    cuerpo["actual"] = json::s(actual);
    cuerpo["password"] = json::s(nueva);
    cuerpo["password_confirmation"] = json::s(repetida);
    QCoro::Task<Json> envio = api.post(QStringLiteral("/cuenta/clave"), std::move(cuerpo));
    co_return co_await std::move(envio);
}

QCoro::Task<Json> subirFoto(Api& api, Adjunto foto)
{
    QList<QPair<QString, Adjunto>> partes;
    partes.append({QStringLiteral("foto"), std::move(foto)});
    QCoro::Task<Json> subida = api.subir(QStringLiteral("/cuenta/avatar"), std::move(partes));
    co_return co_await std::move(subida);
}

QCoro::Task<Json> quitarFoto(Api& api)
{
    QCoro::Task<Json> envio = api.post(QStringLiteral("/cuenta/avatar/quitar"), Json::object());
    co_return co_await std::move(envio);
}

QCoro::Task<Json> invitar(Api& api, QString nombre, QString email, bool empleado)
{
    Json cuerpo = Json::object();
    cuerpo["nombre"] = json::s(nombre);
    cuerpo["email"] = json::s(email);
    cuerpo["empleado"] = empleado;
    QCoro::Task<Json> envio = api.post(QStringLiteral("/cuenta/personas"), std::move(cuerpo));
    co_return co_await std::move(envio);
}

QCoro::Task<Json> cambiarRol(Api& api, QString persona, bool empleado)
{
    Json cuerpo = Json::object();
    cuerpo["empleado"] = empleado;
    QCoro::Task<Json> envio = api.post(rutaPersona(persona, "rol"), std::move(cuerpo));
    co_return co_await std::move(envio);
}

QCoro::Task<Json> guardarPermisos(Api& api, QString persona, bool todo, QStringList modulos)
{
    Json cuerpo = Json::object();
    cuerpo["todo"] = todo;
    Json lista = Json::array();
    for (const QString& m : modulos)
        lista.push_back(json::s(m));
    cuerpo["modulos"] = std::move(lista);
    QCoro::Task<Json> envio = api.post(rutaPersona(persona, "permisos"), std::move(cuerpo));
    co_return co_await std::move(envio);
}

QCoro::Task<Json> quitarPersona(Api& api, QString persona)
{
    QCoro::Task<Json> envio = api.post(rutaPersona(persona, "quitar"), Json::object());
    co_return co_await std::move(envio);
}

QCoro::Task<Json> cerrarDispositivo(Api& api, QString dispositivo)
{
    const QString ruta = QStringLiteral("/cuenta/dispositivos/") + rutas::segmento(dispositivo) + QStringLiteral("/cerrar");
    QCoro::Task<Json> envio = api.post(ruta, Json::object());
    co_return co_await std::move(envio);
}

QCoro::Task<Json> exportar(Api& api)
{
    QCoro::Task<Json> pedido = api.get(QStringLiteral("/cuenta/exportar"), 60);
    // The answer is awaited here and then unwrapped: the caller gets the value under `datos`, not
    // the whole answer as in the other calls.
    const Json r = co_await std::move(pedido);
    co_return validar::presente(r, "datos");
}

} // namespace cuenta
