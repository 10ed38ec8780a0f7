#pragma once
// Work started and not awaited, and values that arrive later.
//
//   lanzar(tarea)          runs a task nobody awaits; what escapes goes to the uncaught-error path.
//   ponerErrorSuelto(f)    installs that path (the start-up code sends it to the error report).
//   Promesa<T>             a one-shot value; `co_await p.esperar()` resumes on the next turn of
//                          the event loop, never inside the code that fulfilled it (which may be
//                          a destructor), so a waiting widget can tell with QPointer that it is gone.

#include <QCoroTask>
#include <QString>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>


void lanzar(QCoro::Task<> tarea);

template <typename T>
void lanzar(QCoro::Task<T> tarea);

using ErrorSuelto = std::function<void(std::exception_ptr)>;
void ponerErrorSuelto(ErrorSuelto f);
// Sends an escaped failure to the installed path; without one it is written to the debug output.
void errorSuelto(std::exception_ptr e);

// A readable text for any failure (its message, or a generic text for unknown ones).
QString textoDeError(std::exception_ptr e);

namespace detalle {
// The frame's address, not the handle: the handle does not cross the library boundary safely.
void reanudarLuego(void* marco);
QCoro::Task<> vigilar(QCoro::Task<> tarea);
}

template <typename T>
void lanzar(QCoro::Task<T> tarea)
{
    lanzar([](QCoro::Task<T> t) -> QCoro::Task<> { co_await std::move(t); }(std::move(tarea)));
}

template <typename T>
class Promesa {
    struct Estado {
        std::optional<T> valor;
        std::coroutine_handle<> esperando;
    };

public:
    void cumplir(T valor) const
    {
        if (estado_->valor)
            return;
        estado_->valor = std::move(valor);
        if (auto h = std::exchange(estado_->esperando, {}))
            detalle::reanudarLuego(h.address());
    }
    bool cumplida() const { return estado_->valor.has_value(); }

    struct Espera {
        std::shared_ptr<Estado> estado;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) noexcept
        {
            if (estado->valor)
                detalle::reanudarLuego(h.address());
            else
                estado->esperando = h;
        }
        T await_resume() { return *estado->valor; }
    };
    Espera esperar() const { return Espera{estado_}; }

private:
    std::shared_ptr<Estado> estado_ = std::make_shared<Estado>();
};

