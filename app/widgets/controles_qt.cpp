#include "widgets/controles_qt.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QScreen>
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

// A control takes the keyboard only when a person goes to it: Qt hands it the focus when a wheel merely
// passes over it (a drop-down, a number field), or when a press moves a slider, and the keys a person
// then uses to scroll the page (arrows, page up and down, home, end) changed its value instead: the
// language or the text size changed under them. A slider is reached with Tab, a field with a click.
void sinFocoDePaso(QWidget* w)
{
    Qt::FocusPolicy politica = w->focusPolicy();
    if (qobject_cast<QAbstractSlider*>(w))
        politica = Qt::TabFocus;
    else if (politica == Qt::WheelFocus)
        politica = Qt::StrongFocus;
    if (politica != w->focusPolicy())
        w->setFocusPolicy(politica);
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

// An open list as wide as its longest entry: a list that opens under its field takes the field's
// width, and would cut with "…" the one text that tells two entries apart. It grows to the right,
// or to the left where the screen ends, never past the screen.
void ensancharLista(QWidget* lista, QComboBox* c)
{
    QAbstractItemView* vista = c->view();
    if (!vista || vista->window() != lista)
        return;
    int ancho = vista->sizeHintForColumn(c->modelColumn());
    if (ancho <= 0)
        return;
    const QMargins mv = vista->contentsMargins();
    const QMargins ml = lista->contentsMargins();
    ancho += mv.left() + mv.right() + ml.left() + ml.right();
    if (vista->verticalScrollBar()->maximum() > 0)
        ancho += vista->verticalScrollBar()->sizeHint().width();
    if (ancho <= lista->width())
        return;
    const QScreen* pantalla = c->screen();
    const QRect zona = pantalla ? pantalla->availableGeometry() : QRect();
    QRect r = lista->geometry();
    r.setWidth(zona.isValid() ? qMin(ancho, zona.width()) : ancho);
    if (zona.isValid() && r.right() > zona.right())
        r.moveRight(zona.right());
    if (zona.isValid() && r.left() < zona.left())
        r.moveLeft(zona.left());
    lista->setGeometry(r);
}

// A one-line field shows the start of what the app puts in it: Qt leaves the cursor at the end of a
// set text, and a field narrower than its text then shows its end, its first letter cut. What the
// person types (Qt tells it apart, just before the change itself) keeps Qt's behaviour. A page's
// first field has the focus as it opens, so the focus tells nothing.
constexpr char kTecleado[] = "korvelaTecleado";

void mostrarPrincipio(QLineEdit* campo)
{
    if (campo->cursorPosition() != 0)
        campo->setCursorPosition(0);
    QObject::connect(campo, &QLineEdit::textEdited, campo, [campo] { campo->setProperty(kTecleado, true); });
    QObject::connect(campo, &QLineEdit::textChanged, campo, [campo] {
        if (campo->property(kTecleado).toBool())
            campo->setProperty(kTecleado, false);
        else if (campo->cursorPosition() != 0)
            campo->setCursorPosition(0);
    });
}

// A dialog hands its first field the focus as a tab would, and the field then selects all its text
// with the cursor at the end, showing that end. Once it has (after the event): the same selection held
// from its end, so the field shows its start and typing still replaces the whole.
void principioAlEntrar(QLineEdit* campo)
{
    QMetaObject::invokeMethod(
        campo,
        [campo] {
            const int largo = static_cast<int>(campo->text().size());
            if (largo > 0 && campo->selectionStart() == 0 && campo->selectedText().size() == largo && campo->cursorPosition() == largo)
                campo->setSelection(largo, -largo);
        },
        Qt::QueuedConnection);
}

class FiltroControlesQt final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Polish && e->type() != QEvent::Wheel && e->type() != QEvent::Show && e->type() != QEvent::FocusIn)
            return false;
        auto* w = qobject_cast<QWidget*>(o);
        if (!w)
            return false;
        if (e->type() == QEvent::FocusIn) {
            if (auto* campo = qobject_cast<QLineEdit*>(w); campo && !qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
                principioAlEntrar(campo);
            return false;
        }
        if (e->type() == QEvent::Show) {
            // A drop-down's open list is a window of its own whose parent is the drop-down.
            if (auto* c = w->isWindow() ? qobject_cast<QComboBox*>(w->parentWidget()) : nullptr)
                ensancharLista(w, c);
            return false;
        }
        if (e->type() == QEvent::Polish) {
            if (hablaElIdioma(w))
                ponerIdioma(w);
            if (cambiaConLaRueda(w))
                sinFocoDePaso(w);
            if (auto* c = qobject_cast<QComboBox*>(w))
                listaConEstilo(c);
            // A number or date field moves its own cursor between its sections.
            if (auto* campo = qobject_cast<QLineEdit*>(w); campo && !qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
                mostrarPrincipio(campo);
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
