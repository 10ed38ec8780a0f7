/*
 * Builds the counter screen from a single JSON reply: a Cargador runs the request and hands the
 * data to construir, which stacks the quick actions above the sections for bookings, orders and
 * lists. Clocking and marking a booking run as coroutines that hold guarded pointers to the page
 * and the Api, because either can vanish while a request is waiting. They reload the page after a
 * successful write instead of patching a row. Order cards and list widgets receive that same
 * reload as a callback.
 */
#include "pantallas/modulos/mostrador.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/modulos/fichar.h"
#include "pantallas/modulos/listas.h"
#include "pantallas/modulos/modulos_pago.h"
#include "pantallas/modulos/pedidos.h"
#include "pantallas/modulos/piezas_modulos.h"
#include "pantallas/modulos/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"

namespace modulos {

// The last return hands an unlisted state back unchanged, so the row shows its key rather than a
// blank. "confirmada" would come back raw too, but filaCita gives that state buttons and doesn't
// ask for its text.
QString estadoCita(const QString& estado)
{
    if (estado == QLatin1String("hecha"))
        return QStringLiteral("Hecha");
    if (estado == QLatin1String("no_vino"))
        return QStringLiteral("No vino");
    // The bookings page's own words for the module's other states, not the raw key.
    if (estado == QLatin1String("pendiente"))
        return QStringLiteral("Por confirmar");
    if (estado == QLatin1String("cancelada"))
        return QStringLiteral("Cancelada");
    return estado;
}

namespace {

// Both pointers are taken by value so that they live in the coroutine frame. The page is tested
// before the request and again after the wait, since it may have been closed in between; a failed
// clocking leaves the screen as it was.
QCoro::Task<> ficharMostrador(QPointer<MostradorPagina> pagina, QPointer<Api> api)
{
    if (!api || !montada(pagina))
        co_return;
    QCoro::Task<bool> fichaje = _fichar(pagina, api);
    const bool bien = co_await fichaje;
    if (bien && montada(pagina))
        pagina->recargar();
}

// The loyalty and vouchers pages open over the counter; it does not reload when they close.
QCoro::Task<> abrirDelMostrador(QPointer<MostradorPagina> pagina, QPointer<Api> api, QString nombre, Json args)
{
    if (!api || !montada(pagina))
        co_return;
    // The session's user goes to the new page as an empty object when there is none, so the
    // factory still gets a value.
    QCoro::Task<Json> ida = ir(pagina, crearPagina(nombre, api, api->usuario.value_or(Json::object()), args));
    co_await ida;
}

// Sends one state for one booking and reloads on an answer: "Llegó" on booking 7 sends "hecha" for
// id 7. An empty optional from intentar means no answer to act on, so the row keeps its buttons
// and can be pressed again.
QCoro::Task<> marcarCita(QPointer<MostradorPagina> pagina, QPointer<Api> api, qint64 id, QString estado)
{
    if (!api || !montada(pagina))
        co_return;
    QCoro::Task<Json> envio = estadoReserva(*api, id, estado);
    QCoro::Task<std::optional<Json>> intento = intentar(pagina, std::move(envio));
    const std::optional<Json> r = co_await intento;
    if (r && montada(pagina))
        pagina->recargar();
}

// Static object that pairs the page's name with its factory. The lambda ignores both Json
// arguments, because this page needs just the Api.
const RegistroPagina registroMostrador(QStringLiteral("MostradorPagina"),
                                       [](Api* api, const Json&, const Json&) -> Pagina* { return new MostradorPagina(api); });

} // namespace

} // namespace modulos

MostradorPagina::MostradorPagina(Api* api, QWidget* padre) : Pagina(QStringLiteral("Mostrador"), padre), api_(api)
{
    setObjectName(QStringLiteral("MostradorPagina"));
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    // The request lambda keeps this raw pointer and dereferences it at each load, so the Api must
    // not be null and must outlive the loader.
    Api* sesion = api;
    cargador_ = new Cargador([sesion] { return modulos::mostrador(*sesion); },
                             [this](Cargador*, const Json& datos) { return construir(datos); }, contenido());
    capas->addWidget(cargador_);
}

