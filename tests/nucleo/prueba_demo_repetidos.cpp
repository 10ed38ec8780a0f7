// One person, one event or one state of the demonstration reads the same on every page and in both data
// sets, also where no id ties the copies, and a time a text tells follows its moment on any clock.
#include <QtTest>

#include <QHash>

#include <algorithm>

#include <ctime>

#include "conjuntos_demo.h"
#include "demo/demo.h"
#include "demo/repetidos.h"
#include "fechas.h"
#include "pantallas/negocio/bandeja.h"
#include "soporte.h"

namespace {

// The answers of a set whose request key starts with `ruta`, by key.
QList<std::pair<QString, const Json*>> respuestasDe(const Json& datos, QLatin1String ruta)
{
    // The pointers lead into the document passed in, so the list is good only while that document
    // lives unchanged. The match is on the start of the key: "/equipo/bandeja" also takes
    // "/equipo/bandeja?refrescar=1" and longer paths, and a caller that wants fewer has to filter
    // by itself.
    QList<std::pair<QString, const Json*>> r;
    for (const auto& [clave, respuesta] : datos.items())
        if (json::q(clave).startsWith(ruta))
            r.append({json::q(clave), &respuesta});
    return r;
}

// The team's inbox: an item the inbox groups by where it came from (a web form, WhatsApp, e-mail, any
// other channel) wears in its pill the name of the group it is counted under, so that the chip
// "Telegram (1)" shows an item labelled "Telegram". Requests and quotes wear their state instead.
QStringList pildorasAjenas(const Json& datos)
{
    // One line for each item at odds, with its request key, its index in the list, the label it
    // wears and the group it counts in. An empty list means that all agree.
    QStringList r;
    for (const auto& [clave, bandeja] : respuestasDe(datos, QLatin1String("/equipo/bandeja"))) {
        const Json& items = json::lista(*bandeja, "items");
        for (size_t i = 0; i < items.size(); ++i) {
            // The group is asked of origenBandeja and not of a table kept here, so the check
            // follows the inbox's own grouping, also for a channel that goes under its own name,
            // such as Telegram.
            const QString grupo = origenBandeja(json::texto(items[i], "origen")).grupo;
            if (grupo == QLatin1String("Peticiones") || grupo == QLatin1String("Presupuestos"))
                continue;
            // An item with no label is let be: it claims nothing that could differ from its group.
            if (const QString etiqueta = json::texto(items[i], "etiqueta"); !etiqueta.isEmpty() && etiqueta != grupo)
                r << QStringLiteral("%1 items.%2: dice «%3» y cuenta en «%4»").arg(clave).arg(i).arg(etiqueta, grupo);
        }
    }
    return r;
}

// An account's page in the console lists every service the client's page lists (by name): one list of
// what the account has contracted, whatever its state.
QStringList serviciosQueFaltan(const Json& datos)
{
    // The comparison goes one way. A service that only the console lists is not reported; one that
    // the client's page lists and the console lacks is.
    QStringList r;
    // Anchored at both ends, so that only the page of one account passes: "/admin/cuentas/12"
    // gives the id 12, while a deeper path or a key with a query is passed over although it starts
    // the same way.
    static const QRegularExpression cuenta(QStringLiteral("^/admin/cuentas/(\\d+)$"));
    for (const auto& [clave, respuesta] : respuestasDe(datos, QLatin1String("/admin/cuentas/"))) {
        const QRegularExpressionMatch m = cuenta.match(clave);
        if (!m.hasMatch())
            continue;
        // The id taken from the console's key builds the key of the client's page in the same set:
        // 12 leads to "/equipo/clientes/12". Where the set has no such page there is nothing to
        // compare, and the account is skipped.
        const auto ficha = datos.find(json::s(QStringLiteral("/equipo/clientes/") + m.captured(1)));
        if (ficha == datos.end())
            continue;
        // Names are gathered first and compared exactly, capitals and accents included. Two
        // services with the same name count as one here, so a missing second copy does not show.
        QSet<QString> tiene;
        for (const Json& s : json::lista(json::mapa(*respuesta, "cuenta"), "servicios"))
            tiene << json::texto(s, "nombre");
        for (const Json& s : json::lista(json::mapa(*ficha, "cliente"), "servicios"))
            if (!tiene.contains(json::texto(s, "nombre")))
                r << QStringLiteral("%1: falta «%2», que la ficha del cliente lista").arg(clave, json::texto(s, "nombre"));
    }
    return r;
}

// Runs the comparison for the small sets of casos. The client's set is tied to account 12, which
// is why expected lines there read «12 Pau Vidal» and why its "/cuenta" is compared with
// "/admin/cuentas/12" of the other set; the second set has an empty account, so its own "/cuenta"
// is tied to no client.
QStringList contradiccionesDe(const Json& cliente, const Json& jefe, const QStringList& personas)
{
    return demo::contradicciones({{QStringLiteral("cliente"), &cliente, QStringLiteral("12")}, {QStringLiteral("jefe"), &jefe, {}}},
                                 personas);
}

// The clock of this process set to `zona` while it lives.
class Zona {
public:
    // Takes note of the TZ in force before the body replaces it; the member is initialised first,
    // so the old value is not lost. The change holds for the whole process, not just for the
    // scope's own code, so two of these should be nested and never overlap in another way.
    explicit Zona(const QByteArray& zona)
        : antes_(qgetenv("TZ"))
    {
        qputenv("TZ", zona);
        // The C library keeps the zone it last read; this call makes it take up the new TZ, so
        // that local times computed from here on are in it.
        tzset();
    }
    ~Zona()
    {
        // qgetenv gives an empty array when TZ was not set. The variable is then removed and not
        // set to nothing, because an empty TZ is not the same as none: the C library may read it
        // as UTC and not as the machine's zone.
        if (antes_.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", antes_);
        // The restored zone needs its own tzset, or the checks that run next would still be on the
        // clock of this one.
        tzset();
    }
    // A copy would put the old TZ back a second time, when the first one ends and again at its own
    // end, so copying is ruled out.
    Zona(const Zona&) = delete;
    Zona& operator=(const Zona&) = delete;

private:
    // The value of TZ when the object was made; empty if there was none.
    QByteArray antes_;
};

} // namespace

// Checks that the demonstration's two sets of answers, the client's and the team's, do not
// contradict themselves or each other. Each finder returns one line of text per fault and an empty
// list when there is none. Most finders are first run on small hand-written answers, in the slots
// with a _data twin, to show what they catch and what they let pass, and then on the shipped sets,
// where nothing may be found. QtTest runs each private slot by itself, so no check depends on
// another having run.
class PruebaDemoRepetidos : public QObject {
    Q_OBJECT
    // Both shipped sets as the app receives them, loaded once for the checks that read them as they stand.
    std::optional<ServidorDemo> cliente_;
    std::optional<ServidorDemo> jefe_;
    bool cargados()
    {
        // Loads on the first call and answers from the kept sets afterwards; the load has
        // succeeded when its error text is empty. A failed load is tried again by the next check.
        // Callers must verify the result before they use the two optionals. Being outside the
        // slots, this is not run as a test.
        return (cliente_ && jefe_) || pruebas::cargarConjuntos(cliente_, jefe_).isEmpty();
    }

private Q_SLOTS:
    // Both shipped sets, as the app receives them, read on Madrid's clock and on one far from it.
    void ambosConjuntos_data()
    {
        // The name given to TZ. In the season of the data the two zones are six hours apart, so a
        // text with an hour fixed for Madrid agrees with its moment in the first row and not in
        // the second.
        QTest::addColumn<QByteArray>("zona");
        QTest::newRow("Madrid") << QByteArrayLiteral("Europe/Madrid");
        QTest::newRow("Nueva York") << QByteArrayLiteral("America/New_York");
    }
    // Compares the whole of both shipped sets. It loads its own copies and not the shared ones, so
    // that they are made as well as read on the clock of the row.
    void ambosConjuntos()
    {
        QFETCH(QByteArray, zona);
        // This has to come before the load and live to the end of the function: texts with an hour
        // and the moments they are compared with must be read on one and the same clock.
        const Zona reloj(zona);
        std::optional<ServidorDemo> cliente;
        std::optional<ServidorDemo> jefe;
        // The loader answers with its error text, so comparing with an empty string puts the cause
        // in the failure message.
        QCOMPARE(pruebas::cargarConjuntos(cliente, jefe), QString());
        // The account's id is read from the signed-in user of the client's set and turned to text.
        // It ties that set's "/cuenta" to the pages the team's set has for the same client.
        const QString cuenta = json::comoTexto(json::en(json::mapa(cliente->usuario(), "cuenta"), "id"));
        // Names of the people that the facts of either set speak of. They are the ones followed by
        // name through any page, as pages such as bookings and orders carry no id that ties one
        // person's copies.
        QStringList personas;
        for (const QString& conjunto : {QStringLiteral("cliente"), QStringLiteral("jefe")})
            personas << demo::personasDeHechos(demo::hechosDelConjunto(conjunto));
        // With no names the comparison below would follow nobody and pass for the wrong reason;
        // this stops it when the facts could not be read or are nearly empty.
        QVERIFY(personas.size() > 3);
        // Both sets go into one call, so that a copy in one is held against a copy in the other
        // and not only against those beside it. The second has no account of its own, hence the
        // empty id.
        const QStringList d = demo::contradicciones({{QStringLiteral("cliente"), &cliente->datos(), cuenta},
                                                     {QStringLiteral("jefe"), &jefe->datos(), {}}},
                                                    personas);
        // Each one on its own line: the failure message alone is cut short.
        for (const QString& linea : d)
            qWarning("%s", qPrintable(linea));
        // The message gives how many there are and the first of them. value(0) is an empty string
        // on an empty list, where an index would be out of range.
        QVERIFY2(d.isEmpty(), qPrintable(QStringLiteral("%1 contradicciones, la primera: ").arg(d.size()) + d.value(0)));
    }

