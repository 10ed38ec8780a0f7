// The named server calls that several screens share: each builds its path and body and picks
// from the answer what its callers need.

#include "api.h"

#include "idioma.h"
#include "rutas.h"
#include "validar.h"

// ---- Requests and their conversation

QCoro::Task<Json> Api::peticion(qint64 id)
{
    // The id passes through rutas::segmento here, while nuevos and the longer paths format it with
    // arg().
    const QString ruta = QStringLiteral("/peticiones/") + rutas::segmento(id);
    auto carga = get(ruta);
    const Json r = co_await carga;
    // Callers receive the inner "peticion" record, not the whole answer, so a mark at the top
    // level of r would be lost unless it is copied across below.
    Json p = validar::mapa(r, "peticion");
    // The stored copy is marked on the record itself, which is what the screens hold.
    if (json::verdad(r, "_guardado"))
        p["_guardado"] = true;
    co_return p;
}

// Returns the answer as it came, with no unwrapping, unlike peticion. "desde" goes out even when
// it is 0: nuevos(12, 0) asks for "/peticiones/12/nuevos?desde=0".
QCoro::Task<Json> Api::nuevos(qint64 id, qint64 desde)
{
    co_return co_await get(QStringLiteral("/peticiones/%1/nuevos?desde=%2").arg(id).arg(desde));
}

// Goes through postOCola, so with no connection this can end in EnCola rather than a result. That
// means the text is parked in the outbox, and a caller that treats it as a plain failure invites
// the user to send it twice; atenderAccion counts it as success.
QCoro::Task<Json> Api::mensaje(qint64 id, QString texto, bool borrador)
{
    Json datos = Json::object();
    datos["texto"] = json::s(texto);
    // An ordinary message leaves the key out instead of sending false.
    if (borrador)
        datos["borrador"] = true;
    // Only the first line goes into the outbox title: "Hola\nQué tal" gives "Hola" after the
    // prefix. A text that begins with a line break gives an empty first line, so the title is the
    // bare prefix. postOCola shortens the title further before storing it.
    const QString primera = texto.section(QLatin1Char('\n'), 0, 0);
    const QString titulo = t(borrador ? QStringLiteral("Borrador") : QStringLiteral("Mensaje")) + QStringLiteral(": ") + primera;
    co_return co_await postOCola(QStringLiteral("/peticiones/%1/mensajes").arg(id), std::move(datos), titulo);
}

// Uploads with subir instead of postOCola, so nothing is parked in the outbox here and the caller
// has to keep the text and files if the call fails.
QCoro::Task<Json> Api::mensajeConArchivos(qint64 id, QString texto, QList<Adjunto> archivos)
{
    QList<QPair<QString, Adjunto>> partes;
    // The list is this coroutine's own copy, so each attachment can be moved out rather than
    // duplicated. After the loop its entries are moved-from and must not be read. The parts keep
    // the order of the list and share one field name.
    for (Adjunto& a : archivos)
        partes.append({QStringLiteral("archivos[]"), std::move(a)});
    QMap<QString, QString> campos;
    campos.insert(QStringLiteral("texto"), texto);
    co_return co_await subir(QStringLiteral("/peticiones/%1/mensajes/archivos").arg(id), std::move(partes), std::move(campos));
}

// Sent directly, never parked. AvisosMovil::atenderAccion builds this same path by itself for the
// notification button, so a change of route has to be made in both places.
QCoro::Task<Json> Api::aprobar(qint64 id)
{
    co_return co_await post(QStringLiteral("/peticiones/%1/aprobar").arg(id), Json::object());
}

// Posts to the same path that peticion reads. The body is sent as the caller built it, without any
// check here.
QCoro::Task<Json> Api::actualizarPeticion(qint64 id, Json datos)
{
    co_return co_await post(QStringLiteral("/peticiones/") + rutas::segmento(id), std::move(datos));
}

namespace {
// The JSON body for crearPeticion. crearPeticionConArchivos lists the same four fields again as
// form fields, so a new field must be added in both.
Json cuerpoPeticion(const NuevaPeticion& p)
{
    Json d = Json::object();
    d["tipo"] = json::s(p.tipo);
    d["titulo"] = json::s(p.titulo);
    d["descripcion"] = json::s(p.descripcion);
    d["prioridad"] = json::s(p.prioridad);
    return d;
}
} // namespace

// Callers face three endings: the new record, an empty object when the request was made but cannot
// be opened, or an exception, which is EnCola when the request was parked for later.
QCoro::Task<Json> Api::crearPeticion(qint64 servicio, NuevaPeticion p)
{
    const Json r = co_await postOCola(QStringLiteral("/servicios/%1/peticiones").arg(servicio), cuerpoPeticion(p),
                                      QStringLiteral("Petición: ") + p.titulo);
    // An empty answer (a body that did not read) still made the request: an empty record, nothing to open.
    if (r.is_object() && r.empty())
        co_return Json::object();
    // Only an empty object takes the exit above. A list, a null or an object with other keys
    // reaches this check instead.
    co_return validar::mapa(r, "peticion");
}

