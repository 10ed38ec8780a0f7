#include "registro_pruebas.h"

#include "pantalla_prueba.h"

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
    static std::map<std::string, Registrada> r;
    return r;
}

int correrUna(const Registrada& r, std::vector<char*> args)
{
    int argc = int(args.size());
    std::unique_ptr<QCoreApplication> app;
    if (r.tipo == pruebas::Aplicacion::Widgets)
        app = std::make_unique<QApplication>(argc, args.data());
    else
        app = std::make_unique<QCoreApplication>(argc, args.data());
    app->setAttribute(Qt::AA_Use96Dpi, true);
    return r.correr(argc, args.data());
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
        args.insert(args.end(), argv + 2, argv + argc);
        return correrUna(it->second, args);
    }
    int fallos = 0;
    for (const auto& [nombre, r] : registradas()) {
        std::vector<char*> args(argv, argv + argc);
        fallos += correrUna(r, args) != 0;
    }
    return fallos;
}
