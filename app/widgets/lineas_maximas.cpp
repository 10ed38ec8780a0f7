/*
 * Caps a wrapped label at a number of lines and paints its text shortened when it does not fit.
 * limitarLineas keeps the number in a property of the label and gives it one event filter, which
 * sets the maximum height again on font and style changes and takes over the painting of a cut
 * text. The label's own text stays whole throughout.
 */
#include "widgets/lineas_maximas.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>

#include "widgets/texto.h"
#include "widgets/texto_lineas.h"

namespace {

constexpr const char* kLineas = "korvelaLineasMaximas";

int lineasDe(const QLabel* l) { return l->property(kLineas).toInt(); }

QRect cajaDe(const QLabel* l) { return l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin()); }

// Sizes the label again whenever its font may have changed, and draws it cut when it is.
class Limite : public QObject {
public:
    // The label is both the parent and the object watched, so the filter is deleted with it.
    explicit Limite(QLabel* l) : QObject(l) { l->installEventFilter(this); }

    static void medir(QLabel* l)
    {
        const QMargins m = l->contentsMargins();
        // Two lines with a spacing of 20 and no margins give 2 * 20 + 2 = 42 pixels.
        const int alto = l->fontMetrics().lineSpacing() * lineasDe(l) + m.top() + m.bottom() + 2 * l->margin() + 2;
        if (l->maximumHeight() != alto)
            l->setMaximumHeight(alto);
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        auto* l = static_cast<QLabel*>(objeto);
        switch (evento->type()) {
        case QEvent::Polish:
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::Show:
            medir(l);
            break;
        case QEvent::Paint: {
            const QStringList lineas = lineasLimitadas(l);
            // Comparing the two counts, rather than looking for one "…", keeps a text that fits
            // and has its own from passing for a cut one.
            consejoDeCorte(l, l->text(), lineas.join(QLatin1Char('\n')).count(QChar(0x2026)) > l->text().count(QChar(0x2026)));
            if (lineas.size() == 1 && lineas.front() == l->text())
                break;
            QPainter p(l);
            const Qt::Alignment alineacion = (l->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
            l->style()->drawItemText(&p, cajaDe(l), QStyle::visualAlignment(l->layoutDirection(), alineacion), l->palette(),
                                     l->isEnabled(), lineas.join(QLatin1Char('\n')), l->foregroundRole());
            // Stops the label's own painting, which would draw the full text over the shortened
            // one.
            return true;
        }
        default:
            break;
        }
        return QObject::eventFilter(objeto, evento);
    }
};

} // namespace

void limitarLineas(QLabel* etiqueta, int lineas)
{
    if (!etiqueta)
        return;
    // Read before the property is set: a second call changes the number but must not add another
    // filter.
    const bool nuevo = !etiqueta->property(kLineas).isValid();
    etiqueta->setProperty(kLineas, qMax(1, lineas));
    etiqueta->setWordWrap(true);
    // What does not fit is cut at the foot, never at the head.
    etiqueta->setAlignment((etiqueta->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
    if (nuevo)
        new Limite(etiqueta);
    // The filter does not react to a changed property, so a new number needs this call to take
    // effect.
    Limite::medir(etiqueta);
}

int lineasMaximas(const QLabel* etiqueta) { return etiqueta ? lineasDe(etiqueta) : 0; }

QStringList lineasLimitadas(const QLabel* etiqueta)
{
    const int n = etiqueta ? lineasDe(etiqueta) : 0;
    if (n <= 0 || etiqueta->text().isEmpty())
        return {etiqueta ? etiqueta->text() : QString()};
    const int ancho = cajaDe(etiqueta).width();
    // A label 42 high whose text needs 62 at this width goes on to be cut; with no width inside
    // its margins there is nothing to wrap to, and the text comes back whole.
    if (etiqueta->heightForWidth(etiqueta->width()) <= etiqueta->height() || ancho <= 0)
        return {etiqueta->text()};
    return lineasRecortadas(etiqueta->text(), etiqueta->font(), ancho, n);
}
