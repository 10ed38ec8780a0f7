#pragma once
// What a child of bench_arranque reports on its standard output: "cpu N" (ms) and "listo" once its page
// is drawn, then
// "rss N" (KiB) once the work that page started has settled, and it ends. Header-only, Qt only: the
// bare window's program links nothing else.

#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <sys/resource.h>
#include <functional>

namespace informe {

// Resident memory of this process in KiB (VmRSS).
inline long rssKib()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& linea : f.readAll().split('\n'))
        if (linea.startsWith("VmRSS:"))
            return linea.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Processor time used by this process so far, in milliseconds: less sensitive than the clock to
// what else the machine is doing.
inline double cpuMs()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return (uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) * 1e3 + (uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e3;
}

inline void decir(const char* que)
{
    std::printf("%s\n", que);
    std::fflush(stdout);
}

// "listo", with the processor time used to get there.
inline void listo()
{
    std::printf("cpu %.1f\nlisto\n", cpuMs());
    std::fflush(stdout);
}

// How long the page's own work (answers, pictures, timers started on show) is given before the memory
// is read.
constexpr int kAsentarMs = 1500;

// Polls until the window is exposed and `hecho` holds, draws the window once, then runs `luego`; by
// default that reports "listo", waits for the work to settle, reports the memory and quits.
inline void cuandoListo(QWidget* ventana, std::function<bool()> hecho, std::function<void()> luego = {})
{
    auto* reloj = new QTimer(ventana);
    reloj->setInterval(2);
    QObject::connect(reloj, &QTimer::timeout, ventana, [=] {
        if (!ventana->windowHandle() || !ventana->windowHandle()->isExposed() || !hecho())
            return;
        reloj->stop();
        reloj->deleteLater();
        ventana->repaint();
        if (luego) {
            luego();
            return;
        }
        listo();
        QTimer::singleShot(kAsentarMs, ventana, [] {
            std::printf("rss %ld\n", rssKib());
            // KORVELA_ARRANQUE_MAPAS=<file>: the memory map at that moment, to see where it goes.
            if (const QString destino = qEnvironmentVariable("KORVELA_ARRANQUE_MAPAS"); !destino.isEmpty()) {
                QFile origen(QStringLiteral("/proc/self/smaps")), copia(destino);
                if (origen.open(QIODevice::ReadOnly) && copia.open(QIODevice::WriteOnly))
                    copia.write(origen.readAll());
            }
            std::fflush(stdout);
            // exit, not quit: a quit asks the windows to close, and Korvela's hides to the tray instead.
            QCoreApplication::exit(0);
        });
    });
    reloj->start();
}

} // namespace informe
