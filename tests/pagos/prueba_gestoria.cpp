/*
 * Drives the accountant's page against a scripted test server and checks what it shows, what it
 * sends and when it loads again. Each test sets the server's answer first, opens the page, acts on
 * the controls found under its current loader, and then compares the requests, the notices and the
 * widgets. Two kinds of reload are told apart: one that starts the page afresh with a new loader,
 * counted by recargas(), and a refresh that keeps the same view and what was typed. The page
 * pointer and the fixture are shared by the helpers, so the page has to be opened before a control
 * is looked up.
 */
#include <QtTest>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include "api.h"
#include "ayudas.h"
#include "entorno.h"
#include "idioma.h"
#include "pantallas/pagos/gestoria.h"
#include "pantalla_pagos.h"
#include "soporte.h"
#include "widgets/botones.h"
#include "widgets/cargador.h"
#include "widgets/interruptor.h"
#include "widgets/marco.h"
#include "widgets/mensajero.h"
#include "widgets/navegador.h"

namespace {

// The usual answer, with the fields of `extra` laid over it: passing an empty "periodos" leaves no
// periods at all, it does not add to these three.
Json datosGestoria(const Json& extra = Json::object())
{
    // The entries differ on purpose: the last period has a number as its key and no document
    // count, and the second sending has no "automatico", so the tests also cover absent and oddly
    // typed fields.
    const Json d = Json::parse(R"j({
      "ok": true, "disponible": true,
      "periodos": [
        {"clave": "2026-T4", "nombre": "4.º trimestre 2026 (en curso)", "documentos": 2},
        {"clave": "2026-T3", "nombre": "3.er trimestre 2026", "documentos": 9},
        {"clave": 2025, "nombre": "Año 2025"}
      ],
      "email": "asesoria@garcia.es", "auto": false,
      "envios": [
        {"nombre": "2.º trimestre 2026", "email": "asesoria@garcia.es", "fecha": "2026-07-03T09:00:00+02:00", "automatico": true},
        {"nombre": "Año 2025", "email": "old@garcia.es", "fecha": "2026-01-15T18:30:00+01:00"}
      ]
    })j");
    return con(d, extra);
}

} // namespace

// "Para tu gestoría": the choices it starts with, the download, the send and the save, and which
// reloads start afresh and which keep what was typed.
class PruebaGestoria : public QObject {
    Q_OBJECT
    PantallaPagos s;
    // Set by abrir(), or by the test itself, before any helper reads it.
    GestoriaPagina* pagina = nullptr;

    // Counts the first load too, so a page reloaded once gives 2.
    int cargas() const { return s.recibidas("GET", QStringLiteral("/gestoria")); }
    // The answer is set before the page is built, because the page starts loading by itself. A
    // load that never ends only leaves a warning here; the test's own checks then fail.
    void abrir(const Json& datos)
    {
        s.servidor().responderApi("GET", "/gestoria", Guion::json(datos));
        pagina = s.encima(new GestoriaPagina(s.api()));
        if (!QTest::qWaitFor([this] { return pagina->cargador()->hayDatos(); }, pruebas::kEsperaMs))
            qWarning("la gestoría no cargó");
    }
    // Looks under the loader the page has now. A fresh reload replaces that loader, so a control
    // found earlier must be looked up again afterwards.
    template <typename T = QWidget>
    T* control(const QString& nombre) const
    {
        return PantallaPagos::mostrado<T>(pagina ? pagina->cargador() : nullptr, nombre);
    }
    QComboBox* selector() const { return control<QComboBox>(QStringLiteral("periodo")); }
    BotonEspera* boton(const char* nombre) const { return control<BotonEspera>(QString::fromLatin1(nombre)); }
    // Reloaded afresh: a new loader, with its answer.
    void esperarRecarga(int recargas)
    {
        // The count comes first: the old loader already has data, so waiting for hayDatos() alone
        // could pass before the reload began.
        QTRY_COMPARE(pagina->recargas(), recargas);
        QTRY_VERIFY(pagina->cargador()->hayDatos());
    }

private Q_SLOTS:
    void initTestCase()
    {
        s.grabarEnlaces();
    }
    void init() { s.preparar(); }
    void cleanup() { s.soltar(); }

