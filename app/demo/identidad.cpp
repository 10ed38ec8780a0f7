/*
 * Gathers the copies of each record found under the keys of several answers and writes one line
 * for each field on which the copies part. Building a Recorrido walks every set, files the records
 * it meets by kind and id, then pairs the team's view of an account with that account's own
 * answer; its desacuerdos() afterwards compares each group field by field. The groups keep
 * pointers into the caller's Json, so that data must neither change nor go away while a Recorrido
 * lives. The same walk also notes texts that contradict a number of their own object, and those
 * lines come first in the result.
 */
#include "demo/identidad.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>
#include <map>
#include <vector>

namespace {

// Where one copy of a record stands.
struct Copia {
    // Index into the list of sets; permitido() compares it to tell copies of one set from copies
    // of two.
    int conjunto = 0;
    QString ruta;
    // Path inside the answer, as "pedidos[2]"; empty when the record is the answer itself, which
    // happens only for the pairs that reflejos() files.
    QString camino;
    // Borrowed from the data set, never owned.
    const Json* registro = nullptr;
};

// The value that names a record: its "id", or lacking one its "ref"; null when it has neither.
const Json& identidadDe(const Json& o)
{
    // Static, because a reference to it is returned and a local would be gone by then.
    static const Json nulo;
    // "id" is tried first, and one that numbers nothing falls through to "ref": {"id": 0, "ref":
    // "A7"} is named by "A7".
    for (const char* clave : {"id", "ref"}) {
        const Json& v = json::en(o, clave);
        // 0 and an empty text number nothing (a search hit that opens a page, not a record).
        if ((v.is_string() && !v.get_ref<const std::string&>().empty()) || (v.is_number() && v != 0))
            return v;
    }
    return nulo;
}

// Whether a value holds a record of its own: such a value is compared as that record, not here.
bool tieneRegistros(const Json& v)
{
    if (v.is_object() && !identidadDe(v).is_null())
        return true;
    // A number or a text iterates as one element, itself, so without this test the recursion would
    // not end. For a list, items() gives its elements, and one loop serves both shapes.
    if (v.is_object() || v.is_array())
        for (const auto& [clave, x] : v.items())
            if (tieneRegistros(x))
                return true;
    return false;
}

// One state that two pages name by words of their own.
bool mismoEstado(const std::string& a, const std::string& b)
{
    // Each pair is tried in both orders below, so it is listed once.
    static const std::vector<std::pair<std::string, std::string>> iguales{
        {"reembolsado", "devuelto"}, // a refunded payment, for the client's payments and for the administration
    };
    for (const auto& [x, y] : iguales)
        if ((a == x && b == y) || (a == y && b == x))
            return true;
    return false;
}

bool esDia(const std::string& t)
{
    static const QRegularExpression r(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}$)"));
    // Only the shape is tested, so "2025-13-45" passes. The length matters too: "$" also matches
    // before a final line break, which would let an eleven-character text through.
    return t.size() == 10 && r.match(json::q(t)).hasMatch();
}

// The same value written alike: numbers by value (49 is 49.0), and a day against a moment of that
// day (a list that shows the day, a detail that keeps the hour).
bool mismoValor(const Json& a, const Json& b)
{
    if (a.is_number() && b.is_number())
        return a.get<double>() == b.get<double>();
    if (a.is_string() && b.is_string()) {
        const std::string& x = a.get_ref<const std::string&>();
        const std::string& y = b.get_ref<const std::string&>();
        if (x == y)
            return true;
        // The first ten characters are compared as they are written, with no change of time zone:
        // "2025-03-04" agrees with "2025-03-04T23:30". Either side may be the day, hence the two
        // calls below.
        const auto diaDe = [](const std::string& dia, const std::string& momento) {
            return esDia(dia) && momento.size() > 10 && momento[10] == 'T' && momento.compare(0, 10, dia) == 0;
        };
        return diaDe(x, y) || diaDe(y, x) || mismoEstado(x, y);
    }
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size())
            return false;
        // Position counts: [1, 2] and [2, 1] are not the same.
        for (size_t i = 0; i < a.size(); ++i)
            if (!mismoValor(a[i], b[i]))
                return false;
        return true;
    }
    // A record named by its name alone ("servicio": "Web del bar") against the record written whole.
    // A map without a name, or a list, against a single value is a field two pages define apart
    // (a service's client by name, and what is still missing from that client).
    if (a.is_object() && b.is_primitive())
        return !a.contains("nombre") || mismoValor(json::en(a, "nombre"), b);
    // Swapped so that the structured value comes first; the object test above and the list test
    // below then cover both orders.
    if (a.is_primitive() && b.is_structured())
        return mismoValor(b, a);
    if (a.is_array() && b.is_primitive())
        return true;
    if (a.is_object() && b.is_object()) {
        // With equal counts, finding each key of one in the other is enough: an extra key on one
        // side means a missing one on the other.
        if (a.size() != b.size())
            return false;
        for (const auto& [clave, x] : a.items()) {
            const auto it = b.find(clave);
            if (it == b.end() || !mismoValor(x, *it))
                return false;
        }
        return true;
    }
    // What is left is booleans, nulls and values of different types, so 5 and "5" differ, as do a
    // list and an object.
    return a == b;
}

