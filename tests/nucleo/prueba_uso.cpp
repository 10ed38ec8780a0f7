/*
 * Tests the per-day tally of visited screens and its sending to "/uso", then the pause and resume
 * handling that decides when to lock, reload, check a payment or send that tally. Time never has
 * to pass: the tests replace the app's clock and move it by hand. The tally is static state shared
 * by the tests, so it is switched on and reset before each one. Where requests matter, a test
 * server with scripted replies records them, and the tests compare how many came and what they
 * carried.
 */
#include <QtTest>

#include "entorno_api.h"
#include "esperar.h"
#include "preferencias.h"
#include "primer_plano.h"
#include "reloj.h"
#include "uso.h"

namespace {
// The time the replaced clock gives; tests move it forward or back instead of waiting.
QDateTime ahora_;
}

// Qt Test runs the private slots as tests, except init and cleanup, which it calls around each
// test and data row, and the _data slots, which supply rows to the test of the same name. firmar
// is declared outside the slots section, so it is not run as a test.
class PruebaUso : public QObject {
    Q_OBJECT

    static void firmar(Api& api) { api.usuario = Json{{"id", 1}, {"rol", "cliente"}}; }

private Q_SLOTS:
    void init()
    {
        ahora_ = QDateTime(QDate(2026, 3, 5), QTime(10, 0));
        // The lambda reads ahora_ at each call, so a test only has to change the variable.
        ponerReloj([] { return ahora_; });
        // Some tests end with counting switched off, and that would carry over to the next.
        Uso::ponerActivo(true);
        Uso::reiniciar();
    }
    void cleanup() { ponerReloj({}); }

