/*
 * Drives the assistant page against a scripted server and checks both the requests it sends and
 * what it then shows. Two free functions are tested straight from tables: one turns the page's
 * lines into the history that travels with a question, the other turns an action received as JSON
 * into what to do. The remaining tests open the real page, script the answer before asking, and
 * wait with the QTRY macros because replies come back through the event loop. The pages an action
 * can open are replaced by fakes that record their name and arguments. A screen fixture is built
 * before each test and torn down after it, while the fakes live for the whole run.
 */
#include <QtTest>
#include <QAbstractItemView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <ctime>

#include "api.h"
#include "paginas_falsas.h"
#include "pantalla_prueba.h"
#include "pantallas/asistente/asistente.h"
#include "pantallas/recordatorio/recordatorio.h"
#include "soporte.h"

namespace {

// Builds n lines numbered from 0, with even ones marked as the user's and odd ones not. The number
// in the text lets a test tell which lines were kept: for n = 10 the last is "línea 9".
std::vector<LineaAsistente> lineasDePrueba(int n)
{
    std::vector<LineaAsistente> l;
    for (int i = 0; i < n; ++i)
        l.push_back({i % 2 == 0, QStringLiteral("línea %1").arg(i), Json::array()});
    return l;
}

// Builds the body of a server answer. With no actions given the key is left out altogether, so the
// page is also exercised with an answer that has no "acciones" field.
Json respuestaAsistente(const char* texto, Json acciones = nullptr)
{
    Json r = {{"respuesta", texto}};
    if (!acciones.is_null())
        r["acciones"] = std::move(acciones);
    return r;
}

} // namespace

// The assistant: what each question sends, the busy state, the answer's lines and buttons, which page
// each action opens with which keys, the reminder's local time, and the page closed mid-question.
class PruebaAsistente : public QObject {
    Q_OBJECT
    std::unique_ptr<PaginasFalsas> falsas;
    // Rebuilt for each test, and null once a test has released the screen itself; cleanup() relies
    // on that to know whether work remains.
    std::unique_ptr<PantallaPrueba> p;
    // Set by abrir() and not owned here. It must not be used once the screen is released or the
    // page has been closed.
    AsistentePagina* pagina = nullptr;

    // Opens the page as a client or as a member of the team. The flag in the arguments and the
    // session have to agree, so both come from the same parameter. The cast gives null if another
    // kind of page comes back, which is why callers wrap the call in QVERIFY.
    AsistentePagina* abrir(bool cliente)
    {
        pagina = qobject_cast<AsistentePagina*>(p->abrir(QStringLiteral("AsistentePagina"), {{"esCliente", cliente}},
                                                         cliente ? PantallaPrueba::cliente() : PantallaPrueba::equipo()));
        return pagina;
    }
    QPlainTextEdit* campo() const { return p->control<QPlainTextEdit>(QStringLiteral("asistente-texto")); }
    QToolButton* enviar() const { return p->control<QToolButton>(QStringLiteral("asistente-enviar")); }
    // Goes through the real field and button, so trimming and the busy check are exercised too. A
    // click on a disabled button does nothing in Qt, so the text would simply stay in the field.
    void escribirYEnviar(const QString& texto)
    {
        campo()->setPlainText(texto);
        enviar()->click();
    }
    // The questions as the server received them, in order of arrival; at(0) is the first one asked
    // in the current test.
    QList<Recibida> preguntas() const { return p->servidor().recibidasDe("POST", QStringLiteral("/asistente")); }

private Q_SLOTS:
    void initTestCase()
    {
        // The reminder tests expect Madrid wall-clock times, so the zone is fixed here instead of
        // taken from the machine. tzset() must come after the variable is set, because it is what
        // makes the C library read it again.
        qputenv("TZ", "Europe/Madrid");
        tzset();
        // Page names that the actions under test may open. A new action that leads to another page
        // needs its name added here if its test is to look at what was opened.
        falsas = std::make_unique<PaginasFalsas>(
            QStringList{"PedirPagina", "ServicioPagina", "PagosPagina", "CitasPagina", "ContactosPagina", "FichaPagina",
                        "PublicacionesPagina", "CatalogoPagina", "NegocioPagina"});
    }
    void init()
    {
        // The fakes outlive each test, so what they recorded is dropped first; otherwise the
        // counts of opened pages would carry over from the previous test.
        falsas->olvidar();
        p = std::make_unique<PantallaPrueba>();
    }
    void cleanup()
    {
        // Qt Test runs this after failed tests too, so dialogs left open are closed before the
        // screen is released. The result of the release is checked, which makes a test fail if its
        // screen does not let go properly.
        if (p) {
            p->cerrarDialogos();
            QVERIFY(p->soltar());
        }
        p.reset();
    }

