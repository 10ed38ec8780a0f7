/*
 * Swaps which Api is on screen and keeps the state that must outlive the swap. `mostrar` releases
 * the previous Api, hooks up the new one and starts its pages; the `alEntrar` hook then opens
 * whatever was waiting and fetches the app information that feeds the notices and the version
 * dialog. Targets that arrive too early wait in `destino_` and `compartido_`. The end of a session
 * goes through `sesionCerrada`, whose outcome depends on whether that Api is shown and whether it
 * is the own one. Waiting tasks hold weak pointers and test them again before using them.
 */
#include "raiz.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "api.h"
#include "avisos_movil.h"
#include "ayudas.h"
#include "ciclo_vida.h"
#include "cola.h"
#include "dispositivo.h"
#include "enlaces.h"
#include "entorno.h"
#include "ganchos.h"
#include "idioma.h"
#include "pantallas/acceso/arranque.h"
#include "pantallas/acceso/bloqueo.h"
#include "pantallas/armazon/compartir.h"
#include "paginas.h"
#include "plataforma/esquema.h"
#include "preferencias.h"
#include "primer_plano.h"
#include "tema.h"
#include "uso.h"
#include "ventana_windows.h"
#include "version.h"
#include "widgets/mensajero.h"
#include "widgets/navegador.h"
#include "widgets/texto.h"
#include "widgets/dialogo.h"

namespace {

// A task that is already finished, for the `alEntrar` hook to return when its Api is no longer the
// shown one.
QCoro::Task<> nada() { co_return; }

// The link that started the program, once the device has it.
QCoro::Task<> enlaceDeArranque(QPointer<KorvelaApp> raiz, std::shared_ptr<Dispositivo> dispositivo)
{
    std::optional<QString> enlace;
    try {
        QCoro::Task<std::optional<QString>> pedido = dispositivo->enlaceInicial();
        enlace = co_await pedido;
    } catch (...) {
        // No link is what a failure means here.
    }
    // The window may have been destroyed during the wait; the device cannot, since the task holds
    // a share of it.
    if (raiz && enlace)
        raiz->enlace(*enlace);
}

// "Cerrar sesión" on the lock: the session ends even when the server cannot be reached.
QCoro::Task<> salirDesdeBloqueo(QPointer<KorvelaApp> raiz, QPointer<Api> api)
{
    if (!raiz || !api)
        co_return;
    // Worked out before the wait: afterwards `api` may already be null and the comparison would be
    // meaningless.
    const bool propia = api == raiz->propia();
    std::exception_ptr fallo;
    try {
        QCoro::Task<void> salida = api->salir();
        co_await salida;
    } catch (...) {
        fallo = std::current_exception();
    }
    if (raiz && propia)
        raiz->aEntrar();
    // Rethrown only after the log-in page has been queued, so the failure still reaches whoever
    // runs the task without holding up the exit.
    if (fallo)
        std::rethrow_exception(fallo);
}

// The version dialog; when the update is mandatory neither Esc nor closing the window dismisses it.
class DialogoVersion : public QDialog {
public:
    DialogoVersion(const AvisoVersion& aviso, QString enlace, QWidget* padre)
        : QDialog(padre), obligatoria_(aviso.obligatoria)
    {
        setObjectName(QStringLiteral("version"));
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(t(aviso.titulo()));
        if (obligatoria_)
            setWindowFlag(Qt::WindowCloseButtonHint, false);
        auto* capas = new QVBoxLayout(this);
        capas->setContentsMargins(24, 24, 24, 16);
        capas->setSpacing(16);
        auto* titulo = new Texto(aviso.titulo(), this);
        titulo->setObjectName(QStringLiteral("titulo"));
        titulo->setFont(fuenteEscalada(titulo->font(), 1.3));
        capas->addWidget(titulo);
        auto* cuerpo = new Texto(aviso.cuerpo(), this);
        cuerpo->setObjectName(QStringLiteral("texto"));
        cuerpo->setWordWrap(true);
        capas->addWidget(cuerpo);
        // The dialog stays open after "Actualizar": the download happens in the browser.
        const BotonesDialogo botones = botonesDialogo(this, {.no = obligatoria_ ? QString() : QStringLiteral("Ahora no"),
                                                             .si = QStringLiteral("Actualizar"),
                                                             .nombreNo = QStringLiteral("ahora-no"),
                                                             .nombreSi = QStringLiteral("actualizar"),
                                                             .cerrar = false});
        if (botones.no)
            connect(botones.no, &QPushButton::clicked, this, &QDialog::reject);
        botones.si->setDefault(true);
        connect(botones.si, &QPushButton::clicked, this, [this, enlace] { lanzar(abrirEnlace(this, enlace)); });
        capas->addWidget(botones.caja);
    }