QString mostrar(const Json& v)
{
    // Texts go in quotes, so that "5" and 5 can be told apart in a line.
    QString t = v.is_string() ? QLatin1Char('"') + json::q(v.get_ref<const std::string&>()) + QLatin1Char('"')
                              : json::q(v.dump());
    // The quotes count towards the limit: a text of 100 letters makes 102 characters and comes out
    // as the opening quote, 66 letters and the ellipsis.
    if (t.size() > 70)
        t = t.left(67) + QStringLiteral("…");
    return t;
}

// Where two values that are not the same first part: the path inside them ("[0].numeros.hoy", empty
// for the values themselves) and what each holds there.
struct Diferencia {
    QString camino;
    const Json* uno = nullptr;
    const Json* otro = nullptr;
};

// Meant for values that mismoValor() has already told apart. It goes down into the first element
// or key that differs, by that same test, and stops where it can go no deeper: single values,
// lists of unequal length, or values of different shape.
Diferencia diferencia(const Json& a, const Json& b)
{
    // Stands for a key that one side lacks; static because the result points at it. In a line it
    // reads as null.
    static const Json falta;
    if (a.is_array() && b.is_array() && a.size() == b.size()) {
        for (size_t i = 0; i < a.size(); ++i)
            if (!mismoValor(a[i], b[i])) {
                Diferencia d = diferencia(a[i], b[i]);
                // The path is built from the inside out, each level putting its own step before
                // what the deeper call returned: "hoy" gives ".hoy", then ".numeros.hoy", then
                // "[0].numeros.hoy".
                d.camino = QStringLiteral("[%1]").arg(i) + d.camino;
                return d;
            }
    }
    if (a.is_object() && b.is_object()) {
        for (const auto& [clave, x] : a.items()) {
            const auto it = b.find(clave);
            if (it == b.end())
                return {QLatin1Char('.') + json::q(clave), &x, &falta};
            if (!mismoValor(x, *it)) {
                Diferencia d = diferencia(x, *it);
                d.camino = QLatin1Char('.') + json::q(clave) + d.camino;
                return d;
            }
        }
        // Reached when all the keys of the first object agree, so what differs can only be a key
        // that the second alone holds.
        for (const auto& [clave, y] : b.items())
            if (a.find(clave) == a.end())
                return {QLatin1Char('.') + json::q(clave), &falta, &y};
    }
    return {QString(), &a, &b};
}

