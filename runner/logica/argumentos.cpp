/*
 * Looks for the background switch and turns UTF-16 arguments into UTF-8. The raw-line searches
 * match any substring, so "--en-segundo-plano2" counts, while the search over split arguments
 * compares whole elements and refuses it. argumentosDeEntrada passes each element after the first
 * through utf16AUtf8 and replaces a failure with an empty text.
 */
#include "argumentos.h"

#include <algorithm>

namespace korvela::runner {

bool lineaPideSegundoPlano(std::wstring_view lineaCruda)
{
    return lineaCruda.find(kSegundoPlanoW) != std::wstring_view::npos;
}

bool lineaPideSegundoPlano(std::string_view lineaCruda)
{
    return lineaCruda.find(kSegundoPlano) != std::string_view::npos;
}

bool argumentosPidenSegundoPlano(const std::vector<std::string>& argumentos)
{
    return std::find(argumentos.begin(), argumentos.end(), kSegundoPlano) != argumentos.end();
}

std::optional<std::string> utf16AUtf8(std::u16string_view texto)
{
    // The cut comes before decoding, so a high surrogate left as the last unit has no partner and
    // the result is nothing.
    texto = texto.substr(0, kMaxUnidadesArgumento);
    std::string salida;
    salida.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size(); ++i) {
        char32_t c = texto[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= texto.size() || texto[i + 1] < 0xDC00 || texto[i + 1] > 0xDFFF)
                return std::nullopt;
            // Each half carries ten bits: D83D DE00 gives 10000 + F400 + 200 = 1F600 in
            // hexadecimal, written below as F0 9F 98 80. The extra step of i skips the low half.
            c = 0x10000 + ((c - 0xD800) << 10) + (texto[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return std::nullopt;
        }
        if (c < 0x80) {
            salida += static_cast<char>(c);
        } else if (c < 0x800) {
            salida += static_cast<char>(0xC0 | (c >> 6));
            salida += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            salida += static_cast<char>(0xE0 | (c >> 12));
            salida += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            salida += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            salida += static_cast<char>(0xF0 | (c >> 18));
            salida += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            salida += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            salida += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return salida;
}

std::vector<std::string> argumentosDeEntrada(const std::vector<std::u16string>& elementos)
{
    std::vector<std::string> salida;
    for (std::size_t i = 1; i < elementos.size(); ++i)
        salida.push_back(utf16AUtf8(elementos[i]).value_or(std::string{}));
    return salida;
}

} // namespace korvela::runner
