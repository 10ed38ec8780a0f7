/*
 * Checks that the figures and dates in JSON answers agree with one another. Rules written as text
 * name the routes, the entries, the figure and the sum it is held to; `alcanzar` walks their
 * paths, `pasa` applies the filters, `valorTermino` works out a term and `comprobarReglas` reports
 * the differences. A `Contexto` carries the entry under test, so that a filter on another answer
 * can refer to it. A missing figure or answer is passed over, so `entradasDeRegla` counts what a
 * rule reads. The remaining checks walk one answer for misplaced dates, overlapping appointments
 * and shifts on days off.
 */
#include "demo/reglas.h"

#include <cmath>
#include <functional>
#include <set>

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include "demo/periodos.h"
#include "fechas.h"

namespace {

// A path's parts, split at the dots that are not inside a filter's brackets.
QStringList partesDe(const QString& camino)
{
    QStringList r;
    // An empty path has no parts at all, not one empty part: `alcanzar` then stops at once and
    // reaches the value it started from. Rules whose entry is the whole answer depend on it.
    if (camino.isEmpty())
        return r;
    QString actual;
    // Depth of open brackets. A filter may hold dots of its own, as in
    // "cuotas.*[cliente={cuenta.nombre}].importe", which has to give "cuotas",
    // "*[cliente={cuenta.nombre}]" and "importe".
    int hondo = 0;
    for (const QChar c : camino) {
        if (c == u'[')
            ++hondo;
        else if (c == u']')
            --hondo;
        if (c == u'.' && hondo == 0) {
            r << actual;
            actual.clear();
        } else {
            actual += c;
        }
    }
    // The last part has no dot after it to close it, so it is added here.
    r << actual;
    return r;
}

// "{clave}" replaced by the entry's value of that key.
QString conClaves(QString texto, const Json& entrada)
{
    static const QRegularExpression clave(QStringLiteral(R"(\{([A-Za-z_0-9.]+)\})"));
    // Goes through `demo::reemplazar` so that the value goes in exactly as it is and is not
    // searched again for braces.
    return demo::reemplazar(texto, clave, [&](const QRegularExpressionMatch& m) {
        const Json* v = &entrada;
        // A key may be dotted: "{cliente.id}" goes into `cliente` and then takes its `id`.
        for (const QString& parte : m.captured(1).split(u'.'))
            v = &json::en(*v, json::s(parte));
        return json::comoTexto(*v);
    });
}

// What a path needs besides the value it walks: the entry that "{clave}" is read from and the day
// that named periods count from. `entrada` is a reference, so the entry has to outlive the
// context.
struct Contexto {
    const Json& entrada;
    QDate hoy;
};

// Whether one entry of a list passes a filter ("estado=pendiente", "fecha@mes").
bool pasa(const Json& e, const QString& filtroCrudo, const Contexto& c)
{
    // The braces are filled from the rule's entry, not from `e`, the element under test. For an
    // entry whose `nombre` is "Sol", "cliente={nombre}" becomes "cliente=Sol" and is then held
    // against the `cliente` of `e`. It has to come first, because what follows takes the finished
    // text apart.
    const QString filtro = conClaves(filtroCrudo, c.entrada);
    const auto valorEn = [&e](const QString& camino) {
        const Json* v = &e;
        for (const QString& parte : camino.split(u'.'))
            v = &json::en(*v, json::s(parte));
        return v;
    };
    // "cantidad<=minimo": a number against a number or another key of the same entry.
    static const QRegularExpression comparacion(QStringLiteral(R"(^([^<>=!@]+)(<=|>=|<|>)([^<>=]+)$)"));
    // Comparisons are tried before the "=" below, or "cantidad<=minimo" would be taken as an
    // equality on a key named "cantidad<". The left side admits no "!", "=" or "@", so
    // "estado!=pagado" and "fecha@mes" do not match here. The right side is handed over twice, as
    // text and as the value that key has in `e`, since it may be a number or a key.
    if (const auto m = comparacion.match(filtro); m.hasMatch())
        return demo::cumpleComparacion(*valorEn(m.captured(1)), m.captured(2), m.captured(3), *valorEn(m.captured(3)));
    const qsizetype arroba = filtro.indexOf(u'@');
    const qsizetype igual = filtro.indexOf(u'=');
    // An "@" makes a period filter only when it comes before the first "=". In "correo=a@b" it
    // belongs to the value, and the filter stays an equality.
    if (arroba > 0 && (igual < 0 || arroba < igual)) {
        const Json* v = &e;
        for (const QString& parte : filtro.left(arroba).split(u'.'))
            v = &json::en(*v, json::s(parte));
        const std::optional<demo::Periodo> de = demo::periodoDeTexto(json::comoTexto(*v));
        const std::optional<demo::Periodo> en = demo::periodoNombrado(filtro.mid(arroba + 1), c.hoy);
        // The entry's own value is read as a period too, and it is the start of that period that
        // has to fall inside the named one. If either side cannot be read, the entry does not
        // pass.
        return de && en && en->contiene(de->desde);
    }
    // A filter with no operator, or with nothing before its "=", lets no entry through. The check
    // also makes the look at the character before "=" below stay inside the text.
    if (igual <= 0)
        return false;
    const bool niega = filtro[igual - 1] == u'!';
    const Json* v = &e;
    for (const QString& parte : filtro.left(niega ? igual - 1 : igual).split(u'.'))
        v = &json::en(*v, json::s(parte));
    // The commas separate alternatives: "estado=pendiente,fallido" passes with either text.
    // Comparing the result with `niega` turns it round for "!=", so "estado!=a,b" passes only when
    // the value is neither. With nothing after "!=", as in "reembolsado!=", the list holds one
    // empty text and the entry passes when its value reads as something.
    return filtro.mid(igual + 1).split(u',').contains(json::comoTexto(*v)) != niega;
}

// "**" is not a star in this sense: it takes no entry of its own, and `alcanzar` deals with it
// apart.
bool esEstrella(const QString& parte) { return parte == u'*' || parte.startsWith(QLatin1String("*[")); }

// The filters are joined by "and". An empty list passes, which is how a bare "*" takes all the
// elements.
bool pasaTodos(const Json& e, const QStringList& filtros, const Contexto& c)
{
    for (const QString& f : filtros)
        if (!pasa(e, f, c))
            return false;
    return true;
}

// The values a path reaches from `j`, with where each lies and the entry that holds it: `ultima` is the
// entry of the last "*" taken, `antes` the one of the "*" before it.
void alcanzar(const Json& j, const QStringList& partes, int i, const Contexto& c, const QString& donde,
              const Json* ultima, const Json* antes, QList<demo::Alcance>& r)
{
    if (i == partes.size()) {
        // When the path ends in a star, the value reached is itself the last entry taken, so the
        // one that holds it is the entry before. For "meses.*.total" the holder of each total is
        // its month; for "meses.*" the holder of each month is the value the walk began at.
        r.append({&j, donde, !partes.isEmpty() && esEstrella(partes.back()) ? antes : ultima});
        return;
    }
    const QString& parte = partes[i];
    const auto unir = [&](const QString& nombre) { return donde.isEmpty() ? nombre : donde + u'.' + nombre; };
    // A step by key or index moves on without changing the entries: only a star takes a new one.
    const auto seguir = [&](const Json& v, const QString& nombre) { alcanzar(v, partes, i + 1, c, unir(nombre), ultima, antes, r); };
    if (parte == QLatin1String("**")) {
        // "**" stands for zero or more levels. The rest of the path is tried right here first,
        // then the same part `i` is tried again in each child. With "**.fecha" over {"a":
        // {"fecha": 1}}, the root has no `fecha`, the walk goes down into `a` and reaches
        // "a.fecha". Closing a path with it reaches the starting value and everything below it.
        alcanzar(j, partes, i + 1, c, donde, ultima, antes, r);
        if (j.is_object())
            for (const auto& [clave, valor] : j.items())
                alcanzar(valor, partes, i, c, unir(json::q(clave)), ultima, antes, r);
        else if (j.is_array())
            for (size_t k = 0; k < j.size(); ++k)
                alcanzar(j[k], partes, i, c, unir(QString::number(k)), ultima, antes, r);
        return;
    }
    if (esEstrella(parte)) {
        // Takes off the "*[" in front and the "]" behind, three characters in all:
        // "*[estado=pagado]" has 16, and the 13 from position 2 are "estado=pagado". A bare "*" is
        // too short to hold a filter and gets an empty list.
        const QStringList filtros = parte.size() > 2 ? parte.mid(2, parte.size() - 3).split(u'&') : QStringList();
        const auto tomar = [&](const Json& e, const QString& nombre) {
            // The element taken becomes the last entry and the one that was last becomes the one
            // before, which keeps `ultima` and `antes` a star apart. The filters run before going
            // deeper, so nothing under a rejected element is looked at.
            if (pasaTodos(e, filtros, c))
                alcanzar(e, partes, i + 1, c, unir(nombre), &e, ultima, r);
        };
        if (j.is_array()) {
            for (size_t k = 0; k < j.size(); ++k)
                tomar(j[k], QString::number(k));
        } else if (j.is_object()) {
            // A map's values are taken like a list's elements, with the key in place of the index
            // in where they lie.
            for (const auto& [clave, valor] : j.items())
                tomar(valor, json::q(clave));
        }
        return;
    }
    if (j.is_array()) {
        bool numero = false;
        // In a list, a plain part has to be an index within range, as the 5 of
        // "ingresos_6_meses.5.importe". A name, a negative number or an index past the end reaches
        // nothing; going over the elements takes a "*".
        const int k = parte.toInt(&numero);
        if (numero && k >= 0 && static_cast<size_t>(k) < j.size())
            seguir(j[static_cast<size_t>(k)], parte);
        return;
    }
    // "servicio[es_app=true]": the key, when its value passes every filter.
    const qsizetype corchete = parte.indexOf(u'[');
    const bool filtrada = corchete > 0 && parte.endsWith(u']');
    const QString nombre = filtrada ? parte.left(corchete) : parte;
    // For something that is not an object `end()` is just a value to give the iterator; the
    // condition below asks for an object again before using it.
    const auto it = j.is_object() ? j.find(json::s(nombre)) : j.end();
    // A key that is there with a null value is reached, while a key that is missing adds nothing
    // to the list. `cifraDe` relies on the number of values reached to tell a figure that is not
    // there.
    if (j.is_object() && it != j.end()
        && (!filtrada || pasaTodos(*it, parte.mid(corchete + 1, parte.size() - corchete - 2).split(u'&'), c)))
        seguir(*it, nombre);
}

// Runs `alcanzar` from the start of a path, with `j` standing as both the last entry and the one
// before until a star takes another. The results point into `j` and copy nothing, so they are good
// only while `j` lives and is not changed.
QList<demo::Alcance> alcanzados(const Json& j, const QString& camino, const Contexto& c)
{
    QList<demo::Alcance> r;
    alcanzar(j, partesDe(camino), 0, c, QString(), &j, &j, r);
    return r;
}

// One term's value, or none when the answer it reads is missing.
std::optional<double> valorTermino(QString termino, const Json& respuesta, const Contexto& c,
                                   const QRegularExpressionMatch& ruta, const demo::PedirRespuesta& pedir)
{
    bool numero = false;
    // A term that is a number from end to end stands for itself. The paths and operations below
    // come into play only when this fails.
    if (const double v = termino.toDouble(&numero); numero)
        return v;
    // "term ÷ term": what the first gives for each unit of the second (euros per hour worked); over
    // nothing there is no figure to hold.
    if (const qsizetype entre = termino.indexOf(QStringLiteral(" ÷ ")); entre > 0) {
        // The division is looked for before the product, so the product stays whole on its left:
        // "60 × beneficio ÷ minutos" is (60 × beneficio) ÷ minutos. With a profit of 300 and 600
        // minutes that is 18000 ÷ 600, or 30 an hour.
        const std::optional<double> arriba = valorTermino(termino.left(entre), respuesta, c, ruta, pedir);
        // The sign with its two spaces takes three characters, hence the 3 that starts the second
        // term right after it.
        const std::optional<double> abajo = valorTermino(termino.mid(entre + 3), respuesta, c, ruta, pedir);
        // No value is not the same as 0: `comprobarReglas` drops the comparison for that entry
        // instead of holding its figure to a zero.
        if (!arriba || !abajo || std::fabs(*abajo) < 1e-9)
            return std::nullopt;
        return *arriba / *abajo;
    }
    // "N × term": a share of what the term gives (a percentage of a period's minutes).
    if (const qsizetype por = termino.indexOf(QStringLiteral(" × ")); por > 0) {
        // The left side has to be a written number, as in "12 × planes.*.importe"; a path there
        // gives no value. The right side is a whole term, so it may read another answer.
        const double factor = termino.left(por).toDouble(&numero);
        const std::optional<double> v = numero ? valorTermino(termino.mid(por + 3), respuesta, c, ruta, pedir) : std::nullopt;
        return v ? std::optional<double>(factor * *v) : std::nullopt;
    }
    // The mark of a count may come before the prefix, as in "#^bonos.*", or after it, as in
    // "@/inicio|#abiertas.*". This reads the first form, and the second is read once the prefix is
    // gone.
    bool contar = termino.startsWith(u'#');
    if (contar)
        termino.remove(0, 1);
    // Declared out here because `desde`, and then the values reached, point into it until the sum
    // is done. Inside the "@" branch it would be destroyed before they are read.
    std::optional<Json> otra;
    const Json* desde = &c.entrada;
    if (termino.startsWith(u'@')) {
        const qsizetype barra = termino.indexOf(u'|');
        // "@" needs a "|" between the route and the path to read in its answer; without one there
        // is nothing to look up.
        if (barra < 0)
            return std::nullopt;
        // The route may name keys of the entry: for a client whose `id` is 7,
        // "/equipo/clientes/{id}" asks for "/equipo/clientes/7".
        QString otraRuta = conClaves(termino.mid(1, barra - 1), c.entrada);
        // "\1" and the like stand for the groups of the rule's route expression. They go from the
        // highest down, or replacing "\1" would also eat the start of "\10". With
        // "/negocio(|\?cuenta=\d+)", the route "/negocio?cuenta=7" turns "/contactos\1" into
        // "/contactos?cuenta=7", and plain "/negocio" turns it into "/contactos".
        for (int g = ruta.lastCapturedIndex(); g >= 1; --g)
            otraRuta.replace(u'\\' + QString::number(g), ruta.captured(g));
        otra = pedir(otraRuta);
        if (!otra)
            return std::nullopt;
        desde = &*otra;
        termino = termino.mid(barra + 1);
    } else if (termino.startsWith(u'^')) {
        // "^" reads from the whole answer instead of the entry, for an entry deep inside that is
        // held against something beside or above it.
        desde = &respuesta;
        termino.remove(0, 1);
    }
    if (termino.startsWith(u'#')) {
        contar = true;
        termino.remove(0, 1);
    }
    // The walk may be over another answer, but `c` is still the rule's entry. That is what lets
    // "@/pagos|pagos.*[cliente={nombre}].importe" pick the payments of the client under test.
    const auto valores = alcanzados(*desde, termino, c);
    if (contar)
        return static_cast<double>(valores.size());
    // A path that reaches nothing adds up to 0, and a value that is not a number adds 0. A client
    // with no matching payments is therefore held to 0, unlike the figure itself, which `cifraDe`
    // gives as none when it is not there.
    double suma = 0;
    for (const demo::Alcance& a : valores)
        suma += json::numero(*a.valor).value_or(0);
    return suma;
}

// A number as the server words it in Spanish ("5.390", "1.234,50") or as JSON writes it.
std::optional<double> numeroDeTexto(QString t)
{
    t = t.trimmed();
    // With a comma the dots can only part thousands: "1.234,50" becomes "1234.50". Without one,
    // dots are dropped only when the text is made of groups of three digits, so "5.390" is 5390
    // while "5.39" stays 5.39.
    if (t.contains(u','))
        t = t.remove(u'.').replace(u',', u'.');
    else if (QRegularExpression(QStringLiteral(R"(^\d{1,3}(\.\d{3})+$)")).match(t).hasMatch())
        t.remove(u'.');
    bool bien = false;
    const double v = t.toDouble(&bien);
    return bien ? std::optional<double>(v) : std::nullopt;
}

// A rule's figure in one entry: the number at a path, the sum of what a path with "*" reaches, the count
// of what "#path" reaches, or the number that group 1 of "path~expression" finds in a text. None when
// the entry does not hold it (for a list, when the list itself is missing).
std::optional<double> cifraDe(const Json& entrada, QString cifra, const Contexto& c)
{
    const bool contar = cifra.startsWith(u'#');
    if (contar)
        cifra.remove(0, 1);
    // The path ends at the first "~" and the rest is the expression. The star is then looked for
    // in the path alone, since an expression may well hold a "*" of its own.
    const qsizetype tilde = cifra.indexOf(u'~');
    const QString camino = tilde < 0 ? cifra : cifra.left(tilde);
    const qsizetype estrella = camino.indexOf(QLatin1String("*"));
    if (estrella >= 0) {
        // The list is what lies before the first star, less its dot: in "meses.*.seguro" the star
        // is at 6 and the first 5 characters are "meses". A path that begins with the star has
        // nothing before it, so the list is the entry itself, which is always there.
        const QString lista = camino.left(std::max<qsizetype>(0, estrella - 1));
        // Separates an empty list from a missing one. An empty list goes on and gives a sum or
        // count of 0, which is checked; a missing one gives no figure, and the entry is left out.
        if (alcanzados(entrada, lista, c).size() != 1)
            return std::nullopt;
    }
    const auto valores = alcanzados(entrada, camino, c);
    if (contar)
        return static_cast<double>(valores.size());
    if (tilde >= 0) {
        // A figure inside a text needs exactly one value, and that a string; several would leave
        // no single text to search.
        if (valores.size() != 1 || !valores[0].valor->is_string())
            return std::nullopt;
        const auto m = QRegularExpression(cifra.mid(tilde + 1)).match(json::comoTexto(*valores[0].valor));
        // A text worded another way gives no figure and so is not compared. With "texto~^(\d+)
        // servicios?", a text starting "4 servicios" gives 4.
        return m.hasMatch() ? numeroDeTexto(m.captured(1)) : std::nullopt;
    }
    if (estrella < 0) {
        // Without a star the path leads to one place at most, unless it holds "**"; none, or
        // several, is no figure.
        if (valores.size() != 1)
            return std::nullopt;
        // A mark (a product that runs low) reads as 1 or 0, against how many of its records say so.
        if (valores[0].valor->is_boolean())
            return valores[0].valor->get<bool>() ? 1.0 : 0.0;
        return json::numero(*valores[0].valor);
    }
    // Elements without a number count as 0 here, so one incomplete record does not hide the sum of
    // the others.
    double suma = 0;
    for (const demo::Alcance& a : valores)
        suma += json::numero(*a.valor).value_or(0);
    return suma;
}

// The routes of a rule, compiled once.
const QRegularExpression& rutasDe(const demo::Regla& regla)
{
    // The key is the address of the rule's text, not its letters, so that address must keep
    // meaning the same text for as long as the program runs. The literals of `kReglas` do.
    static QHash<const char*, QRegularExpression> hechas;
    auto it = hechas.find(regla.rutas);
    // The expression has to match the whole route: "/equipo/prevision" does not take
    // "/equipo/prevision?x=1", which is why rules that allow a query end in "(\?.*)?". The
    // anchoring also wraps alternatives such as "/yo|/inicio" as one group.
    if (it == hechas.end())
        it = hechas.insert(regla.rutas, QRegularExpression(QRegularExpression::anchoredPattern(QString::fromUtf8(regla.rutas))));
    // The reference points into the map, and a later insertion may move its contents. Use it at
    // once, as the callers do, and do not keep it across another call.
    return *it;
}

} // namespace

