// Arbitrary bytes as a link opened from outside.
#include "comprobar.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano)
{
    const QString enlace = QString::fromUtf8(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(tamano));
    const std::optional<Destino> d = Destino::de(enlace);
    if (d)
        comprobarDestino(*d);
    return 0;
}
