// The demonstration honours every query a page sends: for each page's query parameters, built by the
// page's own code with each value a person can choose (a chip, a filter, a radius, a search), the answer
// lists only records that pass every parameter, and a `total` counts the records that pass.
//
// Queries the pages send and how each parameter is checked here:
// | path | parameter | checked against |
// |---|---|---|
// | /equipo/leads/cerca | lat, lng, km | `metros`: within the radius, the distance from the point asked, nearest first |
// | | filtro | `web` absent ("sin_web"), `contactado` absent ("sin_contactar") |
// | | buscar | `nombre`, `categoria`, `direccion` hold every word |
// | /contactos | estado, tipo, buscar | `estado` ("abiertos": new or answered; "todos": all but spam), `tipo`, `nombre`/`email`/`telefono`/`mensaje` |
// | | cuenta | not checked: a contact names no account, its list is the account's own |
// | /admin/usuarios | grupo, q | `rol` ("cliente" or not), `nombre`/`email`/`cuenta.nombre`; every team member and every person of a client account is in it, a page of them at a time |
// | /admin/cuentas | cerradas, q | `cerrada` (false shows open ones only), `nombre`/`email`/`telefono` |
// | /admin/pagos | estado, q | `estado` of a payment not planned ("devuelto": any payment with a refund), `nombre`/`cuenta.nombre`/`servicio.nombre` |
// | /pagos | estado | `estado` of a payment not planned (its chip is "Previsto"); "reembolsado" any payment with a refund, a partial one too; `total` is the sum of `importe`, of `reembolsado` for the refunds |
// | /equipo/actividad | que, antes | `quien` ("pagos": not checked, no field tells a payment apart), `id` below the cursor, newest first |
// | /equipo/tablero | zona | the board's `zona` |
// | /negocio/zona | sector | the answer's `sector` |
// | | cuenta | not checked: the answer names no account |
// | /equipo/uso | dias | each `serie` day within the last `dias` days |
// | /avisos, /ecosistema/chat | desde | `id` above it |
// | /negocio/clientes | q | `nombre`/`email`/`telefono`/`nota`; everyone a booking, an order or a web contact names is in the list |
// | /bonos, /negocio/fidelizacion, /equipo/clientes, /buscar | q, buscar | the words the rows show |
// | /equipo/precios | porcentaje | no preview without it; each service's new price is its price raised by it; it narrows nothing |
// | /equipo/relevos | peticion | `peticion_id` |
// | /equipo/horas | servicio | `servicio_id`; `minutos_total` sums the service's entries |
// | code trees, files and their versions | ruta, rama | a folder's entries are its own children on that branch, a file is the one stated for it (no stated versions: none); the default branch named is the piece unnamed |
// | /negocio/agenda | desde, dias | `inicio` within the fourteen days; every booking, meeting, campaign, post, closing day and promotion of those days is there |
// | /proyectos/carpetas | ruta | each subfolder's `ruta` is inside the folder asked |
// | /equipo/bandeja, /equipo/redes | refrescar, fresco | change nothing: the answer is the one without them |
// | months, quarters, weeks, spans of days | mes, periodo, semana, desde, dias, anio, t | in the period checks of the demonstration |
// | /negocio, /negocio/carta, /negocio/ficha, /negocio/respuestas, /publicaciones | cuenta | not checked: the answer is the account's own, no field names it |
// | /reservas/huecos | servicio, dia | the hours offered, still to come on a day the business opens, with room among the bookings the service's span meets |
// | /equipo/respuestas | peticion | not checked: a saved answer names no request |
// | /gestoria/enlace, /proyectos/{id}/codigo, code downloads | periodo, sugerencias, ref, ver | not checked: they pick one stored answer or a link, no list they narrow |
//
// Besides passing, nothing that passes is missing: every record of the data set that passes every
// parameter is in the answer (of a page sent nearest or newest first, every one before its last), and
// a `total` counts them all.
#include <QtTest>

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <cmath>
#include <functional>

#include "conjuntos_demo.h"
#include "porcion.h"
#include "demo/consultas.h"
#include "demo/demo.h"
#include "demo/periodos.h"
#include "fechas.h"
#include "pantallas/admin/servidor.h"
#include "pantallas/admin/servidor_equipo.h"
#include "pantallas/admin/servidor_ventas.h"
#include "pantallas/armazon/servidor.h"
#include "pantallas/codigo/servidor.h"
#include "pantallas/equipo/leads.h"
#include "pantallas/equipo/servidor.h"
#include "pantallas/negocio/resenas_google.h"
#include "pantallas/negocio/servidor.h"
#include "pantallas/pagos/pago.h"
#include "pantallas/pagos/servidor.h"
#include "pantallas/reservas/servidor.h"
#include "reloj.h"
#include "soporte.h"

namespace {

Json pedirConsulta(const ServidorDemo& s, const QString& ruta)
{
    return json::leer(s.responder("GET", QUrl(QStringLiteral("http://demo/api/panel/v1") + ruta)).cuerpo);
}

// One parameter as sent, and whether a record passes it.
struct Parametro {
    QString nombre;
    QString valor;
    std::function<bool(const Json&)> pasa;
};

// What an answer's `total` is.
enum class Total { Ninguno, Cuenta, Suma };

// One request a page sends: the data set, the path as the page builds it, the list its records are in
// ("" for the answer itself), what it narrows by, and the widest request of the same page (every
// parameter at its widest), whose list shows how many records the server sends at most.
struct Caso {
    QString conjunto;
    QString ruta;
    std::string lista;
    QList<Parametro> parametros;
    Total total = Total::Ninguno;
    QString ancha;
    // Every record of the data set the list stands for, in the answer's shape: those that pass every
    // parameter must all be in the answer. None where no list tells which records belong.
    std::function<Json(const ServidorDemo&)> todos{};
    // Whether the answer's records hold `e`; by default one of them has its id.
    std::function<bool(const Json& registros, const Json& e)> esta{};
    // The order a page is sent in (whether `a` comes before `b`) when the server sends only the first.
    std::function<bool(const Json& a, const Json& b)> antes{};
    // A sum's records field, and the answer's key that sums it.
    std::string sumando = "importe";
    std::string suma = "total";
    // The data set states nothing for this query: the answer may say that the demonstration lacks it.
    bool puedeNoEstar = false;
};

const ServidorDemo& servidorDe(const Caso& c, const ServidorDemo& cliente, const ServidorDemo& jefe)
{
    return c.conjunto == QLatin1String("jefe") ? jefe : cliente;
}

// A number shown in groups ("622 334 455", "1.500") as a person may type it, all its digits together.
QString digitosSeguidos(const QString& texto)
{
    QString r;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        const bool separa = c == u' ' || c == u'.' || c == u'-';
        if (separa && !r.isEmpty() && r.back().isDigit()) {
            qsizetype j = i;
            while (j < texto.size() && (texto[j] == u' ' || texto[j] == u'.' || texto[j] == u'-'))
                ++j;
            if (j < texto.size() && texto[j].isDigit()) {
                i = j - 1;
                continue;
            }
        }
        r += c;
    }
    return r;
}

// Whether the record's texts hold every word, case and accents aside, a number in groups or run together alike.
bool tienePalabras(const Json& e, const QStringList& campos, const QString& palabras)
{
    QString visto;
    for (const QString& campo : campos) {
        const QStringList partes = campo.split(u'/');
        visto += u'\n';
        visto += partes.size() == 2 ? json::texto(json::mapa(e, json::s(partes[0])), json::s(partes[1])) : json::texto(e, json::s(campo));
    }
    const QString donde = sinAcentos(digitosSeguidos(visto));
    for (const QString& palabra : sinAcentos(digitosSeguidos(palabras)).split(u' ', Qt::SkipEmptyParts))
        if (!donde.contains(palabra))
            return false;
    return true;
}

Parametro busqueda(const char* nombre, const QString& palabras, const QStringList& campos)
{
    return {QString::fromLatin1(nombre), palabras, [campos, palabras](const Json& e) { return palabras.isEmpty() || tienePalabras(e, campos, palabras); }};
}

// How a record is told apart: its id, or all of it.
QString claveRegistro(const Json& e)
{
    const Json& id = json::en(e, "id");
    return id.is_null() ? QString::fromUtf8(json::escribir(e)) : QStringLiteral("id:") + json::comoTexto(id);
}

bool estaPorId(const Json& registros, const Json& e)
{
    const QString clave = claveRegistro(e);
    for (const Json& r : registros)
        if (claveRegistro(r) == clave)
            return true;
    return false;
}

