/*
 * Drives the payments page as a user would, against a scripted server, and checks both what the
 * page shows and what it sends. A test scripts the answers, opens the page through abrir(), taps
 * rows or buttons by object name, then compares the sheets, notices, opened links and request
 * counts recorded by the helpers. Scripts must be in place before the action that asks for them.
 * The frame, the fake pages and the fake system are shared between tests, so init() and cleanup()
 * reset them around each data row. Checks that something did not happen come after s.calma(), once
 * pending work has settled.
 */
#include <QtTest>
#include <QDialog>
#include <QFileInfo>
#include <QListView>
#include <QPushButton>

#include "api.h"
#include "ayudas.h"
#include "entorno.h"
#include "idioma.h"
#include "datos_prueba.h"
#include "paginas_falsas.h"
#include "pantallas/pagos/lista_pagos.h"
#include "pantallas/pagos/pagos.h"
#include "pantallas/pagos/transferencia.h"
#include "plataforma/sistema_falso.h"
#include "pantalla_pagos.h"
#include "soporte.h"
#include "widgets/cargador.h"
#include "widgets/hoja.h"
#include "widgets/marco.h"
#include "widgets/mensajero.h"
#include "widgets/navegador.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace {

// Builds one payment as the list sends it, with `extra` for the keys a test cares about. The fixed
// values reappear in expected texts: id 7 gives "Cuota 7", 49 gives "49 €" and the date gives
// "05/11".
Json pagoLista(qint64 id, const char* estado, const Json& extra = Json::object())
{
    const Json p = {{"id", id}, {"nombre", "Cuota " + std::to_string(id)}, {"servicio", "Web"}, {"fecha", "2026-11-05"},
                    {"importe", 49}, {"estado", estado}};
    return con(p, extra);
}

// Wraps payments in the list's answer. `total` and the client's cards are absent unless passed in
// `extra`.
Json respuestaPagos(const Json& pagos, const Json& extra = Json::object())
{
    const Json r = {{"ok", true}, {"pagos", pagos}};
    return con(r, extra);
}

} // namespace

// The payments page against the test server: what each view shows, the filter's loads and offline
// copies, what a tap on a payment opens or sends, and the reloads after writes.
class PruebaPagosPagina : public QObject {
    Q_OBJECT
    PantallaPagos s;
    // Stands in for screens that payments open by name. It records the name and arguments, so a
    // test can check where a tap leads without that screen's own loads.
    std::unique_ptr<PaginasFalsas> falsas;
    // Records the files the page asks the system to open. Sistema gets its address once in
    // initTestCase(), so it has to be a member, not a local there.
    SistemaFalso sistema;
    // The page under test. It is not deleted through this pointer, which may dangle after a close,
    // so tests that close the page watch it through a QPointer.
    PagosPagina* pagina = nullptr;

    // The payments page over a page beneath, loaded with `respuesta`.
    PagosPagina* abrir(const Json& respuesta, bool cliente)
    {
        // The script comes first because the new page starts loading by itself. `cliente` selects
        // the client's or the agency's view.
        s.servidor().responderApi("GET", "/pagos", Guion::json(respuesta));
        pagina = s.encima(new PagosPagina(s.api(), cliente));
        // On a timeout this only warns and still returns the page, since QVERIFY cannot be used in
        // a function that returns a value. The caller's own checks then report the failure.
        if (!QTest::qWaitFor([this] { return pagina->cargador()->hayDatos(); }, pruebas::kEsperaMs))
            qWarning("los pagos no cargaron");
        return pagina;
    }
    // What the current loader shows now.
    template <typename T = QWidget>
    T* control(const QString& nombre) const
    {
        // Looks inside the loader in use now. Changing the filter swaps the loader, so a control
        // must be fetched again after each change instead of being kept.
        return PantallaPagos::mostrado<T>(pagina ? pagina->cargador() : nullptr, nombre);
    }
    QListView* vista() const { return control<QListView>(QStringLiteral("lista-pagos")); }
    // Clicks the centre of a row through the viewport, as a mouse would. A failed QVERIFY returns
    // from this helper only, and the calling test carries on.
    void tocarFila(int fila)
    {
        QListView* v = vista();
        QVERIFY(v);
        const QRect r = v->visualRect(v->model()->index(fila, 0));
        QVERIFY(r.isValid());
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
    }
    // Presses a named control inside `en`. Real buttons are clicked and tappable rows get tocar();
    // anything else fails the test, so a renamed or retyped control does not pass unnoticed.
    void pulsar(QWidget* en, const QString& nombre)
    {
        QVERIFY(en);
        auto* b = en->findChild<QWidget*>(nombre);
        QVERIFY2(b, qPrintable(nombre));
        if (auto* boton = qobject_cast<QAbstractButton*>(b))
            boton->click();
        else if (auto* tocable = qobject_cast<Tocable*>(b))
            tocable->tocar();
        else
            QFAIL("no se puede pulsar");
    }

private Q_SLOTS:
    // Runs once. Sistema and the link recorder are in place before any page exists, and
    // "EnlaceCobro" is the one screen name that is faked.
    void initTestCase()
    {
        Sistema::poner(&sistema);
        s.grabarEnlaces();
        falsas = std::make_unique<PaginasFalsas>(QStringList{QStringLiteral("EnlaceCobro")});
    }
    // Runs before each data row, so links, opened files and recorded pages from one row cannot
    // satisfy the checks of the next.
    void init()
    {
        s.preparar();
        sistema.abiertos.clear();
        falsas->olvidar();
        pagina = nullptr;
    }
    // Runs after each row, also after a failed one, so a sheet or page left open does not reach
    // the next test.
    void cleanup() { s.soltar(); }

