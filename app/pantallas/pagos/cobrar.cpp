#include "pantallas/pagos/cobrar.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "formato.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/pagos/elegir_cliente.h"
#include "pantallas/pagos/enlace_cobro.h"
#include "pantallas/pagos/piezas.h"
#include "pantallas/pagos/servidor.h"
#include "tema.h"
#include "widgets/campo_con_boton.h"
#include "widgets/campos.h"
#include "widgets/botones.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/navegador.h"
#include "widgets/selectores.h"
#include "widgets/texto.h"

namespace {

// A field's label over it, in small type.
QLabel* etiquetaCobro(const QString& texto)
{
    QLabel* l = rotulo(texto, true, 12);
    ponerClase(l, "secundario");
    return l;
}

} // namespace

CobrarPagina::CobrarPagina(Api* api, std::optional<Json> cliente, QWidget* padre)
    : Pagina(QStringLiteral("Cobrar"), padre), api_(api), conCliente_(cliente && json::idRegistro(*cliente, "id")), cliente_(std::move(cliente))
{
    setObjectName(QStringLiteral("CobrarPagina"));
    if (!conCliente_)
        cliente_.reset();
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    pintar();
}

void CobrarPagina::elegirCliente(std::optional<Json> cliente)
{
    // The charge being sent is this client's: the form stays until it ends.
    if (enviando_)
        return;
    // A client is loaded and charged by id: one that does not read is not picked.
    if (cliente && !idOAviso(this, json::idRegistro(*cliente, "id")))
        return;
    cliente_ = std::move(cliente);
    // Another client has other services: the charge starts again as a one-off job.
    servicio_.reset();
    pintar();
}

void CobrarPagina::pintar()
{
    if (cuerpo_)
        cuerpo_->deleteLater();
    if (!cliente_) {
        cargador_ = nullptr;
        cuerpo_ = new ElegirCliente(api_, [this](const Json& c) { elegirCliente(c); }, contenido());
    } else {
        // The session's Api outlives its pages.
        Api* api = api_;
        const qint64 id = json::idRegistro(*cliente_, "id").value_or(0);
        cargador_ = new Cargador([api, id] { return bajoClave("cliente", api->cliente(id)); },
                                 [this](Cargador* c, const Json& datos) -> QWidget* {
                                     // A reload while a charge is out (F5, "Actualizar") keeps the form and
                                     // its waiting button: a new one would offer the charge again.
                                     if (enviando_ && c->contenido()) {
                                         recargaRetenida_ = true;
                                         return c->contenido();
                                     }
                                     return construir(datos);
                                 },
                                 contenido());
        cuerpo_ = cargador_;
    }
    contenido()->layout()->addWidget(cuerpo_);
}

QWidget* CobrarPagina::construir(const Json& datos)
{
    const Json& registro = json::mapa(datos, "cliente");
    auto* lista = new Lista;
    lista->columna()->setSpacing(10);
    lista->widget()->setMaximumWidth(760);
    lista->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lista->anadir(tarjetaCliente(registro));
    if (QWidget* p = pendientes(registro))
        lista->anadir(p);
    lista->anadir(new Titulo(QStringLiteral("Cobro nuevo")));
    lista->anadir(formulario(registro));
    lista->columna()->addStretch(1);
    return lista;
}

QWidget* CobrarPagina::tarjetaCliente(const Json& registro)
{
    auto* tarjeta = new QFrame;
    tarjeta->setObjectName(QStringLiteral("cobrar-cliente"));
    ponerClase(tarjeta, "tarjeta");
    auto* capas = new QHBoxLayout(tarjeta);
    capas->setContentsMargins(14, 10, 8, 10);
    capas->setSpacing(12);
    capas->addWidget(new IconoVista(QStringLiteral("person"), 24, [](const QWidget* w) { return w->palette().color(QPalette::Text); },
                                    tarjeta));
    QLabel* nombre = rotulo(json::texto(registro, "nombre"), false, 16, QFont::Bold);
    nombre->setObjectName(QStringLiteral("nombre"));
    capas->addWidget(nombre, 1);
    if (!conCliente_) {
        auto* cambiar = new QPushButton(t(QStringLiteral("Cambiar")), tarjeta);
        cambiar->setObjectName(QStringLiteral("cobrar-cambiar"));
        ponerClase(cambiar, "texto");
        connect(cambiar, &QPushButton::clicked, this, [this] { elegirCliente(std::nullopt); });
        cambiar->setEnabled(!enviando_);
        cambiar_ = cambiar;
        capas->addWidget(cambiar);
    }
    return tarjeta;
}

