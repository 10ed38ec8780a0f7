#include "widgets/dialogo.h"

#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <utility>

#include "idioma.h"
#include "tema.h"
#include "widgets/hoja.h"

namespace {

// Room left between a dialog and the edges of its window.
constexpr int kMargenVentana = 24;
// Narrower than this a dialog's text wraps into a column that reads badly.
constexpr int kAnchoMinimo = 360;
// The row wrap policy a form had before a narrow window put its labels above its fields.
constexpr char kFilasAntes[] = "korvelaFilasAntes";

// The window a dialog belongs to: a dialog opened from another dialog still grows up to the app's window.
QWidget* ventanaDe(const QDialog* dialogo)
{
    QWidget* w = dialogo->parentWidget() ? dialogo->parentWidget()->window() : nullptr;
    while (w && qobject_cast<const QDialog*>(w) && w->parentWidget())
        w = w->parentWidget()->window();
    return qobject_cast<const QDialog*>(w) ? nullptr : w;
}

QRect zonaDe(const QDialog* dialogo)
{
    if (const QWidget* v = ventanaDe(dialogo))
        return v->geometry();
    if (const QScreen* s = dialogo->screen())
        return s->availableGeometry();
    return QRect(0, 0, 1024, 768);
}

// The width a line field needs to show its value, and its hint when empty, whole. A field's size hint
// is room for 17 "x" plus its frame and padding: the same frame around the text it holds.
int anchoNecesario(const QLineEdit* e)
{
    const QFontMetrics fm = e->fontMetrics();
    const int relleno = e->sizeHint().width() - fm.horizontalAdvance(QLatin1Char('x')) * 17;
    const int texto = std::max(fm.horizontalAdvance(e->displayText()), fm.horizontalAdvance(e->placeholderText()));
    // The cursor after the last letter.
    return texto + relleno + 2;
}

bool dentroDeOtroCampo(const QWidget* w)
{
    return qobject_cast<const QAbstractSpinBox*>(w->parentWidget()) || qobject_cast<const QComboBox*>(w->parentWidget());
}

// The scroll areas that hold a part of the dialog (not those inside another, which scroll with it).
QList<QScrollArea*> zonasDe(QDialog* dialogo)
{
    QList<QScrollArea*> r;
    for (QScrollArea* z : dialogo->findChildren<QScrollArea*>()) {
        if (!z->widget() || !z->isVisibleTo(dialogo))
            continue;
        bool anidada = false;
        for (QWidget* p = z->parentWidget(); p && p != dialogo; p = p->parentWidget())
            anidada = anidada || qobject_cast<QScrollArea*>(p);
        if (!anidada)
            r << z;
    }
    return r;
}

// How much wider the dialog must be for every field's value and every one-line text to show whole,
// at its present layout (each grows with the dialog).
int faltaDeAncho(QDialog* dialogo)
{
    int falta = 0;
    for (QLineEdit* e : dialogo->findChildren<QLineEdit*>())
        if (e->isVisibleTo(dialogo) && !dentroDeOtroCampo(e))
            falta = std::max(falta, anchoNecesario(e) - e->width());
    for (QLabel* l : dialogo->findChildren<QLabel*>())
        if (l->isVisibleTo(dialogo) && !l->wordWrap() && !l->text().isEmpty())
            falta = std::max(falta, l->sizeHint().width() - l->width());
    for (QComboBox* c : dialogo->findChildren<QComboBox*>())
        if (c->isVisibleTo(dialogo))
            falta = std::max(falta, c->sizeHint().width() - c->width());
    return falta;
}

// The height a scroll area's content needs at the given width of the area.
int altoContenido(const QScrollArea* zona, int ancho)
{
    const QWidget* dentro = zona->widget();
    const int util = std::max(1, ancho - 2 * zona->frameWidth());
    const int alto = dentro->hasHeightForWidth() ? dentro->heightForWidth(util) : dentro->sizeHint().height();
    return std::max(alto, dentro->minimumSizeHint().height()) + 2 * zona->frameWidth();
}

// A row of buttons stacked one under the other reads in the row's order, top to bottom as it read left
// to right: the way out, then the action. Qt's stacked order puts the action first, whatever the layout
// asked for, so the stacked box is put back in the row's order each time Qt lays it out again (a new
// style, a language, a text size).
class OrdenApilado : public QObject {
public:
    explicit OrdenApilado(QDialogButtonBox* caja) : QObject(caja), caja_(caja)
    {
        setObjectName(QStringLiteral("orden-apilado"));
        // The row's order, read from the row as Qt lays it out.
        if (auto* fila = qobject_cast<QBoxLayout*>(caja->layout()))
            for (int i = 0; i < fila->count(); ++i)
                if (auto* b = qobject_cast<QAbstractButton*>(fila->itemAt(i)->widget()))
                    orden_ << b;
        caja->installEventFilter(this);
    }
    void ordenar()
    {
        auto* columna = qobject_cast<QBoxLayout*>(caja_->layout());
        if (!columna || caja_->orientation() != Qt::Vertical)
            return;
        int i = 0;
        for (const QPointer<QAbstractButton>& b : std::as_const(orden_)) {
            if (!b || columna->indexOf(b) < 0)
                continue;
            if (columna->indexOf(b) != i) {
                columna->removeWidget(b);
                columna->insertWidget(i, b);
            }
            ++i;
        }
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == caja_ && (e->type() == QEvent::StyleChange || e->type() == QEvent::LanguageChange || e->type() == QEvent::LayoutRequest))
            QMetaObject::invokeMethod(this, [this] { ordenar(); }, Qt::QueuedConnection);
        return false;
    }

private:
    QDialogButtonBox* caja_;
    QList<QPointer<QAbstractButton>> orden_;
};

