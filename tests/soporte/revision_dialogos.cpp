#include "revisiones.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>

#include "widgets/dialogo.h"
#include "widgets/hoja.h"

namespace pruebas {
namespace {

// Measures are rounded by the layout: a pixel either way is no fault.
constexpr int kHolgura = 2;

QString nombreDe(const QWidget* w)
{
    QString n = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        n += QLatin1Char('#') + w->objectName();
    QString texto;
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        texto = b->text();
    else if (const auto* l = qobject_cast<const QLabel*>(w))
        texto = l->text();
    else if (const auto* e = qobject_cast<const QLineEdit*>(w))
        texto = e->displayText().isEmpty() ? e->placeholderText() : e->displayText();
    if (!texto.isEmpty())
        n += QStringLiteral(" «%1»").arg(texto.left(40).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    return n;
}

QString clase(const QWidget* w) { return w->property("clase").toString(); }

// Filled in a colour of its own: the primary (no class) or the danger red.
bool relleno(const QPushButton* b)
{
    const QString c = clase(b);
    return !b->isFlat() && (c.isEmpty() || c == QLatin1String("peligro"));
}

bool mostrado(const QWidget* w, const QDialog* d) { return w->isVisibleTo(d) && w->window() == d; }

// Inside a list, a calendar or a spin box: parts Qt draws and sizes itself.
bool piezaDeQt(const QWidget* w, const QDialog* d)
{
    for (const QWidget* p = w->parentWidget(); p && p != d; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QCalendarWidget*>(p)
            || qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p))
            return true;
    return false;
}

// Inside an area that scrolls: it may lie past the area's edges and be scrolled to.
bool desplazable(const QWidget* w, const QDialog* d)
{
    for (const QWidget* p = w->parentWidget(); p && p != d; p = p->parentWidget())
        if (auto* z = qobject_cast<const QAbstractScrollArea*>(p->parentWidget()); z && z->viewport() == p)
            return true;
    return false;
}

QRect enDialogo(const QWidget* w, const QDialog* d) { return QRect(w->mapTo(d, QPoint(0, 0)), w->size()); }

bool enDisposicion(const QLayout* l, const QWidget* w)
{
    if (!l)
        return false;
    for (int i = 0; i < l->count(); ++i) {
        QLayoutItem* it = l->itemAt(i);
        if (it->widget() == w || enDisposicion(it->layout(), w))
            return true;
    }
    return false;
}

// The action row: the way out a text button, the one action filled, the way out first.
// The way out goes before the action in reading order: on one line, left to right; stacked, top to
// bottom, as the row read.
QStringList desordenados(QDialog* d, const QList<QPushButton*>& no, const QList<QPushButton*>& acciones)
{
    QStringList r;
    for (const QPushButton* a : acciones)
        for (const QPushButton* n : no) {
            const QRect rn = enDialogo(n, d);
            const QRect ra = enDialogo(a, d);
            const bool apilados = rn.top() > ra.bottom() || ra.top() > rn.bottom();
            if (apilados ? rn.top() > ra.top() : rn.center().x() >= ra.center().x())
                r << QStringLiteral("%1 va después de la acción %2%3").arg(nombreDe(n), nombreDe(a), apilados ? QStringLiteral(" (apilados)") : QString());
        }
    return r;
}

QStringList orden(QDialog* d)
{
    QStringList r;
    QList<QPushButton*> acciones;
    for (QDialogButtonBox* caja : d->findChildren<QDialogButtonBox*>()) {
        if (!mostrado(caja, d))
            continue;
        if (!caja->parentWidget() || !enDisposicion(caja->parentWidget()->layout(), caja))
            r << QStringLiteral("botones fuera de la disposición del diálogo");
        QList<QPushButton*> no;
        QList<QPushButton*> rellenos;
        for (QAbstractButton* ab : caja->buttons()) {
            auto* b = qobject_cast<QPushButton*>(ab);
            if (!b || !mostrado(b, d))
                continue;
            const QDialogButtonBox::ButtonRole rol = caja->buttonRole(b);
            if (relleno(b))
                rellenos << b;
            if (rol == QDialogButtonBox::RejectRole || rol == QDialogButtonBox::NoRole) {
                no << b;
                if (clase(b) != QLatin1String("texto"))
                    r << QStringLiteral("%1 sale del diálogo y no es un botón de texto").arg(nombreDe(b));
            } else if (rol == QDialogButtonBox::AcceptRole || rol == QDialogButtonBox::YesRole) {
                acciones << b;
                if (!relleno(b))
                    r << QStringLiteral("la acción %1 no es el botón relleno").arg(nombreDe(b));
            }
        }
        if (rellenos.size() > 1)
            r << QStringLiteral("%1 botones rellenos: %2 y %3").arg(rellenos.size()).arg(nombreDe(rellenos[0]), nombreDe(rellenos[1]));
        r << desordenados(d, no, acciones);
    }
    // The row's action is the one filled button of the whole dialog.
    if (!acciones.isEmpty())
        for (QPushButton* b : d->findChildren<QPushButton*>())
            if (mostrado(b, d) && relleno(b) && !b->isCheckable() && !acciones.contains(b) && !piezaDeQt(b, d))
                r << QStringLiteral("%1 relleno además de la acción %2").arg(nombreDe(b), nombreDe(acciones.first()));
    return r;
}

// Every button lies inside the dialog's panel (unless it scrolls into sight).
QStringList fuera(QDialog* d)
{
    QStringList r;
    for (QAbstractButton* b : d->findChildren<QAbstractButton*>()) {
        if (!mostrado(b, d) || desplazable(b, d) || piezaDeQt(b, d))
            continue;
        const QRect g = enDialogo(b, d);
        if (!d->rect().adjusted(-kHolgura, -kHolgura, kHolgura, kHolgura).contains(g))
            r << QStringLiteral("%1 fuera del panel (%2,%3 %4×%5 en %6×%7)")
                     .arg(nombreDe(b))
                     .arg(g.x())
                     .arg(g.y())
                     .arg(g.width())
                     .arg(g.height())
                     .arg(d->width())
                     .arg(d->height());
    }
    return r;
}

// The width a line field gives its text: its contents less the style's padding and Qt's own margin.
int anchoUtil(const QLineEdit* e)
{
    QStyleOptionFrame op;
    op.initFrom(e);
    op.rect = e->rect();
    op.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &op, e) : 0;
    op.midLineWidth = 0;
    op.state |= QStyle::State_Sunken;
    const QRect contenido = e->style()->subElementRect(QStyle::SE_LineEditContents, &op, e);
    const QMargins m = e->textMargins();
    // QLineEdit keeps 2 pixels free on each side of its text.
    return contenido.width() - m.left() - m.right() - 4;
}

// Texts cut (clipped or squeezed) while the dialog could still grow to show them whole.
QStringList cortados(QDialog* d)
{
    QStringList r;
    const QSize tope = topeDialogo(d);
    const bool creceAncho = d->width() < tope.width() - kHolgura;
    const bool creceAlto = d->height() < tope.height() - kHolgura;
    if (!creceAncho && !creceAlto)
        return r;
    for (QWidget* w : d->findChildren<QWidget*>()) {
        if (!mostrado(w, d) || piezaDeQt(w, d))
            continue;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->text().isEmpty())
                continue;
            if (!l->wordWrap() && creceAncho && l->sizeHint().width() > l->width() + kHolgura)
                r << QStringLiteral("%1 cortado: %2 de %3 px de ancho").arg(nombreDe(l)).arg(l->width()).arg(l->sizeHint().width());
            else if (l->wordWrap() && creceAlto && l->heightForWidth(l->width()) > l->height() + kHolgura)
                r << QStringLiteral("%1 cortado: %2 de %3 px de alto").arg(nombreDe(l)).arg(l->height()).arg(l->heightForWidth(l->width()));
        } else if (auto* e = qobject_cast<QLineEdit*>(w); e && creceAncho) {
            const QFontMetrics fm = e->fontMetrics();
            for (const QString& texto : {e->displayText(), e->placeholderText()}) {
                const int ancho = fm.horizontalAdvance(texto);
                if (ancho > anchoUtil(e) + kHolgura) {
                    r << QStringLiteral("%1 no se lee entero: %2 de %3 px").arg(nombreDe(e)).arg(anchoUtil(e)).arg(ancho);
                    break;
                }
            }
        } else if (auto* b = qobject_cast<QAbstractButton*>(w); b && creceAncho && !b->text().isEmpty()) {
            if (b->sizeHint().width() > b->width() + kHolgura)
                r << QStringLiteral("%1 cortado: %2 de %3 px de ancho").arg(nombreDe(b)).arg(b->width()).arg(b->sizeHint().width());
        } else if (auto* c = qobject_cast<QComboBox*>(w); c && creceAncho) {
            if (c->sizeHint().width() > c->width() + kHolgura)
                r << QStringLiteral("%1 «%2» cortado: %3 de %4 px de ancho")
                         .arg(nombreDe(c), c->currentText())
                         .arg(c->width())
                         .arg(c->sizeHint().width());
        }
    }
    return r;
}

} // namespace