    // ---- What each view shows

    // The client's view, top to bottom: renewals, the automatic-charging card, each rejected
    // instalment as its card, the accountant card, then every payment (the rejected one again).
    void vistaDelCliente()
    {
        const Json pagos = Json::array({pagoLista(905, "fallido", {{"cambiar_tarjeta", true}}), pagoLista(901, "pendiente"),
                                        pagoLista(880, "pagado", {{"metodo", "tarjeta guardada"}})});
        // `total` is sent on purpose: the client's view must leave it out even when the server
        // gives it.
        abrir(respuestaPagos(pagos, {{"renovaciones", Json::array({{{"nombre", "Web"}, {"importe", 49}, {"fecha", "2026-12-01"}}})},
                                     {"cobro_auto", {{"activo", true}, {"puede_cambiar", true}, {"tarjeta", "Visa ···· 4242"}}},
                                     {"total", 187}}),
              true);
        QCOMPARE(pagina->titulo(), QStringLiteral("Mis pagos"));
        QVERIFY(!control(QStringLiteral("filtros")));
        QVERIFY(!control(QStringLiteral("total")));
        // Listed in the expected order from top to bottom. A missing control is null and fails in
        // the next loop, before its position is read.
        QList<QWidget*> orden = {control(QStringLiteral("renovaciones")), control(QStringLiteral("cobro-automatico")),
                                 control(QStringLiteral("cuota-rechazada")), control(QStringLiteral("ir-gestoria")),
                                 control(QStringLiteral("lista-pagos"))};
        for (QWidget* w : orden)
            QVERIFY(w);
        // The controls may sit in different containers, so their positions are mapped to the page
        // before the heights are compared.
        for (int i = 1; i < orden.size(); ++i)
            QVERIFY(orden.at(i - 1)->mapTo(pagina, QPoint()).y() < orden.at(i)->mapTo(pagina, QPoint()).y());
        QCOMPARE(control(QStringLiteral("renovacion-0"))->findChild<QLabel*>(QStringLiteral("subtitulo"))->text(),
                 QStringLiteral("49\u00A0€ el 01/12"));
        // Three payments, one of them rejected: just that one gets a card above the list.
        QCOMPARE(pagina->cargador()->contenido()->findChildren<CuotaRechazada*>().size(), 1);
        QVERIFY(!control(QStringLiteral("sin-pagos")));
        auto* m = pagina->modelo();
        QCOMPARE(m->rowCount(), 3);
        QCOMPARE(m->index(0, 0).data(ModeloPagos::ChipRol).toString(), QStringLiteral("Rechazado"));
        // The saved-card method reads "cobro automático" here too, and the client's rows start
        // with the service, without a client name.
        QCOMPARE(m->index(2, 0).data(ModeloPagos::SubtituloRol).toString(), QStringLiteral("Web · 05/11 · cobro automático"));
        QCOMPARE(m->index(2, 0).data(ModeloPagos::ImporteRol).toString(), QStringLiteral("49\u00A0€"));
    }

    // The agency's view of nothing: the chips, a zero total, the empty card; never the client's cards.
    void vistaDeLaAgenciaSinPagos()
    {
        // `cobro_auto` is active in the answer, so the missing card below is due to the agency's
        // view and not to missing data.
        abrir(respuestaPagos(Json::array(), {{"total", 0}, {"cobro_auto", {{"activo", true}}}}), false);
        QCOMPARE(pagina->titulo(), QStringLiteral("Pagos"));
        QVERIFY(control(QStringLiteral("filtro-todos")));
        QVERIFY(control<QPushButton>(QStringLiteral("filtro-todos"))->isChecked());
        QCOMPARE(control<QLabel>(QStringLiteral("total"))->text(), QStringLiteral("Total: 0\u00A0€ (IVA incluido)"));
        QVERIFY(control(QStringLiteral("sin-pagos")));
        QVERIFY(!control(QStringLiteral("renovaciones")));
        QVERIFY(!control(QStringLiteral("cobro-automatico")));
        QVERIFY(!control(QStringLiteral("ir-gestoria")));
        // With no payments the list view still exists but is hidden. isVisibleTo asks about the
        // page alone, whatever the state of the window around it.
        QVERIFY(!vista()->isVisibleTo(pagina));
    }

    // A page opened by name takes its view from "cliente", else from the signed-in role.
    void abiertaPorNombre_data()
    {
        QTest::addColumn<QString>("args");
        QTest::addColumn<QString>("rol");
        QTest::addColumn<QString>("titulo");
        // The first two rows set argument and role against each other, to show that "cliente" in
        // the arguments wins. The role decides only when the key is absent.
        QTest::newRow("cliente") << R"({"cliente": true})" << "jefe" << "Mis pagos";
        QTest::newRow("agencia") << R"({"cliente": false})" << "cliente" << "Pagos";
        QTest::newRow("sin clave, cliente") << R"({})" << "cliente" << "Mis pagos";
        QTest::newRow("sin clave, equipo") << R"({})" << "jefe" << "Pagos";
    }
    void abiertaPorNombre()
    {
        QFETCH(QString, args);
        QFETCH(QString, rol);
        QFETCH(QString, titulo);
        s.servidor().responderApi("GET", "/pagos", Guion::json(respuestaPagos(Json::array())));
        Json usuario = {{"rol", json::s(rol)}};
        Pagina* p = crearPagina(QStringLiteral("PagosPagina"), s.api(), usuario, json::leer(args.toUtf8()));
        QVERIFY(qobject_cast<PagosPagina*>(p));
        // The title is right as soon as the page is built, before the frame shows it and before
        // any answer arrives.
        QCOMPARE(p->titulo(), titulo);
        s.marco->empezar(p);
        QTRY_VERIFY(static_cast<PagosPagina*>(p)->cargador()->hayDatos());
    }

