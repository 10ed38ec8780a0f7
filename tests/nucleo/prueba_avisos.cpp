/*
 * Runs the notification polling, the actions on a notification and the window channel against a
 * scripted server, a fake notifier and a fake window channel. A test usually builds its own
 * `EntornoApi`, scripts answers by route, runs a call through `terminar` or lets the timer tick,
 * then reads what the server received and what the fakes recorded. The two fakes are shared by the
 * whole class and emptied before each test. The thread through the polling tests is the stored
 * mark `ultimoAviso`: it becomes the `desde` of the next request and moves to the highest id
 * received, whether or not anything was shown.
 */
#include <QtTest>

#include "avisos_movil.h"
#include "cola.h"
#include "datos_prueba.h"
#include "entorno_api.h"
#include "esperar.h"
#include "idioma.h"
#include "plataforma/canal_ventana_falso.h"
#include "plataforma/notificaciones_falso.h"
#include "preferencias.h"
#include "ventana_windows.h"

namespace {
// Keys in `extra` replace the defaults, so `aviso(17, {{"leido", true}})` keeps the title "Aviso
// 17" but counts as read.
Json aviso(qint64 id, Json extra = Json::object())
{
    Json a{{"id", id}, {"titulo", "Aviso " + std::to_string(id)}, {"texto", "Texto"}, {"leido", false}};
    a.update(extra);
    return a;
}
// Waits for the preference to be written, so the poll that follows already asks with `desde=id`
// and is not taken for a first one.
void ponerUltimo(Api& api, qint64 id)
{
    QVERIFY_BIEN(terminar(api.prefs().cambiar([id](Preferencias& p) { p.ultimoAviso = id; })));
}
} // namespace

class PruebaAvisos : public QObject {
    Q_OBJECT
    NotificadorFalso notificador_;
    // Both fakes are members because only their addresses are registered: they have to outlive
    // every test that goes through the notifier or the channel.
    CanalVentanaFalso canal_;

private Q_SLOTS:
    // QtTest calls this once, before the first test.
    void initTestCase()
    {
        Notificador::poner(&notificador_);
        CanalVentana::poner(&canal_);
    }
    // QtTest calls this before each test and each data row. It empties the records only; the
    // notifier's `preparaciones` counter keeps running. The language is set again because the
    // expected titles are in Spanish.
    void init()
    {
        notificador_.mostradas.clear();
        canal_.llamadas.clear();
        Idioma::poner(QStringLiteral("es"));
    }

    // With no mark stored the request carries no `desde`. Although showing is allowed, the three
    // notices only set the mark to the highest id, 12, so a new session does not announce old
    // ones. The result is the number shown, 0.
    void primerSondeoSoloApunta()
    {
        EntornoApi e(QStringLiteral("tok"));
        e.servidor.responderApi("GET", "/avisos", Guion::json({{"avisos", {aviso(12), aviso(11), aviso(10)}}, {"sin_leer", 3}}));
        auto r = terminar(AvisosMovil::revisar(e.api.get(), true));
        QVERIFY_BIEN(r);
        QCOMPARE(*r.valor, 0);
        QVERIFY(notificador_.mostradas.isEmpty());
        QCOMPARE(e.api->prefs().ultimoAviso, 12);
        QCOMPARE(e.api->sinLeer(), 3);
        QCOMPARE(e.servidor.recibidas().size(), 1);
        QCOMPARE(e.servidor.ultima().rutaApi(), QStringLiteral("/avisos"));
    }

