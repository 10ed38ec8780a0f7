// E-mail campaigns: which buttons a campaign offers, unsaved edits saved before the server acts on the
// campaign, approval confirmed with the audience counted after the save, and scheduling pickers.
#include <QtTest>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "pantalla_prueba.h"
#include "paginas.h"
#include "reloj.h"
#include "pantallas/marketing/email_campanas.h"
#include "pantallas/marketing/redes_mas.h"
#include "soporte.h"
#include "widgets/campo_mensaje.h"

namespace {

// The 103 and the 7 must match the ids that initTestCase() gives the page; otherwise its requests
// would go to paths with no scripted answer.
const QString kRutaCampana = QStringLiteral("/servicios/103/email/campanas/7");

// Builds the answer for one campaign. The audience count and the list of audiences sit beside
// `campana`, not inside it. The preheader, body and button fields are left out on purpose of the
// defaults, so a save must send them as empty strings.
Json campanaPrueba(const QString& estado, bool editable, int destinatarios = 5)
{
    return Json{{"campana", Json{{"nombre", "Roscón"}, {"asunto", "Ya llega"}, {"estado", estado.toStdString()}, {"estado_texto", "Borrador"},
                                 {"editable", editable}, {"segmento", "todos"}, {"total", 0}}},
                {"segmentos", Json{{"todos", "Todos"}, {"clientes", "Clientes"}}},
                {"destinatarios", destinatarios}};
}

// botonesVisibles() reports in this order, so the expected lists in botones_data() have to follow
// it too, or the comparison fails with the right buttons.
const QStringList kBotonesCampana{"campana-guardar", "campana-ia", "campana-prueba", "campana-aprobar", "campana-programar",
                                  "campana-pausar", "campana-reanudar", "campana-cancelar", "campana-borrar"};

// Walks the known names and keeps those the page has. A button whose name is not in the list goes
// unnoticed, so a new one has to be added there.
QStringList botonesVisibles(PantallaPrueba& p)
{
    QStringList r;
    for (const QString& n : kBotonesCampana)
        if (p.control<QPushButton>(n))
            r << n;
    return r;
}

// The page is opened by its registered name, and `puede` reaches the constructor through the
// arguments that the factory reads.
void abrirCampana(PantallaPrueba& p, bool puede = true)
{
    p.abrir(QStringLiteral("PruebaCampanaEmail"), Json{{"puede", puede}});
}

// Waits for a dialog and returns null if the time runs out, so callers must check the pointer
// before using it. QVERIFY cannot do this here, as it leaves with a bare return and this function
// returns a value.
QDialog* esperarDialogoPrueba(PantallaPrueba& p, const QString& nombre)
{
    if (!QTest::qWaitFor([&] { return p.dialogo(nombre) != nullptr; }))
        return nullptr;
    return p.dialogo(nombre);
}

} // namespace

