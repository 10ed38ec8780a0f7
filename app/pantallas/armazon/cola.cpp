/*
 * Shows the outbox of the current account in two places: a strip that appears only while something
 * is queued, and a page it opens with one card per item. Neither keeps a copy of the queue. Both
 * listen to the outbox's change signal and read the items again on each repaint. Sending and
 * removing are coroutines that go through the session and check, after each wait, that the page is
 * still there before speaking to the user. The strip also passes on the outbox's pending notice
 * once its window can show messages.
 */
#include "pantallas/armazon/cola.h"
#include "contado.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QPushButton>
#include <QToolButton>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "../../cola.h" // the outbox itself, not this folder's screens
#include "fechas.h"
#include "idioma.h"
#include "paginas.h"
#include "tareas.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/botones.h"
#include "widgets/comunes.h"
#include "widgets/mensajero.h"
#include "widgets/texto.h"

namespace {

// The strip opens the page through this registered name, so the string here and the one in its
// opening coroutine must stay equal.
const RegistroPagina registroCola(QStringLiteral("ColaPagina"),
                              [](Api* api, const Json&, const Json&) -> Pagina* { return new ColaPagina(api); });

// One source for the strip's colour: both the icon tint and the pale background derive from it, so
// they change together.
QColor colorDe(bool conFallos) { return QColor::fromRgb(conFallos ? Colores::rojo : Colores::ambar); }

} // namespace

// ---------------------------------------------------------------------------------------------------
// FranjaCola

FranjaCola::FranjaCola(Api* api, QWidget* padre) : QWidget(padre), api_(api)
{
    setObjectName(QStringLiteral("franja-cola"));
    setFixedHeight(kAlto);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // The strip is a plain widget, so keyboard use has to be built: it takes focus by Tab and
    // handles its own keys below.
    setFocusPolicy(Qt::TabFocus);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(16, 0, 12, 0);
    fila->setSpacing(8);
    icono_ = new QLabel(this);
    fila->addWidget(icono_);
    texto_ = new Texto({}, this);
    texto_->setObjectName(QStringLiteral("texto-franja-cola"));
    texto_->setFont(fuenteTema(12));
    // One line, cut by the layout rather than wrapped.
    texto_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    fila->addWidget(texto_, 1);
    chevron_ = new QLabel(this);
    fila->addWidget(chevron_);

    animacion_ = new QVariantAnimation(this);
    animacion_->setDuration(200);
    // The animation only moves the stored background colour; painting reads that colour and knows
    // nothing of the animation.
    connect(animacion_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        fondo_ = v.value<QColor>();
        update();
    });

    if (api_)
        connect(&api_->cola(), &ColaSalida::cambiado, this, [this] {
            pintar();
            contarAviso();
        });
    connect(Idioma::avisador(), &Idioma::cambiado, this, [this] { pintar(); });
    // Its tint and icons are the theme's.
    alAplicarTema(this, [this] { pintar(); });
    // The first paint and the first notice are asked for by hand, since the outbox may already
    // hold items before any change signal arrives.
    pintar();
    contarAviso();
}

// Deferred by one turn of the event loop because the strip calls this from its constructor, before
// it is placed in a window. The widget is the timer's context, so the call is dropped if it dies
// first; the session is watched separately.
void contarAvisoCola(QWidget* donde, Api* api)
{
    // Once the widget sits in a window that shows messages: told there, the notice is spent.
    QTimer::singleShot(0, donde, [donde, sesion = QPointer<Api>(api)] {
        // Leaving before the notice is taken keeps it in the outbox, so a later call can still
        // tell it.
        if (!sesion || !Mensajero::de(donde))
            return;
        if (const std::optional<QString> aviso = sesion->cola().tomarAviso())
            avisar(donde, *aviso);
    });
}

void FranjaCola::contarAviso() { contarAvisoCola(this, api_); }

