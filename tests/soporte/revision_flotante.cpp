#include "revision_flotante.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace pruebas {

namespace {

QRect enVentana(const QWidget* w, const QRect& r) { return QRect(w->mapTo(w->window(), r.topLeft()), r.size()); }

bool mismasColumnas(const QRect& a, const QRect& b) { return a.left() <= b.right() && a.right() >= b.left(); }

// The lowest edge, in the window, of what `area` shows in the columns of `boton`: its rows (an item
// view) or what its content draws (the leaves and the styled surfaces, such as cards, not the bare
// containers a stretch makes as tall as the area).
int finalMostrado(QAbstractScrollArea* area, const QRect& boton)
{
    const QRect vista = enVentana(area->viewport(), area->viewport()->rect());
    int fin = -1;
    const auto anotar = [&](const QRect& r) {
        if (r.isValid() && r.intersects(vista) && mismasColumnas(r, boton))
            fin = qMax(fin, qMin(r.bottom(), vista.bottom()));
    };
    if (auto* v = qobject_cast<QAbstractItemView*>(area)) {
        if (const QAbstractItemModel* m = v->model())
            for (int fila = 0; fila < m->rowCount(v->rootIndex()); ++fila)
                anotar(enVentana(v->viewport(), v->visualRect(m->index(fila, 0, v->rootIndex()))));
        return fin;
    }
    auto* zona = qobject_cast<QScrollArea*>(area);
    if (!zona || !zona->widget())
        return fin;
    for (QWidget* w : zona->widget()->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(zona->widget()) || w->width() <= 0 || w->height() <= 0)
            continue;
        // Only what shows in the button's columns counts: the rest is not measured (a long list's
        // texts would be laid out again for nothing).
        if (const QRect caja = enVentana(w, w->rect()); !caja.intersects(vista) || !mismasColumnas(caja, boton))
            continue;
        bool hoja = true;
        for (QWidget* h : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            hoja = hoja && !h->isVisibleTo(w);
        // A label's box is as wide as its column; only its text is drawn.
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty() && l->property("clase").toString().isEmpty()) {
            const QRect texto = l->fontMetrics().boundingRect(l->contentsRect(), static_cast<int>(l->alignment()) | Qt::TextWordWrap, l->text());
            anotar(enVentana(l, texto));
            continue;
        }
        if (hoja || !w->property("clase").toString().isEmpty())
            anotar(enVentana(w, w->rect()));
    }
    return fin;
}

// The scrolling area that holds `w`, if any.
QWidget* enZonaQueDesplaza(const QWidget* w)
{
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<QAbstractScrollArea*>(p))
            return p;
    return nullptr;
}

QString nombreDe(const QWidget* w)
{
    const QString clase = QString::fromLatin1(w->metaObject()->className());
    return w->objectName().isEmpty() ? clase : clase + QLatin1Char('#') + w->objectName();
}

} // namespace

QStringList finalesTapados(QWidget* raiz)
{
    QStringList mal;
    QWidget* ventana = raiz->window();
    for (QPushButton* b : ventana->findChildren<QPushButton*>()) {
        if (b->property("clase").toString() != QLatin1String("fab") || !b->isVisible() || b->window() != ventana)
            continue;
        const QRect boton = enVentana(b, b->rect());
        for (QAbstractScrollArea* a : ventana->findChildren<QAbstractScrollArea*>()) {
            // A button on the area itself floats over it; one inside what it scrolls moves with its rows.
            if (!a->isVisible() || a->window() != ventana || a->viewport()->isAncestorOf(b) || !enVentana(a->viewport(), a->viewport()->rect()).intersects(boton))
                continue;
            QScrollBar* barra = a->verticalScrollBar();
            // A list as tall as its rows inside a scrolling page does not scroll: the page brings its
            // end out, and the page's own look covers it.
            if (barra->maximum() == 0 && enZonaQueDesplaza(a))
                continue;
            const int antes = barra->value();
            barra->setValue(barra->maximum());
            QCoreApplication::processEvents();
            const int fin = finalMostrado(a, boton);
            if (fin >= boton.top())
                mal << QStringLiteral("el botón flotante «%1» tapa el final de %2 (lo último llega a %3, el botón empieza en %4)")
                           .arg(b->text(), nombreDe(a))
                           .arg(fin)
                           .arg(boton.top());
            barra->setValue(antes);
        }
    }
    return mal;
}

} // namespace pruebas
