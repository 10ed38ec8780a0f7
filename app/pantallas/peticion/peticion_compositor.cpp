/*
 * Builds the writing end of a request thread and runs what leaves it: messages, files and voice
 * notes. The widgets are built once and then shown, hidden or disabled by pintarCompositor, which
 * works from the open flag, the typed text, adjuntos_, enviando_ and the recording state, so code
 * that changes one of these repaints afterwards. A send sets enviando_, awaits the server, clears
 * the flag, then reloads the thread if it went well. Recording goes from grabar through tickNota
 * to pararGrabacion, with grabandoDesde_ as its start time. The coroutines hold a QPointer to the
 * view and test it after a wait before touching members again.
 */
#include "pantallas/peticion/peticion.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "adjuntos.h"
#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "pantallas/peticion/peticion_piezas.h"
#include "reloj.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/campos.h"
#include "widgets/boton_relleno.h"
#include "widgets/botones.h"
#include "widgets/cabecera_plegable.h"
#include "widgets/campo_con_boton.h"
#include "widgets/campo_mensaje.h"
#include "widgets/comunes.h"
#include "widgets/texto.h"

// What the thread sends: the team's draft, the composer with its pending files, and voice notes.

namespace {

constexpr int kLineasMensaje = 5;

} // namespace

// Fills tarjetaBorrador_ but leaves placing it to the caller, as the frame gets no parent or
// layout here. It has to run before the first pintarCompositor, which uses enviarBorrador_ without
// checking it.
void Conversacion::construirBorrador()
{
    tarjetaBorrador_ = new QFrame;
    tarjetaBorrador_->setObjectName(QStringLiteral("tarjeta-borrador"));
    ponerClase(tarjetaBorrador_, "tarjeta");
    {
        auto* c = new QVBoxLayout(tarjetaBorrador_);
        auto* titulo = new CabeceraPlegable(t(QStringLiteral("Borrador de Orsen (IA) · solo lo ve el equipo")));
        titulo->setObjectName(QStringLiteral("plegar-borrador"));
        // Checked before toggled is connected below: the body is visible by default, so title and
        // body start out agreeing, and from then on the signal keeps them in step.
        titulo->setChecked(true);
        titulo->setIcon(icono(QStringLiteral("auto_awesome"), QColor::fromRgb(Colores::verde)));
        c->addWidget(titulo);
        auto* cuerpo = new QWidget;
        auto* cc = new QVBoxLayout(cuerpo);
        cc->setContentsMargins(0, 0, 0, 0);
        borrador_ = new QPlainTextEdit(json::texto(peticion_, "borrador"));
        borrador_->setObjectName(QStringLiteral("borrador"));
        // The draft of a message, named by the card's folding title above it.
        borrador_->setAccessibleName(titulo->titulo());
        soloAyuda(borrador_);
        // As tall as the draft, so a short one leaves the conversation its room.
        medirLineas(borrador_, 2, 8, true);
        cc->addWidget(borrador_);
        auto* ayuda = new Texto(QStringLiteral("Revísalo y corrígelo: nada se envía hasta que pulses el botón."));
        ayuda->setWordWrap(true);
        ponerClase(ayuda, "pequeno");
        cc->addWidget(ayuda);
        enviarBorrador_ = piezas_peticion::boton(QStringLiteral("Enviar al cliente"), nullptr, QStringLiteral("enviar-borrador"));
        cc->addWidget(enviarBorrador_, 0, Qt::AlignRight);
        c->addWidget(cuerpo);
        connect(titulo, &QToolButton::toggled, cuerpo, &QWidget::setVisible);
        // The text is read at the click, so the team's corrections are what goes out, not the
        // draft that came with the request. The true keeps this send apart from the composer:
        // enviar then leaves the typed message and the pending files alone.
        connect(enviarBorrador_, &QPushButton::clicked, this, [this] { lanzar(enviar(borrador_->toPlainText(), true)); });
        QColor verde = QColor::fromRgb(Colores::verde);
        // The rule names the frame by its object name, so the border is not repeated on the
        // widgets inside it. Changing that name means changing it here too.
        tarjetaBorrador_->setStyleSheet(QStringLiteral("#tarjeta-borrador { border: 1px solid %1; }").arg(verde.name()));
    }
}

