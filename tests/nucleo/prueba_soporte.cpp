// The test fixtures themselves (tests/soporte): what other tests rely on.
#include <QtTest>
#include <QCoroTimer>

#include "soporte.h"

// Exercises the fixtures on their own: a scripted HTTP server, a runner for coroutines, an
// in-memory token store and a redirected home folder. The HTTP tests each build their own server
// and network manager, so no script or recorded request passes from one to the next. Most requests
// go through `pedir`, which blocks until the reply finishes; tests that need a reply left pending
// call `red.get` directly and poll with QTRY macros.
class PruebaSoporte : public QObject {
    Q_OBJECT

    // A raw exchange through QNetworkAccessManager.
    static QPair<int, QByteArray> pedir(QNetworkAccessManager& red, const QString& url, const QByteArray& metodo = "GET",
                                        const QByteArray& cuerpo = {})
    {
        QNetworkRequest req{QUrl(url)};
        req.setRawHeader("Content-Type", "application/json");
        QNetworkReply* r = red.sendCustomRequest(req, metodo, cuerpo);
        // The event loop does not run between sending and this connection, so the signal cannot be
        // missed; `wait` is what runs the loop.
        QSignalSpy fin(r, &QNetworkReply::finished);
        // -1 means that nothing finished in time. It must stay apart from 0, which the cut and
        // shut-down tests expect.
        if (!fin.wait(pruebas::kEsperaMs))
            return {-1, {}};
        // With no HTTP response the attribute is an invalid QVariant and toInt() gives 0, so a
        // broken or refused connection reads as 0.
        const int estado = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray datos = r->readAll();
        r->deleteLater();
        return {estado, datos};
    }

private Q_SLOTS:
    void sinGuionEs404()
    {
        ServidorPrueba srv;
        QNetworkAccessManager red;
        const auto [estado, cuerpo] = pedir(red, srv.base() + QStringLiteral("/nada"));
        QCOMPARE(estado, 404);
        QVERIFY(cuerpo.contains("sin guion para GET /nada"));
    }

    void unaColaDeRespuestasRepiteLaUltima()
    {
        ServidorPrueba srv;
        QNetworkAccessManager red;
        srv.encolarApi("GET", "/x", Guion::json(Json{{"n", 1}}));
        srv.encolarApi("GET", "/x", Guion::json(Json{{"n", 2}}, 503));
        QCOMPARE(pedir(red, srv.base() + QStringLiteral("/api/panel/v1/x")).first, 200);
        QCOMPARE(pedir(red, srv.base() + QStringLiteral("/api/panel/v1/x")).first, 503);
        // The queue held 200 then 503. This third request finds no fresh entry and no script for
        // its query, so it gets the last answer of the bare path.
        QCOMPARE(pedir(red, srv.base() + QStringLiteral("/api/panel/v1/x?y=1")).first, 503); // without query too
        // Asked without a query, the record counts all three requests; asked with "?y=1", only the
        // one that carried it.
        QCOMPARE(srv.recibidasDe("GET", QStringLiteral("/x")).size(), 3);
        QCOMPARE(srv.recibidasDe("GET", QStringLiteral("/x?y=1")).size(), 1);
    }

    void laRutaExactaGanaALaRutaSinConsulta()
    {
        ServidorPrueba srv;
        QNetworkAccessManager red;
        srv.responder("GET", QStringLiteral("/a"), Guion::crudo("sin", 200, "text/plain"));
        srv.responder("GET", QStringLiteral("/a?b=1"), Guion::crudo("con", 200, "text/plain"));
        QCOMPARE(pedir(red, srv.base() + QStringLiteral("/a?b=1")).second, QByteArray("con"));
        QCOMPARE(pedir(red, srv.base() + QStringLiteral("/a?b=2")).second, QByteArray("sin"));
    }

    void guardaLoRecibido()
    {
        ServidorPrueba srv;
        QNetworkAccessManager red;
        QSignalSpy recibida(&srv, &ServidorPrueba::recibida);
        srv.responder("PUT", QStringLiteral("/p"), Guion::json(Json::object()).con("X-Propia", "1"));
        QCOMPARE(pedir(red, srv.base() + QStringLiteral("/p"), "PUT", "{\"a\":1}").first, 200);
        QCOMPARE(recibida.count(), 1);
        const Recibida& r = srv.ultima();
        QCOMPARE(r.metodo, QByteArray("PUT"));
        QCOMPARE(r.cuerpo, QByteArray("{\"a\":1}"));
        QCOMPARE(json::entero(r.json(), "a"), std::optional<qint64>(1));
        // `pedir` sends "Content-Type", so this lookup also checks that the case of a header's
        // name does not matter.
        QCOMPARE(r.cabecera("content-type"), QByteArray("application/json"));
    }

    void retrasoYCorte()
    {
        ServidorPrueba srv;
        QNetworkAccessManager red;
        srv.responder("GET", QStringLiteral("/lento"), Guion::crudo("ya", 200, "text/plain").tras(300));
        QElapsedTimer t;
        t.start();
        QCOMPARE(pedir(red, srv.base() + QStringLiteral("/lento")).second, QByteArray("ya"));
        // Allows 20 ms less than the scripted 300, so a timer that fires slightly early does not
        // fail the test.
        QVERIFY(t.elapsed() >= 280);
        srv.responder("GET", QStringLiteral("/corte"), Guion::cortado());
        QCOMPARE(pedir(red, srv.base() + QStringLiteral("/corte")).first, 0);
    }

