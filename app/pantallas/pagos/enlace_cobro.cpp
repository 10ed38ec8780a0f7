/*
 * Shows one payment's amount, QR code and link, and polls the server until the payment is made.
 * The loader takes its data from cargar() and draws it with construir(), while a timer runs tic(),
 * which starts consultar(). Two members join both paths: datos_ keeps the link's answer, and
 * pagado_ makes the next construir() draw the paid card in place of the QR code. Once the payment
 * is seen, the timer stops and the Api is told to refresh.
 */
#include "pantallas/pagos/enlace_cobro.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "formato.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/pagos/piezas.h"
#include "pantallas/pagos/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/qr.h"
#include "widgets/texto.h"

// A caller that already has the server's answer, such as CobrarPagina::crear(), passes it in
// `datos` and spares a request. Anything but a Json object is dropped, and the first load then
// asks for the link by `pago`.
EnlaceCobro::EnlaceCobro(Api* api, qint64 pago, std::optional<Json> datos, QWidget* padre)
    : Pagina(QStringLiteral("Cobro"), padre), api_(api), pago_(pago)
{
    setObjectName(QStringLiteral("EnlaceCobro"));
    if (datos && datos->is_object())
        datos_ = std::move(datos);
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    cargador_ = new Cargador([this] { return cargar(); }, [this](Cargador*, const Json& d) { return construir(d); }, contenido());
    capas->addWidget(cargador_);
    // Counted from the opening, whether or not the link has loaded.
    sondeo_ = new QTimer(this);
    sondeo_->setInterval(kCadaMs);
    connect(sondeo_, &QTimer::timeout, this, &EnlaceCobro::tic);
    sondeo_->start();
}

QCoro::Task<Json> EnlaceCobro::cargar()
{
    // The link is asked for only until one answer has come; later loads show the same data.
    if (datos_)
        co_return Json(*datos_);
    QPointer<EnlaceCobro> vivo(this);
    QPointer<Api> api = api_;
    // This empty object is not stored in datos_, so it does not pass for the link's answer in a
    // later load.
    if (!api)
        co_return Json::object();
    QCoro::Task<Json> pedido = pagos::enlaceCobro(*api, pago_);
    Json r = co_await std::move(pedido);
    // Two loads may overlap while the request is out: the first answer to arrive is kept. If the
    // request throws, this is not reached and a later load asks again.
    if (vivo && !datos_)
        datos_ = r;
    co_return r;
}