// Adds three blocks to columna_ from top to bottom: pending files, composer, closed-request text.
// What is visible is not settled here; pintarAdjuntos and pintarCompositor do that once everything
// exists.
void Conversacion::construirCompositor()
{
    // Pending files.
    tiraAdjuntos_ = new QWidget;
    tiraAdjuntos_->setObjectName(QStringLiteral("adjuntos-pendientes"));
    filaAdjuntos_ = new QHBoxLayout(tiraAdjuntos_);
    filaAdjuntos_->setContentsMargins(12, 4, 12, 4);
    columna_->addWidget(tiraAdjuntos_);

    // The composer, or the closed-request text.
    compositor_ = new QWidget;
    auto* cc = new QVBoxLayout(compositor_);
    cc->setContentsMargins(8, 6, 8, 8);
    // The composer has two rows, one for writing and one for recording, and pintarCompositor shows
    // one of them at a time.
    filaEscribir_ = new QWidget;
    {
        auto* f = new QHBoxLayout(filaEscribir_);
        f->setContentsMargins(0, 0, 0, 0);
        auto* adjuntar = piezas_peticion::botonIcono(QStringLiteral("photo_camera"), QStringLiteral("Adjuntar foto o archivo"),
                                    QStringLiteral("adjuntar"));
        connect(adjuntar, &QToolButton::clicked, this, [this] { lanzar(elegirArchivos()); });
        f->addWidget(adjuntar, 0, Qt::AlignBottom);
        if (equipo_) {
            auto* respuestas = piezas_peticion::botonIcono(QStringLiteral("quickreply"), QStringLiteral("Respuestas guardadas"),
                                                           QStringLiteral("respuestas-guardadas"));
            connect(respuestas, &QToolButton::clicked, this, [this] { lanzar(insertarRespuesta()); });
            f->addWidget(respuestas, 0, Qt::AlignBottom);
        }
        texto_ = new CampoMensaje(kLineasMensaje);
        texto_->setObjectName(QStringLiteral("mensaje"));
        soloAyuda(texto_, QStringLiteral("Escribe aquí…"));
        // The hint goes when typing starts; a screen reader still needs to know what the field is.
        texto_->setAccessibleName(t(QStringLiteral("Mensaje")));
        texto_->setTabChangesFocus(true);
        // Typing swaps the microphone and send buttons. Those buttons are created further down, so
        // text must not be put in the field before this method ends: the slot would use pointers
        // that are not set yet.
        connect(texto_, &QPlainTextEdit::textChanged, this, &Conversacion::pintarCompositor);
        // The dictation button sits inside the field, at its bottom right.
        auto* dictar = new BotonDictar(api_->dispositivo(), texto_);
        dictar->setObjectName(QStringLiteral("dictar"));
        QFrame* campo = campoConBoton(texto_, dictar);
        campo->setObjectName(QStringLiteral("campo-mensaje"));
        f->addWidget(campo, 1);
        // This button and the send button after it share the end of the row: pintarCompositor
        // shows exactly one of them.
        botonVoz_ = new BotonRelleno(QStringLiteral("mic"), QStringLiteral("Nota de voz"));
        botonVoz_->setObjectName(QStringLiteral("nota-voz"));
        connect(botonVoz_, &QToolButton::clicked, this, [this] { lanzar(grabar()); });
        f->addWidget(botonVoz_, 0, Qt::AlignBottom);
        botonEnviar_ = new BotonRelleno(QStringLiteral("send"), QStringLiteral("Enviar"));
        botonEnviar_->setObjectName(QStringLiteral("enviar"));
        connect(botonEnviar_, &QToolButton::clicked, this, [this] { lanzar(enviar(texto_->toPlainText())); });
        f->addWidget(botonEnviar_, 0, Qt::AlignBottom);
    }
    cc->addWidget(filaEscribir_);
    filaGrabando_ = new QWidget;
    {
        auto* f = new QHBoxLayout(filaGrabando_);
        f->setContentsMargins(0, 0, 0, 0);
        auto* cancelar = piezas_peticion::botonIcono(QStringLiteral("delete"), QStringLiteral("Cancelar"), QStringLiteral("cancelar-voz"));
        // False throws the recording away; the button at the other end of the row passes true,
        // which ends the recording and uploads it.
        connect(cancelar, &QToolButton::clicked, this, [this] { lanzar(pararGrabacion(false)); });
        f->addWidget(cancelar);
        auto* punto = new IconoVista(QStringLiteral("fiber_manual_record"), 12,
                                     [](const QWidget*) { return QColor::fromRgb(Colores::rojo); });
        f->addWidget(punto);
        etiquetaGrabando_ = new QLabel;
        etiquetaGrabando_->setObjectName(QStringLiteral("grabando"));
        etiquetaGrabando_->setTextFormat(Qt::PlainText);
        f->addWidget(etiquetaGrabando_, 1);
        auto* mandar = piezas_peticion::boton(QStringLiteral("Enviar la nota de voz"), nullptr, QStringLiteral("enviar-voz"));
        connect(mandar, &QPushButton::clicked, this, [this] { lanzar(pararGrabacion(true)); });
        f->addWidget(mandar);
    }
    cc->addWidget(filaGrabando_);
    columna_->addWidget(compositor_);
    cerrada_ = new Texto(QStringLiteral("Esta petición está cerrada. Si necesitas algo más, pídelo desde el servicio."));
    cerrada_->setObjectName(QStringLiteral("cerrada"));
    cerrada_->setAlignment(Qt::AlignCenter);
    cerrada_->setWordWrap(true);
    cerrada_->setContentsMargins(16, 10, 16, 12);
    ponerClase(cerrada_, "pequeno");
    columna_->addWidget(cerrada_);
}

