// The request page and its thread against ServidorPrueba: polling and merging, bubbles, the private
// picture cache, sending text, files and voice notes, rating and approval.
#include <QtTest>

#include <QBuffer>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "idioma.h"
#include "pantallas/peticion.h"
#include "pantallas/peticion_burbujas.h"
#include "pantallas/peticion_foto.h"
#include "pantallas/peticion_hilo.h"
#include "reloj.h"
#include "soporte.h"
#include "widgets/comunes.h"

namespace {

// Starts from Json::object(), so an empty list still gives {} and not null or an array, which
// plain braces could turn into. A repeated key keeps its last value.
Json objeto(std::initializer_list<std::pair<const char*, Json>> pares)
{
    Json j = Json::object();
    for (const auto& [k, v] : pares)
        j[k] = v;
    return j;
}

Json mensaje(Json id, const char* texto = "hola", const char* autor = "cliente")
{
    return objeto({{"id", std::move(id)}, {"autor", autor}, {"nombre", "Ana"}, {"texto", texto},
                   {"fecha", "2026-12-14T10:00:00+01:00"}});
}

// `extra` is applied last and so can replace the defaults, as with {"abierta", false}, as well as
// add keys. The id 7 has to match the paths scripted in the tests.
Json peticion(Json mensajes = Json::array(), std::initializer_list<std::pair<const char*, Json>> extra = {})
{
    Json p = objeto({{"id", 7}, {"titulo", "Cambiar el logo"}, {"estado", "abierta"}, {"estado_texto", "Abierta"},
                     {"abierta", true}, {"mensajes", std::move(mensajes)}});
    for (const auto& [k, v] : extra)
        p[k] = v;
    return p;
}

// The same size and colour give the same bytes on each call. Tests rely on that when they compare
// what came through with a second png() of the same arguments.
QByteArray png(int ancho, int alto, QColor color = Qt::darkGreen)
{
    QImage img(ancho, alto, QImage::Format_RGB32);
    img.fill(color);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

// Runs the event loop until a condition holds (or 5 s).
template <typename F>
bool hasta(F cond, int ms = 5000)
{
    // Measures real time and not the app's clock, which a test may have replaced with
    // ponerReloj().
    QElapsedTimer reloj;
    reloj.start();
    while (!cond() && reloj.elapsed() < ms)
        QTest::qWait(10);
    // Asked once more on the way out, so a condition that comes true during the last wait still
    // counts. `cond` thus runs at least twice and must not change anything. A timeout gives false
    // and does not fail the test by itself, so callers wrap the call in QVERIFY.
    return cond();
}

// Tasks that are already done: canned answers.
template <typename T>
QCoro::Task<T> listo(T valor)
{
    // `valor` is taken by value, so it lives in the coroutine's own frame and does not depend on
    // the caller's variable.
    co_return valor;
}
QCoro::Task<> nada()
{
    co_return;
}

// What the thread asked the person and the screen: messages shown, canned answers.
struct Persona {
    QStringList avisos;
    bool confirma = false;
    std::optional<QString> texto;
    QList<Adjunto> elegidos;
    // A link goes in as it is; a file as its path, a space and its name, for example "/archivos/6
    // b.jpg".
    QStringList abiertos;
    // Without a value the recorder hands back nothing, and the thread takes that as an empty note.
    std::optional<Adjunto> nota;
    int notasEmpezadas = 0;
    int notasCanceladas = 0;

    // The lambdas hold `this`, so the Persona must stay at its address for as long as a thread
    // uses them. They read the canned answers when the question is asked and not when acciones()
    // runs, so a test can change `confirma` or `nota` between two steps with the same thread.
    AccionesHilo acciones(bool conGrabadora = true)
    {
        AccionesHilo a;
        a.avisar = [this](QString t) { avisos << t; };
        a.confirmar = [this](QString, QString, QString, QString) { return listo(confirma); };
        a.pedirTexto = [this](QString, QString, QString) { return listo(texto); };
        a.elegirAdjuntos = [this]() { return listo(elegidos); };
        a.abrirEnlace = [this](QString e) { abiertos << e; };
        a.abrirFichero = [this](QString ruta, QString nombre) { abiertos << ruta + QLatin1Char(' ') + nombre; };
        // Without a recorder the three voice callbacks are left unset.
        if (conGrabadora) {
            a.empezarNota = [this] {
                ++notasEmpezadas;
                return nada();
            };
            a.terminarNota = [this] { return listo(nota); };
            a.cancelarNota = [this] {
                ++notasCanceladas;
                return nada();
            };
        }
        return a;
    }
};

} // namespace

// Most tests build a thread with hilo(), without a page around it, and run its coroutines to the
// end with terminar(). What goes on in the background, such as the timed poll, the downloads and
// the notices marked read, is waited for with hasta(). The traffic is read from srv(), what the
// person saw or answered from `persona`, and the reloads the thread asked for from `recargas`. The
// last test puts the real page around the thread.
class PruebaPeticion : public QObject {
    Q_OBJECT

    std::unique_ptr<EntornoApi> e;
    Persona persona;
    // Counts the reloads the thread asks for. The callback fetches nothing, so a list that has
    // grown after a send got its rows from a poll.
    int recargas = 0;
    ServidorPrueba& srv() { return e->servidor; }

    // The thread is not shown: a test that checks isVisible() has to call show() first. Sharing
    // its name with the namespace does no harm, since a lookup before :: ignores functions and
    // hilo::desdeDe still finds the namespace.
    std::unique_ptr<Conversacion> hilo(Json p, bool equipo = false, bool conGrabadora = true)
    {
        auto c = std::make_unique<Conversacion>(
            e->api.get(), std::move(p), equipo,
            [this] {
                ++recargas;
                return nada();
            },
            persona.acciones(conGrabadora));
        c->resize(600, 700);
        return c;
    }