// Failures win over waiting items because they need the person to act. With 3 items of which 1
// failed, the text counts only the 1; with 3 items and no failure it counts all 3. Singular and
// plural are separate templates because more than the number changes.
QString FranjaCola::textoPara(int items, int fallidos)
{
    if (fallidos > 0)
        return Idioma::rellenar(fallidos == 1 ? QStringLiteral("{} no se pudo mandar · toca para verla")
                                              : QStringLiteral("{} no se pudieron mandar · toca para verlas"),
                                {QString::number(fallidos)});
    return Idioma::rellenar(items == 1 ? QStringLiteral("{} por mandar: sale sola al volver internet")
                                       : QStringLiteral("{} por mandar: salen solas al volver internet"),
                            {QString::number(items)});
}

QString FranjaCola::texto() const { return texto_->original(); }

void FranjaCola::pintar()
{
    // The account is asked for on each repaint, so the strip follows the account in use now.
    // Without a session both counts are 0 and the strip hides.
    const QString cuenta = api_ ? api_->cuentaCola() : QString();
    const int items = api_ ? static_cast<int>(api_->cola().itemsDe(cuenta).size()) : 0;
    const int fallidos = api_ ? api_->cola().fallidos(cuenta) : 0;
    // An empty outbox takes no space at all.
    setVisible(items > 0);
    conFallos_ = fallidos > 0;
    const QColor color = colorDe(conFallos_);
    const QColor tinte = tinta(this, color);
    icono_->setPixmap(icono(conFallos_ ? QStringLiteral("error") : QStringLiteral("cloud_upload"), tinte).pixmap(18, 18));
    chevron_->setPixmap(icono(QStringLiteral("chevron_right"), tinte).pixmap(18, 18));
    texto_->ponerTexto(textoPara(items, fallidos));
    setAccessibleName(texto_->text());
    const QColor destino = tintada(this, color, 0.14);
    // True when the running animation already heads for this colour. Without it, several queue
    // changes within the 200 ms would each restart the fade and delay its end.
    const bool enCamino = animacion_->state() == QAbstractAnimation::Running
                          && animacion_->endValue().value<QColor>() == destino;
    // Visibility is read after setVisible above, so an emptied outbox takes this branch too.
    // isVisible is also false while a parent is hidden. Stopping the animation first keeps a late
    // step from overwriting the colour set here.
    if (primera_ || !isVisible()) {
        // Nothing to animate from while it was not on screen.
        primera_ = false;
        animacion_->stop();
        fondo_ = destino;
        update();
    } else if (destino != fondo_ && !enCamino) {
        // A fade in progress towards another colour is cut and the new one starts from the colour
        // on screen at that moment, so there is no jump.
        animacion_->stop();
        animacion_->setStartValue(fondo_);
        animacion_->setEndValue(destino);
        animacion_->start();
    }
}

void FranjaCola::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), fondo_);
}

void FranjaCola::mouseReleaseEvent(QMouseEvent* e)
{
    // Acts on release and only if the pointer is still over the strip, so dragging away before
    // letting go cancels the tap.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        lanzar(abrir());
    QWidget::mouseReleaseEvent(e);
}

void FranjaCola::keyPressEvent(QKeyEvent* e)
{
    // The keys that press a button do the same here. Returning without calling the base class
    // leaves the event accepted, so it does not travel on to the parent.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
        lanzar(abrir());
        return;
    }
    QWidget::keyPressEvent(e);
}

QCoro::Task<> FranjaCola::abrir()
{
    // The page's result is awaited but not used: any change made there reaches the strip through
    // the outbox's signal.
    QCoro::Task<Json> abierta = ir(this, crearPagina(QStringLiteral("ColaPagina"), api_));
    co_await abierta;
}

// ---------------------------------------------------------------------------------------------------
// ColaPagina

