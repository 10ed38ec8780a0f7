#pragma once
// Several test classes in one program (one program per area): each class registers itself in place of
// its QTEST_MAIN, and the program runs the class named first on its command line (all of them without
// one). ctest runs each class as a test of its own.
#include <QtTest>
#include <functional>

#include "esperas_prueba.h"

namespace pruebas {
enum class Aplicacion { Widgets, Nucleo };
using Correr = std::function<int(int, char**)>;
int registrar(const char* clase, Aplicacion tipo, Correr correr);
} // namespace pruebas

#define KORVELA_PRUEBA(Clase, tipo)                                                                          \
    static const int registroPrueba##Clase = pruebas::registrar(#Clase, tipo, [](int argc, char** argv) {   \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<Clase>();                                        \
        Clase prueba;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                          \
        return QTest::qExec(&prueba, argc, argv);                                                           \
    });

#undef QTEST_MAIN
#undef QTEST_GUILESS_MAIN
#define QTEST_MAIN(Clase) KORVELA_PRUEBA(Clase, pruebas::Aplicacion::Widgets)
#define QTEST_GUILESS_MAIN(Clase) KORVELA_PRUEBA(Clase, pruebas::Aplicacion::Nucleo)
