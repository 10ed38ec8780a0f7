// A busy agenda of 2,000 entries over two weeks: grouping them by local day in one pass, and the
// same with the answer's text read first.
// Targets on a developer machine (release build): grouping under 10 ms; reading and grouping under
// 25 ms.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdio>
#include <string>

#include "json.h"
#include "pantallas/negocio/agenda.h"

namespace {

// Only printed before the results for comparison; nothing checks the times against it.
const char* const kObjetivosAgenda = "Objetivos: agrupar < 10 ms; leer y agrupar < 25 ms (build release).\n";

// The same entries on each run, since every field derives from `i`: 250 of each type, every third
// without text, every thirteenth for the whole day.
Json entradas2000()
{
    static const char* const tipos[] = {"reserva", "reunion", "campana", "redes", "cierre", "promocion", "renovacion", "pago"};
    Json items = Json::array();
    for (int i = 0; i < 2000; ++i) {
        Json e = Json::object();
        const int dia = 1 + (i * 7) % 14;
        // 37 shares no factor with 1440, so the starts pass through every minute of the day before
        // repeating, and not in time order: entry 38 is at 23:26, entry 39 at 00:03.
        const int minutos = (i * 37) % (24 * 60);
        char inicio[40];
        std::snprintf(inicio, sizeof inicio, "2026-03-%02dT%02d:%02d:00Z", dia + 14, minutos / 60, minutos % 60);
        e["tipo"] = tipos[i % 8];
        e["titulo"] = "Entrada número " + std::to_string(i);
        e["inicio"] = inicio;
        e["todo_el_dia"] = i % 13 == 0;
        e["texto"] = i % 3 == 0 ? "" : "Detalle de la entrada";
        e["servicio_id"] = i % 5 == 0 ? Json(100 + i % 7) : Json();
        items.push_back(std::move(e));
    }
    return items;
}

void BM_AgruparAgenda(benchmark::State& estado)
{
    // Built outside the loop, so only the grouping and the release of its result are timed.
    const Json items = entradas2000();
    for (auto _ : estado) {
        QList<DiaAgenda> dias = agruparAgenda(items);
        benchmark::DoNotOptimize(dias);
    }
}
BENCHMARK(BM_AgruparAgenda)->Unit(benchmark::kMillisecond);

void BM_LeerYAgruparAgenda(benchmark::State& estado)
{
    const QByteArray texto = QByteArray::fromStdString(Json{{"ok", true}, {"items", entradas2000()}}.dump());
    for (auto _ : estado) {
        // Kept in a variable so that the entries outlive the call that groups them; reading and
        // freeing the tree count in the time.
        const Json datos = json::leer(texto);
        QList<DiaAgenda> dias = agruparAgenda(json::en(datos, "items"));
        benchmark::DoNotOptimize(dias);
    }
}
BENCHMARK(BM_LeerYAgruparAgenda)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Set before anything asks for local time: the entries are in UTC and the zone decides their
    // day. In Madrid's winter time 23:30Z already belongs to the next day.
    qputenv("TZ", "Europe/Madrid");
    QCoreApplication app(argc, argv);
    std::fputs(kObjetivosAgenda, stdout);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
