// The team's overview of all websites against ServidorPrueba: the rows' lines, the note when the agent
// platform does not answer, a client's row opening its service in team view, own rows not tappable.
#include <QtTest>

#include <QLabel>
#include <QToolButton>

#include "datos_prueba.h"
#include "paginas_falsas.h"
#include "pantalla_prueba.h"
#include "pantalla_servicio.h"
#include "pantallas/servicio/webs.h"
#include "soporte.h"
#include "widgets/tarjetas_web.h"

// Same arrangement as a page test needs elsewhere: a new screen and server for each test, and one
// set of fake pages for the run that init empties.
class PruebaWebs : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;
    std::unique_ptr<PaginasFalsas> falsas;

private Q_SLOTS:
    // The service page is replaced, so a tap on a client's row can be checked by the arguments it
    // passes.
    void initTestCase() { falsas = std::make_unique<PaginasFalsas>(QStringList{QStringLiteral("ServicioPagina")}); }
    void init()
    {
        p = std::make_unique<PantallaPrueba>();
        falsas->olvidar();
    }
    void cleanup() { soltarPantalla(p); }

    // The first line joins client and state with " · ", and the separator stays even without a
    // client. A "desde" adds day, month, hour and minute, so 2026-11-24T02:40:00 reads "24/11
    // 02:40".
    void lineas_data()
    {
        QTest::addColumn<Json>("web");
        QTest::addColumn<QStringList>("lineas");
        QTest::newRow("sin cliente ni desde") << objeto({{"estado_texto", "Caída"}}) << QStringList{" · Caída"};
        QTest::newRow("sin cliente, con desde") << objeto({{"estado_texto", "Caída"}, {"desde", "2026-11-24T02:40:00"}})
                                                << QStringList{" · Caída desde 24/11 02:40"};
        QTest::newRow("detalles ok") << objeto({{"cliente", "Bar"}, {"estado_texto", "Bien"},
                                                {"detalles", Json::array({objeto({{"etiqueta", "SSL"}, {"valor", "Sí"}, {"estado", "ok"}})})}})
                                     << QStringList{"Bar · Bien"};
        // Only details that are not "ok" get a line of their own. DNS has no state at all and is
        // listed too, so a missing state counts as something to show.
        QTest::newRow("detalles mal") << objeto({{"cliente", "Bar"}, {"estado_texto", "Mal"},
                                                 {"detalles", Json::array({objeto({{"etiqueta", "SSL"}, {"valor", "No"}, {"estado", "mal"}}),
                                                                           objeto({{"etiqueta", "DNS"}, {"valor", "?"}})})}})
                                      << QStringList{"Bar · Mal", "SSL: No", "DNS: ?"};
    }
    void lineas()
    {
        QFETCH(Json, web);
        // Calls the function directly, with no page or request involved.
        QTEST(lineasWebCliente(web), "lineas");
    }

    // The answer has no clientes key, which gives the notice for none, and propias_ok is false,
    // which gives the note about the platform.
    void propiasYClientes()
    {
        p->servidor().responderApi(
            "GET", "/equipo/webs",
            Guion::json(objeto({{"ok", true},
                                {"propias_ok", false},
                                {"propias", Json::array({objeto({{"dominio", "korvela.es"}, {"estado", "ok"}, {"ssl", "Válido"}, {"url", "https://korvela.es"}})})}})));
        p->abrir(QStringLiteral("WebsPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p->control(QStringLiteral("webs-ninguna")));
        QVERIFY(p->control(QStringLiteral("webs-velmaro")));
        auto* propia = p->control<Tocable>(QStringLiteral("web-propia-0"));
        QVERIFY(propia);
        QVERIFY(!propia->tocable());
        // The first line is empty for this record, and the certificate text goes on the second.
        QCOMPARE(propia->findChild<QLabel*>(QStringLiteral("web-lineas"))->text(), QStringLiteral("\nVálido"));
        // The row cannot be tapped, but its own button still opens the site.
        propia->findChild<QToolButton*>(QStringLiteral("web-abrir"))->click();
        QTRY_COMPARE(p->falsos().enlaces.size(), 1);
    }

    void unClienteAbreSuServicio()
    {
        p->servidor().responderApi(
            "GET", "/equipo/webs",
            Guion::json(objeto({{"ok", true},
                                {"clientes", Json::array({objeto({{"dominio", "bar.es"}, {"estado", "mal"}, {"servicio_id", 131}})})}})));
        p->abrir(QStringLiteral("WebsPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p->control<Tocable>(QStringLiteral("web-cliente-0")));
        // This answer leaves propias_ok out, and the note stays away: a missing value is not taken
        // as a failure.
        QVERIFY(!p->control(QStringLiteral("webs-velmaro")));
        p->control<Tocable>(QStringLiteral("web-cliente-0"))->tocar();
        QTRY_COMPARE(falsas->abiertas().size(), 1);
        // The servicio_id of the row becomes the id of the page, and equipo asks for the team's
        // view.
        QCOMPARE(falsas->abiertas().first().args, objeto({{"id", 131}, {"equipo", true}}));
    }
};

QTEST_MAIN(PruebaWebs)
#include "prueba_webs.moc"