    // Anything but `disponible` true shows the empty state alone.
    void noDisponible_data()
    {
        // The column holds JSON text, so that each row can give the field a different type: the
        // third is the string "true" and the last the number 1, and neither counts as true.
        QTest::addColumn<QString>("disponible");
        QTest::newRow("falta") << "null";
        QTest::newRow("false") << "false";
        QTest::newRow("texto") << R"("true")";
        QTest::newRow("uno") << "1";
    }
    void noDisponible()
    {
        QFETCH(QString, disponible);
        Json d = datosGestoria();
        d["disponible"] = json::leer(disponible.toUtf8());
        // The "null" row stands for an absent field, so the key is removed rather than sent as
        // null.
        if (d["disponible"].is_null())
            d.erase("disponible");
        abrir(d);
        QCOMPARE(pagina->titulo(), QStringLiteral("Para tu gestoría"));
        QVERIFY(control(QStringLiteral("gestoria-no-disponible")));
        QVERIFY(!selector());
        QVERIFY(!pagina->vista());
    }

    // Three periods start on the second, labelled with their documents; the sendings with their icons.
    void alAbrir()
    {
        abrir(datosGestoria());
        // This local `s` hides the fixture of the same name until the end of the test.
        QComboBox* s = selector();
        QCOMPARE(s->count(), 3);
        // The first period is still in progress, so the page starts on the one after it.
        QCOMPARE(s->currentIndex(), 1);
        // A count of 2 adds " · 2 doc."; the year has no count and shows its name alone. Its
        // numeric key 2025 is held as the text "2025".
        QCOMPARE(s->itemText(0), QStringLiteral("4.º trimestre 2026 (en curso) · 2 doc."));
        QCOMPARE(s->itemText(2), QStringLiteral("Año 2025"));
        QCOMPARE(s->itemData(2).toString(), QStringLiteral("2025"));
        QVERIFY(boton("gestoria-descargar")->isEnabled());
        // isVisibleTo() asks whether the button itself is hidden within the page, whatever the
        // state of the window around it.
        QVERIFY(boton("gestoria-enviar")->isVisibleTo(pagina));
        QCOMPARE(control<QLineEdit>(QStringLiteral("gestoria-email"))->text(), QStringLiteral("asesoria@garcia.es"));
        QVERIFY(!control<FilaInterruptor>(QStringLiteral("gestoria-auto"))->valor());
        auto* solo = control(QStringLiteral("envio-0"));
        // "automatico" true adds "solo" and the scheduled icon; the next sending lacks the field
        // and is shown as sent by hand.
        QCOMPARE(solo->findChild<QLabel*>(QStringLiteral("subtitulo"))->text(), QStringLiteral("asesoria@garcia.es · 03/07 09:00 · solo"));
        QCOMPARE(solo->property("icono").toString(), QStringLiteral("schedule_send"));
        auto* otro = control(QStringLiteral("envio-1"));
        QCOMPARE(otro->findChild<QLabel*>(QStringLiteral("subtitulo"))->text(), QStringLiteral("old@garcia.es · 15/01 18:30"));
        QCOMPARE(otro->property("icono").toString(), QStringLiteral("mark_email_read"));
    }

    // No periods: neither button works, the address and the switch still save. No saved address: no send.
    void sinPeriodosNiCorreo()
    {
        // An address made only of spaces counts as none.
        abrir(datosGestoria({{"periodos", Json::array()}, {"email", "  "}, {"envios", Json::array()}}));
        QCOMPARE(selector()->count(), 0);
        // The two buttons differ: without periods the download stays in view but disabled, while
        // without a saved address the send button is hidden.
        QVERIFY(!boton("gestoria-descargar")->isEnabled());
        QVERIFY(!boton("gestoria-enviar")->isVisibleTo(pagina));
        QVERIFY(!control(QStringLiteral("envios"))->isVisibleTo(pagina));
        s.servidor().responderApi("POST", "/gestoria", Guion::json({{"ok", true}}));
        boton("gestoria-guardar")->click();
        QTRY_COMPARE(s.servidor().recibidasDe("POST", QStringLiteral("/gestoria")).size(), 1);
    }

