#pragma once
// Test fixtures, all in one include:
// - ServidorPrueba, Guion, Recibida, Parte: a scripted loopback HTTP server (servidor_prueba.h)
// - AlmacenMemoria, EstadoAlmacen: an in-memory token store that can fail (almacen_memoria.h)
// - CarpetaPrueba, DiscoLleno, soporte::aislar: temporary folders, a full disk (carpeta_prueba.h)
// - EntornoApi: server + folder + store + Api together (entorno_api.h)
// - terminar, Fin, QVERIFY_BIEN, darVueltas: running a coroutine to its end, turning the loop (esperar.h)
// - longer QTRY_* limits for a busy machine (esperas_prueba.h)
// - KORVELA_PORCIONES, pruebas::enPorcion: a long walk split into ctest tests of a share each (porcion.h)
// Screen tests also include pantalla_prueba.h (PantallaPrueba: a registered page in a window), and
// clases_prueba.h for test classes that start and end a screen or a demonstration around each test.

#include "almacen_memoria.h"
#include "carpeta_prueba.h"
#include "entorno_api.h"
#include "esperar.h"
#include "esperas_prueba.h"
#include "porcion.h"
#include "servidor_prueba.h"
