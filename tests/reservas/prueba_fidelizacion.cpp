// Stamp loyalty cards: the page, its settings and the card sheet against the test server.
#include <QtTest>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

#include "api.h"
#include "idioma.h"
#include "pantalla_prueba.h"
#include "pantalla_reservas.h"
#include "pantallas/reservas/fidelizacion.h"
#include "pantallas/reservas/hoja_tarjeta.h"
#include "revisiones.h"
#include "soporte.h"
#include "teclear.h"
#include "tema_prueba.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/interruptor.h"

namespace {

// Builds the card the scripted server answers with: 3 of 8 stamps, not complete. Keys in `extra`
// overwrite the base ones at the top level, and a null value stays in the card as null instead of
// removing the key. The id 4 and the code KX3P9Q also appear in the request paths scripted by the
// tests, so they must change together.
Json tarjetaFidelizacion(const Json& extra = Json::object())
{
    Json t = {{"id", 4},          {"nombre", "Ana Ruiz"}, {"telefono", "600 11 22"}, {"sellos", 3}, {"necesarios", 8},
              {"completa", false}, {"corto", "KX3P9Q"},    {"premio", "Un café"},    {"canjes", 0}, {"url", "https://t.korvela.es/c/1"}};
    for (const auto& [k, v] : extra.items())
        t[k] = v;
    return t;
}

// Builds the page's whole reply, with one card in the list. Tests pass in `extra` just the parts
// they vary.
Json respuestaFidelizacion(const Json& extra = Json::object())
{
    Json d = {{"disponible", true},
              {"ajustes", {{"activa", true}, {"sellos", 8}, {"premio", "Un café"}, {"condiciones", ""}}},
              {"resumen", {{"tarjetas", 1}, {"sellos_mes", 12}, {"canjes_mes", 0}, {"con_premio", 1}}},
              {"tarjetas", Json::array({tarjetaFidelizacion()})},
              {"puede_editar", true},
              {"activa", true},
              {"cartel", "https://korvela.es/cartel?id=1"},
              {"url_alta", "https://t.korvela.es/alta/lucia"}};
    // The merge is shallow: an `ajustes` object in `extra` replaces the whole default one, so a
    // key it leaves out, such as `condiciones`, is missing from the reply.
    for (const auto& [k, v] : extra.items())
        d[k] = v;
    return d;
}

} // namespace

// Drives the real page against a scripted server. A test registers the replies, opens the page
// with `abrir` or `abrirHoja`, clicks controls found by object name, then checks the notice, the
// dialogs and the requests the server received. Replies have to be registered before the step that
// asks for them. Results arrive through the event loop, so the QTRY macros poll for them, while
// the plain macros check what must already hold.
class PruebaFidelizacion : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;

    // The POST requests received so far, in order of arrival. The list is read afresh on each
    // call, so a copy taken earlier does not grow.
    QList<Recibida> posts() const { return postsRecibidos(p->servidor()); }
    // Looks the sheet up by name each time and gives null while none is open, which the tests use
    // to wait for both opening and closing.
    QDialog* hoja() const { return p->dialogo(QStringLiteral("hoja-tarjeta")); }
    // Needs the sheet open, because the result of `hoja()` is dereferenced without a check.
    QPushButton* enHoja(const char* nombre) const { return hoja()->findChild<QPushButton*>(QString::fromLatin1(nombre)); }
    // Registers the page's reply, opens the page with `args` and returns once its loader holds
    // data, so callers can look for controls straight away. A later `responderApi` for the same
    // path sets what a reload gets.
    void abrir(const Json& datos = respuestaFidelizacion(), const Json& args = Json::object())
    {
        p->servidor().responderApi("GET", "/negocio/fidelizacion", Guion::json(datos));
        p->abrir(QStringLiteral("FidelizacionPagina"), args);
        // The loader is looked up again on each poll, and the first half of the condition keeps
        // the second from dereferencing null before the loader exists.
        QTRY_VERIFY(p->arriba()->findChild<Cargador*>() && p->arriba()->findChild<Cargador*>()->hayDatos());
    }
    // Opens the page with a `codigo` argument, which makes it fetch that card and show its sheet
    // without a tap. The card's reply is registered first because the request follows from opening
    // the page.
    void abrirHoja()
    {
        p->servidor().responderApi("GET", "/negocio/fidelizacion/tarjeta/KX3P9Q", Guion::json({{"tarjeta", tarjetaFidelizacion()}}));
        abrir(respuestaFidelizacion(), {{"codigo", "KX3P9Q"}});
        QTRY_VERIFY(hoja());
    }
    // Waits for the question, presses one of its buttons and waits until the dialog is gone, so
    // two calls in a row answer two separate questions.
    void responderConfirmar(bool si)
    {
        QTRY_VERIFY(p->dialogo(QStringLiteral("confirmar")));
        p->dialogo(QStringLiteral("confirmar"))->findChild<QPushButton*>(si ? QStringLiteral("si") : QStringLiteral("no"))->click();
        QTRY_VERIFY(!p->dialogo(QStringLiteral("confirmar")));
    }