// Every record the data set states in the list `lista` of any answer of `ruta` (the bare path or the
// path with a query that `admite` lets in), each once.
Json registrosDe(const ServidorDemo& s, const QString& ruta, const std::string& lista, const std::function<bool(const QString&)>& admite = {})
{
    Json r = Json::array();
    QSet<QString> vistos;
    for (const auto& [clave, valor] : s.datos().items()) {
        const QString k = json::q(clave);
        const bool suya = k == ruta || k.startsWith(ruta + u'?');
        if (!suya || (admite && !admite(k.mid(ruta.size() + 1))))
            continue;
        for (const Json& e : json::lista(valor, lista))
            if (!vistos.contains(claveRegistro(e))) {
                vistos.insert(claveRegistro(e));
                r.push_back(e);
            }
    }
    return r;
}

std::function<Json(const ServidorDemo&)> todosDe(const QString& ruta, const std::string& lista)
{
    return [ruta, lista](const ServidorDemo& s) { return registrosDe(s, ruta, lista); };
}

// The data set's request keys that `patron` matches, each with what it captured.
QList<QRegularExpressionMatch> clavesQue(const ServidorDemo& s, const QRegularExpression& patron)
{
    QList<QRegularExpressionMatch> r;
    for (const auto& [clave, valor] : s.datos().items())
        if (const QRegularExpressionMatch m = patron.match(json::q(clave)); m.hasMatch())
            r << m;
    return r;
}

const Json& respuestaGuardada(const ServidorDemo& s, const QRegularExpressionMatch& m) { return json::en(s.datos(), json::s(m.captured(0))); }

// The words a person would type to find each record: the first word of a field of each, and a word
// that finds nobody.
QStringList palabrasDe(const Json& registros, const char* campo)
{
    QStringList r{QStringLiteral("zzzz")};
    for (const Json& e : registros) {
        const QString palabra = json::texto(e, campo).section(u' ', 0, 0, QString::SectionSkipEmpty).toLower();
        if (palabra.size() > 1 && !r.contains(palabra))
            r << palabra;
    }
    return r;
}

// The phones a person would type to find each record: as shown, and with no blank between the digits.
QStringList telefonosDe(const Json& registros, const char* campo = "telefono")
{
    QStringList r;
    for (const Json& e : registros) {
        const QString telefono = json::texto(e, campo).trimmed();
        if (telefono.isEmpty())
            continue;
        QString digitos;
        for (const QChar c : telefono)
            if (c.isDigit())
                digitos += c;
        r << telefono << digitos.right(9);
    }
    r.removeDuplicates();
    return r;
}

// A payment given back, whole or in part: "Devueltos" lists it.
bool devueltoEnParte(const Json& e) { return json::numero(e, "reembolsado").value_or(0) > 0; }

// The place the demonstration's device reports.
Posicion posicionDemo()
{
    DispositivoDemo d(nullptr);
    return terminar(d.ubicacion()).valor.value_or(Posicion{});
}

// A record's own checks: each passes every parameter, a page comes in its order, a sum is its records'.
QStringList fallosAlPasar(const Caso& c, const Json& r, const Json& registros)
{
    QStringList fallos;
    for (const Json& e : registros)
        for (const Parametro& p : c.parametros)
            if (!p.pasa(e))
                fallos << QStringLiteral("%1=%2: %3").arg(p.nombre, p.valor, QString::fromUtf8(json::escribir(e).left(160)));
    if (c.antes)
        for (size_t i = 1; i < registros.size(); ++i)
            if (c.antes(registros[i], registros[i - 1]))
                fallos << QStringLiteral("fuera de orden: %1").arg(QString::fromUtf8(json::escribir(registros[i]).left(120)));
    if (c.total == Total::Suma && r.contains(c.suma)) {
        double suma = 0;
        for (const Json& e : registros)
            suma += json::numero(e, c.sumando).value_or(0);
        if (std::abs(json::numero(r, c.suma).value_or(-1) - suma) >= 0.005)
            fallos << QStringLiteral("%1 %2 y suman %3").arg(QString::fromStdString(c.suma)).arg(json::numero(r, c.suma).value_or(-1)).arg(suma);
    }
    return fallos;
}

Json registrosDeRespuesta(const Caso& c, const Json& r)
{
    Json registros = c.lista.empty() ? Json::array({r}) : json::en(r, c.lista);
    if (registros.is_object())
        registros = Json::array({registros});
    return registros.is_array() ? registros : Json::array();
}

// What the answer lacks of the records that pass every parameter, and a `total` that does not count them.
QStringList fallosAlFaltar(const Caso& c, const ServidorDemo& s, const Json& r, const Json& registros)
{
    QStringList fallos;
    if (!c.todos)
        return fallos;
    Json pasan = Json::array();
    for (const Json& e : c.todos(s)) {
        bool pasa = true;
        for (const Parametro& p : c.parametros)
            pasa = pasa && p.pasa(e);
        if (pasa)
            pasan.push_back(e);
    }
    const qsizetype enviados = qsizetype(registros.size());
    const qsizetype tope = c.ancha.isEmpty() ? -1 : qsizetype(json::lista(pedirConsulta(s, c.ancha), c.lista).size());
    const bool pagina = tope >= 0 && enviados == tope && qsizetype(pasan.size()) > enviados;
    const auto esta = c.esta ? c.esta : estaPorId;
    for (const Json& e : pasan) {
        // Of a page, only what comes before its last record must be there.
        if (pagina && (!c.antes || registros.empty() || !c.antes(e, registros.back())))
            continue;
        if (!esta(registros, e))
            fallos << QStringLiteral("falta %1").arg(QString::fromUtf8(json::escribir(e).left(160)));
    }
    if (c.total == Total::Cuenta && json::entero(r, "total") != qint64(pasan.size()))
        fallos << QStringLiteral("total %1 y pasan %2").arg(json::entero(r, "total").value_or(-1)).arg(pasan.size());
    return fallos;
}

void casosLeads(QList<Caso>& r)
{
    const Posicion aqui = posicionDemo();
    equipo::FiltrosLeads ancho;
    ancho.km = 15.0;
    const QString ancha = QStringLiteral("/equipo/leads/cerca?") + equipo::consultaLeads(aqui, ancho);
    // Every business the data set knows, with its distance from here.
    const auto todos = [aqui](const ServidorDemo& s) {
        Json r = registrosDe(s, QStringLiteral("/equipo/leads/cerca"), "leads");
        for (Json& e : r)
            e["metros"] = std::llround(demo::metrosEntre(aqui.lat, aqui.lng, json::numero(e, "lat").value_or(0), json::numero(e, "lng").value_or(0)));
        return r;
    };
    const auto cercaPrimero = [](const Json& a, const Json& b) { return json::numero(a, "metros") < json::numero(b, "metros"); };
    for (double km : {0.5, 1.0, 2.0, 5.0, 15.0})
        for (const char* filtro : {"todos", "sin_web", "sin_contactar"})
            for (const char* buscar : {"", "flor", "taller", "Vic"}) {
                const equipo::FiltrosLeads f{km, QString::fromLatin1(filtro), QString::fromLatin1(buscar)};
                Caso c{QStringLiteral("jefe"), QStringLiteral("/equipo/leads/cerca?") + equipo::consultaLeads(aqui, f), "leads", {}, Total::Cuenta, ancha,
                       todos, {}, cercaPrimero};
                c.parametros << Parametro{QStringLiteral("km"), QString::number(km, 'f', 1), [km, aqui](const Json& e) {
                                              const double m = json::numero(e, "metros").value_or(-1);
                                              const double medido = demo::metrosEntre(aqui.lat, aqui.lng, json::numero(e, "lat").value_or(0),
                                                                                json::numero(e, "lng").value_or(0));
                                              return m >= 0 && m <= km * 1000 && std::abs(m - medido) < 25;
                                          }};
                c.parametros << Parametro{QStringLiteral("filtro"), f.filtro, [filtro = f.filtro](const Json& e) {
                                              if (filtro == QLatin1String("sin_web"))
                                                  return !e.contains("web") || e.at("web").is_null();
                                              if (filtro == QLatin1String("sin_contactar"))
                                                  return !e.contains("contactado") || e.at("contactado").is_null();
                                              return true;
                                          }};
                c.parametros << busqueda("buscar", f.buscar, {QStringLiteral("nombre"), QStringLiteral("categoria"), QStringLiteral("direccion")});
                r << c;
            }
}

