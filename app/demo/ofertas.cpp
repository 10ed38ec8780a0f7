/*
 * Checks that what the data sets say of the agency's products agrees with its catalogue, and
 * returns one line per disagreement. Both public functions walk the sets' own answers with the
 * same helpers: one compares the prices of offers and the keys that open the shop, the other the
 * names, contents, descriptions and amounts written in texts. Products are matched by folded
 * names, and the team's catalogue takes precedence over the shop's. The second function remembers
 * objects by their address inside the sets, so the answers must stay in place and unchanged while
 * it runs.
 */
#include "demo/ofertas.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <functional>
#include <optional>
#include <string_view>

// Names at file scope of one folder share a unity batch: these live in a namespace of their own.
namespace demo::ofertado {

// The order matters: it is the key order of the price maps, so prices are listed as once, monthly,
// yearly.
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
    // A price with no period word is a one-off. An unknown word gives none instead, which makes
    // ofertaDe drop the whole object.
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
    // Decomposing first splits "á" into "a" and a mark that can be dropped. "Plan_Básico--Web"
    // becomes "plan basico web".
    QString r;
    bool hueco = false;
    for (const QChar c : t.normalized(QString::NormalizationForm_D)) {
        // Skipped without marking a gap, or "Básico" would come out as "ba sico".
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if (c.isLetterOrNumber()) {
            // The space is written only when another letter or digit follows, so runs of
            // separators collapse into one and none is left at either end.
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

// An offer found in an answer: "ruta" is the answer's key, "camino" the dotted path inside it,
// "nombre" the wording shown in messages, and "identidades" the folded names used for matching,
// none empty or repeated.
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
    // Goes in last, so a "precio" with "periodo" "mes" replaces a "precio_mes" of the same object.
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
            // The first name found is kept until a later key that does not start with "c" replaces
            // it, so "clave" and "concepto" only fill a blank. With "clave" "web" and "nombre"
            // "Web Uno" the offer is shown as "Web Uno", and a "plan_nombre" would win over both.
            if (o.nombre.isEmpty() || !std::string_view(clave).starts_with("c"))
                o.nombre = t;
        }
    }
    // A name made only of signs folds to nothing; left in, two such offers would match each other.
    o.identidades.removeAll(QString());
    o.identidades.removeDuplicates();
    if (o.identidades.isEmpty())
        return std::nullopt;
    return o;
}

// Visits objects and arrays depth first, a parent before its children, and passes the nodes
// themselves, not copies, which lets callers recognise one by its address. Plain values are not
// reported. The path is one list, grown and cut back around each child, so a callback that keeps
// it must copy it, as the callers do by joining it.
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

// Each answer a set holds of its own, with its route: another set's answers read into one are that set's.
void cadaRespuestaPropia(const QList<ConjuntoDeOfertas>& conjuntos,
                         const std::function<void(const ConjuntoDeOfertas&, const QString&, const Json&)>& cada)
{
    for (const ConjuntoDeOfertas& c : conjuntos) {
        if (!c.datos || !c.datos->is_object())
            continue;
        // A key such as "nombre:/catalogo" holds ":/" and is passed over, while "/catalogo" is
        // taken.
        for (const auto& [clave, respuesta] : c.datos->items())
            if (const QString ruta = json::q(clave); !ruta.contains(QLatin1String(":/")))
                cada(c, ruta, respuesta);
    }
}

// The catalogue's own answers, the team's first: each of their plans and packs holds its product's price.
bool esCatalogo(const QString& ruta) { return ruta == QLatin1String("/admin/catalogo") || ruta == QLatin1String("/catalogo"); }

// One dot in the path means the row itself: "planes.3" is an entry, "planes.3.extras.0" something
// nested in it.
bool esEntradaDeCatalogo(const Oferta& o)
{
    return esCatalogo(o.ruta) && o.camino.count(u'.') == 1
        && (o.camino.startsWith(QLatin1String("planes.")) || o.camino.startsWith(QLatin1String("packs.")));
}

// Reads like "12.00 al mes, 120.00 al año".
QString precios(const Oferta& o)
{
    QStringList r;
    for (auto it = o.precios.cbegin(); it != o.precios.cend(); ++it)
        r << QStringLiteral("%1 %2").arg(QString::number(it.value(), 'f', 2), palabra(it.key()));
    return r.join(QStringLiteral(", "));
}

} // namespace demo::ofertado