    // The team's pages name only the clients its client list holds, and only services their pages hold.
    void clientesDelEquipo_data()
    {
        // The answers of one set as JSON text, and the starts of the lines that must be found, in
        // order; an empty list means that nothing may be found.
        QTest::addColumn<QByteArray>("respuestas");
        QTest::addColumn<QStringList>("fallos");
        // The head that the rows share: a client list with La Espiga alone, id 12, and its page
        // with one service, 103, «Redes sociales: Instagram». It has no braces around it, since
        // each row adds its own answers.
        const QByteArray lista = R"("/equipo/clientes":{"clientes":[{"id":12,"nombre":"La Espiga"}]},)"
                                 R"("/equipo/clientes/12":{"cliente":{"servicios":[{"id":103,"nombre":"Redes sociales: Instagram"}]}})";
        // Puts the braces round the shared head and the row's own part, so that part has to begin
        // with a comma. Left out, the last argument means that the row expects no findings.
        const auto fila = [&](const char* nombre, const char* resto, QStringList fallos = {}) {
            QTest::newRow(nombre) << QByteArray("{" + lista + resto + "}") << fallos;
        };
        fila("un cliente de la lista y un servicio suyo", R"(,"/r":{"clientes":[{"cuenta":"La Espiga","contratacion_id":103}]})");
        // One line is expected and not two: once the client is unknown, its service 318 is not
        // reported as well.
        fila("un cliente que no está", R"(,"/r":{"clientes":[{"cuenta":"Taller Ferrer","contratacion_id":318}]})",
             {QStringLiteral("/r clientes.*.cuenta: «Taller Ferrer» no está")});
        // The client is on the list, but its page holds 103 and not 214, so the id of the service
        // gives it away.
        fila("un servicio que su página no tiene", R"(,"/r":{"filas":[{"cliente":"La Espiga","servicio_id":214}]})",
             {QStringLiteral("/r filas.*.cliente: el servicio 214 no es de «La Espiga»")});
        // Here no id ties the service, only its name, which is looked for among the names on the
        // client's page.
        fila("un servicio que el cliente no tiene, por su nombre", R"(,"/r":{"horas":[{"cliente":"La Espiga","servicio":"Web de la espiga"}]})",
             {QStringLiteral("/r horas.*.cliente: «Web de la espiga» no es un servicio de «La Espiga»")});
        // Both forms count as service 103: the part before the colon alone, and the full name with
        // other capitals.
        fila("un servicio suyo por su nombre, entero o corto",
             R"(,"/r":{"horas":[{"cliente":"La Espiga","servicio":"Redes sociales"},{"cliente":"La Espiga","servicio":"redes sociales: instagram"}]})");
        fila("una clave que dice otra cosa", R"(,"/servicios/7":{"servicio":{"codigo":{"cliente":"todo"}}})");
    }
    void clientesDelEquipo()
    {
        QFETCH(QByteArray, respuestas);
        QFETCH(QStringList, fallos);
        // The finder gets one set alone: the client list and the pages it is held against are in
        // the same answers.
        const QStringList d = demo::clientesAjenos(json::leer(respuestas));
        // The count comes first. It catches findings too many or too few, and as the check returns
        // on failure, the index in the loop below stays in range.
        QCOMPARE(d.size(), fallos.size());
        for (qsizetype i = 0; i < fallos.size(); ++i)
            QVERIFY2(d[i].startsWith(fallos[i]), qPrintable(d[i]));
    }
    // The same finder on the shipped team's set. The client's set is loaded with it because the
    // loader fills both, but only the team's pages name clients this way.
    void clientesDelEquipoEnElConjunto()
    {
        std::optional<ServidorDemo> cliente;
        std::optional<ServidorDemo> jefe;
        QCOMPARE(pruebas::cargarConjuntos(cliente, jefe), QString());
        const QStringList d = demo::clientesAjenos(jefe->datos());
        // Printed one by one, since the check that follows shows only the first.
        for (const QString& linea : d)
            qWarning("%s", qPrintable(linea));
        QVERIFY2(d.isEmpty(), qPrintable(d.value(0)));
    }

    // The inbox lists a request while the client's word is the last a person said, with that message's
    // words and time.
    void bandeja_data()
    {
        QTest::addColumn<QByteArray>("respuestas");
        QTest::addColumn<QStringList>("fallos");
        // The thread is left open after its second message, so that a row can add a third before
        // closing it. The client writes at 08:15 and an agent answers at 08:16.
        const QByteArray hilo = R"("/peticiones/5":{"peticion":{"mensajes":[)"
                                R"({"autor":"cliente","texto":"¿Podéis?","fecha":"2026-11-23T08:15:00+01:00"},)"
                                R"({"autor":"agente","texto":"Recibido.","fecha":"2026-11-23T08:16:00+01:00"})";
        // Closes the list of messages, the request and its answer.
        const QByteArray fin = R"(]}})";
        // The inbox row that agrees with the thread: the client's words and 08:15, not the agent's
        // 08:16. Its key has a query, which must not keep the finder from reading it.
        const QByteArray fila = R"("/equipo/bandeja?refrescar=1":{"items":[{"origen":"peticion","id":5,"texto":"¿Podéis?","fecha":"2026-11-23T08:15:00+01:00"}]})";
        // An agent is not a person, so its answer at 08:16 does not end the wait and the request
        // is rightly in the inbox.
        QTest::newRow("espera: un agente contestó después")
            << QByteArray("{" + hilo + fin + "," + fila + "}") << QStringList{};
        // With a message of the team on the 24th, the last word of a person is no longer the
        // client's, and a row that is still in the inbox is a fault.
        QTest::newRow("contestó el equipo")
            << QByteArray("{" + hilo + R"(,{"autor":"equipo","texto":"Hecho.","fecha":"2026-11-24T09:40:00+01:00"})" + fin + "," + fila + "}")
            << QStringList{QStringLiteral("/equipo/bandeja?refrescar=1 items.0 (petición 5): la última palabra es del equipo")};
        // The words are right but the row says 09:40 of the 24th where the client's message is of
        // 08:15 on the 23rd, so only the date is reported.
        QTest::newRow("la hora de otro mensaje")
            << QByteArray("{" + hilo + fin + R"(,"/equipo/bandeja":{"items":[{"origen":"peticion","id":5,"texto":"¿Podéis?","fecha":"2026-11-24T09:40:00+01:00"}]}})")
            << QStringList{QStringLiteral("/equipo/bandeja items.0 (petición 5): su fecha")};
        // Three items and two findings: the first has other words than the message, the second is
        // a request whose thread the set does not hold, and the third comes from the web and has
        // no thread to be held against.
        QTest::newRow("el texto de otro mensaje, y una petición sin hilo")
            << QByteArray("{" + hilo + fin + R"(,"/equipo/bandeja":{"items":[{"origen":"peticion","id":5,"texto":"Otra cosa","fecha":"2026-11-23T08:15:00+01:00"},)"
                                             R"({"origen":"peticion","id":6},{"origen":"web","id":"w-1"}]}})")
            << QStringList{QStringLiteral("/equipo/bandeja items.0 (petición 5): su texto"), QStringLiteral("/equipo/bandeja items.1 (petición 6): ninguna")};
    }
    // Expected lines give just the start of each finding, up to the part that tells the kinds
    // apart; on failure the message shows all the findings in full.
    void bandeja()
    {
        QFETCH(QByteArray, respuestas);
        QFETCH(QStringList, fallos);
        const QStringList d = demo::bandejaQueNoEspera(json::leer(respuestas));
        QVERIFY2(pruebas::empiezanComo(d, fallos), qPrintable(d.join(u'\n')));
    }
    // Read from the shared copy of the team's set, because the inbox of the team is there. No
    // fixed clock is needed: the row and its message are both in the same answers.
    void bandejaEnElConjunto()
    {
        QVERIFY(cargados());
        const QStringList d = demo::bandejaQueNoEspera(jefe_->datos());
        QVERIFY2(d.isEmpty(), qPrintable(pruebas::avisarCadaUna(d)));
    }

    // A request is with the one its thread assigns it to, among those the assignment sheet offers, and the
    // home page and the zone boards show that one as its holder.
    void asignados_data()
    {
        // The answers of one set, and the start of each line that must be found.
        QTest::addColumn<QByteArray>("respuestas");
        QTest::addColumn<QStringList>("fallos");
        // The assignment sheet offers people and agents in two lists: people are known by a
        // number, 6 for Lucía Romero, and agents by a text, "iker". A thread says which kind it
        // means in asignado_tipo.
        const QByteArray hoja = R"("/equipo/asignables":{"personas":[{"id":6,"nombre":"Lucía Romero"}],"agentes":[{"ref":"iker","nombre":"Iker"}]})";
        // What the pages show as holder, by name only: a zone board with request 602, and the home
        // page with 602 and 605.
        const QByteArray tablero = R"("/equipo/tablero?zona=sur":{"tablero":{"necesitan_persona":[{"id":602,"responsable":"Lucía Romero"}]}},)"
                                   R"("/inicio":{"abiertas":[{"id":602,"responsable":"Lucía Romero"},{"id":605,"responsable":"Iker"}]})";
        // The thread of 602 leads to person 6, who is Lucía Romero on the sheet, and that of 605
        // to the agent iker, who is Iker; the boards name the same two, so nothing is found.
        QTest::newRow("cada una con quien la lleva")
            << QByteArray("{" + hoja + "," + tablero + R"(,"/peticiones/602":{"peticion":{"asignado_tipo":"persona","asignado_ref":6}},)"
                          R"("/peticiones/605":{"peticion":{"asignado_tipo":"agente","asignado_ref":"iker"}}})")
            << QStringList{};
        // The thread gives 602 to person 2, who is Marta, while two pages name Lucía Romero. Each
        // page gets a line of its own, so the place to correct can be seen. Request 605 has no
        // thread in this row and is not reported.
        QTest::newRow("el hilo la da a otra persona que los tableros")
            << QByteArray(R"({"/equipo/asignables":{"personas":[{"id":2,"nombre":"Marta"},{"id":6,"nombre":"Lucía Romero"}]},)" + tablero
                          + R"(,"/peticiones/602":{"peticion":{"asignado_tipo":"persona","asignado_ref":2}}})")
            << QStringList{QStringLiteral("/peticiones/602: la lleva «Marta», y /equipo/tablero?zona=sur tablero.necesitan_persona.0 dice «Lucía Romero»"),
                           QStringLiteral("/peticiones/602: la lleva «Marta», y /inicio abiertas.0 dice «Lucía Romero»")};
        // The agent's ref is not on the sheet, so there is no name to compare with the pages: the
        // one finding is about the assignment itself, and the «Iker» of the home page adds no
        // second line.
        QTest::newRow("un agente que la hoja no ofrece")
            << QByteArray("{" + hoja + "," + tablero + R"(,"/peticiones/605":{"peticion":{"asignado_tipo":"agente","asignado_ref":"whatsapp-forma"}}})")
            << QStringList{QStringLiteral("/peticiones/605: la asigna a agente «whatsapp-forma»")};
    }
    void asignados()
    {
        QFETCH(QByteArray, respuestas);
        QFETCH(QStringList, fallos);
        const QStringList d = demo::asignadosQueDiscrepan(json::leer(respuestas));
        QVERIFY2(pruebas::empiezanComo(d, fallos), qPrintable(d.join(u'\n')));
    }
    // Threads, sheet and boards all belong to the team's side, so only that set is read.
    void asignadosEnElConjunto()
    {
        QVERIFY(cargados());
        const QStringList d = demo::asignadosQueDiscrepan(jefe_->datos());
        QVERIFY2(d.isEmpty(), qPrintable(pruebas::avisarCadaUna(d)));
    }

