#pragma once
// Running a coroutine to its end inside a test.
//
//     auto fin = terminar(api.get("/yo"));            // runs the event loop until the task ends
//     QVERIFY_BIEN(fin);                               // ended without an exception
//     QCOMPARE(json::texto(*fin.valor, "nombre"), "Ana");
//
//     auto mal = terminar(api.post("/x"));
//     auto e = mal.fallo<ApiError>();                  // the ApiError it failed with, or none
//     QVERIFY(e);
//     QCOMPARE(e->codigo, 0);
//
// Unlike QCoro::waitFor, a task that throws does not hang the test, and a task that never ends gives
// up after `limiteMs` (then `terminado` is false).

#include <QEventLoop>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QCoroTask>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <variant>

#include "esperas_prueba.h"

template<typename T>
struct Fin {
    using Valor = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    bool terminado = false;
    std::optional<Valor> valor;
    std::exception_ptr error;

    // Ended, without an exception.
    bool bien() const { return terminado && !error; }

    // The exception of type E the task failed with, or none.
    template<typename E>
    std::optional<E> fallo() const
    {
        if (!error)
            return std::nullopt;
        try {
            std::rethrow_exception(error);
        } catch (const E& e) {
            return e;
        } catch (...) {
        }
        return std::nullopt;
    }

    // What happened, for test messages.
    QString descripcion() const
    {
        if (!terminado)
            return QStringLiteral("la tarea no terminó a tiempo");
        if (!error)
            return QStringLiteral("terminó bien");
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            return QStringLiteral("falló con %1: %2").arg(QString::fromLatin1(typeid(e).name()), QString::fromUtf8(e.what()));
        } catch (...) {
        }
        return QStringLiteral("falló con una excepción desconocida");
    }
};

namespace soporte::detalle {

template<typename T>
QCoro::Task<void> llevar(QCoro::Task<T> tarea, std::shared_ptr<Fin<T>> fin, QPointer<QEventLoop> bucle)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(tarea);
            fin->valor.emplace();
        } else {
            fin->valor.emplace(co_await std::move(tarea));
        }
    } catch (...) {
        fin->error = std::current_exception();
    }
    fin->terminado = true;
    if (bucle)
        bucle->quit();
}

} // namespace soporte::detalle

template<typename T>
Fin<T> terminar(QCoro::Task<T> tarea, int limiteMs = pruebas::kEsperaMs)
{
    auto fin = std::make_shared<Fin<T>>();
    QEventLoop bucle;
    auto llevada = soporte::detalle::llevar(std::move(tarea), fin, QPointer<QEventLoop>(&bucle));
    if (!fin->terminado) {
        QTimer::singleShot(limiteMs, &bucle, &QEventLoop::quit);
        bucle.exec();
    }
    return *fin;
}

// Runs the event loop for `n` turns: each turn posts a zero-time timer and waits until it fired, so
// what was queued before (deferred deletions, next-frame callbacks, resumed coroutines) has run. This
// is how a test checks that something did NOT happen: after a condition that proves the loop turned,
// never after a fixed time. False only when the loop did not turn within 20 s.
inline bool darVueltas(int n = 1)
{
    for (int i = 0; i < n; ++i) {
        QObject contexto;
        bool hecho = false;
        QTimer::singleShot(0, &contexto, [&hecho] { hecho = true; });
        if (!QTest::qWaitFor([&hecho] { return hecho; }, pruebas::kEsperaMs))
            return false;
    }
    return true;
}

// Lets a timer of the test with period `ms` tick `veces` times: a timer of the code with that period,
// started before, has ticked about as often by then. How a test checks that periodic work did NOT pile
// up, counting ticks rather than trusting a fixed time. False when they did not come within 20 s.
inline bool dejarTics(int ms, int veces)
{
    QTimer reloj;
    int tics = 0;
    QObject::connect(&reloj, &QTimer::timeout, [&tics] { ++tics; });
    reloj.start(ms);
    return QTest::qWaitFor([&tics, veces] { return tics >= veces; }, pruebas::kEsperaMs);
}

// Checks that a Fin (or an expression giving one, evaluated once) ended without an exception.
#define QVERIFY_BIEN(fin)                                                                                     \
    do {                                                                                                      \
        const auto& fin_ = (fin);                                                                             \
        QVERIFY2(fin_.bien(), qPrintable(fin_.descripcion()));                                               \
    } while (false)
