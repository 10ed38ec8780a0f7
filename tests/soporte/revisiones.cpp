/*
 * Joins the fault lists of the separate checks into one for a page or a dialog, empty when none of
 * them found anything.
 */
#include "revisiones.h"

#include <QDialog>

#include "aspecto_botones.h"
#include "revision_flotante.h"

namespace pruebas {

QStringList revisarPagina(QWidget* raiz)
{
    return camposSinEtiqueta(raiz) + desplegablesCortos(raiz) + envueltosCortos(raiz) + camposDesmedidos(raiz) + finalesTapados(raiz);
}

QStringList revisarDialogo(QDialog* dialogo)
{
    QStringList mal = camposSinEtiqueta(dialogo) + dialogoMalDispuesto(dialogo) + hojaQueTapa(dialogo) + desplegablesCortos(dialogo) + envueltosCortos(dialogo)
        + camposDesmedidos(dialogo) + titulosDesiguales(dialogo);
    // These entries get their kind of fault put in front before they join the rest.
    for (const QString& b : iconosSinContraste(dialogo))
        mal << QStringLiteral("icono que no resalta: ") + b;
    return mal;
}

} // namespace pruebas
