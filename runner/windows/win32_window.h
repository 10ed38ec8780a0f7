#pragma once
// Base of a top-level window that hosts one child window as its content: DPI-aware creation,
// a title bar that follows the user's light or dark apps, and an optional end of the message loop.

#include <windows.h>

#include <string>

// The fixed class name; a second start looks the running window up by it and the title.
inline constexpr wchar_t kWindowClassName[] = L"KORVELA_VENTANA_PRINCIPAL";

class Win32Window {
public:
    struct Point {
        unsigned int x;
        unsigned int y;
    };
    struct Size {
        unsigned int width;
        unsigned int height;
    };

    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Creates the window, hidden, at a logical origin and (outer) size scaled to the monitor's DPI.
    bool Open(const std::wstring& title, const Point& origin, const Size& size);
    // Shows the window; true when it was visible before.
    bool Reveal();
    void SetContent(HWND content);
    HWND Handle() const { return window_handle_; }
    RECT ClientArea() const;
    void SetQuitWhenDestroyed(bool quit_when_destroyed) { quit_when_destroyed_ = quit_when_destroyed; }
    void Teardown();

    static void ApplyTitleBarTheme(HWND window);

protected:
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    virtual bool AfterCreate();
    virtual void BeforeDestroy();

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    static Win32Window* FromHandle(HWND window) noexcept;

    bool quit_when_destroyed_ = false;
    HWND window_handle_ = nullptr;
    HWND content_ = nullptr;
};
