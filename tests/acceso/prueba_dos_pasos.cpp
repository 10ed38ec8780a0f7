/*
 * Drives the two-step set-up page, its switch-off form and the mandatory gate through their own
 * widgets, against a scripted server. Each test gets a new EntornoApi and a new Marco, scripts the
 * answers first and opens the page after, because a set-up page asks for its key as soon as it is
 * shown. Controls are found by object name on the top page, and results are read from visible
 * labels, the messenger's notice and the requests the server recorded. Small substitute pages are
 * registered for log-in and account, so that navigation can be followed by object name alone.
 */
#include <QtTest>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>

#include "api.h"
#include "corrutinas_prueba.h"
#include "entorno.h"
#include "paginas.h"
#include "pantallas/acceso/dos_pasos.h"
#include "pantallas/acceso/dos_pasos_obligatorio.h"
#include "soporte.h"
#include "widgets/cargador.h"
#include "widgets/marco.h"
#include "widgets/mensajero.h"
#include "widgets/navegador.h"

namespace {

// The good answer to a start. `secreto` is the key in groups of four, as the page shows and copies
// it; the `secret` inside the URI is the same key without the blanks.
const Json kInicio = {{"ok", true}, {"uri", "otpauth://totp/Korvela:ana@ejemplo.es?secret=JBFHX9CSUMMI2IFV&issuer=Korvela"},
                      {"secreto", "JBSW Y3DP EHPK 3PXP"}};

} // namespace

