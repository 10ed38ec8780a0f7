// The bookings page against the test server, on a fixed clock.
#include <QtTest>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "api.h"
#include "pantalla_prueba.h"
#include "pantalla_reservas.h"
#include "reloj.h"
#include "soporte.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/interruptor.h"
#include "widgets/selectores.h"
#include "widgets/tarjetas_web.h"

namespace {

// Against the fixed 10:00, booking 1 is one minute past, booking 2 is tomorrow at 10:01, and
// booking 3 is today at 12:00 though listed last. Grouped by day, the rows become Ana 0, Eva 1 and
// Luis 2. There is no `cobros` key and no web snippet, and tests rely on both being absent.
const char* const kJsonReservas1 = R"j({
      "abierta": true, "url": "https:\/\/reservas.korvela.es/lucia",
      "datos": {"servicios": [{"id": "s1", "nombre": "Corte", "minutos": 30}, {"id": "s2", "nombre": "Tinte", "minutos": 90}]},
      "dias_semana": {"1": "Lunes"},
      "bonos_disponible": true,
      "reservas": [
        {"id": 1, "inicio": "2026-03-28T09:59:00", "estado": "confirmada", "estado_texto": "Confirmada", "nombre": "Ana",
         "servicio": "Corte", "telefono": "+34 600-11 22", "senal": 10, "senal_texto": "Señal pagada", "senal_estado": "pagada",
         "resena": {"estado": "pendiente", "puede": true}},
        {"id": 2, "inicio": "2026-03-29T10:01:00", "estado": "confirmada", "estado_texto": "Confirmada", "nombre": "Luis",
         "servicio": "Tinte", "resena": {"estado": "enviada", "puede": true}},
        {"id": 3, "inicio": "2026-03-28T12:00:00", "estado": "hecha", "estado_texto": "Vino", "nombre": "Eva", "servicio": "Corte"}
      ],
      "espera": [{"id": 71, "nombre": "Marta", "dia": "2026-03-28", "franja_texto": "Por la tarde", "servicio": "Corte",
                  "telefono": "611 22 33", "estado_texto": "Esperando"}]
    })j";


// Local time. By the wall clock Luis's booking is 24 hours and 1 minute away; where the clocks go
// forward on 29 March, as in the EU, 23 hours and 1 minute really pass.
const QDateTime kAhoraReservas(QDate(2026, 3, 28), QTime(10, 0));

// Each key of `extra` replaces the whole top-level value, with no deeper merge: {"datos": {}}
// drops both services, and a key the base lacks, such as `cobros`, is added. The text is parsed
// anew on each call, so one test's changes can't reach another.
Json respuestaReservas(const Json& extra = Json::object())
{
    Json d = json::leer(kJsonReservas1);
    for (const auto& [k, v] : extra.items())
        d[k] = v;
    return d;
}

} // namespace

// Each test gets its own PantallaPrueba, whose server gives scripted answers and keeps the
// requests it received. The usual path is to register answers, open the page, act on widgets found
// by object name, then check notices, dialogs and requests.
class PruebaReservasPagina : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;

    // Counts loads of the page itself: the path must equal "/reservas", so calls under
    // "/reservas/huecos" don't add to it.
    int cargas() const
    {
        int n = 0;
        for (const Recibida& r : p->servidor().recibidas())
            n += r.metodo == "GET" && r.rutaApi() == QLatin1String("/reservas");
        return n;
    }
    QList<Recibida> posts() const { return postsRecibidos(p->servidor()); }
    Cargador* cargador() const { return p->arriba()->findChild<Cargador*>(); }
    // The answer goes in first because the page asks for it on opening. The wait is for the first
    // row, so `datos` needs at least one booking.
    void abrir(const Json& datos)
    {
        p->servidor().responderApi("GET", "/reservas", Guion::json(datos));
        p->abrir(QStringLiteral("ReservasPagina"));
        QTRY_VERIFY(p->control(QStringLiteral("reserva-0")));
    }
    // `n` is the row's place on the page, not the booking's id: row 1 is Eva, whose id is 3. Gives
    // null when the sheet doesn't show within kEsperaMs. An earlier sheet must be gone before the
    // call, or the wait would find that one at once.
    QDialog* hojaDe(int n)
    {
        auto* fila = p->control<Tocable>(QStringLiteral("reserva-%1").arg(n));
        fila->tocar();
        if (!QTest::qWaitFor([this] { return p->dialogo(QStringLiteral("hoja-reserva")); }, pruebas::kEsperaMs))
            return nullptr;
        return p->dialogo(QStringLiteral("hoja-reserva"));
    }
    // Tells the state buttons from the sheet's other ones by the "estado-" prefix. Its 7
    // characters are cut, so "estado-no_vino" gives "no_vino".
    static QStringList botonesDe(QDialog* hoja)
    {
        QStringList r;
        for (QPushButton* b : hoja->findChildren<QPushButton*>())
            if (b->objectName().startsWith(QLatin1String("estado-")))
                r << b->objectName().mid(7);
        return r;
    }

