/*
 * Builds the widgets of one tab from a service's JSON: a status card, an optional help video card
 * and, when the service asks for it, the form that connects the two stores. ServicioPagina::app()
 * hands them back as a list in display order and keeps no state of its own. ConectarTiendas does
 * keep state: elegir() stores a chosen file, pintar() derives button texts and enabled states from
 * it, and enviar() uploads it and then runs the reload callback it was given. Its coroutines can
 * outlive the widget, so they check a QPointer after a wait before touching members.
 */
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "iconos.h"
#include "idioma.h"
#include "pantallas/servicio/piezas_resumen.h"
#include "pantallas/servicio/servicio.h"
#include "pantallas/servicio/servidor.h"
#include "pantallas/servicio/tiendas.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/campos.h"
#include "widgets/botones.h"
#include "widgets/comunes.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"
#include "widgets/lineas_maximas.h"

// The "App" tab: how far the app is, its stores and versions, the help video and the store keys.

QString lineaEstadoApp(const Json& s)
{
    const Json& app = json::mapa(s, "app");
    if (json::verdad(app, "proyecto_creado")) {
        // A project that exists but has a null version shows a dash in place of the number.
        const QString version = json::en(app, "version").is_null() ? QStringLiteral("—") : json::texto(app, "version");
        return t(QStringLiteral("Versión actual: {}"), {version});
    }
    // Reached only when no project has been created, so a finished service with a project still
    // shows its version and not this sentence.
    if (json::texto(s, "estado") == QLatin1String("completada"))
        return t(QStringLiteral("Tu app está entregada. Para mejorarla desde aquí, conecta las tiendas o pídenoslo abajo."));
    return t(QStringLiteral("El proyecto de tu app se está preparando."));
}

// The widgets are created without a parent, so whoever receives the list has to place them in a
// layout or delete them. The order of the list is the order of the tab.
QList<QWidget*> ServicioPagina::app(const Json& s, Recargar recargar)
{
    QList<QWidget*> vistas;
    const Json& app = json::mapa(s, "app");
    const Json& tiendas = json::mapa(app, "tiendas");
    auto* tarjeta = new QFrame;
    tarjeta->setObjectName(QStringLiteral("estado-app"));
    ponerClase(tarjeta, "tarjeta");
    auto* c = new QVBoxLayout(tarjeta);
    c->setContentsMargins(14, 12, 14, 12);
    auto* linea = new Literal(lineaEstadoApp(s));
    linea->setObjectName(QStringLiteral("linea-app"));
    linea->setWordWrap(true);
    c->addWidget(linea);
    // The stores' chips go one under the other where the window or the text size leaves no room.
    auto* chips = new DisposicionFluida(nullptr, 8);
    const bool google = json::verdad(tiendas, "google");
    const bool apple = json::verdad(tiendas, "apple");
    chips->addWidget(new EstadoChip(google ? QStringLiteral("activa") : QStringLiteral("pendiente"),
                                    t(google ? QStringLiteral("Google Play conectado") : QStringLiteral("Google Play sin conectar"))));
    chips->addWidget(new EstadoChip(apple ? QStringLiteral("activa") : QStringLiteral("pendiente"),
                                    t(apple ? QStringLiteral("App Store conectado") : QStringLiteral("App Store sin conectar"))));
    c->addLayout(chips);
    // Numbers the rows from zero, so their object names run version-0, version-1 and so on in the
    // order of the list.
    int i = 0;
    for (const Json& v : json::lista(app, "versiones")) {
        auto* fila = new QWidget;
        fila->setObjectName(QStringLiteral("version-%1").arg(i++));
        auto* f = new QVBoxLayout(fila);
        f->setContentsMargins(0, 4, 0, 4);
        // A null version stands for a test build: with a state of "lista" the title reads "Prueba
        // · lista", while version 1.2 gives "1.2 · lista".
        const QString version = json::en(v, "version").is_null() ? t(QStringLiteral("Prueba")) : json::texto(v, "version");
        auto* titulo = new Literal(version + QStringLiteral(" · ") + json::texto(v, "estado"));
        titulo->setObjectName(QStringLiteral("titulo"));
        f->addWidget(titulo);
        auto* notas = new Literal(json::texto(v, "notas"));
        notas->setObjectName(QStringLiteral("notas"));
        notas->setWordWrap(true);
        ponerClase(notas, "pequeno");
        // At most two lines.
        limitarLineas(notas, 2);
        f->addWidget(notas);
        c->addWidget(fila);
    }
    vistas << tarjeta;
    const Json& video = json::en(s, "video_cuenta_google");
    // Any value that is not an object, null included, leaves the video card out.
    if (video.is_object()) {
        const QString url = json::texto(video, "url");
        // The press comes after this function has returned, so the lambda holds its own copy of
        // the url and no reference into the JSON.
        auto* fila = new Tocable([this, url] { lanzar(abrirEnlace(this, url)); });
        fila->setObjectName(QStringLiteral("video-google"));
        fila->setAccessibleName(t(QStringLiteral("¿Aún no tienes cuenta de Google Play?")));
        ponerClase(fila, "tarjeta");
        auto* h = new QHBoxLayout(fila);
        h->setContentsMargins(14, 10, 14, 10);
        const auto color = [](const QWidget* w) { return w->palette().color(QPalette::WindowText); };
        h->addWidget(new IconoVista(QStringLiteral("play_circle"), 22, color));
        auto* textos = new QVBoxLayout;
        auto* titulo = new Texto(QStringLiteral("¿Aún no tienes cuenta de Google Play?"));
        titulo->setWordWrap(true);
        textos->addWidget(titulo);
        auto* sub = new Texto;
        sub->ponerTexto(QStringLiteral("Mira cómo crearla paso a paso (vídeo de {} min)"), {json::texto(video, "duracion")});
        sub->setWordWrap(true);
        ponerClase(sub, "pequeno");
        textos->addWidget(sub);
        h->addLayout(textos, 1);
        h->addWidget(new IconoVista(QStringLiteral("open_in_new"), 18, color));
        vistas << fila;
    }
    if (json::verdad(s, "conectar_tiendas")) {
        vistas << new Titulo(QStringLiteral("Conectar las tiendas"));
        // The page's reload is passed on as the form's callback, which enviar() runs after a
        // successful connection.
        vistas << new ConectarTiendas(api_, id_, recargar);
    }
    return vistas;
}

