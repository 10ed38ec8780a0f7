#pragma once
// A value of the window channel's method codec: null, boolean, number, text, list or map.

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace korvela::runner {

struct ValorCanal;
using ListaCanal = std::vector<ValorCanal>;
// Map keys are values too; entries keep the order in which they came.
using MapaCanal = std::vector<std::pair<ValorCanal, ValorCanal>>;

struct ValorCanal {
    std::variant<std::monostate, bool, std::int64_t, double, std::string, ListaCanal, MapaCanal> dato;

    ValorCanal() = default;
    ValorCanal(bool b) : dato(b) {}
    ValorCanal(std::int64_t n) : dato(n) {}
    ValorCanal(int n) : dato(std::int64_t{n}) {}
    ValorCanal(double d) : dato(d) {}
    ValorCanal(std::string s) : dato(std::move(s)) {}
    ValorCanal(const char* s) : dato(std::string(s)) {}
    ValorCanal(ListaCanal l) : dato(std::move(l)) {}
    ValorCanal(MapaCanal m) : dato(std::move(m)) {}

    bool nulo() const { return std::holds_alternative<std::monostate>(dato); }
    const bool* booleano() const { return std::get_if<bool>(&dato); }
    const std::string* texto() const { return std::get_if<std::string>(&dato); }
    const ListaCanal* lista() const { return std::get_if<ListaCanal>(&dato); }
    const MapaCanal* mapa() const { return std::get_if<MapaCanal>(&dato); }
};

} // namespace korvela::runner
