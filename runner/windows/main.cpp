// Entry of the Windows program: one instance per log-on, the window at its computed place, and
// the message loop until the window is destroyed.
#include <windows.h>

#include <objbase.h>
#include <shobjidl.h>

#include <cstdlib>
#include <string_view>

#include "argumentos.h"
#include "geometria.h"
#include "main_window.h"
#include "motor.h"
#include "utils.h"

namespace {
constexpr wchar_t kInstanceMutex[] = L"Local\\Korvela.App.Instancia";
constexpr wchar_t kAppUserModelId[] = L"Korvela.App";
constexpr wchar_t kTitle[] = L"Korvela";

// The running instance's window comes forward, unless this start asked for the background.
void HandOver(const wchar_t* raw_command_line)
{
    HWND running = FindWindowW(kWindowClassName, kTitle);
    const std::wstring_view line = raw_command_line ? raw_command_line : L"";
    if (!running || korvela::runner::lineaPideSegundoPlano(line))
        return;
    ShowWindow(running, IsIconic(running) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(running);
}

korvela::runner::Geometria InitialGeometry()
{
    HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    GetMonitorInfoW(primary, &info);
    const RECT& work = info.rcWork;
    return korvela::runner::geometriaInicial({work.left, work.top, work.right, work.bottom},
                                             korvela::motor::dpiDeMonitor(primary));
}
} // namespace

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t* command_line, int)
{
    // Kept open for the life of the process; the system releases it at the end.
    HANDLE instance_mutex = CreateMutexW(nullptr, TRUE, kInstanceMutex);
    if (instance_mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
        HandOver(command_line);
        CloseHandle(instance_mutex);
        return EXIT_SUCCESS;
    }

    SetCurrentProcessExplicitAppUserModelID(kAppUserModelId);

    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent())
        CreateAndAttachConsole();

    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    korvela::motor::Proyecto project(L"data");
    std::vector<std::string> arguments = GetCommandLineArguments();
    const bool start_hidden = korvela::runner::argumentosPidenSegundoPlano(arguments);
    project.ponerArgumentos(std::move(arguments));

    MainWindow window(project, start_hidden);
    const korvela::runner::Geometria geometry = InitialGeometry();
    if (!window.Open(kTitle, {geometry.x, geometry.y}, {geometry.ancho, geometry.alto})) {
        window.Teardown();
        return EXIT_FAILURE;
    }
    window.SetQuitWhenDestroyed(true);

    MSG message;
    // GetMessageW gives -1 on an error, which must end the loop as well.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }

    CoUninitialize();
    window.Teardown();
    return EXIT_SUCCESS;
}
