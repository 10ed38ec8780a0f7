// Start-up and memory of Korvela beside a bare Qt window, in the same run and on the same platform:
//   - the time from starting the program to the log-in page drawn (the bare window: to the window drawn);
//   - resident memory with the log-in page shown, and with the client's home page of the demonstration
//     shown, against the bare window's.
// Targets: start-up <= 1.2x the bare window; memory with the home page <= 1.3x the bare window.
//
//   bench_arranque [rounds]          (default 7; KORVELA_ARRANQUE_VECES does the same)
//
// Each measurement is a child process with an empty home folder of its own, so no session, preferences
// or offline copies of this machine are read: Korvela is this program run as the Linux host does
// (`--hijo entrar|inicio`), the bare window is bench_ventana_vacia beside it (Qt Widgets, one line of text,
// Korvela's window size); a child run by hand with KORVELA_ARRANQUE_MAPAS=<file> leaves its memory map there. Medians
// are printed, with the ratios. With no display the children draw offscreen.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include "ganchos.h"
#include "informe_arranque.h"
#include "programa.h"
#include "tareas.h"
#include "widgets/cargador.h"

namespace {

QWidget* buscarVisible(const QWidget* raiz, const char* clase)
{
    for (QWidget* w : raiz->findChildren<QWidget*>())
        if (w->inherits(clase) && w->isVisible())
            return w;
    return nullptr;
}

bool inicioCargado(const QWidget* ventana)
{
    auto* pagina = buscarVisible(ventana, "InicioCliente");
    if (!pagina)
        return false;
    const auto cargadores = pagina->findChildren<Cargador*>();
    return std::all_of(cargadores.begin(), cargadores.end(), [](const Cargador* c) { return c->hayDatos() && !c->cargando(); });
}

// Korvela as its host runs it, to the log-in page; `inicio` goes on into the client's demonstration
// and reports the memory with its home page loaded.
int hijo(char* programa, bool inicio)
{
    int argc = 1;
    char* argv[] = {programa, nullptr};
    return ejecutarKorvela(argc, argv, [inicio](QMainWindow& v) {
        QMainWindow* ventana = &v;
        const auto entrar = [ventana] { return buscarVisible(ventana, "EntrarPagina") != nullptr; };
        if (!inicio) {
            informe::cuandoListo(ventana, entrar);
            return;
        }
        informe::cuandoListo(ventana, entrar, [ventana] {
            informe::listo();
            if (ganchos::entrarDemo)
                lanzar(ganchos::entrarDemo(QStringLiteral("cliente")));
            informe::cuandoListo(ventana, [ventana] { return inicioCargado(ventana); });
        });
    });
}

struct Medida {
    double ms = 0;  // to "listo"
    double cpu = 0; // processor time to "listo"
    double mib = 0; // resident memory at the end
};

std::optional<Medida> medir(const QString& programa, const QStringList& argumentos)
{
    QTemporaryDir casa;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "TMPDIR"})
        entorno.insert(QString::fromLatin1(v), casa.path());
    if (!entorno.contains(QStringLiteral("DISPLAY")) && !entorno.contains(QStringLiteral("WAYLAND_DISPLAY"))
        && !entorno.contains(QStringLiteral("QT_QPA_PLATFORM")))
        entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess p;
    p.setProcessEnvironment(entorno);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer reloj;
    reloj.start();
    p.start(programa, argumentos);
    Medida m;
    bool listo = false;
    while (p.state() != QProcess::NotRunning || p.canReadLine()) {
        if (!p.canReadLine() && !p.waitForReadyRead(30000))
            break;
        while (p.canReadLine()) {
            const QByteArray linea = p.readLine().trimmed();
            if (linea == "listo" && !listo) {
                listo = true;
                m.ms = double(reloj.nsecsElapsed()) / 1e6;
            } else if (linea.startsWith("cpu ") && !listo) {
                m.cpu = linea.mid(4).toDouble();
            } else if (linea.startsWith("rss ")) {
                m.mib = linea.mid(4).toDouble() / 1024.0;
            }
        }
    }
    p.waitForFinished(30000);
    if (!listo || m.mib <= 0)
        return std::nullopt;
    return m;
}

double mediana(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && qstrcmp(argv[1], "--hijo") == 0)
        return hijo(argv[0], qstrcmp(argv[2], "inicio") == 0);

    QCoreApplication app(argc, argv);
    int veces = argc > 1 ? QByteArray(argv[1]).toInt() : qEnvironmentVariableIntValue("KORVELA_ARRANQUE_VECES");
    if (veces <= 0)
        veces = 7;
    const QString yo = QCoreApplication::applicationFilePath();
    const QString vacia = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench_ventana_vacia"));
    struct Modo {
        const char* nombre;
        QString programa;
        QStringList argumentos;
    };
    const Modo modos[] = {
        {"vacia", vacia, {}},
        {"entrar", yo, {QStringLiteral("--hijo"), QStringLiteral("entrar")}},
        {"inicio", yo, {QStringLiteral("--hijo"), QStringLiteral("inicio")}},
    };
    QHash<QString, std::vector<double>> tiempos;
    QHash<QString, std::vector<double>> cpu;
    QHash<QString, std::vector<double>> memoria;
    // One of each in turn, so that a busy moment of the machine weighs on all three alike.
    for (int i = 0; i < veces; ++i) {
        for (const Modo& modo : modos) {
            const auto m = medir(modo.programa, modo.argumentos);
            if (!m) {
                std::fprintf(stderr, "%s: the child did not report\n", modo.nombre);
                return 1;
            }
            tiempos[QString::fromLatin1(modo.nombre)].push_back(m->ms);
            cpu[QString::fromLatin1(modo.nombre)].push_back(m->cpu);
            memoria[QString::fromLatin1(modo.nombre)].push_back(m->mib);
        }
    }
    const double tVacia = mediana(tiempos[QStringLiteral("vacia")]);
    const double tEntrar = mediana(tiempos[QStringLiteral("entrar")]);
    const double cVacia = mediana(cpu[QStringLiteral("vacia")]);
    const double cEntrar = mediana(cpu[QStringLiteral("entrar")]);
    const double mVacia = mediana(memoria[QStringLiteral("vacia")]);
    const double mEntrar = mediana(memoria[QStringLiteral("entrar")]);
    const double mInicio = mediana(memoria[QStringLiteral("inicio")]);
    std::printf("rounds                       %d\n", veces);
    std::printf("start-up, bare window        %8.1f ms\n", tVacia);
    std::printf("start-up to the log-in page  %8.1f ms   %.2fx   (target <= 1.20x)\n", tEntrar, tEntrar / tVacia);
    std::printf("  processor time, bare       %8.1f ms\n", cVacia);
    std::printf("  processor time, Korvela    %8.1f ms   %.2fx\n", cEntrar, cEntrar / cVacia);
    std::printf("memory, bare window          %8.1f MiB\n", mVacia);
    std::printf("memory, log-in page          %8.1f MiB  %.2fx\n", mEntrar, mEntrar / mVacia);
    std::printf("memory, client home page     %8.1f MiB  %.2fx   (target <= 1.30x)\n", mInicio, mInicio / mVacia);
    return 0;
}
