#pragma once
// Awaiting a WinRT asynchronous operation from a Qt coroutine: its completion arrives on another
// thread and is handed to the UI thread before the coroutine resumes.

#include "senal.h"

#include <QCoroSignal>
#include <QMetaObject>
#include <QPointer>
#include <optional>
#include <winrt/Windows.Foundation.h>

template <typename T>
QCoro::Task<std::optional<T>> esperarWinrt(winrt::Windows::Foundation::IAsyncOperation<T> operacion)
{
    Senal espera;
    std::optional<T> resultado;
    QPointer<Senal> viva(&espera);
    operacion.Completed([&resultado, viva](auto const& op, winrt::Windows::Foundation::AsyncStatus estado) {
        std::optional<T> r;
        if (estado == winrt::Windows::Foundation::AsyncStatus::Completed) {
            try {
                r = op.GetResults();
            } catch (...) {
            }
        }
        QMetaObject::invokeMethod(
            viva.data(),
            [&resultado, viva, r] {
                if (!viva)
                    return;
                resultado = r;
                viva->terminar();
            },
            Qt::QueuedConnection);
    });
    if (!espera.hecho())
        co_await qCoro(&espera, &Senal::listo);
    co_return resultado;
}
