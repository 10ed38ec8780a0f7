// The census of the demonstration's numbers: every number of both data sets as written, alone or inside a
// text, is a record's own value, a figure read from other records by a reference or left for the server to
// work out when it answers, or typed by hand on purpose with a reason. A small set shows each kind caught
// and each sound form passing; then both shipped sets pass whole.
#include <QtTest>

#include "demo/censo.h"
#include "soporte.h"

namespace {

// clang-format off
const demo::LugarCifra kDerivadasPrueba[] = {
    {"", "/r", "cifras.n", "cuántos hay"},
    {"", "/r", "resumen", "el resumen que cuenta"},
    {"jefe", "/r", "solo_jefe", "lo cuenta el equipo"},
    {"", "/p", "n", "cuántos hay"},
};
// The entry for /p n also stands among the derived places, and the rows expect a 3 there to count
// as permitted, so this table wins over that one. The ** of /q covers the whole record, yet an id
// inside it still counts as the record's own.
const demo::LugarCifra kPermitidasPrueba[] = {
    {"", "/r", "medido", "se mide fuera"},
    {"", "/p", "n", "una cifra de ejemplo"},
    {"", "/q", "**", "lo pone otro cambio"},
};
// Here cifras.* also reaches cifras.n, which is listed as derived; the rows expect the derived
// entry to win, so a typed n is a fault while cifras.precio is the record's own.
const demo::LugarCifra kPropiasPrueba[] = {
    {"", ".*", "**.id", "un id"},
    {"", "/r", "nota", "lo que escribió el cliente"},
    {"", "/r", "cifras.*", "lo que el registro dice de sí"},
};
// A text in such a place counts as one own value whatever digits it holds: AAA1B2C3 4 5 6 adds 1,
// not one for each number.
const demo::LugarCifra kContenidosPrueba[] = {
    {"", ".*", "**.base64", "los bytes"},
};
// The bar separates alternative field names. In these places null is the sound form and counts as
// derived, while any value typed in is a fault, even a word with no digits such as justo.
const demo::LugarCifra kAlResponderPrueba[] = {
    {"", "/r", "metas.*.ritmo|porcentaje", "el ritmo del mes"},
};
// clang-format on

demo::TablasCenso tablasPrueba()
{
    // The tables are matched to their roles by position and share one element type, so swapping
    // two would still compile and change what each row means.
    return {kDerivadasPrueba, kPermitidasPrueba, kPropiasPrueba, kContenidosPrueba, kAlResponderPrueba};
}

} // namespace

