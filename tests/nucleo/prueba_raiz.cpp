#include <QtTest>
#include <QNetworkAccessManager>

#include "almacen_memoria.h"
#include "api.h"
#include "avisos_movil.h"
#include "ciclo_vida.h"
#include "dispositivo.h"
#include "entorno.h"
#include "instancia_unica.h"
#include "paginas.h"
#include "paginas_falsas.h"
#include "pantallas/acceso/bloqueo.h"
#include "plataforma/canal_ventana_falso.h"
#include "plataforma/entrada.h"
#include "plataforma/notificaciones_falso.h"
#include "plataforma/verificacion_falsa.h"
#include "preferencias.h"
#include "primer_plano.h"
#include "raiz.h"
#include "sitio.h"
#include "soporte.h"
#include "tareas.h"
#include "tema.h"
#include "uso.h"
#include "widgets/navegador.h"

namespace {

// The host's side of the channel as the real one behaves: "mostrar" brings the window back.
class CanalQueMuestra : public CanalVentanaFalso {
public:
    using CanalVentanaFalso::CanalVentanaFalso;
    // The window is shown before the call is passed on, so it is already visible when the caller
    // gets its answer. The base class still receives the call and records it in llamadas.
    Respuesta llamar(const QString& metodo, const QVariant& argumento = {}) override
    {
        if (metodo == QLatin1String("mostrar") && ventana)
            ventana->show();
        return CanalVentanaFalso::llamar(metodo, argumento);
    }
    // The channel outlives the root, which cleanup destroys after each test. The QPointer turns
    // null by itself then, so a later "mostrar" finds no window instead of a dangling pointer.
    QPointer<QWidget> ventana;
};

// The shell as far as the root sees it: once built it tells the Api it has started.
Pagina* armazonFalso(Api* api, const Json&, const Json&)
{
    auto* p = new Pagina(QStringLiteral("Armazon"));
    p->setObjectName(QStringLiteral("Armazon"));
    // The call below runs later, when the Api may already have been destroyed; the guard turns it
    // into a no-op in that case.
    QPointer<Api> a(api);
    // The zero delay puts the call off until the event loop turns, after the page has been
    // returned to its caller. With p as the context, a page destroyed before that cancels the
    // call.
    QTimer::singleShot(0, p, [a] {
        if (a && a->alEntrar)
            lanzar(a->alEntrar());
    });
    return p;
}

// Unlike the shell, this page does not call alEntrar, so a destination that is waiting stays
// waiting while it is on top.
Pagina* entrarFalso(Api*, const Json&, const Json&)
{
    auto* p = new Pagina(QStringLiteral("EntrarPagina"));
    p->setObjectName(QStringLiteral("EntrarPagina"));
    return p;
}

// A missing id gives -1, which matches none of the ids the tests expect, so a page opened without
// one fails the comparison.
qint64 idAbierta(const PaginaAbierta& a) { return json::entero(a.args, "id").value_or(-1); }

const Json kYoCliente = {{"usuario", {{"id", 1}, {"nombre", "Ana"}, {"rol", "cliente"}}}, {"sin_leer", 0}};

} // namespace

class PruebaRaiz : public QObject {
    Q_OBJECT
    NotificadorFalso notificador_;
    CanalQueMuestra canal_;
    VerificacionFalsa verificacion_;
    std::unique_ptr<PaginasFalsas> falsas_;
    std::unique_ptr<EntornoApi> e;
    // Declared after e so that it is destroyed first: the root holds a plain pointer to the Api
    // inside e.
    std::unique_ptr<KorvelaApp> raiz;