    // ---- The filter

    // Each chip asks for its own list through a loader of its own; choosing the chosen one again asks nothing.
    void filtrosPidenSuLista()
    {
        abrir(respuestaPagos(Json::array({pagoLista(1, "pagado")}), {{"total", 49}}), false);
        // A filter asks on its own route, with the state in the query, so it is scripted apart
        // from "/pagos".
        s.servidor().responderApi("GET", "/pagos?estado=pendiente",
                                 Guion::json(respuestaPagos(Json::array({pagoLista(2, "pendiente")}), {{"total", 10}})));
        // Kept only to compare addresses. After the click this loader may be gone, so it must not
        // be used.
        Cargador* primero = pagina->cargador();
        control<QPushButton>(QStringLiteral("filtro-pendiente"))->click();
        QTRY_COMPARE(s.recibidas("GET", QStringLiteral("/pagos?estado=pendiente")), 1);
        QVERIFY(pagina->cargador() != primero);
        QTRY_VERIFY(pagina->cargador()->hayDatos());
        QCOMPARE(pagina->filtro(), std::optional<QString>(QStringLiteral("pendiente")));
        QVERIFY(control<QPushButton>(QStringLiteral("filtro-pendiente"))->isChecked());
        // The total and the list both come from the new answer: 10 instead of 49, and payment 2
        // instead of 1.
        QCOMPARE(control<QLabel>(QStringLiteral("total"))->text(), QStringLiteral("Total: 10\u00A0€ (IVA incluido)"));
        QCOMPARE(pagina->modelo()->pago(0)["id"], 2);

        // The same loader after the click means the chosen chip did not start a new load.
        Cargador* segundo = pagina->cargador();
        control<QPushButton>(QStringLiteral("filtro-pendiente"))->click();
        QCOMPARE(pagina->cargador(), segundo);

        control<QPushButton>(QStringLiteral("filtro-todos"))->click();
        QTRY_COMPARE(s.recibidas("GET", QStringLiteral("/pagos")), 2);
        QTRY_VERIFY(pagina->cargador()->hayDatos());
        QCOMPARE(pagina->filtro(), std::nullopt);
    }

    // Without connection each filter shows its own last answer; one never loaded shows the error.
    void copiaSinConexionPorFiltro()
    {
        abrir(respuestaPagos(Json::array({pagoLista(1, "pagado")}), {{"total", 49}}), false);
        s.servidor().responderApi("GET", "/pagos?estado=fallido",
                                 Guion::json(respuestaPagos(Json::array({pagoLista(3, "fallido")}), {{"total", 29}})));
        control<QPushButton>(QStringLiteral("filtro-fallido"))->click();
        QTRY_VERIFY(pagina->cargador()->hayDatos());
        QVERIFY(s.calma()); // the copy is written on a later turn

        // With the earlier scripts dropped and "/pagos" cut off, the lists seen from here on can
        // only be the stored copies.
        s.servidor().olvidarGuiones();
        s.servidor().responderApi("GET", "/pagos", Guion::cortado());
        control<QPushButton>(QStringLiteral("filtro-todos"))->click();
        QTRY_VERIFY(pagina->cargador()->hayDatos());
        // `_guardado` marks data that came from the copy, and the strip tells the user so.
        QVERIFY(json::verdad(pagina->cargador()->datos(), "_guardado"));
        QCOMPARE(pagina->modelo()->pago(0)["id"], 1);
        QVERIFY(pagina->cargador()->findChild<QWidget*>(QStringLiteral("franja-sin-conexion"))->isVisibleTo(pagina));

        control<QPushButton>(QStringLiteral("filtro-fallido"))->click();
        QTRY_VERIFY(pagina->cargador()->hayDatos());
        QCOMPARE(pagina->modelo()->pago(0)["id"], 3);

        // This filter was not loaded before the connection went, so there is no copy to fall back
        // on: an error and no data.
        control<QPushButton>(QStringLiteral("filtro-reembolsado"))->click();
        QTRY_VERIFY(pagina->cargador()->error());
        QVERIFY(!pagina->cargador()->hayDatos());
        QCOMPARE(pagina->cargador()->findChild<Texto*>(QStringLiteral("error"))->text(),
                 QStringLiteral("Sin conexión con Korvela. Revisa internet y vuelve a intentarlo."));
    }

    // ---- A tap on a payment

