/*
 * Works out what a set of answers says about the webs of its services, and checks the pages that
 * list them against it. sitiosDe reads one Sitio from each service record that names a domain.
 * ponerSitios first writes the state words of each certificate and registration, then swaps the
 * marks "{sitios:...}" for lists built from those Sitio values. sitiosQueNoCuadran goes the other
 * way: it walks the pages named in a table and returns one line of text per difference. Both sides
 * count days from the `hoy` they are given and share kDiasParaCaducar, so they agree only when
 * given the same day.
 */
#include "demo/sitios.h"

#include <algorithm>
#include <map>

#include <QRegularExpression>

#include "demo/periodos.h"
#include "demo/reglas.h"

// Names at file scope of one folder share a unity batch: these live in a namespace of their own.
namespace demo::sitiosweb {

// Group 1 is the service's number. The optional prefix matters to the callers: ponerSitios takes
// both forms of key, while sitiosDe passes over the prefixed ones.
const QRegularExpression& rutaDeServicio()
{
    // A service's record, of the set itself or read from another one ("cliente:/servicios/101").
    static const QRegularExpression r(QStringLiteral(R"(^(?:[a-z0-9_-]{1,40}:)?/servicios/(\d+)$)"));
    return r;
}

std::optional<QDate> diaDe(const Json& m, const char* clave)
{
    const QDate d = diaDeFecha(json::texto(m, clave));
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

// The last day still counts as valid: 0 days left is "pronto" and -1 is "caducado". filaDeDominio
// writes this word and campos compares pages with it, so a change here changes both.
QString estadoDeDominio(qint64 dias) { return dias < 0 ? QStringLiteral("caducado") : dias <= kDiasParaCaducar ? QStringLiteral("pronto") : QStringLiteral("bien"); }

// Words for a day that is today or later. A negative count would read "en -3 días", so callers
// handle what has already run out before they ask.
QString enDias(qint64 dias)
{
    if (dias == 0)
        return QStringLiteral("hoy");
    if (dias == 1)
        return QStringLiteral("mañana");
    return QStringLiteral("en %1 días").arg(dias);
}

// The state and words of a certificate or a registration that runs out on `caduca`, read on `hoy`.
void ponerEstado(Json& m, QDate caduca, QDate hoy, bool registro)
{
    // Negative once the day is past: one that ran out yesterday gives -1 and reads "Caducado",
    // while one that runs out today gives 0 and reads "Caduca hoy".
    const qint64 dias = hoy.daysTo(caduca);
    if (dias < 0) {
        m["estado"] = "mal";
        m["texto"] = "Caducado";
    } else if (dias <= kDiasParaCaducar) {
        m["estado"] = "aviso";
        m["texto"] = json::s(QStringLiteral("Caduca ") + enDias(dias));
    } else {
        m["estado"] = "ok";
        // Far from its end, a registration shows only the year it reaches, as in "Hasta 2031"; a
        // certificate just says it is valid.
        m["texto"] = registro ? json::s(QStringLiteral("Hasta %1").arg(caduca.year())) : "Válido";
    }
}

Json filaDeDominio(const Sitio& s, QDate hoy)
{
    Json f = Json::object();
    f["dominio"] = json::s(s.dominio);
    if (!s.cliente.isEmpty())
        f["cliente"] = json::s(s.cliente);
    // `caduca`, `estado` and `dias` go together: a registration without a readable day has none of
    // the three, and dominios puts its row last.
    if (s.caducaRegistro) {
        const qint64 dias = hoy.daysTo(*s.caducaRegistro);
        f["caduca"] = json::s(s.caducaRegistro->toString(QStringLiteral("yyyy-MM-dd")));
        f["estado"] = json::s(estadoDeDominio(dias));
        f["dias"] = dias;
    }
    if (!s.renovacionPedida.isEmpty())
        f["pedida_at"] = json::s(s.renovacionPedida);
    return f;
}

// What runs out soon: one entry per certificate and registration.
Json caducan(const QList<Sitio>& sitios, QDate hoy)
{
    struct Entrada {
        QString dominio;
        const char* que;
        qint64 dias;
    };
    // There is no lower bound on the days, so what has already run out is listed too, with
    // negative days, and the ascending sort puts it first. On equal days the stable sort keeps the
    // order of the sites, and a site's certificate before its registration. caducidades applies
    // the same limit when it checks a page; change both together.
    QList<Entrada> r;
    for (const Sitio& s : sitios) {
        if (s.caducaCertificado && hoy.daysTo(*s.caducaCertificado) <= kDiasParaCaducar)
            r.append({s.dominio, "certificado", hoy.daysTo(*s.caducaCertificado)});
        if (s.caducaRegistro && hoy.daysTo(*s.caducaRegistro) <= kDiasParaCaducar)
            r.append({s.dominio, "dominio", hoy.daysTo(*s.caducaRegistro)});
    }
    std::stable_sort(r.begin(), r.end(), [](const Entrada& a, const Entrada& b) { return a.dias < b.dias; });
    Json lista = Json::array();
    for (const Entrada& e : r)
        lista.push_back(Json{{"dominio", json::s(e.dominio)}, {"que", e.que}, {"dias", e.dias}});
    return lista;
}

QString problemaDeCertificado(qint64 dias)
{
    return dias < 0 ? QStringLiteral("El certificado ha caducado") : QStringLiteral("El certificado caduca ") + enDias(dias);
}

// The watchdog's row of a site on the agency's server: what it found there, with what the certificate's
// day says.
Json filaVigilada(const Sitio& s, QDate hoy)
{
    // Starts from a copy of the recorded findings, so fields not set below pass through as they
    // are. `vigilancia` must not be null here: vigiladas leaves out the sites without it.
    Json f = *s.vigilancia;
    f["dominio"] = json::s(s.dominio);
    Json problemas = Json::array();
    // The certificate's problem is worked out from the day and goes before the recorded ones.
    // Without a known day, `dias` stays as the record has it, if it does.
    if (s.caducaCertificado) {
        const qint64 dias = hoy.daysTo(*s.caducaCertificado);
        f["dias"] = dias;
        if (dias <= kDiasParaCaducar)
            problemas.push_back(json::s(problemaDeCertificado(dias)));
    }
    for (const Json& p : json::lista(*s.vigilancia, "problemas"))
        problemas.push_back(p);
    // Read before the list is moved on the next line; after the move it would no longer tell
    // whether there were problems. Any recorded `ok` is overwritten, so it cannot contradict the
    // list.
    f["ok"] = problemas.empty();
    f["problemas"] = std::move(problemas);
    return f;
}

Json vigiladas(const QList<Sitio>& sitios, QDate hoy)
{
    // Two lists joined at the end put the rows with problems first, and each group keeps the order
    // of the sites.
    Json conProblemas = Json::array();
    Json bien = Json::array();
    for (const Sitio& s : sitios) {
        if (!s.alojada || !s.vigilancia)
            continue;
        Json f = filaVigilada(s, hoy);
        (json::lista(f, "problemas").empty() ? bien : conProblemas).push_back(std::move(f));
    }
    for (Json& f : bien)
        conProblemas.push_back(std::move(f));
    return conProblemas;
}

Json dominios(const QList<Sitio>& sitios, QDate hoy)
{
    // Pointers into `sitios`, so that sorting moves no Sitio; they are used only while the
    // caller's list is alive.
    QList<const Sitio*> registrados;
    for (const Sitio& s : sitios)
        if (s.registrado)
            registrados << &s;
    // The one that runs out first, first; those without a day last.
    std::stable_sort(registrados.begin(), registrados.end(), [](const Sitio* a, const Sitio* b) {
        // With a day missing on either side, `a` goes first only if it is the one that has a day.
        // Two without a day count as equal, which keeps the order consistent for the sort and
        // avoids reading an empty optional.
        if (!a->caducaRegistro || !b->caducaRegistro)
            return a->caducaRegistro.has_value() && !b->caducaRegistro.has_value();
        return *a->caducaRegistro < *b->caducaRegistro;
    });
    Json r = Json::array();
    for (const Sitio* s : registrados)
        r.push_back(filaDeDominio(*s, hoy));
    return r;
}

// Walks the whole tree and replaces each string that is exactly one of the marks; a mark inside a
// longer text is left alone. A list just put in is not walked again.
void ponerMarcas(Json& j, const QList<Sitio>& sitios, QDate hoy)
{
    if (j.is_object() || j.is_array()) {
        for (auto& [clave, valor] : j.items())
            ponerMarcas(valor, sitios, hoy);
        return;
    }
    if (!j.is_string())
        return;
    // `t` refers to the string held inside `j`, so assigning to `j` ends its life. The else-if
    // chain makes sure it is not read after that.
    const std::string& t = j.get_ref<const std::string&>();
    if (t == "{sitios:dominios}")
        j = dominios(sitios, hoy);
    else if (t == "{sitios:caducan}")
        j = caducan(sitios, hoy);
    else if (t == "{sitios:vigiladas}")
        j = vigiladas(sitios, hoy);
}

// ---- The check

// What a page lists: a domain, with the entry that holds it.
struct Listado {
    QString dominio;
    // The object whose other fields campos compares. Null when the path has no `*` and leads to a
    // plain text, as there is no list entry around it.
    const Json* entrada;
    QString donde;
};

QString mostrarDia(const std::optional<QDate>& d) { return d ? d->toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("ninguno"); }

// Compares lists with the sites and appends each difference to the caller's `r`. It keeps
// references to the sites and to `r`, so both must outlive it.
class Comprobacion {
public:
    Comprobacion(const QList<Sitio>& sitios, QDate hoy, QStringList& r) : sitios_(sitios), hoy_(hoy), r_(r) {}

    void lista(const QString& ruta, const Json& respuesta, const ListaDeSitios& l, const QString& cuenta)
    {
        const QString camino = QString::fromUtf8(l.camino);
        // A page that does not hold the list at all lists nothing of it.
        const qsizetype estrella = camino.indexOf(u'*');
        // The path up to the `*`, without the dot before it: "clientes.*.dominio" has its star at
        // 9, so left(8) gives "clientes". Without this, a page lacking the list would be told that
        // every site is missing from it.
        if (estrella > 0 && demo::alcanzar(respuesta, camino.left(estrella - 1)).isEmpty())
            return;
        const QString cuales = QString::fromUtf8(l.cuales);
        QList<Listado> listados;
        for (const demo::Alcance& a : demo::alcanzar(respuesta, camino)) {
            const bool objeto = a.valor->is_object();
            const QString dominio = dominioDe(objeto ? json::texto(*a.valor, "dominio") : json::comoTexto(*a.valor));
            if (dominio.isEmpty())
                continue;
            // An object is its own entry. A plain value reached through `*`, such as the domain in
            // "clientes.*.dominio", takes its parent, where the client and the service may be
            // told.
            listados.append({dominio, objeto ? a.valor : estrella >= 0 ? a.padre : nullptr, a.donde});
        }
        // These lists hold a certificate or a registration per entry, so one site may rightly
        // appear twice and needs its own check. It reads `entrada` without testing it, so a path
        // of this class needs a `*`.
        if (cuales == QLatin1String("caducan")) {
            caducidades(ruta, listados);
            return;
        }
        QStringList vistos;
        for (const Listado& x : listados) {
            // Noted before the checks, so that an entry whose fields disagree is not reported as
            // missing as well.
            vistos << x.dominio;
            const Sitio* s = sitio(x.dominio);
            if (!s) {
                r_ << QStringLiteral("%1 %2: lista «%3», que no es la web de ningún servicio").arg(ruta, x.donde, x.dominio);
                continue;
            }
            if (!deLaClase(*s, cuales, cuenta)) {
                r_ << QStringLiteral("%1 %2: lista «%3», que no es de las %4").arg(ruta, x.donde, x.dominio, clase(cuales, cuenta));
                continue;
            }
            campos(ruta, x, *s, cuales);
        }
        if (!l.completa)
            return;
        for (const Sitio& s : sitios_)
            if (deLaClase(s, cuales, cuenta) && !vistos.contains(s.dominio))
                r_ << QStringLiteral("%1: falta «%2», una de las %3").arg(ruta, s.dominio, clase(cuales, cuenta));
    }

private:
    // When two services hold the same domain, the first in the list answers for it.
    const Sitio* sitio(const QString& dominio) const
    {
        for (const Sitio& s : sitios_)
            if (s.dominio == dominio)
                return &s;
        return nullptr;
    }

    static bool deLaClase(const Sitio& s, const QString& cuales, const QString& cuenta)
    {
        if (cuales == QLatin1String("registradas"))
            return s.registrado;
        if (cuales == QLatin1String("alojadas"))
            return s.alojada;
        // An empty `cuenta` converts to 0, the same value sitiosDe gives a service without
        // `cliente_id`. So "/negocio" covers the business's own webs and "/negocio?cuenta=7" those
        // of account 7.
        if (cuales == QLatin1String("cuenta"))
            return s.cuenta == cuenta.toLongLong();
        return true;
    }

    // The words for the messages. Its branches follow those of deLaClase, so a new class needs one
    // in each.
    static QString clase(const QString& cuales, const QString& cuenta)
    {
        if (cuales == QLatin1String("registradas"))
            return QStringLiteral("webs con su dominio registrado");
        if (cuales == QLatin1String("alojadas"))
            return QStringLiteral("webs alojadas en el servidor");
        if (cuales == QLatin1String("cuenta"))
            return cuenta.isEmpty() ? QStringLiteral("webs del propio negocio") : QStringLiteral("webs de la cuenta %1").arg(cuenta);
        return QStringLiteral("webs de los servicios");
    }

    // What a page says of a site beside its name: its client, its service, its registration's day and
    // state, its certificate's days.
    void campos(const QString& ruta, const Listado& x, const Sitio& s, const QString& cuales)
    {
        if (!x.entrada || !x.entrada->is_object())
            return;
        const Json& e = *x.entrada;
        const auto dice = [&](const QString& que, const QString& pagina, const QString& registro) {
            if (pagina != registro)
                r_ << QStringLiteral("%1 %2: «%3» dice %4 %5 y su servicio, %6").arg(ruta, x.donde, x.dominio, que, pagina, registro);
        };
        // Compared only when both the page and the record name a client; silence on either side is
        // no difference.
        if (const auto cliente = json::textoSi(e, "cliente"); cliente && !s.cliente.isEmpty())
            dice(QStringLiteral("cliente"), *cliente, s.cliente);
        if (const std::optional<qint64> id = json::entero(e, "servicio_id"))
            dice(QStringLiteral("servicio"), QString::number(*id), QString::number(s.servicio));
        if (cuales == QLatin1String("registradas")) {
            // The day is compared even when missing: "ninguno" on both sides agrees, on one side
            // only it is reported.
            const std::optional<QDate> caduca = diaDe(e, "caduca");
            dice(QStringLiteral("que caduca el día"), mostrarDia(caduca), mostrarDia(s.caducaRegistro));
            if (s.caducaRegistro) {
                const qint64 dias = hoy_.daysTo(*s.caducaRegistro);
                dice(QStringLiteral("que le quedan días"), json::texto(e, "dias"), QString::number(dias));
                dice(QStringLiteral("que está"), json::texto(e, "estado"), estadoDeDominio(dias));
            }
        }
        if (cuales == QLatin1String("alojadas") && e.contains("dias"))
            dice(QStringLiteral("que al certificado le quedan días"), json::texto(e, "dias"),
                 s.caducaCertificado ? QString::number(hoy_.daysTo(*s.caducaCertificado)) : QStringLiteral("ninguno"));
    }

    // A list of what runs out soon holds every certificate and registration of the records that does, with
    // its days left, and nothing else.
    void caducidades(const QString& ruta, const QList<Listado>& listados)
    {
        // What the page should hold, keyed by domain and kind, with the days left.
        std::map<std::pair<QString, QString>, qint64> debidas;
        for (const Sitio& s : sitios_) {
            if (s.caducaCertificado && hoy_.daysTo(*s.caducaCertificado) <= kDiasParaCaducar)
                debidas[{s.dominio, QStringLiteral("certificado")}] = hoy_.daysTo(*s.caducaCertificado);
            if (s.caducaRegistro && hoy_.daysTo(*s.caducaRegistro) <= kDiasParaCaducar)
                debidas[{s.dominio, QStringLiteral("dominio")}] = hoy_.daysTo(*s.caducaRegistro);
        }
        QList<std::pair<QString, QString>> vistas;
        for (const Listado& x : listados) {
            // Whatever is not "dominio" counts as a certificate, so each entry falls under one of
            // the two kinds used as keys above.
            const QString que = json::texto(*x.entrada, "que") == QLatin1String("dominio") ? QStringLiteral("dominio") : QStringLiteral("certificado");
            // Noted even if its days turn out wrong, so one entry is not reported both as wrong
            // and as missing.
            vistas.append({x.dominio, que});
            const auto it = debidas.find({x.dominio, que});
            if (it == debidas.end()) {
                r_ << QStringLiteral("%1 %2: lista el %3 de «%4», que según su servicio no caduca pronto").arg(ruta, x.donde, que, x.dominio);
                continue;
            }
            if (json::texto(*x.entrada, "dias") != QString::number(it->second))
                r_ << QStringLiteral("%1 %2: al %3 de «%4» le quedan %5 días y dice %6")
                          .arg(ruta, x.donde, que, x.dominio)
                          .arg(it->second)
                          .arg(json::texto(*x.entrada, "dias"));
        }
        for (const auto& [clave, dias] : debidas)
            if (!vistas.contains(clave))
                r_ << QStringLiteral("%1: falta el %2 de «%3», que caduca en %4 días").arg(ruta, clave.second, clave.first).arg(dias);
    }

    const QList<Sitio>& sitios_;
    QDate hoy_;
    QStringList& r_;
};

} // namespace demo::sitiosweb

namespace demo {

QString dominioDe(const QString& direccion)
{
    QString d = direccion.trimmed().toLower();
    static const QRegularExpression esquema(QStringLiteral("^[a-z]+://"));
    d.remove(esquema);
    if (d.startsWith(QLatin1String("www.")))
        d.remove(0, 4);
    if (const qsizetype barra = d.indexOf(u'/'); barra >= 0)
        d.truncate(barra);
    return d;
}

QList<Sitio> sitiosDe(const Json& datos)
{
    using namespace sitiosweb;
    QList<Sitio> r;
    if (!datos.is_object())
        return r;
    for (const auto& [clave, respuesta] : datos.items()) {
        const QRegularExpressionMatch m = rutaDeServicio().match(json::q(clave));
        // A prefixed key is a record read from another set, so it adds no site to this one.
        if (!m.hasMatch() || clave.find(':') != std::string::npos)
            continue;
        const Json& servicio = json::mapa(respuesta, "servicio");
        const Json& web = json::mapa(servicio, "web");
        const Json& info = json::mapa(servicio, "dominio_info");
        // The first of three places that has a domain wins: the web, then the domain's details,
        // then the service itself. A service with none of them is left out.
        QString dominio = json::texto(web, "dominio");
        if (dominio.isEmpty())
            dominio = json::texto(info, "dominio");
        if (dominio.isEmpty())
            dominio = json::texto(servicio, "dominio");
        dominio = dominioDe(dominio);
        if (dominio.isEmpty())
            continue;
        Sitio s;
        s.dominio = dominio;
        s.cliente = json::texto(servicio, "cliente");
        s.cuenta = json::entero(servicio, "cliente_id").value_or(0);
        // A record that does not state its id takes the number in its key: "/servicios/101" gives
        // 101.
        s.servicio = json::entero(servicio, "id").value_or(m.captured(1).toLongLong());
        s.alojada = json::verdad(info, "alojada_aqui");
        // The registration's record being there is enough, even without a readable day.
        s.registrado = json::en(info, "registro").is_object();
        s.caducaRegistro = diaDe(json::mapa(info, "registro"), "caduca");
        s.caducaCertificado = diaDe(json::mapa(info, "certificado"), "caduca");
        s.renovacionPedida = json::texto(json::mapa(info, "registro"), "pedida_at");
        // Keeps the address of the value, not a copy, so the data read must outlive the returned
        // list and stay unchanged meanwhile.
        if (const Json& v = json::en(info, "vigilancia"); v.is_object())
            s.vigilancia = &v;
        r << s;
    }
    return r;
}

void ponerSitios(Json& datos, QDate hoy)
{
    using namespace sitiosweb;
    if (!datos.is_object() || !hoy.isValid())
        return;
    // Only values inside existing answers are changed and no key is added to `datos`, so the loop
    // stays valid. Records with a prefixed key get their words too, though they are not sites of
    // the lists.
    for (auto& [clave, respuesta] : datos.items()) {
        if (!rutaDeServicio().match(json::q(clave)).hasMatch() || !respuesta.is_object())
            continue;
        auto servicio = respuesta.find("servicio");
        if (servicio == respuesta.end() || !servicio->is_object())
            continue;
        auto info = servicio->find("dominio_info");
        if (info == servicio->end() || !info->is_object())
            continue;
        for (const char* parte : {"certificado", "registro"}) {
            auto m = info->find(parte);
            if (m != info->end() && m->is_object())
                if (const std::optional<QDate> caduca = diaDe(*m, "caduca"))
                    ponerEstado(*m, *caduca, hoy, std::string_view(parte) == "registro");
        }
    }
    // The lists are put once each record's words are.
    const Json copia = datos;
    // Read from the copy because each Sitio may point to its `vigilancia` there, while ponerMarcas
    // rewrites `datos`.
    const QList<Sitio> sitios = sitiosDe(copia);
    ponerMarcas(datos, sitios, hoy);
}

QList<ListaDeSitios> listasDeSitios()
{
    // Each row gives the pattern of the request keys, the path to the sites in the answer and the
    // class they must belong to. Where the pattern has a group, it captures the account. The last
    // two pass false because they name a single web: it must be one of the account's, but the
    // account's others are not missed.
    return {
        {"/equipo/webs", "clientes.*.dominio", "todas"},
        {"/equipo/dominios", "dominios.*", "registradas"},
        {"/equipo/vigilante", "webs.*", "alojadas"},
        {"/equipo/control", "servidor.certificados.pronto.*", "caducan"},
        {R"(/negocio(?:\?cuenta=(\d+))?)", "webs.*", "cuenta"},
        {"/inicio", "negocio.webs.*", "cuenta"},
        {R"(/negocio/ficha(?:\?cuenta=(\d+))?)", "ficha.datos.web", "cuenta", false},
        {R"(/publicaciones(?:\?cuenta=(\d+))?)", "marca.web", "cuenta", false},
    };
}

QStringList sitiosQueNoCuadran(const Json& datos, QDate hoy, const QList<ListaDeSitios>& listas)
{
    using namespace sitiosweb;
    QStringList r;
    if (!datos.is_object())
        return r;
    const QList<Sitio> sitios = sitiosDe(datos);
    Comprobacion c(sitios, hoy, r);
    for (const ListaDeSitios& l : listas) {
        // Anchored so that the pattern must match the whole key: "/inicio" does not take in
        // "/inicio/algo".
        const QRegularExpression rutas(QRegularExpression::anchoredPattern(QString::fromUtf8(l.rutas)));
        for (const auto& [clave, respuesta] : datos.items()) {
            const QRegularExpressionMatch m = rutas.match(json::q(clave));
            // Group 1 is empty when the key names no account or the pattern has no group, as in
            // "/inicio"; the check then takes it as the business itself.
            if (m.hasMatch())
                c.lista(json::q(clave), respuesta, l, m.captured(1));
        }
    }
    return r;
}

} // namespace demo
