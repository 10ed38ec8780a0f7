/*
 * Compares the team's demonstration data with the client's and returns one line of text for each
 * place where the team restates the shared business instead of reading it from there. Building a
 * RevisionCompartida indexes the client's records, and faltas() then walks the team's answers
 * against that index, checks the figures of the team's views, and checks the pages of the
 * services. The lines gather in r_ in that order. The team's set has to come with its copies still
 * unresolved: once ponerCopias has replaced a "{de}", a request that reads the client looks the
 * same as one written apart.
 */
#include "demo/compartido.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "demo/cifras.h"
#include "demo/identidad.h"

namespace {

// The records of the client's set: each kind's records by id, and the fields its records carry.
struct RegistrosCliente {
    // Kind, then id, then each appearance of that record. The pointers lead into the client's
    // Json, which must neither change nor go away while the index is in use.
    std::map<QString, std::map<QString, std::vector<const Json*>>> porClase;
    // Union of the fields over all records of a kind, so a field missing from one record can be
    // told from a field the client's kind does not have.
    std::map<QString, std::set<std::string>> camposDeClase;
    // Where each record stands: "kind id" and "request path-inside-it" (list places left out).
    std::set<std::pair<QString, QString>> lugares;
};

// Both sides build the kind here, so their keys agree: a row under kind "items" with "tipo" "cita"
// becomes "items(cita)", and ids are compared only among rows of that same type.
QString claseDeRegistro(const QString& clase, const Json& o)
{
    // A list of rows of several kinds says each row's kind.
    const QString tipo = json::texto(o, "tipo");
    return tipo.isEmpty() ? clase : clase + QLatin1Char('(') + tipo + QLatin1Char(')');
}

// What a missing key says as well: false, nothing, an empty text or list.
bool diceNada(const Json& v)
{
    // A zero is not nothing: a count of 0 still states something, so it is not treated like a
    // missing key.
    return v.is_null() || (v.is_boolean() && !v.get<bool>()) || (v.is_string() && v.get_ref<const std::string&>().empty())
           || (v.is_structured() && v.empty());
}

QString registroEnTexto(const QString& clase, const QString& id) { return clase + QLatin1Char(' ') + id; }

QString lugarEn(const QString& ruta, const QString& camino) { return ruta + QLatin1Char(' ') + camino; }

QString masCamino(const QString& camino, const QString& clave) { return camino.isEmpty() ? clave : camino + QLatin1Char('.') + clave; }

// Walks an answer depth first and indexes every object that has both a kind and an identity. The
// kind comes from the key that holds the object, so the answer itself, entered with an empty kind,
// is never a record.
void anotarRegistros(const Json& v, const QString& ruta, const QString& camino, const QString& clase, RegistrosCliente& r)
{
    if (v.is_object()) {
        const Json& id = demo::identidadDeRegistro(v);
        if (!clase.isEmpty() && !id.is_null()) {
            const QString grupo = claseDeRegistro(clase, v);
            r.porClase[grupo][json::comoTexto(id)].push_back(&v);
            r.lugares.insert({registroEnTexto(grupo, json::comoTexto(id)), lugarEn(ruta, camino)});
            for (const auto& [campo, x] : v.items())
                r.camposDeClase[grupo].insert(campo);
        }
        // The walk goes on below a record as well, since a record may hold others; each child
        // takes its kind from its own key.
        for (const auto& [clave, x] : v.items())
            anotarRegistros(x, ruta, masCamino(camino, json::q(clave)), demo::clasePorClave(json::q(clave), x.is_array()), r);
    } else if (v.is_array()) {
        // Entries keep the list's path and kind, with no index. That makes the place "pagos" for
        // every row, the same form as `sitio` in recorrer, whatever order the two sets list their
        // rows in.
        for (const Json& x : v)
            anotarRegistros(x, ruta, camino, clase, r);
    }
}

// What names the business in the client's set: its account's id and name, from its user.
struct ElNegocio {
    QString id;
    QString nombre;

