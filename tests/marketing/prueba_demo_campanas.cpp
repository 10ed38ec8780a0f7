/*
 * Runs pages and API answers of the demonstration's two data sets, "cliente" and "jefe", and
 * checks that what the data promises is what appears on screen. Every case starts from a new
 * DemoPrueba made in init and calls sesion first, which loads a data set and fills the shared api
 * pointer. From there a case either mounts a page in the frame's navigator and waits for its
 * controls, or asks the API directly and compares the answer with what is shown or where it leads.
 * The pointer is valid only until cleanup, which clears it and releases the demonstration.
 */
#include <QtTest>

#include "api.h"
#include "demo/demo.h"
#include "demo_prueba.h"
#include "entorno.h"
#include "paginas.h"
#include "pantallas/ajustes/primeros_pasos.h"
#include "pantallas/marketing/anuncios_seo.h"
#include "plataforma/sistema_falso.h"
#include "servidor_anuncios.h"
#include "soporte.h"
#include "widgets/cargador.h"
#include "widgets/marco.h"
#include "widgets/navegador.h"

// What a visitor of the demonstration reaches of the campaigns, the connector, the e-mail contacts and
// sequences and the team's overviews: each page loads its data set without a server and shows its items.
class PruebaDemoCampanas : public QObject {
    Q_OBJECT
    SistemaFalso sistema;
    // Rebuilt for each test and each row of a data table, since Qt Test calls init and cleanup
    // around every one of them, so no row sees what another changed.
    std::unique_ptr<DemoPrueba> demostracion;
    Api* api = nullptr; // the demonstration's session

    // Must come before any use of api, which is null until then.
    void sesion(const QString& conjunto)
    {
        QVERIFY(demostracion->empezar(conjunto));
        api = demostracion->api();
    }

private Q_SLOTS:
    // The fake platform is installed once and is a member of the test object, so it outlives every
    // demonstration created afterwards.
    void initTestCase() { Sistema::poner(&sistema); }
    void init() { demostracion = std::make_unique<DemoPrueba>(); }
    void cleanup()
    {
        // The session belongs to the demonstration, so the borrowed pointer is dropped before its
        // owner is let go.
        api = nullptr;
        QVERIFY(demostracion->soltar());
    }

    void paginas_data()
    {
        QTest::addColumn<QString>("conjunto");
        QTest::addColumn<QString>("pagina");
        QTest::addColumn<Json>("args");
        QTest::addColumn<QStringList>("controles");
        // The number in each control's name is an id from the data set, so a row ties the page to
        // particular items: 41 must offer pausing and 42 resuming. Changing those ids in the
        // demonstration means changing them here.
        QTest::newRow("campañas") << "jefe" << "CampanasPagina" << Json::object()
                                  << QStringList{"pausar-41", "reanudar-42", "campana-parada-42", "sin-autorizar-43", "campana-dias-40", "campana-sectores-41",
                                                 "campanas-bandeja"};
        QTest::newRow("redes de los clientes") << "jefe" << "RedesClientesPagina" << Json::object()
                                               << QStringList{"redes-cliente-103"};
        QTest::newRow("email de los clientes") << "jefe" << "EmailClientesPagina" << Json::object()
                                               << QStringList{"email-cliente-103"};
        QTest::newRow("conector") << "cliente" << "ConectorPagina" << Json{{"id", 101}}
                                  << QStringList{"conector-estado", "conector-linea", "conector-programadores"};
        // `puede` has to be true here, because the add and remove controls are only built for
        // someone with the permission.
        QTest::newRow("contactos") << "cliente" << "EmailContactosPagina" << Json{{"servicio", 103}, {"puede", true}}
                                   << QStringList{"contacto-nuevo", "contacto-9101", "contacto-9104", "contacto-quitar-9105"};
        QTest::newRow("automáticos") << "cliente" << "EmailSecuenciasPagina" << Json{{"servicio", 103}, {"puede", true}}
                                     << QStringList{"secuencia-bienvenida", "secuencia-carrito", "secuencia-te_echamos_de_menos"};
    }
    void paginas()
    {
        QFETCH(QString, conjunto);
        QFETCH(QString, pagina);
        QFETCH(Json, args);
        QFETCH(QStringList, controles);
        sesion(conjunto);
        Pagina* p = crearPagina(pagina, api, Json::object(), args);
        demostracion->marco()->navegador()->meter(p);
        auto* cargador = p->findChild<Cargador*>();
        QVERIFY(cargador);
        // The controls are built from the loaded data, so looking for them before this would fail
        // on a page that is merely slow.
        QTRY_VERIFY(cargador->hayDatos());
        // Checked apart from hayDatos, so that an error reported alongside data also fails the
        // row.
        QVERIFY(!cargador->error());
        for (const QString& c : controles)
            QVERIFY2(p->findChild<QWidget*>(c), qPrintable(c));
    }

