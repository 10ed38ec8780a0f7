#pragma once
// One registry of the pages that can be opened by name, so the shell, links and notices can open a
// screen without knowing its class. A screen registers itself from its own .cpp:
//
//   static const RegistroPagina registro(QStringLiteral("PeticionPagina"),
//       [](Api* api, const Json& usuario, const Json& args) -> Pagina* {
//           return new PeticionPagina(api, json::entero(args, "id").value_or(0));
//       });
//
//   Pagina* p = crearPagina("PeticionPagina", api, usuario, {{"id", 12}});
//
// A name that nobody registered opens a page that says the section comes in the next version.

#include <QString>
#include <QStringList>
#include <functional>

#include "json.h"

class Api;
class Pagina;

using AbrePagina = std::function<Pagina*(Api* api, const Json& usuario, const Json& args)>;

void registrarPagina(const QString& nombre, AbrePagina abrir);
bool paginaRegistrada(const QString& nombre);
// Every registered name, sorted.
QStringList paginasRegistradas();
// Never null: an unknown name gives the "coming soon" page.
Pagina* crearPagina(const QString& nombre, Api* api, const Json& usuario = Json::object(),
                    const Json& args = Json::object());

struct RegistroPagina {
    RegistroPagina(const QString& nombre, AbrePagina abrir) { registrarPagina(nombre, std::move(abrir)); }
};

// What an unknown name opens.
inline const char* const kProximaVersion = "Esta sección llega en la próxima versión.";