    bool esEl(const Json& o, const QString& clase) const
    {
        if (!o.is_object() || (clase != QLatin1String("clientes") && clase != QLatin1String("cuentas")))
            return false;
        // An id decides alone when there is one: an account with another id is not the business
        // even if the names match. The name counts only for an object without an id, and an empty
        // name matches nothing.
        const QString suId = json::comoTexto(json::en(o, "id"));
        return suId.isEmpty() ? !nombre.isEmpty() && json::texto(o, "nombre") == nombre : suId == id;
    }

    // A row that names the business by its name, its account's id, or the business's record.
    bool loNombra(const Json& o) const
    {
        // Each of these keys may hold the name as text or a nested record; the record goes through
        // esEl, which accepts only the kinds "clientes" and "cuentas".
        for (const char* clave : {"cliente", "cuenta", "negocio"}) {
            const Json& v = json::en(o, clave);
            if ((v.is_string() && !nombre.isEmpty() && json::comoTexto(v) == nombre)
                || esEl(v, demo::clasePorClave(QString::fromLatin1(clave), false)))
                return true;
        }
        // The check for an empty id keeps rows without these keys from matching a business whose
        // account id is unknown.
        for (const char* clave : {"cliente_id", "cuenta_id"})
            if (!id.isEmpty() && json::comoTexto(json::en(o, clave)) == id)
                return true;
        return false;
    }
};

// Whether a value reads the client's set: a copy or a figure that names one of its answers.
bool leeDelCliente(const Json& v, const QString& conjunto)
{
    // Only a copy or a text is asked. A plain object gives false even when something deeper inside
    // it reads the client's set, because the value as a whole is then still written here.
    if (demo::esCopia(v) || v.is_string())
        return demo::conjuntosLeidos(v).contains(conjunto);
    return false;
}

// Holds one check from start to end. The constructor fills the index and the business's identity,
// which the methods called by faltas() read; r_ is only added to, so a second call to faltas() on
// the same object would repeat its lines.
class RevisionCompartida {
public:
    // Keeps a reference to `n` and follows n.cliente without testing it, so `n` must outlive the
    // object and the caller must have checked the client's set, as copiasDelNegocio does.
    explicit RevisionCompartida(const demo::NegocioCompartido& n) : n_(n)
    {
        for (const auto& [ruta, respuesta] : n.cliente->items())
            anotarRegistros(respuesta, json::q(ruta), QString(), QString(), cliente_);
        // The signed-in user's account in the client's "/yo" tells which business is shared; its
        // id also decides which "?cuenta=" requests count as the client's.
        const Json& cuenta = json::en(json::en(json::en(*n.cliente, "/yo"), "usuario"), "cuenta");
        negocio_ = {json::comoTexto(json::en(cuenta, "id")), json::texto(cuenta, "nombre")};
    }

    QStringList faltas()
    {
        if (!n_.equipo || !n_.equipo->is_object())
            return r_;
        for (const auto& [clave, respuesta] : n_.equipo->items()) {
            // Keys such as "cliente:/pagos" hold another set's answers placed in this one; they
            // are not the team's own requests and are passed over.
            const QString ruta = json::q(clave);
            if (!ruta.startsWith(QLatin1Char('/')))
                continue;
            // A request written apart is one fault, not one per row it holds.
            if (revisarRuta(ruta, respuesta))
                recorrer(respuesta, ruta, {}, {}, {}, false, false);
        }
        revisarVistas();
        revisarPaginasDeServicios();
        return r_;
    }

private:
    // The client's request that a team's request shows: the same key, or "RUTA?cuenta=<the account>".
    QString rutaDelCliente(const QString& ruta) const
    {
        if (n_.cliente->contains(json::s(ruta)))
            return ruta;
        // With account 7, "/pagos?cuenta=7" leads to the client's "/pagos" if that answer exists,
        // while "/pagos?cuenta=8" gives an empty text. `cuenta` must be the only parameter.
        static const QRegularExpression vista(QStringLiteral(R"(^([^?]+)\?cuenta=(\d+)$)"));
        const auto m = vista.match(ruta);
        if (m.hasMatch() && m.captured(2) == negocio_.id && n_.cliente->contains(json::s(m.captured(1))))
            return m.captured(1);
        return {};
    }

