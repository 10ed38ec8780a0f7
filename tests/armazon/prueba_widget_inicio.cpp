/*
 * Checks the summary made from the home reply and the user: a title and a few lines of figures,
 * for the team or for a client. One table goes through ponerWidgetInicio and its callback in
 * Spanish; another calls resumenInicio directly in Catalan and English. The language is set
 * through a static call and outlasts a test, so it is put back to Spanish before each row. A last
 * test reads the translation files themselves and compares the gaps of each key with those of its
 * value.
 */
#include <QtTest>

#include "idioma.h"
#include "datos_prueba.h"
#include "widget_inicio.h"

#include <QRegularExpression>


class PruebaWidgetInicio : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before every data row, not just once per function, so a row that switched
    // to "ca" or "en" cannot change what the next one expects.
    void init() { Idioma::poner(QStringLiteral("es")); }
    void cleanupTestCase() { Idioma::poner(QStringLiteral("es")); }

    void resumen_data()
    {
        QTest::addColumn<Json>("inicio");
        QTest::addColumn<Json>("usuario");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QStringList>("lineas");
        // In these braces a list of pairs that start with a string becomes an object, and anything
        // else an array: {{"n", 1}} is a map, {4} is a list with one number. Several rows below
        // depend on that difference.
        const Json bar = {{"cuenta", {{"nombre", "Bar Pepe"}}}};
        const Json nadie = Json::object();

        QTest::newRow("equipo sin nada abierto")
            << Json{{"abiertas", Json::array()}} << nadie << "Korvela · equipo"
            << QStringList{"0 peticiones abiertas", "0 necesitan a una persona", "0 avisos sin leer"};
        // The open requests are counted by the length of the list, here 3, whatever its entries
        // are. For the team neither the bookings nor the account's name appear.
        QTest::newRow("equipo con cifras, reservas no cuentan")
            << Json{{"abiertas", {1, 2, 3}}, {"necesitan_persona", 2}, {"sin_leer", 5}, {"reservas", {{"hoy", 9}}}}
            << bar << "Korvela · equipo"
            << QStringList{"3 peticiones abiertas", "2 necesitan a una persona", "5 avisos sin leer"};
        // Only a list under "abiertas" selects the team's summary; a map there falls back to the
        // client's. The row also covers the singular, "1 aviso".
        QTest::newRow("abiertas que no es lista da el de cliente")
            << Json{{"abiertas", {{"n", 1}}}, {"sin_leer", 1}} << bar << "Korvela · Bar Pepe"
            << QStringList{"1 aviso sin leer", "0 contactos sin contestar"};
        QTest::newRow("cliente sin reservas: dos líneas")
            << Json{{"sin_leer", 3}, {"negocio", {{"contactos", {{"pendientes", 4}}}}}} << bar << "Korvela · Bar Pepe"
            << QStringList{"3 avisos sin leer", "4 contactos sin contestar"};
        // With no account, one that is not a map, or an empty name, the title falls back to "tu
        // negocio".
        QTest::newRow("sin cuenta") << Json::object() << nadie << "Korvela · tu negocio"
                                    << QStringList{"0 avisos sin leer", "0 contactos sin contestar"};
        QTest::newRow("cuenta que no es mapa") << Json::object() << Json{{"cuenta", "Bar"}} << "Korvela · tu negocio"
                                               << QStringList{"0 avisos sin leer", "0 contactos sin contestar"};
        QTest::newRow("nombre vacío") << Json::object() << Json{{"cuenta", {{"nombre", ""}}}}
                                      << "Korvela · tu negocio"
                                      << QStringList{"0 avisos sin leer", "0 contactos sin contestar"};
        QTest::newRow("negocio y contactos que no son mapas")
            << Json{{"negocio", {{"contactos", {4}}}}} << bar << "Korvela · Bar Pepe"
            << QStringList{"0 avisos sin leer", "0 contactos sin contestar"};
        // The unread count accepts digits held as text, so "7" gives 7, while a word gives 0.
        QTest::newRow("cifras como texto o rotas")
            << Json{{"sin_leer", "7"}, {"negocio", {{"contactos", {{"pendientes", "muchos"}}}}}} << bar
            << "Korvela · Bar Pepe" << QStringList{"7 avisos sin leer", "0 contactos sin contestar"};
        // The mere presence of a bookings map adds the third line, even when it is empty and the
        // figure is 0.
        QTest::newRow("reservas vacías") << Json{{"reservas", Json::object()}} << bar << "Korvela · Bar Pepe"
                                         << QStringList{"0 avisos sin leer", "0 contactos sin contestar",
                                                        "Reservas hoy: 0"};
        // The part after the dot appears only above zero: 0 here and -1 below both leave it out.
        QTest::newRow("nada por confirmar") << Json{{"reservas", {{"hoy", 3}, {"por_confirmar", 0}}}} << bar
                                            << "Korvela · Bar Pepe"
                                            << QStringList{"0 avisos sin leer", "0 contactos sin contestar",
                                                           "Reservas hoy: 3"};
        QTest::newRow("por confirmar") << Json{{"reservas", {{"hoy", 3}, {"por_confirmar", 2}}}} << bar
                                       << "Korvela · Bar Pepe"
                                       << QStringList{"0 avisos sin leer", "0 contactos sin contestar",
                                                      "Reservas hoy: 3 · 2 por confirmar"};
        QTest::newRow("por confirmar negativo") << Json{{"reservas", {{"hoy", 1}, {"por_confirmar", -1}}}} << bar
                                                << "Korvela · Bar Pepe"
                                                << QStringList{"0 avisos sin leer", "0 contactos sin contestar",
                                                               "Reservas hoy: 1"};
        // Stricter than the unread count: "2" as text is not taken as 2 here, so the second part
        // is left out.
        QTest::newRow("por confirmar como texto cuenta 0")
            << Json{{"reservas", {{"hoy", 1}, {"por_confirmar", "2"}}}} << bar << "Korvela · Bar Pepe"
            << QStringList{"0 avisos sin leer", "0 contactos sin contestar", "Reservas hoy: 1"};
        QTest::newRow("por confirmar como mapa cuenta 0")
            << Json{{"reservas", {{"por_confirmar", {{"n", 2}}}}}} << bar << "Korvela · Bar Pepe"
            << QStringList{"0 avisos sin leer", "0 contactos sin contestar", "Reservas hoy: 0"};
        // Decimals are not rounded, but a whole one loses its fraction: 2.0 shows as 2 and 1.5
        // stays 1.5.
        QTest::newRow("por confirmar decimal") << Json{{"reservas", {{"hoy", 2.0}, {"por_confirmar", 1.5}}}} << bar
                                               << "Korvela · Bar Pepe"
                                               << QStringList{"0 avisos sin leer", "0 contactos sin contestar",
                                                              "Reservas hoy: 2 · 1.5 por confirmar"};
        QTest::newRow("reservas que no son mapa") << Json{{"reservas", {1, 2}}} << bar << "Korvela · Bar Pepe"
                                                  << QStringList{"0 avisos sin leer", "0 contactos sin contestar"};
        // A list as the reply and a null user must still give the client's default summary.
        QTest::newRow("respuesta que no es mapa") << Json::array({1}) << Json() << "Korvela · tu negocio"
                                                  << QStringList{"0 avisos sin leer", "0 contactos sin contestar"};
    }
    void resumen()
    {
        QFETCH(Json, inicio);
        QFETCH(Json, usuario);
        QFETCH(QString, titulo);
        QFETCH(QStringList, lineas);
        int llamadas = 0;
        ponerWidgetInicio(inicio, usuario, [&](const QString& ti, const QStringList& l) {
            // Counted before the comparisons, which on failure return only from this lambda. The
            // count after the call catches a callback that never ran, whose comparisons would
            // otherwise be skipped unnoticed.
            ++llamadas;
            QCOMPARE(ti, titulo);
            QCOMPARE(l, lineas);
        });
        QCOMPARE(llamadas, 1);
    }

    void traducido_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<Json>("inicio");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QStringList>("lineas");
        // One pending contact against three notices puts singular and plural in the same summary.
        const Json cliente = {{"sin_leer", 3},
                              {"negocio", {{"contactos", {{"pendientes", 1}}}}},
                              {"reservas", {{"hoy", 4}, {"por_confirmar", 2}}}};
        const Json equipo = {{"abiertas", {1, 2}}, {"necesitan_persona", 1}, {"sin_leer", 0}};
        QTest::newRow("cliente en catalán")
            << "ca" << cliente << "Korvela · el teu negoci"
            << QStringList{"3 avisos sense llegir", "1 contacte sense respondre", "Reserves avui: 4 · 2 per confirmar"};
        QTest::newRow("equipo en inglés") << "en" << equipo << "Korvela · team"
                                          << QStringList{"2 open requests", "1 needs a person", "0 unread notices"};
        QTest::newRow("cliente en inglés")
            << "en" << cliente << "Korvela · your business"
            << QStringList{"3 unread notices", "1 unanswered contact", "Bookings today: 4 · 2 to confirm"};
    }
    void traducido()
    {
        QFETCH(QString, idioma);
        QFETCH(Json, inicio);
        QFETCH(QString, titulo);
        QFETCH(QStringList, lineas);
        Idioma::poner(idioma);
        // The empty user makes the title use its fallback, which is translated; an account's name
        // would hide it.
        const ResumenInicio r = resumenInicio(inicio, Json::object());
        QCOMPARE(r.titulo, titulo);
        QCOMPARE(r.lineas, lineas);
    }

    // Every key of this area's dictionaries keeps its gaps in the translation.
    void diccionarios_data()
    {
        QTest::addColumn<QString>("fichero");
        // Paths starting with ":/" are Qt resources built into the program, so a dictionary left
        // out of them fails at open().
        QTest::newRow("catalán") << ":/assets/idioma/ca/destinos.json";
        QTest::newRow("inglés") << ":/assets/idioma/en/destinos.json";
    }
    void diccionarios()
    {
        QFETCH(QString, fichero);
        QFile f(fichero);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const Json d = json::leer(f.readAll());
        QVERIFY(d.is_object());
        // An empty dictionary would pass the loop below without checking a single entry.
        QVERIFY(!d.empty());
        for (auto e = d.begin(); e != d.end(); ++e) {
            // Must come before get<std::string>(), which throws on a value of another type.
            QVERIFY2(e.value().is_string(), e.key().c_str());
            const QString clave = json::q(e.key());
            const QString valor = json::q(e.value().get<std::string>());
            QVERIFY2(!valor.trimmed().isEmpty(), e.key().c_str());
            // Compares how many gaps there are, not their order: a key with two needs exactly two
            // in its translation.
            QCOMPARE(valor.count(QStringLiteral("{}")), clave.count(QStringLiteral("{}")));
        }
    }
};

// Runs on a QCoreApplication, without a display, so no widget may be created in these tests.
QTEST_GUILESS_MAIN(PruebaWidgetInicio)
#include "prueba_widget_inicio.moc"
