/*
 * Turns each operation of the payments area into a request through Api and hands back the answer,
 * or the one field of it the screen needs. The functions keep no state between calls: small
 * helpers build the path, a Json object or a set of form fields makes the body, and the awaited
 * answer is passed on whole, checked, or reduced to a text. Failures travel as ApiError
 * exceptions, which come out where the caller awaits the task. The answers that get a shape check
 * here fail through that same type, so a caller handles both in one place.
 */
#include "pantallas/pagos/servidor.h"

#include <QUrl>
#include <cmath>

#include "api.h"
#include "rutas.h"

namespace {

// A read whose answer lacks what the screen shows is a broken answer, not a crash.
[[noreturn]] void respuestaRotaPagos(const Json& r)
{
    // Status 200 keeps this apart from a refusal such as 404. A body that is not a map is replaced
    // by {}, so whoever reads the error's body finds a map.
    throw ApiError(Api::mensajeDe(Json::object(), 200), 200, r.is_object() ? r : Json::object());
}

// One bad element rejects the whole answer: {"pagos": []} passes, {"pagos": [{}, 3]} throws. After
// this a screen can walk the list without testing each entry.
void exigirListaDeMapas(const Json& r, std::string_view clave)
{
    const Json& v = json::en(r, clave);
    if (!v.is_array())
        respuestaRotaPagos(r);
    for (const Json& e : v)
        if (!e.is_object())
            respuestaRotaPagos(r);
}

// Only the type is checked: an empty text passes, while a number or null is refused.
void exigirTextoPagos(const Json& r, std::string_view clave)
{
    if (!json::en(r, clave).is_string())
        respuestaRotaPagos(r);
}

} // namespace