void Conversacion::pintarAdjuntos()
{
    // Rebuilds the strip from nothing. The stretch at the end is a layout item without a widget,
    // so widget() gives null there and deleting it does nothing; the item itself still has to be
    // deleted, since takeAt hands over its ownership.
    while (QLayoutItem* item = filaAdjuntos_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < adjuntos_.size(); ++i) {
        const Adjunto& a = adjuntos_[i];
        auto* chip = new QFrame;
        ponerClase(chip, "tarjeta");
        auto* f = new QHBoxLayout(chip);
        f->setContentsMargins(8, 2, 2, 2);
        auto* ic = new IconoVista(a.esImagen() ? QStringLiteral("image") : QStringLiteral("attach_file"), 18,
                                  [](const QWidget* w) { return w->palette().color(QPalette::Text); });
        f->addWidget(ic);
        auto* nombre = new Literal(a.nombre);
        nombre->setMaximumWidth(160);
        f->addWidget(nombre);
        auto* quitar = piezas_peticion::botonIcono(QStringLiteral("close"), QStringLiteral("Quitar"));
        ponerTamanoIcono(quitar, 16);
        // The chip remembers its position in adjuntos_, which holds only until the list changes.
        // That is why additions, removals and the clearing after a send each rebuild the strip:
        // with three files, removing 0 turns the old 1 and 2 into 0 and 1.
        connect(quitar, &QToolButton::clicked, this, [this, i] { quitarAdjunto(i); });
        f->addWidget(quitar);
        filaAdjuntos_->addWidget(chip);
    }
    // Takes the spare width, so the chips stay together at the start of the row.
    filaAdjuntos_->addStretch();
    tiraAdjuntos_->setVisible(!adjuntos_.isEmpty());
}