namespace demo {

// Holds an answer to the rules of its route. An entry goes through three gates before anything is
// reported: the rule's path must reach it, its figure must be readable, and the terms must all
// have a value. `pedir` is called for each term that reads another answer, once per entry, so the
// same route may be asked for many times in one call.
QList<Desacuerdo> comprobarReglas(std::span<const Regla> reglas, const QString& ruta, const Json& respuesta,
                                  const PedirRespuesta& pedir, QDate hoy)
{
    QList<Desacuerdo> r;
    // A sign between terms needs a space on both sides. That keeps the minus of
    // "fecha@mes-11..mes" and the dashes of a route inside their term.
    static const QRegularExpression signo(QStringLiteral(R"( ([+-]) )"));
    for (const Regla& regla : reglas) {
        const QRegularExpressionMatch m = rutasDe(regla).match(ruta);
        if (!m.hasMatch())
            continue;
        // While looking for the entries there is none yet, so braces in that path are read from
        // the answer itself.
        const Contexto raiz{respuesta, hoy};
        // With an empty `en` the path has no parts and the whole answer is the one entry.
        for (const Alcance& a : alcanzados(respuesta, QString::fromUtf8(regla.en), raiz)) {
            const Json* entrada = a.valor;
            const QString& donde = a.donde;
            // From here on the braces and the plain paths of the terms refer to this entry, no
            // longer to the answer.
            const Contexto c{*entrada, hoy};
            const std::optional<double> leida = cifraDe(*entrada, QString::fromUtf8(regla.cifra), c);
            if (!leida)
                continue;
            const double dicha = *leida;
            // The terms and the signs between them.
            const QString igual = QString::fromUtf8(regla.igual);
            // The sum is built from left to right. For "ingresos - gastos" with 900 and 250, the
            // sign is found at 8, `sumar` adds the 900 before it, the sign turns to -1 and the
            // next term starts at 11; the last call takes the 250 off and leaves 650.
            double debida = 0;
            bool completa = true;
            double signoActual = 1;
            qsizetype desdeTermino = 0;
            const auto sumar = [&](qsizetype hasta) {
                const std::optional<double> v = valorTermino(igual.mid(desdeTermino, hasta - desdeTermino).trimmed(), respuesta, c, m, pedir);
                // One term without a value spoils the whole sum, so it is remembered. The 0 added
                // in its place below is not compared with anything.
                completa = completa && v.has_value();
                debida += signoActual * v.value_or(0);
            };
            for (auto it = signo.globalMatch(igual); it.hasNext();) {
                const auto s = it.next();
                sumar(s.capturedStart());
                // Set after the term to its left has been added: a sign rules the term that
                // follows it, and the first term, with none in front, counts as a plus.
                signoActual = s.captured(1) == u'-' ? -1 : 1;
                desdeTermino = s.capturedEnd();
            }
            // No sign follows the last term, so the loop does not add it. In a rule with a single
            // term this is the only call.
            sumar(igual.size());
            // An answer that could not be had is no disagreement: the entry is passed over instead
            // of being compared with half a sum.
            if (!completa)
                continue;
            // Half a cent either way: a figure the server rounds to the cent (euros per hour) still holds.
            const bool vale = regla.alMenos ? dicha >= debida - 0.005 : std::fabs(dicha - debida) <= 0.005 + 1e-9;
            // With `alMenos` the sum is a floor: against 10, a figure of 12 holds and one of 9
            // does not, while an ordinary rule reports both. The tiny margin added to the half
            // cent is for differences that fall right on it and come out a hair larger in binary.
            if (!vale)
                r.append({QString::fromUtf8(regla.nombre), ruta, donde, dicha, debida});
        }
    }
    return r;
}

// Puts in place of each match what `por` gives for it. The replacement is copied as it is, so a
// backslash or a brace in a value has no special meaning, and it is not searched again.
QString reemplazar(const QString& texto, const QRegularExpression& marca,
                   const std::function<QString(const QRegularExpressionMatch&)>& por)
{
    QString r;
    qsizetype copiado = 0;
    for (auto it = marca.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        // Copies what lies between the last match and this one; `copiado` is how far the original
        // has been used up.
        r += QStringView(texto).mid(copiado, m.capturedStart() - copiado);
        r += por(m);
        copiado = m.capturedEnd();
    }
    // The tail after the last match, or the whole text when there was no match.
    r += QStringView(texto).mid(copiado);
    return r;
}

// For callers without a rule: the value walked is also the entry, so braces in a filter are read
// from its top level.
QList<Alcance> alcanzar(const Json& raiz, const QString& camino, QDate hoy) { return alcanzados(raiz, camino, Contexto{raiz, hoy}); }

// Calls `ver` with every key of the answer at any depth, its value and its dotted place ("pagos.2.fecha").
static void cadaClave(const Json& respuesta, const std::function<void(const std::string&, const Json&, const QString&)>& ver)
{
    const std::function<void(const Json&, const QString&)> mirar = [&](const Json& j, const QString& donde) {
        if (!j.is_object() && !j.is_array())
            return;
        // `items()` names the elements of a list by their index, so `ver` is also called with "0",
        // "1" and so on. Callers that look for a key by name are not disturbed by it.
        for (const auto& [clave, valor] : j.items()) {
            const QString aqui = donde.isEmpty() ? json::q(clave) : donde + u'.' + json::q(clave);
            // The parent is shown before its children, so the places come out in the order of the
            // answer, from the outside in.
            ver(clave, valor, aqui);
            mirar(valor, aqui);
        }
    };
    mirar(respuesta, QString());
}

// Goes by how the key begins: "ultim" takes in "ultimo" and "ultima", "proxim" likewise. A last
// time may not lie after `hoy` nor a next one before it; today itself is right for both. With
// `hoy` on 10 May, a last visit on the 11th and a next one on the 9th are listed.
QStringList fechasFueraDeSitio(const Json& respuesta, QDate hoy)
{
    QStringList r;
    cadaClave(respuesta, [&](const std::string& clave, const Json& valor, const QString& aqui) {
        const bool ultima = clave.rfind("ultim", 0) == 0;
        const bool proxima = clave.rfind("proxim", 0) == 0;
        // The key may hold the date directly or an object that carries it in `fecha`; both forms
        // are judged by the name of the outer key.
        const Json& fecha = valor.is_object() ? json::en(valor, "fecha") : valor;
        // A date that `leerFecha` cannot read is passed over. The moment is brought to local time
        // before taking its day, or one close to midnight could be compared on the wrong day.
        if ((ultima || proxima) && fecha.is_string())
            if (const std::optional<QDateTime> cuando = leerFecha(json::q(fecha.get<std::string>())))
                if (const QDate dia = cuando->toLocalTime().date(); ultima ? dia > hoy : dia < hoy)
                    r << aqui + u' ' + json::q(fecha.get<std::string>());
    });
    return r;
}

namespace {

// Whether a moment under the key `clave` of an entry of `dentro` (the list or map that holds it) of the
// answer `ruta` names something that has happened.
bool yaPaso(const QString& ruta, const QString& dentro, const std::string& clave)
{
    // Names that tell of something done wherever they appear, without regard to the list that
    // holds them.
    static const std::set<std::string> hechos{"ultimo_acceso", "ultimo", "ultima", "usado", "comprobado", "exportado",
                                              "pedida", "entrada", "desde", "at", "primera"};
    static const std::set<std::string> porVenir{"recogida_at", "renovacion_at"};
    // Names ending in "_at" count as done too, save the two of `porVenir`, which may rightly lie
    // ahead. A new "_at" key for something planned has to be added there, or its future moments
    // will be listed.
    if (hechos.contains(clave) || (clave.ends_with("_at") && !porVenir.contains(clave)))
        return true;
    // For a bare `fecha` the name is not enough, and it is the list around it that tells whether
    // it is a record of the past.
    static const QSet<QString> listasPasadas{"contactos", "contacto", "notas", "historial", "historial_web", "peticiones",
                                             "avisos", "envios", "conversaciones", "formulario", "usos", "archivos",
                                             "lineas", "mensajes", "filas", "ultimo", "cambios", "errores", "abiertas",
                                             "papelera", "registro"};
    // A customer's history holds their bookings to come too.
    if (clave == "fecha" && dentro == QLatin1String("historial") && ruta.startsWith(QLatin1String("/negocio/clientes")))
        return false;
    // The exception for customers has to be tested before this, because "historial" is also among
    // `listasPasadas` and would be taken as past.
    if (clave == "fecha")
        return listasPasadas.contains(dentro) || (dentro == QLatin1String("items") && ruta.contains(QLatin1String("bandeja")));
    if (clave == "inicio")
        return dentro == QLatin1String("horas") || dentro == QLatin1String("incidencias") || dentro == QLatin1String("cronometro");
    if (clave == "cuando")
        return dentro == QLatin1String("publicados");
    // A name not known here is not judged, so a future moment under it raises nothing.
    return false;
}

// `dentro` is the key of the nearest list or map that has a name. Elements of a list receive it
// unchanged, since their index says nothing: in "avisos.0.fecha" the date is judged as one of
// "avisos", not of "0".
void porVenirEn(const Json& j, const QString& ruta, const QString& dentro, const QString& donde, const QDateTime& ahora,
                QStringList& r)
{
    // Asks for a time as well as a date. A bare day is left alone, as it cannot be placed before
    // or after a moment of that same day.
    static const QRegularExpression momento(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2})"));
    const auto unir = [&](const QString& parte) { return donde.isEmpty() ? parte : donde + u'.' + parte; };
    if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i)
            porVenirEn(j[i], ruta, dentro, unir(QString::number(i)), ahora, r);
        return;
    }
    if (!j.is_object())
        return;
    for (const auto& [clave, valor] : j.items()) {
        const QString aqui = unir(json::q(clave));
        if (!valor.is_string()) {
            // Objects and lists are gone into with this key as the new `dentro`; numbers, marks
            // and nulls return from the call at once.
            porVenirEn(valor, ruta, json::q(clave), aqui, ahora, r);
            continue;
        }
        const QString texto = json::q(valor.get<std::string>());
        if (!momento.match(texto).hasMatch() || !yaPaso(ruta, dentro, clave))
            continue;
        // Strictly later than `ahora`: something that happens at that very moment has already
        // happened.
        if (const std::optional<QDateTime> cuando = leerFecha(texto); cuando && *cuando > ahora)
            r << aqui + u' ' + texto;
    }
}

} // namespace

