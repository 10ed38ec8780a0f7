/*
 * Draws the automatic charging card once, from the map the server sent, and runs the server calls
 * behind its buttons. The `activo` flag picks the form: an active card names the saved card and
 * may offer to change it or turn charging off, while an inactive one shows the terms with a save
 * button that waits for the tick. guardar() and quitar() are coroutines holding QPointers to the
 * card and the Api, tested after a wait because either may have gone meanwhile. The card does not
 * redraw itself: quitar() runs the caller's reload, and guardar() leaves a flag in the Api for the
 * user's return.
 */
#include "pantallas/pagos/cobro_automatico.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <memory>

#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "pantallas/pagos/piezas.h"
#include "pantallas/pagos/servidor.h"
#include "tema.h"
#include "widgets/botones.h"
#include "widgets/comunes.h"
#include "widgets/texto.h"

namespace {

// The box in front of the terms; a click on the terms ticks it too.
class FilaAcepto : public QWidget {
public:
    FilaAcepto(const QString& texto, QWidget* padre) : QWidget(padre)
    {
        setObjectName(QStringLiteral("cobro-automatico-acepto"));
        auto* fila = new QHBoxLayout(this);
        fila->setContentsMargins(0, 0, 0, 0);
        fila->setSpacing(10);
        casilla = new QCheckBox(this);
        casilla->setObjectName(QStringLiteral("casilla"));
        // The checkbox has no text of its own, as the terms sit in a separate label that can wrap,
        // so a screen reader needs them as its name.
        casilla->setAccessibleName(texto);
        fila->addWidget(casilla, 0, Qt::AlignTop);
        // The server's terms, as sent.
        auto* terminos = new Literal(texto, this);
        terminos->setObjectName(QStringLiteral("terminos"));
        terminos->setWordWrap(true);
        terminos->setFont(fuenteTema(13));
        fila->addWidget(terminos, 1);
    }
    // Public so that the card can connect to its `toggled` signal; the row owns it as its parent.
    QCheckBox* casilla = nullptr;

protected:
    // Receives the clicks that the row's children leave unhandled. QCheckBox handles its own
    // click, so one on the box does not toggle it a second time here.
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // A press dragged off the row and released outside it changes nothing. The toggle emits
        // the same signal as a click on the box, so aceptar() runs either way.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            casilla->toggle();
    }
};

} // namespace

CobroAutomatico::CobroAutomatico(Api* api, const Json& cobroAuto, Recarga recargarLista, QWidget* padre)
    : QFrame(padre), api_(api), recargarLista_(std::move(recargarLista))
{
    setObjectName(QStringLiteral("cobro-automatico"));
    ponerClase(this, "tarjeta");
    const bool activo = json::verdad(cobroAuto, "activo");
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(16, 14, 16, 14);
    columna->setSpacing(10);

    auto* cabecera = new QHBoxLayout;
    cabecera->setSpacing(10);
    cabecera->addWidget(new IconoVista(activo ? QStringLiteral("verified") : QStringLiteral("credit_card"), 22,
                                       [activo](const QWidget* w) {
                                           return activo ? tinta(w, QColor::fromRgb(Colores::verde))
                                                         : w->palette().color(QPalette::Text);
                                       },
                                       this));
    QLabel* titulo = rotulo(QStringLiteral("Cobro automático"), true, 15, QFont::Bold);
    titulo->setObjectName(QStringLiteral("titulo"));
    cabecera->addWidget(titulo, 1);
    if (activo) {
        auto* chip = new EstadoChip(QStringLiteral("activa"), QStringLiteral("Activado"), this);
        chip->setObjectName(QStringLiteral("activado"));
        cabecera->addWidget(chip, 0, Qt::AlignVCenter);
    }
    columna->addLayout(cabecera);

    if (activo) {
        // Put together in Spanish and translated as one text; the card's name and expiry stay as sent.
        QString tarjeta = json::textoSi(cobroAuto, "tarjeta").value_or(QStringLiteral("tu tarjeta"));
        // A `tarjeta` of X with a `caduca` of Y reads "Con X (caduca Y). Tus plazos…"; with
        // neither in the map it reads "Con tu tarjeta. Tus plazos…".
        if (const auto caduca = json::textoSi(cobroAuto, "caduca"))
            tarjeta += QStringLiteral(" (caduca ") + *caduca + QStringLiteral(")");
        QLabel* texto = rotulo(QStringLiteral("Con ") + tarjeta +
                                        QStringLiteral(". Tus plazos se cobran solos el día que tocan (te avisamos 3 días "
                                                       "antes) y siempre te llega el aviso al cobrarse."),
                                    true, 13);
        texto->setObjectName(QStringLiteral("texto"));
        columna->addWidget(texto);
        // Without this permission the active card is information alone, with no buttons. With it,
        // both buttons get their action at once, since the terms are not asked for again here.
        if (json::verdad(cobroAuto, "puede_cambiar")) {
            auto* botones = new QHBoxLayout;
            botones->setSpacing(8);
            auto* desactivar = new BotonEspera(QStringLiteral("Desactivar"), [this] { return quitar(); });
            desactivar->setObjectName(QStringLiteral("cobro-automatico-desactivar"));
            ponerClase(desactivar, "texto");
            auto* cambiar = new BotonEspera(QStringLiteral("Cambiar la tarjeta"), [this] { return guardar(); });
            cambiar->setObjectName(QStringLiteral("cobro-automatico-cambiar"));
            ponerClase(cambiar, "texto");
            botones->addWidget(desactivar);
            botones->addWidget(cambiar);
            botones->addStretch(1);
            columna->addLayout(botones);
        }
        // The active form ends here, so guardarBoton_ stays null and acepto_ stays false on it.
        return;
    }

    QLabel* texto = rotulo(QStringLiteral("Guarda tu tarjeta y olvídate de los plazos: se cobran solos el día que "
                                               "tocan. Ahora no se cobra nada."),
                                true, 13);
    texto->setObjectName(QStringLiteral("texto"));
    columna->addWidget(texto);
    auto* acepto = new FilaAcepto(json::textoSi(cobroAuto, "texto").value_or(QString()), this);
    connect(acepto->casilla, &QCheckBox::toggled, this, &CobroAutomatico::aceptar);
    columna->addWidget(acepto);
    OpcionesBotonEspera op;
    op.icono = QStringLiteral("credit_card");
    // Built with an empty action, hence disabled, until the box is ticked and aceptar() supplies
    // one.
    guardarBoton_ = new BotonEspera(QStringLiteral("Guardar mi tarjeta"), {}, op, this);
    guardarBoton_->setObjectName(QStringLiteral("cobro-automatico-guardar"));
    columna->addWidget(guardarBoton_, 0, Qt::AlignLeft);
}

