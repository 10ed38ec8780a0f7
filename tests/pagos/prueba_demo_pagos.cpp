/*
 * Walks the demonstration's payment screens by clicking rows and buttons, and compares what
 * appears with ids and counts fixed in its data. Each test starts a session as "cliente" or "jefe"
 * on a fresh DemoPrueba; the two list tests do so through abrir(), then use tocar() to turn a
 * payment id into a click and get back the sheet it raises. The other two push their own first
 * page. The fake system outlives the tests and keeps the files opened, so its list is emptied
 * before each one.
 */
#include <QtTest>
#include <QFileInfo>
#include <QComboBox>
#include <QListView>
#include <QTimer>
#include <QPushButton>

#include "api.h"
#include "demo/demo.h"
#include "demo_prueba.h"
#include "entorno.h"
#include "pantallas/pagos/catalogo.h"
#include "pantallas/pagos/cobrar.h"
#include "pantallas/pagos/elegir_cliente.h"
#include "pantallas/pagos/enlace_cobro.h"
#include "pantallas/pagos/gestoria.h"
#include "pantallas/pagos/lista_pagos.h"
#include "pantallas/pagos/pagos.h"
#include "pantallas/pagos/transferencia.h"
#include "plataforma/sistema_falso.h"
#include "soporte.h"
#include "widgets/cargador.h"
#include "widgets/hoja.h"
#include "widgets/marco.h"
#include "widgets/mensajero.h"
#include "widgets/navegador.h"
#include "widgets/qr.h"
#include "widgets/tarjetas_web.h"

// What a visitor of the demonstration reaches in payments: the client's list, its sheets, the
// transfer page and the accountant page; the agency's list with its manual-payment and cash sheets.
class PruebaDemoPagos : public QObject {
    Q_OBJECT
    SistemaFalso sistema;
    // Rebuilt by init() for each test, but not started there: the data set differs, so each test
    // calls empezar() itself or through abrir().
    std::unique_ptr<DemoPrueba> demostracion;
    Api* api = nullptr; // the demonstration's session
    // Belongs to the test that called abrir(), which has to come before any use of tocar().
    PagosPagina* pagina = nullptr;

