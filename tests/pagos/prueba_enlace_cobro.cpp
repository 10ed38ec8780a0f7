#include <QtTest>
#include <QPushButton>
#include <QTimer>

#include "api.h"
#include "ayudas.h"
#include "paginas.h"
#include "pantallas/pagos/enlace_cobro.h"
#include "pantalla_pagos.h"
#include "soporte.h"
#include "widgets/cargador.h"
#include "widgets/navegador.h"
#include "widgets/qr.h"

namespace {

Json datosEnlace(const Json& extra = Json::object())
{
    const Json d = Json{{"ok", true}, {"pago_id", 903}, {"importe", 60.5}, {"nombre", "Carta digital · alta"},
                        {"enlace", "https://pago.korvela.es/p/903"}, {"texto", "Hola Pili: aquí puedes pagar"}};
    return con(d, extra);
}

} // namespace

// The payment link screen: the link asked for once, the state watched every tick without overlaps,
// "¡Pagado!" once and for good, and nothing more after the page closes.
class PruebaEnlaceCobro : public QObject {
    Q_OBJECT
    PantallaPagos s;
    EnlaceCobro* pagina = nullptr;

    template <typename T = QWidget>
    T* control(const QString& nombre) const
    {
        return PantallaPagos::mostrado<T>(pagina ? pagina->cargador() : nullptr, nombre);
    }
    void abrir(std::optional<Json> datos)
    {
        pagina = s.encima(new EnlaceCobro(s.api(), 903, std::move(datos)));
    }
    // Ticks soon, so that a test sees several of them.
    void deprisa() { pagina->sondeo()->start(40); }
    int estados() const { return s.recibidas("GET", QStringLiteral("/pagos/903/estado")); }

private Q_SLOTS:
    void init()
    {
        s.preparar();
        s.grabarEnlaces();
    }
    void cleanup() { s.soltar(); }

    // With the charge's answer: nothing asked, the amount, the QR of the address, no WhatsApp button;
    // the first check is due 6 s after opening.
    void conDatosNoPide()
    {
        abrir(datosEnlace());
        QCOMPARE(pagina->titulo(), QStringLiteral("Cobro"));
        QTRY_VERIFY(pagina->cargador()->hayDatos());
        QCOMPARE(control<QLabel>(QStringLiteral("enlace-importe"))->text(), QStringLiteral("60,50\u00A0€"));
        QCOMPARE(control<QLabel>(QStringLiteral("enlace-nombre"))->text(), QStringLiteral("Carta digital · alta"));
        QVERIFY(control<QrGrande>(QStringLiteral("enlace-qr")));
        QVERIFY(!control(QStringLiteral("enlace-whatsapp")));
        QVERIFY(control(QStringLiteral("enlace-esperando")));
        QVERIFY(pagina->sondeo()->isActive());
        QCOMPARE(pagina->sondeo()->interval(), 6000);
        s.api()->refrescar();
        QVERIFY(s.calma());
        QCOMPARE(s.servidor().recibidas().size(), 0);
    }

    // Without data the link is asked for once; later loads reuse it. By name, as the lists open it.
    void sinDatosPideUnaVez()
    {
        s.servidor().responderApi("POST", "/pagos/903/enlace", Guion::json(datosEnlace()));
        pagina = s.encima(static_cast<EnlaceCobro*>(crearPagina(QStringLiteral("EnlaceCobro"), s.api(), Json::object(), Json{{"id", 903}})));
        QTRY_VERIFY(pagina->cargador()->hayDatos());
        QCOMPARE(s.recibidas("POST", QStringLiteral("/pagos/903/enlace")), 1);
        QCOMPARE(s.cuerpo("POST", QStringLiteral("/pagos/903/enlace")), QByteArray("{}"));
        s.api()->refrescar();
        QTRY_VERIFY(!pagina->cargador()->cargando());
        QVERIFY(s.calma());
        QCOMPARE(s.recibidas("POST", QStringLiteral("/pagos/903/enlace")), 1);
    }

