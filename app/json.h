#pragma once
// Server data stays JSON: ordered_json keeps the server's key order and tells 1 from 1.0.
// Screens read keys only through these helpers, so a missing key or a wrong type never throws.

#include <QString>
#include <QStringList>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

using Json = nlohmann::ordered_json;

namespace json {

inline std::string s(const QString& t) { return t.toStdString(); }
inline QString q(const std::string& t) { return QString::fromStdString(t); }

// The value under a key, or null when the map is not an object or lacks the key.
inline const Json& en(const Json& m, std::string_view clave)
{
    static const Json nulo;
    if (!m.is_object())
        return nulo;
    auto it = m.find(clave);
    return it == m.end() ? nulo : *it;
}

// Any value as text: strings as they are, numbers and booleans as JSON writes them, null as empty.
inline QString comoTexto(const Json& v)
{
    if (v.is_null())
        return {};
    if (v.is_string())
        return q(v.get_ref<const std::string&>());
    return q(v.dump());
}

inline QString texto(const Json& m, std::string_view clave) { return comoTexto(en(m, clave)); }

// Text only when the value really is a string; none otherwise.
inline std::optional<QString> textoSi(const Json& m, std::string_view clave)
{
    const Json& v = en(m, clave);
    if (!v.is_string())
        return std::nullopt;
    return q(v.get_ref<const std::string&>());
}

// "Exactly true": only the JSON value true counts.
inline bool verdad(const Json& m, std::string_view clave) { return en(m, clave).is_boolean() && en(m, clave).get<bool>(); }
inline bool esFalso(const Json& m, std::string_view clave) { return en(m, clave).is_boolean() && !en(m, clave).get<bool>(); }

// A whole number: integers, or decimals without fraction, within the range of qint64. Anything else
// (1e300, 2^64 - 1, text) is none.
inline std::optional<qint64> entero(const Json& v)
{
    if (v.is_number_unsigned()) {
        const std::uint64_t u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return static_cast<qint64>(u);
    }
    if (v.is_number_integer())
        return v.get<qint64>();
    if (v.is_number_float()) {
        // -2^63 <= d < 2^63, written so that NaN fails too: only then is the cast defined.
        const double d = v.get<double>();
        if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
            return std::nullopt;
        const auto n = static_cast<qint64>(d);
        if (static_cast<double>(n) == d)
            return n;
    }
    return std::nullopt;
}
inline std::optional<qint64> entero(const Json& m, std::string_view clave) { return entero(en(m, clave)); }

// A record's id: a whole number above 0. The server numbers records from 1, so 0 or less is a hole
// in the data, never a record to ask for or write to.
inline std::optional<qint64> idRegistro(const Json& v)
{
    const std::optional<qint64> n = entero(v);
    if (!n || *n <= 0)
        return std::nullopt;
    return n;
}
inline std::optional<qint64> idRegistro(const Json& m, std::string_view clave) { return idRegistro(en(m, clave)); }
// The same id where it may come as its digits in text ("7", as a notification's data carries it).
inline std::optional<qint64> idRegistroOTexto(const Json& v)
{
    if (const std::optional<qint64> n = idRegistro(v))
        return n;
    if (!v.is_string())
        return std::nullopt;
    bool ok = false;
    const qint64 n = q(v.get_ref<const std::string&>()).trimmed().toLongLong(&ok);
    if (!ok || n <= 0)
        return std::nullopt;
    return n;
}

// Any number cut toward zero to a whole one (3.7 is 3); none for other types and for numbers out of
// the range of qint64, whose cast would be undefined.
inline std::optional<qint64> truncado(const Json& v)
{
    if (v.is_number_integer())
        return entero(v);
    if (!v.is_number_float())
        return std::nullopt;
    const double d = std::trunc(v.get<double>());
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
        return std::nullopt;
    return static_cast<qint64>(d);
}
inline std::optional<qint64> truncado(const Json& m, std::string_view clave) { return truncado(en(m, clave)); }

// Any number as a double; none for other types.
inline std::optional<double> numero(const Json& v)
{
    if (v.is_number())
        return v.get<double>();
    return std::nullopt;
}
inline std::optional<double> numero(const Json& m, std::string_view clave) { return numero(en(m, clave)); }

inline const Json& lista(const Json& m, std::string_view clave)
{
    static const Json vacia = Json::array();
    const Json& v = en(m, clave);
    return v.is_array() ? v : vacia;
}

inline const Json& mapa(const Json& m, std::string_view clave)
{
    static const Json vacio = Json::object();
    const Json& v = en(m, clave);
    return v.is_object() ? v : vacio;
}

// The deepest nesting of objects and lists that is read. Copying, writing and comparing a value
// recurse once per level: a hostile text a hundred thousand levels deep would overflow the stack.
inline constexpr int kProfundidadMaxima = 128;

// Whether a JSON text nests objects and lists deeper than `limite`. Brackets inside strings do not
// count; a text that is not JSON may be judged either way, since it does not parse anyway.
inline bool demasiadoHondo(const char* p, const char* fin, int limite = kProfundidadMaxima)
{
    int hondo = 0;
    bool enTexto = false;
    for (; p != fin; ++p) {
        const char c = *p;
        if (enTexto) {
            if (c == '\\') {
                if (++p == fin)
                    break;
            } else if (c == '"') {
                enTexto = false;
            }
        } else if (c == '"') {
            enTexto = true;
        } else if (c == '[' || c == '{') {
            if (++hondo > limite)
                return true;
        } else if (c == ']' || c == '}') {
            --hondo;
        }
    }
    return false;
}

// Parse without throwing: a broken text, or one nested deeper than kProfundidadMaxima, gives a
// discarded value.
inline Json leer(const QByteArray& bytes)
{
    if (demasiadoHondo(bytes.constBegin(), bytes.constEnd()))
        return Json(Json::value_t::discarded);
    return Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
}

// Compact JSON text, byte for byte what `dump(-1, ' ', false, replace)` writes, without its per-byte
// decoding of long texts (a full outbox is megabytes of message text): json.cpp.
QByteArray escribir(const Json& v);

} // namespace json