ColaPagina::ColaPagina(Api* api, QWidget* padre) : Pagina(QStringLiteral("Por mandar"), padre), api_(api)
{
    setObjectName(QStringLiteral("cola-pagina"));
    lista_ = new Lista;
    lista_->setObjectName(QStringLiteral("lista-cola"));
    lista_->columna()->setSpacing(8);
    ponerContenido(lista_);
    // Each change in the queue rebuilds the whole page, so sending and removing do not have to
    // update the cards themselves.
    if (api_)
        connect(&api_->cola(), &ColaSalida::cambiado, this, [this] { pintar(); });
    pintar();
}

// Called again on each queue change, so it must leave nothing of the previous round behind.
void ColaPagina::pintar()
{
    QVBoxLayout* columna = lista_->columna();
    // Empties from the front until takeAt returns null. Widgets are hidden now and deleted later,
    // because the rebuild may have been set off by a button that lives in one of them.
    while (QLayoutItem* item = columna->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // The list puts its rows above its closing stretch: without it, each row would go above the last.
    columna->addStretch(1);
    auto* explica = new Texto(QStringLiteral("Lo hiciste sin cobertura. Sale solo, en orden, en cuanto vuelve internet."));
    explica->setObjectName(QStringLiteral("explicacion-cola"));
    explica->setWordWrap(true);
    explica->setFont(fuenteTema(12));
    ponerClase(explica, "secundario");
    lista_->anadir(explica);

    const QList<Pendiente> items = api_ ? api_->cola().itemsDe(api_->cuentaCola()) : QList<Pendiente>();
    if (items.isEmpty()) {
        auto* vacio = new Vacio(QStringLiteral("Todo enviado."), QStringLiteral("cloud_done"));
        vacio->setObjectName(QStringLiteral("cola-vacia"));
        lista_->anadir(vacio);
    }
    // The button is offered only if something can still go out: with two refused items and none
    // waiting the cards are shown without it.
    const bool esperan = std::any_of(items.begin(), items.end(), [](const Pendiente& p) { return !p.fallido(); });
    if (esperan) {
        auto* mandar = new BotonEspera(QStringLiteral("Mandar ahora"), [this] { return this->mandar(); },
                                       {.icono = QStringLiteral("send")});
        mandar->setObjectName(QStringLiteral("mandar-cola"));
        lista_->anadir(mandar);
    }
    for (const Pendiente& p : items)
        lista_->anadir(tarjeta(p));
}

// Builds the card from values copied out of the item, because the list it belongs to is local to
// the repaint and ends with it.
QWidget* ColaPagina::tarjeta(const Pendiente& p)
{
    auto* c = new QFrame;
    c->setObjectName(QStringLiteral("pendiente-") + p.id);
    ponerClase(c, "tarjeta");
    auto* fila = new QHBoxLayout(c);
    fila->setContentsMargins(14, 10, 6, 10);
    fila->setSpacing(12);
    const bool fallido = p.fallido();
    const QColor rojo = QColor::fromRgb(Colores::rojo);
    auto* ico = fallido ? new IconoVista(QStringLiteral("error"), 24, [rojo](const QWidget* w) { return tinta(w, rojo); })
                        : new IconoVista(QStringLiteral("schedule_send"), 24,
                                         [](const QWidget* w) { return w->palette().color(QPalette::WindowText); });
    fila->addWidget(ico, 0, Qt::AlignVCenter);
    auto* columna = new QVBoxLayout;
    columna->setSpacing(2);
    // The title holds what the user wrote: only the words of its template are translated.
    auto* titulo = new Literal(Idioma::soloPlantilla(p.titulo));
    // The page does not rebuild on a language change, so the title translates itself from its own
    // copy of what was written. With the label as context, the connection ends when the card is
    // deleted.
    connect(Idioma::avisador(), &Idioma::cambiado, titulo,
            [titulo, escrito = p.titulo] { titulo->setText(Idioma::soloPlantilla(escrito)); });
    titulo->setObjectName(QStringLiteral("titulo-pendiente"));
    titulo->setWordWrap(true);
    titulo->setFont(fuenteTema(14, QFont::DemiBold));
    columna->addWidget(titulo);
    // A refused item shows its reason, or nothing after the colon if it has none. A waiting one
    // shows its age, worked out when the card is built.
    const QString sub = fallido ? QStringLiteral("No se pudo mandar: ") + p.error.value_or(QString())
                                : QStringLiteral("Hecho ") + haceCuanto(p.creado.toString(Qt::ISODate));
    auto* subtitulo = new Texto(sub);
    subtitulo->setObjectName(QStringLiteral("subtitulo-pendiente"));
    subtitulo->setWordWrap(true);
    ponerClase(subtitulo, "secundario");
    columna->addWidget(subtitulo);
    fila->addLayout(columna, 1);

    auto* borrar = new QToolButton(c);
    borrar->setObjectName(QStringLiteral("quitar-pendiente"));
    ponerClase(borrar, "icono");
    borrar->setIcon(icono(QStringLiteral("delete_outline"), QPalette::WindowText));
    borrar->setToolTip(t(QStringLiteral("Quitar")));
    borrar->setAccessibleName(t(QStringLiteral("Quitar")));
    // Id and title are captured by value: the click comes long after the item passed in has gone.
    connect(borrar, &QToolButton::clicked, this, [this, id = p.id, titulo = p.titulo] { lanzar(quitar(id, titulo)); });
    fila->addWidget(borrar, 0, Qt::AlignVCenter);
    return c;
}

// Asks the session to send the queue and reports the outcome, if the page is still mounted by
// then. The session is held in a local guarded pointer because the page and its members may be
// gone after the wait.
QCoro::Task<> ColaPagina::mandar()
{
    QPointer<ColaPagina> vivo(this);
    QPointer<Api> api = api_;
    if (!api)
        co_return;
    int enviados = 0;
    // The error is kept and told after the mounted check, so success and failure share that one
    // check.
    std::exception_ptr fallo;
    try {
        QCoro::Task<int> envio = api->mandarCola();
        enviados = co_await envio;
    } catch (...) {
        fallo = std::current_exception();
    }
    if (!montada(vivo))
        co_return;
    // The error is tested first because a throw leaves the count at 0, which the branches below
    // would read as nothing sent. Of the zero cases, the silent one asks the queue again: 3
    // waiting and all refused gives 0 sent and 0 left to send.
    if (fallo)
        avisar(vivo, fallo);
    else if (enviados == 0 && api && api->cola().porMandar(api->cuentaCola()) == 0)
        // Every item was refused by the server: nothing is left to retry, and each card says why.
        co_return;
    else if (enviados == 0)
        avisar(vivo, QStringLiteral("Sigue sin conexión con Korvela. Lo vuelve a intentar solo."));
    else
        avisar(vivo, QStringLiteral("Enviado: %1.").arg(enviados));
}

// Both strings are taken by value: the card whose button started this can be rebuilt and deleted
// while the question is open, and the id is needed after the answer.
QCoro::Task<> ColaPagina::quitar(QString id, QString titulo)
{
    QPointer<ColaPagina> vivo(this);
    const QString texto = QStringLiteral("«") + titulo + QStringLiteral("» no se mandará.");
    QCoro::Task<bool> pregunta = confirmar(this, QStringLiteral("Quitar"), texto,
                                           {.si = QStringLiteral("Quitar"), .peligro = true});
    const bool si = co_await pregunta;
    // The page is tested before the session because the session pointer is a member of the page.
    // Answering no leaves the queue untouched.
    if (!si || !vivo || !api_)
        co_return;
    // The message is copied out of the exception, which ends with the catch block. Only a failure
    // to save the queue is handled here; other exceptions pass to whoever runs the task.
    std::optional<QString> fallo;
    try {
        QCoro::Task<> quitado = api_->cola().quitar(id);
        co_await quitado;
    } catch (const ColaNoGuardada& e) {
        fallo = e.mensaje;
    }
    if (fallo && montada(vivo))
        avisar(vivo, *fallo);
}
