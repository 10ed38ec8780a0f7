// A project's budget against ServidorPrueba: the card's lines and its small line, the acceptance that
// leads to signing, and the editor (its opening lines, the total, the saved body as sent for typed
// amounts and validities, and the dictation turned into lines by a scripted answer).
#include <QtTest>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "datos_prueba.h"
#include "idioma.h"
#include "paginas_falsas.h"
#include "pantalla_prueba.h"
#include "pantalla_servicio.h"
#include "pantallas/servicio/presupuesto.h"
#include "soporte.h"
#include "widgets/campo_mensaje.h"

namespace {

// The co_return makes this a coroutine, which gives the reload callback the Task type its caller
// expects. The counter is reached through a raw pointer, so it must outlive the page that holds
// the callback.
QCoro::Task<> recargaPresupuesto(int* veces)
{
    ++*veces;
    co_return;
}

} // namespace

// Each test runs against its own screen and server, built in init and released in cleanup, while
// the fake pages are shared by the whole run. Answers are scripted on the server before the click
// that needs them. The tests then read back three things: the widgets, the notice and the body the
// server received.
class PruebaPresupuesto : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;
    // Created once in initTestCase and kept for every test, unlike the screen, so what it recorded
    // has to be cleared between tests.
    std::unique_ptr<PaginasFalsas> falsas;
    int recargas = 0;

    // Opens the editor for service 7, the same id that appears in the request paths below. The
    // cast gives null if the page opened is not an EditorPresupuesto, which is why callers check
    // the result before using it.
    EditorPresupuesto* editor(const Json& presupuesto = Json::object(), const Json& notas = nullptr, const Json& calculadora = nullptr)
    {
        return qobject_cast<EditorPresupuesto*>(p->abrir(
            QStringLiteral("EditorPresupuesto"),
            objeto({{"id", 7}, {"presupuesto", presupuesto}, {"notas_presupuesto", notas}, {"calculadora", calculadora}}),
            PantallaPrueba::equipo()));
    }
    // Counts only fields on display, since findChildren also returns hidden ones. A row that has
    // left the screen but still exists as a child would otherwise upset the row counts and the
    // indexes used by the tests.
    QList<QLineEdit*> campos(QWidget* en, const QString& nombre) const
    {
        QList<QLineEdit*> r;
        for (QLineEdit* l : en->findChildren<QLineEdit*>(nombre))
            if (l->isVisible())
                r << l;
        return r;
    }

