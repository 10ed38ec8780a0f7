// The bearer token never follows a redirect to another server.
#include <QtTest>

#include "datos_prueba.h"
#include "soporte.h"
#include "ver_como.h"

namespace {

// What the caller of each exchange sees, in one type: the Api's kinds differ in their results.
// (GCC 12 rejects braced lists inside coroutines: values are built outside.)
QList<QPair<QString, Adjunto>> unArchivo() { return {{QStringLiteral("archivo"), Adjunto{QStringLiteral("a.txt"), "a"}}}; }
Json unTexto() { return Json{{"texto", "hola"}}; }

QCoro::Task<void> intercambio(Api* api, QString tipo, QString ruta)
{
    // Every awaited task is a named local (see tareas.h).
    if (tipo == QLatin1String("get")) {
        QCoro::Task<Json> t = api->get(ruta);
        co_await std::move(t);
    } else if (tipo == QLatin1String("post")) {
        QCoro::Task<Json> t = api->post(ruta, unTexto(), 30, QStringLiteral("clave-1"));
        co_await std::move(t);
    } else if (tipo == QLatin1String("descargar")) {
        QCoro::Task<QByteArray> t = api->descargar(ruta);
        co_await std::move(t);
    } else if (tipo == QLatin1String("subir")) {
        QCoro::Task<Json> t = api->subir(ruta, unArchivo());
        co_await std::move(t);
    } else {
        QCoro::Task<std::optional<Json>> t = api->info();
        const std::optional<Json> info = co_await std::move(t);
        if (!info)
            throw ApiError(QStringLiteral("sin información"), 0, Json::object(), true);
    }
}

} // namespace

class PruebaRedirecciones : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aOtroServidorNoSeSigue_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("estado");
        QTest::newRow("get 302") << "get" << 302;
        QTest::newRow("get 301") << "get" << 301;
        QTest::newRow("get 307") << "get" << 307;
        QTest::newRow("post 307") << "post" << 307;
        QTest::newRow("post 308") << "post" << 308;
        QTest::newRow("descargar 302") << "descargar" << 302;
        QTest::newRow("subir 307") << "subir" << 307;
        QTest::newRow("info 302") << "info" << 302;
    }
    void aOtroServidorNoSeSigue()
    {
        QFETCH(QString, tipo);
        QFETCH(int, estado);
        EntornoApi e(QStringLiteral("secreto"));
        ServidorPrueba otro;
        const QString ruta = tipo == QLatin1String("info") ? QStringLiteral("/app") : QStringLiteral("/servicios/7/archivos");
        const QByteArray metodo = tipo == QLatin1String("post") || tipo == QLatin1String("subir") ? "POST" : "GET";
        e.servidor.responderApi(metodo, ruta,
                                Guion::crudo({}, estado).con("Location", (otro.base() + ServidorPrueba::kRaiz + ruta).toUtf8()));
        otro.responderApi(metodo, ruta, Guion::json(Json{{"ok", true}}));

        auto fin = terminar(intercambio(e.api.get(), tipo, ruta));
        // The other server never hears of the request, token or not.
        QVERIFY(otro.recibidas().isEmpty());
        QCOMPARE(e.servidor.recibidas().size(), 1);
        // For the caller it is as if no answer came: nothing is read from the other server.
        const auto err = fin.fallo<ApiError>();
        QVERIFY2(err && err->sinRed, qPrintable(fin.descripcion()));
    }

    void dentroDelMismoServidorSeSigueConSuToken()
    {
        EntornoApi e(QStringLiteral("secreto"));
        e.servidor.responderApi("GET", "/servicios/7/archivos",
                                Guion::crudo({}, 302).con("Location", "/api/panel/v1/servicios/7/archivos-nuevos"));
        e.servidor.responderApi("GET", "/servicios/7/archivos-nuevos", Guion::json(Json{{"archivos", Json::array()}}));
        auto fin = terminar(e.api->get(QStringLiteral("/servicios/7/archivos")));
        QVERIFY_BIEN(fin);
        QVERIFY(json::en(*fin.valor, "archivos").is_array());
        // Qt may send a GET again on a connection the server closed: at least the two requests.
        QVERIFY(e.servidor.recibidas().size() >= 2);
        QCOMPARE(e.servidor.ultima().cabecera("Authorization"), QByteArray("Bearer secreto"));
    }

    void elManagerDeUnaApiQuedaEnElMismoOrigen()
    {
        // A manager handed in with the default policy is switched as well.
        CarpetaPrueba carpeta;
        auto* cliente = new QNetworkAccessManager;
        cliente->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        Api api({.cliente = cliente, .almacen = std::make_unique<AlmacenMemoria>(std::nullopt),
                 .dispositivo = carpeta.dispositivo()});
        QCOMPARE(cliente->redirectPolicy(), QNetworkRequest::SameOriginRedirectPolicy);
    }

    void elPaseDeVerComoNoSaleDelServidor()
    {
        EntornoApi e(QStringLiteral("propio"));
        ServidorPrueba otro;
        e.servidor.responderApi("GET", "/yo",
                                Guion::crudo({}, 302).con("Location", (otro.base() + ServidorPrueba::kRaiz + "/yo").toUtf8()));
        otro.responderApi("GET", "/yo", Guion::json(Json{{"usuario", Json{{"id", 1}}}}));
        auto fin = terminar(VerComo::apiVerComo(e.api.get(), Json{{"token", "pase-secreto"}, {"persona", "Ana"}}));
        QVERIFY(otro.recibidas().isEmpty());
        QVERIFY(fin.fallo<ApiError>());
        QCOMPARE(e.servidor.ultima().cabecera("Authorization"), QByteArray("Bearer pase-secreto"));
        // The own session goes on as it was.
        QCOMPARE(e.almacenEstado->token, std::optional<QString>(QStringLiteral("propio")));
    }
};

QTEST_GUILESS_MAIN(PruebaRedirecciones)
#include "prueba_redirecciones.moc"