// Starts with no container, so a bare `fecha` at the top of the answer is not taken as past, while
// names like "ultimo_acceso" are judged there too.
QStringList hechosPorVenir(const Json& respuesta, const QString& ruta, const QDateTime& ahora)
{
    QStringList r;
    porVenirEn(respuesta, ruta, QString(), QString(), ahora, r);
    return r;
}

// Compares the appointments of one "citas" list with one another, at any depth of the answer. Two
// lists in different places are not crossed.
QStringList citasQueSeSolapan(const Json& respuesta)
{
    struct Cita {
        QString donde;
        QString tema;
        QDateTime inicio;
        QDateTime fin;
    };
    QStringList r;
    cadaClave(respuesta, [&](const std::string& clave, const Json& valor, const QString& aqui) {
        if (clave == "citas" && valor.is_array()) {
            QList<Cita> citas;
            for (size_t i = 0; i < valor.size(); ++i) {
                const Json& c = valor[i];
                const Json& inicio = json::en(c, "inicio");
                // A cancelled appointment no longer takes up its time, so another may be put over
                // it.
                if (!inicio.is_string() || json::texto(c, "estado") == QLatin1String("cancelada"))
                    continue;
                const std::optional<QDateTime> cuando = leerFecha(json::q(inicio.get<std::string>()));
                const Json& minutos = json::en(c, "minutos");
                // Without a start that can be read and a length in numbers there is no stretch to
                // compare.
                if (!cuando || !minutos.is_number())
                    continue;
                // Keeps the index in the answer's own list: after skipping some, the position in
                // `citas` would point at another appointment.
                citas.append({aqui + u'.' + QString::number(i), json::texto(c, "tema"), *cuando,
                              cuando->addSecs(static_cast<qint64>(minutos.get<double>() * 60))});
            }
            // Starting `b` after `a` compares each pair once. Two stretches overlap when each
            // begins before the other ends: 10:00 to 10:30 and 10:30 to 11:00 only touch and pass,
            // while 10:00 to 10:45 and 10:30 to 11:00 are listed.
            for (qsizetype a = 0; a < citas.size(); ++a)
                for (qsizetype b = a + 1; b < citas.size(); ++b)
                    if (citas[a].inicio < citas[b].fin && citas[b].inicio < citas[a].fin)
                        r << QStringLiteral("%1 y %2: %3 y %4").arg(citas[a].donde, citas[b].donde, citas[a].tema, citas[b].tema);
        }
    });
    return r;
}

