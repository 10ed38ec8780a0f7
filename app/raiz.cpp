#include "raiz.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "cola.h"
#include "entorno.h"
#include "ganchos.h"
#include "idioma.h"
#include "pantallas/arranque.h"
#include "pantallas/compartir.h"
#include "paginas.h"
#include "plataforma/esquema.h"
#include "preferencias.h"
#include "tema.h"
#include "version.h"
#include "widgets/mensajero.h"
#include "widgets/navegador.h"
#include "widgets/texto.h"

namespace {

QCoro::Task<> nada() { co_return; }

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
        QFont f = titulo->font();
        f.setPointSizeF(f.pointSizeF() * 1.3);
        titulo->setFont(f);
        capas->addWidget(titulo);
        auto* cuerpo = new Texto(aviso.cuerpo(), this);
        cuerpo->setObjectName(QStringLiteral("texto"));
        cuerpo->setWordWrap(true);
        capas->addWidget(cuerpo);
        auto* botones = new QDialogButtonBox(this);
        if (!obligatoria_) {
            auto* ahoraNo = new QPushButton(t(QStringLiteral("Ahora no")), this);
            ahoraNo->setObjectName(QStringLiteral("ahora-no"));
            ponerClase(ahoraNo, "texto");
            ahoraNo->setAutoDefault(false);
            connect(ahoraNo, &QPushButton::clicked, this, &QDialog::reject);
            botones->addButton(ahoraNo, QDialogButtonBox::RejectRole);
        }
        auto* actualizar = new QPushButton(t(QStringLiteral("Actualizar")), this);
        actualizar->setObjectName(QStringLiteral("actualizar"));
        actualizar->setDefault(true);
        // The dialog stays open: the download happens in the browser.
        connect(actualizar, &QPushButton::clicked, this, [this, enlace] { lanzar(abrirEnlace(this, enlace)); });
        botones->addButton(actualizar, QDialogButtonBox::ActionRole);
        capas->addWidget(botones);
    }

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
    if (!aviso.obligatoria && (!nueva || versionAvisada == *ultima))
        return std::nullopt;
    aviso.ultima = ultima.value_or(QString());
    aviso.url = json::textoSi(windows, "url").value_or(QString());
    aviso.novedades = json::textoSi(info, "novedades").value_or(QString());
    return aviso;
}

KorvelaApp::KorvelaApp(Api* propia, QWidget* padre) : Marco(padre), propia_(propia)
{
    setObjectName(QStringLiteral("raiz"));
    // Read before our own palette is applied, which would hide the system's.
    sistemaOscuro_ = esquema::sistemaOscuro();
    relojCola_.setInterval(kCadaCola);
    connect(&relojCola_, &QTimer::timeout, this, [this] {
        if (dentro_ && mostrada_ && mostrada_->cola().porMandar() > 0)
            lanzar(mostrada_->mandarCola());
    });
    relojCola_.start();
}

KorvelaApp::~KorvelaApp()
{
    for (Api* a : {static_cast<Api*>(mostrada_), propia_})
        if (a) {
            a->alEntrar = nullptr;
            a->alSesionCerrada = nullptr;
        }
}

void KorvelaApp::mostrar(Api* api, bool principal)
{
    if (api == mostrada_)
        return;
    Api* previa = mostrada_;
    if (previa)
        soltar(previa);
    principal_ = principal;
    enganchar(api);
    dentro_ = false;
    if (principal && api == propia_)
        escucharCompartidos();
    entorno()->poner(api, nullptr);
    empezar(new Arranque(api));
    if (previa && api == propia_ && cerradaFuera_) {
        cerradaFuera_ = false;
        apagarMovil();
    }
}

void KorvelaApp::enganchar(Api* api)
{
    mostrada_ = api;
    conPrefs_ = connect(&api->prefs(), &Preferencias::cambiado, this, &KorvelaApp::aplicarPreferencias);
    aplicarPreferencias();
    QPointer<Api> esta(api);
    api->alEntrar = [this, esta]() -> QCoro::Task<> {
        if (esta && esta == mostrada_)
            return alEntrar();
        return nada();
    };
    api->alSesionCerrada = [this, esta](bool caducada) {
        if (esta)
            sesionCerrada(esta, caducada);
    };
}

void KorvelaApp::soltar(Api* api)
{
    disconnect(conPrefs_);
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
    const bool oscuro = p.tema == QLatin1String("oscuro") || (p.tema != QLatin1String("claro") && sistemaOscuro_);
    // The desktop's own text scale is already in the fonts' DPI: only the preference scales here.
    const double escala = std::clamp(p.letra, 0.8, 2.0);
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
    tomarCompartido();
    if (!principal_)
        co_return;
    QPointer<Api> api = mostrada_;
    const std::optional<Json> info = co_await api->info();
    if (!vivo || !api)
        co_return;
    if (info) {
        const Json& f = json::en(*info, "firebase");
        firebase_ = f.is_object() ? std::optional<Json>(f) : std::nullopt;
        const Json& windows = json::en(*info, "windows");
        if (windows.is_object())
            api->ponerCompras(!json::esFalso(windows, "compras"));
        lanzar(version(*info));
    }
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
    Api* api = mostrada_;
    if (!api)
        co_return;
    const auto aviso = avisoVersion(info, api->prefs().versionAvisada);
    if (!aviso || !navegador() || !navegador()->isVisible())
        co_return;
    const QString ultima = aviso->ultima;
    QCoro::Task<> apuntar = api->prefs().cambiar([ultima](Preferencias& p) { p.versionAvisada = ultima; });
    co_await apuntar;
    if (!vivo || !navegador())
        co_return;
    const QString enlace = aviso->url.isEmpty() ? api->base() + QStringLiteral("/app") : aviso->url;
    auto* d = new DialogoVersion(*aviso, enlace, navegador());
    d->open();
}

void KorvelaApp::aEntrar(std::optional<QString> mensaje)
{
    QTimer::singleShot(0, this, [this, mensaje] {
        Navegador* nav = navegador();
        if (!nav || !mostrada_)
            return;
        nav->reemplazarTodo(crearPagina(QStringLiteral("EntrarPagina"), mostrada_));
        if (mensaje)
            QTimer::singleShot(0, nav, [nav, m = *mensaje] { avisar(nav, m); });
    });
}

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
    const bool estabaDentro = dentro_;
    dentro_ = false;
    apagarMovil();
    // A log-out chosen by the user moves to the log-in page from the screen that asked for it.
    if (estabaDentro && caducada)
        aEntrar(QStringLiteral("Tu sesión se ha cerrado. Vuelve a entrar."));
}

void KorvelaApp::apagarMovil()
{
    if (!principal_)
        return;
    firebase_.reset();
}

void KorvelaApp::escucharCompartidos()
{
    if (escuchaCompartidos_ || !propia_ || !propia_->dispositivo())
        return;
    escuchaCompartidos_ = true;
    connect(propia_->dispositivo().get(), &Dispositivo::recibido, this, [this](const Compartido& c) { recibir(c); });
    lanzar(compartidoInicial());
}

QCoro::Task<> KorvelaApp::compartidoInicial()
{
    QPointer<KorvelaApp> vivo(this);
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
    Compartido c = std::move(*compartido_);
    compartido_.reset();
    // The shell that has just started must be on screen first.
    QTimer::singleShot(0, this, [this, c] { recibir(c); });
}
