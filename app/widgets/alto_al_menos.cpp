#include "widgets/alto_al_menos.h"

#include <QEvent>
#include <QWidget>

namespace {

class AltoAlMenos : public QObject {
public:
    AltoAlMenos(QWidget* w, int px) : QObject(w), w_(w), px_(px)
    {
        w->installEventFilter(this);
        medir();
    }
    void poner(int px)
    {
        px_ = px;
        medir();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == w_)
            switch (e->type()) {
            case QEvent::FontChange:
            case QEvent::StyleChange:
            case QEvent::Polish:
            case QEvent::Show:
            case QEvent::LayoutRequest: // what it holds changed
                pedir();
                break;
            default:
                break;
            }
        return false;
    }

private:
    // The widget measures itself again after the event (a new font, a new style) reaches it.
    void pedir()
    {
        if (pedido_)
            return;
        pedido_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                pedido_ = false;
                medir();
            },
            Qt::QueuedConnection);
    }
    void medir()
    {
        // Its own least height leaves the one set out. A widget measured for its width is asked for
        // its lines' height, which a set minimum only raises.
        const int propio = w_->hasHeightForWidth() ? 0 : w_->minimumSizeHint().height();
        w_->setMinimumHeight(qMax(px_, propio));
    }
    QWidget* w_;
    int px_;
    bool pedido_ = false;
};

} // namespace

void altoAlMenos(QWidget* w, int px)
{
    for (QObject* o : w->children())
        if (auto* puesto = dynamic_cast<AltoAlMenos*>(o)) {
            puesto->poner(px);
            return;
        }
    new AltoAlMenos(w, px);
}
