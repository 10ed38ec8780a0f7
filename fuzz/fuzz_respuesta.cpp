// Arbitrary bytes as the body of a server answer: read as the server client reads it, then through
// the helpers with which screens read keys.
#include "comprobar.h"
#include "respuesta.h"

#include <cstddef>
#include <cstdint>

namespace {

// Every helper on every value, down to the deepest level that reads.
void recorrer(const Json& v, int hondo)
{
    exigir(hondo <= json::kProfundidadMaxima);
    (void)json::comoTexto(v);
    (void)json::numero(v);
    (void)json::truncado(v);
    if (const auto n = json::entero(v))
        exigir(json::numero(v) && static_cast<double>(*n) == *json::numero(v));
    if (v.is_object()) {
        for (const auto& [clave, valor] : v.items()) {
            (void)json::texto(v, clave);
            (void)json::textoSi(v, clave);
            (void)json::verdad(v, clave);
            (void)json::esFalso(v, clave);
            exigir(json::lista(v, clave).is_array());
            exigir(json::mapa(v, clave).is_object());
            recorrer(valor, hondo + 1);
        }
    } else if (v.is_array()) {
        for (const Json& e : v)
            recorrer(e, hondo + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano)
{
    const QByteArray cuerpo = QByteArray::fromRawData(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(tamano));
    const Json j = json::leer(cuerpo);
    const std::optional<Json> mapa = respuestas::leer(cuerpo);
    exigir(mapa.has_value() == j.is_object());
    if (j.is_discarded())
        return 0;
    recorrer(j, 0);
    // What reads is written and read again to the same text: offline copies and the outbox rely on it.
    const QByteArray escrito = json::escribir(j);
    exigir(json::escribir(json::leer(escrito)) == escrito);
    if (mapa) {
        for (int estado : {200, 401, 403, 404, 413, 422, 429, 500, 503})
            exigir(!respuestas::mensajeDe(*mapa, estado).trimmed().isEmpty());
    }
    return 0;
}
