#pragma once
// Server data stays JSON: ordered_json keeps the server's key order and tells 1 from 1.0.
// Screens read keys only through these helpers, so a missing key or a wrong type never throws.

#include <QString>
#include <QStringList>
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

// A whole number: integers, or decimals without fraction. Anything else is none.
inline std::optional<qint64> entero(const Json& v)
{
    if (v.is_number_integer())
        return v.get<qint64>();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (d == static_cast<double>(static_cast<qint64>(d)))
            return static_cast<qint64>(d);
    }
    return std::nullopt;
}
inline std::optional<qint64> entero(const Json& m, std::string_view clave) { return entero(en(m, clave)); }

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

// Parse without throwing: a broken text gives a discarded value.
inline Json leer(const QByteArray& bytes)
{
    return Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
}

inline QByteArray escribir(const Json& v)
{
    const std::string t = v.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(t.data(), static_cast<qsizetype>(t.size()));
}

} // namespace json