void casosContactos(QList<Caso>& r)
{
    const QList<std::optional<qint64>> cuentas{std::nullopt, 15, 24};
    for (const char* conjunto : {"cliente", "jefe"})
        for (const std::optional<qint64>& cuenta : cuentas) {
            if (cuenta && QLatin1String(conjunto) == QLatin1String("cliente"))
                continue;
            // The account's contacts are the answers asked for it; the own ones, those asked for none.
            const auto todos = [cuenta](const ServidorDemo& s) {
                return registrosDe(s, QStringLiteral("/contactos"), "contactos", [cuenta](const QString& consulta) {
                    const QString suya = cuenta ? QStringLiteral("cuenta=") + QString::number(*cuenta) : QString();
                    QString deCuenta;
                    for (const QString& par : consulta.split(u'&'))
                        if (par.startsWith(QLatin1String("cuenta=")))
                            deCuenta = par;
                    return deCuenta == suya;
                });
            };
            for (const char* estado : {"abiertos", "nuevo", "ganado", "perdido", "todos", "spam"})
                for (const std::optional<QString>& tipo : {std::optional<QString>(), std::optional<QString>(QStringLiteral("contacto")),
                                                           std::optional<QString>(QStringLiteral("pedido")), std::optional<QString>(QStringLiteral("reserva"))})
                    for (const char* buscar : {"", "gil", "gluten"}) {
                        const negocio::FiltroContactos f{QString::fromLatin1(estado), tipo, QString::fromLatin1(buscar), cuenta};
                        Caso c{QString::fromLatin1(conjunto), negocio::rutaContactos(f), "contactos", {}, Total::Ninguno, {}, todos};
                        c.parametros << Parametro{QStringLiteral("estado"), f.estado, [estado = f.estado](const Json& e) {
                                                      const QString suyo = json::texto(e, "estado");
                                                      if (estado == QLatin1String("abiertos"))
                                                          return suyo == QLatin1String("nuevo") || suyo == QLatin1String("contestado");
                                                      if (estado == QLatin1String("todos"))
                                                          return suyo != QLatin1String("spam");
                                                      return suyo == estado;
                                                  }};
                        c.parametros << Parametro{QStringLiteral("tipo"), tipo.value_or(QString()),
                                                  [tipo](const Json& e) { return !tipo || json::texto(e, "tipo") == *tipo; }};
                        c.parametros << busqueda("buscar", f.buscar,
                                                 {QStringLiteral("nombre"), QStringLiteral("email"), QStringLiteral("telefono"), QStringLiteral("mensaje")});
                        r << c;
                    }
        }
}

// Everyone who can sign in: the team, and the people of every client account.
Json usuariosDeTodos(const ServidorDemo& s)
{
    Json r = registrosDe(s, QStringLiteral("/admin/usuarios"), "usuarios");
    QSet<QString> vistos;
    for (const Json& e : r)
        vistos.insert(claveRegistro(e));
    const auto anadir = [&](Json e) {
        if (!vistos.contains(claveRegistro(e))) {
            vistos.insert(claveRegistro(e));
            r.push_back(std::move(e));
        }
    };
    for (const Json& p : registrosDe(s, QStringLiteral("/equipo/personas"), "personas"))
        anadir(Json{{"id", p.value("id", Json())}, {"nombre", p.value("nombre", Json())}, {"email", p.value("email", Json())}, {"rol", p.value("rol", Json())}});
    static const QRegularExpression pagina(QStringLiteral("^/admin/cuentas/\\d+$"));
    for (const QRegularExpressionMatch& m : clavesQue(s, pagina)) {
        const Json& cuenta = json::mapa(respuestaGuardada(s, m), "cuenta");
        for (const Json& p : json::lista(cuenta, "personas"))
            anadir(Json{{"id", p.value("id", Json())}, {"nombre", p.value("nombre", Json())}, {"email", p.value("email", Json())},
                        {"rol", "cliente"}, {"cuenta", Json{{"nombre", cuenta.value("nombre", Json())}}}});
    }
    // Each one as their page shows them: the search hint offers the phone too.
    for (Json& e : r) {
        const Json& usuario = json::mapa(json::en(s.datos(), json::s(QStringLiteral("/admin/usuarios/") + json::texto(e, "id"))), "usuario");
        if (json::texto(e, "telefono").isEmpty() && !json::texto(usuario, "telefono").isEmpty())
            e["telefono"] = usuario.at("telefono");
    }
    return r;
}

// Every client account: those its pages state, and those the list does.
Json cuentasDeTodas(const ServidorDemo& s)
{
    Json r = registrosDe(s, QStringLiteral("/admin/cuentas"), "cuentas");
    QSet<QString> vistos;
    for (const Json& e : r)
        vistos.insert(claveRegistro(e));
    static const QRegularExpression pagina(QStringLiteral("^/admin/cuentas/(\\d+)$"));
    for (const QRegularExpressionMatch& m : clavesQue(s, pagina)) {
        Json cuenta = json::mapa(respuestaGuardada(s, m), "cuenta");
        cuenta["id"] = m.captured(1).toLongLong();
        if (!vistos.contains(claveRegistro(cuenta)))
            r.push_back(std::move(cuenta));
    }
    return r;
}

void casosAdmin(QList<Caso>& r, const ServidorDemo& jefe)
{
    const QString todos = admin::rutaUsuarios(QStringLiteral("todos"), QString());
    QStringList palabras{QStringLiteral(""), QStringLiteral("pili"), QStringLiteral("korvela"), QStringLiteral("nerea"),
                         QStringLiteral("622 334 455"), QStringLiteral("622334455")};
    const Json usuarios = usuariosDeTodos(jefe);
    palabras << palabrasDe(usuarios, "nombre") << telefonosDe(usuarios);
    palabras.removeDuplicates();
    // A row of the list carries no phone: the search reads it where the user's page shows it.
    QHash<QString, Json> telefonos;
    for (const Json& e : usuarios)
        telefonos.insert(json::comoTexto(json::en(e, "id")), json::en(e, "telefono"));
    const QStringList campos{QStringLiteral("nombre"), QStringLiteral("email"), QStringLiteral("telefono"), QStringLiteral("cuenta/nombre")};
    const auto buscaUsuario = [telefonos, campos](const QString& q) {
        return Parametro{QStringLiteral("q"), q, [telefonos, campos, q](const Json& e) {
                             Json visto = e;
                             if (json::texto(visto, "telefono").isEmpty())
                                 visto["telefono"] = telefonos.value(json::comoTexto(json::en(e, "id")));
                             return q.isEmpty() || tienePalabras(visto, campos, q);
                         }};
    };
    for (const char* grupo : {"todos", "equipo", "clientes"})
        for (const QString& q : std::as_const(palabras)) {
            Caso c{QStringLiteral("jefe"), admin::rutaUsuarios(QString::fromLatin1(grupo), q), "usuarios", {}, Total::Cuenta, todos, usuariosDeTodos};
            c.parametros << Parametro{QStringLiteral("grupo"), QString::fromLatin1(grupo), [g = QString::fromLatin1(grupo)](const Json& e) {
                                          const bool cliente = json::texto(e, "rol") == QLatin1String("cliente");
                                          return g == QLatin1String("todos") || (g == QLatin1String("clientes")) == cliente;
                                      }};
            c.parametros << buscaUsuario(q);
            r << c;
        }
    for (bool cerradas : {false, true})
        for (const char* q : {"", "roca", "espiga", "zzzz"}) {
            Caso c{QStringLiteral("jefe"), admin::rutaCuentas(cerradas, QString::fromLatin1(q)), "cuentas", {}, Total::Ninguno, {}, cuentasDeTodas};
            c.parametros << Parametro{QStringLiteral("cerradas"), cerradas ? QStringLiteral("true") : QStringLiteral("false"),
                                      [cerradas](const Json& e) { return cerradas || !json::verdad(e, "cerrada"); }};
            c.parametros << busqueda("q", QString::fromLatin1(q), {QStringLiteral("nombre"), QStringLiteral("email"), QStringLiteral("telefono")});
            r << c;
        }
    for (const char* estado : {"", "pendiente", "pagado", "anulado", "devuelto"})
        for (const char* q : {"", "amapola"}) {
            Caso c{QStringLiteral("jefe"), admin::rutaPagos(QString::fromLatin1(estado), QString::fromLatin1(q)), "pagos", {}, Total::Ninguno, {},
                   todosDe(QStringLiteral("/admin/pagos"), "pagos")};
            c.parametros << Parametro{QStringLiteral("estado"), QString::fromLatin1(estado), [e0 = QString::fromLatin1(estado)](const Json& e) {
                                          return e0.isEmpty() || (json::texto(e, "estado") == e0 && !json::verdad(e, "previsto"))
                                              || (e0 == QLatin1String("devuelto") && devueltoEnParte(e));
                                      }};
            c.parametros << busqueda("q", QString::fromLatin1(q),
                                     {QStringLiteral("nombre"), QStringLiteral("cuenta/nombre"), QStringLiteral("servicio/nombre")});
            r << c;
        }
    const auto nuevoPrimero = [](const Json& a, const Json& b) { return json::entero(a, "id") > json::entero(b, "id"); };
    for (const std::optional<QString>& que : {std::optional<QString>(), std::optional<QString>(QStringLiteral("personas")),
                                             std::optional<QString>(QStringLiteral("agentes")), std::optional<QString>(QStringLiteral("sistema")),
                                             std::optional<QString>(QStringLiteral("pagos"))})
        for (const std::optional<qint64>& antes : {std::optional<qint64>(), std::optional<qint64>(976)}) {
            // No field tells a payment's entry apart: what the payments filter holds is not checked.
            const bool sabido = que != QLatin1String("pagos");
            Caso c{QStringLiteral("jefe"), admin::rutaActividad(que, antes), "filas", {}, Total::Ninguno, admin::rutaActividad(std::nullopt, std::nullopt),
                   sabido ? todosDe(QStringLiteral("/equipo/actividad"), "filas") : nullptr, {}, nuevoPrimero};
            c.parametros << Parametro{QStringLiteral("que"), que.value_or(QString()), [que](const Json& e) {
                                          const QString quien = json::texto(e, "quien");
                                          if (que == QLatin1String("agentes"))
                                              return quien == QLatin1String("agente");
                                          if (que == QLatin1String("sistema"))
                                              return quien == QLatin1String("sistema");
                                          if (que == QLatin1String("personas"))
                                              return quien != QLatin1String("agente") && quien != QLatin1String("sistema");
                                          return true;
                                      }};
            c.parametros << Parametro{QStringLiteral("antes"), antes ? QString::number(*antes) : QString(),
                                      [antes](const Json& e) { return !antes || json::entero(e, "id").value_or(0) < *antes; }};
            r << c;
        }
    for (const char* zona : {"norte", "sur"}) {
        Caso c{QStringLiteral("jefe"), admin::rutaTablero(QString::fromLatin1(zona)), "tablero", {}, Total::Ninguno, {}};
        c.parametros << Parametro{QStringLiteral("zona"), QString::fromLatin1(zona),
                                  [z = QString::fromLatin1(zona)](const Json& e) { return json::texto(e, "zona") == z; }};
        r << c;
    }
    for (int dias : {7, 30, 90}) {
        Caso c{QStringLiteral("jefe"), QStringLiteral("/equipo/uso?dias=%1").arg(dias), "serie", {}, Total::Ninguno, {},
               todosDe(QStringLiteral("/equipo/uso"), "serie"),
               [](const Json& registros, const Json& e) {
                   for (const Json& d : registros)
                       if (json::texto(d, "dia") == json::texto(e, "dia"))
                           return true;
                   return false;
               }};
        c.parametros << Parametro{QStringLiteral("dias"), QString::number(dias), [dias](const Json& e) {
                                      const QDate dia = QDate::fromString(json::texto(e, "dia").left(10), Qt::ISODate);
                                      const QDate hoy = reloj().date();
                                      return dia.isValid() && dia <= hoy && dia > hoy.addDays(-dias);
                                  }};
        r << c;
    }
}