    // Esc and the "Ahora no" button both end here, so this one test covers them; the window's own
    // close request is handled in `closeEvent`.
    void reject() override
    {
        if (!obligatoria_)
            QDialog::reject();
    }

protected:
    void closeEvent(QCloseEvent* e) override
    {
        if (obligatoria_)
            e->ignore();
        else
            QDialog::closeEvent(e);
    }

private:
    bool obligatoria_;
};

} // namespace

QString AvisoVersion::titulo() const
{
    return obligatoria ? QStringLiteral("Hay que actualizar la app") : QStringLiteral("Hay una versión nueva");
}

QString AvisoVersion::cuerpo() const
{
    // The two-argument `arg` fills both places in one pass, so a "%2" inside `ultima` would stay
    // as text. With `ultima` "2.1" and the app at "2.0" it reads "Ya está la 2.1 (tienes la 2.0)."
    QString texto = obligatoria
                        ? QStringLiteral("Esta versión (%1) ya no es compatible con el servidor.").arg(version::app())
                        : QStringLiteral("Ya está la %1 (tienes la %2).").arg(ultima, version::app());
    if (!novedades.isEmpty())
        texto += QStringLiteral("\n\n") + novedades;
    return texto;
}

std::optional<AvisoVersion> avisoVersion(const Json& info, const QString& versionAvisada)
{
    const Json& windows = json::en(info, "windows");
    if (!windows.is_object())
        return std::nullopt;
    const auto ultima = json::textoSi(windows, "ultima");
    const auto minima = json::textoSi(windows, "minima");
    AvisoVersion aviso;
    aviso.obligatoria = minima && Preferencias::versionAnterior(*minima);
    const bool nueva = ultima && Preferencias::versionAnterior(*ultima);
    // A mandatory notice ignores `versionAvisada` and comes back at each entry; an optional one is
    // dropped once its version was announced, e.g. `ultima` "2.1" with `versionAvisada` "2.1".
    // `*ultima` is read only when `nueva` is true, which implies that it has a value.
    if (!aviso.obligatoria && (!nueva || versionAvisada == *ultima))
        return std::nullopt;
    aviso.ultima = ultima.value_or(QString());
    aviso.url = json::textoSi(windows, "url").value_or(QString());
    aviso.novedades = json::textoSi(info, "novedades").value_or(QString());
    return aviso;
}

// Any `rol` other than "cliente" gets the three `bandeja` entries. A client gets four, or three
// when `empleado` is set, because "pagos" is left out.
QList<QPair<QString, QString>> atajosDe(const Json& usuario)
{
    QList<QPair<QString, QString>> atajos;
    auto poner = [&](const char* tipo, const char* titulo) {
        atajos.append({QString::fromLatin1(tipo), t(QString::fromUtf8(titulo))});
    };
    if (json::texto(usuario, "rol") == QLatin1String("cliente")) {
        poner("pedir", "Pedir un cambio");
        poner("contactos", "Contactos de mi web");
        poner("avisos", "Mis avisos");
        if (!json::verdad(usuario, "empleado"))
            poner("pagos", "Mis pagos");
    } else {
        poner("bandeja", "Bandeja");
        poner("avisos", "Avisos");
        poner("contactos", "Contactos");
    }
    return atajos;
}

