#pragma once
// The program's only window: the engine's view inside, the window channel, a tray icon with a
// two-entry menu, and a close that hides to the tray while the application keeps running.

#include <windows.h>

#include <memory>

#include "canal_metodos.h"
#include "motor.h"
#include "reglas_ventana.h"
#include "win32_window.h"

// The tray icon reports the mouse over it to the window with this message.
inline constexpr UINT kTrayCallbackMessage = WM_APP + 1;

class MainWindow : public Win32Window {
public:
    MainWindow(const korvela::motor::Proyecto& project, bool start_hidden);
    ~MainWindow() override;

protected:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept override;
    bool AfterCreate() override;
    void BeforeDestroy() override;

private:
    void AddTrayIcon();
    void RemoveTrayIcon();
    void ShowTrayMenu();
    void BringToFront();
    korvela::motor::Respuesta OnChannelCall(const std::string& method, const korvela::runner::ValorCanal& argument);

    korvela::motor::Proyecto project_;
    std::unique_ptr<korvela::motor::ControladorVista> view_controller_;
    std::unique_ptr<korvela::motor::CanalMetodos> channel_;
    bool start_hidden_ = false;
    // Keep in background, quitting, the menu's labels and whether the icon is in the tray.
    korvela::runner::ReglasVentana rules_;
    HICON tray_icon_image_ = nullptr;
    // The icon belongs to the window it was added with; the base forgets its handle on destroy.
    HWND tray_icon_window_ = nullptr;
    UINT taskbar_created_message_ = 0;
};