// Lower case without accents, so that the key "envio" is found in "Envío". Decomposing first is
// what splits "í" into a letter and a mark that can be dropped; "ñ" becomes "n" in the same way.
QString plegado(const QString& t)
{
    QString r;
    for (const QChar c : t.toLower().normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            r += c;
    return r;
}

// A number as a Spanish text writes it ("3,50", "1.500", "1.234,5"); none when it does not read.
std::optional<double> numeroEscrito(QString t)
{
    // The search pattern takes in every dot and comma after a digit, so the full stop in "envío
    // 3,50." arrives here with the number.
    while (t.endsWith(QLatin1Char('.')) || t.endsWith(QLatin1Char(',')))
        t.chop(1);
    static const QRegularExpression miles(QStringLiteral(R"(^\d{1,3}(\.\d{3})+$)"));
    // A dot is a thousands mark only beside a comma or when groups of exactly three digits follow
    // it: "1.500" gives 1500 and "1.234,5" gives 1234.5, but "1.5" stays 1.5.
    if (t.contains(QLatin1Char(',')) || miles.match(t).hasMatch())
        t = t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    bool bien = false;
    // Text such as "1,2,3" has become "1.2.3" by now, fails to convert, and gives none.
    const double v = t.toDouble(&bien);
    return bien ? std::optional<double>(v) : std::nullopt;
}

// The texts of one object that name one of its figures by the figure's own name with another value
// ("envío 3,50 €", or "envío gratis", beside an "envio" of 0): a hand copy that drifted from its field.
QStringList textosQueContradicen(const Json& o)
{
    QStringList r;
    std::vector<std::pair<std::string, QString>> textos;
    // Texts are folded once here and kept with their field's name, since each is searched again
    // for every figure.
    for (const auto& [campo, texto] : o.items())
        if (texto.is_string() && !texto.get_ref<const std::string&>().empty())
            textos.emplace_back(campo, plegado(json::q(texto.get_ref<const std::string&>())));
    if (textos.empty())
        return r;
    for (const auto& [cifra, valor] : o.items()) {
        if (!valor.is_number() || cifra == "id")
            continue;
        // A key "cupo_diario" is looked for as "cupo diario", the way prose writes it.
        const QString palabra = plegado(json::q(cifra).replace(QLatin1Char('_'), QLatin1Char(' ')));
        // Built only once some text holds the word, then reused for the other texts, as most
        // figures are named in none.
        std::optional<QRegularExpression> dicho;
        for (const auto& [campo, texto] : textos) {
            if (!texto.contains(palabra))
                continue;
            // The number must follow the whole word, with at most spaces, colons and a "de" or
            // "del" between: "envio: 3,50" and "envio de 3,50" are read, "3 envios" is not.
            if (!dicho)
                dicho.emplace(QStringLiteral(R"(\b%1\b[ :]*(?:de |del )?(gratis|\d[\d.,]*))").arg(QRegularExpression::escape(palabra)));
            auto it = dicho->globalMatch(texto);
            while (it.hasNext()) {
                const QString d = it.next().captured(1);
                const std::optional<double> n = d == QLatin1String("gratis") ? 0.0 : numeroEscrito(d);
                // Half a cent of slack absorbs rounding. With "envio" at 0, the text "Envío 3,50
                // €" reads as 3.5 and is reported, quoted from the object in its original
                // spelling; a number that does not read is passed over.
                if (n && std::abs(*n - valor.get<double>()) > 0.005)
                    r << json::q(campo) + QLatin1Char(' ') + mostrar(o.at(campo)) + QStringLiteral(" contra ") + json::q(cifra)
                             + QLatin1Char(' ') + json::q(valor.dump());
            }
        }
    }
    return r;
}

// All the gathering happens in the constructor; desacuerdos() is const and only reads what was
// gathered.
class Recorrido {
public:
    explicit Recorrido(const QList<demo::ConjuntoDatos>& conjuntos) : conjuntos_(conjuntos)
    {
        for (int c = 0; c < conjuntos.size(); ++c) {
            if (!conjuntos[c].datos || !conjuntos[c].datos->is_object())
                continue;
            // The kind starts empty, so an object that is itself the whole answer is not filed as
            // a record; objects below it take their kind from their key.
            for (const auto& [ruta, respuesta] : conjuntos[c].datos->items())
                recorrer(respuesta, c, json::q(ruta), QString(), QString());
        }
        reflejos();
    }

    QStringList desacuerdos() const
    {
        QStringList r = contradichos_;
        for (const auto& [clave, copias] : grupos_) {
            if (copias.size() < 2)
                continue;
            const QString lista = clave.first;
            // The union of the fields of all copies, in the order first met, because a field may
            // be missing from the first copy and still differ between two others.
            std::vector<std::string> campos;
            for (const Copia& c : copias)
                for (const auto& [campo, v] : c.registro->items())
                    if (std::find(campos.begin(), campos.end(), campo) == campos.end())
                        campos.push_back(campo);
            for (const std::string& campo : campos) {
                const QString linea = desacuerdo(lista, clave.second, campo, copias);
                if (!linea.isEmpty())
                    r << linea;
            }
        }
        return r;
    }

private:
    // `clase` is the kind given by the nearest key above. A list hands it on to its elements,
    // while an object replaces it for each of its children.
    void recorrer(const Json& v, int conjunto, const QString& ruta, const QString& camino, const QString& clase)
    {
        if (v.is_object()) {
            for (const QString& t : textosQueContradicen(v))
                contradichos_ << conjuntos_[conjunto].nombre + QLatin1Char(' ') + ruta
                                     + (camino.isEmpty() ? QString() : QLatin1Char(' ') + camino) + QStringLiteral(" · ") + t;
            const Json& id = identidadDe(v);
            if (!clase.isEmpty() && !id.is_null()) {
                // A list of rows of several kinds says each row's kind: a meeting and a web alert of
                // the day may share a number.
                const QString tipo = json::texto(v, "tipo");
                // A row with "tipo": "cita" under "items" is filed under "items(cita)"; the
                // allowance rules cut the bracket off again before they compare kinds.
                const QString grupo = tipo.isEmpty() ? clase : clase + QLatin1Char('(') + tipo + QLatin1Char(')');
                grupos_[{grupo, json::comoTexto(id)}].push_back({conjunto, ruta, camino, &v});
            }
            for (const auto& [clave, x] : v.items()) {
                const QString k = json::q(clave);
                recorrer(x, conjunto, ruta, camino.isEmpty() ? k : camino + QLatin1Char('.') + k,
                         demo::clasePorClave(k, x.is_array()));
            }
        } else if (v.is_array()) {
            for (size_t i = 0; i < v.size(); ++i)
                recorrer(v[i], conjunto, ruta, camino + QStringLiteral("[%1]").arg(i), clase);
        }
    }

    // The team's view of one account ("/negocio?cuenta=12") is that account's own answer ("/negocio"):
    // both are one record, compared whole.
    void reflejos()
    {
        // "/negocio?cuenta=12" splits into "/negocio" and "12". A key with further parameters does
        // not match, as it may show only part of the answer.
        static const QRegularExpression vista(QStringLiteral(R"(^([^?]+)\?cuenta=(\d+)$)"));
        for (int c = 0; c < conjuntos_.size(); ++c) {
            if (!conjuntos_[c].datos || !conjuntos_[c].datos->is_object())
                continue;
            for (const auto& [ruta, respuesta] : conjuntos_[c].datos->items()) {
                const QRegularExpressionMatch m = vista.match(json::q(ruta));
                if (!m.hasMatch())
                    continue;
                for (int o = 0; o < conjuntos_.size(); ++o) {
                    if (o == c || conjuntos_[o].cuenta != m.captured(2) || !conjuntos_[o].datos)
                        continue;
                    const auto propia = conjuntos_[o].datos->find(json::s(m.captured(1)));
                    if (propia == conjuntos_[o].datos->end() || !propia->is_object() || !respuesta.is_object())
                        continue;
                    // Filed under the request and the account, as "/negocio" and "cuenta 12", so
                    // desacuerdo() treats the two answers as copies of one record. The account's
                    // own goes in before the team's view.
                    auto& grupo = grupos_[{m.captured(1), QStringLiteral("cuenta ") + m.captured(2)}];
                    grupo.push_back({o, m.captured(1), QString(), &*propia});
                    grupo.push_back({c, json::q(ruta), QString(), &respuesta});
                }
            }
        }
    }

    // Leaves out single copies, not the field: those from other answers are still compared with
    // each other. Entries without a route are left to permitido().
    static bool fueraPorRuta(const QString& lista, const std::string& campo, const QString& ruta)
    {
        for (const demo::CampoPorVista& p : demo::camposPorVista())
            if (*p.ruta && ruta == QLatin1String(p.ruta) && campo == p.campo
                && (!*p.lista || lista.section(QLatin1Char('('), 0, 0) == QLatin1String(p.lista)))
                return true;
        return false;
    }

    bool permitido(const QString& lista, const std::string& campo, const std::vector<const Copia*>& conCampo) const
    {
        for (const demo::CampoPorVista& p : demo::camposPorVista()) {
            if (*p.ruta || (*p.lista && lista.section(QLatin1Char('('), 0, 0) != QLatin1String(p.lista)) || campo != p.campo)
                continue;
            if (!p.soloEntreConjuntos)
                return true;
            // Within each set, the copies still agree.
            bool igualesDentro = true;
            // A message's "mio" may be true for the client and false for the team, but true in one
            // of the client's answers and false in another is still reported.
            for (const Copia* a : conCampo)
                for (const Copia* b : conCampo)
                    if (a->conjunto == b->conjunto && !mismoValor(a->registro->at(campo), b->registro->at(campo)))
                        igualesDentro = false;
            if (igualesDentro)
                return true;
        }
        return false;
    }

    // Empty when the copies agree, when the difference is allowed, or when the field holds
    // records. A copy that lacks the field takes no part, so absence alone is no disagreement.
    QString desacuerdo(const QString& lista, const QString& id, const std::string& campo,
                       const std::vector<Copia>& copias) const
    {
        std::vector<const Copia*> conCampo;
        for (const Copia& c : copias) {
            const auto it = c.registro->find(campo);
            if (it == c.registro->end() || fueraPorRuta(lista, campo, c.ruta))
                continue;
            // One copy with nested records is enough to drop the field, since those records are
            // filed and compared in groups of their own.
            if (tieneRegistros(*it))
                return {};
            conCampo.push_back(&c);
        }
        // Each distinct value with the copies that hold it.
        std::vector<std::vector<const Copia*>> valores;
        // Each copy is held against the first of each group: 49, 49.0 and 52 make two groups, the
        // first with two copies.
        for (const Copia* c : conCampo) {
            auto it = std::find_if(valores.begin(), valores.end(), [&](const auto& g) {
                return mismoValor(g.front()->registro->at(campo), c->registro->at(campo));
            });
            if (it == valores.end())
                valores.push_back({c});
            else
                it->push_back(c);
        }
        if (valores.size() < 2 || permitido(lista, campo, conCampo))
            return {};
        const auto donde = [this](const Copia& c) {
            return conjuntos_[c.conjunto].nombre + QLatin1Char(' ') + c.ruta
                   + (c.camino.isEmpty() ? QString() : QLatin1Char(' ') + c.camino);
        };
        QStringList partes;
        const Copia& primera = *valores.front().front();
        // Every other value is set against the first one, so three distinct values give two parts
        // in the line.
        for (size_t i = 1; i < valores.size(); ++i) {
            const Copia& c = *valores[i].front();
            const Diferencia d = diferencia(primera.registro->at(campo), c.registro->at(campo));
            QString parte = json::q(campo) + d.camino + QStringLiteral(": ") + mostrar(*d.uno) + QStringLiteral(" en ")
                            + donde(primera) + QStringLiteral("; ") + mostrar(*d.otro) + QStringLiteral(" en ") + donde(c);
            if (valores[i].size() > 1)
                parte += QStringLiteral(" (y %1 más)").arg(valores[i].size() - 1);
            partes << parte;
        }
        return lista + QLatin1Char(' ') + id + QStringLiteral(" · ") + partes.join(QStringLiteral(" | "));
    }

    // A reference, so the caller's list must outlive this object.
    const QList<demo::ConjuntoDatos>& conjuntos_;
    // Keyed by kind and id as text; the map's order keeps the lines in the same sequence from one
    // run to the next.
    std::map<std::pair<QString, QString>, std::vector<Copia>> grupos_;
    QStringList contradichos_;
};

} // namespace

