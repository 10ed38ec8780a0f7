#pragma once
// What the service screens' tests share: after each test the window goes, every request ends and no
// failure escaped a task nobody awaited.

#include <QtTest>
#include <memory>

#include "pantalla_prueba.h"

inline void soltarPantalla(std::unique_ptr<PantallaPrueba>& p)
{
    QVERIFY(p->soltar());
    QVERIFY2(p->sueltos().isEmpty(), qPrintable(p->sueltos().join(QLatin1Char('\n'))));
    p.reset();
}
