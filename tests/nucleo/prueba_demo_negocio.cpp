// The business both demonstration sets show is stated once: the client's set holds it, and the team's
// set reads it from there, adding only what the team alone sees. A copy kept apart drifts; these checks
// find the copies, and show that what the team reads is what the client sees.
#include <QtTest>

#include <algorithm>
#include <cmath>

#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include "conjuntos_demo.h"
#include "demo/cifras.h"
#include "demo/compartido.h"
#include "demo/demo.h"
#include "fechas.h"
#include "soporte.h"

namespace {

// Answers come from the demonstration server object itself: the path is put after the panel's
// prefix and the body parsed. The status is not looked at, so a caller that depends on content has
// to check for it, as `loQueVenAmbos` does before it compares.
Json pedirNegocio(const ServidorDemo& s, const QString& ruta)
{
    return json::leer(s.responder("GET", QUrl(QStringLiteral("http://demo/api/panel/v1") + ruta)).cuerpo);
}

// The value at a dotted path ("clientes.0.pausa"); null when there is none.
Json enCaminoNegocio(Json j, const QString& camino)
{
    // An empty path means the whole value. Without this return, splitting "" would still give one
    // empty part, and the walk would look for a key named "".
    if (camino.isEmpty())
        return j;
    for (const QString& parte : camino.split(QLatin1Char('.'))) {
        // A part made of digits is an index when the value reached is a list and a key when it is
        // an object. For "clientes.0.pausa" the walk takes the key "clientes", then element 0,
        // then the key "pausa". A word, a negative number or an index past the end gives null on a
        // list.
        bool numero = false;
        const int i = parte.toInt(&numero);
        Json siguiente = j.is_array() ? (numero && i >= 0 && static_cast<size_t>(i) < j.size() ? j[static_cast<size_t>(i)] : Json())
                                      : json::en(j, json::s(parte));
        // `siguiente` already holds its own copy of the piece found inside `j`, so `j` can be
        // replaced by it.
        j = std::move(siguiente);
    }
    // The walk works on its own copy of the answer, taken by value, so the caller's value is left
    // as it was.
    return j;
}

// A client's set with its account ("Bar", 12) and the given answers.
Json clienteDe(const char* respuestas)
{
    Json c = json::leer(QByteArray(respuestas));
    // The account is what ties the small sets of `regla_data` together: cuenta=12,
    // /equipo/clientes/12, "cliente_id": 12 and "cliente": "Bar" point at this business, while 15
    // and "Casa Pili" belong to others. Changing the id or the name here changes what those cases
    // are expected to find.
    c["/yo"] = json::leer(R"({"usuario": {"id": 5, "cuenta": {"id": 12, "nombre": "Bar"}}})");
    return c;
}

// The day a payment's row dates it, in local time: when it was paid, when it falls due or is planned.
QDate diaDePago(const Json& e)
{
    // The order of the keys is the rule: the first one that reads as a date wins. A payment with
    // both `pagado_at` and `vence` is dated when it was paid, and its due day is not looked at.
    for (const char* clave : {"pagado_at", "fecha", "vence", "fecha_prevista"})
        if (const std::optional<QDateTime> f = leerFecha(json::texto(e, clave)))
            return f->toLocalTime().date();
    // An invalid date stands for "shows no day"; `mismoPago` relies on that to let such a row
    // through.
    return {};
}

// The name goes first because `kVariosPagos` recognises a row by how its line begins. An amount
// that is missing prints as -1.
QString pagoEnTexto(const Json& e)
{
    return QStringLiteral("%1 · %2 · %3 · %4")
        .arg(json::texto(e, "nombre"), json::texto(e, "estado"), diaDePago(e).toString(Qt::ISODate))
        .arg(json::numero(e, "importe").value_or(-1));
}

// Whether `e` shows the record `r` of the payments list: the same amount, state and day (a row that shows
// no day says nothing against it).
bool mismoPago(const Json& e, const Json& r)
{
    // The two defaults differ on purpose of the comparison: when both amounts are missing, -1
    // against -2 is a whole unit apart and the rows do not match. Amounts count as equal under
    // half a cent. The day is lenient one way: an `e` without a day passes, but a dated `e` does
    // not match an `r` that has none.
    return std::abs(json::numero(e, "importe").value_or(-1) - json::numero(r, "importe").value_or(-2)) < 0.005
        && json::texto(e, "estado") == json::texto(r, "estado") && (!diaDePago(e).isValid() || diaDePago(e) == diaDePago(r));
}

// Rows known to stand for more than one payment, each with why.
const QStringList kVariosPagos{
    // The plan's instalments still to come, summed on one row of the project's payments.
    QStringLiteral("/servicios/101 Pagos del proyecto: Resto del plan de pagos"),
};

// Every payment a service's page shows (its Pagos tab and its project's payments) that is not one record
// of the set's payments list, and every record of that list for the service that its tab leaves out.
QStringList pagosSueltos(const ServidorDemo& s)
{
    // Kept by value, because the answer it is taken from is a temporary that ends with this
    // statement, and the list is read until the function returns.
    const Json lista = json::lista(pedirNegocio(s, QStringLiteral("/pagos")), "pagos");
    QHash<QString, Json> porId;
    for (const Json& r : lista)
        porId.insert(json::comoTexto(json::en(r, "id")), r);
    // Anchored at both ends, so it takes a service's own page and not the pages below it:
    // "/servicios/101" matches and gives "101", "/servicios/101/credenciales" does not.
    static const QRegularExpression pagina(QStringLiteral("^/servicios/(\\d+)$"));
    QStringList fallos;
    // The stored answers serve here to learn which service pages exist; the content compared is
    // asked of the server again below, like the payments list.
    for (const auto& [clave, valor] : s.datos().items()) {
        const QRegularExpressionMatch m = pagina.match(json::q(clave));
        if (!m.hasMatch())
            continue;
        const QString ruta = m.captured(0);
        const Json servicio = json::mapa(pedirNegocio(s, ruta), "servicio");
        // Ids the tab shows, gathered on the way so that the last loop can ask the opposite
        // question: which of the service's records are not on it.
        QSet<QString> enPestana;
        for (const Json& e : json::lista(servicio, "pagos")) {
            const QString id = json::comoTexto(json::en(e, "id"));
            enPestana.insert(id);
            // On the tab the id decides which record to compare with, so a row fails when its id
            // is unknown to the list and also when the id exists but amount, state or day differ.
            if (!porId.contains(id) || !mismoPago(e, porId.value(id)))
                fallos << ruta + QStringLiteral(" Pagos: ") + pagoEnTexto(e);
        }
        // The project's payments are matched without their id: one record of the list that agrees
        // in amount, state and day is enough. A row that sums several instalments therefore finds
        // no match and is reported here; `cadaPagoEsUnoDeLaLista` is where the known ones are let
        // through.
        for (const Json& e : json::lista(json::mapa(servicio, "proyecto"), "pagos"))
            if (std::none_of(lista.begin(), lista.end(), [&e](const Json& r) { return mismoPago(e, r); }))
                fallos << ruta + QStringLiteral(" Pagos del proyecto: ") + pagoEnTexto(e);
        // The tab lists every payment of the service: by its id in the client's list, by its name and
        // client's in the team's.
        const QString nombre = json::texto(servicio, "nombre");
        // Empty when the page names no client; the test by name below then goes by the service's
        // name alone.
        const QString cuenta = json::texto(servicio, "cliente");
        for (const Json& r : lista) {
            // A record that carries `servicio_id` is judged by it alone, as text against the
            // digits of the path (101 against "101"). One without it belongs to the service when
            // the names agree, and the client's name too if the page gives one, since two clients
            // can have services of the same name.
            const bool suyo = json::en(r, "servicio_id").is_null()
                                ? json::texto(r, "servicio") == nombre && (cuenta.isEmpty() || json::texto(r, "cliente") == cuenta)
                                : json::comoTexto(json::en(r, "servicio_id")) == m.captured(1);
            if (suyo && !enPestana.contains(json::comoTexto(json::en(r, "id"))))
                fallos << ruta + QStringLiteral(" falta en Pagos: ") + pagoEnTexto(r);
        }
    }
    return fallos;
}

} // namespace