    // Of ids 6 to 17, the read 17 and the silent 16 drop out, leaving ten. The six oldest, 6 to
    // 11, are shown in ascending order although the list arrives descending. The mark still goes
    // to 17, so 12 to 15 are not asked for again.
    void seisComoMuchoYElRestoNuncaSeAnuncia()
    {
        EntornoApi e(QStringLiteral("tok"));
        ponerUltimo(*e.api, 5);
        // Newest first, as the server sends them; the read one and the silent one still move the mark.
        Json lista = Json::array();
        lista.push_back(aviso(17, {{"leido", true}}));
        lista.push_back(aviso(16, {{"avisar", false}}));
        for (qint64 id = 15; id >= 6; --id)
            lista.push_back(aviso(id));
        e.servidor.responderApi("GET", "/avisos?desde=5", Guion::json({{"avisos", lista}}));
        auto r = terminar(AvisosMovil::revisar(e.api.get(), true));
        QVERIFY_BIEN(r);
        QCOMPARE(*r.valor, 6);
        QList<int> ids;
        for (const auto& m : notificador_.mostradas)
            ids << m.id;
        QCOMPARE(ids, (QList<int>{6, 7, 8, 9, 10, 11}));
        QCOMPARE(e.api->prefs().ultimoAviso, 17);
        QCOMPARE(e.servidor.ultima().rutaApi(), QStringLiteral("/avisos?desde=5"));
    }

    // With `false` the poll shows nothing and returns 0, yet the mark goes from 5 to 9. The second
    // poll finds its scripted answer only by asking with `desde=9`.
    void sinMostrarSigueApuntando()
    {
        EntornoApi e(QStringLiteral("tok"));
        ponerUltimo(*e.api, 5);
        e.servidor.responderApi("GET", "/avisos?desde=5", Guion::json({{"avisos", {aviso(9)}}}));
        QCOMPARE(*terminar(AvisosMovil::revisar(e.api.get(), false)).valor, 0);
        QVERIFY(notificador_.mostradas.isEmpty());
        QCOMPARE(e.api->prefs().ultimoAviso, 9);
        // An empty answer leaves the mark alone.
        e.servidor.responderApi("GET", "/avisos?desde=9", Guion::json({{"avisos", Json::array()}}));
        QCOMPARE(*terminar(AvisosMovil::revisar(e.api.get(), true)).valor, 0);
        QCOMPARE(e.api->prefs().ultimoAviso, 9);
    }

    void notificacionDeUnAviso()
    {
        // One bit too large for a signed 32-bit id: 2^31 + 5 is shown as 5, while the payload
        // keeps the full number.
        const qint64 grande = (qint64(1) << 31) + 5;
        AvisosMovil::mostrar(Json{{"id", grande}, {"titulo", "Hola <b>"}});
        // A title that is not a string is turned into text, and the keys of `datos` are joined
        // with the notice's own id to form the payload.
        AvisosMovil::mostrar(Json{{"id", 8}, {"titulo", 42}, {"texto", "t"}, {"datos", {{"tipo", "peticion"}, {"peticion", 3}}}});
        QCOMPARE(notificador_.mostradas.size(), 2);
        const auto& a = notificador_.mostradas[0];
        QCOMPARE(a.id, 5);
        QCOMPARE(a.titulo, QStringLiteral("Hola <b>"));
        QCOMPARE(a.cuerpo, QString());
        QCOMPARE(json::leer(a.carga->toUtf8()), (Json{{"aviso", grande}}));
        const auto& b = notificador_.mostradas[1];
        QCOMPARE(b.titulo, QStringLiteral("42"));
        QCOMPARE(json::leer(b.carga->toUtf8()), (Json{{"tipo", "peticion"}, {"peticion", 3}, {"aviso", 8}}));
    }

    // `hay` tells an absent payload from one with text. Whatever is not a JSON object, be it a
    // list or broken text, comes out as an empty object.
    void datosDeLaCarga_data()
    {
        QTest::addColumn<QString>("carga");
        QTest::addColumn<bool>("hay");
        QTest::addColumn<QString>("datos");
        QTest::newRow("sin carga") << QString() << false << "{}";
        QTest::newRow("mapa") << "{\"aviso\":3}" << true << "{\"aviso\":3}";
        QTest::newRow("lista") << "[1]" << true << "{}";
        QTest::newRow("roto") << "{aviso" << true << "{}";
    }
    void datosDeLaCarga()
    {
        QFETCH(QString, carga);
        QFETCH(bool, hay);
        QFETCH(QString, datos);
        QCOMPARE(AvisosMovil::datosDe(hay ? std::optional(carga) : std::nullopt), json::leer(datos.toUtf8()));
    }

