#include "widgets/campo_con_boton.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>

#include "tema.h"

namespace {

// The frame takes the field's focus ring (the field itself draws none inside it).
class FocoDeCampo : public QObject {
public:
    FocoDeCampo(QFrame* marco, QWidget* campo) : QObject(marco), marco_(marco) { campo->installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if ((e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) && marco_) {
            marco_->setProperty("foco", e->type() == QEvent::FocusIn);
            ponerClase(marco_, "campo");
        }
        return QObject::eventFilter(o, e);
    }

private:
    QPointer<QFrame> marco_;
};

} // namespace

QFrame* campoConBoton(QWidget* campo, QWidget* boton, QWidget* padre)
{
    auto* marco = new QFrame(padre);
    marco->setProperty("foco", false);
    ponerClase(marco, "campo");
    auto* fila = new QHBoxLayout(marco);
    fila->setContentsMargins(0, 0, 4, 2);
    fila->setSpacing(0);
    if (auto* f = qobject_cast<QFrame*>(campo))
        f->setFrameShape(QFrame::NoFrame);
    fila->addWidget(campo, 1);
    if (boton)
        fila->addWidget(boton, 0, Qt::AlignBottom);
    new FocoDeCampo(marco, campo);
    return marco;
}
