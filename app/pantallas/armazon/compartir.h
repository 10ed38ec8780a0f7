#pragma once
// What another program shared into Korvela: a client can turn it into a new request, and anybody can
// add it as a message to one of their open conversations.
//
//   co_await abrirCompartido(navegador, api, compartido);   // pushes the page; ends when it closes

#include <QCoroTask>
#include <QPointer>

#include "dispositivo.h"
#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;
class Navegador;

QCoro::Task<> abrirCompartido(Navegador* navegador, Api* api, Compartido compartido);

class CompartirPagina : public Pagina {
    Q_OBJECT
public:
    static constexpr int kMaxConversaciones = 20;

    CompartirPagina(Api* api, Compartido compartido, QWidget* padre = nullptr);

    Cargador* cargador() const { return cargador_; }
    bool esEquipo() const { return esEquipo_; }

    // The conversations offered for an answer of GET /inicio: the team's `abiertas` or the client's
    // `peticiones`, without the closed ones, the first 20 in the server's order.
    static QList<Json> conversaciones(const Json& inicio, bool equipo);

private:
    QWidget* construir(const Json& datos);
    QWidget* tarjetaCompartido();
    QWidget* tarjetaConversacion(const Json& conversacion);
    void pedir();
    QCoro::Task<> anadir(qint64 id);

    QPointer<Api> api_;
    Compartido compartido_;
    bool esEquipo_ = true;
    Cargador* cargador_ = nullptr;
};