    // A root over an Api with or without a session; with one, the shell starts from GET /yo.
    void empezar(std::optional<QString> token, bool bloqueo = false)
    {
        // Without a token the Api has no session, and the root shows the log-in page instead of
        // the shell.
        e = std::make_unique<EntornoApi>(std::move(token));
        e->servidor.responderApi("GET", "/yo", Guion::json(kYoCliente));
        // The preference has to be set before the root is built and shown, because the lock is
        // expected to cover from the very start.
        if (bloqueo)
            QVERIFY_BIEN(terminar(e->api->prefs().cambiar([](Preferencias& p) { p.bloqueo = true; })));
        raiz = std::make_unique<KorvelaApp>(e->api.get());
        canal_.ventana = raiz.get();
        raiz->resize(900, 700);
        raiz->show();
        QVERIFY(QTest::qWaitForWindowExposed(raiz.get()));
        // The flag true marks the own account, whose Api stays owned by e. Tests that pass false
        // hand over a released Api, which the root then owns.
        raiz->mostrar(e->api.get(), true);
    }
    void esperarDentro()
    {
        QTRY_VERIFY(raiz->dentro());
        // Compared at once, without polling. A test with a link already waiting cannot use this
        // helper, since the linked page may be over the shell by now; it polls dentro() itself.
        QCOMPARE(arriba(), QStringLiteral("Armazon"));
    }
    QString arriba() const
    {
        // A missing navigator or an empty one gives an empty name, so callers can poll this from
        // the first moment.
        auto* p = raiz->navegador() ? raiz->navegador()->arriba() : nullptr;
        return p ? p->objectName() : QString();
    }
    QStringList abiertas() const { return falsas_->nombres(); }

private Q_SLOTS:
    void initTestCase()
    {
        Notificador::poner(&notificador_);
        CanalVentana::poner(&canal_);
        VerificacionUsuario::poner(&verificacion_);
        falsas_ = std::make_unique<PaginasFalsas>(kPaginasDeOtros);
        registrarPagina(QStringLiteral("Armazon"), armazonFalso);
        registrarPagina(QStringLiteral("EntrarPagina"), entrarFalso);
    }
    void cleanupTestCase()
    {
        // The fakes are members of this object, so the global pointers are emptied before it goes
        // away.
        Notificador::poner(nullptr);
        CanalVentana::poner(nullptr);
        VerificacionUsuario::poner(nullptr);
    }
    void cleanup()
    {
        // A test may end, or fail, with a prompt still open. It is refused and waited out here,
        // because the next test counts open prompts from zero.
        if (verificacion_.abiertas > 0)
            verificacion_.responder(false);
        QTRY_COMPARE(verificacion_.abiertas, 0);
        verificacion_.motivos.clear();
        // The root goes before the Api it points to.
        raiz.reset();
        e.reset();
        falsas_->olvidar();
        notificador_.mostradas.clear();
        canal_.llamadas.clear();
    }

    // ---- Notification clicks

    void clicConLaVentanaOcultaLaMuestraYAbre()
    {
        empezar(QStringLiteral("tok"));
        esperarDentro();
        // The notice service reaches the views below through the root.
        QVERIFY(raiz->entorno()->avisos());
        raiz->hide();
        // Leaving the foreground is noticed only after the window is hidden, so it is waited for;
        // otherwise the click could be handled as if the app were still in front.
        QTRY_VERIFY(!CicloVida::instancia().enPrimerPlano());

        // The notice carries two numbers. The request decides the page and its id, so 5 is
        // expected below and not 9.
        notificador_.tocar(QStringLiteral("{\"peticion\":5,\"aviso\":9}"));
        QVERIFY(raiz->isVisible());
        QTRY_COMPARE(abiertas(), QStringList{QStringLiteral("PeticionPagina")});
        QCOMPARE(idAbierta(falsas_->abiertas().constFirst()), qint64(5));
        // The fakes' object names carry the prefix "falsa-", while falsas_ records the plain page
        // name.
        QCOMPARE(arriba(), QStringLiteral("falsa-PeticionPagina"));
        QVERIFY(std::any_of(canal_.llamadas.cbegin(), canal_.llamadas.cend(),
                            [](const auto& l) { return l.first == QLatin1String("mostrar"); }));
    }

    void clicAntesDeEntrarEsperaAlArmazon()
    {
        empezar(std::nullopt);
        QTRY_COMPARE(arriba(), QStringLiteral("EntrarPagina"));
        // The id comes as text here, "8", and must still reach the page as the number 8.
        notificador_.tocar(QStringLiteral("{\"servicio\":\"8\"}"));
        // A page opened by mistake would need the event loop to appear; without these turns the
        // empty check would prove nothing.
        QVERIFY(darVueltas(2));
        QVERIFY(abiertas().isEmpty());
        QVERIFY(raiz->destinoPendiente());

        // The log-in page hands over to the shell.
        e->api->usuario = json::en(kYoCliente, "usuario");
        // The new shell's queued alEntrar is what releases the waiting destination.
        raiz->navegador()->reemplazarTodo(crearPagina(QStringLiteral("Armazon"), e->api.get(), *e->api->usuario));
        QTRY_COMPARE(abiertas(), QStringList{QStringLiteral("ServicioPagina")});
        QCOMPARE(idAbierta(falsas_->abiertas().constFirst()), qint64(8));
        QVERIFY(!raiz->destinoPendiente());
        QCOMPARE(raiz->navegador()->profundidad(), 2); // over the shell
    }