// The checks are of two kinds. `copias`, `conjuntosQueLee` and `regla` try the rules on small sets
// written in place, `ambosConjuntos` applies the last of those rules to the two sets as written,
// and the rest compare what the two servers answer. A function ending in `_data` gives the rows
// that the one of the same name runs through, once per row.
class PruebaDemoNegocio : public QObject {
    Q_OBJECT
    std::optional<ServidorDemo> cliente;
    // Both are empty until `initTestCase` fills them, and the tests dereference them without
    // asking.
    std::optional<ServidorDemo> jefe;

private Q_SLOTS:
    // Qt Test runs this before the other slots and skips them when it fails, which is what makes
    // it sound to dereference `cliente` and `jefe` later on.
    void initTestCase()
    {
        // Loading gives back a text that is empty when all went well; comparing it, rather than
        // testing a flag, puts the reason in the failure's output.
        QCOMPARE(pruebas::cargarConjuntos(cliente, jefe), QString());
    }

    // What an answer states as another's becomes that answer, or the part of it named, with what the view
    // shows apart laid over it; rows take the place of their reference in a list.
    void copias_data()
    {
        // These rows are read together with the base in `copias()`: the "/a", "cliente:/p" and
        // "/d" they name are defined there. An empty `esperado` means that the text has to come
        // out unchanged.
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<QByteArray>("esperado");
        QTest::newRow("la respuesta entera")
            << QByteArray(R"({"{de}": "/a"})")
            << QByteArray(R"({"servicio": {"id": 5, "nombre": "Web", "chat": {"activo": true}, "pagos": [{"id": 1, "importe": 10}, {"id": 2, "importe": 20}]}})");
        QTest::newRow("un camino") << QByteArray(R"({"{de}": "/a|servicio.chat"})") << QByteArray(R"({"activo": true})");
        // The reference has three parts split by "|": the answer, with its set before the colon,
        // the path inside it, and a filter. Under `{de}` the filter picks one row, so the result
        // is the object with id 2 and not a list holding it.
        QTest::newRow("de otro conjunto, por filtro")
            << QByteArray(R"({"{de}": "cliente:/p|pagos|id=2"})") << QByteArray(R"({"id": 2, "estado": "pendiente"})");
        // A null laid over a copied answer takes the key out: `chat` and `pagos` vanish instead of
        // showing as null, while `cliente`, which the source lacks, is added.
        QTest::newRow("con lo que ve aparte, y sin lo que no ve")
            << QByteArray(R"({"{de}": "/a|servicio", "cliente": "Bar", "chat": null, "pagos": null})")
            << QByteArray(R"({"id": 5, "nombre": "Web", "cliente": "Bar"})");
        QTest::newRow("un mapa se funde") << QByteArray(R"({"{de}": "/a|servicio.chat", "aplica": true})")
                                         << QByteArray(R"({"activo": true, "aplica": true})");
        // Rows are paired by id: 1 is not mentioned and stays, 2 takes the new amount of 25, and
        // 3, unknown to the source, goes at the end.
        QTest::newRow("una lista con ids se funde por id")
            << QByteArray(R"({"{de}": "/a|servicio", "chat": null, "pagos": [{"id": 2, "importe": 25}, {"id": 3, "importe": 5}]})")
            << QByteArray(R"({"id": 5, "nombre": "Web", "pagos": [{"id": 1, "importe": 10}, {"id": 2, "importe": 25}, {"id": 3, "importe": 5}]})");
        // An empty list has no ids to pair by, so it replaces the source's list. This is how a
        // view shows no payments while keeping the key, unlike null, which removes it.
        QTest::newRow("otra lista reemplaza")
            << QByteArray(R"({"{de}": "/a|servicio", "chat": null, "pagos": []})") << QByteArray(R"({"id": 5, "nombre": "Web", "pagos": []})");
        // Here the reference stands among other rows and its rows are spliced in where it stood,
        // between 0 and 9. The filter leaves just id 1, and the key written beside the reference
        // is added to the copied row.
        QTest::newRow("filas en su sitio de la lista")
            << QByteArray(R"([{"id": 0}, {"{filas}": "cliente:/p|pagos|estado=pagado", "cliente": "Bar"}, {"id": 9}])")
            << QByteArray(R"([{"id": 0}, {"id": 1, "estado": "pagado", "cliente": "Bar"}, {"id": 9}])");
        // As the value of a key, the reference turns into the list itself. A filter that matches
        // nothing gives an empty list, which is a valid result and not an unreadable reference.
        QTest::newRow("filas que son una lista") << QByteArray(R"({"l": {"{filas}": "cliente:/p|pagos|estado=nada"}})")
                                                << QByteArray(R"({"l": []})");
        // "/b" reads a part of "/c" that is itself a reference to "/a", and "/b" comes first, so a
        // copy has to be resolved through to its source whatever the order of the answers.
        QTest::newRow("una copia que lee otra")
            << QByteArray(R"({"/b": {"{de}": "/c|x"}, "/c": {"x": {"{de}": "/a|servicio.chat"}}})")
            << QByteArray(R"({"/b": {"activo": true}, "/c": {"x": {"activo": true}}})");
        // The count names a list that does not exist until its rows are copied. With the copies in
        // place there are two rows and one is paid, so `n` becomes the number 1.
        QTest::newRow("una cifra sobre filas copiadas")
            << QByteArray(R"({"/b": {"n": "{cuenta:/b|l|estado=pagado}", "l": {"{filas}": "cliente:/p|pagos"}}})")
            << QByteArray(R"({"/b": {"n": 1, "l": [{"id": 1, "estado": "pagado"}, {"id": 2, "estado": "pendiente"}]}})");
        // One element for each way to fail: a set that is not there, a path that leads nowhere, a
        // filter without a match, a key laid over a plain text, a reference to an answer that
        // refers to itself, and rows from a missing list.
        QTest::newRow("lo que no se puede leer queda como está")
            << QByteArray(R"([{"{de}": "otro:/nada"}, {"{de}": "/a|nada"}, {"{de}": "/a|servicio.pagos|id=99"}, {"{de}": "/a|servicio.nombre", "x": 1},
                              {"{de}": "/d"}, {"{filas}": "/a|nada"}])")
            << QByteArray();
    }
    void copias()
    {
        QFETCH(QByteArray, texto);
        QFETCH(QByteArray, esperado);
        // "/d" refers to itself, so each run also checks that a circular reference ends and is
        // left as written.
        const Json base = json::leer(R"({"/a": {"servicio": {"id": 5, "nombre": "Web", "chat": {"activo": true},
                                                           "pagos": [{"id": 1, "importe": 10}, {"id": 2, "importe": 20}]}},
                                          "cliente:/p": {"pagos": [{"id": 1, "estado": "pagado"}, {"id": 2, "estado": "pendiente"}]},
                                          "/d": {"{de}": "/d"}})");
        Json todo = base;
        const Json entrada = json::leer(texto);
        Json esperada = base;
        // A text that names "/b" or "/c" is a group of whole answers and is merged in at the top;
        // another text is one value and goes under "/x". A new row that needs answers of its own
        // has to use one of those two names.
        if (entrada.is_object() && (entrada.contains("/b") || entrada.contains("/c"))) {
            todo.update(entrada);
            esperada.update(json::leer(esperado));
        } else {
            todo["/x"] = entrada;
            esperada["/x"] = esperado.isEmpty() ? entrada : json::leer(esperado);
            if (esperado.isEmpty())
                esperada["/x"] = entrada;
        }
        // The order matters: copies first, then figures. Counting before the rows are in place
        // would find nothing to count in the row where "/b" counts its own copied list.
        demo::ponerCopias(todo);
        demo::ponerCifras(todo);
        // The loop covers the base's answers as well, so a copy that altered its source would fail
        // here. Comparing the written form is stricter than comparing values: a figure of 1 does
        // not pass for 1.0 or for "1".
        for (const auto& [clave, valor] : esperada.items())
            QCOMPARE(QByteArray::fromStdString(json::en(todo, clave).dump()), QByteArray::fromStdString(valor.dump()));
    }

    // The other sets an answer reads are named by its references, whatever the directive.
    void conjuntosQueLee()
    {
        // What must not be taken for a set is mixed in: directive names such as "suma" and "h",
        // which also stand before a colon, and paths without a prefix, which belong to the set
        // itself. "cliente" is read in several places and listed once.
        const Json todo = json::leer(R"({"/a": {"n": "{suma:cliente:/p|pagos|importe} y {cuenta:/a|x + otro:/q|y}",
                                                "b": {"{de}": "tercero:/z", "c": {"{filas}": "cliente:/p|pagos"}},
                                                "d": "{h:nada} cliente:/p", "e": "/a|b"}})");
        QCOMPARE(demo::conjuntosLeidos(todo), (QStringList{QStringLiteral("cliente"), QStringLiteral("otro"), QStringLiteral("tercero")}));
    }

    // Small sets that show what the shared-business rule finds.
    void regla_data()
    {
        // `deCliente` gets the account added by `clienteDe`; `delEquipo` is used as written, with
        // its references unresolved, since they are how the rule tells reading from rewriting.
        QTest::addColumn<QByteArray>("deCliente");
        QTest::addColumn<QByteArray>("delEquipo");
        // Parts that each line found must begin with, in order; empty: none found.
        QTest::addColumn<QStringList>("esperado");

        const QByteArray caja(R"({"/servicios/5/credenciales": {"credenciales": [{"id": 71, "titulo": "Hosting"}]},
                                  "/negocio": {"webs": [{"dominio": "bar.es"}]}})");
        // The path is what gives it away: the contents differ (71 "Hosting" against 7 "Panel") and
        // the answer is still reported, because both sets write one for the same page.
        QTest::newRow("la misma respuesta escrita aparte")
            << caja << QByteArray(R"({"/servicios/5/credenciales": {"credenciales": [{"id": 7, "titulo": "Panel"}]}})")
            << QStringList{QStringLiteral("/servicios/5/credenciales: la escribe el equipo aparte; es la respuesta cliente:/servicios/5/credenciales")};
        QTest::newRow("leída del cliente")
            << caja << QByteArray(R"({"/servicios/5/credenciales": {"{de}": "cliente:/servicios/5/credenciales", "puede_ver": true}})")
            << QStringList{};
        // A reference to the client's set is not enough: it has to be to the same answer. This one
        // reads "/negocio" for the credentials page and is reported.
        QTest::newRow("leída de otra respuesta")
            << caja << QByteArray(R"({"/servicios/5/credenciales": {"{de}": "cliente:/negocio"}})")
            << QStringList{QStringLiteral("/servicios/5/credenciales: la escribe el equipo aparte")};
        // With `cuenta=12` the team looks at the client's own account, so the answer is the
        // client's "/negocio" under another path. `cuenta=15` is another business and gives no
        // line.
        QTest::newRow("la cuenta vista desde el equipo")
            << caja << QByteArray(R"({"/negocio?cuenta=12": {"webs": [{"dominio": "bar.es"}]}, "/negocio?cuenta=15": {"webs": []}})")
            << QStringList{QStringLiteral("/negocio?cuenta=12: la escribe el equipo aparte; es la respuesta cliente:/negocio")};
        // Record 880 is in both lists and the team's carries a document that the client's lacks,
        // so that field is reported. Record 871 is only in the client's list and gives no line
        // here.
        QTest::newRow("una copia que se desvió: la factura que el cliente no ve")
            << QByteArray(R"({"/pagos": {"pagos": [{"id": 880, "nombre": "Cuota", "importe": 49, "estado": "pagado"},
                                                   {"id": 871, "nombre": "Entrada", "importe": 600, "estado": "pagado", "documento": "Factura"}]}})")
            << QByteArray(R"({"/admin/pagos": {"pagos": [{"id": 880, "importe": 49, "documento": "Factura F-1", "cuenta": {"nombre": "Bar"}}]}})")
            << QStringList{QStringLiteral("pagos 880 (/admin/pagos pagos[0]): documento lo ve el equipo y el cliente no")};
        // Adding `cliente` to the row does not make it a different one. The reference beside it
        // already brings 905, so the written row repeats it.
        QTest::newRow("la misma fila de la misma lista")
            << QByteArray(R"({"/pagos": {"pagos": [{"id": 905, "nombre": "Cuota", "importe": 29, "estado": "fallido", "cambiar_tarjeta": true}]}})")
            << QByteArray(R"({"/pagos": {"pagos": [{"id": 905, "nombre": "Cuota", "importe": 29, "estado": "fallido", "cliente": "Bar"},
                                                   {"{filas}": "cliente:/pagos|pagos", "cliente": "Bar"}]}})")
            << QStringList{QStringLiteral("pagos 905 (/pagos pagos[0]): la misma fila que la lista del cliente, escrita aparte")};
        const QByteArray contactos(R"({"/contactos": {"contactos": [{"id": 7001, "nombre": "Marta", "estado": "nuevo"}], "hay_mas": false},
                                       "/contactos?estado=spam": {"contactos": []}})");
        // The rows written here belong to other businesses and are fine; what is reported is that
        // the client's 7001 is not read in. The spam list gives no line: the client's is empty, so
        // there are no rows to miss.
        QTest::newRow("la lista de todos los clientes sin las filas del negocio")
            << contactos
            << QByteArray(R"({"/contactos": {"contactos": [{"id": 8101, "nombre": "Ana", "estado": "nuevo", "dominio": "otra.es"}]},
                             "/contactos?estado=spam": {"contactos": []}})")
            << QStringList{QStringLiteral("/contactos contactos: la lista de todos los clientes no lee las filas del cliente (cliente:/contactos|contactos)")};
        // Both ways of writing the reference count as reading: the object among other rows and the
        // text that fills the whole list.
        QTest::newRow("la lista de todos los clientes con las filas del negocio leídas")
            << contactos
            << QByteArray(R"({"/contactos": {"contactos": [{"{filas}": "cliente:/contactos|contactos"}, {"id": 8102, "nombre": "Luis", "cliente": "Casa Pili"}]},
                             "/contactos?estado=nuevo": {"contactos": "{filas:/contactos|contactos|estado=nuevo}"}})")
            << QStringList{};
        QTest::newRow("una copia entera en otra vista")
            << QByteArray(R"({"/pagos": {"pagos": [{"id": 905, "nombre": "Cuota", "importe": 29, "estado": "fallido"}]}})")
            << QByteArray(R"({"/equipo/clientes/12": {"cliente": {"id": 12, "pagos": [{"id": 905, "nombre": "Cuota", "importe": 29, "estado": "fallido"}]}}})")
            << QStringList{QStringLiteral("pagos 905 (/equipo/clientes/12 cliente.pagos[0]): copia entera del registro del cliente")};
        // Compare with the row above: this view shows the id and the amount alone, and the amount
        // agrees. A partial view that does not contradict the client's record is allowed.
        QTest::newRow("otra forma, de acuerdo")
            << QByteArray(R"({"/pagos": {"pagos": [{"id": 905, "nombre": "Cuota", "importe": 29, "estado": "fallido"}]}})")
            << QByteArray(R"({"/equipo/clientes/12": {"cliente": {"id": 12, "pagos": [{"id": 905, "importe": 29}]}}})") << QStringList{};
        // Four services' pages, two lines. `redes` is open to the client, missing from the team's
        // set and nulled in its service, which gives both. `email` is null for the client too, so
        // nulling it takes nothing away. `chat` is read properly. Service 6 is not in the team's
        // set, so its page is not asked for.
        QTest::newRow("una página del servicio que el equipo no tiene, y la pestaña que le quita")
            << QByteArray(R"({"/servicios/5": {"servicio": {"id": 5, "redes": {"aplica": true}, "chat": {"aplica": true}, "email": null}},
                             "/servicios/5/redes": {"plan": "basico"}, "/servicios/5/chat": {"ok": true}, "/servicios/5/email": {"ok": true},
                             "/servicios/6/email": {"ok": true}})")
            << QByteArray(R"({"/servicios/5": {"{de}": "cliente:/servicios/5", "servicio": {"cliente_id": 12, "redes": null, "email": null}},
                             "/servicios/5/chat": {"{de}": "cliente:/servicios/5/chat"}, "/servicios/5/email": {"{de}": "cliente:/servicios/5/email"}})")
            << QStringList{QStringLiteral("/servicios/5/redes: el cliente la abre y el equipo, que ve el servicio 5, no la tiene"),
                           QStringLiteral("/servicios/5 servicio.redes: el equipo quita la pestaña que el cliente ve")};
        // Records are held to the client's set only under account 12: 7001 is missing there and is
        // reported, 214 exists, and 7002 hangs from account 15.
        QTest::newRow("la gente del negocio que el cliente no tiene")
            << QByteArray(R"({"/cuenta": {"personas": [{"id": 214, "nombre": "Lucía"}]}})")
            << QByteArray(R"({"/equipo/clientes/12": {"cliente": {"id": 12, "personas": [{"id": 7001, "nombre": "Lucía"}, {"id": 214}]}},
                             "/equipo/clientes/15": {"cliente": {"id": 15, "personas": [{"id": 7002, "nombre": "Ana"}]}}})")
            << QStringList{QStringLiteral("personas 7001 (/equipo/clientes/12 cliente.personas[0]): un registro del negocio que el cliente no tiene")};
        // In a list that mixes clients, the name on the row decides: 907 says "Bar" and has no
        // match in the client's list, while 903 belongs to another client.
        QTest::newRow("un pago que nombra al negocio y el cliente no tiene")
            << QByteArray(R"({"/pagos": {"pagos": [{"id": 901, "nombre": "Cuota", "importe": 89}]}})")
            << QByteArray(R"({"/admin/pagos": {"pagos": [{"id": 907, "nombre": "Cuota", "importe": 89, "cliente": "Bar"},
                                                         {"id": 903, "nombre": "Cambios", "cliente": "Casa Pili"}]}})")
            << QStringList{QStringLiteral("pagos 907 (/admin/pagos pagos[0]): un registro del negocio que el cliente no tiene")};
        // Reading the page from the client does not excuse what is laid over it: the payment with
        // id 2 would be added to the copied list, and the client has no such record.
        QTest::newRow("lo que el equipo pone sobre la respuesta del cliente")
            << QByteArray(R"({"/servicios/5": {"servicio": {"id": 5, "pagos": [{"id": 1, "importe": 10}]}}})")
            << QByteArray(R"({"/servicios/5": {"{de}": "cliente:/servicios/5", "servicio": {"cliente_id": 12, "pagos": [{"id": 2, "importe": 20}]}}})")
            << QStringList{QStringLiteral("pagos 2 (/servicios/5 servicio.pagos[0]): un registro del negocio que el cliente no tiene")};
        // The counterpart of the row above: id 1 exists in the client's list, so the overlay
        // changes how the team sees that message and adds no record.
        QTest::newRow("lo que el equipo cambia de una fila del cliente, por su id")
            << QByteArray(R"({"/peticiones/5": {"peticion": {"id": 5, "mensajes": [{"id": 1, "texto": "Hola", "mio": true}]}}})")
            << QByteArray(R"({"/peticiones/5": {"{de}": "cliente:/peticiones/5", "peticion": {"cliente_id": 12, "mensajes": [{"id": 1, "mio": false}]}}})")
            << QStringList{};
        const QByteArray redes(R"({"/servicios/5/redes": {"plan": "basico", "pausa": {"desde": "2026-12-24", "hasta": "2026-12-26"},
                                                          "para_aprobar": [{"id": 1}]},
                                   "/servicios/5/email": {"campanas_mes": 1, "limites": {"campanas_mes": 4}, "contactos": {"reciben": 412}}})");
        // Traced for service 5: "básico" and "basico" count as the same plan, the written pause
        // does not agree, and `para_aprobar` says 3 where the client's list holds 1. In the email
        // view `campanas_mes` is 2 against 1, while the plan's 4 and the 412 contacts agree with
        // `limites.campanas_mes` and `contactos.reciben`. Service 9 is not the client's and is
        // passed over.
        QTest::newRow("una vista del equipo que se desvió")
            << redes
            << QByteArray(R"({"/equipo/redes-clientes": {"clientes": [{"contratacion_id": 5, "plan": "básico", "pausa": {"hasta": "2026-12-26T23:59:00"}, "para_aprobar": 3},
                                                                       {"contratacion_id": 9, "plan": "pro", "para_aprobar": 7}]},
                             "/equipo/email-clientes": {"clientes": [{"servicio_id": 5, "campanas_mes": 2, "campanas_plan": 4, "contactos": 412}]}})")
            << QStringList{QStringLiteral("/equipo/redes-clientes clientes contratacion_id=5 · pausa:"),
                           QStringLiteral("/equipo/redes-clientes clientes contratacion_id=5 · para_aprobar: 3; el cliente: 1"),
                           QStringLiteral("/equipo/email-clientes clientes servicio_id=5 · campanas_mes: 2; el cliente: 1")};
        QTest::newRow("una vista del equipo leída del cliente")
            << redes
            << QByteArray(R"({"/equipo/redes-clientes": {"clientes": [{"contratacion_id": 5, "plan": "básico", "pausa": {"{de}": "cliente:/servicios/5/redes|pausa"},
                                                                        "para_aprobar": "{cuenta:cliente:/servicios/5/redes|para_aprobar}"}]}})")
            << QStringList{};
    }
    void regla()
    {
        QFETCH(QByteArray, deCliente);
        QFETCH(QByteArray, delEquipo);
        QFETCH(QStringList, esperado);
        // Both sets are named variables because the rule receives their addresses; they have to
        // outlive the call.
        const Json c = clienteDe(deCliente.constData());
        const Json e = json::leer(delEquipo);
        const QStringList d = demo::copiasDelNegocio({QStringLiteral("cliente"), &c, &e});
        // Printed before the checks, so that a wrong count still shows which lines were found.
        for (const QString& linea : d)
            qInfo("%s", qPrintable(linea));
        // This also guards the loop below: a mismatch leaves the function here, so `esperado[i]`
        // stays in range.
        QCOMPARE(d.size(), esperado.size());
        for (int i = 0; i < d.size(); ++i)
            QVERIFY2(d[i].startsWith(esperado[i]), qPrintable(d[i]));
    }

    // The shipped team's set writes nothing by itself about the business the client's set holds.
    void ambosConjuntos()
    {
        // The sets are read as written, not as served. Once served, the references have been
        // replaced by what they point to, and a value read from the client could no longer be told
        // from one typed in twice.
        const std::optional<Json> propiasCliente = demo::respuestasPropias(QStringLiteral("cliente"));
        const std::optional<Json> propiasEquipo = demo::respuestasPropias(QStringLiteral("jefe"));
        QVERIFY(propiasCliente && propiasEquipo);
        const QStringList d = demo::copiasDelNegocio({QStringLiteral("cliente"), &*propiasCliente, &*propiasEquipo});
        for (const QString& linea : d)
            qWarning("%s", qPrintable(linea));
        // The message carries the first line and the count; the full list is in the warnings
        // above. `value(0)` gives an empty text when there is none, where an index would be out of
        // range.
        QVERIFY2(d.isEmpty(), qPrintable(QStringLiteral("%1 copias, la primera: ").arg(d.size()) + d.value(0)));
        // Read alone, the team's set still says what it reads from the client's.
        QVERIFY(demo::tieneCopias(*propiasEquipo));
    }

    // Served, neither set has a copy left unread.
    void copiasLeidas()
    {
        // The opposite of what `ambosConjuntos` asks of the team's set as written, where
        // references must still be present.
        QVERIFY(!demo::tieneCopias(cliente->datos()));
        QVERIFY(!demo::tieneCopias(jefe->datos()));
    }

    // What the team's pages show of the business is what the client's pages show.
    void loQueVenAmbos_data()
    {
        QTest::addColumn<QString>("rutaEquipo");
        QTest::addColumn<QString>("caminoEquipo");
        QTest::addColumn<QString>("rutaCliente");
        QTest::addColumn<QString>("caminoCliente");
        // The order is name, team's page and path, client's page and path. The two paths may
        // differ, since the same fact can have another name or place on each side.
        const auto fila = [](const char* nombre, const char* re, const char* ce, const char* rc, const char* cc) {
            QTest::newRow(nombre) << QString::fromUtf8(re) << QString::fromUtf8(ce) << QString::fromUtf8(rc) << QString::fromUtf8(cc);
        };
        fila("chat de la web", "/servicios/101", "servicio.chat", "/servicios/101", "servicio.chat");
        fila("cambios rápidos", "/servicios/101", "servicio.cambios_rapidos", "/servicios/101", "servicio.cambios_rapidos");
        fila("caja fuerte de la web", "/servicios/101/credenciales", "credenciales", "/servicios/101/credenciales", "credenciales");
        fila("caja fuerte de las reservas", "/servicios/102/credenciales", "credenciales", "/servicios/102/credenciales", "credenciales");
        fila("caja fuerte de las redes", "/servicios/103/credenciales", "credenciales", "/servicios/103/credenciales", "credenciales");
        fila("así lo ve el cliente", "/proyectos/31/codigo/historial", "cliente", "/servicios/101", "servicio.historial_web");
        // Paths with a number depend on the position in the list. Adding or reordering clients in
        // the team's views moves what "clientes.0" and, further down, "clientes.5" read, and the
        // row then compares another client's value.
        fila("la pausa de las redes", "/equipo/redes-clientes", "clientes.0.pausa", "/servicios/103/redes", "pausa");
        fila("campañas del mes", "/equipo/email-clientes", "clientes.0.campanas_mes", "/servicios/103/email", "campanas_mes");
        // The same figure under two names: what the team calls `campanas_plan` is the client's
        // limit, not the client's own `campanas_mes`, which is the number used so far and is
        // compared in the row above.
        fila("campañas del plan", "/equipo/email-clientes", "clientes.0.campanas_plan", "/servicios/103/email", "limites.campanas_mes");
        fila("último acceso de la titular", "/admin/usuarios/214", "usuario.ultimo_acceso", "/cuenta", "personas.0.ultimo_acceso");
        fila("doble paso de la titular", "/admin/usuarios/214", "usuario.dos_pasos", "/cuenta", "dos_pasos.activo");
        fila("la gente de la cuenta", "/equipo/clientes/12", "cliente.personas.2.nombre", "/cuenta", "personas.2.nombre");
        fila("el web que no responde, desde", "/equipo/webs", "clientes.5.desde", "/servicios/102/estado", "monitor.incidencias.0.inicio");
    }
    void loQueVenAmbos()
    {
        QFETCH(QString, rutaEquipo);
        QFETCH(QString, caminoEquipo);
        QFETCH(QString, rutaCliente);
        QFETCH(QString, caminoCliente);
        const Json delEquipo = enCaminoNegocio(pedirNegocio(*jefe, rutaEquipo), caminoEquipo);
        const Json delCliente = enCaminoNegocio(pedirNegocio(*cliente, rutaCliente), caminoCliente);
        // Without this, a path that leads nowhere on both sides would compare null with null and
        // pass. The client's side is enough: if just the team's is null, the comparison below
        // fails.
        QVERIFY2(!delCliente.is_null(), qPrintable(rutaCliente + QLatin1Char(' ') + caminoCliente));
        QCOMPARE(QString::fromStdString(delEquipo.dump()), QString::fromStdString(delCliente.dump()));
    }

    // The editor of the project's history lists, visible to the client, the very changes the client's
    // "Cambios en tu web" lists, at the same time and in the client's words.
    void historialComoLoVeElCliente()
    {
        const Json historial = pedirNegocio(*jefe, QStringLiteral("/proyectos/31/codigo/historial"));
        // The list is copied out because the answer around it is a temporary.
        const Json cambios = json::lista(json::en(pedirNegocio(*cliente, QStringLiteral("/servicios/101")), "servicio"), "historial_web");
        QStringList visibles;
        // What the client gets to read of an entry is its note when there is one and its title
        // otherwise, so a technical title with a note is compared by the note. An entry marked
        // internal is left out even if it is also marked visible.
        for (const Json& h : json::lista(historial, "historial"))
            if (json::verdad(h, "visible") && !json::verdad(h, "interno"))
                visibles << json::texto(h, "fecha") + QStringLiteral(" · ")
                                + (json::texto(h, "nota").isEmpty() ? json::texto(h, "titulo") : json::texto(h, "nota"));
        QStringList delCliente;
        for (const Json& c : cambios)
            delCliente << json::texto(c, "fecha") + QStringLiteral(" · ") + json::texto(c, "titulo");
        // Two empty lists would be equal; this makes sure there is something to compare.
        QVERIFY(!delCliente.isEmpty());
        // Lists are compared in order, so the same changes sorted differently on the two pages
        // fail too.
        QCOMPARE(visibles, delCliente);
    }

    // The team's "Todos" lists every payment, each as its client sees it, and every payment a page of the
    // team's set shows by its id.
    void todosLosPagos()
    {
        const Json todos = pedirNegocio(*jefe, QStringLiteral("/pagos"));
        // Indexed by id as text, the form in which both the client's rows and the search below
        // look payments up.
        QHash<QString, Json> enTodos;
        for (const Json& p : json::lista(todos, "pagos"))
            enTodos.insert(json::comoTexto(json::en(p, "id")), p);
        const QString negocio = json::texto(json::mapa(cliente->usuario(), "cuenta"), "nombre");
        int delCliente = 0;
        const Json suyos = pedirNegocio(*cliente, QStringLiteral("/pagos"));
        for (const Json& p : json::lista(suyos, "pagos")) {
            const QString id = json::comoTexto(json::en(p, "id"));
            QVERIFY2(enTodos.contains(id), qPrintable(QStringLiteral("falta el pago %1 del cliente").arg(id)));
            // A copy, because `cliente` is erased from it before comparing and `enTodos` is needed
            // intact by the search further down.
            Json suyo = enTodos.value(id);
            QCOMPARE(json::texto(suyo, "cliente"), negocio);
            // The client's name is the one difference allowed between the two rows; once it is
            // gone, they have to be identical field by field.
            suyo.erase("cliente");
            QCOMPARE(QString::fromStdString(suyo.dump()), QString::fromStdString(p.dump()));
            ++delCliente;
        }
        // Keeps the loop above from passing on an empty or nearly empty list.
        QVERIFY(delCliente > 5);
        QStringList faltan;
        QSet<QString> vistos;
        // A `std::function` rather than a plain lambda, since the body calls itself by name.
        // `clave` is the key under which the value was found, which is how a payment is recognised
        // without knowing the page's layout.
        std::function<void(const Json&, const std::string&, const QString&)> buscar = [&](const Json& j, const std::string& clave, const QString& ruta) {
            if (j.is_object()) {
                // An object counts as a payment when it sits under "pagos" or "pago" and has a
                // whole number as id. `vistos` keeps an id that appears on several pages from
                // being reported more than once, so the page named is the first where it was met.
                if ((clave == "pagos" || clave == "pago") && json::entero(j, "id")) {
                    const QString id = json::comoTexto(json::en(j, "id"));
                    if (!enTodos.contains(id) && !vistos.contains(id)) {
                        vistos.insert(id);
                        faltan << id + QStringLiteral(" (") + ruta + QLatin1Char(')');
                    }
                }
                // The search goes on inside an object that was itself a payment, with the inner
                // key as the new `clave`.
                for (const auto& [k, v] : j.items())
                    buscar(v, k, ruta);
            } else if (j.is_array()) {
                // Elements inherit the key of their list: in "pagos": [{"id": 880}] the object is
                // visited with "pagos", and without that it would not be recognised.
                for (const Json& v : j)
                    buscar(v, clave, ruta);
            }
        };
        // Stored entries whose key is not a path are skipped. The search starts with an empty key,
        // so the answer as a whole is not taken for a payment.
        for (const auto& [ruta, respuesta] : jefe->datos().items())
            if (ruta.starts_with('/'))
                buscar(respuesta, std::string(), json::q(ruta));
        QVERIFY2(faltan.isEmpty(), qPrintable(faltan.join(QStringLiteral(", "))));
    }

    // A payment a service's page shows is one record of the payments list, with the same amount, state and
    // day, and the service's tab lists every record of that list that is the service's: no payment lives
    // on one screen only.
    void cadaPagoEsUnoDeLaLista_data()
    {
        // The row carries the set's name and not the server, which the test picks from the name.
        QTest::addColumn<QString>("conjunto");
        QTest::newRow("cliente") << QStringLiteral("cliente");
        QTest::newRow("jefe") << QStringLiteral("jefe");
    }
    void cadaPagoEsUnoDeLaLista()
    {
        QFETCH(QString, conjunto);
        QStringList fallos;
        // An exception is matched by the start of the line, that is page, section and name. It
        // holds whatever the amount, state or day of that row, and for both sets.
        for (const QString& f : pagosSueltos(conjunto == QLatin1String("jefe") ? *jefe : *cliente))
            if (std::none_of(kVariosPagos.begin(), kVariosPagos.end(), [&f](const QString& k) { return f.startsWith(k); }))
                fallos << f;
        QVERIFY2(fallos.isEmpty(), qPrintable(pruebas::avisarCadaUna(fallos)));
    }
};

// The class with `Q_OBJECT` is declared in this source file and not in a header, so the generated
// moc file has to be included after it; without that include the class's meta-object would be
// undefined at link time.
QTEST_MAIN(PruebaDemoNegocio)
#include "prueba_demo_negocio.moc"
