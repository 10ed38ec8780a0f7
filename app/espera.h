#pragma once
// Awaiting a Qt signal with a time limit, without QCoro's signal awaiters.
//
// Why our own: the coroutine must never be resumed once the emitter is gone (an Api deleted with
// replies in flight): when the emitter is destroyed the connections and the timer (a child
// of the emitter) go with it, and the waiting coroutine simply never resumes. QCoro 0.8's awaiters
// crash in that case.
//
//     Espera espera(reply, std::chrono::milliseconds(25000));
//     espera.o(&QNetworkReply::finished);
//     const bool llego = co_await std::move(espera); // false: the limit ran out
//
// Two traps of QCoro 0.8 met while building this:
// - `co_return x;` with an lvalue x MOVES from x (TaskPromise::return_value does std::move on a
//   forwarding reference). Returning a member or an element of a container empties it: write
//   `co_return Tipo(miembro);`. Locals are fine.
// - QCoro::waitFor never returns when the awaited task throws; tests use terminar() (tests/soporte).
// And one of GCC 12: a braced initializer list of string literals inside a coroutine body
// (`Json{{"n", n}}`) fails with "array used as initializer": build such values with assignments.

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <coroutine>
#include <functional>
#include <vector>

class Espera {
public:
    // limite below 0: no time limit.
    Espera(QObject* emisor, std::chrono::milliseconds limite) : emisor_(emisor), limite_(limite) {}
    Espera(const Espera&) = delete;
    Espera& operator=(const Espera&) = delete;
    // Movable before the wait starts (QCoro's await_transform takes awaitables by value).
    Espera(Espera&&) = default;
    Espera& operator=(Espera&&) = delete;
    ~Espera() { soltar(); }

    // Adds a signal of the emitter that ends the wait.
    template<typename Senal>
    Espera& o(Senal senal)
    {
        using Clase = typename QtPrivate::FunctionPointer<Senal>::Object;
        conectores_.push_back([senal](QObject* emisor, Espera* yo) {
            return QObject::connect(static_cast<Clase*>(emisor), senal, emisor, [yo] { yo->senal(); });
        });
        return *this;
    }

    // A condition checked before waiting and after each signal: the wait ends only once it holds.
    Espera& hasta(std::function<bool()> listo)
    {
        listo_ = std::move(listo);
        return *this;
    }

    bool await_ready() const { return !emisor_ || (listo_ && listo_()); }

    void await_suspend(std::coroutine_handle<> h)
    {
        h_ = h;
        for (const auto& c : conectores_)
            conexiones_.push_back(c(emisor_, this));
        if (limite_.count() >= 0) {
            temporizador_ = new QTimer(emisor_);
            temporizador_->setSingleShot(true);
            conexiones_.push_back(
                QObject::connect(temporizador_, &QTimer::timeout, emisor_, [this] { despertar(false); }));
            temporizador_->start(limite_);
        }
    }

    // True when the wait ended by a signal (or the condition already held); false when the limit ran out.
    bool await_resume() const { return !agotada_; }

private:
    void senal()
    {
        if (listo_ && !listo_())
            return;
        despertar(true);
    }

    void soltar()
    {
        for (const auto& c : conexiones_)
            QObject::disconnect(c);
        conexiones_.clear();
        if (temporizador_) {
            temporizador_->stop();
            temporizador_->deleteLater();
            temporizador_ = nullptr;
        }
    }

    void despertar(bool porSenal)
    {
        soltar();
        agotada_ = !porSenal;
        auto h = h_;
        h_ = {};
        if (h)
            h.resume(); // may destroy this object: touch nothing afterwards
    }

    QPointer<QObject> emisor_;
    std::chrono::milliseconds limite_;
    std::vector<std::function<QMetaObject::Connection(QObject*, Espera*)>> conectores_;
    std::vector<QMetaObject::Connection> conexiones_;
    std::function<bool()> listo_;
    QPointer<QTimer> temporizador_;
    std::coroutine_handle<> h_;
    bool agotada_ = false;
};