// Builds two folding sections, one per store, and keeps pointers to the widgets that change later.
// The file buttons start without text and the send buttons without their final state, so the
// closing pintar() is what completes them. It must stay last, because it dereferences all four
// buttons.
ConectarTiendas::ConectarTiendas(Api* api, qint64 servicio, Despues despues, QWidget* padre)
    : QFrame(padre), api_(api), servicio_(servicio), despues_(std::move(despues))
{
    setObjectName(QStringLiteral("conectar-tiendas"));
    auto* c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(8);
    // Read as UTF-8 because the hints contain accents and arrows, unlike the plain ASCII labels of
    // the Apple fields below.
    const auto pista = [](Plegable* p, const char* texto) {
        auto* l = new Texto(QString::fromUtf8(texto));
        l->setWordWrap(true);
        ponerClase(l, "pequeno");
        p->cuerpo()->addWidget(l);
    };
    const auto botonArchivo = [this](Plegable* p, bool google) {
        auto* b = new QPushButton(icono(QStringLiteral("attach_file"), rolIconoBoton("contorno")), QString());
        b->setObjectName(google ? QStringLiteral("archivo-google") : QStringLiteral("archivo-apple"));
        ponerClase(b, "contorno");
        // The flag decides which of the two stored files elegir() replaces, so both stores share
        // one chooser routine.
        connect(b, &QPushButton::clicked, this, [this, google] { lanzar(elegir(google)); });
        p->cuerpo()->addWidget(b, 0, Qt::AlignLeft);
        return b;
    };

    auto* googlePlay = new Plegable(QStringLiteral("android"), QStringLiteral("Google Play"));
    googlePlay->setObjectName(QStringLiteral("tienda-google"));
    pista(googlePlay, "El archivo JSON de la cuenta de servicio de tu Google Play Console.");
    archivoGoogle_ = botonArchivo(googlePlay, true);
    // The button receives the task that enviar() returns, which lets it know how long the sending
    // lasts; pintar() asks it through esperando().
    conectarGoogle_ = new BotonEspera(QStringLiteral("Conectar Google Play"), [this] { return enviar(true); });
    conectarGoogle_->setObjectName(QStringLiteral("conectar-google"));
    googlePlay->cuerpo()->addWidget(conectarGoogle_, 0, Qt::AlignRight);
    c->addWidget(googlePlay);

    auto* appStore = new Plegable(QStringLiteral("phone_iphone"), QStringLiteral("App Store"));
    appStore->setObjectName(QStringLiteral("tienda-apple"));
    pista(appStore, "De App Store Connect → Usuarios y acceso → Integraciones → Claves.");
    const auto campo = [appStore](const char* etiqueta, const char* nombre) {
        auto* e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(nombre));
        conEtiqueta(e, QString::fromLatin1(etiqueta), {}, false); // sin traducir
        appStore->cuerpo()->addWidget(e);
        return e;
    };
    issuer_ = campo("Issuer ID", "issuer-id");
    key_ = campo("Key ID", "key-id");
    archivoApple_ = botonArchivo(appStore, false);
    conectarApple_ = new BotonEspera(QStringLiteral("Conectar App Store"), [this] { return enviar(false); });
    conectarApple_->setObjectName(QStringLiteral("conectar-apple"));
    appStore->cuerpo()->addWidget(conectarApple_, 0, Qt::AlignRight);
    c->addWidget(appStore);
    pintar();
}