    void sondeoCadaPeriodoSinSolaparse()
    {
        EntornoApi e(QStringLiteral("tok"));
        ponerUltimo(*e.api, 3);
        // The answer is held until `soltar`, which keeps the first poll under way while the timer
        // goes on ticking.
        e.servidor.responderApi("GET", "/avisos?desde=3", Guion::json({{"avisos", {aviso(4)}}}).retenida());
        AvisosMovil avisos(e.api.get());
        // Set to background, as a notice arriving in the foreground would not be shown.
        avisos.enPrimerPlano = [] { return false; };
        avisos.ponerPeriodo(50);
        avisos.encender(Json{{"proyecto", "k"}});
        QVERIFY(avisos.encendido());
        QTRY_VERIFY(avisos.sondeando());
        // Many ticks pass while the slow answer is awaited: still one request.
        QTRY_COMPARE(e.servidor.retenidas(), 1);
        QVERIFY(dejarTics(50, 8));
        QCOMPARE(e.servidor.recibidasDe("GET", "/avisos?desde=3").size(), 1);
        e.servidor.soltar();
        QTRY_COMPARE(notificador_.mostradas.size(), 1);
        QTRY_COMPARE(e.api->prefs().ultimoAviso, 4);
        // A restart keeps the last configuration when none is given.
        avisos.encender();
        QCOMPARE(avisos.firebase(), std::optional<Json>(Json{{"proyecto", "k"}}));
        // Turning off returns the mark to 0, so the next start counts as a first poll. A poll may
        // still be under way, hence the wait before reading the mark.
        avisos.apagar();
        QVERIFY(!avisos.encendido());
        QTRY_VERIFY(!avisos.sondeando());
        QCOMPARE(e.api->prefs().ultimoAviso, 0);
    }

    // A notice is shown only in the background and with the preference on; each of the other two
    // rows breaks just one of those conditions.
    void enPrimerPlanoOConAvisosApagadosNoMuestra_data()
    {
        QTest::addColumn<bool>("primerPlano");
        QTest::addColumn<bool>("avisosOn");
        QTest::addColumn<int>("mostradas");
        QTest::newRow("en segundo plano") << false << true << 1;
        QTest::newRow("en primer plano") << true << true << 0;
        QTest::newRow("avisos apagados") << false << false << 0;
    }
    void enPrimerPlanoOConAvisosApagadosNoMuestra()
    {
        QFETCH(bool, primerPlano);
        QFETCH(bool, avisosOn);
        QFETCH(int, mostradas);
        EntornoApi e(QStringLiteral("tok"));
        ponerUltimo(*e.api, 3);
        QVERIFY_BIEN(terminar(e.api->prefs().cambiar([avisosOn](Preferencias& p) { p.avisos = avisosOn; })));
        e.servidor.responderApi("GET", "/avisos?desde=3", Guion::json({{"avisos", {aviso(4)}}}));
        AvisosMovil avisos(e.api.get());
        avisos.enPrimerPlano = [primerPlano] { return primerPlano; };
        avisos.ponerPeriodo(20);
        avisos.encender();
        // The poll goes on either way: the mark moves.
        QTRY_COMPARE(e.api->prefs().ultimoAviso, 4);
        // Counted only once the mark has moved: before the poll ends, a count of 0 would prove
        // nothing.
        QCOMPARE(notificador_.mostradas.size(), mostradas);
        avisos.apagar();
    }

    // Without a token the timer runs but asks nothing. Eight periods and a quiet server come
    // before the count, so a late request would be seen.
    void sinSesionNoPregunta()
    {
        EntornoApi e;
        AvisosMovil avisos(e.api.get());
        avisos.ponerPeriodo(20);
        avisos.encender();
        QVERIFY(dejarTics(20, 8));
        QVERIFY(e.esperarCalma());
        avisos.apagar();
        QCOMPARE(e.servidor.recibidasDe("GET", "/avisos").size(), 0);
    }

