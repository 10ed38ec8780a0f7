// The agent platform's chat after a long day: merging one read of 500 messages, half of them already
// shown, into a conversation of 10,000. The ids shown are kept in a set, so a read costs what it
// brings, not what is already on screen.
// Target on a developer machine (release build): under 2 ms per merge.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdio>

#include "pantallas/asistente/ecosistema_chat.h"

namespace {

const char* const kObjetivoEcosistema = "Objetivo: fusionar 500 mensajes (la mitad ya vistos) en 10.000 < 2 ms (build release).\n";

Json mensajeBench(qint64 id)
{
    Json m = Json::object();
    m["id"] = id;
    m["de"] = id % 3 == 0 ? "tu" : (id % 3 == 1 ? "orsen" : "agente");
    m["texto"] = "Mensaje número " + std::to_string(id) + " de la conversación con el ecosistema, con algo de texto.";
    m["fecha"] = "2026-11-24T08:02:30+01:00";
    return m;
}

void BM_FusionarChat(benchmark::State& estado)
{
    Json base = Json::array();
    for (qint64 i = 1; i <= 10000; ++i)
        base.push_back(mensajeBench(i));
    // The last 250 shown again, and 250 new ones after them.
    Json lectura = Json::array();
    for (qint64 i = 9751; i <= 10250; ++i)
        lectura.push_back(mensajeBench(i));
    for (auto _ : estado) {
        estado.PauseTiming();
        auto modelo = std::make_unique<ModeloChat>();
        modelo->fusionar(base);
        estado.ResumeTiming();
        benchmark::DoNotOptimize(modelo->fusionar(lectura));
        estado.PauseTiming();
        modelo.reset();
        estado.ResumeTiming();
    }
}
BENCHMARK(BM_FusionarChat)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::fputs(kObjetivoEcosistema, stdout);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