QWidget* CobrarPagina::pendientes(const Json& registro)
{
    QList<QWidget*> tarjetas;
    for (const Json& p : json::lista(registro, "pagos")) {
        // A planned charge is not payable yet: the payments list shows it apart, and no QR may ask for it.
        if (json::texto(p, "estado") != QLatin1String("pendiente") || json::verdad(p, "previsto"))
            continue;
        const std::optional<qint64> id = json::idRegistro(p, "id");
        auto* tarjeta = new QFrame;
        tarjeta->setObjectName(QStringLiteral("cobrar-pendiente-") + (id ? QString::number(*id) : QString()));
        ponerClase(tarjeta, "tarjeta");
        auto* capas = new QHBoxLayout(tarjeta);
        capas->setContentsMargins(14, 10, 10, 10);
        capas->setSpacing(10);
        capas->addWidget(rotulo(json::texto(p, "nombre"), false, 14), 1);
        capas->addWidget(rotulo(euros(json::en(p, "importe")), false, 14, QFont::Bold));
        auto* qr = botonPagos(QStringLiteral("cobrar-qr-") + (id ? QString::number(*id) : QString()), QStringLiteral("QR"),
                              QStringLiteral("qr_code"), "tonal");
        qr->setMinimumHeight(36);
        qr->setEnabled(id.has_value());
        if (id)
            connect(qr, &QPushButton::clicked, this, [this, pago = *id] { lanzar(abrirEnlace(pago)); });
        capas->addWidget(qr);
        tarjetas.append(tarjeta);
    }
    return seccionPagos(QStringLiteral("cobrar-pendientes"), QStringLiteral("Ya tiene pendiente"), tarjetas);
}

QWidget* CobrarPagina::formulario(const Json& registro)
{
    auto* bloque = new QWidget;
    auto* columna = new QVBoxLayout(bloque);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(6);

    QLabel* etiquetaConcepto = etiquetaCobro(QStringLiteral("Concepto"));
    columna->addWidget(etiquetaConcepto);
    auto* concepto = new QLineEdit(concepto_, bloque);
    concepto->setObjectName(QStringLiteral("cobrar-concepto"));
    ponerEtiqueta(concepto, etiquetaConcepto);
    concepto->setMaxLength(160);
    connect(concepto, &QLineEdit::textChanged, this, [this](const QString& texto) { concepto_ = texto; });
    // The dictation button sits inside the field it writes into.
    columna->addWidget(campoConBoton(concepto, api_ ? new BotonDictar(api_->dispositivo(), concepto, false, {}, bloque) : nullptr, bloque));

    QLabel* etiquetaImporte = etiquetaCobro(QStringLiteral("Importe (IVA incluido)"));
    columna->addWidget(etiquetaImporte);
    auto* importe = new QLineEdit(importe_, bloque);
    importe->setObjectName(QStringLiteral("cobrar-importe"));
    ponerEtiqueta(importe, etiquetaImporte);
    ponerClase(importe, "campoCifra");
    importe->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    connect(importe, &QLineEdit::textChanged, this, [this](const QString& texto) { importe_ = texto; });
    // The euro sign inside the field's border, after the amount (not translated).
    columna->addWidget(campoConSufijo(importe, rotulo(QStringLiteral("€"), false, 20, QFont::Bold), bloque));

    columna->addWidget(etiquetaCobro(QStringLiteral("De qué servicio")));
    auto* servicio = new Desplegable(bloque);
    servicio->setObjectName(QStringLiteral("cobrar-servicio"));
    servicio->setAccessibleName(t(QStringLiteral("De qué servicio")));
    servicio->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    servicio->setMinimumContentsLength(16);
    servicio->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    servicio->addItem(t(QStringLiteral("Trabajo puntual")), QVariant());
    for (const Json& s : json::lista(registro, "servicios")) {
        // A service whose id does not read cannot be charged for: it is not offered.
        const std::optional<qint64> id = json::idRegistro(s, "id");
        if (!id || json::texto(s, "estado") == QLatin1String("cancelada"))
            continue;
        servicio->addItem(json::texto(s, "nombre"), QVariant::fromValue(*id));
    }
    if (servicio_) {
        const int i = servicio->findData(QVariant::fromValue(*servicio_));
        if (i > 0)
            servicio->setCurrentIndex(i);
        else
            servicio_.reset();
    }
    connect(servicio, &QComboBox::activated, this, [this, servicio](int i) {
        const QVariant v = servicio->itemData(i);
        servicio_ = v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
    });
    columna->addWidget(servicio);
    columna->addSpacing(8);

    OpcionesBotonEspera op;
    op.icono = QStringLiteral("qr_code");
    auto* crearBoton = new BotonEspera(QStringLiteral("Crear el QR y el enlace"), [this] { return crear(); }, op, bloque);
    crearBoton->setObjectName(QStringLiteral("cobrar-crear"));
    crearBoton->setMinimumHeight(48);
    // Enter on the amount is the same as the button, and waits with it: one confirmation, one charge.
    crearBoton->tomarIntro(importe);
    columna->addWidget(crearBoton);
    return bloque;
}

