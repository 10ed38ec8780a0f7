/*
 * Drives the instalments editor as a user would: abrir pushes it on the navigator with a plan, the
 * tests find controls by object name, type and click, and then check the notice, the request the
 * fake server received and the rows left on the page. Server answers have to be registered before
 * the click that triggers them. Request bodies are mostly compared as raw bytes, so key order and
 * number format count. The value the page closes with travels back through the coroutine started
 * in abrir into cerradaCon, which the last test reads.
 */
#include <QtTest>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include "api.h"
#include "pantallas/pagos/plan_pagos.h"
#include "pantallas/pagos/plazos.h"
#include "datos_plazos.h"
#include "ids_ilegibles.h"
#include "pantalla_pagos.h"
#include "reloj.h"
#include "soporte.h"
#include "widgets/botones.h"
#include "widgets/navegador.h"
#include "widgets/texto.h"

// The instalments editor: the count's checks, the three requests and their bodies, taking the
// server's plan, and the changed flag it closes with.
class PruebaPlazos : public QObject {
    Q_OBJECT
    PantallaPagos s;
    // Set by abrir and not reset between tests, though Qt Test uses one object for the whole run,
    // so the helpers below need abrir to have run in the same test.
    PlazosPagina* pagina = nullptr;
    // Holds a discarded Json until the editor closes, which tells "still open" apart from a close
    // with false.
    std::shared_ptr<Json> cerradaCon;

    // The default type serves checks that a control exists; with a given type, findChild returns
    // null when the name matches but the class does not.
    template <typename T = QWidget>
    T* control(const QString& nombre) const
    {
        return pagina->findChild<T*>(nombre);
    }
    // The index is the row's current position from 0, not an instalment id: after a removal the
    // next row answers to the same number, which quitarTodos depends on.
    QWidget* fila(int i) const { return control(QStringLiteral("plazos-fila-") + QString::number(i)); }
    void abrir(const Json& plan)
    {
        s.marco->empezar(new Pagina(QStringLiteral("Servicio")));
        pagina = new PlazosPagina(s.api(), 12, plan);
        cerradaCon = std::make_shared<Json>(Json::value_t::discarded);
        // The lambda takes parameters instead of captures because a coroutine copies its
        // parameters into its frame, whereas captures would go with the temporary closure while
        // the push is still awaited. The shared pointer keeps the result slot alive until the page
        // closes. The task starts at once, so the push is under way when abrir returns.
        [](Navegador* nav, Pagina* p, std::shared_ptr<Json> fin) -> QCoro::Task<> {
            QCoro::Task<Json> empujada = nav->empujar(p);
            *fin = co_await std::move(empujada);
        }(s.marco->navegador(), pagina, cerradaCon);
    }
    // Needs a QPushButton of that name on the open page, since the result of the lookup is used
    // without a null check.
    void pulsar(const QString& nombre) { control<QPushButton>(nombre)->click(); }
    // setText emits textChanged but not textEdited, so an editor listening only to the latter
    // would miss amounts entered this way.
    void ponerImporte(int i, const QString& texto) { fila(i)->findChild<QLineEdit*>(QStringLiteral("importe"))->setText(texto); }
    Json cuerpo(const QString& ruta) const { return json::leer(s.cuerpo("POST", ruta)); }

private Q_SLOTS:
    // The fixed day is 15/12/2026, and expected dates in the tests count from it: the 16th as
    // first day, 14/01/2027 for a new row.
    void initTestCase() { ponerReloj(ahoraPlazos); }
    void cleanupTestCase() { ponerReloj({}); }
    void init() { s.preparar(); }
    void cleanup() { s.soltar(); }

