#include "widgets/pellizco.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QGestureEvent>
#include <QNativeGestureEvent>
#include <QPinchGesture>
#include <QPointer>
#include <QWidget>

namespace {

class Pellizco : public QObject {
public:
    Pellizco(QWidget* w, std::function<void(double, QPointF)> alEscalar, std::function<void()> alEmpezar)
        : QObject(w), widget_(w), alEscalar_(std::move(alEscalar)), alEmpezar_(std::move(alEmpezar))
    {
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (!widget_)
            return false;
        if (evento->type() == QEvent::NativeGesture)
            return nativo(objeto, static_cast<QNativeGestureEvent*>(evento));
        if (evento->type() == QEvent::Gesture)
            return tactil(static_cast<QGestureEvent*>(evento));
        return false;
    }

private:
    bool nativo(QObject* objeto, QNativeGestureEvent* gesto)
    {
        switch (gesto->gestureType()) {
        case Qt::BeginNativeGesture:
            empezar();
            break;
        case Qt::ZoomNativeGesture: {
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

    bool tactil(QGestureEvent* evento)
    {
        auto* pinza = static_cast<QPinchGesture*>(evento->gesture(Qt::PinchGesture));
        if (!pinza)
            return false;
        if (pinza->state() == Qt::GestureStarted)
            empezar();
        if (pinza->changeFlags() & QPinchGesture::ScaleFactorChanged)
            escalar(pinza->scaleFactor(), widget_->mapFromGlobal(pinza->centerPoint()));
        evento->accept(pinza);
        return true;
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
    std::function<void(double, QPointF)> alEscalar_;
    std::function<void()> alEmpezar_;
};

} // namespace

void alPellizcar(QWidget* w, std::function<void(double factor, QPointF punto)> alEscalar, std::function<void()> alEmpezar)
{
    auto* pellizco = new Pellizco(w, std::move(alEscalar), std::move(alEmpezar));
    w->installEventFilter(pellizco);
    QWidget* tactil = w;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
        tactil = area->viewport();
        tactil->installEventFilter(pellizco);
    }
    // Touches reach only a widget that takes them; one it leaves unaccepted comes back as a mouse.
    tactil->setAttribute(Qt::WA_AcceptTouchEvents);
    tactil->grabGesture(Qt::PinchGesture);
}
