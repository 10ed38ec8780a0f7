/*
 * Stacks three layers: the navigator at the bottom, an optional layer over it and the messenger on
 * top. empezar replaces the navigator and ponerEncima the layer; both restore this order
 * afterwards. No layout sizes them, so resizeEvent passes the new rectangle to the lower two.
 */
#include "widgets/marco.h"

#include <QResizeEvent>

#include "entorno.h"
#include "widgets/mensajero.h"
#include "widgets/navegador.h"

Marco::Marco(QWidget* padre) : QWidget(padre)
{
    setObjectName(QStringLiteral("marco"));
    entorno_ = new Entorno(this);
    mensajero_ = new Mensajero(this);
}

Navegador* Marco::navegador() const { return navegador_; }

Navegador* Marco::empezar(Pagina* inicio)
{
    if (navegador_) {
        navegador_->hide();
        navegador_->deleteLater();
    }
    mensajero_->quitar();
    navegador_ = new Navegador(this);
    navegador_->setGeometry(rect());
    navegador_->meter(inicio);
    navegador_->show();
    // A new child starts above its siblings, so it is sent under them.
    navegador_->lower();
    if (encima_)
        encima_->raise();
    mensajero_->raise();
    return navegador_;
}

void Marco::ponerEncima(QWidget* capa)
{
    if (encima_ == capa)
        return;
    if (encima_) {
        encima_->hide();
        encima_->deleteLater();
    }
    encima_ = capa;
    if (!capa)
        return;
    // setParent hides the widget, so show() has to come after it; the frame now owns the layer.
    capa->setParent(this);
    capa->setGeometry(rect());
    capa->show();
    capa->raise();
    mensajero_->raise();
    capa->setFocus();
}

void Marco::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (navegador_)
        navegador_->setGeometry(rect());
    if (encima_)
        encima_->setGeometry(rect());
}
