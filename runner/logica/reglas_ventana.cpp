/*
 * Decides what a close, a tray click, a menu command or a channel call should lead to, without
 * touching a window; the callers carry out the answer. The decisions rest on flags kept here,
 * which "textos" and the quit command change.
 */
#include "reglas_ventana.h"

namespace korvela::runner {

AlCerrar ReglasVentana::cerrar() const
{
    // Quitting outranks the background setting, which alone would keep hiding the window.
    return segundoPlano_ && !saliendo_ ? AlCerrar::Ocultar : AlCerrar::Cerrar;
}

Accion ReglasVentana::raton(Raton evento) const
{
    switch (evento) {
    case Raton::SueltaIzquierdo:
    case Raton::DobleClicIzquierdo:
        return Accion::Mostrar;
    case Raton::SueltaDerecho:
        return Accion::AbrirMenu;
    case Raton::Otro:
        break;
    }
    return Accion::Nada;
}

Accion ReglasVentana::orden(int comando)
{
    if (comando == kOrdenAbrir)
        return Accion::Mostrar;
    if (comando == kOrdenSalir) {
        saliendo_ = true;
        return Accion::Salir;
    }
    return Accion::Nada;
}

RespuestaCanal ReglasVentana::atender(std::string_view metodo, const ValorCanal& argumento)
{
    if (metodo == "textos") {
        // Only entries of the expected type count; anything else leaves things as they were.
        if (const MapaCanal* mapa = argumento.mapa()) {
            for (const auto& [clave, valor] : *mapa) {
                const std::string* nombre = clave.texto();
                if (!nombre)
                    continue;
                // A wrong type fails this test and the later names do not match either, so the
                // entry is dropped. An empty text is still accepted, and a repeated key leaves its
                // last valid value.
                if (*nombre == "abrir" && valor.texto())
                    abrir_ = *valor.texto();
                else if (*nombre == "salir" && valor.texto())
                    salir_ = *valor.texto();
                else if (*nombre == "segundo_plano" && valor.booleano())
                    segundoPlano_ = *valor.booleano();
            }
        }
        return {};
    }
    if (metodo == "mostrar")
        return {.implementado = true, .mostrar = true};
    return {.implementado = false};
}

} // namespace korvela::runner