    // Rows from the future instalments only: amounts with two decimals, 0 as blank; "Los que vienen"
    // with "Pedir ya" only where there is an id.
    void desdeElPlan()
    {
        abrir(planPlazos());
        QCOMPARE(pagina->titulo(), QStringLiteral("Plazos de pago"));
        QCOMPARE(control<QLabel>(QStringLiteral("plazos-por-pedir"))->text(), QStringLiteral("Falta por pedir: 400\u00A0€"));
        QCOMPARE(pagina->filas().size(), 2);
        QCOMPARE(pagina->filas().at(0).fecha, QDate(2027, 1, 5));
        QCOMPARE(pagina->filas().at(0).importe, QStringLiteral("150.00"));
        QCOMPARE(pagina->filas().at(1).importe, QString());
        QCOMPARE(fila(0)->findChild<QPushButton*>(QStringLiteral("fecha"))->text(), QStringLiteral("05/01/2027"));
        QVERIFY(control(QStringLiteral("plazos-pedir-82")));
        // Two instalments are to come but only one button matches, as the second has no id to
        // request it by.
        QCOMPARE(pagina->findChildren<QPushButton*>(QRegularExpression(QStringLiteral("^plazos-pedir-"))).size(), 1);
        QCOMPARE(control(QStringLiteral("plazos-viene-1"))->findChild<QLabel*>(QStringLiteral("subtitulo"))->text(),
                 QStringLiteral("Se pedirá el 05/02/2027"));
        QCOMPARE(pagina->desde(), QDate(2026, 12, 16));
        QCOMPARE(control<QPushButton>(QStringLiteral("plazos-desde"))->text(), QStringLiteral("El primero, el día 16/12/2026"));
        QVERIFY(control<QPushButton>(QStringLiteral("plazos-repartir"))->isEnabled());
    }

    // A future instalment whose id does not read offers no "Pedir ya": it would ask for line 0.
    void sinIdNoSePide_data()
    {
        QTest::addColumn<Json>("id");
        for (const auto& [caso, id] : idsIlegibles::casos())
            QTest::newRow(caso) << id;
        // Unlike an id that cannot be read, -82 is a proper integer, so this row checks that the
        // sign is looked at too.
        QTest::newRow("negativo") << Json(-82);
    }
    void sinIdNoSePide()
    {
        QFETCH(Json, id);
        Json plan = planPlazos();
        // Index 2 is the first future line, the one that carries id 82 in the sample plan; the
        // paid and pending lines come before it.
        idsIlegibles::poner(plan["lineas"][2], id);
        abrir(plan);
        // The instalment must still be listed; otherwise the lack of a button would prove nothing.
        QVERIFY(control(QStringLiteral("plazos-viene-0")));
        QVERIFY(pagina->findChildren<QPushButton*>(QRegularExpression(QStringLiteral("^plazos-pedir-"))).isEmpty());
    }

    // Nothing to request and no future instalment: splitting is off; saving never is.
    void repartirApagado()
    {
        abrir(Json{{"por_pedir", 0}, {"lineas", Json::array({lineaPlazo("pagado", "2026-11-05", 300, "Entrada", 80)})}});
        QVERIFY(!control<QPushButton>(QStringLiteral("plazos-repartir"))->isEnabled());
        // Saving stays on even with no rows because an empty list is a valid request, as
        // quitarTodos shows.
        QVERIFY(control<QPushButton>(QStringLiteral("plazos-guardar"))->isEnabled());
    }

    void cuentaRechazada_data()
    {
        QTest::addColumn<QString>("cuantos");
        QTest::newRow("0") << "0";
        // 0 and 37 sit just outside the two ends of the accepted range; the remaining rows are not
        // whole numbers at all.
        QTest::newRow("37") << "37";
        QTest::newRow("3.5") << "3.5";
        QTest::newRow("vacío") << "";
        QTest::newRow("letras") << "tres";
    }
    void cuentaRechazada()
    {
        QFETCH(QString, cuantos);
        abrir(planPlazos());
        control<QLineEdit>(QStringLiteral("plazos-cuantos"))->setText(cuantos);
        pulsar(QStringLiteral("plazos-repartir"));
        QTRY_COMPARE(s.aviso(), QStringLiteral("Entre 1 y 36 plazos."));
        // The notice alone does not rule out a request still on its way, so the page settles
        // before the count is read.
        QVERIFY(s.calma());
        QCOMPARE(s.servidor().recibidas().size(), 0);
    }

