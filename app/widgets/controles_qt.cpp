#include "widgets/controles_qt.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include "idioma.h"

namespace {

// Qt draws month and weekday names and date formats from the widget's locale: these follow the app's.
bool hablaElIdioma(const QWidget* w) { return qobject_cast<const QCalendarWidget*>(w) || qobject_cast<const QDateTimeEdit*>(w); }

void ponerIdioma(QWidget* w)
{
    const QLocale l = Idioma::locale();
    if (w->locale() != l)
        w->setLocale(l);
}

// The controls whose value a wheel would change; a scroll bar is the page's own.
bool cambiaConLaRueda(const QWidget* w)
{
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || (qobject_cast<const QAbstractSlider*>(w) && !qobject_cast<const QScrollBar*>(w));
}

// The nearest scrolling area that holds `w`, within its window.
QAbstractScrollArea* areaSobre(const QWidget* w)
{
    for (const QWidget* p = w; !p->isWindow() && (p = p->parentWidget());)
        if (auto* a = qobject_cast<QAbstractScrollArea*>(const_cast<QWidget*>(p)))
            return a;
    return nullptr;
}

// The wheel goes to the page around the control, outwards until an area can move. (An open drop-down
// list never gets here: Qt gives the wheel to the open popup alone.)
void pasarALaPagina(const QWidget* control, const QWheelEvent* e)
{
    for (QAbstractScrollArea* a = areaSobre(control); a; a = areaSobre(a)) {
        QWidget* v = a->viewport();
        QWheelEvent copia(v->mapFromGlobal(e->globalPosition()), e->globalPosition(), e->pixelDelta(), e->angleDelta(),
                          e->buttons(), e->modifiers(), e->phase(), e->inverted(), e->source());
        QCoreApplication::sendEvent(v, &copia);
        if (copia.isAccepted())
            return;
    }
}

// A drop-down's list draws its entries through the style sheet (their padding, the chosen one's
// colours), as Qt's own delegate for it does not. The view is asked for first: Qt makes it on demand
// and gives it its own delegate then.
void listaConEstilo(QComboBox* c)
{
    (void)c->view();
    if (!qobject_cast<QStyledItemDelegate*>(c->itemDelegate()))
        c->setItemDelegate(new QStyledItemDelegate(c));
}

class FiltroControlesQt final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Polish && e->type() != QEvent::Wheel)
            return false;
        auto* w = qobject_cast<QWidget*>(o);
        if (!w)
            return false;
        if (e->type() == QEvent::Polish) {
            if (hablaElIdioma(w))
                ponerIdioma(w);
            if (auto* c = qobject_cast<QComboBox*>(w))
                listaConEstilo(c);
            return false;
        }
        if (!cambiaConLaRueda(w) || !areaSobre(w))
            return false;
        pasarALaPagina(w, static_cast<QWheelEvent*>(e));
        e->accept();
        return true;
    }
};

} // namespace

void prepararControlesQt(QApplication& app)
{
    static QObject* filtro = nullptr;
    if (filtro)
        return;
    filtro = new FiltroControlesQt(&app);
    app.installEventFilter(filtro);
    // Those already on screen change with the language.
    QObject::connect(Idioma::avisador(), &Idioma::cambiado, filtro, [] {
        for (QWidget* w : QApplication::allWidgets())
            if (hablaElIdioma(w))
                ponerIdioma(w);
    });
}
