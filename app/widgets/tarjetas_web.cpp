/*
 * Builds cards from server JSON: one shows a website's state and visit figures, the other a
 * rejected payment with the ways to settle it. The website card rests on a clickable frame that
 * sends mouse, keyboard and assistive technology presses to one stored action. Its constructor
 * adds blocks from top to bottom and returns early when there are no figures or no detail is
 * wanted, so the order of the blocks decides what each variant shows. The payment card's buttons
 * start coroutines, and the one for changing the card has to allow for the widget being destroyed
 * while it waits.
 */
#include "widgets/tarjetas_web.h"

#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "formato.h"
#include "idioma.h"
#include "tareas.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/botones.h"
#include "widgets/comunes.h"
#include "widgets/fila_partible.h"
#include "widgets/graficos.h"
#include "widgets/texto.h"
#include "widgets/texto_lineas.h"

namespace {

Literal* literal(const QString& texto, double tam, int peso = QFont::Normal, QWidget* padre = nullptr)
{
    auto* l = new Literal(texto, padre);
    l->setFont(fuenteTema(tam, peso));
    return l;
}

// One line that gives way to its neighbours: cut to the width it gets, ending in "…".
Literal* recortado(const QString& texto, double tam, int peso, QWidget* padre)
{
    auto* l = new TextoEnLineas(texto, 1, padre);
    l->setFont(fuenteTema(tam, peso));
    // An ignored horizontal size hint keeps a long text from widening the card: the label takes
    // whatever width its row leaves.
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return l;
}

// A Spanish text of ours followed by a value from the server, e.g. "Ayer " + 12.
Literal* conValor(const QString& texto, const QString& valor, QWidget* padre)
{
    // Only the leading words are translated; the value is appended as it came. The property keeps
    // those words untranslated, since they cannot be recovered from the joined text.
    auto* l = literal(t(texto) + valor, 12, QFont::Normal, padre);
    l->setProperty("fuente", texto);
    return l;
}

// `clave` is both the key looked up in the server's "acciones" and the ending of the chip's object
// name, so changing it affects both.
struct Accion {
    const char* clave;
    const char* palabra;
    const char* icono;
    // The word after a count of one ("1 formulario").
    const char* una;
};
// The order matters: TarjetaWeb shows a chip for the first three entries even at zero, and for the
// later ones only when their count is above zero.
constexpr Accion kAcciones[] = {
    {"formulario", "formularios", "mail", "formulario"},
    {"whatsapp", "WhatsApp", "chat", "WhatsApp"},
    {"llamada", "llamadas", "call", "llamada"},
    {"email", "correos", "alternate_email", "correo"},
    {"mapa", "cómo llegar", "place", "cómo llegar"},
};

QWidget* chipAccion(const Accion& a, const QString& cuenta, QWidget* padre)
{
    auto* chip = new QFrame(padre);
    chip->setObjectName(QStringLiteral("accion-") + QLatin1String(a.clave));
    ponerClase(chip, "chip");
    auto* fila = new QHBoxLayout(chip);
    fila->setContentsMargins(8, 4, 10, 4);
    fila->setSpacing(6);
    fila->addWidget(new IconoVista(QString::fromLatin1(a.icono), 18,
                                   [](const QWidget* w) { return w->palette().color(QPalette::WindowText); }, chip));
    // The count is compared as text: "1" gives "1 formulario", while "0" and "3" give "0
    // formularios" and "3 formularios".
    const char* palabra = cuenta == QLatin1String("1") ? a.una : a.palabra;
    fila->addWidget(literal(cuenta + QLatin1Char(' ') + t(QString::fromUtf8(palabra)), 12, QFont::Normal, chip));
    return chip;
}

// A card that does something is a button to assistive technology, named by what it shows (its title
// and the lines under it) unless it was given a name; pressing it is a click.
class AccesibleTocable : public QAccessibleWidget {
public:
    explicit AccesibleTocable(Tocable* w) : QAccessibleWidget(w, QAccessible::Button) {}

    Tocable* tarjeta() const { return static_cast<Tocable*>(widget()); }

    // Worked out on each query, so a card whose action is set or removed later changes role
    // without a new interface.
    QAccessible::Role role() const override { return tarjeta()->tocable() ? QAccessible::Button : QAccessible::Grouping; }

