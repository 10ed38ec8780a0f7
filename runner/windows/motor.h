#pragma once
// What the program needs of the UI engine that runs the application code on Windows: the view of
// a size on a project, its native window, named channels carrying values of the standard method
// codec, plug-in registrars and a next-frame callback.

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "valor_canal.h"

namespace korvela::motor {

// The engine's files under one folder, and the arguments handed to the application code's entry.
class Proyecto {
public:
    explicit Proyecto(const std::wstring& carpeta);

    const std::wstring& carpetaRecursos() const { return recursos_; }
    const std::wstring& datosIcu() const { return icu_; }
    const std::wstring& codigoAplicacion() const { return aplicacion_; }

    void ponerArgumentos(std::vector<std::string> argumentos) { argumentos_ = std::move(argumentos); }
    const std::vector<std::string>& argumentos() const { return argumentos_; }

private:
    std::wstring recursos_;
    std::wstring icu_;
    std::wstring aplicacion_;
    std::vector<std::string> argumentos_;
};

// The answer to one method call.
struct Respuesta {
    enum class Tipo { Exito, Error, NoImplementado };
    Tipo tipo = Tipo::Exito;
    runner::ValorCanal valor;
    std::string codigo;
    std::string mensaje;

    static Respuesta exito(runner::ValorCanal valor = {}) { return {Tipo::Exito, std::move(valor), {}, {}}; }
    static Respuesta noImplementada() { return {Tipo::NoImplementado, {}, {}, {}}; }
    static Respuesta error(std::string codigo, std::string mensaje)
    {
        return {Tipo::Error, {}, std::move(codigo), std::move(mensaje)};
    }
};

// Named channels between the program and the application code; every call and its answer are
// method name and one value of the codec.
class Mensajero {
public:
    using Manejador = std::function<Respuesta(const std::string& metodo, const runner::ValorCanal& argumento)>;
    using AlResponder = std::function<void(const Respuesta&)>;

    virtual ~Mensajero() = default;
    // An empty handler removes the channel's.
    virtual void ponerManejador(const std::string& canal, Manejador manejador) = 0;
    virtual void invocar(const std::string& canal, const std::string& metodo, runner::ValorCanal argumento,
                         AlResponder alResponder = {})
        = 0;
};

// Opaque to the program: handed from the engine to a plug-in's registration entry.
class RegistradorPlugin;

class Motor {
public:
    virtual ~Motor() = default;
    virtual Mensajero& mensajero() = 0;
    virtual RegistradorPlugin* registrador(const std::string& plugin) = 0;
    virtual void alSiguienteFotograma(std::function<void()> accion) = 0;
    virtual void recargarFuentes() = 0;
};

class Vista {
public:
    virtual ~Vista() = default;
    virtual HWND ventana() const = 0;
};

// Holds the engine and its view; releasing it shuts the engine down.
class ControladorVista {
public:
    // Creates and starts the engine on the project; its engine or view are null when that failed.
    static std::unique_ptr<ControladorVista> crear(int ancho, int alto, const Proyecto& proyecto);

    virtual ~ControladorVista() = default;
    virtual Motor* motor() = 0;
    virtual Vista* vista() = 0;
    virtual void forzarRedibujo() = 0;
    // The engine and its plug-ins see each top-level window message first.
    virtual std::optional<LRESULT> mensajeVentanaSuperior(HWND ventana, UINT mensaje, WPARAM w, LPARAM l) = 0;
};

// A monitor's DPI (96 when it cannot be read).
UINT dpiDeMonitor(HMONITOR monitor);

// After a console was opened, the engine writes its output there too.
void resincronizarSalida();

} // namespace korvela::motor
