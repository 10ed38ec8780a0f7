#pragma once
// Opening a place that a link, a shortcut or a notice asks for, and confirming a card payment on the
// way back from the payment page.
//
//   co_await abrirDestino(nav, api, *Destino::de(enlace));   completes when the opened page closes
//   co_await comprobarPago(nav, api, sesion);                reloads every screen, thanks on success

#include <QCoroTask>
#include <QString>
#include <optional>

#include "destino.h"
#include "json.h"

class Api;
class Navegador;

// The page a target opens for this user: its registered name and its arguments. None when the
// target opens no page or the user's role cannot open it.
struct PaginaDestino {
    QString nombre;
    Json args = Json::object();
    // Shown over the page instead of its own title ("Bandeja" has none of its own).
    QString titulo{};
    bool operator==(const PaginaDestino&) const = default;
};
std::optional<PaginaDestino> paginaDeDestino(const Destino& destino, const Json& usuario);

QCoro::Task<> abrirDestino(Navegador* navegador, Api* api, Destino destino);
QCoro::Task<> comprobarPago(Navegador* navegador, Api* api, std::optional<QString> sesion);