    // Builds a name only when the name is asked for and none was set; everything else goes to the
    // base class. It walks all descendants, takes each one's accessible name or else its label
    // text, and joins them with commas. Hidden and blank ones are left out, and a text met twice
    // is said once.
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !widget()->accessibleName().isEmpty())
            return QAccessibleWidget::text(t);
        QStringList partes;
        for (QWidget* w : widget()->findChildren<QWidget*>()) {
            // Controls inside the card speak for themselves.
            if (!w->isVisibleTo(widget()) || w->focusPolicy() != Qt::NoFocus)
                continue;
            QString parte = w->accessibleName();
            if (auto* l = qobject_cast<QLabel*>(w); l && parte.isEmpty())
                parte = l->text();
            parte = parte.trimmed();
            if (!parte.isEmpty() && !partes.contains(parte))
                partes << parte;
        }
        return partes.join(QStringLiteral(", "));
    }

    QStringList actionNames() const override
    {
        QStringList nombres;
        // A press is offered only while it would do something: the card needs an action and must
        // be enabled.
        if (tarjeta()->tocable() && widget()->isEnabled())
            nombres << pressAction();
        return nombres + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& accion) override
    {
        // A press ends here even on a disabled card, where it does nothing, and is not passed on
        // to the base class.
        if (accion == pressAction()) {
            if (widget()->isEnabled())
                tarjeta()->tocar();
            return;
        }
        QAccessibleWidget::doAction(accion);
    }
};

// Qt tries its installed factories in turn, so null leaves any other object to the next one. The
// class name is ignored because the cast also matches subclasses such as TarjetaWeb.
QAccessibleInterface* accesibleTocable(const QString&, QObject* objeto)
{
    if (auto* t = qobject_cast<Tocable*>(objeto))
        return new AccesibleTocable(t);
    return nullptr;
}

} // namespace

Tocable::Tocable(std::function<void()> alTocar, QWidget* padre) : QFrame(padre)
{
    // The static's initialiser runs once, with the first card built, so the factory is installed a
    // single time however many cards follow.
    static const bool accesible = [] {
        QAccessible::installFactory(accesibleTocable);
        return true;
    }();
    (void)accesible;
    ponerClase(this, "tarjeta");
    ponerAccion(std::move(alTocar));
}

// An empty function turns the card into a plain panel. The action is stored first; the property,
// cursor and focus policy then follow what tocable() answers, so a card without an action is
// skipped by the Tab key.
void Tocable::ponerAccion(std::function<void()> alTocar)
{
    alTocar_ = std::move(alTocar);
    setProperty("tocable", tocable());
    setCursor(tocable() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(tocable() ? Qt::StrongFocus : Qt::NoFocus);
}

void Tocable::tocar()
{
    if (alTocar_) {
        // A copy: the action may rebuild the page this card lives in.
        auto accion = alTocar_;
        accion();
    }
}

void Tocable::mouseReleaseEvent(QMouseEvent* e)
{
    // The click counts on release and only inside the card, so dragging off it before letting go
    // cancels. The event is accepted before the action runs, and nothing follows it, because the
    // action may destroy the card.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && tocable()) {
        e->accept();
        tocar();
        return;
    }
    QFrame::mouseReleaseEvent(e);
}

void Tocable::keyPressEvent(QKeyEvent* e)
{
    if (tocable() && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)) {
        e->accept();
        tocar();
        return;
    }
    QFrame::keyPressEvent(e);
}

