// Saving and loading a full outbox: 50 parked writes with 64 KB bodies (about 3.3 MB of JSON).
// Targets on a developer machine (release build, SSD): a save, flushed to disk, under 20 ms;
// a load under 25 ms; the JSON work alone (both ways) under 15 ms. A parked write waits for its
// save, so this is what the user waits for after "Sin cobertura" in the worst case.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QCoroTask>

#include "cola.h"
#include "dispositivo.h"

namespace {

Pendiente grande(int n)
{
    Pendiente p;
    p.id = ColaSalida::clave();
    p.ruta = QStringLiteral("/peticiones/%1/mensajes").arg(n);
    // Text with accents and line breaks, as a long dictated message would be.
    std::string texto;
    while (texto.size() < 64 * 1024)
        texto += "Hola, ¿podéis cambiar el menú de la portada? Gracias.\n";
    p.datos = Json{{"texto", texto}, {"n", n}};
    p.titulo = QStringLiteral("Mensaje: Hola, ¿podéis cambiar el menú de la portada?");
    p.creado = QDateTime::currentDateTime();
    return p;
}

struct Llena {
    QTemporaryDir dir;
    std::shared_ptr<DispositivoEscritorio> dispositivo = std::make_shared<DispositivoEscritorio>(dir.path() + QStringLiteral("/app"), dir.path() + QStringLiteral("/tmp"));
    ColaSalida cola{dispositivo};

    Llena()
    {
        for (int i = 0; i < ColaSalida::maximo; ++i)
            QCoro::waitFor(cola.anadir(grande(i)));
    }
};

void guardar(benchmark::State& estado)
{
    Llena l;
    for (auto _ : estado)
        QCoro::waitFor(l.cola.quitar(QStringLiteral("ninguno"))); // a change that rewrites the file
    estado.SetBytesProcessed(static_cast<int64_t>(estado.iterations()) * static_cast<int64_t>(json::escribir(l.cola.aJson()).size()));
}
BENCHMARK(guardar)->Unit(benchmark::kMillisecond);

void cargar(benchmark::State& estado)
{
    Llena l;
    for (auto _ : estado) {
        ColaSalida otra(l.dispositivo);
        QCoro::waitFor(otra.cargar());
        if (otra.items().size() != ColaSalida::maximo)
            estado.SkipWithError("outbox not read whole");
    }
}
BENCHMARK(cargar)->Unit(benchmark::kMillisecond);

void jsonIdaYVuelta(benchmark::State& estado)
{
    Llena l;
    for (auto _ : estado) {
        const QByteArray texto = json::escribir(l.cola.aJson());
        const Json vuelta = json::leer(texto);
        int n = 0;
        for (const Json& e : json::lista(vuelta, "items"))
            n += Pendiente::deJson(e).has_value();
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(jsonIdaYVuelta)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
