/*
 * Runs an asynchronous load, hands its Json to a builder and shows the widget that comes back. The
 * first load, the strip, the retry button, F5, the Api's refresh signal and the page's button all
 * end in `recargar`, which stores the answer or the error, swaps the content through
 * `ponerContenido` and lets `pintar` pick the visible layer from `hayDatos_`, `cargando_` and
 * `error_`. Loads may overlap, and the counter `vez_` decides whose answer counts. What surrounds
 * the loader is looked up on parent and show events. In the quiet form the strip, bar, spinner and
 * failure page are never built, so their pointers stay null and code that uses them must check
 * `callado` first.
 */
#include "widgets/cargador.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "api.h"
#include "ayudas.h"
#include "entorno.h"
#include "idioma.h"
#include "tareas.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/comunes.h"
#include "widgets/lugar.h"
#include "widgets/pagina.h"
#include "widgets/rueda.h"
#include "widgets/texto.h"

namespace {

// The offline strip: the whole strip is the button that reloads.
class Franja : public QFrame {
public:
    explicit Franja(std::function<void()> alPulsar, QWidget* padre) : QFrame(padre), alPulsar_(std::move(alPulsar))
    {
        setObjectName(QStringLiteral("franja-sin-conexion"));
        setAttribute(Qt::WA_StyledBackground);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        seguirTema(this, [this](bool oscuro) {
            setStyleSheet(QStringLiteral("#franja-sin-conexion { background: rgba(180, 83, 9, 36); }"
                                         "#franja-sin-conexion QLabel { color: %1; }")
                              .arg(tinta(oscuro, QColor(Colores::ambar)).name()));
        });
        auto* fila = new QHBoxLayout(this);
        fila->setContentsMargins(16, 8, 16, 8);
        fila->setSpacing(8);
        auto* dibujo = new QLabel(this);
        dibujo->setPixmap(icono(QStringLiteral("wifi_off"), QColor(Colores::ambar)).pixmap(18, 18));
        fila->addWidget(dibujo);
        auto* texto = new Texto(QStringLiteral("Sin conexión: esto es lo último que viste. Toca para reintentar."), this);
        // At the person's text size, as every other text.
        texto->setFont(fuenteTema(13));
        texto->setWordWrap(true);
        fila->addWidget(texto, 1);
        // A frame has no text of its own for a screen reader to name it by, so it takes its
        // label's.
        setAccessibleName(texto->text());
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // A press can be taken back by letting go outside the strip: the position then falls out
        // of rect() and nothing reloads.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            alPulsar_();
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)
            alPulsar_();
        else
            QFrame::keyPressEvent(e);
    }

private:
    std::function<void()> alPulsar_;
};

} // namespace

Cargador::Cargador(Carga cargar, Construye construir, QWidget* padre)
    : Cargador(std::move(cargar), std::move(construir), OpcionesCargador{}, padre)
{
}

// The order matters: the layout and `pila_` must exist before `construirVistas`, which adds to
// both, and the views before `pintar` and the first load, which touch them. `cargando_` is already
// true here, so `recargar` skips its own repaint and this `pintar` is what first shows the
// spinner.
Cargador::Cargador(Carga cargar, Construye construir, OpcionesCargador op, QWidget* padre)
    : QWidget(padre), cargar_(std::move(cargar)), construir_(std::move(construir)), op_(op)
{
    setObjectName(QStringLiteral("cargador"));
    auto* capas = new QVBoxLayout(this);
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(0);
    pila_ = new QStackedWidget(this);
    if (op_.callado) {
        // The builder translates its fixed texts: a new language builds the same answer again.
        connect(Idioma::avisador(), &Idioma::cambiado, this, [this] {
            // Builds from the stored answer without a new load; before the first answer there is
            // nothing to build.
            if (hayDatos_ && construir_)
                ponerContenido(construir_(this, datos_));
        });
        capas->addWidget(pila_, 1);
    } else {
        construirVistas();
    }
    pintar();
    lanzar(recargar());
}