TarjetaWeb::TarjetaWeb(const Json& web, std::function<void()> alTocar, bool detalle, QWidget* padre)
    : Tocable(std::move(alTocar), padre)
{
    setObjectName(QStringLiteral("tarjeta-web"));
    const std::optional<QString> estado = json::textoSi(web, "estado");
    const QString estadoTexto = json::texto(web, "estado_texto");

    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(14, 14, 14, 14);
    columna->setSpacing(0);

    auto* cabecera = new FilaPartible;
    cabecera->setSpacing(8);
    auto* punto = new PuntoEstado(colorEstado(estado), 12, this);
    punto->setAccessibleName(estadoTexto);
    cabecera->addWidget(punto, 0, Qt::AlignVCenter);
    auto* dominio = recortado(json::texto(web, "dominio"), 15, QFont::Bold, this);
    dominio->setObjectName(QStringLiteral("dominio"));
    // With its size hint ignored the domain could shrink to nothing beside the state chip; this
    // keeps a piece of it visible.
    dominio->setMinimumWidth(40);
    // A label with text interaction takes mouse events for itself; without it, a click on the
    // domain reaches the card.
    dominio->setTextInteractionFlags(Qt::NoTextInteraction);
    cabecera->addWidget(dominio, 1);
    cabecera->addWidget(new EstadoChip(estado, estadoTexto, this), 0, Qt::AlignVCenter);
    columna->addLayout(cabecera);

    const Json& numeros = json::en(web, "numeros");
    // With no figures the card ends in a note, whatever `detalle` says. The code below can
    // therefore count on `numeros` being an object.
    if (!numeros.is_object()) {
        columna->addSpacing(8);
        auto* nada = new Texto(QStringLiteral("Aún no llegan datos de visitas de esta web."), this);
        nada->setObjectName(QStringLiteral("sin-datos"));
        nada->setFont(fuenteTema(13));
        ponerClase(nada, "secundario");
        nada->setWordWrap(true);
        columna->addWidget(nada);
        return;
    }

    columna->addSpacing(10);
    auto* cifras = new QHBoxLayout;
    cifras->setSpacing(12);
    auto* izquierda = new QVBoxLayout;
    izquierda->setSpacing(0);
    // The figure and its words keep their whole width at any text size: the bars give way first.
    const auto entera = [this](const QString& texto, double tam, int peso) {
        auto* l = new Literal(texto, this);
        l->setFont(fuenteTema(tam, peso));
        l->setWordWrap(false);
        // The Minimum policy makes the size hint the least width, so the layout cannot squeeze the
        // text.
        l->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
        return l;
    };
    auto* hoy = entera(json::texto(numeros, "hoy"), 30, QFont::ExtraBold);
    hoy->setObjectName(QStringLiteral("hoy"));
    izquierda->addWidget(hoy);
    izquierda->addWidget(entera(json::texto(numeros, "que_cuenta") + t(QStringLiteral(" hoy")), 12, QFont::Normal));
    // The figure and its words take what they need whole; the bars the rest.
    cifras->addLayout(izquierda, 0);
    auto* barras = new BarrasDias(json::lista(numeros, "serie"), this);
    barras->setFixedHeight(56);
    cifras->addWidget(barras, 1, Qt::AlignBottom);
    columna->addLayout(cifras);

    columna->addSpacing(8);
    auto* linea = new QWidget(this);
    linea->setObjectName(QStringLiteral("visitas"));
    auto* fluida = new DisposicionFluida(linea, 12);
    fluida->setContentsMargins(0, 0, 0, 0);
    fluida->addWidget(conValor(QStringLiteral("Ayer "), json::texto(numeros, "ayer"), linea));
    QString semana = json::texto(numeros, "semana");
    // A missing weekly figure counts as 0 here. The change is added in parentheses after the
    // week's visits only when cambioPorcentaje() gives one; otherwise the count stands alone.
    const auto cambio = cambioPorcentaje(json::numero(numeros, "semana").value_or(0),
                                         json::numero(numeros, "semana_anterior").value_or(0));
    if (cambio)
        semana += QStringLiteral(" (") + t(*cambio) + QLatin1Char(')');
    fluida->addWidget(conValor(QStringLiteral("7 días "), semana, linea));
    fluida->addWidget(conValor(QStringLiteral("30 días "), json::texto(numeros, "mes"), linea));
    columna->addWidget(linea);

    if (!detalle)
        return;

    columna->addSpacing(10);
    const Json& acciones = json::mapa(numeros, "acciones");
    auto* chips = new QWidget(this);
    chips->setObjectName(QStringLiteral("acciones"));
    auto* flujo = new DisposicionFluida(chips, 8);
    flujo->setContentsMargins(0, 0, 0, 0);
    int i = 0;
    for (const Accion& a : kAcciones) {
        const Json& v = json::en(acciones, a.clave);
        const double n = json::numero(v).value_or(0);
        // `i++` comes first in the condition so that it advances on every entry. Entries 0 to 2
        // pass by position; "email" and "mapa" need a count above zero. A null value among the
        // first three is shown as "0".
        if (i++ < 3 || n > 0)
            flujo->addWidget(chipAccion(a, v.is_null() ? QStringLiteral("0") : json::comoTexto(v), chips));
    }
    columna->addWidget(chips);
    columna->addSpacing(6);
    auto* nota = new Texto(QStringLiteral("Clics y formularios de los últimos 30 días."), this);
    nota->setFont(fuenteTema(11));
    ponerClase(nota, "secundario");
    nota->setWordWrap(true);
    columna->addWidget(nota);

    // Counts rows shown, not entries read: malformed entries are skipped without using up one of
    // the four places. If the second of six entries is not an object, the first, third, fourth and
    // fifth are shown.
    int filas = 0;
    for (const Json& p : json::lista(numeros, "paginas")) {
        if (filas == 4)
            break;
        if (!p.is_object())
            continue;
        ++filas;
        columna->addSpacing(4);
        auto* fila = new QHBoxLayout;
        auto* pagina = recortado(json::texto(p, "pagina"), 13, QFont::Normal, this);
        pagina->setObjectName(QStringLiteral("pagina-visitada"));
        fila->addWidget(pagina, 1);
        fila->addWidget(literal(json::texto(p, "n"), 13, QFont::Bold, this));
        columna->addLayout(fila);
    }
}

