/*
 * Hosts the engine's view in a native window with a tray icon, and translates Windows messages
 * into questions for the shared rules. AfterCreate builds the view, the channel and the icon in
 * turn; HandleMessage then carries out what the rules decide and offers remaining messages to the
 * engine before the base class. BeforeDestroy takes the pieces down again, the channel before the
 * view controller.
 */
#include "main_window.h"

#include <shellapi.h>

#include <cwchar>

#include "plugins.h"
#include "resource.h"
#include "utils.h"

using korvela::runner::Accion;
using korvela::runner::AlCerrar;
using korvela::runner::Raton;

namespace {
constexpr UINT kTrayIconId = 1;
constexpr wchar_t kTrayTooltip[] = L"Korvela";
} // namespace

MainWindow::MainWindow(const korvela::motor::Proyecto& project, bool start_hidden)
    : project_(project)
    , start_hidden_(start_hidden)
{
}

MainWindow::~MainWindow()
{
    // The tray icon and the engine go while this is still a MainWindow.
    Teardown();
}

bool MainWindow::AfterCreate()
{
    if (!Win32Window::AfterCreate())
        return false;

    const RECT frame = ClientArea();
    view_controller_.reset();
    view_controller_ = korvela::motor::ControladorVista::crear(frame.right - frame.left, frame.bottom - frame.top, project_);
    if (!view_controller_ || !view_controller_->motor() || !view_controller_->vista())
        return false;
    korvela::motor::Motor& engine = *view_controller_->motor();
    korvela::motor::registrarPlugins(engine);
    SetContent(view_controller_->vista()->ventana());

    channel_ = std::make_unique<korvela::motor::CanalMetodos>(engine.mensajero(), std::string(korvela::runner::kNombreCanal));
    channel_->ponerManejador([this](const std::string& method, const korvela::runner::ValorCanal& argument) {
        return OnChannelCall(method, argument);
    });

    // The shell broadcasts this message when it builds its taskbar; its number is only known at
    // run time, so HandleMessage compares it outside the switch, where 0 stands for a failed
    // registration.
    taskbar_created_message_ = RegisterWindowMessageW(L"TaskbarCreated");
    AddTrayIcon();

    // The callback is set before the redraw is forced, so that the frame it brings is not missed.
    // A normal start is revealed only then, and a background start stays hidden.
    engine.alSiguienteFotograma([this] {
        if (!start_hidden_)
            Reveal();
    });
    view_controller_->forzarRedibujo();
    return true;
}

korvela::motor::Respuesta MainWindow::OnChannelCall(const std::string& method, const korvela::runner::ValorCanal& argument)
{
    const auto reply = rules_.atender(method, argument);
    if (!reply.implementado)
        return korvela::motor::Respuesta::noImplementada();
    if (reply.mostrar)
        BringToFront();
    return korvela::motor::Respuesta::exito();
}

void MainWindow::AddTrayIcon()
{
    HWND window = Handle();
    if (!window || !rules_.faltaIcono())
        return;
    // The image is loaded once and reused when the icon is added again after a new taskbar;
    // RemoveTrayIcon must destroy it, as it is not loaded as shared.
    if (!tray_icon_image_) {
        tray_icon_image_ = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_APP_ICON), IMAGE_ICON,
                                                         GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    }
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = window;
    data.uID = kTrayIconId;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kTrayCallbackMessage;
    data.hIcon = tray_icon_image_;
    // At most one character less than the array is copied, and data starts zeroed, so the text
    // always ends in a null.
    wcsncpy(data.szTip, kTrayTooltip, sizeof(data.szTip) / sizeof(data.szTip[0]) - 1);
    const bool added = Shell_NotifyIconW(NIM_ADD, &data) == TRUE;
    // A failed add leaves faltaIcono true, so a later AddTrayIcon call tries again.
    rules_.iconoAnadido(added);
    if (added)
        tray_icon_window_ = window;
}

void MainWindow::RemoveTrayIcon()
{
    // Window and id together name the icon, so the handle it was added with is used. Both parts
    // reset their state, which lets a second call do nothing.
    if (rules_.hayIcono()) {
        NOTIFYICONDATAW data{};
        data.cbSize = sizeof(data);
        data.hWnd = tray_icon_window_;
        data.uID = kTrayIconId;
        Shell_NotifyIconW(NIM_DELETE, &data);
        rules_.iconoQuitado();
        tray_icon_window_ = nullptr;
    }
    if (tray_icon_image_) {
        DestroyIcon(tray_icon_image_);
        tray_icon_image_ = nullptr;
    }
}