// Follows the box both ways: a tick gives the button guardar() as its action, and removing the
// tick takes it away again, so the first saving cannot start from the button without the terms
// accepted.
void CobroAutomatico::aceptar(bool si)
{
    acepto_ = si;
    // Without an action the button stays disabled.
    if (guardarBoton_)
        guardarBoton_->ponerAccion(si ? BotonEspera::Accion([this] { return guardar(); }) : BotonEspera::Accion());
}

// Asks the server for the address of the page that saves the card, then opens it. Both forms share
// it: the first saving and the change of card take the same path.
QCoro::Task<> CobroAutomatico::guardar()
{
    QPointer<CobroAutomatico> vivo(this);
    QPointer<Api> api = api_;
    if (!api)
        co_return;
    QCoro::Task<std::optional<QString>> envio = pagos::guardarTarjeta(*api);
    // Wrapping the address as Json keeps two outcomes apart after intentar(): an empty optional is
    // a failed call, while a value that is not a string is an answer without an address. The first
    // returns before the reload flag is raised; the second raises it and opens nothing.
    QCoro::Task<Json> comoRespuesta = enlaceComoRespuesta(std::move(envio));
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(comoRespuesta));
    const std::optional<Json> direccion = co_await std::move(intento);
    if (!direccion || !montada(vivo) || !api)
        co_return;
    // Set before leaving: the list reloads when the user comes back, whatever the page did.
    api->refrescarAlVolver = true;
    if (!direccion->is_string())
        co_return;
    QCoro::Task<> abrir = abrirEnlace(this, json::comoTexto(*direccion));
    co_await std::move(abrir);
}

// Asks first, then turns the charging off and reloads the list. A refusal, or a card or Api gone
// while the question was open, ends it before anything is sent.
QCoro::Task<> CobroAutomatico::quitar()
{
    QPointer<CobroAutomatico> vivo(this);
    QPointer<Api> api = api_;
    OpcionesConfirmar op;
    op.si = QStringLiteral("Desactivar");
    QCoro::Task<bool> pregunta = confirmar(this, QStringLiteral("Desactivar el cobro automático"),
                                           QStringLiteral("Los próximos pagos te llegarán con su botón de pagar, como antes."), op);
    const bool si = co_await std::move(pregunta);
    if (!si || !montada(vivo) || !api)
        co_return;
    QCoro::Task<> envio = pagos::desactivarCobro(*api);
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(envio), QStringLiteral("Cobro automático desactivado."));
    // The call returns no data of interest; having a value at all is what tells success from
    // failure, and after a failure the card stays as it was.
    const bool bien = (co_await std::move(intento)).has_value();
    // The card must still exist because recargarLista_ is its member, and calling an empty
    // std::function would throw.
    if (!bien || !vivo || !recargarLista_)
        co_return;
    // A copy: the reload replaces this card.
    const Recarga recargar = recargarLista_;
    // The copy lives in this coroutine's frame, so the function and its captures last until the
    // reload ends, even though the card that held the original may be deleted halfway.
    QCoro::Task<> carga = recargar();
    co_await std::move(carga);
}
