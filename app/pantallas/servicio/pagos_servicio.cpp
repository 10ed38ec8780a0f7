/*
 * Turns a service's payment records into the widgets of its payments tab and starts the payments
 * made from there. gruposPagos() sorts the records once, and ServicioPagina::pagos() walks the
 * groups in a fixed order, with equipo_ choosing between the team's view and the client's. Paying
 * a charge and changing the card both end in abrirCobro(), which waits for a link and opens it.
 * Many actions depend on a flag or an id in the data, so a block or button is left out when its
 * data is missing.
 */
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "formato.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/pagos/plan_pagos.h"
#include "pantallas/servicio/acciones_jefe.h"
#include "pantallas/servicio/servicio.h"
#include "tareas.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/botones.h"
#include "widgets/comunes.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"
#include "dia_corto.h"

// The "Pagos" tab: rejected charges, charges waiting to be paid, planned ones, the instalment plan,
// price and extras, and what was paid with its invoice or proof; the boss's money actions on top.

namespace {

// The date part of a short date ("05/03").
QString diaPago(const Json& pago, std::string_view clave) { return soloDia(json::textoSi(pago, clave)); }

// Takes text that is ready to show: callers pass fixed wording through t() first, and names as
// they come. Without a class the label keeps its default look.
QLabel* rotuloPago(const QString& texto, const char* clase = nullptr)
{
    auto* l = new Literal(texto);
    l->setWordWrap(true);
    if (clase)
        ponerClase(l, clase);
    return l;
}

// A card tinted with a state colour.
class TarjetaTintada : public Tocable {
public:
    // The action may be empty, as for the team's rejected charges or a pending one with nothing to
    // open.
    TarjetaTintada(QRgb color, std::function<void()> alTocar) : Tocable(std::move(alTocar))
    {
        ponerClase(this, "tarjeta");
        // Only the card itself: its labels keep their own background.
        ponerEstiloTema(this, [color](bool oscuro) {
            return QStringLiteral("background: %1;").arg(tintada(oscuro, QColor::fromRgb(color)).name());
        });
    }
};

// The text column takes the spare width, which pushes the optional last widget to the right edge.
// Adding that widget to the layout also gives it to the row as its parent.
QWidget* filaPago(const QString& nombreIcono, const QString& titulo, const QString& subtitulo, QWidget* alFinal = nullptr)
{
    auto* fila = new QWidget;
    auto* h = new QHBoxLayout(fila);
    h->setContentsMargins(4, 6, 4, 6);
    h->setSpacing(12);
    h->addWidget(new IconoVista(nombreIcono, 20, [](const QWidget* w) { return w->palette().color(QPalette::ButtonText); }));
    auto* c = new QVBoxLayout;
    c->setSpacing(2);
    c->addWidget(rotuloPago(titulo));
    c->addWidget(rotuloPago(subtitulo, "pequeno"));
    h->addLayout(c, 1);
    if (alFinal)
        h->addWidget(alFinal);
    return fila;
}

} // namespace

// The tests are separate, not a chain, so a record can land in two groups or in none. A planned
// "fallido" goes to both rejected and planned, while an unplanned record with an unknown state is
// dropped. Anything but an array gives empty groups.
GruposPagos gruposPagos(const Json& pagos)
{
    GruposPagos g;
    if (!pagos.is_array())
        return g;
    for (const Json& p : pagos) {
        const QString estado = json::texto(p, "estado");
        const bool previsto = json::verdad(p, "previsto");
        if (estado == QLatin1String("fallido"))
            g.rechazados.append(p);
        // A planned charge cannot be paid yet, so "pendiente" with previsto set goes to the
        // planned group alone and gets no pay button.
        if (estado == QLatin1String("pendiente") && !previsto)
            g.pendientes.append(p);
        if (previsto)
            g.previstos.append(p);
        if (estado == QLatin1String("pagado"))
            g.pagados.append(p);
    }
    return g;
}

// The money permission alone is not enough: at least one other entry must be a boolean true, or
// the title would stand over no action. With dinero true and the rest false the result is false,
// and numbers or texts among the entries are ignored.
bool conAccionesJefe(const Json& acciones)
{
    if (!json::verdad(acciones, "dinero"))
        return false;
    for (const auto& [clave, valor] : acciones.items())
        if (clave != "dinero" && valor.is_boolean() && valor.get<bool>())
            return true;
    return false;
}

