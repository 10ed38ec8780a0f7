// Checkable buttons as assistive technology sees them: a chip of a row that chooses one reads as a
// radio button, any other as a check box, and their toggle or press action is a click, so a screen
// reader chooses through the same path as the mouse and the keyboard (Qt's own action only flips
// the checked state, which the rows' click handlers never see).
// A wrapping button (a collapsible section's header) gets this interface whether or not it is
// checkable yet: it may be made checkable after it was styled, and then reads as a check box with its
// state; left uncheckable, it reads as a button whose press clicks it at once.
#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "widgets/boton_lineas.h"
#include "widgets/pestanas.h"

namespace {

bool eligeUnoBotonAccesible(const QAbstractButton* b)
{
    return b->autoExclusive() || (b->group() && b->group()->exclusive());
}

class AccesibleBotonMarcable : public QAccessibleWidget {
public:
    explicit AccesibleBotonMarcable(QAbstractButton* b) : QAccessibleWidget(b, rolDe(b)) {}

    QAbstractButton* boton() const { return static_cast<QAbstractButton*>(widget()); }

    static QAccessible::Role rolDe(const QAbstractButton* b)
    {
        if (!b->isCheckable())
            return QAccessible::Button;
        return eligeUnoBotonAccesible(b) ? QAccessible::RadioButton : QAccessible::CheckBox;
    }

    // Joined to a group, or made checkable, after this was made: read as it is now.
    QAccessible::Role role() const override { return rolDe(boton()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            QString texto = boton()->text();
            texto.remove(QLatin1Char('&'));
            if (!texto.isEmpty())
                return texto;
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (boton()->isCheckable()) {
            s.checkable = true;
            s.checked = boton()->isChecked();
        }
        s.pressed = boton()->isDown();
        if (auto* p = qobject_cast<QPushButton*>(boton()); p && p->isDefault())
            s.defaultButton = true;
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList nombres;
        if (widget()->isEnabled()) {
            if (boton()->isCheckable())
                nombres << toggleAction();
            nombres << pressAction();
        }
        return nombres + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& accion) override
    {
        if (!widget()->isEnabled())
            return;
        if (accion == toggleAction() || accion == pressAction())
            boton()->click();
        else
            QAccessibleWidget::doAction(accion);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// Whether Qt's own interface falls short for this button: checkable, or a wrapping button that may be
// made so later, and not a check box, a radio button, a tab (which has its own) or a button with a menu.
bool marcableComoClic(QObject* objeto)
{
    auto* b = qobject_cast<QAbstractButton*>(objeto);
    if (!b || !(b->isCheckable() || qobject_cast<BotonEnLineas*>(b)) || qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)
        || qobject_cast<BotonPestana*>(b))
        return false;
    if (auto* p = qobject_cast<QPushButton*>(b); p && p->menu())
        return false;
    if (auto* t = qobject_cast<QToolButton*>(b); t && t->menu())
        return false;
    return true;
}

// Qt's widget factory answers for a plain QPushButton or QToolButton before any factory of ours, so
// each checkable button gets its interface registered as it is polished, before it is first shown.
class VigiaBotonesAccesibles : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::Polish && !objeto->property("accesibleComoClic").toBool() && marcableComoClic(objeto)) {
            objeto->setProperty("accesibleComoClic", true);
            QAccessible::registerAccessibleInterface(new AccesibleBotonMarcable(static_cast<QAbstractButton*>(objeto)));
        }
        return false;
    }
};

void vigilarBotonesAccesibles()
{
    if (auto* app = QCoreApplication::instance())
        app->installEventFilter(new VigiaBotonesAccesibles(app));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(vigilarBotonesAccesibles)
