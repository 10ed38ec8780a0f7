/*
 * Checks the first-steps card against a scripted server and fake destination pages, both alone and
 * embedded in the client's home page. A test builds its step data as JSON, mounts the card in a
 * frame, taps or closes it, then inspects what it drew, which pages opened, what was posted and
 * how often a reload was asked for. Those results arrive through the event loop, so positive
 * checks poll and negative ones first let the loop turn. The session, frame and fakes are rebuilt
 * around each test and data row, and the session has to outlive the frame.
 */
#include <QtTest>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "api.h"
#include "datos_prueba.h"
#include "entorno.h"
#include "entorno_api.h"
#include "paginas_falsas.h"
#include "pantallas/armazon/inicio.h"
#include "pantallas/ajustes/primeros_pasos.h"
#include "widgets/cargador.h"
#include "widgets/marco.h"
#include "widgets/mensajero.h"
#include "widgets/navegador.h"
#include "widgets/tarjetas_web.h"


namespace {

const Json kUsuario = {{"id", 1}, {"rol", "cliente"}, {"nombre", "Ana"}};

// Builds one step as the server would send it. A null accion or id leaves the key out altogether
// instead of storing a null, so paso("Conecta", false, "conector") yields a step with no "id" key.
Json paso(const char* texto, bool hecho, const Json& accion, const Json& id = nullptr)
{
    Json p = Json::object();
    p["texto"] = texto;
    p["detalle"] = std::string("Cómo: ") + texto;
    p["hecho"] = hecho;
    if (!accion.is_null())
        p["accion"] = accion;
    if (!id.is_null())
        p["id"] = id;
    return p;
}

} // namespace

class PruebaPrimerosPasos : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoApi> e;
    std::unique_ptr<Marco> marco;
    std::unique_ptr<PaginasFalsas> falsas;
    // Turns null by itself if the card is deleted, which lets a test check that the card is still
    // alive.
    QPointer<PrimerosPasos> tarjeta;
    // Raised by the callback that mostrar hands to the card. The home page test does not go
    // through mostrar and counts GET requests instead.
    int recargas = 0;

    // Mounts the card alone on a base page. It needs the session and frame from init, and has to
    // run before fila, which searches inside the card.
    void mostrar(const Json& pasos)
    {
        auto* base = new Pagina(QStringLiteral("Inicio"));
        tarjeta = new PrimerosPasos(e->api.get(), kUsuario, pasos, [this] { ++recargas; });
        base->ponerContenido(tarjeta);
        marco->empezar(base);
    }
    // Rows are found by object name, numbered from zero; the result is null when that row was not
    // drawn.
    QWidget* fila(int i) const { return tarjeta->findChild<QWidget*>(QStringLiteral("paso-%1").arg(i)); }
    QString aviso() const { return marco->mensajero()->texto(); }