void casosCliente(QList<Caso>& r, const ServidorDemo& cliente, const ServidorDemo& jefe)
{
    for (const char* conjunto : {"cliente", "jefe"}) {
        const ServidorDemo& s = QLatin1String(conjunto) == QLatin1String("jefe") ? jefe : cliente;
        for (const FiltroPagos& f : filtrosPagos()) {
            Caso c{QString::fromLatin1(conjunto), f.valor ? QStringLiteral("/pagos?estado=") + *f.valor : QStringLiteral("/pagos"), "pagos", {}, Total::Suma, {},
                   todosDe(QStringLiteral("/pagos"), "pagos")};
            c.parametros << Parametro{QStringLiteral("estado"), f.valor.value_or(QString()), [v = f.valor](const Json& e) {
                                          return !v || (json::texto(e, "estado") == *v && !json::verdad(e, "previsto"))
                                              || (*v == QLatin1String("reembolsado") && devueltoEnParte(e));
                                      }};
            // What "Devueltos" totals is what was given back.
            if (f.valor == QLatin1String("reembolsado"))
                c.sumando = "reembolsado";
            r << c;
        }
        // A poll asks for what came after the last one it holds: each id of the list in turn.
        for (const auto& [ruta, lista] : {std::pair<QString, std::string>(QStringLiteral("/avisos"), "avisos"),
                                          std::pair<QString, std::string>(QStringLiteral("/ecosistema/chat"), "mensajes")}) {
            const Json todos = pedirConsulta(s, ruta);
            for (const Json& e : json::lista(todos, lista)) {
                const qint64 desde = json::entero(e, "id").value_or(0);
                Caso c{QString::fromLatin1(conjunto), ruta + QStringLiteral("?desde=") + QString::number(desde), lista, {}, Total::Ninguno, {},
                       [ruta, lista](const ServidorDemo& s) { return json::lista(pedirConsulta(s, ruta), lista); }};
                c.parametros << Parametro{QStringLiteral("desde"), QString::number(desde),
                                          [desde](const Json& m) { return json::entero(m, "id").value_or(0) > desde; }};
                r << c;
            }
        }
        // The sectors the zone card offers, each one asked for: the client's own card, and the team's view
        // of a business's.
        const QList<std::optional<qint64>> cuentas = &s == &jefe ? QList<std::optional<qint64>>{12, 18, 21} : QList<std::optional<qint64>>{std::nullopt};
        for (const std::optional<qint64>& cuenta : cuentas) {
            const Json zona = pedirConsulta(s, ::rutaZona(cuenta, std::nullopt));
            for (const Json& sector : json::lista(zona, "sectores")) {
                const QString nombre = json::comoTexto(sector);
                Caso c{QString::fromLatin1(conjunto), ::rutaZona(cuenta, nombre), "", {}, Total::Ninguno, {}};
                c.parametros << Parametro{QStringLiteral("sector"), nombre, [nombre](const Json& e) { return json::texto(e, "sector") == nombre; }};
                r << c;
            }
        }
    }
}

// A person's phone as its last nine digits.
QString digitos(const QString& telefono)
{
    QString r;
    for (const QChar c : telefono)
        if (c.isDigit())
            r += c;
    return r.right(9);
}

// Who a person is: their name, or without one their e-mail, or their phone.
QString quienEs(const Json& e)
{
    if (const QString nombre = sinAcentos(json::texto(e, "nombre").simplified()); !nombre.isEmpty())
        return nombre;
    if (const QString email = json::texto(e, "email").toLower(); !email.isEmpty())
        return email;
    return digitos(json::texto(e, "telefono"));
}

// Everyone the business's records name: who booked, ordered or wrote through its web (not spam), and
// the customers it lists, each once.
Json personasDelNegocio(const ServidorDemo& s)
{
    Json r = Json::array();
    QSet<QString> vistas;
    const auto anadir = [&r, &vistas](const Json& e) {
        if (vistas.contains(quienEs(e)))
            return;
        vistas.insert(quienEs(e));
        r.push_back(Json{{"nombre", e.value("nombre", Json())}, {"email", e.value("email", Json())}, {"telefono", e.value("telefono", Json())}});
    };
    for (const Json& e : registrosDe(s, QStringLiteral("/reservas"), "reservas"))
        anadir(e);
    for (const Json& e : registrosDe(s, QStringLiteral("/negocio/pedidos"), "pedidos"))
        anadir(e);
    for (const Json& e : registrosDe(s, QStringLiteral("/contactos"), "contactos", [](const QString& q) { return !q.contains(QLatin1String("cuenta=")); }))
        if (json::texto(e, "estado") != QLatin1String("spam"))
            anadir(e);
    for (const Json& e : registrosDe(s, QStringLiteral("/negocio/clientes"), "personas"))
        anadir(e);
    return r;
}


