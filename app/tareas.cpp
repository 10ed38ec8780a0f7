#include "tareas.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>


namespace {
ErrorSuelto& errorSueltoActual()
{
    static ErrorSuelto f;
    return f;
}
}

void ponerErrorSuelto(ErrorSuelto f) { errorSueltoActual() = std::move(f); }

void errorSuelto(std::exception_ptr e)
{
    if (!e)
        return;
    if (auto& f = errorSueltoActual()) {
        try {
            f(e);
        } catch (...) {
            // The report path must never bring the program down.
        }
        return;
    }
    qWarning().noquote() << "Error sin recoger:" << textoDeError(e);
}

QString textoDeError(std::exception_ptr e)
{
    try {
        if (e)
            std::rethrow_exception(e);
    } catch (const std::exception& x) {
        return QString::fromUtf8(x.what());
    } catch (...) {
    }
    return QStringLiteral("Ha fallado algo inesperado.");
}

namespace detalle {

void reanudarLuego(void* marco)
{
    QTimer::singleShot(0, QCoreApplication::instance(), [marco] { std::coroutine_handle<>::from_address(marco).resume(); });
}

QCoro::Task<> vigilar(QCoro::Task<> tarea)
{
    try {
        co_await std::move(tarea);
    } catch (...) {
        errorSuelto(std::current_exception());
    }
}

} // namespace detalle

void lanzar(QCoro::Task<> tarea)
{
    // The one task dropped on purpose: its frame runs on by itself and catches what escapes.
    static_cast<void>(detalle::vigilar(std::move(tarea)));
}

