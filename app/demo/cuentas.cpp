/*
 * Cross-checks the services of each account in a loaded data set and returns the differences as
 * lines of Spanish text. Account ids come from the paths that key the answers; for each one the
 * console's list and the card's list are indexed by service id, compared with each other, and then
 * their union is compared with the page each service opens. The indexes hold pointers into the
 * data set instead of copies, so `datos` must stay unchanged while the check runs. Nothing is
 * modified, and a difference adds a line without stopping the run.
 */
#include "demo/cuentas.h"

#include <QMap>
#include <QRegularExpression>

#include "demo/identidad.h"

// Names at file scope of one folder share a unity batch: these live in a namespace of their own.
namespace demo::cuentasdemo {

// The services a page lists, by id.
QMap<qint64, const Json*> porId(const Json& lista)
{
    // The values point at the elements of `lista`, which must outlive the map. An entry without an
    // integer id is left out, and of two entries with the same id the later one stays.
    QMap<qint64, const Json*> r;
    for (const Json& s : lista)
        if (const std::optional<qint64> id = json::entero(s, "id"))
            r.insert(*id, &s);
    return r;
}

// The id under which `lista` names a service called `nombre`, when one does.
std::optional<qint64> idPorNombre(const QMap<qint64, const Json*>& lista, const QString& nombre)
{
    // The map runs in ascending id order, so when several services share the name the lowest id is
    // returned.
    for (auto it = lista.begin(); it != lista.end(); ++it)
        if (json::texto(*it.value(), "nombre") == nombre)
            return it.key();
    return std::nullopt;
}

const Json* respuesta(const Json& datos, const QString& ruta)
{
    // The key must equal the path exactly: an answer stored under the path with a query is not
    // found.
    const auto it = datos.find(json::s(ruta));
    return it == datos.end() ? nullptr : &*it;
}

} // namespace demo::cuentasdemo

