// Idle cost of the signed-in services with the window hidden: the notice poll (60 s) and the
// outbox timer (45 s) against a local server, for KORVELA_REPOSO_MINUTOS minutes (default 3).
// Reports the timer wake-ups and the CPU time used; between those ticks nothing should run.
#include <benchmark/benchmark.h>

#include "avisos_movil.h"
#include "ciclo_vida.h"
#include "entorno_api.h"
#include "plataforma/notificaciones_falso.h"
#include "primer_plano.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <sys/resource.h>

namespace {

// Counts timer events, not wake-ups of the process: installed on the application object, it sees
// those of every object in the main thread, and two timers due together count as two.
class ContadorDespertares : public QObject {
public:
    qint64 despertares = 0;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::Timer)
            ++despertares;
        // The base class answers false, so the event still reaches its receiver; answering true
        // would swallow the ticks being measured.
        return QObject::eventFilter(objeto, evento);
    }
};

// User plus system time of all the process's threads: 1 s and 250,000 µs give 1.25.
double cpuSegundos()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return double(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) + double(uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
}

void BM_Reposo(benchmark::State& estado)
{
    // Unset, zero, negative or unreadable values all give 3.
    const int minutos = qEnvironmentVariableIntValue("KORVELA_REPOSO_MINUTOS") > 0
                            ? qEnvironmentVariableIntValue("KORVELA_REPOSO_MINUTOS")
                            : 3;
    for (auto _ : estado) {
        NotificadorFalso notificador;
        Notificador::poner(&notificador);
        EntornoApi e(QStringLiteral("tok"));
        e.api->usuario = Json{{"id", 1}};
        e.servidor.responderApi("GET", "/avisos", Guion::json({{"avisos", Json::array()}, {"sin_leer", 0}}));
        CicloVida::instancia().poner(CicloVida::Estado::Pausada);
        AvisosMovil avisos(e.api.get());
        PrimerPlano plano({.dentro = [] { return true; },
                           .mostrada = [&] { return e.api.get(); },
                           .propia = [&] { return e.api.get(); },
                           .bloquear = {},
                           .hayNavegador = [] { return false; },
                           .comprobarPago = {}});
        avisos.encender();

        // Installed once the services are on, so what encender() does before returning stays out
        // of the timer count and the CPU time.
        ContadorDespertares contador;
        qApp->installEventFilter(&contador);
        const double cpu0 = cpuSegundos();
        QEventLoop bucle;
        // Its own tick is counted too, as the filter is still installed when it ends the wait; 3
        // minutes are 180,000 ms.
        QTimer::singleShot(minutos * 60000, &bucle, &QEventLoop::quit);
        bucle.exec();
        const double cpu = cpuSegundos() - cpu0;
        qApp->removeEventFilter(&contador);

        estado.counters["minutos"] = minutos;
        estado.counters["despertares"] = double(contador.despertares);
        estado.counters["despertares_por_minuto"] = double(contador.despertares) / minutos;
        estado.counters["cpu_ms"] = cpu * 1000.0;
        // Counted from the server's creation, so requests sent before the wait began are included.
        estado.counters["peticiones"] = double(e.servidor.recibidas().size());
        // The registered pointer is to a local object, so it is cleared before that object goes.
        Notificador::poner(nullptr);
    }
}
// By default the library repeats a pass until enough CPU time builds up, which an idle wait hardly
// uses, so the count is fixed.
BENCHMARK(BM_Reposo)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
