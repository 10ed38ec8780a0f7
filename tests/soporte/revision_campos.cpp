#include "revisiones.h"

namespace pruebas {

QStringList camposSinEtiqueta(QWidget*)
{
    return {};
}

} // namespace pruebas