namespace demo {

QStringList serviciosDeCuentas(const Json& datos)
{
    using namespace cuentasdemo;
    QStringList r;
    if (!datos.is_object())
        return r;
    // Anchored at both ends, so deeper paths and paths with a query do not name an account.
    static const QRegularExpression pagina(QStringLiteral(R"(^/(?:admin/cuentas|equipo/clientes)/(\d+)$)"));
    QList<qint64> cuentas;
    // An account with both pages appears under two keys; the `contains` test keeps its id once.
    for (const auto& [clave, valor] : datos.items())
        if (const QRegularExpressionMatch m = pagina.match(json::q(clave)); m.hasMatch() && !cuentas.contains(m.captured(1).toLongLong()))
            cuentas << m.captured(1).toLongLong();
    // Numeric order, so account 9 is told before 10, which sorting the paths as text would
    // reverse.
    std::sort(cuentas.begin(), cuentas.end());
    for (const qint64 cuenta : cuentas) {
        const Json* consola = respuesta(datos, QStringLiteral("/admin/cuentas/%1").arg(cuenta));
        const Json* ficha = respuesta(datos, QStringLiteral("/equipo/clientes/%1").arg(cuenta));
        // A named object rather than a temporary: both branches of the conditionals below are then
        // lvalues, so nothing is copied and the maps' pointers do not refer to a dying copy.
        static const Json nada = Json::object();
        const QMap<qint64, const Json*> deConsola = porId(json::lista(json::mapa(consola ? *consola : nada, "cuenta"), "servicios"));
        const QMap<qint64, const Json*> deFicha = porId(json::lista(json::mapa(ficha ? *ficha : nada, "cliente"), "servicios"));
        const QString quien = QStringLiteral("cuenta %1").arg(cuenta);
        // A closed account without a card lists nothing the card could.
        if (!consola || !ficha) {
            if ((consola ? deConsola : deFicha).isEmpty())
                continue;
            r << QStringLiteral("%1: %2 lista servicios y no hay %3").arg(quien, consola ? QStringLiteral("la consola") : QStringLiteral("la ficha"),
                                                                          consola ? QStringLiteral("ficha") : QStringLiteral("página en la consola"));
            // With a single page there is nothing to compare, so one line stands for the whole
            // account and its service pages are not looked at.
            continue;
        }
        const auto falta = [&](const QMap<qint64, const Json*>& una, const QMap<qint64, const Json*>& otra, const QString& lista,
                               const QString& laOtra) {
            for (auto it = una.begin(); it != una.end(); ++it) {
                if (otra.contains(it.key()))
                    continue;
                const QString nombre = json::texto(*it.value(), "nombre");
                // The name is tried before calling the service missing: «Web» as 12 in the console
                // and 15 on the card gives one line naming both ids.
                if (const std::optional<qint64> suyo = idPorNombre(otra, nombre))
                    r << QStringLiteral("%1: «%2» es el servicio %3 en %4 y el %5 en %6").arg(quien, nombre).arg(it.key()).arg(lista).arg(*suyo).arg(laOtra);
                else
                    r << QStringLiteral("%1: %2 lista «%3» (%4), que %5 no tiene").arg(quien, lista, nombre).arg(it.key()).arg(laOtra);
            }
        };
        falta(deConsola, deFicha, QStringLiteral("la consola"), QStringLiteral("la ficha"));
        // A service under two ids was told once, from the console's side.
        for (auto it = deFicha.begin(); it != deFicha.end(); ++it)
            if (!deConsola.contains(it.key()) && !idPorNombre(deConsola, json::texto(*it.value(), "nombre")))
                r << QStringLiteral("%1: la ficha lista «%2» (%3), que la consola no tiene").arg(quien, json::texto(*it.value(), "nombre")).arg(it.key());
        for (auto it = deConsola.begin(); it != deConsola.end(); ++it) {
            const Json* enFicha = deFicha.value(it.key(), nullptr);
            const QString nombre = json::texto(*it.value(), "nombre");
            // Only ids present in both lists are compared here; the others were told above.
            if (enFicha)
                for (const char* campo : {"nombre", "precio", "periodicidad"}) {
                    const Json& a = json::en(*it.value(), campo);
                    const Json& b = json::en(*enFicha, campo);
                    if (!mismoValorDeCampo(a, b))
                        r << QStringLiteral("%1: «%2» (%3) tiene %4 %5 en la consola y %6 en la ficha")
                                 .arg(quien, nombre)
                                 .arg(it.key())
                                 .arg(QLatin1String(campo), json::comoTexto(a), json::comoTexto(b));
                }
        }
        // Each service opens its console page and its service page, both of this account's service.
        QMap<qint64, const Json*> todos = deFicha;
        // `insert` replaces, so for an id in both lists the console's entry is the one held
        // against the pages below.
        for (auto it = deConsola.begin(); it != deConsola.end(); ++it)
            todos.insert(it.key(), it.value());
        for (auto it = todos.begin(); it != todos.end(); ++it) {
            const QString nombre = json::texto(*it.value(), "nombre");
            const QString admin = QStringLiteral("/admin/servicios/%1").arg(it.key());
            const QString pagina = QStringLiteral("/servicios/%1").arg(it.key());
            if (const Json* a = respuesta(datos, admin); !a) {
                r << QStringLiteral("%1: «%2» (%3) no tiene página en la consola (%4)").arg(quien, nombre).arg(it.key()).arg(admin);
            } else {
                const Json& s = json::mapa(*a, "servicio");
                // An absent account id also differs from `cuenta`, so a console page that names no
                // account is told.
                if (json::texto(s, "nombre") != nombre || json::entero(json::mapa(s, "cuenta"), "id") != cuenta)
                    r << QStringLiteral("%1: «%2» (%3) abre en la consola «%4» de la cuenta %5")
                             .arg(quien, nombre)
                             .arg(it.key())
                             .arg(json::texto(s, "nombre"), json::texto(json::mapa(s, "cuenta"), "id"));
                for (const char* campo : {"precio", "periodicidad"})
                    if (json::en(*it.value(), campo).is_null() != json::en(s, campo).is_null()
                        || !mismoValorDeCampo(json::en(*it.value(), campo), json::en(s, campo)))
                        r << QStringLiteral("%1: «%2» (%3) tiene %4 %5 en la lista y %6 en su página de la consola")
                                 .arg(quien, nombre)
                                 .arg(it.key())
                                 .arg(QLatin1String(campo), json::comoTexto(json::en(*it.value(), campo)), json::comoTexto(json::en(s, campo)));
            }
            if (const Json* p = respuesta(datos, pagina); !p) {
                r << QStringLiteral("%1: «%2» (%3) no tiene página de servicio (%4)").arg(quien, nombre).arg(it.key()).arg(pagina);
            } else {
                const Json& s = json::mapa(*p, "servicio");
                const std::optional<qint64> suya = json::entero(s, "cliente_id");
                // Unlike the console page, a service page without `cliente_id` is accepted; only a
                // stated, different owner is told. Price and period are not compared here.
                if (json::texto(s, "nombre") != nombre || (suya && *suya != cuenta))
                    r << QStringLiteral("%1: «%2» (%3) abre la página de «%4» de la cuenta %5")
                             .arg(quien, nombre)
                             .arg(it.key())
                             .arg(json::texto(s, "nombre"), json::texto(s, "cliente_id"));
            }
        }
    }
    return r;
}

} // namespace demo