void casosBusquedas(QList<Caso>& r, const ServidorDemo& cliente, const ServidorDemo& jefe)
{
    // Mis clientes: the words a person types find whoever the business's records name.
    QStringList palabras{QString(), QStringLiteral("jon"), QStringLiteral("ana"), QStringLiteral("LUCÍA")};
    palabras << palabrasDe(personasDelNegocio(cliente), "nombre")
             << telefonosDe(json::lista(pedirConsulta(cliente, QStringLiteral("/negocio/clientes")), "personas"));
    palabras.removeDuplicates();
    const auto estaPersona = [](const Json& registros, const Json& e) {
        for (const Json& p : registros)
            if (quienEs(p) == quienEs(e))
                return true;
        return false;
    };
    for (const QString& q : std::as_const(palabras)) {
        Caso c{QStringLiteral("cliente"), negocio::rutaMisClientes(q), "personas", {}, Total::Cuenta, {}, personasDelNegocio, estaPersona};
        c.parametros << busqueda("q", q, {QStringLiteral("nombre"), QStringLiteral("email"), QStringLiteral("telefono"), QStringLiteral("nota")});
        r << c;
    }
    // The other lists searched by what their rows show, each word of their records in turn.
    struct Lista {
        const char* conjunto;
        QString ruta;
        std::function<QString(const QString&)> consulta;
        const char* parametro;
        std::string lista;
        QStringList campos;
    };
    const QList<Lista> listas{
        {"cliente", QStringLiteral("/bonos"), reservas::rutaBonos, "q", "bonos",
         {QStringLiteral("titulo"), QStringLiteral("comprador"), QStringLiteral("para"), QStringLiteral("codigo")}},
        {"cliente", QStringLiteral("/negocio/fidelizacion"), reservas::rutaFidelizacion, "buscar", "tarjetas",
         {QStringLiteral("nombre"), QStringLiteral("telefono"), QStringLiteral("corto")}},
        {"jefe", QStringLiteral("/equipo/clientes"), equipo::rutaClientes, "buscar", "clientes",
         {QStringLiteral("nombre"), QStringLiteral("email"), QStringLiteral("telefono")}},
        {"cliente", QStringLiteral("/buscar"), armazon::rutaBuscar, "q", "resultados", {QStringLiteral("titulo"), QStringLiteral("texto")}},
        {"jefe", QStringLiteral("/buscar"), armazon::rutaBuscar, "q", "resultados", {QStringLiteral("titulo"), QStringLiteral("texto")}},
    };
    for (const Lista& l : listas) {
        const ServidorDemo& s = QLatin1String(l.conjunto) == QLatin1String("jefe") ? jefe : cliente;
        const Json registros = registrosDe(s, l.ruta, l.lista);
        QStringList palabras = palabrasDe(registros, json::s(l.campos[0]).c_str()) + palabrasDe(registros, json::s(l.campos[1]).c_str());
        if (l.campos.contains(QStringLiteral("telefono")))
            palabras << telefonosDe(registros);
        palabras.removeDuplicates();
        for (const QString& q : std::as_const(palabras)) {
            Caso c{QString::fromLatin1(l.conjunto), l.consulta(q), l.lista, {}, Total::Ninguno, {}, todosDe(l.ruta, l.lista)};
            c.parametros << busqueda(l.parametro, q, l.campos);
            r << c;
        }
    }
}

void casosPrecios(QList<Caso>& r)
{
    // A rise reaches the same services whatever its percentage: every running service of the accounts
    // charged every month or year on the card, each at its price raised by that much.
    const auto alcanzados = [](double pct) {
        return [pct](const ServidorDemo& s) {
            Json r = Json::array();
            for (const auto& [clave, valor] : s.datos().items()) {
                const Json& e = json::mapa(valor, "servicio");
                const QString cada = json::texto(e, "periodicidad");
                if (!json::q(clave).startsWith(QLatin1String("/admin/servicios/")) || json::texto(e, "estado") != QLatin1String("activa")
                    || !json::verdad(e, "stripe") || (cada != QLatin1String("mensual") && cada != QLatin1String("anual")))
                    continue;
                const double antes = json::numero(e, "precio").value_or(0);
                r.push_back(Json{{"cliente", json::texto(json::mapa(e, "cuenta"), "nombre").toStdString()},
                                 {"servicio", json::texto(e, "nombre").toStdString()},
                                 {"precio_antes", antes},
                                 {"precio_nuevo", std::round(antes * (100 + pct)) / 100}});
            }
            return r;
        };
    };
    const auto mismoServicio = [](const Json& registros, const Json& e) {
        for (const Json& v : registros)
            if (json::texto(v, "cliente") == json::texto(e, "cliente") && json::texto(v, "servicio") == json::texto(e, "servicio"))
                return true;
        return false;
    };
    for (const std::optional<double>& pct : {std::optional<double>(), std::optional<double>(2.5), std::optional<double>(3.0),
                                             std::optional<double>(10.0), std::optional<double>(0.75)}) {
        Caso c{QStringLiteral("jefe"), admin::rutaPrecios(pct), "vista", {}, Total::Ninguno, {},
               pct ? std::function<Json(const ServidorDemo&)>(alcanzados(*pct)) : nullptr, mismoServicio};
        c.parametros << Parametro{QStringLiteral("porcentaje"), pct ? QString::number(*pct) : QString(), [pct](const Json& e) {
                                      const double antes = json::numero(e, "precio_antes").value_or(0);
                                      return pct && std::abs(json::numero(e, "precio_nuevo").value_or(-1) - antes * (100 + *pct) / 100) < 0.006;
                                  }};
        r << c;
    }
}

void casosPorRegistro(QList<Caso>& r, const ServidorDemo& jefe)
{
    // A request's relief notes, for every request a note names and two that have none.
    QList<qint64> peticiones{502, 699};
    for (const Json& e : registrosDe(jefe, QStringLiteral("/equipo/relevos"), "de_la_peticion"))
        if (const std::optional<qint64> id = json::entero(e, "peticion_id"); id && !peticiones.contains(*id))
            peticiones << *id;
    for (qint64 peticion : std::as_const(peticiones)) {
        Caso c{QStringLiteral("jefe"), admin::rutaRelevos(peticion), "de_la_peticion", {}, Total::Ninguno, {},
               todosDe(QStringLiteral("/equipo/relevos"), "de_la_peticion")};
        c.parametros << Parametro{QStringLiteral("peticion"), QString::number(peticion),
                                  [peticion](const Json& e) { return json::entero(e, "peticion_id") == peticion; }};
        r << c;
    }
    // One service's hours, for every service the team's set holds: its entries and their minutes.
    static const QRegularExpression servicio(QStringLiteral("^/servicios/(\\d+)$"));
    for (const QRegularExpressionMatch& m : clavesQue(jefe, servicio)) {
        const qint64 id = m.captured(1).toLongLong();
        Caso c{QStringLiteral("jefe"), pagos::rutaHoras(id), "horas", {}, Total::Suma, {}, todosDe(QStringLiteral("/equipo/horas"), "horas")};
        c.sumando = "minutos";
        c.suma = "minutos_total";
        c.parametros << Parametro{QStringLiteral("servicio"), QString::number(id), [id](const Json& e) { return json::entero(e, "servicio_id") == id; }};
        r << c;
    }
}

// The answer a code piece states for `accion` on `ruta` and `rama` (none for its default branch).
const Json* declarada(const ServidorDemo& s, const QString& accion, const QString& ruta, const std::optional<QString>& rama)
{
    const auto it = s.datos().find(json::s(accion + codigo::_q({{QStringLiteral("ruta"), ruta}, {QStringLiteral("rama"), rama}})));
    return it != s.datos().end() && it->is_object() ? &*it : nullptr;
}

// Every folder of every code piece, on every branch, walked from its root as a person opens them, and
// every file shown: a folder lists its own entries on that branch, a file is the one asked, and the
// default branch asked by its name answers as the piece asked for none.
void casosCodigo(QList<Caso>& r, const ServidorDemo& s, const QString& conjunto)
{
    static const QRegularExpression raiz(QStringLiteral("^/proyectos/(\\d+)/codigo/([^/?]+)/arbol$"));
    for (const QRegularExpressionMatch& m : clavesQue(s, raiz)) {
        const qint64 proyecto = m.captured(1).toLongLong();
        const QString pieza = m.captured(2);
        const QString base = codigo::rutaRecurso(proyecto, pieza, QString());
        const Json ramas = pedirConsulta(s, base + QStringLiteral("/ramas"));
        const QString porDefecto = json::texto(ramas, "rama");
        QList<std::optional<QString>> todas{std::nullopt};
        for (const Json& rama : json::lista(ramas, "ramas"))
            todas << json::comoTexto(rama);
        for (const std::optional<QString>& rama : std::as_const(todas)) {
            const std::optional<QString> propia = rama == porDefecto ? std::nullopt : rama;
            QStringList carpetas{QString()};
            for (qsizetype i = 0; i < carpetas.size() && i < 40; ++i) {
                const QString carpeta = carpetas[i];
                const QString arbol = base + QStringLiteral("/arbol") + codigo::_q({{QStringLiteral("ruta"), carpeta}, {QStringLiteral("rama"), rama}});
                const Json* suya = declarada(s, base + QStringLiteral("/arbol"), carpeta, propia);
                Caso c{conjunto, arbol, "entradas", {}, Total::Ninguno, {},
                       [suya](const ServidorDemo&) { return suya ? json::lista(*suya, "entradas") : Json::array(); },
                       [](const Json& registros, const Json& e) {
                           for (const Json& x : registros)
                               if (json::texto(x, "ruta") == json::texto(e, "ruta"))
                                   return true;
                           return false;
                       }};
                c.parametros << Parametro{QStringLiteral("ruta"), carpeta, [carpeta](const Json& e) {
                                              const QString nombre = json::texto(e, "nombre");
                                              return json::texto(e, "ruta") == (carpeta.isEmpty() ? nombre : carpeta + u'/' + nombre);
                                          }};
                c.parametros << Parametro{QStringLiteral("rama"), rama.value_or(QString()), [suya](const Json& e) {
                                              for (const Json& x : suya ? json::lista(*suya, "entradas") : Json::array())
                                                  if (x == e)
                                                      return true;
                                              return false;
                                          }};
                c.puedeNoEstar = !suya;
                r << c;
                const Json listado = pedirConsulta(s, arbol);
                for (const Json& e : json::lista(listado, "entradas")) {
                    const QString ruta = json::texto(e, "ruta");
                    const bool carpetaNueva = json::texto(e, "tipo") == QLatin1String("dir") && !carpetas.contains(ruta);
                    if (carpetaNueva)
                        carpetas << ruta;
                    if (json::texto(e, "tipo") != QLatin1String("archivo"))
                        continue;
                    // The file and its versions: the ones stated for that file on that branch; a file
                    // whose history is not stated has none to show.
                    for (const QString& accion : {QStringLiteral("/archivo"), QStringLiteral("/versiones")}) {
                        const QString pedida = base + accion + codigo::_q({{QStringLiteral("ruta"), ruta}, {QStringLiteral("rama"), rama}});
                        const Json* esa = declarada(s, base + accion, ruta, propia);
                        const bool historia = accion == QLatin1String("/versiones");
                        Caso f{conjunto, pedida, "", {}, Total::Ninguno, {}};
                        f.parametros << Parametro{QStringLiteral("ruta"), ruta, [esa, historia](const Json& e) {
                                                      return esa ? e == *esa : historia && e.contains("versiones") && json::lista(e, "versiones").empty();
                                                  }};
                        f.puedeNoEstar = !esa && !historia;
                        r << f;
                    }
                }
            }
        }
    }
}

