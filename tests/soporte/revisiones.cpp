#include "revisiones.h"

#include <QDialog>

namespace pruebas {

QStringList revisarPagina(QWidget* raiz)
{
    return camposSinEtiqueta(raiz) + textosCortados(raiz) + camposDesmedidos(raiz);
}

QStringList revisarDialogo(QDialog* dialogo)
{
    return camposSinEtiqueta(dialogo) + dialogoMalDispuesto(dialogo) + hojaQueTapa(dialogo) + textosCortados(dialogo)
        + camposDesmedidos(dialogo);
}

} // namespace pruebas
