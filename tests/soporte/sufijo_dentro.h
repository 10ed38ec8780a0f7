#pragma once
// Whether a one-line field shows its unit ("%", "€") inside its own border, at its end: the field and
// the unit share one bordered frame, the unit whole inside that frame's border, after the field, on
// its line and wide enough for its text. Gives what is wrong, or an empty text.

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QString>

namespace pruebas {

inline QString sufijoDentro(const QLineEdit* campo, const QString& unidad)
{
    if (!campo)
        return QStringLiteral("no field");
    const auto* marco = qobject_cast<const QFrame*>(campo->parentWidget());
    if (!marco || marco->property("clase").toString() != QLatin1String("campo"))
        return QStringLiteral("the field has no bordered frame of its own around its unit");
    const QLabel* sufijo = nullptr;
    for (const QLabel* l : marco->findChildren<const QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (l->text() == unidad && l->isVisible())
            sufijo = l;
    if (!sufijo)
        return QStringLiteral("no «%1» inside the field's border").arg(unidad);
    // The border is one or two pixels wide: the unit stands clear of it.
    const QRect dentro = marco->rect().adjusted(2, 2, -2, -2);
    const QRect g(sufijo->pos(), sufijo->size());
    if (!dentro.contains(g))
        return QStringLiteral("«%1» spills over the field's border (%2,%3 %4×%5 in %6×%7)")
            .arg(unidad)
            .arg(g.x())
            .arg(g.y())
            .arg(g.width())
            .arg(g.height())
            .arg(marco->width())
            .arg(marco->height());
    if (g.left() < campo->x() + campo->width() - 1)
        return QStringLiteral("«%1» is not at the field's end").arg(unidad);
    const int medio = campo->y() + campo->height() / 2;
    if (g.top() > medio || g.bottom() < medio)
        return QStringLiteral("«%1» is not on the field's line").arg(unidad);
    if (g.width() < sufijo->fontMetrics().horizontalAdvance(unidad))
        return QStringLiteral("«%1» is cut").arg(unidad);
    // The border wraps the field closely (a border and a pixel of padding each side), whatever stands
    // beside it in its row.
    if (marco->height() > campo->height() + 4)
        return QStringLiteral("the field's border is %1 px tall around a %2 px field").arg(marco->height()).arg(campo->height());
    return {};
}

} // namespace pruebas