// Sets the composer from the current state and keeps nothing of its own, so it can be called as
// often as needed. Call it after changing enviando_, adjuntos_ or grabandoDesde_; text changes
// reach it by signal.
void Conversacion::pintarCompositor()
{
    const bool abierta = json::verdad(peticion_, "abierta");
    compositor_->setVisible(abierta);
    cerrada_->setVisible(!abierta);
    filaEscribir_->setVisible(!grabando());
    filaGrabando_->setVisible(grabando());
    // The microphone shows only when there is nothing to send and nothing on its way. Spaces alone
    // with no files still give the microphone; one pending file gives the send button; during a
    // send the send button stays, disabled and with an hourglass.
    const bool voz = texto_->toPlainText().trimmed().isEmpty() && adjuntos_.isEmpty() && !enviando_;
    botonVoz_->setVisible(voz);
    botonEnviar_->setVisible(!voz);
    botonEnviar_->setEnabled(!enviando_);
    botonEnviar_->ponerIcono(enviando_ ? QStringLiteral("hourglass_top") : QStringLiteral("send"));
    enviarBorrador_->setEnabled(!enviando_);
    etiquetaGrabando_->setText(textoGrabacion());
}

// ---- Sending

QCoro::Task<> Conversacion::enviar(QString texto, bool borrador)
{
    const QString limpio = texto.trimmed();
    // Files can go without text, but a draft cannot, because it never takes the files with it.
    // Blank text with two files pending is sent from the composer and stops here from the draft
    // card.
    if (limpio.isEmpty() && (borrador || adjuntos_.isEmpty()))
        co_return;
    // One send at a time: a second call while the first awaits the server ends here.
    if (enviando_ || !api_)
        co_return;
    QPointer<Conversacion> vivo(this);
    enviando_ = true;
    pintarCompositor();
    // Files waiting in the composer stay there when the draft is sent.
    const bool conArchivos = !adjuntos_.isEmpty() && !borrador;
    QCoro::Task<Json> accion = conArchivos ? api_->mensajeConArchivos(id_, limpio, adjuntos_) : api_->mensaje(id_, limpio, borrador);
    auto intento = intentar(this, std::move(accion));
    const bool bien = (co_await intento).has_value();
    // The view may have been destroyed during the wait; from here on its members can be used only
    // if it is still there.
    if (!vivo)
        co_return;
    // Cleared on failure too, or the buttons would stay disabled. The text and files are emptied
    // only on success, so a failed message can be sent again as it was.
    enviando_ = false;
    if (bien && !borrador) {
        // Clearing the field fires textChanged, which repaints while adjuntos_ still holds the
        // sent files; the repaint after this block is the one that sees the final state.
        texto_->clear();
        adjuntos_.clear();
        pintarAdjuntos();
    }
    pintarCompositor();
    if (!bien)
        co_return;
    auto seguir = traerYRecargar();
    co_await seguir;
    if (!vivo)
        co_return;
    bajar();
}

// Appends in order until kMaxAdjuntos is reached and drops the rest without a message: with room
// for two, the first two of five are kept. A voice note that failed to upload comes in this way as
// well.
void Conversacion::anadirAdjuntos(const QList<Adjunto>& nuevos)
{
    for (const Adjunto& a : nuevos) {
        if (adjuntos_.size() >= kMaxAdjuntos)
            break;
        adjuntos_.append(a);
    }
    pintarAdjuntos();
    pintarCompositor();
}

void Conversacion::quitarAdjunto(int i)
{
    if (i < 0 || i >= adjuntos_.size())
        return;
    adjuntos_.removeAt(i);
    pintarAdjuntos();
    pintarCompositor();
}

QCoro::Task<> Conversacion::elegirArchivos()
{
    QPointer<Conversacion> vivo(this);
    if (!api_)
        co_return;
    auto eleccion = elegirAdjuntos(this, api_->dispositivo());
    const QList<Adjunto> elegidos = co_await eleccion;
    // An empty choice changes nothing, so the files already pending stay.
    if (!vivo || elegidos.isEmpty())
        co_return;
    anadirAdjuntos(elegidos);
}

// ---- Voice notes

