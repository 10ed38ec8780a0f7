#pragma once
// A business's orders: the page of the day's orders with its home-delivery row, and the card of one
// order, which the counter screen shows too. Each change is one request, then the list reloads.

#include <QFrame>
#include <QPointer>
#include <functional>
#include <optional>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;

namespace modulos {

// The next state and its button's label, by the order's state and whether it is a home delivery.
struct Siguiente {
    QString estado;
    QString boton;
};
std::optional<Siguiente> siguienteEstado(const QString& estado, bool domicilio);
// Open to cancellation until delivered or cancelled.
bool cancelable(const QString& estado);
// The pill's colour key of a state.
QString colorPedido(const QString& estado);
// The card's texts, in the shown language.
QString cabeceraPedido(const Json& pedido);
QString textoPago(const Json& pedido);
QString resumenPedido(const Json& pedido);
// The success text of a change of state, and the cancel confirmation's text (Spanish source texts).
QString hechoEstado(const Json& pedido, const QString& estado);
QString textoCancelar(const Json& pedido);
// The home-delivery row's subtitle, in the shown language.
QString resumenDomicilio(const Json& domicilio);
// "tel:" with the digits of a typed number and a leading "+" only; empty without digits.
QString enlaceTelefono(const QString& telefono);
// The arrival sheet's body: `mas` as a number or `hora` as "HH:MM".
Json cuerpoLlegada(const QString& eleccion, const QTime& hora);

// The card of one order ("pedido-{id}"): its actions reload the list it stands in.
class TarjetaPedido : public QFrame {
    Q_OBJECT
public:
    TarjetaPedido(Api* api, Json pedido, std::function<void()> recargar, QWidget* padre = nullptr);

private:
    void anadirAcciones(class QVBoxLayout* columna);

    QPointer<Api> api_;
    Json pedido_;
    std::function<void()> recargar_;
};

} // namespace modulos

class PedidosPagina : public Pagina {
    Q_OBJECT
public:
    explicit PedidosPagina(Api* api, QWidget* padre = nullptr);
    Cargador* cargador() const { return cargador_; }
    void recargar();

private:
    QWidget* construir(const Json& datos);

    QPointer<Api> api_;
    Cargador* cargador_ = nullptr;
};
