// Vouchers: the list with its search, the counter sale, the offers' save and one voucher.
#include <QtTest>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QToolButton>

#include "api.h"
#include "formato.h"
#include "pantalla_prueba.h"
#include "pantalla_reservas.h"
#include "pantallas/reservas/bonos.h"
#include "pantallas/reservas/ofertas.h"
#include "soporte.h"
#include "teclear.h"
#include "tema.h"
#include "tema_prueba.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/interruptor.h"
#include "widgets/marco.h"
#include "widgets/navegador.h"
#include "widgets/selectores.h"

namespace {

// Runs the voucher pages against a scripted server and checks what the widgets show, which notices
// appear and which requests were recorded. Two JSON texts hold a base list and a base voucher;
// helpers parse them afresh and lay a test's own keys on top, so a test states only what it
// changes. Where a reply is needed, its answer is registered before the action that asks for it,
// and the result is awaited with the QTRY macros because replies come through the event loop.
// Reloads are told apart by counting the recorded GETs and by comparing loaders.
const char* const kJsonBonos1 = R"j({
      "activa": true,
      "bonos": [{"id": 1, "codigo": "k3m9x2p7q4r8t1v6w5y0z2a4", "tipo": "bono", "titulo": "Bono 5", "comprador": "Ana",
                 "estado": "activo", "estado_texto": "Activo", "queda": 3, "sesiones": 5}],
      "ofertas": {"bonos": [{"id": "b1", "servicio_id": "s2", "nombre": "Bono 5 masajes", "sesiones": 5, "precio": 120, "meses": 6},
                            {"id": "b3", "servicio_id": null, "nombre": "Bono 10", "sesiones": 10, "precio": 200.5, "meses": null}],
                  "regalo": {"activo": true, "importes": [25, 50], "libre": false, "meses": 12}},
      "servicios": [{"id": "s1", "nombre": "Corte"}, {"id": "s2", "nombre": "Masaje"}]
    })j";

// Two of five sessions are used, which leaves the 3 in queda and keeps the refund away until a
// test sets sesiones_usadas to 0. The two uses cover both cases of the undo: 902 can still be
// undone and 903 already has been.
const char* const kJsonBonos2 = R"j({"id": 1, "codigo": "k3m9x2p7q4r8t1v6w5y0z2a4", "tipo": "bono", "titulo": "Bono 5", "comprador": "Ana",
      "estado": "activo", "estado_texto": "Activo", "queda": 3, "sesiones": 5, "sesiones_usadas": 2, "importe": 80, "tarjeta": true,
      "url": "https:\/\/bonos.korvela.es/b/1",
      "usos": [{"id": 902, "sesiones": 1, "fecha": "2026-03-20T10:00:00", "deshecho": false, "se_puede_deshacer": true},
               {"id": 903, "sesiones": 1, "fecha": "2026-03-20T09:00:00", "deshecho": true, "se_puede_deshacer": false}]})j";


const QString kCodigoBonos = QStringLiteral("k3m9x2p7q4r8t1v6w5y0z2a4");
// Differs from the code in the base list, so a request for it can only concern the voucher sold in
// venderYAbrir.
const QString kCodigoRegalo = QStringLiteral("b7n2c5d8e1f4g6h9j3k5l7m0");

// Each key in extra replaces the whole top-level value and is not merged into it: passing an empty
// "ofertas" drops both the vouchers on offer and the gift card. The text is parsed on each call,
// so one test's changes never reach another.
Json respuestaBonos(const Json& extra = Json::object())
{
    Json d = json::leer(kJsonBonos1);
    for (const auto& [k, v] : extra.items())
        d[k] = v;
    return d;
}

// The extra keys land inside the voucher, not beside it: {"estado", "agotado"} changes
// bono.estado. The "bono" wrapper is added last, to give the shape that the voucher page loads.
Json bonoUno(const Json& extra = Json::object())
{
    Json b = json::leer(kJsonBonos2);
    for (const auto& [k, v] : extra.items())
        b[k] = v;
    return Json{{"bono", b}};
}

} // namespace