// The server's folders a piece can be set on, walked from the top: each lists its own subfolders.
void casosCarpetas(QList<Caso>& r, const ServidorDemo& jefe)
{
    QStringList carpetas{QString()};
    for (qsizetype i = 0; i < carpetas.size() && i < 60; ++i) {
        const QString carpeta = carpetas[i];
        const QString ruta = QStringLiteral("/proyectos/carpetas") + codigo::_q({{QStringLiteral("ruta"), carpeta}});
        const Json r0 = pedirConsulta(jefe, ruta);
        const auto suya = jefe.datos().find(json::s(ruta));
        Caso c{QStringLiteral("jefe"), ruta, "carpetas", {}, Total::Ninguno, {}};
        c.puedeNoEstar = suya == jefe.datos().end();
        c.parametros << Parametro{QStringLiteral("ruta"), carpeta, [carpeta](const Json& e) {
                                      return carpeta.isEmpty() || json::texto(e, "ruta") == carpeta + u'/' + json::texto(e, "nombre");
                                  }};
        r << c;
        for (const Json& e : json::lista(r0, "carpetas"))
            if (!carpetas.contains(json::texto(e, "ruta")))
                carpetas << json::texto(e, "ruta");
    }
}

// The business's dated records as its agenda names them: the kind, when, and a word of the title.
Json fechasDelNegocio(const ServidorDemo& s)
{
    Json r = Json::array();
    const auto anadir = [&r](const char* tipo, const Json& cuando, const Json& titulo) {
        if (cuando.is_string())
            r.push_back(Json{{"tipo", tipo}, {"inicio", cuando}, {"titulo", titulo.is_string() ? titulo : Json("")}});
    };
    // A web request the business booked is told by its booking: one entry for both.
    QSet<QString> reservadas;
    for (const Json& e : registrosDe(s, QStringLiteral("/reservas"), "reservas")) {
        reservadas.insert(quienEs(e) + u' ' + demo::diaDeFecha(json::texto(e, "inicio")).toString(Qt::ISODate));
        if (json::texto(e, "estado") != QLatin1String("cancelada"))
            anadir("reserva", json::en(e, "inicio"), json::en(e, "nombre"));
    }
    for (const Json& e : registrosDe(s, QStringLiteral("/contactos"), "contactos", [](const QString& q) { return !q.contains(QLatin1String("cuenta=")); })) {
        const QString tipo = json::texto(e, "tipo");
        if ((tipo != QLatin1String("reserva") && tipo != QLatin1String("pedido")) || json::texto(e, "estado") == QLatin1String("perdido")
            || json::texto(e, "estado") == QLatin1String("spam"))
            continue;
        if (tipo == QLatin1String("pedido") || !reservadas.contains(quienEs(e) + u' ' + demo::diaDeFecha(json::texto(e, "fecha_evento")).toString(Qt::ISODate)))
            anadir(tipo == QLatin1String("pedido") ? "pedido" : "reserva", json::en(e, "fecha_evento"), json::en(e, "nombre"));
    }
    for (const Json& e : registrosDe(s, QStringLiteral("/citas"), "citas"))
        anadir("reunion", json::en(e, "inicio"), json::en(e, "tema"));
    static const QRegularExpression correo(QStringLiteral("^/servicios/\\d+/email$"));
    static const QRegularExpression redes(QStringLiteral("^/servicios/\\d+/redes$"));
    for (const QRegularExpressionMatch& m : clavesQue(s, correo))
        for (const Json& e : json::lista(respuestaGuardada(s, m), "campanas"))
            if (json::texto(e, "estado") == QLatin1String("programada"))
                anadir("campana", json::en(e, "cuando"), json::en(e, "nombre"));
    for (const QRegularExpressionMatch& m : clavesQue(s, redes))
        for (const Json& e : json::lista(json::mapa(respuestaGuardada(s, m), "calendario"), "items"))
            if (json::texto(e, "estado") == QLatin1String("programada"))
                anadir("redes", json::en(e, "cuando"), json::en(e, "titulo"));
    for (const Json& e : registrosDe(s, QStringLiteral("/negocio/horarios-especiales"), "horarios"))
        anadir("cierre", json::en(e, "dia"), Json(""));
    for (const Json& e : registrosDe(s, QStringLiteral("/negocio/promociones"), "promociones"))
        if (json::texto(e, "estado") == QLatin1String("activa") || json::texto(e, "estado") == QLatin1String("programada")) {
            anadir("promocion", json::en(e, "desde"), json::en(e, "titulo"));
            r.back()["hasta"] = e.value("hasta", Json());
        }
    return r;
}

// Mi agenda as the arrows move it, fourteen days at a time from today: what falls in each window, a
// promotion running since before it on its first day.
void casosAgenda(QList<Caso>& r, QDate hoy)
{
    const auto enAgenda = [](const Json& registros, const Json& e) {
        for (const Json& x : registros)
            if (json::texto(x, "tipo") == json::texto(e, "tipo") && demo::diaDeFecha(json::texto(x, "inicio")) == demo::diaDeFecha(json::texto(e, "inicio"))
                && sinAcentos(json::texto(x, "titulo")).contains(sinAcentos(json::texto(e, "titulo"))))
                return true;
        return false;
    };
    for (int k = -3; k <= 4; ++k) {
        const QDate desde = hoy.addDays(14 * k);
        const auto enVentana = [desde](const ServidorDemo& s) {
            Json r = fechasDelNegocio(s);
            for (Json& e : r)
                if (demo::diaDeFecha(json::texto(e, "inicio")) < desde && demo::diaDeFecha(json::texto(e, "hasta")) >= desde)
                    e["inicio"] = json::s(desde.toString(Qt::ISODate));
            return r;
        };
        Caso c{QStringLiteral("cliente"), negocio::rutaAgenda(desde), "items", {}, Total::Ninguno, {}, enVentana, enAgenda};
        c.parametros << Parametro{QStringLiteral("desde"), desde.toString(Qt::ISODate), [desde](const Json& e) {
                                      const QDate dia = demo::diaDeFecha(json::texto(e, "inicio"));
                                      return dia.isValid() && dia >= desde && dia <= desde.addDays(13);
                                  }};
        r << c;
    }
}

