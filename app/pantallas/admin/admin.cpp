/*
 * Sends administration writes, asking the person to confirm when the server demands it, and builds
 * a page that offers a link as a QR code, through WhatsApp or as copied text. A write goes out
 * once as given; if it is refused with a request to confirm and the person agrees, it goes out a
 * second time with the confirmation added. As the screen may vanish during any wait, notices and
 * questions depend on its still being mounted, while a successful answer is returned regardless.
 */
#include "pantallas/admin/admin.h"

#include <QPushButton>

#include "api.h"
#include "ayudas.h"
#include "iconos.h"
#include "plataforma/portapapeles.h"
#include "tema.h"
#include "widgets/alto_al_menos.h"
#include "widgets/comunes.h"
#include "widgets/qr.h"

namespace {

// The server's own message wins; a null one falls back to a plain "saved".
QString mensajeGuardadoAdmin(const Json& respuesta)
{
    const Json& m = json::en(respuesta, "message");
    return m.is_null() ? QStringLiteral("Guardado.") : json::comoTexto(m);
}

// A widget can be alive and yet no longer on screen, so both are tested. The null test must come
// first.
bool sigueAhiAdmin(const QPointer<QWidget>& vista) { return vista && montada(vista); }

// The device comes as a shared pointer by value: the coroutine's frame holds its own copy, which
// keeps the device alive until the sharing ends. The same holds for sharing a file below.
QCoro::Task<> compartirTextoAdmin(std::shared_ptr<Dispositivo> d, QString texto)
{
    QCoro::Task<void> hecho = d->compartirTexto(texto);
    co_await std::move(hecho);
}

QCoro::Task<> compartirArchivoAdmin(std::shared_ptr<Dispositivo> d, QString nombre, QByteArray png, QString texto)
{
    QCoro::Task<void> hecho = d->compartirArchivo(nombre, png, texto);
    co_await std::move(hecho);
}

} // namespace

// Both catch blocks only record what happened, because C++ does not allow co_await inside a
// handler and the question has to be awaited. Exactly one of rechazo and otro is set when control
// gets past the first attempt.
QCoro::Task<std::optional<Json>> guardarConfirmando(QWidget* contexto, QPointer<Api> api, QString ruta, Json cuerpo, bool peligro)
{
    QPointer<QWidget> vista(contexto);
    if (!api)
        co_return std::nullopt;
    std::optional<ApiError> rechazo;
    std::exception_ptr otro;
    try {
        QCoro::Task<Json> envio = api->post(ruta, cuerpo);
        Json r = co_await std::move(envio);
        if (sigueAhiAdmin(vista))
            avisar(vista, mensajeGuardadoAdmin(r));
        co_return r;
    } catch (const ApiError& e) {
        rechazo = e;
    } catch (...) {
        otro = std::current_exception();
    }
    // With the screen gone there is nobody to ask, so the refused write is dropped.
    if (!sigueAhiAdmin(vista))
        co_return std::nullopt;
    // The order matters: rechazo is empty when otro is set, and the short circuit keeps it from
    // being dereferenced then.
    if (otro || !json::verdad(rechazo->datos, "confirmar")) {
        avisar(vista, otro ? otro : std::make_exception_ptr(*rechazo));
        co_return std::nullopt;
    }

    QCoro::Task<bool> pregunta =
        confirmar(vista, QStringLiteral("Confirmar"), rechazo->mensaje,
                  {.si = QStringLiteral("Sí, hacerlo"), .no = QStringLiteral("Cancelar"), .peligro = peligro});
    const bool si = co_await std::move(pregunta);
    // The question can stay open for a long time, so the screen and the Api are both checked again
    // before anything is resent.
    if (!si || !sigueAhiAdmin(vista) || !api)
        co_return std::nullopt;

    // The caller's map stays as it was: the resend carries a copy.
    Json copia = cuerpo;
    copia["confirmar"] = true;
    try {
        QCoro::Task<Json> otraVez = api->post(ruta, std::move(copia));
        Json r = co_await std::move(otraVez);
        if (sigueAhiAdmin(vista))
            avisar(vista, mensajeGuardadoAdmin(r));
        co_return r;
    } catch (...) {
        // The same variable is reused: it was null until now, since a set one returned above.
        otro = std::current_exception();
    }
    // A second request to confirm is an ordinary error.
    if (sigueAhiAdmin(vista))
        avisar(vista, otro);
    co_return std::nullopt;
}

