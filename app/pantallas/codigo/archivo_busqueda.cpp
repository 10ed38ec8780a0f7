/*
 * Pure functions over strings and numbers that keep no state: the text goes in whole, and the line
 * numbers that come out count from 0.
 */
#include "pantallas/codigo/archivo_busqueda.h"

#include <QStringView>
#include <algorithm>
#include <cmath>

#include "widgets/estilo_codigo.h"

namespace archivo {

std::vector<int> lineasConTexto(const QString& texto, const QString& consulta)
{
    std::vector<int> r;
    const QString buscada = consulta.trimmed().toLower();
    if (buscada.isEmpty())
        return r;
    int n = 0;
    // Lines are compared in place: a 100,000-line file is not copied line by line.
    for (const QStringView linea : QStringView(texto).tokenize(u'\n')) {
        if (linea.contains(buscada, Qt::CaseInsensitive))
            r.push_back(n);
        ++n;
    }
    return r;
}

std::optional<int> lineaDestino(const QString& texto, std::optional<int> linea, const QString& buscado)
{
    const qsizetype lineas = texto.count(u'\n') + 1;
    int destino = linea.value_or(0) - 1;
    if (destino < 0 && !buscado.isEmpty()) {
        int n = 0;
        for (const QStringView l : QStringView(texto).tokenize(u'\n')) {
            if (l.contains(buscado, Qt::CaseSensitive))
                return n;
            ++n;
        }
        return std::nullopt;
    }
    if (destino < 0 || destino >= lineas)
        return std::nullopt;
    return destino;
}

int pasoMarca(int actual, int paso, int total)
{
    if (total <= 0)
        return 0;
    // The remainder keeps the sign of its left side in C++, hence the second step: from 0 with -1
    // among 7, -1 % 7 is -1, plus 7 is 6.
    return ((actual + paso) % total + total) % total;
}

int desplazamientoLinea(int linea, int maximo)
{
    const double y = linea * EstiloCodigo::altoFila - 120;
    return std::clamp(int(std::lround(y)), 0, std::max(0, maximo));
}

QString contadorMarcas(int actual, int total)
{
    return total == 0 ? QStringLiteral("0") : QStringLiteral("%1/%2").arg(actual + 1).arg(total);
}

} // namespace archivo
