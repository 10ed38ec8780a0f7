#pragma once
// Starting coroutines from a synchronous test and reading their result once it comes
// (check it with QTRY_VERIFY, which keeps the event loop turning).

#include <QCoroTask>
#include <exception>
#include <memory>
#include <optional>

template <typename T>
struct Resultado {
    std::optional<T> valor;
    std::exception_ptr fallo;
    bool hecho = false;
};

template <typename T>
std::shared_ptr<Resultado<T>> empezar(QCoro::Task<T> tarea)
{
    auto r = std::make_shared<Resultado<T>>();
    [](QCoro::Task<T> t, std::shared_ptr<Resultado<T>> r) -> QCoro::Task<> {
        try {
            r->valor = co_await std::move(t);
        } catch (...) {
            r->fallo = std::current_exception();
        }
        r->hecho = true;
    }(std::move(tarea), r);
    return r;
}

inline std::shared_ptr<Resultado<bool>> empezar(QCoro::Task<> tarea)
{
    auto r = std::make_shared<Resultado<bool>>();
    [](QCoro::Task<> t, std::shared_ptr<Resultado<bool>> r) -> QCoro::Task<> {
        try {
            co_await std::move(t);
            r->valor = true;
        } catch (...) {
            r->fallo = std::current_exception();
        }
        r->hecho = true;
    }(std::move(tarea), r);
    return r;
}