EnlaceAdminPagina::EnlaceAdminPagina(Api* api, const QString& titulo, const QString& enlace, const QString& mensaje,
                                     const std::optional<QString>& whatsapp, const QString& nota, QWidget* padre)
    : Pagina(titulo, padre), api_(api), mensaje_(mensaje), whatsapp_(whatsapp)
{
    setObjectName(QStringLiteral("EnlaceAdminPagina"));
    auto* lista = new Lista;
    lista->columna()->setSpacing(12);

    auto* qr = new QrGrande(enlace, QStringLiteral("Que lo escanee o mándaselo"), nota, mensaje);
    qr->setObjectName(QStringLiteral("admin-enlace-qr"));
    // The handlers below capture guarded pointers, which turn null if the Api or the page is
    // destroyed first.
    QPointer<Api> a(api);
    QPointer<EnlaceAdminPagina> vivo(this);
    connect(qr, &QrGrande::compartirTexto, this, [a](const QString& texto) {
        if (a && a->dispositivo())
            lanzar(compartirTextoAdmin(a->dispositivo(), texto));
    });
    // The page is needed here as the context for intentar, hence the extra test of vivo.
    connect(qr, &QrGrande::compartirArchivo, this, [a, vivo](const QString& nombre, const QByteArray& png, const QString& texto) {
        if (a && a->dispositivo() && vivo)
            lanzar(intentar(vivo, compartirArchivoAdmin(a->dispositivo(), nombre, png, texto)));
    });
    connect(qr, &QrGrande::avisar, this, [this](const QString& m) { avisar(this, m); });
    lista->anadir(qr);

    // Without a non-empty value there is no button, so mandarWhatsapp is not reached from this
    // page with nothing to open.
    if (whatsapp_ && !whatsapp_->isEmpty()) {
        auto* wa = new QPushButton(icono(QStringLiteral("chat"), rolIconoBoton(nullptr)), t(QStringLiteral("Mandarlo por WhatsApp")));
        wa->setObjectName(QStringLiteral("admin-enlace-whatsapp"));
        altoAlMenos(wa, 44);
        connect(wa, &QPushButton::clicked, this, [this] { lanzar(mandarWhatsapp()); });
        lista->anadir(wa);
    }
    auto* copiar = new QPushButton(icono(QStringLiteral("content_copy"), rolIconoBoton(nullptr)), t(QStringLiteral("Copiar el mensaje")));
    copiar->setObjectName(QStringLiteral("admin-enlace-copiar"));
    altoAlMenos(copiar, 44);
    ponerClase(copiar, "contorno");
    connect(copiar, &QPushButton::clicked, this, [this] { copiarMensaje(); });
    lista->anadir(copiar);
    lista->columna()->addStretch(1);
    ponerContenido(lista);
}

QCoro::Task<> EnlaceAdminPagina::mandarWhatsapp()
{
    QCoro::Task<> abierto = abrirEnlace(this, whatsappCon(whatsapp_.value_or(QString()), mensaje_));
    co_await std::move(abierto);
}

// Copies the message given to the constructor, not the bare link. The copy is made in any case;
// only the notice needs the page on screen.
void EnlaceAdminPagina::copiarMensaje()
{
    Portapapeles::actual().copiar(mensaje_);
    if (montada(this))
        avisar(this, QStringLiteral("Copiado."));
}