class PruebaCampanasEmail : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before any test. It registers a page name of the test's own whose factory fixes
    // the service and the campaign, leaving only the permission to the arguments.
    void initTestCase()
    {
        registrarPagina(QStringLiteral("PruebaCampanaEmail"), [](Api* api, const Json&, const Json& a) -> Pagina* {
            return new EmailCampanaPagina(api, 103, 7, json::verdad(a, "puede"));
        });
    }
    // Runs after each test, also after a failed one, so the fixed date of
    // programarMandaElMomento() cannot reach the tests that follow.
    void cleanup() { ponerReloj({}); }

    // Permission comes first, then the state, and `editable` decides on the actions that change or
    // approve the text.
    void botones_data()
    {
        QTest::addColumn<bool>("puede");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QStringList>("botones");
        // Without permission there are no buttons, even on an editable draft, where they would
        // otherwise be most numerous.
        QTest::newRow("sin permiso") << false << true << "borrador" << QStringList{};
        QTest::newRow("borrador") << true << true << "borrador"
                                  << QStringList{"campana-guardar", "campana-ia", "campana-prueba", "campana-aprobar", "campana-programar", "campana-borrar"};
        // A draft that cannot be edited loses saving, the AI, approving and scheduling, but can
        // still be tested and deleted.
        QTest::newRow("borrador no editable") << true << false << "borrador" << QStringList{"campana-prueba", "campana-borrar"};
        QTest::newRow("programada") << true << false << "programada" << QStringList{"campana-prueba", "campana-pausar", "campana-cancelar"};
        QTest::newRow("enviando") << true << false << "enviando" << QStringList{"campana-prueba", "campana-pausar", "campana-cancelar"};
        // Against the two rows above, only pause turns into resume; cancelling stays.
        QTest::newRow("pausada") << true << false << "pausada" << QStringList{"campana-prueba", "campana-reanudar", "campana-cancelar"};
        QTest::newRow("enviada") << true << false << "enviada" << QStringList{"campana-prueba"};
    }
    void botones()
    {
        QFETCH(bool, puede);
        QFETCH(bool, editable);
        QFETCH(QString, estado);
        QFETCH(QStringList, botones);
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaCampana, Guion::json(campanaPrueba(estado, editable)));
        abrirCampana(p, puede);
        // The figures appear once the campaign has loaded. Without this wait the row that expects
        // no buttons would pass on an empty page.
        QTRY_VERIFY(p.control(QStringLiteral("campana-cifras")));
        QCOMPARE(botonesVisibles(p), botones);
        // The subject needs both conditions: an editable draft is still read-only without
        // permission.
        QCOMPARE(p.control<QLineEdit>(QStringLiteral("campana-asunto"))->isEnabled(), puede && editable);
        QVERIFY(p.soltar());
    }

    // A changed audience can change the count: the confirmation asks with the count after the save.
    void aprobarGuardaRecuentaYAprueba()
    {
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaCampana, Guion::json(campanaPrueba("borrador", true, 5)));
        p.servidor().responderApi("POST", kRutaCampana, Guion::json(Json::object()));
        p.servidor().responderApi("POST", kRutaCampana + QStringLiteral("/aprobar"), Guion::json(Json{{"message", "En marcha."}}));
        abrirCampana(p);
        QTRY_VERIFY(p.control<QLineEdit>(QStringLiteral("campana-asunto")));
        // The spaces around the text are there to be trimmed: the saved body below must hold
        // "Nuevo asunto".
        p.control<QLineEdit>(QStringLiteral("campana-asunto"))->setText(QStringLiteral("  Nuevo asunto "));
        // Scripted after the first load, so the page already holds 5 and can only learn the 42 by
        // asking again. That makes the dialog's title proof that the count came after the save.
        p.servidor().responderApi("GET", kRutaCampana, Guion::json(campanaPrueba("borrador", true, 42)));
        p.control<QPushButton>(QStringLiteral("campana-aprobar"))->click();
        QDialog* d = esperarDialogoPrueba(p, QStringLiteral("confirmar"));
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("¿Aprobar y mandar a 42 personas?"));
        // One GET from opening and one for the new count; the approval itself must wait for the
        // answer to the dialog.
        QCOMPARE(p.servidor().recibidasDe("GET", kRutaCampana).size(), 2);
        QVERIFY(p.servidor().recibidasDe("POST", kRutaCampana + QStringLiteral("/aprobar")).isEmpty());
        // The body is compared byte for byte, so the order of the keys is part of the check, as
        // are the empty strings for fields the server never sent.
        QCOMPARE(p.servidor().recibidasDe("POST", kRutaCampana).first().cuerpo,
                 QByteArray(R"({"nombre":"Roscón","asunto":"Nuevo asunto","preheader":"","cuerpo":"","boton_texto":"","boton_url":"","segmento":"todos"})"));
        d->findChild<QPushButton*>(QStringLiteral("si"))->click();
        QTRY_COMPARE(p.aviso(), QStringLiteral("En marcha."));
        // Approving at once sends an empty object; a scheduled approval adds `cuando`.
        QCOMPARE(p.servidor().recibidasDe("POST", kRutaCampana + QStringLiteral("/aprobar")).first().cuerpo, QByteArray("{}"));
        QVERIFY(p.soltar());
    }

    // A refused save must stop the chain: the server's message is shown, no dialog opens and no
    // approval is sent. Nothing was edited here, so it also shows that approving saves even an
    // untouched campaign.
    void aprobarConGuardadoFallidoNoAprueba()
    {
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaCampana, Guion::json(campanaPrueba("borrador", true)));
        p.servidor().responderApi("POST", kRutaCampana, Guion::json(Json{{"message", "Asunto muy largo"}}, 422));
        abrirCampana(p);
        QTRY_VERIFY(p.control<QPushButton>(QStringLiteral("campana-aprobar")));
        p.control<QPushButton>(QStringLiteral("campana-aprobar"))->click();
        QTRY_COMPARE(p.aviso(), QStringLiteral("Asunto muy largo"));
        QVERIFY(!p.dialogo(QStringLiteral("confirmar")));
        QVERIFY(p.servidor().recibidasDe("POST", kRutaCampana + QStringLiteral("/aprobar")).isEmpty());
        QVERIFY(p.soltar());
    }

    // The server rewrites what it holds: edits on screen are saved first, an untouched campaign is not.
    void reescribirGuardaSoloSiCambio_data()
    {
        QTest::addColumn<QString>("asunto");
        QTest::addColumn<int>("guardados");
        // The test still calls setText(), with the text already there, so setting the same words
        // must not count as an edit.
        QTest::newRow("sin cambios") << QStringLiteral("Ya llega") << 0;
        QTest::newRow("asunto cambiado") << QStringLiteral("Otro") << 1;
    }
    void reescribirGuardaSoloSiCambio()
    {
        QFETCH(QString, asunto);
        QFETCH(int, guardados);
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaCampana, Guion::json(campanaPrueba("borrador", true)));
        p.servidor().responderApi("POST", kRutaCampana, Guion::json(Json::object()));
        p.servidor().responderApi("POST", kRutaCampana + QStringLiteral("/ia"), Guion::json(Json::object()));
        abrirCampana(p);
        QTRY_VERIFY(p.control<QLineEdit>(QStringLiteral("campana-asunto")));
        p.control<QLineEdit>(QStringLiteral("campana-asunto"))->setText(asunto);
        p.control<QPushButton>(QStringLiteral("campana-ia"))->click();
        // The page loads the campaign again once the rewrite is done, so the second GET marks the
        // end of the chain and the counts of POSTs below are final.
        QTRY_COMPARE(p.servidor().recibidasDe("GET", kRutaCampana).size(), 2);
        QCOMPARE(p.servidor().recibidasDe("POST", kRutaCampana).size(), guardados);
        QCOMPARE(p.servidor().recibidasDe("POST", kRutaCampana + QStringLiteral("/ia")).size(), 1);
        // The rewrite's answer had no message, so the generic notice appears.
        QCOMPARE(p.aviso(), QStringLiteral("Hecho."));
        QVERIFY(p.soltar());
    }

    // Dismissing either picker of "Aprobar y programar" saves nothing and sends nothing.
    void programarCancelado_data()
    {
        QTest::addColumn<bool>("enElDia");
        QTest::newRow("día") << true;
        QTest::newRow("hora") << false;
    }
    void programarCancelado()
    {
        QFETCH(bool, enElDia);
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaCampana, Guion::json(campanaPrueba("borrador", true)));
        p.servidor().responderApi("POST", kRutaCampana, Guion::json(Json::object()));
        abrirCampana(p);
        QTRY_VERIFY(p.control<QPushButton>(QStringLiteral("campana-programar")));
        p.control<QPushButton>(QStringLiteral("campana-programar"))->click();
        QDialog* dia = esperarDialogoPrueba(p, QStringLiteral("selector-dia"));
        QVERIFY(dia);
        // One row dismisses the first picker; the other accepts the day and dismisses the hour,
        // which only opens after the day is accepted.
        if (enElDia) {
            dia->reject();
        } else {
            dia->accept();
            QDialog* hora = esperarDialogoPrueba(p, QStringLiteral("selector-hora"));
            QVERIFY(hora);
            hora->reject();
        }
        QTRY_VERIFY(p.dialogos().isEmpty());
        // Lets the events still pending run, so that a request sent just after the picker closed
        // would be seen by the checks below.
        QTest::qWait(0);
        QVERIFY(p.servidor().recibidasDe("POST", kRutaCampana).isEmpty());
        QVERIFY(p.servidor().recibidasDe("POST", kRutaCampana + QStringLiteral("/aprobar")).isEmpty());
        QVERIFY(p.soltar());
    }

    // Tomorrow is the next calendar day, also across the spring clock change.
    void programarMandaElMomento()
    {
        // Fixed before the page opens, as both pickers take their starting values from this clock.
        // In a zone that moves its clocks that night, adding 24 hours to 22:30 would land on
        // 23:30.
        ponerReloj([] { return QDateTime(QDate(2026, 3, 28), QTime(22, 30, 41)); });
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaCampana, Guion::json(campanaPrueba("borrador", true)));
        p.servidor().responderApi("POST", kRutaCampana, Guion::json(Json::object()));
        p.servidor().responderApi("POST", kRutaCampana + QStringLiteral("/aprobar"), Guion::json(Json::object()));
        abrirCampana(p);
        QTRY_VERIFY(p.control<QPushButton>(QStringLiteral("campana-programar")));
        p.control<QPushButton>(QStringLiteral("campana-programar"))->click();
        QDialog* dia = esperarDialogoPrueba(p, QStringLiteral("selector-dia"));
        QVERIFY(dia);
        dia->accept();
        QDialog* hora = esperarDialogoPrueba(p, QStringLiteral("selector-hora"));
        QVERIFY(hora);
        hora->accept();
        // After the two pickers the approval goes out with no further question, and the save is
        // sent with it even though nothing was edited.
        QTRY_COMPARE(p.servidor().recibidasDe("POST", kRutaCampana + QStringLiteral("/aprobar")).size(), 1);
        QCOMPARE(p.servidor().recibidasDe("POST", kRutaCampana).size(), 1);
        // Both pickers were accepted untouched, so this is their starting value: the day after the
        // 28th at 22:30, with the 41 seconds dropped.
        QCOMPARE(p.servidor().recibidasDe("POST", kRutaCampana + QStringLiteral("/aprobar")).first().cuerpo,
                 QByteArray(R"({"cuando":"2026-03-29 22:30"})"));
        QVERIFY(p.soltar());
    }

    // "Nueva" opens the campaign the AI wrote, and the list loads again after it, also when none came.
    void nuevaAbreYRecarga_data()
    {
        QTest::addColumn<Json>("respuesta");
        QTest::addColumn<QString>("aviso");
        // The first answer brings an id and so a page to open; the second has only a message,
        // which is shown, and the list stays on top.
        QTest::newRow("con campaña") << Json{{"campana", Json{{"id", 7}}}} << QStringLiteral("Campaña creada.");
        QTest::newRow("sin campaña") << Json{{"message", "Sin cupo este mes."}} << QStringLiteral("Sin cupo este mes.");
    }
    void nuevaAbreYRecarga()
    {
        QFETCH(Json, respuesta);
        QFETCH(QString, aviso);
        PantallaPrueba p;
        p.servidor().responderApi("GET", QStringLiteral("/servicios/103/email"), Guion::json(Json{{"campanas", Json::array()}}));
        p.servidor().responderApi("POST", QStringLiteral("/servicios/103/email/campanas"), Guion::json(respuesta));
        // Needed by the first row only: the page that opens asks for campaign 7, the id given in
        // the answer.
        p.servidor().responderApi("GET", kRutaCampana, Guion::json(campanaPrueba("borrador", true)));
        p.abrir(QStringLiteral("EmailCampanasPagina"), Json{{"servicio", 103}, {"puede", true}});
        QTRY_VERIFY(p.control<QPushButton>(QStringLiteral("campanas-nueva")));
        p.control<QPushButton>(QStringLiteral("campanas-nueva"))->click();
        QDialog* d = esperarDialogoPrueba(p, QString());
        QVERIFY(d);
        QLineEdit* linea = d->findChild<QLineEdit*>();
        // The prompt may hold a single-line or a multi-line field, and the test fills whichever it
        // finds.
        if (linea)
            linea->setText(QStringLiteral(" Roscón "));
        else
            d->findChild<QPlainTextEdit*>()->setPlainText(QStringLiteral(" Roscón "));
        d->accept();
        // value(0) gives an empty string while there are no notices, so the wait can go on where
        // an index would fail.
        QTRY_COMPARE(p.avisos().value(0), aviso);
        QCOMPARE(p.servidor().recibidasDe("POST", QStringLiteral("/servicios/103/email/campanas")).first().cuerpo,
                 QByteArray(R"({"tema":"Roscón","ia":true})"));
        // While the new campaign is open the list has been asked for only once: its reload waits
        // until that page closes. Without a campaign there is nothing to close and the reload
        // comes by itself.
        if (respuesta.contains("campana")) {
            QTRY_VERIFY(p.control(QStringLiteral("campana-cifras")));
            QCOMPARE(p.servidor().recibidasDe("GET", QStringLiteral("/servicios/103/email")).size(), 1);
            QCOMPARE(p.arriba()->objectName(), QStringLiteral("EmailCampanaPagina"));
            p.arriba()->cerrar();
        }
        QTRY_COMPARE(p.servidor().recibidasDe("GET", QStringLiteral("/servicios/103/email")).size(), 2);
        QVERIFY(p.soltar());
    }

    // An audience the server's list does not name shows as itself, since a save sends it back.
    void segmentoDesconocidoSeMuestra()
    {
        Json datos = campanaPrueba("borrador", true);
        // "vip" is not among the `segmentos` that campanaPrueba() sends, so the box has no label
        // for it.
        datos["campana"]["segmento"] = "vip";
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaCampana, Guion::json(datos));
        p.servidor().responderApi("POST", kRutaCampana, Guion::json(Json::object()));
        abrirCampana(p);
        QTRY_VERIFY(p.control<QComboBox>(QStringLiteral("campana-segmento")));
        auto* aQuien = p.control<QComboBox>(QStringLiteral("campana-segmento"));
        QCOMPARE(aQuien->currentText(), QStringLiteral("vip"));
        p.control<QPushButton>(QStringLiteral("campana-guardar"))->click();
        QTRY_COMPARE(p.aviso(), QStringLiteral("Guardada."));
        // `segmento` is the last key of the body, so checking the end is enough. Had the box
        // fallen back to a listed audience, saving would have quietly changed who gets the e-mail.
        QVERIFY(p.servidor().recibidasDe("POST", kRutaCampana).first().cuerpo.endsWith(R"("segmento":"vip"})"));
        QVERIFY(p.soltar());
    }

    // The body starts one line high and grows with its text up to ten lines.
    void cuerpoCreceConElTexto()
    {
        Json datos = campanaPrueba("borrador", true);
        datos["campana"]["cuerpo"] = "Hola";
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaCampana, Guion::json(datos));
        abrirCampana(p);
        QTRY_VERIFY(p.control<QPlainTextEdit>(QStringLiteral("campana-cuerpo")));
        auto* cuerpo = p.control<QPlainTextEdit>(QStringLiteral("campana-cuerpo"));
        // The height is compared only once the field is on screen, since before that the layout
        // has not given it its final size.
        QTRY_VERIFY(cuerpo->isVisible());
        QTRY_COMPARE(cuerpo->height(), altoDeLineas(cuerpo, 1));
        // Fourteen lines are more than the ten allowed, so the height must stop at ten and not
        // follow the text.
        cuerpo->setPlainText(QStringList(14, QStringLiteral("línea")).join(QLatin1Char('\n')));
        QTRY_COMPARE(cuerpo->height(), altoDeLineas(cuerpo, 10));
        QVERIFY(p.soltar());
    }

    // The page closes while its load is still waiting for an answer that never comes. The test
    // first waits for the server to receive the request, since closing any earlier would not cover
    // that case.
    void cerradaConCargaColgada()
    {
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaCampana, Guion::colgado());
        abrirCampana(p);
        QTRY_COMPARE(p.servidor().recibidasDe("GET", kRutaCampana).size(), 1);
        QVERIFY(p.cerrar());
        QVERIFY(p.soltar());
        QVERIFY(p.sueltos().isEmpty());
    }
};

// This makes a second main(), so the two test files have to be built as separate programs.
QTEST_MAIN(PruebaCampanasEmail)
#include "prueba_campanas_email.moc"