    void nombres_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("contado");
        QTest::newRow("sin Pagina") << "AjustesPagina" << "Ajustes";
        QTest::newRow("pestaña tal cual") << "Pestaña Inicio" << "Pestaña Inicio";
        // Cleaning works by character, not by tag: the brackets, slash and question mark go, the
        // letters of "script" stay.
        QTest::newRow("solo lo permitido") << "Pagos<script>/x?" << "Pagosscriptx";
        QTest::newRow("otra escritura") << "Заказ:1.a-b_c" << "Заказ:1.a-b_c";
        // Longer names are cut to their first 60 characters.
        QTest::newRow("60 de 80") << QString(80, u'a') << QString(60, u'a');
        QTest::newRow("se queda en nada") << "/?!" << "";
    }
    void nombres()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, contado);
        QCOMPARE(Uso::limpiar(nombre), contado);
    }

    void cuentaPorDiaYPasaElDia()
    {
        Uso::contar(QStringLiteral("PedirPagina"));
        Uso::contar(QStringLiteral("PedirPagina"));
        // Nothing is left of this name after cleaning, so it must not add an entry with an empty
        // key.
        Uso::contar(QStringLiteral("/?"));
        QCOMPARE(Uso::dia(), QStringLiteral("2026-03-05"));
        QCOMPARE(Uso::cuentas(), (Json{{"Pedir", 2}}));
        // The new day is noticed at the next count: the 5th moves to the pending days with its
        // tally, and "Pagos" opens the 6th.
        ahora_ = ahora_.addDays(1);
        Uso::contar(QStringLiteral("Pagos"));
        QCOMPARE(Uso::pendientes().size(), 1u);
        QCOMPARE(Uso::pendientes()[0].first, QStringLiteral("2026-03-05"));
        QCOMPARE(Uso::cuentas(), (Json{{"Pagos", 1}}));
        // Switching off stops new counts but leaves the existing tally in place.
        Uso::ponerActivo(false);
        Uso::contar(QStringLiteral("Pagos"));
        QCOMPARE(Uso::cuentas(), (Json{{"Pagos", 1}}));
    }

    void seEnviaUnaVezCadaVeinteHoras()
    {
        EntornoApi e(QStringLiteral("tok"));
        firmar(*e.api);
        e.servidor.responderApi("POST", "/uso", Guion::json({{"ok", true}}));
        Uso::contar(QStringLiteral("InicioPagina"));
        QVERIFY_BIEN(terminar(Uso::enviar(e.api.get())));
        QCOMPARE(e.servidor.recibidasDe("POST", "/uso").size(), 1);
        QCOMPARE(e.servidor.ultima().json(), (Json{{"dia", "2026-03-05"}, {"pantallas", {{"Inicio", 1}}}}));
        QVERIFY(Uso::cuentas().empty());
        // Within the day, 19 hours later: nothing goes.
        Uso::contar(QStringLiteral("Pagos"));
        // 71,999 seconds, one short of 20 hours. The clock already reads 05:59:59 on the 6th, so a
        // new date alone does not allow another send.
        ahora_ = ahora_.addSecs(19 * 3600 + 3599);
        QVERIFY_BIEN(terminar(Uso::enviar(e.api.get())));
        QCOMPARE(e.servidor.recibidasDe("POST", "/uso").size(), 1);
        // A day closed meanwhile goes at the next pause, with today's, one request each.
        ahora_ = ahora_.addSecs(1);
        // The 20 hours are now complete. This count also closes the 5th, which leaves two days to
        // send.
        Uso::contar(QStringLiteral("Avisos"));
        QVERIFY_BIEN(terminar(Uso::enviar(e.api.get())));
        const auto envios = e.servidor.recibidasDe("POST", "/uso");
        QCOMPARE(envios.size(), 3);
        // The closed day goes before today's.
        QCOMPARE(envios[1].json(), (Json{{"dia", "2026-03-05"}, {"pantallas", {{"Pagos", 1}}}}));
        QCOMPARE(envios[2].json(), (Json{{"dia", "2026-03-06"}, {"pantallas", {{"Avisos", 1}}}}));
    }

    void unFalloGuardaLoQueFalta()
    {
        EntornoApi e(QStringLiteral("tok"));
        firmar(*e.api);
        Uso::contar(QStringLiteral("A"));
        ahora_ = ahora_.addDays(1);
        Uso::contar(QStringLiteral("B"));
        e.servidor.encolarApi("POST", "/uso", Guion::json({{"ok", true}}));
        // Replies are used in order: the 5th is accepted, the 6th fails.
        e.servidor.encolarApi("POST", "/uso", Guion::json({{"ok", false}}, 500));
        QVERIFY_BIEN(terminar(Uso::enviar(e.api.get())));
        // An accepted day leaves the queue even though a later one failed, so it is not sent
        // twice.
        QVERIFY(Uso::pendientes().empty());
        QCOMPARE(Uso::cuentas(), (Json{{"B", 1}}));
        // An incomplete send is not recorded as the last one, so it does not start the 20-hour
        // wait.
        QVERIFY(!Uso::ultimoEnvio());
    }

    void loContadoMientrasSeEnviaNoSePierdeNiSeRepite()
    {
        EntornoApi e(QStringLiteral("tok"));
        firmar(*e.api);
        // The held reply keeps the first send under way while the test counts and pauses again.
        e.servidor.responderApi("POST", "/uso", Guion::json({{"ok", true}}).retenida());
        Uso::contar(QStringLiteral("A"));
        Uso::contar(QStringLiteral("A"));
        auto envio = Uso::enviar(e.api.get());
        // Comes after the send has taken its figures, so the request carries 2 and not 3.
        Uso::contar(QStringLiteral("A"));
        // A second pause meanwhile sends nothing more.
        QVERIFY_BIEN(terminar(Uso::enviar(e.api.get())));
        QTRY_COMPARE(e.servidor.retenidas(), 1);
        e.servidor.soltar();
        QVERIFY_BIEN(terminar(std::move(envio)));
        QCOMPARE(e.servidor.recibidasDe("POST", "/uso").size(), 1);
        QCOMPARE(e.servidor.ultima().json()["pantallas"], (Json{{"A", 2}}));
        // Only what was sent is subtracted: 3 counted less 2 sent leaves 1. Clearing the tally
        // would lose the last count.
        QCOMPARE(Uso::cuentas(), (Json{{"A", 1}}));
    }

    void sinUsuarioOApagadoNoEnvia()
    {
        EntornoApi e(QStringLiteral("tok"));
        Uso::contar(QStringLiteral("A"));
        QVERIFY_BIEN(terminar(Uso::enviar(e.api.get())));
        // The token alone is not enough: without a user nothing is sent.
        QCOMPARE(e.servidor.recibidas().size(), 0);
        firmar(*e.api);
        Uso::ponerActivo(false);
        QVERIFY_BIEN(terminar(Uso::enviar(e.api.get())));
        QCOMPARE(e.servidor.recibidas().size(), 0);
        // A send attempted while switched off discards the tally instead of keeping it for later.
        QVERIFY(Uso::cuentas().empty());
    }

    // ---- Foreground and background
    void bloqueoTrasLaAusencia_data()
    {
        QTest::addColumn<qint64>("msReloj");
        QTest::addColumn<qint64>("msMonotono");
        QTest::addColumn<bool>("bloquea");
        QTest::newRow("59,9 s") << qint64(59900) << qint64(59900) << false;
        QTest::newRow("60 s") << qint64(60000) << qint64(60000) << true;
        // The wall clock goes back an hour, but the monotonic one shows 120 s away, which is
        // enough to lock.
        QTest::newRow("reloj atrasado durante la ausencia") << qint64(-3600000) << qint64(120000) << true;
        // The opposite case: only 1 s really passed, yet the wall clock's two hours lock. Either
        // clock reaching 60 s is sufficient.
        QTest::newRow("reloj adelantado sin ausencia real") << qint64(7200000) << qint64(1000) << true;
    }
    void bloqueoTrasLaAusencia()
    {
        QFETCH(qint64, msReloj);
        QFETCH(qint64, msMonotono);
        QFETCH(bool, bloquea);
        EntornoApi e(QStringLiteral("tok"));
        QVERIFY_BIEN(terminar(e.api->prefs().cambiar([](Preferencias& p) { p.bloqueo = true; })));
        int bloqueos = 0;
        bool dentro = true;
        PrimerPlano pp({.dentro = [&] { return dentro; },
                        .mostrada = [&] { return e.api.get(); },
                        .propia = [&] { return e.api.get(); },
                        .bloquear = [&] { ++bloqueos; },
                        .hayNavegador = [] { return true; },
                        .comprobarPago = {}});
        qint64 mono = 1000;
        pp.monotono = [&] { return mono; };
        pp.alPausar();
        ahora_ = ahora_.addMSecs(msReloj);
        mono += msMonotono;
        pp.alReanudar();
        QCOMPARE(bloqueos, bloquea ? 1 : 0);
        // Without a pause, or before the shell started, nothing locks.
        pp.alReanudar();
        dentro = false;
        pp.alPausar();
        // Twice the limit, so only `dentro` being false prevents a second lock.
        mono += 120000;
        pp.alReanudar();
        QCOMPARE(bloqueos, bloquea ? 1 : 0);
    }

    void recargaTrasTresMinutosOPorPeticion()
    {
        EntornoApi e(QStringLiteral("tok"));
        firmar(*e.api);
        PrimerPlano pp({.dentro = [] { return true; },
                        .mostrada = [&] { return e.api.get(); },
                        .propia = [&] { return e.api.get(); },
                        .bloquear = {},
                        .hayNavegador = [] { return true; },
                        .comprobarPago = {}});
        const int antes = e.api->refresco();
        pp.alPausar();
        // One second under three minutes: no reload.
        ahora_ = ahora_.addSecs(179);
        pp.alReanudar();
        QCOMPARE(e.api->refresco(), antes);
        // A requested reload ignores the time away; here the clock does not move at all. The
        // request is cleared once served, so it counts once.
        e.api->refrescarAlVolver = true;
        pp.alPausar();
        pp.alReanudar();
        QCOMPARE(e.api->refresco(), antes + 1);
        QVERIFY(!e.api->refrescarAlVolver);
        pp.alPausar();
        // Exactly 180 s already reloads, so the limit is inclusive.
        ahora_ = ahora_.addSecs(180);
        pp.alReanudar();
        QCOMPARE(e.api->refresco(), antes + 2);
    }

    void pagoEnCursoSeComprueba()
    {
        EntornoApi e(QStringLiteral("tok"));
        QList<Api*> comprobados;
        PrimerPlano pp({.dentro = [] { return true; },
                        .mostrada = [&] { return e.api.get(); },
                        .propia = [&] { return e.api.get(); },
                        .bloquear = {},
                        .hayNavegador = [] { return true; },
                        .comprobarPago = [&](Api* a) { comprobados << a; }});
        e.api->pagoEnCurso = 77;
        const int antes = e.api->refresco();
        pp.alPausar();
        // Ten minutes would be enough for a reload, so the unchanged counter below shows that the
        // payment check takes its place.
        ahora_ = ahora_.addSecs(600);
        pp.alReanudar();
        QCOMPARE(comprobados, QList<Api*>{e.api.get()});
        // The check reloads by itself: not a second time here.
        QCOMPARE(e.api->refresco(), antes);
    }

    void laPausaEnviaElUsoSoloDeLaPropia()
    {
        EntornoApi propia(QStringLiteral("tok"));
        EntornoApi demo(QStringLiteral("demo"));
        firmar(*propia.api);
        firmar(*demo.api);
        propia.servidor.responderApi("POST", "/uso", Guion::json({{"ok", true}}));
        demo.servidor.responderApi("POST", "/uso", Guion::json({{"ok", true}}));
        Api* mostrada = demo.api.get();
        PrimerPlano pp({.dentro = [] { return true; },
                        .mostrada = [&] { return mostrada; },
                        .propia = [&] { return propia.api.get(); },
                        .bloquear = {},
                        .hayNavegador = [] { return true; },
                        .comprobarPago = {}});
        Uso::contar(QStringLiteral("Inicio"));
        pp.alPausar();
        // Lets a mistaken request arrive before counting; otherwise the zeros below could pass too
        // early.
        QVERIFY(demo.esperarCalma() && propia.esperarCalma());
        QCOMPARE(demo.servidor.recibidas().size(), 0);
        // With the demonstration on screen, the tally is not sent to the user's own server either.
        QCOMPARE(propia.servidor.recibidas().size(), 0);
        pp.alReanudar();
        mostrada = propia.api.get();
        pp.alPausar();
        // alPausar does not wait for the send, so the request is polled for.
        QTRY_COMPARE(propia.servidor.recibidasDe("POST", "/uso").size(), 1);
        // Paused again within the 20 hours: nothing more.
        pp.alReanudar();
        pp.alPausar();
        QVERIFY(propia.esperarCalma());
        QCOMPARE(propia.servidor.recibidasDe("POST", "/uso").size(), 1);
    }
};

QTEST_MAIN(PruebaUso)
#include "prueba_uso.moc"