KorvelaApp::KorvelaApp(Api* propia, QWidget* padre) : Marco(padre), propia_(propia)
{
    setObjectName(QStringLiteral("raiz"));
    // Read before our own palette is applied, which would hide the system's.
    sistemaOscuro_ = esquema::sistemaOscuro();
    // The outbox timer ticks for the whole run, whatever Api is shown.
    PrimerPlano::Raiz yo;
    // These callbacks read the members at the moment of the call, so `PrimerPlano` follows every
    // change of Api without being told. They capture `this`, so it must not outlive the root.
    yo.dentro = [this] { return dentro_; };
    yo.mostrada = [this] { return mostrada_.data(); };
    yo.propia = [this] { return propia_.data(); };
    yo.bloquear = [this] { bloquear(); };
    yo.hayNavegador = [this] { return navegador() != nullptr; };
    yo.comprobarPago = [this](Api* api) { lanzar(comprobarPago(navegador(), api, std::nullopt)); };
    primerPlano_ = new PrimerPlano(std::move(yo), this);
}

KorvelaApp::~KorvelaApp()
{
    // The window hides while it is destroyed: nothing may answer that pause any more.
    delete primerPlano_;
    primerPlano_ = nullptr;
    if (preparada_)
        CicloVida::instancia().vigilar(nullptr);
    // The hooks capture `this`, and an Api that outlives the window would call into a destroyed
    // object. When both pointers are the same Api it is simply cleared twice.
    for (Api* a : {mostrada_.data(), propia_.data()})
        if (a) {
            a->alEntrar = nullptr;
            a->alSesionCerrada = nullptr;
        }
}

void KorvelaApp::mostrar(Api* api, bool principal)
{
    // Showing the Api that is already on screen does nothing, so its open pages are not thrown
    // away.
    if (!api || api == mostrada_)
        return;
    Api* previa = mostrada_;
    // Leaving a view-as session: the own shell opens the card of the client that was being viewed.
    std::optional<qint64> cuentaVista;
    // Read before `soltar`, which retires the Api that holds it.
    if (previa && previa != propia_ && previa->verComo)
        cuentaVista = json::entero(*previa->verComo, "cuenta_id");
    // Must come before `enganchar`, which overwrites `conPrefs_`: the old connection could no
    // longer be cut, and the previous Api's preferences would go on restyling the app.
    if (previa)
        soltar(previa);
    // Set before `preparar` and `apagarMovil`, which both return early when it is false.
    principal_ = principal;
    enganchar(api);
    dentro_ = false;
    const bool primera = !preparada_;
    if (primera)
        preparar(api);
    entorno()->poner(api, principal_ ? avisos() : nullptr);
    if (principal && api == propia_)
        escucharCompartidos();
    empezar(new Arranque(api));
    // At start the lock covers even the start and log-in pages.
    if (primera && api->prefs().bloqueo && !api->verComo)
        bloquear();
    else if (bloqueada_ && navegador())
        navegador()->setEnabled(false); // the lock stays over the new pages too
    if (previa && api == propia_) {
        // A demonstration writes its preference changes to the device's file: the own account shows
        // them at once, as a new start would.
        lanzar(api->prefs().cargar());
        // The own session ended while another Api was on screen. `sesionCerrada` only raised this
        // flag then, so the pending target, the lock and the device's shortcuts are cleared here.
        if (cerradaFuera_) {
            cerradaFuera_ = false;
            destino_.reset();
            desbloquear();
            apagarMovil();
        } else if (cuentaVista && !destino_) {
            // After viewing the client whose `cuenta_id` is 42, the own shell will open "cliente"
            // 42. A link that is already waiting takes precedence.
            destino_ = Destino(QStringLiteral("cliente"), *cuentaVista);
        }
    }
}

void KorvelaApp::preparar(Api* api)
{
    preparada_ = true;
    // From here on `propia_` is set, which is why `avisos()` can be used below without a null
    // test.
    if (!propia_)
        propia_ = api;
    CicloVida& ciclo = CicloVida::instancia();
    connect(&ciclo, &CicloVida::pausada, primerPlano_, &PrimerPlano::alPausar);
    connect(&ciclo, &CicloVida::reanudada, primerPlano_, &PrimerPlano::alReanudar);
    ciclo.vigilar(this);
    if (!principal_)
        return;
    escucharDispositivo();
    // A click may come before the shell is up: the window is raised at once, while `abrir` keeps
    // the target until it can be opened.
    avisos()->preparar([this](Json datos) {
        VentanaWindows::mostrar();
        abrir(Destino::deAviso(datos));
    });
    VentanaWindows::preparar(propia_);
}