    // What each payment opens, shows or sends on a tap, by view.
    void tocarUnPago_data()
    {
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<bool>("cliente");
        // Written as "type:value". The type selects the check below and the value is the sheet,
        // address, page or notice expected; "nada" has no value.
        QTest::addColumn<QString>("resultado");
        const QString previsto = QStringLiteral("aviso:Este pago es para más adelante (cuando empiece el servicio): todavía no se paga.");
        QTest::newRow("pagado con rectificativas") << R"({"rectificativas": [{"codigo": "R-1", "total": -49, "url": "https://k.es/r1"}]})"
                                                   << "pagado" << true << "hoja:hoja-documentos";
        QTest::newRow("pagado, su documento") << R"({"documento_url": "https://k.es/f12.pdf"})" << "pagado" << false
                                              << "enlace:https://k.es/f12.pdf";
        QTest::newRow("devuelto, su documento") << R"({"documento_url": "https://k.es/f12.pdf"})" << "reembolsado" << true
                                                << "enlace:https://k.es/f12.pdf";
        QTest::newRow("pagado sin documento") << R"({})" << "pagado" << true << "nada";
        // The paid state is looked at before `previsto`, so the document opens instead of the
        // notice about paying later.
        QTest::newRow("pagado y previsto abre su documento") << R"({"previsto": true, "documento_url": "https://k.es/f.pdf"})"
                                                             << "pagado" << true << "enlace:https://k.es/f.pdf";
        QTest::newRow("anulado") << R"({"documento_url": "https://k.es/f.pdf"})" << "anulado" << true << "nada";
        QTest::newRow("previsto") << R"({"previsto": true, "manual": true})" << "pendiente" << true << previsto;
        QTest::newRow("rechazado, agencia") << R"({})" << "fallido" << false
                                            << "aviso:Cuota rechazada: el cliente ya tiene el aviso para pagarla o cambiar la tarjeta.";
        QTest::newRow("rechazado, cliente") << R"({"cambiar_tarjeta": true})" << "fallido" << true << "hoja:hoja-cuota-rechazada";
        // Both a proof and cash are set: the proof wins and the confirmation sheet opens.
        QTest::newRow("justificante y efectivo, agencia") << R"({"justificante_id": 44, "efectivo": true})" << "pendiente" << false
                                                           << "hoja:hoja-confirmar-manual";
        QTest::newRow("efectivo, agencia") << R"({"efectivo": true})" << "pendiente" << false << "hoja:hoja-cobro-efectivo";
        QTest::newRow("nada más, agencia") << R"({"manual": true})" << "pendiente" << false << "pagina:EnlaceCobro";
        QTest::newRow("transferencia, cliente") << R"({"manual": true})" << "pendiente" << true << "hoja:hoja-como-pagar";
        QTest::newRow("efectivo ya avisado, cliente") << R"({"efectivo": true, "efectivo_avisado": true})" << "pendiente" << true
                                                      << "hoja:hoja-como-pagar";
        // With the card as the only way to pay there is no sheet to choose from: the tap itself
        // asks for the checkout address and opens it.
        QTest::newRow("solo tarjeta, cliente") << R"({"manual": false, "efectivo": false})" << "pendiente" << true
                                               << "pago:https://pago.stripe.test/c/7";
    }
    void tocarUnPago()
    {
        QFETCH(QString, extra);
        QFETCH(QString, estado);
        QFETCH(bool, cliente);
        QFETCH(QString, resultado);
        // Scripted for every row, also those that must not pay, so that an unwanted request would
        // be answered and counted below.
        s.servidor().responderApi("POST", "/pagos/7/pagar", Guion::json({{"ok", true}, {"checkout_url", "https://pago.stripe.test/c/7"}}));
        const Json pago = pagoLista(7, json::s(estado).c_str(), json::leer(extra.toUtf8()));
        abrir(respuestaPagos(Json::array({pago}), {{"total", 49}}), cliente);
        tocarFila(0);
        const QString tipo = resultado.section(QLatin1Char(':'), 0, 0);
        const QString valor = resultado.section(QLatin1Char(':'), 1);
        if (tipo == QLatin1String("hoja")) {
            Hoja* h = s.visible<Hoja>(valor);
            QVERIFY(h);
            // The sheet is closed without choosing anything, so the checks below also show that
            // opening it had no effect of its own.
            h->reject();
        } else if (tipo == QLatin1String("enlace")) {
            QTRY_COMPARE(s.abiertos(), QList<QUrl>{QUrl(valor)});
        } else if (tipo == QLatin1String("pago")) {
            QTRY_COMPARE(s.abiertos(), QList<QUrl>{QUrl(valor)});
            QCOMPARE(s.recibidas("POST", QStringLiteral("/pagos/7/pagar")), 1);
            // The payment being made is remembered in the API object, outside the page.
            QCOMPARE(s.api()->pagoEnCurso, std::optional<qint64>(7));
        } else if (tipo == QLatin1String("pagina")) {
            QTRY_COMPARE(falsas->nombres(), QStringList{valor});
            QCOMPARE(falsas->abiertas().first().args, Json({{"id", 7}}));
        } else if (tipo == QLatin1String("aviso")) {
            QTRY_COMPARE(s.aviso(), valor);
        }
        // The checks that follow are for things that must not happen, and would mean little while
        // work is still pending.
        QVERIFY(s.calma());
        if (tipo != QLatin1String("enlace") && tipo != QLatin1String("pago"))
            QVERIFY(s.abiertos().isEmpty());
        if (tipo != QLatin1String("pago"))
            QCOMPARE(s.recibidas("POST", QStringLiteral("/pagos/7/pagar")), 0);
        if (tipo != QLatin1String("pagina"))
            QVERIFY(falsas->abiertas().isEmpty());
        // A tap with nothing to do is silent: not even a notice.
        if (tipo == QLatin1String("nada"))
            QCOMPARE(s.aviso(), QString());
    }

