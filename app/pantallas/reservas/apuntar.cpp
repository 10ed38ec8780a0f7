/*
 * Builds the sheet for entering a booking by hand and the card that connects the business to
 * Stripe. In VistaApuntar a change of service or day goes through cargar, which asks for the free
 * hours and hands them to pintarHoras; a chosen chip fills hora_, and apuntar sends the booking
 * and ends the sheet with true. TarjetaCobros draws itself once from the `cobros` data and leaves
 * any new state to its owner's reload. The widgets' coroutines hold a QPointer to their widget,
 * because it can be destroyed while they wait.
 */
#include "pantallas/reservas/apuntar.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "idioma.h"
#include "pantallas/reservas/piezas.h"
#include "pantallas/reservas/servidor.h"
#include "reloj.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/botones.h"
#include "widgets/comunes.h"
#include "widgets/hoja.h"
#include "widgets/mayusculas.h"
#include "widgets/selectores.h"
#include "widgets/texto.h"
#include "widgets/etiqueta_encima.h"

namespace {

// How far ahead a booking can be entered, in calendar days.
constexpr int kDiasAdelante = 120;

} // namespace

// Cuts the long date at its first comma and space, which drops the time: "A, B" gives "A", and a
// text without that separator comes back whole.
QString diaSinHora(const QDate& dia)
{
    // Read at noon: the weekday cannot shift with a change of clocks.
    return fechaLarga(reservas::diaTexto(dia) + QStringLiteral("T12:00:00")).section(QStringLiteral(", "), 0, 0);
}

VistaApuntar::VistaApuntar(Api* api, const Json& servicios, Hoja* hoja, QWidget* padre)
    : QWidget(padre), api_(api), hoja_(hoja), dia_(reloj().date())
{
    setObjectName(QStringLiteral("apuntar"));
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(10);
    columna->addWidget(reservas::rotulo(QStringLiteral("Apuntar una reserva"), true, 17, QFont::Bold));

    servicios_ = new Desplegable;
    servicios_->setObjectName(QStringLiteral("servicio"));
    for (const Json& s : servicios)
        servicios_->addItem(json::texto(s, "nombre") + QStringLiteral(" · ") + t(QStringLiteral("{} min"), {json::texto(s, "minutos")}),
                            json::texto(s, "id"));
    // The combo box shows its first entry without emitting activated, so servicio_ is set by hand
    // to match. With no services it stays empty.
    if (!servicios.empty())
        servicio_ = json::texto(servicios.at(0), "id");
    // activated fires only for a choice made by the user, so the setCurrentIndex in elegirServicio
    // does not call back into it.
    connect(servicios_, &QComboBox::activated, this, [this](int i) { elegirServicio(servicios_->itemData(i).toString()); });
    columna->addWidget(conEtiquetaEncima(servicios_, QStringLiteral("Servicio")));

    botonDia_ = reservas::botonReservas(QStringLiteral("dia"), {}, QStringLiteral("calendar_today"), "contorno");
    botonDia_->setText(diaSinHora(dia_));
    botonDia_->setAccessibleName(t(QStringLiteral("Día")));
    connect(botonDia_, &QPushButton::clicked, this, [this] { lanzar(pedirDia()); });
    columna->addWidget(botonDia_, 0, Qt::AlignLeft);

    sinHoras_ = new Texto(QStringLiteral("Ese día no queda ninguna hora libre."));
    sinHoras_->setObjectName(QStringLiteral("sin-horas"));
    sinHoras_->setWordWrap(true);
    columna->addWidget(sinHoras_);
    chips_ = new FilaChips;
    chips_->setObjectName(QStringLiteral("horas"));
    // The button is created further down; the handler reads the member when a chip is chosen, by
    // which time it is set.
    connect(chips_, &FilaChips::elegido, this, [this](const QString& h) {
        hora_ = h;
        apuntar_->setEnabled(true);
    });
    columna->addWidget(chips_);

    nombre_ = reservas::campoReservas(QStringLiteral("nombre"), QStringLiteral("Nombre"));
    capitalizarPalabras(nombre_);
    columna->addWidget(nombre_);
    telefono_ = reservas::campoReservas(QStringLiteral("telefono"), QStringLiteral("Teléfono (opcional)"));
    telefono_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    columna->addWidget(telefono_);
    apuntar_ = new BotonEspera(QStringLiteral("Apuntar"), [this] { return apuntar(); });
    apuntar_->setObjectName(QStringLiteral("apuntar-boton"));
    columna->addWidget(apuntar_);
    // Must come after apuntar_ is created, because pintarHoras enables or disables it. No hour is
    // chosen yet, so the button starts disabled.
    pintarHoras();
    lanzar(cargar());
}

