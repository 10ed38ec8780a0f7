/*
 * Drives the project list page against scripted server replies, and checks the function that
 * writes each row's line on its own. Every test gets a fresh PantallaPrueba, registers its reply
 * before opening the page, and finds controls by object name. Cleanup then checks that nothing is
 * left over before destroying it. The number of GETs received on the list path is what proves a
 * reload.
 */
#include <QtTest>

#include <QLabel>

#include "api.h"
#include "idioma.h"
#include "pantalla_codigo.h"
#include "pantallas/codigo/proyectos.h"
#include "widgets/cargador.h"
#include "widgets/tarjetas_web.h"

// The list of projects with code: the line under each one, the notice while the workspace is not
// available, and the reload after a project's page closes.
class PruebaProyectosCodigo : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;

private Q_SLOTS:
    void init() { p = std::make_unique<PantallaPrueba>(); }
    void cleanup()
    {
        QVERIFY(p->soltar());
        QVERIFY(p->sueltos().isEmpty());
        p.reset();
    }

    void linea_data()
    {
        QTest::addColumn<Json>("proyecto");
        QTest::addColumn<QString>("linea");
        QTest::newRow("sin autorizadas") << Json{{"cliente", "Bar Pili"}, {"carpetas", 1}, {"repos", 0}, {"bases", 2}}
                                         << QStringLiteral("Bar Pili · 1 carpeta(s) · 0 GitHub · 2 base(s)");
        // A count of 0 in `autorizadas` reads like a missing one: the "el cliente ve" part is left
        // out, and the absent `repos` and `bases` are written as 0.
        QTest::newRow("autorizadas 0") << Json{{"cliente", "Bar Pili"}, {"carpetas", 1}, {"autorizadas", 0}}
                                       << QStringLiteral("Bar Pili · 1 carpeta(s) · 0 GitHub · 0 base(s)");
        QTest::newRow("el cliente ve 2") << Json{{"cliente", "Bar Pili"}, {"repos", 3}, {"autorizadas", 2}}
                                         << QStringLiteral("Bar Pili · 0 carpeta(s) · 3 GitHub · 0 base(s) · el cliente ve 2");
        QTest::newRow("sin cliente") << Json{{"cliente", nullptr}, {"carpetas", 1}}
                                     << QStringLiteral("Sin cliente · 1 carpeta(s) · 0 GitHub · 0 base(s)");
    }
    void linea()
    {
        QFETCH(Json, proyecto);
        QFETCH(QString, linea);
        QCOMPARE(codigo::lineaProyecto(proyecto), linea);
    }

    // Not available: only the notice, whatever the list holds.
    void noDisponible()
    {
        p->servidor().responderApi("GET", QStringLiteral("/proyectos/codigo"),
                                   Guion::json(Json{{"ok", true}, {"disponible", false}, {"proyectos", {Json{{"id", 31}, {"titulo", "A"}}}}}));
        p->abrir(QStringLiteral("ProyectosCodigoPagina"), Json::object(), PantallaPrueba::equipo());
        // The notice is waited for first, because the two absence checks below would also pass on
        // a page that has not loaded yet.
        QTRY_VERIFY(p->control(QStringLiteral("no-disponible")));
        QVERIFY(!p->control(QStringLiteral("proyecto-31")));
        QVERIFY(!p->control(QStringLiteral("nota")));
    }

    // A project opens its code page; closing it reads the list again.
    void abrirYVolver()
    {
        const QString ruta = QStringLiteral("/proyectos/codigo");
        p->servidor().responderApi("GET", ruta,
                                   Guion::json(Json{{"ok", true}, {"disponible", true},
                                                    {"proyectos", {Json{{"id", 31}, {"titulo", "La Espiga"}, {"cliente", "Espiga"}}}}}));
        auto* lista = qobject_cast<ProyectosCodigoPagina*>(p->abrir(QStringLiteral("ProyectosCodigoPagina"), Json::object(), PantallaPrueba::equipo()));
        Tocable* tarjeta = nullptr;
        // The assignment runs again on each retry, so `tarjeta` holds the card once the reply has
        // built it.
        QTRY_VERIFY((tarjeta = p->control<Tocable>(QStringLiteral("proyecto-31"))));
        QCOMPARE(p->control<QLabel>(QStringLiteral("linea"), tarjeta)->text(), QStringLiteral("Espiga · 0 carpeta(s) · 0 GitHub · 0 base(s)"));
        tarjeta->tocar();
        // Going back before the new page is on top would close the list itself.
        QTRY_VERIFY(p->arriba() != lista);
        p->arriba()->alVolver();
        // One read from opening the list and one from coming back to it.
        QTRY_COMPARE(p->servidor().recibidasDe("GET", ruta).size(), 2);
        QTRY_COMPARE(p->arriba(), lista);
    }
};

QTEST_MAIN(PruebaProyectosCodigo)
#include "prueba_proyectos_codigo.moc"
