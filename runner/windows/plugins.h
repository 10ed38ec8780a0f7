#pragma once
// The native plug-ins' registration entries, one per library, and their registration in order.

#include "motor.h"

namespace korvela::motor {
void registrarEnlacesEntrantes(RegistradorPlugin* registrador);
void registrarSeleccionFicheros(RegistradorPlugin* registrador);
void registrarAlmacenSeguro(RegistradorPlugin* registrador);
void registrarGeolocalizacion(RegistradorPlugin* registrador);
void registrarAutenticacionLocal(RegistradorPlugin* registrador);
void registrarGrabacionAudio(RegistradorPlugin* registrador);
void registrarCompartir(RegistradorPlugin* registrador);
void registrarReconocimientoVoz(RegistradorPlugin* registrador);
void registrarAbrirEnlaces(RegistradorPlugin* registrador);

// Registers the nine plug-ins on the engine, each with the registrar of its name.
void registrarPlugins(Motor& motor);
} // namespace korvela::motor
