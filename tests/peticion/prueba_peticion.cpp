// The request page and its thread against ServidorPrueba, inside the app's frame: polling and merging,
// bubbles, private pictures and files, sending text (also offline, through the outbox), files and voice
// notes, rating and approval, and the page's loader.
#include <QtTest>

#include <QBuffer>
#include <QDialog>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include "ciclo_vida.h"
#include "datos_prueba.h"
#include "cola.h"
#include "corrutinas_prueba.h"
#include "entorno.h"
#include "idioma.h"
#include "paginas.h"
#include "pellizcar.h"
#include "pantallas/peticion/peticion.h"
#include "pantallas/peticion/peticion_burbujas.h"
#include "pantallas/peticion/peticion_foto.h"
#include "pantallas/peticion/peticion_hilo.h"
#include "plataforma/grabadora_falsa.h"
#include "plataforma/selector_archivos_falso.h"
#include "plataforma/sistema_falso.h"
#include "reloj.h"
#include "soporte.h"
#include "widgets/botones.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/marco.h"
#include "widgets/mensajero.h"
#include "widgets/navegador.h"

namespace {

// Builds one message with the keys the thread shows, nombre and fecha, not the quien and fecha_iso
// that a poll's answer carries. The id is a Json so that a test can pass whatever kind of value it
// needs.
Json mensaje(Json id, const char* texto = "hola", const char* autor = "cliente")
{
    return objeto({{"id", std::move(id)}, {"autor", autor}, {"nombre", "Ana"}, {"texto", texto},
                   {"fecha", "2026-12-14T10:00:00+01:00"}});
}

// Builds the record that the thread takes, with id 7, so that each route in these tests is under
// /peticiones/7. Without extras it is an open request with no preview, draft or rating, and so
// with none of their cards.
Json registroPeticion(Json mensajes = Json::array(), std::initializer_list<std::pair<const char*, Json>> extra = {})
{
    Json p = objeto({{"id", 7}, {"titulo", "Cambiar el logo"}, {"estado", "abierta"}, {"estado_texto", "Abierta"},
                     {"abierta", true}, {"mensajes", std::move(mensajes)}});
    // Extras go in last, so they replace a base key of the same name as well as adding new ones:
    // {"estado_texto", "Reabierta"} takes the place of "Abierta".
    for (const auto& [k, v] : extra)
        p[k] = v;
    return p;
}

// Runs the event loop until a condition holds (or the tests' long limit).
template <typename F>
bool hasta(F cond, int ms = pruebas::kEsperaMs)
{
    return QTest::qWaitFor(cond, ms);
}

// A coroutine that ends at once, given to the thread as the result of its reload callback. The
// co_return is what makes the function a coroutine, even with nothing to return.
QCoro::Task<> nada()
{
    co_return;
}

} // namespace

// Each test gets its own scripted server, api and frame from init(), puts a thread or a page in
// the frame, and then checks three things: what the server received, what the widgets show and
// what the platform fakes were asked to do. Most of the work is asynchronous, so a test either
// awaits a coroutine with terminar() or waits for a condition with hasta().
class PruebaPeticion : public QObject {
    Q_OBJECT

    std::unique_ptr<EntornoApi> e;
    // Declared after e, so it would also be destroyed before it: the pages in the frame hold the
    // plain api pointer that e owns.
    std::unique_ptr<Marco> marco;
    // The three fakes are members and not locals of a test because initTestCase() hands out their
    // addresses once, for the whole run. They keep their state from one test to the next unless
    // init() clears it.
    GrabadoraFalsa grabadora;
    SistemaFalso sistema;
    SelectorArchivosFalso selector;
    // Counts the calls of the reload callback that hilo() gives to the thread. A PeticionPagina
    // reloads through its own loader, so the tests of the page do not move this number.
    int recargas = 0;
    ServidorPrueba& srv() { return e->servidor; }

    // The thread alone on a page of the frame, as the page's loader shows it.
    Conversacion* hilo(Json p, bool equipo = false)
    {
        // The thread belongs to its page from here on and is destroyed when the frame moves to
        // another one. A test that goes on after such a change must hold it through a QPointer.
        auto* c = new Conversacion(e->api.get(), std::move(p), equipo, [this] {
            ++recargas;
            return nada();
        });
        auto* pagina = new Pagina(QStringLiteral("Petición"));
        pagina->ponerContenido(c);
        marco->empezar(pagina);
        return c;
    }

    // The text of the notice on screen now, empty when there is none. A test that wants to prove
    // that no new notice came up must first remove an earlier one.
    QString aviso() const { return marco->mensajero()->texto(); }
    // Finds the composer's text field by its object name. The result is null if there is no such
    // field, as in a closed request, and the callers use it without a check.
    QPlainTextEdit* campo(Conversacion* c) const { return c->findChild<QPlainTextEdit*>(QStringLiteral("mensaje")); }
    template <typename T>
    T* dialogo(const char* nombre)
    {
        // The search is repeated inside the condition, because the dialog may not exist yet when
        // the wait starts. One that exists but stays hidden counts as not found, so callers get
        // either a visible widget or null and have to check for it.
        T* d = nullptr;
        const bool visto = QTest::qWaitFor(
            [&] { return (d = marco->findChild<T*>(QString::fromLatin1(nombre))) && d->isVisible(); }, pruebas::kEsperaMs);
        return visto ? d : nullptr;
    }

    // The polls received so far, in order of arrival, so last() is the newest. They are matched by
    // prefix because each route ends in its own ?desde= value.
    QList<Recibida> nuevosPedidos() const
    {
        QList<Recibida> r;
        for (const Recibida& x : e->servidor.recibidas())
            if (x.rutaApi().startsWith(QLatin1String("/peticiones/7/nuevos")))
                r << x;
        return r;
    }
    // How many times notices were marked as read. The cast to int lets QCOMPARE take it together
    // with a plain number, since the list's size has a wider type.
    int leidos() const { return static_cast<int>(e->servidor.recibidasDe("POST", QStringLiteral("/avisos/leidos")).size()); }
    int subidas() const
    {
        return static_cast<int>(e->servidor.recibidasDe("POST", QStringLiteral("/peticiones/7/mensajes/archivos")).size());
    }

private Q_SLOTS:
    // Qt Test runs this once, before the first test. The fakes must be in place before any thread
    // is made, or recording, opening and choosing files would go to the real device.
    void initTestCase()
    {
        Grabadora::poner(&grabadora);
        Sistema::poner(&sistema);
        SelectorArchivos::poner(&selector);
    }
    // Qt Test runs this before each test and also before each row of a _data table, so no row sees
    // the requests, notices or counts of the one before.
    void init()
    {
        Idioma::poner(QStringLiteral("es"));
        // The state of the app is shared by the whole process. It has to be in the foreground
        // before a thread is made, because a thread opened during a pause does not start its poll.
        CicloVida::instancia().poner(CicloVida::Estado::Reanudada);
        e = std::make_unique<EntornoApi>(QStringLiteral("tok"));
        e->api->usuario = objeto({{"id", 3}, {"rol", "cliente"}});
        marco = std::make_unique<Marco>();
        marco->entorno()->poner(e->api.get(), nullptr);
        marco->resize(600, 760);
        marco->show();
        recargas = 0;
        grabadora.microfono = true;
        grabadora.bytes.clear();
        grabadora.cancelaciones = 0;
        sistema.abiertos.clear();
        sistema.archivos.clear();
        sistema.abre = true;
        selector.respuestas.clear();
        // The picture cache is shared by the whole process too. A picture left by another test
        // would make a thread skip a download that this test counts, and a lowered memory bound
        // would drop pictures too early.
        VistasPrivadas::compartidas().vaciar();
        VistasPrivadas::compartidas().ponerMemoria(VistasPrivadas::kMemoria);
    }
    // Runs after each test, even one that failed halfway, so what a test changed in shared state
    // is put back here and not at the end of the test.
    void cleanup()
    {
        // The voice note test sets a clock that reads one of its own local variables by reference.
        // That variable is gone by now, so the clock has to be replaced before something asks for
        // the time.
        ponerReloj({});
        // The frame goes first: its pages hold the api pointer and may have requests on the way,
        // so the api must still exist while they are destroyed.
        marco.reset();
        e.reset();
        CicloVida::instancia().poner(CicloVida::Estado::Reanudada);
    }

    // ---- Where a poll starts, and what it appends

    void desdeEsElMayorId_data()
    {
        // The starting point of a poll is the largest numeric id, wherever it stands in the list:
        // 12, 3, 40, 7 gives 40. A missing id counts as 0, 5.9 is cut to 5, and the text "99" is
        // ignored, which leaves 4 as the largest in that row.
        QTest::addColumn<QString>("ids");
        QTest::addColumn<qint64>("desde");
        QTest::newRow("ninguno") << "[]" << qint64(0);
        QTest::newRow("desordenados") << R"([{"id":12},{"id":3},{"id":40},{"id":7}])" << qint64(40);
        QTest::newRow("sin id cuenta 0") << R"([{"texto":"x"},{"id":2}])" << qint64(2);
        QTest::newRow("decimales truncados") << R"([{"id":5.9},{"id":5}])" << qint64(5);
        QTest::newRow("texto no cuenta") << R"([{"id":"99"},{"id":4}])" << qint64(4);
    }
    void desdeEsElMayorId()
    {
        QFETCH(QString, ids);
        QFETCH(qint64, desde);
        const Json lista = Json::parse(ids.toStdString());
        // Before "::" C++ looks only for scopes and types, so hilo here is the one from the
        // thread's header and not this class's method of the same name.
        QCOMPARE(hilo::desdeDe(std::vector<Json>(lista.begin(), lista.end())), desde);
    }