// The free hours of each booking service, yesterday and day by day over the next two weeks: of the
// hours the business offers, only those still to come on a day it opens, whose span of the service's
// minutes meets fewer bookings than it takes at once; and every such hour.
void casosHuecos(QList<Caso>& r, const ServidorDemo& s)
{
    const Json reservas = pedirConsulta(s, QStringLiteral("/reservas"));
    const Json& datos = json::mapa(reservas, "datos");
    const qint64 cabe = json::entero(datos, "capacidad").value_or(1);
    QHash<QString, qint64> minutos;
    for (const Json& e : json::lista(datos, "servicios")) {
        minutos.insert(json::texto(e, "id"), json::entero(e, "minutos").value_or(60));
        minutos.insert(json::texto(e, "nombre"), json::entero(e, "minutos").value_or(60));
    }
    QList<QDate> cerrados;
    const Json horarios = pedirConsulta(s, QStringLiteral("/negocio/horarios-especiales"));
    for (const Json& h : json::lista(horarios, "horarios"))
        cerrados << demo::diaDeFecha(json::texto(h, "dia"));
    const Json ofrecidas = json::lista(pedirConsulta(s, QStringLiteral("/reservas/huecos")), "horas");
    const Json citas = json::lista(reservas, "reservas");
    const QDateTime ahora = reloj();
    for (const Json& servicio : json::lista(datos, "servicios"))
        for (int k = -1; k <= 13; ++k) {
            const QString id = json::texto(servicio, "id");
            const QDate dia = ahora.date().addDays(k);
            Caso c{QStringLiteral("cliente"), reservas::rutaHuecos(id, dia), "horas", {}, Total::Ninguno, {},
                   [ofrecidas](const ServidorDemo&) { return ofrecidas; }};
            c.parametros << Parametro{QStringLiteral("dia"), dia.toString(Qt::ISODate), [=](const Json& hora) {
                                          const QDateTime desde(dia, QTime::fromString(json::comoTexto(hora), QStringLiteral("HH:mm")));
                                          if (!desde.isValid() || desde <= ahora || cerrados.contains(dia) || !estaPorId(ofrecidas, hora))
                                              return false;
                                          const QDateTime hasta = desde.addSecs(minutos.value(id) * 60);
                                          qint64 ocupadas = 0;
                                          for (const Json& cita : citas) {
                                              const std::optional<QDateTime> inicio = leerFecha(json::texto(cita, "inicio"));
                                              if (inicio && json::texto(cita, "estado") != QLatin1String("cancelada"))
                                                  ocupadas += *inicio < hasta && inicio->addSecs(minutos.value(json::texto(cita, "servicio")) * 60) > desde;
                                          }
                                          return ocupadas < cabe;
                                      }};
            r << c;
        }
}

// Every row of the table: what each page sends, with each value a person can choose.
QList<Caso> todosLosCasos(const ServidorDemo& cliente, const ServidorDemo& jefe)
{
    QList<Caso> r;
    casosLeads(r);
    casosContactos(r);
    casosAdmin(r, jefe);
    casosCliente(r, cliente, jefe);
    casosBusquedas(r, cliente, jefe);
    casosPrecios(r);
    casosPorRegistro(r, jefe);
    casosCodigo(r, cliente, QStringLiteral("cliente"));
    casosCodigo(r, jefe, QStringLiteral("jefe"));
    casosCarpetas(r, jefe);
    casosAgenda(r, reloj().date());
    casosHuecos(r, cliente);
    return r;
}

// A path as the table and the data set's keys name it, its ids as "{n}".
QString patronDe(const QString& ruta)
{
    static const QRegularExpression id(QStringLiteral("/\\d+(?=/|$)"));
    return QString(ruta.section(u'?', 0, 0)).replace(id, QStringLiteral("/{n}"));
}

// Paths whose queries other checks hold, or that pick one answer and narrow no list.
const QStringList kConsultasAparte{
    // In the period checks.
    QStringLiteral("/equipo/rentabilidad"), QStringLiteral("/equipo/trimestre"), QStringLiteral("/negocio/equipo"), QStringLiteral("/negocio/tickets"),
    QStringLiteral("/equipo/agenda"), QStringLiteral("/equipo/cuentas"), QStringLiteral("/ecosistema/consumo-ia"), QStringLiteral("/servicios/{n}/redes"),
    QStringLiteral("/negocio/equipo/informe"), QStringLiteral("/proyectos/{n}/codigo/{n}/buscar"), QStringLiteral("/proyectos/{n}/codigo/{n}/buscar-texto"),
    // An account's own answer, picked by its id.
    QStringLiteral("/negocio"), QStringLiteral("/negocio/carta"), QStringLiteral("/negocio/ficha"), QStringLiteral("/negocio/respuestas"), QStringLiteral("/publicaciones"),
    // One stored answer or a link.
    QStringLiteral("/equipo/respuestas"), QStringLiteral("/gestoria/enlace"), QStringLiteral("/proyectos/{n}/codigo"),
    QStringLiteral("/proyectos/{n}/codigo/{n}/descargar"), QStringLiteral("/peticiones/{n}/nuevos"), QStringLiteral("/equipo/bandeja"), QStringLiteral("/equipo/redes"),
    QStringLiteral("/contactos.csv"),
};

// Every path the pages send a query to, as their route builders write them and the walks over both
// data sets ask for them.
const QStringList kConsultasDeLasPaginas{
    QStringLiteral("/admin/cuentas"), QStringLiteral("/admin/pagos"), QStringLiteral("/admin/usuarios"), QStringLiteral("/avisos"), QStringLiteral("/bonos"),
    QStringLiteral("/buscar"), QStringLiteral("/contactos"), QStringLiteral("/contactos.csv"), QStringLiteral("/ecosistema/chat"),
    QStringLiteral("/ecosistema/consumo-ia"), QStringLiteral("/equipo/actividad"), QStringLiteral("/equipo/agenda"), QStringLiteral("/equipo/bandeja"),
    QStringLiteral("/equipo/clientes"), QStringLiteral("/equipo/cuentas"), QStringLiteral("/equipo/horas"), QStringLiteral("/equipo/leads/cerca"),
    QStringLiteral("/equipo/precios"), QStringLiteral("/equipo/redes"), QStringLiteral("/equipo/relevos"), QStringLiteral("/equipo/rentabilidad"),
    QStringLiteral("/equipo/respuestas"), QStringLiteral("/equipo/tablero"), QStringLiteral("/equipo/trimestre"), QStringLiteral("/equipo/uso"),
    QStringLiteral("/gestoria/enlace"), QStringLiteral("/negocio"), QStringLiteral("/negocio/agenda"), QStringLiteral("/negocio/carta"),
    QStringLiteral("/negocio/clientes"), QStringLiteral("/negocio/equipo"), QStringLiteral("/negocio/equipo/informe"), QStringLiteral("/negocio/ficha"),
    QStringLiteral("/negocio/fidelizacion"), QStringLiteral("/negocio/respuestas"), QStringLiteral("/negocio/tickets"), QStringLiteral("/negocio/zona"),
    QStringLiteral("/pagos"), QStringLiteral("/peticiones/{n}/nuevos"), QStringLiteral("/proyectos/carpetas"), QStringLiteral("/proyectos/{n}/codigo"),
    QStringLiteral("/proyectos/{n}/codigo/{n}/arbol"), QStringLiteral("/proyectos/{n}/codigo/{n}/archivo"), QStringLiteral("/proyectos/{n}/codigo/{n}/buscar"),
    QStringLiteral("/proyectos/{n}/codigo/{n}/buscar-texto"), QStringLiteral("/proyectos/{n}/codigo/{n}/descargar"),
    QStringLiteral("/proyectos/{n}/codigo/{n}/versiones"), QStringLiteral("/publicaciones"), QStringLiteral("/reservas/huecos"), QStringLiteral("/servicios/{n}/redes"),
};

} // namespace

class PruebaDemoConsultas : public QObject {
    Q_OBJECT
    std::optional<ServidorDemo> cliente;
    std::optional<ServidorDemo> jefe;
    QList<Caso> casos;

    void filasDeCasos()
    {
        QTest::addColumn<int>("n");
        for (int i = 0; i < casos.size(); ++i)
            if (pruebas::enPorcion())
                QTest::addRow("%s %s", qPrintable(casos[i].conjunto), qPrintable(casos[i].ruta)) << i;
    }

    // The answer of the row `n`; without one, why. A query the data set states nothing for (a file or a
    // folder it leaves out) may answer that the demonstration lacks it, and only that: no answer, no why.
    std::optional<Json> respuestaDeFila(int n, QString& error) const
    {
        const Caso& c = casos[n];
        const Json r = pedirConsulta(servidorDe(c, *cliente, *jefe), c.ruta);
        const QString dice = json::texto(r, "error");
        if (r.is_object() && dice.isEmpty())
            return r;
        if (!c.puedeNoEstar || dice != QString::fromUtf8(demo::kNoEsta))
            error = c.ruta + QStringLiteral(": ") + dice;
        return std::nullopt;
    }

private Q_SLOTS:
    // The clock stands still for the whole class: a free hour or a next booking does not pass between
    // building a row and asking it.
    static void relojQuieto() { ponerReloj([] { return QDateTime(QDate::currentDate(), QTime(11, 0)); }); }

    void initTestCase()
    {
        relojQuieto();
        QCOMPARE(pruebas::cargarConjuntos(cliente, jefe), QString());
        casos = todosLosCasos(*cliente, *jefe);
    }
    void init() { relojQuieto(); }
    void cleanup() { ponerReloj({}); }
    void cleanupTestCase() { ponerReloj({}); }