// Crosses the shifts of a map with the approved days off beside them, person by person. The two
// are matched by name, so the names have to be written alike in both lists.
QStringList turnosEnDiasLibres(const Json& respuesta)
{
    QStringList r;
    // The shifts and the days off live side by side in one map: walk the maps that hold both.
    std::function<void(const Json&, const QString&)> mirar = [&](const Json& j, const QString& aqui) {
        if (j.is_array()) {
            for (size_t i = 0; i < j.size(); ++i)
                mirar(j[i], aqui + u'.' + QString::number(i));
            return;
        }
        if (!j.is_object())
            return;
        const Json& turnos = json::en(j, "turnos");
        const Json& libres = json::en(j, "dias_libres");
        // Both lists must be in the same map to be crossed; the walk goes on below either way, so
        // several such maps in one answer are each looked at.
        if (turnos.is_array() && libres.is_array())
            for (size_t i = 0; i < turnos.size(); ++i) {
                const Json& t = turnos[i];
                const std::optional<QDateTime> inicio = leerFecha(json::texto(t, "inicio"));
                if (!inicio)
                    continue;
                // The day is that of the shift's start, as `leerFecha` gives it. A shift that runs
                // past midnight is not held against the next day.
                const QDate dia = inicio->date();
                const Json& cambio = json::en(t, "cambio");
                // A shift handed over belongs to whoever takes it: the name in the change's `a`
                // replaces the one on the shift. If A's shift goes to B, the days off of B count
                // and those of A do not. An empty `a` leaves the shift with its own name.
                const QString quien = cambio.is_object() && !json::texto(cambio, "a").isEmpty() ? json::texto(cambio, "a")
                                                                                                  : json::texto(t, "nombre");
                for (const Json& d : libres) {
                    // A day off that is asked for but not approved does not clash with a shift.
                    if (json::texto(d, "estado") != QLatin1String("aprobado") || json::texto(d, "nombre") != quien)
                        continue;
                    // The first ten characters are the day, "2030-05-04", whether or not a time
                    // follows. Both ends are then compared as days.
                    const QDate desde = QDate::fromString(json::texto(d, "desde").left(10), Qt::ISODate);
                    const QDate hasta = QDate::fromString(json::texto(d, "hasta").left(10), Qt::ISODate);
                    // Both ends are days off: from the 4th to the 6th, a shift on the 6th is
                    // listed. A range with an end that cannot be read is passed over.
                    if (desde.isValid() && hasta.isValid() && desde <= dia && dia <= hasta)
                        r << QStringLiteral("%1turnos.%2: %3 libra el %4")
                                 .arg(aqui.isEmpty() ? QString() : aqui + u'.')
                                 .arg(i)
                                 .arg(quien, dia.toString(Qt::ISODate));
                }
            }
        for (const auto& [k, v] : j.items())
            if (v.is_structured())
                mirar(v, aqui.isEmpty() ? QString::fromStdString(k) : aqui + u'.' + QString::fromStdString(k));
    };
    mirar(respuesta, QString());
    return r;
}