    // The documents sheet: the document ("Factura" when unnamed) and each credit note; a tap opens its address.
    void hojaDeDocumentos_data()
    {
        QTest::addColumn<QString>("fila");
        QTest::addColumn<QString>("abre"); // empty: nothing
        QTest::newRow("rectificativa") << "rectificativa-R-2" << "https://k.es/r2";
        QTest::newRow("documento sin dirección") << "documento" << "";
    }
    void hojaDeDocumentos()
    {
        QFETCH(QString, fila);
        QFETCH(QString, abre);
        // The payment has credit notes but no `documento_url`, so the sheet's document row has a
        // title and no address.
        const Json pago = pagoLista(7, "pagado", {{"rectificativas", Json::array({{{"codigo", "R-1"}, {"total", -10}, {"url", "https://k.es/r1"}},
                                                                                 {{"codigo", "R-2"}, {"total", -39}, {"url", "https://k.es/r2"}}})}});
        abrir(respuestaPagos(Json::array({pago})), true);
        tocarFila(0);
        // Held by QPointer because a tap closes the sheet and may delete it. The wait below
        // accepts either, deleted or just hidden.
        QPointer<Hoja> h = s.visible<Hoja>(QStringLiteral("hoja-documentos"));
        QVERIFY(h);
        QCOMPARE(h->findChild<QWidget*>(QStringLiteral("documento"))->findChild<QLabel*>(QStringLiteral("titulo"))->text(),
                 QStringLiteral("Factura"));
        auto* r2 = h->findChild<QWidget*>(QStringLiteral("rectificativa-R-2"));
        QCOMPARE(r2->findChild<QLabel*>(QStringLiteral("titulo"))->text(), QStringLiteral("Rectificativa R-2"));
        QCOMPARE(r2->findChild<QLabel*>(QStringLiteral("subtitulo"))->text(), QStringLiteral("-39\u00A0€"));
        pulsar(h, fila);
        QTRY_VERIFY(!h || !h->isVisible());
        QVERIFY(s.calma());
        // The row without address closes the sheet too, but opens nothing.
        QCOMPARE(s.abiertos(), abre.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(abre)});
    }

    // The client's ways to pay: the card always, transfer when `manual`, cash unless already announced.
    void formasDePagar_data()
    {
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QStringList>("botones");
        QTest::addColumn<bool>("enviado");
        QTest::newRow("transferencia") << R"({"manual": true})" << QStringList{"pagar-tarjeta", "pagar-transferencia"} << false;
        // `justificante_at` shows the label saying a proof was already sent. It does not remove
        // any way to pay.
        QTest::newRow("efectivo") << R"({"efectivo": true, "justificante_at": "2026-11-20T10:00:00Z"})"
                                  << QStringList{"pagar-tarjeta", "pagar-efectivo"} << true;
        // Once cash is announced its button goes, while the sheet still opens with the others.
        QTest::newRow("efectivo avisado") << R"({"efectivo": true, "efectivo_avisado": true, "manual": true})"
                                          << QStringList{"pagar-tarjeta", "pagar-transferencia"} << false;
    }
    void formasDePagar()
    {
        QFETCH(QString, extra);
        QFETCH(QStringList, botones);
        QFETCH(bool, enviado);
        abrir(respuestaPagos(Json::array({pagoLista(7, "pendiente", json::leer(extra.toUtf8()))})), true);
        tocarFila(0);
        Hoja* h = s.visible<Hoja>(QStringLiteral("hoja-como-pagar"));
        QVERIFY(h);
        QCOMPARE(h->findChild<QLabel*>(QStringLiteral("cabecera"))->text(), QStringLiteral("Cuota 7 · 49\u00A0€"));
        // Only names starting with "pagar-" are gathered, so other buttons of the sheet do not
        // disturb the comparison. The order of the buttons counts too.
        QStringList hay;
        for (QPushButton* b : h->findChildren<QPushButton*>())
            if (b->objectName().startsWith(QLatin1String("pagar-")))
                hay << b->objectName();
        QCOMPARE(hay, botones);
        QCOMPARE(bool(h->findChild<QLabel*>(QStringLiteral("justificante-enviado"))), enviado);
        h->reject();
    }

    // "Pagar con tarjeta" closes the sheet, remembers the payment and opens the checkout page; an answer
    // without address says so and still remembers it; a refusal leaves the slot as it was.
    void pagarConTarjeta_data()
    {
        QTest::addColumn<int>("estado");
        // The body the server sends, together with `estado` as its HTTP status.
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<bool>("recuerda");
        QTest::addColumn<QString>("abre");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("con dirección") << 200 << R"({"checkout_url": "https://pago.test/x"})" << true << "https://pago.test/x" << "";
        QTest::newRow("sin dirección") << 200 << R"({"ok": true})" << true << ""
                                       << "El pago no se pudo abrir ahora mismo. Lo tienes en «Pagos».";
        QTest::newRow("rechazado") << 422 << R"({"error": "Este pago ya está pagado."})" << false << ""
                                   << "Este pago ya está pagado.";
    }
    void pagarConTarjeta()
    {
        QFETCH(int, estado);
        QFETCH(QString, respuesta);
        QFETCH(bool, recuerda);
        QFETCH(QString, abre);
        QFETCH(QString, mensaje);
        // Starts with another payment in the slot, so "left as it was" can be told apart from
        // "emptied": 3 after a refusal, 7 otherwise.
        s.api()->pagoEnCurso = 3;
        s.servidor().responderApi("POST", "/pagos/7/pagar", Guion::json(json::leer(respuesta.toUtf8()), estado));
        abrir(respuestaPagos(Json::array({pagoLista(7, "pendiente", {{"manual", true}})})), true);
        tocarFila(0);
        QPointer<Hoja> h = s.visible<Hoja>(QStringLiteral("hoja-como-pagar"));
        QVERIFY(h);
        pulsar(h, QStringLiteral("pagar-tarjeta"));
        QTRY_COMPARE(s.recibidas("POST", QStringLiteral("/pagos/7/pagar")), 1);
        // Checked at once, without waiting: when the request reaches the server the sheet must
        // already be closed.
        QVERIFY(!h || !h->isVisible());
        if (!mensaje.isEmpty())
            QTRY_COMPARE(s.aviso(), mensaje);
        else
            QTRY_COMPARE(s.abiertos(), QList<QUrl>{QUrl(abre)});
        QCOMPARE(s.api()->pagoEnCurso, std::optional<qint64>(recuerda ? 7 : 3));
        // Still the first load only: asking for the checkout page does not reload the list.
        QCOMPARE(s.recibidas("GET", QStringLiteral("/pagos")), 1);
    }

    // Each write closes its sheet first, and the list reloads only when the server took it.
    void escrituras_data()
    {
        QTest::addColumn<QString>("accion");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("mensaje");
        // Total loads of the list, counting the first: 1 means no reload, 2 means one reload after
        // the write.
        QTest::addColumn<int>("cargas");
        QTest::newRow("efectivo, con mensaje") << "efectivo" << 200 << R"({"message": "Te esperamos en la tienda."})"
                                               << "/pagos/7/efectivo" << "Te esperamos en la tienda." << 2;
        // The client's cash notice shows the server's `message` when there is one, and "Hecho."
        // otherwise.
        QTest::newRow("efectivo, sin mensaje") << "efectivo" << 200 << R"({"ok": true})" << "/pagos/7/efectivo" << "Hecho." << 2;
        QTest::newRow("efectivo, rechazado") << "efectivo" << 422 << R"({"error": "Ya no se puede."})" << "/pagos/7/efectivo"
                                             << "Ya no se puede." << 1;
        QTest::newRow("cobrado en efectivo") << "cobrado" << 200 << R"({"ok": true})" << "/pagos/7/cobrado-efectivo"
                                             << "Cobrado en efectivo: ya tiene su justificante." << 2;
        // A 500 with no error text gives a general notice, unlike the 422 and 409 rows, whose
        // `error` is shown as sent.
        QTest::newRow("cobrado, el servidor falla") << "cobrado" << 500 << R"({"ok": false})" << "/pagos/7/cobrado-efectivo"
                                                    << "El servidor ha tenido un problema. Prueba en un momento." << 1;
        QTest::newRow("confirmado a mano") << "manual" << 200 << R"({"ok": true})" << "/pagos/7/confirmar-manual"
                                           << "Cobro confirmado: le llega su justificante." << 2;
        QTest::newRow("confirmado, rechazado") << "manual" << 409 << R"({"error": "Ya estaba confirmado."})"
                                               << "/pagos/7/confirmar-manual" << "Ya estaba confirmado." << 1;
    }
    // Takes one of three paths by `accion`, then checks the same things for all of them: the
    // notice, a single request and the number of loads.
    void escrituras()
    {
        QFETCH(QString, accion);
        QFETCH(int, estado);
        QFETCH(QString, respuesta);
        QFETCH(QString, ruta);
        QFETCH(QString, mensaje);
        QFETCH(int, cargas);
        s.servidor().responderApi("POST", ruta, Guion::json(json::leer(respuesta.toUtf8()), estado));
        // Announcing cash is the client's action; the other two belong to the agency.
        const bool cliente = accion == QLatin1String("efectivo");
        // The key chosen here decides which sheet the tap opens: `justificante_id` leads the
        // agency to the confirmation, `efectivo` to the cash sheet.
        const Json extra = accion == QLatin1String("manual") ? Json{{"justificante_id", 44}, {"cliente", "Bar Pepe"}}
                                                              : Json{{"efectivo", true}, {"cliente", "Bar Pepe"}};
        abrir(respuestaPagos(Json::array({pagoLista(7, "pendiente", extra)})), cliente);
        tocarFila(0);
        if (accion == QLatin1String("efectivo")) {
            Hoja* h = s.visible<Hoja>(QStringLiteral("hoja-como-pagar"));
            QVERIFY(h);
            pulsar(h, QStringLiteral("pagar-efectivo"));
        } else if (accion == QLatin1String("cobrado")) {
            QPointer<Hoja> h = s.visible<Hoja>(QStringLiteral("hoja-cobro-efectivo"));
            QVERIFY(h);
            pulsar(h, QStringLiteral("cobrado-efectivo"));
            // Cash collected needs a second step. The sheet closes first and the confirmation
            // dialog takes its place, so the two are not on screen together.
            QDialog* d = s.visible(QStringLiteral("confirmar"));
            QVERIFY(d);
            QVERIFY(!h || !h->isVisible());
            QCOMPARE(d->findChild<QLabel*>(QStringLiteral("texto"))->text(),
                     QStringLiteral("Bar Pepe · Cuota 7 · 49\u00A0€. Queda pagado y le llega su justificante («En efectivo»)."));
            QCOMPARE(d->findChild<QPushButton*>(QStringLiteral("si"))->text(), QStringLiteral("Lo he cobrado"));
            pulsar(d, QStringLiteral("si"));
        } else {
            Hoja* h = s.visible<Hoja>(QStringLiteral("hoja-confirmar-manual"));
            QVERIFY(h);
            QCOMPARE(h->findChild<QLabel*>(QStringLiteral("cabecera"))->text(), QStringLiteral("Bar Pepe · Cuota 7 · 49\u00A0€"));
            // The payment has no `metodo`, and the sheet then speaks of a transfer.
            QCOMPARE(h->findChild<QLabel*>(QStringLiteral("texto"))->text(),
                     QStringLiteral("Ha pagado por transferencia y ha subido el justificante."));
            pulsar(h, QStringLiteral("confirmar-manual"));
        }
        QTRY_COMPARE(s.aviso(), mensaje);
        QCOMPARE(s.recibidas("POST", ruta), 1);
        // The write carries an empty object as its body; the payment is named by the route alone.
        QCOMPARE(s.servidor().recibidasDe("POST", ruta).first().cuerpo, QByteArray("{}"));
        // Counted twice on purpose. When 1 is expected the wait passes at once, so only the second
        // count, after things settle, shows that no late reload came.
        QTRY_COMPARE(s.recibidas("GET", QStringLiteral("/pagos")), cargas);
        QVERIFY(s.calma());
        QCOMPARE(s.recibidas("GET", QStringLiteral("/pagos")), cargas);
    }

    // Cancelling the cash dialog sends nothing.
    void cobradoCancelado()
    {
        // `efectivo_avisado` adds the line saying the client had announced cash, which is checked
        // on the row below.
        abrir(respuestaPagos(Json::array({pagoLista(7, "pendiente", {{"efectivo", true}, {"efectivo_avisado", true}})})), false);
        tocarFila(0);
        Hoja* h = s.visible<Hoja>(QStringLiteral("hoja-cobro-efectivo"));
        QVERIFY(h);
        QCOMPARE(h->findChild<QWidget*>(QStringLiteral("cobrado-efectivo"))->findChild<QLabel*>(QStringLiteral("subtitulo"))->text(),
                 QStringLiteral("Avisó de que lo pagaría así."));
        pulsar(h, QStringLiteral("cobrado-efectivo"));
        // The dialog deletes itself once answered. The QPointer turning null is the sign that it
        // has finished, and only then are the requests counted.
        QPointer<QDialog> d = s.visible(QStringLiteral("confirmar"));
        QVERIFY(d);
        pulsar(d, QStringLiteral("no"));
        QTRY_VERIFY(!d);
        QVERIFY(s.calma());
        QCOMPARE(s.recibidas("POST", QStringLiteral("/pagos/7/cobrado-efectivo")), 0);
    }

    // "Cobrarlo con QR o enlace" leads to the payment link screen.
    void qrLlevaAlEnlace()
    {
        // The agency's view of a cash payment: the sheet offers the link as another way to collect
        // it.
        abrir(respuestaPagos(Json::array({pagoLista(7, "pendiente", {{"efectivo", true}})})), false);
        tocarFila(0);
        Hoja* h = s.visible<Hoja>(QStringLiteral("hoja-cobro-efectivo"));
        QVERIFY(h);
        pulsar(h, QStringLiteral("cobrar-qr"));
        QTRY_COMPARE(falsas->nombres(), QStringList{QStringLiteral("EnlaceCobro")});
        // The id is the only argument passed on to the link screen.
        QCOMPARE(falsas->abiertas().first().args, Json({{"id", 7}}));
    }

    // The proof opens under a name with its type's extension, and the sheet stays open.
    void verElJustificante_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("nombre");
        QTest::newRow("pdf") << QByteArray("%PDF-1.7 ...") << "justificante.pdf";
        QTest::newRow("foto") << png(3, 3) << "justificante.png";
    }
    void verElJustificante()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, nombre);
        // Served with a generic content type, so the extension can only come from the bytes
        // themselves.
        s.servidor().responderApi("GET", "/archivos/44", Guion::crudo(bytes, 200, "application/octet-stream"));
        // `metodo` names how it was paid in the sheet's text: "por bizum" here.
        abrir(respuestaPagos(Json::array({pagoLista(7, "pendiente", {{"justificante_id", 44}, {"metodo", "bizum"}})})), false);
        tocarFila(0);
        Hoja* h = s.visible<Hoja>(QStringLiteral("hoja-confirmar-manual"));
        QVERIFY(h);
        QCOMPARE(h->findChild<QLabel*>(QStringLiteral("texto"))->text(),
                 QStringLiteral("Ha pagado por bizum y ha subido el justificante."));
        pulsar(h, QStringLiteral("ver-justificante"));
        // Compared without waiting: the notice appears as soon as the button is pressed, before
        // the file has come.
        QCOMPARE(s.aviso(), QStringLiteral("Abriendo justificante…"));
        QTRY_COMPARE(sistema.abiertos.size(), 1);
        // Only the file's name is compared; the folder it is saved in is left open.
        QCOMPARE(QFileInfo(sistema.abiertos.first().toLocalFile()).fileName(), nombre);
        // The sheet must stay, so that the agency can look at the proof and then confirm. Viewing
        // alone confirms nothing, as the last check shows.
        QVERIFY(h->isVisible());
        h->reject();
        QCOMPARE(s.recibidas("POST", QStringLiteral("/pagos/7/confirmar-manual")), 0);
    }

    // "Transferencia o Bizum" opens the transfer page; the list reloads once it closes.
    void transferenciaYVuelta()
    {
        // The transfer page loads its own data when it opens, so its answer has to be ready before
        // the button is pressed.
        s.servidor().responderApi("GET", "/pagos/7/transferencia",
                                 Guion::json({{"nombre", "Cuota 7"}, {"importe", 49}, {"iban", "ES12"}, {"concepto", "KV-7"}}));
        abrir(respuestaPagos(Json::array({pagoLista(7, "pendiente", {{"manual", true}})})), true);
        tocarFila(0);
        Hoja* h = s.visible<Hoja>(QStringLiteral("hoja-como-pagar"));
        QVERIFY(h);
        pulsar(h, QStringLiteral("pagar-transferencia"));
        // Waits until the page on top is of the right type. The static_cast below relies on this
        // check.
        QTRY_VERIFY(qobject_cast<TransferenciaPagina*>(s.marco->navegador()->arriba()));
        auto* t = static_cast<TransferenciaPagina*>(s.marco->navegador()->arriba());
        QTRY_VERIFY(t->cargador()->hayDatos());
        // No reload while the transfer page is open; the second request to the list comes only
        // after cerrar().
        QCOMPARE(s.recibidas("GET", QStringLiteral("/pagos")), 1);
        t->cerrar();
        QTRY_COMPARE(s.recibidas("GET", QStringLiteral("/pagos")), 2);
    }

    // A second tap while the payment's write runs sends nothing more; another payment still acts.
    void segundoToqueNoRepite()
    {
        // The answer is held back 300 ms so that the repeated taps fall while the first request is
        // out. Payment 8 answers at once.
        s.servidor().responderApi("POST", "/pagos/7/pagar", Guion::json({{"checkout_url", "https://pago.test/7"}}).tras(300));
        s.servidor().responderApi("POST", "/pagos/8/pagar", Guion::json({{"checkout_url", "https://pago.test/8"}}));
        abrir(respuestaPagos(Json::array({pagoLista(7, "pendiente"), pagoLista(8, "pendiente")})), true);
        tocarFila(0);
        QTRY_COMPARE(s.recibidas("POST", QStringLiteral("/pagos/7/pagar")), 1);
        tocarFila(0);
        // The keyboard is a second way to act on the row just clicked, and must be held off as the
        // click is.
        QTest::keyClick(vista(), Qt::Key_Return);
        tocarFila(1);
        QTRY_COMPARE(s.abiertos().size(), 2);
        // Compared as a set: payment 8 may open before 7, whose answer is delayed.
        QCOMPARE(QSet<QUrl>(s.abiertos().begin(), s.abiertos().end()), (QSet<QUrl>{QUrl(QStringLiteral("https://pago.test/7")), QUrl(QStringLiteral("https://pago.test/8"))}));
        QCOMPARE(s.recibidas("POST", QStringLiteral("/pagos/7/pagar")), 1);
        // Once it ended, the payment can be paid again.
        tocarFila(0);
        // The block lasts only as long as the request, so a later tap sends a second one.
        QTRY_COMPARE(s.recibidas("POST", QStringLiteral("/pagos/7/pagar")), 2);
    }

    // ---- Lifetimes

    // Closed while its load hangs, or while a payment's write is out: nothing happens afterwards.
    void cerradaConPeticionesEnCurso_data()
    {
        QTest::addColumn<bool>("durante");
        QTest::newRow("la carga") << false;
        QTest::newRow("el pago") << true;
    }
    void cerradaConPeticionesEnCurso()
    {
        QFETCH(bool, durante);
        // The 200 ms delay leaves time to close the page before the answer comes.
        s.servidor().responderApi("POST", "/pagos/7/pagar", Guion::json({{"checkout_url", "https://pago.test/7"}}).tras(200));
        if (durante) {
            abrir(respuestaPagos(Json::array({pagoLista(7, "pendiente")})), true);
            tocarFila(0);
            QTRY_COMPARE(s.recibidas("POST", QStringLiteral("/pagos/7/pagar")), 1);
        } else {
            s.servidor().responderApi("GET", "/pagos", Guion::json(respuestaPagos(Json::array())).tras(200));
            // Built directly instead of through abrir(), which would wait for the very data that
            // must still be on its way.
            pagina = s.encima(new PagosPagina(s.api(), true));
            QTRY_COMPARE(s.recibidas("GET", QStringLiteral("/pagos")), 1);
        }
        // Taken before closing, since the page is deleted afterwards and `pagina` would not show
        // it.
        QPointer<PagosPagina> vivo(pagina);
        pagina->cerrar();
        QTRY_VERIFY(!vivo);
        // Waits until no request is left running, so the checks below would catch an answer that
        // still opened a link or showed a notice.
        QTRY_COMPARE(s.api()->enCurso(), 0);
        QVERIFY(s.calma());
        QVERIFY(s.abiertos().isEmpty());
        QCOMPARE(s.aviso(), QString());
    }

    // Thousands of payments are one view over one model, not a widget each.
    void muchasFilasUnaVista()
    {
        // Ids run from 1 to 2000 with the states alternating, starting with paid. The total
        // matches: 2000 × 49 = 98000.
        Json pagos = Json::array();
        for (int i = 0; i < 2000; ++i)
            pagos.push_back(pagoLista(i + 1, i % 2 ? "pendiente" : "pagado"));
        abrir(respuestaPagos(pagos, {{"total", 98000}}), false);
        QCOMPARE(pagina->modelo()->rowCount(), 2000);
        // The limit is far below the number of payments, so one widget per row could not pass.
        QVERIFY(pagina->cargador()->contenido()->findChildren<QWidget*>().size() < 100);
        // The view is as tall as all its rows together, which is why the click on the last row
        // finds it without scrolling.
        QCOMPARE(vista()->height(), 2000 * DelegadoPago::alto(false));
        // The last card answers a tap as the first does.
        tocarFila(1999);
        // Row 1999 was made with i = 1999, an odd number, so it is pending with id 2000. For the
        // agency, with neither proof nor cash, that leads to the link screen.
        QTRY_COMPARE(falsas->nombres(), QStringList{QStringLiteral("EnlaceCobro")});
        QCOMPARE(falsas->abiertas().first().args, Json({{"id", 2000}}));
    }
};

// Real widgets are shown and clicked here, so this test needs the full application object.
QTEST_MAIN(PruebaPagosPagina)
#include "prueba_pagos_pagina.moc"
