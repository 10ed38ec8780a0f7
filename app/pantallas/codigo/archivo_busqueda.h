#pragma once
// The file page's decisions about lines, apart from its widgets: what a search marks, where a go-to
// lands, how the marks are stepped through and where the viewer scrolls.

#include <QString>
#include <optional>
#include <vector>

namespace archivo {

// 0-based numbers, ascending, of the lines (split at "\n") that contain the query trimmed, in any
// mix of capitals; a line counts once. An empty query marks nothing.
std::vector<int> lineasConTexto(const QString& texto, const QString& consulta);

// The 0-based line a page opened "at a place" shows: `linea` (1-based) when it is given and above 0,
// else the first line containing `buscado` with the same capitals; none when it falls outside.
std::optional<int> lineaDestino(const QString& texto, std::optional<int> linea, const QString& buscado);

// The current mark after a step of -1, 0 or +1 among `total` marks, wrapping both ways.
int pasoMarca(int actual, int paso, int total);

// The viewer's scroll offset that leaves a line about 120 px below the top, within 0..maximo.
int desplazamientoLinea(int linea, int maximo);

// The counter of the find bar: "0" without marks, else "3/7".
QString contadorMarcas(int actual, int total);

} // namespace archivo