// Counts the entries where the rule finds a figure to compare, without working out its terms or
// asking for other answers. It tells a rule that holds from one that finds nothing to hold, which
// `comprobarReglas` would leave equally silent.
int entradasDeRegla(const Regla& regla, const QString& ruta, const Json& respuesta)
{
    if (!rutasDe(regla).match(ruta).hasMatch())
        return 0;
    int n = 0;
    // There is no day to give here. No rule of the table has a period filter in its entry path or
    // in its figure, which are the two things read; one that did would need the real day.
    const Contexto raiz{respuesta, QDate()};
    // What counts is having a figure, not its size: an entry whose figure is 0 adds one.
    for (const Alcance& a : alcanzados(respuesta, QString::fromUtf8(regla.en), raiz))
        n += cifraDe(*a.valor, QString::fromUtf8(regla.cifra), Contexto{*a.valor, QDate()}) ? 1 : 0;
    return n;
}

} // namespace demo

namespace {

// Statuses of a payment that still waits for its money; a planned one ("previsto") is not asked yet.
#define PENDIENTE "estado=pendiente&previsto!=true"
// What a client owes: what was asked for and is not paid, a charge the bank refused included (it is still
// to collect, and the client's card lists it as pending); a planned one is not owed until it is asked.
#define DEBIDO "estado=pendiente,fallido&previsto!=true"
// A payment given back, whole or in part.
#define DEVUELTO "reembolsado!="
// A payment whose money came in, and one of the last twelve months.
#define PAGADO "estado=pagado"
// These pieces are pasted between string literals inside a filter's brackets, so they carry no
// brackets themselves and more conditions follow after "&". "pagos.*[" PAGADO
// "&cliente={nombre}].importe" reads "pagos.*[estado=pagado&cliente={nombre}].importe".
#define PAGADO_12M "estado=pagado&fecha@mes-11..mes"
// A service of an account's page that runs and is charged by the month.
#define EN_MARCHA_MES "estado_nombre=Activa&periodicidad=mensual"
// A running service's fee among a stretch's instalments, by its client and name (an instalment of a plan
// of payments adds which one it is to the name).
#define CUOTA "cliente={cuenta.nombre}&nombre={nombre}"

// clang-format off
const demo::Regla kReglas[] = {
    // Totals over their parts.
    {"precio más extras", R"(/servicios/\d+)", "", "servicio.total", "servicio.precio + servicio.extras.*.importe"},
    {"total de la lista de pagos", R"((/admin)?/pagos(\?(?!estado=reembolsado).*)?)", "", "total", "pagos.*.importe"},
    // What was given back is the refunds' total, a partial one too: not the whole of a payment kept in part.
    {"total de los devueltos", R"(/pagos\?estado=reembolsado)", "", "total", "pagos.*.reembolsado"},
    {"plan de pagos, total", R"(/servicios/\d+)", "servicio.plan_pagos", "total", "lineas.*.importe"},
    {"plan de pagos, pagado", R"(/servicios/\d+)", "servicio.plan_pagos", "pagado", "lineas.*[estado=pagado].importe"},
    {"plan de pagos, lo que falta", R"(/servicios/\d+)", "servicio.plan_pagos", "falta", "total - pagado"},
    {"pagado del proyecto", R"(/servicios/\d+)", "servicio.proyecto", "total_pagado", "pagos.*[estado=pagado].importe"},
    // A web's watch: the minutes it was down are those of its outages, and its share of the 30 days it
    // worked follows from them (43.200 minutes, to the hundredth the page shows).
    {"minutos de caída", R"(/servicios/\d+/estado)", "monitor", "minutos_caida", "incidencias.*.minutos"},
    {"disponibilidad de la web", R"(/servicios/\d+/estado)", "monitor", "disponibilidad", "100 - 0.00231481481 × minutos_caida"},
    {"disponibilidad del acuerdo", R"(/servicios/\d+/estado)", "sla", "disponibilidad", "^monitor.disponibilidad"},
    {"ticket, base más IVA", R"(/negocio/tickets(\?.*)?)", "tickets.*", "total", "base + iva"},
    {"tickets del periodo, cuántos", R"(/negocio/tickets(\?.*)?)", "", "sumas.n", "#tickets.*"},
    {"tickets del periodo, base", R"(/negocio/tickets(\?.*)?)", "", "sumas.base", "tickets.*.base"},
    {"tickets del periodo, IVA", R"(/negocio/tickets(\?.*)?)", "", "sumas.iva", "tickets.*.iva"},
    {"tickets del periodo, total", R"(/negocio/tickets(\?.*)?)", "", "sumas.total", "tickets.*.total"},
    {"beneficio de un cliente", R"(/equipo/rentabilidad(\?.*)?)", "clientes.*", "beneficio", "ingresos - gastos"},
    {"trimestre, diferencia de IVA", R"(/equipo/trimestre(\?.*)?)", "totales", "iva_diferencia", "iva_repercutido - iva_soportado"},
    {"trimestre, rendimiento", R"(/equipo/trimestre(\?.*)?)", "totales", "rendimiento", "ingresos_base - gastos_base"},
    {"trimestre, gastos sin ticket", R"(/equipo/trimestre(\?.*)?)", "totales", "gastos_sin_ticket", "gastos - tickets"},
    {"previsión, total de un tramo", "/equipo/prevision", "meses.*", "total", "seguro + a_mano + pedido + cobrado"},
    {"previsión, seguro de un tramo", "/equipo/prevision", "meses.*", "seguro", "cuotas.*[tipo=automatico].importe"},
    {"previsión, a mano de un tramo", "/equipo/prevision", "meses.*", "a_mano", "cuotas.*[tipo=a_mano].importe"},
    {"previsión, pedido de un tramo", "/equipo/prevision", "meses.*", "pedido", "cuotas.*[tipo=pedido].importe"},
    {"previsión, cobrado de un tramo", "/equipo/prevision", "meses.*", "cobrado", "cuotas.*[tipo=cobrado].importe"},
    {"previsión, seguro", "/equipo/prevision", "", "resumen.seguro", "meses.*.seguro"},
    {"previsión, servicios sin cobro automático", "/equipo/prevision", "riesgos.*[tipo=sin_cobro_auto]", R"(texto~^(\d+) servicios?)", "#planes.*"},
    {"previsión, sin cobro automático al año", "/equipo/prevision", "riesgos.*[tipo=sin_cobro_auto]", "importe",
     "12 × planes.*[periodicidad!=anual].importe + planes.*[periodicidad=anual].importe"},
    // What a project brings in at delivery is every payment of its service planned for then, the extras
    // charged with the delivery among them.
    {"previsión, al entregar de un proyecto", "/equipo/prevision", "al_entregar.proyectos.*", "importe",
     "@/servicios/{servicio_id}|servicio.pagos.*[previsto=true].importe"},
    {"uso por quién", R"(/equipo/uso(\?.*)?)", "", "total", "por_rol.cliente + por_rol.equipo"},
    {"uso en móviles", R"(/equipo/uso(\?.*)?)", "", "moviles.total", "moviles.android + moviles.ios"},
    {"consumo, tokens", R"(/ecosistema/consumo-ia(\?.*)?)", "", "total.tokens", "total.tokens_entrada + total.tokens_salida"},
    {"consumo, llamadas por modelo", R"(/ecosistema/consumo-ia(\?.*)?)", "", "total.llamadas", "por_modelo.*.llamadas"},
    {"consumo, coste por modelo", R"(/ecosistema/consumo-ia(\?.*)?)", "", "total.coste_usd", "por_modelo.*.coste_usd"},
    {"consumo, tokens por modelo", R"(/ecosistema/consumo-ia(\?.*)?)", "", "total.tokens", "por_modelo.*.tokens"},
    {"consumo, llamadas por zona", R"(/ecosistema/consumo-ia(\?.*)?)", "", "total.llamadas", "por_zona.*.llamadas + sin_atribuir"},
    {"modelos disponibles", R"(/ecosistema/consumo-ia(\?.*)?)", "", "restante.modelos_disponibles", "#restante.modelos.*[disponible=true]"},
    {"modelos en total", R"(/ecosistema/consumo-ia(\?.*)?)", "", "restante.modelos_total", "#restante.modelos.*"},
    {"tablero, abiertas", R"(/equipo/tablero(\?.*)?)", "tablero", "abiertas", "responsables.*.abiertas"},
    {"tablero, hechas este mes", R"(/equipo/tablero(\?.*)?)", "tablero", "hechas_mes", "responsables.*.hechas_mes"},
    {"tablero, atascadas", R"(/equipo/tablero(\?.*)?)", "tablero", "#atascadas.*", "responsables.*.atascadas"},
    {"tablero, esperan a una persona", R"(/equipo/tablero(\?.*)?)", "tablero", "#necesitan_persona.*", "responsables.*.necesitan_persona"},
    {"tablero, agentes de su zona", R"(/equipo/tablero(\?.*)?)", "tablero", "#agentes.*", "@/ecosistema|#zonas.*[clave={zona}].agentes.*"},
    {"redes de los clientes, para aprobar", "/equipo/redes-clientes", "clientes.*", "para_aprobar",
     "@/servicios/{contratacion_id}/redes|#para_aprobar.*"},
    {"redes de los clientes, publicadas", "/equipo/redes-clientes", "clientes.*", "uso.publicadas",
     "@/servicios/{contratacion_id}/redes|uso.publicadas"},
    {"redes de los clientes, programadas", "/equipo/redes-clientes", "clientes.*", "uso.programadas",
     "@/servicios/{contratacion_id}/redes|uso.programadas"},
    {"tableros de zona, abiertas de todas", "/inicio", "", "#abiertas.*",
     "@/equipo/tablero?zona=norte|tablero.abiertas + @/equipo/tablero?zona=sur|tablero.abiertas + @/equipo/tablero?zona=costa|tablero.abiertas"},
    {"tableros de zona, esperan a una persona", "/inicio", "", "necesitan_persona",
     "@/equipo/tablero?zona=norte|#tablero.necesitan_persona.* + @/equipo/tablero?zona=sur|#tablero.necesitan_persona.* + "
     "@/equipo/tablero?zona=costa|#tablero.necesitan_persona.*"},
    {"encuestas respondidas", "/equipo/encuestas", "", "respondidas", "promotores + pasivos + detractores"},
    {"peticiones terminadas", "/equipo/encuestas", "peticiones", "total", "a_la_primera + tras_arreglos + reabiertas + sin_contestar"},
    {"peticiones terminadas por quién", "/equipo/encuestas", "peticiones", "total", "quien.*.total"},
    {"a la primera por quién", "/equipo/encuestas", "peticiones", "a_la_primera", "quien.*.a_la_primera"},
    {"reabiertas por quién", "/equipo/encuestas", "peticiones", "reabiertas", "quien.*.reabiertas"},
    {"SLA, peticiones del mes", R"(/servicios/\d+/estado)", "sla", "peticiones", "en_plazo + fuera_de_plazo"},
    {"campañas de correo del mes", R"(/servicios/\d+/email)", "", "campanas_mes", "#campanas.*[estado=enviada]"},
    {"campaña programada, a quién llegará", R"(/servicios/\d+/email/campanas/\d+)", "*[estado=programada]", "total", "^destinatarios"},
    {"campaña programada en la lista", R"(/servicios/(\d+)/email)", "campanas.*[estado=programada]", "total",
     "@/servicios/\\1/email/campanas/{id}|destinatarios"},

    // What is pending, over the pending payments.
    {"pendiente de un cliente", R"(/equipo/clientes/\d+)", "cliente", "pendiente", "pagos.*[" DEBIDO "].importe"},
    {"pendiente de un cliente, sus pagos", R"(/equipo/clientes/\d+)", "cliente", "pendiente", "@/pagos|pagos.*[" DEBIDO "&cliente={nombre}].importe"},
    {"pendiente de la lista de clientes", "/equipo/clientes", "clientes.*", "pendiente", "@/equipo/clientes/{id}|cliente.pendiente"},
    {"pendiente de un proyecto", "/inicio", "proyectos.*", "pendiente", "@/equipo/clientes/{cliente.id}|cliente.pendiente"},
    {"pendiente por cobrar", "/resumen", "negocio", "pendiente_cobro", "@/pagos|pagos.*[" DEBIDO "].importe"},
    {"pagos pendientes", "/resumen", "negocio", "pagos_pendientes", "@/pagos|#pagos.*[" DEBIDO "]"},
    {"pendiente del día", "/equipo/dia", "resumen", "pendiente_cobro", "@/pagos|pagos.*[" DEBIDO "].importe"},
    {"pedido de la previsión", "/equipo/prevision", "resumen", "pedido", "@/pagos|pagos.*[" DEBIDO "].importe"},
    {"pagos pendientes de la administración", "/admin", "cifras", "pagos_pendientes", "@/admin/pagos|#pagos.*[" PENDIENTE "]"},
    {"pendientes del inicio", "/inicio", "", "#pendientes.*", "@/pagos|#pagos.*[" PENDIENTE "]"},
    {"importe pendiente del inicio", "/inicio", "", "pendientes.*.importe", "@/pagos|pagos.*[" PENDIENTE "].importe"},
    // Each filter of the payments lists what it names; "Devueltos" every payment given back, in part too.
    {"lista de pagados", R"(/pagos\?estado=pagado)", "", "#pagos.*", "@/pagos|#pagos.*[estado=pagado]"},
    {"lista de pendientes", R"(/pagos\?estado=pendiente)", "", "#pagos.*", "@/pagos|#pagos.*[" PENDIENTE "]"},
    {"lista de rechazados", R"(/pagos\?estado=fallido)", "", "#pagos.*", "@/pagos|#pagos.*[estado=fallido]"},
    {"lista de devueltos", R"(/pagos\?estado=reembolsado)", "", "#pagos.*", "@/pagos|#pagos.*[" DEVUELTO "]"},
    {"devueltos de la administración", R"(/admin/pagos\?estado=devuelto&.*)", "", "#pagos.*", "@/admin/pagos|#pagos.*[" DEVUELTO "]"},

    // A count over the list it opens, a total over its matches.
    {"avisos sin leer", "/avisos", "", "sin_leer", "#avisos.*[leido=false]"},
    {"sin leer de la cabecera", "/yo|/inicio", "", "sin_leer", "@/avisos|#avisos.*[leido=false]"},
    {"peticiones que esperan a una persona", "/inicio", "", "necesitan_persona", "#abiertas.*[requiere_humano=true]"},
    {"resumen, esperan a una persona", "/resumen", "operacion", "necesitan_persona", "@/inicio|#abiertas.*[requiere_humano=true]"},
    {"resumen, peticiones abiertas", "/resumen", "operacion", "peticiones_abiertas", "@/inicio|#abiertas.*"},
    {"resumen, presupuestos abiertos", "/resumen", "operacion", "presupuestos_abiertos", "@/equipo/prevision|#posibles.presupuestos.*"},
    {"servicios de un cliente", "/equipo/clientes", "clientes.*", "servicios", "@/equipo/clientes/{id}|#cliente.servicios.*"},
    {"abiertas de un cliente", "/equipo/clientes", "clientes.*", "abiertas", "@/equipo/clientes/{id}|cliente.abiertas"},
    {"servicios de un proyecto", "/inicio", "proyectos.*", "servicios", "@/equipo/clientes/{cliente.id}|#cliente.servicios.*"},
    {"abiertas de un proyecto", "/inicio", "proyectos.*", "abiertas", "@/equipo/clientes/{cliente.id}|cliente.abiertas"},
    {"abiertas de la ficha de un cliente", R"(/equipo/clientes/\d+)", "cliente", "abiertas", "#peticiones.*"},
    {"cobrado de la ficha de un cliente", R"(/equipo/clientes/\d+)", "cliente", "cobrado",
     "pagos.*[estado=pagado].importe - pagos.*[estado=pagado].reembolsado", true},
    // What a client paid, wherever a page tells it: its paid rows of the payments list, less what was
    // given back of them; over every client, what every paid row adds up to, so that none is left out.
    {"cobrado de un cliente, sus pagos", R"(/equipo/clientes/\d+)", "cliente", "cobrado",
     "@/pagos|pagos.*[" PAGADO "&cliente={nombre}].importe - @/pagos|pagos.*[" PAGADO "&cliente={nombre}].reembolsado"},
    {"cobrado de un proyecto", "/inicio", "proyectos.*", "cobrado", "@/equipo/clientes/{cliente.id}|cliente.cobrado"},
    {"ingresos de un cliente en el margen", "/equipo/margen", "clientes.*", "ingresos_12m",
     "@/pagos|pagos.*[" PAGADO_12M "&cliente={cliente}].importe - @/pagos|pagos.*[" PAGADO_12M "&cliente={cliente}].reembolsado"},
    {"ingresos de todos los clientes en el margen", "/equipo/margen", "", "clientes.*.ingresos_12m",
     "@/pagos|pagos.*[" PAGADO_12M "].importe - @/pagos|pagos.*[" PAGADO_12M "].reembolsado"},
    {"ingresos de un cliente en gastos", R"(/equipo/rentabilidad(\?.*)?)", "clientes.*", "ingresos",
     "@/pagos|pagos.*[" PAGADO "&cliente={nombre}].importe - @/pagos|pagos.*[" PAGADO "&cliente={nombre}].reembolsado"},
    {"ingresos de todos los clientes en gastos", R"(/equipo/rentabilidad(\?.*)?)", "", "clientes.*.ingresos",
     "@/pagos|pagos.*[" PAGADO "].importe - @/pagos|pagos.*[" PAGADO "].reembolsado"},
    // What an account pays each month is what its running services charge. The console's page of the
    // account lists them as their own records state them; the margins board tells each account's fees,
    // the summary their total, and the forecast charges each running plan in every stretch it shows.
    {"servicio en marcha de una cuenta, su ficha", R"(/admin/cuentas/\d+)", "cuenta.servicios.*[" EN_MARCHA_MES "]", "precio",
     "@/admin/servicios/{id}|servicio[estado=activa&periodicidad=mensual].precio"},
    {"servicio en marcha, en su cuenta", R"(/admin/servicios/\d+)", "servicio[estado=activa&periodicidad=mensual]", "precio",
     "@/admin/cuentas/{cuenta.id}|cuenta.servicios.*[nombre={nombre}&" EN_MARCHA_MES "].precio"},
    {"cada mes de una cuenta en el margen", R"(/admin/cuentas/\d+)", "cuenta", "servicios.*[" EN_MARCHA_MES "].precio",
     "@/equipo/margen|clientes.*[cliente={nombre}].recurrente_mes - servicios.*[estado_nombre=Activa&periodicidad=anual].precio ÷ 12"},
    {"cada mes de todas las cuentas", "/resumen", "negocio", "mrr", "@/equipo/margen|clientes.*.recurrente_mes"},
    {"cuota de un servicio, próximos 30 días", R"(/admin/servicios/\d+)", "servicio[estado=activa&periodicidad=mensual]", "precio",
     "@/equipo/prevision|meses.0.cuotas.*[" CUOTA "].importe"},
    {"cuota de un servicio, de 30 a 60 días", R"(/admin/servicios/\d+)", "servicio[estado=activa&periodicidad=mensual]", "precio",
     "@/equipo/prevision|meses.1.cuotas.*[" CUOTA "].importe"},
    {"cuota de un servicio, de 60 a 90 días", R"(/admin/servicios/\d+)", "servicio[estado=activa&periodicidad=mensual]", "precio",
     "@/equipo/prevision|meses.2.cuotas.*[" CUOTA "].importe"},
    // A plan the client's card pays is charged by itself; any other has to be asked for.
    {"cuota que se cobra sola", R"(/admin/servicios/\d+)", "servicio[estado=activa&periodicidad=mensual&stripe=true]", "precio",
     "@/equipo/prevision|meses.*.cuotas.*[" CUOTA "&tipo=automatico].importe ÷ 3"},
    {"cuota que hay que pedir", R"(/admin/servicios/\d+)", "servicio[estado=activa&periodicidad=mensual&stripe!=true]", "precio",
     "@/equipo/prevision|meses.*.cuotas.*[" CUOTA "&tipo!=automatico].importe ÷ 3"},

    // The hours of an account are its entries of the time record: a month's on Gastos, each client's since
    // the beginning there, the last twelve months' on the margins board; what is left per hour is what the
    // client left over those hours. A running entry counts once it stops, as on the hours page's finished
    // entries: its stored minutes are not the ones the page shows.
    {"minutos de un mes en gastos", "/equipo/rentabilidad", "meses.*", "minutos", "@/equipo/horas|horas.*[inicio@{mes}&en_marcha!=true].minutos"},
    {"minutos de un cliente en gastos", R"(/equipo/rentabilidad(\?.*)?)", "clientes.*", "minutos", "@/equipo/horas|horas.*[cliente={nombre}&en_marcha!=true].minutos"},
    {"minutos de todos los clientes en gastos", R"(/equipo/rentabilidad(\?.*)?)", "", "clientes.*.minutos", "@/equipo/horas|horas.*[en_marcha!=true].minutos"},
    {"euros por hora de un cliente", R"(/equipo/rentabilidad(\?.*)?)", "clientes.*", "por_hora", "60 × beneficio ÷ minutos"},
    {"horas de un cliente en el margen", "/equipo/margen", "clientes.*", "horas_12m",
     "@/equipo/horas|horas.*[cliente={cliente}&inicio@mes-11..mes&en_marcha!=true].minutos ÷ 60"},
    {"horas de todos los clientes en el margen", "/equipo/margen", "", "clientes.*.horas_12m", "@/equipo/horas|horas.*[inicio@mes-11..mes&en_marcha!=true].minutos ÷ 60"},
    {"horas de un cliente desde siempre y en el año", R"(/equipo/rentabilidad(\?.*)?)", "clientes.*", "minutos",
     "60 × @/equipo/margen|clientes.*[cliente={nombre}].horas_12m", true},
    {"horas sin tarifa entre las del año", "/equipo/margen", "clientes.*", "horas_12m", "horas_sin_tarifa", true},
    {"servicios sin cobro de un proyecto", "/inicio", "proyectos.*", "sin_cobro", "@/equipo/clientes/{cliente.id}|#cliente.servicios.*[cobro_sin_activar=true]"},
    {"esperan a una persona en el día", "/equipo/dia", "", "#bloques.*[icono=front_hand].items.*", "@/inicio|necesitan_persona"},
    {"reseñas en el SEO", R"(/servicios/\d+/seo)", "google", "total", "@/negocio|resenas.total"},
    {"nota en el SEO", R"(/servicios/\d+/seo)", "google", "nota", "@/negocio|resenas.nota"},
    {"reseñas en la zona", "/negocio/zona", "yo", "resenas", "@/negocio|resenas.total"},
    {"nota en la zona", "/negocio/zona", "yo", "nota", "@/negocio|resenas.nota"},
    {"reseñas de una cuenta en la zona", R"(/negocio/zona\?cuenta=(\d+))", "yo", "resenas", "@/negocio?cuenta=\\1|resenas.total"},
    {"nota de una cuenta en la zona", R"(/negocio/zona\?cuenta=(\d+))", "yo", "nota", "@/negocio?cuenta=\\1|resenas.nota"},
    {"usuarios de un grupo", R"(/admin/usuarios(\?.*)?)", "", "total", "#usuarios.*", true},
    {"usuarios de todos los grupos", R"(/admin/usuarios(\?grupo=todos.*)?)", "", "total",
     "@/admin/usuarios?grupo=equipo&q=|total + @/admin/usuarios?grupo=clientes&q=|total"},
    {"usuarios de la administración", "/admin", "cifras", "usuarios", "@/admin/usuarios?grupo=todos&q=|total"},
    {"cuentas de la administración", "/admin", "cifras", "cuentas", "@/admin/cuentas?cerradas=false&q=|#cuentas.*"},
    {"personas de una cuenta", R"(/equipo/clientes/(\d+))", "", "#cliente.personas.*", "@/admin/cuentas/\\1|#cuenta.personas.*"},
    {"peticiones hechas que siguen abiertas", "/resumen", "operacion", "peticiones_hechas", "@/inicio|#abiertas.*[estado=hecha]"},
    {"planes del catálogo", "/admin", "cifras", "planes", "@/admin/catalogo|#planes.*"},
    {"planes que se tienen, los activos", "/resumen", "negocio", "suscripciones_activas", "@/admin/catalogo|planes.*.contratados"},
    {"packs del catálogo", "/admin", "cifras", "packs", "@/admin/catalogo|#packs.*"},
    {"clientes de un negocio", R"(/negocio/clientes(\?.*)?)", "", "total", "#personas.*"},
    {"primeros pasos hechos", "/inicio", "primeros_pasos", "hechos", "#pasos.*[hecho=true]"},
    {"primeros pasos en total", "/inicio", "primeros_pasos", "total", "#pasos.*"},
    {"reseñas sin responder", R"(/negocio(\?.*)?)", "resenas", "sin_responder", "#resenas.*[respondida=false]"},
    {"reseñas en total", R"(/negocio(\?.*)?)", "resenas", "total", "#resenas.*", true},
    {"contactos por contestar del inicio", "/inicio", "negocio.contactos", "pendientes", "@/negocio|contactos.pendientes"},
    {"contactos por contestar", "/negocio", "contactos", "pendientes", "@/contactos?estado=nuevo|#contactos.*"},
    {"contactos por contestar de una cuenta", R"(/negocio\?cuenta=(\d+))", "contactos", "pendientes", "@/contactos?cuenta=\\1|#contactos.*[estado=nuevo]"},
    {"tarjetas de fidelización", "/negocio/fidelizacion", "resumen", "tarjetas", "#^tarjetas.*"},
    {"tarjetas con premio", "/negocio/fidelizacion", "resumen", "con_premio", "#^tarjetas.*[completa=true]"},
    {"bonos activos", "/bonos", "resumen", "activos", "#^bonos.*[estado=activo]"},
    {"productos con poco", "/negocio/stock", "", "bajos", "#productos.*[bajo=true]"},
    {"productos con poco, por su mínimo", "/negocio/stock", "", "bajos", "#productos.*[cantidad<=minimo]"},
    {"un producto con poco, por su mínimo", "/negocio/stock", "productos.*", "bajo", "#^productos.*[id={id}&cantidad<=minimo]"},
    {"reservas de hoy del inicio", "/inicio", "reservas", "hoy", "@/reservas|#reservas.*[inicio@hoy]"},
    {"reservas por confirmar del inicio", "/inicio", "reservas", "por_confirmar", "@/reservas|#reservas.*[inicio@hoy&estado=pendiente]"},
    // The watch counts the webs it watches, not those it lists as left alone.
    {"webs que vigila el vigilante", "/equipo/puesta-a-punto", "puntos.*[clave=vigilante]", R"(detalle~^Vigila (\d+) webs)",
     "@/equipo/vigilante|#webs.*[ignorado!=true]"},
    {"semana de la agenda", R"(/equipo/agenda(\?.*)?)", "", "total", "#dias.*.items.*"},
    {"subida, servicios a los que llega", R"(/equipo/precios(\?.*)?)", "subidas.*", "servicios", "#clientes.*.servicios.*"},
    {"subida, servicios ya subidos", R"(/equipo/precios(\?.*)?)", "subidas.*", "aplicados", "#clientes.*.servicios.*[aplicado=true]"},
    {"subida, clientes avisados", R"(/equipo/precios(\?.*)?)", "subidas.*", "avisados", "#clientes.*[avisado=true]"},

    // A period's figure over the records of the period.
    {"contactos de los 30 días", R"(/negocio(|\?cuenta=\d+))", "contactos", "mes", "@/contactos\\1|#contactos.*[fecha@hoy-29..hoy]"},
    {"contestados de los 30 días", R"(/negocio(|\?cuenta=\d+))", "contactos", "contestados",
     "@/contactos\\1|#contactos.*[estado=contestado,ganado,perdido&fecha@hoy-29..hoy]"},
    {"ganados de los 30 días", R"(/negocio(|\?cuenta=\d+))", "contactos", "ganados", "@/contactos\\1|#contactos.*[estado=ganado&fecha@hoy-29..hoy]"},
    {"formularios de una web en 30 días", R"(/negocio(|\?cuenta=\d+))", "webs.*", "numeros.acciones.formulario",
     "@/contactos\\1|#contactos.*[tipo=contacto&dominio={dominio}&fecha@hoy-29..hoy]"},
    {"minutos de hoy", R"(/equipo/horas(\?.*)?)", "", "minutos_hoy", "horas.*[inicio@hoy].minutos"},
    {"minutos en total", R"(/equipo/horas(\?.*)?)", "", "minutos_total", "horas.*.minutos"},
    {"minutos en total, los de cada mes", "/equipo/horas", "", "minutos_total", "@/equipo/rentabilidad|meses.*.minutos", true},
    {"cobrado de un mes, sus pagos", "/equipo/rentabilidad", "meses.*", "cobrado",
     "@/pagos|pagos.*[" PAGADO "&fecha@{mes}].importe - @/pagos|pagos.*[" PAGADO "&fecha@{mes}].reembolsado"},
    {"ingresos del mes", "/resumen", "negocio", "ingresos_mes", "@/equipo/rentabilidad|meses.*[mes@mes].cobrado"},
    {"ingresos del último mes de la serie", "/resumen", "negocio", "ingresos_mes", "ingresos_6_meses.5.importe"},
    {"ingresos del mes anterior", "/resumen", "negocio", "ingresos_mes_anterior", "@/equipo/rentabilidad|meses.*[mes@mes-1].cobrado"},
    {"ingresos del mes anterior en la serie", "/resumen", "negocio", "ingresos_mes_anterior", "ingresos_6_meses.4.importe"},
    {"ingresos de hace dos meses", "/resumen", "negocio", "ingresos_6_meses.3.importe", "@/equipo/rentabilidad|meses.*[mes@mes-2].cobrado"},
    {"ingresos de hace tres meses", "/resumen", "negocio", "ingresos_6_meses.2.importe", "@/equipo/rentabilidad|meses.*[mes@mes-3].cobrado"},
    {"ingresos de hace cuatro meses", "/resumen", "negocio", "ingresos_6_meses.1.importe", "@/equipo/rentabilidad|meses.*[mes@mes-4].cobrado"},
    {"ingresos de hace cinco meses", "/resumen", "negocio", "ingresos_6_meses.0.importe", "@/equipo/rentabilidad|meses.*[mes@mes-5].cobrado"},
    {"ingresos de un trimestre", R"(/equipo/trimestre(\?.*)?)", "", "totales.ingresos_base",
     "@/equipo/rentabilidad|meses.*[mes@{anio}-T{t}].cobrado - totales.iva_repercutido"},
};
// clang-format on

#undef PENDIENTE
#undef DEBIDO
#undef DEVUELTO
#undef PAGADO
#undef PAGADO_12M
#undef EN_MARCHA_MES
#undef CUOTA

} // namespace

namespace demo {

// A view of the fixed table, with nothing copied. In each row come the name, the routes, the path
// to the entries, the figure, what it is held to and, where it is a floor, a final true. The texts
// stay at one address for the whole run, as the map of `rutasDe` needs.
std::span<const Regla> reglas() { return kReglas; }

} // namespace demo