    // Every unscripted path can hang; shutting the server down fails what hangs and refuses the rest.
    void restoColgadoYApagado()
    {
        ServidorPrueba srv;
        QNetworkAccessManager red;
        srv.responderResto(Guion::colgado());
        srv.responder("GET", QStringLiteral("/si"), Guion::crudo("si", 200, "text/plain"));
        QCOMPARE(pedir(red, srv.base() + QStringLiteral("/si")).second, QByteArray("si"));
        QNetworkReply* colgada = red.get(QNetworkRequest(QUrl(srv.base() + QStringLiteral("/cualquiera"))));
        // Waits for the second request, after "/si", to reach the server. Otherwise the reply
        // would be unfinished merely because nobody had received it yet.
        QTRY_COMPARE(srv.recibidas().size(), 2);
        QVERIFY(darVueltas(2));
        QVERIFY(!colgada->isFinished());
        srv.apagar();
        QTRY_VERIFY(colgada->isFinished());
        QVERIFY(colgada->error() != QNetworkReply::NoError);
        delete colgada;
        // The same path answered before the shutdown. 0 rather than -1 shows that the connection
        // failed at once instead of hanging until the timeout.
        QCOMPARE(pedir(red, srv.base() + QStringLiteral("/si")).first, 0);
    }

    // A held answer comes when the test says.
    void retenidasHastaSoltar()
    {
        ServidorPrueba srv;
        QNetworkAccessManager red;
        srv.responder("GET", QStringLiteral("/a"), Guion::crudo("a", 200, "text/plain").retenida());
        srv.responder("GET", QStringLiteral("/b"), Guion::crudo("b", 200, "text/plain").retenida());
        QStringList llegadas;
        for (const char* ruta : {"/a", "/b"}) {
            QNetworkReply* r = red.get(QNetworkRequest(QUrl(srv.base() + QString::fromLatin1(ruta))));
            connect(r, &QNetworkReply::finished, this, [r, &llegadas] {
                llegadas << QString::fromLatin1(r->readAll());
                // The lambda runs inside the reply's own signal, so the reply can only be deleted
                // later.
                r->deleteLater();
            });
        }
        QTRY_COMPARE(srv.retenidas(), 2);
        QVERIFY(darVueltas(2));
        QVERIFY(llegadas.isEmpty());
        QCOMPARE(srv.soltar(), 2);
        QTRY_COMPARE(llegadas.size(), 2);
        // Compared as sets because the two replies may finish in either order. The outer
        // parentheses keep the comma in the braces from splitting the macro's arguments.
        QCOMPARE(QSet<QString>(llegadas.cbegin(), llegadas.cend()), (QSet<QString>{QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(srv.retenidas(), 0);
    }

    void terminarDaValorErrorOTiempo()
    {
        auto bien = []() -> QCoro::Task<int> { co_return 3; };
        auto mal = []() -> QCoro::Task<int> {
            throw std::runtime_error("no");
            // Never reached, but it makes the lambda a coroutine. Without it the exception would
            // leave `mal()` itself, before `terminar` had a task to run.
            co_return 0;
        };
        auto nunca = []() -> QCoro::Task<void> {
            QTimer t;
            t.start(60000);
            co_await t;
        };
        auto a = terminar(bien());
        QVERIFY_BIEN(a);
        QCOMPARE(*a.valor, 3);
        auto b = terminar(mal());
        // A task that throws still counts as finished; only the one that outlasts its limit, 60 s
        // against 100 ms below, does not.
        QVERIFY(b.terminado);
        QVERIFY(b.fallo<std::runtime_error>());
        QVERIFY(!b.fallo<ApiError>());
        auto c = terminar(nunca(), 100);
        QVERIFY(!c.terminado);
    }

    void almacenMemoria()
    {
        AlmacenMemoria m(QStringLiteral("a"));
        auto e = m.estado();
        QCOMPARE(*terminar(m.leer()).valor, std::optional<QString>(QStringLiteral("a")));
        // `e` is state shared with the store, so a flag set here changes what the next save does.
        e->fallarGuardar = true;
        QVERIFY(terminar(m.guardar(std::nullopt)).fallo<std::runtime_error>());
        QCOMPARE(e->token, std::optional<QString>(QStringLiteral("a")));
        QCOMPARE(e->lecturas, 1);
        // The failed save counts as a write even though the token keeps its old value.
        QCOMPARE(e->escrituras, 1);
    }

    void elHogarEstaAislado()
    {
        CarpetaPrueba c;
        QVERIFY(QDir::homePath().contains(QStringLiteral("korvela-prueba")));
        // The data folder must follow the redirected home, or tests would write among the user's
        // real files.
        QVERIFY(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).startsWith(QDir::homePath()));
        QVERIFY(c.ruta() != QDir::homePath());
    }
};

QTEST_GUILESS_MAIN(PruebaSoporte)
#include "prueba_soporte.moc"
