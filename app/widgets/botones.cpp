/*
 * Runs two kinds of button whose work is a coroutine, each drawn from one flag by its own pintar.
 * In the first, a click raises esperando_, awaits the stored action and lowers the flag again,
 * whether the action succeeded or threw. In the second, the same click starts or stops dictation,
 * while the device sends words and an end signal through callbacks that check a shared flag. The
 * widget may be destroyed during an await, so its members are touched afterwards only once a
 * QPointer shows it is still there.
 */
#include "widgets/botones.h"

#include "widgets/fila_de_botones.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "ayudas.h"
#include "iconos.h"
#include "idioma.h"
#include "tareas.h"
#include "tema.h"


BotonEspera::BotonEspera(const QString& texto, Accion alPulsar, OpcionesBotonEspera op, QWidget* padre)
    : BotonEnLineas(QString(), padre), texto_(texto), alPulsar_(std::move(alPulsar)), op_(std::move(op))
{
    // With both options set, contorno wins. pintar chooses the icon's colour in the same order, so
    // the two must change together.
    if (op_.contorno)
        ponerClase(this, "contorno");
    else if (op_.tonal)
        ponerClase(this, "tonal");
    // The test for an empty action matters because calling an empty std::function throws.
    connect(this, &QPushButton::clicked, this, [this] {
        if (!esperando_ && alPulsar_)
            lanzar(pulsar());
    });
    // texto_ keeps the untranslated words, so a change of language only has to run pintar again.
    connect(Idioma::avisador(), &Idioma::cambiado, this, &BotonEspera::pintar);
    pintar();
}

void BotonEspera::ponerAccion(Accion alPulsar)
{
    alPulsar_ = std::move(alPulsar);
    // Whether there is an action decides if the button is enabled: an empty one disables it.
    pintar();
}

void BotonEspera::tomarIntro(QLineEdit* campo)
{
    // A click of a busy (disabled) button is nothing: the field's Enter starts at most what a click would.
    connect(campo, &QLineEdit::returnPressed, this, &QAbstractButton::click);
}

QCoro::Task<> BotonEspera::pulsar()
{
    // The action may destroy this button, for instance by closing the window that holds it.
    QPointer<BotonEspera> vivo(this);
    esperando_ = true;
    pintar();
    // The failure is kept until the button has been restored, then thrown on. That happens even
    // when the button is gone, so the error is not lost with it.
    std::exception_ptr fallo;
    try {
        co_await alPulsar_();
    } catch (...) {
        fallo = std::current_exception();
    }
    if (vivo) {
        esperando_ = false;
        pintar();
    }
    if (fallo)
        std::rethrow_exception(fallo);
}

void BotonEspera::pintar()
{
    setText(t(esperando_ ? op_.textoEspera : texto_));
    // Comes after setText because the waiting words and the resting ones can differ in width.
    medirFilaDeBotones(this);
    setEnabled(!esperando_ && alPulsar_);
    // In the colour of the button's text on its fill, filled, tonal or outlined.
    const QPalette::ColorRole rol = rolIconoBoton(op_.contorno ? "contorno" : op_.tonal ? "tonal" : nullptr);
    // The hourglass shows even on a button with no icon of its own; an empty QIcon clears it
    // afterwards.
    if (esperando_)
        setIcon(icono(QStringLiteral("hourglass_empty"), rol));
    else
        setIcon(op_.icono.isEmpty() ? QIcon() : icono(op_.icono, rol));
}

BotonDictar::BotonDictar(Dictado dictado, QWidget* campo, bool conTexto, std::function<void()> alTerminar,
                         QWidget* padre)
    : QWidget(padre), dictado_(std::move(dictado)), campo_(campo), conTexto_(conTexto),
      alTerminar_(std::move(alTerminar))
{
    setObjectName(QStringLiteral("dictar"));
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    if (conTexto) {
        boton_ = new QPushButton(this);
        ponerClase(boton_, "tonal");
    } else {
        auto* b = new QToolButton(this);
        b->setAutoRaise(true);
        ponerClase(b, "icono");
        boton_ = b;
    }
    boton_->setObjectName(QStringLiteral("boton-dictar"));
    fila->addWidget(boton_);
    connect(boton_, &QAbstractButton::clicked, this, [this] { lanzar(alternar()); });
    connect(Idioma::avisador(), &Idioma::cambiado, this, &BotonDictar::pintar);
    pintar();
}

