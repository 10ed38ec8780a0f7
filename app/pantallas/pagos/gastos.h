#pragma once
// "Gastos y beneficio": one calendar month of the agency's own books (what came in, what went out,
// what is left, the hours logged), the month's expenses with their tickets, and what each client has
// left since the beginning. From here: a new expense, the hours and the quarter for the accountant.

#include <QCoroTask>
#include <QDate>
#include <QPointer>
#include <optional>

#include "json.h"
#include "pantallas/pagos/lista_libro.h"
#include "widgets/pagina.h"

class Api;
class Cargador;
class QVBoxLayout;

// The month key the server takes: "2025-03".
QString claveMes(QDate mes);
// The first day of the month of `dia`.
QDate primeroDeMes(QDate dia);
// The four tiles of a month's figures (the `mes` map).
QList<CifraLibro> cifrasMes(const Json& mes);
// "2025-03-07" as "07/03/2025": the parts between hyphens in reverse order.
QString fechaAlReves(const QString& fecha);
FilaLibro filaGasto(const Json& gasto);
FilaLibro filaClienteLibro(const Json& cliente);

class GastosPagina : public Pagina {
    Q_OBJECT
public:
    explicit GastosPagina(Api* api, QWidget* padre = nullptr);

    QDate mes() const { return mes_; }
    Cargador* cargador() const { return cargador_; }
    // Another month: a fresh loader for its key.
    void irAMes(QDate mes);

    QCoro::Task<> nuevoGasto();
    QCoro::Task<> borrar(Json gasto);
    QCoro::Task<> abrirTicket(Json gasto);
    QCoro::Task<> abrirHoras();
    QCoro::Task<> abrirTrimestre();

private:
    QWidget* construir(const Json& datos);
    QWidget* filaMes(const Json& datos);
    QWidget* listaGastos(const Json& gastos);
    QWidget* listaClientes(const Json& clientes);
    QCoro::Task<> recargar();

    QPointer<Api> api_;
    QDate mes_;
    Json datos_ = Json::object();
    QVBoxLayout* capas_ = nullptr;
    QPointer<Cargador> cargador_;
};