QCoro::Task<> CobrarPagina::crear()
{
    QPointer<CobrarPagina> vivo(this);
    if (!api_ || !cliente_)
        co_return;
    const std::optional<double> importe = numeroDe(importe_);
    const QString concepto = concepto_.trimmed();
    // Checked before anything is asked or sent.
    if (!importe || *importe < 1 || concepto.isEmpty()) {
        avisar(this, QStringLiteral("Pon el concepto y el importe."));
        co_return;
    }
    const Json cliente = *cliente_;
    const std::optional<qint64> servicio = servicio_;
    ponerEnviando(true);
    const auto alTerminar = qScopeGuard([vivo] {
        if (vivo)
            vivo->ponerEnviando(false);
    });
    OpcionesConfirmar op;
    op.si = QStringLiteral("Crear el cobro");
    QCoro::Task<bool> pregunta = confirmar(this, t(QStringLiteral("Cobrar {}"), {euros(*importe)}),
                                           t(QStringLiteral("{} verá este pago en su panel: «{}»."), {json::texto(cliente, "nombre"), concepto}),
                                           op);
    const bool si = co_await std::move(pregunta);
    if (!si || !vivo || !montada(this) || !api_)
        co_return;
    const std::optional<qint64> clienteId = idOAviso(this, json::idRegistro(cliente, "id"));
    if (!clienteId)
        co_return;
    QCoro::Task<Json> envio = pagos::crearCobro(*api_, *clienteId, servicio, concepto, *importe);
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await std::move(intento);
    if (!r || !r->is_object() || !vivo || !montada(this) || !api_)
        co_return;
    // The charge is made and this page goes: a reload kept back is not wanted any more.
    recargaRetenida_ = false;
    Navegador* nav = Navegador::de(this);
    if (!nav)
        co_return;
    // The charge exists now: its link screen takes this page's place, so back leads past it. Without a
    // payment id that reads there is no link screen to open, but the charge was made: this page goes, so
    // it is not made twice, and the message says where the charge is.
    const std::optional<qint64> pago = json::idRegistro(*r, "pago_id");
    if (!pago) {
        avisar(this, QStringLiteral("Cobro creado: lo tienes entre los pagos pendientes del cliente."));
        cerrar();
        co_return;
    }
    nav->reemplazar(new EnlaceCobro(api_, *pago, *r));
}

void CobrarPagina::ponerEnviando(bool enviando)
{
    enviando_ = enviando;
    if (cambiar_)
        cambiar_->setEnabled(!enviando);
    if (enviando) {
        recargaRetenida_ = false;
        return;
    }
    // The reload kept back runs now that the form may be built again, unless the page is on its way out.
    if (std::exchange(recargaRetenida_, false) && cargador_ && montada(this))
        lanzar(cargador_->recargar());
}

QCoro::Task<> CobrarPagina::abrirEnlace(qint64 pago)
{
    if (!api_)
        co_return;
    QCoro::Task<Json> pagina = ir(this, new EnlaceCobro(api_, pago));
    co_await std::move(pagina);
}

static const RegistroPagina registroCobrar(QStringLiteral("CobrarPagina"), [](Api* api, const Json&, const Json& args) -> Pagina* {
    const Json& cliente = json::en(args, "cliente");
    return new CobrarPagina(api, cliente.is_object() && json::idRegistro(cliente, "id") ? std::optional<Json>(cliente) : std::nullopt);
});