    void historial_data()
    {
        QTest::addColumn<int>("lineas");
        QTest::addColumn<int>("enviadas");
        QTest::addColumn<QString>("primera");
        QTest::newRow("ninguna") << 0 << 0 << QString();
        QTest::newRow("tres") << 3 << 3 << QStringLiteral("línea 0");
        QTest::newRow("ocho") << 8 << 8 << QStringLiteral("línea 0");
        QTest::newRow("diez: las ocho últimas") << 10 << 8 << QStringLiteral("línea 2");
    }
    void historial()
    {
        QFETCH(int, lineas);
        QFETCH(int, enviadas);
        QFETCH(QString, primera);
        const Json h = historialAsistente(lineasDePrueba(lineas));
        QCOMPARE(static_cast<int>(h.size()), enviadas);
        // front() and back() are undefined on an empty array, so the row with no lines stops at
        // the size check.
        if (enviadas > 0) {
            QCOMPARE(json::texto(h.front(), "texto"), primera);
            // The newest line must be last, in the same order as on screen: for ten lines that is
            // "línea 9". Together with the first line and the size, this pins down which stretch
            // was kept.
            QCOMPARE(json::texto(h.back(), "texto"), QStringLiteral("línea %1").arg(lineas - 1));
            QVERIFY(h.front().contains("yo") && h.front()["yo"].is_boolean());
        }
    }

