#include "revisiones.h"

#include <QDialog>

namespace pruebas {

QStringList revisarPagina(QWidget* raiz)
{
    return camposSinEtiqueta(raiz) + desplegablesCortos(raiz);
}

QStringList revisarDialogo(QDialog* dialogo)
{
    return camposSinEtiqueta(dialogo) + dialogoMalDispuesto(dialogo) + hojaQueTapa(dialogo) + desplegablesCortos(dialogo);
}

} // namespace pruebas
