/*
 * Shows the business's Google reviews link as a QR, a message and a poster, and lets the owner set
 * or change it. The loader reads the business's record and `construir` turns it into a notice, an
 * invitation to add the link, or the full page. `poner` asks for the link, writes it and reloads
 * the same loader, so what appears afterwards is built from the server's answer and not from the
 * typed text.
 */
#include "pantallas/reservas/resenas.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/reservas/ficha.h"
#include "pantallas/reservas/piezas.h"
#include "pantallas/reservas/servidor.h"
#include "tareas.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/qr.h"
#include "widgets/qr_sesion.h"

namespace reservas {

QString mensajeResena(const Json& ficha)
{
    // A missing name gives «¡Gracias por venir a nuestro negocio!…». The link goes last and is not
    // checked here; `construir` asks for the message only once it knows there is one.
    const std::optional<QString> nombre = json::textoSi(json::mapa(ficha, "datos"), "nombre");
    // The customer reads this message as the business sends it: every fixed word stays in Spanish, the
    // stand-in for a missing name too, so one message never mixes two languages.
    return QStringLiteral("¡Gracias por venir a ") // sin traducir
        + (nombre ? *nombre : QStringLiteral("nuestro negocio")) // sin traducir
        + QStringLiteral("! Si te ha gustado, ¿nos dejas una reseña? Se tarda menos de un minuto: ") // sin traducir
        + json::texto(ficha, "resenas_url");
}

} // namespace reservas

namespace {

// Ties the page's name to the function that makes it, so other screens can open it by name without
// including its header. The account comes from the `cuenta` argument.
const RegistroPagina registroResenasPagina(QStringLiteral("ResenasPagina"), [](Api* api, const Json&, const Json& args) -> Pagina* {
    return new ResenasPagina(api, json::entero(args, "cuenta"));
});

} // namespace

ResenasPagina::ResenasPagina(Api* api, std::optional<qint64> cuenta, QWidget* padre)
    : Pagina(QStringLiteral("Reseñas de Google"), padre), api_(api), cuenta_(cuenta)
{
    setObjectName(QStringLiteral("ResenasPagina"));
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    cargador_ = new Cargador([api, cuenta] { return reservas::cargarFicha(*api, cuenta); },
                             [this](Cargador*, const Json& ficha) { return construir(ficha); }, contenido());
    capas->addWidget(cargador_);
}

QWidget* ResenasPagina::construir(const Json& ficha)
{
    // This has to come before the link check: otherwise a server without the feature would lead
    // the user to type a link.
    if (json::esFalso(ficha, "disponible"))
        return new Vacio(QStringLiteral("Se activa al actualizar el servidor."), QStringLiteral("hourglass_empty"));
    // `actual` is the saved value that the edit box starts from, while `resenas_url` is what the
    // QR and the message carry. They are separate fields of the answer.
    const QString actual = json::texto(json::mapa(ficha, "datos"), "resenas");
    const std::optional<QString> url = json::textoSi(ficha, "resenas_url");
    if (!url) {
        QPushButton* poner = reservas::botonReservas(QStringLiteral("poner-enlace"), QStringLiteral("Poner mi enlace"), {});
        // `this->` is needed because the local button is also called `poner` and hides the method.
        connect(poner, &QPushButton::clicked, this, [this, actual] { lanzar(this->poner(actual)); });
        return new Vacio(QStringLiteral("Pon tu enlace de reseñas de Google y te preparamos el QR, el mensaje y el cartel."),
                         QStringLiteral("star"), poner);
    }
    const QString mensaje = reservas::mensajeResena(ficha);
    auto* lista = reservas::listaReservas(12);
    auto* qr = new QrGrande(*url, QStringLiteral("Déjanos tu reseña"), QStringLiteral("Enséñalo al cobrar o imprímelo para el mostrador."),
                            mensaje);
    qr->setObjectName(QStringLiteral("qr-resenas"));
    conectarQr(qr, this, api_);
    lista->anadir(qr);
    QPushButton* whatsapp = reservas::botonReservas(QStringLiteral("whatsapp"), QStringLiteral("Pedirla por WhatsApp"), QStringLiteral("chat"));
    connect(whatsapp, &QPushButton::clicked, this, [this, mensaje] { lanzar(abrirEnlace(this, whatsappCon({}, mensaje))); });
    lista->anadir(whatsapp);
    QPushButton* cartel = reservas::botonReservas(QStringLiteral("cartel"), QStringLiteral("Cartel con QR para imprimir"),
                                                  QStringLiteral("print"), "contorno");
    const QString enlaceCartel = json::texto(ficha, "cartel_url");
    connect(cartel, &QPushButton::clicked, this, [this, enlaceCartel] { lanzar(abrirEnlace(this, enlaceCartel)); });
    lista->anadir(cartel);
    // A missing count is shown as 0.
    auto* clics = new Cifra(QStringLiteral("Han abierto el enlace"),
                            QString::number(json::truncado(ficha, "resenas_clics_30").value_or(0)), QStringLiteral("en 30 días"));
    clics->setObjectName(QStringLiteral("clics"));
    lista->anadir(new Rejilla({clics}));
    QPushButton* cambiar = reservas::botonReservas(QStringLiteral("cambiar-enlace"), QStringLiteral("Cambiar el enlace"), {}, "texto");
    connect(cambiar, &QPushButton::clicked, this, [this, actual] { lanzar(poner(actual)); });
    lista->anadir(cambiar);
    return lista;
}

// Asks for the link, saves it without surrounding spaces and reloads. Getting no value from the
// dialog ends it with nothing written. `actual` is taken by value because the coroutine goes on
// after its caller has returned.
QCoro::Task<> ResenasPagina::poner(QString actual)
{
    // The page can be closed while the dialog or the write is pending, so after a wait it is
    // reached through `vivo` and not through `this`.
    QPointer<ResenasPagina> vivo(this);
    OpcionesTexto op;
    op.etiqueta = QStringLiteral("Pégalo aquí");
    op.inicial = actual;
    op.teclado = Teclado::Url;
    op.ayuda = QStringLiteral("En Google Maps, abre tu negocio → Reseñas → Conseguir más reseñas → copia el enlace.");
    QCoro::Task<std::optional<QString>> pedido = pedirTexto(this, QStringLiteral("Tu enlace de reseñas"), op);
    const std::optional<QString> enlace = co_await pedido;
    if (!enlace || !vivo || !montada(vivo) || !vivo->api_)
        co_return;
    QCoro::Task<Json> envio = reservas::escribirFicha(*vivo->api_, vivo->cuenta_, Json{{"resenas", json::s(enlace->trimmed())}});
    QCoro::Task<std::optional<Json>> intento = intentar(vivo, std::move(envio), QStringLiteral("Guardado."));
    const std::optional<Json> r = co_await intento;
    // An empty `r` means the write did not go through, and the page then stays as it was.
    if (vivo && r && vivo->cargador_)
        lanzar(vivo->cargador_->recargar());
}