class PruebaBonos : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;

    // Keeps the order of the server's record, so last(), count() and mid(n) on the result can tell
    // when a reload happened. The list is built anew on each call, which lets it stand inside a
    // QTRY condition.
    QStringList rutas(const QByteArray& metodo) const
    {
        QStringList r;
        for (const Recibida& x : p->servidor().recibidas())
            if (x.metodo == metodo)
                r << x.rutaApi();
        return r;
    }
    // Searches under the top page only, so it gives null while the page on top has no such button.
    QToolButton* queVendo() const { return p->arriba()->findChild<QToolButton*>(QStringLiteral("que-vendo")); }
    void abrirBonos(const Json& datos)
    {
        p->servidor().responderApi("GET", "/bonos", Guion::json(datos));
        p->abrir(QStringLiteral("BonosPagina"));
        // Waits for the data and not just for the page, so callers can use the list's controls
        // straight away. The null check comes first because the loader may not exist yet on an
        // early poll.
        QTRY_VERIFY(p->arriba()->findChild<Cargador*>() && p->arriba()->findChild<Cargador*>()->hayDatos());
    }
    void abrirBono(const Json& bono)
    {
        p->servidor().responderApi("GET", "/bonos/" + kCodigoBonos, Guion::json(bono));
        p->abrir(QStringLiteral("BonoPagina"), {{"codigo", json::s(kCodigoBonos)}});
        // The label is part of the drawn voucher, so once it is found the answer has arrived and
        // the buttons can be looked up.
        QTRY_VERIFY(p->control<QLabel>(QStringLiteral("quedan")));
    }