    // Starts the named data set and shows its payment list, in the client's form when the flag is
    // true and the agency's when false. Returns once the data is there and free of errors.
    void abrir(const QString& conjunto, bool cliente)
    {
        QVERIFY(demostracion->empezar(conjunto));
        api = demostracion->api();
        pagina = new PagosPagina(api, cliente);
        demostracion->marco()->navegador()->meter(pagina);
        QTRY_VERIFY(pagina->cargador()->hayDatos());
        QVERIFY(!pagina->cargador()->error());
    }
    // Taps the payment with this id; the sheet it opens, if any.
    Hoja* tocar(qint64 id, const QString& hoja)
    {
        auto* v = pagina->cargador()->contenido()->findChild<QListView*>(QStringLiteral("lista-pagos"));
        // Finds the row by id, so the tests don't depend on the order of the list.
        for (int fila = 0; fila < pagina->modelo()->rowCount(); ++fila) {
            if (json::entero(pagina->modelo()->pago(fila), "id") != id)
                continue;
            // visualRect() answers in viewport coordinates, so the click goes to the viewport and
            // not to the view itself.
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(fila, 0)).center());
            // Filled by the wait below, which searches afresh on each try because the sheet may
            // not exist yet. Being found is not enough: a sheet still hidden counts as not opened,
            // and gives null after the time limit.
            Hoja* h = nullptr;
            (void)QTest::qWaitFor([&] { return (h = demostracion->marco()->findChild<Hoja*>(hoja)) && h->isVisible(); }, pruebas::kEsperaMs);
            return h && h->isVisible() ? h : nullptr;
        }
        // No payment in the model has this id, so nothing was clicked.
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase() { Sistema::poner(&sistema); }
    void init()
    {
        demostracion = std::make_unique<DemoPrueba>();
        sistema.abiertos.clear();
    }
    void cleanup()
    {
        api = nullptr;
        QVERIFY(demostracion->soltar());
    }

    void cliente()
    {
        abrir(QStringLiteral("cliente"), true);
        QWidget* cuerpo = pagina->cargador()->contenido();
        QVERIFY(cuerpo->findChild<QWidget*>(QStringLiteral("cobro-automatico")));
        QVERIFY(cuerpo->findChild<QWidget*>(QStringLiteral("renovaciones")));

        Hoja* documentos = tocar(870, QStringLiteral("hoja-documentos"));
        QVERIFY(documentos);
        // The credit note's number carries the year it moved to.
        QCOMPARE(documentos->findChildren<QWidget*>(QRegularExpression(QStringLiteral(R"(^rectificativa-R-\d{4}-0031$)"))).size(), 1);
        // Each sheet is closed before the next tap, so that one sheet is open at a time.
        documentos->reject();

        Hoja* formas = tocar(901, QStringLiteral("hoja-como-pagar"));
        QVERIFY(formas);
        formas->findChild<QPushButton*>(QStringLiteral("pagar-transferencia"))->click();
        QTRY_VERIFY(qobject_cast<TransferenciaPagina*>(demostracion->marco()->navegador()->arriba()));
        // The static_cast is sound because the wait just above has proved the type of the top
        // page.
        auto* transferencia = static_cast<TransferenciaPagina*>(demostracion->marco()->navegador()->arriba());
        QTRY_VERIFY(transferencia->cargador()->hayDatos());
        QVERIFY(transferencia->cargador()->contenido()->findChild<QWidget*>(QStringLiteral("subir-bizum")));
        transferencia->cerrar();
        // Closing the transfer page must lead back to the same list object, not to a new one.
        QTRY_COMPARE(demostracion->marco()->navegador()->arriba(), pagina);

        // Waits out any load in progress after the return, so that tocar() doesn't read rows about
        // to be replaced.
        QTRY_VERIFY(!pagina->cargador()->cargando());
        Hoja* efectivo = tocar(902, QStringLiteral("hoja-como-pagar"));
        QVERIFY(efectivo);
        QVERIFY(efectivo->findChild<QPushButton*>(QStringLiteral("pagar-efectivo")));
        efectivo->reject();

        // Tocable is tapped through its own tocar(), not through a button's click().
        pagina->cargador()->contenido()->findChild<Tocable*>(QStringLiteral("ir-gestoria"))->tocar();
        QTRY_VERIFY(qobject_cast<GestoriaPagina*>(demostracion->marco()->navegador()->arriba()));
        auto* gestoria = static_cast<GestoriaPagina*>(demostracion->marco()->navegador()->arriba());
        // The page can be on top before its view exists, so the view is awaited before it is
        // questioned.
        QTRY_VERIFY(gestoria->vista());
        QVERIFY(gestoria->vista()->guardado());
    }

    void agencia()
    {
        abrir(QStringLiteral("jefe"), false);
        Hoja* manual = tocar(903, QStringLiteral("hoja-confirmar-manual"));
        QVERIFY(manual);
        manual->findChild<QPushButton*>(QStringLiteral("ver-justificante"))->click();
        // Exactly one file, counted from the list that init() emptied.
        QTRY_COMPARE(sistema.abiertos.size(), 1);
        QCOMPARE(QFileInfo(sistema.abiertos.first().toLocalFile()).fileName(), QStringLiteral("justificante.pdf"));
        manual->reject();
        Hoja* efectivo = tocar(904, QStringLiteral("hoja-cobro-efectivo"));
        QVERIFY(efectivo);
        efectivo->reject();

        pagina->cargador()->contenido()->findChild<QPushButton*>(QStringLiteral("filtro-pendiente"))->click();
        QTRY_VERIFY(pagina->cargador()->hayDatos());
        // Eight of the agency's clients' pending payments and the paused workshop's unpaid fee.
        QCOMPARE(pagina->modelo()->rowCount(), 9);
    }

    // Charging in the demonstration: the picker lists the clients, a client's record its pending
    // payments and live services, and a payment's QR screen shows its link and keeps waiting.
    void cobrar()
    {
        // Starts the session directly, since abrir() would put the payment list on screen.
        QVERIFY(demostracion->empezar(QStringLiteral("jefe")));
        api = demostracion->api();
        auto* cobrar = new CobrarPagina(api);
        demostracion->marco()->navegador()->meter(cobrar);
        auto* picker = cobrar->findChild<ElegirCliente*>();
        QVERIFY(picker);
        QTRY_VERIFY(picker->cargador()->hayDatos());
        auto* gimnasio = picker->cargador()->contenido()->findChild<Tocable*>(QStringLiteral("elegir-cliente-24"));
        QVERIFY(gimnasio);
        gimnasio->tocar();
        // The page may have no loader until a client is chosen, hence the null test ahead of
        // hayDatos().
        QTRY_VERIFY(cobrar->cargador() && cobrar->cargador()->hayDatos());
        QWidget* cuerpo = cobrar->cargador()->contenido();
        QVERIFY(!cobrar->cargador()->error());
        auto* servicios = cuerpo->findChild<QComboBox*>(QStringLiteral("cobrar-servicio"));
        // "Trabajo puntual" and the gym's two live services: its web and its WhatsApp agent.
        QCOMPARE(servicios->count(), 3);
        // The button's name ends in the payment's id, so this opens the QR screen of payment 906.
        cuerpo->findChild<QPushButton*>(QStringLiteral("cobrar-qr-906"))->click();
        QTRY_VERIFY(qobject_cast<EnlaceCobro*>(demostracion->marco()->navegador()->arriba()));
        auto* enlace = static_cast<EnlaceCobro*>(demostracion->marco()->navegador()->arriba());
        QTRY_VERIFY(enlace->cargador()->hayDatos());
        QVERIFY(!enlace->cargador()->error());
        QVERIFY(enlace->cargador()->contenido()->findChild<QrGrande*>(QStringLiteral("enlace-qr")));
        QVERIFY(enlace->cargador()->contenido()->findChild<QPushButton*>(QStringLiteral("enlace-whatsapp")));
        // Restarts the screen's own polling timer at 20 ms, so three ticks pass in about 60 ms and
        // the test needn't wait for the normal interval.
        enlace->sondeo()->start(20);
        int tics = 0;
        // Context object of the connection below: when it is destroyed, the lambda is
        // disconnected. Declared after tics, it goes first, so the captured reference can't
        // outlive the counter.
        QObject contador;
        connect(enlace->sondeo(), &QTimer::timeout, &contador, [&tics] { ++tics; });
        QTRY_VERIFY(tics >= 3);
        // Checked only after three ticks, so it shows that polling alone doesn't mark the payment
        // as paid.
        QVERIFY(!enlace->pagado());
    }

    // The client's catalogue in the demonstration: plans, packs and categories; a hire is refused
    // with the demonstration's own message.
    void catalogo()
    {
        QVERIFY(demostracion->empezar(QStringLiteral("cliente")));
        api = demostracion->api();
        auto* cat = new CatalogoPagina(api);
        demostracion->marco()->navegador()->meter(cat);
        QTRY_VERIFY(cat->cargador()->hayDatos());
        QVERIFY(!cat->cargador()->error());
        QWidget* cuerpo = cat->cargador()->contenido();
        QVERIFY(cuerpo->findChild<QWidget*>(QStringLiteral("plan-seo-local")));
        // Counts the buttons inside the category strip only; the hire buttons elsewhere in the
        // page stay out of the 3.
        QCOMPARE(cuerpo->findChild<QWidget*>(QStringLiteral("catalogo-categorias"))->findChildren<QPushButton*>().size(), 3);
        // The plan's card is found first and the button inside it, so the hire is for this plan
        // even if others use the same button name.
        cuerpo->findChild<QWidget*>(QStringLiteral("plan-web-basica"))->findChild<QPushButton*>(QStringLiteral("contratar-mensual"))->click();
        QDialog* d = nullptr;
        // Retried with the assignment inside, since the dialog may appear a moment after the
        // click; d is usable once this passes.
        QTRY_VERIFY((d = demostracion->marco()->findChild<QDialog*>(QStringLiteral("confirmar"))) && d->isVisible());
        d->findChild<QPushButton*>(QStringLiteral("si"))->click();
        QTRY_COMPARE(demostracion->marco()->mensajero()->texto(), QString::fromUtf8(demo::kNoSeGuarda));
        // A refused hire must not leave a payment marked as under way in the session.
        QVERIFY(!api->pagoEnCurso);
    }
};

QTEST_MAIN(PruebaDemoPagos)
#include "prueba_demo_pagos.moc"
