/*
 * Drives the account page, the employee permissions page and the mandatory two-step gate through
 * their real widgets against a scripted local server, and checks both what is displayed and which
 * requests went out. Tests share one path: script the answers, open a page, find widgets by object
 * name, act on them, then wait for a notice or a request count. An answer has to be scripted
 * before the action that asks for it. The API environment and the window are rebuilt around each
 * test, while the fakes for the system, the file chooser and the link opener are installed once
 * for the whole run.
 */
#include <QtTest>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include "widgets/interruptor.h"
#include "api.h"
#include "ayudas.h"
#include "entorno.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/cuenta/cuenta.h"
#include "pantallas/acceso/dos_pasos_obligatorio.h"
#include "pantallas/cuenta/permisos_empleado.h"
#include "plataforma/selector_archivos_falso.h"
#include "plataforma/sistema_falso.h"
#include "a_la_vista.h"
#include "soporte.h"
#include "tema.h"
#include "widgets/avatar.h"
#include "widgets/cargador.h"
#include "widgets/facturacion.h"
#include "widgets/hoja.h"
#include "widgets/marco.h"
#include "widgets/mensajero.h"
#include "widgets/navegador.h"
#include "widgets/texto.h"

namespace {

// Id 214 matches the person marked `yo` in respuestaCuenta(). The account name is found only here,
// not in that answer, so the "Cuenta: Panadería La Espiga" line of the profile row has to come
// from the user handed to the page.
const Json kCliente = {{"id", 214}, {"nombre", "Lucía Martín"}, {"email", "lucia@espiga.es"}, {"rol", "cliente"},
                       {"cuenta", {{"nombre", "Panadería La Espiga"}}}};
// Has no `cuenta` entry and a different role. It is handed to the page alone; the Api keeps
// kCliente as its user.
const Json kJefe = {{"id", 3}, {"nombre", "Marta Aguirre"}, {"email", "marta@korvela.es"}, {"rol", "jefe"}};

// Builds a fresh object on each call, so a test may erase or change parts of the answer without
// touching the others.
Json respuestaCuenta()
{
    // The gaps are deliberate cases. Person 215 has three permissions although only two modules
    // are offered, 216 has neither permissions nor a last access, and device 38 has neither name
    // nor version. Tests assert on these gaps, so filling one in changes the expected texts.
    return Json::parse(R"({
      "ok": true,
      "datos": {"nombre": "Lucía Martín", "email": "lucia@espiga.es", "telefono": "612 345 678", "avatar": "",
                "avatar_disponible": true},
      "facturacion": {"razon_social": "La Espiga S.L.", "nif": "B50123456", "direccion": "Calle Mayor 14",
                      "cp": "50001", "ciudad": "Zaragoza", "provincia": "Zaragoza", "pais": "España",
                      "completo": true},
      "titular": true,
      "personas": [
        {"id": 214, "nombre": "Lucía Martín", "email": "lucia@espiga.es", "yo": true,
         "ultimo_acceso": "2026-11-24T10:12:00+01:00"},
        {"id": 215, "nombre": "Javier Soler", "email": "javier@espiga.es", "empleado": true,
         "permisos": ["clientes", "resenas", "reservas"], "ultimo_acceso": "2026-11-23T19:30:00+01:00"},
        {"id": 216, "nombre": "Carmen Ruiz", "email": "carmen@espiga.es", "empleado": true}
      ],
      "modulos_empleado": [{"clave": "clientes", "texto": "Mis clientes"}, {"clave": "reservas", "texto": "Reservas"}],
      "dispositivos": [
        {"id": 41, "plataforma": "windows", "nombre": "Ordenador del obrador", "este": true, "version": "1.28.0",
         "usado": "2026-11-24T10:12:00+01:00"},
        {"id": 38, "plataforma": "ios", "usado": "2026-11-12T08:05:00+01:00"}
      ],
      "dos_pasos": {"disponible": true, "activo": true, "codigos": 8}
    })");
}

} // namespace

