/*
 * Drives the log-in page and the sign-up page opened from it, from typed text to the request body
 * and the page that follows. Each test starts without a token on a new log-in page inside a
 * visible Marco, with the server's answers scripted before the button is pressed. A substitute
 * shell page notes the user it was opened for, a link opener notes addresses, and the
 * demonstration hook notes the set it was asked for, so outcomes are read from those records, the
 * navigator and the server. The opener and the shell are registered once, so init() empties what
 * they recorded.
 */
#include <QtTest>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "api.h"
#include "ayudas.h"
#include "entorno.h"
#include "ganchos.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/acceso/entrar.h"
#include "sitio.h"
#include "soporte.h"
#include "teclear.h"
#include "widgets/marco.h"
#include "widgets/mensajero.h"
#include "widgets/navegador.h"

namespace {

const Json kUsuario = {{"id", 7}, {"nombre", "Ana"}, {"rol", "cliente"}};
// Copies kUsuario, so it has to stay below it: constants in one file are initialised in the order
// they are written.
const Json kBien = {{"ok", true}, {"token", "tok-nuevo"}, {"usuario", kUsuario}};
const QString kSinConexion = QStringLiteral("Sin conexión con Korvela. Revisa internet y vuelve a intentarlo.");

} // namespace

class PruebaEntrar : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoApi> e;
    // Declared after `e` so that it is destroyed first, since its pages use the Api that `e` owns.
    std::unique_ptr<Marco> marco;
    // The user handed to the shell's factory. It stays null while the shell has not been opened,
    // which paginaCerradaAntesDeLaRespuesta() relies on.
    Json usuarioArmazon;
    QList<QUrl> abiertos;
    // The sets passed to the demonstration hook, in order of call.
    QStringList demos;

    Navegador* nav() const { return marco->navegador(); }
    // The top page by object name, or an empty string with no page, so it can be polled while
    // pages change.
    QString arriba() const { return nav()->arriba() ? nav()->arriba()->objectName() : QString(); }
    QString aviso() const { return marco->mensajero()->mostrando() ? marco->mensajero()->texto() : QString(); }
    template <typename T = QLineEdit>
    T* control(const char* nombre) const
    {
        // Needs a page on top, as there is no null check; it finds only that page's controls, so
        // `email` means the log-in's field or the sign-up's depending on which is showing.
        return nav()->arriba()->findChild<T*>(QString::fromLatin1(nombre));
    }
    // Sets the whole text at once, without key events. The name in the sign-up test goes through
    // teclear() instead, because its capitals are made while typing.
    void escribir(const char* nombre, const QString& texto) { control(nombre)->setText(texto); }
    QList<Recibida> accesos() const { return e->servidor.recibidasDe("POST", QStringLiteral("/acceso")); }
    void pulsarEntrar()
    {
        // A click on a disabled QPushButton does nothing, so the state is checked first; otherwise
        // the test would wait for a request that was never sent.
        auto* b = control<QPushButton>("entrar");
        QVERIFY(b && b->isEnabled());
        b->click();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The shell, as the screen that registers it would be opened.
        registrarPagina(QStringLiteral("Armazon"), [this](Api*, const Json& usuario, const Json&) {
            usuarioArmazon = usuario;
            auto* p = new Pagina(QStringLiteral("Armazon"));
            p->setObjectName(QStringLiteral("Armazon"));
            return p;
        });
        // Takes the place of the system's browser; returning true reports the link as opened.
        ponerAbridorEnlaces([this](const QUrl& u) {
            abiertos << u;
            return true;
        });
    }

    void init()
    {
        // No token here, unlike a test that begins with a session.
        e = std::make_unique<EntornoApi>();
        marco = std::make_unique<Marco>();
        marco->entorno()->poner(e->api.get(), nullptr);
        marco->resize(900, 760);
        marco->empezar(crearPagina(QStringLiteral("EntrarPagina"), e->api.get()));
        marco->show();
        // The focus and key tests need a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(marco.get()));
        usuarioArmazon = Json();
        abiertos.clear();
        demos.clear();
        // The hook is global, so it is cleared before and after each test; one left set would call
        // into a test object with other expectations.
        ganchos::entrarDemo = nullptr;
    }
    void cleanup()
    {
        // The pages go before the Api they point to.
        marco.reset();
        e.reset();
        ganchos::entrarDemo = nullptr;
    }

    // E-mail trimmed, password exactly as typed, no code before one is asked; success replaces only
    // the log-in page by the shell for the returned user.
    void entraYReemplazaPorElArmazon()
    {
        // Replaces the page opened by init() with a stack of two, to see that the page beneath the
        // log-in survives.
        auto* previa = new Pagina(QStringLiteral("Debajo"));
        previa->setObjectName(QStringLiteral("Debajo"));
        marco->empezar(previa);
        nav()->meter(crearPagina(QStringLiteral("EntrarPagina"), e->api.get()));
        QCOMPARE(arriba(), QStringLiteral("EntrarPagina"));
        QVERIFY(!control("codigo")->isVisible());

        e->servidor.responderApi("POST", "/acceso", Guion::json(kBien));
        escribir("email", QStringLiteral("  ana@ejemplo.es "));
        escribir("clave", QStringLiteral(" mi clave 10 "));
        pulsarEntrar();
        QTRY_COMPARE(arriba(), QStringLiteral("Armazon"));

        QCOMPARE(accesos().size(), 1);
        const Json cuerpo = accesos().first().json();
        QCOMPARE(json::texto(cuerpo, "email"), QStringLiteral("ana@ejemplo.es"));
        QCOMPARE(json::texto(cuerpo, "password"), QStringLiteral(" mi clave 10 "));
        QCOMPARE(json::texto(cuerpo, "plataforma"), QStringLiteral("windows"));
        // The key must be absent altogether, not sent empty.
        QVERIFY(!cuerpo.contains("codigo"));
        QCOMPARE(usuarioArmazon, kUsuario);
        QVERIFY(e->api->usuario);
        QCOMPARE(*e->api->usuario, kUsuario);
        QCOMPARE(nav()->profundidad(), 2); // only the log-in page gave way
        QCOMPARE(nav()->paginas().first()->objectName(), QStringLiteral("Debajo"));
    }

    // The first answer that asks for a code shows the field, focused, with no message; what is typed
    // then goes trimmed, with the same e-mail and password; a blank field sends no code at all.
    void elCodigoApareceYSeMandaLimpio_data()
    {
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QVariant>("enviado"); // invalid: no `codigo` key
        QTest::newRow("con blancos") << QStringLiteral("  123456 ") << QVariant(QStringLiteral("123456"));
        QTest::newRow("recuperacion") << QStringLiteral("ab12-cd34") << QVariant(QStringLiteral("ab12-cd34"));
        QTest::newRow("en blanco") << QStringLiteral("   ") << QVariant();
    }
    void elCodigoApareceYSeMandaLimpio()
    {
        QFETCH(QString, tecleado);
        QFETCH(QVariant, enviado);
        // Carries both the flag and an error text. The first time only the flag acts, by showing
        // the field; the text is kept for a repeated request.
        const Json pide = {{"ok", false}, {"necesita_codigo", true}, {"error", "Escribe el código de tu app."}};
        e->servidor.encolarApi("POST", "/acceso", Guion::json(pide, 422));
        // The second answer follows the row: with a code sent it is the 200 that logs in, and with
        // a blank field the same 422 again.
        e->servidor.encolarApi("POST", "/acceso", Guion::json(enviado.isValid() ? kBien : pide, enviado.isValid() ? 200 : 422));

        escribir("email", QStringLiteral("ana@ejemplo.es"));
        escribir("clave", QStringLiteral("clave-larga-1"));
        pulsarEntrar();
        QTRY_VERIFY(control("codigo")->isVisible());
        // The button comes back only when the first attempt has ended, and pulsarEntrar() demands
        // it enabled.
        QTRY_VERIFY(control<QPushButton>("entrar")->isEnabled());
        // Asks the window for its focus widget rather than the application, so the check holds
        // even if the window is not the active one.
        QTRY_COMPARE(marco->focusWidget(), control("codigo"));
        // The answer did bring an error text, but a first request for the code is not a failure to
        // report.
        QCOMPARE(aviso(), QString());
        QCOMPARE(arriba(), QStringLiteral("EntrarPagina"));

        escribir("codigo", tecleado);
        pulsarEntrar();
        QTRY_COMPARE(accesos().size(), 2);
        // The second request repeats the e-mail and password, because the fields were left filled.
        const Json segundo = accesos().at(1).json();
        QCOMPARE(json::texto(segundo, "email"), QStringLiteral("ana@ejemplo.es"));
        QCOMPARE(json::texto(segundo, "password"), QStringLiteral("clave-larga-1"));
        if (enviado.isValid()) {
            QCOMPARE(json::texto(segundo, "codigo"), enviado.toString());
            QTRY_COMPARE(arriba(), QStringLiteral("Armazon"));
        } else {
            QVERIFY(!segundo.contains("codigo"));
            // Asked again while the field is shown: now the server's words are shown.
            QTRY_COMPARE(aviso(), QStringLiteral("Escribe el código de tu app."));
            QCOMPARE(arriba(), QStringLiteral("EntrarPagina"));
        }
    }

    // Failures show their message and leave everything typed, and the code field, as it was.
    void losFallosSeMuestranYNadaSePierde_data()
    {
        QTest::addColumn<QVariant>("guion"); // index into the cases below
        QTest::addColumn<QString>("mensaje");
        // Rows 0, 1 and 2 select the branches of the test: a plain refusal, a refused code after
        // the field was asked for, and a cut connection.
        QTest::newRow("credenciales") << QVariant(0) << QStringLiteral("Correo o contraseña incorrectos.");
        QTest::newRow("codigo equivocado") << QVariant(1) << QStringLiteral("El código no es válido.");
        QTest::newRow("sin red") << QVariant(2) << kSinConexion;
    }
    void losFallosSeMuestranYNadaSePierde()
    {
        QFETCH(QVariant, guion);
        QFETCH(QString, mensaje);
        const int caso = guion.toInt();
        // Two queued answers, used in order: the first only brings the field up, the second
        // refuses 000000 with the row's message.
        if (caso == 1) {
            // First the field is asked for, then the typed code is refused.
            e->servidor.encolarApi("POST", "/acceso",
                                   Guion::json({{"ok", false}, {"necesita_codigo", true}, {"error", "Falta el código."}}, 422));
            e->servidor.encolarApi("POST", "/acceso",
                                   Guion::json({{"ok", false}, {"necesita_codigo", true}, {"error", mensaje.toStdString()}}, 422));
        } else if (caso == 0) {
            e->servidor.responderApi("POST", "/acceso", Guion::json({{"ok", false}, {"error", mensaje.toStdString()}}, 422));
        } else {
            e->servidor.responderApi("POST", "/acceso", Guion::cortado());
        }
        escribir("email", QStringLiteral("ana@ejemplo.es"));
        escribir("clave", QStringLiteral("clave"));
        pulsarEntrar();
        if (caso == 1) {
            QTRY_VERIFY(control("codigo")->isVisible());
            escribir("codigo", QStringLiteral("000000"));
            // The first attempt must have ended before the second press.
            QTRY_VERIFY(control<QPushButton>("entrar")->isEnabled());
            pulsarEntrar();
        }
        QTRY_COMPARE(aviso(), mensaje);
        QTRY_VERIFY(control<QPushButton>("entrar")->isEnabled());
        QCOMPARE(arriba(), QStringLiteral("EntrarPagina"));
        QCOMPARE(control("email")->text(), QStringLiteral("ana@ejemplo.es"));
        QCOMPARE(control("clave")->text(), QStringLiteral("clave"));
        // The field shows only in the row where the server asked for a code; the other failures do
        // not bring it up.
        QCOMPARE(control("codigo")->isVisible(), caso == 1);
        if (caso == 1)
            QCOMPARE(control("codigo")->text(), QStringLiteral("000000"));
        // A failed log-in leaves no user in the Api.
        QVERIFY(!e->api->usuario);
    }

    // Enter in the password field logs in as the button does; while it runs the button waits.
    void enterEnLaClaveEntra()
    {
        // Held, so that the waiting state of the button can be seen and a second Enter falls
        // inside it.
        e->servidor.responderApi("POST", "/acceso", Guion::json(kBien).retenida());
        escribir("email", QStringLiteral("ana@ejemplo.es"));
        escribir("clave", QStringLiteral("clave"));
        control("clave")->setFocus();
        QTest::keyClick(control("clave"), Qt::Key_Return);
        auto* boton = control<QPushButton>("entrar");
        QTRY_VERIFY(!boton->isEnabled());
        QCOMPARE(boton->text(), QStringLiteral("Entrando…"));
        // A second Enter while it runs sends nothing more.
        QTest::keyClick(control("clave"), Qt::Key_Return);
        QTRY_COMPARE(e->servidor.retenidas(), 1);
        // Gives a second request time to arrive before the answer goes out; accesos() is counted
        // at the end, when all is quiet.
        QVERIFY(darVueltas(2));
        e->servidor.soltar();
        QTRY_COMPARE(arriba(), QStringLiteral("Armazon"));
        QVERIFY(e->esperarCalma());
        QCOMPARE(accesos().size(), 1);
    }

    // The page gone before the answer: the token is kept by the call, but nothing navigates.
    void paginaCerradaAntesDeLaRespuesta()
    {
        // The answer is a good one, so only the page's absence can keep the shell from opening.
        // The password is left empty, and the page sends the request all the same.
        e->servidor.responderApi("POST", "/acceso", Guion::json(kBien).retenida());
        escribir("email", QStringLiteral("ana@ejemplo.es"));
        pulsarEntrar();
        // The page is taken away only after the request has reached the server.
        QTRY_COMPARE(e->servidor.recibidas().size(), 1);
        marco->empezar(new Pagina(QStringLiteral("Otra")));
        e->servidor.soltar();
        nav()->arriba()->setObjectName(QStringLiteral("Otra"));
        // Waits for the Api to finish with the answer; looking at the top page sooner would prove
        // nothing.
        QTRY_COMPARE(e->api->enCurso(), 0);
        QVERIFY(darVueltas(2));
        QCOMPARE(arriba(), QStringLiteral("Otra"));
        // Still null, so the shell's factory never ran.
        QVERIFY(usuarioArmazon.is_null());
    }

    // The address is built on the server's own base, so it changes with the server the Api talks
    // to.
    void olvideAbreLaPaginaDelSitio()
    {
        control<QPushButton>("olvide")->click();
        QTRY_COMPARE(abiertos.size(), 1);
        QCOMPARE(abiertos.first(), QUrl(e->servidor.base() + QStringLiteral("/panel/olvide")));
    }

    // A tap starts the client's demonstration, a long press the team's; without the hook, nothing.
    void demostracion()
    {
        auto* demo = control<QPushButton>("demo");
        QVERIFY(demo);
        demo->click(); // no hook: nothing happens, nothing breaks
        // The lambda that captures is not a coroutine: it notes the set at the call, and an inner
        // one without captures returns the task. That way no suspended coroutine depends on the
        // captures of a lambda that may already be gone.
        ganchos::entrarDemo = [this](QString conjunto) -> QCoro::Task<> {
            demos << conjunto;
            return []() -> QCoro::Task<> { co_return; }();
        };
        // Press and release come one right after the other, too quick to count as a long press.
        QTest::mouseClick(demo, Qt::LeftButton);
        QTRY_COMPARE(demos, QStringList{QStringLiteral("cliente")});
        // The button is kept down while QTRY_COMPARE runs the event loop, which lets the long
        // press be recognised before the release.
        QTest::mousePress(demo, Qt::LeftButton);
        QTRY_COMPARE(demos.size(), 2);
        QTest::mouseRelease(demo, Qt::LeftButton);
        QVERIFY(darVueltas(2)); // the release starts no third one
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(demos, (QStringList{QStringLiteral("cliente"), QStringLiteral("jefe")}));
        // The page itself sends nothing for a demonstration; it only calls the hook.
        QCOMPARE(e->servidor.recibidas().size(), 0);
    }

    // Sign-up: every text trimmed but the password, the check box as a boolean even when off, the
    // platform added; success leaves only the shell.
    void registroMandaLoEscritoYDejaSoloElArmazon()
    {
        control<QPushButton>("registro")->click();
        QTRY_COMPARE(arriba(), QStringLiteral("RegistroPagina"));
        e->servidor.responderApi("POST", "/registro", Guion::json(kBien));
        // The name capitalises each word as it is typed.
        pruebas::teclear(control("nombre"), QStringLiteral(" ana pérez "));
        // An empty company is still sent, as "".
        escribir("empresa", QString());
        escribir("email", QStringLiteral(" ana@ejemplo.es"));
        escribir("telefono", QStringLiteral(" 600 000 000 "));
        escribir("password", QStringLiteral(" clave12345 "));
        escribir("recomendado", QStringLiteral(" ABC12 "));
        // Left unticked on purpose: the page does not stop the sign-up, it sends false and leaves
        // the decision to the server.
        QVERIFY(!control<QCheckBox>("condiciones")->isChecked());
        control<QPushButton>("crear")->click();
        QTRY_COMPARE(arriba(), QStringLiteral("Armazon"));
        // Both the log-in and the sign-up have gone, so going back cannot reach them.
        QCOMPARE(nav()->profundidad(), 1);

        const auto r = e->servidor.recibidasDe("POST", QStringLiteral("/registro"));
        QCOMPARE(r.size(), 1);
        // Only the outer blanks go: the phone keeps those between its groups, and " ana pérez "
        // becomes "Ana Pérez" through typing and trimming. The password keeps all of its own.
        const Json esperado = {{"nombre", "Ana Pérez"}, {"empresa", ""}, {"email", "ana@ejemplo.es"},
                               {"telefono", "600 000 000"}, {"password", " clave12345 "}, {"recomendado", "ABC12"},
                               {"condiciones", false}, {"plataforma", "windows"}};
        // Compared as text, so a key too many, one missing or a different order fails.
        QCOMPARE(QString::fromStdString(r.first().json().dump()), QString::fromStdString(esperado.dump()));
        QCOMPARE(usuarioArmazon, kUsuario);
        QCOMPARE(*e->api->usuario, kUsuario);
    }

    // The sign-up's field labels read as written, in Spanish, in every language; the log-in's follow
    // the language.
    void etiquetasDelRegistroEnCastellano()
    {
        Idioma::poner(QStringLiteral("en"));
        // QCOMPARE returns from the test when it fails, so the language is put back by a guard;
        // otherwise the following tests would run in English.
        auto vuelta = qScopeGuard([] { Idioma::poner(QStringLiteral("es")); });
        // Finds a field's label through its buddy, the link Qt uses between the two, and gives an
        // empty string if none points to it.
        auto etiqueta = [this](const char* campo) {
            const QWidget* c = control(campo);
            for (QLabel* l : nav()->arriba()->findChildren<QLabel*>())
                if (l->buddy() == c)
                    return l->text();
            return QString();
        };
        // The page was built by init() before the change of language, so its label was updated
        // while open.
        QCOMPARE(etiqueta("email"), QStringLiteral("Email"));
        control<QPushButton>("registro")->click();
        QTRY_COMPARE(arriba(), QStringLiteral("RegistroPagina"));
        // This page is opened with English already set and still reads in Spanish.
        QCOMPARE(etiqueta("email"), QStringLiteral("Correo"));
        QCOMPARE(etiqueta("nombre"), QStringLiteral("Tu nombre"));
        QCOMPARE(control("nombre")->accessibleName(), QStringLiteral("Tu nombre"));
        // The button, unlike the labels, does go through the translation.
        QCOMPARE(control<QPushButton>("crear")->text(), t(QStringLiteral("Crear mi cuenta")));
    }

    // The conditions sentence is read whole: it wraps inside the column, beside its box, and a tap on
    // it ticks and unticks the box.
    void registroCondicionesSeLeenEnterasYMarcan()
    {
        control<QPushButton>("registro")->click();
        QTRY_COMPARE(arriba(), QStringLiteral("RegistroPagina"));
        auto* casilla = control<QCheckBox>("condiciones");
        auto* texto = control<QLabel>("condiciones-texto");
        // The geometry checked below means something only once the layout has given the label a
        // width.
        QTRY_VERIFY(texto->isVisible() && texto->width() > 0);
        QVERIFY(texto->text().endsWith(sitio::dominio()));
        // The sentence is in a label of its own, so the box repeats it as its accessible name for
        // screen readers.
        QCOMPARE(casilla->accessibleName(), texto->text());
        QVERIFY(texto->wordWrap());
        const QWidget* campo = control("email");
        // Both rectangles are taken to window coordinates, since positions relative to different
        // parents cannot be compared.
        const QRect enCampo(campo->mapTo(campo->window(), QPoint()), campo->size());
        const QRect enTexto(texto->mapTo(texto->window(), QPoint()), texto->size());
        // The e-mail field marks the column: the sentence may not pass its right edge, and starts
        // further in because the box is on its left.
        QVERIFY2(enTexto.right() <= enCampo.right() && enTexto.left() > enCampo.left(), "la frase sale de la columna");
        // heightForWidth() gives the height the wrapped text needs at this width; a lower label
        // would cut lines off.
        QVERIFY(texto->height() >= texto->heightForWidth(texto->width()));
        QVERIFY(!casilla->isChecked());
        QTest::mouseClick(texto, Qt::LeftButton, {}, QPoint(10, 5));
        QVERIFY(casilla->isChecked());
        QTest::mouseClick(texto, Qt::LeftButton, {}, QPoint(10, 5));
        QVERIFY(!casilla->isChecked());
    }

    // Here the reason comes in `errors`, a list of messages under each field, with no `error`
    // beside it; the page has to take the message from there.
    void registroRechazadoMuestraElMotivo()
    {
        control<QPushButton>("registro")->click();
        QTRY_COMPARE(arriba(), QStringLiteral("RegistroPagina"));
        e->servidor.responderApi("POST", "/registro",
                                 Guion::json({{"ok", false}, {"errors", {{"email", {"Ese correo ya tiene cuenta."}}}}}, 422));
        control<QCheckBox>("condiciones")->setChecked(true);
        escribir("email", QStringLiteral("ana@ejemplo.es"));
        control<QPushButton>("crear")->click();
        QTRY_COMPARE(aviso(), QStringLiteral("Ese correo ya tiene cuenta."));
        QTRY_VERIFY(control<QPushButton>("crear")->isEnabled());
        QCOMPARE(arriba(), QStringLiteral("RegistroPagina"));
        // The sign-up stays above the log-in, so the person can correct it or go back.
        QCOMPARE(nav()->profundidad(), 2);
        // The other half of the check box's rule: ticked, it is sent as true.
        QVERIFY(json::verdad(e->servidor.ultima().json(), "condiciones"));
        QCOMPARE(control("email")->text(), QStringLiteral("ana@ejemplo.es"));
    }
};

QTEST_MAIN(PruebaEntrar)
#include "prueba_entrar.moc"