void KorvelaApp::enganchar(Api* api)
{
    // Assigned first because `aplicarPreferencias` reads the preferences through it.
    mostrada_ = api;
    conPrefs_ = connect(&api->prefs(), &Preferencias::cambiado, this, &KorvelaApp::aplicarPreferencias);
    aplicarPreferencias();
    QPointer<Api> esta(api);
    // A late call from an Api that has since been replaced must not mark the new one as entered,
    // so it gets an empty task.
    api->alEntrar = [this, esta]() -> QCoro::Task<> {
        if (esta && esta == mostrada_)
            return alEntrar();
        return nada();
    };
    // Unlike the hook above, this one does not compare with `mostrada_`: the own session can also
    // end while another Api is shown, and `sesionCerrada` has to hear of it.
    api->alSesionCerrada = [this, esta](bool caducada) {
        if (esta)
            sesionCerrada(esta, caducada);
    };
}

void KorvelaApp::soltar(Api* api)
{
    disconnect(conPrefs_);
    // The own Api keeps its hooks while it is off screen, so the end of its session is still
    // noticed.
    if (api == propia_)
        return;
    api->alEntrar = nullptr;
    api->alSesionCerrada = nullptr;
    // A demonstration or view-as Api goes once its last reply has come back.
    api->retirar();
}

void KorvelaApp::aplicarPreferencias()
{
    if (!mostrada_)
        return;
    const Preferencias& p = mostrada_->prefs();
    Uso::ponerActivo(p.uso);
    // Any `tema` other than "oscuro" or "claro" follows the system: "claro" on a dark desktop
    // stays light, an unset one turns dark.
    const bool oscuro = p.tema == QLatin1String("oscuro") || (p.tema != QLatin1String("claro") && sistemaOscuro_);
    // The desktop's own text scale is already in the fonts' DPI: only the preference scales here.
    const double escala = std::clamp(p.letra, 0.8, 2.0);
    // Runs at every preference change, so restyling is skipped when neither the colours nor the
    // scale differ. `temaAplicado_` forces the first pass even if the values already match.
    if (temaAplicado_ && oscuro == temaActual().oscuro && escala == escalaTexto())
        return;
    temaAplicado_ = true;
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        aplicarTema(*app, temaKorvela(oscuro), escala);
}

QCoro::Task<> KorvelaApp::alEntrar()
{
    QPointer<KorvelaApp> vivo(this);
    dentro_ = true;
    if (principal_)
        ponerAtajos();
    if (destino_) {
        const Destino destino = *destino_;
        // Cleared before the timer fires, because `abrir` may store the target again: in a
        // demonstration `mostrada_` is not `propia_`, so it goes back to waiting for the own
        // shell.
        destino_.reset();
        // On the navigator of the shell that has just been built.
        QTimer::singleShot(0, this, [this, destino] { abrir(destino); });
    }
    tomarCompartido();
    if (!principal_)
        co_return;
    QPointer<Api> api = mostrada_;
    QCoro::Task<std::optional<Json>> pedida = api->info();
    const std::optional<Json> info = co_await pedida;
    if (!vivo || !api)
        co_return;
    // Without an answer `firebase_` keeps what an earlier entry left, or nothing after
    // `apagarMovil`, and the notices start with that.
    if (info) {
        const Json& f = json::en(*info, "firebase");
        firebase_ = f.is_object() ? std::optional<Json>(f) : std::nullopt;
        const Json& windows = json::en(*info, "windows");
        if (windows.is_object())
            api->ponerCompras(!json::esFalso(windows, "compras"));
    }
    // Notices are polled whatever the notifications preference says; it only decides what is shown.
    if (AvisosMovil* a = avisos())
        a->encender(firebase_);
    if (info)
        lanzar(version(*info));
    // The Api is passed as a parameter, not captured: the lambda object is gone once this
    // statement ends, while parameters are copied into the coroutine's own frame.
    lanzar([](QPointer<Api> a) -> QCoro::Task<> {
        if (!a)
            co_return;
        try {
            const Json datos = {{"plataforma", "windows"}, {"version", version::app().toStdString()}};
            QCoro::Task<Json> envio = a->post(QStringLiteral("/dispositivo"), datos);
            co_await envio;
        } catch (...) {
            // The registration is retried at the next entry.
        }
    }(api));
}

