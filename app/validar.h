#pragma once
// The shape of a server answer, checked where a call picks its part: a part that is missing or of
// another type is a broken answer (an ApiError with the generic message), never a crash in a screen.
//
//   const Json r = co_await api.get(ruta);
//   co_return validar::mapa(r, "peticion");

#include <QString>
#include <optional>
#include <string_view>

#include "json.h"

namespace validar {

// Fails with the broken-answer ApiError; the answer travels with it when it is an object.
[[noreturn]] void rota(const Json& r);
// The object under `clave`.
Json mapa(const Json& r, std::string_view clave);
// The list under `clave`, every element an object.
Json listaDeMapas(const Json& r, std::string_view clave);
// The whole number under `clave` of `m`, a part of the answer `r`.
qint64 entero(const Json& m, std::string_view clave, const Json& r);
// The whole number under `clave`; none when it is null or missing.
std::optional<qint64> enteroO(const Json& r, std::string_view clave);
// The text under `clave`; none when it is null or missing.
std::optional<QString> textoO(const Json& r, std::string_view clave);
// The value under `clave`, of any type but null.
Json presente(const Json& r, std::string_view clave);

} // namespace validar
