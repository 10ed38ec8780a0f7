#include "demo/consultas.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QStringList>

#include "demo/periodos.h"
#include "fechas.h"

// Names at file scope of one folder share a unity batch: these live in a namespace of their own.
namespace demo::filtradas {

// At most this many businesses go in one answer of the nearby search, the nearest; its total counts all.
constexpr qsizetype kLeadsPorPagina = 20;
// The activity log sends its entries a page at a time, newest first.
constexpr qsizetype kActividadPorPagina = 5;
// At most this many users go in one answer of the users' list, the team first; its total counts all.
constexpr qsizetype kUsuariosPorPagina = 12;

const Json* respuestaDe(const Json& d, const std::string& clave)
{
    const auto it = d.find(clave);
    return it != d.end() && it->is_object() ? &*it : nullptr;
}

// Whether a data set's key is the path itself or the path with a query that `admite` lets in.
bool esDeRuta(const QString& clave, const QString& ruta, const std::function<bool(const QString&)>& admite = {})
{
    if (clave == ruta)
        return !admite || admite(QString());
    if (!clave.startsWith(ruta + u'?'))
        return false;
    return !admite || admite(clave.mid(ruta.size() + 1));
}

// The one list behind every answer of a path: the records of `lista` of each of its answers, each `id`
// once, in the order first met. The data set may state a filtered view of it under a query; it never
// holds a record the whole list lacks.
Json listaUnica(const Json& d, const QString& ruta, const char* lista, const std::function<bool(const QString&)>& admite = {})
{
    Json r = Json::array();
    QSet<QString> vistos;
    for (const auto& [clave, valor] : d.items()) {
        if (!valor.is_object() || !esDeRuta(json::q(clave), ruta, admite))
            continue;
        for (const Json& e : json::lista(valor, lista)) {
            const QString id = json::texto(e, "id");
            if (id.isEmpty() || vistos.contains(id))
                continue;
            vistos.insert(id);
            r.push_back(e);
        }
    }
    return r;
}

// The first answer of the path, the bare one before any other.
const Json* respuestaBase(const Json& d, const QString& ruta, const std::function<bool(const QString&)>& admite = {})
{
    if (const Json* r = respuestaDe(d, json::s(ruta)))
        return r;
    for (const auto& [clave, valor] : d.items())
        if (valor.is_object() && esDeRuta(json::q(clave), ruta, admite))
            return &valor;
    return nullptr;
}

// Whether a record's texts in `campos` ("cuenta/nombre" inside a map) hold every word typed.
bool dice(const Json& e, std::initializer_list<const char*> campos, const QString& palabras)
{
    if (palabras.trimmed().isEmpty())
        return true;
    QStringList textos;
    for (const char* campo : campos) {
        const QString c = QString::fromLatin1(campo);
        const qsizetype barra = c.indexOf(u'/');
        textos << (barra < 0 ? json::texto(e, campo) : json::texto(json::mapa(e, json::s(c.left(barra))), json::s(c.mid(barra + 1))));
    }
    return contienePalabras(textos.join(u'\n'), palabras);
}

Json filtrar(const Json& lista, const std::function<bool(const Json&)>& pasa)
{
    Json r = Json::array();
    for (const Json& e : lista)
        if (pasa(e))
            r.push_back(e);
    return r;
}

bool sinValor(const Json& e, const char* campo) { return !e.contains(campo) || e.at(campo).is_null(); }

// Businesses around the point asked, within the radius, without a web or never contacted when the filter
// says so, holding the words typed: the nearest first, their distance from that point.
std::optional<Json> leadsCerca(const Json& d, const Valores& q)
{
    const Json* base = respuestaDe(d, "/equipo/leads/cerca");
    if (!base)
        return std::nullopt;
    bool conLat = false;
    bool conLng = false;
    const double lat = q.value(QStringLiteral("lat")).toDouble(&conLat);
    const double lng = q.value(QStringLiteral("lng")).toDouble(&conLng);
    bool conKm = false;
    double km = q.value(QStringLiteral("km")).toDouble(&conKm);
    if (!conKm || km <= 0)
        km = 1.0;
    const QString filtro = q.value(QStringLiteral("filtro"));
    const QString buscar = q.value(QStringLiteral("buscar"));
    std::vector<std::pair<double, Json>> cerca;
    for (Json e : json::lista(*base, "leads")) {
        const std::optional<double> suLat = json::numero(e, "lat");
        const std::optional<double> suLng = json::numero(e, "lng");
        if (conLat && conLng && suLat && suLng)
            e["metros"] = std::llround(metrosEntre(lat, lng, *suLat, *suLng));
        const double metros = json::numero(e, "metros").value_or(0);
        if (metros > km * 1000 || !dice(e, {"nombre", "categoria", "direccion"}, buscar))
            continue;
        if ((filtro == QLatin1String("sin_web") && !sinValor(e, "web")) || (filtro == QLatin1String("sin_contactar") && !sinValor(e, "contactado")))
            continue;
        cerca.emplace_back(metros, std::move(e));
    }
    std::stable_sort(cerca.begin(), cerca.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    Json r = *base;
    r["total"] = qint64(cerca.size());
    Json leads = Json::array();
    for (qsizetype i = 0; i < qsizetype(cerca.size()) && i < kLeadsPorPagina; ++i)
        leads.push_back(std::move(cerca[size_t(i)].second));
    r["leads"] = std::move(leads);
    return r;
}

// The staff's users: the whole team or the clients' users, holding the words; `total` counts those that match.
std::optional<Json> usuarios(const Json& d, const Valores& q)
{
    const QString ruta = QStringLiteral("/admin/usuarios");
    const Json* base = respuestaBase(d, ruta);
    if (!base)
        return std::nullopt;
    // No group asked for is every group.
    QString grupo = q.value(QStringLiteral("grupo"));
    if (grupo.isEmpty())
        grupo = QStringLiteral("todos");
    const QString palabras = q.value(QStringLiteral("q"));
    Json r = *base;
    r["usuarios"] = filtrar(listaUnica(d, ruta, "usuarios"), [&](const Json& e) {
        const bool cliente = json::texto(e, "rol") == QLatin1String("cliente");
        if ((grupo == QLatin1String("clientes") && !cliente) || (grupo == QLatin1String("equipo") && cliente))
            return false;
        // The phone is on the user's page, not on the row: the search finds them by it all the same.
        Json visto = e;
        if (json::texto(visto, "telefono").isEmpty())
            if (const Json* pagina = respuestaDe(d, json::s(ruta + u'/' + json::texto(e, "id"))))
                visto["telefono"] = json::mapa(*pagina, "usuario").value("telefono", Json());
        return dice(visto, {"nombre", "email", "telefono", "cuenta/nombre"}, palabras);
    });
    // The list holds everyone who can sign in: its total counts those that match.
    r["total"] = qint64(r["usuarios"].size());
    if (qsizetype(r["usuarios"].size()) > kUsuariosPorPagina)
        r["usuarios"].erase(r["usuarios"].begin() + kUsuariosPorPagina, r["usuarios"].end());
    return r;
}

// Client accounts, the closed ones only when asked for too.
std::optional<Json> cuentas(const Json& d, const Valores& q)
{
    const QString ruta = QStringLiteral("/admin/cuentas");
    const Json* base = respuestaBase(d, ruta);
    if (!base)
        return std::nullopt;
    const bool cerradas = q.value(QStringLiteral("cerradas")) == QLatin1String("true");
    const QString palabras = q.value(QStringLiteral("q"));
    Json r = *base;
    r["cuentas"] = filtrar(listaUnica(d, ruta, "cuentas"), [&](const Json& e) {
        return (cerradas || !json::verdad(e, "cerrada")) && dice(e, {"nombre", "email", "telefono", "nif"}, palabras);
    });
    return r;
}

// The payments of one state; a `total` the answer states is their sum. The payments given back
// ("reembolsado", "devuelto" in the console) are every payment with a refund, a partial one too, and
// their total is what was given back.
std::optional<Json> pagosDe(const Json& d, const QString& ruta, const Valores& q, std::initializer_list<const char*> campos)
{
    const Json* base = respuestaDe(d, json::s(ruta));
    if (!base)
        return std::nullopt;
    const QString estado = q.value(QStringLiteral("estado"));
    const QString palabras = q.value(QStringLiteral("q"));
    const bool devueltos = estado == QLatin1String("reembolsado") || estado == QLatin1String("devuelto");
    const auto devuelto = [](const Json& e) { return json::numero(e, "reembolsado").value_or(0) > 0; };
    Json r = *base;
    // A planned payment answers no state: its chip is "Previsto", whatever its state says.
    r["pagos"] = filtrar(listaUnica(d, ruta, "pagos"), [&](const Json& e) {
        const bool suyo = json::texto(e, "estado") == estado && !json::verdad(e, "previsto");
        return (estado.isEmpty() || suyo || (devueltos && devuelto(e))) && dice(e, campos, palabras);
    });
    if (json::numero(*base, "total")) {
        double suma = 0;
        for (const Json& e : r["pagos"])
            suma += json::numero(e, devueltos ? "reembolsado" : "importe").value_or(0);
        r["total"] = std::round(suma * 100) / 100;
    }
    return r;
}

// The activity log, newest first, a page at a time before the cursor `antes`; a filter by who acted
// reads `quien`, any other keeps the entries the data set files under it.
std::optional<Json> actividad(const Json& d, const Valores& q)
{
    const QString ruta = QStringLiteral("/equipo/actividad");
    const Json* base = respuestaBase(d, ruta);
    if (!base)
        return std::nullopt;
    const QString que = q.value(QStringLiteral("que"));
    bool conAntes = false;
    const qint64 antes = q.value(QStringLiteral("antes")).toLongLong(&conAntes);
    QSet<QString> suyos;
    const bool porQuien = que.isEmpty() || que == QLatin1String("personas") || que == QLatin1String("agentes") || que == QLatin1String("sistema");
    if (!porQuien)
        for (const Json& e : listaUnica(d, ruta, "filas", [&](const QString& c) { return c == QStringLiteral("que=") + que; }))
            suyos.insert(json::texto(e, "id"));
    Json filas = filtrar(listaUnica(d, ruta, "filas"), [&](const Json& e) {
        const QString quien = json::texto(e, "quien");
        if (conAntes && json::entero(e, "id").value_or(0) >= antes)
            return false;
        if (!porQuien)
            return suyos.contains(json::texto(e, "id"));
        if (que == QLatin1String("agentes"))
            return quien == QLatin1String("agente");
        if (que == QLatin1String("sistema"))
            return quien == QLatin1String("sistema");
        if (que == QLatin1String("personas"))
            return quien != QLatin1String("agente") && quien != QLatin1String("sistema");
        return true;
    });
    std::stable_sort(filas.begin(), filas.end(), [](const Json& a, const Json& b) { return json::entero(a, "id") > json::entero(b, "id"); });
    const bool mas = qsizetype(filas.size()) > kActividadPorPagina;
    if (mas)
        filas.erase(filas.begin() + kActividadPorPagina, filas.end());
    Json r = *base;
    r["filas"] = std::move(filas);
    r["mas"] = mas;
    return r;
}

// What came after the last entry a poll holds: the entries of `lista` whose id is above `desde`.
std::optional<Json> desde(const Json& d, const QString& ruta, const char* lista, const Valores& q)
{
    const Json* base = respuestaDe(d, json::s(ruta));
    bool bien = false;
    const qint64 ultimo = q.value(QStringLiteral("desde")).toLongLong(&bien);
    if (!base || !bien)
        return std::nullopt;
    Json r = *base;
    r[lista] = filtrar(json::lista(*base, lista), [ultimo](const Json& e) { return json::entero(e, "id").value_or(0) > ultimo; });
    return r;
}

// The zone card for another sector: the figures the data set states for that sector in the same city
// (from another business's card), the asker's own figures kept; none stated, too few to compare.
std::optional<Json> zonaDeSector(const Json& d, const Valores& q)
{
    const QString sector = q.value(QStringLiteral("sector"));
    if (sector.isEmpty())
        return std::nullopt;
    const QString cuenta = q.value(QStringLiteral("cuenta"));
    const Json* base = respuestaDe(d, json::s(cuenta.isEmpty() ? QStringLiteral("/negocio/zona") : QStringLiteral("/negocio/zona?cuenta=") + cuenta));
    if (!base)
        return std::nullopt;
    if (json::texto(*base, "sector") == sector)
        return *base;
    static const char* const kCifras[] = {"total", "radio_km", "con_web_pct", "web_buena_pct", "nota_media", "resenas_mediana", "mas_resenas_que_pct", "consejo"};
    Json r = *base;
    for (const char* c : kCifras)
        r.erase(c);
    r["sector"] = json::s(sector);
    r["sin_sector"] = false;
    r["pocos"] = true;
    r["total"] = 0;
    for (const auto& [clave, valor] : d.items()) {
        if (!valor.is_object() || !esDeRuta(json::q(clave), QStringLiteral("/negocio/zona")) || json::texto(valor, "sector") != sector
            || json::texto(valor, "ciudad") != json::texto(*base, "ciudad") || json::verdad(valor, "pocos"))
            continue;
        // How this business stands against them is not stated: only the sector's own figures move over.
        for (const char* c : {"total", "radio_km", "con_web_pct", "web_buena_pct", "nota_media", "resenas_mediana"})
            if (valor.contains(c))
                r[c] = valor.at(c);
        r["pocos"] = false;
        break;
    }
    return r;
}

// The piece a code request is about ("/proyectos/31/codigo/312") and what it asks ("arbol"); empty when
// it is not one.
std::pair<QString, QString> piezaDeCodigo(const QString& ruta)
{
    static const QRegularExpression forma(QStringLiteral("^(/proyectos/\\d+/codigo/[^/]+)/(arbol|archivo|versiones|descargar|buscar|buscar-texto)$"));
    const auto m = forma.match(ruta);
    return m.hasMatch() ? std::pair(m.captured(1), m.captured(2)) : std::pair(QString(), QString());
}

} // namespace demo::filtradas

namespace demo {

Json listaDeRuta(const Json& d, const QString& ruta, const char* lista, const std::function<bool(const QString&)>& admite)
{
    return filtradas::listaUnica(d, ruta, lista, admite);
}

std::optional<Json> contactosFiltrados(const Json& d, const Valores& q, const QString& consulta)
{
    using namespace filtradas;
    const QString ruta = QStringLiteral("/contactos");
    const QString cuenta = q.value(QStringLiteral("cuenta"));
    // An account's contacts are its own list; the own ones are every answer of the path without an account.
    const auto admite = [&cuenta](const QString& consulta) {
        const bool deCuenta = consulta.startsWith(QLatin1String("cuenta=")) || consulta.contains(QLatin1String("&cuenta="));
        return cuenta.isEmpty() ? !deCuenta : consulta == QStringLiteral("cuenta=") + cuenta;
    };
    // The answer stated for this very query gives what surrounds the list.
    const Json* base = consulta.isEmpty() ? nullptr : respuestaDe(d, json::s(ruta + u'?' + consulta));
    if (!base)
        base = respuestaBase(d, cuenta.isEmpty() ? ruta : ruta + QStringLiteral("?cuenta=") + cuenta, admite);
    if (!cuenta.isEmpty() && !base)
        return std::nullopt;
    if (!base)
        base = respuestaBase(d, ruta, admite);
    if (!base)
        return std::nullopt;
    const QString estado = q.value(QStringLiteral("estado"), QStringLiteral("abiertos"));
    const QString tipo = q.value(QStringLiteral("tipo"));
    const QString buscar = q.value(QStringLiteral("buscar"));
    const Json elegidos = filtrar(listaUnica(d, ruta, "contactos", admite), [&](const Json& c) {
        const QString suyo = json::texto(c, "estado");
        const bool pasa = estado == QLatin1String("abiertos") ? (suyo == QLatin1String("nuevo") || suyo == QLatin1String("contestado"))
                        : estado == QLatin1String("todos")    ? suyo != QLatin1String("spam")
                                                              : suyo == estado;
        // A search finds a contact by every text its row shows: who wrote and what they wrote.
        return pasa && (tipo.isEmpty() || json::texto(c, "tipo") == tipo) && dice(c, {"nombre", "email", "telefono", "mensaje"}, buscar);
    });
    Json r = *base;
    r["contactos"] = elegidos;
    return r;
}

QString consultaDeCodigo(const Json& d, const QString& ruta, const QString& consulta)
{
    using namespace filtradas;
    const QString pieza = piezaDeCodigo(ruta).first;
    if (pieza.isEmpty())
        return consulta;
    const QString porDefecto = json::texto(json::en(d, json::s(pieza + QStringLiteral("/ramas"))), "rama");
    if (porDefecto.isEmpty())
        return consulta;
    QStringList pares;
    for (const QString& par : consulta.split(u'&', Qt::SkipEmptyParts))
        if (!par.startsWith(QLatin1String("rama=")) || QUrl::fromPercentEncoding(par.mid(5).toUtf8()) != porDefecto)
            pares << par;
    return pares.join(u'&');
}

std::optional<Json> respuestaDeCodigo(const Json& d, const QString& ruta, const QString& consulta)
{
    using namespace filtradas;
    const QString que = piezaDeCodigo(ruta).second;
    if (que != QLatin1String("arbol") && que != QLatin1String("archivo") && que != QLatin1String("versiones"))
        return std::nullopt;
    if (const Json* r = respuestaDe(d, json::s(consulta.isEmpty() ? ruta : ruta + u'?' + consulta)))
        return *r;
    if (que == QLatin1String("versiones"))
        return Json{{"ok", true}, {"versiones", Json::array()}};
    return Json();
}

std::optional<Json> horasDeServicio(const Json& d, const Valores& q, QDate hoy)
{
    using namespace filtradas;
    const Json* base = respuestaDe(d, "/equipo/horas");
    bool bien = false;
    const qint64 servicio = q.value(QStringLiteral("servicio")).toLongLong(&bien);
    if (!base || !bien)
        return std::nullopt;
    Json r = *base;
    r["horas"] = filtrar(json::lista(*base, "horas"), [servicio](const Json& e) { return json::entero(e, "servicio_id") == servicio; });
    double hechos = 0;
    double deHoy = 0;
    for (const Json& e : r["horas"]) {
        const double minutos = json::numero(e, "minutos").value_or(0);
        hechos += minutos;
        deHoy += diaDeFecha(json::texto(e, "inicio")) == hoy ? minutos : 0;
    }
    r["minutos_total"] = std::llround(hechos);
    r["minutos_hoy"] = std::llround(deHoy);
    return r;
}

std::optional<Json> huecosLibres(const Json& d, const Valores& q, const QDateTime& ahora)
{
    using namespace filtradas;
    const Json* base = respuestaDe(d, "/reservas/huecos");
    const Json* reservas = respuestaDe(d, "/reservas");
    const QDate dia = QDate::fromString(q.value(QStringLiteral("dia")), Qt::ISODate);
    if (!base || !reservas || !dia.isValid())
        return std::nullopt;
    const Json& datos = json::mapa(*reservas, "datos");
    QHash<QString, qint64> minutos;
    for (const Json& s : json::lista(datos, "servicios")) {
        minutos.insert(json::texto(s, "id"), json::entero(s, "minutos").value_or(60));
        minutos.insert(json::texto(s, "nombre"), json::entero(s, "minutos").value_or(60));
    }
    const qint64 cabe = std::max<qint64>(1, json::entero(datos, "capacidad").value_or(1));
    bool cerrado = dia < ahora.date();
    if (const Json* horarios = respuestaDe(d, "/negocio/horarios-especiales"))
        for (const Json& h : json::lista(*horarios, "horarios"))
            cerrado = cerrado || diaDeFecha(json::texto(h, "dia")) == dia;
    Json libres = Json::array();
    for (const Json& hora : cerrado ? Json::array() : json::lista(*base, "horas")) {
        const QTime t = QTime::fromString(json::comoTexto(hora), QStringLiteral("HH:mm"));
        const QDateTime desde(dia, t);
        const QDateTime hasta = desde.addSecs(minutos.value(q.value(QStringLiteral("servicio")), 60) * 60);
        if (!t.isValid() || desde <= ahora)
            continue;
        qint64 ocupadas = 0;
        for (const Json& r : json::lista(*reservas, "reservas")) {
            const std::optional<QDateTime> inicio = leerFecha(json::texto(r, "inicio"));
            if (!inicio || json::texto(r, "estado") == QLatin1String("cancelada"))
                continue;
            const QDateTime fin = inicio->addSecs(minutos.value(json::texto(r, "servicio"), 60) * 60);
            ocupadas += *inicio < hasta && fin > desde ? 1 : 0;
        }
        if (ocupadas < cabe)
            libres.push_back(hora);
    }
    Json r = *base;
    r["horas"] = std::move(libres);
    return r;
}

std::optional<Json> respuestaFiltrada(const Json& d, const QString& ruta, const QString& consulta, const Valores& q)
{
    using namespace filtradas;
    if (std::optional<Json> deCodigo = respuestaDeCodigo(d, ruta, consulta))
        return deCodigo;
    if (ruta == QLatin1String("/equipo/leads/cerca"))
        return leadsCerca(d, q);
    if (ruta == QLatin1String("/contactos"))
        return contactosFiltrados(d, q, consulta);
    if (ruta == QLatin1String("/admin/usuarios"))
        return usuarios(d, q);
    if (ruta == QLatin1String("/admin/cuentas"))
        return cuentas(d, q);
    if (ruta == QLatin1String("/admin/pagos"))
        return pagosDe(d, ruta, q, {"nombre", "cuenta/nombre", "servicio/nombre"});
    if (ruta == QLatin1String("/pagos") && q.contains(QStringLiteral("estado")))
        return pagosDe(d, ruta, q, {});
    if (ruta == QLatin1String("/equipo/actividad"))
        return actividad(d, q);
    if (ruta == QLatin1String("/avisos"))
        return desde(d, ruta, "avisos", q);
    if (ruta == QLatin1String("/ecosistema/chat"))
        return desde(d, ruta, "mensajes", q);
    if (ruta == QLatin1String("/negocio/zona"))
        return zonaDeSector(d, q);
    return std::nullopt;
}

} // namespace demo

double demo::metrosEntre(double lat1, double lng1, double lat2, double lng2)
{
    constexpr double radio = 6371000;
    constexpr double grado = 3.14159265358979323846 / 180;
    const double x = (lng2 - lng1) * grado * std::cos((lat1 + lat2) / 2 * grado);
    const double y = (lat2 - lat1) * grado;
    return radio * std::sqrt(x * x + y * y);
}