void Cargador::construirVistas()
{
    // The cast relies on the constructor having set a QVBoxLayout. The strip and the bar go in
    // before the stack, so they sit above it and push it down when they show.
    auto* capas = static_cast<QVBoxLayout*>(layout());
    franja_ = new Franja([this] { lanzar(recargar()); }, this);
    capas->addWidget(franja_);

    barra_ = new QProgressBar(this);
    barra_->setObjectName(QStringLiteral("cargando"));
    // An empty range makes the bar a busy indicator, since a load reports no progress.
    barra_->setRange(0, 0);
    barra_->setTextVisible(false);
    barra_->setFixedHeight(2);
    capas->addWidget(barra_);

    capas->addWidget(pila_, 1);

    rueda_ = new QWidget(pila_);
    auto* centro = new QVBoxLayout(rueda_);
    centro->addWidget(new Rueda(36, 4, rueda_), 0, Qt::AlignCenter);
    pila_->addWidget(rueda_);

    // The failure page scrolls, so a long message in a low window stays reachable. The stack's
    // page is therefore this scroll area and not `fallo_`.
    auto* zona = new QScrollArea(pila_);
    nombrarComoSuPagina(zona);
    zona->setWidgetResizable(true);
    zona->setFrameShape(QFrame::NoFrame);
    fallo_ = new QWidget(zona);
    fallo_->setObjectName(QStringLiteral("fallo"));
    auto* fallo = new QVBoxLayout(fallo_);
    fallo->setContentsMargins(24, 24, 24, 24);
    fallo->setSpacing(12);
    fallo->addStretch(1);
    iconoFallo_ = new QLabel(fallo_);
    iconoFallo_->setAlignment(Qt::AlignCenter);
    // `pintar` leaves the name of the current icon in the "icono" property, so a theme change
    // redraws that same icon. Before the first failure the name is empty and there is nothing to
    // redraw.
    seguirTema(iconoFallo_, [l = iconoFallo_](bool oscuro) {
        const QString nombre = l->property("icono").toString();
        if (!nombre.isEmpty())
            l->setPixmap(icono(nombre, temaKorvela(oscuro).contorno).pixmap(44, 44));
    });
    fallo->addWidget(iconoFallo_);
    textoFallo_ = new Texto(QString(), fallo_);
    textoFallo_->setObjectName(QStringLiteral("error"));
    textoFallo_->setAlignment(Qt::AlignCenter);
    textoFallo_->setWordWrap(true);
    fallo->addWidget(textoFallo_);
    auto* reintentar = new QPushButton(t(QStringLiteral("Reintentar")), fallo_);
    reintentar->setObjectName(QStringLiteral("reintentar"));
    connect(reintentar, &QPushButton::clicked, this, [this] { lanzar(recargar()); });
    connect(Idioma::avisador(), &Idioma::cambiado, reintentar,
            [reintentar] { reintentar->setText(t(QStringLiteral("Reintentar"))); });
    fallo->addWidget(reintentar, 0, Qt::AlignCenter);
    fallo->addStretch(1);
    zona->setWidget(fallo_);
    pila_->addWidget(zona);

    auto* f5 = new QShortcut(QKeySequence::Refresh, this);
    // F5 acts only while the focus is in this loader or below it, so loaders side by side in one
    // window don't compete for the key.
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, [this] { lanzar(recargar()); });
}

// Takes a number, waits for the load, and applies the answer only if that number is still the
// latest. With two loads running, the first holds 1 and the second raises `vez_` to 2: when the
// first answers, 1 != 2 and it ends without a change or a signal, while `cargando_` stays true for
// the second.
QCoro::Task<> Cargador::recargar()
{
    const int n = ++vez_;
    // The loader can be destroyed during the wait, so no member may be touched after it until this
    // pointer has been checked.
    QPointer<Cargador> vivo(this);
    if (!cargando_) {
        cargando_ = true;
        pintar();
    }
    Json resultado;
    std::exception_ptr fallo;
    try {
        // The call is inside the try as well as the wait, so a load function that throws at once
        // is treated like one that fails later.
        QCoro::Task<Json> carga = cargar_();
        resultado = co_await carga;
    } catch (...) {
        fallo = std::current_exception();
    }
    // Gone, or overtaken by a newer load: this answer changes nothing.
    if (!vivo || vez_ != n)
        co_return;
    cargando_ = false;
    if (!fallo) {
        datos_ = std::move(resultado);
        hayDatos_ = true;
        error_ = nullptr;
        if (construir_) {
            QWidget* nuevo = construir_(this, datos_);
            // The builder is the caller's code and may have destroyed the loader, so it is checked
            // again before the members are used.
            if (!vivo)
                co_return;
            ponerContenido(nuevo);
        }
    } else {
        // `datos_` and `hayDatos_` stay as they were, which is what keeps the last good result on
        // screen.
        error_ = fallo;
    }
    pintar();
    // Without data the failure page already tells of the error; with data the content covers it,
    // so a message has to.
    if (fallo && hayDatos_ && !op_.callado)
        avisar(this, fallo);
    // Sent after failures too, and last, so that whoever listens finds the final state.
    Q_EMIT cambiado();
}

