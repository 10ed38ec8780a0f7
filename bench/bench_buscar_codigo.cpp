// Target (Release build): one find query over a 100,000-line file (every line split and compared
// without capitals) under 50 ms, with few hits and with a hit on every line.

#include "pantallas/codigo/archivo_busqueda.h"

#include <QString>
#include <benchmark/benchmark.h>

namespace {

QString archivoLargo()
{
    QString s;
    s.reserve(100000 * 48);
    for (int i = 0; i < 100000; ++i)
        s += QStringLiteral("    $total += $linea->precio * 1.21; // fila %1\n").arg(i);
    return s;
}

void buscarEnCienMilLineas(benchmark::State& estado, const char* consulta)
{
    const QString texto = archivoLargo();
    const QString q = QString::fromUtf8(consulta);
    std::size_t marcas = 0;
    for (auto _ : estado) {
        const std::vector<int> r = archivo::lineasConTexto(texto, q);
        marcas = r.size();
        benchmark::DoNotOptimize(r.data());
    }
    estado.counters["marcas"] = double(marcas);
}

} // namespace

BENCHMARK_CAPTURE(buscarEnCienMilLineas, pocas, "FILA 99999")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(buscarEnCienMilLineas, todas, "  PRECIO ")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
