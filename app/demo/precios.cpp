/*
 * Works out which services a price rise reaches, what each would cost and from which renewal, and
 * checks that the prices, rises and preview held as JSON agree with one another. Service records
 * are first indexed by client and service name; the selection made from that index feeds both the
 * preview answer and the check of the stated rises. The two checks return readable messages in
 * Spanish, an empty list meaning that nothing disagreed. Each call computes its result afresh from
 * its arguments, so the functions can be called in any order.
 */
#include "demo/precios.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include <QRegularExpression>
#include <QSet>

#include "demo/periodos.h"

// Names at file scope of one folder share a unity batch: these live in a namespace of their own.
namespace demo::preciado {

// Days of notice a client gets before its renewal brings the new price.
constexpr int kAviso = 30;

const QRegularExpression& rutaServicio()
{
    // Static, so the pattern is compiled once and shared by later calls. The anchors let
    // "/admin/servicios/12" through but not the bare list or a longer path below a service.
    static const QRegularExpression r(QStringLiteral("^/admin/servicios/\\d+$"));
    return r;
}

// A service of the team's records: its answer's key and its record.
struct Registro {
    QString ruta;
    // Not owned: it refers to JSON reached through the data set given to registros, which must
    // outlive the index and stay unmodified meanwhile.
    const Json* servicio = nullptr;
};

// The line break keeps the two names apart, so "ab" with "c" and "a" with "bc" give different
// keys. subidasQueNoCuadran splits the key at it again, which relies on client names holding no
// line break.
QString claveDe(const QString& cliente, const QString& servicio) { return cliente + u'\n' + servicio; }

// Every service record, by client and name.
QHash<QString, Registro> registros(const Json& datos)
{
    QHash<QString, Registro> r;
    if (!datos.is_object())
        return r;
    for (const auto& [clave, valor] : datos.items()) {
        const QString ruta = json::q(clave);
        if (!rutaServicio().match(ruta).hasMatch())
            continue;
        const Json& s = json::mapa(valor, "servicio");
        // A second record with the same client and service name replaces the first, so the index
        // holds one record per pair.
        r.insert(claveDe(json::texto(json::mapa(s, "cuenta"), "nombre"), json::texto(s, "nombre")), {ruta, &s});
    }
    return r;
}

// Any text other than "anual" counts as monthly; serviciosQueSuben filters out other periods
// before calling this.
int mesesDe(const QString& periodicidad) { return periodicidad == QLatin1String("anual") ? 12 : 1; }

// Multiplying by 100 plus the percentage gives the new price in cents, which is rounded before
// going back to euros: 19.99 raised by 3 is 2058.97 cents, so 2059, so 20.59.
double subido(double antes, double porcentaje) { return std::round(antes * (100 + porcentaje)) / 100; }

// Half a cent of tolerance absorbs floating-point noise while prices one cent apart still differ.
bool igual(double a, double b) { return std::fabs(a - b) < 0.005; }

QString euros(double v) { return QString::number(v, 'f', 2); }

// A record's price changes, oldest first: when, from, to.
struct CambioPrecio {
    QString fecha;
    double de = 0;
    double a = 0;
};

// Keeps just the entries whose detail holds "precio" as a pair of numbers, from and to; changes to
// other fields are passed over.
QList<CambioPrecio> cambiosDePrecio(const Json& servicio)
{
    QList<CambioPrecio> r;
    for (const Json& c : json::lista(servicio, "cambios")) {
        const Json& precio = json::en(json::mapa(json::mapa(c, "detalle"), "cambios"), "precio");
        if (!precio.is_array() || precio.size() != 2)
            continue;
        const std::optional<double> de = json::numero(precio[0]);
        const std::optional<double> a = json::numero(precio[1]);
        if (de && a)
            r.append({json::texto(c, "fecha"), *de, *a});
    }
    // Only the day is compared, so changes made on the same day keep the order in which the record
    // lists them; that is why the sort has to be stable.
    std::stable_sort(r.begin(), r.end(), [](const CambioPrecio& x, const CambioPrecio& y) {
        return diaDeFecha(x.fecha) < diaDeFecha(y.fecha);
    });
    return r;
}

} // namespace demo::preciado

