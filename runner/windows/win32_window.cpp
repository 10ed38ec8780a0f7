/*
 * Opens a top-level window, routes its messages to the Win32Window object behind it and keeps one
 * child window filling its client area. Open registers the class, scales the logical rectangle to
 * the monitor's DPI and passes the object itself to CreateWindowExW. WindowProc stores that
 * pointer when WM_NCCREATE arrives, and later messages go through it to the virtual HandleMessage,
 * so the handle is set during creation and not by Open. Teardown and WM_DESTROY lead to each
 * other, and clearing the handle first ends that loop. A count of live objects decides when the
 * class is unregistered.
 */
#include "win32_window.h"

#include <dwmapi.h>

#include "geometria.h"
#include "motor.h"
#include "resource.h"
#include "tema_barra.h"

namespace {

// Not in every SDK's headers under this name.
constexpr DWORD kImmersiveDarkMode = 20;

constexpr wchar_t kThemeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kThemeValue[] = L"AppsUseLightTheme";

// Counts Win32Window objects, open or not, so an object whose window is closed still keeps the
// class registered.
int g_live_windows = 0;

// Registers the window class on first use; unregistered once no window object lives.
class WindowClassRegistrar {
public:
    static WindowClassRegistrar& Get()
    {
        static WindowClassRegistrar registrar;
        return registrar;
    }

    const wchar_t* Name(WNDPROC procedure)
    {
        if (!registered_) {
            WNDCLASSW window_class{};
            window_class.style = CS_HREDRAW | CS_VREDRAW;
            window_class.lpfnWndProc = procedure;
            window_class.hInstance = GetModuleHandleW(nullptr);
            window_class.hIcon = LoadIconW(window_class.hInstance, MAKEINTRESOURCEW(IDI_APP_ICON));
            window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
            window_class.lpszClassName = kWindowClassName;
            RegisterClassW(&window_class);
            registered_ = true;
        }
        return kWindowClassName;
    }

    void Unregister()
    {
        UnregisterClassW(kWindowClassName, nullptr);
        registered_ = false;
    }

private:
    bool registered_ = false;
};

void EnableNonClientScaling(HWND window)
{
    HMODULE user32 = LoadLibraryA("User32.dll");
    if (!user32)
        return;
    using EnableNonClientDpiScalingFn = BOOL(WINAPI*)(HWND);
    // Looked up at run time because older Windows versions lack this function; where it is missing
    // the step is skipped and the window still opens.
    FARPROC proc = GetProcAddress(user32, "EnableNonClientDpiScaling");
    if (proc)
        reinterpret_cast<EnableNonClientDpiScalingFn>(reinterpret_cast<void*>(proc))(window);
    FreeLibrary(user32);
}

} // namespace

Win32Window::Win32Window()
{
    ++g_live_windows;
}

// The count drops first, so the Teardown of the last object finds zero and unregisters the class.
// Virtual calls made from here reach this class's own versions, as the derived part is already
// gone.
Win32Window::~Win32Window()
{
    --g_live_windows;
    Teardown();
}

bool Win32Window::Open(const std::wstring& title, const Point& origin, const Size& size)
{
    // A second Open replaces the window: the old one is destroyed first, and BeforeDestroy runs
    // even when there was none.
    Teardown();
    const wchar_t* class_name = WindowClassRegistrar::Get().Name(WindowProc);

    const POINT target{static_cast<LONG>(origin.x), static_cast<LONG>(origin.y)};
    HMONITOR monitor = MonitorFromPoint(target, MONITOR_DEFAULTTONEAREST);
    const auto physical = korvela::runner::aPixelesFisicos({origin.x, origin.y, size.width, size.height},
                                                           korvela::motor::dpiDeMonitor(monitor));

    HWND window = CreateWindowExW(0, class_name, title.c_str(), WS_OVERLAPPEDWINDOW, static_cast<int>(physical.x),
                                  static_cast<int>(physical.y), static_cast<int>(physical.ancho), static_cast<int>(physical.alto),
                                  nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window)
        return false;
    ApplyTitleBarTheme(window);
    // A false from an override makes Open report failure although the window exists; it stays
    // until Teardown or the next Open.
    return AfterCreate();
}

bool Win32Window::Reveal()
{
    return ShowWindow(window_handle_, SW_SHOWNORMAL);
}

void Win32Window::SetContent(HWND content)
{
    content_ = content;
    SetParent(content, window_handle_);
    const RECT frame = ClientArea();
    MoveWindow(content, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
    SetFocus(content_);
}

RECT Win32Window::ClientArea() const
{
    RECT frame{};
    GetClientRect(window_handle_, &frame);
    return frame;
}

void Win32Window::Teardown()
{
    BeforeDestroy();
    if (window_handle_) {
        HWND window = window_handle_;
        window_handle_ = nullptr;
        DestroyWindow(window);
    }
    if (g_live_windows == 0)
        WindowClassRegistrar::Get().Unregister();
}

void Win32Window::ApplyTitleBarTheme(HWND window)
{
    DWORD light = 0;
    DWORD size = sizeof(light);
    const LSTATUS read = RegGetValueW(HKEY_CURRENT_USER, kThemeKey, kThemeValue, RRF_RT_REG_DWORD, nullptr, &light, &size);
    // A value that is missing or not a DWORD goes in as nullopt, not as the zero that light starts
    // with.
    const auto dark = korvela::runner::barraDeTituloOscura(read == ERROR_SUCCESS ? std::optional<std::uint32_t>(light) : std::nullopt);
    if (!dark)
        return;
    const BOOL value = *dark ? TRUE : FALSE;
    DwmSetWindowAttribute(window, kImmersiveDarkMode, &value, sizeof(value));
}

bool Win32Window::AfterCreate()
{
    return true;
}

void Win32Window::BeforeDestroy() {}

Win32Window* Win32Window::FromHandle(HWND window) noexcept
{
    return reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT CALLBACK Win32Window::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    if (message == WM_NCCREATE) {
        auto* creation = reinterpret_cast<CREATESTRUCTW*>(lparam);
        auto* that = static_cast<Win32Window*>(creation->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(that));
        EnableNonClientScaling(window);
        that->window_handle_ = window;
        return DefWindowProcW(window, message, wparam, lparam);
    }
    // Windows sends WM_GETMINMAXINFO before WM_NCCREATE, when no object is stored yet, so such
    // early messages take the default path below.
    if (Win32Window* that = FromHandle(window))
        return that->HandleMessage(window, message, wparam, lparam);
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    switch (message) {
    case WM_DESTROY:
        // Windows is already destroying the window, so the handle is cleared to keep Teardown from
        // calling DestroyWindow again.
        window_handle_ = nullptr;
        Teardown();
        if (quit_when_destroyed_)
            PostQuitMessage(0);
        return 0;
    case WM_DPICHANGED: {
        const auto* suggested = reinterpret_cast<const RECT*>(lparam);
        // The lparam rectangle is the one Windows suggests for the new DPI; the change of size
        // brings a WM_SIZE, which refits the content.
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SIZE:
        if (content_) {
            const RECT frame = ClientArea();
            MoveWindow(content_, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
        }
        return 0;
    case WM_ACTIVATE:
        if (content_)
            SetFocus(content_);
        return 0;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        ApplyTitleBarTheme(window);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}