CuotaRechazada::CuotaRechazada(Api* api, const Json& pago, QWidget* padre) : QFrame(padre), api_(api), pago_(pago)
{
    setObjectName(QStringLiteral("cuota-rechazada"));
    ponerClase(this, "tarjeta");
    setAutoFillBackground(true);
    ponerTintada(this, QColor::fromRgb(Colores::rojo));
    // The background is given as a function of the dark flag, so the tint can be worked out for
    // either theme instead of being fixed at construction.
    ponerEstiloTema(this, [](bool oscuro) {
        return QStringLiteral("background-color: %1;").arg(tintada(oscuro, QColor::fromRgb(Colores::rojo)).name(QColor::HexArgb));
    });

    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(14, 14, 14, 14);
    columna->setSpacing(0);

    // The service's own name is preferred; the payment's "nombre" stands in when "servicio" is
    // null.
    const QString servicio =
        json::en(pago, "servicio").is_null() ? json::texto(pago, "nombre") : json::texto(pago, "servicio");
    auto* arriba = new QHBoxLayout;
    arriba->setSpacing(10);
    arriba->addWidget(new IconoVista(QStringLiteral("credit_card_off"), 22,
                                     [](const QWidget* w) { return tinta(w, QColor::fromRgb(Colores::rojo)); }, this));
    auto* titulo = literal(t(QStringLiteral("No hemos podido cobrar «")) + servicio + QStringLiteral("»"), 14,
                           QFont::Bold, this);
    titulo->setObjectName(QStringLiteral("titulo"));
    titulo->setWordWrap(true);
    arriba->addWidget(titulo, 1);
    columna->addLayout(arriba);

    columna->addSpacing(6);
    auto* texto = literal(euros(json::en(pago, "importe")) +
                              t(QStringLiteral(". El banco ha rechazado la tarjeta: paga la cuota o cambia la tarjeta "
                                               "para que el servicio siga en marcha.")),
                          13, QFont::Normal, this);
    texto->setObjectName(QStringLiteral("texto"));
    texto->setWordWrap(true);
    columna->addWidget(texto);

    const std::optional<QString> pagar = json::textoSi(pago, "pagar_url");
    const bool cambiar = json::verdad(pago, "cambiar_tarjeta");
    // With neither a payment link nor a card change on offer, the card stays a message without an
    // empty row of buttons.
    if (!pagar && !cambiar)
        return;
    columna->addSpacing(10);
    auto* botones = new QWidget(this);
    auto* flujo = new DisposicionFluida(botones, 8);
    flujo->setContentsMargins(0, 0, 0, 0);
    if (pagar) {
        auto* b = new QPushButton(t(QStringLiteral("Pagar ahora")), botones);
        b->setObjectName(QStringLiteral("pagar-ahora"));
        // The link is copied into the lambda because `pagar` is local to the constructor and is
        // gone by the time of the click.
        connect(b, &QPushButton::clicked, this, [this, url = *pagar] { lanzar(abrirPago(this, url)); });
        flujo->addWidget(b);
    }
    if (cambiar) {
        auto* b = new BotonEspera(QStringLiteral("Cambiar mi tarjeta"), [this] { return cambiarTarjeta(); },
                                  {.contorno = true}, botones);
        b->setObjectName(QStringLiteral("cambiar-tarjeta"));
        flujo->addWidget(b);
    }
    columna->addWidget(botones);
}

// Asks the server for the link to change the card and opens it. It stops quietly if the Api object
// is gone, the service id cannot be read, the request yields nothing or this widget is destroyed
// during the wait.
QCoro::Task<> CuotaRechazada::cambiarTarjeta()
{
    QPointer<CuotaRechazada> vivo(this);
    QPointer<Api> api = api_;
    if (!api)
        co_return;
    // A fee whose service does not read asks for no card change: never for the service 0.
    const std::optional<qint64> id = idOAviso(this, json::entero(pago_, "servicio_id"));
    if (!id)
        co_return;
    // The request yields an optional link, which is wrapped as Json so that intentar() can run it
    // like other requests; an empty result means there is nothing to open.
    QCoro::Task<std::optional<QString>> tarjeta = api->tarjeta(*id);
    QCoro::Task<Json> pedido = enlaceComoRespuesta(std::move(tarjeta));
    QCoro::Task<std::optional<Json>> hecho = intentar(this, std::move(pedido));
    const std::optional<Json> url = co_await hecho;
    // `vivo` is checked before `this` is used again, since the page may have been rebuilt while
    // the request was under way.
    if (!url || !vivo)
        co_return;
    const QString enlace = json::comoTexto(*url);
    QCoro::Task<> abrir = abrirPago(this, enlace);
    co_await abrir;
}
