/*
 * Shows toasts through WinRT and reports their clicks as activada(). preparar() registers the
 * identity and creates the notifier; until it succeeds, mostrar() does nothing. WinRT signals
 * failure with exceptions, which the methods catch so that a toast that cannot be shown does not
 * disturb the caller.
 */
#include "notificaciones_windows.h"

#include <QMetaObject>
#include <QPointer>
#include <QSettings>
#include <shobjidl.h>
#include <windows.h>
#include <winrt/Windows.Data.Xml.Dom.h>
#include <winrt/Windows.Foundation.h>
#include <winrt/Windows.UI.Notifications.h>

using namespace winrt::Windows::Data::Xml::Dom;
using namespace winrt::Windows::UI::Notifications;

// Keeps the WinRT types out of the header. An empty notificador means that preparar() has not
// succeeded.
struct NotificadorWindows::Estado {
    std::optional<ToastNotifier> notificador;
    winrt::hstring modelo;
};

NotificadorWindows::NotificadorWindows(QObject* padre) : Notificador(padre), estado_(std::make_unique<Estado>()) {}
// Defined here because unique_ptr needs the complete Estado to delete it.
NotificadorWindows::~NotificadorWindows() = default;

bool NotificadorWindows::preparar(const IdentidadNotificaciones& identidad)
{
    if (estado_->notificador)
        return true;
    try {
        // The registry key, the process and the notifier must all use the same identifier, or the
        // toasts would not be tied to the name registered here.
        QSettings registro(QStringLiteral("HKEY_CURRENT_USER\\Software\\Classes\\AppUserModelId\\") + identidad.modeloUsuario,
                           QSettings::NativeFormat);
        registro.setValue(QStringLiteral("DisplayName"), identidad.aplicacion);
        registro.setValue(QStringLiteral("CustomActivator"), QStringLiteral("{%1}").arg(identidad.activador));
        SetCurrentProcessExplicitAppUserModelID(reinterpret_cast<PCWSTR>(identidad.modeloUsuario.utf16()));
        // The hstring owns a copy of the text, so quitarTodas() can use it after identidad is
        // gone.
        estado_->modelo = winrt::hstring(reinterpret_cast<const wchar_t*>(identidad.modeloUsuario.utf16()));
        estado_->notificador = ToastNotificationManager::CreateToastNotifier(estado_->modelo);
        return true;
    } catch (...) {
        // Left empty so that a later call tries again instead of returning early.
        estado_->notificador.reset();
        return false;
    }
}

void NotificadorWindows::mostrar(int id, const QString& titulo, const QString& cuerpo, const std::optional<QString>& carga)
{
    if (!estado_->notificador)
        return;
    try {
        // Texts go in as node text, never as markup.
        XmlDocument xml;
        xml.LoadXml(L"<toast><visual><binding template=\"ToastGeneric\"><text/><text/></binding></visual></toast>");
        auto textos = xml.GetElementsByTagName(L"text");
        textos.Item(0).InnerText(winrt::hstring(reinterpret_cast<const wchar_t*>(titulo.utf16())));
        textos.Item(1).InnerText(winrt::hstring(reinterpret_cast<const wchar_t*>(cuerpo.utf16())));
        if (carga)
            xml.DocumentElement().SetAttribute(L"launch", winrt::hstring(reinterpret_cast<const wchar_t*>(carga->utf16())));
        ToastNotification toast(xml);
        // The tag is our identifier as text, 7 becoming "7"; a new toast with the same tag
        // replaces the earlier one.
        toast.Tag(winrt::to_hstring(id));
        QPointer<NotificadorWindows> vivo(this);
        // The click may come long after mostrar() has returned, so the handler holds its own
        // payload.
        const std::optional<QString> cargaCopia = carga;
        toast.Activated([vivo, cargaCopia](ToastNotification const&, winrt::Windows::Foundation::IInspectable const&) {
            // Activated may arrive on another thread; the queued call has the signal emitted on
            // the thread of this object.
            QMetaObject::invokeMethod(
                vivo.data(),
                [vivo, cargaCopia] {
                    if (vivo)
                        Q_EMIT vivo->activada({cargaCopia, {}, {}});
                },
                Qt::QueuedConnection);
        });
        estado_->notificador->Show(toast);
    } catch (...) {
    }
}

void NotificadorWindows::quitarTodas()
{
    try {
        ToastNotificationManager::History().Clear(estado_->modelo);
    } catch (...) {
    }
}