private Q_SLOTS:
    void init()
    {
        // The session comes first because the frame's environment and the card both take a raw
        // pointer to its api.
        e = std::make_unique<EntornoApi>(QStringLiteral("tok"));
        marco = std::make_unique<Marco>();
        marco->resize(600, 900);
        marco->entorno()->poner(e->api.get(), nullptr);
        marco->show();
        // These names must match the "pagina" column further down, since opened pages are compared
        // by name.
        falsas = std::make_unique<PaginasFalsas>(QStringList{QStringLiteral("CuentaPagina"), QStringLiteral("FichaPagina"),
                                                             QStringLiteral("ProteccionPagina"), QStringLiteral("ConectorPagina")});
        // One fixture object serves all tests and rows, so the count would otherwise carry over.
        recargas = 0;
    }
    void cleanup()
    {
        marco.reset();
        (void)darVueltas(1); // the pages go before the session
        e.reset();
    }

    void cabeceraYBarra_data()
    {
        QTest::addColumn<Json>("pasos");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<int>("barra");
        // A missing total reads as 1, while an explicit 0 in the next row stays 0 and must still
        // leave the bar empty. The bar column is in thousandths: 2 of 4 is 500.
        QTest::newRow("sin cuentas") << Json::object() << "Primeros pasos · 0 de 1" << 0;
        QTest::newRow("total cero") << Json{{"hechos", 0}, {"total", 0}} << "Primeros pasos · 0 de 0" << 0;
        QTest::newRow("dos de cuatro") << Json{{"hechos", 2}, {"total", 4}} << "Primeros pasos · 2 de 4" << 500;
        QTest::newRow("todos") << Json{{"hechos", 5}, {"total", 5}} << "Primeros pasos · 5 de 5" << 1000;
    }
    void cabeceraYBarra()
    {
        QFETCH(Json, pasos);
        QFETCH(QString, titulo);
        QFETCH(int, barra);
        mostrar(pasos);
        QCOMPARE(tarjeta->findChild<QLabel*>(QStringLiteral("primeros-pasos-titulo"))->text(), titulo);
        QProgressBar* b = tarjeta->barra();
        // Scales the expected thousandths to the bar's own range, so the test does not fix that
        // range. With a range of 0 to 100, 500 becomes 500 * 100 / 1000 = 50.
        QCOMPARE(b->value() - b->minimum(), barra * (b->maximum() - b->minimum()) / 1000);
        QCOMPARE(b->height(), 6);
        // None of the data rows has a "pasos" key, so the card must cope without it and draw no
        // steps.
        QVERIFY(!fila(0));
    }

    // Each open step opens its screen and reloads the home page once that screen closes.
    void abrePantallaDelPaso_data()
    {
        QTest::addColumn<Json>("paso");
        QTest::addColumn<QString>("pagina");
        QTest::addColumn<Json>("args");
        QTest::addColumn<bool>("chevron");
        QTest::newRow("cuenta") << paso("Tu cuenta", false, "cuenta") << "CuentaPagina" << Json::object() << true;
        QTest::newRow("dos pasos") << paso("Dos pasos", false, "dos_pasos") << "CuentaPagina" << Json::object() << true;
        QTest::newRow("ficha") << paso("Tu ficha", false, "ficha") << "FichaPagina" << Json::object() << true;
        QTest::newRow("protección") << paso("Datos", false, "proteccion") << "ProteccionPagina" << Json::object() << true;
        QTest::newRow("conector") << paso("Conecta", false, "conector", 7) << "ConectorPagina" << Json{{"id", 7}} << true;
        // Only a whole-number id opens the connector page. With the id missing, given as text or
        // fractional, the tap does nothing, yet the chevron is still drawn.
        QTest::newRow("conector sin id") << paso("Conecta", false, "conector") << "" << Json() << true;
        QTest::newRow("conector con id texto") << paso("Conecta", false, "conector", "7") << "" << Json() << true;
        QTest::newRow("conector con id decimal") << paso("Conecta", false, "conector", 7.5) << "" << Json() << true;
        // The app step is the one open step without a chevron; an unknown action keeps it but
        // opens nothing.
        QTest::newRow("app") << paso("Baja la app", false, "app") << "" << Json() << false;
        QTest::newRow("otra") << paso("Otra", false, "otra") << "" << Json() << true;
    }
    void abrePantallaDelPaso()
    {
        // This local hides the helper function of the same name for the rest of the test.
        QFETCH(Json, paso);
        QFETCH(QString, pagina);
        QFETCH(Json, args);
        QFETCH(bool, chevron);
        mostrar({{"pasos", Json::array({paso})}, {"hechos", 0}, {"total", 1}});
        auto* f = qobject_cast<Tocable*>(fila(0));
        QVERIFY(f);
        QCOMPARE(f->findChild<QLabel*>(QStringLiteral("detalle"))->text(),
                 QStringLiteral("Cómo: ") + json::texto(paso, "texto"));
        QCOMPARE(f->findChild<QWidget*>(QStringLiteral("chevron")) != nullptr, chevron);
        QVERIFY(f->findChild<QWidget*>(QStringLiteral("pendiente")));
        QVERIFY(!f->findChild<QLabel*>(QStringLiteral("texto"))->font().strikeOut());
        f->tocar();
        if (pagina.isEmpty()) {
            // Letting the loop turn first gives a late opening the chance to show up before its
            // absence is checked.
            QVERIFY(darVueltas(2));
            QVERIFY(falsas->abiertas().isEmpty());
            QCOMPARE(recargas, 0);
            return;
        }
        QTRY_COMPARE(falsas->abiertas().size(), 1);
        const PaginaAbierta& abierta = falsas->abiertas().first();
        QCOMPARE(abierta.nombre, pagina);
        // Comparing the dumped text makes a failure print both values, for example {"id":7}.
        QCOMPARE(QString::fromStdString(abierta.args.dump()), QString::fromStdString(args.dump()));
        if (pagina == QLatin1String("CuentaPagina"))
            QCOMPARE(json::texto(abierta.usuario, "nombre"), QStringLiteral("Ana"));
        QVERIFY(darVueltas(2));
        // Still zero while the page is open, which ties the reload to closing and not to the tap.
        QCOMPARE(recargas, 0);
        abierta.pagina->cerrar();
        QTRY_COMPARE(recargas, 1);
    }

    // A done step is struck through, explains nothing and does nothing, whatever its screen.
    void pasoHechoNoSeToca()
    {
        mostrar({{"pasos", Json::array({paso("Tu cuenta", true, "cuenta"), paso("Tu ficha", false, "ficha")})},
                 {"hechos", 1},
                 {"total", 2}});
        auto* hecho = qobject_cast<Tocable*>(fila(0));
        QVERIFY(hecho);
        QVERIFY(!hecho->tocable());
        QVERIFY(hecho->findChild<QLabel*>(QStringLiteral("texto"))->font().strikeOut());
        // The helper always fills in "detalle", so the missing label is due to the step being
        // done, not to missing data.
        QVERIFY(!hecho->findChild<QLabel*>(QStringLiteral("detalle")));
        QVERIFY(!hecho->findChild<QWidget*>(QStringLiteral("chevron")));
        QVERIFY(hecho->findChild<QWidget*>(QStringLiteral("hecho")));
        // Sends a real mouse click instead of calling tocar, so the row's own input handling is
        // covered.
        QTest::mouseClick(hecho, Qt::LeftButton);
        QVERIFY(darVueltas(2));
        QVERIFY(falsas->abiertas().isEmpty());
        // The open step beside it must stay tappable, showing that the done state applies per row.
        QVERIFY(qobject_cast<Tocable*>(fila(1))->tocable());
    }

    void cerrarOcultaYRecarga()
    {
        mostrar({{"pasos", Json::array()}, {"hechos", 0}, {"total", 3}});
        // The reply has to be in place before the click that sends the request.
        e->servidor.responderApi("POST", "/cuenta/primeros-pasos/ocultar", Guion::json({{"ok", true}}));
        tarjeta->findChild<QPushButton*>(QStringLiteral("primeros-pasos-cerrar"))->click();
        QTRY_COMPARE(recargas, 1);
        const auto enviadas = e->servidor.recibidasDe("POST", QStringLiteral("/cuenta/primeros-pasos/ocultar"));
        QCOMPARE(enviadas.size(), 1);
        QCOMPARE(enviadas.first().cuerpo, QByteArray("{}"));
        QVERIFY(aviso().isEmpty());
    }

    void cerrarFallidoNoRecarga()
    {
        mostrar({{"pasos", Json::array()}});
        e->servidor.responderApi("POST", "/cuenta/primeros-pasos/ocultar",
                                 Guion::json({{"ok", false}, {"error", "Ahora no se puede."}}, 422));
        tarjeta->findChild<QPushButton*>(QStringLiteral("primeros-pasos-cerrar"))->click();
        // Waiting for the server's message proves the failed reply was handled, so the zero
        // reloads checked afterwards mean something.
        QTRY_COMPARE(aviso(), QStringLiteral("Ahora no se puede."));
        QVERIFY(darVueltas(2));
        QCOMPARE(recargas, 0);
        QVERIFY(tarjeta);
    }

    // On the client's home page: shown only for a map, between the bookings and the paperwork, and a
    // closed step screen reloads the page.
    void enElInicio()
    {
        Json respuesta = {{"servicios", Json::array()}, {"peticiones", Json::array()}, {"encargo_pendiente", true}};
        respuesta["primeros_pasos"] = {{"pasos", Json::array({paso("Tu ficha", false, "ficha")})}, {"hechos", 0}, {"total", 2}};
        e->servidor.responderApi("GET", "/inicio", Guion::json(respuesta));
        auto* base = new Pagina(QStringLiteral("Casa"));
        auto* inicio = new InicioCliente(e->api.get(), kUsuario);
        base->ponerContenido(inicio);
        marco->empezar(base);
        QTRY_VERIFY(inicio->cargador()->hayDatos());
        auto* card = inicio->findChild<PrimerosPasos*>();
        QVERIFY(card);
        auto* aviso = inicio->findChild<QWidget*>(QStringLiteral("aviso-encargo"));
        QVERIFY(aviso);
        // Each index comes from the widget's own parent layout, so the comparison gives page order
        // when both share that parent.
        QVERIFY(card->parentWidget()->layout()->indexOf(card) < aviso->parentWidget()->layout()->indexOf(aviso));

        // Swapped in before the tap so that the reload, not the first load, receives a value that
        // is not a map.
        respuesta["primeros_pasos"] = "no es un mapa";
        e->servidor.responderApi("GET", "/inicio", Guion::json(respuesta));
        // Taken as a baseline, so the check asks for a further request after closing and does not
        // depend on how many the first load made.
        const auto cargas = e->servidor.recibidasDe("GET", QStringLiteral("/inicio")).size();
        qobject_cast<Tocable*>(card->findChild<QWidget*>(QStringLiteral("paso-0")))->tocar();
        QTRY_COMPARE(falsas->abiertas().size(), 1);
        falsas->abiertas().first().pagina->cerrar();
        QTRY_VERIFY(e->servidor.recibidasDe("GET", QStringLiteral("/inicio")).size() > cargas);
        // Searches again from the home page because the earlier card pointer may be dangling once
        // the reload has removed the card.
        QTRY_VERIFY(!inicio->findChild<PrimerosPasos*>());
    }
};

// The class with Q_OBJECT is declared in this .cpp, so its moc output has to be included after it
// for the test to link.
QTEST_MAIN(PruebaPrimerosPasos)
#include "prueba_primeros_pasos.moc"