private Q_SLOTS:
    void init()
    {
        ponerReloj([] { return kAhoraReservas; });
        p = std::make_unique<PantallaPrueba>();
    }
    void cleanup()
    {
        // The screen ends while the clock is still fixed; the other way round, page code still
        // running could see a different time.
        terminarPantalla(p);
        ponerReloj({});
    }

    // Days in the order first met; today's booking one minute ago offers "Hecha" and "No vino",
    // tomorrow's in a day offers "Anular"; a done one, none.
    void diasYBotones()
    {
        abrir(respuestaReservas());
        QStringList dias;
        for (QLabel* l : p->arriba()->findChildren<QLabel*>(QStringLiteral("dia")))
            if (l->isVisible())
                dias << l->text();
        QCOMPARE(dias, (QStringList{"Hoy", "Mañana"}));
        QCOMPARE(p->control<QLabel>(QStringLiteral("hora"), p->control(QStringLiteral("reserva-0")))->text(), QStringLiteral("09:59"));
        // Eva's booking today sits under "Hoy", after Ana's.
        QCOMPARE(p->control<QLabel>(QStringLiteral("titulo"), p->control(QStringLiteral("reserva-1")))->text(), QStringLiteral("Eva"));

        QDialog* h = hojaDe(0);
        QVERIFY(h);
        QCOMPARE(botonesDe(h), (QStringList{"hecha", "no_vino"}));
        QVERIFY(h->findChild<QPushButton*>(QStringLiteral("resena")));
        QVERIFY(h->findChild<QPushButton*>(QStringLiteral("devolver-senal")));
        // Calling leaves the sheet open.
        h->findChild<QPushButton*>(QStringLiteral("llamar"))->click();
        QTRY_COMPARE(p->falsos().enlaces.size(), 1);
        // Spaces and the dash go and the leading plus stays: "+34 600-11 22" becomes "+346001122".
        QCOMPARE(p->falsos().enlaces.first().toString(), QStringLiteral("tel:+346001122"));
        QVERIFY(h->isVisible());
        h->reject();
        // Waits for the sheet to go, or the next hojaDe() could hand back Ana's sheet instead of
        // Luis's.
        QTRY_VERIFY(!p->dialogo(QStringLiteral("hoja-reserva")));

        h = hojaDe(2);
        QCOMPARE(botonesDe(h), QStringList{"cancelada"});
        // `puede` is true here too, but the review request is marked as sent, so a label stands in
        // the button's place.
        QVERIFY(h->findChild<QLabel*>(QStringLiteral("resena-pedida")));
        QVERIFY(!h->findChild<QPushButton*>(QStringLiteral("resena")));
        h->reject();
        QTRY_VERIFY(!p->dialogo(QStringLiteral("hoja-reserva")));
        // Eva's hour, 12:00, is still ahead, so it is the state "hecha" and not the time that
        // leaves no buttons.
        h = hojaDe(1);
        QCOMPARE(botonesDe(h), QStringList());
    }

    // A state button closes the sheet first: one tap, one request; the message by state; a reload.
    void cambiarEstado_data()
    {
        QTest::addColumn<int>("fila");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("hecha") << 0 << "hecha" << "/reservas/1" << "Hecho.";
        QTest::newRow("anular") << 2 << "cancelada" << "/reservas/2" << "Anulada. Le avisamos por correo.";
    }
    void cambiarEstado()
    {
        QFETCH(int, fila);
        QFETCH(QString, estado);
        QFETCH(QString, ruta);
        QFETCH(QString, mensaje);
        abrir(respuestaReservas());
        p->servidor().responderApi("POST", ruta, Guion::json({{"ok", true}}));
        const int antes = cargas();
        QDialog* h = hojaDe(fila);
        auto* b = h->findChild<QPushButton*>(QStringLiteral("estado-") + estado);
        // The two clicks come with no wait between them, and the single POST counted below shows
        // that the second sends nothing. This needs the sheet to outlive the first click, so it
        // must not be deleted inside the handler.
        b->click();
        b->click();
        QTRY_VERIFY(!p->dialogo(QStringLiteral("hoja-reserva")));
        QTRY_COMPARE(p->aviso(), mensaje);
        QTRY_COMPARE(cargas(), antes + 1);
        QCOMPARE(posts().size(), 1);
        QCOMPARE(posts().first().rutaApi(), ruta);
        QCOMPARE(posts().first().cuerpo, QByteArray(R"({"estado":")") + estado.toUtf8() + "\"}");
    }

    // The refund asks first, with the deposit's amount; only yes sends.
    void devolverSenal()
    {
        abrir(respuestaReservas());
        p->servidor().responderApi("POST", "/reservas/1/devolver-senal", Guion::json({{"ok", true}}));
        // "No" goes first: if it sent anything, the count would already be 1 in that round.
        for (const bool si : {false, true}) {
            hojaDe(0)->findChild<QPushButton*>(QStringLiteral("devolver-senal"))->click();
            QTRY_VERIFY(p->dialogo(QStringLiteral("confirmar")));
            QVERIFY(!p->dialogo(QStringLiteral("hoja-reserva")));
            QDialog* c = p->dialogo(QStringLiteral("confirmar"));
            QCOMPARE(c->findChild<QLabel*>(QStringLiteral("texto"))->text(), QStringLiteral("Se le devuelven 10\u00A0€ a su tarjeta."));
            c->findChild<QPushButton*>(si ? QStringLiteral("si") : QStringLiteral("no"))->click();
            QTRY_VERIFY(!p->dialogo(QStringLiteral("confirmar")));
            // Zero requests proves something only once pending work has ended; checked at once, a
            // late POST would go unseen.
            QVERIFY(p->entorno().esperarCalma());
            QCOMPARE(posts().size(), si ? 1 : 0);
        }
        QCOMPARE(posts().first().rutaApi(), QStringLiteral("/reservas/1/devolver-senal"));
        QTRY_COMPARE(p->aviso(), QStringLiteral("Señal devuelta."));
    }

    // The switch shows the server's value: it moves only when the reload brings the change.
    void interruptor()
    {
        abrir(respuestaReservas());
        auto* s = p->control<Interruptor>(QStringLiteral("abierta-interruptor"));
        QVERIFY(s->isChecked());
        // The held answer keeps the change half done, so the switch can be looked at between the
        // request and its answer.
        p->servidor().responderApi("POST", "/reservas/ajustes", Guion::json({{"ok", true}}).retenida());
        // The open page already has its first answer; this one is for the reload. The new value
        // comes from here, as the POST's answer brings just `ok`.
        p->servidor().responderApi("GET", "/reservas", Guion::json(respuestaReservas({{"abierta", false}})));
        s->click();
        QTRY_COMPARE(posts().size(), 1);
        QCOMPARE(posts().first().cuerpo, QByteArray(R"({"abierta":false})"));
        QVERIFY(s->isChecked());
        p->servidor().soltar();
        // Looked up again on each try, with a null check, because the reload may replace the
        // switch that `s` points to.
        QTRY_VERIFY(p->control<Interruptor>(QStringLiteral("abierta-interruptor"))
                    && !p->control<Interruptor>(QStringLiteral("abierta-interruptor"))->isChecked());
    }

    // The waiting list: its day reads "Hoy"; "Avisar ahora" without a message says "Hecho."; "Quitar"
    // asks first.
    void listaDeEspera()
    {
        abrir(respuestaReservas());
        auto* fila = p->control(QStringLiteral("espera-0"));
        QCOMPARE(fila->findChild<QLabel*>(QStringLiteral("subtitulo"))->text(),
                 QStringLiteral("Hoy · Por la tarde · Corte · 611 22 33 · Esperando"));
        auto* menu = fila->findChild<QToolButton*>(QStringLiteral("menu-espera"))->menu();
        QStringList acciones;
        for (QAction* a : menu->actions())
            acciones << a->objectName();
        QCOMPARE(acciones, (QStringList{"llamar", "avisar", "quitar"}));
        p->servidor().responderApi("POST", "/reservas/espera/71/avisar", Guion::json({{"ok", true}}));
        p->servidor().responderApi("POST", "/reservas/espera/71/quitar", Guion::json({{"ok", true}, {"mensaje", "Quitada de la lista."}}));
        menu->findChild<QAction*>(QStringLiteral("avisar"))->trigger();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Hecho."));
        // Asked for again, since the list may have been rebuilt after "avisar" and the old menu
        // gone with its row.
        menu = p->control(QStringLiteral("espera-0"))->findChild<QToolButton*>(QStringLiteral("menu-espera"))->menu();
        menu->findChild<QAction*>(QStringLiteral("quitar"))->trigger();
        QTRY_VERIFY(p->dialogo(QStringLiteral("confirmar")));
        p->dialogo(QStringLiteral("confirmar"))->findChild<QPushButton*>(QStringLiteral("si"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Quitada de la lista."));
        QCOMPARE(posts().size(), 2);
    }

    // "Botón para la web" copies the snippet, or the address without one.
    void botonWeb()
    {
        abrir(respuestaReservas());
        p->control<QPushButton>(QStringLiteral("boton-web"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Copiado el botón para tu web."));
        // `\/` is JSON's escaped slash, so the parsed address has plain slashes.
        QCOMPARE(p->falsos().portapapeles.contenido, QStringLiteral("https://reservas.korvela.es/lucia"));
    }

    // Opens the page by hand, since abrir() waits for a first row that an empty list doesn't give.
    // With both lists empty the page shows a Vacio, no waiting row and no day heading.
    void sinReservas()
    {
        p->servidor().responderApi("GET", "/reservas", Guion::json(respuestaReservas({{"reservas", Json::array()}, {"espera", Json::array()}})));
        p->abrir(QStringLiteral("ReservasPagina"));
        QTRY_VERIFY(!p->controles<Vacio>().isEmpty());
        QVERIFY(!p->control(QStringLiteral("espera-0")));
        QVERIFY(p->arriba()->findChildren<QLabel*>(QStringLiteral("dia")).isEmpty());
    }

    // "Apuntar una" loads the answer afresh; without services it says so and opens nothing.
    void apuntarSinServicios()
    {
        abrir(respuestaReservas());
        // Changed after the page has loaded with two services, so the notice can appear only if
        // the tap uses the new answer and not the one already on the page.
        p->servidor().responderApi("GET", "/reservas", Guion::json(respuestaReservas({{"datos", Json::object()}})));
        const int antes = cargas();
        p->control<QPushButton>(QStringLiteral("apuntar-una"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Primero pon tus servicios en «Servicios y horario»."));
        QCOMPARE(cargas(), antes + 1);
        QVERIFY(!p->dialogo(QStringLiteral("hoja-apuntar")));
    }

    // The free hours always show the current choice: a slow answer for the old service that comes
    // after the new one's is dropped. Then a booking replaces the loader.
    void huecosYApuntar()
    {
        abrir(respuestaReservas());
        p->servidor().responderApi("GET", "/reservas/huecos?servicio=s1&dia=2026-03-28",
                                   Guion::json({{"horas", Json::array({"09:00"})}}).retenida());
        p->servidor().responderApi("GET", "/reservas/huecos?servicio=s2&dia=2026-03-28", Guion::json({{"horas", Json::array({"12:00", "12:30"})}}));
        p->control<QPushButton>(QStringLiteral("apuntar-una"))->click();
        QTRY_VERIFY(p->dialogo(QStringLiteral("hoja-apuntar")));
        QDialog* h = p->dialogo(QStringLiteral("hoja-apuntar"));
        auto* apuntar = h->findChild<QPushButton*>(QStringLiteral("apuntar-boton"));
        QVERIFY(h->findChild<QLabel*>(QStringLiteral("sin-horas"))->isVisible());
        QVERIFY(!apuntar->isEnabled());
        // The first request must be at the server before the service changes, or there would be no
        // old answer to arrive late.
        QTRY_COMPARE(p->servidor().retenidas(), 1);

        auto* servicio = h->findChild<QComboBox*>(QStringLiteral("servicio"));
        servicio->setCurrentIndex(1);
        // QComboBox emits activated() for a user's choice, not for setCurrentIndex(), so the test
        // emits it itself.
        Q_EMIT servicio->activated(1);
        auto* chips = h->findChild<FilaChips*>(QStringLiteral("horas"));
        QTRY_VERIFY(chips->chip(QStringLiteral("12:00")));
        p->servidor().soltar();
        // The late answer has to be handled before the check, or the absence of 09:00 would say
        // nothing.
        QVERIFY(p->entorno().esperarCalma());
        QVERIFY(!chips->chip(QStringLiteral("09:00")));
        QVERIFY(chips->chip(QStringLiteral("12:30")));

        chips->chip(QStringLiteral("12:30"))->click();
        QVERIFY(apuntar->isEnabled());
        // The blanks around the name are cut before sending, and the phone, left untouched, goes
        // as an empty string rather than being left out.
        h->findChild<QLineEdit*>(QStringLiteral("nombre"))->setText(QStringLiteral(" Pau Roca "));
        p->servidor().responderApi("POST", "/reservas/nueva", Guion::json({{"ok", true}}));
        const Cargador* antes = cargador();
        apuntar->click();
        QTRY_VERIFY(!p->dialogo(QStringLiteral("hoja-apuntar")));
        QCOMPARE(posts().last().cuerpo,
                 QByteArray(R"({"servicio":"s2","dia":"2026-03-28","hora":"12:30","nombre":"Pau Roca","telefono":""})"));
        QTRY_VERIFY(cargador() != antes);
    }

    // The card follows the connection's state.
    void tarjetaCobros_data()
    {
        // An empty text means that the widget isn't there at all. `mirar` follows `conectada`: the
        // last row has payments active without a connected account, so the chip says "Activo" but
        // there is no such button.
        QTest::addColumn<QString>("cobros");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("conectar");
        QTest::addColumn<bool>("mirar");
        QTest::newRow("nada") << R"({"activo":true})" << "" << "Conectar mi cuenta de Stripe" << false;
        QTest::newRow("falta terminar") << R"({"activo":true,"conectada":true})" << "Falta terminar" << "Seguir en Stripe" << true;
        QTest::newRow("activo") << R"({"activo":true,"conectada":true,"cobros":true})" << "Activo" << "" << true;
        QTest::newRow("activo sin cuenta") << R"({"activo":true,"cobros":true})" << "Activo" << "" << false;
    }
    void tarjetaCobros()
    {
        QFETCH(QString, cobros);
        QFETCH(QString, chip);
        QFETCH(QString, conectar);
        QFETCH(bool, mirar);
        abrir(respuestaReservas({{"cobros", json::leer(cobros.toUtf8())}}));
        QWidget* tarjeta = p->control(QStringLiteral("cobros"));
        QVERIFY(tarjeta);
        auto* c = tarjeta->findChild<EstadoChip*>(QStringLiteral("chip-cobros"));
        QCOMPARE(c ? c->texto() : QString(), chip);
        auto* b = tarjeta->findChild<QPushButton*>(QStringLiteral("conectar"));
        QCOMPARE(b ? b->text() : QString(), conectar);
        QCOMPARE(tarjeta->findChild<QPushButton*>(QStringLiteral("mirar")) != nullptr, mirar);
        if (!b)
            return;
        p->servidor().responderApi("POST", "/reservas/cobros/conectar", Guion::json({{"url", "https://connect.stripe.com/a"}}));
        QVERIFY(!p->api()->refrescarAlVolver);
        b->click();
        QTRY_COMPARE(p->falsos().enlaces.size(), 1);
        QVERIFY(p->api()->refrescarAlVolver);
        QCOMPARE(p->falsos().enlaces.first().toString(), QStringLiteral("https://connect.stripe.com/a"));
    }

    // The base answer has no `cobros`, so there is no card; {"activo":true} alone, in the table
    // above, is enough to get one.
    void sinCobros()
    {
        abrir(respuestaReservas());
        QVERIFY(!p->control(QStringLiteral("cobros")));
    }
};

QTEST_MAIN(PruebaReservasPagina)
#include "prueba_reservas_pagina.moc"