    // One row per kind of action plus the awkward inputs. Expected arguments are written as JSON
    // text, so the order of the keys counts as well as their values. Rows that open nothing expect
    // an empty page name and null arguments.
    void acciones_data()
    {
        QTest::addColumn<bool>("cliente");
        QTest::addColumn<QByteArray>("accion");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("pagina");
        QTest::addColumn<QByteArray>("args");
        // Loose types from the server are accepted: the service 12.0 becomes the integer 12 and
        // the description 7 becomes the text "7". Priority and attachments are absent, so they
        // take "normal" and an empty list.
        QTest::newRow("petición") << true
            << QByteArray(R"({"tipo":"peticion","servicio_id":12.0,"titulo":"Cambiar fotos","descripcion":7})")
            << int(AccionAsistente::Abrir) << "PedirPagina"
            << QByteArray(R"({"servicio":12,"titulo":"Cambiar fotos","descripcion":"7","prioridad":"normal","adjuntos":[]})");
        QTest::newRow("petición urgente sin servicio") << true << QByteArray(R"({"tipo":"peticion","prioridad":"urgente"})")
            << int(AccionAsistente::Abrir) << "PedirPagina"
            << QByteArray(R"({"servicio":null,"titulo":"","descripcion":"","prioridad":"urgente","adjuntos":[]})");
        // The same action is run for both roles; the one difference expected is the "equipo" flag,
        // which comes from the role and not from the action itself.
        QTest::newRow("servicio, equipo") << false << QByteArray(R"({"tipo":"servicio","servicio_id":5})")
            << int(AccionAsistente::Abrir) << "ServicioPagina" << QByteArray(R"({"id":5,"equipo":true})");
        QTest::newRow("servicio, cliente") << true << QByteArray(R"({"tipo":"servicio","servicio_id":5})")
            << int(AccionAsistente::Abrir) << "ServicioPagina" << QByteArray(R"({"id":5,"equipo":false})");
        // A known kind that lacks what it needs gives Nada, not Cerrar. The distinction matters on
        // the page, since Cerrar shuts the assistant and Nada does not ask for that.
        QTest::newRow("servicio sin id") << true << QByteArray(R"({"tipo":"servicio"})") << int(AccionAsistente::Nada)
            << QString() << QByteArray("null");
        // An id that names no record (12.7 is not service 12) opens nothing, and a new request picks no service.
        for (const char* id : {"12.7", "0", "-3", "\"12\""}) {
            // addRow takes a printf-style format, which gives each id its own row name. The id is
            // pasted in raw, so "\"12\"" arrives as a JSON string and is refused although it reads
            // like a number.
            QTest::addRow("servicio %s", id) << true << (QByteArray(R"({"tipo":"servicio","servicio_id":)") + id + "}")
                                             << int(AccionAsistente::Nada) << QString() << QByteArray("null");
            QTest::addRow("petición con servicio %s", id)
                << true << (QByteArray(R"({"tipo":"peticion","servicio_id":)") + id + "}") << int(AccionAsistente::Abrir)
                << "PedirPagina" << QByteArray(R"({"servicio":null,"titulo":"","descripcion":"","prioridad":"normal","adjuntos":[]})");
        }
        QTest::newRow("pagos") << true << QByteArray(R"({"tipo":"pagos"})") << int(AccionAsistente::Abrir) << "PagosPagina"
            << QByteArray(R"({"cliente":true})");
        QTest::newRow("reunión, equipo") << false << QByteArray(R"({"tipo":"reunion"})") << int(AccionAsistente::Abrir)
            << "CitasPagina" << QByteArray(R"({"cliente":false})");
        QTest::newRow("contactos") << true << QByteArray(R"({"tipo":"contactos"})") << int(AccionAsistente::Abrir)
            << "ContactosPagina" << QByteArray(R"({"cuenta":null,"embebida":false})");
        QTest::newRow("ficha") << true << QByteArray(R"({"tipo":"ficha"})") << int(AccionAsistente::Abrir) << "FichaPagina"
            << QByteArray(R"({"cuenta":null})");
        QTest::newRow("publicaciones") << true << QByteArray(R"({"tipo":"publicaciones"})") << int(AccionAsistente::Abrir)
            << "PublicacionesPagina" << QByteArray(R"({"cuenta":null})");
        QTest::newRow("presupuesto") << true << QByteArray(R"({"tipo":"presupuesto"})") << int(AccionAsistente::Abrir)
            << "CatalogoPagina" << QByteArray(R"({"embebida":false,"clave":null,"buscar":"","presupuesto":true})");
        QTest::newRow("negocio") << true << QByteArray(R"({"tipo":"negocio"})") << int(AccionAsistente::Abrir)
            << "NegocioPagina" << QByteArray(R"({"cuenta":null})");
        // An unknown kind, or none at all, gives Cerrar. An action added on the server before this
        // program knows it therefore still has a defined result.
        QTest::newRow("desconocida") << true << QByteArray(R"({"tipo":"bailar"})") << int(AccionAsistente::Cerrar) << QString()
            << QByteArray("null");
        QTest::newRow("sin tipo") << true << QByteArray(R"({"texto":"?"})") << int(AccionAsistente::Cerrar) << QString()
            << QByteArray("null");
        // A reminder without a time, or with one that is not a date such as "mañana", gives Nada;
        // no default time is made up for it.
        QTest::newRow("recordatorio sin fecha") << false << QByteArray(R"({"tipo":"recordatorio","recordatorio":"x"})")
            << int(AccionAsistente::Nada) << QString() << QByteArray("null");
        QTest::newRow("recordatorio ilegible") << false
            << QByteArray(R"({"tipo":"recordatorio","cuando":"mañana","recordatorio":"x"})") << int(AccionAsistente::Nada)
            << QString() << QByteArray("null");
    }
    void acciones()
    {
        QFETCH(bool, cliente);
        QFETCH(QByteArray, accion);
        QFETCH(int, tipo);
        QFETCH(QString, pagina);
        QFETCH(QByteArray, args);
        // The action goes through the parser as it would on arrival, so numbers keep their JSON
        // type: 12.0 reaches the function as a floating-point value and not as an integer.
        const AccionAsistente a = accionAsistente(Json::parse(accion.toStdString()), cliente);
        QCOMPARE(int(a.tipo), tipo);
        QCOMPARE(a.pagina, pagina);
        // Comparing the dumped text catches a missing key, an extra key or a changed type at once,
        // for instance 7 against "7".
        QCOMPARE(QString::fromStdString(a.args.dump()), QString::fromLatin1(args));
        // The business page is the one row with a title of its own; the others must leave it
        // empty, so a title leaking into another action fails here.
        QCOMPARE(a.titulo, pagina == QLatin1String("NegocioPagina") ? QStringLiteral("Mi negocio") : QString());
    }

