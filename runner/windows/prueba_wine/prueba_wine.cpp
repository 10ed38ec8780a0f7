// Runs the Windows program (with the stand-in engine) and steers it from outside as the user and
// Windows would: first and second starts, the background switch, the close button, the tray icon
// and its menu, and the user's light or dark apps. Each check prints one line; the first failure
// ends the run with exit code 1 and ends the program it started. Made for Wine on a virtual
// display (scripts/wine.sh), it runs on Windows as well.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "main_window.h"
#include "sonda.h"
#include "win32_window.h"

namespace {

// Generous: a wait ends as soon as its condition holds.
constexpr DWORD kEsperaMs = 20000;
// The program's own values, written out again here so that a wrong one in the program shows.
constexpr wchar_t kTitulo[] = L"Korvela";
constexpr wchar_t kSegundoPlano[] = L"--en-segundo-plano";
constexpr wchar_t kClaveTema[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kValorTema[] = L"AppsUseLightTheme";

std::wstring g_carpeta;
std::wstring g_programa;
// The instance that is running, ended if a check fails.
HANDLE g_en_marcha = nullptr;
int g_correctas = 0;

[[noreturn]] void Fallar(const std::string& que)
{
    std::printf("FAIL: %s\n", que.c_str());
    std::fflush(stdout);
    if (g_en_marcha)
        TerminateProcess(g_en_marcha, 3);
    ExitProcess(1);
}

// What was seen instead is worked out only on a failure: it may have to wait.
void Comprobar(bool cierto, const std::string& que, const std::function<std::string()>& visto = {})
{
    if (!cierto)
        Fallar(visto ? que + " (" + visto() + ")" : que);
    ++g_correctas;
    std::printf("ok: %s\n", que.c_str());
    std::fflush(stdout);
}

bool Esperar(const std::function<bool()>& condicion)
{
    const ULONGLONG fin = GetTickCount64() + kEsperaMs;
    while (!condicion()) {
        if (GetTickCount64() >= fin)
            return false;
        Sleep(20);
    }
    return true;
}

std::string Utf8(std::wstring_view texto)
{
    std::string salida;
    for (wchar_t c : texto)
        salida += c < 0x80 ? static_cast<char>(c) : '?';
    return salida;
}

HANDLE Iniciar(const std::wstring& argumentos)
{
    std::wstring linea = L"\"" + g_programa + L"\"";
    if (!argumentos.empty())
        linea += L" " + argumentos;
    STARTUPINFOW inicio{};
    inicio.cb = sizeof(inicio);
    PROCESS_INFORMATION proceso{};
    if (!CreateProcessW(g_programa.c_str(), linea.data(), nullptr, nullptr, FALSE, 0, nullptr, g_carpeta.c_str(), &inicio, &proceso))
        Fallar("start " + Utf8(g_programa) + ": error " + std::to_string(GetLastError()));
    CloseHandle(proceso.hThread);
    return proceso.hProcess;
}

bool SigueEnMarcha(HANDLE proceso)
{
    return WaitForSingleObject(proceso, 0) == WAIT_TIMEOUT;
}

// Waits for the process to end; its exit code, or nothing when it did not end.
std::optional<DWORD> Final(HANDLE proceso)
{
    if (WaitForSingleObject(proceso, kEsperaMs) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD codigo = STILL_ACTIVE;
    GetExitCodeProcess(proceso, &codigo);
    return codigo;
}

std::string Codigo(const std::optional<DWORD>& codigo)
{
    return codigo ? "exit code " + std::to_string(*codigo) : "still running";
}

HWND Ventana()
{
    return FindWindowW(kWindowClassName, kTitulo);
}

// Everything the window had to do before this has been done.
void Sincronizar(HWND ventana)
{
    SendMessageTimeoutW(ventana, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kEsperaMs, nullptr);
}

// What the stand-in engine went through, from its view's text: "fotograma", then the methods the
// program sent to the application code.
std::wstring Bitacora(HWND ventana)
{
    HWND vista = GetWindow(ventana, GW_CHILD);
    wchar_t texto[1024] = {};
    if (vista)
        SendMessageTimeoutW(vista, WM_GETTEXT, std::size(texto), reinterpret_cast<LPARAM>(texto), SMTO_ABORTIFHUNG, kEsperaMs, nullptr);
    return texto;
}

int Veces(const std::wstring& bitacora, std::wstring_view suceso)
{
    int veces = 0;
    std::size_t desde = 0;
    while (desde <= bitacora.size()) {
        std::size_t hasta = bitacora.find(L' ', desde);
        if (hasta == std::wstring::npos)
            hasta = bitacora.size();
        veces += std::wstring_view(bitacora).substr(desde, hasta - desde) == suceso;
        desde = hasta + 1;
    }
    return veces;
}

// The window once the engine drew its first frame (the window shows or stays hidden before that).
HWND TrasPrimerFotograma(HANDLE proceso)
{
    HWND ventana = nullptr;
    const bool dibujado = Esperar([&] {
        ventana = Ventana();
        return (ventana && Veces(Bitacora(ventana), L"fotograma") == 1) || !SigueEnMarcha(proceso);
    });
    Comprobar(dibujado && SigueEnMarcha(proceso), "the program opens its window and the engine draws its first frame",
              [&] { return Codigo(Final(proceso)); });
    return ventana;
}

void PonerTema(std::optional<DWORD> claro)
{
    const LSTATUS hecho = claro ? RegSetKeyValueW(HKEY_CURRENT_USER, kClaveTema, kValorTema, REG_DWORD, &*claro, sizeof(DWORD))
                                : RegDeleteKeyValueW(HKEY_CURRENT_USER, kClaveTema, kValorTema);
    if (hecho != ERROR_SUCCESS && claro)
        Fallar("write " + Utf8(kValorTema) + ": error " + std::to_string(hecho));
}

// The last dark-mode value the program asked for (absent when never), and how many times.
struct Barra {
    std::optional<bool> oscura;
    std::uintptr_t veces = 0;
};

Barra LeerBarra(HWND ventana)
{
    const auto valor = reinterpret_cast<std::uintptr_t>(GetPropW(ventana, kPropiedadOscura));
    return {valor == 0 ? std::nullopt : std::optional<bool>(valor == 2),
            reinterpret_cast<std::uintptr_t>(GetPropW(ventana, kPropiedadLlamadas))};
}

std::string Describir(const Barra& barra)
{
    return std::string(!barra.oscura ? "title bar never set" : *barra.oscura ? "title bar dark" : "title bar light") + ", "
        + std::to_string(barra.veces) + " requests";
}

void CambiaElTema(HWND ventana)
{
    SendMessageTimeoutW(ventana, WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0, SMTO_ABORTIFHUNG, kEsperaMs, nullptr);
}

void Cerrar(HWND ventana, HANDLE proceso, int ocultas)
{
    SendMessageTimeoutW(ventana, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, kEsperaMs, nullptr);
    Comprobar(IsWindow(ventana) && !IsWindowVisible(ventana), "closing the window hides it and keeps it");
    Comprobar(SigueEnMarcha(proceso), "the program goes on running in the tray", [&] { return Codigo(Final(proceso)); });
    const std::wstring bitacora = Bitacora(ventana);
    Comprobar(Veces(bitacora, L"oculta") == ocultas, "the application code is told \"oculta\" once per close", [&] { return Utf8(bitacora); });
}

// A second start hands over to the running window: it ends at once with exit code 0.
void SegundoInicio(const std::wstring& argumentos, HANDLE primero, HWND ventana)
{
    HANDLE segundo = Iniciar(argumentos);
    const std::optional<DWORD> codigo = Final(segundo);
    if (!codigo)
        TerminateProcess(segundo, 3);
    CloseHandle(segundo);
    const std::string como = argumentos.empty() ? "a second start" : "a second start with " + Utf8(argumentos);
    Comprobar(codigo == 0u, como + " ends with exit code 0", [&] { return Codigo(codigo); });
    Comprobar(SigueEnMarcha(primero) && Ventana() == ventana, "the first instance and its window go on");
    Sincronizar(ventana);
}

HWND MenuDe(HANDLE proceso)
{
    const DWORD id = GetProcessId(proceso);
    for (HWND menu = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); menu;
         menu = FindWindowExW(nullptr, menu, L"#32768", nullptr)) {
        DWORD suyo = 0;
        GetWindowThreadProcessId(menu, &suyo);
        if (suyo == id && IsWindowVisible(menu))
            return menu;
    }
    return nullptr;
}

// Right click on the tray icon, then the menu's last entry, "Salir de Korvela", from the keyboard.
void SalirDesdeLaBandeja(HWND ventana, HANDLE proceso)
{
    PostMessageW(ventana, kTrayCallbackMessage, 1, WM_RBUTTONUP);
    HWND menu = nullptr;
    Comprobar(Esperar([&] { return (menu = MenuDe(proceso)) != nullptr; }), "a right click on the tray icon opens its menu");
    // From no selection, up selects the last entry.
    PostMessageW(menu, WM_KEYDOWN, VK_UP, 0);
    PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
    const std::optional<DWORD> codigo = Final(proceso);
    Comprobar(codigo == 0u, "the tray menu's quit entry ends the program with exit code 0", [&] { return Codigo(codigo); });
    Comprobar(!IsWindow(ventana), "and its window is gone");
}

// The whole life of one instance: shown, themed, closed to the tray, handed over to, quit.
void VidaCompleta()
{
    PonerTema(0);
    HANDLE proceso = Iniciar(L"");
    g_en_marcha = proceso;
    HWND ventana = TrasPrimerFotograma(proceso);
    Comprobar(IsWindowVisible(ventana), "a start without the background switch shows the window after the first frame");
    HANDLE sonda = OpenEventW(SYNCHRONIZE, FALSE, kSondaCargada);
    // A DLL beside the program goes before the system's, Wine's builtin ones included.
    Comprobar(sonda != nullptr, "the program took the stand-in dwmapi.dll that records its title bar");
    CloseHandle(sonda);

    Comprobar(LeerBarra(ventana).oscura == true, "with AppsUseLightTheme 0 the title bar is dark from creation on",
              [&] { return Describir(LeerBarra(ventana)); });
    PonerTema(1);
    CambiaElTema(ventana);
    Comprobar(LeerBarra(ventana).oscura == false, "with AppsUseLightTheme 1 it turns light at the next colour-change message",
              [&] { return Describir(LeerBarra(ventana)); });
    PonerTema(0);
    CambiaElTema(ventana);
    Comprobar(LeerBarra(ventana).oscura == true, "and dark again with 0", [&] { return Describir(LeerBarra(ventana)); });
    const Barra antes = LeerBarra(ventana);
    PonerTema(std::nullopt);
    CambiaElTema(ventana);
    const Barra despues = LeerBarra(ventana);
    Comprobar(despues.veces == antes.veces && despues.oscura == antes.oscura,
              "without the AppsUseLightTheme value the title bar is left as it is", [&] { return Describir(despues); });

    Cerrar(ventana, proceso, 1);
    SegundoInicio(L"", proceso, ventana);
    Comprobar(IsWindowVisible(ventana), "a second start shows the window hidden in the tray");
    Comprobar(GetForegroundWindow() == ventana, "and brings it to the front");

    ShowWindow(ventana, SW_MINIMIZE);
    Comprobar(Esperar([&] { return IsIconic(ventana) != FALSE; }), "the window can be minimised");
    SegundoInicio(L"", proceso, ventana);
    Comprobar(IsWindowVisible(ventana) && !IsIconic(ventana), "a second start restores the minimised window");

    Cerrar(ventana, proceso, 2);
    for (const std::wstring& argumentos : {std::wstring(kSegundoPlano), L"--desde=" + std::wstring(kSegundoPlano) + L"=1"}) {
        SegundoInicio(argumentos, proceso, ventana);
        Comprobar(!IsWindowVisible(ventana), "a second start with the background switch anywhere in its command line shows nothing");
    }

    SalirDesdeLaBandeja(ventana, proceso);
    g_en_marcha = nullptr;
    CloseHandle(proceso);
}

// First starts by their command line; without the theme value, no title-bar request at all.
void PrimerosInicios()
{
    struct Caso {
        std::wstring argumentos;
        bool visible;
    };
    const Caso casos[] = {
        {kSegundoPlano, false},
        // The switch must be an argument of its own, exactly.
        {std::wstring(kSegundoPlano) + L"=1", true},
    };
    PonerTema(std::nullopt);
    for (const Caso& caso : casos) {
        const std::string como = "a first start with " + Utf8(caso.argumentos);
        HANDLE proceso = Iniciar(caso.argumentos);
        g_en_marcha = proceso;
        HWND ventana = TrasPrimerFotograma(proceso);
        Comprobar(IsWindowVisible(ventana) == (caso.visible ? TRUE : FALSE),
                  como + (caso.visible ? " shows the window" : " keeps the window hidden after the first frame"));
        Comprobar(LeerBarra(ventana).veces == 0, "without the AppsUseLightTheme value the title bar is never set",
                  [&] { return Describir(LeerBarra(ventana)); });
        if (!caso.visible) {
            SendMessageTimeoutW(ventana, kTrayCallbackMessage, 1, WM_LBUTTONUP, SMTO_ABORTIFHUNG, kEsperaMs, nullptr);
            Comprobar(IsWindowVisible(ventana), "a left click on the tray icon shows it");
        }
        SalirDesdeLaBandeja(ventana, proceso);
        g_en_marcha = nullptr;
        CloseHandle(proceso);
    }
}

} // namespace

int wmain()
{
    wchar_t propio[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, propio, MAX_PATH);
    g_carpeta = propio;
    g_carpeta.resize(g_carpeta.find_last_of(L"\\/") + 1);
    g_programa = g_carpeta + L"Korvela.exe";
    if (GetFileAttributesW(g_programa.c_str()) == INVALID_FILE_ATTRIBUTES)
        Fallar("no program at " + Utf8(g_programa));
    if (Ventana())
        Fallar("a Korvela window is already open; this run needs a desktop of its own");

    VidaCompleta();
    PrimerosInicios();
    std::printf("%d checks of the Windows program passed\n", g_correctas);
    return 0;
}
