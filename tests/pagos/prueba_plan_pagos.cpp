/*
 * Tests the instalment plan card at three levels: static helpers fed with JSON snippets, whole
 * cards whose children are looked up by object name, and a card inside the navigator that opens
 * the editor and reacts to how it closes. Rows come from the matching _data slot, and Qt Test runs
 * init and cleanup around each row, so the shared fixture is prepared afresh each time, while the
 * clock is set once for the run. Expected texts are compared whole, so spacing and punctuation
 * count.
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
#include "pantalla_pagos.h"
#include "reloj.h"
#include "soporte.h"
#include "widgets/botones.h"
#include "widgets/navegador.h"
#include "widgets/texto.h"

// The instalment plan card: its texts and bar from the plan map alone, the editor opened from it.
class PruebaPlanPagos : public QObject {
    Q_OBJECT
    PantallaPagos s;

private Q_SLOTS:
    void initTestCase() { ponerReloj(ahoraPlazos); }
    void cleanupTestCase() { ponerReloj({}); }
    void init() { s.preparar(); }
    void cleanup() { s.soltar(); }

    // A paid day in local time without the year; any other day as written, whatever the zone.
    void estadoTexto_data()
    {
        QTest::addColumn<QString>("linea");
        QTest::addColumn<QString>("texto");
        // 23:30 UTC on the 5th is already the 6th only where local time is at least half an hour
        // ahead, so this row needs the test to run in such a zone.
        QTest::newRow("pagado, de noche en UTC") << R"({"estado":"pagado","fecha":"2026-11-05T23:30:00Z"})" << "Pagado 06/11";
        QTest::newRow("pagado, un día") << R"({"estado":"pagado","fecha":"2026-11-05"})" << "Pagado 05/11";
        // Without a date the prefix is followed by an empty day, so its trailing space stays in
        // the expected text.
        QTest::newRow("pagado sin fecha") << R"({"estado":"pagado"})" << "Pagado ";
        QTest::newRow("pendiente") << R"({"estado":"pendiente","fecha":"2026-12-01"})" << "Pendiente de pago";
        QTest::newRow("fallido") << R"({"estado":"fallido"})" << "Cobro rechazado";
        QTest::newRow("futuro") << R"({"estado":"futuro","fecha":"2027-01-05"})" << "Se pedirá el 05/01/2027";
        // As a moment this is 07:30 UTC on the 6th; the expected 5th shows that the written day is
        // taken without conversion.
        QTest::newRow("futuro con zona lejana") << R"({"estado":"futuro","fecha":"2027-01-05T23:30:00-08:00"})" << "Se pedirá el 05/01/2027";
        // An unknown state falls back to the wording of a future instalment, date included.
        QTest::newRow("estado desconocido") << R"({"estado":"raro","fecha":"2027-03-01"})" << "Se pedirá el 01/03/2027";
        QTest::newRow("futuro sin fecha legible") << R"({"estado":"futuro","fecha":"pronto"})" << "Se pedirá el ";
        QTest::newRow("futuro con fecha nula") << R"({"estado":"futuro","fecha":null})" << "Se pedirá el ";
        QTest::newRow("día imposible") << R"({"estado":"futuro","fecha":"2027-02-30"})" << "Se pedirá el ";
    }
    void estadoTexto()
    {
        QFETCH(QString, linea);
        QFETCH(QString, texto);
        QCOMPARE(PlanPagos::estadoTexto(json::leer(linea.toUtf8())), texto);
    }

    void fraccion_data()
    {
        QTest::addColumn<QString>("plan");
        QTest::addColumn<double>("fraccion");
        QTest::newRow("sin números") << "{}" << 0.0;
        QTest::newRow("a medias") << R"({"total":900,"pagado":300})" << 1.0 / 3;
        // 250 / 100 would be 2.5 and is held at 1; in the last row -5 / 100 is raised to 0.
        QTest::newRow("más de lo debido") << R"({"total":100,"pagado":250})" << 1.0;
        // A zero total has to give 0 before any division takes place.
        QTest::newRow("total cero") << R"({"total":0,"pagado":50})" << 0.0;
        QTest::newRow("pagado negativo") << R"({"total":100,"pagado":-5})" << 0.0;
    }
    void fraccion()
    {
        QFETCH(QString, plan);
        QFETCH(double, fraccion);
        // QCOMPARE on doubles allows a tiny relative difference, so 1/3 may be rounded, but an
        // expected 0.0 has to be met exactly.
        QCOMPARE(PlanPagos::fraccion(json::leer(plan.toUtf8())), fraccion);
    }

    // Header, automatic charging, rows with their state icon, the editable part.
    void tarjeta()
    {
        PlanPagos card(s.api(), 12, planPlazos(), {});
        QCOMPARE(card.findChild<QLabel*>(QStringLiteral("plan-pagado"))->text(), QStringLiteral("Pagado 300\u00A0€ de 900\u00A0€"));
        QCOMPARE(card.findChild<QLabel*>(QStringLiteral("plan-falta"))->text(), QStringLiteral("Faltan 600\u00A0€"));
        // The bar counts in thousandths: 300 / 900 gives 333.3, which ends as 333.
        QCOMPARE(card.findChild<QProgressBar*>(QStringLiteral("plan-barra"))->value(), 333);
        QCOMPARE(card.findChild<QLabel*>(QStringLiteral("plan-cobro-auto"))->text(),
                 QStringLiteral("Cobro automático: los plazos se cobran solos con Visa ···· 4242 (aviso 3 días antes)."));
        const QStringList iconos = {"check_circle", "schedule", "calendar_today", "calendar_today"};
        for (int i = 0; i < iconos.size(); ++i) {
            QWidget* fila = card.findChild<QWidget*>(QStringLiteral("plan-linea-") + QString::number(i));
            QVERIFY(fila);
            QCOMPARE(fila->findChild<QWidget*>(QStringLiteral("icono"))->property("icono").toString(), iconos.at(i));
        }
        QCOMPARE(card.findChild<QWidget*>(QStringLiteral("plan-linea-0"))->findChild<QLabel*>(QStringLiteral("importe"))->text(),
                 QStringLiteral("300\u00A0€"));
        // Of the 600 still owed only 400 are yet to be requested, so this figure must not be taken
        // from the one in plan-falta.
        QCOMPARE(card.findChild<QLabel*>(QStringLiteral("plan-por-pedir"))->text(),
                 QStringLiteral("Falta por pedir: 400\u00A0€. Los plazos se piden solos en su fecha (cada mañana) y al cliente le llega el aviso."));
        QVERIFY(card.findChild<QPushButton*>(QStringLiteral("plan-plazos")));
    }

    // Everything paid hides automatic charging; only a true "puede_editar" offers the editor.
    void sinEditarNiFaltar_data()
    {
        QTest::addColumn<QString>("plan");
        QTest::newRow("vacío") << R"({})";
        // cobro_auto has a value here, so the missing label cannot be put down to an absent key.
        QTest::newRow("pagado, puede_editar de texto") << R"({"total":500,"pagado":500,"falta":0,"cobro_auto":"Visa","puede_editar":"true"})";
    }
    void sinEditarNiFaltar()
    {
        QFETCH(QString, plan);
        PlanPagos card(s.api(), 12, json::leer(plan.toUtf8()), {});
        QCOMPARE(card.findChild<QLabel*>(QStringLiteral("plan-falta"))->text(), QStringLiteral("Todo pagado"));
        // findChild also returns hidden widgets, so these checks demand that the controls were not
        // created, not just that they are out of sight.
        QVERIFY(!card.findChild<QLabel*>(QStringLiteral("plan-cobro-auto")));
        QVERIFY(!card.findChild<QLabel*>(QStringLiteral("plan-por-pedir")));
        QVERIFY(!card.findChild<QPushButton*>(QStringLiteral("plan-plazos")));
    }

    // "Plazos" opens the editor with the plan; only a close with true reloads the owner.
    void editorYRecarga_data()
    {
        QTest::addColumn<bool>("cambiado");
        QTest::newRow("sin cambios") << false;
        QTest::newRow("con cambios") << true;
    }
    void editorYRecarga()
    {
        QFETCH(bool, cambiado);
        auto recargas = std::make_shared<int>(0);
        s.marco->empezar(new Pagina(QStringLiteral("Servicio")));
        // A QCoro task starts at once and nothing here suspends before the increment, so the count
        // rises during the call itself. The counter is shared between the callback and the test.
        auto* card = new PlanPagos(s.api(), 12, planPlazos(), [recargas]() -> QCoro::Task<> {
            ++*recargas;
            co_return;
        });
        s.marco->navegador()->arriba()->ponerContenido(card);
        card->findChild<QPushButton*>(QStringLiteral("plan-plazos"))->click();
        // Waits for the editor to reach the top of the navigator; the static_cast below relies on
        // this type check.
        QTRY_VERIFY(qobject_cast<PlazosPagina*>(s.marco->navegador()->arriba()));
        auto* editor = static_cast<PlazosPagina*>(s.marco->navegador()->arriba());
        QCOMPARE(json::entero(editor->plan(), "por_pedir"), std::optional<qint64>(400));
        editor->cerrar(cambiado);
        QTRY_COMPARE(s.marco->navegador()->profundidad(), 1);
        // Settles before counting: in the row without changes the expected 0 would also be met by
        // a reload that had simply not run yet.
        QVERIFY(s.calma());
        QCOMPARE(*recargas, cambiado ? 1 : 0);
    }
};

// Supplies main with the application object that widgets need; the .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(PruebaPlanPagos)
#include "prueba_plan_pagos.moc"