    // A message from the web in a customer's history is a contact the contacts list holds: the same person,
    // words and time. A message there with no contact is a record one list lacks.
    void historialDeLaWeb()
    {
        QVERIFY(cargados());
        const Json& d = cliente_->datos();
        // The key is taken whole, with its query: the list with contacts in any state, so that one
        // already closed still counts as the source of a message.
        const Json& contactos = json::lista(json::mapa(d, "/contactos?estado=todos"), "contactos");
        // Stops here if the key is missing or its list is empty, as each message would otherwise
        // be reported for that one reason.
        QVERIFY(!contactos.empty());
        QStringList fallos;
        // Counts the messages looked at. The check at the end needs at least one, so that it
        // cannot pass because the history was empty or its type was renamed.
        int vistos = 0;
        // The slash at the end keeps out the list "/negocio/clientes" itself, which has no
        // person's card, and takes the cards below it.
        for (const auto& [clave, tarjeta] : respuestasDe(d, QLatin1String("/negocio/clientes/"))) {
            const Json& persona = json::mapa(*tarjeta, "persona");
            for (const Json& h : json::lista(persona, "historial")) {
                // The history holds other kinds of entry too, which did not come through the web
                // and have no contact to match.
                if (json::texto(h, "tipo") != QLatin1String("mensaje"))
                    continue;
                ++vistos;
                // A contact matches only if person, words and time all do; two out of three would
                // let a message pass on the strength of another contact.
                const bool esta = std::any_of(contactos.begin(), contactos.end(), [&](const Json& c) {
                    // Someone who left no name is known in the history by the e-mail address, so a
                    // contact with an empty name is matched by its e-mail against the card's name.
                    // Where there is a name, capitals do not matter.
                    const bool quien = json::texto(c, "nombre").isEmpty()
                                         ? json::texto(c, "email") == json::texto(persona, "nombre")
                                         : json::texto(c, "nombre").compare(json::texto(persona, "nombre"), Qt::CaseInsensitive) == 0;
                    // Both dates are compared as text. The same moment written with another offset
                    // would therefore not match: the two lists have to write it alike.
                    return quien && json::texto(c, "mensaje") == json::texto(h, "texto") && json::texto(c, "fecha") == json::texto(h, "fecha");
                });
                if (!esta)
                    fallos << QStringLiteral("%1 %2: «%3» (%4) no es un contacto de la web")
                                  .arg(clave, json::texto(persona, "nombre"), json::texto(h, "texto"), json::texto(h, "fecha"));
            }
        }
        // At least one message must have been compared for the empty list of faults to mean
        // something.
        QVERIFY(vistos > 0);
        QVERIFY2(fallos.isEmpty(), qPrintable(pruebas::avisarCadaUna(fallos)));
    }

    // A booking the web asked for, answered and still to come, is among the business's bookings on the day it
    // asked for; and the customer's row counts it once.
    void reservasPedidasPorLaWeb()
    {
        // Works on the client's set alone, where the contacts, the bookings and the customers of
        // the business are three answers that tell of the same request.
        QVERIFY(cargados());
        const Json& d = cliente_->datos();
        // The business's bookings, taken once and searched for every contact below.
        const Json& reservas = json::lista(json::mapa(d, "/reservas"), "reservas");
        QStringList fallos;
        // Requests that passed the filter; none would make the check empty, which the end guards
        // against.
        int vistas = 0;
        for (const Json& c : json::lista(json::mapa(d, "/contactos?estado=todos"), "contactos")) {
            // Empty when the contact has no date for the event or one that cannot be read; such a
            // contact asks for no day and is skipped below.
            const std::optional<QDateTime> dia = leerFecha(json::texto(c, "fecha_evento"));
            // Left out are contacts of another kind, lost ones, those with no readable day and
            // those whose day is past. The comparison is by day, so a request for today still
            // counts. The test for a missing date has to stand before the one that reads it.
            if (json::texto(c, "tipo") != QLatin1String("reserva") || json::texto(c, "estado") == QLatin1String("perdido") || !dia
                || dia->date() < QDate::currentDate())
                continue;
            ++vistas;
            // A booking answers the request if it has the name, whatever its capitals, and the
            // same day, and is not cancelled. The day is the first ten characters of each text:
            // "2026-11-24T21:00:00+01:00" gives "2026-11-24", so the machine's clock cannot move
            // it to the day before or after. The hour may differ.
            const auto suya = [&](const Json& r) {
                return json::texto(r, "nombre").compare(json::texto(c, "nombre"), Qt::CaseInsensitive) == 0
                    && json::texto(r, "inicio").left(10) == json::texto(c, "fecha_evento").left(10) && json::texto(r, "estado") != QLatin1String("cancelada");
            };
            if (std::none_of(reservas.begin(), reservas.end(), suya))
                fallos << QStringLiteral("%1 pidió por la web para el %2 y no está entre las reservas")
                              .arg(json::texto(c, "nombre"), json::texto(c, "fecha_evento"));
            // The customer's row is found by name. A customer with no row is not reported here,
            // and someone with two requests to come is checked once for each, so the same fault
            // can be printed twice.
            for (const Json& p : json::lista(json::mapa(d, "/negocio/clientes"), "personas"))
                if (json::texto(p, "nombre").compare(json::texto(c, "nombre"), Qt::CaseInsensitive) == 0)
                    if (const qint64 n = json::entero(p, "reservas").value_or(0);
                        n != std::count_if(reservas.begin(), reservas.end(), [&](const Json& r) {
                            // Counts every booking under that name, also past and cancelled ones,
                            // unlike the search above, which wants one on a given day. The row has
                            // to say that total; a row with no number stands for 0 and so agrees
                            // only with a customer who has no bookings.
                            return json::texto(r, "nombre").compare(json::texto(c, "nombre"), Qt::CaseInsensitive) == 0;
                        }))
                        fallos << QStringLiteral("%1 cuenta %2 reservas en su fila").arg(json::texto(c, "nombre")).arg(n);
        }
        // At least one request to come must have been compared. The days are held against today's
        // date, so this also fails if the set no longer has one ahead.
        QVERIFY(vistas > 0);
        QVERIFY2(fallos.isEmpty(), qPrintable(pruebas::avisarCadaUna(fallos)));
    }

    // What the activity log says a team member did happened while they were in: no later than their last
    // access on the team's list.
    void actividadTrasElUltimoAcceso()
    {
        // Both the list of people and the log are in the team's set, and they are tied by the
        // person's name, since that is what the log's rows are read by here.
        QVERIFY(cargados());
        const Json& d = jefe_->datos();
        // Last access by name. Someone with none, or with one that cannot be read, gets no entry,
        // and their rows in the log are passed over below: here there is no moment to hold them
        // against.
        QHash<QString, QDateTime> acceso;
        for (const Json& p : json::lista(json::mapa(d, "/equipo/personas"), "personas"))
            if (const std::optional<QDateTime> cuando = leerFecha(json::texto(p, "ultimo_acceso")))
                acceso.insert(json::texto(p, "nombre"), *cuando);
        // Without one entry every row of the log would be skipped.
        QVERIFY(!acceso.isEmpty());
        QStringList fallos;
        int vistas = 0;
        // Takes the log under any of its keys, with or without a filter in the query, so the same
        // row may be looked at more than once.
        for (const auto& [clave, respuesta] : respuestasDe(d, QLatin1String("/equipo/actividad"))) {
            for (const Json& f : json::lista(*respuesta, "filas")) {
                const QString quien = json::texto(f, "persona");
                const std::optional<QDateTime> cuando = leerFecha(json::texto(f, "fecha"));
                // Only acts of people count. Rows of another kind, with no readable date or by
                // someone with no known access are left out.
                if (json::texto(f, "quien") != QLatin1String("persona") || !cuando || !acceso.contains(quien))
                    continue;
                ++vistas;
                // Compared as moments, so the offsets they are written with do not matter. The
                // same moment is allowed: the act may itself be the last access.
                if (*cuando > acceso.value(quien))
                    fallos << QStringLiteral("%1: «%2» de %3 a las %4, después de su último acceso (%5)")
                                  .arg(clave, json::texto(f, "texto"), quien, json::texto(f, "fecha"), acceso.value(quien).toString(Qt::ISODate));
            }
        }
        // Fails if the log held no row that could be compared, as after a change of name in either
        // list.
        QVERIFY(vistas > 0);
        QVERIFY2(fallos.isEmpty(), qPrintable(pruebas::avisarCadaUna(fallos)));
    }

