/*
 * Opens the team's pages inside the boss's demonstration and checks that each one ends up with
 * data and no error. Every test starts its own demonstration in init() and lets go of it in
 * cleanup(), so nothing done in one reaches the next. The pages load through the event loop, so
 * each check first waits for hayDatos() on the page's loader and only then looks at its error or
 * its content.
 */
#include <QtTest>

#include <QListView>
#include <QPushButton>

#include "api.h"
#include "demo/demo.h"
#include "demo_prueba.h"
#include "entorno.h"
#include "paginas.h"
#include "pantallas/equipo/cliente.h"
#include "pantallas/equipo/clientes.h"
#include "plataforma/sistema_falso.h"
#include "soporte.h"
#include "widgets/cargador.h"
#include "widgets/marco.h"
#include "widgets/navegador.h"

// What a visitor of the boss's demonstration reaches of the team's clients: the list, full cards,
// the template picker of a quote, the surveys and the summary.
class PruebaDemoEquipo : public QObject {
    Q_OBJECT
    SistemaFalso sistema;
    std::unique_ptr<DemoPrueba> demostracion;
    Api* api = nullptr; // the demonstration's session

private Q_SLOTS:
    // The fake system is put in place once, before any demonstration starts, and as a member it
    // lasts through all the tests.
    void initTestCase() { Sistema::poner(&sistema); }
    void init()
    {
        demostracion = std::make_unique<DemoPrueba>();
        QVERIFY(demostracion->empezar(QStringLiteral("jefe")));
        api = demostracion->api();
    }
    void cleanup()
    {
        api = nullptr;
        QVERIFY(demostracion->soltar());
    }

    void listaYFichas()
    {
        auto* lista = qobject_cast<ClientesPagina*>(demostracion->abrir(QStringLiteral("ClientesPagina"), Json{{"dinero", true}, {"ver_todas", true}}));
        QTRY_VERIFY(lista->cargador()->hayDatos());
        QVERIFY(!lista->cargador()->error());
        QVERIFY(lista->modelo()->rowCount() >= 5);
        // Every id must open as a full card; the id goes into the failure message because the five
        // share one check.
        for (qint64 id : {12, 15, 18, 21, 24}) {
            auto* ficha = qobject_cast<ClientePagina*>(demostracion->abrir(QStringLiteral("ClientePagina"), Json{{"id", id}, {"dinero", true}}));
            QTRY_VERIFY(ficha->cargador()->hayDatos());
            QVERIFY2(!ficha->cargador()->error(), qPrintable(QString::number(id)));
            ficha->cerrar();
        }
        // Card 12 is opened again, since the loop closed it, and this time its blocks are looked
        // for by object name.
        auto* ficha = qobject_cast<ClientePagina*>(demostracion->abrir(QStringLiteral("ClientePagina"), Json{{"id", 12}, {"dinero", true}}));
        QTRY_VERIFY(ficha->cargador()->hayDatos());
        QWidget* cuerpo = ficha->cargador()->contenido();
        for (const char* n : {"falta", "facturacion", "personas", "notas", "proyecto-3"})
            QVERIFY2(cuerpo->findChild<QWidget*>(QString::fromLatin1(n)), n);
        // The account's people are the client's own list, each of them already in: no invitation waits.
        QVERIFY(cuerpo->findChild<QWidget*>(QStringLiteral("persona-3")));
        QVERIFY(!cuerpo->findChild<QWidget*>(QStringLiteral("persona-4")));
        QVERIFY(!cuerpo->findChild<QWidget*>(QStringLiteral("pendiente-216")));
        QVERIFY(cuerpo->findChild<QPushButton*>(QStringLiteral("ver-panel")));
    }

    void encuestasYResumen()
    {
        for (const char* nombre : {"EncuestasPagina", "ResumenPagina", "EmbudoPagina"}) {
            Pagina* p = demostracion->abrir(QString::fromLatin1(nombre), Json::object());
            Cargador* c = nullptr;
            // The loader is looked up on each try because it may not exist yet, and hayDatos() is
            // asked only once it is found.
            QTRY_VERIFY((c = p->findChild<Cargador*>()) && c->hayDatos());
            QVERIFY2(!c->error(), nombre);
            p->cerrar();
        }
    }
};

QTEST_MAIN(PruebaDemoEquipo)
#include "prueba_demo_equipo.moc"
