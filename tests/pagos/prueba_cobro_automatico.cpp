/*
 * Drives the automatic-charging card inside a real payments page against a scripted server,
 * checking what the card draws and which requests leave it. A test scripts the POST answer it
 * needs, then opens the page through abrirConCobro, which scripts the list answer carrying the
 * card's state; the card's widgets are then found by object name through en(). One PantallaPagos
 * serves the whole run, prepared before and released after each test or data row, and the expected
 * request counts are those of a single row.
 */
#include <QtTest>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>

#include "api.h"
#include "ayudas.h"
#include "entorno.h"
#include "idioma.h"
#include "pantallas/pagos/cobro_automatico.h"
#include "pantallas/pagos/pagos.h"
#include "pantalla_pagos.h"
#include "soporte.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/marco.h"
#include "widgets/mensajero.h"
#include "widgets/navegador.h"

// The automatic-charging card inside the client's payments: what it shows, and the save and
// deactivate exchanges with the server.
class PruebaCobroAutomatico : public QObject {
    Q_OBJECT
    PantallaPagos s;
    // Set by abrirConCobro. tarjeta() and en() go through it without a null check, so a test opens
    // the page before it uses either.
    PagosPagina* pagina = nullptr;

    // Opens the client's page with an empty payment list and the given "cobro_auto", and returns
    // its card. A load that times out only leaves a warning, and the result may then be null.
    CobroAutomatico* abrirConCobro(const Json& cobro)
    {
        Json r = {{"ok", true}, {"pagos", Json::array()}, {"cobro_auto", cobro}};
        // Scripted before the page exists, because opening it is what asks for /pagos. This first
        // GET is the 1 that the save and deactivate tests count from.
        s.servidor().responderApi("GET", "/pagos", Guion::json(r));
        pagina = s.encima(new PagosPagina(s.api(), true));
        // The QTRY macros leave a failing function with a bare return, which doesn't compile in
        // one that returns a pointer, so the wait is done by hand.
        if (!QTest::qWaitFor([this] { return pagina->cargador()->hayDatos(); }, pruebas::kEsperaMs))
            qWarning("los pagos no cargaron");
        return tarjeta();
    }
    // Searches the loader's current content on every call instead of keeping a pointer, so the
    // answer follows whatever content is there now. Null when there is no content or no card in
    // it.
    CobroAutomatico* tarjeta() const
    {
        QWidget* c = pagina->cargador()->contenido();
        return c ? c->findChild<CobroAutomatico*>(QStringLiteral("cobro-automatico")) : nullptr;
    }
    // The search stays inside the card, so a general name such as "texto" can't match a label
    // elsewhere on the page. Null when the card is missing or no child has both that name and type
    // T; the QWidget default suits checks of mere presence.
    template <typename T = QWidget>
    T* en(const QString& nombre) const
    {
        CobroAutomatico* t = tarjeta();
        return t ? t->findChild<T*>(nombre) : nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        s.grabarEnlaces();
    }
    // QtTest runs init and cleanup around each data row too, not just around each test function,
    // so every row opens its own page.
    void init() { s.preparar(); }
    void cleanup() { s.soltar(); }

