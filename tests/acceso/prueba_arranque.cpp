/*
 * Checks the application's start: which page it reaches with and without a token, what it does
 * when /yo fails, how a session ends and when a new version is announced. Each start-up test
 * builds an environment with a scripted server, then the real root window on top of it, and calls
 * mostrar. The shell and the log-in page are replaced by plain pages that carry their registered
 * name as object name, which is how the tests tell where the start ended. What those pages were
 * given is kept in one shared record, emptied at the beginning of each start.
 */
#include <QtTest>

#include "api.h"
#include "ayudas.h"
#include "paginas.h"
#include "pantallas/acceso/arranque.h"
#include "preferencias.h"
#include "raiz.h"
#include "soporte.h"
#include "widgets/mensajero.h"
#include "widgets/navegador.h"

namespace {

// The shell and the log-in page, as the screens that register them would, noting what they got.
struct Abiertas {
    QString nombre;
    Json usuario;
    Api* api = nullptr;
};
// One record for the whole program, overwritten at each opening, so it holds the latest page
// alone. It is reachable from the registered factories, which have no access to the test object.
Abiertas& abiertas()
{
    static Abiertas a;
    return a;
}
Pagina* apuntar(const QString& nombre, Api* api, const Json& usuario)
{
    abiertas() = {nombre, usuario, api};
    auto* p = new Pagina(nombre);
    p->setObjectName(nombre);
    return p;
}

// The answer to /yo. The pages get the inner usuario object and not the whole answer, as the check
// on nombre in conTokenPideYoYEntraAlArmazon shows.
const Json kYo = {{"usuario", {{"id", 1}, {"nombre", "Ana"}, {"rol", "cliente"}}}, {"sin_leer", 2}};

} // namespace

class PruebaArranque : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoApi> e;
    std::unique_ptr<KorvelaApp> raiz;

    // A nullopt token stands for an installation where nobody has logged in. The environment is
    // made first because the root takes its Api pointer.
    void empezarCon(std::optional<QString> token)
    {
        abiertas() = {};
        e = std::make_unique<EntornoApi>(std::move(token));
        raiz = std::make_unique<KorvelaApp>(e->api.get());
        raiz->resize(900, 700);
        raiz->show();
    }
    // Gives empty text while there is no navigator or page, so that QTRY_COMPARE can go on polling
    // during the start.
    QString arriba() const
    {
        auto* p = raiz->navegador() ? raiz->navegador()->arriba() : nullptr;
        return p ? p->objectName() : QString();
    }
    QString aviso() const { return raiz->mensajero()->texto(); }

