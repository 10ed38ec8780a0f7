#include "demo/ofertas.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <cmath>
#include <functional>
#include <optional>
#include <string_view>

// Names at file scope of one folder share a unity batch: these live in a namespace of their own.
namespace demo::ofertado {

enum class Periodo { Unico, Mes, Anio };

QString palabra(Periodo p)
{
    switch (p) {
    case Periodo::Mes:
        return QStringLiteral("al mes");
    case Periodo::Anio:
        return QStringLiteral("al año");
    case Periodo::Unico:
        break;
    }
    return QStringLiteral("una vez");
}

// The period word of an offer ("periodo"); none for a word no page reads.
std::optional<Periodo> periodoDe(const QString& t)
{
    if (t.isEmpty())
        return Periodo::Unico;
    if (t == QLatin1String("mes") || t == QLatin1String("mensual"))
        return Periodo::Mes;
    if (t == QLatin1String("año") || t == QLatin1String("anual"))
        return Periodo::Anio;
    return std::nullopt;
}

// A key or a name as one identity: accents, case, hyphens and underscores aside.
QString identidad(const QString& t)
{
    QString r;
    bool hueco = false;
    for (const QChar c : t.normalized(QString::NormalizationForm_D)) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if (c.isLetterOrNumber()) {
            if (hueco && !r.isEmpty())
                r += u' ';
            r += c.toLower();
            hueco = false;
        }
        else
            hueco = true;
    }
    return r;
}

struct Oferta {
    QString conjunto;
    QString ruta;
    QString camino;
    QString nombre;
    QMap<Periodo, double> precios;
    QStringList identidades;
};

// What an object offers: its prices by period and the names it goes by; none when it has no price, or
// when it is a service's own record (hired at its price, with its own changes).
std::optional<Oferta> ofertaDe(const Json& v)
{
    if (!v.is_object() || v.contains("periodicidad"))
        return std::nullopt;
    Oferta o;
    if (const std::optional<double> p = json::numero(v, "precio_mes"))
        o.precios.insert(Periodo::Mes, *p);
    if (const std::optional<double> p = json::numero(v, "precio_anual"))
        o.precios.insert(Periodo::Anio, *p);
    if (const std::optional<double> p = json::numero(v, "precio")) {
        const std::optional<Periodo> periodo = periodoDe(json::texto(v, "periodo"));
        if (!periodo)
            return std::nullopt;
        o.precios.insert(*periodo, *p);
    }
    if (o.precios.isEmpty())
        return std::nullopt;
    // A plan proposed to a client ("plan", "plan_nombre") is named by those keys, the row by its own name.
    for (const char* clave : {"clave", "slug", "plan", "nombre", "plan_nombre", "concepto"}) {
        const QString t = json::texto(v, clave);
        if (!t.isEmpty()) {
            o.identidades << identidad(t);
            if (o.nombre.isEmpty() || !std::string_view(clave).starts_with("c"))
                o.nombre = t;
        }
    }
    o.identidades.removeAll(QString());
    o.identidades.removeDuplicates();
    if (o.identidades.isEmpty())
        return std::nullopt;
    return o;
}

void recoger(const Json& v, QStringList& camino, const std::function<void(const Json&, const QStringList&)>& cada)
{
    if (!v.is_object() && !v.is_array())
        return;
    cada(v, camino);
    qsizetype i = 0;
    for (const auto& [clave, hijo] : v.items()) {
        camino << (v.is_array() ? QString::number(i++) : json::q(clave));
        recoger(hijo, camino, cada);
        camino.removeLast();
    }
}

// The catalogue's own answers, the team's first: each of their plans and packs holds its product's price.
bool esCatalogo(const QString& ruta) { return ruta == QLatin1String("/admin/catalogo") || ruta == QLatin1String("/catalogo"); }

bool esEntradaDeCatalogo(const Oferta& o)
{
    return esCatalogo(o.ruta) && o.camino.count(u'.') == 1
        && (o.camino.startsWith(QLatin1String("planes.")) || o.camino.startsWith(QLatin1String("packs.")));
}

QString precios(const Oferta& o)
{
    QStringList r;
    for (auto it = o.precios.cbegin(); it != o.precios.cend(); ++it)
        r << QStringLiteral("%1 %2").arg(QString::number(it.value(), 'f', 2), palabra(it.key()));
    return r.join(QStringLiteral(", "));
}

} // namespace demo::ofertado