private Q_SLOTS:
    // QtTest runs this before each test function and each data row, so no scripted reply or
    // received request carries over from one row to the next.
    void init() { p = std::make_unique<PantallaPrueba>(); }
    void cleanup() { terminarPantalla(p); }

    // Closing a card's sheet loads the page again where the list was read: the row tapped is still in
    // sight, wide and narrow; a new search opens its list at the top.
    void cerrarLaHojaConservaElLugar_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::newRow("ancho") << 1000;
        QTest::newRow("estrecho") << 420;
    }
    void cerrarLaHojaConservaElLugar()
    {
        QFETCH(int, ancho);
        Json muchas = Json::array();
        // Thirty rows make the content tall enough to scroll 600 px in a window 700 px high. The
        // cards differ in id and name and share the rest, including the code.
        for (int i = 0; i < 30; ++i)
            muchas.push_back(tarjetaFidelizacion({{"id", 100 + i}, {"nombre", "Cliente " + std::to_string(i)}}));
        // The size is set before the page opens, so its first layout is already the one under
        // test.
        p->marco()->resize(ancho, 700);
        abrir(respuestaFidelizacion({{"tarjetas", muchas}}));
        // The list the shown loader holds.
        const auto lista = [this]() -> QScrollArea* {
            // During a reload there may be a loader that is hidden or has no data yet. Skipping
            // those gives null until the new list is really on show, which lets the caller poll on
            // it.
            for (Cargador* c : p->arriba()->findChildren<Cargador*>())
                if (c->isVisible() && c->hayDatos())
                    return qobject_cast<QScrollArea*>(c->contenido());
            return nullptr;
        };
        QScrollArea* antes = lista();
        QVERIFY(antes);
        // The scroll range is known only after layout, and a scroll bar clamps values to its
        // range, so setting 600 too early would leave the list somewhere else.
        QTRY_VERIFY(antes->verticalScrollBar()->maximum() > 600);
        antes->verticalScrollBar()->setValue(600);
        auto* vista = antes->findChild<QListView*>(QStringLiteral("tarjetas"));
        // The first row in sight, tapped.
        int fila = 0;
        // Maps each row's top into the scroll area's viewport and stops at the first that is not
        // above its edge. With rows 80 px high starting at the top of the content, scrolled by
        // 600, row 7 is at -40 and row 8 at 40, so `fila` would be 8.
        while (vista->visualRect(vista->model()->index(fila, 0)).top() + vista->mapTo(antes->viewport(), QPoint(0, 0)).y() < 0)
            ++fila;
        // Emitting the view's own signal stands for the tap, so the test does not depend on where
        // a mouse click would land.
        Q_EMIT vista->activated(vista->model()->index(fila, 0));
        QTRY_VERIFY(hoja());
        p->cerrarDialogos();
        // A different scroll area shows that the reload has put a new list in place. From here
        // `antes` serves just as an address to compare and must not be dereferenced, since the old
        // list may be gone.
        QTRY_VERIFY(lista() && lista() != antes);
        QScrollArea* despues = lista();
        QTRY_COMPARE(despues->verticalScrollBar()->value(), 600);
        auto* nueva = despues->findChild<QListView*>(QStringLiteral("tarjetas"));
        // Same mapping as above, on the new list. Intersecting the viewport is enough: the row may
        // be partly cut off but has to be in sight.
        const QRect r = nueva->visualRect(nueva->model()->index(fila, 0)).translated(nueva->mapTo(despues->viewport(), QPoint(0, 0)));
        QVERIFY2(despues->viewport()->rect().intersects(r), qPrintable(QStringLiteral("fila %1 en %2").arg(fila).arg(r.y())));
    }

    // The rows cover the singular at 1, the plural at 0 and above, keys missing from the summary
    // counting as 0, and the fourth text, which appears when `con_premio` is above 0 and is left
    // out otherwise.
    void cifras_data()
    {
        QTest::addColumn<QString>("resumen");
        QTest::addColumn<QStringList>("textos");
        QTest::newRow("uno") << R"({"tarjetas":1,"sellos_mes":1,"canjes_mes":1,"con_premio":0})"
                             << QStringList{"1 tarjeta", "1 sello este mes", "1 premio este mes"};
        QTest::newRow("vacío") << "{}" << QStringList{"0 tarjetas", "0 sellos este mes", "0 premios este mes"};
        QTest::newRow("con premio") << R"({"tarjetas":2,"sellos_mes":30,"canjes_mes":4,"con_premio":3})"
                                    << QStringList{"2 tarjetas", "30 sellos este mes", "4 premios este mes", "3 con premio por canjear"};
    }
    void cifras()
    {
        QFETCH(QString, resumen);
        QFETCH(QStringList, textos);
        QCOMPARE(reservas::cifrasFidelizacion(json::leer(resumen.toUtf8())), textos);
    }

    // The sheet draws every circle in one widget: a huge count from the server stays one widget.
    void circulos()
    {
        // With `necesarios` null the card falls back to 10 circles. The 12 stamps fill those 10
        // and no more, while the label still tells the real count, 12 of 10.
        VistaTarjeta sinNecesarios(nullptr, tarjetaFidelizacion({{"necesarios", nullptr}, {"sellos", 12}}));
        auto* s = sinNecesarios.findChild<SellosVista*>(QStringLiteral("sellos"));
        QCOMPARE(s->circulos(), 10);
        QCOMPARE(s->llenos(), 10);
        QCOMPARE(sinNecesarios.findChild<QLabel*>(QStringLiteral("cuenta"))->text(), QStringLiteral("12 de 10 sellos"));
        // A million needed stamps must give the same number of child widgets as the card with 10,
        // which would fail if each circle were a widget.
        VistaTarjeta enorme(nullptr, tarjetaFidelizacion({{"necesarios", 1000000}}));
        QCOMPARE(enorme.findChildren<QWidget*>().size(), sinNecesarios.findChildren<QWidget*>().size());
        // The view is never shown, so `isVisible()` would be false for any child. `isVisibleTo`
        // tells whether the button would appear if the view did, and with no stamps there is
        // nothing to take off or redeem.
        VistaTarjeta vacia(nullptr, tarjetaFidelizacion({{"sellos", 0}}));
        QVERIFY(!vacia.findChild<QPushButton*>(QStringLiteral("quitar"))->isVisibleTo(&vacia));
        QVERIFY(!vacia.findChild<QPushButton*>(QStringLiteral("canjear"))->isVisibleTo(&vacia));
    }

    // A stamp the server takes for a repeat asks each time; each yes sends exactly one more stamp with
    // `otra`, to the same path.
    void selloRepetidoDosVeces()
    {
        abrirHoja();
        const QString ruta = QStringLiteral("/negocio/fidelizacion/tarjetas/4/sello");
        // The same body is sent once with the default status and once with 409, so the question
        // must follow from `repetido` whatever the status is.
        const Json repetido = {{"repetido", true}, {"error", "Ya tiene un sello de hace 2 minutos."}, {"tarjeta", tarjetaFidelizacion()}};
        // Queued replies are used up one per request, in this order: repeat, repeat, stamped. The
        // three requests checked below match them one to one.
        p->servidor().encolarApi("POST", ruta, Guion::json(repetido));
        p->servidor().encolarApi("POST", ruta, Guion::json(repetido, 409));
        p->servidor().encolarApi("POST", ruta, Guion::json({{"message", "Sello puesto."}, {"tarjeta", tarjetaFidelizacion({{"sellos", 4}})}}));
        enHoja("sellar")->click();
        QTRY_VERIFY(p->dialogo(QStringLiteral("confirmar")));
        QCOMPARE(p->dialogo(QStringLiteral("confirmar"))->findChild<QLabel*>(QStringLiteral("texto"))->text(),
                 QStringLiteral("Ya tiene un sello de hace 2 minutos."));
        responderConfirmar(true);
        responderConfirmar(true);
        QTRY_COMPARE(p->aviso(), QStringLiteral("Sello puesto."));
        const QList<Recibida> enviados = posts();
        QCOMPARE(enviados.size(), 3);
        // The first request has an empty object. `otra` appears only after a yes, so the server
        // can tell an insisted stamp from a plain one.
        QCOMPARE(enviados.at(0).cuerpo, QByteArray("{}"));
        QCOMPARE(enviados.at(1).cuerpo, QByteArray(R"({"otra":true})"));
        QCOMPARE(enviados.at(2).cuerpo, QByteArray(R"({"otra":true})"));
        for (const Recibida& r : enviados)
            QCOMPARE(r.rutaApi(), ruta);
        // The sheet shows the card that came in the last reply, 4 of 8, where both repeats had
        // brought 3.
        QCOMPARE(hoja()->findChild<QLabel*>(QStringLiteral("cuenta"))->text(), QStringLiteral("4 de 8 sellos"));
        QVERIFY(enHoja("sellar")->isEnabled());
    }

    // Each action's message shows on the sheet, which stays open for the next one.
    void avisoDeCadaAccionSeVe_data()
    {
        // `boton` is the button's object name, `accion` the last part of the request path, and
        // `pregunta` tells whether a confirmation comes before the request. The two names can
        // differ: `sellar` posts to `sello`.
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("accion");
        QTest::addColumn<bool>("pregunta");
        QTest::newRow("+1 sello") << "sellar" << "sello" << false;
        QTest::newRow("canjear") << "canjear" << "canjear" << true;
        QTest::newRow("quitar un sello") << "quitar" << "quitar" << true;
    }
    void avisoDeCadaAccionSeVe()
    {
        QFETCH(QString, boton);
        QFETCH(QString, accion);
        QFETCH(bool, pregunta);
        TemaPrueba tema;
        // A complete card lets one sheet serve the three rows, redeeming included. The replies
        // return the same card, so the action does not change which buttons are there.
        const Json llena = tarjetaFidelizacion({{"completa", true}, {"sellos", 8}});
        p->servidor().responderApi("GET", "/negocio/fidelizacion/tarjeta/KX3P9Q", Guion::json({{"tarjeta", llena}}));
        abrir(respuestaFidelizacion(), {{"codigo", "KX3P9Q"}});
        QTRY_VERIFY(hoja());
        p->servidor().responderApi("POST", QStringLiteral("/negocio/fidelizacion/tarjetas/4/") + accion,
                                   Guion::json({{"message", "Hecho en la tarjeta."}, {"tarjeta", llena}}));
        enHoja(qPrintable(boton))->click();
        if (pregunta)
            responderConfirmar(true);
        QTRY_COMPARE(p->aviso(), QStringLiteral("Hecho en la tarjeta."));
        QVERIFY(hoja() && hoja()->isVisible());
        // The helper returns the reasons the notice cannot be seen, measured with the `ver` button
        // of the sheet. An empty list passes, and otherwise the reasons become the failure
        // message.
        const QStringList sinVer = pruebas::avisoSinVer(enHoja("ver"));
        QVERIFY2(sinVer.isEmpty(), qPrintable(sinVer.join(QStringLiteral("; "))));
    }

    // Declining the repeat sends nothing more and leaves the buttons enabled.
    void selloRepetidoNo()
    {
        abrirHoja();
        // This reply has no `error` text, so the question has to open on `repetido` alone.
        p->servidor().responderApi("POST", "/negocio/fidelizacion/tarjetas/4/sello", Guion::json({{"repetido", true}}));
        enHoja("sellar")->click();
        responderConfirmar(false);
        // Waiting for things to settle before counting gives an unwanted second request time to
        // arrive. Without it the count could be 1 just because it was read too soon.
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(posts().size(), 1);
        QVERIFY(enHoja("sellar")->isEnabled());
    }

    // While an action runs, the three action buttons are off: a double click sends one request.
    void ocupada()
    {
        abrirHoja();
        // The reply is held back until `soltar()`, which keeps the action running while the
        // buttons are checked.
        p->servidor().responderApi("POST", "/negocio/fidelizacion/tarjetas/4/sello", Guion::json({{"ok", true}}).retenida());
        enHoja("sellar")->click();
        enHoja("sellar")->click();
        // Waits until the request has reached the server, so the checks below see the sheet in the
        // middle of the action. Viewing the card sends no action, so `ver` stays enabled.
        QTRY_COMPARE(p->servidor().retenidas(), 1);
        QVERIFY(!enHoja("sellar")->isEnabled());
        QVERIFY(!enHoja("quitar")->isEnabled());
        QVERIFY(enHoja("ver")->isEnabled());
        p->servidor().soltar();
        // The reply brings neither a message nor a card, so the sheet falls back to its own
        // "Hecho." and must still enable the buttons again.
        QTRY_COMPARE(p->aviso(), QStringLiteral("Hecho."));
        QCOMPARE(posts().size(), 1);
        QVERIFY(enHoja("sellar")->isEnabled());
    }

    // Redeeming asks first; "no" sends nothing.
    void canjear()
    {
        p->servidor().responderApi("GET", "/negocio/fidelizacion/tarjeta/KX3P9Q",
                                   Guion::json({{"tarjeta", tarjetaFidelizacion({{"completa", true}, {"sellos", 8}})}}));
        abrir(respuestaFidelizacion(), {{"codigo", "KX3P9Q"}});
        QTRY_VERIFY(hoja());
        // On a complete card the label adds the prize after the count.
        QCOMPARE(hoja()->findChild<QLabel*>(QStringLiteral("cuenta"))->text(), QStringLiteral("8 de 8 sellos · 🎁 Un café"));
        // The text comes under `error` here, and the notice at the end must show it just as it
        // shows a `message`.
        p->servidor().responderApi("POST", "/negocio/fidelizacion/tarjetas/4/canjear", Guion::json({{"error", "Canjeado."}}));
        enHoja("canjear")->click();
        QTRY_VERIFY(p->dialogo(QStringLiteral("confirmar")));
        QCOMPARE(p->dialogo(QStringLiteral("confirmar"))->findChild<QLabel*>(QStringLiteral("texto"))->text(),
                 QStringLiteral("Un café. La tarjeta vuelve a empezar."));
        responderConfirmar(false);
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(posts().size(), 0);
        // The same button works again after a no, so declining must not leave the sheet busy.
        enHoja("canjear")->click();
        responderConfirmar(true);
        QTRY_COMPARE(p->aviso(), QStringLiteral("Canjeado."));
    }

    // The sheet closed while its stamp hangs: nothing breaks, and the page reloads.
    void hojaCerradaMientrasSella()
    {
        abrirHoja();
        p->servidor().responderApi("POST", "/negocio/fidelizacion/tarjetas/4/sello", Guion::colgado());
        enHoja("sellar")->click();
        // The sheet is closed only once the server has the request. Closing it earlier would not
        // test a stamp still on its way.
        QTRY_COMPARE(posts().size(), 1);
        hoja()->reject();
        QTRY_VERIFY(!hoja());
        // A reload gives the page a loader with a new name, and this is the name after the first
        // one. Other tests below wait for the same name.
        QTRY_COMPARE(p->arriba()->findChild<Cargador*>()->objectName(), QStringLiteral("cargador-1-"));
        // The screen is then closed with the stamp still unanswered, and the harness must find
        // nothing left over.
        QVERIFY(p->cerrar());
        QVERIFY(p->soltar());
        QVERIFY(p->sueltos().isEmpty());
    }

    // A wrong code shows the server's message and keeps the code typed.
    void codigoMal()
    {
        abrir();
        // The path has the code in capitals although the test types it in lower case, so the
        // request must carry the field's converted text.
        p->servidor().responderApi("GET", "/negocio/fidelizacion/tarjeta/ZZZ", Guion::json({{"ok", false}, {"error", "No hay ninguna tarjeta con ese código."}}, 404));
        auto* campo = p->control<QLineEdit>(QStringLiteral("codigo"));
        QTest::keyClicks(campo, QStringLiteral("zzz"));
        QCOMPARE(campo->text(), QStringLiteral("ZZZ"));
        p->control<QPushButton>(QStringLiteral("abrir"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("No hay ninguna tarjeta con ese código."));
        // The field is looked up again instead of using `campo`, so the check is on the one shown
        // after the failed request.
        QCOMPARE(p->control<QLineEdit>(QStringLiteral("codigo"))->text(), QStringLiteral("ZZZ"));
        QVERIFY(!hoja());
    }

    // The stepper stays within 3 and 20 and goes only with "Guardar"; after the save and the reload the
    // fields keep what the user typed.
    void ajustes()
    {
        // Starts one step above the minimum, so a single click goes from 4 to 3 and must disable
        // the button. `condiciones` is left out on purpose: the body sent further down still has
        // it, as an empty text.
        abrir(respuestaFidelizacion({{"ajustes", {{"activa", false}, {"sellos", 4}, {"premio", "Un café"}}}}));
        auto* menos = p->control<QPushButton>(QStringLiteral("menos"));
        menos->click();
        QVERIFY(!menos->isEnabled());
        QCOMPARE(p->control<QLabel>(QStringLiteral("sellos-premio"))->text(), QStringLiteral("3"));
        p->control<Interruptor>(QStringLiteral("activa-interruptor"))->click();
        p->control<QLineEdit>(QStringLiteral("premio"))->setText(QStringLiteral("  Un bollo  "));
        // Gives any request caused by the switch, the stepper or the text time to arrive before
        // checking that there was none.
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(posts().size(), 0);
        p->servidor().responderApi("POST", "/negocio/fidelizacion/ajustes", Guion::json({{"ok", true}}));
        // The reload's reply differs from the user's values in the three settings it brings: off,
        // 10 and "Otro". If the page took them over, the checks after the reload would fail.
        p->servidor().responderApi("GET", "/negocio/fidelizacion",
                                   Guion::json(respuestaFidelizacion({{"ajustes", {{"activa", false}, {"sellos", 10}, {"premio", "Otro"}}}})));
        p->control<QPushButton>(QStringLiteral("guardar"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Guardado."));
        // The prize is sent trimmed, while the field keeps its spaces. The comparison is by bytes,
        // so the order of the keys counts too.
        QCOMPARE(posts().first().cuerpo, QByteArray(R"({"activa":true,"sellos":3,"premio":"Un bollo","condiciones":""})"));
        QTRY_COMPARE(p->arriba()->findChild<Cargador*>()->objectName(), QStringLiteral("cargador-1-"));
        // The new loader exists before its data does. Checking the fields at that point would miss
        // a reply that overwrites them later.
        QTRY_VERIFY(p->arriba()->findChild<Cargador*>()->hayDatos());
        QCOMPARE(p->control<QLineEdit>(QStringLiteral("premio"))->text(), QStringLiteral("  Un bollo  "));
        QCOMPARE(p->control<QLabel>(QStringLiteral("sellos-premio"))->text(), QStringLiteral("3"));
        QVERIFY(p->control<Interruptor>(QStringLiteral("activa-interruptor"))->isChecked());
        // From 3 it takes 17 clicks to reach 20, and the other 13 must change nothing.
        for (int i = 0; i < 30; ++i)
            p->control<QPushButton>(QStringLiteral("mas"))->click();
        QCOMPARE(p->control<QLabel>(QStringLiteral("sellos-premio"))->text(), QStringLiteral("20"));
    }

    // A refused new card opens the form again with what was typed; a created one offers its link.
    void nuevaTarjeta()
    {
        abrir();
        // The order matters: the first attempt gets the refusal with 422 and the second the
        // created card.
        p->servidor().encolarApi("POST", "/negocio/fidelizacion/tarjetas", Guion::json({{"ok", false}, {"error", "Falta el teléfono."}}, 422));
        p->servidor().encolarApi("POST", "/negocio/fidelizacion/tarjetas",
                                 Guion::json({{"message", "Tarjeta de Leo creada."}, {"tarjeta", {{"url", "https://t.korvela.es/c/9"}}}}));
        p->control<QPushButton>(QStringLiteral("nueva-tarjeta"))->click();
        QTRY_VERIFY(p->dialogo(QStringLiteral("nueva-tarjeta")));
        QDialog* d = p->dialogo(QStringLiteral("nueva-tarjeta"));
        // The name capitalises each word as it is typed.
        pruebas::teclear(d->findChild<QLineEdit*>(QStringLiteral("nombre")), QStringLiteral("leo"));
        d->findChild<QLineEdit*>(QStringLiteral("email"))->setText(QStringLiteral("leo@x.es"));
        d->findChild<QPushButton*>(QStringLiteral("crear"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Falta el teléfono."));
        QTRY_VERIFY(p->dialogo(QStringLiteral("nueva-tarjeta")));
        // The form is looked up again because the first dialog may already be gone, and `d` would
        // then point to a deleted object.
        d = p->dialogo(QStringLiteral("nueva-tarjeta"));
        QCOMPARE(d->findChild<QLineEdit*>(QStringLiteral("nombre"))->text(), QStringLiteral("Leo"));
        QCOMPARE(d->findChild<QLineEdit*>(QStringLiteral("email"))->text(), QStringLiteral("leo@x.es"));
        d->findChild<QLineEdit*>(QStringLiteral("telefono"))->setText(QStringLiteral("600"));
        d->findChild<QPushButton*>(QStringLiteral("crear"))->click();
        QTRY_VERIFY(p->dialogo(QStringLiteral("tarjeta-creada")));
        QDialog* hecho = p->dialogo(QStringLiteral("tarjeta-creada"));
        // The created card comes with a link and nothing else, and without more data the WhatsApp
        // button is not offered.
        QVERIFY(!hecho->findChild<QPushButton*>(QStringLiteral("whatsapp")));
        hecho->findChild<QPushButton*>(QStringLiteral("copiar-enlace"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Enlace copiado."));
        QCOMPARE(p->falsos().portapapeles.contenido, QStringLiteral("https://t.korvela.es/c/9"));
        // The second request joins what survived the refusal, name and email, with the phone typed
        // afterwards.
        QCOMPARE(posts().last().cuerpo, QByteArray(R"({"nombre":"Leo","telefono":"600","email":"leo@x.es"})"));
        QTRY_COMPARE(p->arriba()->findChild<Cargador*>()->objectName(), QStringLiteral("cargador-1-"));
    }

    // The sign-up link shows without its scheme and is copied whole; a search reloads with it.
    void altaYBusqueda()
    {
        abrir();
        auto* alta = p->control<QPushButton>(QStringLiteral("url-alta"));
        QCOMPARE(alta->text(), QStringLiteral("t.korvela.es/alta/lucia"));
        alta->click();
        QTRY_COMPARE(p->falsos().portapapeles.contenido, QStringLiteral("https://t.korvela.es/alta/lucia"));
        // The path has `zz` without the spaces typed around it, so the search text must be trimmed
        // before it goes into the query.
        p->servidor().responderApi("GET", "/negocio/fidelizacion?buscar=zz", Guion::json(respuestaFidelizacion({{"tarjetas", Json::array()}})));
        auto* buscar = p->control<QLineEdit>(QStringLiteral("buscar"));
        buscar->setText(QStringLiteral(" zz "));
        QTest::keyClick(buscar, Qt::Key_Return);
        QTRY_VERIFY(p->control<QLabel>(QStringLiteral("sin-tarjetas")));
        QCOMPARE(p->control<QLabel>(QStringLiteral("sin-tarjetas"))->text(), QStringLiteral("Ninguna tarjeta con eso."));
    }

    // With `disponible` false and no other key, the page must still finish loading, leave out the
    // code field and show an empty-state widget.
    void noDisponible()
    {
        abrir(Json{{"disponible", false}});
        QVERIFY(!p->control(QStringLiteral("codigo")));
        QVERIFY(!p->controles<Vacio>().isEmpty());
    }
};

// The class has Q_OBJECT and lives in a .cpp file, so the moc output has to be included here,
// after its declaration.
QTEST_MAIN(PruebaFidelizacion)
#include "prueba_fidelizacion.moc"