void apilar(QDialogButtonBox* caja)
{
    if (!caja->findChild<OrdenApilado*>(QStringLiteral("orden-apilado"), Qt::FindDirectChildrenOnly))
        new OrdenApilado(caja);
    caja->setOrientation(Qt::Vertical);
    caja->findChild<OrdenApilado*>(QStringLiteral("orden-apilado"), Qt::FindDirectChildrenOnly)->ordenar();
}

// A dialog never grows past its window: what would hold it wider gives way. Its scroll areas read
// down only, so their content takes their width; a drop-down cuts its choice rather than widen the
// dialog; labels go above their fields; and a row of buttons that does not fit goes one under the other.
void cenir(QDialog* dialogo, int ancho)
{
    for (QScrollArea* z : zonasDe(dialogo))
        if (z->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
            z->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (QComboBox* c : dialogo->findChildren<QComboBox*>())
        if (c->sizeAdjustPolicy() != QComboBox::AdjustToMinimumContentsLengthWithIcon) {
            c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            if (c->minimumContentsLength() < 1)
                c->setMinimumContentsLength(10);
            // The box keeps the least size it measured under the old policy until its style changes.
            QEvent estilo(QEvent::StyleChange);
            QCoreApplication::sendEvent(c, &estilo);
        }
    QLayout* capas = dialogo->layout();
    capas->activate();
    // What a scroll area holds does not count in the dialog's least width: read it apart.
    bool demasiadoAncho = capas->totalMinimumSize().width() > ancho;
    for (const QScrollArea* z : zonasDe(dialogo))
        demasiadoAncho = demasiadoAncho || (z->widget() && z->widget()->minimumSizeHint().width() > ancho);
    if (!demasiadoAncho)
        return;
    for (QFormLayout* f : dialogo->findChildren<QFormLayout*>()) {
        if (f->rowWrapPolicy() != QFormLayout::WrapAllRows) {
            // Kept, so that a window widened again gives the form back its rows.
            f->setProperty(kFilasAntes, static_cast<int>(f->rowWrapPolicy()));
            f->setRowWrapPolicy(QFormLayout::WrapAllRows);
        }
        // A label above its field may still be wider than the dialog: its words go onto more lines.
        for (int fila = 0; fila < f->rowCount(); ++fila)
            if (QLayoutItem* item = f->itemAt(fila, QFormLayout::LabelRole))
                if (auto* etiqueta = qobject_cast<QLabel*>(item->widget()); etiqueta && !etiqueta->wordWrap())
                    etiqueta->setWordWrap(true);
    }
    for (QDialogButtonBox* caja : dialogo->findChildren<QDialogButtonBox*>()) {
        capas->activate();
        const int minimo = capas->totalMinimumSize().width();
        if (minimo <= ancho)
            break;
        if (caja->isVisibleTo(dialogo) && caja->orientation() == Qt::Horizontal)
            apilar(caja);
    }
}

// Undoes what `cenir` did for a narrower window: the button rows side by side again, the forms'
// labels beside their fields as they were. `cenir` narrows again what the new width cannot hold.
void soltar(QDialog* dialogo)
{
    for (QDialogButtonBox* caja : dialogo->findChildren<QDialogButtonBox*>())
        if (caja->orientation() == Qt::Vertical && caja->findChild<OrdenApilado*>(QStringLiteral("orden-apilado"), Qt::FindDirectChildrenOnly))
            caja->setOrientation(Qt::Horizontal);
    for (QFormLayout* f : dialogo->findChildren<QFormLayout*>()) {
        const QVariant antes = f->property(kFilasAntes);
        if (!antes.isValid())
            continue;
        f->setProperty(kFilasAntes, QVariant());
        f->setRowWrapPolicy(static_cast<QFormLayout::RowWrapPolicy>(antes.toInt()));
        for (int fila = 0; fila < f->rowCount(); ++fila)
            if (QLayoutItem* item = f->itemAt(fila, QFormLayout::LabelRole))
                if (QWidget* etiqueta = item->widget())
                    etiqueta->setMaximumWidth(QWIDGETSIZE_MAX);
    }
}

// A form whose labels stand above their fields gives each label the width of its size hint, which
// for wrapped words is a width of their own choosing, wider than the form in a narrow dialog: each
// such label takes the form's width at most, so its words wrap inside it. Run once the dialog has its size.
void toparEtiquetas(QDialog* dialogo)
{
    dialogo->layout()->activate();
    for (QFormLayout* f : dialogo->findChildren<QFormLayout*>()) {
        const int libre = f->contentsRect().width();
        if (f->rowWrapPolicy() != QFormLayout::WrapAllRows || libre <= 0)
            continue;
        for (int fila = 0; fila < f->rowCount(); ++fila)
            if (QLayoutItem* item = f->itemAt(fila, QFormLayout::LabelRole))
                if (auto* etiqueta = qobject_cast<QLabel*>(item->widget()); etiqueta && etiqueta->wordWrap() && etiqueta->maximumWidth() != libre)
                    etiqueta->setMaximumWidth(libre);
    }
}

void encajar(QDialog* dialogo, bool primera)
{
    QLayout* capas = dialogo->layout();
    if (!capas || !dialogo->isVisible())
        return;
    const QSize tope = topeDialogo(dialogo);
    cenir(dialogo, tope.width());
    capas->activate();
    const QSize pista = capas->totalSizeHint();
    const QList<QScrollArea*> zonas = zonasDe(dialogo);

    // Width: what the layout asks, what the scroll areas hold, then what fields and one-line texts lack.
    int ancho = std::max(pista.width(), kAnchoMinimo);
    for (const QScrollArea* z : zonas) {
        const int barra = z->verticalScrollBar() ? z->verticalScrollBar()->sizeHint().width() : 0;
        const int dentro = std::max(z->widget()->sizeHint().width(), z->widget()->minimumSizeHint().width());
        ancho = std::max(ancho, pista.width() - z->sizeHint().width() + dentro + 2 * z->frameWidth() + barra);
    }
    ancho = std::max(ancho, dialogo->width() + faltaDeAncho(dialogo));
    if (!primera)
        ancho = std::max(ancho, dialogo->width());
    ancho = std::min(ancho, tope.width());

    // Height at that width: the layout's own, with each scroll area as tall as its content.
    int alto = capas->hasHeightForWidth() ? capas->totalHeightForWidth(ancho) : pista.height();
    for (const QScrollArea* z : zonas) {
        const int anchoZona = z->width() + (ancho - dialogo->width());
        alto += altoContenido(z, anchoZona) - z->sizeHint().height();
    }
    alto = std::min(std::max(alto, capas->totalMinimumSize().height()), tope.height());

    const QSize tam = QSize(ancho, alto).expandedTo(dialogo->minimumSize()).boundedTo(dialogo->maximumSize());
    if (tam != dialogo->size())
        dialogo->resize(tam);
    // Centred on its window, and never past its edges.
    const QRect zona = zonaDe(dialogo);
    QRect marco(QPoint(), dialogo->frameGeometry().size());
    marco.moveCenter(zona.center());
    marco.moveLeft(std::max(marco.left(), zona.left()));
    marco.moveTop(std::max(marco.top(), zona.top()));
    dialogo->move(marco.topLeft());
    toparEtiquetas(dialogo);
}

// Fits its dialog again once its content has changed.
class Encaje : public QObject {
public:
    explicit Encaje(QDialog* dialogo) : QObject(dialogo), vigilado_(dialogo), dialogo_(dialogo)
    {
        setObjectName(QStringLiteral("encaje-dialogo"));
        dialogo->installEventFilter(this);
        // The window narrowed or widened under an open dialog: it fits the window it has now.
        ventana_ = ventanaDe(dialogo);
        if (ventana_)
            ventana_->installEventFilter(this);
    }

    // `deNuevo`: fitted as if it opened now (the window widened), not only grown.
    void pedir(bool deNuevo = false)
    {
        vigilarZonas();
        deNuevo_ = deNuevo_ || deNuevo;
        if (pendiente_)
            return;
        pendiente_ = true;
        QTimer::singleShot(0, this, [this] {
            pendiente_ = false;
            const bool deNuevo = std::exchange(deNuevo_, false);
            if (!dialogo_)
                return;
            if (deNuevo)
                soltar(dialogo_);
            encajar(dialogo_, deNuevo);
        });
    }

    // The body of a scrolling part lays itself out alone: a row it shows (a field that appears on a
    // choice, a box that grows with its text) asks nothing of the dialog, so it is watched too.
    void vigilarZonas()
    {
        if (!dialogo_)
            return;
        for (QScrollArea* z : zonasDe(dialogo_))
            if (!cuerpos_.contains(z->widget())) {
                cuerpos_ << z->widget();
                z->widget()->installEventFilter(this);
            }
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Compared as a plain object: while the dialog is being destroyed it is no longer a QDialog.
        if (e->type() == QEvent::LayoutRequest && (o == vigilado_ || cuerpos_.contains(o)))
            pedir();
        else if (e->type() == QEvent::Resize && o == ventana_ && dialogo_ && dialogo_->isVisible()) {
            // Widened, a dialog fitted to a narrower window takes the form it would open in.
            const auto* cambio = static_cast<QResizeEvent*>(e);
            pedir(cambio->size().width() > cambio->oldSize().width());
        }
        return false;
    }

private:
    QList<QPointer<QObject>> cuerpos_;
    const QObject* vigilado_;
    QPointer<QWidget> ventana_;
    QPointer<QDialog> dialogo_;
    bool pendiente_ = false;
    bool deNuevo_ = false;
};

QPushButton* botonDe(QDialogButtonBox* caja, const QString& texto, const QString& nombre, QDialogButtonBox::ButtonRole rol,
                     const char* clase)
{
    auto* b = new QPushButton(t(texto), caja);
    b->setObjectName(nombre);
    ponerClase(b, clase);
    caja->addButton(b, rol);
    return b;
}

} // namespace