QStringList botonesEnDesorden(QDialog* dialogo)
{
    QStringList r;
    if (!dialogo || !dialogo->isVisible())
        return r;
    for (QDialogButtonBox* caja : dialogo->findChildren<QDialogButtonBox*>()) {
        if (!mostrado(caja, dialogo))
            continue;
        QList<QPushButton*> no;
        QList<QPushButton*> acciones;
        for (QAbstractButton* ab : caja->buttons()) {
            auto* b = qobject_cast<QPushButton*>(ab);
            if (!b || !mostrado(b, dialogo))
                continue;
            const QDialogButtonBox::ButtonRole rol = caja->buttonRole(b);
            if (rol == QDialogButtonBox::RejectRole || rol == QDialogButtonBox::NoRole)
                no << b;
            else if (rol == QDialogButtonBox::AcceptRole || rol == QDialogButtonBox::YesRole)
                acciones << b;
        }
        r << desordenados(dialogo, no, acciones);
    }
    return r;
}

QStringList dialogoMalDispuesto(QDialog* dialogo)
{
    if (!dialogo || !dialogo->isVisible())
        return {};
    // A sheet is laid out as a sheet; only an action row like a dialog's is held to a dialog's order.
    if (qobject_cast<Hoja*>(dialogo)) {
        if (!dialogo->findChild<QDialogButtonBox*>())
            return {};
        return orden(dialogo) + fuera(dialogo);
    }
    return orden(dialogo) + fuera(dialogo) + cortados(dialogo);
}

} // namespace pruebas