// Qt Test runs the private slots in the order declared, with init() and cleanup() around each of
// them and around each data row.
class PruebaCuenta : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoApi> e;
    // Its pages use the Api inside `e`, so it has to be destroyed first. Declaring it after `e`
    // gives the same order if the object dies without cleanup().
    std::unique_ptr<Marco> marco;
    // Registered by address in initTestCase(), so it has to live as long as the run. It keeps what
    // it records from one test to the next until init() empties it.
    SistemaFalso sistema;
    SelectorArchivosFalso selector;
    QList<QUrl> abiertos;

    // Gives an empty text while no notice is showing, so a QTRY_COMPARE on it waits until the
    // expected notice is really on screen.
    QString aviso() const { return marco->mensajero()->mostrando() ? marco->mensajero()->texto() : QString(); }
    Pagina* arriba() const { return marco->navegador()->arriba(); }
    // Finds a descendant by type and object name, below `en` or, when that is null, below the top
    // page. Null means nothing matched, which is why tests use a negated call to assert that a
    // widget is absent.
    template <typename T = QWidget>
    T* control(const QString& nombre, QWidget* en = nullptr) const
    {
        QWidget* raiz = en ? en : arriba();
        // On the account page only what is shown now: a reload's previous content may linger a turn.
        if (auto* c = qobject_cast<CuentaPagina*>(raiz); c && !en && c->cargador()->contenido())
            raiz = c->cargador()->contenido();
        // Before the first content exists the search starts at the page itself; with no page at
        // all the result is null.
        return raiz ? raiz->findChild<T*>(nombre) : nullptr;
    }
    // Reads a label inside a named row. A missing row or label gives "<ninguno>", so a comparison
    // fails with a readable value instead of a null dereference.
    QString texto(const QString& fila, const char* parte = "titulo") const
    {
        auto* f = control(fila);
        auto* l = f ? f->findChild<QLabel*>(QString::fromLatin1(parte)) : nullptr;
        return l ? l->text() : QStringLiteral("<ninguno>");
    }
    // Counts the requests received since init() made the server. abrir() causes the first GET of
    // /cuenta, so in these tests a count of 1 means no reload and 2 means exactly one.
    int recibidas(const QByteArray& metodo, const QString& ruta) const
    {
        return static_cast<int>(e->servidor.recibidasDe(metodo, ruta).size());
    }
    // The account page on top of a page beneath, loaded.
    CuentaPagina* abrir(const Json& respuesta, const Json& usuario = kCliente)
    {
        // Scripted before the page is created, so its first load already finds the answer.
        e->servidor.responderApi("GET", "/cuenta", Guion::json(respuesta));
        // Gives the stack a depth of two. That lets a test close the account page, and lets
        // eliminarYEntrar() tell a cleared stack, depth 1, from a page merely put on top.
        marco->empezar(new Pagina(QStringLiteral("Más")));
        auto* p = new CuentaPagina(e->api.get(), usuario);
        marco->navegador()->meter(p);
        // Only warns, because QVERIFY expands to a plain return and cannot be used in a function
        // that gives back a value. The test goes on and fails at its own checks.
        if (!QTest::qWaitFor([p] { return p->cargador()->hayDatos(); }, pruebas::kEsperaMs))
            qWarning("la cuenta no cargó");
        return p;
    }
    // Waits for a dialog that hangs from the top page and is visible, since dialogs may open on a
    // later turn of the event loop. If none appears in time the last search decides the result, so
    // callers check it with QVERIFY before using it.
    template <typename T = QDialog>
    T* dialogo(const char* nombre) const
    {
        T* d = nullptr;
        (void)QTest::qWaitFor([&] {
            // The top page is asked for again on every poll, so a page change during the wait is
            // followed.
            d = arriba() ? arriba()->findChild<T*>(QString::fromLatin1(nombre)) : nullptr;
            return d && d->isVisible();
        }, pruebas::kEsperaMs);
        return d;
    }
    // Reaches a menu entry without opening the menu, because the menu already hangs from the row's
    // button. Triggering the entry then runs the same action a click would. Null when the row has
    // no button, no menu or no such entry.
    QAction* accion(const QString& fila, const char* nombre) const
    {
        auto* b = control<QToolButton>(QStringLiteral("opciones"), control(fila));
        auto* m = b ? b->findChild<QMenu*>(QStringLiteral("menu-persona")) : nullptr;
        return m ? m->findChild<QAction*>(QString::fromLatin1(nombre)) : nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // These fakes replace process-wide services, so one installation serves all the tests.
        Sistema::poner(&sistema);
        SelectorArchivos::poner(&selector);
        // Keeps the address instead of starting a browser; equipoYSinDatos() reads the list
        // afterwards.
        ponerAbridorEnlaces([this](const QUrl& u) {
            abiertos << u;
            return true;
        });
        // The log-in page is created by its registered name, so a bare page is enough here. The
        // object name has to be set because eliminarYEntrar() recognises the page by it.
        registrarPagina(QStringLiteral("EntrarPagina"), [](Api*, const Json&, const Json&) {
            auto* p = new Pagina;
            p->setObjectName(QStringLiteral("EntrarPagina"));
            return p;
        });
    }
    void init()
    {
        // Set before any widget exists, since the tests compare Spanish texts unless they switch
        // the language themselves.
        Idioma::poner(QStringLiteral("es"));
        e = std::make_unique<EntornoApi>(QStringLiteral("tok"));
        // The signed-in user of the session. abrir() hands the page its own copy through a
        // parameter, so a test can give the page another user without changing this one.
        e->api->usuario = kCliente;
        marco = std::make_unique<Marco>();
        marco->entorno()->poner(e->api.get(), nullptr);
        // A known size keeps the layout the same from test to test; those that need a narrow or
        // wide window resize it first.
        marco->resize(700, 900);
        marco->show();
        // The fakes outlive a test, so what the previous one recorded is dropped here; otherwise
        // the size checks would count it too.
        sistema.archivos.clear();
        abiertos.clear();
    }
    // Runs after failed tests as well, so it cannot count on the page or the language a test meant
    // to leave.
    void cleanup()
    {
        // The window goes first because its pages hold a plain pointer to the Api destroyed below.
        marco.reset();
        // A reload may still be under way, and the Api must outlive its replies.
        (void)QTest::qWaitFor([this] { return e->api->enCurso() == 0; }, pruebas::kEsperaMs);
        (void)darVueltas(2); // offline copies are written on a later turn
        e.reset();
        // Tests that switch the language do not restore it themselves, so one that stops at a
        // failed check also ends in Spanish.
        Idioma::poner(QStringLiteral("es"));
    }

    // ---- What the page shows

    // The account holder: the own row with " (tú)" and no menu, employees counted, unnamed phones,
    // the phone in use without "Cerrar", an empty photo text reads "Poner mi foto" with no "Quitar".
    void titularVeTodo()
    {
        abrir(respuestaCuenta());
        QCOMPARE(control<QPushButton>(QStringLiteral("foto-poner"))->text(), QStringLiteral("Poner mi foto"));
        QVERIFY(!control(QStringLiteral("foto-quitar")));
        // Three sources in one text: address and phone from `datos`, the account's name from the
        // user.
        QCOMPARE(texto(QStringLiteral("perfil"), "subtitulo"),
                 QStringLiteral("lucia@espiga.es\n612 345 678\nCuenta: Panadería La Espiga"));
        QCOMPARE(texto(QStringLiteral("dos-pasos"), "subtitulo"), QStringLiteral("Activada · 8 códigos de recuperación"));
        QVERIFY(control(QStringLiteral("invitar")));

        QCOMPARE(texto(QStringLiteral("persona-214")), QStringLiteral("Lucía Martín (tú)"));
        QVERIFY(!control(QStringLiteral("opciones"), control(QStringLiteral("persona-214"))));
        // The count is that of the person's own keys: clientes, resenas and reservas make 3,
        // though `resenas` is not among the offered modules. Only the start is compared, so the
        // last-access line is left unpinned.
        QVERIFY(texto(QStringLiteral("persona-215"), "subtitulo").startsWith(QStringLiteral("Empleado: solo 3 cosas\n")));
        // Without a `permisos` key the row describes the general employee limits instead of a
        // count, and without `ultimo_acceso` it says the person has not entered yet.
        QVERIFY(texto(QStringLiteral("persona-216"), "subtitulo")
                    .startsWith(QStringLiteral("Empleado: sin pagos ni contratar\ncarmen@espiga.es\nAún no ha entrado")));
        QVERIFY(accion(QStringLiteral("persona-215"), "permisos"));
        // Person 215 is an employee, so the entry offers the opposite, full access.
        QCOMPARE(accion(QStringLiteral("persona-215"), "rol")->text(), QStringLiteral("Darle acceso a todo"));

        QCOMPARE(texto(QStringLiteral("movil-41")), QStringLiteral("Ordenador del obrador (este)"));
        QVERIFY(!control(QStringLiteral("cerrar-sesion"), control(QStringLiteral("movil-41"))));
        // The row has no name in the answer and falls back to a generic title. The absent version
        // must leave out its label as well, not show it empty.
        QCOMPARE(texto(QStringLiteral("movil-38")), QStringLiteral("App Korvela"));
        QVERIFY(!texto(QStringLiteral("movil-38"), "subtitulo").contains(QStringLiteral("Versión")));
        QVERIFY(control(QStringLiteral("cerrar-sesion"), control(QStringLiteral("movil-38"))));

        QVERIFY(control(QStringLiteral("eliminar-cuenta")));
        QVERIFY(control(QStringLiteral("proteccion")));
        QVERIFY(!control(QStringLiteral("cuentas-equipo")));
    }

    // A team member: no deletion and no data-protection row, the boss's sentence instead, and still the
    // link to what a deletion takes away. Without `datos` the signed-in user stands in; with the photo
    // row switched off, there is none; a non-holder gets no menus and no "Invitar".
    void equipoYSinDatos()
    {
        // Without `datos` the name and the photo have to come from the user passed to abrir().
        Json r = respuestaCuenta();
        r.erase("datos");
        r["titular"] = false;
        Json u = kJefe;
        // An address on the test server, so loading the picture never leaves the machine. Having
        // one is what turns the button into "Cambiar la foto" and brings out "Quitar".
        u["avatar"] = json::s(e->servidor.base() + QStringLiteral("/marta.png"));
        abrir(r, u);
        QVERIFY(!control(QStringLiteral("eliminar-cuenta")));
        QVERIFY(!control(QStringLiteral("proteccion")));
        QVERIFY(control(QStringLiteral("cuentas-equipo")));
        control<QPushButton>(QStringLiteral("que-se-borra"))->click();
        // The link may be opened on a later turn, so the list is polled before first() is read; on
        // an empty list that call is not allowed.
        QTRY_COMPARE(abiertos.size(), 1);
        QCOMPARE(abiertos.first().toString(), e->api->base() + QStringLiteral("/eliminar-cuenta"));
        QCOMPARE(texto(QStringLiteral("perfil")), QStringLiteral("Marta Aguirre"));
        QCOMPARE(control<QPushButton>(QStringLiteral("foto-poner"))->text(), QStringLiteral("Cambiar la foto"));
        QVERIFY(control(QStringLiteral("foto-quitar")));
        QVERIFY(!control(QStringLiteral("invitar")));
        // Searches the whole page, so it covers all the rows at once.
        QVERIFY(!control(QStringLiteral("opciones")));

        // Scripting the same route again replaces the earlier answer, and the reload below picks
        // it up.
        r["datos"] = {{"nombre", "Marta"}, {"avatar_disponible", false}};
        e->servidor.responderApi("GET", "/cuenta", Guion::json(r));
        auto* p = static_cast<CuentaPagina*>(arriba());
        // Waits for the reload to finish and checks its outcome, so the next line looks at the new
        // content.
        QVERIFY_BIEN(terminar(p->cargador()->recargar()));
        QVERIFY(!control(QStringLiteral("tu-foto")));
    }

    // ---- The form sheets

    // A refused save keeps the sheet and what was typed, with the server's words; the retry that the
    // server takes closes it, says so and reloads.
    void perfilRechazadoConservaLoEscrito()
    {
        abrir(respuestaCuenta());
        // A refusal in the server's form: `ok` false with a sentence to show, under status 422.
        e->servidor.responderApi("POST", "/cuenta/datos",
                                 Guion::json({{"ok", false}, {"error", "El teléfono no es válido."}}, 422));
        control<Tocable>(QStringLiteral("perfil"))->tocar();
        auto* h = dialogo<Hoja>("hoja-cuenta");
        QVERIFY(h);
        auto* nombre = control<QLineEdit>(QStringLiteral("nombre"), h);
        QCOMPARE(nombre->text(), QStringLiteral("Lucía Martín"));
        // The blanks around the text show two things: the field keeps them after the refusal,
        // while the request carries the trimmed name.
        nombre->setText(QStringLiteral("  Lucía Martín Ortega "));
        control<QLineEdit>(QStringLiteral("telefono"), h)->setText(QStringLiteral(" 61x "));
        control<QPushButton>(QStringLiteral("aceptar"), h)->click();
        QTRY_VERIFY(control<QLabel>(QStringLiteral("error"), h)->isVisible());
        QCOMPARE(control<QLabel>(QStringLiteral("error"), h)->text(), QStringLiteral("El teléfono no es válido."));
        QVERIFY(h->isVisible());
        QCOMPARE(nombre->text(), QStringLiteral("  Lucía Martín Ortega "));
        // The button has to be usable again, or the retry below could not be made from the same
        // sheet.
        QVERIFY(control<QPushButton>(QStringLiteral("aceptar"), h)->isEnabled());
        // The refused save is the last request because a refusal triggers no reload; otherwise
        // ultima() would give that GET.
        const Json enviado = e->servidor.ultima().json();
        QCOMPARE(enviado, (Json{{"nombre", "Lucía Martín Ortega"}, {"telefono", "61x"}}));
        QCOMPARE(recibidas("GET", QStringLiteral("/cuenta")), 1);

        e->servidor.responderApi("POST", "/cuenta/datos", Guion::json({{"ok", true}}));
        control<QPushButton>(QStringLiteral("aceptar"), h)->click();
        QTRY_COMPARE(aviso(), QStringLiteral("Datos guardados."));
        QTRY_COMPARE(recibidas("GET", QStringLiteral("/cuenta")), 2);
    }

    // The refusal shows in sight over the button of a sheet whose fields scroll: a narrow, low window at the
    // largest text size, set with the sheet open.
    void rechazoALaVista()
    {
        // The theme belongs to the whole application, so the guard puts the normal size back even
        // when a check returns early.
        const auto restaurar = qScopeGuard([] { aplicarTema(*qApp, temaKorvela(false), 1.0); });
        marco->resize(420, 320);
        abrir(respuestaCuenta());
        e->servidor.responderApi("POST", "/cuenta/clave", Guion::json({{"ok", false}, {"error", "La contraseña actual no es esa."}}, 422));
        control<Tocable>(QStringLiteral("cambiar-clave"))->tocar();
        auto* h = dialogo<Hoja>("hoja-cuenta");
        QVERIFY(h);
        aplicarTema(*qApp, temaKorvela(false), 1.5);
        // Lets the open sheet take in the larger text before it is scrolled; otherwise the layout
        // could still move afterwards.
        QCoreApplication::processEvents();
        // Starts from the top of the fields, so an error in view at the end is not due to an
        // earlier scroll position. click() works even if the button itself is out of sight.
        h->desplazable()->verticalScrollBar()->setValue(0);
        auto* aceptar = control<QPushButton>(QStringLiteral("aceptar"), h);
        aceptar->click();
        auto* error = control<QLabel>(QStringLiteral("error"), h);
        QTRY_VERIFY(error->isVisible());
        // aLaVista() gives an empty text when the widget is in view and the reason otherwise, so
        // it serves as both check and message. It is retried because the sheet may settle over a
        // few turns.
        QTRY_VERIFY2(pruebas::aLaVista(error).isEmpty(), qPrintable(pruebas::aLaVista(error)));
        QVERIFY2(pruebas::aLaVista(aceptar).isEmpty(), qPrintable(pruebas::aLaVista(aceptar)));
    }

    // The password goes exactly as typed and the page does not reload; dismissing sends nothing.
    void claveTalCualSinRecargar()
    {
        abrir(respuestaCuenta());
        control<Tocable>(QStringLiteral("cambiar-clave"))->tocar();
        auto* h = dialogo<Hoja>("hoja-cuenta");
        QVERIFY(h);
        QCOMPARE(control<QLineEdit>(QStringLiteral("clave-actual"), h)->echoMode(), QLineEdit::Password);
        // Dismisses the sheet as a person would. No answer is scripted yet for this route, since
        // none should be asked for.
        QTest::keyClick(h, Qt::Key_Escape);
        // A check that nothing was sent needs this wait; without it a request still on its way
        // would go unnoticed.
        QVERIFY(e->esperarCalma());
        QCOMPARE(recibidas("POST", QStringLiteral("/cuenta/clave")), 0);

        e->servidor.responderApi("POST", "/cuenta/clave", Guion::json({{"ok", true}}));
        control<Tocable>(QStringLiteral("cambiar-clave"))->tocar();
        h = dialogo<Hoja>("hoja-cuenta");
        QVERIFY(h);
        // The blanks are part of the password and must arrive, unlike those around a name or an
        // e-mail, which are trimmed.
        control<QLineEdit>(QStringLiteral("clave-actual"), h)->setText(QStringLiteral(" vieja "));
        control<QLineEdit>(QStringLiteral("clave-nueva"), h)->setText(QStringLiteral("nueva12345a"));
        control<QLineEdit>(QStringLiteral("clave-repetida"), h)->setText(QStringLiteral("nueva12345a"));
        control<QPushButton>(QStringLiteral("aceptar"), h)->click();
        QTRY_COMPARE(aviso(), QStringLiteral("Contraseña cambiada. Se han cerrado tus otras sesiones."));
        QCOMPARE(e->servidor.ultima().json(),
                 (Json{{"actual", " vieja "}, {"password", "nueva12345a"}, {"password_confirmation", "nueva12345a"}}));
        QVERIFY(e->esperarCalma());
        QCOMPARE(recibidas("GET", QStringLiteral("/cuenta")), 1);
    }

    // The switch goes with the invitation; its explanation follows it.
    void invitarConElInterruptor()
    {
        abrir(respuestaCuenta());
        e->servidor.responderApi("POST", "/cuenta/personas", Guion::json({{"ok", true}}));
        control<QPushButton>(QStringLiteral("invitar"))->click();
        auto* h = dialogo<Hoja>("hoja-cuenta");
        QVERIFY(h);
        // The sheet opens with the switch on, so the first explanation is the one for an employee;
        // one click turns it off and `empleado` travels as false.
        QVERIFY(control<QLabel>(QStringLiteral("invitar-explicacion"), h)->text().startsWith(QStringLiteral("Verá los servicios")));
        // A switch, pressed as a person would.
        control<Interruptor>(QStringLiteral("invitar-empleado"), h)->click();
        QCOMPARE(control<QLabel>(QStringLiteral("invitar-explicacion"), h)->text(),
                 QStringLiteral("Verá y podrá hacer lo mismo que tú."));
        control<QLineEdit>(QStringLiteral("invitar-correo"), h)->setText(QStringLiteral(" ana@espiga.es "));
        control<QPushButton>(QStringLiteral("aceptar"), h)->click();
        QTRY_COMPARE(aviso(), QStringLiteral("Invitación enviada."));
        // Read by route and not with ultima(), because the reload that follows a success may
        // already be the latest request. The untouched name is sent as an empty text, not left
        // out.
        QCOMPARE(e->servidor.recibidasDe("POST", QStringLiteral("/cuenta/personas")).first().json(),
                 (Json{{"nombre", ""}, {"email", "ana@espiga.es"}, {"empleado", false}}));
        QTRY_COMPARE(recibidas("GET", QStringLiteral("/cuenta")), 2);
    }

    // ---- People, phones and photo

    void menuDeUnaPersona()
    {
        abrir(respuestaCuenta());
        // The button opens its menu without a nested event loop: the click returns at once, menu open.
        auto* boton = control<QToolButton>(QStringLiteral("opciones"), control(QStringLiteral("persona-216")));
        QVERIFY(boton);
        // With a menu attached through setMenu(), QToolButton would pop it up itself and block
        // until it closed. The menu is only a child of the button, so the click below can return.
        QVERIFY(!boton->menu());
        QTest::mouseClick(boton, Qt::LeftButton);
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = boton->findChild<QMenu*>(QStringLiteral("menu-persona"))) && menu->isVisible());
        menu->close();
        e->servidor.responderApi("POST", "/cuenta/personas/216/rol", Guion::json({{"ok", true}}));
        // 216 is an employee, so the action asks for the opposite and sends `empleado` false.
        accion(QStringLiteral("persona-216"), "rol")->trigger();
        QTRY_COMPARE(recibidas("GET", QStringLiteral("/cuenta")), 2);
        QCOMPARE(e->servidor.recibidasDe("POST", QStringLiteral("/cuenta/personas/216/rol")).first().json(),
                 (Json{{"empleado", false}}));

        // Removing asks first; refused by the server, nothing reloads.
        e->servidor.responderApi("POST", "/cuenta/personas/215/quitar",
                                 Guion::json({{"ok", false}, {"error", "No puedes quitarlo ahora."}}, 422));
        // Looked up afresh, since the reload has rebuilt the rows and earlier pointers may be
        // gone.
        accion(QStringLiteral("persona-215"), "quitar")->trigger();
        auto* d = dialogo("confirmar");
        QVERIFY(d);
        QCOMPARE(control<QLabel>(QStringLiteral("texto"), d)->text(), QStringLiteral("Javier Soler dejará de poder entrar."));
        control<QPushButton>(QStringLiteral("si"), d)->click();
        QTRY_COMPARE(aviso(), QStringLiteral("No puedes quitarlo ahora."));
        QVERIFY(e->esperarCalma());
        // Still 2: the first load and the reload after the role change.
        QCOMPARE(recibidas("GET", QStringLiteral("/cuenta")), 2);
    }

    // The permissions page opens with the person's choice; only a save reloads the account.
    void permisosRecargaSoloAlGuardar()
    {
        abrir(respuestaCuenta());
        accion(QStringLiteral("persona-215"), "permisos")->trigger();
        QTRY_COMPARE(arriba()->objectName(), QStringLiteral("PermisosEmpleadoPagina"));
        QCOMPARE(arriba()->titulo(), QStringLiteral("Qué puede ver Javier Soler"));
        // Closes without saving, so the account page gets no reason to reload.
        arriba()->cerrar();
        QTRY_COMPARE(arriba()->objectName(), QStringLiteral("CuentaPagina"));
        QVERIFY(e->esperarCalma());
        QCOMPARE(recibidas("GET", QStringLiteral("/cuenta")), 1);

        e->servidor.responderApi("POST", "/cuenta/personas/215/permisos", Guion::json({{"ok", true}}));
        accion(QStringLiteral("persona-215"), "permisos")->trigger();
        QTRY_COMPARE(arriba()->objectName(), QStringLiteral("PermisosEmpleadoPagina"));
        // Nothing was changed, yet saving counts: the page closes itself on success and the
        // account reloads once.
        control<QPushButton>(QStringLiteral("permisos-guardar"))->click();
        QTRY_COMPARE(arriba()->objectName(), QStringLiteral("CuentaPagina"));
        QTRY_COMPARE(recibidas("GET", QStringLiteral("/cuenta")), 2);
        QCOMPARE(aviso(), QStringLiteral("Guardado."));
    }

    // The device's id goes in the route, so the click has to come from the row of 38; the button
    // is looked up inside that row.
    void cerrarUnMovil()
    {
        abrir(respuestaCuenta());
        e->servidor.responderApi("POST", "/cuenta/dispositivos/38/cerrar", Guion::json({{"ok", true}}));
        control<QPushButton>(QStringLiteral("cerrar-sesion"), control(QStringLiteral("movil-38")))->click();
        QTRY_COMPARE(aviso(), QStringLiteral("Sesión cerrada."));
        QTRY_COMPARE(recibidas("GET", QStringLiteral("/cuenta")), 2);
    }

    // The chosen photo goes up as `foto`; the session's picture follows the answer; taking it away
    // asks first and leaves the initials.
    void fotoPonerYQuitar()
    {
        // Lives to the end of the test, so the file is still there while it is uploaded.
        CarpetaPrueba fotos;
        // The length is given explicitly: three escaped bytes and the five characters of " jpeg"
        // make 8.
        fotos.escribir(QStringLiteral("yo.jpg"), QByteArray("\xFF\xD8\xFF jpeg", 8));
        // What the chooser will answer when the gallery button asks it: one selection holding one
        // file.
        selector.respuestas = {QStringList{fotos.archivo(QStringLiteral("yo.jpg"))}};
        abrir(respuestaCuenta());
        const QString nueva = e->servidor.base() + QStringLiteral("/yo.jpg");
        e->servidor.responderApi("POST", "/cuenta/avatar", Guion::json({{"ok", true}, {"avatar", json::s(nueva)}}));
        control<QPushButton>(QStringLiteral("foto-poner"))->click();
        auto* fuentes = dialogo<Hoja>("hoja-adjuntos");
        QVERIFY(fuentes);
        // A profile photo offers picture sources only, so the sheet shared with attachments must
        // not show its file option.
        QVERIFY(!control(QStringLiteral("archivo"), fuentes));
        control<QPushButton>(QStringLiteral("galeria"), fuentes)->click();
        QTRY_COMPARE(aviso(), QStringLiteral("Foto guardada."));
        // By route, because the reload after the upload may already have become the last request.
        const Recibida subida = e->servidor.recibidasDe("POST", QStringLiteral("/cuenta/avatar")).first();
        QCOMPARE(subida.partes.size(), 1);
        QCOMPARE(subida.partes.first().nombre, QStringLiteral("foto"));
        QCOMPARE(e->api->avatar(), nueva);
        QTRY_COMPARE(recibidas("GET", QStringLiteral("/cuenta")), 2);

        // The button to remove the photo exists only when the answer carries one, so the page is
        // reloaded with the new address before going on.
        Json r = respuestaCuenta();
        r["datos"]["avatar"] = json::s(nueva);
        e->servidor.responderApi("GET", "/cuenta", Guion::json(r));
        e->servidor.responderApi("POST", "/cuenta/avatar/quitar", Guion::json({{"ok", true}}));
        QVERIFY_BIEN(terminar(static_cast<CuentaPagina*>(arriba())->cargador()->recargar()));
        control<QPushButton>(QStringLiteral("foto-quitar"))->click();
        QDialog* confirmacion = dialogo("confirmar");
        QVERIFY(confirmacion);
        control<QPushButton>(QStringLiteral("si"), confirmacion)->click();
        QTRY_COMPARE(aviso(), QStringLiteral("Foto quitada."));
        // Emptied in the session as well, not just on the page.
        QCOMPARE(e->api->avatar(), QString());
    }

    // ---- The data export

    // Written indented, handed over for sharing, and removed when the page goes.
    void exportacionSeEscribeYSeBorra()
    {
        const Json datos = {{"usuario", {{"nombre", "Lucía"}}}, {"pagos", Json::array()}};
        // The route wraps the data in `ok` and `datos`; only the inner object must reach the file.
        e->servidor.responderApi("GET", "/cuenta/exportar", Guion::json({{"ok", true}, {"datos", datos}}));
        CuentaPagina* p = abrir(respuestaCuenta());
        control<Tocable>(QStringLiteral("descargar-datos"))->tocar();
        QTRY_COMPARE(sistema.archivos.size(), 1);
        const QString ruta = sistema.archivos.first().first;
        QVERIFY(ruta.endsWith(QStringLiteral("/korvela/mis-datos-korvela.json")));
        QCOMPARE(p->exportado(), ruta);
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray escrito = f.readAll();
        // Closed before the page goes, since Windows does not delete a file that is still open.
        f.close();
        // Compared byte for byte with a two-space dump, so any change of indentation or an added
        // wrapper fails here.
        QCOMPARE(escrito, QByteArray::fromStdString(datos.dump(2)));
        QVERIFY(escrito.contains("\n  \"usuario\""));

        p->cerrar();
        // Polled, because closing the page may destroy it on a later turn.
        QTRY_VERIFY(!QFile::exists(ruta));
    }

    // An answer without the data writes nothing and says so.
    void exportacionSinDatos()
    {
        // The request itself succeeds; only the missing `datos` makes the export fail.
        e->servidor.responderApi("GET", "/cuenta/exportar", Guion::json({{"ok", true}}));
        CuentaPagina* p = abrir(respuestaCuenta());
        control<Tocable>(QStringLiteral("descargar-datos"))->tocar();
        QTRY_COMPARE(aviso(), QStringLiteral("No se pudo hacer. Inténtalo de nuevo."));
        QVERIFY(sistema.archivos.isEmpty());
        QVERIFY(p->exportado().isEmpty());
    }

    // ---- Deleting the account

    void confirmacion_data()
    {
        // The rows state the rule: blanks around the word and upper or lower case do not matter,
        // the Spanish word also counts in English, and the English one counts only when the app is
        // in English. QFETCH finds the columns by these names.
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QString>("escrito");
        QTest::addColumn<bool>("valida");
        QTest::newRow("exacta") << "es" << "ELIMINAR" << true;
        QTest::newRow("minúsculas y blancos") << "es" << "  eliminar " << true;
        QTest::newRow("falta una letra") << "es" << "ELIMINA" << false;
        QTest::newRow("vacía") << "es" << "" << false;
        QTest::newRow("inglés, su palabra") << "en" << " delete" << true;
        QTest::newRow("inglés, la española") << "en" << "Eliminar" << true;
        QTest::newRow("español, la inglesa") << "es" << "DELETE" << false;
    }
    void confirmacion()
    {
        QFETCH(QString, idioma);
        QFETCH(QString, escrito);
        QFETCH(bool, valida);
        // Comes after init() has set Spanish and before the page is built, so the dialog is
        // created in the row's language.
        Idioma::poner(idioma);
        abrir(respuestaCuenta());
        control<QPushButton>(QStringLiteral("eliminar-cuenta"))->click();
        auto* d = dialogo("dialogo-eliminar");
        QVERIFY(d);
        auto* si = control<QPushButton>(QStringLiteral("si"), d);
        QVERIFY(!si->isEnabled());
        // Typed key by key, so the button follows each change. The empty row types nothing and the
        // button stays disabled.
        QTest::keyClicks(control<QLineEdit>(QStringLiteral("del-confirmar"), d), escrito);
        QCOMPARE(si->isEnabled(), valida);
        // The static rule and the button must agree, so the same text is put to both.
        QCOMPARE(CuentaPagina::confirmacionValida(escrito), valida);
        QTest::keyClick(d, Qt::Key_Escape);
        QVERIFY(e->esperarCalma());
        QCOMPARE(recibidas("POST", QStringLiteral("/cuenta/eliminar")), 0);
    }

    // The server always gets "ELIMINAR"; then only the log-in page is left.
    void eliminarYEntrar()
    {
        // In English the person types "delete", which shows that the word sent does not depend on
        // the language.
        Idioma::poner(QStringLiteral("en"));
        abrir(respuestaCuenta());
        e->servidor.responderApi("POST", "/cuenta/eliminar", Guion::json({{"ok", true}}));
        control<QPushButton>(QStringLiteral("eliminar-cuenta"))->click();
        auto* d = dialogo("dialogo-eliminar");
        QVERIFY(d);
        control<QLineEdit>(QStringLiteral("del-clave"), d)->setText(QStringLiteral(" mi clave "));
        QTest::keyClicks(control<QLineEdit>(QStringLiteral("del-confirmar"), d), QStringLiteral("delete"));
        control<QPushButton>(QStringLiteral("si"), d)->click();
        QTRY_COMPARE(arriba()->objectName(), QStringLiteral("EntrarPagina"));
        // The stack held two pages before, so 1 means both were taken away and there is no way
        // back into the account.
        QCOMPARE(marco->navegador()->profundidad(), 1);
        QCOMPARE(e->servidor.ultima().json(), (Json{{"password", " mi clave "}, {"confirmacion", "ELIMINAR"}}));
        QVERIFY(!e->api->usuario);
    }

    // A wrong password: the server's words, the account and the page stay.
    void eliminarRechazado()
    {
        abrir(respuestaCuenta());
        e->servidor.responderApi("POST", "/cuenta/eliminar",
                                 Guion::json({{"ok", false}, {"error", "La contraseña no es correcta."}}, 422));
        control<QPushButton>(QStringLiteral("eliminar-cuenta"))->click();
        auto* d = dialogo("dialogo-eliminar");
        QVERIFY(d);
        control<QLineEdit>(QStringLiteral("del-clave"), d)->setText(QStringLiteral("mala"));
        control<QLineEdit>(QStringLiteral("del-confirmar"), d)->setText(QStringLiteral("ELIMINAR"));
        control<QPushButton>(QStringLiteral("si"), d)->click();
        // The refusal comes as a notice, not inside the dialog, which is gone by then.
        QTRY_COMPARE(aviso(), QStringLiteral("La contraseña no es correcta."));
        QCOMPARE(arriba()->objectName(), QStringLiteral("CuentaPagina"));
        QVERIFY(e->api->usuario);
        QVERIFY(!arriba()->findChild<QDialog*>(QStringLiteral("dialogo-eliminar")));
    }

    // ---- What an employee may see

    // No list: everything, boxes unticked and disabled. Switching it off, ticking and saving sends the
    // keys in the order ticked, a key the page does not offer included; the page closes with true.
    void permisosEligeYGuarda()
    {
        marco->empezar(new Pagina);
        // `fichaje` is among the person's permissions but not among the offered modules, so it has
        // no box. It must still be sent back, or saving would silently take it away.
        auto* p = new PermisosEmpleadoPagina(e->api.get(), {{"id", 215}, {"nombre", "Javier"}, {"permisos", {"fichaje", "clientes"}}},
                                             {{{"clave", "clientes"}, {"texto", "Mis clientes"}},
                                              {{"clave", "reservas"}, {"texto", "Reservas"}}});
        // The task finishes when the page closes and carries its result, so it is kept until after
        // the save.
        QCoro::Task<Json> abierta = marco->navegador()->empujar(p);
        auto* todo = control<Interruptor>(QStringLiteral("permisos-todo"));
        QVERIFY(!todo->isChecked());
        QVERIFY(control<QCheckBox>(QStringLiteral("permiso-clientes"))->isChecked());
        QVERIFY(!control<QCheckBox>(QStringLiteral("permiso-reservas"))->isChecked());
        QVERIFY(control<QCheckBox>(QStringLiteral("permiso-reservas"))->isEnabled());
        control<QCheckBox>(QStringLiteral("permiso-reservas"))->setChecked(true);

        // Refused: the page and the choice stay.
        e->servidor.responderApi("POST", "/cuenta/personas/215/permisos",
                                 Guion::json({{"ok", false}, {"error", "Ese módulo no está contratado."}}, 422));
        control<QPushButton>(QStringLiteral("permisos-guardar"))->click();
        QTRY_COMPARE(aviso(), QStringLiteral("Ese módulo no está contratado."));
        QCOMPARE(arriba(), p);
        QVERIFY(control<QCheckBox>(QStringLiteral("permiso-reservas"))->isChecked());
        // Stored keys keep their order and the newly ticked one goes last: fichaje, clientes, then
        // reservas.
        QCOMPARE(e->servidor.ultima().json(), (Json{{"todo", false}, {"modulos", {"fichaje", "clientes", "reservas"}}}));

        // Everything again: the ticks stay, shown but disabled, and still travel.
        todo->click();
        QVERIFY(todo->isChecked());
        QVERIFY(!control<QCheckBox>(QStringLiteral("permiso-reservas"))->isEnabled());
        QVERIFY(control<QCheckBox>(QStringLiteral("permiso-reservas"))->isChecked());
        e->servidor.responderApi("POST", "/cuenta/personas/215/permisos", Guion::json({{"ok", true}}));
        control<QPushButton>(QStringLiteral("permisos-guardar"))->click();
        // The task can only be moved. Waiting for it also waits for the save, so the last request
        // can be read afterwards.
        auto fin = terminar(std::move(abierta));
        QVERIFY_BIEN(fin);
        QCOMPARE(*fin.valor, Json(true));
        QCOMPARE(e->servidor.ultima().json(), (Json{{"todo", true}, {"modulos", {"fichaje", "clientes", "reservas"}}}));
    }

    // A person without a `permisos` key sees everything, so the switch starts on and the boxes
    // cannot be ticked.
    void permisosSinLista()
    {
        marco->empezar(new Pagina);
        marco->navegador()->meter(new PermisosEmpleadoPagina(e->api.get(), {{"id", 216}, {"nombre", "Carmen"}},
                                                             {{{"clave", "clientes"}, {"texto", "Mis clientes"}}}));
        QVERIFY(control<Interruptor>(QStringLiteral("permisos-todo"))->isChecked());
        QCOMPARE(control<QLabel>(QStringLiteral("permisos-explicacion"))->text(),
                 QStringLiteral("Quítalo para elegir solo algunas cosas."));
        auto* c = control<QCheckBox>(QStringLiteral("permiso-clientes"));
        QVERIFY(!c->isChecked());
        QVERIFY(!c->isEnabled());
    }

    // What comes from the server is shown as written: the person's name untranslated even when it is
    // a word of the dictionaries, and an "&" in a module's label as an "&", not as a shortcut mark.
    void permisosMuestraLoDelServidor()
    {
        Idioma::poner(QStringLiteral("ca"));
        marco->empezar(new Pagina);
        auto* p = new PermisosEmpleadoPagina(e->api.get(), {{"id", 217}, {"nombre", "Pagos"}},
                                             {{{"clave", "cobros"}, {"texto", "Pagos & cobros"}},
                                              {{"clave", "pagos"}, {"texto", "Pagos"}}});
        marco->navegador()->meter(p);
        // On its own "Pagos" is "Pagaments" in Catalan, as the module below shows, so this proves
        // the name is put in after the sentence is translated.
        QCOMPARE(p->findChild<QLabel*>(QStringLiteral("titulo"))->text(), QStringLiteral("Què pot veure Pagos"));
        // titulo() gives the Spanish text whatever the language; the translation happens in the
        // label.
        QCOMPARE(p->titulo(), QStringLiteral("Qué puede ver Pagos"));
        auto* cobros = control<QCheckBox>(QStringLiteral("permiso-cobros"));
        // Qt shows a doubled "&" as one and takes a single one as a shortcut mark, so the server's
        // text has to be escaped before it becomes a box label.
        QCOMPARE(cobros->text(), QStringLiteral("Pagos && cobros"));
        QVERIFY(QKeySequence::mnemonic(cobros->text()).isEmpty());
        // A module's label is the server's Spanish word for it: it reads in the user's language.
        QCOMPARE(control<QCheckBox>(QStringLiteral("permiso-pagos"))->text(), QStringLiteral("Pagaments"));
        // Switched with the page open: the labels must change in place, with the name and the "&"
        // still intact.
        Idioma::poner(QStringLiteral("en"));
        QCOMPARE(p->findChild<QLabel*>(QStringLiteral("titulo"))->text(), QStringLiteral("What Pagos can see"));
        QCOMPARE(cobros->text(), QStringLiteral("Pagos && cobros"));
    }

    // ---- The mandatory gate

    // Back from the real account page, the gate checks by itself.
    void puertaCompruebaAlVolverDeLaCuenta()
    {
        e->api->ponerDosPasosObligatorio(true);
        e->servidor.responderApi("GET", "/cuenta", Guion::json(respuestaCuenta()));
        // The answer that lifts the obligation. It is scripted from the start, so the count of 0
        // below proves that the gate has not asked yet.
        e->servidor.responderApi("GET", "/yo", Guion::json({{"usuario", {{"id", 214}, {"dos_pasos_obligatorio", false}}}}));
        marco->empezar(new DosPasosObligatorioPagina(e->api.get(), kCliente));
        control<QPushButton>(QStringLiteral("activar-dos-pasos"))->click();
        QTRY_COMPARE(arriba()->objectName(), QStringLiteral("CuentaPagina"));
        // Waits for the loaded content, so the way back starts from a finished account page.
        QTRY_VERIFY(control(QStringLiteral("dos-pasos")));
        QCOMPARE(recibidas("GET", QStringLiteral("/yo")), 0);
        arriba()->alVolver();
        QTRY_VERIFY(!e->api->dosPasosObligatorio());
        // Exactly one check for one return.
        QCOMPARE(recibidas("GET", QStringLiteral("/yo")), 1);
    }

    // On a wide window the gate keeps a readable column.
    void puertaColumnaAcotada()
    {
        marco->resize(1800, 900);
        marco->empezar(new DosPasosObligatorioPagina(e->api.get(), kCliente));
        QTRY_VERIFY(control<QPushButton>(QStringLiteral("activar-dos-pasos")));
        auto* boton = control<QPushButton>(QStringLiteral("activar-dos-pasos"));
        // Laid out once the button has its width.
        QTRY_VERIFY(boton->width() > 100);
        QVERIFY(darVueltas(2));
        QVERIFY2(boton->width() <= 600, qPrintable(QString::number(boton->width())));
        // Taken in window coordinates. With a width of 1800 the middle is 900, so a centre from
        // 861 to 939 is accepted.
        const int centro = boton->mapTo(marco.get(), boton->rect().center()).x();
        QVERIFY(qAbs(centro - marco->width() / 2) < 40);
    }
};

// Supplies main() with the application object the widgets need. The moc output is included after
// it because the class with Q_OBJECT is defined in a source file, and that output needs the full
// definition above it.
QTEST_MAIN(PruebaCuenta)
#include "prueba_cuenta.moc"