BotonesDialogo botonesDialogo(QDialog* dialogo, const OpcionesBotones& op)
{
    BotonesDialogo r;
    r.caja = new QDialogButtonBox(dialogo);
    r.caja->setObjectName(QStringLiteral("botones-dialogo"));
    if (!op.no.isEmpty()) {
        r.no = botonDe(r.caja, op.no, op.nombreNo, QDialogButtonBox::RejectRole, "texto");
        // Enter never means "no".
        r.no->setAutoDefault(false);
    }
    if (!op.si.isEmpty())
        r.si = botonDe(r.caja, op.si, op.nombreSi, QDialogButtonBox::AcceptRole, op.peligro ? "peligro" : "");
    if (op.cerrar) {
        QObject::connect(r.caja, &QDialogButtonBox::accepted, dialogo, &QDialog::accept);
        QObject::connect(r.caja, &QDialogButtonBox::rejected, dialogo, &QDialog::reject);
    }
    return r;
}

QPushButton* otroBotonDialogo(QDialogButtonBox* caja, const QString& texto, const QString& nombre, bool peligro)
{
    QPushButton* b = botonDe(caja, texto, nombre, QDialogButtonBox::ActionRole, peligro ? "textoPeligro" : "texto");
    b->setAutoDefault(false);
    return b;
}

QSize topeDialogo(const QDialog* dialogo)
{
    const QRect zona = zonaDe(dialogo);
    // A window smaller than the margins still holds a dialog of its own size.
    return QSize(std::max(zona.width() - 2 * kMargenVentana, std::min(zona.width(), kAnchoMinimo)),
                 std::max(zona.height() - 2 * kMargenVentana, std::min(zona.height(), 200)));
}

void ajustarDialogo(QDialog* dialogo)
{
    if (!dialogo || qobject_cast<Hoja*>(dialogo))
        return;
    // Once per dialog, however many times it is opened again.
    if (!dialogo->property("encajado").toBool()) {
        dialogo->setProperty("encajado", true);
        new Encaje(dialogo);
    }
    encajar(dialogo, true);
    if (QObject* e = dialogo->findChild<QObject*>(QStringLiteral("encaje-dialogo"), Qt::FindDirectChildrenOnly))
        static_cast<Encaje*>(e)->vigilarZonas();
}
