#include "widgets/pellizco.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QNativeGestureEvent>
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
        if (!widget_ || evento->type() != QEvent::NativeGesture)
            return false;
        auto* gesto = static_cast<QNativeGestureEvent*>(evento);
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

private:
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
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w))
        area->viewport()->installEventFilter(pellizco);
}
