/*
 * Keeps the test classes by name and runs one or all of them. Each class calls `registrar` while
 * statics are initialised, before `main` looks it up; `correrUna` then gives every run its own
 * application object and fails it if an icon could not be drawn.
 */
#include "registro_pruebas.h"

#include "pantalla_prueba.h"
#include "iconos.h"
#include "tema.h"

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {
struct Registrada {
    pruebas::Aplicacion tipo;
    pruebas::Correr correr;
};

std::map<std::string, Registrada>& registradas()
{
    // Built on first use, so it exists whichever source file's statics register first.
    static std::map<std::string, Registrada> r;
    return r;
}

// `args` is a copy because the application object may remove the options it recognises from it.
int correrUna(const Registrada& r, std::vector<char*> args)
{
    int argc = int(args.size());
    std::unique_ptr<QCoreApplication> app;
    if (r.tipo == pruebas::Aplicacion::Widgets)
        app = std::make_unique<QApplication>(argc, args.data());
    else
        app = std::make_unique<QCoreApplication>(argc, args.data());
    app->setAttribute(Qt::AA_Use96Dpi, true);
    // Emptied so that a class answers only for the icons it asked for itself.
    iconosSinDibujo().clear();
    int resultado = r.correr(argc, args.data());
    // A class whose screens asked for an icon the font does not draw fails, whatever its checks said:
    // the button or row would keep room for an icon and show none.
    if (!iconosSinDibujo().isEmpty()) {
        std::fprintf(stderr, "FAIL!  Iconos que la fuente no dibuja: %s\n", qPrintable(iconosSinDibujo().join(QStringLiteral(", "))));
        // A failing result is kept; only a 0 turns into 1.
        resultado = resultado ? resultado : 1;
    }
    return resultado;
}
} // namespace

int pruebas::registrar(const char* clase, Aplicacion tipo, Correr correr)
{
    registradas()[clase] = Registrada{tipo, std::move(correr)};
    return 0;
}

int main(int argc, char** argv)
{
    // Before any class registers pages of its own.
    (void)paginasDeLaApp();
    if (argc >= 2 && argv[1][0] != '-') {
        const auto it = registradas().find(argv[1]);
        if (it == registradas().end()) {
            std::fprintf(stderr, "No hay pruebas \"%s\". Hay:\n", argv[1]);
            for (const auto& [nombre, r] : registradas())
                std::fprintf(stderr, "  %s\n", nombre.c_str());
            return 2;
        }
        std::vector<char*> args{argv[0]};
        // The class name is left out, since QTest would take it for a test function.
        args.insert(args.end(), argv + 2, argv + argc);
        return correrUna(it->second, args);
    }
    int fallos = 0;
    for (const auto& [nombre, r] : registradas()) {
        std::vector<char*> args(argv, argv + argc);
        // Counts failing classes, not failed checks: two classes with three failures each give 2.
        fallos += correrUna(r, args) != 0;
    }
    return fallos;
}