    // The count trimmed, tomorrow's date, the chosen interval; the server's plan replaces the rows.
    void repartir()
    {
        // Twelve lines against the two rows the editor opens with: the new size can only come from
        // the answer. The repeated date and amount play no part.
        Json lineas = Json::array();
        for (int i = 1; i <= 12; ++i)
            lineas.push_back(lineaPlazo("futuro", "2027-03-16", 33.33, "Plazo", 100 + i));
        s.servidor().responderApi("POST", "/servicios/12/plazos/repartir", Guion::json(respuestaConPlan(lineas)));
        abrir(planPlazos());
        control<QLineEdit>(QStringLiteral("plazos-cuantos"))->setText(QStringLiteral(" 12 "));
        auto* cada = control<QComboBox>(QStringLiteral("plazos-cada"));
        QCOMPARE(cada->itemText(0), QStringLiteral("Cada mes"));
        QCOMPARE(cada->itemText(3), QStringLiteral("Cada 6 meses"));
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the signal is sent by hand on the next line.
        cada->setCurrentIndex(2);
        emit cada->activated(2);
        pulsar(QStringLiteral("plazos-repartir"));
        QTRY_COMPARE(s.aviso(), QStringLiteral("Repartido: cada plazo se pide solo en su fecha."));
        // Index 2 of the interval list goes out as 3 months and " 12 " as the number 12; the date
        // is the untouched default, tomorrow.
        QCOMPARE(s.cuerpo("POST", QStringLiteral("/servicios/12/plazos/repartir")),
                 QByteArray(R"({"n":12,"desde":"2026-12-16","cada":3,"guardar":true})"));
        QTRY_COMPARE(pagina->filas().size(), 12);
        QVERIFY(pagina->cambiado());
        // Count, interval and first day stay.
        QCOMPARE(control<QLineEdit>(QStringLiteral("plazos-cuantos"))->text(), QStringLiteral(" 12 "));
        QCOMPARE(control<QComboBox>(QStringLiteral("plazos-cada"))->currentIndex(), 2);
        QCOMPARE(pagina->desde(), QDate(2026, 12, 16));
    }

    // Amounts are read as money is typed here; a blank amount leaves its row out; one that does not
    // read refuses the whole save, sends nothing and keeps the rows.
    void guardarImportes_data()
    {
        QTest::addColumn<QString>("importe");
        QTest::addColumn<QString>("enviado"); // empty: refused
        QTest::newRow("40") << "40" << "40";
        QTest::newRow("40 con blancos") << "  40 " << "40";
        QTest::newRow("12,5") << "12,5" << "12.5";
        // A lone dot followed by two digits is a decimal point, while in the next row, where a
        // comma follows, the dot groups thousands: 1.234,56 becomes 1234.56.
        QTest::newRow("12.50") << "12.50" << "12.5";
        QTest::newRow("miles y coma") << "1.234,56" << "1234.56";
        QTest::newRow("con euro") << "150\u00A0€" << "150";
        // "fuera" is a marker for the test below, meaning that the row is left out of the body; it
        // is not a text to be sent.
        QTest::newRow("en blanco") << "   " << "fuera";
        QTest::newRow("letras") << "doce" << "";
    }
    void guardarImportes()
    {
        QFETCH(QString, importe);
        QFETCH(QString, enviado);
        s.servidor().responderApi("POST", "/servicios/12/plazos", Guion::json(respuestaConPlan(Json::array())));
        abrir(planPlazos());
        // Row 1 is the one that opens with a blank amount; row 0 keeps its 150.00, so a body with
        // one valid instalment is there in each accepted case.
        ponerImporte(1, importe);
        fila(1)->findChild<QLineEdit*>(QStringLiteral("concepto"))->setText(QStringLiteral("  Cuarto "));
        pulsar(QStringLiteral("plazos-guardar"));
        if (enviado.isEmpty()) {
            QTRY_COMPARE(s.aviso(), QStringLiteral("Hay un importe que no se entiende: escríbelo como 40 o 12,50."));
            QVERIFY(s.calma());
            QCOMPARE(s.servidor().recibidas().size(), 0);
            // The field keeps the text exactly as typed, so the user can correct it.
            QCOMPARE(pagina->filas().at(1).importe, importe);
            QVERIFY(!pagina->cambiado());
            return;
        }
        QTRY_COMPARE(s.recibidas("POST", QStringLiteral("/servicios/12/plazos")), 1);
        // Row 0 shows 150.00 but travels as the number 150. The expected amount is spliced in
        // without quotes, so 12,5 and 12.50 must both be written as 12.5.
        QByteArray esperado = R"({"plazos":[{"fecha":"2027-01-05","importe":150,"concepto":"Tercero"})";
        if (enviado != QLatin1String("fuera"))
            esperado += R"(,{"fecha":"2027-02-05","importe":)" + enviado.toUtf8() + R"(,"concepto":"Cuarto"})";
        esperado += "]}";
        QCOMPARE(s.cuerpo("POST", QStringLiteral("/servicios/12/plazos")), esperado);
        // The server answers with an empty plan here just as in quitarTodos, yet the notice
        // differs: it follows the rows that were sent, not the plan that came back.
        QTRY_COMPARE(s.aviso(), QStringLiteral("Plan de pagos guardado."));
    }