    // Matched by prefix because the query, ?desde=N, changes from one poll to the next.
    QList<Recibida> nuevosPedidos() const
    {
        QList<Recibida> r;
        for (const Recibida& x : e->servidor.recibidas())
            if (x.rutaApi().startsWith(QLatin1String("/peticiones/7/nuevos")))
                r << x;
        return r;
    }
    int leidos() const { return static_cast<int>(e->servidor.recibidasDe("POST", QStringLiteral("/avisos/leidos")).size()); }

private Q_SLOTS:
    void init()
    {
        // The tests compare whole sentences, so the language has to be fixed.
        Idioma::poner(QStringLiteral("es"));
        e = std::make_unique<EntornoApi>(QStringLiteral("tok"));
        persona = Persona();
        recargas = 0;
        // The picture cache is shared by the whole process: a picture left by one test would spare
        // the next its download. The bound goes back to its default too, because one test lowers
        // it and could stop halfway.
        VistasPrivadas::compartidas().vaciar();
        VistasPrivadas::compartidas().ponerMemoria(VistasPrivadas::kMemoria);
    }
    void cleanup()
    {
        // Removes the test clock, whose lambda refers to a local variable of a test that has
        // ended.
        ponerReloj({});
        e.reset();
    }

    // ---- Where a poll starts, and what it appends

    void desdeEsElMayorId_data()
    {
        QTest::addColumn<QString>("ids");
        QTest::addColumn<qint64>("desde");
        QTest::newRow("ninguno") << "[]" << qint64(0);
        // The highest id counts, not the last: the list ends in 7 but the poll starts from 40.
        QTest::newRow("desordenados") << R"([{"id":12},{"id":3},{"id":40},{"id":7}])" << qint64(40);
        QTest::newRow("sin id cuenta 0") << R"([{"texto":"x"},{"id":2}])" << qint64(2);
        // 5.9 is cut to 5 and not rounded to 6; starting from 6 would skip the message with that
        // id.
        QTest::newRow("decimales truncados") << R"([{"id":5.9},{"id":5}])" << qint64(5);
        // A number written as text counts as 0, so "99" loses to 4.
        QTest::newRow("texto no cuenta") << R"([{"id":"99"},{"id":4}])" << qint64(4);
    }
    void desdeEsElMayorId()
    {
        QFETCH(QString, ids);
        QFETCH(qint64, desde);
        const Json lista = Json::parse(ids.toStdString());
        QCOMPARE(hilo::desdeDe(std::vector<Json>(lista.begin(), lista.end())), desde);
    }

