#include "revisiones.h"

namespace pruebas {

QStringList dialogoMalDispuesto(QDialog*)
{
    return {};
}

} // namespace pruebas
