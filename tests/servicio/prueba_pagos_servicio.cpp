// The service page's payments tab against ServidorPrueba: the four groups and their buttons in both
// views for one fixture of mixed payments, the boss's money actions (each path and body as sent), the
// "Precio y extras" card and the instalment plan card.
#include <QtTest>

#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>

#include "datos_prueba.h"
#include "formato.h"
#include "ids_ilegibles.h"
#include "paginas_falsas.h"
#include "pantalla_prueba.h"
#include "pantalla_servicio.h"
#include "pantallas/pagos/plan_pagos.h"
#include "pantallas/servicio/acciones_jefe.h"
#include "pantallas/servicio/presupuesto.h"
#include "pantallas/servicio/servicio.h"
#include "soporte.h"
#include "widgets/tarjetas_web.h"

namespace {

// Builds a payment of 49 with the name "Cuota" and its id. Pairs in `extra` are written last, so
// they can add keys or replace the basic ones.
Json pagoDe(qint64 id, const char* estado, std::initializer_list<std::pair<const char*, Json>> extra = {})
{
    Json p = objeto({{"id", id}, {"nombre", "Cuota " + std::to_string(id)}, {"importe", 49}, {"estado", estado}});
    for (const auto& [k, v] : extra)
        p[k] = v;
    return p;
}

// One list that reaches each group: 1 is rejected, 2 pending, 3 planned, 4 and 5 paid, and 6
// refunded, which belongs to none. The order counts, because `pendienteSinId` changes the payment
// at index 1.
Json mezcla()
{
    return Json::array({pagoDe(1, "fallido", {{"pagar_url", "https://pagos.ejemplo/1"}}),
                        pagoDe(2, "pendiente", {{"manual", true}}),
                        pagoDe(3, "pendiente", {{"previsto", true}, {"fecha_prevista", "2027-01-05"}}),
                        pagoDe(4, "pagado", {{"pagado_at", "2026-11-03T10:00:00+01:00"}, {"documento", "Justificante"},
                                             {"documento_url", "https://ejemplo.es/j.pdf"}}),
                        pagoDe(5, "pagado", {{"pagado_at", "2026-10-03T10:00:00+01:00"}}),
                        pagoDe(6, "reembolsado")});
}

// Service 7 with the mixed payments and the boss's actions granted. Of its two extras, 31 is
// unpaid and 32 is paid, which decides which one can be removed.
Json servicioConPagos(std::initializer_list<std::pair<const char*, Json>> extra = {})
{
    Json s = objeto({{"id", 7}, {"nombre", "Web"}, {"tipo", "proyecto"}, {"pagos", mezcla()}, {"fases", Json::array()},
                     {"peticiones", Json::array()}, {"archivos", Json::array()}, {"cambiar_tarjeta", true}, {"precio", 49.9},
                     {"total", 1549.9},
                     {"acciones", objeto({{"dinero", true}, {"ajustar_precio", true}, {"extras", true}, {"activar_cobro", true},
                                          {"pedir_entrega", true}})},
                     {"extras", Json::array({objeto({{"id", 31}, {"concepto", "Logo"}, {"importe", 1500}, {"modo", "aparte"}, {"pagado", false}}),
                                             objeto({{"id", 32}, {"concepto", "Fotos"}, {"importe", 90}, {"modo", "entrega"}, {"pagado", true}})})}});
    // An override replaces the whole top-level value and does not merge: passing `acciones` with
    // just `dinero` drops the other four actions. Tests that change something nested edit the
    // returned object instead.
    for (const auto& [k, v] : extra)
        s[k] = v;
    return s;
}

// Names of the widgets below `en` that start with the prefix, in the order `findChildren` gives
// them. Comparing the full list also catches a widget too many.
QStringList nombresDe(const QWidget* en, const QString& prefijo)
{
    QStringList r;
    for (QWidget* w : en->findChildren<QWidget*>())
        if (w->objectName().startsWith(prefijo))
            r << w->objectName();
    return r;
}

} // namespace

