#include "plugins.h"

namespace korvela::motor {

void registrarPlugins(Motor& motor)
{
    // Always in this order, the one the application code was built against.
    registrarEnlacesEntrantes(motor.registrador("enlaces_entrantes"));
    registrarSeleccionFicheros(motor.registrador("seleccion_ficheros"));
    registrarAlmacenSeguro(motor.registrador("almacen_seguro"));
    registrarGeolocalizacion(motor.registrador("geolocalizacion"));
    registrarAutenticacionLocal(motor.registrador("autenticacion_local"));
    registrarGrabacionAudio(motor.registrador("grabacion_audio"));
    registrarCompartir(motor.registrador("compartir"));
    registrarReconocimientoVoz(motor.registrador("reconocimiento_voz"));
    registrarAbrirEnlaces(motor.registrador("abrir_enlaces"));
}

} // namespace korvela::motor