private Q_SLOTS:
    void initTestCase() { falsas = std::make_unique<PaginasFalsas>(QStringList{QStringLiteral("FirmarPresupuesto")}); }
    void init()
    {
        p = std::make_unique<PantallaPrueba>();
        // The acceptance test compares the full list of opened names, so a page left over from an
        // earlier test would break it.
        falsas->olvidar();
        // QtTest runs all the tests on one object, so members keep their values from one test to
        // the next unless reset here.
        recargas = 0;
    }
    // QtTest calls this after a failed test too, so the screen is released even when a check
    // returns early.
    void cleanup() { soltarPantalla(p); }

    void lineaPequena_data()
    {
        QTest::addColumn<Json>("presupuesto");
        QTest::addColumn<QString>("linea");
        QTest::newRow("sin nada") << Json::object() << QStringLiteral("50\u00A0% al aceptarlo y el resto a la entrega.");
        // The percentage keeps its decimal point (30.5), unlike amounts, which are shown with a
        // comma. The date loses its year.
        QTest::newRow("validez y porcentaje") << objeto({{"valido_hasta", "2027-01-20"}, {"porcentaje_inicio", 30.5}})
                                              << QStringLiteral("Válido hasta el 20/01 · 30.5\u00A0% al aceptarlo y el resto a la entrega.");
        // Acceptance wins over the validity date: the row carries both, yet only "Aceptado." is
        // shown.
        QTest::newRow("aceptado") << objeto({{"aceptado_at", "2026-11-02T10:00:00+01:00"}, {"valido_hasta", "2027-01-20"}})
                                  << QStringLiteral("Aceptado.");
    }
    void lineaPequena()
    {
        QFETCH(Json, presupuesto);
        QFETCH(QString, linea);
        QCOMPARE(Presupuesto::lineaPequena(presupuesto), linea);
    }

    void tarjeta()
    {
        // The data already has a line, but the preparing flag takes precedence: the card shows the
        // notice and no total. The callback is left empty because nothing here triggers a reload.
        Presupuesto preparando(p->api(), 7, objeto({{"preparando", true}, {"lineas", Json::array({objeto({{"concepto", "Web"}})})}}), {});
        QVERIFY(preparando.findChild<QLabel*>(QStringLiteral("preparando")));
        QVERIFY(!preparando.findChild<QLabel*>(QStringLiteral("total-presupuesto")));

        auto* pagina = p->abrir(QStringLiteral("Vacía"));
        auto* card = new Presupuesto(p->api(), 7,
                                     objeto({{"lineas", Json::array({objeto({{"concepto", "Web"}, {"importe", 1200}})})}, {"total", 1200},
                                             {"se_puede_aceptar", true}, {"porcentaje_inicio", 40}}),
                                     [this] { return recargaPresupuesto(&recargas); });
        pagina->ponerContenido(card);
        QCOMPARE(card->findChild<QLabel*>(QStringLiteral("total-presupuesto"))->text(), QStringLiteral("1.200\u00A0€"));
        QVERIFY(!card->findChild<QPushButton*>(QStringLiteral("ver-presupuesto")));
        // isVisible also depends on the ancestors being shown, so the card has to be placed in an
        // open page first, and the check is retried until it is.
        QTRY_VERIFY(card->findChild<QPushButton*>(QStringLiteral("aceptar-presupuesto"))->isVisible());
        card->findChild<QPushButton*>(QStringLiteral("aceptar-presupuesto"))->click();
        QTRY_COMPARE(falsas->nombres(), QStringList{QStringLiteral("FirmarPresupuesto")});
        // The signing page receives the service id given to the card, plus the total and the
        // starting percentage from the budget data: 1200 and 40.
        QCOMPARE(falsas->abiertas().last().args, objeto({{"id", 7}, {"total", 1200.0}, {"porcentaje", 40}}));
        // Closing the fake page with true plays the part of a completed signing. The card must
        // answer by running its reload callback exactly once.
        falsas->abiertas().last().pagina->cerrar(true);
        QTRY_COMPARE(recargas, 1);
    }

    void lineasAlAbrir()
    {
        using Lineas = QList<QPair<QString, QString>>;
        // Saved amounts become editable Spanish text without padding zeros: 49.9 turns into "49,9"
        // and 300.0 into "300".
        QCOMPARE(EditorPresupuesto::lineasIniciales(objeto({{"lineas", Json::array({objeto({{"concepto", "Web"}, {"importe", 49.9}}),
                                                                                      objeto({{"concepto", "Fotos"}, {"importe", 300.0}})})}}),
                                                    Json::array()),
                 (Lineas{{"Web", "49,9"}, {"Fotos", "300"}}));
        // With no saved lines the calculator's items are used, but the one with a period is left
        // out: of "Diseño" at 300 and a monthly "Cuota" at 49, only the first becomes a line.
        const Json calculadora = Json::array({objeto({{"concepto", "Diseño"}, {"importe", 300}}),
                                              objeto({{"concepto", "Cuota"}, {"importe", 49}, {"periodo", "mes"}})});
        QCOMPARE(EditorPresupuesto::lineasIniciales(Json::object(), calculadora), (Lineas{{"Diseño", "300"}}));
        // With neither source there is still one blank line to type in. The saving tests count on
        // that first row.
        QCOMPARE(EditorPresupuesto::lineasIniciales(Json::object(), Json()), (Lineas{{"", ""}}));
    }

    // The saved body: lines with a concept (every typed amount read as Spanish), the note, the days.
    void guardado_data()
    {
        // Each row gives two amounts: the first goes to the line with a concept, the second to the
        // line without one. The total therefore covers both, while the body holds only the first.
        QTest::addColumn<QStringList>("importes");
        QTest::addColumn<QString>("dias");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QByteArray>("cuerpo");
        // The point groups thousands and the comma marks decimals, so "1.234,50" is 1234.5. Adding
        // the second line's 100 gives a total of 1.334,50, though that line is not saved.
        QTest::newRow("miles y coma") << QStringList{"1.234,50", "100"} << "45" << "Total: 1.334,50\u00A0€"
                                      << QByteArray(R"({"lineas":[{"concepto":"Web","importe":1234.5}],"nota":"Gracias","dias":45,"enviar":true})");
        // Blanks and the euro sign are ignored, "x" adds nothing to the total, and " 7 " is read
        // as 7 days.
        QTest::newRow("con euro y blancos") << QStringList{"1 234,50\u00A0€", "x"} << " 7 " << "Total: 1.234,50\u00A0€"
                                            << QByteArray(R"({"lineas":[{"concepto":"Web","importe":1234.5}],"nota":"Gracias","dias":7,"enviar":true})");
        // A point followed by a single digit is taken as a decimal, so "1234.5" is not read as
        // 12345. "4,5" is not a whole number of days, so 30 is sent.
        QTest::newRow("punto decimal, días con coma") << QStringList{"1234.5", ""} << "4,5" << "Total: 1.234,50\u00A0€"
                                                      << QByteArray(R"({"lineas":[{"concepto":"Web","importe":1234.5}],"nota":"Gracias","dias":30,"enviar":true})");
        // An unreadable amount counts as zero but does not drop the line, because the concept is
        // what decides whether it is saved. Empty days also give 30.
        QTest::newRow("letras, días vacíos") << QStringList{"mucho", "20"} << "" << "Total: 20\u00A0€"
                                             << QByteArray(R"({"lineas":[{"concepto":"Web","importe":0.0}],"nota":"Gracias","dias":30,"enviar":true})");
    }
    void guardado()
    {
        QFETCH(QStringList, importes);
        QFETCH(QString, dias);
        QFETCH(QString, total);
        QFETCH(QByteArray, cuerpo);
        p->servidor().responderApi("POST", "/servicios/7/presupuesto", Guion::json(objeto({{"ok", true}, {"message", "Enviado al cliente."}})));
        EditorPresupuesto* ed = editor();
        QVERIFY(ed);
        ed->findChild<QPushButton*>(QStringLiteral("otra-linea"))->click();
        // Wait for the second row before collecting the fields, since both lists are read once and
        // then indexed by row.
        QTRY_COMPARE(campos(ed, QStringLiteral("concepto")).size(), 2);
        QList<QLineEdit*> conceptos = campos(ed, QStringLiteral("concepto"));
        QList<QLineEdit*> cantidades = campos(ed, QStringLiteral("importe"));
        conceptos[0]->setText(QStringLiteral(" Web "));
        cantidades[0]->setText(importes[0]);
        cantidades[1]->setText(importes[1]); // no concept: counted, not saved
        // Compared without retrying: the total must already be up to date when setText returns.
        QCOMPARE(ed->findChild<QLabel*>(QStringLiteral("total"))->text(), total);
        ed->findChild<QPlainTextEdit*>(QStringLiteral("nota"))->setPlainText(QStringLiteral(" Gracias "));
        ed->findChild<QLineEdit*>(QStringLiteral("dias"))->setText(dias);
        ed->findChild<QPushButton*>(QStringLiteral("guardar-enviar"))->click();
        QTRY_COMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/servicios/7/presupuesto")).size(), 1);
        // A byte-for-byte comparison, so key order and number format count too (1234.5, 0.0). It
        // also shows that the blanks around "Web" and "Gracias" are trimmed.
        QCOMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/servicios/7/presupuesto")).first().cuerpo, cuerpo);
        // A successful save closes the page, so the editor pointer must not be used from here on.
        QTRY_VERIFY(!p->pagina());
        QTRY_COMPARE(p->aviso(), QStringLiteral("Enviado al cliente."));
    }

    void sinLineasYFallo()
    {
        p->servidor().responderApi("POST", "/servicios/7/presupuesto", Guion::json(objeto({{"ok", false}, {"message", "Falta el cliente."}}), 422));
        EditorPresupuesto* ed = editor();
        QVERIFY(ed);
        // Removing the only line leaves none. No blank row takes its place, and the total drops to
        // zero.
        ed->findChild<QToolButton*>(QStringLiteral("quitar-linea"))->click();
        QTRY_VERIFY(campos(ed, QStringLiteral("concepto")).isEmpty());
        QCOMPARE(ed->findChild<QLabel*>(QStringLiteral("total"))->text(), QStringLiteral("Total: 0\u00A0€"));
        ed->findChild<QPushButton*>(QStringLiteral("guardar-borrador"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Falta el cliente."));
        // An empty list of lines is still sent. The draft button differs from the sending one by
        // "enviar":false, and the untouched validity field gives 30 days.
        QCOMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/servicios/7/presupuesto")).first().cuerpo,
                 QByteArray(R"({"lineas":[],"nota":"","dias":30,"enviar":false})"));
        // After a failure the page stays open and the button works again, so the user can correct
        // the budget and retry.
        QVERIFY(p->pagina());
        QVERIFY(ed->findChild<QPushButton*>(QStringLiteral("guardar-borrador"))->isEnabled());
    }

    void dictadoALineas()
    {
        p->servidor().responderApi("POST", "/servicios/7/presupuesto/dictar",
                                   Guion::json(objeto({{"ok", true},
                                                       {"lineas", Json::array({objeto({{"concepto", "Tienda online"}, {"importe", 1200}, {"origen", "dicho"}}),
                                                                               objeto({{"concepto", "Fotos"}, {"importe", 0}, {"origen", "revisar"}})})},
                                                       {"nota", "Plazo de un mes"}})));
        // The notes make the dictation box visible from the start, and the note already written is
        // there to see whether the dictated one replaces it.
        EditorPresupuesto* ed = editor(objeto({{"nota", "Ya escrita"}}), "Tien", Json::array());
        QVERIFY(ed);
        QVERIFY(ed->findChild<QPlainTextEdit*>(QStringLiteral("dictado"))->isVisible()); // notes: open at start
        // Two lines with nothing dictated (its two-line example shows whole), growing to eight.
        auto* dictado = ed->findChild<QPlainTextEdit*>(QStringLiteral("dictado"));
        QTRY_COMPARE(dictado->height(), altoDeLineas(dictado, 2));
        dictado->setPlainText(QStringLiteral("Una web"));
        QTRY_COMPARE(dictado->height(), altoDeLineas(dictado, 2));
        dictado->setPlainText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9\n10"));
        QTRY_COMPARE(dictado->height(), altoDeLineas(dictado, 8));
        dictado->clear();
        ed->findChild<QPushButton*>(QStringLiteral("pasar-a-lineas"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Dicta o escribe primero el presupuesto."));
        // An empty dictation stops at the notice, with no request sent.
        QVERIFY(p->servidor().recibidasDe("POST", QStringLiteral("/servicios/7/presupuesto/dictar")).isEmpty());

        ed->findChild<QPlainTextEdit*>(QStringLiteral("dictado"))->setPlainText(QStringLiteral("  Tiend  "));
        ed->findChild<QPushButton*>(QStringLiteral("pasar-a-lineas"))->click();
        // The count comes from the lines returned without an amount: "Fotos" arrives with 0 and
        // "Tienda online" with 1200, so one is missing.
        QTRY_COMPARE(p->aviso(), QStringLiteral("Listo. Faltan 1 importe(s) por poner: no los has dicho y no están en la tienda."));
        QCOMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/servicios/7/presupuesto/dictar")).first().cuerpo,
                 QByteArray(R"({"texto":"Tiend"})"));
        // Two rows, not three: the blank opening line is replaced by the dictated ones.
        QTRY_COMPARE(campos(ed, QStringLiteral("concepto")).size(), 2);
        QCOMPARE(campos(ed, QStringLiteral("concepto"))[0]->text(), QStringLiteral("Tienda online"));
        QCOMPARE(campos(ed, QStringLiteral("importe"))[0]->text(), QStringLiteral("1200"));
        // A zero amount is shown as an empty field, leaving it to be filled in.
        QCOMPARE(campos(ed, QStringLiteral("importe"))[1]->text(), QString());
        // A note that already has text is kept, and the returned "Plazo de un mes" is not used.
        // The dictation also stays as typed, blanks included, although it was sent trimmed.
        QCOMPARE(ed->findChild<QPlainTextEdit*>(QStringLiteral("nota"))->toPlainText(), QStringLiteral("Ya escrita"));
        QCOMPARE(ed->findChild<QPlainTextEdit*>(QStringLiteral("dictado"))->toPlainText(), QStringLiteral("  Tiend  "));
    }

    void cerradoMientrasGuarda()
    {
        // The answer is held back until soltar, which gives the test time to close the page with
        // the save still pending.
        p->servidor().responderApi("POST", "/servicios/7/presupuesto", Guion::json(objeto({{"ok", true}})).retenida());
        EditorPresupuesto* ed = editor();
        QVERIFY(ed);
        ed->findChild<QPushButton*>(QStringLiteral("guardar-enviar"))->click();
        QTRY_COMPARE(p->servidor().retenidas(), 1);
        // A save in progress disables the other save button as well, so a draft cannot be sent on
        // top of it.
        QVERIFY(!ed->findChild<QPushButton*>(QStringLiteral("guardar-borrador"))->isEnabled());
        QVERIFY(p->cerrar());
        p->servidor().soltar();
        // Let the late answer be handled before looking at the notice. Checked earlier, it would
        // be empty whether or not the closed page reacts.
        QVERIFY(p->entorno().esperarCalma());
        QVERIFY(p->aviso().isEmpty());
    }
};

// Supplies main with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(PruebaPresupuesto)
#include "prueba_presupuesto.moc"