void VistaApuntar::elegirServicio(const QString& id)
{
    servicio_ = id;
    // findData gives -1 for an id that is not in the list; the combo box then keeps its entry, and
    // the load still uses the id received.
    const int i = servicios_->findData(id);
    if (i >= 0)
        servicios_->setCurrentIndex(i);
    lanzar(cargar());
}

void VistaApuntar::elegirDiaReserva(const QDate& dia)
{
    dia_ = dia;
    botonDia_->setText(diaSinHora(dia_));
    lanzar(cargar());
}

// Offers today up to today plus kDiasAdelante: opened on 1 March, the last day is 29 June. Both
// limits use the app's clock, like the initial day.
QCoro::Task<> VistaApuntar::pedirDia()
{
    const QDate hoy = reloj().date();
    QPointer<VistaApuntar> vivo(this);
    QCoro::Task<std::optional<QDate>> pedido = elegirDia(this, dia_, hoy, hoy.addDays(kDiasAdelante));
    const std::optional<QDate> dia = co_await pedido;
    // No day came back, or the view went away during the wait: the current day and its hours stay
    // as they are.
    if (!vivo || !dia)
        co_return;
    vivo->elegirDiaReserva(*dia);
}

// Each call takes the next number in pedido_ and goes on only if that is still the latest one when
// the answer arrives. If the first load takes 1 and a change of day takes 2, answer 1 is dropped
// even when it arrives last.
QCoro::Task<> VistaApuntar::cargar()
{
    if (!api_)
        co_return;
    const int este = ++pedido_;
    QPointer<VistaApuntar> vivo(this);
    try {
        QCoro::Task<QStringList> carga = reservas::huecos(*api_, servicio_, dia_);
        const QStringList horas = co_await carga;
        if (!vivo || vivo->pedido_ != este || !montada(vivo))
            co_return;
        vivo->horas_ = horas;
        // The chosen hour belonged to the earlier list, so it has to be chosen again from the new
        // one. It is cleared before painting, which disables the button.
        vivo->hora_.reset();
        vivo->pintarHoras();
    } catch (...) {
        // An error from a superseded request is dropped like its answer would be; only the latest
        // one is reported.
        if (vivo && vivo->pedido_ == este && montada(vivo))
            avisar(vivo, std::current_exception());
    }
}

// Brings the widgets in line with horas_ and hora_: either the chips or the "no hours" text is
// visible, never both, and the button needs a chosen hour.
void VistaApuntar::pintarHoras()
{
    sinHoras_->setVisible(horas_.isEmpty());
    QList<FilaChips::Opcion> opciones;
    // The hour serves as both fields of the option, so the text kept in hora_ is the server's own
    // and goes back to it unchanged.
    for (const QString& h : horas_)
        opciones << FilaChips::Opcion{h, h};
    chips_->ponerOpciones(opciones);
    chips_->ponerElegido(hora_);
    chips_->setVisible(!horas_.isEmpty());
    apuntar_->setEnabled(hora_.has_value());
}

QCoro::Task<> VistaApuntar::apuntar()
{
    if (!api_ || !hora_)
        co_return;
    QPointer<VistaApuntar> vivo(this);
    QCoro::Task<Json> envio = reservas::nuevaReserva(*api_, servicio_, dia_, *hora_, nombre_->text(), telefono_->text());
    QCoro::Task<std::optional<Json>> hecho = intentar(this, std::move(envio), QStringLiteral("Apuntada."));
    const std::optional<Json> r = co_await hecho;
    // An empty result means the booking did not go through: the sheet stays open with what was
    // typed.
    if (vivo && r && vivo->hoja_ && montada(vivo))
        vivo->hoja_->terminar(true);
}