    // "whatsapp" present, even empty, offers the button; an empty one is WhatsApp's general address.
    void whatsapp_data()
    {
        QTest::addColumn<QString>("whatsapp");
        QTest::addColumn<QString>("abierto");
        QTest::newRow("con número") << "https://wa.me/34600112233"
                                    << "https://wa.me/34600112233?text=Hola%20Pili%3A%20aqu%C3%AD%20puedes%20pagar";
        QTest::newRow("vacío") << "" << "https://wa.me/?text=Hola%20Pili%3A%20aqu%C3%AD%20puedes%20pagar";
    }
    void whatsapp()
    {
        QFETCH(QString, whatsapp);
        QFETCH(QString, abierto);
        abrir(datosEnlace(Json{{"whatsapp", json::s(whatsapp)}}));
        QTRY_VERIFY(control(QStringLiteral("enlace-whatsapp")));
        control<QPushButton>(QStringLiteral("enlace-whatsapp"))->click();
        QTRY_COMPARE(s.abiertos().size(), 1);
        QCOMPARE(s.abiertos().first().toString(QUrl::FullyEncoded), abierto);
    }

    // A check slower than the period is not overtaken: one request out at a time; silent failures.
    void sinSolapes()
    {
        s.servidor().responderApi("GET", "/pagos/903/estado", Guion::json(Json{{"estado", "pendiente"}}).retenida());
        abrir(datosEnlace());
        deprisa();
        QTRY_COMPARE(s.servidor().retenidas(), 1);
        // Several periods go by with the first check still out.
        int tics = 0;
        QObject contador;
        connect(pagina->sondeo(), &QTimer::timeout, &contador, [&tics] { ++tics; });
        QTRY_VERIFY(tics >= 4);
        QCOMPARE(estados(), 1);
        s.servidor().responderApi("GET", "/pagos/903/estado", Guion::json(Json{{"ok", false}, {"error", "Caído"}}, 500));
        QCOMPARE(s.servidor().soltar(), 1);
        QTRY_VERIFY(estados() >= 3);
        QCOMPARE(s.aviso(), QString());
        QVERIFY(!pagina->pagado());
        QVERIFY(control(QStringLiteral("enlace-qr")));
    }

    // The first "pagado" shows the paid card, reloads every screen once and stops the checks.
    void pagado()
    {
        s.servidor().responderApi("GET", "/pagos/903/estado", Guion::json(Json{{"estado", "pagado"}}));
        abrir(datosEnlace(Json{{"whatsapp", "https://wa.me/34600112233"}}));
        const int refresco = s.api()->refresco();
        deprisa();
        QTRY_VERIFY(pagina->pagado());
        QTRY_VERIFY(control(QStringLiteral("enlace-pagado")));
        QVERIFY(!control(QStringLiteral("enlace-qr")));
        QVERIFY(!control(QStringLiteral("enlace-whatsapp")));
        QCOMPARE(control<QLabel>(QStringLiteral("enlace-importe"))->text(), QStringLiteral("60,50\u00A0€"));
        QCOMPARE(s.api()->refresco(), refresco + 1);
        QVERIFY(!pagina->sondeo()->isActive());
        const int hechas = estados();
        QVERIFY(s.calma());
        QCOMPARE(estados(), hechas);
        QCOMPARE(s.api()->refresco(), refresco + 1);
    }

    // Closed before payment, with a check out: no crash, no reload, no request after.
    void cerradaAntes()
    {
        s.servidor().responderApi("GET", "/pagos/903/estado", Guion::json(Json{{"estado", "pagado"}}).retenida());
        abrir(datosEnlace());
        const int refresco = s.api()->refresco();
        deprisa();
        QTRY_COMPARE(s.servidor().retenidas(), 1);
        QPointer<EnlaceCobro> vivo(pagina);
        pagina->cerrar();
        QTRY_VERIFY(!vivo);
        s.servidor().soltar();
        QTRY_COMPARE(s.api()->enCurso(), 0);
        QVERIFY(s.calma());
        QCOMPARE(estados(), 1);
        QCOMPARE(s.api()->refresco(), refresco);
    }

    // A failing link request is the loader's error; the checks go on meanwhile.
    void enlaceQueFalla()
    {
        s.servidor().responderApi("POST", "/pagos/903/enlace", Guion::json(Json{{"ok", false}, {"error", "No existe."}}, 404));
        s.servidor().responderApi("GET", "/pagos/903/estado", Guion::json(Json{{"estado", "pendiente"}}));
        abrir(std::nullopt);
        QTRY_VERIFY(pagina->cargador()->error());
        deprisa();
        QTRY_VERIFY(estados() >= 2);
        QVERIFY(pagina->sondeo()->isActive());
    }
};

QTEST_MAIN(PruebaEnlaceCobro)
#include "prueba_enlace_cobro.moc"
