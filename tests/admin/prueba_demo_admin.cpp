/*
 * Opens console pages on the demonstration that the base class prepares for `jefe`, and checks
 * what loads in them. The methods share `api` and `demostracion`. All pages but the control one go
 * through `mostrar`; after that the test reads the loader's error state and looks up widgets by
 * object name inside its content. The ids and names written here must therefore stay in step with
 * the data set and with the pages.
 */
#include <QtTest>
#include <QLabel>
#include <QPushButton>

#include "api.h"
#include "clases_prueba.h"
#include "demo/demo.h"
#include "demo_prueba.h"
#include "entorno.h"
#include "idioma.h"
#include "pantallas/admin/cuentas.h"
#include "pantallas/admin/hub.h"
#include "pantallas/admin/servicio_admin.h"
#include "pantallas/admin/tablero_zona.h"
#include "pantallas/admin/usuarios.h"
#include "pantallas/asistente/control.h"
#include "soporte.h"
#include "widgets/cargador.h"
#include "widgets/marco.h"
#include "widgets/mensajero.h"
#include "widgets/navegador.h"
#include "widgets/tarjetas_web.h"

// What a visitor of the boss's demonstration reaches in the console: the hub, the users and their
// pages, the accounts with their services; writes get the demonstration's refusal.
class PruebaDemoAdmin : public PruebaConDemo {
    Q_OBJECT
public:
    PruebaDemoAdmin() : PruebaConDemo(QStringLiteral("jefe")) {}

private Q_SLOTS:
    void recorrido()
    {
        auto* hub = demostracion->mostrar(new AdminPagina(api));
        QVERIFY(!hub->cargador()->error());
        for (const char* entrada : {"admin-usuarios", "admin-cuentas", "admin-pagos", "admin-catalogo"})
            QVERIFY2(hub->cargador()->contenido()->findChild<Tocable*>(QString::fromLatin1(entrada)), entrada);

        // The list comes first because its model supplies the ids for the loop below: a user added
        // to the data set is visited too, without a change here.
        auto* usuarios = demostracion->mostrar(new AdminUsuariosPagina(api));
        QVERIFY(!usuarios->cargador()->error());
        QTRY_VERIFY(usuarios->modelo());
        QVERIFY(usuarios->modelo()->rowCount() >= 6);
        QVERIFY(usuarios->cargador()->contenido()->findChild<QLabel*>(QStringLiteral("admin-se-ven")));
        for (int i = 0; i < usuarios->modelo()->rowCount(); ++i) {
            auto* u = demostracion->mostrar(new AdminUsuarioPagina(api, usuarios->modelo()->filaDe(i).id));
            // The row's title goes into the failure message, since an index alone would not tell
            // whose page failed.
            QVERIFY2(!u->cargador()->error(), qPrintable(usuarios->modelo()->filaDe(i).titulo));
            u->cerrar();
        }

        auto* cuentas = demostracion->mostrar(new AdminCuentasPagina(api));
        QTRY_VERIFY(cuentas->modelo());
        QVERIFY(cuentas->modelo()->rowCount() >= 3);
        // Unlike the users, these ids are fixed, so removing one of these accounts from the data
        // set breaks the test even if the list still has its three rows.
        for (const qint64 id : {12, 15, 18, 21, 24, 27, 30, 33}) {
            auto* c = demostracion->mostrar(new AdminCuentaPagina(api, id));
            QVERIFY(!c->cargador()->error());
            c->cerrar();
        }
        for (const qint64 id : {101, 102, 103, 104, 121, 7, 131, 141, 9, 161, 151, 171}) {
            auto* s = demostracion->mostrar(new AdminServicioPagina(api, id));
            QVERIFY(!s->cargador()->error());
            s->cerrar();
        }

        // A write is refused with the demonstration's own message.
        auto* cuenta = demostracion->mostrar(new AdminCuentaPagina(api, 33));
        cuenta->cargador()->contenido()->findChild<QPushButton*>(QStringLiteral("admin-cuenta-reabrir"))->click();
        QTRY_VERIFY(demostracion->marco()->mensajero()->mostrando());
        // The expected text goes through the same constant and translation as the program, so
        // rewording the refusal needs no change here.
        QCOMPARE(demostracion->marco()->mensajero()->texto(), Idioma::t(QString::fromUtf8(demo::kNoSeGuarda)));
    }

    void consola()
    {
        // This page is pushed on the navigator directly, and the wait is on its own `respuesta()`;
        // the widgets are looked for only once that is set.
        auto* c = new ControlPagina(api);
        demostracion->marco()->navegador()->meter(c);
        QTRY_VERIFY(c->respuesta());
        for (const char* nombre : {"servidor", "whatsapp", "servidor-certificados", "control-leads-false", "control-copias-false"})
            QVERIFY2(c->findChild<QWidget*>(QString::fromLatin1(nombre)), nombre);
    }

    void tablero()
    {
        auto* t = demostracion->mostrar(new TableroZonaPagina(api));
        QVERIFY(!t->cargador()->error());
        QVERIFY(t->cargador()->contenido()->findChild<Tocable*>(QStringLiteral("tablero-601")));
        QVERIFY(t->cargador()->contenido()->findChild<Tocable*>(QStringLiteral("tablero-605")));
        // Changing the zone loads the board again on the same page. The southern board must come
        // without an error and without the block of stuck requests.
        t->elegirZona(QStringLiteral("sur"));
        QTRY_VERIFY(t->cargador()->hayDatos());
        QVERIFY(!t->cargador()->error());
        QVERIFY(!t->cargador()->contenido()->findChild<QWidget*>(QStringLiteral("atascadas")));
    }
};

QTEST_MAIN(PruebaDemoAdmin)
#include "prueba_demo_admin.moc"
