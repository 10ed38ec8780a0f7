/*
 * Checks how the agent chat keeps itself up to date by repeated reads and how the user acts on it,
 * with a scripted server in place of the real one. The message model is tested first by itself,
 * then through the page, where each tick asks for what came after the last message shown. Two
 * requests share the page: the chat read and the list of confirmations, and the end of the
 * thinking state links them by reloading the second. Answers are queued, held back or left hanging
 * so that a test can stop between a request and its reply. Scripts must be in place before the
 * page opens, since opening it already sends requests.
 */
#include <QtTest>
#include <QAbstractItemView>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QPushButton>
#include <QToolButton>

#include "api.h"
#include "ids_ilegibles.h"
#include "pantalla_prueba.h"
#include "pantallas/asistente/burbujas.h"
#include "pantallas/asistente/consumo_ia.h"
#include "pantallas/asistente/ecosistema_chat.h"
#include "soporte.h"

namespace {

// Makes one message whose text follows from its id, so a list of texts shows which ids arrived and
// in what order. Passing a null date leaves the key out instead of sending a null.
Json mensajeChat(qint64 id, const char* de = "orsen", const char* fecha = "2026-12-15T08:05:00Z")
{
    Json m = {{"id", id}, {"de", de}, {"texto", "Mensaje " + std::to_string(id)}};
    if (fecha)
        m["fecha"] = fecha;
    return m;
}

// Wraps messages in the shape of a chat read. The thinking flag travels with each read, so by
// default a read tells the page that nobody is thinking.
Json lecturaChat(Json mensajes, bool pensando = false)
{
    return {{"mensajes", std::move(mensajes)}, {"pensando", pensando}};
}

// Reads the rows through the model's default display role, as a view would, and not from its
// internal storage.
QStringList textosDe(const ModeloChat* m)
{
    QStringList r;
    for (int i = 0; i < m->rowCount(); ++i)
        r << m->index(i).data().toString();
    return r;
}

} // namespace

// The chat with the agent platform: the cursor and merge of reads, a slow read that keeps the ticks
// from piling up, a send that adds nothing by itself, the thinking line, the confirmations and their
// money warning, and the page closed while a read hangs.
class PruebaChatEcosistema : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;
    // Valid from abrir() until the screen is released; the screen fixture has control of its
    // lifetime, not this class.
    ChatEcosistemaPagina* pagina = nullptr;

    // A long period: the test drives the ticks itself.
    ChatEcosistemaPagina* abrir()
    {
        // The cast yields null when the page is of another type, and the callers' QVERIFY turns
        // that into a failure before the pointer is used.
        pagina = qobject_cast<ChatEcosistemaPagina*>(
            p->abrir(QStringLiteral("ChatEcosistemaPagina"), {{"numero", 3600}}, PantallaPrueba::equipo()));
        return pagina;
    }
    // Counts reads whatever their cursor, because the path is given without a query;
    // lecturasDesde() narrows them down to one value of it.
    QList<Recibida> lecturas() const { return p->servidor().recibidasDe("GET", QStringLiteral("/ecosistema/chat")); }
    QList<Recibida> lecturasDesde(qint64 n) const
    {
        return p->servidor().recibidasDe("GET", QStringLiteral("/ecosistema/chat?desde=%1").arg(n));
    }
    // Sets what the server answers from here on when the confirmations are read. Calling it again
    // in the middle of a test changes what the next reload finds, but does not refresh the page.
    void confirmacionesSon(const Json& lista)
    {
        p->servidor().responderApi("GET", "/ecosistema/confirmaciones", Guion::json({{"confirmaciones", lista}}));
    }