    // Every row removed: an empty list, and its own message.
    void quitarTodos()
    {
        s.servidor().responderApi("POST", "/servicios/12/plazos", Guion::json(respuestaConPlan(Json::array())));
        abrir(planPlazos());
        while (!pagina->filas().isEmpty()) {
            const int antes = pagina->filas().size();
            fila(0)->findChild<QToolButton*>(QStringLiteral("quitar"))->click();
            // Waits for the row to go before the next round looks up fila(0) again; clicking
            // sooner could reach the row already being removed.
            QTRY_COMPARE(pagina->filas().size(), antes - 1);
        }
        pulsar(QStringLiteral("plazos-guardar"));
        QTRY_COMPARE(s.aviso(), QStringLiteral("Plazos quitados."));
        QCOMPARE(s.cuerpo("POST", QStringLiteral("/servicios/12/plazos")), QByteArray(R"({"plazos":[]})"));
    }

    // A new row is 30 calendar days from today, even when the last row lies later.
    void otroPlazo()
    {
        abrir(planPlazos());
        pulsar(QStringLiteral("plazos-otro"));
        QTRY_COMPARE(pagina->filas().size(), 3);
        // 15/12/2026 plus 30 days is 14/01/2027. The new row is last although the one before it is
        // dated 05/02/2027, so adding does not sort.
        QCOMPARE(pagina->filas().last().fecha, QDate(2027, 1, 14));
        QCOMPARE(pagina->filas().last().importe, QString());
    }

    // The picker opens on the row's day held between today and 1,460 days ahead.
    void selectorDeFecha_data()
    {
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QDate>("abre");
        QTest::newRow("dentro") << "2027-01-05" << QDate(2027, 1, 5);
        QTest::newRow("pasada") << "2026-10-01" << QDate(2026, 12, 15);
        // 1,460 days is four times 365; the leap day of 2028 falls in between, so the limit is
        // 14/12/2030 and not the 15th.
        QTest::newRow("más allá del último día") << "2031-06-01" << QDate(2030, 12, 14);
    }
    void selectorDeFecha()
    {
        QFETCH(QString, fecha);
        QFETCH(QDate, abre);
        // The temporary from toUtf8 lives until the end of this full expression, so the pointer
        // passed to lineaPlazo stays valid during the call.
        abrir(Json{{"lineas", Json::array({lineaPlazo("futuro", fecha.toUtf8().constData(), 50, "Uno", 1)})}});
        fila(0)->findChild<QPushButton*>(QStringLiteral("fecha"))->click();
        // The click has to return with the dialog still open; a picker that blocked until answered
        // would never let the test get here.
        QDialog* d = s.visible(QStringLiteral("selector-dia"));
        QVERIFY(d);
        auto* cal = d->findChild<QCalendarWidget*>(QStringLiteral("calendario"));
        QCOMPARE(cal->selectedDate(), abre);
        QCOMPARE(cal->minimumDate(), QDate(2026, 12, 15));
        QCOMPARE(cal->maximumDate(), QDate(2030, 12, 14));
        // QCalendarWidget holds a selected date within its limits, so the day chosen lies inside
        // them and reaches the row unchanged.
        cal->setSelectedDate(QDate(2027, 4, 1));
        d->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        QTRY_COMPARE(pagina->filas().at(0).fecha, QDate(2027, 4, 1));
    }