    // The card by state: the chip and the sentence when on, the buttons only when it may change; the
    // terms and the save button when off.
    void aspecto_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QString>("cobro");
        QTest::addColumn<bool>("chip");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("botones");
        // Starts with the full stop because the rows put the card's description in front: "Con tu
        // tarjeta" + plazos gives "Con tu tarjeta. Tus plazos se cobran...".
        const QString plazos = QStringLiteral(". Tus plazos se cobran solos el día que tocan (te avisamos 3 días antes) y siempre "
                                              "te llega el aviso al cobrarse.");
        QTest::newRow("activo, sin cambiar") << "es" << R"({"activo": true, "puede_cambiar": false, "tarjeta": "Visa ···· 4242", "caduca": "08/28"})"
                                             << true << QStringLiteral("Con Visa ···· 4242 (caduca 08/28)") + plazos << QStringList{};
        // Without "tarjeta" the sentence falls back to "tu tarjeta", and without "caduca" the
        // bracket disappears altogether. The two buttons are expected in this order.
        QTest::newRow("activo, sin tarjeta ni caducidad") << "es" << R"({"activo": true, "puede_cambiar": true})" << true
                                                          << QStringLiteral("Con tu tarjeta") + plazos
                                                          << QStringList{"cobro-automatico-desactivar", "cobro-automatico-cambiar"};
        // "puede_cambiar" is absent here and no button is expected: a missing permission counts as
        // a refusal.
        QTest::newRow("en inglés") << "en" << R"({"activo": true, "tarjeta": "Visa ···· 4242", "caduca": "08/28"})" << true
                                   << "With Visa ···· 4242 (expires 08/28). Your instalments are charged on their due day (we let "
                                      "you know 3 days before) and you always get a notice when they are."
                                   << QStringList{};
        QTest::newRow("en inglés, su tarjeta") << "en" << R"({"activo": true})" << true
                                               << "With your card. Your instalments are charged on their due day (we let you "
                                                  "know 3 days before) and you always get a notice when they are."
                                               << QStringList{};
        // The markup in the terms is deliberate input for the plain-text check at the end of
        // aspecto().
        QTest::newRow("apagado") << "es" << R"({"activo": false, "puede_cambiar": true, "texto": "Acepto el <b>cargo</b>."})"
                                 << false
                                 << "Guarda tu tarjeta y olvídate de los plazos: se cobran solos el día que tocan. Ahora no se cobra nada."
                                 << QStringList{"cobro-automatico-guardar"};
    }
    void aspecto()
    {
        QFETCH(QString, idioma);
        QFETCH(QString, cobro);
        QFETCH(bool, chip);
        QFETCH(QString, texto);
        QFETCH(QStringList, botones);
        // The language goes in before the page is built, so the card's sentences are composed in
        // it from the start.
        Idioma::poner(idioma);
        CobroAutomatico* t = abrirConCobro(json::leer(cobro.toUtf8()));
        QVERIFY(t);
        QCOMPARE(bool(en<EstadoChip>(QStringLiteral("activado"))), chip);
        QCOMPARE(en<QLabel>(QStringLiteral("texto"))->text(), texto);
        // Collects the name of every button in the card, so an unexpected extra one fails the row
        // as surely as a missing one, and so does a different order.
        QStringList hay;
        for (QPushButton* b : t->findChildren<QPushButton*>())
            hay << b->objectName();
        QCOMPARE(hay, botones);
        // The acceptance block and the chip exclude each other: exactly one of them exists in
        // either state.
        QCOMPARE(bool(en(QStringLiteral("cobro-automatico-acepto"))), !chip);
        if (!chip) {
            auto* terminos = en<QLabel>(QStringLiteral("terminos"));
            QCOMPARE(terminos->text(), QStringLiteral("Acepto el <b>cargo</b>."));
            // text() returns the source string whatever the format, so the comparison above would
            // pass even if <b> were rendered as bold. Only PlainText shows that the server's tags
            // appear literally.
            QCOMPARE(terminos->textFormat(), Qt::PlainText);
        }
    }

    // "Guardar mi tarjeta" works only while the box is ticked.
    void guardarSoloConLaCasilla()
    {
        abrirConCobro({{"activo", false}, {"puede_cambiar", true}, {"texto", "Acepto."}});
        auto* guardar = en<QPushButton>(QStringLiteral("cobro-automatico-guardar"));
        auto* casilla = en<QCheckBox>(QStringLiteral("casilla"));
        // The box starts unticked, so the button must start disabled; the two clicks below then
        // check both directions of the link.
        QVERIFY(!guardar->isEnabled());
        QVERIFY(!tarjeta()->acepta());
        casilla->click();
        QVERIFY(guardar->isEnabled());
        QVERIFY(tarjeta()->acepta());
        casilla->click();
        QVERIFY(!guardar->isEnabled());
        // click() on a disabled button does nothing in Qt, so no request may come of it.
        guardar->click();
        // Lets pending work settle before counting; a zero read straight after the click would
        // prove nothing.
        QVERIFY(s.calma());
        QCOMPARE(s.recibidas("POST", QStringLiteral("/cuenta/cobro-automatico")), 0);
    }

    // A save sets the return flag before leaving, with or without an address; a refusal leaves it and opens nothing.
    void guardar_data()
    {
        QTest::addColumn<bool>("activo");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<QString>("abre");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("guardar, con dirección") << false << 200 << R"({"url": "https://pago.test/tarjeta"})"
                                                << "https://pago.test/tarjeta" << "";
        // An accepted save that brings no "url": the return flag is still expected, but no address
        // is opened.
        QTest::newRow("guardar, sin dirección") << false << 200 << R"({"ok": true})" << "" << "";
        // The only row that starts from an active card, and so goes through the change button.
        QTest::newRow("cambiar la tarjeta") << true << 200 << R"({"url": "https://pago.test/otra"})" << "https://pago.test/otra" << "";
        QTest::newRow("rechazado") << false << 422 << R"({"error": "Antes completa tus datos de facturación."})" << ""
                                   << "Antes completa tus datos de facturación.";
    }
    void guardar()
    {
        QFETCH(bool, activo);
        QFETCH(int, estado);
        QFETCH(QString, respuesta);
        QFETCH(QString, abre);
        QFETCH(QString, mensaje);
        // The answer must be in place before the click that sends the POST.
        s.servidor().responderApi("POST", "/cuenta/cobro-automatico", Guion::json(json::leer(respuesta.toUtf8()), estado));
        abrirConCobro({{"activo", activo}, {"puede_cambiar", true}});
        // An active card has no box to tick, so changing the card is a single click; a card that
        // is off needs the box first, or its save button stays disabled.
        if (activo) {
            en<QPushButton>(QStringLiteral("cobro-automatico-cambiar"))->click();
        } else {
            en<QCheckBox>(QStringLiteral("casilla"))->click();
            en<QPushButton>(QStringLiteral("cobro-automatico-guardar"))->click();
        }
        QTRY_COMPARE(s.recibidas("POST", QStringLiteral("/cuenta/cobro-automatico")), 1);
        // Both routes send the same body, even the one where no box was ticked.
        QCOMPARE(s.cuerpo("POST", QStringLiteral("/cuenta/cobro-automatico")), QByteArray(R"({"acepto":true})"));
        if (estado == 200) {
            QTRY_VERIFY(s.api()->refrescarAlVolver);
        } else {
            // The notice shows that the refusal has been handled; checking the flag before that
            // would pass merely because the answer hadn't arrived.
            QTRY_COMPARE(s.aviso(), mensaje);
            QVERIFY(!s.api()->refrescarAlVolver);
        }
        // Settling first means a late or repeated opening would still be caught by the comparison
        // of the whole list below.
        QVERIFY(s.calma());
        QCOMPARE(s.abiertos(), abre.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(abre)});
        // The new state comes with a later load of the list, never from the card itself.
        QCOMPARE(s.recibidas("GET", QStringLiteral("/pagos")), 1);
    }

    // "Desactivar" asks first; only a yes the server takes reloads the list.
    void desactivar_data()
    {
        QTest::addColumn<bool>("si");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<int>("cargas");
        // Nothing is sent when the answer is no, so the status goes unused and the single load is
        // the one that opened the page.
        QTest::newRow("cancelado") << false << 200 << "" << 1;
        // Two loads: the opening one and the reload after the server accepts.
        QTest::newRow("desactivado") << true << 200 << "Cobro automático desactivado." << 2;
        QTest::newRow("rechazado") << true << 409 << "Tienes un plazo pendiente de cobro." << 1;
    }
    void desactivar()
    {
        QFETCH(bool, si);
        QFETCH(int, estado);
        QFETCH(QString, mensaje);
        QFETCH(int, cargas);
        // The body carries "error" even with status 200, where the success notice is still
        // expected: the presence of that field alone must not be read as a refusal.
        s.servidor().responderApi("POST", "/cuenta/cobro-automatico/desactivar",
                                 Guion::json({{"ok", estado == 200}, {"error", "Tienes un plazo pendiente de cobro."}}, estado));
        abrirConCobro({{"activo", true}, {"puede_cambiar", true}});
        en<QPushButton>(QStringLiteral("cobro-automatico-desactivar"))->click();
        // QPointer turns null when the dialog is destroyed, which is what the wait after the click
        // relies on; a plain pointer would dangle.
        QPointer<QDialog> d = s.visible(QStringLiteral("confirmar"));
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Desactivar el cobro automático"));
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("texto"))->text(),
                 QStringLiteral("Los próximos pagos te llegarán con su botón de pagar, como antes."));
        QCOMPARE(d->findChild<QPushButton*>(QStringLiteral("si"))->text(), QStringLiteral("Desactivar"));
        d->findChild<QPushButton*>(si ? QStringLiteral("si") : QStringLiteral("no"))->click();
        QTRY_VERIFY(!d);
        if (si) {
            QTRY_COMPARE(s.aviso(), mensaje);
            QCOMPARE(s.cuerpo("POST", QStringLiteral("/cuenta/cobro-automatico/desactivar")), QByteArray("{}"));
        }
        // Checked twice on purpose. Where one load is expected, this wait passes at once, so the
        // count is compared again after settling to catch a reload that should not have happened.
        QTRY_COMPARE(s.recibidas("GET", QStringLiteral("/pagos")), cargas);
        QVERIFY(s.calma());
        QCOMPARE(s.recibidas("GET", QStringLiteral("/pagos")), cargas);
        QCOMPARE(s.recibidas("POST", QStringLiteral("/cuenta/cobro-automatico/desactivar")), si ? 1 : 0);
    }
};

// Supplies main(). The .moc include below is needed because a Q_OBJECT class defined in a .cpp has
// its meta-object code generated into that file.
QTEST_MAIN(PruebaCobroAutomatico)
#include "prueba_cobro_automatico.moc"