private Q_SLOTS:
    void init()
    {
        p = std::make_unique<PantallaPrueba>();
        // The page reads confirmations as well as messages, so tests that do not care about them
        // get an empty list. A test with its own list sets it before opening.
        confirmacionesSon(Json::array());
    }
    void cleanup()
    {
        // Empty when the test has already released the screen. Otherwise dialogs go first, then
        // the release is checked, so a request or page left behind counts against the test that
        // caused it.
        if (p) {
            p->cerrarDialogos();
            QVERIFY(p->soltar());
        }
        p.reset();
    }

    // The set of ids keeps each message once, whatever the answers repeat, and the cursor follows the
    // last one shown.
    void fusion()
    {
        ModeloChat m;
        // An empty model gives cursor 0, which is what makes the first read ask for the whole
        // conversation.
        QCOMPARE(m.ultimo(), 0);
        QCOMPARE(m.fusionar(Json::array({mensajeChat(1), mensajeChat(2)})), 2);
        // Four entries come in and one row is added: 2 is already there, 3 counts once although it
        // appears twice, and the bare string is skipped without spoiling the rest.
        QCOMPARE(m.fusionar(Json::array({mensajeChat(2), mensajeChat(3), mensajeChat(3), "roto"})), 1);
        // The id 2.0 is the same message as 2, so nothing is added. The first version wins: the
        // text stays "Mensaje 2" in the check below and does not become "otra vez".
        QCOMPARE(m.fusionar(Json::array({{{"id", 2.0}, {"texto", "otra vez"}}})), 0);
        QCOMPARE(m.ultimo(), 3);
        QCOMPARE(textosDe(&m), (QStringList{"Mensaje 1", "Mensaje 2", "Mensaje 3"}));
        // Out of order ids keep the arrival order; the cursor is the last one's.
        QCOMPARE(m.fusionar(Json::array({mensajeChat(9), mensajeChat(5)})), 2);
        // The cursor is the id in the last row and not the highest one, so after 9 and 5 it goes
        // to 5. Code that uses it must not assume it grows.
        QCOMPARE(m.ultimo(), 5);
    }

    void burbujas_data()
    {
        QTest::addColumn<QByteArray>("mensaje");
        QTest::addColumn<bool>("mia");
        QTest::addColumn<QString>("autor");
        QTest::addColumn<QString>("hora");
        // The sender "tu" marks the user's own bubble, which carries no author. The date 08:05 in
        // UTC is expected as 09:05, the winter time one hour ahead.
        QTest::newRow("del jefe") << QByteArray(R"({"id":1,"de":"tu","texto":"a","fecha":"2026-12-15T08:05:00Z"})") << true
                                  << QString() << QStringLiteral("09:05");
        QTest::newRow("de un agente") << QByteArray(R"({"id":1,"de":"agente","texto":"a"})") << false
                                      << QStringLiteral("Agente") << QString();
        // With no sender the bubble belongs to Orsen. A date that does not read gives an empty
        // time, the same as no date at all, and the message is still shown.
        QTest::newRow("sin autor") << QByteArray(R"({"id":1,"texto":"a","fecha":"ayer"})") << false << QStringLiteral("Orsen")
                                   << QString();
    }
    void burbujas()
    {
        QFETCH(QByteArray, mensaje);
        QFETCH(bool, mia);
        QFETCH(QString, autor);
        QFETCH(QString, hora);
        ModeloChat m;
        // A single message goes through the same merge as a real read, so the roles checked below
        // are derived from its JSON and not set by hand.
        m.fusionar(Json::array({Json::parse(mensaje.toStdString())}));
        const QModelIndex i = m.index(0);
        QCOMPARE(i.data(burbuja::Mia).toBool(), mia);
        QCOMPARE(i.data(burbuja::Autor).toString(), autor);
        QCOMPARE(i.data(burbuja::Hora).toString(), hora);
    }

    // The first read asks from 0; the next from the last id shown; a repeated message is added once.
    void cursorYFusionEnLaPagina()
    {
        // Queued answers are used one per read, in this order. The second repeats message 2 on
        // purpose, to show that the page does not add it again even though it asked for what
        // follows it.
        p->servidor().encolarApi("GET", "/ecosistema/chat", Guion::json(lecturaChat(Json::array({mensajeChat(1), mensajeChat(2)}))));
        p->servidor().encolarApi("GET", "/ecosistema/chat", Guion::json(lecturaChat(Json::array({mensajeChat(2), mensajeChat(3)}))));
        p->servidor().encolarApi("GET", "/ecosistema/chat", Guion::json(lecturaChat(Json::array())));
        QVERIFY(abrir());
        QTRY_COMPARE(pagina->modelo()->rowCount(), 2);
        // The list view is looked up after the first messages have arrived, as it need not exist
        // while there is nothing to show.
        QTRY_VERIFY(p->control<QAbstractItemView>(QStringLiteral("chat-ecosistema")));
        pagina->tic();
        QTRY_COMPARE(pagina->modelo()->rowCount(), 3);
        pagina->tic();
        QTRY_COMPARE(lecturas().size(), 3);
        // Lets any extra read come out before counting, so that a tick which started two would be
        // noticed.
        QVERIFY(p->entorno().esperarCalma());
        // The three cursors are 0 for the empty chat, 2 after the first answer and 3 after the
        // second. One read for each proves that the cursor moved forward at every tick.
        QCOMPARE(lecturasDesde(0).size(), 1);
        QCOMPARE(lecturasDesde(2).size(), 1);
        QCOMPARE(lecturasDesde(3).size(), 1);
        QCOMPARE(textosDe(pagina->modelo()), (QStringList{"Mensaje 1", "Mensaje 2", "Mensaje 3"}));
    }

    // A read still out keeps later ticks from starting another; once it ends, the next tick reads.
    void lecturaLentaNoSeAmontona()
    {
        p->servidor().responderApi("GET", "/ecosistema/chat", Guion::json(lecturaChat(Json::array({mensajeChat(1)}))).retenida());
        QVERIFY(abrir());
        // Makes sure the opening read is really out and unanswered before ticking; otherwise the
        // ticks could fall before it or after it and the test would prove nothing.
        QTRY_COMPARE(p->servidor().retenidas(), 1);
        QCOMPARE(pagina->lecturasEnCurso(), 1);
        pagina->tic();
        pagina->tic();
        QCOMPARE(pagina->lecturasEnCurso(), 1);
        p->servidor().soltar();
        QTRY_COMPARE(pagina->lecturasEnCurso(), 0);
        QCOMPARE(pagina->modelo()->rowCount(), 1);
        // The two ticks were dropped and not saved for later: once the held answer is in, the
        // server has still seen a single read.
        QCOMPARE(lecturas().size(), 1);
        // The earlier script held its answer back, so it is replaced before the next tick; this
        // read can then finish on its own.
        p->servidor().responderApi("GET", "/ecosistema/chat", Guion::json(lecturaChat(Json::array())));
        pagina->tic();
        QTRY_COMPARE(lecturas().size(), 2);
        QCOMPARE(lecturasDesde(1).size(), 1);
    }

    // Greeting, thinking line and failure state of the message area.
    void estadosDelArea()
    {
        // No messages together with the thinking flag: the greeting and the thinking line must be
        // able to show at the same time, since neither excludes the other.
        p->servidor().encolarApi("GET", "/ecosistema/chat", Guion::json(lecturaChat(Json::array(), true)));
        p->servidor().encolarApi("GET", "/ecosistema/chat", Guion::json({{"ok", false}, {"message", "Caído"}}, 500));
        QVERIFY(abrir());
        QTRY_VERIFY(p->control(QStringLiteral("chat-saludo")));
        QVERIFY(p->control(QStringLiteral("pensando")));
        // The second queued answer is an error. With no messages on screen, the message area
        // changes to its no-answer state in place of the greeting.
        pagina->tic();
        QTRY_VERIFY(p->control(QStringLiteral("chat-sin-respuesta")));
        // A failed read keeps the thinking flag and says nothing in a floating message.
        QVERIFY(pagina->pensando());
        QVERIFY(p->aviso().isEmpty());
    }

    // A send adds nothing by itself: the thinking line shows at once, and the boss's message comes
    // with the read that follows; that read, ending the thinking, reloads the confirmations.
    void enviar()
    {
        p->servidor().responderApi("GET", "/ecosistema/chat", Guion::json(lecturaChat(Json::array())));
        QVERIFY(abrir());
        QTRY_VERIFY(p->control(QStringLiteral("chat-saludo")));
        QVERIFY(p->entorno().esperarCalma());
        // Opening the page already loads the confirmations, so the count is taken once things are
        // quiet and the end of the test looks for one more than this.
        const int cargasAntes = static_cast<int>(p->servidor().recibidasDe("GET", QStringLiteral("/ecosistema/confirmaciones")).size());

        auto* campo = p->control<QPlainTextEdit>(QStringLiteral("chat-ecosistema-texto"));
        auto* boton = p->control<QToolButton>(QStringLiteral("chat-ecosistema-enviar"));
        campo->setPlainText(QStringLiteral("  \n "));
        boton->click();
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/ecosistema/chat")).size(), 0);
        // Blank text is refused before any request, and the field is left just as it was, not
        // cleared as after a real send.
        QCOMPARE(campo->toPlainText(), QStringLiteral("  \n "));

        p->servidor().responderApi("POST", "/ecosistema/chat", Guion::json({{"ok", true}}));
        // Replaces the empty read before sending. Holding back this one stops the page between the
        // accepted send and the read that follows it, which is where the next checks look.
        p->servidor().responderApi("GET", "/ecosistema/chat",
                                   Guion::json(lecturaChat(Json::array({mensajeChat(4, "tu")}))).retenida());
        campo->setPlainText(QStringLiteral(" Crea una tarea \n"));
        boton->click();
        // A held request here can be no other than the read after the send, as the send itself is
        // answered at once. The recorded body below is therefore already complete.
        QTRY_COMPARE(p->servidor().retenidas(), 1);
        QCOMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/ecosistema/chat")).at(0).cuerpo,
                 QByteArray(R"({"texto":"Crea una tarea"})"));
        QVERIFY(pagina->pensando());
        QVERIFY(p->control(QStringLiteral("pensando")));
        // Sending lasts until the following read ends, not just until the server accepts the text,
        // so the button stays disabled and a second message cannot slip in between.
        QVERIFY(pagina->enviando());
        QVERIFY(!boton->isEnabled());
        // No row yet, although the text was accepted: the page does not add its own copy. If it
        // did, that copy would have no server id and the merge could not match it with the real
        // message.
        QCOMPARE(pagina->modelo()->rowCount(), 0);
        QVERIFY(campo->toPlainText().isEmpty());

        p->servidor().soltar();
        QTRY_VERIFY(!pagina->enviando());
        QTRY_COMPARE(pagina->modelo()->rowCount(), 1);
        // The read that brought the message also said that nobody is thinking, and that change
        // from thinking to not thinking is what triggers the reload counted below.
        QVERIFY(!pagina->pensando());
        QVERIFY(boton->isEnabled());
        QTRY_COMPARE(static_cast<int>(p->servidor().recibidasDe("GET", QStringLiteral("/ecosistema/confirmaciones")).size()),
                     cargasAntes + 1);
    }

    void enviarFallido()
    {
        p->servidor().responderApi("GET", "/ecosistema/chat", Guion::json(lecturaChat(Json::array())));
        // The failed counterpart of the previous test. The server's message appears as a notice,
        // the typed text stays in the field for another try, and the thinking line set for a
        // successful send must not be left on.
        p->servidor().responderApi("POST", "/ecosistema/chat", Guion::json({{"ok", false}, {"message", "No llega."}}, 502));
        QVERIFY(abrir());
        auto* campo = p->control<QPlainTextEdit>(QStringLiteral("chat-ecosistema-texto"));
        campo->setPlainText(QStringLiteral("Hola"));
        p->control<QToolButton>(QStringLiteral("chat-ecosistema-enviar"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("No llega."));
        QTRY_VERIFY(!pagina->enviando());
        QCOMPARE(campo->toPlainText(), QStringLiteral("Hola"));
        QVERIFY(!pagina->pensando());
    }

    // 4000 characters go in; the next one cannot be typed or pasted; Enter makes a new line.
    void limiteDelCampo()
    {
        p->servidor().responderApi("GET", "/ecosistema/chat", Guion::json(lecturaChat(Json::array())));
        QVERIFY(abrir());
        auto* campo = p->control<QPlainTextEdit>(QStringLiteral("chat-ecosistema-texto"));
        campo->setFocus();
        QTest::keyClicks(campo, QStringLiteral("ab"));
        QTest::keyClick(campo, Qt::Key_Return);
        QCOMPARE(campo->toPlainText(), QStringLiteral("ab\n"));
        // In this chat Enter belongs to the text and sends nothing; the button is the way to send.
        QVERIFY(p->servidor().recibidasDe("POST", QStringLiteral("/ecosistema/chat")).isEmpty());
        // One below the limit, so of the two keys typed next the first fits and the second does
        // not: 3999 + 1 = 4000, ending in "xy".
        campo->setPlainText(QString(3999, QLatin1Char('x')));
        campo->moveCursor(QTextCursor::End);
        QTest::keyClicks(campo, QStringLiteral("yz"));
        QCOMPARE(campo->toPlainText().size(), 4000);
        QVERIFY(campo->toPlainText().endsWith(QLatin1String("xy")));
        QGuiApplication::clipboard()->setText(QStringLiteral("pegado"));
        // The field is already full, so none of the six pasted characters may enter. Pasting does
        // not go through key presses and needs its own check.
        campo->paste();
        QCOMPARE(campo->toPlainText().size(), 4000);
    }

    // Approving a money-moving action asks first, in the danger style; cancelling sends nothing;
    // rejecting asks nothing. A decision reloads the list and sets the thinking line.
    void confirmaciones()
    {
        p->servidor().responderApi("GET", "/ecosistema/chat", Guion::json(lecturaChat(Json::array())));
        // One confirmation that moves money and one without the flag. A missing flag counts as not
        // moving money, so the second card shows no warning.
        confirmacionesSon(Json::array({{{"id", 7}, {"titulo", "Pagar a Hosting Sur"}, {"detalle", "120 €"}, {"mueve_dinero", true}},
                                       {{"id", 8}, {"titulo", "Publicar el post"}}}));
        QVERIFY(abrir());
        QTRY_VERIFY(p->control(QStringLiteral("confirmacion-7")));
        // The card is passed as the place to search, because both cards use the same names for
        // their buttons and labels.
        QVERIFY(p->control(QStringLiteral("mueve-dinero"), p->control(QStringLiteral("confirmacion-7"))));
        QVERIFY(!p->control(QStringLiteral("mueve-dinero"), p->control(QStringLiteral("confirmacion-8"))));

        p->control<QPushButton>(QStringLiteral("aprobar"), p->control(QStringLiteral("confirmacion-7")))->click();
        QTRY_VERIFY(p->dialogo(QStringLiteral("confirmar")));
        QDialog* d = p->dialogo(QStringLiteral("confirmar"));
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("texto"))->text(),
                 QStringLiteral("«Pagar a Hosting Sur» mueve dinero de verdad. ¿Seguro que lo apruebas?"));
        QCOMPARE(d->findChild<QPushButton*>(QStringLiteral("si"))->text(), QStringLiteral("Aprobar"));
        d->findChild<QPushButton*>(QStringLiteral("no"))->click();
        QVERIFY(p->entorno().esperarCalma());
        // Saying no in the dialog must leave the decision open: nothing is sent, and the card is
        // still there to be rejected in the next step.
        QVERIFY(p->servidor().recibidasDe("POST", QStringLiteral("/ecosistema/confirmaciones/7")).isEmpty());

        p->servidor().responderApi("POST", "/ecosistema/confirmaciones/7", Guion::json({{"ok", true}}));
        p->control<QPushButton>(QStringLiteral("rechazar"), p->control(QStringLiteral("confirmacion-7")))->click();
        QTRY_COMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/ecosistema/confirmaciones/7")).size(), 1);
        QVERIFY(!p->dialogo(QStringLiteral("confirmar")));
        QCOMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/ecosistema/confirmaciones/7")).at(0).cuerpo,
                 QByteArray(R"({"decision":"rechazar"})"));
        // This answer has no message, so the page uses its own "Hecho."; the approval further down
        // brings "Publicado." and that text is shown instead.
        QTRY_COMPARE(p->aviso(), QStringLiteral("Hecho."));
        QTRY_VERIFY(pagina->pensando());
        // One load on opening and one after the decision. This also shows that the reload has
        // already been asked for before the script changes to an empty list.
        QCOMPARE(p->servidor().recibidasDe("GET", QStringLiteral("/ecosistema/confirmaciones")).size(), 2);

        p->servidor().responderApi("POST", "/ecosistema/confirmaciones/8", Guion::json({{"mensaje", "Publicado."}}));
        confirmacionesSon(Json::array());
        // The reload may rebuild the cards, so the button is looked up again after the wait and
        // not kept from before. The card is tested first so that the inner search starts from one
        // that exists.
        QTRY_VERIFY(p->control(QStringLiteral("confirmacion-8"))
                    && p->control<QPushButton>(QStringLiteral("aprobar"), p->control(QStringLiteral("confirmacion-8"))));
        p->control<QPushButton>(QStringLiteral("aprobar"), p->control(QStringLiteral("confirmacion-8")))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Publicado."));
        // Approving 8 sent its decision without a dialog, as it moves no money. The reload then
        // finds an empty list, and the whole block goes away rather than staying as an empty
        // frame.
        QTRY_VERIFY(!p->control(QStringLiteral("confirmaciones")));
    }

    // A confirmation whose id does not read: neither button sends anything, and approving one that
    // moves money does not even ask; the failure shows.
    void confirmacionSinIdNoSeDecide_data()
    {
        // Crosses each unreadable id with both buttons, since approving and rejecting follow
        // different paths and each has to stop by itself.
        QTest::addColumn<Json>("id");
        QTest::addColumn<QString>("boton");
        for (const auto& [caso, id] : idsIlegibles::casosYNegativo())
            for (const char* boton : {"aprobar", "rechazar"})
                QTest::addRow("%s, %s", caso, boton) << id << QString::fromLatin1(boton);
    }
    void confirmacionSinIdNoSeDecide()
    {
        QFETCH(Json, id);
        QFETCH(QString, boton);
        p->servidor().responderApi("GET", "/ecosistema/chat", Guion::json(lecturaChat(Json::array())));
        // Anything else the page asks is answered with success, so a failure on screen has to come
        // from the page's own check of the id and not from the server.
        p->servidor().responderResto(Guion::json({{"ok", true}}));
        Json c = {{"titulo", "Pagar a Hosting Sur"}, {"mueve_dinero", true}};
        // The helper puts the case's id into a confirmation that is otherwise complete and moves
        // money, leaving the id as the one thing that can stop the decision.
        idsIlegibles::poner(c, id);
        confirmacionesSon(Json::array({c}));
        QVERIFY(abrir());
        idsIlegibles::pulsarSinEfecto(*p, boton);
        // An id that does not read could easily turn into 0 on conversion, so the address ending
        // in 0 is checked by name.
        QVERIFY(p->servidor().recibidasDe("POST", QStringLiteral("/ecosistema/confirmaciones/0")).isEmpty());
    }

    // The app bar opens the AI usage page; a right click copies a bubble.
    void consumoYCopiar()
    {
        p->servidor().responderApi("GET", "/ecosistema/chat", Guion::json(lecturaChat(Json::array({mensajeChat(1)}))));
        // The usage page opened at the end makes requests of its own. Leaving them unanswered is
        // enough here, as the test looks at which page is on top and not at its content.
        p->servidor().responderResto(Guion::colgado());
        QVERIFY(abrir());
        QTRY_COMPARE(pagina->modelo()->rowCount(), 1);
        auto* vista = p->control<QAbstractItemView>(QStringLiteral("chat-ecosistema"));
        // The row has a valid rectangle once the view has laid it out. Without the wait, the
        // centre used below could miss the bubble.
        QTRY_VERIFY(vista && vista->visualRect(vista->model()->index(0, 0)).isValid());
        // Emits the signal directly instead of simulating a right click, with a point in the
        // viewport's coordinates, as Qt gives it for item views.
        Q_EMIT vista->customContextMenuRequested(vista->visualRect(vista->model()->index(0, 0)).center());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Mensaje 1"));
        QTRY_COMPARE(p->aviso(), QStringLiteral("Copiado."));
        QToolButton* accion = nullptr;
        // The action is found by its tooltip, so changing that text in the page means changing it
        // here too.
        for (QToolButton* b : pagina->findChildren<QToolButton*>())
            if (b->toolTip() == QStringLiteral("Consumo de IA"))
                accion = b;
        QVERIFY(accion);
        accion->click();
        QTRY_VERIFY(qobject_cast<ConsumoIAPagina*>(p->arriba()));
    }

    // Both kinds of read are left hanging, so the page closes with two requests unanswered. The
    // release must still succeed, and it is done here so that a failure belongs to this test and
    // not to the general cleanup.
    void cerradaMientrasLee()
    {
        p->servidor().responderApi("GET", "/ecosistema/chat", Guion::colgado());
        p->servidor().responderApi("GET", "/ecosistema/confirmaciones", Guion::colgado());
        QVERIFY(abrir());
        QTRY_COMPARE(lecturas().size(), 1);
        QVERIFY(p->cerrar());
        QVERIFY(p->soltar());
        p.reset();
    }
};

// Each test class has its own main() and so its own program, which keeps the state of one, such as
// the environment or the clipboard contents it set, out of the other's process.
QTEST_MAIN(PruebaChatEcosistema)
#include "prueba_chat_ecosistema.moc"