private Q_SLOTS:
    void init() { p = std::make_unique<PantallaPrueba>(); }
    void cleanup() { terminarPantalla(p); }

    // The search is trimmed and form-encoded; an empty one loads the plain list.
    void buscar()
    {
        abrirBonos(respuestaBonos());
        p->servidor().responderApi("GET", "/bonos?q=ana+ruiz", Guion::json(respuestaBonos({{"bonos", Json::array()}})));
        auto* campo = p->control<QLineEdit>(QStringLiteral("buscar"));
        // The outer blanks must go and the inner one becomes a plus sign: "  ana ruiz " is asked
        // for as q=ana+ruiz, and the field then shows "ana ruiz".
        campo->setText(QStringLiteral("  ana ruiz "));
        QTest::keyClick(campo, Qt::Key_Return);
        QTRY_VERIFY(rutas("GET").contains(QStringLiteral("/bonos?q=ana+ruiz")));
        QTRY_VERIFY(!p->controles<Vacio>().isEmpty());
        QCOMPARE(p->control<QLineEdit>(QStringLiteral("buscar"))->text(), QStringLiteral("ana ruiz"));
        // Looked up again after the reply instead of reusing the earlier pointer, so the test
        // holds even if loading puts a new field in place.
        campo = p->control<QLineEdit>(QStringLiteral("buscar"));
        campo->clear();
        QTest::keyClick(campo, Qt::Key_Return);
        // Checks the last request, since the plain list was already asked for when the page opened
        // and contains() would pass without a new search.
        QTRY_COMPARE(rutas("GET").last(), QStringLiteral("/bonos"));
    }

    // A tapped voucher opens; back from it, the list reloads in place (same loader).
    void tocarBono()
    {
        abrirBonos(respuestaBonos());
        // The accessible text joins title, buyer, what is left and the state in one sentence, so a
        // screen reader gets the whole row at once.
        QCOMPARE(p->control<QListView>(QStringLiteral("bonos"))->model()->data(p->control<QListView>(QStringLiteral("bonos"))->model()->index(0, 0),
                                                                                 Qt::AccessibleTextRole)
                     .toString(),
                 QStringLiteral("Bono 5, Ana · quedan 3 de 5 sesiones, Activo"));
        p->servidor().responderApi("GET", "/bonos/" + kCodigoBonos, Guion::json(bonoUno()));
        auto* vista = p->control<QListView>(QStringLiteral("bonos"));
        // The signal is emitted directly because whether one click or two activates a row depends
        // on the platform's style.
        Q_EMIT vista->activated(vista->model()->index(0, 0));
        QTRY_VERIFY(p->arriba()->objectName() == QLatin1String("BonoPagina"));
        // The list page now lies beneath the voucher page, so it is found by type through the
        // navigator; arriba() would give the voucher page. The pointer is kept only to be compared
        // after the return.
        const Cargador* antes = p->navegador()->findChild<BonosPagina*>()->cargador();
        p->arriba()->cerrar();
        QTRY_VERIFY(p->arriba()->objectName() == QLatin1String("BonosPagina"));
        QTRY_COMPARE(rutas("GET").last(), QStringLiteral("/bonos"));
        // One request from opening the page and one from coming back to it.
        QTRY_COMPARE(rutas("GET").count(QStringLiteral("/bonos")), 2);
        QCOMPARE(static_cast<BonosPagina*>(p->arriba())->cargador(), antes);
    }

    // Before an active answer, neither "Qué vendo" nor the sale does anything.
    void noActiva()
    {
        p->servidor().responderApi("GET", "/bonos", Guion::json({{"activa", false}}));
        p->abrir(QStringLiteral("BonosPagina"));
        QTRY_VERIFY(!p->controles<Vacio>().isEmpty());
        QVERIFY(!queVendo()->isEnabled());
        // click() does nothing on a disabled button, so this line covers both a disabled button
        // and one that ignores the press.
        p->control<QPushButton>(QStringLiteral("vender-en-tienda"))->click();
        // A sheet could open a moment later, so its absence is checked only after things have
        // settled.
        QVERIFY(p->entorno().esperarCalma());
        QVERIFY(!p->dialogo(QStringLiteral("hoja-vender")));
    }

    // With an empty "ofertas" there is neither a voucher nor a gift card to sell. The sale button
    // then shows a notice and opens no sheet, while "Qué vendo" stays enabled because that is the
    // way to the page where offers are set up.
    void nadaALaVenta()
    {
        abrirBonos(respuestaBonos({{"ofertas", Json::object()}}));
        QVERIFY(queVendo()->isEnabled());
        p->control<QPushButton>(QStringLiteral("vender-en-tienda"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Primero di qué vendes (arriba, en «Qué vendo»)."));
        QVERIFY(!p->dialogo(QStringLiteral("hoja-vender")));
    }

    // A gift card sold at the counter: the chips follow the field; after the sale the list loads
    // afresh and the new voucher opens.
    void venderYAbrir()
    {
        abrirBonos(respuestaBonos());
        p->control<QPushButton>(QStringLiteral("vender-en-tienda"))->click();
        QTRY_VERIFY(p->dialogo(QStringLiteral("hoja-vender")));
        QDialog* h = p->dialogo(QStringLiteral("hoja-vender"));
        auto* que = h->findChild<QComboBox*>(QStringLiteral("que"));
        // The drop-down's label is in sight above it and names it.
        auto* rotulo = h->findChild<QLabel*>(QStringLiteral("etiqueta-que"));
        QVERIFY(rotulo && rotulo->isVisibleTo(h) && rotulo->buddy() == que);
        QCOMPARE(rotulo->text(), QStringLiteral("Qué"));
        // Both points are mapped to the sheet's coordinates: the label's bottom edge must not lie
        // below the top of the drop-down. It is retried because the positions are right only after
        // the layout has run.
        QTRY_VERIFY(rotulo->mapTo(h, QPoint(0, rotulo->height())).y() <= que->mapTo(h, QPoint(0, 0)).y());
        // The two vouchers on offer come first and the gift card last, which is why index 2 is
        // picked below.
        QCOMPARE(que->count(), 3);
        QCOMPARE(que->currentData().toString(), QStringLiteral("b1"));
        QCOMPARE(que->itemText(1), QStringLiteral("Bono 10 · ") + euros(200.5));
        auto* importe = h->findChild<QLineEdit*>(QStringLiteral("importe"));
        QVERIFY(!importe->isVisibleTo(h));
        que->setCurrentIndex(2);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the signal is sent by hand to stand for that choice.
        Q_EMIT que->activated(2);
        QVERIFY(importe->isVisibleTo(h));
        auto* chips = h->findChild<FilaChips*>(QStringLiteral("importes"));
        chips->chip(QStringLiteral("50"))->click();
        QCOMPARE(importe->text(), QStringLiteral("50"));
        // The link works both ways. The 50 chip wrote the field above; now 25 in the field moves
        // the mark from 50 to 25, and 12,5, which matches no chip, clears it.
        importe->setText(QStringLiteral("25"));
        QVERIFY(chips->chip(QStringLiteral("25"))->isChecked());
        QVERIFY(!chips->chip(QStringLiteral("50"))->isChecked());
        importe->setText(QStringLiteral("12,5"));
        QVERIFY(!chips->chip(QStringLiteral("25"))->isChecked());
        // The buyer and the gift's receiver capitalise each word as they are typed.
        pruebas::teclear(h->findChild<QLineEdit*>(QStringLiteral("nombre")), QStringLiteral(" leo "));
        auto* para = h->findChild<QLineEdit*>(QStringLiteral("para"));
        pruebas::teclear(para, QStringLiteral("eva luz"));
        QCOMPARE(para->text(), QStringLiteral("Eva Luz"));
        para->clear();
        // The cleared receiver and the blank e-mail must both be left out of the sale, whose
        // expected body has only tipo, importe and nombre.
        h->findChild<QLineEdit*>(QStringLiteral("email"))->setText(QStringLiteral("  "));

        p->servidor().responderApi("POST", "/bonos/vender", Guion::json({{"ok", true}, {"bono", {{"codigo", json::s(kCodigoRegalo)}}}}));
        p->servidor().responderApi("GET", "/bonos/" + kCodigoRegalo, Guion::json(bonoUno({{"codigo", json::s(kCodigoRegalo)}})));
        // Marks where the GETs made after the sale begin, so mid(antes) skips the one from opening
        // the page.
        const int antes = static_cast<int>(rutas("GET").size());
        h->findChild<QPushButton*>(QStringLiteral("apuntar-venta"))->click();
        QTRY_VERIFY(p->arriba() && p->arriba()->objectName() == QLatin1String("BonoPagina"));
        const QList<Recibida> recibidas = p->servidor().recibidas();
        QByteArray venta;
        for (const Recibida& r : recibidas)
            if (r.metodo == "POST")
                venta = r.cuerpo;
        // The amount typed as 12,5 goes out as the number 12.5, and " leo " as "Leo", trimmed and
        // capitalised.
        QCOMPARE(venta, QByteArray(R"({"tipo":"regalo","importe":12.5,"nombre":"Leo"})"));
        QTRY_VERIFY(rutas("GET").contains("/bonos/" + kCodigoRegalo));
        // The list must be asked for before the new voucher, so that it is already being refreshed
        // beneath the page that opens.
        QCOMPARE(rutas("GET").mid(antes).first(), QStringLiteral("/bonos"));
        QVERIFY(p->avisos().contains(QStringLiteral("Vendido.")));
    }

    // A sale the server took but answered with a body that does not read was made: the sheet closes
    // with "Vendido." and the list loads afresh, never ready to sell the same voucher again.
    void unaVentaConRespuestaIlegibleSeHizo()
    {
        abrirBonos(respuestaBonos());
        p->control<QPushButton>(QStringLiteral("vender-en-tienda"))->click();
        QTRY_VERIFY(p->dialogo(QStringLiteral("hoja-vender")));
        QDialog* h = p->dialogo(QStringLiteral("hoja-vender"));
        // The 201 status says that the sale was taken, while the HTML body cannot be read as JSON
        // and carries no voucher code to open.
        p->servidor().responderApi("POST", "/bonos/vender", Guion::crudo("<html><body>Creado</body></html>", 201, "text/html"));
        const int antes = static_cast<int>(rutas("GET").size());
        h->findChild<QPushButton*>(QStringLiteral("apuntar-venta"))->click();
        QTRY_VERIFY(p->avisos().contains(QStringLiteral("Vendido.")));
        QTRY_VERIFY(!p->dialogo(QStringLiteral("hoja-vender")));
        QTRY_VERIFY(rutas("GET").mid(antes).contains(QStringLiteral("/bonos")));
        // Without a code there is no voucher page to go to, so the list stays on top.
        QCOMPARE(p->arriba()->objectName(), QStringLiteral("BonosPagina"));
        // A second POST here would mean the same voucher sold twice.
        QCOMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/bonos/vender")).size(), 1);
    }

    // The offers' save: typed values against what is sent; it closes with true and the list reloads.
    void ofertas_data()
    {
        // oferta is the index of the offer whose field is typed in, or -1 for the gift card's
        // fields. clave is a JSON pointer into the sent body and enviado the dumped value found
        // there, so a string keeps its quotes and null has none.
        QTest::addColumn<QString>("campo");
        QTest::addColumn<int>("oferta");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("enviado");
        QTest::newRow("precio con coma") << "precio" << 0 << "12,50" << "/bonos/0/precio" << "12.5";
        QTest::newRow("precio vacío") << "precio" << 0 << "" << "/bonos/0/precio" << "0";
        QTest::newRow("sesiones ilegibles") << "sesiones" << 0 << "cinco" << "/bonos/0/sesiones" << "0";
        // Empty months go out as null for an offer but as 12 for the gift card, as the last row
        // shows.
        QTest::newRow("meses vacíos") << "meses" << 0 << "" << "/bonos/0/meses" << "null";
        QTest::newRow("meses") << "meses" << 1 << "3" << "/bonos/1/meses" << "3";
        // A blank name takes the first offer out of the body, so the entry at index 0 is now b3,
        // loaded as the second.
        QTest::newRow("sin nombre fuera") << "nombre" << 0 << " " << "/bonos/0/id" << R"("b3")";
        QTest::newRow("servicio tal cual") << "nombre" << 0 << "Bono 5" << "/bonos/0/servicio_id" << R"("s2")";
        // The amounts travel as the typed text, with the unreadable "x" still in it, and not as a
        // list of numbers.
        QTest::newRow("importes tal cual") << "importes" << -1 << "10, 20,x" << "/regalo/importes" << R"("10, 20,x")";
        QTest::newRow("validez vacía") << "meses-regalo" << -1 << "" << "/regalo/meses" << "12";
    }
    void ofertas()
    {
        QFETCH(QString, campo);
        QFETCH(int, oferta);
        QFETCH(QString, texto);
        QFETCH(QString, clave);
        QFETCH(QString, enviado);
        abrirBonos(respuestaBonos());
        queVendo()->click();
        QTRY_VERIFY(p->arriba()->objectName() == QLatin1String("OfertasPagina"));
        Pagina* pagina = p->arriba();
        // The offers repeat the same field names, so the search has to start at the widget of the
        // offer in question; a search from the page could find another offer's field.
        const QWidget* en = oferta < 0 ? pagina : pagina->findChild<QWidget*>(QStringLiteral("oferta-%1").arg(oferta));
        en->findChild<QLineEdit*>(campo)->setText(texto);
        p->servidor().responderApi("POST", "/bonos/ofertas", Guion::json({{"ok", true}}));
        const int antes = static_cast<int>(rutas("GET").size());
        pagina->findChild<QPushButton*>(QStringLiteral("guardar"))->click();
        QTRY_VERIFY(p->arriba()->objectName() == QLatin1String("BonosPagina"));
        Json cuerpo;
        for (const Recibida& r : p->servidor().recibidas())
            if (r.metodo == "POST")
                cuerpo = r.json();
        QCOMPARE(QString::fromStdString(cuerpo.at(Json::json_pointer(json::s(clave))).dump()), enviado);
        // One GET more than before the save: the list loading again.
        QTRY_COMPARE(rutas("GET").size(), antes + 1);
    }

    // Without offers: no entry, gift card off, the default amounts; a new offer's defaults and id.
    void ofertasNuevas()
    {
        // A plain page goes in first as the base for the ones pushed on top. The offers pages get
        // their data through the constructor, so no answer has to be registered.
        p->marco()->empezar(new Pagina(QStringLiteral("Inicio")));
        auto* vacia = new OfertasPagina(p->api(), Json{{"activa", true}});
        p->navegador()->meter(vacia);
        std::optional<Json> c = vacia->cuerpo();
        QCOMPARE(QString::fromStdString(c->dump()), QStringLiteral(R"({"bonos":[],"regalo":{"activo":false,"importes":"25, 50, 100","libre":false,"meses":12}})"));

        // Loaded ids b1 and b3: the third entry would be b3, which is taken.
        auto* pagina = new OfertasPagina(p->api(), respuestaBonos());
        p->navegador()->meter(pagina);
        pagina->findChild<QPushButton*>(QStringLiteral("otro-bono"))->click();
        pagina->findChild<QWidget*>(QStringLiteral("oferta-2"))->findChild<QLineEdit*>(QStringLiteral("nombre"))->setText(QStringLiteral("Nuevo"));
        c = pagina->cuerpo();
        // The new offer comes after the two loaded ones, at index 2, and its id moves on to b4.
        // Fields left alone go out with their defaults: no service, 5 sessions, price 0 and 6
        // months.
        QCOMPARE(QString::fromStdString(c->at("bonos").at(2).dump()),
                 QStringLiteral(R"({"id":"b4","servicio_id":null,"nombre":"Nuevo","sesiones":5,"precio":0,"meses":6})"));
    }

    // An offer whose service is no longer listed keeps it, shown as such, until another is picked.
    void servicioQueYaNoEsta()
    {
        p->marco()->empezar(new Pagina(QStringLiteral("Inicio")));
        Json datos = respuestaBonos();
        // Neither "s9" nor the number 7 is among the listed services. Using a string and a number
        // shows that an unlisted id goes back with its JSON type unchanged too.
        datos["ofertas"]["bonos"][0]["servicio_id"] = "s9";
        datos["ofertas"]["bonos"][1]["servicio_id"] = 7;
        auto* pagina = new OfertasPagina(p->api(), datos);
        p->navegador()->meter(pagina);
        auto servicio = [pagina](int n) { return pagina->findChild<QWidget*>(QStringLiteral("oferta-%1").arg(n))->findChild<Desplegable*>(QStringLiteral("servicio")); };
        // Builds the body again on each call, so it reflects what is selected at that moment.
        auto enviado = [pagina](int n) { return pagina->cuerpo()->at("bonos").at(n).at("servicio_id"); };
        QCOMPARE(servicio(0)->currentText(), QStringLiteral("Servicio que ya no está"));
        QCOMPARE(enviado(0), Json("s9"));
        QCOMPARE(enviado(1), Json(7));
        // Index 0 is the entry for no particular service, which is sent as null; a default Json
        // compares equal to null.
        servicio(0)->setCurrentIndex(0);
        QCOMPARE(enviado(0), Json());
        servicio(1)->setCurrentIndex(servicio(1)->findData(QStringLiteral("s1")));
        QCOMPARE(enviado(1), Json("s1"));
    }

    // What is left sits on a card tinted green while the voucher is active and grey otherwise, in
    // either theme.
    void tarjetaQueda_data()
    {
        QTest::addColumn<bool>("oscuro");
        QTest::addColumn<bool>("activo");
        QTest::newRow("claro, activo") << false << true;
        QTest::newRow("oscuro, activo") << true << true;
        QTest::newRow("claro, gastado") << false << false;
        QTest::newRow("oscuro, gastado") << true << false;
    }
    void tarjetaQueda()
    {
        QFETCH(bool, oscuro);
        QFETCH(bool, activo);
        // A named object that lives until the method returns, so it spans both the opening of the
        // page and the grab of the card.
        const TemaPrueba tema(oscuro);
        abrirBono(activo ? bonoUno() : bonoUno({{"estado", "agotado"}, {"estado_texto", "Gastado"}}));
        QWidget* tarjeta = p->control(QStringLiteral("queda"));
        QVERIFY(tarjeta);
        // The sampled pixel lies 5 above the bottom edge, so the card must have been laid out with
        // a real height before it is grabbed.
        QTRY_VERIFY(tarjeta->isVisible() && tarjeta->height() > 20);
        const QImage img = tarjeta->grab().toImage();
        // Taken near the bottom edge at half the width, where the card's background is expected
        // and not its text.
        const QColor fondo = img.pixelColor(img.width() / 2, img.height() - 5);
        const QColor esperado = tintada(oscuro, activo ? QColor(0x22C55E) : QColor(0x64748B));
        // Lets each channel differ by up to 3, to absorb rounding when colours are blended: an
        // expected red of 100 accepts 97 to 103 but not 104.
        const auto cerca = [](const QColor& a, const QColor& b) {
            return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 && std::abs(a.blue() - b.blue()) <= 3;
        };
        QVERIFY2(cerca(fondo, esperado), qPrintable(fondo.name() + QStringLiteral(" ≠ ") + esperado.name()));
    }

    // A session spent after the question loads the voucher afresh.
    void gastarSesion()
    {
        abrirBono(bonoUno());
        QCOMPARE(p->control<QLabel>(QStringLiteral("quedan"))->text(), QStringLiteral("Quedan 3 de 5 sesiones"));
        // Two sessions are already used, so no refund is offered.
        QVERIFY(!p->control(QStringLiteral("devolver")));
        p->servidor().responderApi("POST", "/bonos/" + kCodigoBonos + "/gastar", Guion::json({{"ok", true}}));
        // The question is answered "no" in the first round and "si" in the second. The single POST
        // checked afterwards proves that refusing sends nothing.
        for (const bool si : {false, true}) {
            p->control<QPushButton>(QStringLiteral("gastar"))->click();
            QTRY_VERIFY(p->dialogo(QStringLiteral("confirmar")));
            QCOMPARE(p->dialogo(QStringLiteral("confirmar"))->findChild<QLabel*>(QStringLiteral("texto"))->text(),
                     QStringLiteral("Ana · quedan 3 de 5 sesiones"));
            p->dialogo(QStringLiteral("confirmar"))->findChild<QPushButton*>(si ? QStringLiteral("si") : QStringLiteral("no"))->click();
            QTRY_VERIFY(!p->dialogo(QStringLiteral("confirmar")));
        }
        QTRY_COMPARE(p->aviso(), QStringLiteral("Hecho."));
        QCOMPARE(rutas("POST"), QStringList{"/bonos/" + kCodigoBonos + "/gastar"});
        for (const Recibida& r : p->servidor().recibidas())
            if (r.metodo == "POST")
                QCOMPARE(r.cuerpo, QByteArray(R"({"cantidad":1})"));
        // The name has moved on to cargador-1, so a new loader took over; after a refund the name
        // is still cargador-0.
        QTRY_COMPARE(p->arriba()->findChild<Cargador*>()->objectName(), QStringLiteral("cargador-1"));
    }

    // The gift card's amount: a decimal comma reads, 0 and text send nothing.
    void cobrarDelSaldo_data()
    {
        QTest::addColumn<QString>("texto");
        // An empty body here stands for no request at all, and the expected number of POSTs is
        // worked out from it.
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::newRow("coma") << "7,50" << QByteArray(R"({"cantidad":7.5})");
        QTest::newRow("cero") << "0" << QByteArray();
        QTest::newRow("negativo") << "-3" << QByteArray();
        QTest::newRow("texto") << "siete" << QByteArray();
    }
    void cobrarDelSaldo()
    {
        QFETCH(QString, texto);
        QFETCH(QByteArray, cuerpo);
        // For a gift card queda is an amount of money and not a count of sessions, so 12.5 is
        // shown through euros() and the button asks for an amount instead of a yes or no.
        abrirBono(bonoUno({{"tipo", "regalo"}, {"queda", 12.5}}));
        QCOMPARE(p->control<QLabel>(QStringLiteral("quedan"))->text(), QStringLiteral("Quedan ") + euros(12.5));
        p->servidor().responderApi("POST", "/bonos/" + kCodigoBonos + "/gastar", Guion::json({{"ok", true}}));
        p->control<QPushButton>(QStringLiteral("gastar"))->click();
        QTRY_VERIFY(p->dialogo(QStringLiteral("pedir-texto")));
        QDialog* d = p->dialogo(QStringLiteral("pedir-texto"));
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("etiqueta"))->text(), QStringLiteral("Importe (quedan ") + euros(12.5) + ")");
        d->findChild<QLineEdit*>(QStringLiteral("campo"))->setText(texto);
        d->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        QTRY_VERIFY(!p->dialogo(QStringLiteral("pedir-texto")));
        // The dialog closes whether or not anything is sent, so the POSTs are counted only once
        // things have settled; counting at once could miss a late one.
        QVERIFY(p->entorno().esperarCalma());
        const QStringList posts = rutas("POST");
        QCOMPARE(posts.size(), cuerpo.isEmpty() ? 0 : 1);
        for (const Recibida& r : p->servidor().recibidas())
            if (r.metodo == "POST")
                QCOMPARE(r.cuerpo, cuerpo);
    }

    // The refund: offered while nothing is spent, its question by how it was paid; a reload in place.
    void devolver_data()
    {
        QTest::addColumn<bool>("tarjeta");
        QTest::addColumn<QString>("texto");
        // The 80 is the voucher's importe, and the no-break space must match the one in the
        // formatted amount.
        QTest::newRow("tarjeta") << true << "Se le devuelven 80\u00A0€ a su tarjeta y el bono se anula.";
        QTest::newRow("en mano") << false << "El bono se anula. Devuélvele el dinero en mano.";
    }
    void devolver()
    {
        QFETCH(bool, tarjeta);
        QFETCH(QString, texto);
        // Nothing used is enough for the refund even though the voucher has expired, while the
        // expired state takes the spend button away.
        abrirBono(bonoUno({{"sesiones_usadas", 0}, {"estado", "caducado"}, {"tarjeta", tarjeta}}));
        QVERIFY(!p->control(QStringLiteral("gastar")));
        p->servidor().responderApi("POST", "/bonos/" + kCodigoBonos + "/devolver", Guion::json({{"ok", true}}));
        p->control<QPushButton>(QStringLiteral("devolver"))->click();
        QTRY_VERIFY(p->dialogo(QStringLiteral("confirmar")));
        QCOMPARE(p->dialogo(QStringLiteral("confirmar"))->findChild<QLabel*>(QStringLiteral("texto"))->text(), texto);
        p->dialogo(QStringLiteral("confirmar"))->findChild<QPushButton*>(QStringLiteral("si"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Devuelto."));
        // The opening and the reload after the refund make two GETs.
        QTRY_COMPARE(rutas("GET").size(), 2);
        QCOMPARE(p->arriba()->findChild<Cargador*>()->objectName(), QStringLiteral("cargador-0"));
    }

    // Undo at once, only where the server allows it; an undone use is struck through.
    void deshacer()
    {
        abrirBono(bonoUno());
        QWidget* uso = p->control(QStringLiteral("uso-0"));
        QWidget* deshecho = p->control(QStringLiteral("uso-1"));
        QVERIFY(deshecho->findChild<QLabel*>(QStringLiteral("titulo"))->font().strikeOut());
        QVERIFY(deshecho->findChild<QWidget*>(QStringLiteral("marca-deshecha")));
        QVERIFY(!deshecho->findChild<QPushButton*>(QStringLiteral("deshacer")));
        // The 902 in the route is the id of the use, not of the voucher.
        p->servidor().responderApi("POST", "/bonos/usos/902/deshacer", Guion::json({{"ok", true}}));
        // No question comes in between: the click itself sends the request, so no dialog is
        // awaited here.
        uso->findChild<QPushButton*>(QStringLiteral("deshacer"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Deshecho."));
        QTRY_COMPARE(rutas("GET").size(), 2);
    }

    // The page closed while a spend hangs: nothing crashes and nothing is shown afterwards.
    void cerradaMientrasGasta()
    {
        abrirBono(bonoUno());
        // This answer never arrives, so the spend is still pending when the page goes away.
        p->servidor().responderApi("POST", "/bonos/" + kCodigoBonos + "/gastar", Guion::colgado());
        p->control<QPushButton>(QStringLiteral("gastar"))->click();
        QTRY_VERIFY(p->dialogo(QStringLiteral("confirmar")));
        p->dialogo(QStringLiteral("confirmar"))->findChild<QPushButton*>(QStringLiteral("si"))->click();
        // Waits until the server has the request; closing earlier could end the page before the
        // spend was under way.
        QTRY_COMPARE(rutas("POST").size(), 1);
        QVERIFY(p->cerrar());
        QVERIFY(p->soltar());
        QVERIFY(p->sueltos().isEmpty());
    }

    // A code that is not a voucher code asks nothing of the server.
    void codigoNoValido()
    {
        // Joined to "/bonos/", this text would lead to a different route, so the page has to turn
        // it down before building a request.
        p->abrir(QStringLiteral("BonoPagina"), {{"codigo", "../pagos"}});
        QTRY_VERIFY(p->arriba()->findChild<Cargador*>()->error());
        // A request could still be on its way when the error shows, so the count of zero is taken
        // after things settle.
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(p->servidor().recibidas().size(), 0);
    }
};

QTEST_MAIN(PruebaBonos)
#include "prueba_bonos.moc"
