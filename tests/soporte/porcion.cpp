#include "porcion.h"

#include <QByteArray>
#include <QList>
#include <QTest>
#include <algorithm>
#include <numeric>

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

QList<bool> pruebas::enPorcionPorPesos(const QList<double>& pesos)
{
    static const Porcion porcion = leerPorcion();
    QList<int> orden(pesos.size());
    std::iota(orden.begin(), orden.end(), 0);
    // Ties keep the rows' order, so every share deals them alike.
    std::stable_sort(orden.begin(), orden.end(), [&](int a, int b) { return pesos[a] > pesos[b]; });
    QList<double> cargas(porcion.total, 0.0);
    QList<bool> mias(pesos.size(), false);
    for (int fila : std::as_const(orden)) {
        const auto menor = std::min_element(cargas.begin(), cargas.end());
        *menor += pesos[fila];
        mias[fila] = menor - cargas.begin() == porcion.indice;
    }
    return mias;
}

bool pruebas::funcionEnPorcion()
{
    static const Porcion porcion = leerPorcion();
    const char* nombre = QTest::currentTestFunction();
    if (!nombre)
        return true;
    // FNV-1a: the same share for the same name in every run and on every machine.
    quint32 h = 2166136261u;
    for (const char* c = nombre; *c; ++c)
        h = (h ^ static_cast<unsigned char>(*c)) * 16777619u;
    return static_cast<int>(h % static_cast<quint32>(porcion.total)) == porcion.indice;
}