// Starts the load and returns at once; the new content appears later, when the loader calls
// construir again.
void MostradorPagina::recargar() { lanzar(cargador_->recargar()); }

// The flags in "puede" decide which buttons exist. The container is returned even when it stays
// empty, so construir can add it without a test.
QWidget* MostradorPagina::acciones(const Json& datos)
{
    const Json& puede = json::mapa(datos, "puede");
    auto* caja = new QWidget;
    caja->setObjectName(QStringLiteral("mostrador-acciones"));
    auto* flujo = new DisposicionFluida(caja, 8);
    flujo->setContentsMargins(0, 0, 0, 0);
    QPointer<MostradorPagina> vivo(this);
    QPointer<Api> api = api_;
    const Json& fichaje = json::en(datos, "fichaje");
    // Permission alone is not enough: without a "fichaje" object there is no current state to
    // choose the label from, so the button is left out.
    if (json::verdad(puede, "fichar") && fichaje.is_object()) {
        // This picks the label and icon only. Both variants start the same ficharMostrador, which
        // is not told whether it is an entry or an exit.
        const bool dentro = json::verdad(fichaje, "dentro");
        QPushButton* b = modulos::boton(QStringLiteral("mostrador-fichar"),
                                        dentro ? QStringLiteral("Fichar la salida") : QStringLiteral("Fichar la entrada"),
                                        dentro ? QStringLiteral("logout") : QStringLiteral("login"));
        connect(b, &QPushButton::clicked, this, [vivo, api] { lanzar(modulos::ficharMostrador(vivo, api)); });
        flujo->addWidget(b);
    }
    if (json::verdad(puede, "sellar")) {
        QPushButton* b = modulos::boton(QStringLiteral("mostrador-sellar"), QStringLiteral("Poner un sello"), QStringLiteral("loyalty"), "tonal");
        connect(b, &QPushButton::clicked, this, [vivo, api] {
            lanzar(modulos::abrirDelMostrador(vivo, api, QStringLiteral("FidelizacionPagina"), Json{{"codigo", nullptr}}));
        });
        flujo->addWidget(b);
    }
    if (json::verdad(puede, "bonos")) {
        QPushButton* b = modulos::boton(QStringLiteral("mostrador-bonos"), QStringLiteral("Gastar un bono"), QStringLiteral("card_giftcard"),
                                        "tonal");
        connect(b, &QPushButton::clicked, this, [vivo, api] {
            lanzar(modulos::abrirDelMostrador(vivo, api, QStringLiteral("BonosPagina"), Json::object()));
        });
        flujo->addWidget(b);
    }
    return caja;
}