    void nuevosDejaFueraLosRepetidosYRenombraLasClaves()
    {
        // Messages 1 and 2 are already shown. Of the four entries in the answer, id 2 is a repeat,
        // the string is not a message, and the second id 3 repeats one taken just before, so a
        // single message is left.
        const std::vector<Json> actuales{mensaje(1), mensaje(2)};
        const Json r = Json::parse(R"({"mensajes":[
            {"id":2,"quien":"Ana","fecha_iso":"x","texto":"repetido"},
            {"id":3,"autor":"agente","quien":"Bot","mio":false,"texto":"nuevo","fecha_iso":"2026-12-14T10:00:00Z","adjuntos":[],"otra":1},
            "no es un mapa",
            {"id":3,"texto":"dos veces en la respuesta"}]})");
        const auto nuevos = hilo::nuevosDe(actuales, r);
        QCOMPARE(nuevos.size(), std::size_t(1));
        // The survivor has its keys turned into those of the record: quien becomes nombre and
        // fecha_iso becomes fecha. Keys the thread does not know, such as "otra", are left out, so
        // polled and loaded messages can share one model.
        QCOMPARE(json::texto(nuevos[0], "nombre"), QStringLiteral("Bot"));
        QCOMPARE(json::texto(nuevos[0], "fecha"), QStringLiteral("2026-12-14T10:00:00Z"));
        QVERIFY(!nuevos[0].contains("otra"));
        QVERIFY(!nuevos[0].contains("quien"));
    }

    // A scripted sequence of answers: repeated ids are not appended, `desde` follows what is shown,
    // a change of state alone redraws only the chip and neither scrolls nor marks notices read.
    void sondeoSigueElGuion()
    {
        // Queued answers are used up one by one, so each of the four calls of traerNuevos() below
        // gets its own, in this order. The poll's timer does not take one of them, as its first
        // turn would come only after 8 seconds.
        srv().encolarApi("GET", "/peticiones/7/nuevos",
                         Guion::json(Json::parse(R"({"mensajes":[{"id":9,"texto":"ya está"},
                                                    {"id":10,"quien":"Luis","texto":"nuevo","fecha_iso":"2026-12-14T10:00:00Z"}],
                                                    "estado":"En curso"})")));
        srv().encolarApi("GET", "/peticiones/7/nuevos", Guion::json(Json::parse(R"({"mensajes":[],"estado":"En curso"})")));
        srv().encolarApi("GET", "/peticiones/7/nuevos", Guion::json(Json::parse(R"({"mensajes":[],"estado":"Hecha"})")));
        srv().encolarApi("GET", "/peticiones/7/nuevos", Guion::json(Json::parse(R"({"estado":"Rota"})")));
        auto* c = hilo(registroPeticion(Json::array({mensaje(3), mensaje(9)})));
        QCOMPARE(c->textoEstado(), QStringLiteral("Abierta"));

        QVERIFY_BIEN(terminar(c->traerNuevos()));
        // The record holds ids 3 and 9, so the first poll asks from 9. The answer repeats 9 and
        // adds 10: the list grows from 2 to 3 rows, and the next poll asks from 10.
        QCOMPARE(nuevosPedidos().last().rutaApi(), QStringLiteral("/peticiones/7/nuevos?desde=9"));
        QCOMPARE(c->modelo()->rowCount(), 3);
        QCOMPARE(json::texto(c->modelo()->mensaje(2), "nombre"), QStringLiteral("Luis"));
        QCOMPARE(c->textoEstado(), QStringLiteral("En curso"));
        // Marking the notices as read is a request of its own that may still be on its way when
        // traerNuevos() ends, so the test waits for it.
        QVERIFY(hasta([&] { return leidos() == 1; }));

        QVERIFY_BIEN(terminar(c->traerNuevos()));
        QCOMPARE(nuevosPedidos().last().rutaApi(), QStringLiteral("/peticiones/7/nuevos?desde=10"));
        QCOMPARE(c->modelo()->rowCount(), 3);

        // The spy is made only now, so that it does not count the row added by the first poll. The
        // third answer changes just the state, and that must not insert anything.
        QSignalSpy filas(c->modelo(), &QAbstractItemModel::rowsInserted);
        QVERIFY_BIEN(terminar(c->traerNuevos()));
        QCOMPARE(c->textoEstado(), QStringLiteral("Hecha"));
        QCOMPARE(c->findChild<EstadoChip*>(QStringLiteral("estado"))->texto(), QStringLiteral("Hecha"));
        QCOMPARE(filas.count(), 0);

        // An answer without a list changes nothing.
        QVERIFY_BIEN(terminar(c->traerNuevos()));
        QCOMPARE(c->textoEstado(), QStringLiteral("Hecha"));
        // That something was not sent can only be checked once the traffic has died down. The
        // count is still 1, so the three polls without new messages marked nothing as read.
        QVERIFY(e->esperarCalma());
        QCOMPARE(leidos(), 1);

        // A reload takes the record's list and state text again.
        c->ponerPeticion(registroPeticion(Json::array({mensaje(3)}), {{"estado_texto", "Reabierta"}}));
        // The reload replaces the list and does not merge into it: the three rows shown become the
        // single one of the new record, even though 9 and 10 had been on screen.
        QCOMPARE(c->modelo()->rowCount(), 1);
        QCOMPARE(c->textoEstado(), QStringLiteral("Reabierta"));
    }

    void sinMensajesMuestraElVacioYPideDesdeCero()
    {
        // With no messages there is no largest id, so the poll starts from 0 and the list gives
        // way to the empty notice.
        srv().responderApi("GET", "/peticiones/7/nuevos", Guion::json(Json::parse(R"({"mensajes":[]})")));
        auto* c = hilo(registroPeticion());
        QVERIFY(c->findChild<Vacio*>(QStringLiteral("vacio-mensajes"))->isVisible());
        QVERIFY(!c->lista()->isVisible());
        QVERIFY_BIEN(terminar(c->traerNuevos()));
        QCOMPARE(nuevosPedidos().last().rutaApi(), QStringLiteral("/peticiones/7/nuevos?desde=0"));
    }

    // Every 8 seconds while the app is in the foreground: a pause stops it, the return polls at once.
    void elSondeoSigueAlCicloDeVida()
    {
        srv().responderApi("GET", "/peticiones/7/nuevos", Guion::json(Json::parse(R"({"mensajes":[]})")));
        auto* c = hilo(registroPeticion());
        QVERIFY(c->sondeoActivo());
        // The thread may own several timers, so the test looks for an active one with an interval
        // of 8000 ms among all its children.
        bool ocho = false;
        for (QTimer* t : c->findChildren<QTimer*>())
            ocho = ocho || (t->isActive() && t->interval() == 8000);
        QVERIFY(ocho);
        QVERIFY(e->esperarCalma());
        QCOMPARE(nuevosPedidos().size(), 0); // not at once: the page's load has just fetched it
        CicloVida::instancia().poner(CicloVida::Estado::Pausada);
        QVERIFY(!c->sondeoActivo());
        CicloVida::instancia().poner(CicloVida::Estado::Reanudada);
        QVERIFY(c->sondeoActivo());
        QVERIFY(hasta([&] { return nuevosPedidos().size() == 1; }));

        // A thread opened while the app is away waits for its return.
        CicloVida::instancia().poner(CicloVida::Estado::Pausada);
        // The frame destroys the old page later, from the event loop, and c is left dangling. The
        // QPointer turns null at that moment, which is what the wait below looks for.
        const QPointer<Conversacion> primero(c);
        auto* otro = hilo(registroPeticion());
        QTRY_VERIFY(!primero); // the first thread's page goes
        QVERIFY(!otro->sondeoActivo());
        CicloVida::instancia().poner(CicloVida::Estado::Reanudada);
        QVERIFY(otro->sondeoActivo());
        // One poll came from the first thread and one from the second. If the first were still
        // listening to the app's state, its return would have made a third.
        QVERIFY(hasta([&] { return nuevosPedidos().size() == 2; }));
    }

    void unSondeoNoEmpiezaMientrasOtroSigue()
    {
        // The delay of 300 ms keeps the first poll on its way while the other calls of reanudar()
        // come in. They must find it running and leave, so the server sees one request and not
        // three.
        srv().responderApi("GET", "/peticiones/7/nuevos", Guion::json(Json::parse(R"({"mensajes":[]})")).tras(300));
        auto* c = hilo(registroPeticion());
        c->reanudar();
        c->reanudar();
        c->reanudar();
        QVERIFY(c->sondeando());
        QVERIFY(hasta([&] { return !c->sondeando(); }));
        QCOMPARE(nuevosPedidos().size(), 1);
    }

    void unaCopiaSinConexionNoSondea()
    {
        // The _guardado mark says that the record came from the stored copy. It stops the timer,
        // and it also makes reanudar() and a direct traerNuevos() end without a request, so the
        // test tries both.
        auto* c = hilo(registroPeticion(Json::array(), {{"_guardado", true}}));
        QVERIFY(!c->sondeoActivo());
        c->reanudar();
        QVERIFY_BIEN(terminar(c->traerNuevos()));
        QVERIFY(e->esperarCalma());
        QCOMPARE(nuevosPedidos().size(), 0);
        // A live record brings the poll back.
        c->ponerPeticion(registroPeticion());
        QVERIFY(c->sondeoActivo());
    }

    void cerrarConElSondeoColgadoNoRompeNada()
    {
        srv().responderApi("GET", "/peticiones/7/nuevos", Guion::colgado());
        srv().responderApi("GET", "/archivos/5", Guion::colgado());
        // The hanging requests end by their time limit after the thread is gone.
        e->api->escalaLimites = 0.02;
        // The message has no text and one picture, so showing it starts a download. Together with
        // the poll, that leaves two hanging requests when the page goes. The QPointer is needed
        // because the thread is destroyed during the test.
        QPointer<Conversacion> c = hilo(registroPeticion(Json::array({objeto({{"id", 1}, {"autor", "cliente"}, {"texto", ""},
                                                    {"adjuntos", Json::array({objeto({{"id", 5}, {"nombre", "a.png"}})})}})})));
        c->reanudar();
        QVERIFY(hasta([&] { return nuevosPedidos().size() == 1; }));
        QVERIFY(hasta([&] { return srv().recibidasDe("GET", QStringLiteral("/archivos/5")).size() == 1; }));
        marco->empezar(new Pagina);
        QVERIFY(hasta([&] { return c.isNull(); }));
        // Both requests must have ended before the test does, since their coroutines go on after
        // the thread is gone. Only then does the last check mean something: the abandoned download
        // has left nothing in the shared cache.
        QVERIFY(hasta([&] { return e->api->enCurso() == 0; }));
        QVERIFY(!VistasPrivadas::compartidas().tiene(5));
    }

    // ---- Bubbles

    void burbujasSegunAutor_data()
    {
        // The column piezas counts the attachments that get a place in the bubble. A system line
        // gets none, even when it carries a file, and an entry that is not an object, such as the
        // "x" in the last row, is skipped.
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<bool>("sistema");
        QTest::addColumn<bool>("derecha");
        QTest::addColumn<bool>("agente");
        QTest::addColumn<bool>("avatar");
        QTest::addColumn<bool>("texto");
        QTest::addColumn<int>("piezas");
        QTest::newRow("sistema con adjuntos") << R"({"autor":"sistema","texto":"Cerrada","adjuntos":[{"id":1,"nombre":"a.pdf"}]})"
                                              << true << false << false << false << true << 0;
        QTest::newRow("mio y agente") << R"({"autor":"agente","mio":true,"texto":"hola"})" << false << true << true << false
                                      << true << 0;
        // Only the boolean true puts a bubble on the right. The text "true" is not enough, so this
        // message stays on the left as somebody else's.
        QTest::newRow("mio no exacto") << R"({"autor":"ana","mio":"true","texto":"hola"})" << false << false << false
                                       << false << true << 0;
        QTest::newRow("avatar vacío") << R"({"autor":"ana","avatar":"","texto":"hola"})" << false << false << false << false
                                      << true << 0;
        QTest::newRow("con avatar") << R"({"autor":"ana","avatar":"https://x/a.png","texto":"hola"})" << false << false
                                    << false << true << true << 0;
        QTest::newRow("solo una foto") << R"({"autor":"ana","texto":"","adjuntos":[{"id":1,"nombre":"a.png"},"x"]})" << false
                                       << false << false << false << false << 1;
    }
    void burbujasSegunAutor()
    {
        QFETCH(QString, mensaje);
        QFETCH(bool, sistema);
        QFETCH(bool, derecha);
        QFETCH(bool, agente);
        QFETCH(bool, avatar);
        QFETCH(bool, texto);
        QFETCH(int, piezas);
        const Json m = Json::parse(mensaje.toStdString());
        // The layout is a plain function of the message, the width, the font and the state of each
        // picture. Giving a fixed state here lets the test run without a thread, a cache or a
        // server.
        const auto d = DelegadoBurbuja::disponer(m, 600, QFont(), [](const Json&) { return EstadoFoto::Cargando; });
        QCOMPARE(d.sistema, sistema);
        QCOMPARE(d.agente, agente);
        QCOMPARE(!d.avatar.isEmpty(), avatar);
        QCOMPARE(!d.texto.isEmpty(), texto);
        QCOMPARE(static_cast<int>(d.piezas.size()), piezas);
        // A system line has no side. In a row 600 wide these short bubbles reach past 400 only
        // when they are pushed to the right, and none may be wider than 82 percent of the row,
        // which is 492.
        if (!sistema) {
            QCOMPARE(d.burbuja.right() > 400, derecha);
            QVERIFY(d.burbuja.width() <= 600 * 0.82);
        }
    }

    // The header is 12 and a system line 13, in the app's unit: both below the 14 of the message.
    void tamanosDeLaBurbuja()
    {
        // Heights are compared with those of a font of the same pixel size, measured on the spot,
        // because the number itself depends on the font installed on the machine.
        QFont cuerpo;
        cuerpo.setPixelSize(14);
        const auto alto = [](int tam) {
            QFont f;
            f.setPixelSize(tam);
            return QFontMetrics(f).height();
        };
        const auto normal = DelegadoBurbuja::disponer(Json::parse(R"({"autor":"equipo","nombre":"Lina","texto":"Hola"})"), 600, cuerpo, {});
        QCOMPARE(normal.cabecera.height(), alto(12));
        QVERIFY(normal.cabecera.height() < QFontMetrics(cuerpo).height());
        const auto sistema = DelegadoBurbuja::disponer(Json::parse(R"({"autor":"sistema","texto":"Petición cerrada"})"), 600, cuerpo, {});
        QFont trece;
        trece.setPixelSize(13);
        // The line is measured as the delegate does it, centred and wrapped, in the 576 that are
        // left of the 600 after taking off 24. The height of 100000 only keeps the box from
        // limiting the text.
        QCOMPARE(sistema.texto.height(),
                 QFontMetrics(trece).boundingRect(QRect(0, 0, 576, 100000), Qt::AlignHCenter | Qt::TextWordWrap, QStringLiteral("Petición cerrada")).height());
        QVERIFY(sistema.texto.height() < QFontMetrics(cuerpo).height() + 2);
    }

    void queAdjuntoEsUnaFoto_data()
    {
        // A file counts as a picture by an image type or by the ending of its name, in any case,
        // so x.pdf sent as image/png is one and a.heic without an image type is not. The name
        // shown is what follows the last slash or backslash, and "archivo" when nothing follows it
        // or there is no name.
        QTest::addColumn<QString>("adjunto");
        QTest::addColumn<bool>("foto");
        QTest::addColumn<QString>("nombre");
        QTest::newRow("sin nombre") << R"({"id":1})" << false << "archivo";
        QTest::newRow("JPG sin tipo") << R"({"id":1,"nombre":"FOTO.JPG"})" << true << "FOTO.JPG";
        QTest::newRow("tipo de imagen") << R"({"id":1,"nombre":"x.pdf","mime":"image/png"})" << true << "x.pdf";
        QTest::newRow("heic sin tipo de imagen") << R"({"id":1,"nombre":"a.heic","mime":"application/octet-stream"})"
                                                 << false << "a.heic";
        QTest::newRow("pdf") << R"({"id":1,"nombre":"factura.pdf","mime":"application/pdf"})" << false << "factura.pdf";
        QTest::newRow("con carpetas") << R"({"id":1,"nombre":"../../bin/x.exe"})" << false << "x.exe";
        QTest::newRow("con carpetas de Windows") << R"({"id":1,"nombre":"C:\\Users\\a\\foto.png"})" << true << "foto.png";
        QTest::newRow("solo carpetas") << R"({"id":1,"nombre":"../"})" << false << "archivo";
    }
    void queAdjuntoEsUnaFoto()
    {
        QFETCH(QString, adjunto);
        QFETCH(bool, foto);
        QFETCH(QString, nombre);
        const Json a = Json::parse(adjunto.toStdString());
        QCOMPARE(hilo::esImagen(a), foto);
        QCOMPARE(hilo::nombreDe(a), nombre);
    }

    // A file whose id names no record is never asked for: 12.7 is not file 12, and 0 and -3 are nobody's.
    void unAdjuntoSinIdNoSePide()
    {
        // The server would answer for 12, 0 and -3, so a wrong id would not go unnoticed: cutting
        // 12.7 to 12 or reading the text "12" as a number would fetch a real picture.
        for (const char* n : {"12", "0", "-3"})
            srv().responderApi("GET", QStringLiteral("/archivos/") + QLatin1String(n), Guion::crudo(png(40, 40, Qt::red), 200, "image/png"));
        const Json adjuntos = Json::array({objeto({{"id", 12.7}, {"nombre", "a.png"}}), objeto({{"id", 0}, {"nombre", "b.png"}}),
                                           objeto({{"id", -3}, {"nombre", "c.png"}}), objeto({{"id", "12"}, {"nombre", "d.png"}})});
        auto* c = hilo(registroPeticion(Json::array({objeto({{"id", 1}, {"autor", "ana"}, {"texto", "mira"}, {"adjuntos", adjuntos}})})));
        // The row has to be laid out, and the traffic quiet, before the absence of requests proves
        // anything: pictures are asked for when their message is shown.
        QTRY_VERIFY(c->lista()->visualRect(c->modelo()->index(0)).height() > 0);
        QVERIFY(e->esperarCalma());
        for (const Json& a : adjuntos)
            QVERIFY(!hilo::idDe(a));
        for (const Recibida& r : srv().recibidas())
            QVERIFY2(!r.rutaApi().startsWith(QLatin1String("/archivos/")), qPrintable(r.rutaApi()));
    }

    // A picture is fetched through the session once, previewed, and opened full screen from the cache; a
    // broken picture and a failed download fall back to the file chip, which opens the file.
    void fotosPrivadasPorLaSesion()
    {
        // Three outcomes: 5 is a real picture, 6 arrives with status 200 but cannot be decoded,
        // and 8 is refused with a 404. The last two end up as file chips, but the cache treats
        // them differently.
        srv().responderApi("GET", "/archivos/5", Guion::crudo(png(1600, 900, Qt::darkGreen), 200, "image/png"));
        srv().responderApi("GET", "/archivos/6", Guion::crudo("no es una foto", 200, "image/png"));
        srv().responderApi("GET", "/archivos/8", Guion::json(objeto({{"ok", false}}), 404));
        const Json adjuntos = Json::array({objeto({{"id", 5}, {"nombre", "a.png"}}), objeto({{"id", 6}, {"nombre", "b.jpg"}}),
                                           objeto({{"id", 8}, {"nombre", "c.gif"}})});
        hilo(registroPeticion(Json::array({objeto({{"id", 1}, {"autor", "ana"}, {"texto", "mira"}, {"adjuntos", adjuntos}})})));
        QVERIFY(hasta([&] { return srv().recibidasDe("GET", QStringLiteral("/archivos/8")).size() == 1; }));
        QVERIFY(hasta([&] { return VistasPrivadas::compartidas().tiene(5) && VistasPrivadas::compartidas().tiene(6); }));
        QCOMPARE(srv().recibidasDe("GET", QStringLiteral("/archivos/5")).first().cabecera("Authorization"), QByteArray("Bearer tok"));
        // The bytes of 6 stay in the cache with a null preview, which marks the picture as
        // unreadable without asking again. Number 8 brought no bytes, so it is not kept and the
        // next thread may try it once more.
        QCOMPARE(VistasPrivadas::compartidas().vista(5).width(), VistasPrivadas::kAnchoVista);
        QVERIFY(VistasPrivadas::compartidas().vista(6).isNull());
        QVERIFY(!VistasPrivadas::compartidas().tiene(8));

        // Another thread takes the cached pictures without asking again; the failed one is tried again.
        auto* otra = hilo(registroPeticion(Json::array({objeto({{"id", 1}, {"autor", "ana"}, {"adjuntos", adjuntos}})})));
        QVERIFY(hasta([&] { return srv().recibidasDe("GET", QStringLiteral("/archivos/8")).size() == 2; }));
        QVERIFY(e->esperarCalma());
        QCOMPARE(srv().recibidasDe("GET", QStringLiteral("/archivos/5")).size(), 1);
        QTRY_VERIFY(otra->lista()->visualRect(otra->modelo()->index(0)).height() > 200);
        const QRect fila = otra->lista()->visualRect(otra->modelo()->index(0));
        QStyleOptionViewItem op;
        op.initFrom(otra->lista());
        op.rect = fila;
        // The test repeats the thread's layout to learn where to click. The states must be those
        // the thread has by now, the picture ready for 5 and a chip for the others, or the places
        // would not match what is drawn.
        const auto disp = DelegadoBurbuja::disponer(otra->modelo()->mensaje(0), fila.width(), op.font, [](const Json& x) {
            return hilo::idDe(x) == 5 ? EstadoFoto::Lista : EstadoFoto::Chip;
        });
        // The box of a picture has a fixed size. A source of 1600 × 900 scaled to a width of 240
        // would be only 135 high.
        QCOMPARE(disp.piezas[0].rect.size(), QSize(240, 180));

        // The picture opens full screen over the thread.
        QTest::mouseClick(otra->lista()->viewport(), Qt::LeftButton, {}, fila.topLeft() + disp.piezas[0].rect.center());
        VerFoto* foto = nullptr;
        QVERIFY(hasta([&] { return (foto = marco->findChild<VerFoto*>()) && foto->isVisible(); }));
        QCOMPARE(foto->findChild<QLabel*>(QStringLiteral("nombre"))->text(), QStringLiteral("a.png"));
        QVERIFY(foto->legible());
        QTest::mouseClick(foto->findChild<QToolButton*>(QStringLiteral("atras")), Qt::LeftButton);
        QVERIFY(hasta([&] { return otra->isVisible(); }));

        // The broken one opens as a file, from the app's temporary folder.
        QTest::mouseClick(otra->lista()->viewport(), Qt::LeftButton, {}, fila.topLeft() + disp.piezas[1].rect.center());
        QVERIFY(hasta([&] { return !sistema.abiertos.isEmpty(); }));
        QCOMPARE(sistema.abiertos.last().fileName(), QStringLiteral("b.jpg"));
        QVERIFY(sistema.abiertos.last().toLocalFile().startsWith(e->carpeta.temporal()));
    }

    // Pictures on screen that together pass the shared cache's bound are each fetched once: the cache
    // drops older ones for newer, but the thread never asks again for what it shows.
    void fotosQueNoCabenEnLaCacheSeTraenUnaVez()
    {
        const QList<qint64> ids{11, 12, 13};
        for (qint64 id : ids)
            srv().responderApi("GET", QStringLiteral("/archivos/%1").arg(id), Guion::crudo(png(1600, 900, Qt::darkGreen), 200, "image/png"));
        // Room for one preview of 720 × 405 only.
        VistasPrivadas::compartidas().ponerMemoria(2 * 1024 * 1024);
        Json adjuntos = Json::array();
        for (qint64 id : ids)
            adjuntos.push_back(objeto({{"id", id}, {"nombre", "foto.jpg"}}));
        // The window is made taller so that the three pictures, 540 high in all, can be on screen
        // at the same time. Otherwise the test would not show that visible pictures are kept.
        marco->resize(600, 1100);
        auto* c = hilo(registroPeticion(Json::array({objeto({{"id", 1}, {"autor", "ana"}, {"texto", "mira"}, {"adjuntos", adjuntos}})})));
        const auto pedidas = [&] {
            int n = 0;
            for (qint64 id : ids)
                n += static_cast<int>(srv().recibidasDe("GET", QStringLiteral("/archivos/%1").arg(id)).size());
            return n;
        };
        // The three previews are drawn at once (each 180 high), though the cache holds one.
        QTRY_VERIFY(c->lista()->visualRect(c->modelo()->index(0)).height() > 3 * 180);
        // The list grows to its taller row once the thread's layout has run.
        QTRY_VERIFY(c->lista()->viewport()->rect().contains(c->lista()->visualRect(c->modelo()->index(0))));
        QVERIFY(VistasPrivadas::compartidas().cuantas() < 3);
        // Each layout and repaint is a chance for the thread to look for a picture the cache has
        // dropped and ask for it again. After five rounds there must be nothing on the way and
        // still three requests in total, one for each picture.
        for (int i = 0; i < 5; ++i) {
            c->lista()->doItemsLayout();
            c->lista()->viewport()->repaint();
            QCoreApplication::processEvents();
        }
        QCOMPARE(c->fotosEnCamino(), 0);
        QCOMPARE(pedidas(), 3);
        QVERIFY(c->lista()->visualRect(c->modelo()->index(0)).height() > 3 * 180);
    }

    // Files from the thread keep only their base name inside the temporary folder; what is not only
    // shown (programs, scripts) is never handed to the system: the person is asked where to save it.
    void abrirUnArchivoDelHilo_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("abierto"); // the file name handed to the system; empty: nothing opened
        // Whether a file is opened depends on the ending of its base name, and folders in the name
        // are cut off first: "../../arranque.sh" is judged as arranque.sh and so is not opened.
        QTest::newRow("pdf") << "factura.pdf" << "factura.pdf";
        QTest::newRow("con carpetas") << "../../../.config/autostart/informe.pdf" << "informe.pdf";
        QTest::newRow("programa") << "instalar.exe" << "";
        QTest::newRow("script con carpetas") << "../../arranque.sh" << "";
    }
    void abrirUnArchivoDelHilo()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, abierto);
        // init() clears the chooser's replies but not this list. Without this line the second row
        // that saves a file would also find the name left by the first, and the comparison of the
        // whole list would fail.
        selector.guardados.clear();
        srv().responderApi("GET", "/archivos/9", Guion::crudo("%PDF-1.4 contenido", 200, "application/octet-stream"));
        // The type is the same neutral one in each row, so the choice between opening and saving
        // can come only from the name.
        Json adjunto = objeto({{"id", 9}, {"mime", "application/octet-stream"}});
        adjunto["nombre"] = json::s(nombre);
        auto* c = hilo(registroPeticion(Json::array({objeto({{"id", 1}, {"autor", "ana"}, {"texto", ""}, {"adjuntos", Json::array({adjunto})}})})));
        QTRY_VERIFY(c->lista()->visualRect(c->modelo()->index(0)).isValid());
        const QRect fila = c->lista()->visualRect(c->modelo()->index(0));
        QStyleOptionViewItem op;
        op.initFrom(c->lista());
        const auto disp = DelegadoBurbuja::disponer(c->modelo()->mensaje(0), fila.width(), op.font,
                                                    [](const Json&) { return EstadoFoto::Chip; });
        QTest::mouseClick(c->lista()->viewport(), Qt::LeftButton, {}, fila.topLeft() + disp.piezas[0].rect.center());
        // The file is downloaded in both cases. The two ways part only afterwards: one hands it to
        // the system, the other asks where to save it, offering the base name.
        QVERIFY(hasta([&] { return srv().recibidasDe("GET", QStringLiteral("/archivos/9")).size() == 1; }));
        if (abierto.isEmpty()) {
            QVERIFY(hasta([&] { return !selector.guardados.isEmpty(); }));
            QCOMPARE(selector.guardados, QStringList{QFileInfo(nombre).fileName()});
            QVERIFY(sistema.abiertos.isEmpty());
            return;
        }
        QVERIFY(hasta([&] { return !sistema.abiertos.isEmpty(); }));
        const QFileInfo ruta(sistema.abiertos.last().toLocalFile());
        QCOMPARE(ruta.fileName(), abierto);
        // The whole folder is compared, not only the start of the path. A name that had kept its
        // "../" would still begin with the temporary folder as text, but would end up somewhere
        // else.
        QCOMPARE(ruta.absolutePath(), QFileInfo(e->carpeta.temporal() + QStringLiteral("/korvela")).absoluteFilePath());
    }

    void verFotoAmpliaHastaSeisVecesYComparte()
    {
        QString nombre;
        QByteArray bytes;
        // The callback writes to two locals by reference. They are declared before the viewer, so
        // they outlive it.
        VerFoto v(QStringLiteral("a.png"), png(300, 200, Qt::darkGreen), [&](QString n, QByteArray b) {
            nombre = n;
            bytes = b;
        });
        v.resize(400, 400);
        v.show();
        QVERIFY(v.legible());
        // Twenty steps of 1.25 would multiply the zoom by more than 80. The limit of 6 is already
        // reached at the ninth, since 1.25 to the power of nine is about 7.5, and the remaining
        // steps must not move it.
        for (int i = 0; i < 20; ++i)
            v.vista()->ponerZoom(v.vista()->zoom() * 1.25);
        QCOMPARE(v.vista()->zoom(), VistaFoto::kZoomMaximo);
        v.vista()->ponerZoom(0.1);
        QCOMPARE(v.vista()->zoom(), 1.0);
        QTest::mouseClick(v.findChild<QToolButton*>(QStringLiteral("compartir")), Qt::LeftButton);
        QCOMPARE(nombre, QStringLiteral("a.png"));
        // Sharing hands over the bytes the viewer was given, and not the zoomed view. The
        // comparison encodes the same picture a second time, so it relies on png() giving equal
        // bytes for equal arguments.
        QCOMPARE(bytes, png(300, 200, Qt::darkGreen));
    }

    // A touchpad's pinch zooms the picture by its change of scale, from 1 (fitted) up to 6 times, on
    // the view or on its viewport, where the platform delivers it.
    void verFotoConPellizco_data()
    {
        QTest::addColumn<bool>("enElVisor");
        QTest::addColumn<QList<double>>("cambios");
        QTest::addColumn<double>("zoom");
        // Each change multiplies the zoom by one plus its value. From 1, a change of 1.0 gives 2
        // and then -0.25 gives 2 × 0.75 = 1.5; three changes of 1.0 would give 8 and stop at 6;
        // -0.5 would give 0.5 and stays at 1.
        for (bool enVisor : {false, true}) {
            const char* donde = enVisor ? "visor" : "vista";
            QTest::addRow("%s: separa a la vez y media", donde) << enVisor << QList<double>{0.5} << 1.5;
            QTest::addRow("%s: separa y vuelve a medias", donde) << enVisor << QList<double>{1.0, -0.25} << 1.5;
            QTest::addRow("%s: no pasa de seis", donde) << enVisor << QList<double>{1.0, 1.0, 1.0} << VistaFoto::kZoomMaximo;
            QTest::addRow("%s: no baja de uno", donde) << enVisor << QList<double>{-0.5} << 1.0;
        }
    }
    void verFotoConPellizco()
    {
        QFETCH(bool, enElVisor);
        QFETCH(QList<double>, cambios);
        QFETCH(double, zoom);
        VerFoto v(QStringLiteral("a.png"), png(300, 200, Qt::darkGreen));
        v.resize(400, 400);
        v.show();
        // The scale of the view already includes the fitting of the picture to the window. It is
        // therefore read once before the pinch, and the zoom is checked as the ratio of the two.
        const auto escala = [&] { return v.vista()->transform().m11(); };
        const double ajustada = escala();
        QWidget* destino = enElVisor ? v.vista()->viewport() : static_cast<QWidget*>(v.vista());
        QVERIFY(pruebas::pellizcar(destino, QPointF(200, 150), cambios));
        QCOMPARE(v.vista()->zoom(), zoom);
        // The picture is drawn at that scale, not only counted.
        QVERIFY2(std::abs(escala() / ajustada - zoom) < 1e-6, qPrintable(QStringLiteral("%1 de %2").arg(escala()).arg(ajustada)));
    }

    // On a touch screen that sends only raw touches, two fingers zoom the picture by the change of their
    // spread (from 100 pixels), from 1 (fitted) up to 6 times; the picture is drawn that much wider, and
    // where the pinch left it: no jump when the fingers lift.
    void verFotoConDedos_data()
    {
        // The zoom is the spread divided by the 100 pixels at the start, so what counts is where
        // the fingers end and not each step: 200 and then 150 gives 1.5. A spread of 900 would
        // give 9 and stops at 6, and 50 would give 0.5 and stays at 1.
        QTest::addColumn<QList<int>>("distancias");
        QTest::addColumn<double>("zoom");
        QTest::newRow("separa a la vez y media") << QList<int>{150} << 1.5;
        QTest::newRow("separa y vuelve a medias") << QList<int>{200, 150} << 1.5;
        QTest::newRow("no pasa de seis") << QList<int>{300, 600, 900} << VistaFoto::kZoomMaximo;
        QTest::newRow("no baja de uno") << QList<int>{50} << 1.0;
    }
    void verFotoConDedos()
    {
        QFETCH(QList<int>, distancias);
        QFETCH(double, zoom);
        VerFoto v(QStringLiteral("a.png"), png(300, 200, Qt::darkGreen));
        v.resize(400, 400);
        v.show();
        // Touches are delivered through the window, so it has to be on screen first. The fitted
        // width read below also depends on the view having its real size.
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        QWidget* visor = v.vista()->viewport();
        // The width of the picture as drawn on the viewport, with both the fitting and the zoom in
        // it. Divided by the width before the pinch, it has to give the zoom that the view
        // reports.
        const auto ancho = [&] { return v.vista()->viewportTransform().mapRect(v.vista()->sceneRect()).width(); };
        const double ajustado = ancho();
        const auto sitio = [&] { return QPoint(v.vista()->horizontalScrollBar()->value(), v.vista()->verticalScrollBar()->value()); };
        QPoint dejado;
        // The helper's callback notes the position of the scroll bars during the gesture. The last
        // check compares it with the position afterwards, to catch a picture that moves once the
        // fingers are gone.
        pruebas::pellizcarConDedos(visor, visor->rect().center(), 100, distancias, [&] { dejado = sitio(); });
        QCOMPARE(v.vista()->zoom(), zoom);
        QVERIFY2(std::abs(ancho() / ajustado - zoom) < 1e-6, qPrintable(QStringLiteral("%1 de %2").arg(ancho()).arg(ajustado)));
        QCOMPARE(sitio(), dejado);
    }

    // One finger on a touch screen moves a zoomed picture, as the mouse does.
    void verFotoSeMueveConUnDedo()
    {
        VerFoto v(QStringLiteral("a.png"), png(300, 200, Qt::darkGreen));
        v.resize(400, 400);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        QWidget* visor = v.vista()->viewport();
        const QPoint centro = visor->rect().center();
        // A fitted picture has nothing to scroll. Zoomed three times it is wider than the
        // viewport, which gives the finger somewhere to move it.
        v.vista()->ponerZoom(3);
        QScrollBar* barra = v.vista()->horizontalScrollBar();
        const int antes = barra->value();
        static QPointingDevice* const pantalla = QTest::createTouchDevice();
        // touchEvent() returns a temporary that sends its touches when it is destroyed, at the end
        // of the statement. Each statement here is therefore one event: a press, six moves of 20
        // pixels and a release at 120.
        QTest::touchEvent(visor, pantalla).press(0, centro, visor);
        for (int dx = 20; dx <= 120; dx += 20)
            QTest::touchEvent(visor, pantalla).move(0, centro + QPoint(dx, 0), visor);
        QTest::touchEvent(visor, pantalla).release(0, centro + QPoint(120, 0), visor);
        // A finger moving right drags the picture along and uncovers what lies to its left, so the
        // value of the bar goes down. The test asks for more than 60 of the finger's 120 pixels
        // and not for an exact match.
        QTRY_VERIFY2(barra->value() < antes - 60, qPrintable(QStringLiteral("%1 → %2").arg(antes).arg(barra->value())));
    }

    // ---- The picture cache

    void laCacheGuardaTreintaYUnaFotos()
    {
        auto& v = VistasPrivadas::compartidas();
        // The pictures are tiny so that it is the limit on their number that acts here, and not
        // the one on memory. Picture 32 pushes out 1, the oldest, and 2 becomes the next in line.
        const QByteArray foto = png(20, 10, Qt::darkGreen);
        for (qint64 id = 1; id <= 31; ++id)
            v.guardar(id, foto);
        QCOMPARE(v.cuantas(), 31);
        QVERIFY(v.tiene(1));
        v.guardar(32, foto);
        QCOMPARE(v.cuantas(), 31);
        QVERIFY(!v.tiene(1));
        QVERIFY(v.tiene(2));
        QVERIFY(v.tiene(32));
        QCOMPARE(v.orden().first(), qint64(2));
    }

    void laCacheNoPasaDeSuMemoria()
    {
        auto& v = VistasPrivadas::compartidas();
        // Large photos: each about 1.6 MB whole plus a preview of 720 × 405.
        const QByteArray grande = png(1600, 900, Qt::red) + QByteArray(1600 * 1024, 'x');
        const qint64 limite = 8 * 1024 * 1024;
        v.ponerMemoria(limite);
        for (qint64 id = 1; id <= 10; ++id) {
            v.guardar(id, grande);
            // Checked after each picture and not only at the end, because room has to be made as
            // part of each insertion and the bound must not be passed between two of them.
            QVERIFY2(v.ocupado() <= limite, qPrintable(QString::number(v.ocupado())));
        }
        QVERIFY(v.cuantas() < 10);
        QVERIFY(v.tiene(10));
        QVERIFY(!v.tiene(1));
        QCOMPARE(v.bytes(10), grande);

        // A picture bigger than the whole bound keeps only its preview.
        v.ponerMemoria(2 * 1024 * 1024);
        v.guardar(50, grande);
        QVERIFY(v.tiene(50));
        QVERIFY(v.bytes(50).isEmpty());
        QCOMPARE(v.vista(50).width(), VistasPrivadas::kAnchoVista);
        QVERIFY(v.ocupado() <= 2 * 1024 * 1024);

        // A very tall picture is previewed no taller than twice the preview's width.
        v.ponerMemoria(VistasPrivadas::kMemoria);
        // Fitted only by width, a picture of 100 × 5000 would become 50 times as high as it is
        // wide. The limit on the height keeps such a picture from filling the cache by itself.
        v.guardar(60, png(100, 5000, Qt::darkGreen));
        QCOMPARE(v.vista(60).height(), 2 * VistasPrivadas::kAnchoVista);
    }

    // ---- Sending

    void enviarTextoYDespuesTraerYRecargar()
    {
        // Sending goes in a fixed order: the message is posted, the new messages are fetched, and
        // then the reload callback runs.
        srv().responderApi("POST", "/peticiones/7/mensajes", Guion::json(objeto({{"ok", true}})));
        srv().responderApi("GET", "/peticiones/7/nuevos", Guion::json(Json::parse(R"({"mensajes":[{"id":4,"texto":"Hola"}]})")));
        auto* c = hilo(registroPeticion());
        campo(c)->setPlainText(QStringLiteral("  Hola\nqué tal  "));
        QTest::mouseClick(c->findChild<QToolButton*>(QStringLiteral("enviar")), Qt::LeftButton);
        // The reload is the last step, so once it has been counted the post and the poll are done
        // and can be checked without waiting again.
        QVERIFY(hasta([&] { return recargas == 1; }));
        const auto enviados = srv().recibidasDe("POST", QStringLiteral("/peticiones/7/mensajes"));
        QCOMPARE(enviados.size(), 1);
        // Blanks are cut only at both ends, and the line break inside the text stays. The key in
        // the header lets the server recognise a repeated copy of the same message.
        QCOMPARE(enviados[0].json(), objeto({{"texto", "Hola\nqué tal"}}));
        QVERIFY(!enviados[0].cabecera("X-KV-Idem").isEmpty());
        QVERIFY(campo(c)->toPlainText().isEmpty());
        QCOMPARE(nuevosPedidos().size(), 1);
        QCOMPARE(c->modelo()->rowCount(), 1);
        QVERIFY(!c->enviando());
    }

    // Without a connection the text waits in the outbox under its first line, the composer empties as
    // after a send, and the outbox delivers it once when the server answers again.
    void sinConexionElMensajeEsperaEnLaCola_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("primera línea") << "  Hola\nsegunda línea" << "Mensaje: Hola";
        const QString largo = QString(80, QLatin1Char('x'));
        // The title is limited to 80 characters. "Mensaje: " takes 9 of them and the text has 80,
        // 89 in all, so the first 79 are kept and the ellipsis is the last one.
        QTest::newRow("larga") << largo << (QStringLiteral("Mensaje: ") + largo).left(79) + QChar(0x2026);
    }
    void sinConexionElMensajeEsperaEnLaCola()
    {
        QFETCH(QString, texto);
        QFETCH(QString, titulo);
        // Both routes are cut, so the poll that follows the send fails as well. That must not get
        // in the way: the text still goes to the outbox and the reload still runs once.
        srv().responderApi("POST", "/peticiones/7/mensajes", Guion::cortado());
        srv().responderApi("GET", "/peticiones/7/nuevos", Guion::cortado());
        auto* c = hilo(registroPeticion());
        campo(c)->setPlainText(texto);
        QVERIFY_BIEN(terminar(c->enviar(campo(c)->toPlainText())));
        QCOMPARE(aviso(), QStringLiteral("Sin cobertura: «") + titulo + QStringLiteral("» se mandará sola en cuanto vuelva internet."));
        QVERIFY(campo(c)->toPlainText().isEmpty());
        QCOMPARE(recargas, 1);
        QCOMPARE(e->api->cola().porMandar(), 1);
        QCOMPARE(e->api->cola().items().first().titulo, titulo);

        srv().responderApi("POST", "/peticiones/7/mensajes", Guion::json(objeto({{"ok", true}})));
        // The first pass delivers the message and reports one, and the second finds nothing left
        // to send. A message that stayed in the outbox after its delivery would make the second
        // pass report one again.
        QCOMPARE(terminar(e->api->mandarCola()).valor, std::optional<int>(1));
        QCOMPARE(terminar(e->api->mandarCola()).valor, std::optional<int>(0));
        QCOMPARE(e->api->cola().porMandar(), 0);
        // Every copy on the wire is the same write under the same key.
        const auto enviados = srv().recibidasDe("POST", QStringLiteral("/peticiones/7/mensajes"));
        // At least two copies reached the server: the attempt that was cut and the later delivery
        // from the outbox. The server may have handled the first one, which is why the key has to
        // be the same on all of them.
        QVERIFY(enviados.size() >= 2);
        for (const Recibida& r : enviados) {
            QCOMPARE(r.cabecera("X-KV-Idem"), enviados[0].cabecera("X-KV-Idem"));
            QCOMPARE(r.json(), objeto({{"texto", json::s(texto.trimmed())}}));
        }
    }

    void unTextoRechazadoSeQuedaEnElCampo()
    {
        // A 422 is an answer, not a lost connection, so the outbox must not take the message: it
        // would be refused again. The text stays in the field for the person to change, and
        // nothing is reloaded.
        srv().responderApi("POST", "/peticiones/7/mensajes",
                           Guion::json(objeto({{"ok", false}, {"message", "La petición está cerrada."}}), 422));
        auto* c = hilo(registroPeticion());
        campo(c)->setPlainText(QStringLiteral("Hola"));
        QVERIFY_BIEN(terminar(c->enviar(campo(c)->toPlainText())));
        QCOMPARE(aviso(), QStringLiteral("La petición está cerrada."));
        QCOMPARE(campo(c)->toPlainText(), QStringLiteral("Hola"));
        QCOMPARE(recargas, 0);
        QVERIFY(!c->enviando());
        QCOMPARE(e->api->cola().porMandar(), 0);
    }

    void unTextoEnBlancoNoSeManda()
    {
        auto* c = hilo(registroPeticion());
        campo(c)->setPlainText(QStringLiteral("   "));
        // The voice and send buttons share one place, and text made only of blanks counts as no
        // text. The direct call of enviar() shows that the method checks this by itself, with no
        // help from the hidden button.
        QVERIFY(c->findChild<QToolButton*>(QStringLiteral("nota-voz"))->isVisible());
        QVERIFY(!c->findChild<QToolButton*>(QStringLiteral("enviar"))->isVisible());
        QVERIFY_BIEN(terminar(c->enviar(campo(c)->toPlainText())));
        QVERIFY(srv().recibidas().isEmpty());
        campo(c)->setPlainText(QStringLiteral("algo"));
        QVERIFY(!c->findChild<QToolButton*>(QStringLiteral("nota-voz"))->isVisible());
        QVERIFY(c->findChild<QToolButton*>(QStringLiteral("enviar"))->isVisible());
        // The dictation button sits in the message field.
        QVERIFY(c->findChild<QWidget*>(QStringLiteral("campo-mensaje"))->findChild<BotonDictar*>());
    }

    // The attach button offers the sources; chosen files join the pending ones, never beyond six.
    void adjuntarDesdeLaHoja()
    {
        const QStringList rutas{e->carpeta.archivo(QStringLiteral("d.png")), e->carpeta.archivo(QStringLiteral("e.pdf")),
                                e->carpeta.archivo(QStringLiteral("f.txt")), e->carpeta.archivo(QStringLiteral("g.txt"))};
        // The files have to exist on disk, because the thread reads what the chooser returns.
        for (const QString& r : rutas)
            e->carpeta.escribir(QFileInfo(r).fileName(), "datos");
        // The reply is set before the click, since the fake chooser has no person to wait for and
        // answers from this list.
        selector.respuestas.append(rutas);
        auto* c = hilo(registroPeticion());
        // Three files are pending and four are chosen, which would make seven. The first three of
        // the chosen ones fill the six places in order, g.txt is left out, and no notice is shown.
        c->anadirAdjuntos({{QStringLiteral("a.png"), "1"}, {QStringLiteral("b.pdf"), "2"}, {QStringLiteral("c.txt"), "3"}});
        QTest::mouseClick(c->findChild<QToolButton*>(QStringLiteral("adjuntar")), Qt::LeftButton);
        auto* archivo = dialogo<QPushButton>("archivo");
        QVERIFY(archivo);
        QTest::mouseClick(archivo, Qt::LeftButton);
        QVERIFY(hasta([&] { return c->adjuntos().size() == 6; }));
        // A few more turns of the event loop give a seventh file the time to appear, so the
        // comparison below does not pass just because it came early.
        QVERIFY(darVueltas(2));
        QStringList nombres;
        for (const Adjunto& a : c->adjuntos())
            nombres << a.nombre;
        QCOMPARE(nombres, (QStringList{"a.png", "b.pdf", "c.txt", "d.png", "e.pdf", "f.txt"}));
        QVERIFY(c->findChild<QWidget*>(QStringLiteral("adjuntos-pendientes"))->isVisible());
        QVERIFY(aviso().isEmpty());
    }

    void archivosSeSubenYUnFalloLosGuarda()
    {
        srv().responderApi("POST", "/peticiones/7/mensajes/archivos", Guion::cortado());
        auto* c = hilo(registroPeticion());
        c->anadirAdjuntos({{QStringLiteral("a.png"), "1"}, {QStringLiteral("b.pdf"), "2"}, {QStringLiteral("c.txt"), "3"}});
        c->anadirAdjuntos({{QStringLiteral("d"), "4"}, {QStringLiteral("e"), "5"}, {QStringLiteral("f"), "6"}, {QStringLiteral("g"), "7"}});
        QCOMPARE(c->adjuntos().size(), 6);
        QCOMPARE(c->adjuntos().last().nombre, QStringLiteral("f"));

        // Text made of blanks may be sent as long as there are files. After the failed upload the
        // six stay pending, so the second try needs nothing more than the same call.
        QVERIFY_BIEN(terminar(c->enviar(QStringLiteral("  "))));
        QCOMPARE(aviso(), QStringLiteral("No se pudo subir. Revisa la conexión."));
        QCOMPARE(c->adjuntos().size(), 6);
        QCOMPARE(e->api->cola().porMandar(), 0); // uploads are never parked

        srv().responderApi("POST", "/peticiones/7/mensajes/archivos", Guion::json(objeto({{"ok", true}})));
        srv().responderApi("GET", "/peticiones/7/nuevos", Guion::json(Json::parse(R"({"mensajes":[]})")));
        QVERIFY_BIEN(terminar(c->enviar(QStringLiteral("  "))));
        const Recibida r = srv().recibidasDe("POST", QStringLiteral("/peticiones/7/mensajes/archivos")).last();
        // Seven parts: the text, present even when it is empty, and then the six files in their
        // order, under the field name archivos[].
        QCOMPARE(r.partes.size(), 7);
        QCOMPARE(r.partes[0].nombre, QStringLiteral("texto"));
        QVERIFY(r.partes[0].bytes.isEmpty());
        QCOMPARE(r.partes[1].nombre, QStringLiteral("archivos[]"));
        QCOMPARE(r.partes[1].archivo, std::optional<QString>(QStringLiteral("a.png")));
        QCOMPARE(r.partes[6].archivo, std::optional<QString>(QStringLiteral("f")));
        QVERIFY(c->adjuntos().isEmpty());
        QCOMPARE(recargas, 1);
    }

    void unBorradorNoLlevaLosArchivos()
    {
        srv().responderApi("POST", "/peticiones/7/mensajes", Guion::json(objeto({{"ok", true}})));
        srv().responderApi("GET", "/peticiones/7/nuevos", Guion::json(Json::parse(R"({"mensajes":[]})")));
        // The last argument makes this the team's view. The draft card is not shown to a client,
        // even when the record carries a draft.
        auto* c = hilo(registroPeticion(Json::array(), {{"borrador", "Hola, ya está"}}), true);
        c->anadirAdjuntos({{QStringLiteral("a.png"), "1"}});
        campo(c)->setPlainText(QStringLiteral("lo mío"));
        // A blank draft is not sent even though a file is pending: files are a reason to send only
        // for an ordinary message, not for a draft.
        QVERIFY_BIEN(terminar(c->enviar(QStringLiteral("   "), true)));
        QVERIFY(srv().recibidasDe("POST", QStringLiteral("/peticiones/7/mensajes")).isEmpty());
        auto* b = c->findChild<QPlainTextEdit*>(QStringLiteral("borrador"));
        b->setPlainText(QStringLiteral(" Hola, ya está "));
        QTest::mouseClick(c->findChild<QPushButton*>(QStringLiteral("enviar-borrador")), Qt::LeftButton);
        QVERIFY(hasta([&] { return recargas == 1; }));
        QCOMPARE(srv().recibidasDe("POST", QStringLiteral("/peticiones/7/mensajes")).last().json(),
                 objeto({{"texto", "Hola, ya está"}, {"borrador", true}}));
        // Sending the draft touches neither the pending file nor the text half written in the
        // composer. Those belong to another message that the person has not sent yet.
        QCOMPARE(c->adjuntos().size(), 1);
        QCOMPARE(campo(c)->toPlainText(), QStringLiteral("lo mío"));
    }

    // ---- Voice notes, through the device's recorder

    void notaDeVozConSuLimite()
    {
        QDateTime ahora = QDateTime(QDate(2026, 12, 14), QTime(10, 0, 0));
        // The clock reads ahora each time it is asked, so moving the variable moves the
        // recording's time without waiting. cleanup() takes this clock away again.
        ponerReloj([&] { return ahora; });
        srv().responderApi("POST", "/peticiones/7/mensajes/archivos", Guion::json(objeto({{"ok", true}})));
        srv().responderApi("GET", "/peticiones/7/nuevos", Guion::json(Json::parse(R"({"mensajes":[]})")));
        grabadora.bytes = QByteArray(2000, 'a');
        auto* c = hilo(registroPeticion());
        QTest::mouseClick(c->findChild<QToolButton*>(QStringLiteral("nota-voz")), Qt::LeftButton);
        QVERIFY(hasta([&] { return c->grabando(); }));
        QVERIFY(!grabadora.grabando().isEmpty());
        QVERIFY(c->findChild<QPushButton*>(QStringLiteral("enviar-voz"))->isVisible());
        QVERIFY(!campo(c)->isVisible());
        // The steps add up to the limit: 9 seconds show as 0:09, 170 more make 179 and show as
        // 2:59, and one more reaches 180. At three minutes the recording stops and is sent.
        ahora = ahora.addSecs(9);
        QCOMPARE(c->textoGrabacion(), QStringLiteral("Grabando 0:09"));
        ahora = ahora.addSecs(170);
        QCOMPARE(c->textoGrabacion(), QStringLiteral("Grabando 2:59"));
        ahora = ahora.addSecs(1);
        // The next tick sends it without a tap.
        QVERIFY(hasta([&] { return subidas() == 1; }));
        const Recibida r = srv().recibidasDe("POST", QStringLiteral("/peticiones/7/mensajes/archivos")).first();
        QCOMPARE(r.partes.size(), 2);
        QVERIFY(r.partes[0].bytes.isEmpty());
        QCOMPARE(r.partes[1].archivo, std::optional<QString>(QStringLiteral("nota-de-voz.m4a")));
        QCOMPARE(r.partes[1].bytes, QByteArray(2000, 'a'));
        QVERIFY(hasta([&] { return recargas == 1; }));
        QCOMPARE(aviso(), QStringLiteral("Enviada: en unos segundos se verá escrita."));
        QVERIFY(campo(c)->isVisible());
    }

    void notaVaciaCanceladaSinMicrofonoOFallida()
    {
        auto* c = hilo(registroPeticion());
        // Under 1500 bytes: nothing sent.
        grabadora.bytes = QByteArray(1499, 'a');
        QVERIFY_BIEN(terminar(c->grabar()));
        QVERIFY_BIEN(terminar(c->pararGrabacion(true)));
        QCOMPARE(aviso(), QStringLiteral("La nota ha salido vacía. Mantén el móvil cerca y prueba otra vez."));
        // Cancelled: nothing sent, nothing shown.
        marco->mensajero()->quitar();
        QVERIFY_BIEN(terminar(c->grabar()));
        QTest::mouseClick(c->findChild<QToolButton*>(QStringLiteral("cancelar-voz")), Qt::LeftButton);
        QVERIFY(hasta([&] { return grabadora.cancelaciones == 1; }));
        QVERIFY(!c->grabando());
        QVERIFY(aviso().isEmpty());
        QCOMPARE(subidas(), 0);
        // Without a microphone the composer stays idle.
        grabadora.microfono = false;
        QVERIFY_BIEN(terminar(c->grabar()));
        QVERIFY(!c->grabando());
        QVERIFY(aviso().startsWith(QStringLiteral("Sin permiso del micrófono no puedo grabar.")));
        grabadora.microfono = true;
        // A failed upload keeps the note as a pending file.
        srv().responderApi("POST", "/peticiones/7/mensajes/archivos", Guion::cortado());
        grabadora.bytes = QByteArray(2000, 'a');
        QVERIFY_BIEN(terminar(c->grabar()));
        QVERIFY_BIEN(terminar(c->pararGrabacion(true)));
        QCOMPARE(aviso(), QStringLiteral("No se pudo subir. Revisa la conexión."));
        QCOMPARE(c->adjuntos().size(), 1);
        QCOMPARE(c->adjuntos().first().nombre, QStringLiteral("nota-de-voz.m4a"));
        // Closing while recording discards the note.
        QVERIFY_BIEN(terminar(c->grabar()));
        QPointer<Conversacion> vivo(c);
        marco->empezar(new Pagina);
        QVERIFY(hasta([&] { return vivo.isNull(); }));
        // The second cancellation is that of the closed page and the first was the tap on cancel.
        // The notes that were stopped to be sent do not count here.
        QVERIFY(hasta([&] { return grabadora.cancelaciones == 2; }));
    }

    // ---- Cards, rating and approval

    void queMuestraCadaVista_data()
    {
        // Only the client can approve, and only with a preview to look at. The draft card is for
        // the team, where it appears even for a blank draft, and the rating card is for the
        // client. The request counts as open only with the boolean true, so "sí" shows it as
        // closed.
        QTest::addColumn<bool>("equipo");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QStringList>("visibles");
        QTest::addColumn<QStringList>("ocultos");
        QTest::newRow("cliente en revisión") << false << R"({"vista_previa":"https://x.es","estado":"en_revision"})"
                                             << QStringList{"ver-prueba", "aprobar"} << QStringList{"tarjeta-borrador"};
        QTest::newRow("equipo en revisión") << true << R"({"vista_previa":"https://x.es","estado":"en_revision"})"
                                            << QStringList{"ver-prueba"} << QStringList{"aprobar"};
        QTest::newRow("cliente sin vista previa") << false << R"({"estado":"en_revision"})" << QStringList{}
                                                  << QStringList{"ver-prueba", "aprobar"};
        QTest::newRow("equipo con borrador en blanco") << true << R"({"borrador":"  ","valoracion":{"preguntar":true}})"
                                                       << QStringList{"tarjeta-borrador"} << QStringList{"tarjeta-valorar"};
        QTest::newRow("cliente con borrador") << false << R"({"borrador":"hola","valoracion":{"preguntar":true}})"
                                              << QStringList{"tarjeta-valorar"} << QStringList{"tarjeta-borrador"};
        QTest::newRow("cerrada") << false << R"({"abierta":false})" << QStringList{"cerrada"} << QStringList{"mensaje"};
        QTest::newRow("abierta no exacto") << false << R"({"abierta":"sí"})" << QStringList{"cerrada"} << QStringList{"mensaje"};
    }
    void queMuestraCadaVista()
    {
        QFETCH(bool, equipo);
        QFETCH(QString, extra);
        QFETCH(QStringList, visibles);
        QFETCH(QStringList, ocultos);
        Json p = registroPeticion();
        const Json mas = Json::parse(extra.toStdString());
        for (const auto& [k, v] : mas.items())
            p[k] = v;
        auto* c = hilo(p, equipo);
        for (const QString& n : visibles) {
            auto* w = c->findChild<QWidget*>(n);
            QVERIFY2(w && w->isVisible(), qPrintable(n));
        }
        for (const QString& n : ocultos) {
            auto* w = c->findChild<QWidget*>(n);
            // Either way of hiding is accepted: a card that was never made and one that exists but
            // is not visible.
            QVERIFY2(!w || !w->isVisible(), qPrintable(n));
        }
    }

    void marcasDeLaCabecera_data()
    {
        // The state chip is there in each row. Zero reopenings add no chip, one adds its count,
        // and a rating of 1 adds the good one. That a person is needed is shown to the team and
        // never to the client.
        QTest::addColumn<bool>("equipo");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QStringList>("chips");
        QTest::newRow("sin valoración") << false << R"({})" << QStringList{"Abierta"};
        QTest::newRow("reabierta 0") << false << R"({"valoracion":{"reabierta_veces":0}})" << QStringList{"Abierta"};
        QTest::newRow("reabierta 1 y bien") << false << R"({"valoracion":{"reabierta_veces":1,"valoracion":1}})"
                                            << QStringList{"Abierta", "↩️ Reabierta 1", "👍 Le ha quedado bien"};
        QTest::newRow("necesita persona, equipo") << true << R"({"requiere_humano":true})"
                                                  << QStringList{"Abierta", "Necesita a una persona"};
        QTest::newRow("necesita persona, cliente") << false << R"({"requiere_humano":true})" << QStringList{"Abierta"};
    }
    void marcasDeLaCabecera()
    {
        QFETCH(bool, equipo);
        QFETCH(QString, extra);
        QFETCH(QStringList, chips);
        Json p = registroPeticion();
        const Json mas = Json::parse(extra.toStdString());
        for (const auto& [k, v] : mas.items())
            p[k] = v;
        auto* c = hilo(p, equipo);
        // The whole list is compared, so an extra chip or a different order fails the test just as
        // a missing one does.
        QStringList vistos;
        for (EstadoChip* chip : c->findChild<QWidget*>(QStringLiteral("marcas"))->findChildren<EstadoChip*>())
            vistos << chip->texto();
        QCOMPARE(vistos, chips);
    }

    void faltaAlgoNecesitaTresLetras_data()
    {
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<bool>("manda");
        // Blanks at the ends do not count towards the three letters: "  no  " is still two and is
        // not sent, while " mal " is three and travels as "mal".
        QTest::newRow("dos") << "no" << false;
        QTest::newRow("dos entre blancos") << "  no  " << false;
        QTest::newRow("tres") << " mal " << true;
    }
    void faltaAlgoNecesitaTresLetras()
    {
        QFETCH(QString, respuesta);
        QFETCH(bool, manda);
        srv().responderApi("POST", "/peticiones/7/valorar", Guion::json(objeto({{"ok", true}})));
        srv().responderApi("GET", "/peticiones/7/nuevos", Guion::json(Json::parse(R"({"mensajes":[]})")));
        auto* c = hilo(registroPeticion(Json::array(), {{"valoracion", objeto({{"preguntar", true}})}}));
        QTest::mouseClick(c->findChild<QPushButton*>(QStringLiteral("valorar-falta")), Qt::LeftButton);
        auto* d = dialogo<QDialog>("pedir-texto");
        QVERIFY(d);
        d->findChild<QPlainTextEdit*>(QStringLiteral("campo"))->setPlainText(respuesta);
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("aceptar")), Qt::LeftButton);
        if (!manda) {
            // Nothing may be sent for a short answer, and that can only be seen after waiting for
            // the traffic to settle.
            QVERIFY(e->esperarCalma());
            QVERIFY(srv().recibidasDe("POST", QStringLiteral("/peticiones/7/valorar")).isEmpty());
            QCOMPARE(recargas, 0);
            return;
        }
        QVERIFY(hasta([&] { return recargas == 1; }));
        const auto r = srv().recibidasDe("POST", QStringLiteral("/peticiones/7/valorar"));
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].json(), objeto({{"bien", false}, {"nota", "mal"}}));
        QCOMPARE(nuevosPedidos().size(), 1); // new messages first, then the reload
        QCOMPARE(aviso(), QStringLiteral("Reabierta. Nos ponemos con lo que falta y te avisamos aquí."));
    }

    void aprobarPreguntaPrimero()
    {
        srv().responderApi("POST", "/peticiones/7/aprobar", Guion::json(objeto({{"ok", true}})));
        srv().responderApi("POST", "/peticiones/7/valorar", Guion::json(objeto({{"ok", false}, {"message", "Ya valorada."}}), 409));
        auto* c = hilo(registroPeticion(Json::array(), {{"vista_previa", "https://x.es"}, {"estado", "en_revision"}}));
        // First the question is answered with no and then with yes. The single request counted
        // after the loop shows that the first round sent nothing and that the button could still
        // be used afterwards.
        for (const char* respuesta : {"no", "si"}) {
            QTest::mouseClick(c->findChild<QPushButton*>(QStringLiteral("aprobar")), Qt::LeftButton);
            // The dialog may be destroyed once it is answered, so it is held by a QPointer, and
            // the wait below accepts either a vanished dialog or a hidden one.
            QPointer<QDialog> d = dialogo<QDialog>("confirmar");
            QVERIFY(d);
            QCOMPARE(d->findChild<QPushButton*>(QStringLiteral("si"))->text(), QStringLiteral("Aprobar"));
            QTest::mouseClick(d->findChild<QPushButton*>(QString::fromLatin1(respuesta)), Qt::LeftButton);
            QVERIFY(hasta([&] { return !d || !d->isVisible(); }));
            QVERIFY(darVueltas(2)); // the answer reached the thread
        }
        QVERIFY(hasta([&] { return recargas == 1; }));
        const auto r = srv().recibidasDe("POST", QStringLiteral("/peticiones/7/aprobar"));
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].json(), Json::object());
        QCOMPARE(aviso(), QStringLiteral("¡Aprobada! La publicamos y te avisamos aquí."));
        // A refused rating shows the server's words and reloads nothing.
        QVERIFY_BIEN(terminar(c->valorarBien()));
        QCOMPARE(aviso(), QStringLiteral("Ya valorada."));
        // The count is still the one from the approval, so the refused rating did not run the
        // reload.
        QCOMPARE(recargas, 1);
    }

    void unBorradorEditadoSobreviveALaRecarga()
    {
        auto* c = hilo(registroPeticion(Json::array(), {{"borrador", "uno"}}), true);
        auto* b = c->findChild<QPlainTextEdit*>(QStringLiteral("borrador"));
        b->setPlainText(QStringLiteral("uno corregido"));
        // The server sends the same draft as before, so the person's changes stay. The thread has
        // to compare with the draft it last received and not with the text in the field, which
        // already differs. Only a new draft, "dos", replaces what was written.
        c->ponerPeticion(registroPeticion(Json::array({mensaje(1)}), {{"borrador", "uno"}}));
        QCOMPARE(b->toPlainText(), QStringLiteral("uno corregido"));
        c->ponerPeticion(registroPeticion(Json::array({mensaje(1)}), {{"borrador", "dos"}}));
        QCOMPARE(b->toPlainText(), QStringLiteral("dos"));
    }

    // ---- The page

    void laPaginaCargaMarcaLeidoYRecarga()
    {
        srv().responderApi("GET", "/peticiones/7", Guion::json(objeto({{"peticion", registroPeticion(Json::array({mensaje(1)}))}})));
        // The page is made by its name, with the user and the arguments as Json, as the app's
        // navigation does it. The cast gives null if that name leads to another class, which the
        // next line checks.
        auto* p = qobject_cast<PeticionPagina*>(crearPagina(QStringLiteral("PeticionPagina"), e->api.get(), *e->api->usuario,
                                                            objeto({{"id", 7}, {"equipo", false}})));
        QVERIFY(p);
        marco->empezar(p);
        QTRY_VERIFY(p->cargador()->hayDatos());
        QVERIFY(p->conversacion());
        QVERIFY(hasta([&] { return leidos() == 1; }));
        QCOMPARE(srv().recibidasDe("POST", QStringLiteral("/avisos/leidos")).first().json(), objeto({{"peticion", 7}}));
        Conversacion* c = p->conversacion();
        campo(c)->setPlainText(QStringLiteral("a medias"));
        // From here on this answer takes the place of the earlier one for the same route, so the
        // reload gets two messages.
        srv().responderApi("GET", "/peticiones/7", Guion::json(objeto({{"peticion", registroPeticion(Json::array({mensaje(1), mensaje(2)}))}})));
        QVERIFY_BIEN(terminar(p->recargar()));
        QCOMPARE(p->conversacion(), c); // the thread keeps its state across reloads
        QCOMPARE(c->modelo()->rowCount(), 2);
        QCOMPARE(campo(c)->toPlainText(), QStringLiteral("a medias"));
        QVERIFY(hasta([&] { return leidos() == 2; }));
        // A failed reload keeps what is shown and marks nothing read.
        srv().responderApi("GET", "/peticiones/7", Guion::json(objeto({{"ok", false}, {"message", "No existe."}}), 404));
        QVERIFY_BIEN(terminar(p->recargar()));
        QCOMPARE(p->conversacion(), c);
        QCOMPARE(aviso(), QStringLiteral("No existe."));
        QVERIFY(e->esperarCalma());
        QCOMPARE(leidos(), 2);

        // Sending reloads through the page's loader.
        srv().responderApi("GET", "/peticiones/7", Guion::json(objeto({{"peticion", registroPeticion(Json::array({mensaje(1), mensaje(2), mensaje(3)}))}})));
        srv().responderApi("POST", "/peticiones/7/mensajes", Guion::json(objeto({{"ok", true}})));
        srv().responderApi("GET", "/peticiones/7/nuevos", Guion::json(Json::parse(R"({"mensajes":[]})")));
        QVERIFY_BIEN(terminar(c->enviar(QStringLiteral("listo"))));
        // The poll brought no messages, so the third row can only come from the record that the
        // page's loader fetched after the send.
        QCOMPARE(c->modelo()->rowCount(), 3);
    }

    // Without a connection the page shows the stored copy under its strip, and the thread does not poll.
    void laPaginaSinConexionMuestraLaCopia()
    {
        // The first load has to succeed, because it is what leaves a stored copy for the cut
        // connection to fall back on.
        srv().responderApi("GET", "/peticiones/7", Guion::json(objeto({{"peticion", registroPeticion(Json::array({mensaje(1)}))}})));
        auto* p = new PeticionPagina(e->api.get(), 7, true);
        marco->empezar(p);
        QTRY_VERIFY(p->conversacion());
        QVERIFY(p->conversacion()->sondeoActivo());
        srv().responderApi("GET", "/peticiones/7", Guion::cortado());
        QVERIFY_BIEN(terminar(p->recargar()));
        // The loader marks the copy with _guardado, and the thread receives that same record. That
        // is how it learns to stop the poll that was active a moment before, while its message
        // stays on screen.
        QVERIFY(json::verdad(p->cargador()->datos(), "_guardado"));
        QVERIFY(!p->conversacion()->sondeoActivo());
        QCOMPARE(p->conversacion()->modelo()->rowCount(), 1);
    }
};

// Writes the main function, which creates the application and runs the private slots of the class.
// The generated .moc has to be included after it because the class with Q_OBJECT is defined in
// this source and not in a header.
QTEST_MAIN(PruebaPeticion)
#include "prueba_peticion.moc"