    void clicDuranteLaDemoEsperaAVolver()
    {
        empezar(QStringLiteral("tok"));
        esperarDentro();
        // Only the Api is released to the root below. Its server stays with this local object, so
        // it keeps answering until the test ends.
        EntornoApi otra(QStringLiteral("otro"));
        otra.servidor.responderApi("GET", "/yo", Guion::json(kYoCliente));
        // The root lets a demonstration Api go by itself once it is left.
        raiz->mostrar(otra.api.release(), false);
        QTRY_VERIFY(raiz->dentro());
        QCOMPARE(raiz->entorno()->avisos(), nullptr);
        // The demonstration's shell is already running, so being inside is not enough to open the
        // page: the click has to wait for the own account.
        notificador_.tocar(QStringLiteral("{\"pago\":3}"));
        QVERIFY(darVueltas(2));
        QVERIFY(abiertas().isEmpty());

        raiz->mostrar(e->api.get(), true);
        QTRY_COMPARE(abiertas(), QStringList{QStringLiteral("PagosPagina")});
    }

    // Usage counting follows the preference of the Api on screen: as it is when shown, and as it changes.
    void usoSigueLaPreferenciaDelApiMostrada()
    {
        // The switch is global, so the test sets its starting value here and puts it back at the
        // end.
        Uso::ponerActivo(true);
        empezar(QStringLiteral("tok"));
        esperarDentro();
        QVERIFY(Uso::activo());
        QVERIFY_BIEN(terminar(e->api->prefs().cambiar([](Preferencias& p) { p.uso = false; })));
        QVERIFY(!Uso::activo());

        EntornoApi otra(QStringLiteral("otro"));
        otra.servidor.responderApi("GET", "/yo", Guion::json(kYoCliente));
        raiz->mostrar(otra.api.release(), false);
        // Checked before the event loop turns: showing an Api applies its preference at once. This
        // second Api has preferences of its own, untouched by the change above.
        QVERIFY(Uso::activo());
        QTRY_VERIFY(raiz->dentro());
        raiz->mostrar(e->api.get(), true);
        QVERIFY(!Uso::activo());
        QTRY_VERIFY(raiz->dentro());
        Uso::ponerActivo(true);
    }

    // A demonstration shares the device's preferences file: the theme and text size chosen in it show
    // on the own account's pages as soon as it is left, not after a restart.
    void volverMuestraLasPreferenciasDelAparato()
    {
        // The theme belongs to the whole application. The guard restores it on every way out,
        // including the early return of a failed check.
        const auto vuelta = qScopeGuard([] { aplicarTema(*qApp, temaKorvela(false), 1.0); });
        empezar(QStringLiteral("tok"));
        QVERIFY_BIEN(terminar(e->api->prefs().cambiar([](Preferencias& p) { p.tema = QStringLiteral("claro"); })));
        esperarDentro();
        QVERIFY(!temaActual().oscuro);
        OpcionesApi o;
        o.cliente = new QNetworkAccessManager;
        o.almacen = std::make_unique<AlmacenMemoria>(QStringLiteral("demo"));
        o.base = e->servidor.base();
        // Sharing the device is what makes both Apis use one preferences file; the session store
        // above stays separate.
        o.dispositivo = e->api->dispositivo();
        auto* demo = new Api(std::move(o));
        QVERIFY_BIEN(terminar(demo->prefs().cargar()));
        raiz->mostrar(demo, false); // the root lets it go once it is left
        QTRY_VERIFY(raiz->dentro());
        QVERIFY_BIEN(terminar(demo->prefs().cambiar([](Preferencias& p) {
            p.tema = QStringLiteral("oscuro");
            p.letra = 1.3;
        })));
        QVERIFY(temaActual().oscuro);

        raiz->mostrar(e->api.get(), true);
        // Polled, because the own Api has to pick up what the demonstration wrote to the file
        // before the theme can follow.
        QTRY_VERIFY(temaActual().oscuro);
        QTRY_COMPARE(escalaTexto(), 1.3);
        // The own Api's values in memory must have changed too, not just the look on screen; a
        // stale copy could be written back over the file later.
        QCOMPARE(e->api->prefs().tema, QStringLiteral("oscuro"));
        QTRY_VERIFY(raiz->dentro());
    }

    // ---- Links from outside

