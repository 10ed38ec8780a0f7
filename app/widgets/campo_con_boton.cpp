#include "widgets/campo_con_boton.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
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

// A click on the unit puts the cursor in the field, as a click anywhere inside a field's border does.
class ClicSufijoAlCampo : public QObject {
public:
    ClicSufijoAlCampo(QLabel* sufijo, QLineEdit* campo) : QObject(sufijo), campo_(campo) { sufijo->installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress && campo_ && campo_->isEnabled()) {
            campo_->setFocus(Qt::MouseFocusReason);
            campo_->end(false);
            return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    QPointer<QLineEdit> campo_;
};

QFrame* marcoCampoConBoton(QWidget* campo, QWidget* padre)
{
    auto* marco = new QFrame(padre);
    marco->setProperty("foco", false);
    ponerClase(marco, "campo");
    new FocoDeCampo(marco, campo);
    return marco;
}

} // namespace

QFrame* campoConBoton(QWidget* campo, QWidget* boton, QWidget* padre)
{
    QFrame* marco = marcoCampoConBoton(campo, padre);
    auto* fila = new QHBoxLayout(marco);
    fila->setContentsMargins(0, 0, 4, 2);
    fila->setSpacing(0);
    if (auto* f = qobject_cast<QFrame*>(campo))
        f->setFrameShape(QFrame::NoFrame);
    fila->addWidget(campo, 1);
    if (boton)
        fila->addWidget(boton, 0, Qt::AlignBottom);
    return marco;
}

QFrame* campoConSufijo(QLineEdit* campo, QLabel* sufijo, QWidget* padre)
{
    QFrame* marco = marcoCampoConBoton(campo, padre);
    // As tall as the field it stands for, also in a row of taller things.
    marco->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* fila = new QHBoxLayout(marco);
    // The unit keeps the field's own inner margin from the border.
    fila->setContentsMargins(0, 0, 12, 0);
    fila->setSpacing(0);
    fila->addWidget(campo, 1);
    sufijo->setParent(marco);
    sufijo->setCursor(Qt::IBeamCursor);
    new ClicSufijoAlCampo(sufijo, campo);
    fila->addWidget(sufijo, 0, Qt::AlignVCenter);
    return marco;
}
