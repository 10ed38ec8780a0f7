/*
 * Drives guardarConfirmando with POSTs to a scripted server and checks what comes back, what the
 * user sees and what was sent. guardar() launches a wrapper coroutine and returns a shared
 * Guardado at once; the test then spins the event loop until fin is set, clicking the dialog or
 * closing the page in between. Answers are set before the call, since the request goes out as soon
 * as the loop runs. The page registered in initTestCase is opened anew by init for every test, and
 * cleanup lets it go.
 */
#include <QtTest>
#include <QLabel>
#include <QPushButton>

#include "api.h"
#include "idioma.h"
#include "pantalla_prueba.h"
#include "pantallas/admin/admin.h"
#include "paginas.h"
#include "soporte.h"

namespace {

const QString kRutaGuardarAdmin = QStringLiteral("/admin/prueba");

// Shared by the test and the coroutine. An empty respuesta means "nothing saved" only once fin is
// true; before that it just means the call is still running.
struct Guardado {
    bool fin = false;
    std::optional<Json> respuesta;
};

// The parameters are taken by value because the coroutine outlives the call that starts it: its
// frame keeps its own share of s, so the result has somewhere to land whenever the answer comes.
QCoro::Task<> guardarEnPrueba(std::shared_ptr<Guardado> s, QWidget* vista, QPointer<Api> api, Json cuerpo, bool peligro)
{
    QCoro::Task<std::optional<Json>> t = guardarConfirmando(vista, api, kRutaGuardarAdmin, std::move(cuerpo), peligro);
    s->respuesta = co_await std::move(t);
    // Set last, so a test that sees fin can read respuesta straight away.
    s->fin = true;
}

// The answer that makes guardarConfirmando ask: status 409 with confirmar true, and error as the
// text of the question.
Guion pideConfirmar(const char* mensaje) { return Guion::json({{"ok", false}, {"confirmar", true}, {"error", mensaje}}, 409); }

} // namespace

// The one write path of the console against a real server: the answer's message, refusals, the
// confirmation handshake and a page that goes away while it waits.
class PruebaGuardarConfirmando : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;

    // Returns before the write has finished; wait on fin with QTRY_VERIFY before reading the
    // result.
    std::shared_ptr<Guardado> guardar(Json cuerpo, bool peligro = false)
    {
        auto s = std::make_shared<Guardado>();
        lanzar(guardarEnPrueba(s, p->pagina(), p->api(), std::move(cuerpo), peligro));
        return s;
    }
    // The POSTs the server got on the route, the first sent at index 0. Their number tells whether
    // a resend took place.
    QList<Recibida> envios() const { return p->servidor().recibidasDe("POST", kRutaGuardarAdmin); }