    // Each record of the answer passes every parameter sent; a list of matches comes nearest or newest
    // first as the page shows it; a count is of the records that pass, and it exceeds the records sent
    // only when the server sends as many as it ever does.
    void cadaRegistroPasaLaConsulta_data() { filasDeCasos(); }
    void cadaRegistroPasaLaConsulta()
    {
        SALTAR_SI_PORCION_VACIA();
        QFETCH(int, n);
        QString error;
        const std::optional<Json> r = respuestaDeFila(n, error);
        QVERIFY2(r || error.isEmpty(), qPrintable(error));
        if (!r)
            return;
        const Caso& c = casos[n];
        const ServidorDemo& s = servidorDe(c, *cliente, *jefe);
        const Json registros = registrosDeRespuesta(c, *r);
        const QStringList fallos = fallosAlPasar(c, *r, registros);
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(u'\n')));

        const qint64 enviados = qint64(registros.size());
        if (c.total == Total::Cuenta) {
            const qint64 total = json::entero(*r, "total").value_or(-1);
            const qint64 tope = c.ancha.isEmpty() ? enviados : qint64(json::lista(pedirConsulta(s, c.ancha), c.lista).size());
            QVERIFY2(total >= enviados, qPrintable(QStringLiteral("%1: total %2, %3 sent").arg(c.ruta).arg(total).arg(enviados)));
            QVERIFY2(total == enviados || enviados == tope,
                     qPrintable(QStringLiteral("%1: total %2 for %3 sent of at most %4").arg(c.ruta).arg(total).arg(enviados).arg(tope)));
        }
    }

    // Nothing that passes is missing: every record of the data set that the query lets through is in
    // the answer (of a page, every one that comes before its last), and a count counts them all.
    void nadaDeLoQuePasaFalta_data() { filasDeCasos(); }
    void nadaDeLoQuePasaFalta()
    {
        SALTAR_SI_PORCION_VACIA();
        QFETCH(int, n);
        const Caso& c = casos[n];
        if (!c.todos)
            QSKIP("no list tells which records belong");
        QString error;
        const std::optional<Json> r = respuestaDeFila(n, error);
        QVERIFY2(r || error.isEmpty(), qPrintable(error));
        if (!r)
            return;
        const QStringList fallos = fallosAlFaltar(c, servidorDe(c, *cliente, *jefe), *r, registrosDeRespuesta(c, *r));
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(u'\n')));
    }

    // Mi agenda holds on whatever day the data sets are opened: their own, later in the month, across a
    // year's end, and earlier.
    void agendaDeCualquierDia_data()
    {
        QTest::addColumn<qint64>("dias");
        for (qint64 d : {0, 22, 38, -114})
            if (pruebas::enPorcion())
                QTest::addRow("%s", qPrintable(demo::origen().addDays(d).toString(Qt::ISODate))) << d;
    }
    void agendaDeCualquierDia()
    {
        SALTAR_SI_PORCION_VACIA();
        QFETCH(qint64, dias);
        const QDate hoy = demo::origen().addDays(dias);
        ponerReloj([hoy] { return QDateTime(hoy, QTime(11, 0)); });
        auto cargado = terminar(ServidorDemo::cargar(QStringLiteral("cliente")));
        QVERIFY(cargado.valor);
        QList<Caso> deEseDia;
        casosAgenda(deEseDia, hoy);
        QStringList fallos;
        for (const Caso& c : std::as_const(deEseDia)) {
            const Json r = pedirConsulta(*cargado.valor, c.ruta);
            const Json registros = registrosDeRespuesta(c, r);
            for (const QString& f : fallosAlPasar(c, r, registros) + fallosAlFaltar(c, *cargado.valor, r, registros))
                fallos << c.ruta + QStringLiteral(": ") + f;
        }
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(u'\n')));
    }

    // One thing a person asked for is one entry of the agenda: a web request the business booked shows
    // once, as its booking, in every window.
    void agendaSinRepetidas()
    {
        const QDate hoy = reloj().date();
        QStringList repetidas;
        for (int k = -3; k <= 4; ++k) {
            QSet<QString> vistas;
            // The answer is kept while its entries are read.
            const Json agenda = pedirConsulta(*cliente, negocio::rutaAgenda(hoy.addDays(14 * k)));
            for (const Json& e : json::lista(agenda, "items")) {
                const QString titulo = json::texto(e, "titulo");
                const QString quien = titulo.section(QStringLiteral(" · "), -1);
                if (json::texto(e, "tipo") != QLatin1String("reserva") || !titulo.contains(QStringLiteral(" · ")))
                    continue;
                const QString clave = sinAcentos(quien) + u' ' + json::texto(e, "inicio");
                if (vistas.contains(clave))
                    repetidas << titulo + QStringLiteral(" · ") + json::texto(e, "inicio");
                vistas.insert(clave);
            }
        }
        QVERIFY2(repetidas.isEmpty(), qPrintable(repetidas.join(u'\n')));
    }

    // A flag that asks the server to look again narrows nothing: the answer is the one without it.
    void banderasNoCambianNada_data()
    {
        QTest::addColumn<QString>("conjunto");
        QTest::addColumn<QString>("con");
        QTest::addColumn<QString>("sin");
        for (const char* conjunto : {"cliente", "jefe"}) {
            if (pruebas::enPorcion())
                QTest::addRow("%s bandeja", conjunto) << QString::fromLatin1(conjunto) << QStringLiteral("/equipo/bandeja?refrescar=1") << QStringLiteral("/equipo/bandeja");
            if (pruebas::enPorcion())
                QTest::addRow("%s redes", conjunto) << QString::fromLatin1(conjunto) << QStringLiteral("/equipo/redes?fresco=1") << QStringLiteral("/equipo/redes");
        }
    }
    void banderasNoCambianNada()
    {
        SALTAR_SI_PORCION_VACIA();
        QFETCH(QString, conjunto);
        QFETCH(QString, con);
        QFETCH(QString, sin);
        const ServidorDemo& s = conjunto == QLatin1String("jefe") ? *jefe : *cliente;
        QCOMPARE(json::escribir(pedirConsulta(s, con)), json::escribir(pedirConsulta(s, sin)));
    }

    // Every query a page sends, and every one the data sets state an answer for, is a path of the table
    // or of the checks set apart, so no page's query goes unchecked.
    void cadaConsultaTieneSuFila()
    {
        QSet<QString> cubiertas(kConsultasAparte.begin(), kConsultasAparte.end());
        for (const Caso& c : std::as_const(casos))
            cubiertas.insert(patronDe(c.ruta));
        QStringList sinFila;
        for (const QString& ruta : kConsultasDeLasPaginas)
            if (!cubiertas.contains(ruta))
                sinFila << ruta;
        for (const ServidorDemo* s : {&*cliente, &*jefe})
            for (const auto& [clave, valor] : s->datos().items()) {
                const QString k = json::q(clave);
                if (k.contains(u'?') && !k.contains(u' ') && !cubiertas.contains(patronDe(k)) && !sinFila.contains(patronDe(k)))
                    sinFila << patronDe(k);
            }
        QVERIFY2(sinFila.isEmpty(), qPrintable(sinFila.join(QStringLiteral(", "))));
    }

    // Narrowing a query never finds more: a smaller radius, a filter or more words count no more than
    // the wider query, so the count follows what the person chose.
    void estrecharNuncaSumaMas()
    {
        const Posicion aqui = posicionDemo();
        const auto total = [&](double km, const char* filtro, const char* buscar) {
            const equipo::FiltrosLeads f{km, QString::fromLatin1(filtro), QString::fromLatin1(buscar)};
            return json::entero(pedirConsulta(*jefe, QStringLiteral("/equipo/leads/cerca?") + equipo::consultaLeads(aqui, f)), "total").value_or(-1);
        };
        qint64 antes = 0;
        for (double km : {0.5, 1.0, 2.0, 5.0, 15.0}) {
            const qint64 todos = total(km, "todos", "");
            QVERIFY2(todos >= antes, qPrintable(QString::number(km)));
            for (const char* filtro : {"sin_web", "sin_contactar"})
                QVERIFY2(total(km, filtro, "") <= todos, filtro);
            QVERIFY(total(km, "todos", "flor") <= todos);
            antes = todos;
        }
        // Some chip must narrow: a filter the data set cannot tell apart would demonstrate nothing.
        QVERIFY(total(0.5, "todos", "") < total(15.0, "todos", ""));
        QVERIFY(total(15.0, "sin_web", "") < total(15.0, "todos", ""));
        QVERIFY(total(15.0, "sin_contactar", "") < total(15.0, "todos", ""));
    }
};

KORVELA_PORCIONES(3);
QTEST_MAIN(PruebaDemoConsultas)
#include "prueba_demo_consultas.moc"