    // The chosen period's link opens in the browser; its key goes encoded.
    void descargar_data()
    {
        // An empty "abre" means that no link may open, and an empty "mensaje" that no notice is
        // checked.
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<QString>("abre");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("con enlace") << 200 << R"({"url": "https://k.es/zip/3t"})" << "https://k.es/zip/3t" << "";
        QTest::newRow("sin enlace") << 200 << R"({"ok": true})" << "" << "";
        QTest::newRow("falla") << 404 << R"({"error": "Ese periodo no tiene facturas."})" << "" << "Ese periodo no tiene facturas.";
    }
    void descargar()
    {
        QFETCH(int, estado);
        QFETCH(QString, respuesta);
        QFETCH(QString, abre);
        QFETCH(QString, mensaje);
        Json d = datosGestoria();
        // Index 1 is the period chosen on opening. Its key has a space and an ampersand, which
        // must travel as %20 and %26; a bare ampersand would end the value and begin another
        // parameter.
        d["periodos"][1]["clave"] = "3T 2026&x";
        abrir(d);
        s.servidor().responderApi("GET", "/gestoria/enlace", Guion::json(json::leer(respuesta.toUtf8()), estado));
        boton("gestoria-descargar")->click();
        QTRY_COMPARE(s.servidor().recibidasDe("GET", QStringLiteral("/gestoria/enlace?periodo=3T%202026%26x")).size(), 1);
        if (!mensaje.isEmpty())
            QTRY_COMPARE(s.aviso(), mensaje);
        // The button stops waiting once the request is over. Checking the opened links earlier
        // could find none merely because the answer had not arrived.
        QTRY_VERIFY(!boton("gestoria-descargar")->esperando());
        // The whole list is compared, so a link opened twice fails, as does one left over from an
        // earlier row.
        QCOMPARE(s.abiertos(), abre.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(abre)});
        QCOMPARE(pagina->recargas(), 0);
    }

    // The confirmation names the chosen period and the saved address, never the typed one; only a
    // sending the server took reloads the page.
    void enviar_data()
    {
        // "texto" is the body of the confirmation, "mensaje" the notice after the answer, and
        // "recargas" the fresh reloads expected.
        QTest::addColumn<int>("periodo");
        QTest::addColumn<bool>("si");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<int>("recargas");
        QTest::newRow("con mensaje") << 1 << true << 200 << R"({"mensaje": "Enviado a asesoria@garcia.es."})"
                                     << "3.er trimestre 2026 a asesoria@garcia.es." << "Enviado a asesoria@garcia.es." << 1;
        // An answer without "mensaje" falls back to the page's own "Enviado."
        QTest::newRow("sin mensaje, otro periodo") << 2 << true << 200 << R"({"ok": true})" << "Año 2025 a asesoria@garcia.es."
                                                   << "Enviado." << 1;
        // The server would accept this sending, so a reload here would show that "no" had been
        // ignored.
        QTest::newRow("cancelado") << 1 << false << 200 << R"({"ok": true})" << "3.er trimestre 2026 a asesoria@garcia.es." << ""
                                   << 0;
        QTest::newRow("falla") << 1 << true << 422 << R"({"error": "Ese correo no es válido."})"
                               << "3.er trimestre 2026 a asesoria@garcia.es." << "Ese correo no es válido." << 0;
    }
    void enviar()
    {
        QFETCH(int, periodo);
        QFETCH(bool, si);
        QFETCH(int, estado);
        QFETCH(QString, respuesta);
        QFETCH(QString, texto);
        QFETCH(QString, mensaje);
        QFETCH(int, recargas);
        abrir(datosGestoria());
        s.servidor().responderApi("POST", "/gestoria/enviar", Guion::json(json::leer(respuesta.toUtf8()), estado));
        selector()->setCurrentIndex(periodo);
        // Qt emits activated only when the user chooses an item, not on setCurrentIndex, so the
        // test emits it to stand for that choice.
        Q_EMIT selector()->activated(periodo);
        auto* correo = control<QLineEdit>(QStringLiteral("gestoria-email"));
        // Typed but not saved: the confirmation below must still name the saved address.
        correo->clear();
        QTest::keyClicks(correo, QStringLiteral("escrito@otra.es"));
        boton("gestoria-enviar")->click();
        // The dialog is already up when click() returns, so the page must open it without
        // blocking. The QPointer turns null when the dialog is destroyed, which is awaited after
        // the answer.
        QPointer<QDialog> d = s.visible(QStringLiteral("confirmar"));
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Enviar a tu gestoría"));
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("texto"))->text(), texto);
        QCOMPARE(d->findChild<QPushButton*>(QStringLiteral("si"))->text(), QStringLiteral("Enviar"));
        d->findChild<QPushButton*>(si ? QStringLiteral("si") : QStringLiteral("no"))->click();
        QTRY_VERIFY(!d);
        if (si) {
            QTRY_COMPARE(s.servidor().recibidasDe("POST", QStringLiteral("/gestoria/enviar")).size(), 1);
            // The year's key came as a number and goes back as a string: {"periodo":"2025"}.
            const QString clave = periodo == 1 ? QStringLiteral("2026-T3") : QStringLiteral("2025");
            QCOMPARE(s.cuerpo("POST", QStringLiteral("/gestoria/enviar")), QStringLiteral(R"({"periodo":"%1"})").arg(clave).toUtf8());
            QTRY_COMPARE(s.aviso(), mensaje);
        }
        if (recargas)
            esperarRecarga(recargas);
        // The counts are read only after things settle, so that a late extra load would be
        // noticed.
        QVERIFY(s.calma());
        QCOMPARE(pagina->recargas(), recargas);
        QCOMPARE(cargas(), 1 + recargas);
        // Without a reload the typed address stays; a fresh page fills the field from the saved
        // one again.
        if (!recargas)
            QCOMPARE(control<QLineEdit>(QStringLiteral("gestoria-email"))->text(), QStringLiteral("escrito@otra.es"));
        else
            QCOMPARE(control<QLineEdit>(QStringLiteral("gestoria-email"))->text(), QStringLiteral("asesoria@garcia.es"));
    }

    // Saving sends the trimmed address and the switch; the page then starts afresh from the new answer,
    // where a saved address brings the send button. A refused save keeps what was typed.
    void guardar_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<int>("recargas");
        QTest::newRow("guardado") << 200 << 1;
        QTest::newRow("rechazado") << 422 << 0;
    }
    void guardar()
    {
        QFETCH(int, estado);
        QFETCH(int, recargas);
        abrir(datosGestoria({{"email", nullptr}, {"auto", false}}));
        QVERIFY(!boton("gestoria-enviar")->isVisibleTo(pagina));
        s.servidor().responderApi("POST", "/gestoria", Guion::json({{"ok", estado == 200}, {"error", "Ese correo no es válido."}}, estado));
        // Replaces the answer the page opened with, so only a new load can bring this address and
        // switch. It is set for the refused save too, where the page must not fetch it.
        s.servidor().responderApi("GET", "/gestoria", Guion::json(datosGestoria({{"email", "nueva@garcia.es"}, {"auto", true}})));
        // The spaces around the address are dropped in the request but stay in the field if the
        // save is refused.
        QTest::keyClicks(control<QLineEdit>(QStringLiteral("gestoria-email")), QStringLiteral("  nueva@garcia.es "));
        auto* fila = control<FilaInterruptor>(QStringLiteral("gestoria-auto"));
        fila->interruptor()->click();
        QVERIFY(fila->valor());
        boton("gestoria-guardar")->click();
        QTRY_COMPARE(s.servidor().recibidasDe("POST", QStringLiteral("/gestoria")).size(), 1);
        // Compared byte by byte, so the order of the two keys matters as well as their values.
        QCOMPARE(s.cuerpo("POST", QStringLiteral("/gestoria")), QByteArray(R"({"email":"nueva@garcia.es","auto":true})"));
        if (recargas) {
            QTRY_COMPARE(s.aviso(), QStringLiteral("Guardado."));
            esperarRecarga(1);
            QVERIFY(boton("gestoria-enviar")->isVisibleTo(pagina));
            QCOMPARE(control<QLineEdit>(QStringLiteral("gestoria-email"))->text(), QStringLiteral("nueva@garcia.es"));
        } else {
            QTRY_COMPARE(s.aviso(), QStringLiteral("Ese correo no es válido."));
            QVERIFY(s.calma());
            QCOMPARE(pagina->recargas(), 0);
            QCOMPARE(control<QLineEdit>(QStringLiteral("gestoria-email"))->text(), QStringLiteral("  nueva@garcia.es "));
            QVERIFY(control<FilaInterruptor>(QStringLiteral("gestoria-auto"))->valor());
        }
    }

    // A refresh of every screen keeps the typed address, the period and the switch; the sendings and
    // the saved address follow the new answer.
    void refrescoGuardaLoEscrito()
    {
        abrir(datosGestoria({{"email", nullptr}}));
        // Kept to compare after the refresh: the same pointer means that the view was updated in
        // place, not built again.
        VistaGestoria* vista = pagina->vista();
        selector()->setCurrentIndex(2);
        Q_EMIT selector()->activated(2);
        QTest::keyClicks(control<QLineEdit>(QStringLiteral("gestoria-email")), QStringLiteral("a medias@"));
        control<FilaInterruptor>(QStringLiteral("gestoria-auto"))->interruptor()->click();
        // Each part of the new answer disagrees with the screen: another address, the switch off,
        // one sending instead of two and a single unknown period. What survives therefore cannot
        // have come from the server.
        Json nuevo = datosGestoria({{"email", "guardada@garcia.es"}, {"auto", false}});
        nuevo["envios"] = Json::array({{{"nombre", "Año 2025"}, {"email", "guardada@garcia.es"}, {"fecha", "2026-11-20T10:00:00+01:00"}}});
        nuevo["periodos"] = Json::array({{{"clave", "otro"}}});
        s.servidor().responderApi("GET", "/gestoria", Guion::json(nuevo));
        s.api()->refrescar();
        // The first wait sees the request reach the server, the second sees its answer dealt with;
        // the checks need both.
        QTRY_COMPARE(cargas(), 2);
        QTRY_VERIFY(!pagina->cargador()->cargando());
        QCOMPARE(pagina->recargas(), 0);
        QCOMPARE(pagina->vista(), vista);
        // The new answer had one period, yet the three offered at first remain, and with them the
        // chosen year.
        QCOMPARE(selector()->count(), 3);
        QCOMPARE(vista->periodo(), std::optional<QString>(QStringLiteral("2025")));
        QCOMPARE(control<QLineEdit>(QStringLiteral("gestoria-email"))->text(), QStringLiteral("a medias@"));
        QVERIFY(control<FilaInterruptor>(QStringLiteral("gestoria-auto"))->valor());
        QCOMPARE(vista->guardado(), std::optional<QString>(QStringLiteral("guardada@garcia.es")));
        // No address was saved at the start, so the button was hidden; the refreshed saved address
        // brings it out, even though the field still holds the half-typed one.
        QVERIFY(boton("gestoria-enviar")->isVisibleTo(pagina));
        // The list shrinks from two sendings to one, so the second row must go before the first is
        // read.
        QTRY_VERIFY(!control(QStringLiteral("envio-1")));
        QCOMPARE(control(QStringLiteral("envio-0"))->findChild<QLabel*>(QStringLiteral("subtitulo"))->text(),
                 QStringLiteral("guardada@garcia.es · 20/11 10:00"));
    }

    // Closed while its load hangs: no crash.
    void cerradaMientrasCarga()
    {
        s.servidor().responderApi("GET", "/gestoria", Guion::json(datosGestoria()).tras(200));
        pagina = s.encima(new GestoriaPagina(s.api()));
        // Waits until the request has reached the server, so that the page is closed with its load
        // still under way.
        QTRY_COMPARE(cargas(), 1);
        QPointer<GestoriaPagina> vivo(pagina);
        pagina->cerrar();
        QTRY_VERIFY(!vivo);
        // The request must end, one way or another, after the page is gone; a callback still using
        // the page would run by then.
        QTRY_COMPARE(s.api()->enCurso(), 0);
        QVERIFY(s.calma());
    }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(PruebaGestoria)
#include "prueba_gestoria.moc"