    // Whether the request passes: it is the team's own, or it reads the client's answer.
    bool revisarRuta(const QString& ruta, const Json& respuesta)
    {
        const QString suya = rutaDelCliente(ruta);
        if (suya.isEmpty())
            return true;
        // The pattern is anchored as a whole because the table uses alternatives:
        // "/inicio|/avisos" must match the full request, not just its start. The first entry that
        // matches settles the request, which then needs no "{de}".
        for (const demo::RutaPorLector& p : demo::rutasPorLector())
            if (QRegularExpression(QRegularExpression::anchoredPattern(QString::fromUtf8(p.ruta))).match(ruta).hasMatch()) {
                if (p.deTodos)
                    revisarListasDeTodos(ruta, respuesta, suya);
                return true;
            }
        // For the set "cliente" this is "cliente:/pagos". Only the part of "{de}" before the first
        // "|" is compared, so a copy may read just a path or a filtered entry of that answer.
        const QString esperada = n_.conjunto + QLatin1Char(':') + suya;
        const Json& de = json::en(respuesta, "{de}");
        if (de.is_string() && json::comoTexto(de).section(QLatin1Char('|'), 0, 0).trimmed() == esperada)
            return true;
        r_ << QStringLiteral("%1: la escribe el equipo aparte; es la respuesta %2 del cliente").arg(ruta, esperada);
        return false;
    }

    // Each list of records the client's answer holds is, in the team's list of every client, its rows
    // read from there (a "{filas}" row) or a figure over the team's own list that reads them.
    void revisarListasDeTodos(const QString& ruta, const Json& respuesta, const QString& suya)
    {
        const Json& delCliente = json::en(*n_.cliente, json::s(suya));
        if (!delCliente.is_object())
            return;
        for (const auto& [clave, lista] : delCliente.items()) {
            // One entry with an identity makes it a list of records. Empty lists and lists of
            // plain values have no rows to read and ask nothing of the team.
            const bool conRegistros = lista.is_array() && std::any_of(lista.begin(), lista.end(), [](const Json& x) {
                                          return x.is_object() && !demo::identidadDeRegistro(x).is_null();
                                      });
            if (!conRegistros)
                continue;
            const QString k = json::q(clave);
            const QString esperada = n_.conjunto + QLatin1Char(':') + suya + QLatin1Char('|') + k;
            const Json& nuestra = json::en(respuesta, clave);
            // A text is accepted by its "{filas:" start. In an array one "{filas}" entry is
            // enough, and its first two parts must equal the expected "cliente:/pagos|pagos";
            // filters after them are free.
            bool lee = nuestra.is_string() && json::comoTexto(nuestra).startsWith(QStringLiteral("{filas:"));
            if (nuestra.is_array())
                for (const Json& x : nuestra)
                    lee = lee || (demo::esCopia(x) && json::texto(x, "{filas}").section(QLatin1Char('|'), 0, 1).trimmed() == esperada);
            if (!lee)
                r_ << QStringLiteral("%1 %2: la lista de todos los clientes no lee las filas del cliente (%3)").arg(ruta, k, esperada);
        }
    }