class PruebaDemoCenso : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each class of number, by the place it stands in and the form it takes.
    void clases_data()
    {
        QTest::addColumn<QString>("conjunto");
        QTest::addColumn<QByteArray>("respuestas");
        QTest::addColumn<QByteArray>("hechos");
        // The three counts leave faults out: a typed number in a derived place adds a fault and
        // nothing here.
        QTest::addColumn<int>("derivadas");
        QTest::addColumn<int>("propias");
        QTest::addColumn<int>("permitidas");
        // What each fault says, in order.
        QTest::addColumn<QStringList>("fallos");
        const QString aMano = QStringLiteral("escrito a mano");
        const QString sinLugar = QStringLiteral("ningún lugar dice");
        // The faults come before the facts in the defaults, so a row that needs facts but expects
        // no fault passes an empty list first.
        const auto fila = [](const char* nombre, const char* respuestas, int derivadas, int propias, int permitidas,
                             QStringList fallos = {}, const char* hechos = "{}", const char* conjunto = "cliente") {
            QTest::newRow(nombre) << QString::fromUtf8(conjunto) << QByteArray(respuestas) << QByteArray(hechos) << derivadas
                                  << propias << permitidas << fallos;
        };
        fila("una cuenta escrita a mano", R"({"/r":{"cifras":{"n":3}}})", 0, 0, 0, {aMano});
        fila("una cuenta por referencia", R"({"/r":{"cifras":{"n":"{cuenta:/l|x}"}}})", 1, 0, 0);
        fila("un texto que repite dos cuentas", R"({"/r":{"resumen":"2 de 4 tandas este mes"}})", 0, 0, 0, {aMano, aMano});
        fila("N de M por referencias", R"({"/r":{"resumen":"{cuenta:/l|x|f@mes} de {dato:/l||max} tandas este mes"}})", 2, 0, 0);
        // Numbers in one text are judged one by one: the reference adds 1 derived and the typed 4
        // beside it is still a fault.
        fila("una referencia con un número escrito a mano", R"({"/r":{"resumen":"{cuenta:/l|x} de 4"}})", 1, 0, 0, {aMano});
        fila("un id a cualquier hondura", R"({"/r":{"a":[{"b":{"id":7}}]},"/s":{"id":8}})", 0, 2, 0);
        fila("un valor propio del registro", R"({"/r":{"cifras":{"precio":49}}})", 0, 1, 0);
        fila("un número sin lugar", R"({"/r":{"x":5}})", 0, 0, 0, {sinLugar});
        fila("la misma cifra en otra ruta no tiene lugar", R"({"/otra":{"cifras":{"n":3}}})", 0, 0, 0, {sinLugar});
        fila("un número sin lugar dentro de un texto", R"({"/r":{"x":"Quedan 3 plazas"}})", 0, 0, 0, {sinLugar});
        // No table names /r x, so the form alone makes these own values; the phone's four groups
        // of digits count once, giving 3 with the day and the time.
        fila("teléfono, día y hora en un texto", R"({"/r":{"x":"Llama al +34 612 345 678 el 24/11 a las 17:00"}})", 0, 3, 0);
        fila("días y momentos", R"({"/r":{"x":"2026-11-24","y":"2026-11-24T18:00:00+01:00","z":"Cuota de {mes:2026-11}"}})", 0, 3, 0);
        fila("un año, el código en torno a él y un pedido", "{\"/r\":{\"x\":\"Factura F-{año:2026-09}-0412 · pedido #1043\"}}", 0, 3, 0);
        fila("direcciones y versiones", "{\"/r\":{\"x\":\"https://korvela.es/f/872.pdf\",\"y\":\"v 1.28.0\",\"z\":\"hola1@korvela.es\"}}", 0, 3, 0);
        // The place is a derived one, so 12 is a fault, but 5 minutos is recognised by its form
        // and passes there.
        fila("una duración es propia, la cuenta a su lado no", R"({"/r":{"resumen":"Vigila 12 webs cada 5 minutos"}})", 0, 1, 0, {aMano});
        fila("el texto propio de un registro", R"({"/r":{"nota":"Mesa para 6 a las 21:00"}})", 0, 2, 0);
        fila("permitidas con su razón", R"({"/r":{"medido":77},"/p":{"n":3}})", 0, 0, 2);
        fila("un valor propio donde se permite sigue siendo propio", R"({"/q":{"id":5,"n":3}})", 0, 1, 1);
        // A fact is judged by what it holds, not by being a reference: {h:cuantos} stands for a
        // typed 3, so moving a number into the facts does not hide it.
        fila("un hecho escrito a mano en un lugar derivado", R"({"/r":{"cifras":{"n":"{h:cuantos}"}}})", 0, 0, 0, {aMano},
             R"({"cuantos":3})");
        fila("un hecho que es una referencia", R"({"/r":{"cifras":{"n":"{h:cuantos}"}}})", 1, 0, 0, {}, R"({"cuantos":"{cuenta:/l|x}"})");
        // The fact is joined to the text around it before judging, so +34 and 612 345 678 make one
        // phone and count once.
        fila("un hecho dentro de un texto", R"({"/r":{"x":"+34 {h:tel}"}})", 0, 1, 0, {}, R"({"tel":"612 345 678"})");
        // Fields of a map fact are judged at the path where the map lands: cifras.n is derived, so
        // its 2 is a fault, and cifras.limite falls under cifras.*, so 12 is own.
        fila("un hecho que es un mapa", R"({"/r":{"cifras":"{h:uso}"}})", 0, 1, 0, {aMano}, R"({"uso":{"n":2,"limite":12}})");
        fila("el contenido de un archivo cuenta una vez", R"({"/r":{"base64":"AAA1B2C3 4 5 6"}})", 0, 1, 0);
        // The table entry belongs to the set jefe, so under cliente the number has no place; the
        // next row gives the same data to jefe and gets the other fault.
        fila("un lugar de un solo conjunto", R"({"/r":{"solo_jefe":4}})", 0, 0, 0, {sinLugar});
        fila("el mismo lugar en su conjunto", R"({"/r":{"solo_jefe":4}})", 0, 0, 0, {aMano}, "{}", "jefe");
        fila("lo que pone el servidor al responder, vacío", R"({"/r":{"metas":[{"id":1,"ritmo":null,"porcentaje":null}]}})", 2, 1, 0);
        fila("un estado escrito a mano donde lo pone el servidor", R"({"/r":{"metas":[{"ritmo":"justo","porcentaje":null}]}})", 1, 0, 0, {aMano});
        fila("una cifra escrita a mano donde la pone el servidor", R"({"/r":{"metas":[{"porcentaje":82.4}]}})", 0, 0, 0, {aMano});
        // None of these holds a number, so a null outside the places the server fills adds
        // nothing.
        fila("verdades, nulos y textos sin cifras", R"({"/r":{"a":true,"b":null,"c":"sin cifras","d":[]}})", 0, 0, 0);
    }
    void clases()
    {
        QFETCH(QString, conjunto);
        QFETCH(QByteArray, respuestas);
        QFETCH(QByteArray, hechos);
        QFETCH(int, derivadas);
        QFETCH(int, propias);
        QFETCH(int, permitidas);
        QFETCH(QStringList, fallos);
        demo::ConjuntoEscrito escrito{json::leer(respuestas), json::leer(hechos)};
        const demo::Censo c = demo::censar(conjunto, escrito, tablasPrueba());
        // Sizes are compared first because a failed QCOMPARE leaves the function, which keeps the
        // index below within c.fallos.
        QCOMPARE(c.fallos.size(), fallos.size());
        // Faults are matched in order and by a fragment, so the rest of the message may change
        // freely.
        for (qsizetype i = 0; i < fallos.size(); ++i)
            QVERIFY2(c.fallos[i].contains(fallos[i]), qPrintable(c.fallos[i]));
        QCOMPARE(c.derivadas, derivadas);
        QCOMPARE(c.propias, propias);
        QCOMPARE(c.permitidas, permitidas);
    }

    // Both shipped sets: no figure that stands for other records is typed by hand, every number has its
    // place, and every place of the census still reaches a number.
    void conjuntos()
    {
        const demo::TablasCenso tablas = demo::tablasCenso();
        // Gathered over both sets, so an entry that only one of them reaches still counts as used.
        QList<const demo::LugarCifra*> usados;
        QStringList fallos;
        for (const QString& conjunto : {QStringLiteral("cliente"), QStringLiteral("jefe")}) {
            const std::optional<demo::ConjuntoEscrito> escrito = demo::leerEscrito(QStringLiteral(":/assets/demo/") + conjunto);
            // A set that cannot be read ends the test here, before the optional is dereferenced.
            QVERIFY2(escrito, qPrintable(conjunto));
            const demo::Censo c = demo::censar(conjunto, *escrito, tablas);
            qInfo("%s: %d derivadas, %d propias, %d permitidas, %d fallos", qPrintable(conjunto), c.derivadas, c.propias,
                  c.permitidas, int(c.fallos.size()));
            fallos << c.fallos;
            usados << c.usados;
        }
        // Every fault is printed first, since the check below can show only one as its message.
        for (const QString& f : std::as_const(fallos))
            qWarning("%s", qPrintable(f));
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.value(0)));
        QStringList muertos;
        // Entries are looked up by address, not by text, so both sets must be censused with these
        // same tables, and two identical entries would each need a use of their own.
        for (const auto& tabla : {tablas.derivadas, tablas.permitidas, tablas.propias, tablas.contenidos, tablas.alResponder})
            for (const demo::LugarCifra& l : tabla)
                if (!usados.contains(&l))
                    muertos << QStringLiteral("%1 %2 (%3)").arg(QString::fromUtf8(l.rutas), QString::fromUtf8(l.camino), QString::fromUtf8(l.razon));
        for (const QString& m : std::as_const(muertos))
            qWarning("sin uso: %s", qPrintable(m));
        // An entry that reaches no number fails the test too, so removing the last number in a
        // place means removing its entry.
        QVERIFY2(muertos.isEmpty(), qPrintable(muertos.value(0)));
    }
};

QTEST_MAIN(PruebaDemoCenso)
#include "prueba_demo_censo.moc"