// Each test opens the service page on a new `PantallaPrueba`, usually through `abrirPagos`, and
// looks inside the view of the payments tab. The fake pages are registered once and emptied before
// each test.
class PruebaPagosServicio : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;
    std::unique_ptr<PaginasFalsas> falsas;

    // Opens service 7 on its payments tab and returns that tab's view, or null if the page does
    // not open or its tabs do not appear in time. The view belongs to the page, so the pointer
    // lasts only as long as the page keeps it.
    QWidget* abrirPagos(const Json& servicio, bool equipo, const Json& usuario)
    {
        // The reply must be in place before the page opens, since opening it starts the load.
        p->servidor().responderApi("GET", "/servicios/7", Guion::json(objeto({{"ok", true}, {"servicio", servicio}})));
        auto* pagina = qobject_cast<ServicioPagina*>(
            p->abrir(QStringLiteral("ServicioPagina"), objeto({{"id", 7}, {"equipo", equipo}, {"pestana", "Pagos"}}), usuario));
        // The tabs stay empty until the service has arrived, so their presence tells that the view
        // can be asked for.
        if (!pagina || !QTest::qWaitFor([pagina] { return !pagina->pestanas().isEmpty(); }, pruebas::kEsperaMs))
            return nullptr;
        // The tab was chosen through the `pestana` argument, so the selected view is the one with
        // the payments.
        return pagina->vistaDe(pagina->seleccionada());
    }
    // Loads of the service so far, with the first one included. Tests note the number before
    // acting and expect one more after a reload.
    int cargas() const { return static_cast<int>(p->servidor().recibidasDe("GET", QStringLiteral("/servicios/7")).size()); }