QString Conversacion::textoGrabando(qint64 segundos)
{
    // Minutes and seconds for the label: 75 gives 1:15 and 5 gives 0:05. The first {} is replaced
    // by the minutes, so the second search finds the one for the seconds. A translation must keep
    // both marks, in that order.
    QString plantilla = t(QStringLiteral("Grabando {}:{}"));
    plantilla.replace(plantilla.indexOf(QLatin1String("{}")), 2, QString::number(segundos / 60));
    plantilla.replace(plantilla.indexOf(QLatin1String("{}")), 2, QStringLiteral("%1").arg(segundos % 60, 2, 10, QLatin1Char('0')));
    return plantilla;
}

QString Conversacion::textoGrabacion() const
{
    if (!grabandoDesde_)
        return {};
    // If the clock is set back during a recording the difference is negative; it is shown as 0:00.
    return textoGrabando(std::max<qint64>(0, grabandoDesde_->secsTo(reloj())));
}

QCoro::Task<> Conversacion::grabar()
{
    if (grabando() || !api_)
        co_return;
    QPointer<Conversacion> vivo(this);
    const std::shared_ptr<Dispositivo> dispositivo = api_->dispositivo();
    std::exception_ptr fallo;
    try {
        auto empezar = dispositivo->empezarNotaVoz();
        co_await empezar;
    } catch (...) {
        // Kept until the view has been checked, since the warning needs a living view to appear
        // on.
        fallo = std::current_exception();
    }
    if (!montada(vivo))
        co_return;
    if (fallo) {
        avisar(this, fallo);
        co_return;
    }
    // Set only once the device has really started, so a failed start leaves the composer in its
    // writing row. The time goes in before the ticker starts because tickNota does nothing without
    // it.
    grabandoDesde_ = reloj();
    ticker_->start();
    pintarCompositor();
}

void Conversacion::tickNota()
{
    if (!grabandoDesde_)
        return;
    // Below the limit only the label moves. On reaching it the note is ended and sent without a
    // click, so what was said is not lost.
    if (grabandoDesde_->secsTo(reloj()) < kMaxSegundosNota)
        etiquetaGrabando_->setText(textoGrabacion());
    else
        lanzar(pararGrabacion(true));
}

QCoro::Task<> Conversacion::pararGrabacion(bool mandar)
{
    if (!grabando() || !api_)
        co_return;
    QPointer<Conversacion> vivo(this);
    const std::shared_ptr<Dispositivo> dispositivo = api_->dispositivo();
    // The recording state is closed before the first wait, for both cancelling and sending: the
    // writing row comes back at once, and a late tick finds no start time and returns.
    ticker_->stop();
    grabandoDesde_.reset();
    pintarCompositor();
    if (!mandar) {
        auto cancelar = dispositivo->cancelarNotaVoz();
        co_await cancelar;
        co_return;
    }
    std::optional<Adjunto> nota;
    try {
        auto terminar = dispositivo->terminarNotaVoz();
        nota = co_await terminar;
    } catch (...) {
        // A failure to finish is treated like an empty note, so both end in the same warning
        // below.
        nota.reset();
    }
    if (!montada(vivo) || !api_)
        co_return;
    if (!nota) {
        avisar(this, QStringLiteral("La nota ha salido vacía. Mantén el móvil cerca y prueba otra vez."));
        co_return;
    }
    // Shares the flag with enviar, so no written message can start during the upload.
    enviando_ = true;
    pintarCompositor();
    const QList<Adjunto> archivos{*nota};
    const QString vacio;
    const QString hecho = QStringLiteral("Enviada: en unos segundos se verá escrita.");
    auto subida = api_->mensajeConArchivos(id_, vacio, archivos);
    auto intento = intentar(this, std::move(subida), hecho);
    const bool bien = (co_await intento).has_value();
    if (!vivo)
        co_return;
    enviando_ = false;
    // The flag is already down, and anadirAdjuntos repaints the composer, so this branch needs no
    // repaint of its own.
    if (!bien) {
        // The note is kept as a pending file, so sending again does not mean recording again.
        anadirAdjuntos({*nota});
        co_return;
    }
    // The note travels alone: text typed before recording and files already pending are still
    // there afterwards.
    pintarCompositor();
    auto seguir = traerYRecargar();
    co_await seguir;
    if (!vivo)
        co_return;
    bajar();
}