    // Each ad of the demonstration names its platform as the platform writes itself ("TikTok"), never
    // by the answer's key: every key of an ad has its label.
    void anunciosConElNombreDeSuPlataforma()
    {
        sesion(QStringLiteral("cliente"));
        auto datos = terminar(api->get(QStringLiteral("/servicios/101/anuncios")));
        QVERIFY_BIEN(datos);
        const Json& plataformas = json::mapa(*datos.valor, "plataformas");
        const Json& lista = json::lista(*datos.valor, "anuncios");
        // Without ads the loop below would check nothing and still pass.
        QVERIFY(!lista.empty());
        // AnunciosServicio is the content of a tab, so it needs a host page before the navigator
        // can take it.
        auto* pagina = new pruebas_anuncios::HuespedTab(new AnunciosServicio(api, 101));
        demostracion->marco()->navegador()->meter(pagina);
        // One line per ad is the sign that the tab has finished drawing; the texts are collected
        // only after that.
        QTRY_COMPARE(pagina->findChildren<QLabel*>(QStringLiteral("anuncio-linea")).size(), qsizetype(lista.size()));
        QStringList lineas;
        for (const QLabel* l : pagina->findChildren<QLabel*>(QStringLiteral("anuncio-linea")))
            lineas << l->text();
        for (const Json& anuncio : lista) {
            const QString clave = json::texto(anuncio, "plataforma");
            QVERIFY2(plataformas.contains(clave.toStdString()), qPrintable(clave));
            const QString nombre = json::texto(plataformas, clave.toStdString());
            // The line must begin with the platform's label followed by " · ", as in "TikTok · Con
            // cambios pedidos". The label is escaped because it comes from data and could hold
            // characters special to a regular expression.
            QVERIFY2(!lineas.filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(nombre + QStringLiteral(" · ")))).isEmpty(),
                     qPrintable(lineas.join(QStringLiteral(" | "))));
        }
        // The loop compares the screen with the answer's own labels, so it would accept a label
        // equal to its key. This fixed line pins the spelling itself.
        QVERIFY2(lineas.contains(QStringLiteral("TikTok · Con cambios pedidos")), qPrintable(lineas.join(QStringLiteral(" | "))));
    }

    // The home page's first step leads to the bakery's connector.
    void primerPasoConector()
    {
        sesion(QStringLiteral("cliente"));
        auto datos = terminar(api->get(QStringLiteral("/inicio")));
        QVERIFY_BIEN(datos);
        bool visto = false;
        for (const Json& paso : json::lista(json::mapa(*datos.valor, "primeros_pasos"), "pasos")) {
            if (json::texto(paso, "accion") != QLatin1String("conector"))
                continue;
            const auto destino = PrimerosPasos::destinoDe(paso);
            QVERIFY(destino);
            QCOMPARE(destino->pagina, QStringLiteral("ConectorPagina"));
            // 101 is the service whose connector the data table above opens, under the same
            // argument name.
            QCOMPARE(json::entero(destino->args, "id"), std::optional<qint64>(101));
            visto = true;
        }
        // Fails if no step has the action "conector", a case in which the loop would have checked
        // nothing.
        QVERIFY(visto);
    }
};

QTEST_MAIN(PruebaDemoCampanas)
#include "prueba_demo_campanas.moc"
