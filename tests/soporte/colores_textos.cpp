/*
 * Takes one picture of the root widget and counts, for each readable text, the pixels of its box
 * by colour: the commonest is the background, and the one contrasting most with it is the ink.
 * Results are keyed by place in the widget tree, so the two checks need no widgets: one holds a
 * map against contrast thresholds, the other compares two maps entry by entry. Both sort their
 * lines, since a QHash has no fixed order.
 */
#include "colores_textos.h"
#include "pixeles.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Its place under `raiz`: at each level the class, the name and how many alike come before it.
QString claveTexto(const QWidget* w, const QWidget* raiz)
{
    // Climbs from the widget up to `raiz`, which is left out, putting each level in front: the
    // second unnamed QLabel in a first unnamed QWidget gives "QWidget#[0]/QLabel#[1]".
    QStringList partes;
    for (const QWidget* x = w; x && x != raiz; x = x->parentWidget()) {
        int antes = 0;
        if (const QWidget* padre = x->parentWidget())
            for (const QObject* o : padre->children()) {
                if (o == x)
                    break;
                // Only siblings of the same class and name count, so adding one of another kind
                // leaves the key as it was.
                antes += o->metaObject() == x->metaObject() && o->objectName() == x->objectName();
            }
        partes.prepend(QStringLiteral("%1#%2[%3]").arg(QString::fromLatin1(x->metaObject()->className()), x->objectName()).arg(antes));
    }
    return partes.join(QLatin1Char('/'));
}

// The text it shows, or none for what this does not read (pictures, check boxes whose box would stand
// out more than their text).
std::optional<QString> textoDe(const QWidget* w)
{
    if (const auto* l = qobject_cast<const QLabel*>(w)) {
        if (!l->pixmap().isNull() || l->movie())
            return std::nullopt;
        return l->text();
    }
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
        if (qobject_cast<const QCheckBox*>(b) || qobject_cast<const QRadioButton*>(b))
            return std::nullopt;
        return b->text();
    }
    return std::nullopt;
}

} // namespace

QHash<QString, pruebas::TextoPintado> pruebas::textosPintados(QWidget* raiz)
{
    QHash<QString, TextoPintado> r;
    if (!raiz)
        return r;
    // RGB32 stores each pixel as one QRgb, which the cast of the scan lines below depends on.
    const QImage imagen = raiz->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal escala = imagen.devicePixelRatio();
    for (QWidget* w : raiz->findChildren<QWidget*>()) {
        const std::optional<QString> texto = textoDe(w);
        // findChildren() also returns widgets in windows of their own, such as dialogs, which the
        // picture of `raiz` does not contain.
        if (!texto || texto->trimmed().isEmpty() || !w->isVisible() || !w->isEnabled() || w->window() != raiz->window())
            continue;
        // A text of symbols alone (an emoji, a star) is drawn in the colours of its glyphs, not in ours.
        if (std::none_of(texto->cbegin(), texto->cend(), [](QChar c) { return c.isLetterOrNumber(); }))
            continue;
        // Only a text the window shows whole: one scrolled half away shows its edge, not its text.
        const QRect visible = w->contentsRect();
        if (visible.width() < 4 || visible.height() < 4 || !w->visibleRegion().boundingRect().contains(visible))
            continue;
        // The picture is in device pixels: at a scale of 2, a box at (10, 5) measuring 100 by 20
        // becomes (20, 10) and 200 by 40.
        const QRect enImagen(QPointF(QPointF(w->mapTo(raiz, visible.topLeft())) * escala).toPoint(), visible.size() * escala);
        const QRect caja = enImagen.intersected(imagen.rect());
        if (caja.isEmpty())
            continue;
        QHash<QRgb, int> cuenta;
        for (int y = caja.top(); y <= caja.bottom(); ++y) {
            const QRgb* linea = reinterpret_cast<const QRgb*>(imagen.constScanLine(y));
            // The alpha byte is forced to opaque so that one colour is never counted under two
            // keys.
            for (int x = caja.left(); x <= caja.right(); ++x)
                ++cuenta[linea[x] | 0xFF000000u];
        }
        TextoPintado t;
        t.texto = *texto;
        t.caja = w->size();
        int mas = -1;
        for (auto i = cuenta.cbegin(); i != cuenta.cend(); ++i)
            if (i.value() > mas) {
                mas = i.value();
                t.fondo = i.key();
            }
        // Starting from the background at a contrast of 1, a box of a single colour keeps 1:1 and
        // fails the contrast check.
        t.tinta = t.fondo;
        for (auto i = cuenta.cbegin(); i != cuenta.cend(); ++i)
            if (const double c = pruebas::contrasteRgb(t.fondo, i.key()); c > t.contraste) {
                t.contraste = c;
                t.tinta = i.key();
            }
        const QFont f = w->font();
        // A font sized in points has a pixelSize() of -1, so its points are converted at 96 per
        // inch: 18 pt give 24 px, which is large.
        const double px = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * 96.0 / 72.0;
        t.grande = px >= 24 || (px >= 19 && f.weight() >= QFont::DemiBold);
        r.insert(claveTexto(w, raiz), t);
    }
    return r;
}

QStringList pruebas::textosSinContraste(const QHash<QString, TextoPintado>& textos)
{
    QStringList mal;
    for (auto i = textos.cbegin(); i != textos.cend(); ++i) {
        const TextoPintado& t = i.value();
        // The 0.05 is a tolerance: normal text passes from 4.45 and large text from 2.95.
        if (t.contraste < (t.grande ? 3.0 : 4.5) - 0.05)
            mal << QStringLiteral("«%1» %2 sobre %3 (%4:1) en %5")
                       .arg(t.texto.left(40), QColor(t.tinta).name(), QColor(t.fondo).name())
                       .arg(t.contraste, 0, 'f', 2)
                       .arg(i.key().section(QLatin1Char('/'), -2));
    }
    mal.sort();
    return mal;
}

QStringList pruebas::textosCambiados(const QHash<QString, TextoPintado>& fresco, const QHash<QString, TextoPintado>& cambiado)
{
    // Anti-aliasing can leave a level of difference; a colour of another theme is far more.
    const auto cerca = [](QRgb a, QRgb b) {
        // Each channel is compared alone: #202020 and #242424 differ by 4 and count as equal,
        // #202020 and #2A2A2A by 10 and do not.
        return std::abs(qRed(a) - qRed(b)) <= 6 && std::abs(qGreen(a) - qGreen(b)) <= 6 && std::abs(qBlue(a) - qBlue(b)) <= 6;
    };
    QStringList mal;
    for (auto i = fresco.cbegin(); i != fresco.cend(); ++i) {
        const auto j = cambiado.constFind(i.key());
        // A text that is missing, reworded or resized is skipped, as its pixels can differ without
        // any colour being wrong.
        if (j == cambiado.cend() || j->texto != i->texto || j->caja != i->caja)
            continue;
        if (!cerca(i->tinta, j->tinta) || !cerca(i->fondo, j->fondo))
            mal << QStringLiteral("«%1» %2 sobre %3, recién abierta %4 sobre %5, en %6")
                       .arg(i->texto.left(40), QColor(j->tinta).name(), QColor(j->fondo).name(), QColor(i->tinta).name(),
                            QColor(i->fondo).name(), i.key().section(QLatin1Char('/'), -2));
    }
    mal.sort();
    return mal;
}
