#include "widgets/fila_partible.h"

#include <QAbstractButton>
#include <QLabel>
#include <QToolButton>
#include <QWidget>

#include <limits>

#include "widgets/comunes.h"
#include "widgets/lineas_maximas.h"
#include "widgets/texto_lineas.h"

namespace {

// Between the two lines of a row that parted.
constexpr int kEntreLineas = 6;

int anchoDe(const QLayoutItem* item, int tope) { return qMax(0, qMin(item->sizeHint().width(), tope)); }

int altoDe(const QLayoutItem* item, int ancho)
{
    return item->hasHeightForWidth() ? item->heightForWidth(ancho) : item->sizeHint().height();
}

// The width the one-line pieces of a text column (a chip, an amount, a name that does not wrap) take
// whole: a column narrower cuts them with "…".
int anchoEnteroColumna(QLayoutItem* item)
{
    if (item->isEmpty())
        return 0;
    if (QWidget* w = item->widget()) {
        if (w->isHidden())
            return 0;
        if (auto* t = qobject_cast<TextoEnLineas*>(w))
            return t->anchoEntero();
        if (auto* l = qobject_cast<QLabel*>(w); l && l->wordWrap()) {
            // A text that wraps needs its longest word whole, or more when it may take only a few lines.
            if (l->text().isEmpty() || l->textFormat() == Qt::RichText)
                return 0;
            const int lineas = lineasMaximas(l);
            const QMargins m = l->contentsMargins();
            return anchoSinCortar(l->text(), l->font(), lineas > 0 ? lineas : std::numeric_limits<int>::max()) + m.left() + m.right()
                + 2 * l->margin();
        }
        if (w->layout())
            return anchoEnteroColumna(w->layout());
        return w->hasHeightForWidth() ? 0 : w->sizeHint().width();
    }
    int n = 0;
    if (QLayout* capa = item->layout()) {
        for (int i = 0; i < capa->count(); ++i)
            n = qMax(n, anchoEnteroColumna(capa->itemAt(i)));
        const QMargins m = capa->contentsMargins();
        n += m.left() + m.right();
    }
    return n;
}

// A piece that shows a picture and no words: an icon, a chevron, a button of an icon alone.
bool soloImagen(QLayoutItem* item)
{
    QWidget* w = item->widget();
    if (!w || w->layout())
        return false;
    if (qobject_cast<IconoVista*>(w))
        return true;
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return l->text().isEmpty();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
        const auto* t = qobject_cast<const QToolButton*>(w);
        return b->text().isEmpty() || (t && t->toolButtonStyle() == Qt::ToolButtonIconOnly);
    }
    return false;
}

} // namespace

FilaPartible::FilaPartible(QWidget* padre) : QHBoxLayout(padre) {}

int FilaPartible::columnaTexto() const
{
    int texto = -1;
    int fuerza = 0;
    for (int i = 0; i < count(); ++i)
        if (stretch(i) > fuerza && !itemAt(i)->isEmpty()) {
            fuerza = stretch(i);
            texto = i;
        }
    return texto;
}

int FilaPartible::finales(int ancho) const
{
    int desde = count();
    const int texto = columnaTexto();
    for (int i = count() - 1; i > texto; --i) {
        QLayoutItem* item = itemAt(i);
        if (item->isEmpty())
            continue;
        if (!soloImagen(item))
            break;
        desde = i;
    }
    if (desde == count())
        return desde;
    // Kept at the end only while the text beside them keeps a readable width.
    const QMargins m = contentsMargins();
    int ocupan = m.left() + m.right();
    for (int i = 0; i < count(); ++i)
        if (QLayoutItem* item = itemAt(i); !item->isEmpty() && i != texto && (i < texto || i >= desde))
            ocupan += item->sizeHint().width() + qMax(0, spacing());
    return ancho - ocupan >= legible() ? desde : count();
}

int FilaPartible::anchoFinales(int desde) const
{
    int n = 0;
    for (int i = desde; i < count(); ++i)
        if (QLayoutItem* item = itemAt(i); !item->isEmpty())
            n += item->sizeHint().width() + qMax(0, spacing());
    return n;
}

int FilaPartible::legible() const
{
    const QWidget* w = parentWidget();
    return kLetrasTexto * (w ? w->fontMetrics() : QFontMetrics(QFont())).averageCharWidth();
}

bool FilaPartible::partidaEn(int ancho) const
{
    const int texto = columnaTexto();
    if (texto < 0)
        return false;
    const int hueco = qMax(0, spacing());
    const int fijos = finales(ancho);
    bool detras = false;
    int delante = 0;
    int otros = 0;
    int piezas = 0;
    for (int i = 0; i < count(); ++i) {
        const QLayoutItem* item = itemAt(i);
        if (item->isEmpty())
            continue;
        ++piezas;
        if (i == texto)
            continue;
        detras = detras || (i > texto && i < fijos);
        otros += item->sizeHint().width();
        if (i < texto)
            delante += item->sizeHint().width() + hueco;
    }
    if (!detras)
        return false;
    const QMargins m = contentsMargins();
    const int dentro = ancho - m.left() - m.right();
    const int junto = dentro - otros - hueco * (piezas - 1);
    if (junto < legible())
        return true;
    // Its one-line pieces (a chip, a name cut with "…") show whole on a line of their own and not
    // beside what ends the row.
    const int entero = anchoEnteroColumna(itemAt(texto));
    return entero > junto && entero <= dentro - delante - anchoFinales(fijos);
}

