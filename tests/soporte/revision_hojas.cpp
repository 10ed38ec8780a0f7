#include "revisiones.h"

namespace pruebas {

QStringList hojaQueTapa(QDialog*)
{
    return {};
}

} // namespace pruebas
