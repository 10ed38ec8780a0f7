/*
 * Sets the language before building each test's screen or demonstration, so that both are built in
 * Spanish.
 */
#include "clases_prueba.h"

#include "idioma.h"

void PruebaConPantalla::init()
{
    Idioma::poner(QStringLiteral("es"));
    p = std::make_unique<PantallaPrueba>();
}

void PruebaConPantalla::cleanup() { cerrarPantalla(p); }

void PruebaConDemo::init()
{
    Idioma::poner(QStringLiteral("es"));
    demostracion = std::make_unique<DemoPrueba>();
    QVERIFY(demostracion->empezar(conjunto_));
    api = demostracion->api();
}

void PruebaConDemo::cleanup()
{
    // Cleared first, so it never outlives the session soltar() lets go.
    api = nullptr;
    QVERIFY(demostracion->soltar());
}