int FilaPartible::colocar(const QRect& r, bool mover) const
{
    const int texto = columnaTexto();
    const int fijos = finales(r.width() + contentsMargins().left() + contentsMargins().right());
    const int hueco = qMax(0, spacing());
    const bool partida = partidaEn(r.width() + contentsMargins().left() + contentsMargins().right());
    // The first line: what leads the row from its start, what ends it from its end (unless it parted:
    // then only the pictures that end it), and the text column in the room between.
    QList<std::pair<QLayoutItem*, QRect>> primera;
    QList<std::pair<QLayoutItem*, QRect>> alFinal;
    int x = r.x();
    for (int i = 0; i < texto; ++i)
        if (QLayoutItem* item = itemAt(i); !item->isEmpty()) {
            const int ancho = anchoDe(item, r.right() + 1 - x);
            primera.append({item, QRect(x, r.y(), ancho, altoDe(item, ancho))});
            x += ancho + hueco;
        }
    int fin = r.right() + 1;
    for (int i = count() - 1; i > texto; --i)
        if (QLayoutItem* item = itemAt(i); !item->isEmpty() && (!partida || i >= fijos)) {
            const int ancho = anchoDe(item, qMax(0, fin - x));
            fin -= ancho;
            (i >= fijos ? alFinal : primera).append({item, QRect(fin, r.y(), ancho, altoDe(item, ancho))});
            fin -= hueco;
        }
    const int inicioTexto = x;
    QLayoutItem* columna = itemAt(texto);
    const int anchoTexto = qMax(0, fin - x);
    primera.append({columna, QRect(x, r.y(), anchoTexto, altoDe(columna, anchoTexto))});
    int alto = 0;
    for (const auto& [item, caja] : std::as_const(primera))
        alto = qMax(alto, caja.height());
    for (const auto& [item, caja] : std::as_const(alFinal))
        alto = qMax(alto, caja.height());
    if (mover)
        for (const auto& [item, caja] : std::as_const(primera))
            item->setGeometry(QRect(caja.x(), caja.y(), caja.width(), alto));
    int total = alto;
    if (partida) {
        // Parted: what ends the row, from the text's start up to the pictures kept at its end, in as
        // many lines as it takes.
        const int derecha = fin + hueco;
        const int ancho = qMax(0, derecha - inicioTexto);
        int y = r.y() + alto;
        int altoLinea = 0;
        x = inicioTexto;
        for (int i = texto + 1; i < fijos; ++i) {
            QLayoutItem* item = itemAt(i);
            if (item->isEmpty())
                continue;
            const int w = anchoDe(item, ancho);
            if (altoLinea > 0 && x + w > derecha) {
                y += altoLinea;
                altoLinea = 0;
                x = inicioTexto;
            }
            const int h = altoDe(item, w);
            if (altoLinea == 0)
                y += kEntreLineas;
            if (mover)
                item->setGeometry(QRect(x, y, w, h));
            altoLinea = qMax(altoLinea, h);
            x += w + hueco;
        }
        total = y + altoLinea - r.y();
    }
    // The pictures at the end stand beside all of it, in the height of the whole row.
    if (mover)
        for (const auto& [item, caja] : std::as_const(alFinal))
            item->setGeometry(QRect(caja.x(), caja.y(), caja.width(), total));
    return total;
}

int FilaPartible::heightForWidth(int ancho) const
{
    if (columnaTexto() < 0) {
        const int h = QHBoxLayout::heightForWidth(ancho);
        return h >= 0 ? h : QHBoxLayout::sizeHint().height();
    }
    const QMargins m = contentsMargins();
    return colocar(QRect(0, 0, ancho - m.left() - m.right(), 0), false) + m.top() + m.bottom();
}

QSize FilaPartible::minimumSize() const
{
    const QSize base = QHBoxLayout::minimumSize();
    const int texto = columnaTexto();
    if (texto < 0)
        return base;
    // Parted: the first line's pieces side by side, and the widest of what ends the row under the text.
    int delante = 0;
    int primera = 0;
    int detras = 0;
    for (int i = 0; i < count(); ++i) {
        const QLayoutItem* item = itemAt(i);
        if (item->isEmpty())
            continue;
        if (i < texto)
            delante += item->minimumSize().width() + qMax(0, spacing());
        if (i == texto)
            primera = delante + item->minimumSize().width();
        if (i > texto)
            detras = qMax(detras, item->minimumSize().width());
    }
    const QMargins m = contentsMargins();
    return {qMin(base.width(), qMax(primera, delante + detras) + m.left() + m.right()), base.height()};
}

void FilaPartible::setGeometry(const QRect& r)
{
    if (columnaTexto() < 0) {
        QHBoxLayout::setGeometry(r);
        return;
    }
    QLayout::setGeometry(r);
    colocar(r.marginsRemoved(contentsMargins()), true);
}
