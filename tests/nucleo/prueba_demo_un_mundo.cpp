// The demonstration is one world: a record (an order, a payment, a person, a service...) reads the
// same in every answer that shows it and in both data sets, so that no page contradicts the next.
#include <QtTest>

#include "conjuntos_demo.h"
#include "demo/demo.h"
#include "demo/identidad.h"
#include "soporte.h"

namespace {

// Runs the comparison on two small sets under the fixed names "cliente" and "jefe". The second set
// defaults to an empty object, and the result is plain text lines, so nothing returned points back
// into the arguments.
QStringList desacuerdosDe(const Json& uno, const Json& otro = Json::object())
{
    // Only pointers to the sets are handed over, so both must live until the call returns. The
    // account "12" belongs to the first set alone; it is what ties that set's "/negocio" to the
    // other's "/negocio?cuenta=12" in the table below.
    return demo::desacuerdos({{QStringLiteral("cliente"), &uno, QStringLiteral("12")}, {QStringLiteral("jefe"), &otro, {}}});
}

} // namespace

// The first test runs the comparison over the shipped data. The second feeds it tiny sets, so that
// a change in the comparison rules fails on a named case and not only as noise in the large data.
class PruebaDemoUnMundo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Both shipped sets, as the app receives them: every copy of a record agrees with the others.
    void ambosConjuntos()
    {
        std::optional<ServidorDemo> cliente;
        std::optional<ServidorDemo> jefe;
        // Problems come back as text and an empty one means that both sets loaded. QCOMPARE leaves
        // the test on anything else, before the optionals are dereferenced below.
        QCOMPARE(pruebas::cargarConjuntos(cliente, jefe), QString());
        // The team's set sees the client's account from its side ("/negocio?cuenta=12").
        const QString cuenta = json::comoTexto(json::en(json::mapa(cliente->usuario(), "cuenta"), "id"));
        // Without the account id the client's own pages could not be matched with the team's view
        // of that account, and the test would pass while comparing less.
        QVERIFY(!cuenta.isEmpty());
        const QStringList d = demo::desacuerdos({{QStringLiteral("cliente"), &cliente->datos(), cuenta},
                                                 {QStringLiteral("jefe"), &jefe->datos(), {}}});
        // Each one on its own line: the failure message alone is cut short.
        for (const QString& linea : d)
            qWarning("%s", qPrintable(linea));
        // value(0) gives an empty string when the list is empty, where d[0] would read out of
        // range if the message is built on success too.
        QVERIFY2(d.isEmpty(), qPrintable(QStringLiteral("%1 desacuerdos, el primero: ").arg(d.size()) + d.value(0)));
    }

    // Small sets that show what counts as one record and what as a disagreement.
    void casos_data()
    {
        QTest::addColumn<QByteArray>("cliente");
        QTest::addColumn<QByteArray>("jefe");
        // Parts that each line found must hold, in order; empty: none found.
        QTest::addColumn<QStringList>("esperado");

        // The expected text here is a full line: kind and id, field, then each value with the set,
        // the page and the position where it stands.
        QTest::newRow("copia que se desvía") << QByteArray(R"({"/a": {"pedidos": [{"id": 7, "envio": 3.5}]},
                                                             "/b": {"pedidos": [{"id": 7, "envio": 0}]}})")
                                            << QByteArray("{}")
                                            << QStringList{QStringLiteral("pedidos 7 · envio: 3.5 en cliente /a pedidos[0]; 0 en cliente /b pedidos[0]")};
        // 49 and 49.0 count as equal, and a bare date agrees with a timestamp that falls on that
        // same day.
        QTest::newRow("mismo número escrito distinto")
            << QByteArray(R"({"/a": {"pagos": [{"id": 1, "importe": 49, "fecha": "2026-11-01"}]},
                             "/b": {"pagos": [{"id": 1, "importe": 49.0, "fecha": "2026-11-01T09:00:00+01:00"}]}})")
            << QByteArray("{}") << QStringList{};
        // The counterpart of the row above: the timestamp falls on the 1st and the bare date says
        // the 2nd, so shortening to the day must not hide the difference.
        QTest::newRow("otro día no es el mismo")
            << QByteArray(R"({"/a": {"pagos": [{"id": 1, "fecha": "2026-11-02"}]},
                             "/b": {"pagos": [{"id": 1, "fecha": "2026-11-01T09:00:00+01:00"}]}})")
            << QByteArray("{}") << QStringList{QStringLiteral("pagos 1 · fecha")};
        // A record under the singular key "pedido" is the same kind as a row of the list
        // "pedidos", so the detail page is checked against the listing.
        QTest::newRow("el registro solo en su página")
            << QByteArray(R"({"/pedidos": {"pedidos": [{"id": 7, "estado": "listo"}]},
                             "/pedidos/7": {"pedido": {"id": 7, "estado": "en_reparto"}}})")
            << QByteArray("{}") << QStringList{QStringLiteral("pedidos 7 · estado")};
        // The two copies sit at different depths, one as a page's own record and the other in a
        // list inside a client. Kind and id pair them, not their position.
        QTest::newRow("entre los dos conjuntos")
            << QByteArray(R"({"/servicios/101": {"servicio": {"id": 101, "precio": 49}}})")
            << QByteArray(R"({"/equipo/clientes/12": {"cliente": {"id": 12, "servicios": [{"id": 101, "precio": 59}]}}})")
            << QStringList{QStringLiteral("servicios 101 · precio: 49 en cliente /servicios/101 servicio; 59 en jefe /equipo/clientes/12 cliente.servicios[0]")};
        // These rows carry no id, so the two pages are compared place by place. Account 15 belongs
        // to somebody else: its 4 must not be held against the client's 2, and just one line is
        // expected.
        QTest::newRow("la cuenta vista desde el equipo")
            << QByteArray(R"({"/negocio": {"webs": [{"dominio": "a.es", "acciones": {"formulario": 2}}]}})")
            << QByteArray(R"({"/negocio?cuenta=12": {"webs": [{"dominio": "a.es", "acciones": {"formulario": 23}}]},
                             "/negocio?cuenta=15": {"webs": [{"dominio": "b.es", "acciones": {"formulario": 4}}]}})")
            << QStringList{QStringLiteral("/negocio cuenta 12 · webs[0].acciones.formulario: 2 en cliente /negocio; 23 en jefe /negocio?cuenta=12")};
        // Two different things that were given the same number show up as one record with two
        // names, which is how a reused id is caught.
        QTest::newRow("dos cosas con un número")
            << QByteArray(R"({"/pagos": {"pagos": [{"id": 860, "nombre": "Web de la panadería · alta"}]}})")
            << QByteArray(R"({"/admin/pagos": {"pagos": [{"id": 860, "nombre": "Web del taller · alta"}]}})")
            << QStringList{QStringLiteral("pagos 860 · nombre")};
        // With no id, the ref takes its place both for pairing the copies and in the reported
        // line.
        QTest::newRow("sin id se agrupa por su ref")
            << QByteArray(R"({"/a": {"facturas": [{"ref": "F-1", "total": 10}]}, "/b": {"facturas": [{"ref": "F-1", "total": 12}]}})")
            << QByteArray("{}") << QStringList{QStringLiteral("facturas F-1 · total")};
        // Ids are unique within a kind only: order 7 and booking 7 are never paired.
        QTest::newRow("otra clase con el mismo id")
            << QByteArray(R"({"/a": {"pedidos": [{"id": 7, "nombre": "Laia"}], "reservas": [{"id": 7, "nombre": "Jon"}]}})")
            << QByteArray("{}") << QStringList{};
        // In a mixed list the tipo joins the key. Both rows of "/dia" have id 9, yet only the
        // "cita" one is compared with "/semana": sala-a against sala-b is reported and web-a is
        // left alone.
        QTest::newRow("filas de varias clases: su tipo las distingue")
            << QByteArray(R"({"/dia": {"avisos": [{"tipo": "cita", "id": 9, "enlace": "sala-a"}, {"tipo": "web", "id": 9, "enlace": "web-a"}]},
                             "/semana": {"avisos": [{"tipo": "cita", "id": 9, "enlace": "sala-b"}]}})")
            << QByteArray("{}") << QStringList{QStringLiteral("avisos(cita) 9 · enlace")};
        // An object that holds just a nombre equals that name as plain text. Payment 1 therefore
        // agrees, while payment 2 says Web on one page and Redes on the other.
        QTest::newRow("un registro nombrado solo por su nombre")
            << QByteArray(R"({"/a": {"pagos": [{"id": 1, "servicio": {"nombre": "Web"}}, {"id": 2, "servicio": {"nombre": "Web"}}]},
                             "/b": {"pagos": [{"id": 1, "servicio": "Web"}, {"id": 2, "servicio": "Redes"}]}})")
            << QByteArray("{}") << QStringList{QStringLiteral("pagos 2 · servicio")};
        // Both rows have the same tipo and id 0 but different titles. If 0 counted as an id they
        // would be reported as one contradictory record.
        QTest::newRow("el 0 no numera nada")
            << QByteArray(R"({"/buscar": {"resultados": [{"tipo": "catalogo", "id": 0, "titulo": "Web"}, {"tipo": "catalogo", "id": 0, "titulo": "Redes"}]}})")
            << QByteArray("{}") << QStringList{};
        // "reembolsado" and "devuelto" are accepted as two names for one state, so the second page
        // adds no line. "pagado" is a different state and gives the single line expected.
        QTest::newRow("un estado que dos páginas nombran a su modo")
            << QByteArray(R"({"/pagos": {"pagos": [{"id": 3, "estado": "reembolsado"}]}, "/admin/pagos": {"pagos": [{"id": 3, "estado": "devuelto"}]},
                             "/equipo/clientes/9": {"cliente": {"id": 9, "pagos": [{"id": 3, "estado": "pagado"}]}}})")
            << QByteArray("{}")
            << QStringList{QStringLiteral("pagos 3 · estado: \"reembolsado\" en cliente /pagos pagos[0]; \"pagado\" en cliente /equipo/clientes/9 cliente.pagos[0]")};
        // Figures quoted inside a text are checked against the record's own fields. Order 7 says
        // 3,50 with envio 0 and order 8 says free with 2.5, so both are reported. Order 9 shows
        // that "1.500" is read as 1500, with the dot as thousands mark, and order 10 that "gratis"
        // agrees with 0.
        QTest::newRow("un texto que repite otra cifra del registro")
            << QByteArray(R"({"/a": {"pedidos": [{"id": 7, "envio": 0, "resumen": "3 artículos, envío 3,50 €"},
                                                {"id": 8, "envio": 2.5, "resumen": "envío gratis"},
                                                {"id": 9, "envio": 1500, "total": 1500, "resumen": "Envío: 1.500 € · total 1.500 €"},
                                                {"id": 10, "envio": 0, "resumen": "Envío gratis"}]}})")
            << QByteArray("{}")
            << QStringList{QStringLiteral("cliente /a pedidos[0] · resumen \"3 artículos, envío 3,50 €\" contra envio 0"),
                           QStringLiteral("cliente /a pedidos[1] · resumen \"envío gratis\" contra envio 2.5")};
        // The same key holds a name on one page and a list of items on the other; this pair is
        // accepted as two separate fields.
        QTest::newRow("un campo que dos páginas definen aparte")
            << QByteArray(R"({"/inicio": {"servicios": [{"id": 5, "cliente": "Bar"}]},
                             "/equipo/lo-que-falta": {"servicios": [{"id": 5, "cliente": [{"titulo": "Fotos"}]}]}})")
            << QByteArray("{}") << QStringList{};
        // A field that one copy lacks is no contradiction; values are compared where both copies
        // have them.
        QTest::newRow("campo que solo tiene una copia")
            << QByteArray(R"({"/a": {"pedidos": [{"id": 7, "nota": "sin azúcar"}]}, "/b": {"pedidos": [{"id": 7}]}})")
            << QByteArray("{}") << QStringList{};
        // The two copies of client 1 list different payments, 5 and 6. A list of records is not
        // compared as a whole, since a page may show just some of them; each payment is checked
        // against its own copies.
        QTest::newRow("lista dentro de un registro: se compara cada uno")
            << QByteArray(R"({"/a": {"clientes": [{"id": 1, "pagos": [{"id": 5, "importe": 10}]}]},
                             "/b": {"clientes": [{"id": 1, "pagos": [{"id": 6, "importe": 10}]}]}})")
            << QByteArray("{}") << QStringList{};
        // The rows of items have neither id nor ref, so nothing else would pair them. The list is
        // compared as one value and reported under its own field name.
        QTest::newRow("lista sin registros sí se compara")
            << QByteArray(R"({"/a": {"pedidos": [{"id": 7, "items": [{"c": 2, "n": "Pan"}]}]},
                             "/b": {"pedidos": [{"id": 7, "items": [{"c": 3, "n": "Pan"}]}]}})")
            << QByteArray("{}") << QStringList{QStringLiteral("pedidos 7 · items")};
        // The client and the team read the same message from opposite sides, so mio may differ
        // between the sets.
        QTest::newRow("mío depende de quién lee")
            << QByteArray(R"({"/peticiones/5": {"peticion": {"id": 5, "mensajes": [{"id": 1, "mio": true}]}}})")
            << QByteArray(R"({"/peticiones/5": {"peticion": {"id": 5, "mensajes": [{"id": 1, "mio": false}]}}})")
            << QStringList{};
        // Within one set the reader is the same person, so here a differing mio is an error.
        QTest::newRow("pero no dentro de un conjunto")
            << QByteArray(R"({"/a": {"mensajes": [{"id": 1, "mio": true}]}, "/b": {"mensajes": [{"id": 1, "mio": false}]}})")
            << QByteArray("{}") << QStringList{QStringLiteral("mensajes 1 · mio")};
    }

    void casos()
    {
        QFETCH(QByteArray, cliente);
        QFETCH(QByteArray, jefe);
        QFETCH(QStringList, esperado);
        // The parsed sets are temporaries that live until the end of this statement, long enough
        // for the pointers that desacuerdosDe passes on.
        const QStringList d = desacuerdosDe(json::leer(cliente), json::leer(jefe));
        // Comparing the counts first also protects the loop: QCOMPARE returns on a mismatch, so
        // esperado[i] is never read past its end.
        QCOMPARE(d.size(), esperado.size());
        // Lines are matched by their beginning and in the order found, so a row may stop after the
        // field name, as "pagos 1 · fecha" does, and leave out the values.
        for (int i = 0; i < d.size(); ++i)
            QVERIFY2(d[i].startsWith(esperado[i]), qPrintable(d[i]));
    }
};

QTEST_MAIN(PruebaDemoUnMundo)
#include "prueba_demo_un_mundo.moc"