    // A post of the latest published list is the calendar's post, on one of its networks and at its moment;
    // a post published since the list's oldest row has a row for each of its networks.
    void publicados_data()
    {
        // The answers of one set and the findings, written in full: this finder's lines are
        // compared whole and not by their start.
        QTest::addColumn<QByteArray>("respuestas");
        QTest::addColumn<QStringList>("fallos");
        // Shared by the rows and placed inside the answer of the service, so it has no braces of
        // its own. A was published on 13 November on two networks, B on the 1st on one, and C is
        // only programmed and can have no row among the published.
        const QByteArray calendario = R"("calendario": {"items": [
            {"titulo": "A", "estado": "publicada", "cuando": "2026-11-13T10:00:00+01:00", "redes": ["Instagram", "Facebook"]},
            {"titulo": "B", "estado": "publicada", "cuando": "2026-11-01T10:00:00+01:00", "redes": ["Instagram"]},
            {"titulo": "C", "estado": "programada", "cuando": "2026-11-30T10:00:00+01:00", "redes": ["Instagram"]}]})";
        // The oldest row is D's, of 6 November. A is later than that and lacks its Instagram row;
        // B, of the 1st, is older and not asked for. D itself is on no calendar entry. That makes
        // two findings, first the rows and then the calendar.
        QTest::newRow("una red sin su fila, y un post que el calendario no tiene")
            << QByteArray(R"({"/servicios/5/redes": {)" + calendario + R"(, "publicados": [
                   {"titulo": "A", "red": "Facebook", "cuando": "2026-11-13T10:00:00+01:00"},
                   {"titulo": "D", "red": "TikTok", "cuando": "2026-11-06T12:00:00+01:00"}]}})")
            << QStringList{QStringLiteral("/servicios/5/redes publicados.1 «D» en TikTok: el calendario no lo tiene publicado"),
                           QStringLiteral("/servicios/5/redes calendario «A» en Instagram: publicado y sin su fila en publicados")};
        // One row can be wrong twice, and both are told: TikTok is not among A's networks, and
        // 11:00 is not its 10:00. The missing rows of Instagram and Facebook are not reported, as
        // the calendar's 10:00 is before the oldest row, which is this one at 11:00.
        QTest::newRow("otra red y otra hora")
            << QByteArray(R"({"/servicios/5/redes": {)" + calendario + R"(, "publicados": [
                   {"titulo": "A", "red": "TikTok", "cuando": "2026-11-13T11:00:00+01:00"}]}})")
            << QStringList{QStringLiteral("/servicios/5/redes publicados.0 «A» en TikTok: el calendario lo publica en Instagram, Facebook"),
                           QStringLiteral("/servicios/5/redes publicados.0 «A» en TikTok: publicado el 2026-11-13T11:00:00+01:00 y el calendario dice 2026-11-13T10:00:00+01:00")};
        // 09:00 in UTC is 10:00 at +01:00, so the Facebook row has the right moment though its
        // text differs. B, of 1 November, is older than the oldest row, and its absence is no
        // fault: the list holds the latest posts only.
        QTest::newRow("cada red con su fila; lo más viejo no hace falta")
            << QByteArray(R"({"/servicios/5/redes": {)" + calendario + R"(, "publicados": [
                   {"titulo": "A", "red": "Instagram", "cuando": "2026-11-13T10:00:00+01:00"},
                   {"titulo": "A", "red": "Facebook", "cuando": "2026-11-13T09:00:00Z"}]}})")
            << QStringList{};
    }
    void publicados()
    {
        QFETCH(QByteArray, respuestas);
        QFETCH(QStringList, fallos);
        // Equality covers number, order and full text at once, and the failure message shows where
        // the two lists part.
        QCOMPARE(demo::publicadosQueDiscrepan(json::leer(respuestas)), fallos);
    }
    // Each set is searched by itself and the findings are joined: the posts and the calendar they
    // are held against come in the same answer of a service.
    void publicadosEnLosConjuntos()
    {
        std::optional<ServidorDemo> cliente;
        std::optional<ServidorDemo> jefe;
        QCOMPARE(pruebas::cargarConjuntos(cliente, jefe), QString());
        QStringList d = demo::publicadosQueDiscrepan(cliente->datos());
        d << demo::publicadosQueDiscrepan(jefe->datos());
        for (const QString& linea : d)
            qWarning("%s", qPrintable(linea));
        QVERIFY2(d.isEmpty(), qPrintable(d.value(0)));
    }

    // The team's notes on one client say one way and one time to reach it.
    void preferencias_data()
    {
        // The answers of one set and the full lines expected.
        QTest::addColumn<QByteArray>("respuestas");
        QTest::addColumn<QStringList>("fallos");
        // The first sentence of the notes holds the preference, and the line after it is there to
        // show that other text in the same note does not disturb the reading.
        const QByteArray ficha = R"("/c/12":{"cliente":{"nombre":"La Espiga","notas":"Prefiere que le escribamos por WhatsApp por la mañana.\nOtra cosa."}})";
        // Each text is brought down to a way and a time of day: the notes to WhatsApp and morning,
        // the handover to a call and the afternoon. The finding names both places with what was
        // read in them.
        QTest::newRow("la nota de relevo dice otra cosa")
            << QByteArray("{" + ficha + R"(,"/r":{"l":[{"cliente":"La Espiga","texto":"El cliente prefiere que le llamemos por la tarde."}]}})")
            << QStringList{QStringLiteral("«La Espiga»: /c/12 cliente notas dice WhatsApp mañana; /r l 0 texto dice llamada tarde")};
        // Other words with the same meaning, "mejor por la mañana", come down to the same pair and
        // agree. The bar prefers a call in the afternoon, but preferences are only compared within
        // one client.
        QTest::newRow("lo mismo, y otro cliente que prefiere otra cosa")
            << QByteArray("{" + ficha + R"(,"/r":{"l":[{"cliente":"La Espiga","texto":"Prefiere WhatsApp, mejor por la mañana."},)"
                                        R"({"cliente":"Bar","texto":"Prefiere que le llamemos por la tarde."}]}})")
            << QStringList{};
    }
    // Whole lines are compared, so the way and the time read from each text are checked as well as
    // the fact that they differ.
    void preferencias()
    {
        QFETCH(QByteArray, respuestas);
        QFETCH(QStringList, fallos);
        QCOMPARE(demo::preferenciasQueDiscrepan(json::leer(respuestas)), fallos);
    }
    void preferenciasEnLosConjuntos()
    {
        std::optional<ServidorDemo> cliente;
        std::optional<ServidorDemo> jefe;
        QCOMPARE(pruebas::cargarConjuntos(cliente, jefe), QString());
        // Each set is read alone, the team's first; a preference in one is not held against one in
        // the other.
        QStringList d = demo::preferenciasQueDiscrepan(jefe->datos());
        d << demo::preferenciasQueDiscrepan(cliente->datos());
        for (const QString& linea : d)
            qWarning("%s", qPrintable(linea));
        QVERIFY2(d.isEmpty(), qPrintable(d.value(0)));
    }

    // A limit that still runs when the data were written ("hasta", "bloqueado_hasta") ends on a later day:
    // the data move by whole days, so an hour of their own day is past by the evening the set is opened.
    void plazosEnPieTodoElDia()
    {
        // Filled by the two sets in turn, so that one run names all the limits to move.
        QStringList fallos;
        for (const QString& conjunto : {QStringLiteral("cliente"), QStringLiteral("jefe")}) {
            // The set as it was written, read from the resources built into the program and not
            // through the loaded server: the loaded data have their days moved, and the rule here
            // is about the day they were written for.
            const std::optional<demo::ConjuntoEscrito> escrito = demo::leerEscrito(QStringLiteral(":/assets/demo/") + conjunto);
            QVERIFY2(escrito, qPrintable(conjunto));
            // A std::function and not a plain lambda, as it has to call itself by name. It walks
            // the whole of an answer and carries the path so far, in which list elements are all
            // written as an asterisk.
            const std::function<void(const Json&, const QString&)> revisar = [&](const Json& j, const QString& donde) {
                if (j.is_array())
                    for (const Json& e : j)
                        revisar(e, donde + QStringLiteral(".*"));
                // Ends the walk at texts, numbers and null. A list also stops here, once its
                // elements have been visited above.
                if (!j.is_object())
                    return;
                for (auto it = j.begin(); it != j.end(); ++it) {
                    const QString clave = QString::fromStdString(it.key());
                    // Takes "hasta" alone and any key that ends in "_hasta"; the underscore keeps
                    // out words that merely end in those letters. A null or a number is not a
                    // limit written as text and is passed over.
                    if ((clave == QLatin1String("hasta") || clave.endsWith(QLatin1String("_hasta"))) && it.value().is_string()) {
                        // It is a fault only with an hour in it and on the day of origin.
                        // "2026-12-26" alone has no T and passes, since a day without an hour runs
                        // to its end; an hour of that same day would be behind anyone who opens
                        // the set later in it.
                        const QString valor = json::comoTexto(it.value());
                        // The day as written: the clock of the machine that reads it does not matter here.
                        if (valor.contains(QLatin1Char('T')) && leerFecha(valor) && valor.left(10) == demo::origen().toString(Qt::ISODate))
                            fallos << QStringLiteral("%1 %2.%3 = %4").arg(conjunto, donde, clave, valor);
                    }
                    // Goes on into the value whatever its key, as a limit can be inside an object
                    // that is itself named like one.
                    revisar(it.value(), donde + QLatin1Char('.') + clave);
                }
            };
            // The walk begins at the map of answers with an empty path, so the first step in a
            // reported place is the request key.
            revisar(escrito->respuestas, {});
        }
        for (const QString& f : std::as_const(fallos))
            qWarning("%s", qPrintable(f));
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.value(0)));
    }

    // Small sets, read on New York's clock, that show each form of one thing told twice: what the check
    // finds, and what it lets be.
    void casos_data()
    {
        // Both sets are given in each row, because a contradiction may lie within one or between
        // them.
        QTest::addColumn<QByteArray>("cliente");
        QTest::addColumn<QByteArray>("jefe");
        // Each line found starts with its text, in order; empty: none found.
        QTest::addColumn<QStringList>("esperado");
        // Stands for a set with no answers, in rows where the other one tells the thing twice by
        // itself. The sets use raw strings closed by )j" because their texts may hold a
        // parenthesis followed by a quote, as "Lina (webs)" does, which would end a plain one.
        const QByteArray nada("{}");

        // The list says the 22nd and the person's page the 20th. The finding gives the kind of
        // thing, who it is, the field, and then each value with its set, its answer and the place
        // in it.
        QTest::newRow("último acceso en dos páginas")
            << nada
            << QByteArray(R"j({"/equipo/personas": {"personas": [{"id": 7, "nombre": "Jon Ibarra", "ultimo_acceso": "2026-11-22T12:30:00+01:00"}]},
                             "/admin/usuarios/7": {"usuario": {"id": 7, "nombre": "Jon Ibarra", "ultimo_acceso": "2026-11-20T12:30:00+01:00"}}})j")
            << QStringList{QStringLiteral("persona «Jon Ibarra» · ultimo_acceso: \"2026-11-22T12:30:00+01:00\" en jefe /equipo/personas personas.0; "
                                          "\"2026-11-20T12:30:00+01:00\" en jefe /admin/usuarios/7 usuario")};
        // 11:30 in UTC and 12:30 at +01:00 are one moment, so the two copies agree although their
        // texts do not.
        QTest::newRow("el mismo acceso escrito en otra zona")
            << nada
            << QByteArray(R"j({"/equipo/personas": {"personas": [{"nombre": "Jon Ibarra", "ultimo_acceso": "2026-11-22T11:30:00Z"}]},
                             "/admin/usuarios/7": {"usuario": {"nombre": "Jon Ibarra", "ultimo_acceso": "2026-11-22T12:30:00+01:00"}}})j")
            << QStringList{};
        // No last access means that the person never came in, and 240 minutes worked say that she
        // did. Iker Sanz has an empty list of hours: it claims nothing, and his absence from the
        // list of people is no finding.
        QTest::newRow("nunca ha entrado y cobra horas")
            << nada
            << QByteArray(R"j({"/equipo/personas": {"personas": [{"id": 12, "nombre": "Nerea Garmendia"}]},
                             "/equipo/cuentas": {"colaboradores": [{"user_id": 12, "nombre": "Nerea Garmendia", "horas": [{"dia": "2026-11-23", "minutos": 240}]},
                                                                  {"user_id": 41, "nombre": "Iker Sanz", "horas": []}]}})j")
            << QStringList{QStringLiteral("persona «Nerea Garmendia» · ha_entrado: false en jefe /equipo/personas personas.0; true en jefe /equipo/cuentas colaboradores.0")};
        // Writing in a thread as the team proves that Nerea came in, and it is held against the
        // other set's list. Lucía Martín writes as a client, so her message of the 20th is not
        // compared with the access of the 1st that the team's person of that name has.
        QTest::newRow("escribió en un hilo sin haber entrado")
            << QByteArray(R"j({"/peticiones/502": {"peticion": {"mensajes": [{"autor": "equipo", "nombre": "Nerea Garmendia", "fecha": "2026-11-22T12:20:00+01:00"},
                                                                          {"autor": "cliente", "nombre": "Lucía Martín", "fecha": "2026-11-20T11:00:00+01:00"}]}}})j")
            << QByteArray(R"j({"/equipo/personas": {"personas": [{"nombre": "Nerea Garmendia"}, {"nombre": "Lucía Martín", "ultimo_acceso": "2026-11-01T09:00:00+01:00"}]}})j")
            << QStringList{QStringLiteral("persona «Nerea Garmendia» · ha_entrado: true en cliente /peticiones/502")};
        // Lucía acts on the 24th after a last access on the 23rd. Marta's act at 08:12 in UTC is
        // 09:12 at +01:00, exactly her last access, and the same moment is allowed.
        QTest::newRow("actuó después de su último acceso")
            << nada
            << QByteArray(R"j({"/equipo/personas": {"personas": [{"nombre": "Lucía Romero", "ultimo_acceso": "2026-11-23T17:05:00+01:00"},
                                                                {"nombre": "Marta Aguirre Sanz", "ultimo_acceso": "2026-11-24T09:12:00+01:00"}]},
                             "/equipo/actividad?": {"filas": [{"quien": "persona", "persona": "Lucía Romero", "fecha": "2026-11-24T10:12:00+01:00"},
                                                              {"quien": "persona", "persona": "Marta Aguirre Sanz", "fecha": "2026-11-24T08:12:00Z"}]}})j")
            << QStringList{QStringLiteral("persona «Lucía Romero» · huella: \"2026-11-24T10:12:00+01:00\" en jefe /equipo/actividad? filas.0, "
                                          "después de su último acceso \"2026-11-23T17:05:00+01:00\"")};
        // Three faults of the business's staff page: Nerea has minutes but no access, Pau is not
        // in the account, and Jordi clocked in after his last access. Lucía's 08:02 has no offset
        // and gives no finding; read on New York's clock it would be 14:02 in Madrid, after her
        // 10:12, so such times are not taken as the machine's.
        QTest::newRow("ficha en la app sin haber entrado, o después de su último acceso")
            << QByteArray(R"j({"/cuenta": {"personas": [{"nombre": "Lucía Martín Ortega", "ultimo_acceso": "2026-11-24T10:12:00+01:00"},
                                                    {"nombre": "Jordi Puig", "ultimo_acceso": "2026-11-23T19:30:00+01:00"}, {"nombre": "Nerea Salas"}]},
                             "/negocio/equipo": {"equipo": [{"nombre": "Lucía Martín Ortega", "desde": "2026-11-24T08:02:00", "minutos_mes": 90},
                                                            {"nombre": "Jordi Puig", "desde": "2026-11-24T06:00:00", "minutos_mes": 7920},
                                                            {"nombre": "Nerea Salas", "desde": null, "minutos_mes": 6240},
                                                            {"nombre": "Pau Vidal", "desde": null, "minutos_mes": 0}],
                                                 "listas": [{"completada_at": "2026-11-24T09:45:00", "por": "Lucía Martín Ortega"}, {"por": null}]}})j")
            << nada
            << QStringList{QStringLiteral("persona «Nerea Salas» · ha_entrado: false en cliente /cuenta personas.2; true en cliente /negocio/equipo equipo.2"),
                           QStringLiteral("persona de la cuenta «12 Pau Vidal» falta en cliente /cuenta personas.* (lo dice cliente /negocio/equipo equipo.3)"),
                           QStringLiteral("persona «Jordi Puig» · huella: \"2026-11-24T06:00:00\" en cliente /negocio/equipo equipo.1, "
                                          "después de su último acceso \"2026-11-23T19:30:00+01:00\" en cliente /cuenta personas.1")};
        // Accepting is something Nerea did herself in the app, so it contradicts a person with no
        // access. Pau, who asked for the change, has one.
        QTest::newRow("aceptó un cambio de turno sin haber entrado")
            << QByteArray(R"j({"/cuenta": {"personas": [{"nombre": "Pau Vidal", "ultimo_acceso": "2026-11-23T14:10:00+01:00"}, {"nombre": "Nerea Salas"}]},
                             "/negocio/equipo": {"cambios": [{"id": 42, "de": "Pau Vidal", "a": "Nerea Salas", "estado": "aceptado"}],
                                                 "turnos": [{"id": 305, "nombre": "Pau Vidal", "cambio": {"a": "Nerea Salas"}}]}})j")
            << nada
            << QStringList{QStringLiteral("persona «Nerea Salas» · ha_entrado: false en cliente /cuenta personas.1; true en cliente /negocio/equipo cambios.0")};
        // The counterpart of the row above and of the one below: a change only asked of Nerea, and
        // days off already approved, may have been entered by others, so neither proves that she
        // came in.
        QTest::newRow("le piden un cambio, o le apuntan unos días, sin haber entrado")
            << QByteArray(R"j({"/cuenta": {"personas": [{"nombre": "Pau Vidal", "ultimo_acceso": "2026-11-23T14:10:00+01:00"}, {"nombre": "Nerea Salas"}]},
                             "/negocio/equipo": {"cambios": [{"id": 42, "de": "Pau Vidal", "a": "Nerea Salas", "estado": "pedido"}],
                                                 "turnos": [{"id": 305, "nombre": "Pau Vidal", "cambio": {"a": "Nerea Salas"}}],
                                                 "dias_libres": [{"id": 52, "nombre": "Nerea Salas", "estado": "aprobado"}]}})j")
            << nada << QStringList{};
        // A rejected request is taken as one the person made, unlike approved days, so it does
        // prove an access.
        QTest::newRow("pidió días libres sin haber entrado")
            << QByteArray(R"j({"/cuenta": {"personas": [{"nombre": "Nerea Salas"}]},
                             "/negocio/equipo": {"dias_libres": [{"id": 53, "nombre": "Nerea Salas", "estado": "rechazado"}]}})j")
            << nada
            << QStringList{QStringLiteral("persona «Nerea Salas» · ha_entrado: false en cliente /cuenta personas.0; true en cliente /negocio/equipo dias_libres.0")};
        // Pau has a shift and asks for a change but is not among the people of account 12. He is
        // reported once, with the shift as the place that names him, and Jordi, who is in the
        // account, not at all.
        QTest::newRow("ficha y pide cambios sin ser de la cuenta")
            << QByteArray(R"j({"/cuenta": {"personas": [{"nombre": "Jordi Serra", "ultimo_acceso": "2026-11-24T09:45:00+01:00"}]},
                             "/negocio/equipo": {"cambios": [{"id": 42, "de": "Pau Vidal", "a": "Jordi Serra", "estado": "pedido"}],
                                                 "turnos": [{"id": 305, "nombre": "Pau Vidal", "cambio": {"a": "Jordi Serra"}}]}})j")
            << nada
            << QStringList{QStringLiteral("persona de la cuenta «12 Pau Vidal» falta en cliente /cuenta personas.* (lo dice cliente /negocio/equipo turnos.0)")};
        // Three pages list the people of account 12: the client's own, the team's and the
        // console's. The client's and the console's agree and the team's lacks Pau. The "/cuenta"
        // of the second set, with Marta, belongs to no client and is not drawn into it.
        QTest::newRow("la ficha del equipo deja fuera a una persona de la cuenta")
            << QByteArray(R"j({"/cuenta": {"personas": [{"nombre": "Lucia"}, {"nombre": "Pau"}]}})j")
            << QByteArray(R"j({"/equipo/clientes/12": {"cliente": {"personas": [{"nombre": "Lucia"}]}},
                             "/admin/cuentas/12": {"cuenta": {"personas": [{"nombre": "Lucia"}, {"nombre": "Pau"}]}},
                             "/cuenta": {"personas": [{"nombre": "Marta"}]}})j")
            << QStringList{QStringLiteral("personas de una cuenta «12» · personas: [\"Lucia\",\"Pau\"] en cliente /cuenta; [\"Lucia\"] en jefe /equipo/clientes/12 cliente")};
        // The zone of the board is held against the zone in the list of people: Iker agrees, and
        // Lucía is of the south on a board of the north.
        QTest::newRow("en el tablero de otra zona")
            << nada
            << QByteArray(R"j({"/equipo/personas": {"personas": [{"nombre": "Lucía Romero", "zona": "sur"}, {"nombre": "Iker Etxeberria", "zona": "norte"}]},
                             "/equipo/tablero?zona=norte": {"tablero": {"zona": "norte", "personas": [{"nombre": "Iker Etxeberria"}, {"nombre": "Lucía Romero"}]}}})j")
            << QStringList{QStringLiteral("persona «Lucía Romero» · zona: \"sur\" en jefe /equipo/personas personas.0; \"norte\" en jefe /equipo/tablero?zona=norte tablero.personas.1")};
        // A person's page with no zone says "nada", and that contradicts a board which counts him
        // in the north. «Lina (webs)» has no page to be compared with and is let be.
        QTest::newRow("sin zona en su página y con ella en el tablero")
            << nada
            << QByteArray(R"j({"/admin/usuarios/7": {"usuario": {"nombre": "Jon Ibarra"}},
                             "/equipo/tablero": {"tablero": {"zona": "norte", "responsables": [{"nombre": "Jon Ibarra"}, {"nombre": "Lina (webs)"}]}}})j")
            << QStringList{QStringLiteral("persona «Jon Ibarra» · zona: nada en jefe /admin/usuarios/7 usuario; \"norte\" en jefe /equipo/tablero")};
        // On this page "zona" holds a city and not the key of a zone, so it is not compared with
        // "sur".
        QTest::newRow("la ficha de reparto dice su ciudad")
            << nada
            << QByteArray(R"j({"/equipo/personas": {"personas": [{"nombre": "Lucía Romero", "zona": "sur"}]},
                             "/equipo/asignables": {"personas": [{"nombre": "Lucía Romero", "zona": "Madrid"}]}})j")
            << QStringList{};
        // Marta Soler is followed by name because casos passes her as a person of the facts. Phone
        // numbers are compared as bare digits without the country's prefix: "+34 634 210 987" and
        // "634210987" are one, and only the number on the order differs.
        QTest::newRow("una persona de los hechos, en cualquier página")
            << QByteArray(R"j({"/reservas": {"reservas": [{"id": 3, "nombre": "Marta Soler", "telefono": "+34 634 210 987"}]},
                             "/negocio/pedidos": {"pedidos": [{"id": 8, "nombre": "Marta Soler", "telefono": "600 12 34 56"}]},
                             "/negocio/fidelizacion": {"tarjetas": [{"nombre": "Marta Soler", "telefono": "634210987"}, {"nombre": "Marta Gil", "telefono": "600 11 22 33"}]}})j")
            << nada
            << QStringList{QStringLiteral("persona «Marta Soler» · telefono: \"634210987\" en cliente /reservas reservas.0; \"600123456\" en cliente /negocio/pedidos pedidos.0")};
        // The order of the keys does not matter: the service page lists sur before norte and
        // agrees. The board lacks the coast, so it is reported. In "/ecosistema" zones have
        // another shape and are not compared.
        QTest::newRow("zonas que una página no ofrece")
            << nada
            << QByteArray(R"j({"/equipo/personas": {"zonas": {"norte": "Norte", "sur": "Sur", "costa": "Costa"}},
                             "/admin/servicios/301": {"servicio": {"opciones": {"zonas": {"sur": "Sur", "norte": "Norte", "costa": "Costa"}}}},
                             "/equipo/tablero": {"zonas": {"norte": "Norte", "sur": "Sur"}},
                             "/ecosistema": {"zonas": [{"clave": "norte"}]}})j")
            << QStringList{QStringLiteral("zonas del equipo «jefe» · zonas: {\"norte\":\"Norte\",\"sur\":\"Sur\",\"costa\":\"Costa\"} en jefe /equipo/personas zonas; "
                                          "{\"norte\":\"Norte\",\"sur\":\"Sur\"} en jefe /equipo/tablero zonas")};
        // A change asked for or accepted has to show on the shift of the person who gives it up.
        // Change 41 does and 42 does not; 40 is approved, so no pending mark is expected on any
        // shift.
        QTest::newRow("un cambio de turno que su turno no dice")
            << QByteArray(R"j({"/negocio/equipo": {"cambios": [{"id": 41, "de": "Jordi Puig", "a": "Lucía Martín Ortega", "estado": "pedido"},
                                                             {"id": 42, "de": "Pau Vidal", "a": "Nerea Salas", "estado": "aceptado"},
                                                             {"id": 40, "de": "Nerea Salas", "a": "Pau Vidal", "estado": "aprobado"}],
                                                "turnos": [{"id": 304, "nombre": "Jordi Puig", "cambio": {"a": "Lucía Martín Ortega"}},
                                                           {"id": 305, "nombre": "Pau Vidal", "cambio": null}]}})j")
            << nada
            << QStringList{QStringLiteral("cambio de turno «Pau Vidal → Nerea Salas» falta en cliente /negocio/equipo turnos.*[cambio!=] (lo dice cliente /negocio/equipo cambios.1)")};
        // The same tie from the other end: a shift that shows a change which the list of changes
        // lacks.
        QTest::newRow("un turno con un cambio que la lista no tiene")
            << QByteArray(R"j({"/negocio/equipo": {"cambios": [], "turnos": [{"id": 304, "nombre": "Jordi Puig", "cambio": {"a": "Pau Vidal"}}]}})j")
            << nada
            << QStringList{QStringLiteral("cambio de turno «Jordi Puig → Pau Vidal» falta en cliente /negocio/equipo cambios.*")};
        // Extras are tied to payments by name within one service. «Recordatorios» agrees, unpaid
        // and pending; «Fotos» is unpaid in one list and paid in the other; «Icono» has its
        // payment only in service 122, which does not count for 121.
        QTest::newRow("extras que ningún pago cobra")
            << nada
            << QByteArray(R"j({"/servicios/121": {"servicio": {"extras": [{"concepto": "Recordatorios", "pagado": false}, {"concepto": "Icono", "pagado": true},
                                                                      {"concepto": "Fotos", "pagado": false}],
                                                            "pagos": [{"nombre": "Recordatorios", "estado": "pendiente"}, {"nombre": "Fotos", "estado": "pagado"}]}},
                             "/servicios/122": {"servicio": {"pagos": [{"nombre": "Icono", "estado": "pagado"}]}}})j")
            << QStringList{QStringLiteral("extra «121 Fotos» · pagado: false en jefe /servicios/121 servicio.extras.2; true en jefe /servicios/121 servicio.pagos.1"),
                           QStringLiteral("extra «121 Icono» falta en jefe /servicios/121 servicio.pagos.*")};
        // A version marked as published says the app is out, while a publishing phase still
        // pending says it is not. Service 122 agrees with itself, and 123 is not marked as an app,
        // so its phases are not read that way.
        QTest::newRow("una app en desarrollo con una versión publicada")
            << nada
            << QByteArray(R"j({"/servicios/121": {"servicio": {"es_app": true, "fases": [{"nombre": "Desarrollo", "estado": "in_progress"}, {"nombre": "Publicación", "estado": "pending"}],
                                                            "app": {"versiones": [{"version": "1.3.0", "estado": "Publicada"}]}}},
                             "/servicios/122": {"servicio": {"es_app": true, "fases": [{"nombre": "Publicación", "estado": "completed"}],
                                                            "app": {"versiones": [{"version": "2.0", "estado": "Publicada"}, {"estado": "En revisión"}]}}},
                             "/servicios/123": {"servicio": {"fases": [{"nombre": "Publicación", "estado": "pending"}], "app": {"versiones": [{"estado": "Publicada"}]}}}})j")
            << QStringList{QStringLiteral("app publicada «121» · publicada: false en jefe /servicios/121 servicio; true en jefe /servicios/121 servicio.app")};
        // The row gives titles alone and the page gives objects, so the titles are what is
        // compared. Client 12 differs in its second one, and client 15 agrees although the two
        // forms are not alike.
        QTest::newRow("los proyectos de la fila y de la ficha")
            << nada
            << QByteArray(R"j({"/equipo/clientes": {"clientes": [{"id": 12, "proyectos": ["Web", "App de encargos"]}, {"id": 15, "proyectos": ["Web"]}]},
                             "/equipo/clientes/12": {"cliente": {"id": 12, "proyectos": [{"id": 801, "titulo": "Web"}, {"id": 31, "titulo": "Panadería La Espiga"}]}},
                             "/equipo/clientes/15": {"cliente": {"id": 15, "proyectos": [{"id": 7, "titulo": "Web"}]}}})j")
            << QStringList{QStringLiteral("proyectos de un cliente «12» · proyectos: [\"Web\",\"App de encargos\"] en jefe /equipo/clientes clientes.0")};
        // A change is known by project, file and day. Without an offset, 18:30 stays 18:30 on any
        // clock, while 18:30 at +01:00 is 12:30 in New York, so date and hour are both reported.
        // The download, the change of the 20th and the same file in project 33 are other things.
        QTest::newRow("un cambio sin zona y con ella")
            << nada
            << QByteArray(R"j({"/proyectos/31/codigo?sugerencias=1": {"registro": [{"accion": "cambió", "que": "a.php", "fecha": "2026-11-22T18:30:00"},
                                                                                 {"accion": "descargó", "que": "Web", "fecha": "2026-11-23T12:00:00"}]},
                             "/proyectos/31/codigo/historial": {"historial": [{"ruta": "a.php", "fecha": "2026-11-22T18:30:00+01:00"},
                                                                              {"ruta": "a.php", "fecha": "2026-11-20T10:00:00+01:00"}]},
                             "/proyectos/33/codigo/historial": {"historial": [{"ruta": "a.php", "fecha": "2026-11-22T12:00:00+01:00"}]}})j")
            << QStringList{QStringLiteral("cambio de código «31 a.php 2026-11-22» · fecha: \"2026-11-22T18:30:00\""),
                           QStringLiteral("cambio de código «31 a.php 2026-11-22» · hora: \"18:30\"")};
        // The moment is 09:00 at +01:00, which New York's clock reads as 03:00, so an "hora" that
        // stays at 09:00 was fixed in the text. It is found twice, against its own moment and
        // against the other page. Follow-up 42 tells no hour and is let be.
        QTest::newRow("un seguimiento con su hora escrita a mano")
            << nada
            << QByteArray(R"j({"/equipo/seguimientos": {"hoy": [{"id": 42, "nombre": "Taller"}], "proximos": [{"id": 43, "nombre": "Óptica", "fecha": "2026-11-26T09:00:00+01:00"}]},
                             "/equipo/agenda": {"items": [{"tipo": "seguimiento", "id": 43, "nombre": "Óptica", "cuando": "2026-11-26T09:00:00+01:00", "hora": "09:00"},
                                                          {"tipo": "seguimiento", "id": 42, "nombre": "Taller", "cuando": "2026-11-24"}]}})j")
            << QStringList{QStringLiteral("hora escrita a mano · jefe /equipo/agenda items.0.hora \"09:00\" contra cuando"),
                           QStringLiteral("seguimiento «43» · hora: \"03:00\" en jefe /equipo/seguimientos proximos.0; \"09:00\" en jefe /equipo/agenda items.0")};
        // Here 03:00 is right, as it follows the moment on the clock in force. The alarm has a day
        // without an hour, so its 18:30 contradicts nothing, and a weekly timetable in words is
        // not held against the last run beside it.
        QTest::newRow("la hora que sigue a su momento")
            << nada
            << QByteArray(R"j({"/equipo/seguimientos": {"proximos": [{"id": 43, "fecha": "2026-11-26T09:00:00+01:00"}]},
                             "/equipo/agenda": {"items": [{"tipo": "seguimiento", "id": 43, "cuando": "2026-11-26T09:00:00+01:00", "hora": "03:00"},
                                                          {"icono": "alarm", "cuando": "2026-11-24", "hora": "18:30"}]},
                             "/ecosistema/mapa-ia": {"procesos": [{"programado": {"horario": "Los lunes a las 7:30", "ultima": "2026-11-23T07:30:00+01:00"}}]}})j")
            << QStringList{};
        // The outage began at 09:52 at +01:00, 03:52 in New York. The notice says 03:52 and
        // agrees; the health board still says 09:52. The incident of the 15th has an end and is
        // not the one the texts speak of.
        QTest::newRow("una caída contada en un texto")
            << nada
            << QByteArray(R"j({"/servicios/131/estado": {"monitor": {"incidencias": [{"inicio": "2026-11-24T09:52:00+01:00"},
                                                                                    {"inicio": "2026-11-15T18:05:00+01:00", "fin": "2026-11-15T18:20:00+01:00"}]}},
                             "/equipo/webs": {"clientes": [{"servicio_id": 131, "estado": "mal", "desde": "2026-11-24T09:52:00+01:00"}]},
                             "/avisos": {"avisos": [{"tipo": "web", "texto": "casapili.es da error desde las 03:52.", "datos": {"servicio": 131}}]},
                             "/equipo/salud": {"servicios": [{"contratacion_id": 131, "puntos": [{"que": "Web en línea", "ok": false, "detalle": "caída desde las 09:52"}]}]}})j")
            << QStringList{QStringLiteral("caída de una web «131» · hora: \"03:52\" en jefe /servicios/131/estado monitor.incidencias.0; \"09:52\" en jefe /equipo/salud")};
        // Only the state "mal" needs a line on the health board: 131 has one, 151 is a mere
        // warning and 102 has none. The board's entry for service 7 is about something else and
        // does not count as an outage.
        QTest::newRow("una web caída que el tablero de salud no cuenta")
            << nada
            << QByteArray(R"j({"/equipo/webs": {"clientes": [{"servicio_id": 131, "estado": "mal"}, {"servicio_id": 151, "estado": "aviso"},
                                                          {"servicio_id": 102, "estado": "mal"}]},
                             "/equipo/salud": {"servicios": [{"contratacion_id": 131, "puntos": [{"que": "Web en línea", "ok": false, "detalle": "caída"}]},
                                                             {"contratacion_id": 7, "puntos": [{"que": "Cambios", "detalle": "dos en marcha"}]}]}})j")
            << QStringList{QStringLiteral("caída de una web «102» falta en jefe /equipo/salud")};
        // A task on one page and none on the other is a contradiction; no task on either, as with
        // Soporte 24 h, is agreement. The entry of type "zona" has the same name as an agent but
        // is not one.
        QTest::newRow("lo que hace un agente")
            << nada
            << QByteArray(R"j({"/ecosistema/vivo": {"zonas": [{"clave": "norte", "agentes": [{"nombre": "Iker", "tarea": {"titulo": "Revisar la web"}},
                                                                                           {"nombre": "Soporte 24 h"}]}]},
                             "/ecosistema/mapa-ia": {"agentes": [{"tipo": "agente", "nombre": "Iker", "zona": "norte"},
                                                                 {"tipo": "agente", "nombre": "Soporte 24 h", "zona": "norte"},
                                                                 {"tipo": "zona", "nombre": "Iker"}]}})j")
            << QStringList{QStringLiteral("agente «Iker» · tarea: \"Revisar la web\" en jefe /ecosistema/vivo zonas.0.agentes.0; nada en jefe /ecosistema/mapa-ia agentes.0")};
        // The client's billing data are complete and its privacy text says they are not. The other
        // set has a "/cuenta" too, incomplete, but it is another account and is not compared.
        QTest::newRow("un texto de privacidad al que le faltan datos que la cuenta tiene")
            << QByteArray(R"j({"/cuenta": {"facturacion": {"nif": "B50123456", "completo": true}},
                             "/proteccion-datos": {"privacidad": {"completo": false, "texto": "Responsable: [NIF]"}}})j")
            << QByteArray(R"j({"/cuenta": {"facturacion": {"completo": false}}})j")
            << QStringList{QStringLiteral("datos de facturación «cliente» · completo: true en cliente /cuenta facturacion; false en cliente /proteccion-datos privacidad")};
        // 17:00 at +01:00 is 11:00 in New York. The agenda follows it, and the title of the day's
        // block has the hour fixed in its text.
        QTest::newRow("una reunión a otra hora en el día del equipo")
            << nada
            << QByteArray(R"j({"/citas": {"citas": [{"id": 31, "inicio": "2026-11-24T17:00:00+01:00"}]},
                             "/equipo/dia": {"bloques": [{"items": [{"tipo": "cita", "id": 31, "titulo": "17:00 · Gimnasio Forma"}]}]},
                             "/equipo/agenda": {"items": [{"tipo": "cita", "id": 31, "cuando": "2026-11-24T17:00:00+01:00", "hora": "11:00"}]}})j")
            << QStringList{QStringLiteral("reunión «31» · hora: \"11:00\" en jefe /citas citas.0; \"17:00\" en jefe /equipo/dia bloques.0.items.0")};
        // The meeting at 09:30 reads 03:30 on this clock and the reminder tied to it says 10:00.
        // Text 42 has an hour but no meeting, so there is nothing to hold it against. Of the
        // queue, deliveries must be in the agenda and reviews need not be.
        QTest::newRow("un recordatorio a otra hora, y una entrega que la semana no tiene")
            << nada
            << QByteArray(R"j({"/citas": {"citas": [{"id": 32, "inicio": "2026-11-26T09:30:00+01:00"}]},
                             "/equipo/aprobaciones": {"grupos": [{"items": [{"id": 41, "cita_id": 32, "texto": "Te recordamos que mañana a las 10:00 pasamos"},
                                                                            {"id": 42, "texto": "Hoy a las 11:00 sale el post"}]}]},
                             "/equipo/cola": {"items": [{"tipo": "entrega", "id": 7, "vence": "2026-11-26T18:00:00+01:00"},
                                                        {"tipo": "revision", "id": 501, "vence": "2026-11-25T16:00:00+01:00"}]},
                             "/equipo/agenda": {"items": [{"tipo": "cita", "id": 32, "cuando": "2026-11-26T09:30:00+01:00"}]}})j")
            << QStringList{QStringLiteral("reunión «32» · hora: \"03:30\" en jefe /citas citas.0; \"10:00\" en jefe /equipo/aprobaciones"),
                           QStringLiteral("entrega «7» falta en jefe /equipo/agenda items.*[tipo=entrega] (lo dice jefe /equipo/cola items.0)")};
        // Here the tie runs between the sets: a failed charge in the client's payments has to be
        // proposed on the team's board, servicio_id on one side being contratacion_id on the
        // other. A pending charge is not a failed one and asks for nothing.
        QTest::newRow("un cargo rechazado que el tablero de impagos no propone")
            << QByteArray(R"j({"/pagos": {"pagos": [{"id": 905, "servicio_id": 102, "estado": "fallido"}, {"id": 901, "servicio_id": 103, "estado": "pendiente"}]}})j")
            << QByteArray(R"j({"/equipo/impagos": {"propuestas": [{"contratacion_id": 7, "estado": "pendiente"}]}})j")
            << QStringList{QStringLiteral("cargo rechazado «102» falta en jefe /equipo/impagos propuestas.* (lo dice cliente /pagos pagos.0)")};
        // Service 101 is connected on both pages. Service 102 is not, according to the business's
        // page, while its own pages say that it is.
        QTest::newRow("una web conectada para el servicio y por conectar en el negocio")
            << QByteArray(R"j({"/negocio": {"webs": [{"servicio_id": 101, "conectada": true}, {"servicio_id": 102, "conectada": false}]},
                             "/servicios/101/conector": {"conectada": true},
                             "/servicios/102/conector": {"conectada": true},
                             "/servicios/102": {"servicio": {"web": {"conectada": true}}}})j")
            << nada
            << QStringList{QStringLiteral("web conectada «102» · conectada: false en cliente /negocio webs.1; true en cliente /servicios/102")};
        // Prices are compared as numbers, so 69 and 69.0 agree, as do 290 and 290.0. A price that
        // only one side gives is a difference, hence two lines for SEO local. A plan that only the
        // team's catalogue has is not reported.
        QTest::newRow("un plan a otro precio en el catálogo del equipo")
            << QByteArray(R"j({"/catalogo": {"planes": [{"nombre": "Web Básica", "precio_mes": 29.0, "precio_anual": 290.0},
                                                   {"nombre": "SEO local", "precio_anual": 480.0}, {"nombre": "Web Pro", "precio_mes": 69}]}})j")
            << QByteArray(R"j({"/admin/catalogo": {"planes": [{"nombre": "Web Básica", "precio_mes": 39.0, "precio_anual": 290},
                                                         {"nombre": "SEO local", "precio_mes": 89.0}, {"nombre": "Web Pro", "precio_mes": 69.0},
                                                         {"nombre": "Agente de WhatsApp", "precio_mes": 59.0}]}})j")
            << QStringList{QStringLiteral("plan del catálogo «SEO local» · precio_anual: 480.0 en cliente /catalogo planes.1; nada en jefe /admin/catalogo planes.1"),
                           QStringLiteral("plan del catálogo «SEO local» · precio_mes: nada en cliente /catalogo planes.1; 89.0 en jefe /admin/catalogo planes.1"),
                           QStringLiteral("plan del catálogo «Web Básica» · precio_mes: 29.0 en cliente /catalogo planes.0; 39.0 en jefe /admin/catalogo planes.0")};
        // The template's category must suit what the service is. Service 121 is an app on a web
        // template; 122 is an app on an app template, 131 a website on a web one, and 132 has
        // none, so those three agree.
        QTest::newRow("una app hecha con una plantilla de webs")
            << nada
            << QByteArray(R"j({"/equipo/plantillas": {"plantillas": [{"nombre": "Web de restaurante", "categoria": "web"}, {"nombre": "App a medida", "categoria": "app"}]},
                             "/servicios/121": {"servicio": {"es_app": true, "plantilla": "Web de restaurante"}},
                             "/servicios/122": {"servicio": {"es_app": true, "plantilla": "App a medida"}},
                             "/servicios/131": {"servicio": {"plantilla": "Web de restaurante"}},
                             "/servicios/132": {"servicio": {"plantilla": null}}})j")
            << QStringList{QStringLiteral("clase de plantilla «Web de restaurante» · app: false en jefe /equipo/plantillas plantillas.0; true en jefe /servicios/121 servicio")};
        // The team's row is a digest of the service's page: 3 to approve against a list of two, a
        // pause without its start and with another end. TikTok is down and counted; YouTube is
        // down but not chosen, so it is rightly absent. For 141 the digest misses Instagram.
        QTest::newRow("las redes de un cliente contadas aparte por el equipo")
            << QByteArray(R"j({"/servicios/103/redes": {"pausa": {"desde": "2026-12-24", "hasta": "2026-12-26"}, "uso": {"publicadas": 2, "programadas": 1},
                                                      "cuentas": [{"nombre": "Instagram", "elegida": true, "estado": "conectada"},
                                                                  {"nombre": "TikTok", "elegida": true, "estado": "caida"},
                                                                  {"nombre": "YouTube", "elegida": false, "estado": "caida"}],
                                                      "para_aprobar": [{"id": 911}, {"id": 912}]}})j")
            << QByteArray(R"j({"/equipo/redes-clientes": {"clientes": [{"contratacion_id": 103, "pausa": {"hasta": "2026-12-26T23:59:00"}, "cuentas_mal": ["TikTok"],
                                                                         "para_aprobar": 3, "uso": {"publicadas": 2, "programadas": 1}},
                                                                        {"contratacion_id": 141, "cuentas_mal": [], "para_aprobar": 1}]},
                             "/servicios/141/redes": {"cuentas": [{"nombre": "Instagram", "elegida": true, "estado": "caida"}],
                                                      "para_aprobar": [{"id": 1405}]}})j")
            << QStringList{QStringLiteral("redes de un servicio «103» · para_aprobar: 2 en cliente /servicios/103/redes; 3 en jefe /equipo/redes-clientes clientes.0"),
                           QStringLiteral("redes de un servicio «103» · pausa: {\"desde\":\"2026-12-24\",\"hasta\":\"2026-12-26\"} en cliente /servicios/103/redes; "
                                          "{\"hasta\":\"2026-12-26T23:59:00\"} en jefe /equipo/redes-clientes clientes.0"),
                           QStringLiteral("redes de un servicio «141» · cuentas_mal: [] en jefe /equipo/redes-clientes clientes.1; [\"Instagram\"] en jefe /servicios/141/redes")};
        // Agents named on a board must exist in the ecosystem, and in the board's zone. Iker and
        // Soporte 24 h do, Nerea belongs to levante and is on the board of the south, and Lina is
        // nowhere.
        QTest::newRow("un agente del tablero que el ecosistema no tiene, o en otra zona")
            << nada
            << QByteArray(R"j({"/ecosistema": {"zonas": [{"clave": "norte", "agentes": [{"nombre": "Iker"}, {"nombre": "Soporte 24 h"}]},
                                                       {"clave": "levante", "agentes": [{"nombre": "Nerea"}]}]},
                             "/equipo/tablero?zona=norte": {"tablero": {"zona": "norte", "agentes": ["Iker", "Lina (webs)"]}, "acierto": [{"agente": "Soporte 24 h"}]},
                             "/equipo/tablero?zona=sur": {"tablero": {"zona": "sur", "agentes": []}, "acierto": [{"agente": "Nerea"}]}})j")
            << QStringList{QStringLiteral("agente «Nerea» · zona: \"levante\" en jefe /ecosistema zonas.1.agentes.0; \"sur\" en jefe /equipo/tablero?zona=sur acierto.0"),
                           QStringLiteral("agente «Lina (webs)» falta en jefe /ecosistema zonas.*.agentes.* (lo dice jefe /equipo/tablero?zona=norte tablero.agentes.1)")};
        // Compared both ways. Redactor has two titles for one task; Nerea has a task in progress
        // that the live page lacks; Iker has one live that the list lacks. Teo's is queued in the
        // list and shown live beside the state "libre", and it is expected as missing on both
        // sides. A task with no agent is passed over.
        QTest::newRow("lo que hace un agente, en vivo y en sus tareas")
            << nada
            << QByteArray(R"j({"/ecosistema": {"zonas": [{"clave": "levante", "agentes": [{"nombre": "Redactor"}, {"nombre": "Nerea"}, {"nombre": "Iker"}, {"nombre": "Teo"}],
                                                         "tareas": [{"agente": "Redactor", "titulo": "Publicar las ofertas de Navidad", "estado": "in_progress"},
                                                                    {"agente": "Nerea", "titulo": "Resumen semanal", "estado": "in_progress"},
                                                                    {"agente": "Teo", "titulo": "Contestar reseñas", "estado": "queued"},
                                                                    {"agente": null, "titulo": "Sin nadie", "estado": "in_progress"}]}]},
                             "/ecosistema/vivo": {"zonas": [{"clave": "levante", "agentes": [
                                 {"nombre": "Redactor", "estado": "trabajando", "tarea": {"titulo": "Posts de Navidad"}},
                                 {"nombre": "Nerea", "estado": "libre"},
                                 {"nombre": "Iker", "estado": "pensando", "tarea": {"titulo": "Revisar la web"}},
                                 {"nombre": "Teo", "estado": "libre", "tarea": {"titulo": "Contestar reseñas"}}]}]}})j")
            << QStringList{QStringLiteral("tarea en curso «Redactor» · titulo: \"Publicar las ofertas de Navidad\" en jefe /ecosistema"),
                           QStringLiteral("tarea en curso «Nerea» falta en jefe /ecosistema/vivo"), QStringLiteral("tarea en curso «Teo» falta en jefe /ecosistema/vivo"),
                           QStringLiteral("tarea en curso «Iker» falta en jefe /ecosistema zonas.*.tareas"), QStringLiteral("tarea en curso «Teo» falta en jefe /ecosistema zonas.*.tareas")};
        // The name is taken from the note's "Me cubre" and held against the first name of the
        // person the handover goes to: Jordi is not Marta, while Álex's Marta is Marta Aguirre
        // Sanz. An empty note and a handover with no addressee claim nothing.
        QTest::newRow("quien cubre una ausencia no es a quien va la nota de relevo")
            << nada
            << QByteArray(R"j({"/equipo/ausencias": {"ausencias": [{"id": 31, "nombre": "Lucía Romero", "nota": "Me cubre Jordi"},
                                                                  {"id": 32, "nombre": "Álex Prieto", "nota": "Me cubre Marta"},
                                                                  {"id": 33, "nombre": "Iker Etxeberria", "nota": ""}]},
                             "/equipo/relevos?peticion=501": {"de_la_peticion": [{"id": 41, "de": "Lucía Romero", "para": "Marta Aguirre Sanz"},
                                                                                 {"id": 42, "de": "Álex Prieto", "para": "Marta Aguirre Sanz"},
                                                                                 {"id": 43, "de": "Iker Etxeberria"}]}})j")
            << QStringList{QStringLiteral("relevo «Lucía Romero» · cubre: \"Jordi\" en jefe /equipo/ausencias ausencias.0; \"Marta\" en jefe /equipo/relevos?peticion=501")};
        // One board ties accounts by id and the other by name, where "peluqueria demo" matches
        // without accent or capitals. Account 27 is absent from the first and present in the
        // second; 33 is closed, so neither board needs it.
        QTest::newRow("una cuenta abierta que falta en un tablero de lo que deja cada cliente")
            << nada
            << QByteArray(R"j({"/admin/cuentas": {"cuentas": [{"id": 27, "nombre": "Taller Hermanos Roca"}, {"id": 30, "nombre": "Peluquería Demo"},
                                                             {"id": 33, "nombre": "Autoescuela Ebro", "cerrada": true}]},
                             "/equipo/margen": {"clientes": [{"cuenta_id": 30, "cliente": "Peluquería Demo"}]},
                             "/equipo/rentabilidad": {"clientes": [{"nombre": "Taller Hermanos Roca"}, {"nombre": "peluqueria demo"}]}})j")
            << QStringList{QStringLiteral("cuenta de cliente «Taller Hermanos Roca» falta en jefe /equipo/margen")};
        // An active service billed each month at 120 does charge, and the health board says it
        // does not. Service 131 says the same on both.
        QTest::newRow("un servicio con precio que la salud da sin cobro")
            << nada
            << QByteArray(R"j({"/admin/servicios/7": {"servicio": {"estado": "activa", "periodicidad": "mensual", "precio": 120}},
                             "/admin/servicios/131": {"servicio": {"estado": "activa", "periodicidad": "mensual", "precio": 45}},
                             "/equipo/salud": {"servicios": [{"contratacion_id": 7, "cobro": false}, {"contratacion_id": 131, "cobro": true}]}})j")
            << QStringList{QStringLiteral("servicio con cobro «7» · cobro:")};
    }

    // Runs one row. The expected lines and hours only hold with the clock, the account and the
    // list of people set here, so a change to any of them means going through the rows again.
    void casos()
    {
        QFETCH(QByteArray, cliente);
        QFETCH(QByteArray, jefe);
        QFETCH(QStringList, esperado);
        // Not Madrid, on purpose: there an hour fixed in a text would agree with its moment, 09:00
        // being 09:00, and rows such as the follow-up's would find nothing.
        const Zona reloj("America/New_York");
        // Marta Soler alone is followed by name through any page; the row with the phone numbers
        // depends on it.
        const QStringList d = contradiccionesDe(json::leer(cliente), json::leer(jefe), {QStringLiteral("Marta Soler")});
        for (const QString& linea : d)
            qDebug("%s", qPrintable(linea));
        // Comes before the loop so that the two lists are known to be equally long when they are
        // read by the same index.
        QCOMPARE(d.size(), esperado.size());
        // Only starts are compared, so a row can leave out the tail of a long line, such as the
        // last of the places it names.
        for (int i = 0; i < d.size(); ++i)
            QVERIFY2(d[i].startsWith(esperado[i]), qPrintable(d[i]));
    }
    // Lists that pages show newest first keep that order in every answer, in both sets.
    void recientesPrimero_data()
    {
        // The answers of one set and the start of each line expected.
        QTest::addColumn<QByteArray>("respuestas");
        QTest::addColumn<QStringList>("fallos");
        // Together with the next two, from newest to oldest: noon on the 23rd, then 18:31 and
        // 18:30 on the 22nd. The last two are a minute apart, so that a comparison by day or by
        // hour alone would not tell them from each other.
        const QByteArray a = R"({"fecha":"2026-11-23T12:00:00+01:00"})";
        const QByteArray b = R"({"fecha":"2026-11-22T18:31:00+01:00"})";
        const QByteArray c = R"({"fecha":"2026-11-22T18:30:00+01:00"})";
        QTest::newRow("newest first") << QByteArray(R"({"/proyectos/31/codigo?sugerencias=1":{"registro":[)" + a + "," + b + "," + c + "]}}")
                                      << QStringList{};
        // With 18:30 before 18:31, the entry at index 2 is newer than the one above it, and it is
        // the later entry of the pair that the finding names.
        QTest::newRow("two in the wrong order")
            << QByteArray(R"({"/proyectos/31/codigo?sugerencias=1":{"registro":[)" + a + "," + c + "," + b + "]}}")
            << QStringList{QStringLiteral("/proyectos/31/codigo?sugerencias=1 registro.2:")};
        // 17:31 in UTC is 18:31 at +01:00, a minute after the 18:30 below it. Compared as text the
        // pair would look wrong; compared as moments it is in order.
        QTest::newRow("the same moment in another zone")
            << QByteArray(R"({"/equipo/actividad":{"filas":[{"fecha":"2026-11-22T17:31:00Z"},)" + c + "]}}") << QStringList{};
        // The list is out of order, but it belongs to "/pagos", which is not one of those shown
        // newest first, although its field has the name of one that is.
        QTest::newRow("another list is not read") << QByteArray(R"({"/pagos":{"registro":[)" + c + "," + a + "]}}") << QStringList{};
    }
    void recientesPrimero()
    {
        QFETCH(QByteArray, respuestas);
        QFETCH(QStringList, fallos);
        // One finder knows which lists of which answers have to run from newest to oldest; the
        // rows above show that both the request key and the field decide.
        const QStringList d = demo::fueraDeOrden(json::leer(respuestas));
        QVERIFY2(pruebas::empiezanComo(d, fallos), qPrintable(d.join(u'\n')));
    }
    // Needs no fixed clock, since moments keep their order on any of them.
    void recientesPrimeroEnElConjunto()
    {
        QVERIFY(cargados());
        QVERIFY2(demo::fueraDeOrden(cliente_->datos()).isEmpty(), qPrintable(pruebas::avisarCadaUna(demo::fueraDeOrden(cliente_->datos()))));
        QVERIFY2(demo::fueraDeOrden(jefe_->datos()).isEmpty(), qPrintable(pruebas::avisarCadaUna(demo::fueraDeOrden(jefe_->datos()))));
    }

    // An inbox item's pill names the group its chip counts it under.
    void pildoraDeLaBandeja()
    {
        // Shows first that the helper can find a fault at all. Of the four items, the request is
        // skipped because it wears its state, "Correo" is the group of e-mail, the third says
        // «Otro» in the group Telegram, and the last has no label.
        const Json fija = json::leer(R"({"/equipo/bandeja":{"items":[{"origen":"peticion","etiqueta":"Necesita a una persona"},)"
                                     R"({"origen":"email","etiqueta":"Correo"},{"origen":"Telegram","etiqueta":"Otro"},{"origen":"web"}]}})");
        QCOMPARE(pildorasAjenas(fija), QStringList{QStringLiteral("/equipo/bandeja items.2: dice «Otro» y cuenta en «Telegram»")});
        // The shipped set is only read once the helper has proved itself on the small one.
        QVERIFY(cargados());
        QVERIFY2(pildorasAjenas(jefe_->datos()).isEmpty(), qPrintable(pruebas::avisarCadaUna(pildorasAjenas(jefe_->datos()))));
    }

    // The console's page of an account lists every service of the client's page.
    void serviciosDeLaCuenta()
    {
        // A small account 12 with one service in the console and two on the client's page, so the
        // second must be the one reported.
        const Json fija = json::leer(R"({"/admin/cuentas/12":{"cuenta":{"servicios":[{"nombre":"Web"}]}},)"
                                     R"("/equipo/clientes/12":{"cliente":{"servicios":[{"nombre":"Web"},{"nombre":"Tarjeta"}]}}})");
        // Whole lines are compared, and «Web», which both pages list, must not appear.
        QCOMPARE(serviciosQueFaltan(fija), QStringList{QStringLiteral("/admin/cuentas/12: falta «Tarjeta», que la ficha del cliente lista")});
        QVERIFY(cargados());
        QVERIFY2(serviciosQueFaltan(jefe_->datos()).isEmpty(), qPrintable(pruebas::avisarCadaUna(serviciosQueFaltan(jefe_->datos()))));
    }
};

// Makes the program's main, which creates the application object and runs the slots. The file
// included after it holds the meta-object code of the class; as the class is declared in this
// source and not in a header, without that include the program would not link.
QTEST_MAIN(PruebaDemoRepetidos)
#include "prueba_demo_repetidos.moc"
