// Core measurements: the language layer with the real dictionaries, and the message of a large answer.
//
// Targets (Release build, one core of the development machine):
//   Idioma::t, exact hit in the dictionary ........ under 100 ns
//   Idioma::t, memo hit (a template done before) .. under 100 ns
//   Idioma::t, template miss (a text no template takes, first time) .. under 5 µs
//   Api::mensajeDe over a 1 MB answer ............. reported (no target: runs once per failed call)

#include <benchmark/benchmark.h>

#include <QString>
#include <vector>

#include "api.h"
#include "idioma.h"

namespace {

void ponerCatalan()
{
    Idioma::poner(QStringLiteral("ca"));
    Idioma::t(QStringLiteral("calentar")); // loads the real dictionaries from the resources
}

void BM_IdiomaExacto(benchmark::State& state)
{
    ponerCatalan();
    const QString texto = QStringLiteral("Sin conexión con Korvela. Revisa internet y vuelve a intentarlo.");
    if (Idioma::t(texto) == texto)
        state.SkipWithError("the text is not in the Catalan dictionary");
    for (auto _ : state)
        benchmark::DoNotOptimize(Idioma::t(texto));
}
BENCHMARK(BM_IdiomaExacto);

void BM_IdiomaMemo(benchmark::State& state)
{
    ponerCatalan();
    const QString texto = QStringLiteral("12 por mandar: salen solas al volver internet");
    if (Idioma::t(texto) == texto)
        state.SkipWithError("the template did not apply");
    for (auto _ : state)
        benchmark::DoNotOptimize(Idioma::t(texto));
}
BENCHMARK(BM_IdiomaMemo);

void BM_IdiomaSinPlantilla(benchmark::State& state)
{
    ponerCatalan();
    // Distinct texts, so that every call misses the memo and tries every template.
    std::vector<QString> textos;
    textos.reserve(1 << 18);
    for (int i = 0; i < (1 << 18); ++i)
        textos.push_back(QStringLiteral("Factura %1 de Construcciones Ebro pendiente de revisar").arg(i));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Idioma::t(textos[i]));
        if (++i == textos.size()) {
            state.PauseTiming();
            i = 0;
            for (std::size_t k = 0; k < textos.size(); ++k)
                textos[k] = QStringLiteral("Otra vuelta %1 de textos sin plantilla para medir").arg(k + state.iterations());
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_IdiomaSinPlantilla);

// A 1 MB answer with a short message among large data (the usual shape of a failed read).
Json respuestaGrande()
{
    Json r = Json::object();
    r["ok"] = false;
    r["datos"] = Json::array();
    std::size_t tamano = 0;
    while (tamano < (1 << 20)) {
        Json fila = Json::object();
        fila["id"] = r["datos"].size();
        fila["nombre"] = "Construcciones Ebro, S.L.";
        fila["nota"] = "Cliente desde 2021; pide factura trimestral y paga por transferencia.";
        tamano += json::escribir(fila).size() + 1;
        r["datos"].push_back(std::move(fila));
    }
    Json errores = Json::object();
    errores["email"] = Json::array({"El correo ya está registrado."});
    r["message"] = "The given data was invalid.";
    r["errors"] = errores;
    return r;
}

void BM_MensajeDeRespuestaGrande(benchmark::State& state)
{
    const Json r = respuestaGrande();
    state.SetLabel(std::to_string(json::escribir(r).size()) + " bytes");
    for (auto _ : state)
        benchmark::DoNotOptimize(Api::mensajeDe(r, 422));
}
BENCHMARK(BM_MensajeDeRespuestaGrande);

// The worst case: the 1 MB is the message itself.
void BM_MensajeDeTextoGrande(benchmark::State& state)
{
    Json r = Json::object();
    std::string texto((1 << 20) + 4, 'x');
    texto[0] = texto[1] = texto[texto.size() - 2] = texto[texto.size() - 1] = ' ';
    r["error"] = std::move(texto);
    for (auto _ : state)
        benchmark::DoNotOptimize(Api::mensajeDe(r, 500));
}
BENCHMARK(BM_MensajeDeTextoGrande);

// And what a failed read pays in full: parsing the 1 MB body, then the message.
void BM_LeerYMensajeDe(benchmark::State& state)
{
    const QByteArray cuerpo = json::escribir(respuestaGrande());
    for (auto _ : state) {
        const Json r = json::leer(cuerpo);
        benchmark::DoNotOptimize(Api::mensajeDe(r, 422));
    }
}
BENCHMARK(BM_LeerYMensajeDe);

} // namespace

BENCHMARK_MAIN();
