#include "porcion.h"

#include <QByteArray>
#include <QList>

namespace {

struct Porcion {
    int indice = 0; // 0-based
    int total = 1;
};

Porcion leerPorcion()
{
    // "i/N" with 1 ≤ i ≤ N; anything else walks every row rather than none.
    const QList<QByteArray> partes = qgetenv("KORVELA_PORCION").split('/');
    if (partes.size() != 2)
        return {};
    bool bienI = false;
    bool bienN = false;
    const int i = partes[0].toInt(&bienI);
    const int n = partes[1].toInt(&bienN);
    if (!bienI || !bienN || n < 1 || i < 1 || i > n)
        return {};
    return {i - 1, n};
}

} // namespace

bool pruebas::enPorcion()
{
    static const Porcion porcion = leerPorcion();
    static int fila = 0;
    return fila++ % porcion.total == porcion.indice;
}
