// The team's management of a request, driven from the thread's "Gestionar" button against
// ServidorPrueba: the update bodies as sent, the consent handshake, the assignee marked, extra charges,
// relief notes and saved answers in the composer.
#include <QtTest>

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "api.h"
#include "ciclo_vida.h"
#include "datos_prueba.h"
#include "entorno.h"
#include "idioma.h"
#include "paginas_falsas.h"
#include "pantallas/peticion/peticion.h"
#include "pantallas/peticion/peticion_equipo.h"
#include "soporte.h"
#include "widgets/avatar.h"
#include "widgets/interruptor.h"
#include "widgets/marco.h"
#include "widgets/mensajero.h"
#include "widgets/navegador.h"
#include "widgets/pagina.h"
#include "widgets/tarjetas_web.h"

namespace {

// Builds the team's view of request 7. A pair in `extra` replaces the base value of the same key
// or adds a new one. The base has no `prioridad`, `requiere_humano` or assignee on purpose: the
// update bodies compared below then carry `"prioridad":null` and `"requiere_humano":false` unless
// a test sets them.
Json peticionEquipo(std::initializer_list<std::pair<const char*, Json>> extra = {})
{
    Json p = objeto({{"id", 7}, {"titulo", "Cambiar el logo"}, {"estado", "en_curso"}, {"estado_texto", "En marcha"},
                     {"abierta", true}, {"mensajes", Json::array()}, {"servicio_id", 31}, {"cliente_id", 12},
                     {"estados", objeto({{"nueva", "Nueva"}, {"en_curso", "En marcha"}, {"hecha", "Hecha"}})},
                     {"puede_asignar", true}, {"puede_cobrar", true}});
    // Runs after the base object is complete, so an override wins; `{"puede_cobrar", false}` takes
    // the place of the `true` above.
    for (const auto& [k, v] : extra)
        p[k] = v;
    return p;
}

// The reload callback given to each thread: it counts the call and ends without suspending.
// `veces` points into the test object, which outlives the threads because `cleanup` destroys the
// window first.
QCoro::Task<> recargaContada(int* veces)
{
    ++*veces;
    co_return;
}

} // namespace

// Each test gets a new server, Api and window from `init`, and works on one thread placed in that
// window. The fake pages last for the whole run and only their record is emptied between tests.
class PruebaGestion : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoApi> e;
    // Owns the page on show and, through it, the thread. It has to go before `e`, because the
    // thread holds a raw pointer to the Api inside `e`.
    std::unique_ptr<Marco> marco;
    std::unique_ptr<PaginasFalsas> falsas;
    // Counts the reloads the thread asked for. The callbacks write here through a pointer, so a
    // count of 0 shows that a change was not taken as done.
    int recargas = 0;

    // Valid only between `init` and `cleanup`; outside them `e` is null.
    ServidorPrueba& srv() { return e->servidor; }
    // Opens a thread in the team's view (the `true`) as the root page of the window. The returned
    // pointer belongs to that page and dies when another root page takes its place, which the two
    // closing tests at the end rely on.
    Conversacion* hilo(Json p)
    {
        auto* c = new Conversacion(e->api.get(), std::move(p), true, [this] { return recargaContada(&recargas); });
        auto* pagina = new Pagina(QStringLiteral("Petición"));
        pagina->ponerContenido(c);
        marco->empezar(pagina);
        return c;
    }
    // Gives an empty string when no notice is on show, so the text of an earlier notice that has
    // already gone is not mistaken for a new one.
    QString aviso() const { return marco->mensajero()->mostrando() ? marco->mensajero()->texto() : QString(); }
    // Waits up to `kEsperaMs` for a child of the window with this name and type that is also
    // visible. Returns null on timeout, so callers check the result before they use it.
    template <typename T = QDialog>
    T* dialogo(const QString& nombre)
    {
        T* d = nullptr;
        // The lambda assigns `d` on each try. At timeout `d` can still point to a hidden dialog,
        // which is why the result hangs on `visto` and not on `d`.
        const bool visto = QTest::qWaitFor([&] { return (d = marco->findChild<T*>(nombre)) && d->isVisible(); }, pruebas::kEsperaMs);
        return visto ? d : nullptr;
    }
    // Opens the management sheet the way a user does, by clicking the thread's button. Returns
    // null when the button is missing or when the sheet does not become visible in time.
    QDialog* abrirHoja(Conversacion* c)
    {
        auto* b = c->findChild<QToolButton*>(QStringLiteral("gestionar"));
        if (!b)
            return nullptr;
        b->click();
        return dialogo(QStringLiteral("hoja-gestionar"));
    }
    // The updates received for request 7, oldest first, so index 0 is the first attempt and index
    // 1 the repeat after consent.
    QList<Recibida> actualizaciones() const { return e->servidor.recibidasDe("POST", QStringLiteral("/peticiones/7")); }