namespace demo {

QList<CampoPorVista> camposPorVista()
{
    // An entry with a route works through fueraPorRuta() and the rest through permitido(); no
    // entry serves both.
    return {
        {"mensajes", "mio", true, "a message is the reader's own on one side of the thread only"},
        {"", "estado_texto", true, "a state's words speak to their reader: \"tu\" to the client, \"su\" to the team"},
        {"items", "titulo", false, "a row of the day or the week titles an event about its record (a meeting's hour, an outage, a renewal)"},
        {"personas", "rol", false, "the team's page holds a person's permission role, the assignment sheet their trade"},
        {"personas", "zona", false, "the team's page holds a person's sales zone, the assignment sheet the city they work from"},
        {"servicios", "estado", false, "the data export writes a service's state in words, as the person reading the file will", "/cuenta/exportar"},
        {"resultados", "texto", true, "a search hit's second line names what its reader needs: the client its own web, the team the client"},
    };
}

QString clasePorClave(const QString& clave, bool enLista)
{
    // Also keeps an empty key away from back() below, which needs at least one character.
    if (enLista || clave.isEmpty() || clave.endsWith(QLatin1Char('s')))
        return clave;
    static const QString vocales = QStringLiteral("aeiouáéíóú");
    if (vocales.contains(clave.back()))
        return clave + QLatin1Char('s');
    if (clave.endsWith(QLatin1Char('z')))
        return clave.chopped(1) + QStringLiteral("ces");
    // The three endings in turn: "cita" gives "citas", "vez" gives "veces", "plan" gives "planes".
    return clave + QStringLiteral("es");
}

QStringList desacuerdos(const QList<ConjuntoDatos>& conjuntos)
{
    // The temporary lives until the end of this statement, and the lines it returns are text of
    // their own.
    return Recorrido(conjuntos).desacuerdos();
}

// The result may point into `o`, so it must not be kept longer than `o`.
const Json& identidadDeRegistro(const Json& o) { return identidadDe(o); }

bool mismoValorDeCampo(const Json& a, const Json& b) { return mismoValor(a, b); }

} // namespace demo