    void clicLlevaLosDatos()
    {
        EntornoApi e(QStringLiteral("tok"));
        AvisosMovil avisos(e.api.get());
        QList<Json> tocados;
        avisos.preparar([&](Json d) { tocados << d; });
        QCOMPARE(notificador_.identidad.modeloUsuario, QStringLiteral("Korvela.App"));
        QCOMPARE(notificador_.identidad.activador, QStringLiteral("58c32d09-fe14-4dd2-a4f5-49a8bd44b5a4"));
        // The tap hands over the payload as text and the handler gets it parsed; a tap without
        // payload arrives as an empty object.
        notificador_.tocar(QStringLiteral("{\"tipo\":\"pagos\",\"aviso\":9}"));
        notificador_.tocar(std::nullopt);
        QCOMPARE(tocados, (QList<Json>{Json{{"tipo", "pagos"}, {"aviso", 9}}, Json::object()}));
        // Prepared once: a later preparar only replaces the handler.
        const int preparaciones = notificador_.preparaciones;
        avisos.preparar([&](Json) { tocados.clear(); });
        QCOMPARE(notificador_.preparaciones, preparaciones);
        // The new handler empties the two entries gathered above, so an empty list shows that it
        // ran.
        notificador_.tocar(std::nullopt);
        QVERIFY(tocados.isEmpty());
    }

    void accionesDeLaNotificacion()
    {
        EntornoApi e(QStringLiteral("tok"));
        e.servidor.responderApi("POST", "/peticiones/7/mensajes", Guion::json({{"ok", true}}));
        e.servidor.responderApi("POST", "/avisos/leidos", Guion::json({{"ok", true}}));
        // No request in the payload, or nothing typed: nothing is sent.
        QCOMPARE(*terminar(AvisosMovil::atenderAccion(e.api.get(), "responder", Json::object(), "hola")).valor, false);
        QCOMPARE(*terminar(AvisosMovil::atenderAccion(e.api.get(), "responder", Json{{"peticion", "7"}}, "  ")).valor, false);
        QCOMPARE(e.servidor.recibidas().size(), 0);
        // The id may come as the text "7" or, as below, the number 8. The typed text is trimmed
        // before sending, and a reply that goes through also marks notices as read.
        QCOMPARE(*terminar(AvisosMovil::atenderAccion(e.api.get(), "responder", Json{{"peticion", "7"}}, " ok ")).valor, true);
        QCOMPARE(e.servidor.recibidasDe("POST", "/peticiones/7/mensajes").value(0).json(), (Json{{"texto", "ok"}}));
        QCOMPARE(e.servidor.recibidasDe("POST", "/avisos/leidos").size(), 1);
        // A failure says so with the request's id, carrying the payload back.
        e.servidor.responderApi("POST", "/peticiones/8/aprobar", Guion::json({{"ok", false}}, 500));
        QCOMPARE(*terminar(AvisosMovil::atenderAccion(e.api.get(), "aprobar", Json{{"peticion", 8}}, {})).valor, false);
        QCOMPARE(notificador_.mostradas.size(), 1);
        QCOMPARE(notificador_.mostradas[0].id, 8);
        QCOMPARE(notificador_.mostradas[0].titulo, QStringLiteral("No se ha enviado"));
    }