    // `camino` names the place ("pagos[3]"), `sitio` the same without the list places ("pagos"); `encima`
    // tells what a copy lays over the client's records (an entry there with a record's id changes that record).
    void recorrer(const Json& v, const QString& ruta, const QString& camino, const QString& sitio, const QString& clase,
                  bool delNegocio, bool encima)
    {
        if (v.is_array()) {
            // The index goes into `camino`, for the message, but not into `sitio`, which must
            // match the places indexed from the client.
            for (size_t i = 0; i < v.size(); ++i)
                recorrer(v[i], ruta, camino + QStringLiteral("[%1]").arg(i), sitio, clase, delNegocio, encima);
            return;
        }
        if (!v.is_object())
            return;
        // What a copy lays over what it reads is the team's own, and is looked at as such.
        const bool copia = demo::esCopia(v);
        // Once an object is or names the business, everything beneath it inherits the mark. The
        // parameter is passed by value, so sibling rows are not affected.
        delNegocio = delNegocio || negocio_.esEl(v, clase) || negocio_.loNombra(v);
        const Json& id = demo::identidadDeRegistro(v);
        // A copy is not compared itself, since its content comes from what it reads; the loop
        // below still visits its other keys, with `encima` set from there down.
        if (!copia && !clase.isEmpty() && !id.is_null())
            revisarRegistro(v, claseDeRegistro(clase, v), json::comoTexto(id), delNegocio, encima, ruta, camino, sitio);
        for (const auto& [clave, x] : v.items()) {
            if (copia && (clave == "{de}" || clave == "{filas}"))
                continue;
            const QString k = json::q(clave);
            recorrer(x, ruta, masCamino(camino, k), masCamino(sitio, k), demo::clasePorClave(k, x.is_array()), delNegocio,
                     encima || copia);
        }
    }

    // Reports at most one line per record, trying the cases in order: unknown to the client, same
    // place, extra fields, full copy. A kind the client never shows is the team's own and passes.
    void revisarRegistro(const Json& o, const QString& clase, const QString& id, bool delNegocio, bool encima,
                         const QString& ruta, const QString& camino, const QString& sitio)
    {
        const QString donde = lugarEn(ruta, camino);
        const auto deClase = cliente_.porClase.find(clase);
        if (deClase == cliente_.porClase.end())
            return;
        const auto copias = deClase->second.find(id);
        if (copias == deClase->second.end()) {
            // An id the client lacks is normal for another client's record; it is reported only
            // when the row lies under the business.
            if (delNegocio)
                r_ << QStringLiteral("%1 (%2): un registro del negocio que el cliente no tiene").arg(registroEnTexto(clase, id), donde);
            return;
        }
        // An entry laid over a copy stands at the client's place on purpose, to change that
        // record, so the empty route skips the comparison of places.
        const QString suRuta = encima ? QString() : rutaDelCliente(ruta);
        if (!suRuta.isEmpty() && cliente_.lugares.count({registroEnTexto(clase, id), lugarEn(suRuta, sitio)})) {
            r_ << QStringLiteral("%1 (%2): la misma fila que la lista del cliente, escrita aparte").arg(registroEnTexto(clase, id), donde);
            return;
        }
        // The same record may appear in several answers with different fields, so what the client
        // sees of it is the union of all of them.
        std::set<std::string> suyos;
        for (const Json* c : copias->second)
            for (const auto& [campo, x] : c->items())
                suyos.insert(campo);
        const std::set<std::string>& deSuClase = cliente_.camposDeClase[clase];
        QStringList soloEquipo;
        bool todos = true;
        for (const std::string& campo : suyos)
            todos = todos && o.contains(campo);
        // Say the client's payment 5 has no "nota" but another of its payments does: "nota" with
        // text on the team's payment 5 is listed, an empty one is not. A field that no client
        // record of the kind carries is the team's own.
        for (const auto& [campo, x] : o.items())
            if (!suyos.count(campo) && deSuClase.count(campo) && !diceNada(x))
                soloEquipo << json::q(campo);
        // The full-copy case looks at which fields are present, not at their values. A record the
        // client knows by two fields, such as id and name, may be repeated, since that is little
        // more than a mention.
        if (!soloEquipo.isEmpty())
            r_ << QStringLiteral("%1 (%2): %3 lo ve el equipo y el cliente no").arg(registroEnTexto(clase, id), donde, soloEquipo.join(QStringLiteral(", ")));
        else if (todos && !encima && suyos.size() > 2)
            r_ << QStringLiteral("%1 (%2): copia entera del registro del cliente").arg(registroEnTexto(clase, id), donde);
    }