namespace pagos {

// `accion` is appended as it stands, so it must bring its own leading slash: 7 and "/estado" give
// "/pagos/7/estado".
QString rutaPago(qint64 id, const QString& accion) { return QStringLiteral("/pagos/") + rutas::segmento(id) + accion; }

QString rutaArchivo(qint64 id) { return QStringLiteral("/archivos/") + rutas::segmento(id); }

QCoro::Task<Json> lista(Api& api, std::optional<QString> estado)
{
    QCoro::Task<Json> carga = api.pagos(std::move(estado));
    Json r = co_await std::move(carga);
    // Checked after the await, so a stored copy has to meet the same shape as a fresh answer.
    exigirListaDeMapas(r, "pagos");
    co_return r;
}

QCoro::Task<QString> avisarEfectivo(Api& api, qint64 id)
{
    QCoro::Task<Json> envio = api.post(rutaPago(id, QStringLiteral("/efectivo")), Json::object());
    const Json r = co_await std::move(envio);
    // A missing `message` is not an error: the request has already been accepted, so a fixed text
    // takes its place.
    co_return json::textoSi(r, "message").value_or(QStringLiteral("Hecho."));
}

QCoro::Task<> cobradoEfectivo(Api& api, qint64 id)
{
    QCoro::Task<Json> envio = api.post(rutaPago(id, QStringLiteral("/cobrado-efectivo")), Json::object());
    // The answer is dropped. Ending without an exception is the only sign of success the caller
    // gets.
    co_await std::move(envio);
}

QCoro::Task<> confirmarManual(Api& api, qint64 id)
{
    QCoro::Task<Json> envio = api.post(rutaPago(id, QStringLiteral("/confirmar-manual")), Json::object());
    co_await std::move(envio);
}

QCoro::Task<Json> transferencia(Api& api, qint64 id)
{
    QCoro::Task<Json> carga = api.get(rutaPago(id, QStringLiteral("/transferencia")));
    Json r = co_await std::move(carga);
    // These two are shown whatever the payment; `iban`, `titular` and `bizum` may be missing, and
    // the page then leaves their rows out.
    exigirTextoPagos(r, "nombre");
    exigirTextoPagos(r, "concepto");
    co_return r;
}

QCoro::Task<> subirJustificante(Api& api, qint64 id, Adjunto archivo, QString metodo)
{
    // The file and the text field travel in separate containers, which Api::subir joins in one
    // request.
    QList<QPair<QString, Adjunto>> partes;
    partes.append({QStringLiteral("justificante"), std::move(archivo)});
    QMap<QString, QString> campos;
    campos.insert(QStringLiteral("metodo"), metodo);
    QCoro::Task<Json> subida = api.subir(rutaPago(id, QStringLiteral("/justificante")), std::move(partes), std::move(campos));
    co_await std::move(subida);
}

QCoro::Task<std::optional<QString>> guardarTarjeta(Api& api)
{
    Json cuerpo = Json::object();
    cuerpo["acepto"] = true;
    QCoro::Task<Json> envio = api.post(QStringLiteral("/cuenta/cobro-automatico"), std::move(cuerpo));
    const Json r = co_await std::move(envio);
    // An empty optional means the request went through but brought no address, so the caller needs
    // a branch for it besides the error one.
    co_return json::textoSi(r, "url");
}

QCoro::Task<> desactivarCobro(Api& api)
{
    QCoro::Task<Json> envio = api.post(QStringLiteral("/cuenta/cobro-automatico/desactivar"), Json::object());
    co_await std::move(envio);
}

QCoro::Task<Json> gestoria(Api& api)
{
    QCoro::Task<Json> carga = api.get(QStringLiteral("/gestoria"));
    co_return co_await std::move(carga);
}

QCoro::Task<std::optional<QString>> enlaceGestoria(Api& api, QString periodo)
{
    // The period is encoded here because it goes in the query; enviarGestoria sends it inside a
    // JSON body, where it must stay unencoded.
    const QString ruta = QStringLiteral("/gestoria/enlace?periodo=") + rutas::consulta(periodo);
    QCoro::Task<Json> carga = api.get(ruta);
    const Json r = co_await std::move(carga);
    co_return json::textoSi(r, "url");
}

QCoro::Task<std::optional<QString>> enviarGestoria(Api& api, QString periodo)
{
    Json cuerpo = Json::object();
    cuerpo["periodo"] = json::s(periodo);
    QCoro::Task<Json> envio = api.post(QStringLiteral("/gestoria/enviar"), std::move(cuerpo));
    const Json r = co_await std::move(envio);
    co_return json::textoSi(r, "mensaje");
}

QCoro::Task<> guardarGestoria(Api& api, QString email, bool automatico)
{
    Json cuerpo = Json::object();
    // Spaces around the address are dropped, so a field holding only spaces is sent as an empty
    // text.
    cuerpo["email"] = json::s(email.trimmed());
    cuerpo["auto"] = automatico;
    QCoro::Task<Json> envio = api.post(QStringLiteral("/gestoria"), std::move(cuerpo));
    co_await std::move(envio);
}

Json importeJson(double importe)
{
    // 40.0 leaves as 40 and 12.5 stays a decimal. The finite test comes first because infinity
    // equals its own truncation, and the 1e15 limit keeps the cast within qint64, outside which it
    // would be undefined.
    if (std::isfinite(importe) && std::trunc(importe) == importe && std::fabs(importe) < 1e15)
        return static_cast<qint64>(importe);
    return importe;
}

QCoro::Task<Json> crearCobro(Api& api, qint64 cliente, std::optional<qint64> servicio, QString concepto, double importe)
{
    Json cuerpo = Json::object();
    cuerpo["cliente"] = cliente;
    // Without a service the key is left out of the body, not sent as null.
    if (servicio)
        cuerpo["servicio"] = *servicio;
    cuerpo["concepto"] = json::s(concepto.trimmed());
    cuerpo["importe"] = importeJson(importe);
    QCoro::Task<Json> envio = api.post(QStringLiteral("/equipo/cobros"), std::move(cuerpo));
    // An answer without a payment id (an empty one too, as a body that does not read comes) still
    // means the charge was made: the page says so and goes, rather than keep what was typed for a
    // second charge.
    co_return co_await std::move(envio);
}

QCoro::Task<Json> enlaceCobro(Api& api, qint64 id)
{
    QCoro::Task<Json> envio = api.post(rutaPago(id, QStringLiteral("/enlace")), Json::object());
    Json r = co_await std::move(envio);
    exigirTextoPagos(r, "enlace");
    co_return r;
}

QCoro::Task<QString> estadoPago(Api& api, qint64 id)
{
    QCoro::Task<Json> carga = api.get(rutaPago(id, QStringLiteral("/estado")));
    const Json r = co_await std::move(carga);
    // A missing state gives an empty text, but a failed request still throws, so whoever polls
    // must handle both.
    co_return json::textoSi(r, "estado").value_or(QString());
}

namespace {

QString rutaPlazos(qint64 servicio, const QString& resto)
{
    // With service 5, an empty `resto` gives "/servicios/5/plazos" and "/9/pedir" gives
    // "/servicios/5/plazos/9/pedir".
    return QStringLiteral("/servicios/") + rutas::segmento(servicio) + QStringLiteral("/plazos") + resto;
}

} // namespace

QCoro::Task<Json> guardarPlazos(Api& api, qint64 servicio, Json plazos)
{
    Json cuerpo = Json::object();
    // Anything that is not a list is sent as [], so `plazos` always reaches the server as an
    // array.
    cuerpo["plazos"] = plazos.is_array() ? std::move(plazos) : Json::array();
    QCoro::Task<Json> envio = api.post(rutaPlazos(servicio, {}), std::move(cuerpo));
    co_return co_await std::move(envio);
}

QCoro::Task<Json> repartirPlazos(Api& api, qint64 servicio, int n, QString desde, int cada)
{
    Json cuerpo = Json::object();
    cuerpo["n"] = n;
    cuerpo["desde"] = json::s(desde);
    cuerpo["cada"] = cada;
    // Fixed to true: no caller can ask for the split without this flag.
    cuerpo["guardar"] = true;
    QCoro::Task<Json> envio = api.post(rutaPlazos(servicio, QStringLiteral("/repartir")), std::move(cuerpo));
    co_return co_await std::move(envio);
}

QCoro::Task<Json> pedirPlazo(Api& api, qint64 servicio, qint64 linea)
{
    QCoro::Task<Json> envio =
        api.post(rutaPlazos(servicio, QStringLiteral("/") + rutas::segmento(linea) + QStringLiteral("/pedir")), Json::object());
    co_return co_await std::move(envio);
}

namespace {

// A feature the server does not offer yet answers 404: the screen then says it is coming.
QCoro::Task<Json> disponibleSiLibro(QCoro::Task<Json> carga)
{
    // The await has to sit inside the try, since that is where the error of `carga` comes out.
    // Only a 404 falls through to the substitute answer; `throw;` passes any other error on
    // unchanged.
    try {
        Json r = co_await std::move(carga);
        co_return r;
    } catch (const ApiError& e) {
        if (e.codigo != 404)
            throw;
    }
    co_return Json{{"disponible", false}};
}

// The path is taken by value: callers build it as a temporary, and the coroutine's own copy lasts
// across the wait.
QCoro::Task<> postVacioLibro(Api& api, QString ruta)
{
    QCoro::Task<Json> envio = api.post(std::move(ruta), Json::object());
    co_await std::move(envio);
}

} // namespace

QCoro::Task<Json> rentabilidad(Api& api, QString mes)
{
    QCoro::Task<Json> lectura = api.get(QStringLiteral("/equipo/rentabilidad?mes=") + rutas::consulta(mes));
    QCoro::Task<Json> carga = disponibleSiLibro(std::move(lectura));
    co_return co_await std::move(carga);
}

QString idGasto(const Json& gasto)
{
    const Json& id = json::en(gasto, "id");
    // 12 gives "12" and a text stays as it is; null, a boolean or a map gives an empty text. The
    // id is not encoded here, because rutaTicket and borrarGasto do that, and encoding it twice
    // would change it.
    return id.is_string() || id.is_number() ? json::comoTexto(id) : QString();
}

QString rutaTicket(const QString& id) { return QStringLiteral("/equipo/gastos/") + rutas::segmento(id) + QStringLiteral("/ticket"); }

QCoro::Task<> borrarGasto(Api& api, QString id)
{
    QCoro::Task<> envio = postVacioLibro(api, QStringLiteral("/equipo/gastos/") + rutas::segmento(id) + QStringLiteral("/borrar"));
    co_await std::move(envio);
}

QCoro::Task<> guardarGasto(Api& api, Json datos, std::optional<Adjunto> ticket)
{
    const QString ruta = QStringLiteral("/equipo/gastos");
    if (!ticket) {
        // The title is read before `datos` is moved into the call on the next statement.
        const QString titulo = QStringLiteral("Gasto: ") + json::texto(datos, "concepto"); // sin traducir
        QCoro::Task<Json> envio = api.postOCola(ruta, std::move(datos), titulo);
        co_await std::move(envio);
        co_return;
    }
    QMap<QString, QString> campos;
    // Form fields carry only text, so every value is converted, numbers included.
    for (const auto& [clave, valor] : datos.items())
        campos.insert(json::q(clave), json::comoTexto(valor));
    QList<QPair<QString, Adjunto>> partes;
    partes.append({QStringLiteral("ticket"), std::move(*ticket)});
    QCoro::Task<Json> subida = api.subir(ruta, std::move(partes), std::move(campos));
    co_await std::move(subida);
}

QString rutaHoras(std::optional<qint64> servicio)
{
    return servicio ? QStringLiteral("/equipo/horas?servicio=") + rutas::consulta(*servicio) : QStringLiteral("/equipo/horas");
}

QCoro::Task<Json> horas(Api& api, std::optional<qint64> servicio)
{
    QCoro::Task<Json> lectura = api.get(rutaHoras(servicio));
    QCoro::Task<Json> carga = disponibleSiLibro(std::move(lectura));
    co_return co_await std::move(carga);
}

QCoro::Task<> mandarHoras(Api& api, Json cuerpo)
{
    QCoro::Task<Json> envio = api.post(QStringLiteral("/equipo/horas"), std::move(cuerpo));
    co_await std::move(envio);
}

QCoro::Task<> borrarHoras(Api& api, QString id)
{
    QCoro::Task<> envio = postVacioLibro(api, QStringLiteral("/equipo/horas/") + rutas::segmento(id) + QStringLiteral("/borrar"));
    co_await std::move(envio);
}

QString consultaTrimestre(const QString& anio, const QString& t)
{
    // 2025 and 3 give "?anio=2025&t=3". The values are already encoded, so `trimestre` must append
    // the result untouched.
    return QStringLiteral("?anio=") + rutas::consulta(anio) + QStringLiteral("&t=") + rutas::consulta(t);
}

QCoro::Task<Json> trimestre(Api& api, QString consulta)
{
    QCoro::Task<Json> carga = api.get(QStringLiteral("/equipo/trimestre") + consulta);
    co_return co_await std::move(carga);
}

QCoro::Task<QByteArray> zipTrimestre(Api& api, QString ruta)
{
    // An empty path fails before any request is made, and the error reaches the caller at its
    // await, like that of a failed download.
    if (ruta.isEmpty())
        respuestaRotaPagos(Json::object());
    QCoro::Task<QByteArray> descarga = api.descargar(ruta);
    co_return co_await std::move(descarga);
}

QCoro::Task<Json> prevision(Api& api)
{
    QCoro::Task<Json> carga = api.get(QStringLiteral("/equipo/prevision"));
    co_return co_await std::move(carga);
}

} // namespace pagos
