#pragma once
// The main window's decisions: close to the tray or end, the tray icon and menu, and the runner's
// side of the window channel. The Windows program and the Linux host both follow them.

#include <string>
#include <string_view>

#include "valor_canal.h"

namespace korvela::runner {

inline constexpr std::string_view kNombreCanal = "korvela/ventana";
inline constexpr int kOrdenAbrir = 1001;
inline constexpr int kOrdenSalir = 1002;

enum class AlCerrar {
    Ocultar, // hide the window and tell the application code "oculta"
    Cerrar,  // let the close destroy the window, which ends the program
};

enum class Raton { SueltaIzquierdo, DobleClicIzquierdo, SueltaDerecho, Otro };

enum class Accion { Nada, Mostrar, AbrirMenu, Salir };

struct RespuestaCanal {
    bool implementado = true;
    bool mostrar = false; // bring the window to the front
    bool operator==(const RespuestaCanal&) const = default;
};

class ReglasVentana {
public:
    AlCerrar cerrar() const;
    // Windows is really ending the log-on: whatever comes next closes for good.
    void terminaSesion() { saliendo_ = true; }
    Accion raton(Raton evento) const;
    // A menu command; the quit entry sets quitting.
    Accion orden(int comando);

    // The tray icon is added when the window exists and it is not there yet.
    bool faltaIcono() const { return !iconoAnadido_; }
    void iconoAnadido(bool hecho) { iconoAnadido_ = iconoAnadido_ || hecho; }
    void iconoQuitado() { iconoAnadido_ = false; }
    // The shell's taskbar was made anew: its icons are gone and ours must be added again.
    void barraRecreada() { iconoAnadido_ = false; }

    RespuestaCanal atender(std::string_view metodo, const ValorCanal& argumento);

    const std::string& etiquetaAbrir() const { return abrir_; }
    const std::string& etiquetaSalir() const { return salir_; }
    bool mantenerEnSegundoPlano() const { return segundoPlano_; }
    bool saliendo() const { return saliendo_; }
    bool hayIcono() const { return iconoAnadido_; }

private:
    std::string abrir_ = "Abrir Korvela";
    std::string salir_ = "Salir de Korvela";
    bool segundoPlano_ = true;
    bool saliendo_ = false;
    bool iconoAnadido_ = false;
};

} // namespace korvela::runner
