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

QString BotonPestana::recortado() const
{
    const QString etiqueta = text();
    const QFontMetrics m = fontMetrics();
    const int ancho = anchoTexto();
    if (m.horizontalAdvance(etiqueta) <= ancho)
        return etiqueta;
    return m.elidedText(etiqueta, Qt::ElideRight, ancho);
}

QString BotonPestana::textoMostrado() const
{
    // Read from what the style is given to draw, so that it says what a person sees.
    QStyleOptionToolButton opcion;
    initStyleOption(&opcion);
    return opcion.text;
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
    if (const auto* barra = qobject_cast<const BarraPestanas*>(parentWidget()); barra && barra->seDesliza())
        return entera;
    return {qMin(entera.width(), iconSize().width() + relleno()), entera.height()};
}

void BotonPestana::initStyleOption(QStyleOptionToolButton* opcion) const
{
    QToolButton::initStyleOption(opcion);
    // A tab without an icon draws its text whatever style it was given: the option says which.
    if (!midiendo_ && opcion->toolButtonStyle != Qt::ToolButtonIconOnly)
        opcion->text = recortado();
}

ZonaPestanas::ZonaPestanas(BarraPestanas* barra, QWidget* padre) : QScrollArea(padre)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setWidget(barra);
    // The tabs' height follows the text size: the area asks again whenever the bar does.
    barra->installEventFilter(this);
}

int ZonaPestanas::alto() const
{
    const QWidget* barra = widget();
    return (barra ? barra->sizeHint().height() : 0) + horizontalScrollBar()->sizeHint().height();
}

QSize ZonaPestanas::sizeHint() const { return {widget() ? widget()->sizeHint().width() : 0, alto()}; }

QSize ZonaPestanas::minimumSizeHint() const { return {0, alto()}; }

bool ZonaPestanas::eventFilter(QObject* o, QEvent* e)
{
    if (o == widget() && e->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(o, e);
}
