/*
 * Counts each read or write, waits for the set delay, and then fails or goes through, all on a
 * state shared with the test.
 */
#include "almacen_memoria.h"

#include <QCoroTimer>
#include <QTimer>
#include <stdexcept>

namespace {
QCoro::Task<void> pausa(int ms)
{
    if (ms <= 0)
        co_return;
    QTimer t;
    t.setSingleShot(true);
    t.start(ms);
    co_await t;
}
} // namespace

AlmacenMemoria::AlmacenMemoria(std::optional<QString> token) : estado_(std::make_shared<EstadoAlmacen>())
{
    estado_->token = std::move(token);
}

QCoro::Task<std::optional<QString>> AlmacenMemoria::leer()
{
    // The coroutine keeps its own reference, so the state outlives a store destroyed during the
    // wait. The failure flag is read after it.
    auto e = estado_;
    ++e->lecturas;
    co_await pausa(e->retrasoMs);
    if (e->fallarLeer)
        throw std::runtime_error("AlmacenMemoria: lectura fallida");
    co_return e->token;
}

QCoro::Task<void> AlmacenMemoria::guardar(std::optional<QString> token)
{
    auto e = estado_;
    ++e->escrituras;
    co_await pausa(e->retrasoMs);
    if (e->fallarGuardar)
        throw std::runtime_error("AlmacenMemoria: escritura fallida");
    e->token = std::move(token);
}