    // The value at a dotted path of one of the client's answers ("RUTA|camino"); null when there is none.
    const Json* delCliente(const QString& referencia) const
    {
        const auto respuesta = n_.cliente->find(json::s(referencia.section(QLatin1Char('|'), 0, 0)));
        if (respuesta == n_.cliente->end())
            return nullptr;
        const Json* j = &*respuesta;
        const QString camino = referencia.section(QLatin1Char('|'), 1);
        if (camino.isEmpty())
            return j;
        for (const QString& parte : camino.split(QLatin1Char('.'))) {
            j = &json::en(*j, json::s(parte));
            // A missing key and a stored null both end as nullptr, so the caller treats them
            // alike.
            if (j->is_null())
                return nullptr;
        }
        return j;
    }

    // Follows the table in vistasDelEquipo: for each row of a team list, finds the client's answer
    // for that row's service and requires the row's figure to agree with it.
    void revisarVistas()
    {
        for (const demo::VistaDelEquipo& v : demo::vistasDelEquipo()) {
            const Json* filas = &json::en(*n_.equipo, v.ruta);
            for (const QString& parte : QString::fromUtf8(v.filas).split(QLatin1Char('.')))
                filas = &json::en(*filas, json::s(parte));
            // Without a list of rows at that path there is nothing to compare, so the view is
            // skipped.
            if (!filas->is_array())
                continue;
            for (const Json& fila : *filas) {
                const QString servicio = json::texto(fila, v.clave);
                QString referencia = QString::fromUtf8(v.deCliente);
                const bool contar = referencia.startsWith(QLatin1Char('#'));
                if (contar)
                    referencia.remove(0, 1);
                // For service 101, "#/servicios/{clave}/redes|para_aprobar" becomes
                // "/servicios/101/redes|para_aprobar", and the "#" already removed means the
                // length of that list is wanted, not its value.
                referencia.replace(QStringLiteral("{clave}"), servicio);
                // A service of another business.
                if (servicio.isEmpty() || !n_.cliente->contains(json::s(referencia.section(QLatin1Char('|'), 0, 0))))
                    continue;
                const Json& dicho = json::en(fila, v.campo);
                // A figure that reads the client's set cannot drift from it, and it is still a
                // reference here, so comparing it as a value would fail.
                if (leeDelCliente(dicho, n_.conjunto))
                    continue;
                const Json* suyo = delCliente(referencia);
                // A count must be a number equal to the length: a list of three needs 3, and a
                // missing list fails even against 0. For other figures, one the client lacks must
                // be null on the team's side.
                bool igual = false;
                if (contar)
                    igual = dicho.is_number() && suyo && suyo->is_array() && dicho.get<double>() == static_cast<double>(suyo->size());
                else if (!suyo || suyo->is_null())
                    igual = dicho.is_null();
                else
                    igual = !dicho.is_null() && demo::mismoValorDeCampo(dicho, *suyo);
                if (!igual)
                    r_ << QStringLiteral("%1 %2 %3=%4 · %5: %6; el cliente: %7")
                              .arg(QString::fromUtf8(v.ruta), QString::fromUtf8(v.filas), QString::fromUtf8(v.clave), servicio,
                                   QString::fromUtf8(v.campo), json::q(dicho.dump()),
                                   suyo ? json::q(contar ? std::to_string(suyo->size()) : suyo->dump()) : QStringLiteral("nada"));
            }
        }
    }