private Q_SLOTS:
    // Stand-ins for the two pages the start-up opens; other classes of this program keep the real ones.
    void initTestCase()
    {
        // The lambda copies nombre because it runs long after the loop's variable is gone.
        for (const QString& nombre : {QStringLiteral("Armazon"), QStringLiteral("EntrarPagina")})
            registrarPagina(nombre, [nombre](Api* a, const Json& u, const Json&) { return apuntar(nombre, a, u); });
    }
    void cleanup()
    {
        // The root goes first, since it works with the Api that the environment owns.
        raiz.reset();
        e.reset();
    }

    void sinTokenVaAEntrarSinPreguntar()
    {
        empezarCon(std::nullopt);
        raiz->mostrar(e->api.get(), true);
        QTRY_COMPARE(arriba(), QStringLiteral("EntrarPagina"));
        // A depth of 1 means that the start page was replaced and not covered, so there is nothing
        // to go back to.
        QCOMPARE(raiz->navegador()->profundidad(), 1);
        QCOMPARE(e->servidor.recibidas().size(), 0);
        QCOMPARE(abiertas().api, e->api.get());
    }

    void conTokenPideYoYEntraAlArmazon()
    {
        empezarCon(QStringLiteral("tok"));
        e->servidor.responderApi("GET", "/yo", Guion::json(kYo));
        raiz->mostrar(e->api.get(), true);
        QTRY_COMPARE(arriba(), QStringLiteral("Armazon"));
        QCOMPARE(raiz->navegador()->profundidad(), 1); // no way back to the start page
        QCOMPARE(e->servidor.recibidasDe("GET", "/yo").size(), 1);
        QCOMPARE(json::texto(abiertas().usuario, "nombre"), QStringLiteral("Ana"));
        QVERIFY(e->api->usuario);
        QCOMPARE(json::texto(*e->api->usuario, "nombre"), QStringLiteral("Ana"));
        // An installation from before the preference existed is marked as such.
        QCOMPARE(e->api->prefs().versionUsada, QStringLiteral("anterior"));
    }

    void versionUsadaYaPuestaNoCambia()
    {
        empezarCon(QStringLiteral("tok"));
        // The preference is written and awaited before the root starts, so the start finds it
        // already set and must leave it alone.
        auto fin = terminar(e->api->prefs().cambiar([](Preferencias& p) { p.versionUsada = QStringLiteral("1.27.0"); }));
        QVERIFY(fin.bien());
        e->servidor.responderApi("GET", "/yo", Guion::json(kYo));
        raiz->mostrar(e->api.get(), true);
        QTRY_COMPARE(arriba(), QStringLiteral("Armazon"));
        QCOMPARE(e->api->prefs().versionUsada, QStringLiteral("1.27.0"));
    }

    void respuesta401VaAEntrarSinMensaje()
    {
        empezarCon(QStringLiteral("caducado"));
        e->servidor.responderApi("GET", "/yo", Guion::json({{"error", "Unauthenticated."}}, 401));
        raiz->mostrar(e->api.get(), true);
        QTRY_COMPARE(arriba(), QStringLiteral("EntrarPagina"));
        // Lets the event loop turn before the check, as a message shown a little late would
        // otherwise go unnoticed.
        QVERIFY(darVueltas(2));
        QVERIFY(aviso().isEmpty()); // the shell had not started: no expiry message
        auto tiene = terminar(e->api->tieneSesion());
        // The 401 also drops the stored token, so the next start would go straight to the log-in
        // page.
        QCOMPARE(*tiene.valor, false);
    }

    void otroFalloMuestraReintentar_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("servidor") << 503 << "El servidor ha tenido un problema. Prueba en un momento.";
        // Here 0 is not an HTTP status but the mark for a connection cut before an answer.
        QTest::newRow("sin red") << 0 << "Sin conexión con Korvela. Revisa internet y vuelve a intentarlo.";
    }
    void otroFalloMuestraReintentar()
    {
        QFETCH(int, estado);
        QFETCH(QString, mensaje);
        empezarCon(QStringLiteral("tok"));
        e->servidor.responderApi("GET", "/yo", estado ? Guion::json({{"ok", false}}, estado) : Guion::cortado());
        raiz->mostrar(e->api.get(), true);
        // No wait is needed: the start page is already on top when mostrar returns, while the
        // request is still under way.
        auto* arranque = qobject_cast<Arranque*>(raiz->navegador()->arriba());
        QVERIFY(arranque);
        QTRY_VERIFY(arranque->conError());
        QCOMPARE(arranque->findChild<QLabel*>(QStringLiteral("error"))->text(), mensaje);
        QVERIFY(arranque->findChild<QLabel*>(QStringLiteral("sigue-abierta"))->isVisible());
        QCOMPARE(arranque->findChild<QLabel*>(QStringLiteral("sigue-abierta"))->text(),
                 QStringLiteral("Tu sesión sigue abierta."));
        // The token is kept.
        auto tiene = terminar(e->api->tieneSesion());
        QCOMPARE(*tiene.valor, true);

        // The new answer takes over from the failing one and is delayed, so that the spinner can
        // be seen before the shell replaces the page.
        e->servidor.responderApi("GET", "/yo", Guion::json(kYo).tras(100));
        QTest::mouseClick(arranque->findChild<QPushButton*>(QStringLiteral("reintentar")), Qt::LeftButton);
        QVERIFY(!arranque->conError()); // the spinner first
        QVERIFY(arranque->findChild<QWidget*>(QStringLiteral("rueda"))->isVisible());
        QTRY_COMPARE(arriba(), QStringLiteral("Armazon"));
    }

    // The start page goes (another account shown) while /yo hangs.
    void arranqueDescartadoConYoColgado()
    {
        empezarCon(QStringLiteral("tok"));
        e->servidor.responderApi("GET", "/yo", Guion::colgado());
        raiz->mostrar(e->api.get(), true);
        // The request must have reached the server before the page is dropped; otherwise the test
        // would not cover a page deleted with a call in flight.
        QTRY_COMPARE(e->servidor.recibidasDe("GET", "/yo").size(), 1);
        QPointer<Pagina> inicio = raiz->navegador()->arriba();
        raiz->empezar(new Pagina);
        // The QPointer turns null when the page is really deleted, not merely taken off the
        // screen.
        QTRY_VERIFY(!inicio);
        QVERIFY(darVueltas(2)); // nothing of the discarded page runs on
    }

    void sesionCaducadaDentroMuestraElMensaje()
    {
        empezarCon(QStringLiteral("tok"));
        e->servidor.responderApi("GET", "/yo", Guion::json(kYo));
        e->servidor.responderApi("GET", "/app", Guion::json({{"windows", {{"compras", false}}}}));
        e->servidor.responderApi("POST", "/dispositivo", Guion::json({{"ok", true}}));
        raiz->mostrar(e->api.get(), true);
        QTRY_COMPARE(arriba(), QStringLiteral("Armazon"));
        // Being inside starts with alEntrar and not with the shell's page; this is what sets the
        // later 401 apart from the one in respuesta401VaAEntrarSinMensaje.
        auto entra = terminar(e->api->alEntrar());
        QVERIFY(entra.bien());
        QVERIFY(raiz->dentro());
        // The false comes from the windows part of the /app answer.
        QCOMPARE(e->api->compras(), false);
        QTRY_COMPARE(e->servidor.recibidasDe("POST", "/dispositivo").size(), 1);
        QCOMPARE(e->servidor.recibidasDe("POST", "/dispositivo").first().json(),
                 (Json{{"plataforma", "windows"}, {"version", "1.28.0"}}));

        // Once inside, a 401 on an ordinary request fails that request and also makes the root
        // replace the shell with the log-in page and say why.
        e->servidor.responderApi("GET", "/pagos", Guion::json({{"error", "Unauthenticated."}}, 401));
        auto pagos = terminar(e->api->get(QStringLiteral("/pagos")));
        QVERIFY(pagos.fallo<ApiError>());
        QTRY_COMPARE(arriba(), QStringLiteral("EntrarPagina"));
        QCOMPARE(raiz->navegador()->profundidad(), 1);
        QVERIFY(!raiz->dentro());
        QTRY_COMPARE(aviso(), QStringLiteral("Tu sesión se ha cerrado. Vuelve a entrar."));
    }

    void salirPorElUsuarioNoMuestraMensaje()
    {
        empezarCon(QStringLiteral("tok"));
        e->servidor.responderApi("GET", "/yo", Guion::json(kYo));
        raiz->mostrar(e->api.get(), true);
        QTRY_COMPARE(arriba(), QStringLiteral("Armazon"));
        e->servidor.responderApi("POST", "/salir", Guion::json({{"ok", true}}));
        // Leaving on purpose ends the session without the expiry message, and the root does not
        // change the page by itself.
        auto fin = terminar(e->api->salir());
        QVERIFY(fin.bien());
        QVERIFY(darVueltas(2));
        QCOMPARE(arriba(), QStringLiteral("Armazon")); // the screen that asked moves on, not the root
        QVERIFY(aviso().isEmpty());
    }

    // The rows are judged against the running version, 1.28.0. A newer ultima gives an optional
    // notice unless that same version was already announced, and a minima above the running
    // version makes it mandatory.
    void avisoDeVersion_data()
    {
        QTest::addColumn<Json>("windows");
        QTest::addColumn<QString>("avisada");
        QTest::addColumn<int>("esperado"); // 0 none, 1 optional, 2 mandatory
        QTest::newRow("sin windows") << Json() << "" << 0;
        QTest::newRow("windows no es mapa") << Json("1.29.0") << "" << 0;
        QTest::newRow("al día") << Json{{"ultima", "1.28.0"}, {"minima", "1.0.0"}} << "" << 0;
        // A minima equal to the running version does not make the notice mandatory.
        QTest::newRow("nueva") << Json{{"ultima", "1.29.0"}, {"minima", "1.28.0"}} << "" << 1;
        QTest::newRow("nueva ya avisada") << Json{{"ultima", "1.29.0"}} << "1.29.0" << 0;
        QTest::newRow("avisada otra") << Json{{"ultima", "1.29.0"}} << "1.28.5" << 1;
        // Two parts are enough to compare: 1.29 is above 1.28.0. The mandatory notice comes
        // although 1.30.0 was already announced.
        QTest::newRow("mínima más alta") << Json{{"ultima", "1.30.0"}, {"minima", "1.29"}} << "1.30.0" << 2;
        QTest::newRow("solo mínima") << Json{{"minima", "2"}} << "" << 2;
        // What follows the plus sign is left out, so 1.28.0+40 counts as the running 1.28.0.
        QTest::newRow("número de build no cuenta") << Json{{"ultima", "1.28.0+40"}} << "" << 0;
        QTest::newRow("versión no texto") << Json{{"ultima", 2}} << "" << 0;
    }
    void avisoDeVersion()
    {
        QFETCH(Json, windows);
        QFETCH(QString, avisada);
        QFETCH(int, esperado);
        Json info = Json::object();
        // A null row leaves the key out altogether, which is a different case from a windows value
        // of the wrong type.
        if (!windows.is_null())
            info["windows"] = windows;
        const auto aviso = avisoVersion(info, avisada);
        QCOMPARE(aviso ? (aviso->obligatoria ? 2 : 1) : 0, esperado);
    }

    void textosDeVersion()
    {
        AvisoVersion nueva{false, QStringLiteral("1.29.0"), QString(), QStringLiteral("Más rápida.")};
        QCOMPARE(nueva.titulo(), QStringLiteral("Hay una versión nueva"));
        // The notes follow after an empty line; the mandatory notice below has neither version nor
        // notes and names the running version alone.
        QCOMPARE(nueva.cuerpo(), QStringLiteral("Ya está la 1.29.0 (tienes la 1.28.0).\n\nMás rápida."));
        AvisoVersion obligada{true, QString(), QString(), QString()};
        QCOMPARE(obligada.titulo(), QStringLiteral("Hay que actualizar la app"));
        QCOMPARE(obligada.cuerpo(), QStringLiteral("Esta versión (1.28.0) ya no es compatible con el servidor."));
    }

    void dialogoDeVersion_data()
    {
        QTest::addColumn<bool>("obligatoria");
        QTest::newRow("opcional") << false;
        QTest::newRow("obligatoria") << true;
    }
    void dialogoDeVersion()
    {
        QFETCH(bool, obligatoria);
        empezarCon(QStringLiteral("tok"));
        e->servidor.responderApi("GET", "/yo", Guion::json(kYo));
        raiz->mostrar(e->api.get(), true);
        QTRY_COMPARE(arriba(), QStringLiteral("Armazon"));
        QList<QUrl> abiertos;
        ponerAbridorEnlaces([&](const QUrl& u) {
            abiertos << u;
            return true;
        });
        Json windows = {{"ultima", "1.29.0"}};
        if (obligatoria)
            windows["minima"] = "1.29.0";
        lanzar(raiz->version(Json{{"windows", windows}}));
        QDialog* d = nullptr;
        // The pointer is looked up again at each poll, because the dialog may not exist yet on the
        // first one.
        QTRY_VERIFY((d = raiz->findChild<QDialog*>(QStringLiteral("version"))) && d->isVisible());
        // Noted as soon as the dialog is up, before the user answers, and for the mandatory notice
        // too.
        QCOMPARE(e->api->prefs().versionAvisada, QStringLiteral("1.29.0"));
        QCOMPARE(d->findChild<QPushButton*>(QStringLiteral("ahora-no")) != nullptr, !obligatoria);

        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("actualizar")), Qt::LeftButton);
        QTRY_COMPARE(abiertos.size(), 1);
        QCOMPARE(abiertos.first(), QUrl(e->servidor.base() + QStringLiteral("/app")));
        QVERIFY(d->isVisible()); // stays open

        QPointer<QDialog> vivo(d);
        QTest::keyClick(d, Qt::Key_Escape);
        QVERIFY(darVueltas(2));
        // Escape closes the optional dialog and leaves the mandatory one open. The QPointer covers
        // a dialog that was deleted on closing.
        QCOMPARE(vivo && vivo->isVisible(), obligatoria);
        // The opener holds a reference to the local abiertos, so it is taken away before the test
        // ends.
        ponerAbridorEnlaces({});

        // Entering again: the optional notice is not repeated, the mandatory one is.
        QVERIFY_BIEN(terminar(raiz->version(Json{{"windows", windows}})));
        // For the mandatory notice the first dialog is still open, which makes two. For the
        // optional one the first is gone and 1.29.0 is already noted as announced, which makes
        // none.
        QTRY_COMPARE(raiz->findChildren<QDialog*>(QStringLiteral("version")).size(), obligatoria ? 2 : 0);
    }
};

// Supplies main with an application object, which the widgets built by these tests need.
QTEST_MAIN(PruebaArranque)
#include "prueba_arranque.moc"