void MainWindow::BringToFront()
{
    HWND window = Handle();
    if (!window)
        return;
    ShowWindow(window, IsIconic(window) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(window);
}

void MainWindow::ShowTrayMenu()
{
    HWND window = Handle();
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return;
    const std::wstring open_label = Utf16FromUtf8(rules_.etiquetaAbrir());
    const std::wstring quit_label = Utf16FromUtf8(rules_.etiquetaSalir());
    AppendMenuW(menu, MF_STRING, korvela::runner::kOrdenAbrir, open_label.c_str());
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, korvela::runner::kOrdenSalir, quit_label.c_str());
    SetMenuDefaultItem(menu, korvela::runner::kOrdenAbrir, FALSE);

    POINT cursor{};
    GetCursorPos(&cursor);
    // Without the window in front the menu would not close on a click elsewhere.
    SetForegroundWindow(window);
    // TPM_RETURNCMD makes the call return the chosen id, or 0 when the menu is dismissed, and
    // TPM_NONOTIFY keeps the menu from sending messages itself. The choice is therefore posted as
    // WM_COMMAND below and handled after this method has returned.
    const int command = static_cast<int>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, window, nullptr));
    DestroyMenu(menu);
    PostMessageW(window, WM_NULL, 0, 0);
    if (command == korvela::runner::kOrdenAbrir || command == korvela::runner::kOrdenSalir)
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

LRESULT MainWindow::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    switch (message) {
    case WM_CLOSE:
        if (rules_.cerrar() == AlCerrar::Ocultar) {
            ShowWindow(window, SW_HIDE);
            if (channel_)
                channel_->invocar("oculta");
            return 0;
        }
        break;
    // FALSE here means the session is not ending after all, so the quitting flag must stay as it
    // is.
    case WM_ENDSESSION:
        if (wparam == TRUE)
            rules_.terminaSesion();
        break;
    case kTrayCallbackMessage: {
        const UINT event = LOWORD(lparam);
        const Raton mouse = event == WM_LBUTTONUP   ? Raton::SueltaIzquierdo
            : event == WM_LBUTTONDBLCLK             ? Raton::DobleClicIzquierdo
            : event == WM_RBUTTONUP                 ? Raton::SueltaDerecho
                                                    : Raton::Otro;
        switch (rules_.raton(mouse)) {
        case Accion::Mostrar:
            BringToFront();
            break;
        case Accion::AbrirMenu:
            ShowTrayMenu();
            break;
        case Accion::Salir:
        case Accion::Nada:
            break;
        }
        return 0;
    }
    case WM_COMMAND:
        switch (rules_.orden(LOWORD(wparam))) {
        case Accion::Mostrar:
            BringToFront();
            return 0;
        case Accion::Salir:
            // orden has already set the quitting flag; destroying the window directly skips
            // WM_CLOSE and its choice to hide.
            DestroyWindow(window);
            return 0;
        case Accion::AbrirMenu:
        case Accion::Nada:
            break;
        }
        break;
    default:
        break;
    }

    if (taskbar_created_message_ != 0 && message == taskbar_created_message_) {
        rules_.barraRecreada();
        AddTrayIcon();
        return 0;
    }
    // Messages also arrive before AfterCreate and after BeforeDestroy, when there is no
    // controller. A result from the engine ends the handling here.
    if (view_controller_) {
        if (const auto result = view_controller_->mensajeVentanaSuperior(window, message, wparam, lparam))
            return *result;
        if (message == WM_FONTCHANGE)
            view_controller_->motor()->recargarFuentes();
    }
    return Win32Window::HandleMessage(window, message, wparam, lparam);
}

void MainWindow::BeforeDestroy()
{
    RemoveTrayIcon();
    // The channel's destructor still calls the engine's messenger, so it must run before the
    // controller that gave us the engine is destroyed.
    channel_.reset();
    view_controller_.reset();
    Win32Window::BeforeDestroy();
}