    void enlaceEntrante_data()
    {
        QTest::addColumn<QString>("enlace");
        QTest::addColumn<bool>("atajo");
        // An empty page name means the link must be ignored.
        QTest::addColumn<QString>("pagina");
        QTest::newRow("korvela") << "korvela://peticion/12" << false << "PeticionPagina";
        QTest::newRow("web") << QStringLiteral("https://") + sitio::dominio() + "/panel/avisos" << false << "AvisosPagina";
        QTest::newRow("atajo") << "pagos" << true << "PagosPagina";
        // Same path as the first row but on another host, so it is the host that gets it refused.
        QTest::newRow("ajeno") << "https://ejemplo.com/peticion/12" << false << "";
        QTest::newRow("esquema ajeno") << "mailto:ana@ejemplo.com" << false << "";
    }
    void enlaceEntrante()
    {
        QFETCH(QString, enlace);
        QFETCH(bool, atajo);
        QFETCH(QString, pagina);
        empezar(QStringLiteral("tok"));
        esperarDentro();
        Dispositivo* d = e->api->dispositivo().get();
        if (atajo)
            Q_EMIT d->atajo(enlace);
        else
            Q_EMIT d->enlace(enlace);
        if (pagina.isEmpty()) {
            QVERIFY(darVueltas(2));
            QVERIFY(abiertas().isEmpty());
            // An ignored link must not be left waiting either, or it would open at some later
            // start of the shell.
            QVERIFY(!raiz->destinoPendiente());
        } else {
            QTRY_COMPARE(abiertas(), QStringList{pagina});
        }
    }

    void enlaceAntesDeEntrarEsperaYElMasNuevoGana()
    {
        empezar(std::nullopt);
        QTRY_COMPARE(arriba(), QStringLiteral("EntrarPagina"));
        Dispositivo* d = e->api->dispositivo().get();
        Q_EMIT d->enlace(QStringLiteral("korvela://peticion/1"));
        // There is room for one waiting destination: this link replaces the one before it, and
        // request 1 is not opened after the log-in.
        Q_EMIT d->enlace(QStringLiteral("korvela://avisos"));
        QVERIFY(darVueltas(2));
        QVERIFY(abiertas().isEmpty());
        e->api->usuario = json::en(kYoCliente, "usuario");
        raiz->navegador()->reemplazarTodo(crearPagina(QStringLiteral("Armazon"), e->api.get(), *e->api->usuario));
        QTRY_COMPARE(abiertas(), QStringList{QStringLiteral("AvisosPagina")});
    }

    void sesionCerradaOlvidaElDestino()
    {
        empezar(QStringLiteral("tok"));
        esperarDentro();
        EntornoApi otra(QStringLiteral("otro"));
        otra.servidor.responderApi("GET", "/yo", Guion::json(kYoCliente));
        raiz->mostrar(otra.api.release(), false);
        // Sent while the other Api is on screen, so the destination is held, which gives the
        // closing session something to forget.
        Q_EMIT e->api->dispositivo()->enlace(QStringLiteral("korvela://peticion/4"));
        QVERIFY(raiz->destinoPendiente());
        // The own session ends elsewhere: back to the own account, to the log-in page, nothing opens.
        QVERIFY_BIEN(terminar(e->api->cerrarSesionLocal(true)));
        QCOMPARE(raiz->mostrada(), e->api.get());
        QTRY_COMPARE(arriba(), QStringLiteral("EntrarPagina"));
        QVERIFY(!raiz->destinoPendiente());
        QVERIFY(darVueltas(2));
        QVERIFY(abiertas().isEmpty());
    }

    void dejarVerComoAbreLaFichaDelCliente()
    {
        empezar(QStringLiteral("tok"));
        esperarDentro();
        EntornoApi otra(QStringLiteral("pase"));
        otra.servidor.responderApi("GET", "/yo", Guion::json(kYoCliente));
        // The cuenta_id is what the client card must open with once this Api is left.
        otra.api->verComo = Json{{"persona", "Luis"}, {"cuenta", "Bar Luis"}, {"cuenta_id", 42}};
        // The own user is a team member: only they open client cards.
        e->api->usuario = Json{{"id", 1}, {"rol", "jefe"}, {"puede", {{"dinero", true}}}};
        // The returning shell starts from this reply. Left as empezar set it, it would describe a
        // client again, and no card would open.
        e->servidor.responderApi("GET", "/yo", Guion::json({{"usuario", *e->api->usuario}}));
        raiz->mostrar(otra.api.release(), false);
        QTRY_VERIFY(raiz->dentro());
        raiz->mostrar(e->api.get(), true);
        QTRY_COMPARE(abiertas(), QStringList{QStringLiteral("ClientePagina")});
        QCOMPARE(idAbierta(falsas_->abiertas().constFirst()), qint64(42));
    }

