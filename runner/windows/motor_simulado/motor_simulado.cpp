// A stand-in engine for building and linking the program without the application code: it has a
// plain child window as its view, keeps channel handlers, answers nothing, and draws its "first
// frame" when asked to redraw, so that the program can be started and driven by hand. The view's
// text lists what the engine went through ("fotograma", then each method the program sent to the
// application code), so that the run under Wine reads it from outside like any window's text.
#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "motor.h"
#include "plugins.h"

namespace korvela::motor {
namespace {

using Anotar = std::function<void(const std::string& suceso)>;

class MensajeroSimulado : public Mensajero {
public:
    explicit MensajeroSimulado(Anotar anotar)
        : anotar_(std::move(anotar))
    {
    }
    void ponerManejador(const std::string& canal, Manejador manejador) override
    {
        if (manejador)
            manejadores_[canal] = std::move(manejador);
        else
            manejadores_.erase(canal);
    }
    void invocar(const std::string&, const std::string& metodo, runner::ValorCanal, AlResponder alResponder) override
    {
        anotar_(metodo);
        if (alResponder)
            alResponder(Respuesta::noImplementada());
    }

private:
    Anotar anotar_;
    std::map<std::string, Manejador> manejadores_;
};

class MotorSimulado : public Motor {
public:
    explicit MotorSimulado(Anotar anotar)
        : mensajero_(anotar)
        , anotar_(std::move(anotar))
    {
    }
    Mensajero& mensajero() override { return mensajero_; }
    RegistradorPlugin* registrador(const std::string&) override { return nullptr; }
    void alSiguienteFotograma(std::function<void()> accion) override { fotograma_ = std::move(accion); }
    void recargarFuentes() override {}

    void dibujar()
    {
        if (auto accion = std::exchange(fotograma_, {})) {
            accion();
            anotar_("fotograma");
        }
    }

private:
    MensajeroSimulado mensajero_;
    Anotar anotar_;
    std::function<void()> fotograma_;
};

class VistaSimulada : public Vista {
public:
    VistaSimulada(int ancho, int alto)
        : ventana_(CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, ancho, alto, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr))
    {
        if (ventana_)
            SetWindowLongPtrW(ventana_, GWL_STYLE, WS_CHILD | WS_VISIBLE);
    }
    ~VistaSimulada() override
    {
        if (ventana_)
            DestroyWindow(ventana_);
    }
    HWND ventana() const override { return ventana_; }

    void anotar(const std::string& suceso)
    {
        bitacora_ += bitacora_.empty() ? suceso : " " + suceso;
        if (ventana_)
            SetWindowTextA(ventana_, bitacora_.c_str());
    }

private:
    HWND ventana_;
    std::string bitacora_;
};

class ControladorSimulado : public ControladorVista {
public:
    ControladorSimulado(int ancho, int alto)
        : vista_(ancho, alto)
        , motor_([this](const std::string& suceso) { vista_.anotar(suceso); })
    {
    }
    Motor* motor() override { return &motor_; }
    Vista* vista() override { return vista_.ventana() ? &vista_ : nullptr; }
    void forzarRedibujo() override { motor_.dibujar(); }
    std::optional<LRESULT> mensajeVentanaSuperior(HWND, UINT, WPARAM, LPARAM) override { return std::nullopt; }

private:
    VistaSimulada vista_;
    MotorSimulado motor_;
};

} // namespace

std::unique_ptr<ControladorVista> ControladorVista::crear(int ancho, int alto, const Proyecto&)
{
    return std::make_unique<ControladorSimulado>(ancho, alto);
}

UINT dpiDeMonitor(HMONITOR monitor)
{
    // Shcore is there from Windows 8.1 on; older systems count as 96 DPI.
    HMODULE shcore = LoadLibraryW(L"Shcore.dll");
    if (!shcore)
        return 96;
    using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    UINT x = 96;
    UINT y = 96;
    if (FARPROC proc = GetProcAddress(shcore, "GetDpiForMonitor")) {
        if (FAILED(reinterpret_cast<GetDpiForMonitorFn>(reinterpret_cast<void*>(proc))(monitor, 0, &x, &y)))
            x = 96;
    }
    FreeLibrary(shcore);
    return x;
}

void resincronizarSalida() {}

void registrarEnlacesEntrantes(RegistradorPlugin*) {}
void registrarSeleccionFicheros(RegistradorPlugin*) {}
void registrarAlmacenSeguro(RegistradorPlugin*) {}
void registrarGeolocalizacion(RegistradorPlugin*) {}
void registrarAutenticacionLocal(RegistradorPlugin*) {}
void registrarGrabacionAudio(RegistradorPlugin*) {}
void registrarCompartir(RegistradorPlugin*) {}
void registrarReconocimientoVoz(RegistradorPlugin*) {}
void registrarAbrirEnlaces(RegistradorPlugin*) {}

} // namespace korvela::motor
