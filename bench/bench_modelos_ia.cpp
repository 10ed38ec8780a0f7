// The AI model map of a large platform and the live view of a busy one: one keystroke in the map's
// search over 2,000 items (filtering them and grouping the survivors into the tab's rows), and one
// frame of a room with 200 glowing agents painted offscreen.
// Targets on a developer machine (release build): a keystroke under 5 ms; a frame under 8 ms.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>
#include <cstdio>

#include "fechas.h"
#include "pantallas/asistente/ecosistema_vivo.h"
#include "pantallas/asistente/modelos_ia.h"

namespace {

const char* const kObjetivosModelosIA =
    "Objetivos: una tecla en el mapa de 2.000 elementos < 5 ms; un fotograma con 200 nodos brillando < 8 ms (build release).\n";

Json mapaBench()
{
    Json zonas = Json::array();
    for (int z = 0; z < 40; ++z)
        zonas.push_back({{"tipo", "zona"}, {"clave", "zona" + std::to_string(z)}, {"nombre", "Zona número " + std::to_string(z)}});
    Json agentes = Json::array();
    for (int i = 0; i < 2000; ++i) {
        Json a = Json::object();
        a["tipo"] = "agente";
        a["id"] = i;
        a["clave"] = "agente" + std::to_string(i);
        a["nombre"] = "Agente de atención número " + std::to_string(i);
        a["zona"] = "zona" + std::to_string(i % 45);
        a["que"] = "Contesta los mensajes y prepara el camión de reparto del cliente " + std::to_string(i % 300);
        a["usa"] = {{"proveedor", i % 3 ? "Anthropic" : "Local"}, {"modelo", i % 3 ? "claude-sonnet" : "llama"}, {"gratis", i % 3 == 0}};
        a["consumo"] = {{"llamadas", i % 50}, {"coste_usd", (i % 50) * 0.013}};
        agentes.push_back(std::move(a));
    }
    return {{"agentes", agentes}, {"zonas", zonas}};
}

void BM_TeclaMapaIA(benchmark::State& estado)
{
    const Json mapa = mapaBench();
    const Json& agentes = mapa["agentes"];
    std::vector<QString> plegados;
    for (const Json& a : agentes)
        plegados.push_back(textoBusquedaIA(a));
    // The page works the labels out once per load, as it does the folded texts.
    std::vector<QString> etiquetas;
    for (const Json& a : agentes)
        etiquetas.push_back(grupoAgenteIA(a, mapa["zonas"]));
    ModeloMapaIA modelo;
    int n = 0;
    for (auto _ : estado) {
        const QString busqueda = sinAcentos(QStringLiteral("camion ") + QString::number(n++ % 300));
        std::vector<int> pasan;
        for (size_t i = 0; i < agentes.size(); ++i)
            if (pasaFiltroIA(agentes[i], plegados[i], busqueda, false))
                pasan.push_back(static_cast<int>(i));
        modelo.poner(&agentes, agruparIA(pasan, etiquetas), {});
        benchmark::DoNotOptimize(modelo.rowCount());
    }
}
BENCHMARK(BM_TeclaMapaIA)->Unit(benchmark::kMicrosecond);

void BM_FotogramaVivo(benchmark::State& estado)
{
    Json agentes = Json::array();
    for (int i = 0; i < 200; ++i)
        agentes.push_back({{"id", i}, {"nombre", "Agente " + std::to_string(i)}, {"estado", i % 2 ? "trabajando" : "pensando"},
                           {"coordinador", i % 20 == 0}, {"cola", i % 4}});
    SalaVivo sala(nullptr, {{"clave", "z"}, {"nombre", "Zona grande"}, {"agentes", agentes}}, true);
    sala.resize(1200, sala.heightForWidth(1200));
    QPixmap lienzo(sala.size());
    for (auto _ : estado) {
        lienzo.fill(Qt::transparent);
        sala.render(&lienzo);
        benchmark::DoNotOptimize(lienzo.cacheKey());
    }
}
BENCHMARK(BM_FotogramaVivo)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::fputs(kObjetivosModelosIA, stdout);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
