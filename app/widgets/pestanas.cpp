#include "widgets/pestanas.h"

#include <QAccessibleWidget>
#include <QBoxLayout>
#include <QChildEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionToolButton>
#include <QWheelEvent>

#include "idioma.h"
#include "tema.h"
#include "widgets/texto.h"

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

void BarraPestanas::repartirAncho(bool si)
{
    reparte_ = si;
    repartir();
}

void BarraPestanas::repartir()
{
    auto* fila = qobject_cast<QBoxLayout*>(layout());
    if (!reparte_ || !fila || (fila->direction() != QBoxLayout::LeftToRight && fila->direction() != QBoxLayout::RightToLeft))
        return;
    QList<QWidget*> pestanas;
    QList<int> piden;
    for (int i = 0; i < fila->count(); ++i)
        if (QWidget* w = fila->itemAt(i)->widget(); w && !w->isHidden()) {
            pestanas << w;
            piden << w->sizeHint().width();
        }
    if (pestanas.isEmpty())
        return;
    const QMargins m = fila->contentsMargins();
    const int libre = width() - m.left() - m.right() - fila->spacing() * static_cast<int>(pestanas.size() - 1);
    int total = 0;
    for (int p : std::as_const(piden))
        total += p;
    if (libre <= 0)
        return;
    // Short of room, each label first gives up the blank beside it, then goes on two lines: it asks
    // for the least width that shows it whole so.
    for (const bool dosLineas : {false, true}) {
        if (total <= libre)
            break;
        total = 0;
        for (qsizetype i = 0; i < pestanas.size(); ++i) {
            if (const auto* b = qobject_cast<const BotonPestana*>(pestanas[i]))
                piden[i] = qMin(piden[i], dosLineas ? b->anchoEntero() : b->anchoUnaLinea());
            total += piden[i];
        }
    }
    if (total <= libre) {
        // All fit: each takes what it asks and an equal part of what is left.
        const int n = static_cast<int>(pestanas.size());
        int sobra = (libre - total) % n;
        for (qsizetype i = 0; i < pestanas.size(); ++i) {
            const int ancho = piden[i] + (libre - total) / n + (sobra > 0 ? 1 : 0);
            if (sobra > 0)
                --sobra;
            pestanas[i]->setMinimumWidth(ancho);
            pestanas[i]->setMaximumWidth(ancho);
        }
        return;
    }
    // The most any tab gets: the shorter labels take what they ask, the rest share what remains.
    QList<int> orden = piden;
    std::sort(orden.begin(), orden.end());
    int resto = libre;
    qsizetype quedan = orden.size();
    for (int p : std::as_const(orden)) {
        if (p * quedan > resto)
            break;
        resto -= p;
        --quedan;
    }
    const int tope = quedan > 0 ? resto / static_cast<int>(quedan) : 0;
    int sobra = quedan > 0 ? resto - tope * static_cast<int>(quedan) : 0;
    for (qsizetype i = 0; i < pestanas.size(); ++i) {
        int ancho = piden[i];
        if (ancho > tope || (quedan > 0 && ancho == tope)) {
            ancho = tope + (sobra > 0 ? 1 : 0);
            if (sobra > 0)
                --sobra;
        }
        pestanas[i]->setMinimumWidth(ancho);
        pestanas[i]->setMaximumWidth(ancho);
    }
}

int altoBarraInferior() { return 68 + qRound(16 * (escalaTexto() - 1)); }

void BarraPestanas::ponerAltoMinimo(std::function<int()> alto)
{
    altoMinimo_ = std::move(alto);
    updateGeometry();
}

QSize BarraPestanas::sizeHint() const
{
    QSize s = QWidget::sizeHint();
    if (altoMinimo_)
        s.setHeight(qMax(s.height(), altoMinimo_()));
    return s;
}

