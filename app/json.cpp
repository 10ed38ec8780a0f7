/*
 * Writes a JSON value as compact text, appending everything to one QByteArray. escribir creates
 * the buffer and escribirValor walks the value, calling itself for nested objects and lists,
 * passing keys and strings to escribirTexto and leaving other scalars to the library.
 * escribirTexto lets utf8Valido judge the whole string first, then copies plain runs and escapes
 * the bytes between them. Both scans take eight bytes at once while that many remain and finish
 * the tail one by one.
 */
#include "json.h"

#include <cstdint>
#include <cstring>

namespace json {

namespace {

// Eight bytes at a time: message texts are long and mostly plain.
constexpr std::uint64_t kUnos = 0x0101010101010101ULL;
// The top bit of each byte, where the tests below leave their answer. Multiplying kUnos by a byte
// value repeats that value in all eight bytes.
constexpr std::uint64_t kAltos = 0x8080808080808080ULL;

std::uint64_t ocho(const unsigned char* p)
{
    // memcpy works at any alignment, but eight bytes must be readable from p, so callers check the
    // remaining length first. Byte order is irrelevant to tests that only ask whether some byte
    // matches.
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Whether any of the eight bytes needs escaping: below 0x20, a quote or a backslash (bytes from 0x80
// never match).
bool hayQueEscapar(std::uint64_t w)
{
    // Taking 0x20 from a smaller byte sets its top bit: 0x0A gives 0xEA, while 0x41 gives 0x21. `&
    // ~w` drops bytes that had the bit already. A borrow reaches the next byte only from one that
    // matched, so the answer for the group stays right.
    const std::uint64_t menores = (w - kUnos * 0x20) & ~w & kAltos;
    // XOR turns a matching byte into 0, and 0 - 1 sets the top bit, so the same trick finds it.
    const std::uint64_t comillas = w ^ (kUnos * '"');
    const std::uint64_t barras = w ^ (kUnos * '\\');
    return (menores | ((comillas - kUnos) & ~comillas & kAltos) | ((barras - kUnos) & ~barras & kAltos)) != 0;
}

// Whether the bytes are valid UTF-8 (no overlong forms, surrogates or code points past U+10FFFF): then
// they are copied as they are; otherwise the library writes them with its replacements.
bool utf8Valido(const unsigned char* p, std::size_t n)
{
    std::size_t i = 0;
    while (i < n) {
        if (n - i >= 8 && (ocho(p + i) & kAltos) == 0) {
            i += 8;
            continue;
        }
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int resto = 0;
        // Limits for the second byte only, narrowed after four lead bytes: 0xED stops at 0x9F
        // because ED A0 80 would be the surrogate U+D800.
        unsigned char min = 0x80;
        unsigned char max = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            resto = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            resto = 2;
            if (c == 0xE0)
                min = 0xA0;
            else if (c == 0xED)
                max = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            resto = 3;
            if (c == 0xF0)
                min = 0x90;
            else if (c == 0xF4)
                max = 0x8F;
        } else {
            return false;
        }
        if (n - i <= static_cast<std::size_t>(resto))
            return false;
        if (p[i + 1] < min || p[i + 1] > max)
            return false;
        for (int k = 2; k <= resto; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                return false;
        i += static_cast<std::size_t>(resto) + 1;
    }
    return true;
}

void escribirTexto(QByteArray& out, const std::string& t)
{
    const auto* p = reinterpret_cast<const unsigned char*>(t.data());
    if (!utf8Valido(p, t.size())) {
        const std::string s = Json(t).dump(-1, ' ', false, Json::error_handler_t::replace);
        out.append(s.data(), static_cast<qsizetype>(s.size()));
        return;
    }
    static constexpr char hex[] = "0123456789abcdef";
    out.append('"');
    // Start of the run not yet copied; each escaped byte flushes the run before it and moves this
    // past itself.
    std::size_t desde = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        while (t.size() - i >= 8 && !hayQueEscapar(ocho(p + i)))
            i += 8;
        if (i >= t.size())
            break;
        const unsigned char c = p[i];
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(t.data() + desde, static_cast<qsizetype>(i - desde));
        desde = i + 1;
        switch (c) {
        case '"': out.append("\\\"", 2); break;
        case '\\': out.append("\\\\", 2); break;
        case '\b': out.append("\\b", 2); break;
        case '\f': out.append("\\f", 2); break;
        case '\n': out.append("\\n", 2); break;
        case '\r': out.append("\\r", 2); break;
        case '\t': out.append("\\t", 2); break;
        default: {
            const char u[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
            out.append(u, 6);
        }
        }
    }
    out.append(t.data() + desde, static_cast<qsizetype>(t.size() - desde));
    out.append('"');
}

void escribirValor(QByteArray& out, const Json& v)
{
    switch (v.type()) {
    case Json::value_t::object: {
        out.append('{');
        bool primero = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (!primero)
                out.append(',');
            primero = false;
            escribirTexto(out, it.key());
            out.append(':');
            escribirValor(out, it.value());
        }
        out.append('}');
        return;
    }
    case Json::value_t::array: {
        out.append('[');
        bool primero = true;
        for (const Json& e : v) {
            if (!primero)
                out.append(',');
            primero = false;
            escribirValor(out, e);
        }
        out.append(']');
        return;
    }
    case Json::value_t::string:
        escribirTexto(out, v.get_ref<const std::string&>());
        return;
    default: {
        // Numbers, booleans, null and the rest: as the library writes them.
        const std::string s = v.dump(-1, ' ', false, Json::error_handler_t::replace);
        out.append(s.data(), static_cast<qsizetype>(s.size()));
    }
    }
}

} // namespace

QByteArray escribir(const Json& v)
{
    QByteArray out;
    escribirValor(out, v);
    return out;
}

} // namespace json