    // 09:30 in UTC is 10:30 in Madrid in December; the text is written as the server expects it.
    void recordatorioEnHoraLocal()
    {
        const AccionAsistente a = accionAsistente(
            Json::parse(R"({"tipo":"recordatorio","cuando":"2026-12-15T09:30:00Z","recordatorio":42})"), false);
        QCOMPARE(int(a.tipo), int(AccionAsistente::Recordar));
        QCOMPARE(a.cuando, QStringLiteral("2026-12-15 10:30"));
        // The reminder's text came as the number 42 and is still accepted, converted to text.
        QCOMPARE(a.texto, QStringLiteral("42"));
        // Month, day, hour and minute are padded to two digits, as 07:04 shows. The year is
        // written as it is, so 987 stays at three digits in the next check.
        QCOMPARE(fechaHoraServidor(QDateTime(QDate(2026, 3, 5), QTime(7, 4))), QStringLiteral("2026-03-05 07:04"));
        QCOMPARE(fechaHoraServidor(QDateTime(QDate(987, 11, 25), QTime(23, 59))), QStringLiteral("987-11-25 23:59"));
    }

    void personas_data()
    {
        QTest::addColumn<bool>("cliente");
        QTest::newRow("Tavi") << true;
        QTest::newRow("Orsen") << false;
    }
    void personas()
    {
        QFETCH(bool, cliente);
        QVERIFY(abrir(cliente));
        QCOMPARE(pagina->titulo(), cliente ? QStringLiteral("Pregunta a Tavi") : QStringLiteral("Pregunta a Orsen"));
        // Waits for the fourth suggestion before reading the first, because the buttons may not
        // exist yet when abrir() returns.
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("idea-3")));
        QCOMPARE(p->control<QPushButton>(QStringLiteral("idea-0"))->text(),
                 cliente ? QStringLiteral("¿Cómo va mi proyecto?") : QStringLiteral("¿Qué hago primero hoy?"));
    }

    // A suggestion is asked as it is written; the suggestions go for good; the second question carries
    // the first and its answer, and not itself.
    void preguntasEHistorial()
    {
        // The same scripted answer serves both questions of this test, so the second history must
        // quote "Va bien." as the reply to the first.
        p->servidor().responderApi("POST", "/asistente", Guion::json(respuestaAsistente("Va bien.")));
        QVERIFY(abrir(true));
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("idea-0")));
        p->control<QPushButton>(QStringLiteral("idea-0"))->click();
        // Two lines mean the question and its answer are both in. Waiting for them also guarantees
        // that the request has been recorded, so at(0) below is valid.
        QTRY_COMPARE(static_cast<int>(pagina->modelo()->lineas().size()), 2);
        QVERIFY(!p->control<QPushButton>(QStringLiteral("idea-0")));
        Json cuerpo = preguntas().at(0).json();
        QCOMPARE(QString::fromStdString(cuerpo.dump()), QStringLiteral(R"({"texto":"¿Cómo va mi proyecto?","historial":[]})"));

        // The blanks around the text must be gone from the request, while the inner ones stay. The
        // history below holds the two earlier lines, oldest first, with "yo" telling who spoke.
        escribirYEnviar(QStringLiteral("  ¿Y los pagos?  "));
        QTRY_COMPARE(static_cast<int>(pagina->modelo()->lineas().size()), 4);
        cuerpo = preguntas().at(1).json();
        QCOMPARE(QString::fromStdString(cuerpo.dump()),
                 QStringLiteral(R"({"texto":"¿Y los pagos?","historial":[{"yo":true,"texto":"¿Cómo va mi proyecto?"},)"
                                R"({"yo":false,"texto":"Va bien."}]})"));
        QVERIFY(!p->control<QPushButton>(QStringLiteral("idea-0")));
        QVERIFY(campo()->toPlainText().isEmpty());

        // Only blanks: nothing sent, no line.
        escribirYEnviar(QStringLiteral("   \n "));
        // That nothing was sent cannot be waited for with a QTRY macro, which would pass at once.
        // The test lets pending work settle first and counts afterwards.
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(preguntas().size(), 2);
        QCOMPARE(static_cast<int>(pagina->modelo()->lineas().size()), 4);
    }

    // While an answer is awaited neither the button nor Enter asks anything.
    void ocupadoNoPreguntaOtraVez()
    {
        // The server keeps this answer back until soltar() is called, so the busy state lasts as
        // long as the checks need and does not depend on timing.
        p->servidor().responderApi("POST", "/asistente", Guion::json(respuestaAsistente("Hecho")).retenida());
        QVERIFY(abrir(false));
        escribirYEnviar(QStringLiteral("uno"));
        QTRY_COMPARE(p->servidor().retenidas(), 1);
        QVERIFY(pagina->ocupado());
        QVERIFY(!enviar()->isEnabled());
        QVERIFY(p->control(QStringLiteral("asistente-pensando")));
        campo()->setPlainText(QStringLiteral("dos"));
        campo()->setFocus();
        QTest::keyClick(campo(), Qt::Key_Return);
        // The refused Enter neither clears the field nor adds a line break, so what was typed is
        // not lost. The single line in the model is the question itself, shown before its answer
        // arrives.
        QCOMPARE(campo()->toPlainText(), QStringLiteral("dos"));
        QCOMPARE(static_cast<int>(pagina->modelo()->lineas().size()), 1);
        p->servidor().soltar();
        QTRY_VERIFY(!pagina->ocupado());
        QVERIFY(enviar()->isEnabled());
        // Checked after the answer, so a question that had been queued during the wait instead of
        // refused would have a chance to show up.
        QCOMPARE(preguntas().size(), 1);
        // Now Enter sends; Shift+Enter made a new line first.
        campo()->moveCursor(QTextCursor::End);
        QTest::keyClick(campo(), Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(campo()->toPlainText(), QStringLiteral("dos\n"));
        QTest::keyClick(campo(), Qt::Key_Return);
        QTRY_COMPARE(preguntas().size(), 2);
        // The field held "dos\n" when Enter was pressed; the trailing line break is trimmed, so
        // the server gets "dos".
        QCOMPARE(json::texto(preguntas().at(1).json(), "texto"), QStringLiteral("dos"));
    }

    // A server failure shows its message as the assistant's line; the 100 s limit is the question's.
    void falloYLimite()
    {
        p->servidor().responderApi("POST", "/asistente",
                                   Guion::json({{"ok", false}, {"message", "El asistente descansa."}}, 503));
        QVERIFY(abrir(true));
        escribirYEnviar(QStringLiteral("hola"));
        // The failure takes the place of the answer, so the count is two just as in a successful
        // exchange. It carries no buttons and it ends the busy state, which lets the user ask
        // again.
        QTRY_COMPARE(static_cast<int>(pagina->modelo()->lineas().size()), 2);
        const LineaAsistente& l = pagina->modelo()->lineas().back();
        QVERIFY(!l.yo);
        QVERIFY(l.acciones.empty());
        QCOMPARE(l.texto, QStringLiteral("El asistente descansa."));
        QVERIFY(!pagina->ocupado());

        // Scaled: the default 30 s would be 0.3 s, the question's 100 s is 1 s; the answer takes 0.6 s.
        p->api()->escalaLimites = 0.01;
        p->servidor().responderApi("POST", "/asistente", Guion::json(respuestaAsistente("Por fin.")).tras(600));
        escribirYEnviar(QStringLiteral("¿sigues?"));
        QTRY_COMPARE(static_cast<int>(pagina->modelo()->lineas().size()), 4);
        // A timeout would also add a line and bring the count to four, so it is the text that
        // proves the late answer was received.
        QCOMPARE(pagina->modelo()->lineas().back().texto, QStringLiteral("Por fin."));
    }

    // Each button opens its page over the assistant, which stays; an unknown kind closes it.
    void botonesDeLaRespuesta()
    {
        // The three actions cover the three outcomes in turn: a page with arguments taken from the
        // answer, a page with a title of its own, and an unknown kind. Their position in the array
        // gives the button names accion-0 to accion-2.
        const Json acciones = Json::array({{{"texto", "Pedir el cambio"}, {"tipo", "peticion"}, {"servicio_id", 9},
                                            {"titulo", "Fotos"}},
                                           {{"texto", "Mi negocio"}, {"tipo", "negocio"}},
                                           {{"texto", "Otra cosa"}, {"tipo", "nuevo"}}});
        p->servidor().responderApi("POST", "/asistente", Guion::json(respuestaAsistente("Te lo preparo.", acciones)));
        QVERIFY(abrir(true));
        escribirYEnviar(QStringLiteral("cambiar fotos"));
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("accion-0")));
        p->control<QPushButton>(QStringLiteral("accion-0"))->click();
        QTRY_COMPARE(falsas->nombres(), QStringList{"PedirPagina"});
        QCOMPARE(QString::fromStdString(falsas->abiertas().last().args.dump()),
                 QStringLiteral(R"({"servicio":9,"titulo":"Fotos","descripcion":"","prioridad":"normal","adjuntos":[]})"));
        QCOMPARE(p->arriba(), falsas->abiertas().last().pagina.data());
        // The fake must be closed and the assistant back on top before the next button is pressed,
        // or the following checks would be looking at a stack with two pages over it.
        falsas->abiertas().last().pagina->cerrar();
        QTRY_COMPARE(p->arriba(), static_cast<Pagina*>(pagina));

        p->control<QPushButton>(QStringLiteral("accion-1"))->click();
        // The list of opened pages also keeps those already closed, so the second opening makes it
        // two.
        QTRY_COMPARE(falsas->abiertas().size(), 2);
        QCOMPARE(falsas->abiertas().last().pagina->titulo(), QStringLiteral("Mi negocio"));
        falsas->abiertas().last().pagina->cerrar();
        QTRY_COMPARE(p->arriba(), static_cast<Pagina*>(pagina));

        // Closing may delete the page at any moment after the click. The QPointer turns null in
        // that case, where the raw member would dangle, so both outcomes can be tested.
        QPointer<Pagina> asistente(pagina);
        p->control<QPushButton>(QStringLiteral("accion-2"))->click();
        QTRY_VERIFY(!asistente || asistente->estaCerrada());
    }

    // The reminder is written in local time and the assistant stays open.
    void recordatorio()
    {
        // The offset is written "+00:00" here and "Z" in the table-free test above; both forms of
        // UTC must lead to 10:30 in Madrid.
        const Json acciones = Json::array({{{"texto", "Apúntamelo"}, {"tipo", "recordatorio"},
                                            {"cuando", "2026-12-15T09:30:00+00:00"}, {"recordatorio", "Llamar a Pili"}}});
        p->servidor().responderApi("POST", "/asistente", Guion::json(respuestaAsistente("Vale.", acciones)));
        p->servidor().responderApi("POST", "/equipo/recordatorios", Guion::json({{"ok", true}}));
        QVERIFY(abrir(false));
        escribirYEnviar(QStringLiteral("recuérdame llamar a Pili"));
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("accion-0")));
        p->control<QPushButton>(QStringLiteral("accion-0"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Apuntado."));
        const QList<Recibida> r = p->servidor().recibidasDe("POST", QStringLiteral("/equipo/recordatorios"));
        QCOMPARE(r.size(), 1);
        // The body is compared byte for byte, so it holds the text and the local time and nothing
        // more. The label on the button, "Apúntamelo", must not be sent in place of the reminder's
        // text.
        QCOMPARE(r[0].cuerpo, QByteArray(R"({"texto":"Llamar a Pili","cuando":"2026-12-15 10:30"})"));
        // The header must be present with some value; which value is left open, since it is not
        // fixed by the test.
        QVERIFY(!r[0].cabecera("X-KV-Idem").isEmpty());
        QCOMPARE(p->arriba(), static_cast<Pagina*>(pagina));
        QVERIFY(!pagina->estaCerrada());
    }

    // An answer after the page closed is dropped, and nothing is left running.
    void cerradaMientrasPregunta()
    {
        p->servidor().responderApi("POST", "/asistente", Guion::colgado());
        QVERIFY(abrir(true));
        escribirYEnviar(QStringLiteral("hola"));
        // Closing has to wait until the question has reached the server; closing earlier would not
        // test a request under way.
        QTRY_COMPARE(preguntas().size(), 1);
        QVERIFY(p->cerrar());
        QVERIFY(p->soltar());
        // Releasing the screen inside the test puts its destruction under test as well, and leaves
        // p null so that cleanup() does not repeat the work.
        p.reset();
    }
};

// Supplies main() for this one class. The moc output is included below because a Q_OBJECT class
// declared in a .cpp has its meta-object code compiled in the same file.
QTEST_MAIN(PruebaAsistente)
#include "prueba_asistente.moc"