QSize BarraPestanas::minimumSizeHint() const
{
    QSize s = QWidget::minimumSizeHint();
    if (altoMinimo_)
        s.setHeight(qMax(s.height(), altoMinimo_()));
    return s;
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
        repartir();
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

QSize BotonPestana::entera() const
{
    midiendo_ = true;
    const QSize s = QToolButton::sizeHint();
    midiendo_ = false;
    return s;
}

int BotonPestana::relleno() const
{
    // What the style adds around the label: the size it asks for less the label's own (with the
    // blank each side that the size asked for holds).
    const QFontMetrics m = fontMetrics();
    const int etiqueta = m.size(Qt::TextShowMnemonic, text()).width() + 2 * m.horizontalAdvance(QLatin1Char(' '));
    return qMax(0, entera().width() - qMax(iconSize().width(), etiqueta));
}

int BotonPestana::anchoTexto() const { return width() - relleno(); }

QString BotonPestana::enDosLineas() const
{
    const QString etiqueta = text();
    if (toolButtonStyle() != Qt::ToolButtonTextUnderIcon || !etiqueta.contains(QLatin1Char(' ')))
        return {};
    const QFontMetrics m = fontMetrics();
    QString mejor;
    int anchoMejor = 0;
    for (qsizetype i = etiqueta.indexOf(QLatin1Char(' ')); i > 0; i = etiqueta.indexOf(QLatin1Char(' '), i + 1)) {
        const int ancho = qMax(m.horizontalAdvance(etiqueta.left(i)), m.horizontalAdvance(etiqueta.mid(i + 1)));
        if (mejor.isEmpty() || ancho < anchoMejor) {
            mejor = etiqueta.left(i) + QLatin1Char('\n') + etiqueta.mid(i + 1);
            anchoMejor = ancho;
        }
    }
    return mejor;
}

int BotonPestana::anchoUnaLinea() const
{
    // The label's own width inside the padding: the blank the style asks beside it is not needed.
    return qMax(iconSize().width(), fontMetrics().size(Qt::TextShowMnemonic, text()).width()) + relleno();
}

int BotonPestana::anchoEntero() const
{
    const int entero = anchoUnaLinea();
    const QString partida = enDosLineas();
    if (partida.isEmpty())
        return entero;
    return qMin(entero, qMax(iconSize().width(), fontMetrics().size(Qt::TextShowMnemonic, partida).width()) + relleno());
}

QString BotonPestana::recortado() const
{
    const QString etiqueta = text();
    const QFontMetrics m = fontMetrics();
    const int ancho = anchoTexto();
    if (m.horizontalAdvance(etiqueta) <= ancho)
        return etiqueta;
    if (const QString partida = enDosLineas(); !partida.isEmpty() && m.size(Qt::TextShowMnemonic, partida).width() <= ancho)
        return partida;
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
    QSize s = entera();
    // A label on two lines asks for the second line's height too.
    if (toolButtonStyle() == Qt::ToolButtonTextUnderIcon && recortado().contains(QLatin1Char('\n')))
        s.rheight() += fontMetrics().lineSpacing();
    return s;
}

void BotonPestana::resizeEvent(QResizeEvent* e)
{
    QToolButton::resizeEvent(e);
    // Whether the label goes on two lines follows the width: the bar's height follows that.
    if (const bool partida = recortado().contains(QLatin1Char('\n')); partida != partida_) {
        partida_ = partida;
        updateGeometry();
    }
    // A label cut with "…" keeps its whole words in the tooltip; one that shows whole needs none.
    consejoDeCorte(this, text(), recortado().endsWith(QChar(0x2026)) && recortado() != text());
}

QSize BotonPestana::minimumSizeHint() const
{
    const QSize s = sizeHint();
    if (const auto* barra = qobject_cast<const BarraPestanas*>(parentWidget()); barra && barra->seDesliza())
        return s;
    return {qMin(s.width(), iconSize().width() + relleno()), s.height()};
}

void BotonPestana::initStyleOption(QStyleOptionToolButton* opcion) const
{
    QToolButton::initStyleOption(opcion);
    // A tab without an icon draws its text whatever style it was given: the option says which.
    if (!midiendo_ && opcion->toolButtonStyle != Qt::ToolButtonIconOnly) {
        opcion->text = recortado();
    }
}

namespace {

QToolButton* flechaPestanas(const QString& icono_, const QString& nombre, QWidget* padre)
{
    auto* b = new QToolButton(padre);
    b->setObjectName(icono_ == QLatin1String("chevron_left") ? QStringLiteral("pestanas-atras") : QStringLiteral("pestanas-adelante"));
    b->setIcon(icono(icono_, QPalette::ButtonText));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    const auto nombrar = [b, nombre] {
        b->setAccessibleName(t(nombre));
        b->setToolTip(t(nombre));
    };
    nombrar();
    QObject::connect(Idioma::avisador(), &Idioma::cambiado, b, nombrar);
    b->hide();
    return b;
}

} // namespace

ZonaPestanas::ZonaPestanas(BarraPestanas* barra, QWidget* padre)
    : QScrollArea(padre),
      atras_(flechaPestanas(QStringLiteral("chevron_left"), QStringLiteral("Pestañas anteriores"), this)),
      adelante_(flechaPestanas(QStringLiteral("chevron_right"), QStringLiteral("Pestañas siguientes"), this))
{
    connect(atras_, &QToolButton::clicked, this, [this] { pasar(-1); });
    connect(adelante_, &QToolButton::clicked, this, [this] { pasar(1); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &ZonaPestanas::ponerFlechas);
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, &ZonaPestanas::ponerFlechas);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // The arrows and the wheel move it: a scroll bar under them would say the same twice.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setWidget(barra);
    // The tabs' height follows the text size: the area asks again whenever the bar does.
    barra->installEventFilter(this);
}

int ZonaPestanas::alto() const
{
    const QWidget* barra = widget();
    return barra ? barra->sizeHint().height() : 0;
}

QSize ZonaPestanas::sizeHint() const { return {widget() ? widget()->sizeHint().width() : 0, alto()}; }

QSize ZonaPestanas::minimumSizeHint() const { return {0, alto()}; }

bool ZonaPestanas::eventFilter(QObject* o, QEvent* e)
{
    if (o == widget() && e->type() == QEvent::LayoutRequest) {
        updateGeometry();
        ponerFlechas();
    }
    // The tabs move once the bar has handled it: which are whole is seen after.
    if (o == widget() && (e->type() == QEvent::LayoutRequest || e->type() == QEvent::Resize) && !enteras_) {
        enteras_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                enteras_ = false;
                soloEnteras();
            },
            Qt::QueuedConnection);
    }
    return QScrollArea::eventFilter(o, e);
}