    // A payload whose request id does not read as one above 0 approves and answers nothing: no
    // "/peticiones/0/aprobar", no message to request -1, nothing marked read and no failure shown.
    void accionSinPeticionNoSale_data()
    {
        QTest::addColumn<QString>("accion");
        QTest::addColumn<Json>("peticion");
        // Nothing is coerced into a valid id: 3.5 does not become 3, `[7]` is not unwrapped and
        // `true` is not 1. The discarded value stands for a missing key. Eleven cases by three
        // actions give 33 rows.
        const QList<std::pair<const char*, Json>> casos = {
            {"cero", Json(0)},           {"negativo", Json(-1)},     {"texto cero", Json("0")},   {"texto negativo", Json("-1")},
            {"letras", Json("abc")},     {"vacío", Json("")},        {"nulo", Json()},            {"con decimales", Json(3.5)},
            {"lista", Json::array({7})}, {"verdadero", Json(true)},  {"falta", Json(Json::value_t::discarded)}};
        for (const char* accion : {"aprobar", "responder", "borrador"})
            for (const auto& [caso, id] : casos)
                QTest::addRow("%s, %s", accion, caso) << QString::fromLatin1(accion) << id;
    }
    void accionSinPeticionNoSale()
    {
        QFETCH(QString, accion);
        QFETCH(Json, peticion);
        EntornoApi e(QStringLiteral("tok"));
        // Every route answers with success, so an action that went out by mistake would show up
        // among the requests.
        e.servidor.responderResto(Guion::json({{"ok", true}, {"borrador", "Listo"}}));
        Json datos = {{"tipo", "peticion"}};
        if (!peticion.is_discarded())
            datos["peticion"] = peticion;
        QCOMPARE(*terminar(AvisosMovil::atenderAccion(e.api.get(), accion, datos, QStringLiteral("ok"))).valor, false);
        QVERIFY(e.esperarCalma());
        QCOMPARE(e.servidor.recibidas().size(), 0);
        // The queue must be empty too, or the action would merely be waiting to be sent later.
        QVERIFY(e.api->cola().items().isEmpty());
        QVERIFY(notificador_.mostradas.isEmpty());
    }

    // ---- The window channel
    void canalSinApiNoHaceNada()
    {
        // Relies on no API being attached to the window; the test below detaches its own when it
        // ends.
        canal_.ocultar();
        QVERIFY(notificador_.mostradas.isEmpty());
        VentanaWindows::enviarTextos();
        QVERIFY(canal_.llamadas.isEmpty());
    }

    // Attaching sends the texts at once, and a change of preference or language sends them again;
    // the later checks therefore read the last call.
    void canalSigueLasPreferenciasYElIdioma()
    {
        EntornoApi e(QStringLiteral("tok"));
        VentanaWindows::preparar(e.api.get());
        QCOMPARE(canal_.llamadas.size(), 1);
        QCOMPARE(canal_.llamadas[0].first, QStringLiteral("textos"));
        QVariantMap m = canal_.llamadas[0].second.toMap();
        QCOMPARE(m.value("abrir").toString(), QStringLiteral("Abrir Korvela"));
        QCOMPARE(m.value("salir").toString(), QStringLiteral("Salir de Korvela"));
        QCOMPARE(m.value("segundo_plano").toBool(), true);

        QVERIFY_BIEN(terminar(e.api->prefs().cambiar([](Preferencias& p) { p.avisos = false; })));
        QCOMPARE(canal_.llamadas.last().second.toMap().value("segundo_plano").toBool(), false);

        Idioma::poner(QStringLiteral("en"));
        QCOMPARE(canal_.llamadas.last().second.toMap().value("abrir").toString(), QStringLiteral("Open Korvela"));
        // Back to Spanish before hiding, since the explanation's title is compared in that
        // language.
        Idioma::poner(QStringLiteral("es"));

        VentanaWindows::mostrar();
        QCOMPARE(canal_.llamadas.last().first, QStringLiteral("mostrar"));

        // The first hide is explained once.
        canal_.ocultar();
        QTRY_COMPARE(notificador_.mostradas.size(), 1);
        QCOMPARE(notificador_.mostradas[0].id, AvisosMovil::kIdSuelto);
        QCOMPARE(notificador_.mostradas[0].titulo, QStringLiteral("Korvela sigue avisándote"));
        QVERIFY(!notificador_.mostradas[0].carga);
        QVERIFY(e.api->prefs().bandejaAvisada);
        // `bandejaAvisada` is now stored, so a second hide adds nothing. The event loop gets two
        // turns first, to let a late notification appear.
        canal_.ocultar();
        QVERIFY(darVueltas(2));
        QCOMPARE(notificador_.mostradas.size(), 1);
        // Detaches the window from the API object, which is destroyed with `e` when this test
        // returns.
        VentanaWindows::preparar(nullptr);
    }
};

// The class with `Q_OBJECT` lives in a .cpp, so its moc output has to be included at the end of
// this same file.
QTEST_MAIN(PruebaAvisos)
#include "prueba_avisos.moc"