namespace demo {

// Selects the active services with the "stripe" flag, a price, a valid renewal date and a monthly
// or yearly period, and gives each the first renewal at least kAviso days after `dia`.
QList<ServicioQueSube> serviciosQueSuben(const Json& datos, QDate dia)
{
    using namespace preciado;
    QList<ServicioQueSube> r;
    const QDate aviso = dia.addDays(kAviso);
    for (const Registro& reg : registros(datos)) {
        const Json& s = *reg.servicio;
        const QString periodicidad = json::texto(s, "periodicidad");
        const std::optional<double> precio = json::numero(s, "precio");
        QDate desde = diaDeFecha(json::texto(s, "renovacion"));
        if (json::texto(s, "estado") != QLatin1String("activa") || !json::verdad(s, "stripe") || !precio || !desde.isValid()
            || (periodicidad != QLatin1String("mensual") && periodicidad != QLatin1String("anual")))
            continue;
        // The renewals run every period from the next charge, both ways; the first that leaves the notice.
        const int paso = mesesDe(periodicidad);
        // With `dia` 2026-11-24 the notice ends on 2026-12-24: a monthly renewal on 2026-12-10
        // moves on to 2027-01-10, and one on 2027-03-10 moves back to that same day. A renewal
        // exactly on the last day of notice stays.
        while (desde < aviso)
            desde = desde.addMonths(paso);
        while (desde.addMonths(-paso) >= aviso)
            desde = desde.addMonths(-paso);
        r.append({json::texto(json::mapa(s, "cuenta"), "nombre"), json::texto(s, "nombre"), *precio, periodicidad, desde});
    }
    // The index is a hash with no fixed order, so sorting by date, client and service makes the
    // result repeatable.
    std::sort(r.begin(), r.end(), [](const ServicioQueSube& a, const ServicioQueSube& b) {
        return std::tie(a.desde, a.cliente, a.servicio) < std::tie(b.desde, b.cliente, b.servicio);
    });
    return r;
}

std::optional<Json> subidaDePrecios(const Json& datos, const QHash<QString, QString>& q, QDate hoy)
{
    using namespace preciado;
    const Json& base = json::en(datos, "/equipo/precios");
    bool bien = false;
    const double porcentaje = q.value(QStringLiteral("porcentaje")).toDouble(&bien);
    if (!base.is_object() || !bien || !std::isfinite(porcentaje))
        return std::nullopt;
    Json vista = Json::array();
    for (const ServicioQueSube& s : serviciosQueSuben(datos, hoy))
        vista.push_back(Json{{"cliente", json::s(s.cliente)},
                             {"servicio", json::s(s.servicio)},
                             {"precio_antes", s.precio},
                             {"precio_nuevo", subido(s.precio, porcentaje)},
                             {"periodicidad", json::s(s.periodicidad)},
                             {"aplicar_desde", json::s(s.desde.toString(Qt::ISODate))}});
    // The preview goes into a copy, replacing any "vista" already there, so the data set itself is
    // unchanged.
    Json r = base;
    r["vista"] = std::move(vista);
    return r;
}

// Checks each service in three steps: its price changes must link up, the last must lead to the
// present price, and a price that differs from the plan's needs some change on record to account
// for it.
QStringList preciosFueraDePlan(const Json& datos)
{
    using namespace preciado;
    QHash<QString, const Json*> planes;
    for (const Json& p : json::lista(json::en(datos, "/admin/catalogo"), "planes"))
        planes.insert(json::texto(p, "clave"), &p);
    QStringList r;
    for (const Registro& reg : registros(datos)) {
        const Json& s = *reg.servicio;
        const QString quien = QStringLiteral("%1 «%2» (%3)").arg(reg.ruta, json::texto(s, "nombre"), json::texto(json::mapa(s, "cuenta"), "nombre"));
        const std::optional<double> precio = json::numero(s, "precio");
        const QList<CambioPrecio> cambios = cambiosDePrecio(s);
        // Each change must start where the one before ended: 10 to 12 followed by 12 to 15 passes,
        // while 10 to 12 followed by 13 to 15 is reported. Fewer than two changes leave nothing to
        // compare.
        for (qsizetype i = 1; i < cambios.size(); ++i)
            if (!igual(cambios[i].de, cambios[i - 1].a))
                r << QStringLiteral("%1: el cambio de precio del %2 parte de %3 y el anterior lo dejó en %4")
                         .arg(quien, cambios[i].fecha, euros(cambios[i].de), euros(cambios[i - 1].a));
        // A service whose history contradicts its price gets this message and skips the plan
        // comparison.
        if (precio && !cambios.isEmpty() && !igual(cambios.last().a, *precio)) {
            r << QStringLiteral("%1: cuesta %2 y su último cambio de precio (%3) lo dejó en %4")
                     .arg(quien, euros(*precio), cambios.last().fecha, euros(cambios.last().a));
            continue;
        }
        const QString plan = json::texto(s, "plan");
        const QString periodicidad = json::texto(s, "periodicidad");
        if (plan.isEmpty() || !precio || (periodicidad != QLatin1String("mensual") && periodicidad != QLatin1String("anual")))
            continue;
        const Json* delPlan = planes.value(plan);
        if (!delPlan) {
            r << QStringLiteral("%1: su plan «%2» no está en el catálogo").arg(quien, plan);
            continue;
        }
        const std::optional<double> suyo = json::numero(*delPlan, periodicidad == QLatin1String("anual") ? "precio_anual" : "precio_mes");
        // Having any price change is enough to excuse the difference, since the test above has
        // already tied the last change to the present price.
        if (suyo && !igual(*suyo, *precio) && cambios.isEmpty())
            r << QStringLiteral("%1: cuesta %2 en el plan «%3», que cuesta %4, y ningún cambio de su registro lo dice")
                     .arg(quien, euros(*precio), json::texto(*delPlan, "nombre"), euros(*suyo));
    }
    r.sort();
    return r;
}

// Checks every stated rise against the service records, then the preview `vista` against the
// services that would rise on `hoy`.
QStringList subidasQueNoCuadran(const Json& datos, const Json& vista, QDate hoy)
{
    using namespace preciado;
    const QHash<QString, Registro> servicios = registros(datos);
    QStringList r;
    const Json& subidas = json::lista(json::en(datos, "/equipo/precios"), "subidas");
    for (size_t i = 0; i < subidas.size(); ++i) {
        const Json& subida = subidas[i];
        const QString cual = QStringLiteral("subida %1 (%2 %, %3)")
                                 .arg(json::texto(subida, "id"), json::texto(subida, "porcentaje"), json::texto(subida, "fecha"));
        const double porcentaje = json::numero(subida, "porcentaje").value_or(0);
        const QDate fecha = diaDeFecha(json::texto(subida, "fecha"));
        const QString estado = json::texto(subida, "estado");
        const bool programada = estado == QLatin1String("programada");
        const bool cancelada = estado == QLatin1String("cancelada");
        const Json& clientes = json::lista(subida, "clientes");
        if (clientes.empty()) {
            r << QStringLiteral("%1: no dice a qué servicios llega").arg(cual);
            continue;
        }
        QSet<QString> alcanzados;
        for (const Json& cliente : clientes) {
            const QString nombre = json::texto(cliente, "cliente");
            bool avisoDebido = false;
            for (const Json& e : json::lista(cliente, "servicios")) {
                const QString servicio = json::texto(e, "servicio");
                const QString quien = QStringLiteral("%1 · «%2» de %3").arg(cual, servicio, nombre);
                // Added before the lookup, so a service without a record still counts as reached
                // in the comparison further down.
                alcanzados.insert(claveDe(nombre, servicio));
                const auto it = servicios.constFind(claveDe(nombre, servicio));
                if (it == servicios.constEnd()) {
                    r << QStringLiteral("%1: no es un servicio de las cuentas").arg(quien);
                    continue;
                }
                const Json& registro = *it->servicio;
                // A missing price reads as -1, which normally makes the comparisons below fail and
                // so shows up as a message.
                const double antes = json::numero(e, "precio_antes").value_or(-1);
                const double nuevo = json::numero(e, "precio_nuevo").value_or(-1);
                if (!igual(nuevo, subido(antes, porcentaje)))
                    r << QStringLiteral("%1: de %2 pasa a %3, no a %4").arg(quien, euros(antes), euros(nuevo), euros(subido(antes, porcentaje)));
                const QDate desde = diaDeFecha(json::texto(e, "aplicar_desde"));
                const int meses = mesesDe(json::texto(registro, "periodicidad"));
                // Accepts a window rather than recomputing the renewal: the date less the notice
                // must fall between the rise and one period later. For a monthly service and a
                // rise on 2026-11-24, that is 2026-12-24 to 2027-01-23, both included.
                if (!desde.isValid() || !fecha.isValid() || desde.addDays(-kAviso) < fecha || desde.addDays(-kAviso) > fecha.addMonths(meses))
                    r << QStringLiteral("%1: se aplica desde %2, que no es la primera renovación con %3 días de aviso tras la subida")
                             .arg(quien, json::texto(e, "aplicar_desde"))
                             .arg(kAviso);
                // Gathered over the client's services: notice is due as soon as one of them is
                // within kAviso days of its new price.
                avisoDebido = avisoDebido || (desde.isValid() && desde.addDays(-kAviso) <= hoy);
                const bool aplicado = json::verdad(e, "aplicado");
                // A cancelled rise must not be applied, a scheduled one must be from its date
                // onwards, and one in any other state must be applied already.
                const bool debido = cancelada ? false : programada ? desde.isValid() && desde <= hoy : true;
                if (aplicado != debido)
                    r << QStringLiteral("%1: %2 aplicada y debería %3").arg(quien, aplicado ? QStringLiteral("está") : QStringLiteral("no está"),
                                                                         debido ? QStringLiteral("estarlo") : QStringLiteral("no estarlo"));
                const QList<CambioPrecio> cambios = cambiosDePrecio(registro);
                // The match is by the pair of prices, before and after, not by the date of the
                // change.
                if (aplicado && std::none_of(cambios.begin(), cambios.end(), [&](const CambioPrecio& c) { return igual(c.de, antes) && igual(c.a, nuevo); }))
                    r << QStringLiteral("%1: su registro no guarda el cambio de %2 a %3").arg(quien, euros(antes), euros(nuevo));
                // Until a scheduled rise is applied, the record must still show the price it
                // starts from.
                if (programada && !aplicado && !igual(json::numero(registro, "precio").value_or(-1), antes))
                    r << QStringLiteral("%1: cuesta %2, no %3").arg(quien, euros(json::numero(registro, "precio").value_or(-1)), euros(antes));
            }
            const bool avisado = json::verdad(cliente, "avisado");
            // Cancelled rises are exempt; scheduled ones must have notified the client exactly
            // when notice is due, and the rest must have done so already.
            if (!cancelada && avisado != (programada ? avisoDebido : true))
                r << QStringLiteral("%1 · %2: %3 y %4").arg(cual, nombre, avisado ? QStringLiteral("avisado") : QStringLiteral("sin avisar"),
                                                            avisado ? QStringLiteral("no le toca aviso aún") : QStringLiteral("ya le tocaba"));
        }
        if (!programada)
            continue;
        // A scheduled rise reaches every service that renews on its own, and no other.
        QSet<QString> debidos;
        // Only the client and service of each result are used here, to compare both ways with what
        // the rise reaches; the renewal dates were checked above.
        for (const ServicioQueSube& s : serviciosQueSuben(datos, fecha)) {
            debidos.insert(claveDe(s.cliente, s.servicio));
            if (!alcanzados.contains(claveDe(s.cliente, s.servicio)))
                r << QStringLiteral("%1: deja fuera «%2» de %3, que se renueva solo").arg(cual, s.servicio, s.cliente);
        }
        // as_const lets the loop read the set without detaching it. Section 0 of the key is the
        // client, and everything after the first line break is the service.
        for (const QString& a : std::as_const(alcanzados))
            if (!debidos.contains(a))
                r << QStringLiteral("%1: llega a «%2» de %3, que no se renueva solo").arg(cual, a.section(u'\n', 1), a.section(u'\n', 0, 0));
    }

    // The preview: the rule's services of today, each once, at its price and from its renewal.
    const QList<ServicioQueSube> deHoy = serviciosQueSuben(datos, hoy);
    QHash<QString, ServicioQueSube> debidos;
    for (const ServicioQueSube& s : deHoy)
        debidos.insert(claveDe(s.cliente, s.servicio), s);
    QSet<QString> vistos;
    // A `vista` that is not an array counts as empty, so every service due is then reported as
    // missing by the last loop.
    for (const Json& e : vista.is_array() ? vista : Json::array()) {
        const QString clave = claveDe(json::texto(e, "cliente"), json::texto(e, "servicio"));
        const QString quien = QStringLiteral("vista previa · «%1» de %2").arg(json::texto(e, "servicio"), json::texto(e, "cliente"));
        const auto it = debidos.constFind(clave);
        if (it == debidos.constEnd()) {
            r << QStringLiteral("%1: no se renueva solo").arg(quien);
            continue;
        }
        // Marked before its price and date are compared, so an entry with wrong figures is not
        // reported as missing too.
        vistos.insert(clave);
        if (!igual(json::numero(e, "precio_antes").value_or(-1), it->precio))
            r << QStringLiteral("%1: parte de %2 y cuesta %3").arg(quien, json::texto(e, "precio_antes"), euros(it->precio));
        if (diaDeFecha(json::texto(e, "aplicar_desde")) != it->desde)
            r << QStringLiteral("%1: desde %2, y su primera renovación con aviso es %3")
                     .arg(quien, json::texto(e, "aplicar_desde"), it->desde.toString(Qt::ISODate));
    }
    for (const ServicioQueSube& s : deHoy)
        if (!vistos.contains(claveDe(s.cliente, s.servicio)))
            r << QStringLiteral("vista previa: falta «%1» de %2, que se renueva solo").arg(s.servicio, s.cliente);
    return r;
}

} // namespace demo