    void segundoArranqueLlegaPorElCanalDeInstancia()
    {
        // The process id keeps two runs of this test on one machine from meeting on the same
        // instance name.
        const QString nombre = QStringLiteral("prueba-raiz-") + QString::number(QCoreApplication::applicationPid());
        InstanciaUnica primera(nombre);
        QVERIFY(primera.reclamar({QStringLiteral("--en-segundo-plano"), QStringLiteral("korvela://avisos")}));
        // Runs before there is any root, so the link has to be kept until one exists. The flag
        // beside it is not a link and opens nothing.
        primera.pasarALaAplicacion({QStringLiteral("--en-segundo-plano"), QStringLiteral("korvela://avisos")});

        // The start's own link waits for the shell.
        empezar(QStringLiteral("tok"));
        // The waiting link may open in the same turn the shell starts.
        QTRY_VERIFY(raiz->dentro());
        QTRY_COMPARE(abiertas(), QStringList{QStringLiteral("AvisosPagina")});
        // The first page is closed and the record emptied so that the next opening can be compared
        // on its own.
        raiz->navegador()->volver();
        falsas_->olvidar();

        InstanciaUnica segunda(nombre);
        // The claim fails because primera holds the name; the arguments travel to it, and the link
        // opens in the root already running.
        QVERIFY(!segunda.reclamar({QStringLiteral("korvela://peticion/7")}));
        QTRY_COMPARE(abiertas(), QStringList{QStringLiteral("PeticionPagina")});
        QCOMPARE(idAbierta(falsas_->abiertas().constFirst()), qint64(7));
    }

    // ---- The lock

    void bloqueoAlEmpezarCubreHastaVerificar()
    {
        empezar(QStringLiteral("tok"), true);
        QVERIFY(raiz->bloqueada());
        auto* bloqueo = qobject_cast<Bloqueo*>(raiz->encima());
        QVERIFY(bloqueo);
        // A disabled widget takes no mouse or keyboard input, and neither do its children, so the
        // covered pages cannot be used from behind the lock.
        QVERIFY(!raiz->navegador()->isEnabled());
        // The prompt opens by itself; a refusal leaves the lock.
        QTRY_COMPARE(verificacion_.abiertas, 1);
        QCOMPARE(verificacion_.motivos, QStringList{QStringLiteral("Desbloquea Korvela")});
        verificacion_.responder(false);
        // The refusal has to be fully handled before the button is pressed, so that the press
        // starts a new request.
        QTRY_VERIFY(!bloqueo->pidiendo());
        QVERIFY(raiz->bloqueada());
        // It must be the same lock widget, not a new one put up after the refusal.
        QCOMPARE(raiz->encima(), static_cast<QWidget*>(bloqueo));

        QTest::mouseClick(bloqueo->findChild<QPushButton*>(QStringLiteral("desbloquear")), Qt::LeftButton);
        QTRY_COMPARE(verificacion_.abiertas, 1);
        verificacion_.responder(true);
        QTRY_VERIFY(!raiz->bloqueada());
        QCOMPARE(raiz->encima(), nullptr);
        QVERIFY(raiz->navegador()->isEnabled());
        // The screens beneath were never closed.
        QTRY_COMPARE(arriba(), QStringLiteral("Armazon"));
    }

    void bloqueoApagadoNoCubre()
    {
        empezar(QStringLiteral("tok"));
        esperarDentro();
        QVERIFY(!raiz->bloqueada());
        QCOMPARE(raiz->encima(), nullptr);
        QCOMPARE(verificacion_.abiertas, 0);
    }