private Q_SLOTS:
    void initTestCase()
    {
        // Has to run before init opens a page by this name. The page holds a title only, so any
        // notice or dialog seen comes from the write.
        registrarPagina(QStringLiteral("PaginaPruebaAdmin"), [](Api*, const Json&, const Json&) -> Pagina* {
            return new Pagina(QStringLiteral("Prueba"));
        });
    }
    void init()
    {
        // The expected texts, such as "Guardado." and "Sí, hacerlo", are Spanish, so the language
        // is fixed before the page is built.
        Idioma::poner(QStringLiteral("es"));
        p = std::make_unique<PantallaPrueba>();
        p->abrir(QStringLiteral("PaginaPruebaAdmin"));
    }
    void cleanup()
    {
        QVERIFY(p->soltar());
        QVERIFY2(p->sueltos().isEmpty(), qPrintable(p->sueltos().join(u'\n')));
        p.reset();
    }

    void hecho_data()
    {
        QTest::addColumn<Json>("respuesta");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("the server's message") << Json{{"ok", true}, {"message", "Cuenta cerrada."}} << "Cuenta cerrada.";
        QTest::newRow("no message") << Json{{"ok", true}} << "Guardado.";
        // A null message counts as a missing one and falls back to the same default text.
        QTest::newRow("null message") << Json{{"ok", true}, {"message", nullptr}} << "Guardado.";
    }
    void hecho()
    {
        QFETCH(Json, respuesta);
        QFETCH(QString, aviso);
        p->servidor().responderApi("POST", kRutaGuardarAdmin, Guion::json(respuesta));
        auto s = guardar({{"nombre", "A"}});
        QTRY_VERIFY(s->fin);
        QVERIFY(s->respuesta);
        // The caller gets the whole answer as the server sent it, not just its message.
        QCOMPARE(*s->respuesta, respuesta);
        QCOMPARE(p->aviso(), aviso);
        QCOMPARE(envios().size(), 1);
        QCOMPARE(envios().first().json(), (Json{{"nombre", "A"}}));
    }

    // Without confirmar a refusal ends there: its error becomes the notice, the result is empty
    // and no question is asked.
    void errorSinConfirmar()
    {
        p->servidor().responderApi("POST", kRutaGuardarAdmin, Guion::json({{"ok", false}, {"error", "No vale."}}, 422));
        auto s = guardar({{"nombre", "A"}});
        QTRY_VERIFY(s->fin);
        QVERIFY(!s->respuesta);
        QCOMPARE(p->aviso(), QStringLiteral("No vale."));
        QVERIFY(!p->dialogo(QStringLiteral("confirmar")));
    }

    void cancelarNoMandaNada_data()
    {
        QTest::addColumn<bool>("peligro");
        QTest::newRow("ordinary") << false;
        QTest::newRow("danger") << true;
    }
    void cancelarNoMandaNada()
    {
        QFETCH(bool, peligro);
        p->servidor().responderApi("POST", kRutaGuardarAdmin, pideConfirmar("Se cerrará la cuenta y sus planes."));
        auto s = guardar({{"cuando", "ya"}}, peligro);
        QTRY_VERIFY(p->dialogo(QStringLiteral("confirmar")));
        QDialog* d = p->dialogo(QStringLiteral("confirmar"));
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("texto"))->text(), QStringLiteral("Se cerrará la cuenta y sus planes."));
        auto* si = d->findChild<QPushButton*>(QStringLiteral("si"));
        QCOMPARE(si->text(), QStringLiteral("Sí, hacerlo"));
        // Comparing two booleans checks both rows: the class is there with peligro and absent
        // without it.
        QCOMPARE(si->property("clase").toString() == QLatin1String("peligro"), peligro);
        d->findChild<QPushButton*>(QStringLiteral("no"))->click();
        QTRY_VERIFY(s->fin);
        QVERIFY(!s->respuesta);
        // fin alone would not reveal a POST sent late, so the traffic has to settle before the
        // count of one means anything.
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(envios().size(), 1);
        QVERIFY(p->avisos().isEmpty());
    }

    // The resend is a copy with `confirmar` true (replacing what it held); the caller's map stays.
    void confirmarMandaUnaVez()
    {
        // Queued answers are used up in order: the first POST gets the question, the resend gets
        // the success.
        p->servidor().encolarApi("POST", kRutaGuardarAdmin, pideConfirmar("¿Seguro?"));
        p->servidor().encolarApi("POST", kRutaGuardarAdmin, Guion::json({{"ok", true}, {"message", "Juntadas."}}));
        // Starts with confirmar false to show that the resend overwrites the key in place instead
        // of adding a second one.
        const Json cuerpo{{"confirmar", false}, {"otra", 9}};
        auto s = guardar(cuerpo, true);
        QTRY_VERIFY(p->dialogo(QStringLiteral("confirmar")));
        p->dialogo(QStringLiteral("confirmar"))->findChild<QPushButton*>(QStringLiteral("si"))->click();
        QTRY_VERIFY(s->fin);
        QVERIFY(s->respuesta);
        QCOMPARE(json::texto(*s->respuesta, "message"), QStringLiteral("Juntadas."));
        QCOMPARE(p->aviso(), QStringLiteral("Juntadas."));
        QCOMPARE(envios().size(), 2);
        QCOMPARE(envios().at(0).cuerpo, QByteArray(R"({"confirmar":false,"otra":9})"));
        QCOMPARE(envios().at(1).cuerpo, QByteArray(R"({"confirmar":true,"otra":9})"));
    }

    // The same answer serves both POSTs, so the confirmed resend is asked to confirm again. That
    // second request is shown as an error and opens no new dialog, which keeps the exchange to two
    // sends.
    void segundaPeticionEsUnError()
    {
        p->servidor().responderApi("POST", kRutaGuardarAdmin, pideConfirmar("Otra vez."));
        auto s = guardar({{"nombre", "A"}});
        QTRY_VERIFY(p->dialogo(QStringLiteral("confirmar")));
        p->dialogo(QStringLiteral("confirmar"))->findChild<QPushButton*>(QStringLiteral("si"))->click();
        QTRY_VERIFY(s->fin);
        QVERIFY(!s->respuesta);
        QCOMPARE(p->aviso(), QStringLiteral("Otra vez."));
        QCOMPARE(envios().size(), 2);
        QCOMPARE(envios().at(1).json(), (Json{{"nombre", "A"}, {"confirmar", true}}));
        QVERIFY(!p->dialogo(QStringLiteral("confirmar")));
    }

    void sinConexion()
    {
        p->servidor().responderApi("POST", kRutaGuardarAdmin, Guion::cortado());
        auto s = guardar({{"nombre", "A"}});
        QTRY_VERIFY(s->fin);
        QVERIFY(!s->respuesta);
        QVERIFY(!p->aviso().isEmpty());
    }

    // The write still ends on the server and its answer goes back; the closed page shows nothing.
    void paginaCerradaMientrasEspera()
    {
        p->servidor().responderApi("POST", kRutaGuardarAdmin, Guion::json({{"ok", true}, {"message", "Hecho."}}).retenida());
        auto s = guardar({{"nombre", "A"}});
        // Waits until the server holds the request; closing earlier could end the page before
        // anything was sent.
        QTRY_COMPARE(p->servidor().retenidas(), 1);
        QVERIFY(p->cerrar());
        p->servidor().soltar();
        QTRY_VERIFY(s->fin);
        QVERIFY(s->respuesta);
        QVERIFY(p->avisos().isEmpty());
    }

    // Unlike a success, a request to confirm has nobody left to ask once the page is gone, so the
    // result is empty, with no dialog or notice.
    void paginaCerradaAntesDePreguntar()
    {
        p->servidor().responderApi("POST", kRutaGuardarAdmin, pideConfirmar("¿Seguro?").retenida());
        auto s = guardar({{"nombre", "A"}});
        QTRY_COMPARE(p->servidor().retenidas(), 1);
        QVERIFY(p->cerrar());
        p->servidor().soltar();
        QTRY_VERIFY(s->fin);
        QVERIFY(!s->respuesta);
        QVERIFY(p->dialogos().isEmpty());
        QVERIFY(p->avisos().isEmpty());
    }
};

QTEST_MAIN(PruebaGuardarConfirmando)
#include "prueba_guardar_confirmando.moc"
