/*
 * Lays fields out in one row by stretch, or gives the first its own line when its share would be
 * too narrow for it. The choice depends on the width, so the height does too: Qt asks
 * heightForWidth, then calls setGeometry, and both run the same placing code, once measuring and
 * once moving. Items and stretches sit in two lists that must stay the same length and order.
 * Hidden fields are left out before anything is measured.
 */
#include "widgets/fila_campos.h"

#include <QLineEdit>
#include <QWidget>

namespace {

constexpr int kHuecoCampos = 8;

int altoCampo(const QLayoutItem* item, int ancho)
{
    return item->hasHeightForWidth() ? item->heightForWidth(ancho) : item->sizeHint().height();
}

} // namespace

FilaDeCampos::FilaDeCampos(QWidget* padre) : QLayout(padre)
{
    setSpacing(kHuecoCampos);
}

// The layout owns its items, and takeAt hands each one over to be deleted. Deleting a QWidgetItem
// leaves its widget alone; that belongs to its parent.
FilaDeCampos::~FilaDeCampos()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

// The widget is reparented to the one this layout serves. A stretch below 1 counts as 1, so the
// sums used as divisors cannot be zero.
void FilaDeCampos::anadir(QWidget* campo, int estirar)
{
    addChildWidget(campo);
    items_.append(new QWidgetItem(campo));
    estirar_.append(qMax(1, estirar));
    // The first field's text decides whether it parts, so a new text lays the row out again.
    if (auto* linea = qobject_cast<QLineEdit*>(campo))
        QObject::connect(linea, &QLineEdit::textChanged, this, [this] { invalidate(); });
    invalidate();
}

void FilaDeCampos::addItem(QLayoutItem* item)
{
    items_.append(item);
    estirar_.append(1);
}

QLayoutItem* FilaDeCampos::takeAt(int i)
{
    if (i < 0 || i >= items_.size())
        return nullptr;
    estirar_.removeAt(i);
    return items_.takeAt(i);
}

// Index 0 here is the first field in sight, so when the leading one is hidden the next takes over
// its role.
QList<FilaDeCampos::Pieza> FilaDeCampos::visibles() const
{
    QList<Pieza> r;
    for (qsizetype i = 0; i < items_.size(); ++i)
        if (!items_[i]->isEmpty())
            r.append({items_[i], estirar_[i]});
    return r;
}

// Returns 0, which asks for no particular width, when nothing is visible or the first item is not
// a widget.
int FilaDeCampos::legible() const
{
    const QList<Pieza> piezas = visibles();
    QWidget* w = piezas.isEmpty() ? nullptr : piezas.first().item->widget();
    if (!w)
        return 0;
    const QFontMetrics m = w->fontMetrics();
    // A one-line field's frame and padding: what its size asks beyond the letters it is measured by.
    int alrededor = 0;
    int texto = 0;
    if (auto* campo = qobject_cast<QLineEdit*>(w)) {
        alrededor = qMax(0, w->sizeHint().width() - 17 * m.horizontalAdvance(QLatin1Char('x')));
        // What it holds, whole: a long name must not be cut just because the row is wide.
        texto = m.horizontalAdvance(campo->text()) + 1;
    }
    // With letters averaging 7 pixels, a text 200 wide and 10 around it, this is max(168, 201) +
    // 10 = 211.
    return qMax(kLetras * m.averageCharWidth(), texto) + alrededor;
}

// For stretches 3, 1, 1 in 500 pixels with a gap of 8 and no margins, 484 are shared and the first
// gets 484 * 3 / 5 = 290. It parts if legible() asks for more than 290.
bool FilaDeCampos::partidaEn(int ancho) const
{
    const QList<Pieza> piezas = visibles();
    if (piezas.size() < 2)
        return false;
    int suma = 0;
    for (const Pieza& p : piezas)
        suma += p.estirar;
    const QMargins m = contentsMargins();
    const int dentro = ancho - m.left() - m.right() - qMax(0, spacing()) * static_cast<int>(piezas.size() - 1);
    return dentro * piezas.first().estirar / suma < legible();
}

int FilaDeCampos::colocar(const QRect& r, bool mover) const
{
    const QList<Pieza> piezas = visibles();
    if (piezas.isEmpty())
        return 0;
    const int hueco = qMax(0, spacing());
    // `r` comes without the margins, while partidaEn expects the full width and takes them off
    // itself, so they are added back.
    const bool partida = partidaEn(r.width() + contentsMargins().left() + contentsMargins().right());
    // Each line: its pieces side by side, sharing its width by their stretch, the last taking what the
    // rounding leaves.
    const auto linea = [&](qsizetype desde, qsizetype hasta, int y) {
        int suma = 0;
        for (qsizetype i = desde; i < hasta; ++i)
            suma += piezas[i].estirar;
        const int reparto = qMax(0, r.width() - hueco * static_cast<int>(hasta - desde - 1));
        QList<QRect> cajas;
        int x = r.x();
        int alto = 0;
        int dado = 0;
        for (qsizetype i = desde; i < hasta; ++i) {
            // Sharing 484 by 3, 1, 1 gives 290, 96 and then 98 for the last, so the line ends
            // flush with the right edge.
            const int ancho = i + 1 == hasta ? reparto - dado : reparto * piezas[i].estirar / qMax(1, suma);
            dado += ancho;
            cajas << QRect(x, y, ancho, 0);
            alto = qMax(alto, altoCampo(piezas[i].item, ancho));
            x += ancho + hueco;
        }
        // A second pass, because the common height is known only once every piece of the line has
        // been measured.
        if (mover)
            for (qsizetype i = desde; i < hasta; ++i)
                piezas[i].item->setGeometry(QRect(cajas[i - desde].x(), y, cajas[i - desde].width(), alto));
        return alto;
    };
    if (!partida)
        return linea(0, piezas.size(), r.y());
    const int primera = linea(0, 1, r.y());
    return primera + hueco + linea(1, piezas.size(), r.y() + primera + hueco);
}

QSize FilaDeCampos::sizeHint() const
{
    int ancho = 0;
    int alto = 0;
    const QList<Pieza> piezas = visibles();
    for (const Pieza& p : piezas) {
        ancho += p.item->sizeHint().width();
        alto = qMax(alto, p.item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return {ancho + qMax(0, spacing()) * static_cast<int>(qMax<qsizetype>(0, piezas.size() - 1)) + m.left() + m.right(),
            alto + m.top() + m.bottom()};
}

QSize FilaDeCampos::minimumSize() const
{
    // Parted: the first field alone, the others side by side under it.
    const QList<Pieza> piezas = visibles();
    int primera = 0;
    int resto = 0;
    int alto = 0;
    for (qsizetype i = 0; i < piezas.size(); ++i) {
        const QSize s = piezas[i].item->minimumSize();
        alto = qMax(alto, s.height());
        // The first of the others adds no gap: widths 100, 40 and 60 with a gap of 8 need max(100,
        // 108) = 108.
        if (i == 0)
            primera = s.width();
        else
            resto += s.width() + (i > 1 ? qMax(0, spacing()) : 0);
    }
    const QMargins m = contentsMargins();
    return {qMax(primera, resto) + m.left() + m.right(), alto + m.top() + m.bottom()};
}

int FilaDeCampos::heightForWidth(int ancho) const
{
    const QMargins m = contentsMargins();
    return colocar(QRect(0, 0, ancho - m.left() - m.right(), 0), false) + m.top() + m.bottom();
}

void FilaDeCampos::setGeometry(const QRect& r)
{
    QLayout::setGeometry(r);
    colocar(r.marginsRemoved(contentsMargins()), true);
}