private Q_SLOTS:
    void initTestCase()
    {
        // Opening these pages is recorded with its arguments instead of showing the real ones, so
        // the tests can check where a button leads and close the page with a chosen result.
        falsas = std::make_unique<PaginasFalsas>(
            QStringList{QStringLiteral("TransferenciaPagina"), QStringLiteral("EnlaceCobro"), QStringLiteral("PlazosPagina")});
    }
    void init()
    {
        p = std::make_unique<PantallaPrueba>();
        falsas->olvidar();
    }
    void cleanup() { soltarPantalla(p); }

    // Checks the two helpers without a page. Six payments give 1 + 1 + 1 + 2 = 5 grouped ones,
    // because the refunded payment is left out.
    void grupos()
    {
        const GruposPagos g = gruposPagos(mezcla());
        QCOMPARE(g.rechazados.size(), 1);
        QCOMPARE(g.pendientes.size(), 1);
        // Payments 2 and 3 both have the state "pendiente"; `previsto` moves 3 to its own group,
        // so 2 must be the one left here.
        QCOMPARE(json::entero(g.pendientes.first(), "id"), std::optional<qint64>(2));
        QCOMPARE(g.previstos.size(), 1);
        QCOMPARE(g.pagados.size(), 2);
        // The money permission alone is not enough: at least one action must come with it, and
        // both must be real booleans. The text "true" and the number 1 do not count.
        QVERIFY(!conAccionesJefe(objeto({{"dinero", true}})));
        QVERIFY(!conAccionesJefe(objeto({{"dinero", "true"}, {"extras", true}})));
        QVERIFY(!conAccionesJefe(objeto({{"dinero", true}, {"extras", 1}})));
        QVERIFY(conAccionesJefe(objeto({{"dinero", true}, {"presupuesto", true}})));
    }

    // The client sees payment buttons and documents but none of the boss's actions, although the
    // service in the reply grants them.
    void vistaDelCliente()
    {
        QWidget* tab = abrirPagos(servicioConPagos(), false, PantallaPrueba::cliente());
        QVERIFY(tab);
        QVERIFY(!tab->findChild<AccionesJefe*>());
        QVERIFY(tab->findChild<CuotaRechazada*>(QStringLiteral("rechazado-1")));
        // With a rejected fee the card change is offered by that card only.
        QVERIFY(!tab->findChild<QWidget*>(QStringLiteral("cambiar-tarjeta-cuotas")));
        auto* pendiente = tab->findChild<Tocable*>(QStringLiteral("pendiente-2"));
        QVERIFY(pendiente && pendiente->tocable());
        QVERIFY(pendiente->findChild<QPushButton*>(QStringLiteral("pagar")));
        // The planned payment gets no card among the pending ones; it is shown under "previstos".
        QVERIFY(!tab->findChild<QWidget*>(QStringLiteral("pendiente-3")));
        QVERIFY(tab->findChild<QWidget*>(QStringLiteral("previstos")));
        // The refunded payment 6 is missing from the list, and the two paid ones keep the order of
        // the reply.
        QCOMPARE(nombresDe(tab, QStringLiteral("pagado-")), (QStringList{"pagado-4", "pagado-5"}));
        // The button takes its text from the payment's `documento`. Payment 5 has no document and
        // so gets no button.
        QCOMPARE(tab->findChild<QPushButton*>(QStringLiteral("documento-4"))->text(), QStringLiteral("Justificante"));
        QVERIFY(!tab->findChild<QPushButton*>(QStringLiteral("documento-5")));
        QVERIFY(!tab->findChild<QWidget*>(QStringLiteral("pagado-6")));
        QVERIFY(tab->findChild<PrecioExtras*>());

        // A manual charge's card opens its transfer details; "Pagar" goes to the checkout outside.
        pendiente->tocar();
        QTRY_COMPARE(falsas->nombres(), QStringList{QStringLiteral("TransferenciaPagina")});
        QCOMPARE(falsas->abiertas().last().args, objeto({{"id", 2}}));
        // The transfer page covers the tab. It is closed so that the button below can be seen and
        // clicked again.
        falsas->abiertas().last().pagina->cerrar();
        p->servidor().responderApi("POST", "/pagos/2/pagar", Guion::json(objeto({{"ok", true}, {"checkout_url", "https://pagos.ejemplo/2"}})));
        // The page underneath may take a moment to come back, so the click waits until the button
        // is visible.
        QTRY_VERIFY(pendiente->findChild<QPushButton*>(QStringLiteral("pagar"))->isVisible());
        pendiente->findChild<QPushButton*>(QStringLiteral("pagar"))->click();
        QTRY_COMPARE(p->falsos().enlaces, QList<QUrl>{QUrl(QStringLiteral("https://pagos.ejemplo/2"))});
        // The payment being made is remembered in the Api by its id once the checkout has opened.
        QCOMPARE(p->api()->pagoEnCurso, std::optional<qint64>(2));
    }

    // A pending payment whose id does not read offers no "Pagar" and opens no transfer page: either
    // would ask for payment 0.
    void pendienteSinId_data()
    {
        QTest::addColumn<Json>("id");
        for (const auto& [caso, id] : idsIlegibles::casos())
            QTest::newRow(caso) << id;
        // A negative id does read as a number, so it needs its own row: being readable is not
        // enough to be used.
        QTest::newRow("negativo") << Json(-2);
    }
    void pendienteSinId()
    {
        QFETCH(Json, id);
        Json s = servicioConPagos();
        // Index 1 of the mixed list is payment 2, the pending one.
        idsIlegibles::poner(s["pagos"][1], id);
        QWidget* tab = abrirPagos(s, false, PantallaPrueba::cliente());
        QVERIFY(tab);
        // The card's name ends in its id, which is unreadable here, so the card is found by
        // prefix. The fixture has a single pending payment, so there is one match.
        Tocable* pendiente = nullptr;
        for (Tocable* t : tab->findChildren<Tocable*>())
            if (t->objectName().startsWith(QLatin1String("pendiente-")))
                pendiente = t;
        // The payment itself is still shown; it just cannot be opened or paid.
        QVERIFY(pendiente);
        QVERIFY(!pendiente->tocable());
        QVERIFY(!pendiente->findChild<QPushButton*>(QStringLiteral("pagar")));
    }

    // With no rejected fee there is no card that offers the change, so the tab shows its own
    // button for it.
    void clienteSinRechazosCambiaLaTarjeta()
    {
        Json s = servicioConPagos();
        s["pagos"] = Json::array({pagoDe(5, "pagado")});
        QWidget* tab = abrirPagos(s, false, PantallaPrueba::cliente());
        QVERIFY(tab);
        QVERIFY(tab->findChild<QWidget*>(QStringLiteral("cambiar-tarjeta-cuotas")));
    }

    void vistaDelEquipo_data()
    {
        QTest::addColumn<Json>("puede");
        QTest::addColumn<bool>("conQr");
        QTest::newRow("con dinero") << objeto({{"dinero", true}}) << true;
        // The permission as text must hide the QR button, just as a missing permission would.
        QTest::newRow("sin dinero") << objeto({{"dinero", "true"}}) << false;
    }
    // The team sees the same payments without the client's ways of paying. The QR button, which
    // leads to the charge link, depends on the user's own money permission.
    void vistaDelEquipo()
    {
        QFETCH(Json, puede);
        QFETCH(bool, conQr);
        Json usuario = PantallaPrueba::equipo();
        usuario["puede"] = puede;
        QWidget* tab = abrirPagos(servicioConPagos(), true, usuario);
        QVERIFY(tab);
        // Present in both rows, also for the user without a valid money permission: the actions
        // follow the service's `acciones` and not the user's `puede`.
        QVERIFY(tab->findChild<AccionesJefe*>());
        // The rejected payment has a card here too, but a plain one without the client's widget
        // for it.
        QVERIFY(!tab->findChild<CuotaRechazada*>());
        QVERIFY(tab->findChild<QWidget*>(QStringLiteral("rechazado-1")));
        auto* pendiente = tab->findChild<Tocable*>(QStringLiteral("pendiente-2"));
        // The client can tap this same card to see the transfer details; for the team it is not
        // tappable.
        QVERIFY(pendiente && !pendiente->tocable());
        QVERIFY(!pendiente->findChild<QPushButton*>(QStringLiteral("pagar")));
        QCOMPARE(pendiente->findChild<QPushButton*>(QStringLiteral("qr")) != nullptr, conQr);
        // The service has `cambiar_tarjeta` set, so it is the team's view that leaves the button
        // out.
        QVERIFY(!tab->findChild<QWidget*>(QStringLiteral("cambiar-tarjeta-cuotas")));
        if (conQr) {
            pendiente->findChild<QPushButton*>(QStringLiteral("qr"))->click();
            QTRY_COMPARE(falsas->nombres(), QStringList{QStringLiteral("EnlaceCobro")});
            QCOMPARE(falsas->abiertas().last().args, objeto({{"id", 2}}));
        }
    }

    // Without payments the tab shows its empty notice. A money permission with no action gives no
    // box of actions, and price changes without extras do not bring up the price card for this
    // monthly service.
    void sinPagosYSoloDinero()
    {
        QWidget* tab = abrirPagos(servicioConPagos({{"pagos", Json::array()}, {"acciones", objeto({{"dinero", true}})},
                                                    {"extras", Json::array()}, {"tipo", "mensual"},
                                                    {"cambios_precio", Json::array({objeto({{"de", 1}, {"a", 2}})})}}),
                                  true, PantallaPrueba::equipo());
        QVERIFY(tab);
        QVERIFY(!tab->findChild<AccionesJefe*>());
        QVERIFY(!tab->findChild<PrecioExtras*>());
        QVERIFY(tab->findChild<QWidget*>(QStringLiteral("sin-pagos")));
    }

    // Each money action: its path and body as sent, then the server's message and a reload.
    void accionesDelJefe_data()
    {
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QStringList>("campos");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QByteArray>("cuerpo");
        // An empty field in `campos` is left as the dialog filled it. The price therefore goes out
        // as 49.9, the service's current one, and just the reason is typed.
        QTest::newRow("precio sin tocar") << "ajustar-precio" << QStringList{"", "Más páginas"} << "/servicios/7/precio"
                                          << QByteArray(R"({"precio":49.9,"motivo":"Más páginas"})");
        // The concept is trimmed, and "1.500" is read with the dot as thousands: 1500.0.
        QTest::newRow("extra con miles") << "anadir-extra" << QStringList{" Logo nuevo ", "1.500"} << "/servicios/7/extras"
                                         << QByteArray(R"({"concepto":"Logo nuevo","importe":1500.0,"modo":"aparte"})");
        // The rows without fields open a yes or no question in place of a form, and their body is
        // an empty object.
        QTest::newRow("activar el cobro") << "activar-cobro" << QStringList() << "/servicios/7/activar-cobro" << QByteArray("{}");
        QTest::newRow("pedir la entrega") << "cobrar-entrega" << QStringList() << "/servicios/7/cobrar-entrega" << QByteArray("{}");
        // The extra is named in the path by its id, so the body has nothing to say.
        QTest::newRow("quitar un extra") << "quitar-extra-31" << QStringList() << "/servicios/7/extras/31/quitar" << QByteArray("{}");
    }
    // Presses the button of each row, fills in or confirms its dialog, and then checks the
    // request, the notice and the reload. The same steps serve the five actions because the rows
    // tell the two kinds of dialog apart.
    void accionesDelJefe()
    {
        QFETCH(QString, boton);
        QFETCH(QStringList, campos);
        QFETCH(QString, ruta);
        QFETCH(QByteArray, cuerpo);
        QWidget* tab = abrirPagos(servicioConPagos(), true, PantallaPrueba::equipo());
        QVERIFY(tab);
        auto* jefe = tab->findChild<AccionesJefe*>();
        QVERIFY(jefe);
        QVERIFY(!jefe->findChild<QPushButton*>(QStringLiteral("quitar-extra-32"))); // paid: no remove button
        p->servidor().responderApi("POST", ruta, Guion::json(objeto({{"ok", true}, {"message", "Hecho y avisado."}})));
        const int antes = cargas();
        jefe->findChild<QPushButton*>(boton)->click();
        QDialog* d = nullptr;
        // `value(0)` gives null while no dialog is open, which makes the check try again instead
        // of reading past the end of the list.
        QTRY_VERIFY((d = p->dialogos().value(0)));
        if (!campos.isEmpty()) {
            QList<QLineEdit*> lineas = d->findChildren<QLineEdit*>();
            // The fields are filled by position, so their number must match the row before the
            // loop uses the indices.
            QCOMPARE(lineas.size(), campos.size());
            for (int i = 0; i < campos.size(); ++i)
                if (!campos[i].isEmpty())
                    lineas[i]->setText(campos[i]);
            d->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        } else {
            d->findChild<QPushButton*>(QStringLiteral("si"))->click();
        }
        QTRY_COMPARE(p->servidor().recibidasDe("POST", ruta).size(), 1);
        QCOMPARE(p->servidor().recibidasDe("POST", ruta).first().cuerpo, cuerpo);
        QTRY_COMPARE(p->aviso(), QStringLiteral("Hecho y avisado."));
        // The page loads again after the action, and does so once.
        QTRY_COMPARE(cargas(), antes + 1);
    }

    // The editor opens with the saved lines and the internal notes; a save reloads the page.
    void prepararPresupuesto()
    {
        Json s = servicioConPagos();
        // Added to the finished object, because passing `acciones` as an override would remove the
        // other permissions.
        s["acciones"]["presupuesto"] = true;
        s["presupuesto"] = objeto({{"lineas", Json::array({objeto({{"concepto", "Web"}, {"importe", 300}})})}});
        s["notas_presupuesto"] = "Lo hablado en la visita";
        QWidget* tab = abrirPagos(s, true, PantallaPrueba::equipo());
        QVERIFY(tab);
        p->servidor().responderApi("POST", "/servicios/7/presupuesto", Guion::json(objeto({{"ok", true}})));
        const int antes = cargas();
        tab->findChild<AccionesJefe*>()->findChild<QPushButton*>(QStringLiteral("preparar-presupuesto"))->click();
        EditorPresupuesto* ed = nullptr;
        // The editor opens as a page on top, not as a dialog, so it is found through `arriba`. The
        // cast gives null while another page is there, and the check is repeated.
        QTRY_VERIFY((ed = qobject_cast<EditorPresupuesto*>(p->arriba())));
        QCOMPARE(ed->findChild<QLineEdit*>(QStringLiteral("concepto"))->text(), QStringLiteral("Web"));
        QCOMPARE(ed->findChild<QPlainTextEdit*>(QStringLiteral("dictado"))->toPlainText(), QStringLiteral("Lo hablado en la visita"));
        ed->findChild<QPushButton*>(QStringLiteral("guardar-borrador"))->click();
        QTRY_COMPARE(cargas(), antes + 1);
        // After a successful save the editor closes by itself; the test does not close it.
        QTRY_VERIFY(!qobject_cast<EditorPresupuesto*>(p->arriba()));
    }

    // Tries both forms with something missing and expects a notice that says what to fill in. No
    // charge may reach the server.
    void dialogoIncompletoNoManda()
    {
        QWidget* tab = abrirPagos(servicioConPagos(), true, PantallaPrueba::equipo());
        QVERIFY(tab);
        tab->findChild<AccionesJefe*>()->findChild<QPushButton*>(QStringLiteral("ajustar-precio"))->click();
        QDialog* d = nullptr;
        QTRY_VERIFY((d = p->dialogo(QStringLiteral("ajustar-precio"))));
        // The current price is filled in with a decimal comma. Accepting now leaves just the
        // reason empty, and that is enough to stop the form.
        QCOMPARE(d->findChild<QLineEdit*>(QStringLiteral("precio-nuevo"))->text(), QStringLiteral("49,9"));
        d->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Pon el precio y el motivo."));
        tab->findChild<AccionesJefe*>()->findChild<QPushButton*>(QStringLiteral("anadir-extra"))->click();
        QTRY_VERIFY((d = p->dialogo(QStringLiteral("anadir-extra"))));
        d->findChild<QLineEdit*>(QStringLiteral("concepto"))->setText(QStringLiteral("Logo"));
        // The concept is good, so the form is held back by an amount that does not read as a
        // number.
        d->findChild<QLineEdit*>(QStringLiteral("importe"))->setText(QStringLiteral("mucho"));
        d->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Pon qué es y el importe."));
        // Gives a wrong request time to arrive before the count is taken.
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/servicios/7/extras")).size(), 0);
    }

    // Checks the static helpers first and then cards built directly from a service, with no page
    // or server involved.
    void precioYExtras()
    {
        // The mode comes before the payment: an extra charged with the delivery says so even when
        // it is already paid.
        QCOMPARE(PrecioExtras::estadoExtra(objeto({{"modo", "entrega"}, {"pagado", true}})), QStringLiteral("con la entrega"));
        QCOMPARE(PrecioExtras::estadoExtra(objeto({{"modo", "aparte"}, {"pagado", true}})), QStringLiteral("pagado"));
        // With no mode, and `pagado` as text and not a boolean, the extra counts as unpaid.
        QCOMPARE(PrecioExtras::estadoExtra(objeto({{"pagado", "true"}})), QStringLiteral("pendiente de pago"));
        Json cambios = Json::array();
        // Five changes in order of date, January to May, each raising the price from `i` to `i +
        // 1`, so `de` tells which change is which.
        for (int i = 1; i <= 5; ++i)
            cambios.push_back(objeto({{"fecha", "2026-0" + std::to_string(i) + "-10"}, {"de", i}, {"a", i + 1}, {"motivo", "m"}}));
        const QList<Json> recientes = PrecioExtras::cambiosRecientes(cambios);
        // The last three are kept, newest first: 5, 4 and 3 out of the five. Changes 1 and 2 are
        // dropped.
        QCOMPARE(recientes.size(), 3);
        QCOMPARE(json::entero(recientes[0], "de"), std::optional<qint64>(5));
        QCOMPARE(json::entero(recientes[2], "de"), std::optional<qint64>(3));
        PrecioExtras tarjeta(servicioConPagos({{"cambios_precio", cambios}}));
        QStringList lineas;
        for (QLabel* l : tarjeta.findChildren<QLabel*>(QStringLiteral("cambio-precio")))
            lineas << l->text();
        // The newest change comes first: 2026-05-10 is written as day and month, and the amounts 5
        // and 6 carry the no-break space before the euro sign.
        QCOMPARE(lineas.first(), QStringLiteral("Precio cambiado el 10/05: 5\u00A0€ → 6\u00A0€ (m)"));
        // The total under the extras stands out in extra-bold type, label and amount.
        PrecioExtras conExtra(servicioConPagos({{"total", 90}, {"extras", Json::array({objeto({{"id", 1}, {"concepto", "Logo"}, {"importe", 40}})})}}));
        auto* total = conExtra.findChild<QLabel*>(QStringLiteral("total"));
        QVERIFY(total);
        QCOMPARE(total->property("clase").toString(), QStringLiteral("negritaExtra"));
        // The amount's label is found by its text. The total is 90, unlike the extra's 40 and the
        // price of 49.9, so neither of those lines can be taken for it.
        QLabel* cifra = nullptr;
        for (QLabel* l : conExtra.findChildren<QLabel*>())
            if (l->text() == euros(Json(90)))
                cifra = l;
        QVERIFY(cifra);
        QCOMPARE(cifra->property("clase").toString(), QStringLiteral("negritaExtra"));
    }

    // The card itself is tested with the payments area; here, that the tab hosts it and reloads
    // when its editor changed the plan.
    void planDePagos()
    {
        // More has been paid than the plan's total, 1500 of 1000. The progress bar must stop at
        // its maximum.
        const Json plan = objeto({{"total", 1000}, {"pagado", 1500}, {"falta", 0}, {"cobro_auto", "Visa 4242"}, {"puede_editar", true},
                                  {"lineas", Json::array({objeto({{"concepto", "Inicio"}, {"importe", 500}, {"estado", "pagado"}})})}});
        QWidget* tab = abrirPagos(servicioConPagos({{"plan_pagos", plan}}), true, PantallaPrueba::equipo());
        QVERIFY(tab);
        auto* tarjeta = tab->findChild<PlanPagos*>();
        QVERIFY(tarjeta);
        QCOMPARE(tarjeta->findChild<QProgressBar*>()->value(), tarjeta->findChild<QProgressBar*>()->maximum());
        // The editor closed with true reloads the page; anything else does not.
        const int antes = cargas();
        auto* plazos = tarjeta->findChild<QPushButton*>(QStringLiteral("plan-plazos"));
        QVERIFY(plazos);
        plazos->click();
        QTRY_COMPARE(falsas->nombres(), QStringList{QStringLiteral("PlazosPagina")});
        QCOMPARE(json::entero(falsas->abiertas().last().args, "id"), std::optional<qint64>(7));
        // The `true` is the result handed back to the card that opened the page, and it is what
        // makes the service load again.
        falsas->abiertas().last().pagina->cerrar(true);
        QTRY_COMPARE(cargas(), antes + 1);

        // A second page for the same service, now with a plan that has no lines and cannot be
        // edited. There is nothing to show or do, so the tab leaves the card out.
        QWidget* sinPlan = abrirPagos(servicioConPagos({{"plan_pagos", objeto({{"lineas", Json::array()}, {"puede_editar", false}})}}),
                                      true, PantallaPrueba::equipo());
        QVERIFY(sinPlan);
        QVERIFY(!sinPlan->findChild<PlanPagos*>());
    }
};

// Widgets need the application object this `main` creates. The moc file is included after it
// because the class with `Q_OBJECT` is defined here and not in a header.
QTEST_MAIN(PruebaPagosServicio)
#include "prueba_pagos_servicio.moc"
