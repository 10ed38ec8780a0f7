/*
 * Builds the quote form and sends it. The constructor fills the list of services and keeps the
 * chosen slug in servicio_, which changes only when the user picks another entry. pedir checks
 * that slug and the description, posts them, and opens the thread whose id comes back. The text is
 * cleared only after an answer, so a failed attempt leaves it ready to send again.
 */
#include "pantallas/pagos/presupuesto.h"

#include <QComboBox>
#include <algorithm>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/pagos/piezas.h"
#include "tema.h"
#include "widgets/campo_con_boton.h"
#include "widgets/campos.h"
#include "widgets/botones.h"
#include "widgets/campo_mensaje.h"
#include "widgets/selectores.h"

TarjetaPresupuesto::TarjetaPresupuesto(Api* api, const Json& servicios, QWidget* padre) : QFrame(padre), api_(api)
{
    setObjectName(QStringLiteral("presupuesto"));
    ponerClase(this, "tarjeta");
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(14, 12, 14, 14);
    columna->setSpacing(8);

    QLabel* etiqueta = rotulo(QStringLiteral("Servicio"), true, 12);
    ponerClase(etiqueta, "secundario");
    columna->addWidget(etiqueta);
    servicios_ = new Desplegable(this);
    servicios_->setObjectName(QStringLiteral("presupuesto-servicio"));
    servicios_->setAccessibleName(t(QStringLiteral("Servicio")));
    servicios_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    servicios_->setMinimumContentsLength(12);
    servicios_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (servicios.is_array()) {
        for (const Json& s : servicios) {
            const std::optional<QString> slug = json::textoSi(s, "slug");
            if (!slug)
                continue;
            // The name is what the user reads; the slug travels as the item's data and is what
            // pedir sends. Entries without a slug could not be requested, so they are skipped
            // above.
            servicios_->addItem(t(json::texto(s, "nombre")), *slug);
            // The box selects its first item by itself, but activated fires only when the user
            // chooses. Without this line an untouched list would show a service while servicio_
            // stayed empty.
            if (!servicio_)
                servicio_ = *slug;
        }
    }
    connect(servicios_, &QComboBox::activated, this, [this](int i) { servicio_ = servicios_->itemData(i).toString(); });
    columna->addWidget(servicios_);

    QLabel* cuenta = rotulo(QStringLiteral("Cuéntanos tu proyecto"), true, 12);
    ponerClase(cuenta, "secundario");
    columna->addWidget(cuenta);
    descripcion_ = new QPlainTextEdit(this);
    descripcion_->setObjectName(QStringLiteral("presupuesto-descripcion"));
    ponerEtiqueta(descripcion_, cuenta);
    descripcion_->setTabChangesFocus(true);
    // Three lines at first, growing to eight.
    medirLineas(descripcion_, 3, 8, true);
    // The dictation button inside the field's frame, at its end.
    columna->addWidget(campoConBoton(descripcion_, api ? new BotonDictar(api->dispositivo(), descripcion_, false, {}, this) : nullptr, this));

    OpcionesBotonEspera op;
    op.icono = QStringLiteral("request_quote");
    // The button receives the task that pedir returns, so it can follow the request until it ends.
    auto* boton = new BotonEspera(QStringLiteral("Pedir presupuesto gratis"), [this] { return pedir(); }, op, this);
    boton->setObjectName(QStringLiteral("presupuesto-pedir"));
    boton->setMinimumHeight(44);
    columna->addWidget(boton);
}

QCoro::Task<> TarjetaPresupuesto::pedir()
{
    QPointer<TarjetaPresupuesto> vivo(this);
    const QString texto = descripcion_->toPlainText().trimmed();
    // Spaces at the ends do not count: "  web nueva  " is 9 units and is refused. An empty list of
    // services ends here too, with the same notice.
    if (!servicio_ || texto.size() < kMinimo) {
        avisar(this, QStringLiteral("Cuéntanos un poco más de tu proyecto."));
        co_return;
    }
    if (!api_)
        co_return;
    QCoro::Task<Json> envio = api_->presupuesto(*servicio_, texto);
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(envio));
    const std::optional<Json> peticion = co_await std::move(intento);
    // The card may have gone or left the screen during the request; past this point its widgets
    // are used again.
    if (!peticion || !vivo || !montada(this) || !api_)
        co_return;
    avisar(this, QStringLiteral("Recibido. Te preparamos el presupuesto (gratis) y te contestamos en la app."));
    descripcion_->clear();
    const std::optional<qint64> id = json::entero(*peticion, "id");
    // Without the thread's id there is nothing to open; the message says it was received.
    if (!id)
        co_return;
    QCoro::Task<Json> pagina = ir(this, paginaPeticionCliente(api_, *id));
    co_await std::move(pagina);
}