namespace demo {

// Gathers every offer first and compares afterwards, because an offer may be read before the
// catalogue entry it has to agree with. The index holds positions in the list of offers, so that
// list must not be reordered once the index is built.
QStringList ofertasFueraDeCatalogo(const QList<ConjuntoDeOfertas>& conjuntos)
{
    using namespace ofertado;
    QList<Oferta> ofertas;
    cadaRespuestaPropia(conjuntos, [&](const ConjuntoDeOfertas& c, const QString& ruta, const Json& respuesta) {
        QStringList camino;
        recoger(respuesta, camino, [&](const Json& v, const QStringList& donde) {
            if (std::optional<Oferta> o = ofertaDe(v)) {
                o->conjunto = c.nombre;
                o->ruta = ruta;
                o->camino = donde.join(u'.');
                ofertas.append(std::move(*o));
            }
        });
    });
    // Each product's price is the first catalogue's that lists it: the team's, then the shop.
    QHash<QString, qsizetype> catalogo;
    // The catalogue is the outer loop, so the team's entries claim their names first whichever set
    // comes first. A name already claimed is not replaced.
    for (const char* cual : {"/admin/catalogo", "/catalogo"})
        for (qsizetype i = 0; i < ofertas.size(); ++i)
            if (ofertas[i].ruta == QLatin1String(cual) && esEntradaDeCatalogo(ofertas[i]))
                for (const QString& id : ofertas[i].identidades)
                    if (!catalogo.contains(id))
                        catalogo.insert(id, i);
    QStringList r;
    for (qsizetype i = 0; i < ofertas.size(); ++i) {
        const Oferta& o = ofertas[i];
        // An offer can reach one entry through both its key and its name; this keeps the pair from
        // being reported twice.
        QSet<qsizetype> vistas;
        for (const QString& id : o.identidades) {
            const qsizetype j = catalogo.value(id, -1);
            // An entry is not compared with itself, but a shop entry is still compared with the
            // team's entry for the same product.
            if (j < 0 || j == i || vistas.contains(j))
                continue;
            vistas.insert(j);
            const Oferta& c = ofertas[j];
            const QString quien = QStringLiteral("%1 %2 %3 «%4»").arg(o.conjunto, o.ruta, o.camino, o.nombre);
            const QString dondeC = QStringLiteral("%1 %2 %3").arg(c.conjunto, c.ruta, c.camino);
            // Only the periods the offer states are checked: leaving out the catalogue's yearly
            // price is no disagreement.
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
        // When empty, the key is read from the row itself; otherwise from this member of the row.
        const char* objeto;
        const char* clave;
    };
    static constexpr Nombra kNombran[] = {
        {"/inicio", "sugerencias", "", "clave"},
        {"/portfolio", "proyectos", "pack", "slug"},
    };
    for (const ConjuntoDeOfertas& c : conjuntos) {
        // Each set is held to its own shop, so a set without one has nothing to compare with.
        if (!c.datos || !c.datos->contains("/catalogo"))
            continue;
        const Json& tienda = json::en(*c.datos, "/catalogo");
        QSet<QString> claves;
        // These keys are compared exactly as written, without folding: "Web-Uno" does not stand
        // for "web-uno" here.
        for (const Json& p : json::lista(tienda, "planes"))
            claves.insert(json::texto(p, "clave"));
        for (const Json& p : json::lista(tienda, "packs"))
            claves.insert(json::texto(p, "slug"));
        for (const Nombra& n : kNombran) {
            const Json& filas = json::lista(json::en(*c.datos, n.ruta), n.lista);
            for (size_t i = 0; i < filas.size(); ++i) {
                const Json& objeto = *n.objeto ? json::en(filas[i], n.objeto) : filas[i];
                const QString clave = json::texto(objeto, n.clave);
                // A row that names no product, because the object or its key is absent, is
                // accepted.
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

namespace demo::ofertado {

// A product as its catalogue's record states it.
struct Producto {
    QString donde;
    // Points into the set's answers and is not owned; it is the first entry found for the product,
    // the one others are compared with.
    const Json* registro = nullptr;
    QString nombre;
    // Folded "clave" and "slug" values from all entries of the product. Matching by first words
    // reads these, not the name.
    QStringList claves;
    QStringList identidades;
    QMap<Periodo, double> precios;
    // Taken from the first entry that gives a number; without one, the checks on monthly changes
    // are skipped.
    std::optional<qint64> mejoras;
};

// Text folded for matching, one character for each of the original's: accents and case aside.
QString plegado(const QString& t)
{
    // Keeping one character per original one makes a position in the folded text valid in the
    // original, which the search for the name before an amount relies on. The fold in identidad
    // drops and merges characters, so it cannot serve there.
    QString r;
    r.reserve(t.size());
    for (const QChar c : t) {
        const QString d = QString(c).normalized(QString::NormalizationForm_D);
        r += d.isEmpty() ? c : d.at(0).toLower();
    }
    return r;
}

// How many changes a month an item says it includes ("Un cambio al mes", "5 cambios al mes").
std::optional<qint64> cambiosAlMes(const QString& item)
{
    // Takes the single word before "cambio" or "cambios": "Hasta 5 cambios al mes" gives 5. A word
    // that is no number, as in "sin cambios al mes", gives none.
    static const QRegularExpression r(QStringLiteral(R"((\S+) cambios? (?:al|cada) mes)"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = r.match(item);
    if (!m.hasMatch())
        return std::nullopt;
    // Each word stands at the index equal to its value, so the order of the list must be kept.
    static const QStringList kNumeros = {QStringLiteral("cero"), QStringLiteral("un"),    QStringLiteral("dos"),  QStringLiteral("tres"),
                                         QStringLiteral("cuatro"), QStringLiteral("cinco"), QStringLiteral("seis"), QStringLiteral("siete"),
                                         QStringLiteral("ocho"), QStringLiteral("nueve"), QStringLiteral("diez")};
    const QString palabra = m.captured(1).toLower();
    if (palabra == QLatin1String("uno"))
        return 1;
    if (const qsizetype i = kNumeros.indexOf(palabra); i >= 0)
        return i;
    bool bien = false;
    const qint64 n = palabra.toLongLong(&bien);
    return bien ? std::optional<qint64>(n) : std::nullopt;
}

// An amount of money in a text and the period it is said for, if any.
struct Importe {
    double valor = 0;
    std::optional<Periodo> periodo;
    qsizetype donde = 0;
    QString dicho;
};

QList<Importe> importesDe(const QString& t)
{
    // Dots group thousands and a comma starts the decimals. The look-behind stops a match from
    // beginning inside a number: "12.50 €" yields nothing, where it would otherwise be read as 50
    // €.
    static const QRegularExpression r(QStringLiteral(R"((?<![\d.,])(\d{1,3}(?:\.\d{3})+|\d+)(?:,(\d{1,2}))?\s?€(\s*(?:al mes|/\s?mes|cada mes|al año|/\s?año|cada año))?)"));
    QList<Importe> lista;
    for (auto it = r.globalMatch(t); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        Importe i;
        // Padding the decimals makes a single digit count as tenths: "1.234,5 €" gives 1234 plus
        // "50" / 100, that is 1234.5.
        i.valor = QString(m.captured(1)).remove(u'.').toDouble() + (m.captured(2).isEmpty() ? 0 : (m.captured(2) + QStringLiteral("00")).left(2).toDouble() / 100);
        // The pattern admits only month and year wordings, so what is not a month is a year. With
        // no wording the period stays unset.
        if (const QString p = m.captured(3); !p.isEmpty())
            i.periodo = p.contains(QStringLiteral("mes")) ? Periodo::Mes : Periodo::Anio;
        i.donde = m.capturedStart();
        i.dicho = m.captured(0).trimmed();
        lista << i;
    }
    return lista;
}

// Anything but a list gives an empty result, the same as an empty list.
QStringList textos(const Json& lista)
{
    QStringList r;
    if (lista.is_array())
        for (const Json& e : lista)
            r << json::comoTexto(e);
    return r;
}

// Whether `palabras` stands in `texto`, both folded, as whole words; where it ends, or -1.
qsizetype finDePalabras(const QString& texto, const QString& palabras, qsizetype desde = 0)
{
    for (qsizetype i = texto.indexOf(palabras, desde); i >= 0; i = texto.indexOf(palabras, i + 1)) {
        const qsizetype fin = i + palabras.size();
        // Both neighbours must be something other than a letter or digit, so "pack web" is not
        // found in "pack webs"; the search then goes on from the next character.
        if ((i == 0 || !texto.at(i - 1).isLetterOrNumber()) && (fin == texto.size() || !texto.at(fin).isLetterOrNumber()))
            return fin;
    }
    return -1;
}

} // namespace demo::ofertado

namespace demo {

// Works in three steps: it builds the products from the catalogues, compares every object that
// shows one of them, and then reads the amounts in the remaining texts. Each step needs what the
// one before collected.
QStringList fichasFueraDeCatalogo(const QList<ConjuntoDeOfertas>& conjuntos)
{
    using namespace ofertado;
    // The records: each catalogue's plans and packs, the team's first; a product is the first that names it.
    QList<Producto> productos;
    // Holds positions, not pointers, because the list of products grows while it is filled.
    QHash<QString, qsizetype> porIdentidad;
    // Ties each catalogue entry, by its address, to its product, so an entry met again in the walk
    // needs no matching by name.
    QHash<const Json*, qsizetype> entradas;
    for (const char* cual : {"/admin/catalogo", "/catalogo"})
        for (const ConjuntoDeOfertas& c : conjuntos) {
            if (!c.datos || !c.datos->contains(cual))
                continue;
            for (const char* lista : {"planes", "packs"}) {
                const Json& filas = json::lista(json::en(*c.datos, cual), lista);
                for (size_t i = 0; i < filas.size(); ++i) {
                    const Json& e = filas[i];
                    QStringList claves;
                    for (const char* k : {"clave", "slug"})
                        if (const QString t = identidad(json::texto(e, k)); !t.isEmpty())
                            claves << t;
                    const QString nombre = identidad(json::texto(e, "nombre"));
                    qsizetype cual_ = -1;
                    // Keys are tried before the name, so when they point to different products the
                    // key decides.
                    for (const QString& id : claves + QStringList{nombre})
                        if (!id.isEmpty() && porIdentidad.contains(id)) {
                            cual_ = porIdentidad.value(id);
                            break;
                        }
                    if (cual_ < 0) {
                        Producto p;
                        p.donde = QStringLiteral("%1 %2 %3.%4").arg(c.nombre, QLatin1String(cual), QLatin1String(lista)).arg(i);
                        p.registro = &e;
                        p.nombre = json::texto(e, "nombre");
                        if (const std::optional<Oferta> o = ofertaDe(e))
                            p.precios = o->precios;
                        cual_ = productos.size();
                        productos << p;
                    }
                    // Taken after the append, which may move the list's elements; the reference
                    // must not outlive this turn of the loop.
                    Producto& p = productos[cual_];
                    entradas.insert(&e, cual_);
                    p.claves << claves;
                    p.identidades << claves;
                    if (!nombre.isEmpty())
                        p.identidades << nombre;
                    if (!p.mejoras)
                        p.mejoras = json::entero(json::en(e, "mejoras_mes"));
                    // A later entry can add new names for the product, but does not take over one
                    // that already leads to another.
                    for (const QString& id : std::as_const(p.identidades))
                        if (!porIdentidad.contains(id))
                            porIdentidad.insert(id, cual_);
                }
            }
        }
    // An amount with a period must equal that period's price; without one, any of the product's
    // prices will do. For a product at 30 a month and 300 a year, "300 €" agrees and "300 € al
    // mes" does not.
    const auto precioDicho = [](const Producto& p, const Importe& i) {
        if (i.periodo)
            return p.precios.contains(*i.periodo) && std::fabs(p.precios.value(*i.periodo) - i.valor) < 0.005;
        for (const double v : p.precios)
            if (std::fabs(v - i.valor) < 0.005)
                return true;
        return false;
    };
    const auto importeFuera = [&](const Producto& p, const QString& quien, const Importe& i) {
        // The offer is built only to have its prices worded; its other fields stay empty.
        return QStringLiteral("%1: «%2» de «%3», y el catálogo (%4) lo vende a %5").arg(quien, i.dicho, p.nombre, p.donde, precios(Oferta{{}, {}, {}, {}, p.precios, {}}));
    };
    // The objects found to show a product. The last step skips the texts directly inside them,
    // already checked here.
    QSet<const Json*> muestran;
    QStringList r;
    // What the catalogue's own entries say of how many changes they include.
    for (auto it = entradas.cbegin(); it != entradas.cend(); ++it) {
        const Producto& p = productos[it.value()];
        if (!p.mejoras)
            continue;
        // Only the product's record is checked here; its other entries are compared in the walk
        // below. The hash has no fixed order, so neither do these lines.
        for (const QString& item : textos(json::en(*it.key(), "incluye")))
            if (const std::optional<qint64> n = cambiosAlMes(item); n && *n != *p.mejoras && it.key() == p.registro)
                r << QStringLiteral("%1: incluye «%2» y sus mejoras al mes son %3").arg(p.donde, item).arg(*p.mejoras);
    }
    cadaRespuestaPropia(conjuntos, [&](const ConjuntoDeOfertas& c, const QString& ruta, const Json& respuesta) {
        QStringList camino;
        recoger(respuesta, camino, [&](const Json& v, const QStringList& donde) {
            if (!v.is_object() || v.contains("periodicidad"))
                return;
            const QString quien = QStringLiteral("%1 %2 %3").arg(c.nombre, ruta, donde.join(u'.'));
            // A search result of the catalogue opens a product the catalogue has.
            if (ruta == QLatin1String("/buscar") && json::texto(v, "tipo") == QLatin1String("catalogo")
                && !porIdentidad.contains(identidad(json::texto(v, "titulo")))) {
                r << QStringLiteral("%1: «%2» no está en el catálogo").arg(quien, json::texto(v, "titulo"));
                return;
            }
            qsizetype cual = entradas.value(&v, -1);
            const bool conPrecio = v.contains("precio") || v.contains("precio_mes") || v.contains("precio_anual");
            for (const char* k : {"clave", "slug", "plan"}) {
                // A "clave" names a product only on an offer: other lists key their own things so.
                const QString id = identidad(json::texto(v, k));
                // Stops as soon as a product is known, whether from the entry's address or from an
                // earlier key.
                if (cual >= 0)
                    break;
                if (id.isEmpty() || (!conPrecio && k == std::string_view("clave")))
                    continue;
                cual = porIdentidad.value(id, -1);
                // An offer may name a product by the first words of its key, when only one key starts so.
                if (cual < 0 && conPrecio) {
                    // With an id "web", the key "web uno" matches if it belongs to the only such
                    // product; a second product with "web dos" leaves it undecided. The added
                    // space demands whole words, so "webinar uno" does not count.
                    QList<qsizetype> empiezan;
                    for (qsizetype j = 0; j < productos.size(); ++j)
                        for (const QString& k2 : std::as_const(productos[j].claves))
                            if (k2.startsWith(id + u' ') && !empiezan.contains(j))
                                empiezan << j;
                    if (empiezan.size() == 1)
                        cual = empiezan.first();
                }
            }
            // Names are tried only when no key led to a product. An absent field folds to an empty
            // identity, which is not in the index, so it finds nothing.
            for (const char* k : {"plan_nombre", "nombre", "titulo"})
                if (cual < 0)
                    cual = porIdentidad.value(identidad(json::texto(v, k)), -1);
            if (cual < 0)
                return;
            const Producto& p = productos[cual];
            muestran.insert(&v);
            // Amounts in its own texts are about it.
            for (const auto& [k, t] : v.items())
                if (t.is_string())
                    for (const Importe& i : importesDe(json::q(t.get<std::string>())))
                        if (!precioDicho(p, i))
                            r << importeFuera(p, QStringLiteral("%1.%2").arg(quien, json::q(k)), i);
            // The record has nothing to be compared with but itself; its amounts, just read, were
            // still worth checking against its prices.
            if (p.registro == &v)
                return;
            const Json& registro = *p.registro;
            for (const char* k : {"plan_nombre", "nombre", "titulo"})
                if (const QString nombre = json::texto(v, k); !nombre.isEmpty()) {
                    // Only the first name present is compared, and exactly, accents and case
                    // included. "plan_nombre" goes first because on a row that has both, "nombre"
                    // may be the row's own.
                    if (nombre != p.nombre)
                        r << QStringLiteral("%1: se llama «%2», y en el catálogo (%3) «%4»").arg(quien, nombre, p.donde, p.nombre);
                    break;
                }
            if (v.contains("incluye")) {
                const QStringList suyo = textos(json::en(v, "incluye"));
                const QStringList delRegistro = textos(json::en(registro, "incluye"));
                // The same items in another order also count as a difference.
                if (suyo != delRegistro)
                    r << QStringLiteral("%1: incluye «%2», y el catálogo (%3) «%4»")
                             .arg(quien, suyo.join(QStringLiteral(" · ")), p.donde, delRegistro.join(QStringLiteral(" · ")));
                if (p.mejoras)
                    for (const QString& item : suyo)
                        if (const std::optional<qint64> n = cambiosAlMes(item); n && *n != *p.mejoras)
                            r << QStringLiteral("%1: incluye «%2» y sus mejoras al mes son %3").arg(quien, item).arg(*p.mejoras);
            }
            QString descripcion = json::texto(v, "descripcion");
            // "texto" stands in for the description only on an object with a price. The comparison
            // needs both sides to have some text.
            if (descripcion.isEmpty() && conPrecio)
                descripcion = json::texto(v, "texto");
            if (const QString delRegistro = json::texto(registro, "descripcion"); !descripcion.isEmpty() && !delRegistro.isEmpty() && descripcion != delRegistro)
                r << QStringLiteral("%1: dice «%2», y el catálogo (%3) «%4»").arg(quien, descripcion, p.donde, delRegistro);
        });
    });
    // Any other text that names a product and an amount: the amount is of the product named last before it.
    QList<std::pair<QString, qsizetype>> nombres;
    // Names of three characters or fewer are left out of the search in texts.
    for (qsizetype j = 0; j < productos.size(); ++j)
        if (const QString n = plegado(productos[j].nombre); n.size() > 3)
            nombres.append({n, j});
    cadaRespuestaPropia(conjuntos, [&](const ConjuntoDeOfertas& c, const QString& ruta, const Json& respuesta) {
        QStringList camino;
        // A walk of its own, since recoger does not report plain values and this one needs each
        // string with its parent. It is a std::function so that it can call itself.
        std::function<void(const Json&, const Json*)> mirar = [&](const Json& v, const Json* padre) {
            if (v.is_object() || v.is_array()) {
                qsizetype i = 0;
                for (const auto& [k, hijo] : v.items()) {
                    camino << (v.is_array() ? QString::number(i++) : json::q(k));
                    mirar(hijo, &v);
                    camino.removeLast();
                }
                return;
            }
            if (!v.is_string())
                return;
            const QString t = json::q(v.get<std::string>());
            const QList<Importe> importes = importesDe(t);
            if (importes.isEmpty())
                return;
            // A text of a place that shows a product was read with it.
            if (padre && padre->is_object() && muestran.contains(padre))
                return;
            const QString p = plegado(t);
            for (const Importe& i : importes) {
                qsizetype mejor = -1;
                qsizetype fin = -1;
                // Of the names that end at or before the amount, the one ending last wins. In
                // "Plan Uno 10 €, Plan Dos 20 €" the names end at 8 and 23 and the amounts start
                // at 9 and 24, so 10 goes to the first and 20 to the second. On a tie the product
                // listed earlier stays.
                for (const auto& [n, j] : nombres)
                    for (qsizetype f = finDePalabras(p, n); f >= 0 && f <= i.donde; f = finDePalabras(p, n, f))
                        if (f > fin) {
                            fin = f;
                            mejor = j;
                        }
                // An amount with no product named before it is left alone.
                if (mejor >= 0 && !precioDicho(productos[mejor], i))
                    r << importeFuera(productos[mejor], QStringLiteral("%1 %2 %3").arg(c.nombre, ruta, camino.join(u'.')), i);
            }
        };
        mirar(respuesta, nullptr);
    });
    // A wrong amount repeated within one text gives identical lines; the first is kept and the
    // order does not change.
    r.removeDuplicates();
    return r;
}

} // namespace demo
