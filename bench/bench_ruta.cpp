// The visit route and the prospecting map: ordering 8, 40, 100 and 300 stops (nearest neighbour
// and 2-opt over a distance table), the directions links of 100 stops, and one paint of the map with
// 200 pins over a full view of tiles already decoded in memory.
// Targets on a developer machine (release build): 40 stops under 1 ms; 300 stops under 50 ms; the
// map's paint under 8 ms.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QRandomGenerator>
#include <cmath>
#include <cstdio>

#include "json.h"
#include "pantallas/equipo/mapa.h"
#include "pantallas/equipo/ruta.h"

namespace {

const char* const kObjetivosRuta = "Objetivos: ordenar 40 paradas < 1 ms; 300 < 50 ms; pintar el mapa con 200 chinchetas < 8 ms (build release).\n";

constexpr double kLatRuta = 41.93012;
constexpr double kLngRuta = 2.25486;

QList<equipo::PuntoRuta> puntosAlAzar(int n)
{
    QRandomGenerator azar(8110);
    QList<equipo::PuntoRuta> p;
    for (int i = 0; i < n; ++i)
        p.append({kLatRuta + (azar.generateDouble() - 0.5) * 0.05, kLngRuta + (azar.generateDouble() - 0.5) * 0.07});
    return p;
}

void BM_OrdenarRuta(benchmark::State& estado)
{
    const QList<equipo::PuntoRuta> puntos = puntosAlAzar(static_cast<int>(estado.range(0)));
    for (auto _ : estado) {
        QList<int> orden = equipo::ordenarRuta({kLatRuta, kLngRuta}, puntos);
        benchmark::DoNotOptimize(orden);
    }
}
BENCHMARK(BM_OrdenarRuta)->Arg(8)->Arg(40)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_EnlacesRuta(benchmark::State& estado)
{
    QList<Json> paradas;
    for (const equipo::PuntoRuta& p : puntosAlAzar(100))
        paradas.append(Json{{"lat", p.lat}, {"lng", p.lng}});
    for (auto _ : estado) {
        QStringList enlaces = equipo::enlacesRuta({kLatRuta, kLngRuta}, paradas, false);
        benchmark::DoNotOptimize(enlaces);
    }
}
BENCHMARK(BM_EnlacesRuta)->Unit(benchmark::kMicrosecond);

void BM_PintarMapa(benchmark::State& estado)
{
    // Tiles by an address no one serves: every one is put in memory first.
    qputenv("KORVELA_TESELAS", "bench://{z}/{x}/{y}.png");
    const QSize tam(1280, 800);
    const int z = equipo::MapaLeads::kZoomInicial;
    const QPointF m = equipo::mundoDe(kLatRuta, kLngRuta, z);
    QImage tesela(256, 256, QImage::Format_ARGB32_Premultiplied);
    tesela.fill(QColor(0xF2, 0xEF, 0xE9));
    for (int y = static_cast<int>(std::floor((m.y() - tam.height() / 2.0) / 256)); y * 256 < m.y() + tam.height() / 2.0; ++y)
        for (int x = static_cast<int>(std::floor((m.x() - tam.width() / 2.0) / 256)); x * 256 < m.x() + tam.width() / 2.0; ++x)
            equipo::guardarTeselaEnMemoria(z, x, y, tesela);
    Json leads = Json::array();
    int i = 0;
    for (const equipo::PuntoRuta& p : puntosAlAzar(200)) {
        Json l = Json{{"nombre", "Negocio"}, {"lat", kLatRuta + (p.lat - kLatRuta) * 0.2}, {"lng", kLngRuta + (p.lng - kLngRuta) * 0.2}};
        if (i % 3 == 0)
            l["web"] = "negocio.es";
        if (i % 5 == 0)
            l["contactado"] = "2026-11-20";
        leads.push_back(std::move(l));
        ++i;
    }
    equipo::MapaLeads mapa({kLatRuta, kLngRuta}, leads, {});
    mapa.resize(tam);
    QImage lienzo(tam, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : estado) {
        mapa.render(&lienzo);
        benchmark::DoNotOptimize(lienzo.constBits());
    }
}
BENCHMARK(BM_PintarMapa)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::fputs(kObjetivosRuta, stdout);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