QCoro::Task<> KorvelaApp::version(Json info)
{
    QPointer<KorvelaApp> vivo(this);
    QPointer<Api> api = mostrada_;
    if (!api)
        co_return;
    const auto aviso = avisoVersion(info, api->prefs().versionAvisada);
    // With the pages hidden nothing is shown or recorded, so the notice can still appear at a
    // later entry.
    if (!aviso || !navegador() || !navegador()->isVisible())
        co_return;
    const QString ultima = aviso->ultima;
    // Recorded before the dialog opens, so an optional notice is not repeated even if the program
    // ends with it still on screen.
    QCoro::Task<> apuntar = api->prefs().cambiar([ultima](Preferencias& p) { p.versionAvisada = ultima; });
    co_await apuntar;
    if (!vivo || !api || !navegador())
        co_return;
    const QString enlace = aviso->url.isEmpty() ? api->base() + QStringLiteral("/app") : aviso->url;
    abrirAvisoVersion(*aviso, enlace, navegador());
}

// `open` returns at once and the dialog deletes itself when closed, so the returned pointer must
// not be kept beyond that.
QDialog* abrirAvisoVersion(const AvisoVersion& aviso, const QString& enlace, QWidget* sobre)
{
    auto* d = new DialogoVersion(aviso, enlace, sobre);
    d->open();
    ajustarDialogo(d);
    return d;
}

void KorvelaApp::aEntrar(std::optional<QString> mensaje)
{
    // The navigator is looked up when the timer fires, since the one present at the call may have
    // been replaced by then.
    QTimer::singleShot(0, this, [this, mensaje] {
        Navegador* nav = navegador();
        if (!nav || !mostrada_)
            return;
        nav->reemplazarTodo(crearPagina(QStringLiteral("EntrarPagina"), mostrada_));
        // Tied to `nav`, so the message is dropped if that navigator goes before its turn.
        if (mensaje)
            QTimer::singleShot(0, nav, [nav, m = *mensaje] { avisar(nav, m); });
    });
}

// Three cases. The own Api off screen sets `cerradaFuera_` and returns to the own account, where
// `mostrar` finishes the job; any other Api off screen is ignored. A shown Api that is not the own
// one just goes back to the own account. The own Api on screen is cleaned up here.
void KorvelaApp::sesionCerrada(Api* api, bool caducada)
{
    if (api != mostrada_) {
        if (api == propia_) {
            cerradaFuera_ = true;
            if (ganchos::volverAMiCuenta)
                ganchos::volverAMiCuenta();
            else
                mostrar(propia_, true);
        }
        return;
    }
    if (api != propia_) {
        if (ganchos::volverAMiCuenta)
            ganchos::volverAMiCuenta();
        else
            mostrar(propia_, true);
        return;
    }
    // Kept before the reset: a session that expires before the shell was entered does not trigger
    // the move to the log-in page here.
    const bool estabaDentro = dentro_;
    dentro_ = false;
    destino_.reset();
    if (bloqueada_)
        desbloquear();
    apagarMovil();
    // A log-out chosen by the user moves to the log-in page from the screen that asked for it.
    if (estabaDentro && caducada)
        aEntrar(QStringLiteral("Tu sesión se ha cerrado. Vuelve a entrar."));
}

void KorvelaApp::ponerAtajos()
{
    Api* api = mostrada_;
    if (!api)
        return;
    lanzar(api->dispositivo()->ponerAtajos(atajosDe(api->usuario.value_or(Json::object()))));
}

void KorvelaApp::apagarMovil()
{
    if (!principal_ || !propia_)
        return;
    firebase_.reset();
    // Uses the member, not `avisos()`, which would create the service just to switch it off.
    if (avisos_)
        avisos_->apagar();
    const std::shared_ptr<Dispositivo>& dispositivo = propia_->dispositivo();
    lanzar(dispositivo->ponerAtajos({}));
    lanzar(dispositivo->ponerWidget(t(QStringLiteral("Entra en la app para ver lo tuyo")), {}));
}