// Lays out one booking as time, name with service, and an end widget that is either two buttons or
// the state's text.
QWidget* MostradorPagina::filaCita(const Json& cita)
{
    const std::optional<qint64> leido = json::entero(cita, "id");
    // The fallback 0 serves the object names only. The click handlers capture leido instead, so a
    // missing id reaches idOAviso as empty and not as booking 0.
    const qint64 id = leido.value_or(0);
    const QString estado = json::texto(cita, "estado");
    QWidget* alFinal = nullptr;
    QPointer<MostradorPagina> vivo(this);
    QPointer<Api> api = api_;
    if (estado == QLatin1String("confirmada")) {
        alFinal = new QWidget;
        auto* capa = new QHBoxLayout(alFinal);
        capa->setContentsMargins(0, 0, 0, 0);
        QPushButton* no = modulos::boton(QStringLiteral("mostrador-novino-%1").arg(id), QStringLiteral("No vino"), {}, "texto");
        QPushButton* si = modulos::boton(QStringLiteral("mostrador-llego-%1").arg(id), QStringLiteral("Llegó"), {});
        connect(no, &QPushButton::clicked, this, [vivo, api, leido] {
            if (const std::optional<qint64> i = idOAviso(vivo, leido))
                lanzar(modulos::marcarCita(vivo, api, *i, QStringLiteral("no_vino")));
        });
        connect(si, &QPushButton::clicked, this, [vivo, api, leido] {
            if (const std::optional<qint64> i = idOAviso(vivo, leido))
                lanzar(modulos::marcarCita(vivo, api, *i, QStringLiteral("hecha")));
        });
        capa->addWidget(no);
        capa->addWidget(si);
    } else {
        QLabel* texto = modulos::rotuloClase(modulos::estadoCita(estado), true, "pequeno");
        texto->setObjectName(QStringLiteral("mostrador-estado-%1").arg(id));
        texto->setWordWrap(false);
        alFinal = texto;
    }
    QWidget* f = modulos::fila(QStringLiteral("mostrador-reserva-%1").arg(id), {}, json::texto(cita, "nombre"), json::texto(cita, "servicio"),
                               alFinal);
    QLabel* hora = modulos::rotuloClase(json::texto(cita, "hora"), false);
    QFont negrita = hora->font();
    negrita.setBold(true);
    hora->setFont(negrita);
    hora->setWordWrap(false);
    // The cast is unchecked, so fila must keep returning a widget with a QHBoxLayout. Index 0 puts
    // the time before everything fila has already placed.
    static_cast<QHBoxLayout*>(f->layout())->insertWidget(0, hora, 0, Qt::AlignVCenter);
    return f;
}

// Makes a fresh widget tree for each answer, so nothing in it may be kept across a reload.
QWidget* MostradorPagina::construir(const Json& datos)
{
    QPointer<MostradorPagina> vivo(this);
    // The cards copy this callback and may call it after a long request, when the page is already
    // gone; the guarded pointer then turns it into a no-op.
    std::function<void()> recarga = [vivo] {
        if (vivo)
            vivo->recargar();
    };
    auto* lista = new Lista(QMargins(16, 16, 16, 96));
    lista->setObjectName(QStringLiteral("mostrador"));
    lista->columna()->setSpacing(10);
    lista->widget()->setMaximumWidth(760);
    lista->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lista->anadir(acciones(datos));
    const Json reservas = modulos::_lista(json::en(datos, "reservas"));
    const Json pedidos = modulos::_lista(json::en(datos, "pedidos"));
    const Json listas = modulos::_lista(json::en(datos, "listas"));
    // Sections without entries are left out, titles included.
    if (!reservas.empty()) {
        // seccion fills this pointer in with the section's inner layout, so rows can be added only
        // after that call.
        QVBoxLayout* columna = nullptr;
        QWidget* s = modulos::seccion(QStringLiteral("mostrador-citas"), QStringLiteral("Citas de hoy"), &columna);
        for (const Json& c : reservas)
            columna->addWidget(filaCita(c));
        lista->anadir(s);
    }
    if (!pedidos.empty()) {
        QVBoxLayout* columna = nullptr;
        QWidget* s = modulos::seccion(QStringLiteral("mostrador-pedidos"), QStringLiteral("Pedidos abiertos"), &columna);
        for (const Json& p : pedidos)
            columna->addWidget(new modulos::TarjetaPedido(api_, p, recarga));
        lista->anadir(s);
    }
    if (!listas.empty()) {
        QVBoxLayout* columna = nullptr;
        QWidget* s = modulos::seccion(QStringLiteral("mostrador-listas"), QStringLiteral("Listas de hoy"), &columna);
        for (const Json& l : listas)
            columna->addWidget(new modulos::ListaHoy(api_, l, recarga));
        lista->anadir(s);
    }
    // The notice needs all three lists to be empty; one open order is enough to drop it. The quick
    // actions stay above it either way.
    if (reservas.empty() && pedidos.empty() && listas.empty()) {
        auto* vacio = new Vacio(QStringLiteral("Nada pendiente ahora mismo."), QStringLiteral("storefront"));
        vacio->setObjectName(QStringLiteral("mostrador-nada"));
        lista->anadir(vacio);
    }
    // The stretch takes the spare height, which keeps a short list packed at the top.
    lista->columna()->addStretch(1);
    return lista;
}
