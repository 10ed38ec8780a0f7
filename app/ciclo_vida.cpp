/*
 * Turns the events of one watched view and its window into pausada and reanudada: eventFilter
 * reads the window again when it shows, hides, changes state or the view is reparented, and poner
 * emits only when the state differs.
 */
#include "ciclo_vida.h"

#include <QEvent>
#include <QWidget>

CicloVida& CicloVida::instancia()
{
    static auto* c = new CicloVida;
    return *c;
}

void CicloVida::vigilar(QWidget* vista)
{
    if (vista_)
        vista_->removeEventFilter(this);
    vista_ = vista;
    if (vista_)
        vista_->installEventFilter(this);
    seguirVentana();
    revisar();
}

void CicloVida::seguirVentana()
{
    QWidget* ventana = vista_ ? vista_->window() : nullptr;
    if (ventana == ventana_)
        return;
    // When the view is its own window, the filter belongs to vigilar; removing it here would leave
    // later reparenting unseen.
    if (ventana_ && ventana_ != vista_)
        ventana_->removeEventFilter(this);
    ventana_ = ventana;
    if (ventana_ && ventana_ != vista_)
        ventana_->installEventFilter(this);
}

void CicloVida::revisar()
{
    // Without a window the last state stands.
    if (!ventana_)
        return;
    const bool visible = ventana_->isVisible() && !ventana_->isMinimized();
    poner(visible ? Estado::Reanudada : Estado::Pausada);
}

void CicloVida::poner(Estado estado)
{
    if (estado == estado_)
        return;
    estado_ = estado;
    if (estado_ == Estado::Pausada)
        Q_EMIT pausada();
    else
        Q_EMIT reanudada();
}

bool CicloVida::eventFilter(QObject* objeto, QEvent* evento)
{
    switch (evento->type()) {
    case QEvent::ParentChange:
        if (objeto == vista_) {
            seguirVentana();
            revisar();
        }
        break;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
        if (objeto == ventana_)
            revisar();
        break;
    default:
        break;
    }
    // The filter only watches: false lets the event go on to its object.
    return false;
}
