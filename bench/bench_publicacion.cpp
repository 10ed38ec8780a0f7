// The post picture: its paint at the card's 340 pixels, which runs on every keystroke of the phrase,
// and the 1080-pixel picture with a photo encoded as PNG, which runs when a post is shared.
// Targets on a developer machine (release build): paint under 4 ms; export with PNG under 300 ms.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

#include "pantallas/marketing/publicacion_plantilla.h"

namespace {

const char* const kObjetivosPublicacion =
    "Objetivos: pintar la plantilla a 340 px < 4 ms; exportar a 1080 px con foto y PNG < 300 ms (build release).\n";

const Json& marcaBench()
{
    static const Json m{{"color", "#B45309"}, {"nombre", "Panadería Luna, horno de leña desde 1962"}, {"telefono", "963 000 111"},
                        {"web", "https://www.panaderialuna.es"}, {"logo", "/logo.png"}};
    return m;
}

QImage logoBench()
{
    QImage logo(160, 160, QImage::Format_ARGB32_Premultiplied);
    logo.fill(QColor(250, 200, 80));
    return logo;
}

// One keystroke: the phrase grows by a letter and the card's picture is drawn again.
void pintar340(benchmark::State& estado)
{
    const QString frase = QStringLiteral("Ya huele a roscón: encárgalo antes del día 3 y recógelo sin colas");
    const QImage logo = logoBench();
    QImage destino(340, 340, QImage::Format_ARGB32_Premultiplied);
    int n = 10;
    for (auto _ : estado) {
        const PlantillaPublicacion p(frase.left(n), marcaBench(), QStringLiteral("https://korvela.es"), n % 3, QImage(), logo);
        QPainter pintor(&destino);
        p.pintar(pintor, 340);
        pintor.end();
        benchmark::DoNotOptimize(destino.constBits());
        n = n < frase.size() ? n + 1 : 10;
    }
}
BENCHMARK(pintar340)->Unit(benchmark::kMillisecond);

// Sharing: the 1080 × 1080 picture over a decoded photo, encoded as PNG.
void exportar1080(benchmark::State& estado)
{
    QImage foto(2000, 1500, QImage::Format_RGB32);
    QPainter pintor(&foto);
    QLinearGradient g(0, 0, 2000, 1500);
    g.setColorAt(0, QColor(200, 120, 40));
    g.setColorAt(1, QColor(40, 60, 120));
    pintor.fillRect(foto.rect(), g);
    pintor.end();
    const PlantillaPublicacion p(QStringLiteral("Ya huele a roscón"), marcaBench(), QStringLiteral("https://korvela.es"), 0, foto, logoBench());
    for (auto _ : estado) {
        const QByteArray png = p.png(340);
        benchmark::DoNotOptimize(png.constData());
    }
}
BENCHMARK(exportar1080)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    std::fputs(kObjetivosPublicacion, stdout);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
