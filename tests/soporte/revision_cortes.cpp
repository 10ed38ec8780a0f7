#include "revision_cortes.h"

#include <algorithm>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractSpinBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSet>
#include <QStyleOptionComboBox>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolButton>
#include <array>
#include <functional>

#include "idioma.h"
#include "pintados.h"
#include "revision_letra.h"
#include "textos_pintados.h"
#include "widgets/comunes.h"
#include "widgets/fila_igual.h"
#include "widgets/pestanas.h"
#include "widgets/texto_lineas.h"

namespace pruebas {

namespace {

constexpr QChar kPuntos(0x2026);

QString cita(const QString& texto)
{
    const QString una = QString(texto).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QStringLiteral("«") + (una.size() > 60 ? una.left(59) + kPuntos : una) + QStringLiteral("»");
}

// The text as a person reads it: invisible break points out, a paragraph's line breaks as "\n".
QString normal(QString t)
{
    t.remove(QChar(0x200B)).remove(QChar(0x00AD)).remove(QChar(0x2060));
    t.replace(QChar::LineSeparator, QLatin1Char('\n')).replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return t;
}

// The same with the spaces that do not break as plain spaces, to compare words.
QString plano(const QString& t)
{
    QString r = normal(t);
    for (QChar& c : r)
        if (c == QChar(0x00A0) || c == QChar(0x202F) || c == QChar(0x2007))
            c = QLatin1Char(' ');
    return r;
}

QString sinMarcado(const QString& t) { return Qt::mightBeRichText(t) ? QTextDocumentFragment::fromHtml(t).toPlainText() : t; }

// A button's text as painted: its "&" marks the shortcut.
QString sinAtajo(QString t)
{
    t.replace(QLatin1String("&&"), QString(QChar(0x1)));
    t.remove(QLatin1Char('&'));
    t.replace(QChar(0x1), QLatin1Char('&'));
    return t;
}

// The texts a widget may be painting: what it holds, its tooltip and the names it gives screen readers.
QStringList textosDe(const QWidget* w)
{
    QStringList c;
    // A text cut to its lines holds its cut words as its label's text: its own text is the whole one.
    if (const auto* t = qobject_cast<const TextoEnLineas*>(w))
        c << t->completo();
    else if (const auto* l = qobject_cast<const QLabel*>(w))
        c << sinMarcado(l->text());
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        c << sinAtajo(b->text());
    if (const auto* chip = qobject_cast<const EstadoChip*>(w))
        c << chip->texto();
    if (const auto* d = qobject_cast<const QComboBox*>(w))
        c << d->currentText();
    c << sinMarcado(w->toolTip()) << w->accessibleName() << w->accessibleDescription();
    if (!qobject_cast<const TextoEnLineas*>(w))
        c << w->property("text").toString();
    c.removeAll(QString());
    return c;
}

// The texts of a list's row, in every role its model answers.
QStringList textosDeFila(const QModelIndex& i)
{
    QStringList c;
    for (int rol = 0; rol <= Qt::UserRole + 40; rol = rol == Qt::UserRole - 1 ? Qt::UserRole : rol + 1) {
        if (rol > 20 && rol < Qt::UserRole)
            continue;
        const QVariant v = i.data(rol);
        if (v.typeId() == QMetaType::QString)
            c << v.toString();
        else if (v.typeId() == QMetaType::QStringList)
            c << v.toStringList();
    }
    c.removeAll(QString());
    return c;
}

// The list whose viewport `w` is, when it is one.
QAbstractItemView* vistaDe(const QWidget* w)
{
    auto* v = w->parentWidget() ? qobject_cast<QAbstractItemView*>(w->parentWidget()) : nullptr;
    return v && v->viewport() == w ? v : nullptr;
}

// `w` is the viewport of a scrolling area: what it paints past its sides is scrolled, not cut.
bool esVentanilla(const QWidget* w)
{
    auto* a = w && w->parentWidget() ? qobject_cast<QAbstractScrollArea*>(w->parentWidget()) : nullptr;
    return a && a->viewport() == w;
}

// The text box that shows text without taking it (read-only) whose viewport `w` is, when it is one:
// its lines break as a label's do.
QAbstractScrollArea* cajaDeLectura(const QWidget* w)
{
    if (!esVentanilla(w))
        return nullptr;
    auto* a = static_cast<QAbstractScrollArea*>(w->parentWidget());
    if (auto* p = qobject_cast<QPlainTextEdit*>(a))
        return p->isReadOnly() ? a : nullptr;
    if (auto* t = qobject_cast<QTextEdit*>(a))
        return t->isReadOnly() ? a : nullptr;
    return nullptr;
}

// Its text as it holds it, its spaces that do not break among them.
QString textoDeCaja(const QAbstractScrollArea* caja)
{
    if (auto* p = qobject_cast<const QPlainTextEdit*>(caja))
        return p->document()->toRawText();
    if (auto* t = qobject_cast<const QTextEdit*>(caja))
        return t->document()->toRawText();
    return {};
}

// A painted text cut with "…": the whole line it is the start of, and the text that line belongs to.
struct Entero {
    QString linea; // from where the painted text starts, whole
    QString todo;  // the whole text it is part of
    bool cortado() const { return !linea.isNull(); }
};

Entero enteroDe(const QString& visto, const QStringList& candidatos)
{
    const QString pintado = plano(visto).trimmed();
    if (!pintado.endsWith(kPuntos))
        return {};
    // Words that end in "…" of their own ("Un momento…") are whole.
    for (const QString& c : candidatos)
        for (const QString& linea : plano(c).split(QLatin1Char('\n')))
            if (linea.trimmed() == pintado)
                return {};
    const QString inicio = pintado.chopped(1).trimmed();
    if (inicio.isEmpty())
        return {};
    for (const QString& c : candidatos)
        for (const QString& linea : plano(c).split(QLatin1Char('\n'))) {
            const qsizetype i = linea.indexOf(inicio);
            if (i < 0)
                continue;
            const QString resto = linea.mid(i).trimmed();
            if (resto == pintado)
                return {};
            if (resto.size() > inicio.size())
                return {resto, c};
        }
    return {};
}

// A button that shows its words, not an icon alone.
bool botonConTexto(const QAbstractButton* b)
{
    if (b->text().isEmpty())
        return false;
    const auto* t = qobject_cast<const QToolButton*>(b);
    return !t || t->toolButtonStyle() != Qt::ToolButtonIconOnly;
}

// ---- The room beside a widget in its rows ----

// The layout holding `w` as an item, and that item.
QLayout* capaCon(QLayout* capa, const QWidget* w, QLayoutItem** item)
{
    for (int i = 0; capa && i < capa->count(); ++i) {
        QLayoutItem* it = capa->itemAt(i);
        if (it->widget() == w) {
            *item = it;
            return capa;
        }
        if (it->layout())
            if (QLayout* dentro = capaCon(it->layout(), w, item))
                return dentro;
    }
    return nullptr;
}

QLayout* capaQueTiene(const QWidget* w, QLayoutItem** item)
{
    return w->parentWidget() ? capaCon(w->parentWidget()->layout(), w, item) : nullptr;
}

bool cuenta(QLayoutItem* it) { return it->spacerItem() || !it->isEmpty(); }

int necesitaCapa(QLayout* capa);

// The width an item of a row cannot do without: its text whole when it is one line, a readable
// width when it wraps, what its own row needs when it holds one; never more than it has.
int necesita(QLayoutItem* it)
{
    const int tiene = it->geometry().width();
    if (QSpacerItem* hueco = it->spacerItem())
        return qMin(tiene, hueco->minimumSize().width());
    int n = tiene;
    if (QWidget* w = it->widget()) {
        if (w->isHidden())
            return 0;
        if (auto* l = qobject_cast<QLabel*>(w); l && l->wordWrap()) {
            const QFontMetrics m = l->fontMetrics();
            int linea = 0;
            for (const QString& t : plano(l->text()).split(QLatin1Char('\n')))
                linea = qMax(linea, m.horizontalAdvance(t));
            const QMargins mg = l->contentsMargins();
            const int alrededor = mg.left() + mg.right() + 2 * l->margin();
            n = qMax(l->minimumSizeHint().width(), qMin(linea, kLetrasLegibles * m.averageCharWidth()) + alrededor);
        } else if (w->layout() && !qobject_cast<QAbstractButton*>(w)) {
            n = necesitaCapa(w->layout());
        } else {
            const QSize s = w->sizeHint();
            n = s.isValid() ? s.width() : w->minimumSizeHint().width();
        }
        n = qMax(n, w->minimumWidth());
    } else if (QLayout* capa = it->layout()) {
        n = necesitaCapa(capa);
    }
    return qMin(tiene, n);
}

// The items of a row that take room, left to right.
QList<QLayoutItem*> enFila(QLayout* capa)
{
    QList<QLayoutItem*> r;
    for (int i = 0; i < capa->count(); ++i)
        if (cuenta(capa->itemAt(i)))
            r << capa->itemAt(i);
    std::sort(r.begin(), r.end(), [](QLayoutItem* a, QLayoutItem* b) { return a->geometry().x() < b->geometry().x(); });
    return r;
}

// The room between the items of a row as they lie.
int huecos(const QList<QLayoutItem*>& fila)
{
    int h = 0;
    for (qsizetype i = 1; i < fila.size(); ++i)
        h += qMax(0, fila[i]->geometry().left() - fila[i - 1]->geometry().right() - 1);
    return h;
}

bool esFila(const QLayout* capa)
{
    const auto* caja = qobject_cast<const QBoxLayout*>(capa);
    return caja && (caja->direction() == QBoxLayout::LeftToRight || caja->direction() == QBoxLayout::RightToLeft);
}

int necesitaCapa(QLayout* capa)
{
    const QMargins m = capa->contentsMargins();
    if (esFila(capa)) {
        const QList<QLayoutItem*> fila = enFila(capa);
        int n = huecos(fila) + m.left() + m.right();
        for (QLayoutItem* it : fila)
            n += necesita(it);
        return n;
    }
    if (qobject_cast<QBoxLayout*>(capa)) {
        int n = 0;
        for (int i = 0; i < capa->count(); ++i)
            if (cuenta(capa->itemAt(i)))
                n = qMax(n, necesita(capa->itemAt(i)));
        return n + m.left() + m.right();
    }
    // A grid, a form or a layout of our own: all it has.
    return capa->geometry().width();
}

// The room in `capa` that its item `item`, `ancho` wide now, could take.
int libreEn(QLayout* capa, QLayoutItem* item, int ancho)
{
    const QRect caja = capa->contentsRect();
    if (esFila(capa)) {
        const QList<QLayoutItem*> fila = enFila(capa);
        int n = huecos(fila);
        for (QLayoutItem* it : fila)
            n += it == item ? ancho : necesita(it);
        return qMax(0, caja.width() - n);
    }
    if (qobject_cast<QBoxLayout*>(capa))
        return qMax(0, caja.width() - ancho);
    const int i = capa->indexOf(item);
    if (auto* rejilla = qobject_cast<QGridLayout*>(capa); rejilla && i >= 0) {
        int fila = 0, columna = 0, filas = 1, columnas = 1;
        rejilla->getItemPosition(i, &fila, &columna, &filas, &columnas);
        const QRect celdas = rejilla->cellRect(fila, columna).united(rejilla->cellRect(fila + filas - 1, columna + columnas - 1));
        return qMax(0, celdas.width() - ancho);
    }
    if (auto* formulario = qobject_cast<QFormLayout*>(capa); formulario && i >= 0) {
        int fila = 0;
        QFormLayout::ItemRole papel = QFormLayout::LabelRole;
        formulario->getItemPosition(i, &fila, &papel);
        if (papel != QFormLayout::LabelRole)
            return qMax(0, caja.right() - item->geometry().left() + 1 - ancho);
    }
    return 0;
}

// Up through the layouts holding `w` and the widgets holding them, as far as a page's scrolling
// column or the window: each layout, the item of it that holds `w`, and that item's width now.
void subirPorCapas(QWidget* w, const std::function<void(QLayout*, QLayoutItem*, int)>& visitar)
{
    QLayoutItem* item = nullptr;
    QLayout* capa = capaQueTiene(w, &item);
    int ancho = w->width();
    for (int nivel = 0; capa && item && nivel < 8; ++nivel) {
        visitar(capa, item, ancho);
        if (auto* padre = qobject_cast<QLayout*>(capa->parent())) {
            item = capa;
            ancho = capa->geometry().width();
            capa = padre;
            continue;
        }
        auto* contenedor = qobject_cast<QWidget*>(capa->parent());
        if (!contenedor || contenedor->isWindow() || esVentanilla(contenedor->parentWidget())
            || contenedor->maximumWidth() <= contenedor->width())
            break;
        ancho = contenedor->width();
        capa = capaQueTiene(contenedor, &item);
    }
}

// The free room beside `w` in the rows that hold it.
int libreAlLado(QWidget* w)
{
    int libre = 0;
    subirPorCapas(w, [&libre](QLayout* capa, QLayoutItem* item, int ancho) { libre += libreEn(capa, item, ancho); });
    return libre;
}

// The room left at the end of the wrapping line (a strip of tiles or chips) that holds `w` or a
// widget around it. A piece there keeps the size it asks for, so nothing in its own rows gives it more;
// the strip could, with fewer pieces to a line or by sharing the line's width among them.
int libreEnFluida(QWidget* w)
{
    for (QWidget* a = w; a && !a->isWindow() && !esVentanilla(a); a = a->parentWidget()) {
        QWidget* padre = a->parentWidget();
        auto* fluida = padre ? dynamic_cast<DisposicionFluida*>(padre->layout()) : nullptr;
        if (!fluida || fluida->indexOf(a) < 0)
            continue;
        int fin = a->geometry().right();
        for (int i = 0; i < fluida->count(); ++i)
            if (const QWidget* otro = fluida->itemAt(i)->widget(); otro && otro->isVisible()
                && otro->geometry().top() < a->geometry().bottom() && otro->geometry().bottom() > a->geometry().top())
                fin = qMax(fin, otro->geometry().right());
        return qMax(0, fluida->contentsRect().right() - fin);
    }
    return 0;
}

// Whether `w` or a widget in it paints words: a label, a chip, a button with its text shown. An icon
// (a tooltip, a name for screen readers) is not words.
bool pintaPalabras(const QWidget* w)
{
    QList<const QWidget*> todos{w};
    for (const QWidget* h : w->findChildren<QWidget*>())
        todos << h;
    for (const QWidget* h : std::as_const(todos)) {
        if (!h->isVisible())
            continue;
        if (const auto* l = qobject_cast<const QLabel*>(h); l && !l->text().trimmed().isEmpty() && l->pixmap().isNull())
            return true;
        if (const auto* chip = qobject_cast<const EstadoChip*>(h); chip && !chip->texto().isEmpty())
            return true;
        if (const auto* b = qobject_cast<const QAbstractButton*>(h); b && botonConTexto(b))
            return true;
    }
    return false;
}

bool capaPintaPalabras(QLayout* capa)
{
    for (int i = 0; i < capa->count(); ++i) {
        QLayoutItem* it = capa->itemAt(i);
        if (it->widget() ? pintaPalabras(it->widget()) : it->layout() && capaPintaPalabras(it->layout()))
            return true;
    }
    return false;
}

// A row that could put its pieces other than `item` on lines of their own: one that holds, beside
// `item`, a piece that paints words (a chip, an amount, a text button), is not a bar of alike pieces
// (tabs, segments) and does not lie in a strip of a fixed height: those keep their line.
bool filaQueSeParte(QLayout* capa, const QLayoutItem* item)
{
    if (!esFila(capa))
        return false;
    // A strip of a fixed height keeps its one line.
    for (const QObject* o = capa; o; o = o->parent())
        if (const auto* w = qobject_cast<const QWidget*>(o)) {
            if (w->maximumHeight() <= w->height())
                return false;
            break;
        }
    const QList<QLayoutItem*> fila = enFila(capa);
    const QWidget* propio = item->widget();
    bool conPalabras = false;
    bool alike = propio != nullptr;
    for (QLayoutItem* it : fila) {
        if (it == item || it->spacerItem())
            continue;
        const QWidget* otro = it->widget();
        if (!otro || !propio || otro->metaObject() != propio->metaObject())
            alike = false;
        if (otro ? pintaPalabras(otro) : it->layout() && capaPintaPalabras(it->layout()))
            conPalabras = true;
    }
    return conPalabras && !alike;
}

// The room a row holding `w` would give it by putting its other pieces on lines of their own: the
// most, up through the rows that could (filaQueSeParte), of that row's width from where `w`'s piece
// of it starts less what that piece has now, with the room beside `w` inside that piece.
int libreDebajo(QWidget* w)
{
    int alLado = 0;
    int mejor = 0;
    subirPorCapas(w, [&](QLayout* capa, QLayoutItem* item, int ancho) {
        // What leads the row (an icon) keeps its place: the line under starts where `w`'s piece does.
        if (filaQueSeParte(capa, item))
            mejor = qMax(mejor, alLado + capa->contentsRect().right() + 1 - item->geometry().left() - ancho);
        alLado += libreEn(capa, item, ancho);
    });
    return mejor;
}

// Whether `w`, `extra` pixels wider and alone, paints no text cut with "…" (it is put back after).
bool enteroConMas(QWidget* w, int extra)
{
    const QSize antes = w->size();
    const int tope = w->maximumWidth();
    w->setMaximumWidth(QWIDGETSIZE_MAX);
    w->resize(antes.width() + extra, antes.height());
    TextosPintados hoja(w->size());
    {
        QPainter p(&hoja);
        w->render(&p, QPoint(), QRegion(), QWidget::RenderFlags());
    }
    w->resize(antes);
    w->setMaximumWidth(tope);
    // Drawn again at its own width, so what it keeps of its drawing (a tooltip while cut) is as before.
    {
        TextosPintados otra(w->size());
        QPainter p(&otra);
        w->render(&p, QPoint(), QRegion(), QWidget::RenderFlags());
    }
    QList<Tramo> corridas;
    for (const TextoPintado& c : hoja.corridas())
        corridas << Tramo{c.texto, c.fuente, c.origen.x(), c.origen.y(), QFontMetricsF(c.fuente).horizontalAdvance(c.texto), c.recorte};
    const QStringList candidatos = textosDe(w);
    for (const Tramo& t : tramosDe(corridas))
        if (enteroDe(t.texto, candidatos).cortado())
            return false;
    return true;
}

// Whether the list `vista` keeps a text of its rows to `lineas` lines, then "…", on purpose.
bool lineasDeLista(const QAbstractItemView* vista, int lineas)
{
    const QHash<QString, QList<int>> listas = lineasPedidasPorListas();
    for (const QWidget* w = vista; w; w = w->parentWidget())
        if (listas.value(w->objectName()).contains(lineas))
            return true;
    return false;
}

// A list's row whose text is cut with the rest of its line empty: nothing painted (a text, an icon, a
// pill) beside it on its line, up to the row's far side less the row's own margin.
void cortadosEnFilas(QAbstractItemView* vista, const Dibujo& dibujo, QStringList& mal)
{
    const auto filaDe = [vista](const QPointF& p) { return vista->indexAt(p.toPoint()); };
    for (const Tramo& t : dibujo.tramos) {
        const QModelIndex i = filaDe(QPointF(t.x + 1, t.base - 2));
        if (!i.isValid())
            continue;
        const Entero entero = enteroDe(t.texto, textosDeFila(i));
        if (!entero.cortado())
            continue;
        const QFontMetricsF m(t.fuente);
        // What shows of the row: a row can be laid out wider than its list.
        const QRect fila = vista->visualRect(i).intersected(vista->viewport()->rect());
        // The band its line takes, and what else of its row is painted.
        const QRectF banda(t.x, t.base - m.ascent(), t.ancho, m.height());
        QList<QRectF> otros;
        for (const Tramo& o : dibujo.tramos)
            if (&o != &t && filaDe(QPointF(o.x + 1, o.base - 2)) == i)
                otros << QRectF(o.x, o.base - QFontMetricsF(o.fuente).ascent(), o.ancho, QFontMetricsF(o.fuente).height());
        for (const QRectF& f : dibujo.figuras)
            if (filaDe(f.center()) == i)
                otros << f;
        // Widgets laid over the list (a row's chip or button) take their room too.
        for (const QWidget* h : vista->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (h->isVisible() && h->geometry().intersects(fila))
                otros << QRectF(h->geometry());
        qreal izquierda = t.x;
        for (const QRectF& o : std::as_const(otros))
            if (!o.intersects(banda))
                izquierda = qMin(izquierda, o.left());
        // The row's far side less its own margin, and how far the text may reach beside what follows it.
        const qreal fin = fila.right() + 1 - (izquierda - fila.left());
        qreal tope = fin;
        for (const QRectF& o : std::as_const(otros))
            // What lies under the text itself is its background (the row's card), not beside it.
            if (o.left() >= t.derecha() - 0.5 && o.top() < banda.bottom() && o.bottom() > banda.top() && !o.intersects(banda))
                tope = qMin(tope, o.left() - m.averageCharWidth());
        const qreal falta = m.horizontalAdvance(entero.linea) - t.ancho;
        if (falta <= tope - t.derecha()) {
            mal << QStringLiteral("cortado con sitio en su fila: %1 de %2 (le faltan %3 px y quedan %4 libres) en la fila %5 de %6")
                       .arg(cita(t.texto), cita(entero.linea))
                       .arg(qCeil(falta))
                       .arg(qFloor(tope - t.derecha()))
                       .arg(i.row())
                       .arg(lugarWidget(vista));
            continue;
        }
        // Words beside it on its line (a pill before it, an amount after it) could leave it a line of
        // its own, from where the first of them starts; an icon leading the row keeps its place.
        qreal delante = t.x;
        bool junto = false;
        for (const Tramo& o : dibujo.tramos) {
            const qreal arriba = o.base - QFontMetricsF(o.fuente).ascent();
            if (&o == &t || o.texto.trimmed().isEmpty() || arriba >= banda.bottom() || arriba + QFontMetricsF(o.fuente).height() <= banda.top()
                || filaDe(QPointF(o.x + 1, o.base - 2)) != i)
                continue;
            if (o.derecha() <= t.x + 0.5) {
                delante = qMin(delante, o.x);
                junto = true;
            } else if (o.x >= t.derecha() - 0.5) {
                junto = true;
            }
        }
        if (junto && m.horizontalAdvance(entero.linea) <= fin - delante) {
            mal << QStringLiteral("cortado con sitio debajo en su fila: %1 de %2 (le faltan %3 px; en una línea propia desde %4 tendría %5) en la fila %6 de %7")
                       .arg(cita(t.texto), cita(entero.linea))
                       .arg(qCeil(falta))
                       .arg(qFloor(delante))
                       .arg(qFloor(fin - delante))
                       .arg(i.row())
                       .arg(lugarWidget(vista));
            continue;
        }
        // Cut at its last line while the word it cuts would show on a line of its own under it: the
        // row can grow by a line, or put what is beside it under it. A single word longer than the
        // row's line is cut rightly; so are the texts a list keeps to a count of lines on purpose.
        const QString inicio = plano(t.texto).trimmed().chopped(1).trimmed();
        const QString resto = plano(entero.linea);
        const qsizetype desde = resto.lastIndexOf(QLatin1Char(' '), qMax<qsizetype>(0, inicio.size() - 1)) + 1;
        qsizetype hasta = resto.indexOf(QLatin1Char(' '), qMax(desde, inicio.size()));
        if (hasta < 0)
            hasta = resto.size();
        const QString palabra = resto.mid(desde, hasta - desde);
        if (palabra.isEmpty() || m.horizontalAdvance(palabra) > fin - delante)
            continue;
        // Its lines painted so far: those of its column in its row that are pieces of its text.
        const QString todo = plano(entero.todo).simplified();
        int lineas = 0;
        for (const Tramo& o : dibujo.tramos) {
            QString pieza = plano(o.texto).simplified();
            if (pieza.endsWith(kPuntos))
                pieza.chop(1);
            if (qAbs(o.x - t.x) <= 1 && o.base <= t.base + 0.5 && o.fuente == t.fuente && !pieza.trimmed().isEmpty() && todo.contains(pieza.trimmed())
                && filaDe(QPointF(o.x + 1, o.base - 2)) == i)
                ++lineas;
        }
        if (lineasDeLista(vista, lineas))
            continue;
        // The list first: the known findings of a list are named by it.
        mal << QStringLiteral("cortado en su última línea con sitio para otra en %1: %2 de %3 (%4 línea(s); «%5» cabe en una línea de %6 px) en la fila %7")
                   .arg(lugarWidget(vista), cita(t.texto), cita(entero.linea))
                   .arg(lineas)
                   .arg(palabra)
                   .arg(qFloor(fin - delante))
                   .arg(i.row());
    }
}

// Whether the size `w` asks for is its whole text's and its padding: a one-line label, a button, a
// widget of ours. A field, a drop-down or a list asks for a size of its own, whatever it shows.
bool pideSuTexto(const QWidget* w)
{
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return !l->wordWrap();
    if (qobject_cast<const QAbstractButton*>(w))
        return true;
    if (qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QAbstractScrollArea*>(w))
        return false;
    return !QString::fromLatin1(w->metaObject()->className()).startsWith(QLatin1Char('Q'));
}

// The room beside a widget placed by hand in its parent (no layout holds it, as a field's label
// inside the field's edge): the parent's width from its far side, less the margin it keeps on its
// near side, up to the first sibling beside it.
int libreAMano(QWidget* w)
{
    QLayoutItem* item = nullptr;
    QWidget* padre = w->parentWidget();
    if (!padre || w->isWindow() || esVentanilla(padre) || capaQueTiene(w, &item))
        return 0;
    int fin = padre->width() - qMax(0, w->x());
    for (const QWidget* h : padre->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (h != w && h->isVisible() && h->x() >= w->geometry().right() && h->geometry().top() < w->geometry().bottom()
            && h->geometry().bottom() > w->geometry().top())
            fin = qMin(fin, h->x());
    return qMax(0, fin - w->geometry().right() - 1);
}

// Whether the height of `w` is free to grow, up to a page's scrolling column or the window: no widget
// on the way holds it to the height it has (a bar, a strip of one line).
bool altoLibre(const QWidget* w)
{
    for (const QWidget* a = w; a && !a->isWindow(); a = a->parentWidget()) {
        if (esVentanilla(a))
            return true;
        // A one-line control (a field, a drop-down, a button) keeps its height whatever it holds.
        if (a->maximumHeight() <= a->height() || qobject_cast<const QAbstractButton*>(a) || qobject_cast<const QAbstractItemView*>(a)
            || qobject_cast<const QLineEdit*>(a) || qobject_cast<const QComboBox*>(a) || qobject_cast<const QAbstractSpinBox*>(a))
            return false;
    }
    return true;
}

// Whether `w` has a line of its own: a column's piece, a row whose other pieces are pictures (an
// icon, an avatar), or a widget placed by hand. Beside other words, a row that parts gives it one; a
// row with buttons in it is a bar (a page's title beside its back arrow), which keeps its one line.
bool lineaPropia(QWidget* w)
{
    QLayoutItem* item = nullptr;
    QLayout* capa = capaQueTiene(w, &item);
    if (!capa)
        return w->parentWidget() && !esVentanilla(w->parentWidget());
    if (!esFila(capa))
        return qobject_cast<QBoxLayout*>(capa) != nullptr;
    for (QLayoutItem* it : enFila(capa))
        if (it != item
            && (it->widget() ? pintaPalabras(it->widget()) || qobject_cast<QAbstractButton*>(it->widget()) : it->layout() && capaPintaPalabras(it->layout())))
            return false;
    return true;
}

// A label of one line cut with "…" whose words could go on to the lines under it: it has a line of
// its own, its height is free, and a space falls before the cut, so that a whole word shows on the
// first line. A single word longer than the line is cut with "…" rightly; so is a text given a count
// of lines (TextoEnLineas).
bool partibleEnLineas(QWidget* w, const QString& pintado)
{
    const auto* l = qobject_cast<const QLabel*>(w);
    if (!l || l->wordWrap() || qobject_cast<const TextoEnLineas*>(w) || !l->pixmap().isNull())
        return false;
    const QString antes = plano(pintado).trimmed().chopped(1).trimmed();
    // A page's title goes on to a second line of its bar, beside its back arrow and its actions.
    if (l->property("clase").toString() == QLatin1String("tituloBarra"))
        return antes.contains(QLatin1Char(' ')) && altoLibre(w);
    return antes.contains(QLatin1Char(' ')) && altoLibre(w) && lineaPropia(w);
}

// A widget of ours that paints several texts in places of its own (a room of avatars with their
// names): the room it leaves empty to the right of `t` on its line, up to its far side less the margin
// it keeps on its near side. A label, a button, a chip or a drop-down asks for its text's width and is
// judged by its rows; a list's rows by cortadosEnFilas.
qreal libreAlaDerechaDentro(const QWidget* w, const Dibujo& dibujo, const Tramo& t)
{
    if (qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const EstadoChip*>(w) || qobject_cast<const QAbstractScrollArea*>(w)
        || QString::fromLatin1(w->metaObject()->className()).startsWith(QLatin1Char('Q')))
        return 0;
    const QFontMetricsF m(t.fuente);
    const QRectF banda(t.x, t.base - m.ascent(), t.ancho, m.height());
    QList<QRectF> otros;
    for (const Tramo& o : dibujo.tramos)
        if (&o != &t)
            otros << QRectF(o.x, o.base - QFontMetricsF(o.fuente).ascent(), o.ancho, QFontMetricsF(o.fuente).height());
    otros << dibujo.figuras;
    for (const QWidget* h : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (h->isVisible())
            otros << QRectF(h->geometry());
    // Its near margin: where the first thing painted on its line, or under or over it, starts.
    qreal izquierda = t.x;
    for (const QRectF& o : std::as_const(otros))
        if (!o.intersects(banda) && o.width() < w->width())
            izquierda = qMin(izquierda, o.left());
    qreal tope = w->width() - qMax<qreal>(0, izquierda);
    for (const QRectF& o : std::as_const(otros))
        // What lies under the text itself is its background (a frame, a card), not beside it.
        if (o.left() >= t.derecha() - 0.5 && o.top() < banda.bottom() && o.bottom() > banda.top() && !o.intersects(banda))
            tope = qMin(tope, o.left() - m.averageCharWidth());
    return tope - t.derecha();
}

void cortadosConSitioEn(const Pintados& pintados, QStringList& mal)
{
    for (auto it = pintados.constBegin(); it != pintados.constEnd(); ++it) {
        QWidget* w = it.key();
        if (QAbstractItemView* vista = vistaDe(w)) {
            cortadosEnFilas(vista, it.value(), mal);
            continue;
        }
        if (esVentanilla(w))
            continue;
        const QStringList candidatos = textosDe(w);
        for (const Tramo& t : it.value().tramos) {
            const Entero entero = enteroDe(t.texto, candidatos);
            if (!entero.cortado())
                continue;
            const int falta = qCeil(QFontMetricsF(t.fuente).horizontalAdvance(entero.linea) - t.ancho);
            // A drop-down draws its entry in the field its style gives it.
            if (auto* d = qobject_cast<QComboBox*>(w)) {
                QStyleOptionComboBox op;
                op.initFrom(d);
                op.editable = d->isEditable();
                op.frame = d->hasFrame();
                const int campo = d->style()->subControlRect(QStyle::CC_ComboBox, &op, QStyle::SC_ComboBoxEditField, d).width();
                const qreal todo = QFontMetricsF(t.fuente).horizontalAdvance(entero.linea);
                if (todo + 2 <= campo) {
                    mal << QStringLiteral("cortado con sitio en su campo: %1 de %2 (%3 px en %4) en %5")
                               .arg(cita(t.texto), cita(entero.linea))
                               .arg(qCeil(todo))
                               .arg(campo)
                               .arg(lugarWidget(w));
                    break;
                }
            }
            const QSize pide = w->sizeHint();
            if (pideSuTexto(w) && pide.isValid() && w->width() >= pide.width()) {
                mal << QStringLiteral("cortado con todo su ancho: %1 de %2 (%3 px, pide %4) en %5")
                           .arg(cita(t.texto), cita(entero.linea))
                           .arg(w->width())
                           .arg(pide.width())
                           .arg(lugarWidget(w));
                break;
            }
            // Room beside it in its rows, under it in a row that would put its other pieces below, or
            // beside it in the widget that placed it by hand: given it, it paints its words whole.
            struct Sitio {
                int (*cuanto)(QWidget*);
                const char* dice;
            };
            static const Sitio sitios[] = {
                {libreAlLado, "cortado con sitio en su fila: %1 de %2 (le faltan %3 px y su fila tiene %4 libres) en %5"},
                {libreDebajo, "cortado con sitio debajo: %1 de %2 (le faltan %3 px y su fila, con lo demás debajo, le da %4 más) en %5"},
                {libreAMano, "cortado con sitio en quien lo tiene: %1 de %2 (le faltan %3 px y quedan %4 libres) en %5"},
                {libreEnFluida, "cortado con sitio al final de su línea de piezas: %1 de %2 (le faltan %3 px y la línea deja %4 libres) en %5"},
            };
            const Sitio* conSitio = nullptr;
            int libre = 0;
            for (const Sitio& sitio : sitios)
                if (libre = sitio.cuanto(w); libre >= 1 && enteroConMas(w, libre)) {
                    conSitio = &sitio;
                    break;
                }
            if (conSitio) {
                mal << QString::fromUtf8(conSitio->dice).arg(cita(t.texto), cita(entero.linea)).arg(falta).arg(libre).arg(lugarWidget(w));
                break;
            }
            if (partibleEnLineas(w, t.texto)) {
                mal << QStringLiteral("cortado en una línea pudiendo seguir en la de debajo: %1 de %2 (%3 px de alto, libre) en %4")
                           .arg(cita(t.texto), cita(entero.linea))
                           .arg(w->height())
                           .arg(lugarWidget(w));
                break;
            }
            if (const qreal libreDentro = libreAlaDerechaDentro(w, it.value(), t); libreDentro >= falta) {
                mal << QStringLiteral("cortado con sitio en quien lo pinta: %1 de %2 (le faltan %3 px y quedan %4 libres a su derecha) en %5")
                           .arg(cita(t.texto), cita(entero.linea))
                           .arg(falta)
                           .arg(qFloor(libreDentro))
                           .arg(lugarWidget(w));
                break;
            }
        }
    }
}

// ---- Cut to nothing ----

// Whether a painted piece holds a letter or a figure: a word a person reads, not a sign alone.
bool conLetras(const QString& t)
{
    return std::any_of(t.cbegin(), t.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

// Every text, or piece of a line parted by " · ", cut with "…" to nothing but what leads it (an icon,
// an emoji), while its whole text has words: it reads as a sign and a cut. Given the room for the sign, the "…" and
// a few letters, it shows the start of a word; without it, the line is better left to the next.
void cortadosANadaEn(const Pintados& pintados, QStringList& mal)
{
    for (auto it = pintados.constBegin(); it != pintados.constEnd(); ++it) {
        QWidget* w = it.key();
        QAbstractItemView* vista = vistaDe(w);
        if (!vista && esVentanilla(w))
            continue;
        for (const Tramo& t : it.value().tramos) {
            const QString pintado = plano(t.texto).trimmed();
            // The piece it cuts: from the last " · " that parts a line's pieces.
            const QString pieza = pintado.mid(pintado.lastIndexOf(QStringLiteral(" \u00B7 ")) + 1);
            if (!pintado.endsWith(kPuntos) || conLetras(pieza))
                continue;
            QStringList candidatos;
            if (vista) {
                const QModelIndex fila = vista->indexAt(QPoint(qRound(t.x + 1), qRound(t.base - 2)));
                if (!fila.isValid())
                    continue;
                candidatos = textosDeFila(fila);
            } else {
                candidatos = textosDe(w);
            }
            const Entero entero = enteroDe(t.texto, candidatos);
            if (!entero.cortado() || !conLetras(entero.linea))
                continue;
            mal << QStringLiteral("cortado a nada más que un signo: %1 de %2 (%3 px) en %4")
                       .arg(cita(t.texto), cita(entero.linea))
                       .arg(qCeil(t.ancho))
                       .arg(lugarWidget(vista ? static_cast<QWidget*>(vista) : w));
        }
    }
}

// ---- Where lines break ----

// What must stay on one line, and what a person calls it.
struct Junto {
    QRegularExpression patron;
    const char* nombre;
};

const std::array<Junto, 9>& juntos()
{
    // Between the parts: a space or one that does not break.
    static const std::array<Junto, 9> r{{
        {QRegularExpression(QStringLiteral("(?<![\\d.,])\\+?\\d{2,3}(?:[ \\x{A0}\\x{202F}]\\d{2,3}){2,4}(?![\\d]|[.,]\\d)")), "un teléfono"},
        {QRegularExpression(QStringLiteral("[-+\\x{2212}]?\\d+(?:[.,]\\d+)*[ \\x{A0}\\x{202F}]?[€$%]|[€$][ \\x{A0}\\x{202F}]?\\d+(?:[.,]\\d+)*")),
         "un importe"},
        {QRegularExpression(QStringLiteral("\\d+[ \\x{A0}\\x{202F}]?h(?:[ \\x{A0}\\x{202F}]\\d+[ \\x{A0}\\x{202F}]?min)?\\b|\\d+[ \\x{A0}\\x{202F}]?min\\b")),
         "una duración"},
        {QRegularExpression(QStringLiteral("[\\x{B7}\\x{2022}*]{2,}[ \\x{A0}\\x{202F}]\\d{2,4}\\b")), "un número de tarjeta"},
        {QRegularExpression(QStringLiteral("(?<![\\d/:.,])\\d+(?:[.,]\\d+)*(?![\\d/:]|[.,]\\d)[ \\x{A0}\\x{202F}]+[\\p{L}(]")),
         "un número y su palabra"},
        {QRegularExpression(QStringLiteral("(?<![\\d/:.,])\\d{1,2}/\\d{1,2}(?:/\\d{2,4})?[ \\x{A0}\\x{202F}]+\\d{1,2}:\\d{2}\\b")),
         "una fecha y su hora"},
        {QRegularExpression(QStringLiteral("(?:^|(?<=\\x{B7} ))\\p{L}+(?: \\p{L}+){0,2}[ \\x{A0}\\x{202F}]+[-+\\x{2212}]?\\d+(?:[.,]\\d+)*[ \\x{A0}\\x{202F}]?[€$%](?= \\x{B7}|$)"),
                            QRegularExpression::MultilineOption),
         "una cifra y su nombre"},
        // "3 de 20 aplicados": the count, its total and the word they count read as one figure.
        {QRegularExpression(QStringLiteral("(?<![\\d/:.,])\\d+(?:[.,]\\d+)*[ \\x{A0}\\x{202F}]+(?:de|of)[ \\x{A0}\\x{202F}]+\\d+(?:[.,]\\d+)*(?![\\d/:]|[.,]\\d)"
                                           "(?:[ \\x{A0}\\x{202F}]+[\\p{L}(][\\p{L}()]*)?")),
         "una cuenta, su total y su palabra"},
        // "89 € / mes", "€89/year": a price with the time it pays for.
        {QRegularExpression(QStringLiteral("(?:[-+\\x{2212}]?\\d+(?:[.,]\\d+)*[ \\x{A0}\\x{202F}]?[€$]|[€$][ \\x{A0}\\x{202F}]?\\d+(?:[.,]\\d+)*)"
                                           "[ \\x{A0}\\x{202F}]?/[ \\x{A0}\\x{202F}]?\\p{L}+")),
         "un importe y su periodo"},
    }};
    return r;
}

bool blancoDeCorte(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n'); }

// Whether the break between the painted lines `antes` and `despues` of a text among `candidatos` is
// sound: empty when it is, or when the lines are not found in any of them; else what it breaks.
QString juzgarCorte(const QString& antes, const QString& despues, const QStringList& candidatos)
{
    QString a = normal(antes);
    while (!a.isEmpty() && blancoDeCorte(a.back()))
        a.chop(1);
    QString b = normal(despues).trimmed();
    if (b.endsWith(kPuntos))
        b = b.chopped(1).trimmed();
    if (a.isEmpty() || b.isEmpty() || a.endsWith(kPuntos))
        return {};
    for (const QString& c : candidatos) {
        const QString t = normal(c);
        for (qsizetype i = t.indexOf(a); i >= 0; i = t.indexOf(a, i + 1)) {
            const qsizetype j = i + a.size();
            qsizetype k = j;
            while (k < t.size() && blancoDeCorte(t.at(k)))
                ++k;
            if (QStringView(t).mid(k).left(b.size()) != b)
                continue;
            const QString donde = QStringLiteral("%1 | %2").arg(cita(a.right(24)), cita(b.left(24)));
            if (k == j)
                return QStringLiteral("palabra partida: ") + donde;
            if (QStringView(t).mid(j, k - j).contains(QLatin1Char('\n')))
                return {};
            for (const Junto& junto : juntos())
                for (auto m = junto.patron.globalMatch(t); m.hasNext();) {
                    const auto encontrado = m.next();
                    if (encontrado.capturedStart() < j && encontrado.capturedEnd() > k)
                        return QStringLiteral("línea partida dentro de %1: %2").arg(QString::fromUtf8(junto.nombre), donde);
                }
            return {};
        }
    }
    return {};
}

// A text with more than one line, by face: the lines of each face, top down.
QList<QList<Tramo>> parrafos(const QList<Tramo>& tramos)
{
    QHash<QString, QList<Tramo>> porCara;
    QStringList orden;
    for (const Tramo& t : tramos) {
        const QString cara = QStringLiteral("%1/%2/%3").arg(t.fuente.pointSizeF()).arg(t.fuente.pixelSize()).arg(t.fuente.weight());
        if (!porCara.contains(cara))
            orden << cara;
        porCara[cara] << t;
    }
    QList<QList<Tramo>> r;
    for (const QString& cara : std::as_const(orden))
        r << porCara.value(cara);
    return r;
}

// Whether `w` shares a row with a widget that shows text (a chip, an amount, a button): a row whose
// text could take the room, with its other pieces on a line of their own.
QString vecinoConTexto(QWidget* w)
{
    QLayoutItem* item = nullptr;
    QLayout* capa = capaQueTiene(w, &item);
    for (int nivel = 0; capa && item && nivel < 4; ++nivel) {
        if (esFila(capa))
            for (QLayoutItem* it : enFila(capa)) {
                QWidget* otro = it->widget();
                if (it == item || !otro || otro->isHidden())
                    continue;
                for (const QString& t : textosDe(otro))
                    if (!t.trimmed().isEmpty())
                        return cita(t);
                for (const QWidget* h : otro->findChildren<QWidget*>())
                    if (h->isVisible())
                        for (const QString& t : textosDe(h))
                            if (!t.trimmed().isEmpty())
                                return cita(t);
            }
        if (auto* padre = qobject_cast<QLayout*>(capa->parent())) {
            item = capa;
            capa = padre;
            continue;
        }
        break;
    }
    return {};
}

void palabrasPartidasEn(const Pintados& pintados, QStringList& mal)
{
    for (auto it = pintados.constBegin(); it != pintados.constEnd(); ++it) {
        QWidget* w = it.key();
        QAbstractItemView* vista = vistaDe(w);
        QAbstractScrollArea* caja = vista ? nullptr : cajaDeLectura(w);
        if (!vista && !caja && esVentanilla(w))
            continue;
        const QStringList candidatos = vista ? QStringList() : caja ? QStringList{textoDeCaja(caja)} : textosDe(w);
        QStringList vistos;
        for (const QList<Tramo>& parrafo : parrafos(it.value().tramos)) {
            for (qsizetype i = 1; i < parrafo.size(); ++i) {
                const Tramo& a = parrafo[i - 1];
                const Tramo& b = parrafo[i];
                // Lines one under the other, of one text.
                if (b.base - a.base < 1 || b.base - a.base > 1.8 * QFontMetricsF(a.fuente).lineSpacing())
                    continue;
                QStringList deAqui = candidatos;
                if (vista) {
                    const QModelIndex fila = vista->indexAt(QPoint(qRound(a.x + 1), qRound(a.base - 2)));
                    if (!fila.isValid() || fila != vista->indexAt(QPoint(qRound(b.x + 1), qRound(b.base - 2))))
                        continue;
                    deAqui = textosDeFila(fila);
                }
                const QString fallo = juzgarCorte(a.texto, b.texto, deAqui);
                if (!fallo.isEmpty() && !vistos.contains(fallo)) {
                    vistos << fallo;
                    QWidget* donde = vista ? static_cast<QWidget*>(vista) : caja ? static_cast<QWidget*>(caja) : w;
                    mal << QStringLiteral("%1 en %2").arg(fallo, lugarWidget(donde));
                }
            }
        }
        if (vista || caja)
            continue;
        auto* etiqueta = qobject_cast<QLabel*>(w);
        if (!etiqueta || !etiqueta->wordWrap())
            continue;
        // A line cut with "…": the whole text stays where a person and a screen reader can reach it.
        for (const Tramo& t : it.value().tramos) {
            const Entero entero = enteroDe(t.texto, {textosDe(w).value(0)});
            if (!entero.cortado())
                continue;
            const QString todo = plano(entero.todo).simplified();
            QAccessibleInterface* accesible = QAccessible::queryAccessibleInterface(w);
            const QString nombre = accesible ? plano(accesible->text(QAccessible::Name)).simplified() : QString();
            if (!plano(sinMarcado(w->toolTip())).simplified().contains(todo) || !nombre.contains(todo))
                mal << QStringLiteral("cortado sin su texto entero en el consejo y el nombre accesible: %1 de %2 en %3")
                           .arg(cita(t.texto), cita(entero.todo), lugarWidget(w));
            break;
        }
        // Squeezed beside its row's other pieces to a word or two a line.
        QSet<int> lineas;
        for (const Tramo& t : it.value().tramos)
            lineas.insert(qRound(t.base));
        // Counted in the face of what holds its row, as a row that parts counts it: a heading's own
        // larger face would ask a heading for more.
        const QWidget* fila = etiqueta->parentWidget() ? etiqueta->parentWidget() : etiqueta;
        const int legible = kLetrasLegibles * fila->fontMetrics().averageCharWidth();
        if (lineas.size() >= 2 && w->width() < legible)
            if (const QString vecino = vecinoConTexto(w); !vecino.isEmpty())
                mal << QStringLiteral("texto estrecho junto a %1: %2 en %3 px (legible desde %4) en %5")
                           .arg(vecino, cita(etiqueta->text()))
                           .arg(w->width())
                           .arg(legible)
                           .arg(lugarWidget(w));
    }
}

// ---- A count of one ----

// The words of the program's own texts, lower case: every text it shows is a key of its dictionaries.
const QSet<QString>& palabrasDelPrograma()
{
    static const QSet<QString> r = [] {
        static const QRegularExpression palabra(QStringLiteral("\\p{L}+"));
        QSet<QString> p;
        QDirIterator it(QStringLiteral(":/assets/idioma/en"), {QStringLiteral("*.json")}, QDir::Files);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QJsonObject claves = QJsonDocument::fromJson(f.readAll()).object();
            for (auto k = claves.constBegin(); k != claves.constEnd(); ++k)
                for (auto m = palabra.globalMatch(k.key()); m.hasNext();)
                    p.insert(m.next().captured().toLower());
        }
        return p;
    }();
    return r;
}

} // namespace

QString pluralTrasUno(const QString& texto, const QSet<QString>& singulares)
{
    // A 1 of its own ("21", "1,5", "1/2" and "-1" are other figures), then the word it counts.
    static const QRegularExpression uno(QStringLiteral("(?<![\\p{L}\\d.,:/\\x{2212}-])1[ \\x{A0}\\x{202F}]+(\\p{Ll}+)(?![\\p{L}\\d])"));
    for (auto it = uno.globalMatch(plano(texto)); it.hasNext();) {
        const QString w = it.next().captured(1);
        if (!w.endsWith(QLatin1Char('s')))
            continue;
        // Spanish plurals add "s" or "es"; a stem of two letters is no word the 1 counts ("1 mes").
        for (const QString& s : {w.chopped(1), w.endsWith(QLatin1String("es")) ? w.chopped(2) : QString()})
            if (s.size() >= 3 && singulares.contains(s))
                return w;
    }
    return {};
}

namespace {

void unoEnPluralEn(const Pintados& pintados, QStringList& mal)
{
    // The program's texts are Spanish; another language words its counts in its own dictionary.
    if (Idioma::actual() != QLatin1String("es"))
        return;
    for (auto it = pintados.constBegin(); it != pintados.constEnd(); ++it) {
        QStringList vistos;
        for (const Tramo& t : it.value().tramos) {
            const QString plural = pluralTrasUno(t.texto, palabrasDelPrograma());
            if (plural.isEmpty() || vistos.contains(t.texto))
                continue;
            vistos << t.texto;
            QWidget* w = it.key();
            QAbstractItemView* vista = vistaDe(w);
            mal << QStringLiteral("uno con su palabra en plural («%1»): %2 en %3")
                       .arg(plural, cita(t.texto), lugarWidget(vista ? static_cast<QWidget*>(vista) : w));
        }
    }
}

// ---- Above and below ----

// What of `w` shows, in its own coordinates, and the widget that cuts it there: its ancestors cut what
// passes them, up to a scrolling column (scrolled, not cut) or the window.
std::pair<QRectF, const QWidget*> visibleDe(const QWidget* w)
{
    QRectF r = w->rect();
    const QWidget* corta = w;
    for (const QWidget* a = w->parentWidget(); a && !w->isWindow(); a = a->parentWidget()) {
        if (esVentanilla(a))
            break;
        const QRectF suyo = QRectF(a->rect()).translated(-QPointF(w->mapTo(a, QPoint(0, 0))));
        const QRectF antes = r;
        r &= suyo;
        if (r.top() > antes.top() || r.bottom() < antes.bottom())
            corta = a;
        if (a->isWindow())
            break;
    }
    return {r, corta};
}

// Its letters, without the blanks and break points between them.
QString letras(const QString& t)
{
    QString r;
    for (const QChar c : normal(t))
        if (!c.isSpace())
            r += c;
    return r;
}

// A wrapped label that paints fewer lines than its text takes, none of them ending in "…": the
// style leaves out the lines that fall past its height.
QString sinLineas(const QLabel* l, const QList<Tramo>& tramos)
{
    if (!l->wordWrap() || l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
        return {};
    QString pintado;
    for (const Tramo& t : tramos) {
        if (t.texto.trimmed().endsWith(kPuntos))
            return {};
        pintado += t.texto;
    }
    if (letras(pintado).size() >= letras(l->text()).size())
        return {};
    return QStringLiteral("texto sin sus últimas líneas: pinta %1 de %2 (pide %3 px de alto, tiene %4) en %5")
        .arg(cita(pintado), cita(l->text()))
        .arg(l->heightForWidth(l->width()))
        .arg(l->height())
        .arg(lugarWidget(l));
}

void recortadosEn(const Pintados& pintados, QStringList& mal)
{
    for (auto it = pintados.constBegin(); it != pintados.constEnd(); ++it) {
        QWidget* w = it.key();
        QAbstractItemView* vista = vistaDe(w);
        if (!vista && esVentanilla(w))
            continue;
        if (const auto* etiqueta = qobject_cast<const QLabel*>(w))
            if (const QString falta = sinLineas(etiqueta, it.value().tramos); !falta.isEmpty()) {
                mal << falta;
                continue;
            }
        const auto [visible, corta] = vista ? std::pair<QRectF, const QWidget*>() : visibleDe(w);
        for (const Tramo& t : it.value().tramos) {
            if (t.texto.trimmed().isEmpty())
                continue;
            const QRectF tinta = QFontMetricsF(t.fuente).tightBoundingRect(t.texto).translated(t.x, t.base);
            QRectF caja = visible;
            QString quien;
            if (!vista) {
                quien = corta == w ? QStringLiteral("su alto") : nombreWidget(corta);
                // The box it was drawn in, when its painter cut to it.
                if (!t.recorte.isNull() && (t.recorte.top() > caja.top() || t.recorte.bottom() < caja.bottom())) {
                    caja &= t.recorte;
                    quien = QStringLiteral("la caja en que se dibuja");
                }
            } else {
                const QModelIndex fila = vista->indexAt(QPoint(qRound(t.x + 1), qRound(t.base - 2)));
                if (!fila.isValid())
                    continue;
                caja = vista->visualRect(fila);
                if (!t.recorte.isNull())
                    caja &= t.recorte;
                quien = QStringLiteral("su fila %1").arg(fila.row());
            }
            if (tinta.top() < caja.top() - 1 || tinta.bottom() > caja.bottom() + 1) {
                mal << QStringLiteral("texto recortado %1: %2 (sus letras de %3 a %4, se ve de %5 a %6; lo corta %7) en %8")
                           .arg(tinta.top() < caja.top() - 1 ? QStringLiteral("por arriba") : QStringLiteral("por abajo"),
                                cita(t.texto))
                           .arg(qFloor(tinta.top()))
                           .arg(qCeil(tinta.bottom()))
                           .arg(qFloor(caja.top()))
                           .arg(qCeil(caja.bottom()))
                           .arg(quien, lugarWidget(vista ? static_cast<QWidget*>(vista) : w));
                break;
            }
        }
    }
}

// ---- Heights set in pixels ----

// Every shown widget that holds painted text (paints it, or holds one that does, up to a scrolling
// column) and whose least height is set in pixels below what that text needs: the set minimum takes
// the place of the widget's own, and a column short of room (a window shorter than what its pages
// ask, the foot of a sheet) squeezes it to that minimum, under its text, though it shows whole now.
// A widget that measures its height for its width is asked for that height, never less than its
// minimum; one shorter than its text now is cut, which the painted lines show.
void altosFijadosEn(const Pintados& pintados, QStringList& mal)
{
    QSet<QWidget*> conTexto;
    for (auto it = pintados.constBegin(); it != pintados.constEnd(); ++it) {
        if (std::none_of(it.value().tramos.cbegin(), it.value().tramos.cend(), [](const Tramo& t) { return !t.texto.trimmed().isEmpty(); }))
            continue;
        for (QWidget* w = it.key(); w && !w->isWindow() && !esVentanilla(w); w = w->parentWidget())
            conTexto.insert(w);
    }
    for (QWidget* w : std::as_const(conTexto)) {
        // One that places itself (a floating button) is never squeezed by a column.
        QLayoutItem* item = nullptr;
        if (!w->isVisible() || w->hasHeightForWidth() || w->minimumHeight() <= 0 || !capaQueTiene(w, &item))
            continue;
        // A widget that paints its own text without a least size of its own needs the height it asks for.
        const QSize propio = w->minimumSizeHint();
        const int pide = propio.height() > 0 ? propio.height() : w->sizeHint().height();
        if (w->minimumHeight() < pide - 1 && w->height() >= pide - 1)
            mal << QStringLiteral("alto mínimo fijado por debajo de su texto: %1 px en lugar de los %2 px que pide, en %3")
                       .arg(w->minimumHeight())
                       .arg(pide)
                       .arg(lugarWidget(w));
    }
}

bool botonDeTexto(const QWidget* w)
{
    const auto* b = qobject_cast<const QAbstractButton*>(w);
    return (qobject_cast<const QPushButton*>(w) || qobject_cast<const QToolButton*>(w)) && botonConTexto(b);
}

// The buttons of `iguales` differ in width or, with `alto`, in height.
void desiguales(const QList<QAbstractButton*>& iguales, QStringList& mal, bool alto = true)
{
    for (qsizetype i = 1; i < iguales.size(); ++i) {
        QAbstractButton* a = iguales.first();
        QAbstractButton* b = iguales[i];
        if ((alto && qAbs(a->height() - b->height()) > 1) || qAbs(a->width() - b->width()) > 1) {
            mal << QStringLiteral("botones desiguales en una fila: %1 %2×%3 y %4 %5×%6 en %7")
                       .arg(cita(sinAtajo(a->text())))
                       .arg(a->width())
                       .arg(a->height())
                       .arg(cita(sinAtajo(b->text())))
                       .arg(b->width())
                       .arg(b->height())
                       .arg(lugarWidget(a));
            return;
        }
    }
}

// A row that holds only text buttons that grow, with no stretch of their own and no room left
// between them: they fill it together, as alike as buttons given one stretch each.
bool filaDeBotonesQueCrecen(QBoxLayout* caja)
{
    int botones = 0;
    for (int i = 0; i < caja->count(); ++i) {
        QWidget* w = caja->itemAt(i)->widget();
        if (!w) {
            if (caja->itemAt(i)->spacerItem() || caja->itemAt(i)->layout())
                return false;
            continue;
        }
        if (!w->isVisible())
            continue;
        // A bar's tabs each take what their label asks and a share of what is left, by design.
        if (!botonDeTexto(w) || qobject_cast<BotonPestana*>(w) || caja->stretch(i) > 0
            || !(w->sizePolicy().horizontalPolicy() & QSizePolicy::GrowFlag))
            return false;
        ++botones;
    }
    return botones >= 2;
}

// Action buttons that a wrapping strip has put one under the other, each on a line of its own: a
// column of buttons, each as wide as its own words, reads ragged; stacked, they are one width.
void apiladosDesiguales(QLayout* capa, QStringList& mal)
{
    QList<QAbstractButton*> botones;
    for (int i = 0; i < capa->count(); ++i)
        if (QWidget* w = capa->itemAt(i)->widget(); w && w->isVisible()) {
            if (!botonDeTexto(w) || static_cast<QAbstractButton*>(w)->isCheckable())
                return;
            botones << static_cast<QAbstractButton*>(w);
        }
    // A line holds the pieces beside each other: a shorter one is centred on its taller neighbour.
    std::sort(botones.begin(), botones.end(), [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
    for (qsizetype i = 1; i < botones.size(); ++i)
        if (botones[i]->y() <= botones[i - 1]->geometry().bottom())
            return;
    if (botones.size() >= 2)
        // One under the other, a filled button may stand taller than a text one: their width is what lines up.
        desiguales(botones, mal, false);
}

// Text buttons that share a row alike are meant to be equal, one width and one height: in a row, those
// of one stretch each, or all of a row they fill together; in a row of equal tiles, those on one line.
void botonesDesiguales(QLayout* capa, QStringList& mal)
{
    if (esFila(capa)) {
        auto* caja = static_cast<QBoxLayout*>(capa);
        const bool llenan = filaDeBotonesQueCrecen(caja);
        QHash<int, QList<QAbstractButton*>> porTiron;
        for (int i = 0; i < capa->count(); ++i)
            if (QWidget* w = capa->itemAt(i)->widget(); w && w->isVisible() && botonDeTexto(w) && (caja->stretch(i) > 0 || llenan))
                porTiron[caja->stretch(i)] << static_cast<QAbstractButton*>(w);
        for (const QList<QAbstractButton*>& iguales : std::as_const(porTiron))
            desiguales(iguales, mal);
    } else if (dynamic_cast<DisposicionFluida*>(capa)) {
        apiladosDesiguales(capa, mal);
    } else if (dynamic_cast<DisposicionFilaIgual*>(capa)) {
        QMap<int, QList<QAbstractButton*>> porLinea;
        for (int i = 0; i < capa->count(); ++i)
            if (QWidget* w = capa->itemAt(i)->widget(); w && w->isVisible() && botonDeTexto(w))
                porLinea[w->y()] << static_cast<QAbstractButton*>(w);
        for (const QList<QAbstractButton*>& iguales : std::as_const(porLinea))
            desiguales(iguales, mal);
    }
    for (int i = 0; i < capa->count(); ++i)
        if (QLayout* dentro = capa->itemAt(i)->layout())
            botonesDesiguales(dentro, mal);
}

void botonesDesigualesEn(QWidget* raiz, QStringList& mal)
{
    QList<QWidget*> todos{raiz};
    todos << raiz->findChildren<QWidget*>();
    for (QWidget* w : std::as_const(todos))
        if (w->layout() && w->isVisible() && w->window() == raiz->window())
            botonesDesiguales(w->layout(), mal);
}

} // namespace

QStringList cortadosConSitio(QWidget* raiz)
{
    QStringList mal;
    cortadosConSitioEn(pintadosEn(raiz), mal);
    return mal;
}

QStringList cortadosANada(QWidget* raiz)
{
    QStringList mal;
    cortadosANadaEn(pintadosEn(raiz), mal);
    return mal;
}

QStringList palabrasPartidas(QWidget* raiz)
{
    QStringList mal;
    palabrasPartidasEn(pintadosEn(raiz), mal);
    return mal;
}

QStringList unoEnPlural(QWidget* raiz)
{
    QStringList mal;
    unoEnPluralEn(pintadosEn(raiz), mal);
    return mal;
}

QStringList recortadosArribaAbajo(QWidget* raiz)
{
    QStringList mal;
    const Pintados pintados = pintadosEn(raiz);
    recortadosEn(pintados, mal);
    altosFijadosEn(pintados, mal);
    botonesDesigualesEn(raiz, mal);
    return mal;
}

QStringList cortesDeTexto(QWidget* raiz)
{
    const Pintados pintados = pintadosEn(raiz);
    QStringList mal;
    cortadosConSitioEn(pintados, mal);
    cortadosANadaEn(pintados, mal);
    palabrasPartidasEn(pintados, mal);
    unoEnPluralEn(pintados, mal);
    recortadosEn(pintados, mal);
    altosFijadosEn(pintados, mal);
    botonesDesigualesEn(raiz, mal);
    letrasMenudasEn(pintados, mal);
    iconosMenudosEn(pintados, mal);
    formasMezcladasEn(pintados, mal);
    return mal;
}

QHash<QString, QList<int>> lineasPedidasPorListas()
{
    return {
        // The team's inbox: its title on one line, its text on at most two, each then "…".
        {QStringLiteral("bandeja-lista"), {1, 2}},
        // The notices: the text and the time under it on at most four lines (the text on three, then
        // the time, read as one text or as two).
        {QStringLiteral("lista-avisos"), {3, 4}},
    };
}

QHash<QString, QString> filasQueAunNoSeParten()
{
    return {
        // The client's home, "Te puede interesar" at 420 px: its price goes under the text and its
        // chevron keeps the row's end, so the text's two lines lose the chevron's width and cut; the
        // room the check counts under the row is the chevron's.
        {QStringLiteral("TextoEnLineas#subtitulo en Tocable#sugerencia"),
         QStringLiteral("la sugerencia cede al chevron el ancho que le mostraba entera")},
    };
}

bool filaQueAunNoSeParte(const QString& hallazgo)
{
    static const QHash<QString, QString> filas = filasQueAunNoSeParten();
    return std::any_of(filas.keyBegin(), filas.keyEnd(), [&](const QString& k) { return hallazgo.contains(k); });
}

} // namespace pruebas