AvisosMovil* KorvelaApp::avisos()
{
    if (!avisos_ && propia_)
        avisos_ = new AvisosMovil(propia_, this);
    return avisos_;
}

// ---- Links, shortcuts and notification clicks

void KorvelaApp::escucharDispositivo()
{
    const std::shared_ptr<Dispositivo>& dispositivo = propia_->dispositivo();
    if (!dispositivo)
        return;
    connect(dispositivo.get(), &Dispositivo::enlace, this, &KorvelaApp::enlace);
    connect(dispositivo.get(), &Dispositivo::atajo, this,
            [this](const QString& tipo) { enlace(QStringLiteral("korvela://") + tipo); });
    lanzar(enlaceDeArranque(this, dispositivo));
}

void KorvelaApp::enlace(const QString& texto)
{
    // A link that is not the app's own is dropped without a word.
    if (const std::optional<Destino> destino = Destino::de(texto))
        abrir(*destino);
}

void KorvelaApp::abrir(const Destino& destino)
{
    Navegador* nav = navegador();
    // `mostrada_` is tested on its own because two null pointers would compare equal.
    if (dentro_ && nav && mostrada_ && mostrada_ == propia_) {
        lanzar(abrirDestino(nav, mostrada_, destino));
        return;
    }
    // The newest replaces any earlier one; the own shell opens it when it starts.
    destino_ = destino;
}

// ---- The lock

void KorvelaApp::bloquear()
{
    // Set even when the cover is already there or no Api is shown yet; the test below keeps a
    // second cover from being stacked on the first.
    bloqueada_ = true;
    if (encima() || !mostrada_)
        return;
    // The check runs on the own account's device services, which every shown Api shares, so the
    // lock outlives a demonstration or view-as Api that goes; the log-out is the shown Api's.
    Api* deQuien = propia_ ? propia_.data() : mostrada_.data();
    // The log-out callback reads `mostrada_` when it is pressed, so it acts on the Api shown at
    // that moment, not on the one shown when the lock came up.
    Bloqueo* b = Bloqueo::cubrir(
        this, deQuien, [this] { desbloquear(); },
        [this] { lanzar(salirDesdeBloqueo(this, mostrada_)); });
    ponerEncima(b);
}

// Undoes both barriers: the cover, and the disabled state that `mostrar` gives to a navigator
// started under the lock.
void KorvelaApp::desbloquear()
{
    bloqueada_ = false;
    ponerEncima(nullptr);
    if (navegador())
        navegador()->setEnabled(true);
}

void KorvelaApp::escucharCompartidos()
{
    // `mostrar` calls this at every return to the own account; without the flag each return would
    // add a connection and one shared item would open several times.
    if (escuchaCompartidos_ || !propia_ || !propia_->dispositivo())
        return;
    escuchaCompartidos_ = true;
    connect(propia_->dispositivo().get(), &Dispositivo::recibido, this, [this](const Compartido& c) { recibir(c); });
    lanzar(compartidoInicial());
}

QCoro::Task<> KorvelaApp::compartidoInicial()
{
    QPointer<KorvelaApp> vivo(this);
    // A copy of the shared pointer, so the device outlives the wait even if the Api goes.
    const std::shared_ptr<Dispositivo> dispositivo = propia_->dispositivo();
    std::optional<Compartido> inicial;
    try {
        QCoro::Task<std::optional<Compartido>> pedido = dispositivo->recibidoInicial();
        inicial = co_await pedido;
    } catch (...) {
        // Nothing came with the start.
    }
    if (vivo && inicial)
        recibir(std::move(*inicial));
}

void KorvelaApp::recibir(Compartido compartido)
{
    Navegador* nav = navegador();
    if (dentro_ && nav && mostrada_ && mostrada_ == propia_) {
        lanzar(abrirCompartido(nav, mostrada_, std::move(compartido)));
        return;
    }
    compartido_ = std::move(compartido);
}

void KorvelaApp::tomarCompartido()
{
    if (!compartido_)
        return;
    // Taken out before the timer runs, since `recibir` stores it again if the own shell is not on
    // screen by then.
    Compartido c = std::move(*compartido_);
    compartido_.reset();
    // The shell that has just started must be on screen first.
    QTimer::singleShot(0, this, [this, c] { recibir(c); });
}
