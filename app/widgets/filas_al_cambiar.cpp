#include "widgets/filas_al_cambiar.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>

#include "tintes.h"

namespace {

class FilasAlCambiar : public QObject {
public:
    FilasAlCambiar(QAbstractItemView* vista, std::function<void()> luego) : QObject(vista), vista_(vista), luego_(std::move(luego))
    {
        vista->installEventFilter(this);
        vista->viewport()->installEventFilter(this);
        alAplicarTema(this, [this] { medir(); });
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        switch (evento->type()) {
        case QEvent::Resize:
            // The viewport's width is the rows' width; a new height alone changes no row.
            if (objeto == vista_->viewport()) {
                const auto* r = static_cast<QResizeEvent*>(evento);
                if (r->oldSize().width() != r->size().width())
                    medir();
            }
            break;
        case QEvent::FontChange:
        case QEvent::StyleChange:
            if (objeto == vista_)
                medir();
            break;
        default:
            break;
        }
        return QObject::eventFilter(objeto, evento);
    }

private:
    // Once the change is done (the viewport takes its width after the view's own resize), and once
    // for several changes at a time.
    void medir()
    {
        if (pendiente_)
            return;
        pendiente_ = true;
        QTimer::singleShot(0, this, [this] {
            pendiente_ = false;
            if (!vista_)
                return;
            vista_->doItemsLayout();
            if (luego_)
                luego_();
        });
    }

    QPointer<QAbstractItemView> vista_;
    std::function<void()> luego_;
    bool pendiente_ = false;
};

} // namespace

void medirFilasAlCambiar(QAbstractItemView* vista, std::function<void()> luego)
{
    static constexpr const char* kPuesto = "korvelaFilasAlCambiar";
    if (!vista || vista->property(kPuesto).toBool())
        return;
    vista->setProperty(kPuesto, true);
    new FilasAlCambiar(vista, std::move(luego));
}