void ZonaPestanas::resizeEvent(QResizeEvent* e)
{
    QScrollArea::resizeEvent(e);
    ponerFlechas();
}

void ZonaPestanas::ponerFlechas()
{
    const QWidget* barra = widget();
    // Whether the tabs overflow the whole area, not the viewport the arrows narrow, so that showing
    // them never decides again whether they show.
    const bool sobran = barra && barra->minimumSizeHint().width() > width();
    const int lado = sobran ? alto() : 0;
    const int ancho = sobran ? std::max(lado * 2 / 3, 28) : 0;
    if (viewportMargins() != QMargins(ancho, 0, ancho, 0))
        setViewportMargins(ancho, 0, ancho, 0);
    atras_->setVisible(sobran);
    adelante_->setVisible(sobran);
    soloEnteras();
    if (!sobran)
        return;
    atras_->setGeometry(0, 0, ancho, lado);
    adelante_->setGeometry(width() - ancho, 0, ancho, lado);
    atras_->setIconSize(QSize(ancho - 8, ancho - 8).boundedTo(QSize(24, 24)));
    adelante_->setIconSize(atras_->iconSize());
    const QScrollBar* s = horizontalScrollBar();
    atras_->setEnabled(s->value() > s->minimum());
    adelante_->setEnabled(s->value() < s->maximum());
}

void ZonaPestanas::soloEnteras()
{
    const QWidget* barra = widget();
    QRegion visible(viewport()->rect());
    if (barra)
        for (QObject* o : barra->children()) {
            const auto* b = qobject_cast<const QWidget*>(o);
            if (!b || !b->isVisibleTo(barra))
                continue;
            const QRect r(b->mapTo(viewport(), QPoint(0, 0)), b->size());
            // A tab the edge would cut is left out of sight whole: a piece of a word reads as another word.
            if (viewport()->rect().intersects(r) && !viewport()->rect().contains(QRect(r.x(), 0, r.width(), 1)))
                visible -= QRect(r.x(), 0, r.width(), viewport()->height());
        }
    if (visible == QRegion(viewport()->rect()))
        viewport()->clearMask();
    else
        viewport()->setMask(visible);
}

void ZonaPestanas::pasar(int lado)
{
    QWidget* barra = widget();
    if (!barra)
        return;
    const int desde = horizontalScrollBar()->value();
    const int hasta = desde + viewport()->width();
    // The nearest tab on that side that does not show whole, brought whole into sight at that edge.
    const QWidget* siguiente = nullptr;
    for (QObject* o : barra->children()) {
        auto* b = qobject_cast<QWidget*>(o);
        if (!b || !b->isVisibleTo(barra))
            continue;
        const QRect g = b->geometry();
        const bool fuera = lado < 0 ? g.left() < desde : g.right() >= hasta;
        if (!fuera)
            continue;
        if (!siguiente || (lado < 0 ? g.left() > siguiente->geometry().left() : g.left() < siguiente->geometry().left()))
            siguiente = b;
    }
    if (!siguiente)
        return;
    const QRect g = siguiente->geometry();
    horizontalScrollBar()->setValue(lado < 0 ? g.left() : g.right() + 1 - viewport()->width());
}

void ZonaPestanas::wheelEvent(QWheelEvent* e)
{
    // A mouse wheel turns up and down: on a bar that only scrolls sideways, either way moves it.
    QScrollBar* s = horizontalScrollBar();
    const QPoint paso = e->pixelDelta().isNull() ? e->angleDelta() : e->pixelDelta();
    const int delta = std::abs(paso.x()) > std::abs(paso.y()) ? paso.x() : paso.y();
    if (s->maximum() <= s->minimum() || delta == 0) {
        e->ignore();
        return;
    }
    const int antes = s->value();
    // A notch of the wheel moves a quarter of what shows, as a vertical list moves a few lines.
    const int muesca = std::max(40, viewport()->width() / 4);
    s->setValue(antes - (e->pixelDelta().isNull() ? delta * muesca / 120 : delta));
    if (s->value() == antes)
        e->ignore();
    else
        e->accept();
}
