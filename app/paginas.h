#pragma once
// One registry of the pages that can be opened by name, so the shell, links and notices can open a
// screen without knowing its class. A screen registers itself from its own .cpp:
//
//   static const RegistroPagina registro(QStringLiteral("AvisosPagina"),
//       [](Api* api, const Json& usuario, const Json& args) -> Pagina* { return new AvisosPagina(api); });
//
//   Pagina* p = crearPagina("PeticionPagina", api, usuario, {{"id", 12}});
//
// A name that nobody registered opens a page that says the section comes in the next version.
//
// A page about one record names the argument that holds its id, and gets the id once it reads:
//
//   static const RegistroPagina registro(QStringLiteral("PeticionPagina"), "id",
//       [](Api* api, const Json& usuario, const Json& args, qint64 id) -> Pagina* {
//           return new PeticionPagina(api, id);
//       });
//
// With an id that does not read (missing, text, decimal, 0 or less) the page is not built: what
// crearPagina gives instead is refused by every navigator, which opens nothing and shows the
// generic failure, so no page asks for or writes to a record that is not one.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "json.h"

class Api;
class Pagina;
class QWidget;

using AbrePagina = std::function<Pagina*(Api* api, const Json& usuario, const Json& args)>;
using AbrePaginaDe = std::function<Pagina*(Api* api, const Json& usuario, const Json& args, qint64 id)>;

void registrarPagina(const QString& nombre, AbrePagina abrir);
// A page that opens only on the record whose id is in `args[claveId]`.
void registrarPagina(const QString& nombre, const char* claveId, AbrePaginaDe abrir);
bool paginaRegistrada(const QString& nombre);
// The argument that holds the id a registered page needs; none for a page that opens without one.
std::optional<QString> claveIdDe(const QString& nombre);
// Whether `pagina` stands for a page whose id did not read: navigators refuse it.
bool paginaRehusada(const QWidget* pagina);
// Every registered name, sorted.
QStringList paginasRegistradas();
// Never null: an unknown name gives the "coming soon" page, a record's page without an id that
// reads the refused stand-in.
Pagina* crearPagina(const QString& nombre, Api* api, const Json& usuario = Json::object(),
                    const Json& args = Json::object());

struct RegistroPagina {
    RegistroPagina(const QString& nombre, AbrePagina abrir) { registrarPagina(nombre, std::move(abrir)); }
    RegistroPagina(const QString& nombre, const char* claveId, AbrePaginaDe abrir) { registrarPagina(nombre, claveId, std::move(abrir)); }
};

// What an unknown name opens.
inline const char* const kProximaVersion = "Esta sección llega en la próxima versión.";
