#include "widgets/pellizco.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QLineF>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointer>
#include <QTouchEvent>
#include <QWidget>
#include <QWindow>

namespace {

class Pellizco : public QObject {
public:
    Pellizco(QWidget* w, QWidget* visor, std::function<void(double, QPointF)> alEscalar, std::function<void()> alEmpezar)
        : QObject(w), widget_(w), visor_(visor), alEscalar_(std::move(alEscalar)), alEmpezar_(std::move(alEmpezar))
    {
    }

protected:
    // Installed on the application: it sees the widget's events and, before they are shared out among
    // the widgets, the touches its window gets (a widget that took the first finger's touch would no
    // longer get it as a mouse press).
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (!widget_)
            return false;
        switch (evento->type()) {
        case QEvent::NativeGesture:
            return mio(objeto) && gesto(objeto, static_cast<QNativeGestureEvent*>(evento));
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
            if (auto* ventana = qobject_cast<QWindow*>(objeto))
                return tocar(ventana, static_cast<QTouchEvent*>(evento));
            return false;
        case QEvent::MouseButtonPress:
            // As a widget gets it: the window's press comes before the double click made of it.
            if (objeto->isWidgetType())
                pulsoUnPellizco_ = false;
            return false;
        case QEvent::MouseButtonDblClick:
            // Qt counts the press a pinch's first finger made: a tap or pinch right after it on the same
            // spot is no double tap, but the press it is.
            if (!mio(objeto) || !pulsoUnPellizco_)
                return false;
            pulsoUnPellizco_ = false;
            pulsarEnVezDeDoble(static_cast<QWidget*>(objeto), static_cast<QMouseEvent*>(evento));
            return true;
        default:
            return false;
        }
    }

private:
    enum class Dueno { Nadie, Gesto, Dedos };

    bool gesto(QObject* objeto, QNativeGestureEvent* gesto)
    {
        switch (gesto->gestureType()) {
        case Qt::BeginNativeGesture:
            if (dueno_ == Dueno::Nadie) {
                dueno_ = Dueno::Gesto;
                empezar();
            }
            break;
        case Qt::EndNativeGesture:
            if (dueno_ == Dueno::Gesto)
                dueno_ = Dueno::Nadie;
            break;
        case Qt::ZoomNativeGesture: {
            if (dueno_ == Dueno::Dedos)
                break;
            // The value is the change of scale since the last event: 0.1 grows the picture by a tenth.
            QPointF punto = gesto->position();
            if (auto* desde = qobject_cast<QWidget*>(objeto); desde && desde != widget_)
                punto = desde->mapTo(widget_, punto);
            escalar(1.0 + gesto->value(), punto);
            break;
        }
        default:
            return false;
        }
        gesto->accept();
        return true;
    }

    bool tocar(QWindow* ventana, QTouchEvent* e)
    {
        // A touchpad's fingers are not where the pointer is: its pinch comes as a native gesture.
        if (e->device()->type() != QInputDevice::DeviceType::TouchScreen || widget_->window()->windowHandle() != ventana)
            return false;
        if (e->type() == QEvent::TouchCancel) {
            soltarDedos();
            return false;
        }
        if (e->type() == QEvent::TouchBegin) {
            soltarDedos();
            empezarToque(e);
        }
        if (!propio_)
            return false;

        bool cambiaronDedos = false;
        bool soltoElRaton = false;
        for (const QEventPoint& p : e->points()) {
            if (p.state() == QEventPoint::State::Released) {
                cambiaronDedos |= dedos_.remove(p.id());
                soltoElRaton |= p.id() == raton_;
            } else {
                cambiaronDedos |= !dedos_.contains(p.id());
                dedos_.insert(p.id(), p.globalPosition());
            }
        }
        if (cambiaronDedos) {
            // Which fingers are down changed: a pinch under way ends there, without a last step, and
            // exactly two fingers start a new one from where they are.
            terminarPellizco();
            const bool primeraVez = dedos_.size() >= 2 && !tomado_;
            tomado_ |= primeraVez;
            if (dedos_.size() == 2 && dueno_ == Dueno::Nadie) {
                dueno_ = Dueno::Dedos;
                pellizcando_ = true;
                distancia_ = distancia();
                empezar();
            }
            // Only after `alEmpezar`, which can tell this release from a tap.
            if (primeraVez && raton_ >= 0) {
                soltarRaton();
                pulsoUnPellizco_ = true;
            }
        } else if (pellizcando_) {
            const double ahora = distancia();
            if (distancia_ > 0 && ahora > 0) {
                const QList<QPointF> par = dedos_.values();
                escalar(ahora / distancia_, widget_->mapFromGlobal((par[0] + par[1]) / 2));
            }
            distancia_ = ahora;
        }
        // Once two fingers have been down, the touch is a pinch until the last is lifted: nothing of it
        // reaches the widgets nor moves the pointer, but for the lifting of the finger Qt made a mouse
        // press of, so that Qt releases it.
        const bool tomar = tomado_ && !soltoElRaton;
        if (dedos_.isEmpty())
            soltarDedos();
        if (!tomar)
            return false;
        e->accept();
        return true;
    }