class PruebaDosPasos : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoApi> e;
    // Its pages hold a raw pointer to the Api inside `e`, so it must be destroyed first. Being
    // declared after `e` gives that order even without cleanup().
    std::unique_ptr<Marco> marco;
    // Raised by the page factory registered in initTestCase(), which outlives each single test, so
    // init() sets it back to zero.
    int cuentasAbiertas = 0;

    // Gives an empty string when no notice is showing, so a comparison with QString() checks that
    // the app stayed silent.
    QString aviso() const { return marco->mensajero()->mostrando() ? marco->mensajero()->texto() : QString(); }
    Pagina* arriba() const { return marco->navegador()->arriba(); }
    template <typename T = QWidget>
    T* control(const char* nombre) const
    {
        // Searches the top page only: after a navigation the same name finds the new page's
        // control or null. Tests that use the result directly rely on the right page being on top.
        return arriba() ? arriba()->findChild<T*>(QString::fromLatin1(nombre)) : nullptr;
    }
    int inicios() const
    {
        // Counts from the creation of the server, which is new in each test, so the figure covers
        // this test alone.
        return static_cast<int>(e->servidor.recibidasDe("POST", QStringLiteral("/cuenta/dos-pasos/iniciar")).size());
    }
    // The two-step page on top of a page beneath, so that closing it can be seen.
    DosPasosPagina* abrir(bool activo)
    {
        marco->empezar(new Pagina(QStringLiteral("Cuenta")));
        // `activo` picks the form: false opens the set-up, which sends a start, and true the
        // switching off, which sends none. The navigator takes the page over; a test that expects
        // it to close must watch it through a QPointer.
        auto* p = new DosPasosPagina(e->api.get(), activo);
        marco->navegador()->meter(p);
        return p;
    }
    QString textoDe(const char* nombre) const
    {
        // A missing label and a hidden one both give an empty string, so QTRY_COMPARE can wait for
        // the text to be really on screen.
        auto* l = control<QLabel>(nombre);
        return l && l->isVisible() ? l->text() : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Replaces the real log-in page; the object name is what puertaCerrarSesion() looks for.
        registrarPagina(QStringLiteral("EntrarPagina"), [](Api*, const Json&, const Json&) {
            auto* p = new Pagina;
            p->setObjectName(QStringLiteral("EntrarPagina"));
            return p;
        });
        registrarPagina(QStringLiteral("CuentaPagina"), [this](Api*, const Json&, const Json&) {
            ++cuentasAbiertas;
            auto* p = new Pagina(QStringLiteral("Mi cuenta"));
            p->setObjectName(QStringLiteral("CuentaPagina"));
            return p;
        });
    }
    void init()
    {
        // Starts with a token, so that the log-out test can see it disappear.
        e = std::make_unique<EntornoApi>(QStringLiteral("tok"));
        marco = std::make_unique<Marco>();
        marco->entorno()->poner(e->api.get(), nullptr);
        marco->resize(600, 800);
        // The window has to be shown: isVisible() is false for every child of a hidden window, and
        // textoDe() would then return nothing.
        marco->show();
        cuentasAbiertas = 0;
    }
    void cleanup()
    {
        // The pages go before the Api they point to; the other way round, their destructors could
        // touch a deleted object.
        marco.reset();
        e.reset();
    }

    // ---- Set-up

    // Reloading (a retry, every screen told to refresh) shows the same key and starts no second set-up.
    void recargarNoEmpiezaOtraVez()
    {
        e->servidor.responderApi("POST", "/cuenta/dos-pasos/iniciar", Guion::json(kInicio));
        DosPasosPagina* p = abrir(false);
        QTRY_VERIFY(p->cargador()->hayDatos());
        QCOMPARE(textoDe("secreto"), QStringLiteral("JBSW Y3DP EHPK 3PXP"));
        QVERIFY(control("qr") && control("qr")->isVisible());
        // The start carries an empty JSON object as its body.
        QCOMPARE(QString::fromStdString(e->servidor.ultima().json().dump()), QStringLiteral("{}"));
        // Half a code, typed to notice whether the reload rebuilds or clears the field.
        control<QLineEdit>("codigo")->setText(QStringLiteral("12"));

        // From here a second start would give itself away twice: in the count and by showing OTRA
        // as the key.
        e->servidor.responderApi("POST", "/cuenta/dos-pasos/iniciar",
                                 Guion::json({{"uri", "otpauth://otra"}, {"secreto", "OTRA"}}));
        QVERIFY_BIEN(terminar(p->cargador()->recargar()));
        QCOMPARE(inicios(), 1);
        QCOMPARE(textoDe("secreto"), QStringLiteral("JBSW Y3DP EHPK 3PXP"));
        QCOMPARE(control<QLineEdit>("codigo")->text(), QStringLiteral("12")); // what was typed stays
    }

    // Two loads at once share the one start.
    void dosCargasALaVezUnSoloInicio()
    {
        // The answer is held until soltar(), which keeps the first load open while the second one
        // begins.
        e->servidor.responderApi("POST", "/cuenta/dos-pasos/iniciar", Guion::json(kInicio).retenida());
        DosPasosPagina* p = abrir(false);
        // The second load must begin only once the first start has reached the server, or the two
        // would not overlap in a known way.
        QTRY_COMPARE(inicios(), 1);
        auto segunda = empezar(p->cargador()->recargar());
        // Gives a wrongly sent second start the time to arrive before the answers are let go.
        QVERIFY(darVueltas(2));
        // soltar() returns how many answers it let go; 1 means that a single start was waiting for
        // both loads.
        QCOMPARE(e->servidor.soltar(), 1);
        QTRY_VERIFY(segunda->hecho);
        QVERIFY(!segunda->fallo);
        QVERIFY(p->cargador()->hayDatos());
        // The count is taken once the traffic has ended, so that a late request is not missed.
        QVERIFY(e->esperarCalma());
        QCOMPARE(inicios(), 1);
        QCOMPARE(textoDe("secreto"), QStringLiteral("JBSW Y3DP EHPK 3PXP"));
    }

    // A failed start keeps nothing: the retry starts again.
    void inicioFallidoSeReintenta()
    {
        e->servidor.responderApi("POST", "/cuenta/dos-pasos/iniciar", Guion::json({{"ok", false}, {"error", "Ahora no."}}, 503));
        DosPasosPagina* p = abrir(false);
        QTRY_VERIFY(p->cargador()->error());
        // The script is changed before the press, because the retry sends its request straight
        // away.
        e->servidor.responderApi("POST", "/cuenta/dos-pasos/iniciar", Guion::json(kInicio));
        control<QPushButton>("reintentar")->click();
        QTRY_VERIFY(p->cargador()->hayDatos());
        // One for the failed start and one for the retry.
        QCOMPARE(inicios(), 2);
        QCOMPARE(textoDe("secreto"), QStringLiteral("JBSW Y3DP EHPK 3PXP"));
    }

    // The code goes trimmed; the codes come back and are shown once, copied one per line and marked
    // as a secret for clipboard managers; "Ya los he guardado" closes.
    void activarMuestraLosCodigos()
    {
        e->servidor.responderApi("POST", "/cuenta/dos-pasos/iniciar", Guion::json(kInicio));
        // The third code comes as a JSON number on purpose: the page has to turn 33334444 into
        // text like the others.
        e->servidor.responderApi("POST", "/cuenta/dos-pasos/confirmar",
                                 Guion::json({{"ok", true}, {"codigos", {"aaaa-1111", "bbbb-2222", 33334444}}}));
        DosPasosPagina* p = abrir(false);
        QTRY_VERIFY(p->cargador()->hayDatos());

        control<QToolButton>("copiar-clave")->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("JBSW Y3DP EHPK 3PXP"));
        QCOMPARE(aviso(), QStringLiteral("Clave copiada."));

        control<QLineEdit>("codigo")->setText(QStringLiteral(" 123456  "));
        control<QPushButton>("activar")->click();
        QTRY_VERIFY(!p->codigos().isEmpty());
        const auto r = e->servidor.recibidasDe("POST", QStringLiteral("/cuenta/dos-pasos/confirmar"));
        QCOMPARE(QString::fromStdString(r.first().json().dump()), QStringLiteral(R"({"codigo":"123456"})"));
        // Waits again, because codigos() being filled does not yet mean that the label is visible.
        QTRY_COMPARE(textoDe("codigos"), QStringLiteral("aaaa-1111\nbbbb-2222\n33334444"));

        control<QPushButton>("copiar-codigos")->click();
        const QMimeData* datos = QGuiApplication::clipboard()->mimeData();
        QCOMPARE(datos->text(), QStringLiteral("aaaa-1111\nbbbb-2222\n33334444"));
        // Clipboard managers that know this format keep a content marked `secret` out of their
        // history.
        QCOMPARE(datos->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
        QCOMPARE(aviso(), QStringLiteral("Códigos copiados."));

        // The page is deleted when it closes, so `p` must not be used after the press; the
        // QPointer turns null instead.
        QPointer<DosPasosPagina> viva(p);
        control<QPushButton>("guardados")->click();
        QTRY_VERIFY(!viva);
        QCOMPARE(arriba()->titulo(), QStringLiteral("Cuenta"));
    }

    // Enter on the code is the button: while the code is out, neither asks again.
    void unCodigoUnaActivacion_data()
    {
        QTest::addColumn<bool>("primeroIntro");
        QTest::addColumn<bool>("luegoIntro");
        QTest::newRow("Enter dos veces") << true << true;
        QTest::newRow("Enter y el botón") << true << false;
        QTest::newRow("el botón y Enter") << false << true;
    }
    void unCodigoUnaActivacion()
    {
        QFETCH(bool, primeroIntro);
        QFETCH(bool, luegoIntro);
        const Json codigos = {{"ok", true}, {"codigos", {"aaaa-1111"}}};
        e->servidor.responderApi("POST", "/cuenta/dos-pasos/iniciar", Guion::json(kInicio));
        // The first confirmation is held and a second would be answered at once, so a repeated
        // request would succeed and be visible only in the count.
        e->servidor.encolarApi("POST", "/cuenta/dos-pasos/confirmar", Guion::json(codigos).retenida());
        e->servidor.encolarApi("POST", "/cuenta/dos-pasos/confirmar", Guion::json(codigos));
        DosPasosPagina* p = abrir(false);
        QTRY_VERIFY(p->cargador()->hayDatos());
        control<QLineEdit>("codigo")->setText(QStringLiteral("123456"));
        const auto pulsar = [this](bool intro) {
            if (intro)
                QTest::keyClick(control<QLineEdit>("codigo"), Qt::Key_Return);
            else
                control<QPushButton>("activar")->click();
        };
        pulsar(primeroIntro);
        // The second press has to fall while the first request is out; without this wait it could
        // come before anything was sent.
        QTRY_COMPARE(e->servidor.retenidas(), 1);
        pulsar(luegoIntro);
        // Leaves room for a second request to show up before the first is answered.
        QVERIFY(darVueltas(2));
        QCOMPARE(e->servidor.soltar(), 1);
        QTRY_VERIFY(!p->codigos().isEmpty());
        QVERIFY(e->esperarCalma());
        QCOMPARE(e->servidor.recibidasDe("POST", QStringLiteral("/cuenta/dos-pasos/confirmar")).size(), 1);
    }

    void codigoRechazadoDejaLaMismaClave()
    {
        e->servidor.responderApi("POST", "/cuenta/dos-pasos/iniciar", Guion::json(kInicio));
        e->servidor.responderApi("POST", "/cuenta/dos-pasos/confirmar",
                                 Guion::json({{"ok", false}, {"error", "El código no es válido."}}, 422));
        DosPasosPagina* p = abrir(false);
        QTRY_VERIFY(p->cargador()->hayDatos());
        control<QLineEdit>("codigo")->setText(QStringLiteral("000000"));
        control<QPushButton>("activar")->click();
        QTRY_COMPARE(aviso(), QStringLiteral("El código no es válido."));
        // The button comes back, so another code can be tried.
        QTRY_VERIFY(control<QPushButton>("activar")->isEnabled());
        QVERIFY(p->codigos().isEmpty());
        QCOMPARE(textoDe("secreto"), QStringLiteral("JBSW Y3DP EHPK 3PXP"));
        // A refused code must not start the set-up again: a new key would make the one already
        // saved in the person's authenticator app useless.
        QCOMPARE(inicios(), 1);
    }

    // ---- Switching off: the password as typed, the code trimmed.

    void quitar_data()
    {
        // The status decides the answer's `ok` as well: 200 gives true, 422 gives false.
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<bool>("cierra");
        QTest::newRow("bien") << 200 << QStringLiteral("Verificación en dos pasos desactivada.") << true;
        QTest::newRow("clave mala") << 422 << QStringLiteral("La contraseña no es correcta.") << false;
    }
    void quitar()
    {
        QFETCH(int, estado);
        QFETCH(QString, mensaje);
        QFETCH(bool, cierra);
        // The error text is sent in both rows, so the good one also proves that a success shows
        // its own message and not the server's `error`.
        e->servidor.responderApi("POST", "/cuenta/dos-pasos/desactivar",
                                 Guion::json({{"ok", estado < 400}, {"error", "La contraseña no es correcta."}}, estado));
        // A QPointer because the good row deletes the page, and the end of the test has to tell
        // both cases apart.
        QPointer<DosPasosPagina> p = abrir(true);
        QVERIFY(control("quitar")->isVisible());
        control<QLineEdit>("clave")->setText(QStringLiteral(" mi clave "));
        control<QLineEdit>("codigo")->setText(QStringLiteral(" 654321 "));
        control<QPushButton>("quitar-dos-pasos")->click();
        QTRY_COMPARE(aviso(), mensaje);
        const auto r = e->servidor.recibidasDe("POST", QStringLiteral("/cuenta/dos-pasos/desactivar"));
        QCOMPARE(r.size(), 1);
        // The body is compared as text, so the order of the keys counts too. The password keeps
        // its outer blanks, while the code loses them.
        QCOMPARE(QString::fromStdString(r.first().json().dump()), QStringLiteral(R"({"password":" mi clave ","codigo":"654321"})"));
        QCOMPARE(inicios(), 0);
        if (cierra)
            QTRY_VERIFY(!p);
        else
            QVERIFY(p && arriba() == p.data());
    }

    // ---- The mandatory gate

    void puertaComprobarTodaviaNo()
    {
        // Held, so that the state of the buttons during the check can be looked at.
        e->servidor.responderApi("GET", "/yo", Guion::json({{"usuario", {{"id", 1}, {"dos_pasos_obligatorio", true}}}}).retenida());
        auto* g = new DosPasosObligatorioPagina(e->api.get(), Json::object());
        marco->empezar(g);
        control<QPushButton>("ya-activada")->click();
        QTRY_VERIFY(g->comprobando());
        QVERIFY(!control<QPushButton>("activar-dos-pasos")->isEnabled());
        QVERIFY(!control<QPushButton>("ya-activada")->isEnabled());
        QCOMPARE(control<QPushButton>("ya-activada")->text(), QStringLiteral("Comprobando…"));
        // Logging out stays possible while the check runs, so a slow server does not trap the
        // person at the gate.
        QVERIFY(control<QPushButton>("cerrar-sesion")->isEnabled());
        // soltar() has something to let go only once the request has arrived.
        QTRY_COMPARE(e->servidor.retenidas(), 1);
        e->servidor.soltar();
        QTRY_COMPARE(aviso(), QStringLiteral("Todavía no está activada."));
        QVERIFY(!g->comprobando());
        QVERIFY(control<QPushButton>("activar-dos-pasos")->isEnabled());
        QVERIFY(control<QPushButton>("ya-activada")->isEnabled());
        QCOMPARE(control<QPushButton>("ya-activada")->text(), QStringLiteral("Ya la he activado"));
        // Nothing in this test sets the flag by hand: it comes from the answer to /yo.
        QVERIFY(e->api->dosPasosObligatorio());
    }

    // Back from the account page the check runs by itself; switched on there, the gate lifts.
    void puertaVuelveDeLaCuentaYComprueba()
    {
        // Set by hand, so that its fall after the check can be seen.
        e->api->ponerDosPasosObligatorio(true);
        e->servidor.responderApi("GET", "/yo", Guion::json({{"usuario", {{"id", 1}, {"dos_pasos_obligatorio", false}}}}));
        auto* g = new DosPasosObligatorioPagina(e->api.get(), Json{{"id", 1}});
        marco->empezar(g);
        control<QPushButton>("activar-dos-pasos")->click();
        QTRY_COMPARE(arriba()->objectName(), QStringLiteral("CuentaPagina"));
        QCOMPARE(cuentasAbiertas, 1);
        // Opening the account page asks nothing yet; the check belongs to the return.
        QCOMPARE(e->servidor.recibidasDe("GET", QStringLiteral("/yo")).size(), 0);
        // Closing the top page uncovers the gate, and that is what sets off GET /yo.
        arriba()->cerrar();
        QTRY_VERIFY(!e->api->dosPasosObligatorio());
        QCOMPARE(e->servidor.recibidasDe("GET", QStringLiteral("/yo")).size(), 1);
        QVERIFY(e->api->usuario);
        // Lifting the gate is silent, unlike the check that finds it still needed.
        QCOMPARE(aviso(), QString());
    }

    // The connection is cut without an answer. A check that could not be made must leave the gate
    // as it was, so the flag is still set at the end.
    void puertaSinRedMuestraElMensaje()
    {
        e->api->ponerDosPasosObligatorio(true);
        e->servidor.responderApi("GET", "/yo", Guion::cortado());
        auto* g = new DosPasosObligatorioPagina(e->api.get(), Json::object());
        marco->empezar(g);
        control<QPushButton>("ya-activada")->click();
        QTRY_COMPARE(aviso(), QStringLiteral("Sin conexión con Korvela. Revisa internet y vuelve a intentarlo."));
        QTRY_VERIFY(!g->comprobando());
        QVERIFY(e->api->dosPasosObligatorio());
    }

    // The log-out leaves only the log-in page, even when the server fails it.
    void puertaCerrarSesion()
    {
        e->servidor.responderApi("POST", "/salir", Guion::json({{"ok", false}}, 500));
        // A page beneath makes the depth 2, so the later 1 proves that the whole stack was
        // replaced and not just the gate.
        marco->empezar(new Pagina(QStringLiteral("Armazon")));
        marco->navegador()->meter(new DosPasosObligatorioPagina(e->api.get(), Json::object()));
        QCOMPARE(marco->navegador()->profundidad(), 2);
        control<QPushButton>("cerrar-sesion")->click();
        QTRY_COMPARE(arriba()->objectName(), QStringLiteral("EntrarPagina"));
        QTRY_COMPARE(marco->navegador()->profundidad(), 1);
        QCOMPARE(e->servidor.recibidasDe("POST", QStringLiteral("/salir")).size(), 1);
        // The local token goes even though /salir answered 500.
        QVERIFY(!e->almacenEstado->token);
    }
};

// The generated moc file is included after the class because a class with Q_OBJECT defined in a
// .cpp needs its meta-object code in the same unit.
QTEST_MAIN(PruebaDosPasos)
#include "prueba_dos_pasos.moc"
