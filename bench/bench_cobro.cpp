// Reading a typed euro amount, as the charge and instalment forms do on every save: typical texts
// ("1.234,56 €", "12,5", "40") and a long pasted one (a 2,000-character run of digits and thousands
// dots, and the same with junk that does not read).
// Targets on a developer machine (release build): a typical text under 2 µs; a long one under 200 µs.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QString>
#include <cstdio>

#include "formato.h"

namespace {

const char* const kObjetivosCobro = "Objetivos: importe típico < 2 µs; texto largo < 200 µs (build release).\n";

void tipicos(benchmark::State& estado)
{
    const QString textos[] = {QStringLiteral("1.234,56 €"), QStringLiteral("12,5"), QStringLiteral("40"),
                              QStringLiteral("1 000 €"), QStringLiteral("0,99"), QStringLiteral("1,234.56")};
    std::size_t i = 0;
    for (auto _ : estado) {
        benchmark::DoNotOptimize(numeroDe(textos[i % std::size(textos)]));
        ++i;
    }
}
BENCHMARK(tipicos);

QString largoCobro(bool roto)
{
    QString t = QStringLiteral("1");
    while (t.size() < 2000)
        t += QStringLiteral(".000");
    t += roto ? QStringLiteral(",5x €") : QStringLiteral(",50 €");
    return t;
}

void largo(benchmark::State& estado)
{
    const QString texto = largoCobro(estado.range(0) != 0);
    for (auto _ : estado)
        benchmark::DoNotOptimize(numeroDe(texto));
}
BENCHMARK(largo)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::fputs(kObjetivosCobro, stdout);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