QWidget* EnlaceCobro::construir(const Json& d)
{
    auto* lista = new Lista;
    lista->columna()->setSpacing(12);
    lista->widget()->setMaximumWidth(560);
    lista->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    QLabel* importe = rotulo(euros(json::en(d, "importe")), false, 40, QFont::Black);
    importe->setObjectName(QStringLiteral("enlace-importe"));
    importe->setAlignment(Qt::AlignHCenter);
    lista->anadir(importe);
    QLabel* nombre = rotulo(json::texto(d, "nombre"), false, 15);
    nombre->setObjectName(QStringLiteral("enlace-nombre"));
    nombre->setAlignment(Qt::AlignHCenter);
    lista->anadir(nombre);

    // The paid form returns early, without the QR code, the sharing or the WhatsApp button, so the
    // page no longer offers a payment already made.
    if (pagado_) {
        auto* tarjeta = new QFrame;
        tarjeta->setObjectName(QStringLiteral("enlace-pagado"));
        ponerClase(tarjeta, "tarjeta");
        const QColor verde(Colores::verde);
        // The tint of the card over the theme's card colour.
        ponerEstiloTema(tarjeta, [verde](bool oscuro) {
            return QStringLiteral("background-color: %1;").arg(tintada(oscuro, verde, 0.12).name(QColor::HexArgb));
        });
        auto* columna = new QVBoxLayout(tarjeta);
        columna->setContentsMargins(16, 24, 16, 24);
        columna->setSpacing(8);
        columna->addWidget(new IconoVista(QStringLiteral("check_circle"), 64, [verde](const QWidget* w) { return tinta(w, verde); },
                                          tarjeta),
                           0, Qt::AlignHCenter);
        QLabel* hecho = rotulo(QStringLiteral("¡Pagado!"), true, 24, QFont::Bold);
        hecho->setAlignment(Qt::AlignHCenter);
        columna->addWidget(hecho);
        lista->anadir(tarjeta);
        lista->columna()->addStretch(1);
        return lista;
    }

    // The same message serves the QR widget and the WhatsApp link below.
    const QString texto = json::texto(d, "texto");
    auto* qr = new QrGrande(json::texto(d, "enlace"), QStringLiteral("Escanéalo para pagar"),
                            QStringLiteral("Tarjeta, Google Pay o Apple Pay. El enlace vale 30 días."), texto);
    qr->setObjectName(QStringLiteral("enlace-qr"));
    // The handlers hold a QPointer and test it on each use, so sharing does nothing once the Api
    // is gone.
    QPointer<Api> a = api_;
    connect(qr, &QrGrande::compartirTexto, this, [this, a](const QString& t) {
        if (a)
            lanzar(intentar(this, a->dispositivo()->compartirTexto(t)));
    });
    connect(qr, &QrGrande::compartirArchivo, this, [this, a](const QString& archivo, const QByteArray& png, const QString& t) {
        if (a)
            lanzar(intentar(this, a->dispositivo()->compartirArchivo(archivo, png, t)));
    });
    connect(qr, &QrGrande::avisar, this, [this](const QString& m) { avisar(this, m); });
    lista->anadir(qr);

    // Present, even empty: an empty address is WhatsApp's general one.
    if (const std::optional<QString> whatsapp = json::textoSi(d, "whatsapp")) {
        auto* wa = botonPagos(QStringLiteral("enlace-whatsapp"), QStringLiteral("Mandarlo por WhatsApp"), QStringLiteral("chat"));
        // Worked out now because `d` is just a reference for this call, while the click comes
        // later.
        const QString enlace = whatsappCon(*whatsapp, texto);
        connect(wa, &QPushButton::clicked, this, [this, enlace] { lanzar(abrirEnlace(this, enlace)); });
        lista->anadir(wa);
    }
    QLabel* espera = rotulo(QStringLiteral("Esperando el pago… en cuanto llegue lo verás aquí."), true, 12);
    espera->setObjectName(QStringLiteral("enlace-esperando"));
    espera->setAlignment(Qt::AlignHCenter);
    ponerClase(espera, "secundario");
    lista->anadir(espera);
    lista->columna()->addStretch(1);
    return lista;
}

// Runs on each timeout. If a check outlasts the interval, the ticks meanwhile return without
// sending, so at most one request from the timer is out at a time.
void EnlaceCobro::tic()
{
    if (pagado_ || estaCerrada()) {
        sondeo_->stop();
        return;
    }
    // A slow check is not overtaken by the next one.
    if (consultando_)
        return;
    lanzar(consultar());
}

QCoro::Task<> EnlaceCobro::consultar()
{
    QPointer<EnlaceCobro> vivo(this);
    QPointer<Api> api = api_;
    if (!api)
        co_return;
    // Set after the Api test, since returning above with the flag raised would block every later
    // tick.
    consultando_ = true;
    QString estado;
    try {
        QCoro::Task<QString> pedido = pagos::estadoPago(*api, pago_);
        // A failed request leaves `estado` empty, which is not "pagado", so it ends like an unpaid
        // answer.
        estado = co_await std::move(pedido);
    } catch (...) {
        // Silent: the next tick asks again.
    }
    if (!vivo)
        co_return;
    // Lowered before the answer is judged, so that the early return below leaves the polling free
    // to go on.
    consultando_ = false;
    // A paid answer that finds the page not mounted is let go without setting pagado_; the timer
    // keeps running and a later tick can learn it again.
    if (estado != QLatin1String("pagado") || pagado_ || !montada(this))
        co_return;
    // Must be set before the reload, because construir() reads it to choose the paid card. With
    // datos_ present, cargar() answers from memory and the switch needs no new request for the
    // link.
    pagado_ = true;
    sondeo_->stop();
    // With the link at hand the card switches at once; without it the reload asks for it again.
    if (datos_)
        lanzar(cargador_->recargar());
    if (api)
        api->refrescar();
}

// Opened this way the page has just the payment's id, so its first load fetches the link.
static const RegistroPagina registroEnlaceCobro(QStringLiteral("EnlaceCobro"), "id", [](Api* api, const Json&, const Json&, qint64 id) -> Pagina* {
    return new EnlaceCobro(api, id);
});