    // "Pedir ya": cancelled sends nothing; confirmed requests the instalment and takes the plan.
    void pedirYa()
    {
        // The answer turns instalment 82 into a pending one and holds no future line, which is why
        // both the editable rows and the list of coming instalments are expected to disappear.
        Json lineas = Json::array({lineaPlazo("pendiente", "2027-01-05", 150, "Tercero", 82)});
        s.servidor().responderApi("POST", "/servicios/12/plazos/82/pedir", Guion::json(respuestaConPlan(lineas)));
        abrir(planPlazos());
        pulsar(QStringLiteral("plazos-pedir-82"));
        QDialog* d = s.visible(QStringLiteral("confirmar"));
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Pedir ya este plazo"));
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("texto"))->text(),
                 QStringLiteral("Tercero · 150\u00A0€. Al cliente le llega el aviso para pagarlo."));
        QVERIFY(s.contestar(false));
        QVERIFY(s.calma());
        QCOMPARE(s.servidor().recibidas().size(), 0);

        // The same button is pressed again, so cancelling must have left it in place and working.
        pulsar(QStringLiteral("plazos-pedir-82"));
        QVERIFY(s.contestar(true));
        QTRY_COMPARE(s.aviso(), QStringLiteral("Plazo pedido."));
        QCOMPARE(s.cuerpo("POST", QStringLiteral("/servicios/12/plazos/82/pedir")), QByteArray("{}"));
        QTRY_VERIFY(pagina->filas().isEmpty());
        QVERIFY(!control(QStringLiteral("plazos-vienen")));
    }

    // Back closes with whether anything was accepted: a later failure does not undo it; an answer
    // without a plan changes nothing.
    void cambiadoAlVolver_data()
    {
        // HTTP statuses in the order the server gives them, one for each press of save; conPlan
        // matters only for the 200s.
        QTest::addColumn<QList<int>>("estados");
        QTest::addColumn<bool>("conPlan");
        QTest::addColumn<bool>("cambiado");
        QTest::newRow("solo rechazos") << QList<int>{422, 500} << true << false;
        // The first save brings an empty plan, so the second sends no rows and is refused; the
        // flag must stay true from the first.
        QTest::newRow("aceptado y luego rechazado") << QList<int>{200, 422} << true << true;
        QTest::newRow("aceptado sin plan") << QList<int>{200} << false << false;
    }
    void cambiadoAlVolver()
    {
        QFETCH(QList<int>, estados);
        QFETCH(bool, conPlan);
        QFETCH(bool, cambiado);
        // Answers are queued because the same path has to reply differently on successive saves,
        // for instance 200 first and 422 next.
        for (int e : estados) {
            Json r = e == 200 ? (conPlan ? respuestaConPlan(Json::array()) : Json{{"ok", true}}) : Json{{"ok", false}, {"error", "No cuadra."}};
            s.servidor().encolarApi("POST", "/servicios/12/plazos", Guion::json(r, e));
        }
        abrir(planPlazos());
        const QList<FilaPlazo> antes = pagina->filas();
        for (int i = 0; i < estados.size(); ++i) {
            // The button is looked up afresh here and again after the answer, so the test does not
            // depend on the widget outliving a change of plan.
            auto* guardar = control<BotonEspera>(QStringLiteral("plazos-guardar"));
            guardar->click();
            QTRY_COMPARE(s.recibidas("POST", QStringLiteral("/servicios/12/plazos")), i + 1);
            QTRY_VERIFY(!s.aviso().isEmpty());
            // A busy button marks a save still in progress; the next press has to wait for it to
            // finish.
            QTRY_VERIFY(!control<BotonEspera>(QStringLiteral("plazos-guardar"))->esperando());
            // Clears the notice so that the next round's wait for a non-empty one cannot be met by
            // the old text.
            quitarAviso(pagina);
        }
        // Without an accepted plan the two original rows must remain, whereas taking the empty
        // plan would leave none.
        if (!cambiado)
            QCOMPARE(pagina->filas().size(), antes.size());
        s.marco->navegador()->volver();
        // Going back ends the await in abrir, which then writes the result; until that happens the
        // value is still the discarded one.
        QTRY_VERIFY(!cerradaCon->is_discarded());
        QCOMPARE(*cerradaCon, Json(cambiado));
    }
};

// Generates main for this class alone, so each of these test files builds into its own executable.
QTEST_MAIN(PruebaPlazos)
#include "prueba_plazos.moc"