BotonDictar::~BotonDictar()
{
    *vivo_ = false;
    // A destructor cannot await, so the stop is handed to lanzar.
    if (escuchando_ && dictado_.parar)
        lanzar(dictado_.parar());
}

QCoro::Task<> BotonDictar::alternar()
{
    QPointer<BotonDictar> vivo(this);
    if (escuchando_) {
        co_await dictado_.parar();
        if (!vivo)
            co_return;
        // The device may have signalled its end during the await. terminado has then lowered the
        // flag and run alTerminar_, which must not run twice for one stop.
        if (escuchando_) {
            escuchando_ = false;
            pintar();
            if (alTerminar_)
                alTerminar_();
        }
        co_return;
    }
    QString texto;
    if (auto* l = qobject_cast<QLineEdit*>(campo_.data()))
        texto = l->text();
    else if (auto* a = qobject_cast<QPlainTextEdit*>(campo_.data()))
        texto = a->toPlainText();
    // With "Hola  " in the field, base_ becomes "Hola", and escribir puts back a single blank
    // before the words.
    while (!texto.isEmpty() && texto.back().isSpace())
        texto.chop(1);
    base_ = texto;
    // Raised before the device is called, so an end signal that comes during the start is not
    // dropped by terminado, and another click takes the stopping branch.
    escuchando_ = true;
    pintar();
    std::exception_ptr fallo;
    try {
        // Named first: GCC 12 destroys temporaries of a co_await operand twice.
        auto* yo = this;
        // Inside the lambda, vivo is the shared bool and not the QPointer above. Holding its own
        // share, it can be read after the widget is gone.
        std::function<void(QString)> alTexto = [yo, vivo = vivo_](QString palabras) {
            if (*vivo)
                yo->escribir(palabras);
        };
        std::function<void()> alFin = [yo, vivo = vivo_] {
            if (*vivo)
                yo->terminado();
        };
        QCoro::Task<> empezar = dictado_.dictar(std::move(alTexto), std::move(alFin));
        co_await empezar;
    } catch (...) {
        fallo = std::current_exception();
    }
    // A start without failure leaves the flag as it is; alternar or terminado lowers it later.
    if (!fallo || !vivo)
        co_return;
    escuchando_ = false;
    pintar();
    // Only a device failure shows its own message; other failures get this general one.
    QString mensaje = QStringLiteral("No se ha podido dictar ahora mismo.");
    if (esFalloDispositivo(fallo))
        mensaje = mensajeDe(fallo);
    avisar(this, mensaje);
}

void BotonDictar::escribir(const QString& palabras)
{
    // Built from base_ each time, not from the field, so each call replaces the words of the one
    // before: "buenas" and then "buenas tardes" after "Hola" leave "Hola buenas tardes".
    const QString nuevo = base_.isEmpty() ? palabras : base_ + QLatin1Char(' ') + palabras;
    if (auto* l = qobject_cast<QLineEdit*>(campo_.data())) {
        l->setText(nuevo);
        l->setCursorPosition(static_cast<int>(nuevo.size()));
    } else if (auto* a = qobject_cast<QPlainTextEdit*>(campo_.data())) {
        a->setPlainText(nuevo);
        a->moveCursor(QTextCursor::End);
    }
}

void BotonDictar::terminado()
{
    // An end signal that finds the flag already lowered does nothing, so alTerminar_ is not
    // repeated.
    if (!escuchando_ || !isVisible())
        return;
    escuchando_ = false;
    pintar();
    if (alTerminar_)
        alTerminar_();
}

void BotonDictar::pintar()
{
    // Names what a click will do; the labelled button's visible text differs while listening, but
    // its accessible name stays this one.
    const QString texto = escuchando_ ? QStringLiteral("Parar de dictar") : QStringLiteral("Dictar");
    boton_->setIcon(escuchando_ ? icono(conTexto_ ? QStringLiteral("stop_circle") : QStringLiteral("stop"), QColor(Colores::rojo))
                                : icono(QStringLiteral("mic_none"), QPalette::ButtonText));
    if (conTexto_) {
        boton_->setText(t(escuchando_ ? QStringLiteral("Te escucho… toca para parar") : QStringLiteral("Dictar")));
        // The alpha of 46 out of 255 gives a tint of about 18%; the empty sheet takes it away
        // again.
        boton_->setStyleSheet(escuchando_ ? QStringLiteral("QPushButton { background: rgba(190, 18, 60, 46); }")
                                          : QString());
    } else {
        boton_->setToolTip(t(texto));
    }
    boton_->setAccessibleName(t(texto));
}
