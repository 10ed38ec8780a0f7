#pragma once
// The nearest object of a kind above a widget: the widget itself, one of its direct children, or
// the same for each parent in turn. Dialogs and sheets are parented to the view that opened them,
// so they find the same services as that view.

#include <QWidget>

template <typename T>
T* buscarArriba(const QWidget* desde)
{
    for (auto* w = const_cast<QWidget*>(desde); w; w = w->parentWidget()) {
        if (auto* propio = qobject_cast<T*>(w))
            return propio;
        if (auto* hijo = w->findChild<T*>(QString(), Qt::FindDirectChildrenOnly))
            return hijo;
    }
    return nullptr;
}