    void nuevosDejaFueraLosRepetidosYRenombraLasClaves()
    {
        const std::vector<Json> actuales{mensaje(1), mensaje(2)};
        const Json r = Json::parse(R"({"mensajes":[
            {"id":2,"quien":"Ana","fecha_iso":"x","texto":"repetido"},
            {"id":3,"autor":"agente","quien":"Bot","mio":false,"texto":"nuevo","fecha_iso":"2026-12-14T10:00:00Z","adjuntos":[],"otra":1},
            "no es un mapa",
            {"id":3,"texto":"dos veces en la respuesta"}]})");
        // One of the four entries is left: id 2 is already shown, the text is no object, and the
        // second id 3 repeats one from the same answer. Comparing with `actuales` alone would let
        // that last one through.
        const auto nuevos = hilo::nuevosDe(actuales, r);
        QCOMPARE(nuevos.size(), std::size_t(1));
        // A poll names the author "quien" and the date "fecha_iso", while the record uses "nombre"
        // and "fecha". They are renamed on the way in, so the rest of the thread reads one form;
        // keys it does not know, such as "otra", are dropped.
        QCOMPARE(json::texto(nuevos[0], "nombre"), QStringLiteral("Bot"));
        QCOMPARE(json::texto(nuevos[0], "fecha"), QStringLiteral("2026-12-14T10:00:00Z"));
        QVERIFY(!nuevos[0].contains("otra"));
        QVERIFY(!nuevos[0].contains("quien"));
    }

    // A scripted sequence of answers: repeated ids are not appended, `desde` follows what is shown,
    // a change of state alone redraws only the chip and neither scrolls nor marks notices read.
    void sondeoSigueElGuion()
    {
        // Four queued answers, served in this order, one for each traerNuevos() below.
        srv().encolarApi("GET", "/peticiones/7/nuevos",
                         Guion::json(Json::parse(R"({"mensajes":[{"id":9,"texto":"ya está"},
                                                    {"id":10,"quien":"Luis","texto":"nuevo","fecha_iso":"2026-12-14T10:00:00Z"}],
                                                    "estado":"En curso"})")));
        srv().encolarApi("GET", "/peticiones/7/nuevos", Guion::json(Json::parse(R"({"mensajes":[],"estado":"En curso"})")));
        srv().encolarApi("GET", "/peticiones/7/nuevos", Guion::json(Json::parse(R"({"mensajes":[],"estado":"Hecha"})")));
        srv().encolarApi("GET", "/peticiones/7/nuevos", Guion::json(Json::parse(R"({"estado":"Rota"})")));
        auto c = hilo(peticion(Json::array({mensaje(3), mensaje(9)})));
        QCOMPARE(c->textoEstado(), QStringLiteral("Abierta"));

        QVERIFY_BIEN(terminar(c->traerNuevos()));
        QCOMPARE(nuevosPedidos().last().rutaApi(), QStringLiteral("/peticiones/7/nuevos?desde=9"));
        // The record had ids 3 and 9. The answer repeats 9 and brings 10, so 2 + 1 = 3 rows.
        QCOMPARE(c->modelo()->rowCount(), 3);
        QCOMPARE(json::texto(c->modelo()->mensaje(2), "nombre"), QStringLiteral("Luis"));
        QCOMPARE(c->textoEstado(), QStringLiteral("En curso"));
        // The notice can still be on its way when traerNuevos() ends, so it is waited for.
        QVERIFY(hasta([&] { return leidos() == 1; }));

        QVERIFY_BIEN(terminar(c->traerNuevos()));
        // The start has moved from 9 to 10, the id that the last poll appended; it does not come
        // from the record.
        QCOMPARE(nuevosPedidos().last().rutaApi(), QStringLiteral("/peticiones/7/nuevos?desde=10"));
        QCOMPARE(c->modelo()->rowCount(), 3);

        // Attached after the new row came in, so it counts only what the change of state would
        // insert.
        QSignalSpy filas(c->modelo(), &QAbstractItemModel::rowsInserted);
        QVERIFY_BIEN(terminar(c->traerNuevos()));
        QCOMPARE(c->textoEstado(), QStringLiteral("Hecha"));
        QCOMPARE(c->findChild<EstadoChip*>(QStringLiteral("estado"))->texto(), QStringLiteral("Hecha"));
        QCOMPARE(filas.count(), 0);

        // An answer without a list changes nothing.
        QVERIFY_BIEN(terminar(c->traerNuevos()));
        QCOMPARE(c->textoEstado(), QStringLiteral("Hecha"));
        // Gives a notice sent by mistake time to arrive; checking at once would prove nothing. The
        // single one belongs to the first poll, which brought a message.
        QTest::qWait(100);
        QCOMPARE(leidos(), 1);

        // A reload takes the record's list and state text again.
        c->ponerPeticion(peticion(Json::array({mensaje(3)}), {{"estado_texto", "Reabierta"}}));
        // The record's list replaces the shown one instead of being merged into it: three rows
        // become one, and the message that came by poll is gone until the record has it.
        QCOMPARE(c->modelo()->rowCount(), 1);
        QCOMPARE(c->textoEstado(), QStringLiteral("Reabierta"));
    }

    void sinMensajesMuestraElVacioYPideDesdeCero()
    {
        srv().responderApi("GET", "/peticiones/7/nuevos", Guion::json(Json::parse(R"({"mensajes":[]})")));
        auto c = hilo(peticion());
        c->show();
        // The empty notice takes the list's place while there are no messages.
        QVERIFY(c->findChild<Vacio*>()->isVisible());
        QVERIFY(!c->lista()->isVisible());
        QVERIFY_BIEN(terminar(c->traerNuevos()));
        QCOMPARE(nuevosPedidos().last().rutaApi(), QStringLiteral("/peticiones/7/nuevos?desde=0"));
    }

    void elSondeoEsperaOchoSegundosYSeParaEnPausa()
    {
        srv().responderApi("GET", "/peticiones/7/nuevos", Guion::json(Json::parse(R"({"mensajes":[]})")));
        auto c = hilo(peticion());
        QVERIFY(c->sondeoActivo());
        bool ocho = false;
        // The timer has no name to look for, so an active child timer with an interval of 8000 ms
        // will do.
        for (QTimer* t : c->findChildren<QTimer*>())
            ocho = ocho || (t->isActive() && t->interval() == 8000);
        QVERIFY(ocho);
        QTest::qWait(50);
        QCOMPARE(nuevosPedidos().size(), 0); // not at once: the page's load has just fetched it
        c->pausar();
        QVERIFY(!c->sondeoActivo());
        c->reanudar();
        QVERIFY(c->sondeoActivo());
        // Resuming polls at once. hasta() gives up after 5 s, before the 8 s timer can fire, so
        // the request cannot be the timer's.
        QVERIFY(hasta([&] { return nuevosPedidos().size() == 1; }));
    }

    void unSondeoNoEmpiezaMientrasOtroSigue()
    {
        // The answer takes 300 ms, which keeps the first poll open while the next two calls to
        // reanudar() come in. They must be dropped and not queued, hence one request at the end.
        srv().responderApi("GET", "/peticiones/7/nuevos", Guion::json(Json::parse(R"({"mensajes":[]})")).tras(300));
        auto c = hilo(peticion());
        c->reanudar();
        c->reanudar();
        c->reanudar();
        QVERIFY(c->sondeando());
        QVERIFY(hasta([&] { return !c->sondeando(); }));
        QCOMPARE(nuevosPedidos().size(), 1);
    }

    void unaCopiaSinConexionNoSondea()
    {
        auto c = hilo(peticion(Json::array(), {{"_guardado", true}}));
        QVERIFY(!c->sondeoActivo());
        // Neither resuming nor a direct call may poll for a saved copy: the guard covers
        // traerNuevos() itself and not just the timer.
        c->reanudar();
        QVERIFY_BIEN(terminar(c->traerNuevos()));
        QTest::qWait(50);
        QCOMPARE(nuevosPedidos().size(), 0);
        // A live record brings the poll back.
        c->ponerPeticion(peticion());
        QVERIFY(c->sondeoActivo());
    }

    void cerrarConElSondeoColgadoNoRompeNada()
    {
        srv().responderApi("GET", "/peticiones/7/nuevos", Guion::colgado());
        srv().responderApi("GET", "/archivos/5", Guion::colgado());
        auto c = hilo(peticion(Json::array({objeto({{"id", 1}, {"autor", "cliente"}, {"texto", ""},
                                                    {"adjuntos", Json::array({objeto({{"id", 5}, {"nombre", "a.png"}})})}})})));
        // The hanging requests end by their time limit after the thread is gone.
        e->api->escalaLimites = 0.02;
        c->show();
        c->reanudar();
        QVERIFY(hasta([&] { return nuevosPedidos().size() == 1; }));
        QVERIFY(hasta([&] { return srv().recibidasDe("GET", QStringLiteral("/archivos/5")).size() == 1; }));
        // Destroyed with the poll and the download both open. The waits below let their shortened
        // time limits run out, so each request ends when there is no thread left to receive it.
        c.reset();
        QTest::qWait(2200);
        // Checked before cleanup() destroys the client, so that no request outlives it.
        QVERIFY(hasta([&] { return e->api->enCurso() == 0; }, 8000));
        QVERIFY(!VistasPrivadas::compartidas().tiene(5));
    }

    // ---- Bubbles

    void burbujasSegunAutor_data()
    {
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<bool>("sistema");
        QTest::addColumn<bool>("derecha");
        QTest::addColumn<bool>("agente");
        QTest::addColumn<bool>("avatar");
        QTest::addColumn<bool>("texto");
        QTest::addColumn<int>("piezas");
        // A system message shows its text but not its attachments, so it has no pieces although a
        // file comes with it.
        QTest::newRow("sistema con adjuntos") << R"({"autor":"sistema","texto":"Cerrada","adjuntos":[{"id":1,"nombre":"a.pdf"}]})"
                                              << true << false << false << false << true << 0;
        // The side and the agent's mark are separate: `mio` moves the bubble to the right and the
        // message still counts as the agent's.
        QTest::newRow("mio y agente") << R"({"autor":"agente","mio":true,"texto":"hola"})" << false << true << true << false
                                      << true << 0;
        // Only a JSON true puts a bubble on the right; the text "true" leaves it on the left.
        QTest::newRow("mio no exacto") << R"({"autor":"ana","mio":"true","texto":"hola"})" << false << false << false
                                       << false << true << 0;
        QTest::newRow("avatar vacío") << R"({"autor":"ana","avatar":"","texto":"hola"})" << false << false << false << false
                                      << true << 0;
        QTest::newRow("con avatar") << R"({"autor":"ana","avatar":"https://x/a.png","texto":"hola"})" << false << false
                                    << false << true << true << 0;
        // An attachment that is not an object, here "x", is skipped, which leaves one piece. An
        // empty text takes no space of its own.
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
        // The layout is worked out from the message, a width and a font, so it can be checked
        // without a view or painting. The state of each photo comes from the function passed in,
        // here fixed to loading.
        const auto d = DelegadoBurbuja::disponer(m, 600, QFont(), [](const Json&) { return EstadoFoto::Cargando; });
        QCOMPARE(d.sistema, sistema);
        QCOMPARE(d.agente, agente);
        QCOMPARE(!d.avatar.isEmpty(), avatar);
        QCOMPARE(!d.texto.isEmpty(), texto);
        QCOMPARE(static_cast<int>(d.piezas.size()), piezas);
        if (!sistema) {
            // A bubble may take up to 600 × 0.82 = 492 px. One set against the right edge ends
            // past 400, while a short "hola" on the left ends well before it, so 400 tells the
            // sides apart.
            QCOMPARE(d.burbuja.right() > 400, derecha);
            QVERIFY(d.burbuja.width() <= 600 * 0.82);
        }
    }

    void queAdjuntoEsUnaFoto_data()
    {
        QTest::addColumn<QString>("adjunto");
        QTest::addColumn<bool>("foto");
        QTest::addColumn<QString>("nombre");
        QTest::newRow("sin nombre") << R"({"id":1})" << false << "archivo";
        QTest::newRow("JPG sin tipo") << R"({"id":1,"nombre":"FOTO.JPG"})" << true << "FOTO.JPG";
        // An image type is enough, whatever the extension says; the row above shows that the
        // extension, in capitals too, is enough when there is no type.
        QTest::newRow("tipo de imagen") << R"({"id":1,"nombre":"x.pdf","mime":"image/png"})" << true << "x.pdf";
        // Neither test holds: "heic" is not among the extensions taken as pictures, and the type
        // is not an image one.
        QTest::newRow("heic sin tipo de imagen") << R"({"id":1,"nombre":"a.heic","mime":"application/octet-stream"})"
                                                 << false << "a.heic";
        QTest::newRow("pdf") << R"({"id":1,"nombre":"factura.pdf","mime":"application/pdf"})" << false << "factura.pdf";
        QTest::newRow("con carpetas") << R"({"id":1,"nombre":"../../bin/x.exe"})" << false << "x.exe";
        // The name is cut after the last separator, with backslashes as well as slashes, and the
        // extension is then read from what remains.
        QTest::newRow("con carpetas de Windows") << R"({"id":1,"nombre":"C:\\Users\\a\\foto.png"})" << true << "foto.png";
        // Nothing is left after the last slash, so the name falls back to the same word as an
        // attachment without one.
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

    // A picture is fetched through the session once, previewed, and opened full size from the cache; a
    // broken picture and a failed download fall back to the file chip, which opens the file.
    void fotosPrivadasPorLaSesion()
    {
        srv().responderApi("GET", "/archivos/5", Guion::crudo(png(1600, 900), 200, "image/png"));
        srv().responderApi("GET", "/archivos/6", Guion::crudo("no es una foto", 200, "image/png"));
        srv().responderApi("GET", "/archivos/8", Guion::json(objeto({{"ok", false}}), 404));
        const Json adjuntos = Json::array({objeto({{"id", 5}, {"nombre", "a.png"}}), objeto({{"id", 6}, {"nombre", "b.jpg"}}),
                                           objeto({{"id", 8}, {"nombre", "c.gif"}})});
        auto c = hilo(peticion(Json::array({objeto({{"id", 1}, {"autor", "ana"}, {"texto", "mira"}, {"adjuntos", adjuntos}})})));
        c->show();
        QVERIFY(hasta([&] { return srv().recibidasDe("GET", QStringLiteral("/archivos/8")).size() == 1; }));
        QVERIFY(hasta([&] { return VistasPrivadas::compartidas().tiene(5) && VistasPrivadas::compartidas().tiene(6); }));
        // The download carries the token that init() gave the client, since these files are not
        // public.
        QCOMPARE(srv().recibidasDe("GET", QStringLiteral("/archivos/5")).first().cabecera("Authorization"), QByteArray("Bearer tok"));
        // The preview is brought down from 1600 px to the cache's own width; the whole file is
        // kept beside it, as the check on `bytes` further on shows.
        QCOMPARE(VistasPrivadas::compartidas().vista(5).width(), VistasPrivadas::kAnchoVista);
        // File 6 arrived but does not decode, so it is kept with a null preview. File 8 did not
        // arrive and is not kept at all, which is why the second thread asks for it again.
        QVERIFY(VistasPrivadas::compartidas().vista(6).isNull());
        QVERIFY(!VistasPrivadas::compartidas().tiene(8));

        QString abierta;
        QByteArray bytes;
        AccionesHilo a = persona.acciones();
        // The first thread is removed before the second is made, so the requests counted from here
        // on are the second one's.
        c.reset();
        // Added on top of Persona's callbacks to catch the opened picture. It refers to locals
        // declared before `otra`, which therefore outlive it.
        a.verFoto = [&](QString n, QByteArray b) {
            abierta = n;
            bytes = b;
        };
        Conversacion otra(e->api.get(), peticion(Json::array({objeto({{"id", 1}, {"autor", "ana"}, {"adjuntos", adjuntos}})})),
                          false, {}, a);
        otra.resize(600, 700);
        otra.show();
        QTest::qWait(100);
        // The second thread takes the cached pictures without asking again; the failed one is tried again.
        QCOMPARE(srv().recibidasDe("GET", QStringLiteral("/archivos/5")).size(), 1);
        QVERIFY(hasta([&] { return srv().recibidasDe("GET", QStringLiteral("/archivos/8")).size() == 2; }));
        auto* d = qobject_cast<DelegadoBurbuja*>(otra.lista()->itemDelegate());
        QVERIFY(d);
        QSignalSpy pulsado(d, &DelegadoBurbuja::adjuntoPulsado);
        // The frame of a picture is 180 px high, so a row above 200 tells that its photo has been
        // laid out. The clicks below need that final geometry.
        QTRY_VERIFY(otra.lista()->visualRect(otra.modelo()->index(0)).height() > 200);
        const QRect fila = otra.lista()->visualRect(otra.modelo()->index(0));
        QStyleOptionViewItem op;
        op.initFrom(otra.lista());
        op.rect = fila;
        // Repeats the delegate's layout with the same width, font and states as on screen: 5
        // ready, 6 and 8 as chips. Any difference would shift the pieces and make the clicks land
        // elsewhere.
        const auto disp = DelegadoBurbuja::disponer(otra.modelo()->mensaje(0), fila.width(), op.font, [](const Json& x) {
            return hilo::idDe(x) == 5 ? EstadoFoto::Lista : EstadoFoto::Chip;
        });
        // The frame is 4:3 although the picture is 16:9.
        QCOMPARE(disp.piezas[0].rect.size(), QSize(240, 180));
        // The rectangles of the pieces are relative to the row, so its top left corner is added to
        // get a point in the viewport.
        QTest::mouseClick(otra.lista()->viewport(), Qt::LeftButton, {}, fila.topLeft() + disp.piezas[0].rect.center());
        QCOMPARE(pulsado.count(), 1);
        QCOMPARE(abierta, QStringLiteral("a.png"));
        // The viewer gets the whole file from the cache and not the reduced preview.
        QCOMPARE(bytes, png(1600, 900));
        QTest::mouseClick(otra.lista()->viewport(), Qt::LeftButton, {}, fila.topLeft() + disp.piezas[1].rect.center());
        // File 6 does not decode, so its chip opens it as a file, by path and name.
        QCOMPARE(persona.abiertos.last(), QStringLiteral("/archivos/6 b.jpg"));
    }

    void verFotoAmpliaHastaSeisVecesYComparte()
    {
        QString nombre;
        QByteArray bytes;
        VerFoto v(QStringLiteral("a.png"), png(300, 200), [&](QString n, QByteArray b) {
            nombre = n;
            bytes = b;
        });
        v.resize(400, 400);
        v.show();
        QVERIFY(v.legible());
        // Twenty steps of 1.25 would multiply the zoom by about 86, so the bound has to act on the
        // way. At the other end 0.1 is raised to 1.0: the picture cannot be made smaller than its
        // fitted size.
        for (int i = 0; i < 20; ++i)
            v.vista()->ponerZoom(v.vista()->zoom() * 1.25);
        QCOMPARE(v.vista()->zoom(), VistaFoto::kZoomMaximo);
        v.vista()->ponerZoom(0.1);
        QCOMPARE(v.vista()->zoom(), 1.0);
        QTest::mouseClick(v.findChild<QToolButton*>(QStringLiteral("compartir")), Qt::LeftButton);
        QCOMPARE(nombre, QStringLiteral("a.png"));
        QCOMPARE(bytes, png(300, 200));
    }

    // ---- The picture cache

    void laCacheGuardaTreintaYUnaFotos()
    {
        auto& v = VistasPrivadas::compartidas();
        const QByteArray foto = png(20, 10);
        for (qint64 id = 1; id <= 31; ++id)
            v.guardar(id, foto);
        QCOMPARE(v.cuantas(), 31);
        QVERIFY(v.tiene(1));
        // One more than fits, so the oldest goes. tiene(1) was asked just above and 1 is still the
        // one to leave: asking whether a picture is there does not renew its place.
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
        // Ten files of 1.6 MB come to about twice this bound before any preview is counted, so
        // older ones have to make room.
        v.ponerMemoria(limite);
        for (qint64 id = 1; id <= 10; ++id) {
            v.guardar(id, grande);
            // Checked after each save, because the bound must hold all along and not only once the
            // loop is over.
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
        // tiene() says yes although there are no bytes: code that wants the full picture must
        // check bytes() for empty and not rely on tiene().
        QVERIFY(v.bytes(50).isEmpty());
        QCOMPARE(v.vista(50).width(), VistasPrivadas::kAnchoVista);
        QVERIFY(v.ocupado() <= 2 * 1024 * 1024);

        // A very tall picture is previewed no taller than twice the preview's width.
        v.ponerMemoria(VistasPrivadas::kMemoria);
        // Scaled by width alone, 100 × 5000 would become 720 × 36,000, far more memory than the
        // file suggests. The limit on the height prevents that.
        v.guardar(60, png(100, 5000));
        QCOMPARE(v.vista(60).height(), 2 * VistasPrivadas::kAnchoVista);
    }

    // ---- Sending

    void enviarTextoYDespuesTraerYRecargar()
    {
        srv().responderApi("POST", "/peticiones/7/mensajes", Guion::json(objeto({{"ok", true}})));
        srv().responderApi("GET", "/peticiones/7/nuevos", Guion::json(Json::parse(R"({"mensajes":[{"id":4,"texto":"Hola"}]})")));
        auto c = hilo(peticion());
        auto* campo = c->findChild<QPlainTextEdit*>(QStringLiteral("mensaje"));
        campo->setPlainText(QStringLiteral("  Hola\nqué tal  "));
        QVERIFY_BIEN(terminar(c->enviar(campo->toPlainText())));
        const auto enviados = srv().recibidasDe("POST", QStringLiteral("/peticiones/7/mensajes"));
        QCOMPARE(enviados.size(), 1);
        // The ends are trimmed and the line break inside stays.
        QCOMPARE(enviados[0].json(), objeto({{"texto", "Hola\nqué tal"}}));
        QVERIFY(!enviados[0].cabecera("X-KV-Idem").isEmpty());
        QVERIFY(campo->toPlainText().isEmpty());
        // An accepted send is followed by one poll and one reload. The row counted below comes
        // from the poll, since the reload here only counts.
        QCOMPARE(nuevosPedidos().size(), 1);
        QCOMPARE(recargas, 1);
        QCOMPARE(c->modelo()->rowCount(), 1);
        QVERIFY(!c->enviando());
    }

    void unTextoRechazadoSeQuedaEnElCampo()
    {
        srv().responderApi("POST", "/peticiones/7/mensajes",
                           Guion::json(objeto({{"ok", false}, {"message", "La petición está cerrada."}}), 422));
        auto c = hilo(peticion());
        auto* campo = c->findChild<QPlainTextEdit*>(QStringLiteral("mensaje"));
        campo->setPlainText(QStringLiteral("Hola"));
        QVERIFY_BIEN(terminar(c->enviar(campo->toPlainText())));
        QCOMPARE(persona.avisos, QStringList{QStringLiteral("La petición está cerrada.")});
        // The field is emptied only once the server has accepted the text, so a refusal leaves
        // nothing to type again.
        QCOMPARE(campo->toPlainText(), QStringLiteral("Hola"));
        QCOMPARE(recargas, 0);
        QVERIFY(!c->enviando());
    }

    void unTextoEnBlancoNoSeManda()
    {
        auto c = hilo(peticion());
        auto* campo = c->findChild<QPlainTextEdit*>(QStringLiteral("mensaje"));
        campo->setPlainText(QStringLiteral("   "));
        c->show();
        // The voice button and the send button take turns, depending on whether the field holds
        // more than blanks.
        QVERIFY(c->findChild<QToolButton*>(QStringLiteral("nota-voz"))->isVisible());
        QVERIFY(!c->findChild<QToolButton*>(QStringLiteral("enviar"))->isVisible());
        // enviar() turns blank text away by itself and does not rely on the button being hidden.
        QVERIFY_BIEN(terminar(c->enviar(campo->toPlainText())));
        QVERIFY(srv().recibidas().isEmpty());
        campo->setPlainText(QStringLiteral("algo"));
        QVERIFY(!c->findChild<QToolButton*>(QStringLiteral("nota-voz"))->isVisible());
        QVERIFY(c->findChild<QToolButton*>(QStringLiteral("enviar"))->isVisible());
    }

    void archivosSeSubenYUnFalloLosGuarda()
    {
        srv().responderApi("POST", "/peticiones/7/mensajes/archivos", Guion::cortado());
        auto c = hilo(peticion());
        c->anadirAdjuntos({{QStringLiteral("a.png"), "1"}, {QStringLiteral("b.pdf"), "2"}, {QStringLiteral("c.txt"), "3"}});
        c->anadirAdjuntos({{QStringLiteral("d"), "4"}, {QStringLiteral("e"), "5"}, {QStringLiteral("f"), "6"}, {QStringLiteral("g"), "7"}});
        // Three and then four are offered, but a message takes six: the first ones stay in order
        // and "g" is dropped, so "f" is the last.
        QCOMPARE(c->adjuntos().size(), 6);
        QCOMPARE(c->adjuntos().last().nombre, QStringLiteral("f"));

        // Blank text is fine when there are files to send, unlike in unTextoEnBlancoNoSeManda().
        QVERIFY_BIEN(terminar(c->enviar(QStringLiteral("  "))));
        QCOMPARE(persona.avisos.last(), QStringLiteral("No se pudo subir. Revisa la conexión."));
        QCOMPARE(c->adjuntos().size(), 6);

        srv().responderApi("POST", "/peticiones/7/mensajes/archivos", Guion::json(objeto({{"ok", true}})));
        srv().responderApi("GET", "/peticiones/7/nuevos", Guion::json(Json::parse(R"({"mensajes":[]})")));
        QVERIFY_BIEN(terminar(c->enviar(QStringLiteral("  "))));
        const Recibida r = srv().recibidasDe("POST", QStringLiteral("/peticiones/7/mensajes/archivos")).last();
        // One text part and six files. The text goes first and is sent even when empty.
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
        auto c = hilo(peticion(Json::array(), {{"borrador", "Hola, ya está"}}), true);
        c->anadirAdjuntos({{QStringLiteral("a.png"), "1"}});
        auto* campo = c->findChild<QPlainTextEdit*>(QStringLiteral("mensaje"));
        campo->setPlainText(QStringLiteral("lo mío"));
        // A blank draft is not sent, and the waiting file does not turn it into a valid message.
        QVERIFY_BIEN(terminar(c->enviar(QStringLiteral("   "), true)));
        QVERIFY(srv().recibidasDe("POST", QStringLiteral("/peticiones/7/mensajes")).isEmpty());
        QVERIFY_BIEN(terminar(c->enviar(QStringLiteral(" Hola, ya está "), true)));
        QCOMPARE(srv().recibidasDe("POST", QStringLiteral("/peticiones/7/mensajes")).last().json(),
                 objeto({{"texto", "Hola, ya está"}, {"borrador", true}}));
        // The draft went through the text route on its own. The file and the text in the field
        // belong to the person's own message, so they wait for its send.
        QCOMPARE(c->adjuntos().size(), 1);
        QCOMPARE(campo->toPlainText(), QStringLiteral("lo mío"));
    }

    // ---- Voice notes

    void notaDeVozConSuLimite()
    {
        QDateTime ahora = QDateTime(QDate(2026, 12, 14), QTime(10, 0, 0));
        // The lambda refers to `ahora`, so assigning to that variable moves the clock. No real
        // minutes go by.
        ponerReloj([&] { return ahora; });
        srv().responderApi("POST", "/peticiones/7/mensajes/archivos", Guion::json(objeto({{"ok", true}})));
        srv().responderApi("GET", "/peticiones/7/nuevos", Guion::json(Json::parse(R"({"mensajes":[]})")));
        persona.nota = Adjunto{QStringLiteral("nota-de-voz.m4a"), QByteArray(2000, 'a')};
        auto c = hilo(peticion());
        QVERIFY_BIEN(terminar(c->grabar()));
        QVERIFY(c->grabando());
        ahora = ahora.addSecs(9);
        QCOMPARE(c->textoGrabacion(), QStringLiteral("Grabando 0:09"));
        // 9 + 170 = 179 seconds, shown as 2:59. One more reaches 180, the three minutes at which
        // the note is sent.
        ahora = ahora.addSecs(170);
        QCOMPARE(c->textoGrabacion(), QStringLiteral("Grabando 2:59"));
        ahora = ahora.addSecs(1);
        // The next tick sends it without a tap.
        QVERIFY(hasta([&] { return !srv().recibidasDe("POST", QStringLiteral("/peticiones/7/mensajes/archivos")).isEmpty(); }));
        const Recibida r = srv().recibidasDe("POST", QStringLiteral("/peticiones/7/mensajes/archivos")).first();
        QCOMPARE(r.partes.size(), 2);
        // The file is the second part because the text part goes first, as when files are sent.
        QCOMPARE(r.partes[1].archivo, std::optional<QString>(QStringLiteral("nota-de-voz.m4a")));
        QVERIFY(hasta([&] { return recargas == 1; }));
        QCOMPARE(persona.avisos.last(), QStringLiteral("Enviada: en unos segundos se verá escrita."));
    }

    void notaVaciaCanceladaOFallida()
    {
        auto c = hilo(peticion());
        // Empty: nothing sent.
        QVERIFY_BIEN(terminar(c->grabar()));
        // `persona.nota` has no value yet, so the recorder hands back nothing and the person is
        // told so.
        QVERIFY_BIEN(terminar(c->pararGrabacion(true)));
        QCOMPARE(persona.avisos.last(), QStringLiteral("La nota ha salido vacía. Mantén el móvil cerca y prueba otra vez."));
        // Cancelled: nothing sent, nothing shown.
        const int avisos = persona.avisos.size();
        QVERIFY_BIEN(terminar(c->grabar()));
        // false goes to cancelarNota instead of terminarNota: the recording is dropped without
        // being looked at.
        QVERIFY_BIEN(terminar(c->pararGrabacion(false)));
        QCOMPARE(persona.notasCanceladas, 1);
        QCOMPARE(persona.avisos.size(), avisos);
        QVERIFY(srv().recibidas().isEmpty() || srv().recibidasDe("POST", QStringLiteral("/peticiones/7/mensajes/archivos")).isEmpty());
        // A failed upload keeps the note as a pending file.
        srv().responderApi("POST", "/peticiones/7/mensajes/archivos", Guion::cortado());
        persona.nota = Adjunto{QStringLiteral("nota-de-voz.m4a"), QByteArray(2000, 'a')};
        QVERIFY_BIEN(terminar(c->grabar()));
        QVERIFY_BIEN(terminar(c->pararGrabacion(true)));
        QCOMPARE(persona.avisos.last(), QStringLiteral("No se pudo subir. Revisa la conexión."));
        // The note becomes a waiting attachment, so it can go out with the next send and need not
        // be recorded again.
        QCOMPARE(c->adjuntos().size(), 1);
        QCOMPARE(c->adjuntos().first().nombre, QStringLiteral("nota-de-voz.m4a"));
        // Closing while recording discards the note.
        QVERIFY_BIEN(terminar(c->grabar()));
        c.reset();
        // Two cancellations: the one asked for above and the one made by the thread as it is
        // destroyed while recording.
        QCOMPARE(persona.notasCanceladas, 2);
    }

    // ---- Cards, rating and approval

    void queMuestraCadaVista_data()
    {
        QTest::addColumn<bool>("equipo");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QStringList>("visibles");
        QTest::addColumn<QStringList>("ocultos");
        // Approving needs the preview link, the review state and the client's view. The next two
        // rows take away the client's view and the link in turn, and the button goes both times.
        QTest::newRow("cliente en revisión") << false << R"({"vista_previa":"https://x.es","estado":"en_revision"})"
                                             << QStringList{"ver-prueba", "aprobar"} << QStringList{"tarjeta-borrador"};
        QTest::newRow("equipo en revisión") << true << R"({"vista_previa":"https://x.es","estado":"en_revision"})"
                                            << QStringList{"ver-prueba"} << QStringList{"aprobar"};
        QTest::newRow("cliente sin vista previa") << false << R"({"estado":"en_revision"})" << QStringList{}
                                                  << QStringList{"ver-prueba", "aprobar"};
        // A draft of only blanks still brings up its card for the team, where it can be written.
        // The rating belongs to the client, so the next row, with both keys again, shows the
        // opposite pair.
        QTest::newRow("equipo con borrador en blanco") << true << R"({"borrador":"  ","valoracion":{"preguntar":true}})"
                                                       << QStringList{"tarjeta-borrador"} << QStringList{"tarjeta-valorar"};
        QTest::newRow("cliente con borrador") << false << R"({"borrador":"hola","valoracion":{"preguntar":true}})"
                                              << QStringList{"tarjeta-valorar"} << QStringList{"tarjeta-borrador"};
        QTest::newRow("cerrada") << false << R"({"abierta":false})" << QStringList{"cerrada"} << QStringList{"mensaje"};
        // Only a JSON true keeps a request open; any text, even "sí", closes it and takes the
        // message field away.
        QTest::newRow("abierta no exacto") << false << R"({"abierta":"sí"})" << QStringList{"cerrada"} << QStringList{"mensaje"};
    }
    void queMuestraCadaVista()
    {
        QFETCH(bool, equipo);
        QFETCH(QString, extra);
        QFETCH(QStringList, visibles);
        QFETCH(QStringList, ocultos);
        Json p = peticion();
        const Json mas = Json::parse(extra.toStdString());
        for (const auto& [k, v] : mas.items())
            p[k] = v;
        auto c = hilo(p, equipo);
        c->show();
        for (const QString& n : visibles) {
            auto* w = c->findChild<QWidget*>(n);
            QVERIFY2(w && w->isVisible(), qPrintable(n));
        }
        for (const QString& n : ocultos) {
            auto* w = c->findChild<QWidget*>(n);
            // A part that does not apply may be missing or just hidden, and both will do. A
            // visible one has to exist and be shown.
            QVERIFY2(!w || !w->isVisible(), qPrintable(n));
        }
    }

    void marcasDeLaCabecera_data()
    {
        QTest::addColumn<bool>("equipo");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QStringList>("chips");
        QTest::newRow("sin valoración") << false << R"({})" << QStringList{"Abierta"};
        QTest::newRow("reabierta 0") << false << R"({"valoracion":{"reabierta_veces":0}})" << QStringList{"Abierta"};
        // A count above 0 and a rating of 1 add one chip each, after the state; the row above
        // shows that a count of 0 adds none.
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
        Json p = peticion();
        const Json mas = Json::parse(extra.toStdString());
        for (const auto& [k, v] : mas.items())
            p[k] = v;
        auto c = hilo(p, equipo);
        QStringList vistos;
        // Collected in the order of the children, so the comparison checks the order of the chips
        // as well as their texts.
        for (EstadoChip* chip : c->findChild<QWidget*>(QStringLiteral("marcas"))->findChildren<EstadoChip*>())
            vistos << chip->texto();
        QCOMPARE(vistos, chips);
    }

    void faltaAlgoNecesitaTresLetras_data()
    {
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<bool>("manda");
        QTest::newRow("dos") << "no" << false;
        // Counted after trimming: six characters with the blanks, two without, so nothing is sent.
        QTest::newRow("dos entre blancos") << "  no  " << false;
        QTest::newRow("tres") << " mal " << true;
    }
    void faltaAlgoNecesitaTresLetras()
    {
        QFETCH(QString, respuesta);
        QFETCH(bool, manda);
        srv().responderApi("POST", "/peticiones/7/valorar", Guion::json(objeto({{"ok", true}})));
        srv().responderApi("GET", "/peticiones/7/nuevos", Guion::json(Json::parse(R"({"mensajes":[]})")));
        auto c = hilo(peticion(Json::array(), {{"valoracion", objeto({{"preguntar", true}})}}));
        persona.texto = respuesta;
        QVERIFY_BIEN(terminar(c->faltaAlgo()));
        const auto r = srv().recibidasDe("POST", QStringLiteral("/peticiones/7/valorar"));
        QCOMPARE(r.size(), manda ? 1 : 0);
        if (manda) {
            // The trimmed word is what travels: " mal " has three letters and goes as "mal".
            QCOMPARE(r[0].json(), objeto({{"bien", false}, {"nota", "mal"}}));
            QCOMPARE(persona.avisos.last(), QStringLiteral("Reabierta. Nos ponemos con lo que falta y te avisamos aquí."));
            QCOMPARE(recargas, 1);
        }
    }

    void aprobarPreguntaPrimero()
    {
        srv().responderApi("POST", "/peticiones/7/aprobar", Guion::json(objeto({{"ok", true}})));
        srv().responderApi("POST", "/peticiones/7/valorar", Guion::json(objeto({{"ok", false}, {"message", "Ya valorada."}}), 409));
        auto c = hilo(peticion(Json::array(), {{"vista_previa", "https://x.es"}, {"estado", "en_revision"}}));
        // The same thread is asked twice. The first answer is no and must stop before any request;
        // the second is yes, and the lambda reads the changed value.
        persona.confirma = false;
        QVERIFY_BIEN(terminar(c->aprobar()));
        QVERIFY(srv().recibidasDe("POST", QStringLiteral("/peticiones/7/aprobar")).isEmpty());
        persona.confirma = true;
        QVERIFY_BIEN(terminar(c->aprobar()));
        QCOMPARE(srv().recibidasDe("POST", QStringLiteral("/peticiones/7/aprobar")).size(), 1);
        QCOMPARE(persona.avisos.last(), QStringLiteral("¡Aprobada! La publicamos y te avisamos aquí."));
        QCOMPARE(recargas, 1);
        // A refused rating shows the server's words and reloads nothing.
        QVERIFY_BIEN(terminar(c->valorarBien()));
        QCOMPARE(persona.avisos.last(), QStringLiteral("Ya valorada."));
        QCOMPARE(recargas, 1);
    }

    void unBorradorEditadoSobreviveALaRecarga()
    {
        auto c = hilo(peticion(Json::array(), {{"borrador", "uno"}}), true);
        auto* b = c->findChild<QPlainTextEdit*>(QStringLiteral("borrador"));
        b->setPlainText(QStringLiteral("uno corregido"));
        // The server's draft is still "uno", so the edited text stays although the record brings a
        // new message. The comparison is with the last draft received and not with the field; when
        // "dos" comes, it replaces the edit.
        c->ponerPeticion(peticion(Json::array({mensaje(1)}), {{"borrador", "uno"}}));
        QCOMPARE(b->toPlainText(), QStringLiteral("uno corregido"));
        c->ponerPeticion(peticion(Json::array({mensaje(1)}), {{"borrador", "dos"}}));
        QCOMPARE(b->toPlainText(), QStringLiteral("dos"));
    }

    // ---- The page

    void laPaginaCargaMarcaLeidoYRecarga()
    {
        srv().responderApi("GET", "/peticiones/7", Guion::json(objeto({{"peticion", peticion(Json::array({mensaje(1)}))}})));
        PeticionPagina p(e->api.get(), 7, false, persona.acciones());
        // The page starts loading by itself when it is built; the thread does not exist until the
        // record has arrived.
        QVERIFY(hasta([&] { return p.conversacion() != nullptr; }));
        QVERIFY(hasta([&] { return leidos() == 1; }));
        // Loading the page marks this request's notices read, with the id as a number in the body.
        QCOMPARE(srv().recibidasDe("POST", QStringLiteral("/avisos/leidos")).first().json(), objeto({{"peticion", 7}}));
        Conversacion* c = p.conversacion();
        srv().responderApi("GET", "/peticiones/7", Guion::json(objeto({{"peticion", peticion(Json::array({mensaje(1), mensaje(2)}))}})));
        QVERIFY_BIEN(terminar(p.recargar()));
        QCOMPARE(p.conversacion(), c); // the thread keeps its state across reloads
        QCOMPARE(c->modelo()->rowCount(), 2);
        // A failed reload keeps what is shown.
        srv().responderApi("GET", "/peticiones/7", Guion::json(objeto({{"ok", false}, {"message", "No existe."}}), 404));
        QVERIFY_BIEN(terminar(p.recargar()));
        QCOMPARE(p.conversacion(), c);
        QCOMPARE(persona.avisos.last(), QStringLiteral("No existe."));
    }
};

QTEST_MAIN(PruebaPeticion)
#include "prueba_peticion.moc"
