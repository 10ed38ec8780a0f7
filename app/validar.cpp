/*
 * Picks one part out of a server answer and checks its type, going to `rota`, which throws, when
 * the check fails. The parts come back by value, so they outlive the answer.
 */
#include "validar.h"

#include "api.h"

namespace validar {

void rota(const Json& r)
{
    // The message is made from an empty object, so nothing the answer says reaches its text.
    throw ApiError(Api::mensajeDe(Json::object(), 200), 200, r.is_object() ? r : Json::object(), false, false);
}

Json mapa(const Json& r, std::string_view clave)
{
    const Json& v = json::en(r, clave);
    if (!v.is_object())
        rota(r);
    return v;
}

Json listaDeMapas(const Json& r, std::string_view clave)
{
    const Json& v = json::en(r, clave);
    if (!v.is_array())
        rota(r);
    // An empty list passes; [{}, 3] does not.
    for (const Json& e : v) {
        if (!e.is_object())
            rota(r);
    }
    return v;
}

qint64 entero(const Json& m, std::string_view clave, const Json& r)
{
    const auto v = json::entero(json::en(m, clave));
    if (!v)
        rota(r);
    return *v;
}

std::optional<qint64> enteroO(const Json& r, std::string_view clave)
{
    const Json& v = json::en(r, clave);
    if (v.is_null())
        return std::nullopt;
    const auto n = json::entero(v);
    if (!n)
        rota(r);
    return *n;
}

std::optional<QString> textoO(const Json& r, std::string_view clave)
{
    const Json& v = json::en(r, clave);
    if (v.is_null())
        return std::nullopt;
    if (!v.is_string())
        rota(r);
    return json::q(v.get<std::string>());
}

Json presente(const Json& r, std::string_view clave)
{
    const Json& v = json::en(r, clave);
    // 0, false and an empty text pass; just null fails.
    if (v.is_null())
        rota(r);
    return v;
}

} // namespace validar
