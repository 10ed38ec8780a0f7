/*
 * Asks Windows Hello whether it can verify the user, and has it do so over the active window. Both
 * methods wait through esperarWinrt(), whose optional is empty when the operation did not
 * complete; that, any other result and any exception become false.
 */
#include "verificacion_windows.h"

#include "winrt_espera_windows.h"

#include <QApplication>
#include <QWidget>
#include <UserConsentVerifierInterop.h>
#include <winrt/Windows.Security.Credentials.UI.h>

using namespace winrt::Windows::Security::Credentials::UI;

QCoro::Task<bool> VerificacionWindows::disponible()
{
    try {
        const auto r = co_await esperarWinrt(UserConsentVerifier::CheckAvailabilityAsync());
        co_return r && *r == UserConsentVerifierAvailability::Available;
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<bool> VerificacionWindows::verificar(QString motivo)
{
    try {
        QWidget* ventana = QApplication::activeWindow();
        // The prompt needs an owner, so with no active window the answer is false without asking.
        if (!ventana)
            co_return false;
        const auto interop = winrt::get_activation_factory<UserConsentVerifier, IUserConsentVerifierInterop>();
        winrt::Windows::Foundation::IAsyncOperation<UserConsentVerificationResult> operacion;
        const winrt::hstring texto(reinterpret_cast<const wchar_t*>(motivo.utf16()));
        // The call reports by HRESULT; check_hresult turns a failure into an exception, which the
        // catch below answers with false.
        winrt::check_hresult(interop->RequestVerificationForWindowAsync(
            reinterpret_cast<HWND>(ventana->winId()), reinterpret_cast<HSTRING>(winrt::get_abi(texto)),
            winrt::guid_of<decltype(operacion)>(), winrt::put_abi(operacion)));
        const auto r = co_await esperarWinrt(operacion);
        co_return r && *r == UserConsentVerificationResult::Verified;
    } catch (...) {
        co_return false;
    }
}
