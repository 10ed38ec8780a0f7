// Arbitrary bytes as the JSON payload of a notice.
#include "comprobar.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano)
{
    const Json j = json::leer(QByteArray::fromRawData(reinterpret_cast<const char*>(datos),
                                                      static_cast<qsizetype>(tamano)));
    if (!j.is_object())
        return 0;
    comprobarDestino(Destino::deAviso(j));
    return 0;
}