// Brings the four buttons in line with the stored files. Call it after each change to cuenta_ or
// clave_, since nothing else refreshes them.
void ConectarTiendas::pintar()
{
    archivoGoogle_->setText(cuenta_ ? cuenta_->nombre : t(QStringLiteral("Elegir el archivo")));
    archivoApple_->setText(clave_ ? clave_->nombre : t(QStringLiteral("Elegir el archivo .p8")));
    // Two conditions must hold: a file has been chosen and no sending is under way. Choosing
    // another file during an upload therefore changes the file button's text but does not enable
    // the send button.
    conectarGoogle_->setEnabled(cuenta_.has_value() && !conectarGoogle_->esperando());
    conectarApple_->setEnabled(clave_.has_value() && !conectarApple_->esperando());
}

// Opens the device's file chooser and remembers the first file picked for the given store; further
// files in the same selection are ignored. Nothing is uploaded here, that waits for enviar().
QCoro::Task<> ConectarTiendas::elegir(bool google)
{
    QPointer<ConectarTiendas> vivo(this);
    if (!api_)
        co_return;
    QList<Adjunto> elegidos;
    try {
        auto eleccion = api_->dispositivo()->archivos();
        elegidos = co_await eleccion;
    } catch (...) {
        // The chooser may have stayed open while the page went away, so the error is shown only if
        // this widget still exists and is still mounted.
        if (vivo && montada(this))
            avisar(this, std::current_exception());
        co_return;
    }
    // A cancelled chooser keeps the earlier choice.
    if (!vivo || !montada(this) || elegidos.isEmpty())
        co_return;
    (google ? cuenta_ : clave_) = elegidos.first();
    pintar();
}

QCoro::Task<> ConectarTiendas::enviar(bool google)
{
    QPointer<ConectarTiendas> vivo(this);
    // A copy held by the coroutine for the whole upload, so a different file chosen meanwhile
    // waits for the next sending instead of replacing this one.
    const std::optional<Adjunto> archivo = google ? cuenta_ : clave_;
    if (!api_ || !archivo)
        co_return;
    // The two Apple fields are read here, before the first wait, while the widget is known to
    // exist.
    auto subida = google ? servicio::tiendaGoogle(*api_, servicio_, *archivo)
                         : servicio::tiendaApple(*api_, servicio_, issuer_->text(), key_->text(), *archivo);
    auto intento = intentar(this, std::move(subida), QStringLiteral("Conectado. Las credenciales se guardan cifradas."));
    const std::optional<Json> r = co_await intento;
    // An empty result means the connection did not succeed: the form stays as it is, with its
    // chosen file, and no reload runs.
    if (!r || !vivo)
        co_return;
    // The reload may rebuild the tab and destroy this widget while it is still running. The local
    // copy keeps the callable alive until the wait ends, which the member could not.
    Despues despues = despues_;
    if (despues) {
        auto recarga = despues();
        co_await recarga;
    }
}
