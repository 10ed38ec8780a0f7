#pragma once
// Charging a client on the spot: pick the client (unless the page was opened with one), see what it
// already owes, type a concept and an amount, tie it to one of its services if wanted, and get the
// payment's QR code and link at once: the link screen takes this page's place.

#include <QCoroTask>
#include <QPointer>
#include <optional>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;

class CobrarPagina : public Pagina {
    Q_OBJECT
public:
    // `cliente`: a client map (at least `id` and `nombre`), or none to pick one here.
    CobrarPagina(Api* api, std::optional<Json> cliente = std::nullopt, QWidget* padre = nullptr);

    const std::optional<Json>& cliente() const { return cliente_; }
    std::optional<qint64> servicio() const { return servicio_; }
    // The client record's loader while a client is chosen (null while picking).
    Cargador* cargador() const { return cargador_; }

    void elegirCliente(std::optional<Json> cliente);
    // Checks, asks, sends the charge and hands the page over to the link screen.
    QCoro::Task<> crear();

private:
    void pintar();
    QWidget* construir(const Json& datos);
    QWidget* tarjetaCliente(const Json& registro);
    QWidget* pendientes(const Json& registro);
    QWidget* formulario(const Json& registro);
    QCoro::Task<> abrirEnlace(qint64 pago);
    void ponerEnviando(bool enviando);

    QPointer<Api> api_;
    bool conCliente_ = false;
    std::optional<Json> cliente_;
    std::optional<qint64> servicio_;
    QString concepto_;
    QString importe_;
    QWidget* cuerpo_ = nullptr;
    QPointer<Cargador> cargador_;
    QPointer<QWidget> cambiar_;
    // A charge is being asked for or sent: the form stays as it is.
    bool enviando_ = false;
    // A reload came while the charge was out; it runs once the page is still there after it.
    bool recargaRetenida_ = false;
};
