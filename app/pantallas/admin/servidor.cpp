/*
 * Builds the paths of the administration console and runs its GETs as coroutines that yield the
 * answer's Json. The reads share leerAdmin, and those of lists and of single records then pass the
 * answer through a shape check, which returns it unchanged or throws ApiError. A malformed answer
 * therefore reaches the caller the same way as a rejected request. The hub and the board are
 * handed on as they come, so their readers must cope with missing keys.
 */
#include "pantallas/admin/servidor.h"


#include "api.h"
#include "rutas.h"

namespace {

// Carries status 200 because the request itself succeeded and just the shape of its body is wrong.
// An answer that is not an object is replaced by an empty one, so the error's data can be read by
// key in either case.
[[noreturn]] void respuestaRotaAdmin(const Json& r)
{
    throw ApiError(Api::mensajeDe(Json::object(), 200), 200, r.is_object() ? r : Json::object());
}

// A list the answer may leave out, but never send as something else.
Json listaOpcionalAdmin(Json r, std::string_view clave)
{
    const Json& v = json::en(r, clave);
    if (!v.is_null() && !v.is_array())
        respuestaRotaAdmin(r);
    return r;
}

// Stricter than the list check: a missing or null key throws too, since a record page has nothing
// to show without its record.
Json mapaExigidoAdmin(Json r, std::string_view clave)
{
    if (!json::en(r, clave).is_object())
        respuestaRotaAdmin(r);
    return r;
}

// The path is taken by value so that it lives in the coroutine's frame; `api` is a reference and
// must outlive the task.
QCoro::Task<Json> leerAdmin(Api& api, QString ruta)
{
    QCoro::Task<Json> carga = api.get(std::move(ruta));
    co_return co_await std::move(carga);
}

} // namespace

namespace admin {

QString rutaUsuario(qint64 id, const QString& accion) { return QStringLiteral("/admin/usuarios/") + rutas::segmento(id) + accion; }

QString rutaCuenta(qint64 id, const QString& accion) { return QStringLiteral("/admin/cuentas/") + rutas::segmento(id) + accion; }

QString rutaServicio(qint64 id) { return QStringLiteral("/admin/servicios/") + rutas::segmento(id); }

// A blank search keeps its key: the path then ends in "&q=".
QString rutaUsuarios(const QString& grupo, const QString& busqueda)
{
    return QStringLiteral("/admin/usuarios?grupo=") + rutas::consultaFormulario(grupo) + QStringLiteral("&q=")
        + rutas::consultaFormulario(busqueda.trimmed());
}

QString rutaCuentas(bool cerradas, const QString& busqueda)
{
    return QStringLiteral("/admin/cuentas?cerradas=") + (cerradas ? QStringLiteral("true") : QStringLiteral("false"))
        + QStringLiteral("&q=") + rutas::consultaFormulario(busqueda.trimmed());
}

QCoro::Task<Json> resumen(Api& api)
{
    QCoro::Task<Json> carga = leerAdmin(api, QStringLiteral("/admin"));
    co_return co_await std::move(carga);
}

QCoro::Task<Json> usuarios(Api& api, QString grupo, QString busqueda)
{
    QCoro::Task<Json> carga = leerAdmin(api, rutaUsuarios(grupo, busqueda));
    co_return listaOpcionalAdmin(co_await std::move(carga), "usuarios");
}

QCoro::Task<Json> cuentas(Api& api, bool cerradas, QString busqueda)
{
    QCoro::Task<Json> carga = leerAdmin(api, rutaCuentas(cerradas, busqueda));
    co_return listaOpcionalAdmin(co_await std::move(carga), "cuentas");
}

QCoro::Task<Json> usuario(Api& api, qint64 id)
{
    QCoro::Task<Json> carga = leerAdmin(api, rutaUsuario(id));
    co_return mapaExigidoAdmin(co_await std::move(carga), "usuario");
}

QCoro::Task<Json> cuenta(Api& api, qint64 id)
{
    QCoro::Task<Json> carga = leerAdmin(api, rutaCuenta(id));
    co_return mapaExigidoAdmin(co_await std::move(carga), "cuenta");
}

QCoro::Task<Json> servicio(Api& api, qint64 id)
{
    QCoro::Task<Json> carga = leerAdmin(api, rutaServicio(id));
    co_return mapaExigidoAdmin(co_await std::move(carga), "servicio");
}

} // namespace admin

namespace admin {

// No zone and an empty zone differ: the first gives the bare path, the second still adds "?zona=".
QString rutaTablero(const std::optional<QString>& zona)
{
    QString r = QStringLiteral("/equipo/tablero");
    if (zona)
        r += QStringLiteral("?zona=") + rutas::consulta(*zona);
    return r;
}

QString rutaAsignar(qint64 peticion)
{
    return QStringLiteral("/equipo/tablero/peticiones/") + rutas::segmento(peticion) + QStringLiteral("/asignar");
}

QCoro::Task<Json> tablero(Api& api, std::optional<QString> zona)
{
    QCoro::Task<Json> carga = leerAdmin(api, rutaTablero(zona));
    co_return co_await std::move(carga);
}

} // namespace admin