// Returns just the id, and the four fields travel as form text beside the files instead of as
// JSON. Like the other uploads it does not use the outbox.
QCoro::Task<qint64> Api::crearPeticionConArchivos(qint64 servicio, QList<Adjunto> archivos, NuevaPeticion p)
{
    QList<QPair<QString, Adjunto>> partes;
    for (Adjunto& a : archivos)
        partes.append({QStringLiteral("archivos[]"), std::move(a)});
    const QMap<QString, QString> campos{{QStringLiteral("tipo"), p.tipo},
                                        {QStringLiteral("titulo"), p.titulo},
                                        {QStringLiteral("descripcion"), p.descripcion},
                                        {QStringLiteral("prioridad"), p.prioridad}};
    const Json r = co_await subir(QStringLiteral("/servicios/%1/peticiones/archivos").arg(servicio), std::move(partes), campos);
    // Made, though the answer did not read: 0, no request to open.
    if (r.is_object() && r.empty())
        co_return 0;
    // The id sits inside "peticion", not at the top level as in escribirCliente.
    co_return validar::entero(validar::mapa(r, "peticion"), "id", r);
}

// ---- Services

QCoro::Task<Json> Api::servicio(qint64 id)
{
    const Json r = co_await get(QStringLiteral("/servicios/") + rutas::segmento(id));
    co_return validar::mapa(r, "servicio");
}

// Returns a sentence to show: the server's "message", or "Hecho." when that is null.
QCoro::Task<QString> Api::accionServicio(qint64 id, QString accion, Json datos)
{
    // The action is one path segment, whatever it holds.
    const QString ruta = QStringLiteral("/servicios/%1/").arg(id) + rutas::segmento(accion);
    const Json r = co_await post(ruta, std::move(datos));
    const Json& m = json::en(r, "message");
    co_return m.is_null() ? QStringLiteral("Hecho.") : json::comoTexto(m);
}

// The link is optional, so callers must handle an answer that gives none.
QCoro::Task<std::optional<QString>> Api::tarjeta(qint64 id)
{
    const Json r = co_await post(QStringLiteral("/servicios/%1/tarjeta").arg(id), Json::object());
    co_return validar::textoO(r, "url");
}

QCoro::Task<std::optional<qint64>> Api::aceptarPresupuesto(qint64 id, std::optional<QString> firma, QString firmante)
{
    Json d = Json::object();
    // Without a signature the key is left out, while an empty string would still be sent as one.
    // The signer's name always goes.
    if (firma)
        d["firma"] = json::s(*firma);
    d["firmante"] = json::s(firmante);
    const Json r = co_await post(QStringLiteral("/servicios/%1/presupuesto/aceptar").arg(id), std::move(d));
    co_return validar::enteroO(r, "pago_id");
}

// "hecho" is sent as true or false alike, so the same call can both set and clear the item.
QCoro::Task<Json> Api::necesitamos(qint64 id, QString clave, bool hecho)
{
    Json d = Json::object();
    d["clave"] = json::s(clave);
    d["hecho"] = hecho;
    co_return co_await post(QStringLiteral("/servicios/%1/necesitamos").arg(id), std::move(d));
}

QCoro::Task<Json> Api::credenciales(qint64 id)
{
    const Json r = co_await get(QStringLiteral("/servicios/%1/credenciales").arg(id));
    co_return validar::listaDeMapas(r, "credenciales");
}

QCoro::Task<Json> Api::guardarCredencial(qint64 id, Json datos)
{
    co_return co_await post(QStringLiteral("/servicios/%1/credenciales").arg(id), std::move(datos));
}

QCoro::Task<Json> Api::verCredencial(qint64 id)
{
    co_return co_await post(QStringLiteral("/credenciales/%1/ver").arg(id), Json::object());
}

// The single part is named "archivo", not "archivos[]" as in the calls that take several files,
// and no text fields go with it.
QCoro::Task<Json> Api::subirArchivo(qint64 id, QString nombre, QByteArray bytes)
{
    QList<QPair<QString, Adjunto>> partes{{QStringLiteral("archivo"), Adjunto{std::move(nombre), std::move(bytes)}}};
    co_return co_await subir(QStringLiteral("/servicios/%1/archivos").arg(id), std::move(partes));
}

QCoro::Task<Json> Api::herramienta(qint64 id, QString clave)
{
    Json d = Json::object();
    d["herramienta"] = json::s(clave);
    const Json r = co_await post(QStringLiteral("/servicios/%1/herramienta").arg(id), std::move(d));
    co_return validar::mapa(r, "peticion");
}

