#include "widgets/pestanas.h"

#include <QAccessibleWidget>
#include <QChildEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionToolButton>

namespace {

class AccesibleBarraPestanas : public QAccessibleWidget {
public:
    explicit AccesibleBarraPestanas(QWidget* w) : QAccessibleWidget(w, QAccessible::PageTabList) {}
};

// A checkable tool button would read as a check box whose only action toggles it, which selects
// nothing: a tab is pressed, and pressing it is a click.
class AccesiblePestana : public QAccessibleWidget {
public:
    explicit AccesiblePestana(QWidget* w) : QAccessibleWidget(w, QAccessible::PageTab) {}

    QToolButton* boton() const { return static_cast<QToolButton*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return boton()->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        s.selected = boton()->isChecked();
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList nombres;
        if (widget()->isEnabled())
            nombres << pressAction();
        return nombres + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& accion) override
    {
        if (!widget()->isEnabled())
            return;
        if (accion == pressAction())
            boton()->click();
        else
            QAccessibleWidget::doAction(accion);
    }
};

QAccessibleInterface* accesiblePestanas(const QString&, QObject* objeto)
{
    if (auto* b = qobject_cast<BotonPestana*>(objeto))
        return new AccesiblePestana(b);
    if (auto* l = qobject_cast<BarraPestanas*>(objeto))
        return new AccesibleBarraPestanas(l);
    return nullptr;
}

void instalarAccesiblePestanas()
{
    static const bool instalado = [] {
        QAccessible::installFactory(accesiblePestanas);
        return true;
    }();
    (void)instalado;
}

} // namespace

BarraPestanas::BarraPestanas(QWidget* padre) : QWidget(padre) { instalarAccesiblePestanas(); }

QScrollArea* BarraPestanas::area() const
{
    QWidget* visor = parentWidget();
    auto* a = visor ? qobject_cast<QScrollArea*>(visor->parentWidget()) : nullptr;
    return a && a->widget() == this ? a : nullptr;
}

void BarraPestanas::verElegida()
{
    QScrollArea* a = area();
    if (!a)
        return;
    if (!siguiendoArea_) {
        // The bar's new width reaches the scroll bar's range after the bar has been laid out.
        siguiendoArea_ = true;
        connect(a->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &BarraPestanas::verElegida);
    }
    for (QObject* o : children()) {
        auto* b = qobject_cast<BotonPestana*>(o);
        // A tab hidden on purpose is on its way out, though it may still be checked.
        if (b && b->isChecked() && !(b->isHidden() && b->testAttribute(Qt::WA_WState_ExplicitShowHide))) {
            a->ensureWidgetVisible(b, 0, 0);
            return;
        }
    }
}

void BarraPestanas::alElegir(bool elegida)
{
    if (elegida)
        verElegida();
}

bool BarraPestanas::event(QEvent* e)
{
    const bool r = QWidget::event(e);
    switch (e->type()) {
    case QEvent::ChildPolished: // a tab, fully built
        if (auto* b = qobject_cast<BotonPestana*>(static_cast<QChildEvent*>(e)->child()))
            connect(b, &QAbstractButton::toggled, this, &BarraPestanas::alElegir, Qt::UniqueConnection);
        break;
    case QEvent::Resize:
    case QEvent::LayoutRequest:
    case QEvent::Show:
        verElegida();
        break;
    default:
        break;
    }
    return r;
}

BotonPestana::BotonPestana(QWidget* padre) : QToolButton(padre)
{
    instalarAccesiblePestanas();
    setCheckable(true);
}

int BotonPestana::relleno() const
{
    // What the style adds around the label: the size it asks for less the label's own (with the
    // blank each side that the size asked for holds).
    const QFontMetrics m = fontMetrics();
    const int etiqueta = m.size(Qt::TextShowMnemonic, text()).width() + 2 * m.horizontalAdvance(QLatin1Char(' '));
    return qMax(0, sizeHint().width() - qMax(iconSize().width(), etiqueta));
}

int BotonPestana::anchoTexto() const { return width() - relleno(); }

QString BotonPestana::textoMostrado() const
{
    const QString etiqueta = text();
    const QFontMetrics m = fontMetrics();
    const int ancho = anchoTexto();
    if (m.horizontalAdvance(etiqueta) <= ancho)
        return etiqueta;
    return m.elidedText(etiqueta, Qt::ElideRight, ancho);
}

QSize BotonPestana::sizeHint() const
{
    midiendo_ = true;
    const QSize s = QToolButton::sizeHint();
    midiendo_ = false;
    return s;
}

QSize BotonPestana::minimumSizeHint() const
{
    const QSize entera = sizeHint();
    return {qMin(entera.width(), iconSize().width() + relleno()), entera.height()};
}

void BotonPestana::initStyleOption(QStyleOptionToolButton* opcion) const
{
    QToolButton::initStyleOption(opcion);
    if (!midiendo_ && toolButtonStyle() != Qt::ToolButtonIconOnly)
        opcion->text = textoMostrado();
}