    void volverTrasUnMinutoBloquea_data()
    {
        QTest::addColumn<int>("segundos");
        QTest::addColumn<bool>("bloquea");
        QTest::newRow("30 s") << 30 << false;
        QTest::newRow("61 s") << 61 << true;
    }
    void volverTrasUnMinutoBloquea()
    {
        QFETCH(int, segundos);
        QFETCH(bool, bloquea);
        empezar(QStringLiteral("tok"));
        esperarDentro();
        // Switched on only once inside, so the start itself does not lock and the absence alone
        // decides.
        QVERIFY_BIEN(terminar(e->api->prefs().cambiar([](Preferencias& p) { p.bloqueo = true; })));
        // The root keeps the clock functions until cleanup, after this function has returned, so
        // they share ownership of the values instead of referring to locals.
        auto ahora = std::make_shared<QDateTime>(QDateTime::currentDateTime());
        // In milliseconds, unlike the seconds of the rows: 61 s away takes it from 1000 to 62000,
        // in step with the wall clock.
        auto mono = std::make_shared<qint64>(1000);
        raiz->primerPlano()->ahora = [ahora] { return *ahora; };
        raiz->primerPlano()->monotono = [mono] { return *mono; };
        raiz->hide();
        // The clocks move only after the departure has been noticed; moved earlier, the time away
        // would measure as nothing.
        QTRY_VERIFY(!CicloVida::instancia().enPrimerPlano());
        *ahora = ahora->addSecs(segundos);
        *mono += segundos * 1000;
        raiz->show();
        QTRY_VERIFY(CicloVida::instancia().enPrimerPlano());
        QCOMPARE(raiz->bloqueada(), bloquea);
        QCOMPARE(qobject_cast<Bloqueo*>(raiz->encima()) != nullptr, bloquea);
    }

    void cerrarSesionEnElBloqueoLlevaAEntrar()
    {
        empezar(QStringLiteral("tok"), true);
        // The shell starts beneath the lock, so this holds although the lock covers it.
        esperarDentro();
        // The server cannot be reached: the session ends all the same.
        e->servidor.responderApi("POST", "/salir", Guion::cortado());
        auto* bloqueo = qobject_cast<Bloqueo*>(raiz->encima());
        QVERIFY(bloqueo);
        QTest::mouseClick(bloqueo->findChild<QPushButton*>(QStringLiteral("cerrar-sesion")), Qt::LeftButton);
        QTRY_COMPARE(arriba(), QStringLiteral("EntrarPagina"));
        QVERIFY(!raiz->bloqueada());
        QCOMPARE(raiz->encima(), nullptr);
        // One page deep: the shell was replaced, not left underneath the log-in page where going
        // back would reach it.
        QCOMPARE(raiz->navegador()->profundidad(), 1);
        QVERIFY(raiz->navegador()->isEnabled());
        // The session must be gone from the device as well, although the server was not told.
        QVERIFY(!*terminar(e->api->tieneSesion()).valor);
    }

    // ---- What the shell's start sets

    void atajos_data()
    {
        QTest::addColumn<Json>("usuario");
        QTest::addColumn<QStringList>("tipos");
        QTest::newRow("cliente") << Json{{"rol", "cliente"}} << QStringList{"pedir", "contactos", "avisos", "pagos"};
        // The role is still that of a client; the empleado mark alone takes the payments shortcut
        // away.
        QTest::newRow("empleado") << Json{{"rol", "cliente"}, {"empleado", true}} << QStringList{"pedir", "contactos", "avisos"};
        QTest::newRow("equipo") << Json{{"rol", "jefe"}} << QStringList{"bandeja", "avisos", "contactos"};
    }
    void atajos()
    {
        QFETCH(Json, usuario);
        QFETCH(QStringList, tipos);
        QStringList hay;
        for (const auto& par : atajosDe(usuario))
            hay << par.first;
        // Comparing lists checks the order of the shortcuts as well as which ones there are.
        QCOMPARE(hay, tipos);
    }

    void alEntrarEnciendeLosAvisosYRegistraElAparato()
    {
        empezar(QStringLiteral("tok"));
        e->servidor.responderApi("GET", "/app", Guion::json({{"firebase", {{"proyecto", "k"}}}}));
        e->servidor.responderApi("POST", "/dispositivo", Guion::json({{"ok", true}}));
        esperarDentro();
        QTRY_VERIFY(raiz->avisos()->encendido());
        QVERIFY(raiz->avisos()->firebase() == std::optional<Json>(Json{{"proyecto", "k"}}));
        QTRY_COMPARE(e->servidor.recibidasDe("POST", "/dispositivo").size(), 1);
        // The whole body is compared, so an extra or missing field fails the test too.
        QCOMPARE(e->servidor.recibidasDe("POST", "/dispositivo").constFirst().json(),
                 (Json{{"plataforma", "windows"}, {"version", "1.28.0"}}));
        // The own session ends: the poll stops.
        QVERIFY_BIEN(terminar(e->api->cerrarSesionLocal(true)));
        // Checked without waiting: the polling must be off by the time closing the session has
        // finished.
        QVERIFY(!raiz->avisos()->encendido());
    }
};

QTEST_MAIN(PruebaRaiz)
#include "prueba_raiz.moc"
