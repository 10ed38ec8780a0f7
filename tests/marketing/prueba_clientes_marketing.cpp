// The team's overviews of the clients' social and e-mail services: which lines a card shows, when it
// offers to start producing, and starting it against the server.
#include <QtTest>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "idioma.h"
#include "pantalla_prueba.h"
#include "paginas.h"
#include "pantallas/marketing/clientes_marketing.h"
#include "soporte.h"

namespace {

// Used both to script the answer and to count the loads, so the two cannot drift apart.
const QString kRutaRedesClientes = QStringLiteral("/equipo/redes-clientes");

} // namespace

// The first tests call the functions that build a card's lines directly, with tables of clients.
// The last ones open the pages against the scripted server.
class PruebaClientesMarketing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test and each data row, so the English row of lineasEmail
    // cannot affect the Spanish texts expected elsewhere.
    void init() { Idioma::poner(QStringLiteral("es")); }
    void cleanupTestCase() { Idioma::poner(QStringLiteral("es")); }

    void lineasRedes_data()
    {
        QTest::addColumn<Json>("cliente");
        QTest::addColumn<QStringList>("lineas");
        QTest::addColumn<bool>("boton");
        // Missing figures count as zero, and a missing "producir" does not count as stopped: there
        // is neither a line about it nor a button.
        QTest::newRow("sin nada: produce") << Json{{"plan", "pro"}} << QStringList{"PRO · 0 + 0 / 0 este mes"} << false;
        // Without a plan the separator goes too, so the line does not start with a stray dot.
        QTest::newRow("sin plan") << Json{{"uso", Json{{"publicadas", 2}, {"programadas", 1}, {"limite", 8}}}} << QStringList{"2 + 1 / 8 este mes"} << false;
        // With all the notices present, this row fixes their order: usage, approvals, failing
        // accounts, pause, stopped production. The usage has only "publicadas", so it reads 6 + 0
        // / 0.
        QTest::newRow("todo a la vez")
            << Json{{"plan", "basico"},
                    {"uso", Json{{"publicadas", 6}}},
                    {"para_aprobar", 2},
                    {"cuentas_mal", Json::array({"Instagram", "TikTok"})},
                    {"pausa", Json{{"hasta", "2027-01-07"}}},
                    {"producir", false}}
            << QStringList{"BASICO · 6 + 0 / 0 este mes", "2 para aprobar", "⚠️ Instagram, TikTok", "En pausa hasta el 7 ene.", "Producción parada"} << true;
        // Unconfirmed topics take the place of "Producción parada" although "producir" is false as
        // well. Zero approvals and an empty account list add no line.
        QTest::newRow("temas sin confirmar manda") << Json{{"plan", "pro"}, {"revisar_perfil", true}, {"producir", false}, {"para_aprobar", 0}, {"cuentas_mal", Json::array()}}
                                                   << QStringList{"PRO · 0 + 0 / 0 este mes", "Temas sin confirmar: no produce"} << true;
        // The plan is its key in capitals, in any language.
        QTest::newRow("clave compuesta") << Json{{"plan", "redes_pro"}} << QStringList{"REDES_PRO · 0 + 0 / 0 este mes"} << false;
        // Only a real false stops production; the number 0 does not, for the line or for the
        // button.
        QTest::newRow("producir no booleano") << Json{{"plan", "pro"}, {"producir", 0}} << QStringList{"PRO · 0 + 0 / 0 este mes"} << false;
    }
    void lineasRedes()
    {
        QFETCH(Json, cliente);
        QFETCH(QStringList, lineas);
        QFETCH(bool, boton);
        // A copy that can be changed, because the pause line is replaced below by a fixed text
        // before comparing. If that line is missing, nothing is replaced and the comparison fails.
        QStringList r = clientes_marketing::lineasRedes(cliente);
        // The pause date is written by the app's own date routine; only its presence matters here.
        for (QString& l : r)
            if (l.startsWith(QStringLiteral("En pausa hasta el ")))
                l = QStringLiteral("En pausa hasta el 7 ene.");
        QCOMPARE(r, lineas);
        // The button is checked against the same client as the lines, so the card cannot announce
        // a stop without offering to start, or the other way round.
        QCOMPARE(clientes_marketing::puedeEmpezar(cliente), boton);
    }

    void lineasEmail_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<Json>("cliente");
        QTest::addColumn<QStringList>("lineas");
        // Without "listo" the mailbox counts as still being prepared and gets the hourglass, not
        // the tick.
        QTest::newRow("sin listo ni alerta") << "es" << Json{{"contactos", 40}, {"enviados_mes", 120}, {"campanas_mes", 1}, {"campanas_plan", 4}}
                                             << QStringList{"⏳ Buzón · 40 contactos · 120 enviados", "Campañas: 1 / 4"};
        // The alert comes last and its text is the server's own; the missing counts read as zero.
        QTest::newRow("listo con alerta") << "es" << Json{{"listo", true}, {"alerta", "Rebotes altos"}}
                                          << QStringList{"✅ Buzón · 0 contactos · 0 enviados", "Campañas: 0 / 0", "⚠️ Rebotes altos"};
        QTest::newRow("en inglés") << "en" << Json{{"listo", true}, {"contactos", 3}}
                                   << QStringList{"✅ Mailbox · 3 contacts · 0 sent", "Campaigns: 0 / 0"};
    }
    void lineasEmail()
    {
        QFETCH(QString, idioma);
        QFETCH(Json, cliente);
        QFETCH(QStringList, lineas);
        // The lines are put together in the language in force at the time of the call, so it has
        // to be set first.
        Idioma::poner(idioma);
        QCOMPARE(clientes_marketing::lineasEmail(cliente), lineas);
    }

    // Starting asks first, posts {"producir": true}, says "En marcha." and reloads; a refusal does not reload.
    void empezarAProducir()
    {
        PantallaPrueba p;
        // One client for each case: 7 has unconfirmed topics, 8 has production stopped, and 9 has
        // neither and must get no button.
        p.servidor().responderApi("GET", kRutaRedesClientes,
                                  Guion::json(Json{{"clientes", Json::array({Json{{"contratacion_id", 7}, {"cuenta", "Bar"}, {"revisar_perfil", true}},
                                                                             Json{{"contratacion_id", 8}, {"cuenta", "Taller"}, {"producir", false}},
                                                                             Json{{"contratacion_id", 9}, {"cuenta", "Tienda"}}})}}));
        p.servidor().responderApi("POST", QStringLiteral("/servicios/7/redes/ajustes"), Guion::json(Json{{"ok", true}}));
        p.servidor().responderApi("POST", QStringLiteral("/servicios/8/redes/ajustes"), Guion::json(Json{{"ok", false}, {"message", "Sin temas."}}, 422));
        p.abrir(QStringLiteral("RedesClientesPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p.control<QPushButton>(QStringLiteral("producir-7")));
        QVERIFY(!p.control(QStringLiteral("producir-9")));
        // The card of client 9 is there, so the missing button above is not just a missing card.
        QVERIFY(p.control(QStringLiteral("redes-cliente-9")));

        p.control<QPushButton>(QStringLiteral("producir-7"))->click();
        QTRY_VERIFY(p.dialogo(QStringLiteral("confirmar")));
        p.dialogo(QStringLiteral("confirmar"))->findChild<QPushButton*>(QStringLiteral("si"))->click();
        // One GET for opening the page and one for the reload after the accepted request.
        QTRY_COMPARE(p.servidor().recibidasDe("GET", kRutaRedesClientes).size(), 2);
        QCOMPARE(p.servidor().recibidasDe("POST", QStringLiteral("/servicios/7/redes/ajustes")).first().json(), (Json{{"producir", true}}));
        QVERIFY(p.avisos().contains(QStringLiteral("En marcha.")));

        // The reload may have rebuilt the cards, so the button is looked up again and not kept
        // from before.
        QTRY_VERIFY(p.control<QPushButton>(QStringLiteral("producir-8")));
        p.control<QPushButton>(QStringLiteral("producir-8"))->click();
        QTRY_VERIFY(p.dialogo(QStringLiteral("confirmar")));
        p.dialogo(QStringLiteral("confirmar"))->findChild<QPushButton*>(QStringLiteral("si"))->click();
        QTRY_VERIFY(p.avisos().contains(QStringLiteral("Sin temas.")));
        // The refusal's notice is already on screen, so the request has been dealt with; still two
        // loads means that the refusal caused none.
        QCOMPARE(p.servidor().recibidasDe("GET", kRutaRedesClientes).size(), 2);
        QVERIFY(p.soltar());
    }

    // An answer without "clientes" and one where it is a string both count as an empty list: each
    // page shows its empty notice and does not fail.
    void listasVacias()
    {
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaRedesClientes, Guion::json(Json::object()));
        p.servidor().responderApi("GET", QStringLiteral("/equipo/email-clientes"), Guion::json(Json{{"clientes", "x"}}));
        p.abrir(QStringLiteral("RedesClientesPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p.control(QStringLiteral("redes-clientes-vacio")));
        // The first page is closed so that the same test screen can open the second.
        QVERIFY(p.cerrar());
        p.abrir(QStringLiteral("EmailClientesPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p.control(QStringLiteral("email-clientes-vacio")));
        QVERIFY(p.soltar());
    }
};

// Supplies main and the application object that the widgets need.
QTEST_MAIN(PruebaClientesMarketing)
#include "prueba_clientes_marketing.moc"
