/*
 * Builds a parentless box whose column holds a new label and, under it, the given control, which
 * moves into the box. Both names derive from the control's object name, so that must be set before
 * the call.
 */
#include "widgets/etiqueta_encima.h"

#include <QVBoxLayout>

#include "tema.h"
#include "widgets/campos.h"
#include "widgets/texto.h"

QWidget* conEtiquetaEncima(QWidget* control, const QString& etiqueta, bool traducir)
{
    auto* caja = new QWidget;
    caja->setObjectName(control->objectName() + QStringLiteral("-caja"));
    auto* columna = new QVBoxLayout(caja);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(4);
    auto* rotulo = new Texto(etiqueta, caja, traducir);
    rotulo->setWordWrap(true);
    rotulo->setObjectName(QStringLiteral("etiqueta-") + control->objectName());
    ponerClase(rotulo, "pequeno");
    columna->addWidget(rotulo);
    columna->addWidget(control);
    ponerEtiqueta(control, rotulo);
    return caja;
}
