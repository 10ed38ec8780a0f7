/*
 * Installs on a widget a filter, owned by that widget, that makes its layout read its size again
 * at each show, consuming no event.
 */
#include "widgets/medir_al_mostrar.h"

#include <QEvent>
#include <QWidget>

namespace {

class MedidaAlMostrar : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::Show)
            if (auto* w = qobject_cast<QWidget*>(objeto))
                w->updateGeometry();
        return false;
    }
};

} // namespace

void medirAlMostrar(QWidget* w) { w->installEventFilter(new MedidaAlMostrar(w)); }
