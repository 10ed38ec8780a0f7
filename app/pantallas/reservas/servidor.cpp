/*
 * Builds the paths and JSON bodies of the bookings, voucher, loyalty and menu requests and hands
 * back the server's answers as tasks. Writes go through postReservas, or through postReservasEn
 * when an id sits inside the path; reads await the GET themselves and check the answer's shape
 * before returning it, apart from huecos, which reduces it to a list of texts. Nothing is kept
 * between calls. Functions that only forward a task are plain functions, while the voucher calls
 * that can refuse a code are coroutines, so that the refusal reaches the caller through the await.
 */
#include "pantallas/reservas/servidor.h"


#include "api.h"
#include "destino.h"
#include "rutas.h"
#include "validar.h"

namespace reservas {

namespace {

// Path and body are taken by value because the coroutine can outlive the caller's expression; a
// call without a body sends an empty object.
QCoro::Task<Json> postReservas(Api& api, QString ruta, Json cuerpo = Json::object())
{
    QCoro::Task<Json> envio = api.post(std::move(ruta), std::move(cuerpo));
    co_return co_await std::move(envio);
}

// `antes` + the id as one segment + `despues`, built inside the task: an id that cannot be a
// segment fails the task like any refused request, and nothing is sent.
QCoro::Task<Json> postReservasEn(Api& api, QString antes, QString id, QString despues = {}, Json cuerpo = Json::object())
{
    // With antes "/reservas/", id "12" and despues "/resena" the path is "/reservas/12/resena".
    const QString ruta = antes + rutas::segmento(id) + despues;
    QCoro::Task<Json> envio = api.post(ruta, std::move(cuerpo));
    co_return co_await std::move(envio);
}

} // namespace

// 5 March 2025 gives "2025-03-05"; an invalid date gives an empty string, as QDate::toString does.
QString diaTexto(const QDate& dia) { return dia.toString(QStringLiteral("yyyy-MM-dd")); }

bool codigoBonoValido(const QString& codigo) { return Destino::esCodigo(codigo); }

// Throws directly and not through a task, so the coroutines below call it in their own body.
// `accion` is appended as it stands and brings its own slash, as in "/gastar".
QString rutaBono(const QString& codigo, const QString& accion)
{
    if (!codigoBonoValido(codigo))
        throw ApiError(QString::fromUtf8(kCodigoNoValido), 400);
    return QStringLiteral("/bonos/") + rutas::segmento(codigo) + accion;
}

// A list, a null or a plain value where an object is due goes to validar::rota, so the check has
// to sit before the co_return.
QCoro::Task<Json> leerReservas(Api& api)
{
    QCoro::Task<Json> carga = api.get(QStringLiteral("/reservas"));
    Json r = co_await std::move(carga);
    if (!r.is_object())
        validar::rota(r);
    co_return r;
}

// Shares its path with guardarAjustes; the key in the body, `abierta` or `datos`, tells the two
// writes apart.
QCoro::Task<Json> abrirReservas(Api& api, bool abierta)
{
    return postReservas(api, QStringLiteral("/reservas/ajustes"), Json{{"abierta", abierta}});
}

QCoro::Task<Json> guardarAjustes(Api& api, Json datos)
{
    return postReservas(api, QStringLiteral("/reservas/ajustes"), Json{{"datos", std::move(datos)}});
}

// The empty third part ends the path at the id itself: id "12" posts to "/reservas/12".
QCoro::Task<Json> cambiarEstado(Api& api, QString id, QString estado)
{
    return postReservasEn(api, QStringLiteral("/reservas/"), std::move(id), {}, Json{{"estado", json::s(estado)}});
}

QCoro::Task<Json> devolverSenal(Api& api, QString id)
{
    return postReservasEn(api, QStringLiteral("/reservas/"), std::move(id), QStringLiteral("/devolver-senal"));
}

QCoro::Task<Json> pedirResena(Api& api, QString id) { return postReservasEn(api, QStringLiteral("/reservas/"), std::move(id), QStringLiteral("/resena")); }

// The slash is added here, so `accion` is the bare word: id "7" with "avisar" posts to
// "/reservas/espera/7/avisar".
QCoro::Task<Json> accionEspera(Api& api, QString id, QString accion)
{
    return postReservasEn(api, QStringLiteral("/reservas/espera/"), std::move(id), QLatin1Char('/') + accion);
}

QString rutaHuecos(const QString& servicio, QDate dia)
{
    return QStringLiteral("/reservas/huecos?servicio=") + rutas::consulta(servicio) + QStringLiteral("&dia=") + rutas::consulta(diaTexto(dia));
}

// Gives one text per entry of `horas`, in the answer's order; nothing is sorted or filtered here.
QCoro::Task<QStringList> huecos(Api& api, QString servicio, QDate dia)
{
    QCoro::Task<Json> carga = api.get(rutaHuecos(servicio, dia));
    const Json r = co_await std::move(carga);
    QStringList horas;
    for (const Json& h : json::lista(r, "horas"))
        horas << json::comoTexto(h);
    co_return horas;
}

// Only the name and the phone are trimmed; the service and the hour go as the caller passed them.
QCoro::Task<Json> nuevaReserva(Api& api, QString servicio, QDate dia, QString hora, QString nombre, QString telefono)
{
    Json cuerpo = {{"servicio", json::s(servicio)},
                   {"dia", json::s(diaTexto(dia))},
                   {"hora", json::s(hora)},
                   {"nombre", json::s(nombre.trimmed())},
                   {"telefono", json::s(telefono.trimmed())}};
    return postReservas(api, QStringLiteral("/reservas/nueva"), std::move(cuerpo));
}

QCoro::Task<Json> conectarCobros(Api& api) { return postReservas(api, QStringLiteral("/reservas/cobros/conectar")); }

QCoro::Task<Json> mirarCobros(Api& api) { return postReservas(api, QStringLiteral("/reservas/cobros/mirar")); }

// The search is trimmed before the test, so three spaces give plain "/bonos" and " ana " gives
// "/bonos?q=ana".
QString rutaBonos(const QString& busqueda)
{
    const QString q = busqueda.trimmed();
    return q.isEmpty() ? QStringLiteral("/bonos") : QStringLiteral("/bonos?q=") + rutas::consultaFormulario(q);
}

QCoro::Task<Json> leerBonos(Api& api, QString busqueda)
{
    QCoro::Task<Json> carga = api.get(rutaBonos(busqueda));
    Json r = co_await std::move(carga);
    if (!r.is_object())
        validar::rota(r);
    co_return r;
}

QCoro::Task<Json> vender(Api& api, Json venta) { return postReservas(api, QStringLiteral("/bonos/vender"), std::move(venta)); }

QCoro::Task<Json> leerBono(Api& api, QString codigo)
{
    const QString ruta = rutaBono(codigo);
    QCoro::Task<Json> carga = api.get(ruta);
    Json r = co_await std::move(carga);
    validar::mapa(r, "bono");
    co_return r;
}

// A coroutine and not a plain forward because rutaBono may throw: the error then comes out of the
// await, like a server's refusal, and not out of the call itself.
QCoro::Task<Json> gastar(Api& api, QString codigo, Json cantidad)
{
    const QString ruta = rutaBono(codigo, QStringLiteral("/gastar"));
    QCoro::Task<Json> envio = postReservas(api, ruta, Json{{"cantidad", std::move(cantidad)}});
    co_return co_await std::move(envio);
}

// Addresses one use by its own id and not by the voucher's code, so rutaBono's check plays no
// part.
QCoro::Task<Json> deshacerUso(Api& api, QString id)
{
    return postReservasEn(api, QStringLiteral("/bonos/usos/"), std::move(id), QStringLiteral("/deshacer"));
}

QCoro::Task<Json> devolverBono(Api& api, QString codigo)
{
    const QString ruta = rutaBono(codigo, QStringLiteral("/devolver"));
    QCoro::Task<Json> envio = postReservas(api, ruta);
    co_return co_await std::move(envio);
}

QCoro::Task<Json> guardarOfertas(Api& api, Json cuerpo)
{
    return postReservas(api, QStringLiteral("/bonos/ofertas"), std::move(cuerpo));
}

// Trims like rutaBonos, but the parameter is `buscar` and the encoder is consulta, not
// consultaFormulario.
QString rutaFidelizacion(const QString& busqueda)
{
    const QString q = busqueda.trimmed();
    return q.isEmpty() ? QStringLiteral("/negocio/fidelizacion") : QStringLiteral("/negocio/fidelizacion?buscar=") + rutas::consulta(q);
}

QCoro::Task<Json> leerFidelizacion(Api& api, QString busqueda)
{
    QCoro::Task<Json> carga = api.get(rutaFidelizacion(busqueda));
    Json r = co_await std::move(carga);
    if (!r.is_object())
        validar::rota(r);
    co_return r;
}

// The code is not held to the 24-character rule of vouchers, because shorter codes are valid here.
QCoro::Task<Json> tarjetaPorCodigo(Api& api, QString codigo)
{
    QCoro::Task<Json> carga = api.get(QStringLiteral("/negocio/fidelizacion/tarjeta/") + rutas::segmento(codigo.trimmed()));
    Json r = co_await std::move(carga);
    validar::mapa(r, "tarjeta");
    co_return r;
}

QCoro::Task<Json> nuevaTarjeta(Api& api, QString nombre, QString telefono, QString email)
{
    return postReservas(api, QStringLiteral("/negocio/fidelizacion/tarjetas"),
                        Json{{"nombre", json::s(nombre.trimmed())}, {"telefono", json::s(telefono.trimmed())}, {"email", json::s(email.trimmed())}});
}

// Sends all four settings on each call, so a caller changing one must pass the current values of
// the others.
QCoro::Task<Json> guardarFidelizacion(Api& api, bool activa, qint64 sellos, QString premio, QString condiciones)
{
    return postReservas(api, QStringLiteral("/negocio/fidelizacion/ajustes"),
                        Json{{"activa", activa},
                             {"sellos", sellos},
                             {"premio", json::s(premio.trimmed())},
                             {"condiciones", json::s(condiciones.trimmed())}});
}

// `otra` is left out when false, not sent as false: a first stamp posts {}, a resent one {"otra":
// true}.
QCoro::Task<Json> accionTarjeta(Api& api, QString id, QString accion, bool otra)
{
    Json cuerpo = Json::object();
    if (otra)
        cuerpo["otra"] = true;
    return postReservasEn(api, QStringLiteral("/negocio/fidelizacion/tarjetas/"), std::move(id), QLatin1Char('/') + accion,
                          std::move(cuerpo));
}

namespace {

// A null account adds no query; one that reads as "12" gives "/negocio/carta?cuenta=12".
QString rutaCarta(const Json& cuenta)
{
    return QStringLiteral("/negocio/carta")
        + (cuenta.is_null() ? QString() : QStringLiteral("?cuenta=") + rutas::consulta(json::comoTexto(cuenta)));
}

} // namespace

QCoro::Task<Json> leerCarta(Api& api, Json cuenta)
{
    QCoro::Task<Json> carga = api.get(rutaCarta(cuenta));
    Json r = co_await std::move(carga);
    if (!r.is_object())
        validar::rota(r);
    co_return r;
}

QCoro::Task<Json> guardarCarta(Api& api, Json cuenta, Json productos)
{
    // The path is built first because `cuenta` is moved into the body below; the account travels
    // in both places.
    const QString ruta = rutaCarta(cuenta);
    Json cuerpo = {{"productos", std::move(productos)}};
    if (!cuenta.is_null())
        cuerpo["cuenta"] = std::move(cuenta);
    return postReservas(api, ruta, std::move(cuerpo));
}

// Unlike the menu calls, the account goes only in the body, and an empty optional leaves the key
// out.
QCoro::Task<Json> escribirFicha(Api& api, std::optional<qint64> cuenta, Json datos)
{
    Json cuerpo = {{"datos", std::move(datos)}};
    if (cuenta)
        cuerpo["cuenta"] = *cuenta;
    return postReservas(api, QStringLiteral("/negocio/ficha"), std::move(cuerpo));
}

} // namespace reservas