namespace demo {

QStringList ofertasFueraDeCatalogo(const QList<ConjuntoDeOfertas>& conjuntos)
{
    using namespace ofertado;
    QList<Oferta> ofertas;
    for (const ConjuntoDeOfertas& c : conjuntos) {
        if (!c.datos || !c.datos->is_object())
            continue;
        for (const auto& [clave, respuesta] : c.datos->items()) {
            const QString ruta = json::q(clave);
            // Another set's answers read into this one are that set's offers.
            if (ruta.contains(QLatin1String(":/")))
                continue;
            QStringList camino;
            recoger(respuesta, camino, [&](const Json& v, const QStringList& donde) {
                if (std::optional<Oferta> o = ofertaDe(v)) {
                    o->conjunto = c.nombre;
                    o->ruta = ruta;
                    o->camino = donde.join(u'.');
                    ofertas.append(std::move(*o));
                }
            });
        }
    }
    // Each product's price is the first catalogue's that lists it: the team's, then the shop.
    QHash<QString, qsizetype> catalogo;
    for (const char* cual : {"/admin/catalogo", "/catalogo"})
        for (qsizetype i = 0; i < ofertas.size(); ++i)
            if (ofertas[i].ruta == QLatin1String(cual) && esEntradaDeCatalogo(ofertas[i]))
                for (const QString& id : ofertas[i].identidades)
                    if (!catalogo.contains(id))
                        catalogo.insert(id, i);
    QStringList r;
    for (qsizetype i = 0; i < ofertas.size(); ++i) {
        const Oferta& o = ofertas[i];
        QSet<qsizetype> vistas;
        for (const QString& id : o.identidades) {
            const qsizetype j = catalogo.value(id, -1);
            if (j < 0 || j == i || vistas.contains(j))
                continue;
            vistas.insert(j);
            const Oferta& c = ofertas[j];
            const QString quien = QStringLiteral("%1 %2 %3 «%4»").arg(o.conjunto, o.ruta, o.camino, o.nombre);
            const QString dondeC = QStringLiteral("%1 %2 %3").arg(c.conjunto, c.ruta, c.camino);
            for (auto it = o.precios.cbegin(); it != o.precios.cend(); ++it) {
                const QString dicho = QStringLiteral("%1 %2").arg(QString::number(it.value(), 'f', 2), palabra(it.key()));
                if (!c.precios.contains(it.key()))
                    r << QStringLiteral("%1: %2, y el catálogo (%3) no lo vende %4: %5").arg(quien, dicho, dondeC, palabra(it.key()), precios(c));
                else if (std::fabs(c.precios.value(it.key()) - it.value()) >= 0.005)
                    r << QStringLiteral("%1: %2, y el catálogo (%3) lo vende a %4 %5")
                             .arg(quien, dicho, dondeC, QString::number(c.precios.value(it.key()), 'f', 2), palabra(it.key()));
            }
        }
    }
    // What names a product of the shop by its key, to open the shop on it, names one the shop sells.
    struct Nombra {
        const char* ruta;
        const char* lista;
        const char* objeto;
        const char* clave;
    };
    static constexpr Nombra kNombran[] = {
        {"/inicio", "sugerencias", "", "clave"},
        {"/portfolio", "proyectos", "pack", "slug"},
    };
    for (const ConjuntoDeOfertas& c : conjuntos) {
        if (!c.datos || !c.datos->contains("/catalogo"))
            continue;
        const Json& tienda = json::en(*c.datos, "/catalogo");
        QSet<QString> claves;
        for (const Json& p : json::lista(tienda, "planes"))
            claves.insert(json::texto(p, "clave"));
        for (const Json& p : json::lista(tienda, "packs"))
            claves.insert(json::texto(p, "slug"));
        for (const Nombra& n : kNombran) {
            const Json& filas = json::lista(json::en(*c.datos, n.ruta), n.lista);
            for (size_t i = 0; i < filas.size(); ++i) {
                const Json& objeto = *n.objeto ? json::en(filas[i], n.objeto) : filas[i];
                const QString clave = json::texto(objeto, n.clave);
                if (objeto.is_object() && !clave.isEmpty() && !claves.contains(clave))
                    r << QStringLiteral("%1 %2 %3.%4%5: «%6» no está en la tienda (/catalogo)")
                             .arg(c.nombre, QLatin1String(n.ruta), QLatin1String(n.lista), QString::number(i),
                                  *n.objeto ? QStringLiteral(".") + QLatin1String(n.objeto) : QString(), clave);
            }
        }
    }
    return r;
}

} // namespace demo
