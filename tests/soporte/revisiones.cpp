#include "revisiones.h"

#include <QDialog>

namespace pruebas {

QStringList revisarPagina(QWidget* raiz)
{
    return camposSinEtiqueta(raiz);
}

QStringList revisarDialogo(QDialog* dialogo)
{
    return camposSinEtiqueta(dialogo) + dialogoMalDispuesto(dialogo) + hojaQueTapa(dialogo);
}

} // namespace pruebas