// The order of the list is the order of the blocks. The list is never empty, because the title of
// the paid block is added in every case.
QList<QWidget*> ServicioPagina::pagos(const Json& s, Recargar recargar)
{
    QList<QWidget*> vistas;
    const GruposPagos g = gruposPagos(json::lista(s, "pagos"));
    const Json& acciones = json::mapa(s, "acciones");

    // 1. The boss's money actions.
    if (equipo_ && conAccionesJefe(acciones)) {
        vistas << new Titulo(QStringLiteral("Dinero (solo el jefe)"));
        vistas << new AccionesJefe(api_, id_, s, acciones, recargar);
    }
    // 2. Rejected charges.
    for (const Json& p : g.rechazados) {
        // The team gets a plain notice with no action, as it is the client who must pay or change
        // the card.
        if (equipo_) {
            auto* c = new TarjetaTintada(Colores::rojo, {});
            c->setObjectName(QStringLiteral("rechazado-") + json::texto(p, "id"));
            auto* col = new QVBoxLayout(c);
            col->setContentsMargins(14, 12, 14, 12);
            col->addWidget(rotuloPago(json::texto(p, "nombre"), "etiquetaMedia"));
            auto* texto = new Texto(QStringLiteral("Cuota rechazada: el cliente ya tiene el aviso para pagarla o cambiar la tarjeta."));
            texto->setWordWrap(true);
            col->addWidget(texto);
            vistas << c;
        } else {
            // The record is const and belongs to the group, so a copy takes the service's id, its
            // name and whether the card can be changed, which the client's card gets in one
            // object.
            Json copia = p;
            copia["servicio_id"] = id_;
            copia["servicio"] = json::en(s, "nombre");
            copia["cambiar_tarjeta"] = json::verdad(s, "cambiar_tarjeta");
            auto* c = new CuotaRechazada(api_, copia);
            c->setObjectName(QStringLiteral("rechazado-") + json::texto(p, "id"));
            vistas << c;
        }
    }
    // 3. Charges waiting to be paid.
    for (const Json& p : g.pendientes)
        vistas << pendiente(p);
    // 4. Planned charges.
    if (!g.previstos.isEmpty()) {
        vistas << new Titulo(QStringLiteral("Pagos previstos"));
        QList<QWidget*> filas;
        for (const Json& p : g.previstos)
            filas << filaPago(QStringLiteral("event"), json::texto(p, "nombre"),
                              t(QStringLiteral("{} · previsto para el {} (aún no se paga)"), {euros(json::en(p, "importe")), diaPago(p, "fecha_prevista")}));
        vistas << tarjetaConFilas(QStringLiteral("previstos"), filas, 10);
    }
    // 5. The card of the recurring fees.
    if (!equipo_ && json::verdad(s, "cambiar_tarjeta") && g.rechazados.isEmpty()) {
        // Left out while a charge is rejected, because the card of that charge has already
        // received the cambiar_tarjeta flag.
        OpcionesBotonEspera op;
        op.icono = QStringLiteral("credit_card");
        op.contorno = true;
        auto* b = new BotonEspera(QStringLiteral("Cambiar la tarjeta de las cuotas"), [this] { return cambiarTarjeta(); }, op);
        b->setObjectName(QStringLiteral("cambiar-tarjeta-cuotas"));
        vistas << b;
    }
    // 6. The instalment plan.
    if (const Json& plan = json::mapa(s, "plan_pagos");
        plan.is_object() && !plan.empty() && (!json::lista(plan, "lineas").empty() || json::verdad(plan, "puede_editar"))) {
        // A plan with no lines still appears when it may be edited, so that the first line can be
        // added; one that is empty and read-only does not.
        vistas << new Titulo(QStringLiteral("Plan de pagos"));
        vistas << new PlanPagos(api_, id_, plan, recargar);
    }
    // 7. Price and extras.
    if (!json::lista(s, "extras").empty()
        || (!json::lista(s, "cambios_precio").empty() && json::texto(s, "tipo") == QLatin1String("proyecto"))) {
        // Extras bring up this block for any kind of service, but price changes alone do so only
        // for a "proyecto".
        vistas << new Titulo(QStringLiteral("Precio y extras"));
        vistas << new PrecioExtras(s);
    }
    // 8. What was paid.
    vistas << new Titulo(QStringLiteral("Pagos"));
    if (g.pagados.isEmpty()) {
        auto* nada = new Texto(QStringLiteral("Aún no hay pagos hechos."));
        nada->setObjectName(QStringLiteral("sin-pagos"));
        vistas << nada;
    } else {
        QList<QWidget*> filas;
        for (const Json& p : g.pagados) {
            QPushButton* doc = nullptr;
            if (const std::optional<QString> url = json::textoSi(p, "documento_url"); url && !url->isEmpty()) {
                // Any kind other than "Justificante" is labelled as an invoice, a missing one
                // included.
                doc = new QPushButton(t(json::texto(p, "documento") == QLatin1String("Justificante") ? QStringLiteral("Justificante")
                                                                                                    : QStringLiteral("Factura")));
                doc->setObjectName(QStringLiteral("documento-") + json::texto(p, "id"));
                ponerClase(doc, "texto");
                // The link is copied into the handler, since url ends with this block and the
                // click comes later.
                connect(doc, &QPushButton::clicked, this, [this, enlace = *url] { lanzar(abrirEnlace(this, enlace)); });
            }
            auto* fila = filaPago(QStringLiteral("check_circle"), json::texto(p, "nombre"),
                                  t(QStringLiteral("{} · pagado {}"), {euros(json::en(p, "importe")), diaPago(p, "pagado_at")}), doc);
            fila->setObjectName(QStringLiteral("pagado-") + json::texto(p, "id"));
            filas << fila;
        }
        vistas << tarjetaConFilas(QStringLiteral("pagados"), filas, 10);
    }
    return vistas;
}

