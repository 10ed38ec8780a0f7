#pragma once
// Whether a text field ends in its dictation button inside its own border: the field and the button
// share one bordered frame, the button at the field's end and whole inside that frame. Gives what is
// wrong, or an empty text.

#include <QFrame>
#include <QString>
#include <QWidget>

#include "tema.h"
#include "widgets/botones.h"

namespace pruebas {

inline QString dictadoDentro(const QWidget* campo)
{
    if (!campo)
        return QStringLiteral("no field");
    const auto* marco = qobject_cast<const QFrame*>(campo->parentWidget());
    if (!marco || marco->property("clase").toString() != QLatin1String("campo"))
        return QStringLiteral("the field has no bordered frame of its own around its dictation button");
    const auto* boton = marco->findChild<const BotonDictar*>(QString(), Qt::FindDirectChildrenOnly);
    if (!boton)
        return QStringLiteral("no dictation button inside the field's border");
    if (!marco->rect().contains(QRect(boton->pos(), boton->size())))
        return QStringLiteral("the dictation button spills over the field's border");
    if (boton->x() < campo->x() + campo->width() - 1)
        return QStringLiteral("the dictation button is not at the field's end");
    return {};
}

} // namespace pruebas
