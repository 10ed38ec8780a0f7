/*
 * Checks in turn that a widget is shown, lies inside its window, lies inside every scroll viewport
 * above it and is on top at its centre. The first check that fails gives the reason returned.
 * Rectangles are compared in window coordinates.
 */
#include "a_la_vista.h"

#include <QAbstractScrollArea>
#include <QWidget>

namespace pruebas {

QString aLaVista(const QWidget* w)
{
    if (!w || !w->isVisible())
        return QStringLiteral("no se muestra");
    const QWidget* ventana = w->window();
    const QRect propio(w->mapTo(ventana, QPoint(0, 0)), w->size());
    if (!ventana->rect().contains(propio))
        return QStringLiteral("fuera de su ventana (%1,%2 %3×%4)").arg(propio.x()).arg(propio.y()).arg(propio.width()).arg(propio.height());
    for (const QWidget* p = w->parentWidget(); p && p != ventana; p = p->parentWidget()) {
        // Only the viewport of a scroll area counts as clipping; other ancestors are passed over.
        const auto* area = p->parentWidget() ? qobject_cast<const QAbstractScrollArea*>(p->parentWidget()) : nullptr;
        if (!area || area->viewport() != p)
            continue;
        const QRect vista(p->mapTo(ventana, QPoint(0, 0)), p->size());
        if (!vista.contains(propio))
            return QStringLiteral("fuera de la vista de %1, hay que desplazarla").arg(area->objectName());
    }
    // childAt gives the deepest widget at that point, so a child of w also counts as w being seen.
    const QWidget* encima = ventana->childAt(ventana->mapFromGlobal(w->mapToGlobal(w->rect().center())));
    if (encima && encima != w && !w->isAncestorOf(encima))
        return QStringLiteral("tapado por %1").arg(QString::fromLatin1(encima->metaObject()->className()) + QLatin1Char('#') + encima->objectName());
    return {};
}

} // namespace pruebas
