// One keystroke in the catalogue's search: every plan and pack of a large catalogue (1,000 of them)
// checked against the search text, folded without accents, as the screen does before it shows and
// hides the cards.
// Target on a developer machine (release build): under 5 ms per keystroke.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdio>

#include "pantallas/pagos/catalogo.h"

namespace {

const char* const kObjetivosCatalogo = "Objetivo: una pulsación sobre 1.000 planes y packs < 5 ms (build release).\n";

QStringList textosCatalogo()
{
    QStringList r;
    for (int i = 0; i < 1000; ++i) {
        Json p = Json::object();
        p["nombre"] = "Diseño web número " + std::to_string(i) + " para tiendas y hostelería";
        p["descripcion"] = "Página con reservas, carta digital, pagos con tarjeta y Bizum, y posicionamiento en Google";
        p["incluye"] = Json::array({"Dominio y correo", "Cinco páginas", "Formulario de contacto", "Mapa y horarios"});
        r << (i % 3 == 0 ? textoBuscablePlan(p) : textoBuscablePack(p));
    }
    return r;
}

void pulsacion(benchmark::State& estado)
{
    const QStringList textos = textosCatalogo();
    const QString busquedas[] = {QStringLiteral("diseno"), QStringLiteral("RESERVAS"), QStringLiteral("tarjeta y bizum"),
                                 QStringLiteral("zzz")};
    std::size_t i = 0;
    for (auto _ : estado) {
        const QString& b = busquedas[i++ % std::size(busquedas)];
        int n = 0;
        for (const QString& t : textos)
            n += coincideCatalogo(t, b);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(pulsacion)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::fputs(kObjetivosCatalogo, stdout);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