    // A page of one of the business's services that the client opens, the team opens too wherever it shows
    // that service: its answer is there, and the service's record leaves the tab that leads to it.
    void revisarPaginasDeServicios()
    {
        // The end is left open, so "/servicios/101/email/x" matches too, with
        // "/servicios/101/email" as captured(0).
        static const QRegularExpression pagina(QStringLiteral(R"(^/servicios/(\d+)/([^/?]+))"));
        for (const auto& [clave, x] : n_.cliente->items()) {
            const QString ruta = json::q(clave);
            const auto m = pagina.match(ruta);
            if (!m.hasMatch())
                continue;
            const std::string servicio = json::s(QStringLiteral("/servicios/") + m.captured(1));
            const auto delEquipo = n_.equipo->find(servicio);
            if (delEquipo == n_.equipo->end())
                continue;
            if (!n_.equipo->contains(clave))
                r_ << QStringLiteral("%1: el cliente la abre y el equipo, que ve el servicio %2, no la tiene").arg(ruta, m.captured(1));
            // Deeper pages and those with parameters need only exist; the tab check below is for
            // the section's own page.
            if (ruta != m.captured(0))
                continue;
            const std::string seccion = json::s(m.captured(2));
            const Json& suya = json::en(json::en(json::en(*n_.cliente, servicio), "servicio"), seccion);
            const Json& tapada = json::en(*delEquipo, "servicio");
            // In what a copy lays over, null erases the key, so {"servicio": {"email": null}}
            // takes the email tab away. That matters only if the client's record says something
            // under that key.
            if (!diceNada(suya) && tapada.is_object() && tapada.contains(seccion) && tapada.at(seccion).is_null())
                r_ << QStringLiteral("%1 servicio.%2: el equipo quita la pestaña que el cliente ve").arg(json::q(servicio), m.captured(2));
        }
    }

    const demo::NegocioCompartido& n_;
    RegistrosCliente cliente_;
    ElNegocio negocio_;
    QStringList r_;
};

} // namespace

namespace demo {

QList<RutaPorLector> rutasPorLector()
{
    // The patterns are tried on the team's request as written. "/contactos?pagina=2" fits the
    // contacts row, but "/contactos?cuenta=7" is kept out by the lookahead: a single client's view
    // must read the client's answer through "{de}".
    return {
        {"/yo", "each set's signed-in user"},
        {"/inicio|/avisos|/buscar", "each reader's own home, notices and search"},
        {"/cuenta(/exportar)?", "each reader's own account and its export"},
        {"/citas|/calendario", "each reader's own meetings and calendar"},
        {"/contactos\\.csv|/negocio/respuestas", "each reader's own export of contacts and its saved replies"},
        {"/contactos(\\?(?!cuenta=).*)?", "the agency's list holds every client's web contacts", true},
        {"/pagos", "the agency's list holds every client's payments", true},
    };
}

QList<VistaDelEquipo> vistasDelEquipo()
{
    // Each row gives the team's request, the path of its list, the key holding the service's id,
    // the figure's key, and where the client states it. After "|" comes a dotted path, as in
    // "contactos.reciben".
    return {
        {"/equipo/redes-clientes", "clientes", "contratacion_id", "uso", "/servicios/{clave}/redes|uso"},
        {"/equipo/redes-clientes", "clientes", "contratacion_id", "pausa", "/servicios/{clave}/redes|pausa"},
        {"/equipo/redes-clientes", "clientes", "contratacion_id", "para_aprobar", "#/servicios/{clave}/redes|para_aprobar"},
        {"/equipo/email-clientes", "clientes", "servicio_id", "contactos", "/servicios/{clave}/email|contactos.reciben"},
        {"/equipo/email-clientes", "clientes", "servicio_id", "enviados_mes", "/servicios/{clave}/email|mes.enviados"},
        {"/equipo/email-clientes", "clientes", "servicio_id", "campanas_mes", "/servicios/{clave}/email|campanas_mes"},
        {"/equipo/email-clientes", "clientes", "servicio_id", "campanas_plan", "/servicios/{clave}/email|limites.campanas_mes"},
    };
}

QStringList copiasDelNegocio(const NegocioCompartido& negocio)
{
    // This test has to come before the constructor, which walks the client's answers at once. An
    // empty result therefore means either that nothing was found or that a set was not there to
    // compare.
    if (!negocio.cliente || !negocio.cliente->is_object())
        return {};
    return RevisionCompartida(negocio).faltas();
}

} // namespace demo