QCoro::Task<Json> Api::cambioPlan(qint64 id, QString que, std::optional<QString> detalle)
{
    Json d = Json::object();
    d["que"] = json::s(que);
    // Left out when the caller gives no detail; an empty detail is still sent.
    if (detalle)
        d["detalle"] = json::s(*detalle);
    const Json r = co_await post(QStringLiteral("/servicios/%1/plan").arg(id), std::move(d));
    co_return validar::mapa(r, "peticion");
}

// ---- Home, payments, catalogue and meetings

QCoro::Task<Json> Api::inicio() { co_return co_await get(QStringLiteral("/inicio")); }

QCoro::Task<Json> Api::resumen() { co_return co_await get(QStringLiteral("/resumen")); }

QCoro::Task<Json> Api::pagos(std::optional<QString> estado)
{
    // The path goes into a local first: GCC 12 mishandles temporaries of a conditional inside co_await.
    QString ruta = QStringLiteral("/pagos");
    // With no state the path stays bare. An empty but present state still adds "?estado=".
    if (estado)
        ruta += QStringLiteral("?estado=") + rutas::consulta(*estado);
    co_return co_await get(ruta);
}

QCoro::Task<std::optional<QString>> Api::pagar(qint64 id)
{
    const Json r = co_await post(QStringLiteral("/pagos/%1/pagar").arg(id), Json::object());
    auto url = validar::textoO(r, "checkout_url");
    // Set only after the post has succeeded and the link has been read, so an exception leaves the
    // earlier value in place. It is set even when there is no link, and cerrarSesionLocal clears
    // it.
    pagoEnCurso = id;
    co_return url;
}

QCoro::Task<Json> Api::catalogo() { co_return co_await get(QStringLiteral("/catalogo")); }

// Here the service is a text sent in the body, not a numeric id in the path as in the service
// calls above.
QCoro::Task<Json> Api::presupuesto(QString servicio, QString descripcion)
{
    Json d = Json::object();
    d["servicio"] = json::s(servicio);
    d["descripcion"] = json::s(descripcion);
    const Json r = co_await post(QStringLiteral("/catalogo/presupuesto"), std::move(d));
    co_return validar::mapa(r, "peticion");
}

QCoro::Task<Json> Api::citas() { co_return co_await get(QStringLiteral("/citas")); }

// The start time is forwarded as text without being parsed, so its format is the caller's
// responsibility.
QCoro::Task<Json> Api::reservarCita(QString inicio, QString tema, QString modo)
{
    Json d = Json::object();
    d["inicio"] = json::s(inicio);
    d["tema"] = json::s(tema);
    d["modo"] = json::s(modo);
    co_return co_await post(QStringLiteral("/citas"), std::move(d));
}

QCoro::Task<Json> Api::cancelarCita(qint64 id)
{
    co_return co_await post(QStringLiteral("/citas/%1/cancelar").arg(id), Json::object());
}

// ---- The team's clients

QCoro::Task<Json> Api::clientes(QString buscar)
{
    // Only a truly empty search asks for the plain list; one made of spaces is still sent as a
    // search.
    const QString ruta = buscar.isEmpty() ? QStringLiteral("/equipo/clientes")
                                          : QStringLiteral("/equipo/clientes?buscar=") + rutas::consultaFormulario(buscar);
    const Json r = co_await get(ruta);
    co_return validar::listaDeMapas(r, "clientes");
}

QCoro::Task<Json> Api::cliente(qint64 id)
{
    const Json r = co_await get(QStringLiteral("/equipo/clientes/") + rutas::segmento(id));
    co_return validar::mapa(r, "cliente");
}

// The answer is dropped: returning without an exception is the only sign of success. Empty notes
// are sent too.
QCoro::Task<void> Api::guardarNotas(qint64 id, QString notas)
{
    Json d = Json::object();
    d["notas"] = json::s(notas);
    co_await post(QStringLiteral("/equipo/clientes/%1/notas").arg(id), std::move(d));
}

// The text comes before the title, and both are QString, so swapped arguments would still compile.
QCoro::Task<qint64> Api::escribirCliente(qint64 id, qint64 servicio, QString texto, QString titulo)
{
    Json d = Json::object();
    d["servicio_id"] = servicio;
    d["titulo"] = json::s(titulo);
    d["texto"] = json::s(texto);
    const Json r = co_await post(QStringLiteral("/equipo/clientes/%1/escribir").arg(id), std::move(d));
    co_return validar::entero(r, "peticion_id", r);
}

// ---- Employee modules

bool Api::puedeModulo(const QString& modulo) const
{
    // Unknown means allowed: with no user loaded, or with no "permisos" list, every module is
    // open. An empty list is still a list, so it closes them all.
    if (!usuario)
        return true;
    const Json& permisos = json::en(*usuario, "permisos");
    if (!permisos.is_array())
        return true;
    const std::string m = json::s(modulo);
    // The string check comes first because get_ref throws on a value of another type. The
    // comparison is exact, including case.
    return std::any_of(permisos.begin(), permisos.end(), [&](const Json& e) { return e.is_string() && e.get_ref<const std::string&>() == m; });
}
