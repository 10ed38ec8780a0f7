#pragma once
// The dialog or sheet named `nombre` once it shows (null if it never does), for screen tests that
// go on to press its buttons.
#include <QDialog>
#include <QtTest>

#include "pantalla_prueba.h"
#include "soporte.h"

inline QDialog* dialogoEsperado(const PantallaPrueba& p, const QString& nombre)
{
    QDialog* d = nullptr;
    (void)QTest::qWaitFor([&] { return (d = p.dialogo(nombre)) != nullptr; }, pruebas::kEsperaMs);
    return d;
}