QCoro::Task<bool> apuntarReserva(QWidget* contexto, Api* api, Json servicios)
{
    Hoja* hoja = hojaConAsa(contexto, QStringLiteral("hoja-apuntar"));
    hoja->cuerpo()->addWidget(new VistaApuntar(api, servicios, hoja));
    QCoro::Task<Json> espera = hoja->mostrar();
    const Json r = co_await espera;
    // The type is tested first because get<bool> throws on a value that is not a boolean; an
    // ending without one counts as no booking.
    co_return r.is_boolean() && r.get<bool>();
}

// ---- Card payments

TarjetaCobros::TarjetaCobros(Api* api, const Json& cobros, Recarga recargar, QWidget* padre)
    : QFrame(padre), api_(api), recargar_(std::move(recargar))
{
    setObjectName(QStringLiteral("cobros"));
    ponerClase(this, "tarjeta");
    const bool activo = json::verdad(cobros, "cobros");
    const bool conectada = json::verdad(cobros, "conectada");
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(14, 12, 14, 12);
    columna->setSpacing(8);
    auto* cabecera = new QHBoxLayout;
    cabecera->addWidget(reservas::rotulo(QStringLiteral("Cobrar con tarjeta"), true, 15, QFont::Bold), 1);
    // Three usual cases: active shows "Activo", connected but not active shows "Falta terminar",
    // and neither shows no chip.
    if (activo || conectada) {
        auto* chip = new EstadoChip(activo ? QStringLiteral("activa") : QStringLiteral("pendiente"),
                                    t(activo ? QStringLiteral("Activo") : QStringLiteral("Falta terminar")));
        chip->setObjectName(QStringLiteral("chip-cobros"));
        cabecera->addWidget(chip);
    }
    columna->addLayout(cabecera);
    QLabel* texto = reservas::rotulo(
        activo ? QStringLiteral("La señal al reservar, los bonos y las tarjetas regalo van directos a tu cuenta de Stripe. Pon la "
                                "señal de cada servicio en «Servicios y horario».")
               : QStringLiteral("Conecta tu cuenta de Stripe (o créala gratis): tus datos y tu banco los pones en Stripe, nunca aquí."),
        true, 13);
    texto->setObjectName(QStringLiteral("texto-cobros"));
    columna->addWidget(texto);
    auto* botones = new QHBoxLayout;
    // Connecting is offered until payments are active; an account already connected gets the same
    // action worded as a continuation.
    if (!activo) {
        OpcionesBotonEspera tonal;
        tonal.tonal = true;
        auto* b = new BotonEspera(conectada ? QStringLiteral("Seguir en Stripe") : QStringLiteral("Conectar mi cuenta de Stripe"),
                                  [this] { return conectar(); }, tonal);
        b->setObjectName(QStringLiteral("conectar"));
        botones->addWidget(b);
    }
    if (conectada) {
        auto* b = new BotonEspera(QStringLiteral("Mirar de nuevo"), [this] { return mirar(); });
        b->setObjectName(QStringLiteral("mirar"));
        ponerClase(b, "texto");
        botones->addWidget(b);
    }
    botones->addStretch(1);
    columna->addLayout(botones);
}

QCoro::Task<> TarjetaCobros::conectar()
{
    if (!api_)
        co_return;
    QPointer<TarjetaCobros> vivo(this);
    QPointer<Api> api = api_;
    QCoro::Task<Json> envio = reservas::conectarCobros(*api_);
    QCoro::Task<std::optional<Json>> hecho = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await hecho;
    // Both the card and the Api are checked again after the wait, since the Api is written to
    // next.
    if (!vivo || !r || !montada(vivo) || !api)
        co_return;
    // Back from the provider's page, every open screen reloads.
    api->refrescarAlVolver = true;
    const std::optional<QString> url = json::textoSi(*r, "url");
    if (!url || url->isEmpty())
        co_return;
    QCoro::Task<> abrir = abrirEnlace(vivo, *url);
    co_await abrir;
}

QCoro::Task<> TarjetaCobros::mirar()
{
    if (!api_)
        co_return;
    QPointer<TarjetaCobros> vivo(this);
    QCoro::Task<Json> envio = reservas::mirarCobros(*api_);
    QCoro::Task<std::optional<Json>> hecho = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await hecho;
    // The answer itself is not read, only that there was one: the reload fetches the new state.
    // Calling an empty std::function would throw, hence the last test.
    if (vivo && r && montada(vivo) && vivo->recargar_)
        vivo->recargar_();
}
