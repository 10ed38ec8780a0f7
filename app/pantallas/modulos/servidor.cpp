/*
 * Turns typed arguments into requests to the business endpoints and hands back the reply as Json.
 * Changes go through enviarModulos, which posts a body and returns the answer unchecked, except
 * for the photo upload, which sends a form. Reads go through leerMapaModulos or equipo, which
 * throw an ApiError when the reply is not a map, so a screen can look up keys in what it receives.
 * Optional values are mostly left out of the body instead of being sent as null.
 */
#include "pantallas/modulos/servidor.h"

#include <cmath>

#include "api.h"
#include "rutas.h"
#include "pantallas/modulos/modulos_pago.h"

namespace modulos {

namespace {

// `accion` brings its own leading slash: base "turnos", id 7 and "/borrar" give
// /negocio/turnos/7/borrar, and without an action the path ends at the id.
QString rutaNegocio(const QString& base, qint64 id, const QString& accion = {})
{
    return QStringLiteral("/negocio/") + base + QLatin1Char('/') + rutas::segmento(id) + accion;
}

// The path and the body are taken by value so that the coroutine's frame owns them: the callers
// build them as locals and return before the request ends.
QCoro::Task<Json> enviarModulos(Api& api, QString ruta, Json cuerpo)
{
    QCoro::Task<Json> envio = api.post(std::move(ruta), std::move(cuerpo));
    co_return co_await envio;
}

} // namespace

QCoro::Task<Json> equipo(Api& api, QDate lunes)
{
    QCoro::Task<Json> carga = api.get(QStringLiteral("/negocio/equipo?semana=") + rutas::consulta(_iso(lunes)));
    Json r = co_await carga;
    // The request itself succeeded, so the error carries status 200, with the message that Api
    // derives from an empty object.
    if (!r.is_object())
        throw ApiError(Api::mensajeDe(Json::object(), 200), 200);
    co_return r;
}

QCoro::Task<Json> fichar(Api& api, Json cuerpo) { return enviarModulos(api, QStringLiteral("/negocio/fichar"), std::move(cuerpo)); }

// This is not a coroutine: the body is complete before the task is returned, and enviarModulos
// takes it over. `forzar` is sent only when true, never as false.
QCoro::Task<Json> ponerTurno(Api& api, NuevoTurno turno)
{
    Json cuerpo = Json::object();
    cuerpo["user_id"] = turno.persona;
    cuerpo["inicio"] = json::s(_fechaHora(turno.inicio));
    cuerpo["fin"] = json::s(_fechaHora(turno.fin));
    if (turno.forzar)
        cuerpo["forzar"] = true;
    return enviarModulos(api, QStringLiteral("/negocio/turnos"), std::move(cuerpo));
}

QCoro::Task<Json> quitarTurno(Api& api, qint64 id)
{
    return enviarModulos(api, rutaNegocio(QStringLiteral("turnos"), id, QStringLiteral("/borrar")), Json::object());
}

QCoro::Task<Json> pedirCambio(Api& api, qint64 turno, qint64 aPersona)
{
    return enviarModulos(api, rutaNegocio(QStringLiteral("turnos"), turno, QStringLiteral("/cambio")), Json{{"a_user_id", aPersona}});
}

// `cambio` is the id of the change request, not of the shift that pedirCambio names.
QCoro::Task<Json> decidirCambio(Api& api, qint64 cambio, bool si)
{
    return enviarModulos(api, rutaNegocio(QStringLiteral("cambios"), cambio), Json{{"si", si}});
}

QCoro::Task<Json> pedirLibres(Api& api, NuevosLibres libres)
{
    Json cuerpo = Json::object();
    cuerpo["desde"] = json::s(_iso(libres.desde));
    cuerpo["hasta"] = json::s(_iso(libres.hasta));
    cuerpo["tipo"] = json::s(libres.tipo);
    // The text sent is the trimmed one, so spaces around a note are dropped too.
    if (const QString nota = libres.nota.trimmed(); !nota.isEmpty())
        cuerpo["nota"] = json::s(nota);
    // Without a person the key is absent, not null.
    if (libres.persona)
        cuerpo["user_id"] = *libres.persona;
    return enviarModulos(api, QStringLiteral("/negocio/dias-libres"), std::move(cuerpo));
}

QCoro::Task<Json> anularLibres(Api& api, qint64 id)
{
    return enviarModulos(api, rutaNegocio(QStringLiteral("dias-libres"), id, QStringLiteral("/anular")), Json::object());
}

// The reason does not depend on the decision: one given along with a yes is sent as well.
QCoro::Task<Json> decidirLibres(Api& api, qint64 id, bool si, QString motivo)
{
    Json cuerpo = Json::object();
    cuerpo["si"] = si;
    if (const QString m = motivo.trimmed(); !m.isEmpty())
        cuerpo["motivo"] = json::s(m);
    return enviarModulos(api, rutaNegocio(QStringLiteral("dias-libres"), id), std::move(cuerpo));
}

// The tasks keep their order, each wrapped as an object with a "texto" key. The name is trimmed
// here, while the tasks go out as given.
QCoro::Task<Json> nuevaLista(Api& api, QString nombre, QString momento, QStringList tareas)
{
    // Starting from an array makes an empty task list go out as [] and not as null.
    Json items = Json::array();
    for (const QString& tarea : tareas)
        items.push_back(Json{{"texto", json::s(tarea)}});
    Json cuerpo = Json::object();
    cuerpo["nombre"] = json::s(nombre.trimmed());
    cuerpo["momento"] = json::s(momento);
    cuerpo["items"] = std::move(items);
    return enviarModulos(api, QStringLiteral("/negocio/listas"), std::move(cuerpo));
}

QCoro::Task<Json> quitarLista(Api& api, qint64 id)
{
    return enviarModulos(api, rutaNegocio(QStringLiteral("listas"), id, QStringLiteral("/borrar")), Json::object());
}

// `i` is kept as Json so that its type survives the round trip: a number goes back as a number and
// a string as a string.
QCoro::Task<Json> marcarTarea(Api& api, qint64 lista, Json i, bool hecho)
{
    Json cuerpo = Json::object();
    cuerpo["i"] = std::move(i);
    cuerpo["hecho"] = hecho;
    return enviarModulos(api, rutaNegocio(QStringLiteral("listas"), lista, QStringLiteral("/marcar")), std::move(cuerpo));
}

// The form's fields are text, so `i` is converted here, unlike in marcarTarea. `hecho` is fixed,
// so this call can only tick a task; unticking goes through marcarTarea.
QCoro::Task<Json> marcarConFoto(Api& api, qint64 lista, Json i, Adjunto foto)
{
    QMap<QString, QString> campos;
    campos.insert(QStringLiteral("i"), json::comoTexto(i));
    campos.insert(QStringLiteral("hecho"), QStringLiteral("1"));
    QCoro::Task<Json> subida = api.subir(rutaNegocio(QStringLiteral("listas"), lista, QStringLiteral("/marcar")),
                                         {{QStringLiteral("foto"), std::move(foto)}}, std::move(campos));
    co_return co_await subida;
}

QCoro::Task<Json> fijarSitio(Api& api, double lat, double lng, int radio, std::optional<QString> local)
{
    Json cuerpo = Json::object();
    cuerpo["lat"] = lat;
    cuerpo["lng"] = lng;
    cuerpo["radio"] = radio;
    // No value and an empty value differ: an absent `local` leaves the key out, while an empty
    // string is sent as one.
    if (local)
        cuerpo["local_id"] = json::s(*local);
    return enviarModulos(api, QStringLiteral("/negocio/sitio-fichaje"), std::move(cuerpo));
}

QCoro::Task<Json> quitarSitio(Api& api, QString local)
{
    return enviarModulos(api, QStringLiteral("/negocio/sitio-fichaje/quitar"), Json{{"local_id", json::s(local)}});
}

// The note is sent even when it is empty, unlike in pedirLibres and decidirLibres.
QCoro::Task<Json> apuntarFichaje(Api& api, qint64 persona, QString tipo, QDateTime at, QString nota)
{
    Json cuerpo = Json::object();
    cuerpo["user_id"] = persona;
    cuerpo["tipo"] = json::s(tipo);
    cuerpo["at"] = json::s(_fechaHora(at));
    cuerpo["nota"] = json::s(nota.trimmed());
    return enviarModulos(api, QStringLiteral("/negocio/fichajes"), std::move(cuerpo));
}

namespace {

// Makes the same check as equipo, for reads whose path is already complete.
QCoro::Task<Json> leerMapaModulos(Api& api, QString ruta)
{
    QCoro::Task<Json> carga = api.get(std::move(ruta));
    Json r = co_await carga;
    if (!r.is_object())
        throw ApiError(Api::mensajeDe(Json::object(), 200), 200);
    co_return r;
}

// A number as the server reads it: whole values without decimals.
Json numeroModulos(double v)
{
    // 3.0 goes out as 3 and 2.5 stays 2.5. The bound of 1e15 keeps the cast well inside the range
    // of qint64, in which a double still holds whole numbers exactly. NaN and infinity fail the
    // first test and are never cast, which would be undefined.
    if (std::isfinite(v) && v == std::trunc(v) && std::abs(v) < 1e15)
        return static_cast<qint64>(v);
    return v;
}

} // namespace

QCoro::Task<Json> pedidos(Api& api) { return leerMapaModulos(api, QStringLiteral("/negocio/pedidos")); }

QCoro::Task<Json> estadoPedido(Api& api, qint64 id, QString estado)
{
    return enviarModulos(api, rutaNegocio(QStringLiteral("pedidos"), id, QStringLiteral("/estado")), Json{{"estado", json::s(estado)}});
}

// Exactly one of the two keys is sent, and `mas` wins: with `mas` 10 any `hora` is ignored.
QCoro::Task<Json> llegadaPedido(Api& api, qint64 id, std::optional<int> mas, QString hora)
{
    Json cuerpo = Json::object();
    if (mas)
        cuerpo["mas"] = *mas;
    else
        cuerpo["hora"] = json::s(hora);
    return enviarModulos(api, rutaNegocio(QStringLiteral("pedidos"), id, QStringLiteral("/llegada")), std::move(cuerpo));
}

QCoro::Task<Json> llegandoPedido(Api& api, qint64 id)
{
    return enviarModulos(api, rutaNegocio(QStringLiteral("pedidos"), id, QStringLiteral("/llegando")), Json::object());
}

QCoro::Task<Json> guardarDomicilio(Api& api, Json cuerpo)
{
    return enviarModulos(api, QStringLiteral("/negocio/domicilio"), std::move(cuerpo));
}

QCoro::Task<Json> mostrador(Api& api) { return leerMapaModulos(api, QStringLiteral("/negocio/mostrador")); }

// Reservations live outside /negocio/, so rutaNegocio does not serve here.
QCoro::Task<Json> estadoReserva(Api& api, qint64 id, QString estado)
{
    return enviarModulos(api, QStringLiteral("/reservas/") + rutas::segmento(id), Json{{"estado", json::s(estado)}});
}

QCoro::Task<Json> stock(Api& api) { return leerMapaModulos(api, QStringLiteral("/negocio/stock")); }

// The id decides between creating and changing. Without one, a quantity of 12 is posted to
// /negocio/stock; with id 7 the post goes to /negocio/stock/7 and `cantidad` is ignored.
QCoro::Task<Json> guardarProducto(Api& api, std::optional<qint64> id, QString nombre, QString unidad, double minimo, double cantidad)
{
    Json cuerpo = Json::object();
    cuerpo["nombre"] = json::s(nombre.trimmed());
    cuerpo["unidad"] = json::s(unidad.trimmed());
    cuerpo["minimo"] = numeroModulos(minimo);
    // A quantity moves only through movements once the product exists.
    if (!id)
        cuerpo["cantidad"] = numeroModulos(cantidad);
    return enviarModulos(api, id ? rutaNegocio(QStringLiteral("stock"), *id) : QStringLiteral("/negocio/stock"), std::move(cuerpo));
}

// `cambio` is a signed difference, not the new total: -1 takes one unit off.
QCoro::Task<Json> moverStock(Api& api, qint64 id, double cambio)
{
    return enviarModulos(api, rutaNegocio(QStringLiteral("stock"), id, QStringLiteral("/mover")), Json{{"cambio", numeroModulos(cambio)}});
}

QCoro::Task<Json> borrarProducto(Api& api, qint64 id)
{
    return enviarModulos(api, rutaNegocio(QStringLiteral("stock"), id, QStringLiteral("/borrar")), Json::object());
}

QCoro::Task<Json> historialStock(Api& api, qint64 id)
{
    return leerMapaModulos(api, rutaNegocio(QStringLiteral("stock"), id, QStringLiteral("/historial")));
}

QCoro::Task<Json> locales(Api& api) { return leerMapaModulos(api, QStringLiteral("/negocio/locales")); }

// All three fields are sent on a change too, so a field cleared in the form reaches the server as
// an empty string.
QCoro::Task<Json> guardarLocal(Api& api, std::optional<qint64> id, QString nombre, QString direccion, QString telefono)
{
    Json cuerpo = Json::object();
    cuerpo["nombre"] = json::s(nombre.trimmed());
    cuerpo["direccion"] = json::s(direccion.trimmed());
    cuerpo["telefono"] = json::s(telefono.trimmed());
    return enviarModulos(api, id ? rutaNegocio(QStringLiteral("locales"), *id) : QStringLiteral("/negocio/locales"), std::move(cuerpo));
}

QCoro::Task<Json> quitarLocal(Api& api, qint64 id)
{
    return enviarModulos(api, rutaNegocio(QStringLiteral("locales"), id, QStringLiteral("/quitar")), Json::object());
}

// Only builds the path; the download is up to the caller. The month is encoded because it is a
// query value.
QString rutaRegistro(const QString& mes)
{
    return QStringLiteral("/negocio/equipo/informe?mes=") + rutas::consulta(mes) + QStringLiteral("&formato=csv");
}

// Here the month goes in unencoded, since this is a file name and not part of an address.
QString nombreRegistro(const QString& mes) { return QStringLiteral("registro-jornada-") + mes + QStringLiteral(".csv"); }

} // namespace modulos