private Q_SLOTS:
    // Opening "ClientePagina" is recorded with its arguments, so `relojYFicha` can check the
    // navigation without loading a client's page.
    void initTestCase() { falsas = std::make_unique<PaginasFalsas>(QStringList{QStringLiteral("ClientePagina")}); }
    void init()
    {
        // The notices, titles and button texts are compared in Spanish, so the language is fixed
        // before any widget is built.
        Idioma::poner(QStringLiteral("es"));
        CicloVida::instancia().poner(CicloVida::Estado::Pausada); // no polls in these tests
        e = std::make_unique<EntornoApi>(QStringLiteral("tok"));
        // The money permission is a real boolean here. `relojYFicha` changes it to the text "true"
        // to show that text does not count.
        e->api->usuario = objeto({{"id", 1}, {"rol", "jefe"}, {"puede", objeto({{"dinero", true}})}});
        marco = std::make_unique<Marco>();
        marco->entorno()->poner(e->api.get(), nullptr);
        marco->resize(600, 800);
        marco->show();
        recargas = 0;
        falsas->olvidar();
    }
    void cleanup()
    {
        // The order matters: the window goes first and takes the threads with it, then requests
        // still out get time to settle, and the Api and server they use go last.
        marco.reset();
        (void)e->esperarCalma();
        e.reset();
        // `CicloVida` is shared by the whole process, so the pause set in `init` is undone here.
        CicloVida::instancia().poner(CicloVida::Estado::Reanudada);
    }

    // The sheet offers just what the record supports. No states means no state box, the text
    // "true" does not count as permission to assign, and a null client gives no link to the
    // client's page.
    void laHojaSigueAlRegistro()
    {
        auto* c = hilo(peticionEquipo({{"estados", Json::object()}, {"puede_asignar", "true"}, {"puede_cobrar", false},
                                       {"cliente_id", nullptr}}));
        QDialog* hoja = abrirHoja(c);
        QVERIFY(hoja);
        QVERIFY(!hoja->findChild<QComboBox*>(QStringLiteral("estado-peticion")));
        // The record has no `prioridad`, and the sheet shows that as the normal priority.
        QVERIFY(hoja->findChild<QPushButton*>(QStringLiteral("prioridad-normal"))->isChecked());
        QVERIFY(hoja->findChild<Interruptor*>(QStringLiteral("requiere-humano")));
        // Looked up by object name, so a button that is merely hidden would also fail here: it
        // must not have been built.
        for (const char* oculta : {"asignar", "cobrar-extra", "ficha-cliente"})
            QVERIFY2(!hoja->findChild<QPushButton*>(QString::fromLatin1(oculta)), oculta);
        // These depend neither on the two permissions nor on the client, which are all switched
        // off in this record.
        for (const char* siempre : {"empezar-tiempo", "abrir-servicio", "dejar-relevo"})
            QVERIFY2(hoja->findChild<QPushButton*>(QString::fromLatin1(siempre)), siempre);
        // Leaving the sheet without a choice must not count as a change. The wait that follows
        // gives a wrong request time to arrive before the list is checked.
        hoja->reject();
        QVERIFY(e->esperarCalma());
        QVERIFY(actualizaciones().isEmpty());
    }

    // Choosing the state the request already has closes the sheet but sends no update and asks for
    // no reload.
    void elEstadoActualNoMandaNada()
    {
        auto* c = hilo(peticionEquipo());
        QDialog* hoja = abrirHoja(c);
        QVERIFY(hoja);
        auto* combo = hoja->findChild<QComboBox*>(QStringLiteral("estado-peticion"));
        QCOMPARE(combo->currentData().toString(), QStringLiteral("en_curso"));
        // The states keep the record's order. Sorted by key, "en_curso" would come first and item
        // 0 would read "En marcha".
        QCOMPARE(combo->itemText(0), QStringLiteral("Nueva"));
        // `activated` is emitted by hand because Qt sends it for a user's choice and not when code
        // sets the index. Item 1 is "en_curso", the current state, and a user can pick it again
        // without the index changing.
        Q_EMIT combo->activated(1);
        QTRY_VERIFY(!hoja->isVisible());
        QVERIFY(e->esperarCalma());
        QVERIFY(actualizaciones().isEmpty());
        QCOMPARE(recargas, 0);
    }

    // Any change refused with consent needed asks "Está fuera esos días" with the server's words; yes
    // sends the same body again with `forzar` last, no sends nothing more.
    void consentimiento_data()
    {
        QTest::addColumn<bool>("acepta");
        QTest::newRow("acepta") << true;
        QTest::newRow("rechaza") << false;
    }
    // Changes the priority, gets a 409 that asks for confirmation and answers the question with
    // each button. The server has two replies in its queue; a refusal by the user must leave the
    // second one unused.
    void consentimiento()
    {
        QFETCH(bool, acepta);
        // Queued replies go out in order, one per request: the first attempt gets the 409 and the
        // repeat gets the `ok`.
        srv().encolarApi("POST", "/peticiones/7",
                         Guion::json(objeto({{"ok", false}, {"necesita_confirmar", true}, {"message", "Marta está fuera del 1 al 5."}}), 409));
        srv().encolarApi("POST", "/peticiones/7", Guion::json(objeto({{"ok", true}})));
        auto* c = hilo(peticionEquipo({{"prioridad", nullptr}}));
        QDialog* hoja = abrirHoja(c);
        QVERIFY(hoja);
        // The click sends the change at once; the sheet has no separate step to save it.
        hoja->findChild<QPushButton*>(QStringLiteral("prioridad-urgente"))->click();
        QDialog* pregunta = dialogo(QStringLiteral("confirmar"));
        QVERIFY(pregunta);
        // The text is the server's, while the title and the button text come from the app, as the
        // reply holds neither.
        QCOMPARE(pregunta->findChild<QLabel*>(QStringLiteral("texto"))->text(), QStringLiteral("Marta está fuera del 1 al 5."));
        QCOMPARE(pregunta->windowTitle(), QStringLiteral("Está fuera esos días"));
        QCOMPARE(pregunta->findChild<QPushButton*>(QStringLiteral("si"))->text(), QStringLiteral("Asignar igualmente"));
        pregunta->findChild<QPushButton*>(acepta ? QStringLiteral("si") : QStringLiteral("no"))->click();
        QVERIFY(e->esperarCalma());
        // The body carries the state, the priority and the human flag together, although the user
        // touched one of them. The state comes from the record, and the flag is false because the
        // record has none.
        const QByteArray primero = R"({"estado":"en_curso","prioridad":"urgente","requiere_humano":false})";
        if (acepta) {
            // The second request leaves only after the answer to the dialog, so its arrival is
            // awaited. Index 1 must be the first body unchanged, with `forzar` added at its end.
            QTRY_COMPARE(actualizaciones().size(), 2);
            QCOMPARE(actualizaciones()[0].cuerpo, primero);
            QCOMPARE(actualizaciones()[1].cuerpo, QByteArray(R"({"estado":"en_curso","prioridad":"urgente","requiere_humano":false,"forzar":true})"));
            QTRY_COMPARE(recargas, 1);
        } else {
            // Saying no is the user's own decision: it is not reported as an error and the thread
            // is not reloaded.
            QCOMPARE(actualizaciones().size(), 1);
            QCOMPARE(actualizaciones()[0].cuerpo, primero);
            QCOMPARE(recargas, 0);
            QVERIFY(aviso().isEmpty());
        }
    }

    // A refusal without `necesita_confirmar` is final. Its message appears as a notice, no
    // question follows and nothing is reloaded.
    void otraNegativaSeMuestra()
    {
        srv().responderApi("POST", "/peticiones/7", Guion::json(objeto({{"ok", false}, {"message", "No puedes cambiarla."}}), 422));
        auto* c = hilo(peticionEquipo({{"requiere_humano", true}}));
        QDialog* hoja = abrirHoja(c);
        QVERIFY(hoja);
        auto* humano = hoja->findChild<Interruptor*>(QStringLiteral("requiere-humano"));
        QVERIFY(humano->isChecked());
        // The record starts with the flag on, so one click must send `"requiere_humano":false`.
        humano->click();
        QTRY_COMPARE(aviso(), QStringLiteral("No puedes cambiarla."));
        QCOMPARE(actualizaciones().first().cuerpo,
                 QByteArray(R"({"estado":"en_curso","prioridad":null,"requiere_humano":false})"));
        // The checks below expect something not to happen, so they wait until no request is left;
        // run earlier they could pass too soon.
        QVERIFY(e->esperarCalma());
        auto* pregunta = marco->findChild<QDialog*>(QStringLiteral("confirmar"));
        // A dialog object may exist without being on show, so both a missing and a hidden one are
        // accepted.
        QVERIFY(!pregunta || !pregunta->isVisible());
        QCOMPARE(recargas, 0);
    }

    // The current assignee is marked comparing ids as text, whichever side sends a number.
    void asignadoMarcado_data()
    {
        QTest::addColumn<Json>("tipo");
        QTest::addColumn<Json>("ref");
        QTest::addColumn<QString>("marcada");
        // The stored reference is the number 5 and Jordi's id is the text "5"; the next row has it
        // the other way round, with the text "3" against Marta's number 3.
        QTest::newRow("ref número, id texto") << Json("persona") << Json(5) << QStringLiteral("asignable-persona-5");
        QTest::newRow("ref texto, id número") << Json("persona") << Json("3") << QStringLiteral("asignable-persona-3");
        QTest::newRow("agente") << Json("agente") << Json("orsen-web") << QStringLiteral("asignable-agente-orsen-web");
        // An agent whose reference is 3 must not mark Marta, whose id is also 3: the type has to
        // match as well as the id. The empty string means that no button is marked.
        QTest::newRow("agente con el id de una persona") << Json("agente") << Json(3) << QString();
    }
    // Opens the assignment sheet from the management sheet, checks the mark and then assigns the
    // agent. The people in the reply mix number and text ids on purpose, to pair with the rows
    // above.
    void asignadoMarcado()
    {
        QFETCH(Json, tipo);
        QFETCH(Json, ref);
        QFETCH(QString, marcada);
        srv().responderApi("GET", "/equipo/asignables",
                           Guion::json(objeto({{"ok", true},
                                               {"personas", Json::array({objeto({{"id", 3}, {"nombre", "Marta"}, {"avatar", nullptr},
                                                                                 {"rol", "Diseño"}, {"zona", "Valencia"}}),
                                                                         objeto({{"id", "5"}, {"nombre", "Jordi"}, {"rol", "Desarrollo"}})})},
                                               {"agentes", Json::array({objeto({{"ref", "orsen-web"}, {"nombre", "Orsen"}})})}})));
        srv().responderApi("POST", "/peticiones/7", Guion::json(objeto({{"ok", true}})));
        auto* c = hilo(peticionEquipo({{"asignado_tipo", tipo}, {"asignado_ref", ref}}));
        QDialog* hoja = abrirHoja(c);
        QVERIFY(hoja);
        hoja->findChild<QPushButton*>(QStringLiteral("asignar"))->click();
        QDialog* asignar = dialogo(QStringLiteral("hoja-asignar"));
        QVERIFY(asignar);
        // Collects each checked button instead of looking up the expected one, so a second, wrong
        // mark fails the comparison too.
        QStringList marcadas;
        for (QPushButton* b : asignar->findChildren<QPushButton*>())
            if (b->objectName().startsWith(QLatin1String("asignable-")) && b->isChecked())
                marcadas << b->objectName();
        // An empty `marcada` must become an empty list; a list holding one empty string would
        // never match.
        QCOMPARE(marcadas, marcada.isEmpty() ? QStringList() : QStringList{marcada});
        // Neither person has a picture (null, or no key): each shows a person icon, not initials.
        const QList<Avatar*> figuras = asignar->findChildren<Avatar*>();
        // Two figures for three entries: the two people have one each and the agent has none.
        QCOMPARE(figuras.size(), 2);
        for (const Avatar* a : figuras) {
            QVERIFY(!a->conImagen());
            QCOMPARE(a->textoCirculo(), QStringLiteral("person"));
        }
        // The sheet takes at least seven tenths of the window, with one pixel allowed for
        // rounding. In a window 800 high that is 800 * 7 / 10 - 1 = 559.
        QVERIFY(asignar->height() >= marco->height() * 7 / 10 - 1);
        // In the "agente" row this agent is already the assignee and the request still goes out,
        // unlike picking the current state, which sends nothing.
        asignar->findChild<QPushButton*>(QStringLiteral("asignable-agente-orsen-web"))->click();
        QTRY_COMPARE(actualizaciones().size(), 1);
        // The assignment travels in the same body as the other three values and after them.
        QCOMPARE(actualizaciones().first().cuerpo,
                 QByteArray(R"({"estado":"en_curso","prioridad":null,"requiere_humano":false,"asignado_tipo":"agente","asignado_ref":"orsen-web"})"));
        QTRY_COMPARE(recargas, 1);
    }

    // Amounts read as typed in Spanish; below 1 €, words and empty answers send nothing.
    void cobrarExtra_data()
    {
        QTest::addColumn<QString>("escrito");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<QString>("mensaje");
        // The dot groups thousands and the comma starts the decimals: "1.234,50" is sent as
        // 1234.5. The notice writes it back in Spanish form, with a no-break space before the euro
        // sign.
        QTest::newRow("miles y decimales") << QStringLiteral("1.234,50")
                                           << QByteArray(R"({"concepto":"Cambiar el logo","importe":1234.5,"modo":"aparte","peticion":7})")
                                           << QStringLiteral("Extra de 1.234,50\u00A0€ añadido y cliente avisado.");
        // Spaces and the euro sign are ignored, and the dot still groups thousands, so the amount
        // is 1500 and not 1.5. A whole amount is shown without decimals.
        QTest::newRow("con euro") << QStringLiteral(" 1.500 € ")
                                  << QByteArray(R"({"concepto":"Cambiar el logo","importe":1500.0,"modo":"aparte","peticion":7})")
                                  << QStringLiteral("Extra de 1.500\u00A0€ añadido y cliente avisado.");
        // The lower limit itself is accepted; 0,50 in the next row is a readable amount but falls
        // below it.
        QTest::newRow("un euro") << QStringLiteral("1") << QByteArray(R"({"concepto":"Cambiar el logo","importe":1.0,"modo":"aparte","peticion":7})")
                                 << QStringLiteral("Extra de 1\u00A0€ añadido y cliente avisado.");
        QTest::newRow("céntimos") << QStringLiteral("0,50") << QByteArray() << QString();
        QTest::newRow("palabra") << QStringLiteral("mucho") << QByteArray() << QString();
        QTest::newRow("vacío") << QString() << QByteArray() << QString();
    }
    // Types an amount into the dialog and checks the charge as sent. An empty `cuerpo` in the row
    // means that no request may leave.
    void cobrarExtra()
    {
        QFETCH(QString, escrito);
        QFETCH(QByteArray, cuerpo);
        QFETCH(QString, mensaje);
        // The reply brings its own message, different from the one in the rows. The notice must be
        // the app's text with the amount, so showing the server's words would fail.
        srv().responderApi("POST", "/servicios/31/extras", Guion::json(objeto({{"ok", true}, {"message", "Hecho por el servidor."}})));
        auto* c = hilo(peticionEquipo());
        QDialog* hoja = abrirHoja(c);
        QVERIFY(hoja);
        hoja->findChild<QPushButton*>(QStringLiteral("cobrar-extra"))->click();
        QDialog* pedir = dialogo(QStringLiteral("pedir-texto"));
        QVERIFY(pedir);
        pedir->findChild<QLineEdit*>()->setText(escrito);
        pedir->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        QVERIFY(e->esperarCalma());
        const QList<Recibida> extras = srv().recibidasDe("POST", QStringLiteral("/servicios/31/extras"));
        // An answer that cannot be charged is dropped without a notice or a reload. The wait above
        // makes sure a request would have been seen by now.
        if (cuerpo.isEmpty()) {
            QVERIFY(extras.isEmpty());
            QVERIFY(aviso().isEmpty());
            QCOMPARE(recargas, 0);
            return;
        }
        QCOMPARE(extras.size(), 1);
        // The concept is the title of the request, and the charge names the request it comes from.
        QCOMPARE(extras.first().cuerpo, cuerpo);
        QTRY_COMPARE(aviso(), mensaje);
        QTRY_COMPARE(recargas, 1);
    }

    // A title longer than the limit is cut for the concept: of 200 letters the first 150 are sent.
    void conceptoCortado()
    {
        srv().responderApi("POST", "/servicios/31/extras", Guion::json(objeto({{"ok", true}})));
        const QString largo = QString(200, QLatin1Char('a'));
        auto* c = hilo(peticionEquipo({{"titulo", json::s(largo)}}));
        // Starts the coroutine without waiting for it. It stays suspended on the dialog until the
        // test answers, so waiting here would block the test.
        lanzar(c->cobrar());
        QDialog* pedir = dialogo(QStringLiteral("pedir-texto"));
        QVERIFY(pedir);
        pedir->findChild<QLineEdit*>()->setText(QStringLiteral("20"));
        pedir->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        QTRY_COMPARE(srv().recibidasDe("POST", QStringLiteral("/servicios/31/extras")).size(), 1);
        const Json d = srv().recibidasDe("POST", QStringLiteral("/servicios/31/extras")).first().json();
        QCOMPARE(json::texto(d, "concepto"), largo.left(150));
    }

    // Starting the clock sends the service and the request, and leaves the thread as it is. The
    // same thread then opens the client's page from a second sheet.
    void relojYFicha()
    {
        srv().responderApi("POST", "/equipo/horas", Guion::json(objeto({{"ok", true}})));
        auto* c = hilo(peticionEquipo());
        QDialog* hoja = abrirHoja(c);
        QVERIFY(hoja);
        hoja->findChild<QPushButton*>(QStringLiteral("empezar-tiempo"))->click();
        // The server's reply has no message, so this text is the app's own.
        QTRY_COMPARE(aviso(), QStringLiteral("Cronómetro en marcha. Lo paras en «Hoy»."));
        QCOMPARE(srv().recibidasDe("POST", QStringLiteral("/equipo/horas")).first().cuerpo,
                 QByteArray(R"({"accion":"empezar","servicio":31,"peticion":7})"));
        QCOMPARE(recargas, 0);

        // The text "true" is not a granted permission: the client's page must receive `dinero` as
        // false. The user is changed before the button is pressed, since that is when the
        // arguments are built.
        e->api->usuario = objeto({{"id", 1}, {"rol", "jefe"}, {"puede", objeto({{"dinero", "true"}})}});
        hoja = abrirHoja(c);
        QVERIFY(hoja);
        hoja->findChild<QPushButton*>(QStringLiteral("ficha-cliente"))->click();
        QTRY_COMPARE(falsas->nombres(), QStringList{QStringLiteral("ClientePagina")});
        QCOMPARE(falsas->abiertas().last().args, objeto({{"id", 12}, {"dinero", false}}));
    }

    // A saved note gives a fresh relief-notes card, which loads again.
    void notaDeRelevo()
    {
        srv().responderApi("GET", "/equipo/relevos",
                           Guion::json(objeto({{"ok", true}, {"personas", Json::array({objeto({{"id", 3}, {"nombre", "Marta"}}),
                                                                                       objeto({{"id", 5}, {"nombre", "Jordi"}})})}})));
        // The first save is refused and the second accepted, so one test covers both the retry and
        // the success.
        srv().encolarApi("POST", "/equipo/relevos", Guion::json(objeto({{"ok", false}, {"message", "Ahora no se puede."}}), 500));
        srv().encolarApi("POST", "/equipo/relevos", Guion::json(objeto({{"ok", true}})));
        auto* c = hilo(peticionEquipo());
        // The thread asks for its relief notes when it opens. That load must be over before the
        // requests are counted, or it could be taken for the reload after saving.
        QVERIFY(e->esperarCalma());
        // Kept just to compare addresses later; the card may be gone by then, so it must not be
        // used through this pointer.
        RelevosTarjeta* antes = c->relevos();
        // Counts requests with exactly this query, which keeps other requests to the relief path
        // out of the sum.
        const int cargasAntes = static_cast<int>(srv().recibidasDe("GET", QStringLiteral("/equipo/relevos?peticion=7")).size());
        QDialog* hoja = abrirHoja(c);
        QVERIFY(hoja);
        hoja->findChild<QPushButton*>(QStringLiteral("dejar-relevo"))->click();
        QDialog* nota = dialogo(QStringLiteral("hoja-relevo"));
        QVERIFY(nota);
        // The outer spaces are there to be followed: they are still in the sheet after the
        // refusal, while the body sent has the text trimmed.
        nota->findChild<QPlainTextEdit*>(QStringLiteral("relevo-texto"))->setPlainText(QStringLiteral(" Llamar por la tarde "));
        // Index 2 is Jordi, the second of the two people in the reply, so one entry that is not a
        // person comes before them. His id, 5, is what the body must carry.
        nota->findChild<QComboBox*>(QStringLiteral("relevo-para"))->setCurrentIndex(2);
        nota->findChild<QPushButton*>(QStringLiteral("relevo-guardar"))->click();
        // Refused: the message, and the sheet again with what was typed.
        QTRY_COMPARE(aviso(), QStringLiteral("Ahora no se puede."));
        // `nota` is looked up again so that the next steps work on the sheet now visible and not
        // on a pointer to one that was closed.
        QTRY_VERIFY((nota = dialogo(QStringLiteral("hoja-relevo"))) && nota->findChild<QPlainTextEdit*>(QStringLiteral("relevo-texto"))->toPlainText() == QStringLiteral(" Llamar por la tarde "));
        QCOMPARE(nota->findChild<QComboBox*>(QStringLiteral("relevo-para"))->currentText(), QStringLiteral("Jordi"));
        nota->findChild<QPushButton*>(QStringLiteral("relevo-guardar"))->click();
        QTRY_COMPARE(aviso(), QStringLiteral("Nota de relevo guardada."));
        // The refused attempt also counts, hence two requests; the last one is the accepted note.
        const QList<Recibida> guardadas = srv().recibidasDe("POST", QStringLiteral("/equipo/relevos"));
        QCOMPARE(guardadas.size(), 2);
        QCOMPARE(guardadas.last().cuerpo, QByteArray(R"({"texto":"Llamar por la tarde","para_user_id":5,"peticion_id":7})"));
        QTRY_VERIFY(c->relevos() != antes);
        // Exactly one more load: the new card asks once, and the refused attempt has caused none.
        QTRY_COMPARE(static_cast<int>(srv().recibidasDe("GET", QStringLiteral("/equipo/relevos?peticion=7")).size()), cargasAntes + 1);
    }

    // The connection is cut while the people are being asked for. Without them no sheet opens, and
    // the card of notes stays the same object.
    void notaSinGenteDiceElFallo()
    {
        srv().responderApi("GET", "/equipo/relevos", Guion::cortado());
        auto* c = hilo(peticionEquipo());
        QVERIFY(e->esperarCalma());
        RelevosTarjeta* antes = c->relevos();
        QDialog* hoja = abrirHoja(c);
        QVERIFY(hoja);
        hoja->findChild<QPushButton*>(QStringLiteral("dejar-relevo"))->click();
        QVERIFY(e->esperarCalma());
        QVERIFY(!marco->findChild<QDialog*>(QStringLiteral("hoja-relevo")));
        // The failure is said, instead of a tap that does nothing.
        QVERIFY(!aviso().isEmpty());
        QCOMPARE(c->relevos(), antes);
    }

    // The chosen answer goes after what was typed; a failed "used" mark still inserts the item's text.
    void respuestaGuardada_data()
    {
        QTest::addColumn<bool>("usoBien");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("texto del servidor") << true << QStringLiteral("Hola\n\nHola Ana, ya está.");
        QTest::newRow("uso fallido") << false << QStringLiteral("Hola\n\nYa está.");
    }
    // Puts a saved answer into a composer that already has text. Trailing spaces are removed and a
    // blank line separates both parts, so "Hola   " becomes "Hola" plus two line breaks plus the
    // answer.
    void respuestaGuardada()
    {
        QFETCH(bool, usoBien);
        QFETCH(QString, esperado);
        srv().responderApi("GET", "/equipo/respuestas?peticion=7",
                           Guion::json(objeto({{"ok", true}, {"respuestas", Json::array({objeto({{"id", 11}, {"titulo", "Hecho"},
                                                                                                  {"texto", "Ya está."}})})}})));
        // On success the server returns the text to insert, here with the client's name. When the
        // reply is cut, the text already loaded with the list is used.
        srv().responderApi("POST", "/equipo/respuestas/11/usar",
                           usoBien ? Guion::json(objeto({{"ok", true}, {"texto", "Hola Ana, ya está."}})) : Guion::cortado());
        auto* c = hilo(peticionEquipo());
        auto* campo = c->findChild<QPlainTextEdit*>(QStringLiteral("mensaje"));
        campo->setPlainText(QStringLiteral("Hola   "));
        c->findChild<QToolButton*>(QStringLiteral("respuestas-guardadas"))->click();
        QDialog* hoja = dialogo(QStringLiteral("hoja-respuestas"));
        QVERIFY(hoja);
        hoja->findChild<Tocable*>(QStringLiteral("respuesta-11"))->tocar();
        QTRY_COMPARE(campo->toPlainText(), esperado);
        // The cursor ends after the inserted text, ready to go on typing. With the failed mark
        // that is position 14: 4 for "Hola", 2 line breaks and 8 for "Ya está.".
        QCOMPARE(campo->textCursor().position(), esperado.size());
        // The mark is sent in both rows; in the failed one the server receives it and only the
        // reply is lost.
        QCOMPARE(srv().recibidasDe("POST", QStringLiteral("/equipo/respuestas/11/usar")).first().cuerpo, QByteArray(R"({"peticion":7})"));
    }

    // When the list cannot be loaded, the draft keeps its text and no sheet opens.
    void sinRespuestasNoCambiaNada()
    {
        srv().responderApi("GET", "/equipo/respuestas?peticion=7", Guion::json(objeto({{"ok", false}, {"message", "No"}}), 500));
        auto* c = hilo(peticionEquipo());
        auto* campo = c->findChild<QPlainTextEdit*>(QStringLiteral("mensaje"));
        campo->setPlainText(QStringLiteral("Hola"));
        c->findChild<QToolButton*>(QStringLiteral("respuestas-guardadas"))->click();
        QVERIFY(e->esperarCalma());
        QCOMPARE(campo->toPlainText(), QStringLiteral("Hola"));
        QVERIFY(!marco->findChild<QDialog*>(QStringLiteral("hoja-respuestas")));
    }

    // The record still grants assigning and charging. The `false` for the client's view is enough
    // to leave out both buttons.
    void elClienteNoGestiona()
    {
        auto* c = new Conversacion(e->api.get(), peticionEquipo(), false, [this] { return recargaContada(&recargas); });
        auto* pagina = new Pagina(QStringLiteral("Petición"));
        pagina->ponerContenido(c);
        marco->empezar(pagina);
        QVERIFY(!c->findChild<QToolButton*>(QStringLiteral("gestionar")));
        QVERIFY(!c->findChild<QToolButton*>(QStringLiteral("respuestas-guardadas")));
    }

    // The thread goes while the saved answers load, or with the assignment sheet open.
    void cerradoConHojaOCarga()
    {
        // The reply is held until `soltar`, which lets the test remove the thread while this load
        // is waiting.
        srv().responderApi("GET", "/equipo/respuestas?peticion=7",
                           Guion::json(objeto({{"ok", true}, {"respuestas", Json::array()}})).retenida());
        srv().responderApi("GET", "/equipo/asignables", Guion::json(objeto({{"ok", true}})));
        auto* c = hilo(peticionEquipo());
        c->findChild<QToolButton*>(QStringLiteral("respuestas-guardadas"))->click();
        // The request must have reached the server before the page changes; otherwise the thread
        // could go before it had anything to wait for.
        QTRY_COMPARE(srv().retenidas(), 1);
        lanzar(c->asignar());
        QVERIFY(dialogo(QStringLiteral("hoja-asignar")));
        marco->empezar(new Pagina(QStringLiteral("Otra")));
        // The old page may be deleted a little later, through the event loop, so its end is
        // awaited before the reply is released.
        QTRY_VERIFY(!marco->findChild<Conversacion*>());
        // The answer now arrives for a thread that no longer exists. The waiting code must stop
        // there and open no sheet.
        srv().soltar();
        QVERIFY(e->esperarCalma());
        QVERIFY(!marco->findChild<QDialog*>(QStringLiteral("hoja-respuestas")));
        QVERIFY(actualizaciones().isEmpty());
    }

    // The thread goes while the update is out: nothing is shown, nothing crashes.
    void cerradoMientrasActualiza()
    {
        srv().responderApi("POST", "/peticiones/7", Guion::json(objeto({{"ok", true}})).retenida());
        auto* c = hilo(peticionEquipo());
        // Called directly, without the sheet, because what matters here is the state of the
        // request when the thread goes.
        lanzar(c->actualizar(objeto({{"estado", "hecha"}})));
        QTRY_COMPARE(srv().retenidas(), 1);
        marco->empezar(new Pagina(QStringLiteral("Otra")));
        QTRY_VERIFY(!marco->findChild<Conversacion*>());
        srv().soltar();
        QVERIFY(e->esperarCalma());
        // The server accepted the change, yet the reload is not called, because its owner had gone
        // before the reply came.
        QCOMPARE(recargas, 0);
    }
};

// Supplies a `main` with the application object that widgets need. The moc include after it is
// required because a `Q_OBJECT` class is defined in a .cpp file.
QTEST_MAIN(PruebaGestion)
#include "prueba_gestion.moc"
