#pragma once
// Small pieces shared by the pages of this area.

#include <QLayout>
#include <QWidget>

// Takes a built body out of its layout; it goes on the next turn, since the control that asked for a
// rebuild may be inside it.
inline void retirarDe(QLayout* capas, QWidget* viejo)
{
    if (!viejo)
        return;
    capas->removeWidget(viejo);
    viejo->hide();
    viejo->deleteLater();
}
