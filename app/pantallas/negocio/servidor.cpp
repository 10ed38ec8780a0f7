/*
 * Gathers the server requests of the business screens, so that they deal in plain functions and
 * not in paths and bodies. Small route functions build and encode the paths, and the coroutines
 * send them through Api and return the JSON, the bytes or nothing. No state is kept between calls.
 * Failures are left to reach the caller as exceptions, except for the 404 that contactos turns
 * into an answer.
 */
#include "pantallas/negocio/servidor.h"


#include "api.h"
#include "rutas.h"

namespace {

// Account 7 turns "/negocio" into "/negocio?cuenta=7"; without an account the path is unchanged.
// It adds its own "?", so the path given must not have a query yet.
QString conCuentaNegocio(QString ruta, std::optional<qint64> cuenta)
{
    if (cuenta)
        ruta += QStringLiteral("?cuenta=") + QString::number(*cuenta);
    return ruta;
}

} // namespace

namespace negocio {

QString rutaNegocio(std::optional<qint64> cuenta) { return conCuentaNegocio(QStringLiteral("/negocio"), cuenta); }

// As in the other coroutines here, the Api is held by reference across the wait, so it must
// outlive the task.
QCoro::Task<Json> hub(Api& api, std::optional<qint64> cuenta)
{
    QCoro::Task<Json> carga = api.get(rutaNegocio(cuenta));
    co_return co_await std::move(carga);
}

// The answer's content is dropped: finishing without an exception is the sign of success.
QCoro::Task<> quitarAviso(Api& api, qint64 servicio)
{
    QCoro::Task<Json> envio =
        api.post(QStringLiteral("/servicios/") + rutas::segmento(servicio) + QStringLiteral("/aviso/quitar"));
    co_await std::move(envio);
}

// The state is sent even when nothing else is, so the "?" has something after it. State "nuevo",
// search "ana" and account 7 give "/contactos?estado=nuevo&buscar=ana&cuenta=7". A kind that is
// set but empty is still sent, while an empty search is left out.
QString rutaContactos(const FiltroContactos& f)
{
    QStringList partes{QStringLiteral("estado=") + rutas::consultaFormulario(f.estado)};
    if (f.tipo)
        partes << QStringLiteral("tipo=") + rutas::consultaFormulario(*f.tipo);
    if (!f.buscar.isEmpty())
        partes << QStringLiteral("buscar=") + rutas::consultaFormulario(f.buscar);
    if (f.cuenta)
        partes << QStringLiteral("cuenta=") + QString::number(*f.cuenta);
    return QStringLiteral("/contactos?") + partes.join(u'&');
}

// Takes a path already built, such as the one from rutaContactos.
QCoro::Task<Json> contactos(Api& api, QString ruta)
{
    std::optional<Json> r;
    try {
        QCoro::Task<Json> carga = api.get(ruta, 25);
        r = co_await std::move(carga);
    } catch (const ApiError& e) {
        // A 404 becomes {"disponible": false}, which the screen can tell from an empty list; other
        // errors go on to the caller.
        if (e.codigo != 404)
            throw;
    }
    if (!r)
        co_return Json{{"disponible", false}};
    co_return std::move(*r);
}

QString rutaCsvContactos(std::optional<qint64> cuenta) { return conCuentaNegocio(QStringLiteral("/contactos.csv"), cuenta); }

QCoro::Task<QByteArray> csvContactos(Api& api, std::optional<qint64> cuenta)
{
    QCoro::Task<QByteArray> carga = api.descargar(rutaCsvContactos(cuenta));
    co_return co_await std::move(carga);
}

QString rutaContacto(qint64 id) { return QStringLiteral("/contactos/") + rutas::segmento(id); }

// Reads the contact and then marks its notices as read. The order matters: if the load fails, the
// exception leaves before the marking and the notices stay as they were. The caller gets the
// contact after both requests have ended.
QCoro::Task<Json> contacto(Api& api, qint64 id)
{
    QCoro::Task<Json> carga = api.get(rutaContacto(id), 25);
    Json r = co_await std::move(carga);
    AvisosLeidos leidos;
    leidos.contacto = Json(id);
    QCoro::Task<void> marcar = api.avisosLeidos(leidos);
    co_await std::move(marcar);
    co_return r;
}

// Shares its path with notaContacto; the key in the body tells the two changes apart, and each
// sends just its own.
QCoro::Task<> estadoContacto(Api& api, qint64 id, QString estado)
{
    QCoro::Task<Json> envio = api.post(rutaContacto(id), Json{{"estado", json::s(estado)}});
    co_await std::move(envio);
}

QCoro::Task<> notaContacto(Api& api, qint64 id, QString nota)
{
    QCoro::Task<Json> envio = api.post(rutaContacto(id), Json{{"nota", json::s(nota)}});
    co_await std::move(envio);
}

QCoro::Task<> borrarContacto(Api& api, qint64 id)
{
    QCoro::Task<Json> envio = api.post(rutaContacto(id) + QStringLiteral("/borrar"));
    co_await std::move(envio);
}

QCoro::Task<Json> bandeja(Api& api)
{
    QCoro::Task<Json> carga = api.get(QStringLiteral("/negocio/bandeja"));
    co_return co_await std::move(carga);
}

// The id may come as a number or as text and is sent as text, so 12 travels as "12". An answer
// without "texto" gives an empty string, so the caller must be ready for no proposal.
QCoro::Task<QString> proponer(Api& api, QString tipo, Json id)
{
    QCoro::Task<Json> envio =
        api.post(QStringLiteral("/negocio/bandeja/proponer"), Json{{"tipo", json::s(tipo)}, {"id", json::s(json::comoTexto(id))}});
    const Json r = co_await std::move(envio);
    co_return json::textoSi(r, "texto").value_or(QString());
}

// Here the id goes as a JSON number and without a kind, unlike in proponer and atendido.
QCoro::Task<> responderCorreo(Api& api, qint64 id, QString texto)
{
    QCoro::Task<Json> envio = api.post(QStringLiteral("/negocio/bandeja/responder"), Json{{"id", id}, {"texto", json::s(texto)}});
    co_await std::move(envio);
}

QCoro::Task<> atendido(Api& api, QString tipo, Json id)
{
    QCoro::Task<Json> envio =
        api.post(QStringLiteral("/negocio/bandeja/hecho"), Json{{"tipo", json::s(tipo)}, {"id", json::s(json::comoTexto(id))}});
    co_await std::move(envio);
}

// The path carries refrescar=1 in every call; there is no variant without it.
QCoro::Task<Json> bandejaEquipo(Api& api)
{
    QCoro::Task<Json> carga = api.get(QStringLiteral("/equipo/bandeja?refrescar=1"), 25);
    co_return co_await std::move(carga);
}

// The id goes in the path and the action in the body. A text, as when replying, adds "texto" and
// raises the time limit from 30 to 45 seconds; marking as read sends none and keeps 30.
QCoro::Task<Json> webBandeja(Api& api, Json id, QString accion, std::optional<QString> texto)
{
    Json cuerpo{{"accion", json::s(accion)}};
    if (texto)
        cuerpo["texto"] = json::s(*texto);
    const int segundos = texto ? 45 : 30;
    QCoro::Task<Json> envio =
        api.post(QStringLiteral("/equipo/bandeja/web/") + rutas::segmento(json::comoTexto(id)), std::move(cuerpo), segundos);
    co_return co_await std::move(envio);
}

// The path is fixed, so the item is identified in the body by its origin and id together, the id
// keeping its JSON type. The limit is 70 seconds whatever the action.
QCoro::Task<Json> externaBandeja(Api& api, Json item, QString accion, std::optional<QString> texto)
{
    Json cuerpo{{"origen", json::en(item, "origen")}, {"id", json::en(item, "id")}, {"accion", json::s(accion)}};
    if (texto)
        cuerpo["texto"] = json::s(*texto);
    QCoro::Task<Json> envio = api.post(QStringLiteral("/equipo/bandeja/externa"), std::move(cuerpo), 70);
    co_return co_await std::move(envio);
}

QString rutaRespuestas(std::optional<qint64> cuenta) { return conCuentaNegocio(QStringLiteral("/negocio/respuestas"), cuenta); }

QCoro::Task<Json> respuestas(Api& api, std::optional<qint64> cuenta)
{
    QCoro::Task<Json> carga = api.get(rutaRespuestas(cuenta));
    co_return co_await std::move(carga);
}

// Posts to the same path that respuestas reads. The body is sent as given, so it must already hold
// the full state.
QCoro::Task<> guardarRespuestas(Api& api, std::optional<qint64> cuenta, Json cuerpo)
{
    QCoro::Task<Json> envio = api.post(rutaRespuestas(cuenta), std::move(cuerpo));
    co_await std::move(envio);
}

// The window is fixed at 14 days from `desde`, so the next one starts 14 days later. The date must
// be valid: Qt formats an invalid one as an empty string.
QString rutaAgenda(QDate desde)
{
    return QStringLiteral("/negocio/agenda?desde=") + desde.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("&dias=14");
}

QCoro::Task<Json> agenda(Api& api, QDate desde)
{
    QCoro::Task<Json> carga = api.get(rutaAgenda(desde));
    co_return co_await std::move(carga);
}

// No period leaves the parameter out, while a period that is set but empty is still sent as
// "periodo=".
QString rutaTickets(std::optional<QString> periodo)
{
    QString ruta = QStringLiteral("/negocio/tickets");
    if (periodo)
        ruta += QStringLiteral("?periodo=") + rutas::consultaFormulario(*periodo);
    return ruta;
}

QCoro::Task<Json> tickets(Api& api, std::optional<QString> periodo)
{
    QCoro::Task<Json> carga = api.get(rutaTickets(std::move(periodo)));
    co_return co_await std::move(carga);
}

// The file is moved into the request under the field name "archivo", so the caller's copy is not
// needed while it uploads.
QCoro::Task<Json> subirTicket(Api& api, Adjunto archivo)
{
    QCoro::Task<Json> envio = api.subir(QStringLiteral("/negocio/tickets"), {{QStringLiteral("archivo"), std::move(archivo)}});
    co_return co_await std::move(envio);
}

QCoro::Task<> guardarTicket(Api& api, qint64 id, Json revision)
{
    QCoro::Task<Json> envio = api.post(QStringLiteral("/negocio/tickets/") + rutas::segmento(id), std::move(revision));
    co_await std::move(envio);
}

QCoro::Task<> borrarTicket(Api& api, qint64 id)
{
    QCoro::Task<Json> envio =
        api.post(QStringLiteral("/negocio/tickets/") + rutas::segmento(id) + QStringLiteral("/borrar"));
    co_await std::move(envio);
}

// Gives just the path; the download is left to the caller.
QString rutaArchivoTicket(qint64 id)
{
    return QStringLiteral("/negocio/tickets/") + rutas::segmento(id) + QStringLiteral("/archivo");
}

// The search is not trimmed here, so a single space still counts as one and adds "q".
QString rutaMisClientes(QString buscar)
{
    QString ruta = QStringLiteral("/negocio/clientes");
    if (!buscar.isEmpty())
        ruta += QStringLiteral("?q=") + rutas::consulta(buscar);
    return ruta;
}

QCoro::Task<Json> misClientes(Api& api, QString buscar)
{
    QCoro::Task<Json> carga = api.get(rutaMisClientes(std::move(buscar)));
    co_return co_await std::move(carga);
}

// Takes no search text, so the export does not follow the filter of misClientes.
QCoro::Task<QByteArray> csvMisClientes(Api& api)
{
    QCoro::Task<QByteArray> carga = api.descargar(QStringLiteral("/negocio/clientes.csv"));
    co_return co_await std::move(carga);
}

// The id is text here, so it passes through segmento to stand as one part of the path; the note
// and delete requests add their ending after it.
QString rutaMiCliente(QString id) { return QStringLiteral("/negocio/clientes/") + rutas::segmento(id); }

QCoro::Task<Json> miCliente(Api& api, QString id)
{
    QCoro::Task<Json> carga = api.get(rutaMiCliente(std::move(id)));
    co_return co_await std::move(carga);
}

QCoro::Task<> notaMiCliente(Api& api, QString id, QString nota)
{
    QCoro::Task<Json> envio = api.post(rutaMiCliente(std::move(id)) + QStringLiteral("/nota"), Json{{"nota", json::s(nota)}});
    co_await std::move(envio);
}

QCoro::Task<> borrarMiCliente(Api& api, QString id)
{
    QCoro::Task<Json> envio = api.post(rutaMiCliente(std::move(id)) + QStringLiteral("/borrar"));
    co_await std::move(envio);
}

QCoro::Task<Json> objetivos(Api& api)
{
    QCoro::Task<Json> carga = api.get(QStringLiteral("/negocio/objetivos"));
    co_return co_await std::move(carga);
}

// The goals are sent as given, under the month they belong to; their shape is up to the caller.
QCoro::Task<> guardarObjetivos(Api& api, QString mes, Json metas)
{
    QCoro::Task<Json> envio = api.post(QStringLiteral("/negocio/objetivos"), Json{{"mes", json::s(mes)}, {"metas", std::move(metas)}});
    co_await std::move(envio);
}

QCoro::Task<Json> promociones(Api& api)
{
    QCoro::Task<Json> carga = api.get(QStringLiteral("/negocio/promociones"));
    co_return co_await std::move(carga);
}

QCoro::Task<> pararPromocion(Api& api, QString id)
{
    QCoro::Task<Json> envio = api.post(QStringLiteral("/negocio/promociones/") + rutas::segmento(id) + QStringLiteral("/parar"));
    co_await std::move(envio);
}

// Unlike pararPromocion, it returns the server's answer for the caller to use.
QCoro::Task<Json> nuevaPromocion(Api& api, Json cuerpo)
{
    QCoro::Task<Json> envio = api.post(QStringLiteral("/negocio/promociones"), std::move(cuerpo));
    co_return co_await std::move(envio);
}

QCoro::Task<Json> horariosEspeciales(Api& api)
{
    QCoro::Task<Json> carga = api.get(QStringLiteral("/negocio/horarios-especiales"));
    co_return co_await std::move(carga);
}

QCoro::Task<> quitarHorarioEspecial(Api& api, QString id)
{
    QCoro::Task<Json> envio = api.post(QStringLiteral("/negocio/horarios-especiales/") + rutas::segmento(id) + QStringLiteral("/borrar"));
    co_await std::move(envio);
}

// Creates on the same path that horariosEspeciales reads, and returns the answer; removing one
// needs its id in the path.
QCoro::Task<Json> nuevoHorarioEspecial(Api& api, Json cuerpo)
{
    QCoro::Task<Json> envio = api.post(QStringLiteral("/negocio/horarios-especiales"), std::move(cuerpo));
    co_return co_await std::move(envio);
}

// Sends no body and drops the answer, so the caller has to load the hub again to see the new
// reading.
QCoro::Task<> leerResenas(Api& api)
{
    QCoro::Task<Json> envio = api.post(QStringLiteral("/negocio/resenas"));
    co_await std::move(envio);
}

} // namespace negocio