    void empezarToque(QTouchEvent* e)
    {
        // The touch is this widget's when its first finger lands on it, not on something above it.
        QWidget* ventana = widget_->window();
        const QEventPoint& primero = e->point(0);
        const QPoint donde = ventana->mapFromGlobal(primero.globalPosition()).toPoint();
        QWidget* debajo = ventana->childAt(donde);
        if (!debajo && ventana->rect().contains(donde))
            debajo = ventana;
        propio_ = debajo && widget_->isVisible() && (debajo == widget_ || widget_->isAncestorOf(debajo));
        if (!propio_)
            return;
        debajo_ = debajo;
        // A lone finger becomes Qt's mouse press; fingers that land together do not.
        if (e->pointCount() == 1)
            raton_ = primero.id();
    }

    bool mio(QObject* objeto) const { return objeto && (objeto == widget_ || objeto == visor_); }

    static void pulsarEnVezDeDoble(QWidget* donde, QMouseEvent* doble)
    {
        QMouseEvent pulsa(QEvent::MouseButtonPress, doble->position(), doble->scenePosition(), doble->globalPosition(), doble->button(),
                          doble->buttons(), doble->modifiers(), doble->pointingDevice());
        QApplication::sendEvent(donde, &pulsa);
    }

    double distancia() const
    {
        const QList<QPointF> par = dedos_.values();
        return QLineF(par[0], par[1]).length();
    }

    void soltarRaton()
    {
        if (!debajo_ || !dedos_.contains(raton_))
            return;
        const QPointF global = dedos_.value(raton_);
        const QPointF local = debajo_->mapFromGlobal(global);
        QMouseEvent suelta(QEvent::MouseButtonRelease, local, debajo_->window()->mapFromGlobal(global), global, Qt::LeftButton,
                           Qt::NoButton, QGuiApplication::keyboardModifiers());
        QApplication::sendEvent(debajo_, &suelta);
    }

    void terminarPellizco()
    {
        pellizcando_ = false;
        if (dueno_ == Dueno::Dedos)
            dueno_ = Dueno::Nadie;
    }

    void soltarDedos()
    {
        terminarPellizco();
        dedos_.clear();
        propio_ = false;
        tomado_ = false;
        raton_ = -1;
        debajo_ = nullptr;
    }

    void empezar()
    {
        if (alEmpezar_)
            alEmpezar_();
    }

    void escalar(double factor, QPointF punto)
    {
        if (factor > 0 && factor != 1.0)
            alEscalar_(factor, punto);
    }

    QPointer<QWidget> widget_;
    QPointer<QWidget> visor_;
    std::function<void(double, QPointF)> alEscalar_;
    std::function<void()> alEmpezar_;
    Dueno dueno_ = Dueno::Nadie;
    // The touch under way: its fingers down (global positions by id), whether it began on the widget,
    // whether it has had two fingers, the finger Qt made a mouse press of and the widget it pressed.
    QHash<int, QPointF> dedos_;
    bool propio_ = false;
    bool tomado_ = false;
    bool pellizcando_ = false;
    double distancia_ = 0;
    int raton_ = -1;
    QPointer<QWidget> debajo_;
    // The last press Qt made was a pinch's first finger (on any widget: Qt keeps one for all).
    static inline bool pulsoUnPellizco_ = false;
};

} // namespace

void alPellizcar(QWidget* w, std::function<void(double factor, QPointF punto)> alEscalar, std::function<void()> alEmpezar)
{
    QWidget* visor = nullptr;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w))
        visor = area->viewport();
    w->setAttribute(Qt::WA_AcceptTouchEvents);
    if (visor)
        visor->setAttribute(Qt::WA_AcceptTouchEvents);
    qApp->installEventFilter(new Pellizco(w, visor, std::move(alEscalar), std::move(alEmpezar)));
}