// Swaps the shown widget and deletes the old one; a null `nuevo` just takes the old one away. The
// reading place is taken before the old widget leaves the stack and given back once the new one is
// current.
void Cargador::ponerContenido(QWidget* nuevo)
{
    // The builder returned the widget it gave before, updated in place: deleting it here would
    // destroy what is shown.
    if (nuevo == contenido_)
        return;
    // A reload keeps the place: each list of the new content starts where its predecessor was read.
    const LugarLectura lugar = LugarLectura::de(contenido_);
    if (contenido_) {
        pila_->removeWidget(contenido_);
        // A quiet section leaves the tree at once, so only the new controls are found in it.
        if (op_.callado) {
            contenido_->hide();
            contenido_->setParent(nullptr);
        }
        // Deletion waits for the event loop, since the reload may have been started by a control
        // of the old content whose handler is still running.
        contenido_->deleteLater();
    }
    contenido_ = nuevo;
    if (nuevo) {
        pila_->addWidget(nuevo);
        pila_->setCurrentWidget(nuevo);
        lugar.devolverA(nuevo);
    }
}

// Picks the layer by priority: data first, then the spinner, then the failure. After a failed
// first load, pressing retry sets `cargando_` while `error_` still holds the old failure, and the
// spinner wins.
void Cargador::pintar()
{
    if (op_.callado)
        return; // only the content, once there is one
    franja_->setVisible(hayDatos_ && json::verdad(datos_, "_guardado"));
    // The thin bar is for reloads over content; a first load has the spinner instead.
    barra_->setVisible(hayDatos_ && cargando_);
    if (hayDatos_) {
        if (contenido_)
            pila_->setCurrentWidget(contenido_);
        return;
    }
    if (cargando_ || !error_) {
        pila_->setCurrentWidget(rueda_);
        return;
    }
    const bool sinRed = errorSinRed(error_);
    const QString nombreIcono = sinRed ? QStringLiteral("wifi_off") : QStringLiteral("error_outline");
    iconoFallo_->setProperty("icono", nombreIcono);
    iconoFallo_->setPixmap(icono(nombreIcono, temaKorvela(esOscuro(this)).contorno).pixmap(44, 44));
    iconoFallo_->setObjectName(sinRed ? QStringLiteral("icono-sin-red") : QStringLiteral("icono-error"));
    textoFallo_->ponerTexto(mensajeDe(error_));
    // setWidget put `fallo_` inside the scroll area's viewport, so the stack's page is two parents
    // up.
    pila_->setCurrentWidget(fallo_->parentWidget()->parentWidget());
}

bool Cargador::event(QEvent* e)
{
    // A loader may be built without a parent, so its surroundings are looked up when it is placed
    // and again when it shows.
    if (!op_.callado && (e->type() == QEvent::ParentChange || e->type() == QEvent::Show)) {
        seguirEntorno();
        if (e->type() == QEvent::Show)
            ponerBotonRefrescar();
    }
    return QWidget::event(e);
}

// Can be called any number of times: it reconnects only when the Entorno found is another one,
// then checks the Api in either case.
void Cargador::seguirEntorno()
{
    Entorno* e = Entorno::buscar(this);
    if (e != entorno_) {
        if (entorno_)
            disconnect(entorno_, nullptr, this, nullptr);
        entorno_ = e;
        if (e)
            connect(e, &Entorno::cambiado, this, &Cargador::seguirRefresco);
    }
    seguirRefresco();
}

// Without the early return, each show would add a connection, and one refresh would start several
// loads. Taking up another Api starts no load by itself; only its signal does.
void Cargador::seguirRefresco()
{
    Api* api = entorno_ ? entorno_->api() : nullptr;
    if (api == refresco_)
        return;
    // The slot is a lambda, so the stored handle is what allows this one connection to be cut.
    disconnect(conRefresco_);
    refresco_ = api;
    if (api)
        conRefresco_ = connect(api, &Api::refrescoCambiado, this, [this] { lanzar(recargar()); });
}

void Cargador::ponerBotonRefrescar()
{
    // Set only once a page is found, so a loader shown outside a page tries again at its next
    // show.
    if (conBoton_)
        return;
    auto* pagina = [this]() -> Pagina* {
        for (auto* p = parentWidget(); p; p = p->parentWidget())
            if (auto* pg = qobject_cast<Pagina*>(p))
                return pg;
        return nullptr;
    }();
    if (!pagina)
        return;
    conBoton_ = true;
    // One button per page, shared by every loader on it. A page with a refresh action of its own (one
    // that does more than reload, such as making its loaders anew) keeps that one alone: a second
    // "Actualizar" beside it would be the same button twice.
    auto* boton = pagina->findChild<QToolButton*>(QStringLiteral("refresh"));
    if (!boton && pagina->accion(QStringLiteral("refresh")))
        return;
    if (!boton)
        boton = pagina->ponerAccion(QStringLiteral("refresh"), QStringLiteral("Actualizar"), {});
    // Each loader connects itself to the shared button, so one click reloads them all.
    connect(boton, &QToolButton::clicked, this, [this] { lanzar(recargar()); });
}
