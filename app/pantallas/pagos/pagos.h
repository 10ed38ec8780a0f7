#pragma once
// The list of payments: the client's own ("Mis pagos") or every client's for the agency's team
// ("Pagos", with a state filter and the total). A tap on a payment runs the action its state calls
// for: its documents, paying it (card, transfer, Bizum or cash), or confirming it by hand.

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <optional>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;
class ModeloPagos;
class QVBoxLayout;

class PagosPagina : public Pagina {
    Q_OBJECT
public:
    PagosPagina(Api* api, bool vistaCliente, QWidget* padre = nullptr);

    bool vistaCliente() const { return vistaCliente_; }
    const std::optional<QString>& filtro() const { return filtro_; }
    // The loader of the current filter; each filter value has its own.
    Cargador* cargador() const;
    // The payments of the answer shown now (null before the first one).
    ModeloPagos* modelo() const;

    // A new filter value starts a loader of its own; the same value keeps the shown one.
    void elegirFiltro(std::optional<QString> valor);
    // What a tap on a payment does. While an action of a payment runs, another tap on it does nothing.
    QCoro::Task<> tocar(Json pago);

private:
    void ponerCargador();
    QWidget* construir(const Json& datos);
    QWidget* filtros(const Json& datos);
    QWidget* renovaciones(const Json& lista);
    QWidget* tarjetaGestoria();
    QCoro::Task<> recargar();
    QCoro::Task<> abrirGestoria();

    // The actions (pagos_acciones.cpp).
    QCoro::Task<> accion(Json pago);
    QCoro::Task<> documentos(Json pago);
    QCoro::Task<> pagarConTarjeta(Json pago);
    QCoro::Task<> comoPagar(Json pago);
    QCoro::Task<> cuotaRechazada(Json pago);
    QCoro::Task<> confirmarManual(Json pago);
    QCoro::Task<> hojaEfectivo(Json pago);
    QCoro::Task<> cobradoEfectivo(Json pago);
    QCoro::Task<> enlaceCobro(Json pago);
    // Runs a write through `intentar` and reloads the list when it went through.
    QCoro::Task<> escribir(QCoro::Task<> escritura, QString hecho);

    QPointer<Api> api_;
    bool vistaCliente_ = true;
    std::optional<QString> filtro_;
    QVBoxLayout* capas_ = nullptr;
    QPointer<Cargador> cargador_;
    QPointer<ModeloPagos> modelo_;
    QSet<qint64> enCurso_; // payments whose action runs
};