// Builds the card of one charge waiting to be paid. A client can press the pay button, and for a
// manual charge can also tap the card to reach the transfer page. A team member with the money
// permission gets a QR button instead. A record without a valid id keeps its name and amount but
// offers no action.
QWidget* ServicioPagina::pendiente(const Json& p)
{
    const std::optional<qint64> id = json::idRegistro(p, "id");
    std::function<void()> alTocar;
    if (!equipo_ && json::verdad(p, "manual") && id) {
        alTocar = [this, pago = *id] {
            Json args = Json::object();
            args["id"] = pago;
            // The api and its user are read at the tap, not when the card is built, so the page
            // opens with the current user.
            lanzar(ir(this, crearPagina(QStringLiteral("TransferenciaPagina"), api_, api_ ? api_->usuario.value_or(Json::object()) : Json::object(), args)));
        };
    }
    auto* c = new TarjetaTintada(Colores::ambar, std::move(alTocar));
    c->setObjectName(QStringLiteral("pendiente-") + json::texto(p, "id"));
    c->setAccessibleName(json::texto(p, "nombre"));
    auto* fila = new QHBoxLayout(c);
    fila->setContentsMargins(14, 12, 14, 12);
    auto* col = new QVBoxLayout;
    col->addWidget(rotuloPago(json::texto(p, "nombre"), "etiquetaMedia"));
    col->addWidget(rotuloPago(t(QStringLiteral("Pendiente · {}"), {euros(json::en(p, "importe"))}), "pequeno"));
    fila->addLayout(col, 1);
    if (!equipo_ && id) {
        // The id is unwrapped and copied now, because the optional is gone when the button is
        // pressed.
        auto* pagarBoton = new BotonEspera(QStringLiteral("Pagar"), [this, pago = *id] { return pagar(pago); });
        pagarBoton->setObjectName(QStringLiteral("pagar"));
        fila->addWidget(pagarBoton);
    } else if (equipo_ && id && api_ && api_->usuario && json::verdad(json::mapa(*api_->usuario, "puede"), "dinero")) {
        auto* qr = new QPushButton(t(QStringLiteral("QR")));
        qr->setObjectName(QStringLiteral("qr"));
        ponerClase(qr, "tonal");
        connect(qr, &QPushButton::clicked, this, [this, pago = *id] {
            Json args = Json::object();
            args["id"] = pago;
            lanzar(ir(this, crearPagina(QStringLiteral("EnlaceCobro"), api_, api_ ? api_->usuario.value_or(Json::object()) : Json::object(), args)));
        });
        fila->addWidget(qr);
    }
    return c;
}

// Creates the request for the payment's link and leaves the wait, the errors and the opening to
// abrirCobro().
QCoro::Task<> ServicioPagina::pagar(qint64 pago)
{
    if (!api_)
        co_return;
    auto abierto = abrirCobro(api_->pagar(pago));
    co_await abierto;
}

QCoro::Task<> ServicioPagina::cambiarTarjeta()
{
    if (!api_)
        co_return;
    auto abierto = abrirCobro(api_->tarjeta(id_));
    co_await abierto;
}

// Shared end of both payment paths. The request yields an optional text, while intentar() works
// with JSON answers as elsewhere in these screens, so enlaceComoRespuesta() adapts it first.
QCoro::Task<> ServicioPagina::abrirCobro(QCoro::Task<std::optional<QString>> pedido)
{
    QPointer<ServicioPagina> vivo(this);
    auto enlace = enlaceComoRespuesta(std::move(pedido));
    auto hecho = intentar(this, std::move(enlace));
    const std::optional<Json> r = co_await hecho;
    // An empty result ends here with no page opened. The pointer is tested before montada(this),
    // which must not receive a page deleted during the wait.
    if (!r || !vivo || !montada(this))
        co_return;
    // An answer that is not a string reaches abrirPago() as an empty text, so the case without a
    // link is handled there.
    auto abrir = abrirPago(this, r->is_string() ? json::comoTexto(*r) : QString());
    co_await abrir;
}
