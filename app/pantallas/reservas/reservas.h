#pragma once
// The business's online bookings: the public page open or paused, its address, settings, card payments,
// vouchers, the waiting list and the upcoming bookings by day, each with its state buttons.

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QPointer>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;
class QVBoxLayout;

namespace reservas {

struct BotonEstado {
    QString estado;   // sent as `estado`
    QString etiqueta; // Spanish, translated when shown
    bool operator==(const BotonEstado&) const = default;
};

// "Hoy", "Mañana" (tomorrow's calendar date) or the weekday, day and month; empty when unreadable.
QString etiquetaDia(const QString& inicio, const QDateTime& ahora);
// The state changes a booking offers now.
QList<BotonEstado> botonesEstado(const Json& reserva, const QDateTime& ahora);
// The bookings by day label, groups in the order first met, bookings in the server's order.
QList<QPair<QString, QList<Json>>> gruposPorDia(const Json& reservas, const QDateTime& ahora);
// The row's second line: service, phone, note and the deposit with its state.
QString subtituloReserva(const Json& reserva);
// "tel:" and the number with everything but digits and "+" taken out.
QString enlaceTelefono(const QString& numero);

} // namespace reservas

class ReservasPagina : public Pagina {
    Q_OBJECT
public:
    explicit ReservasPagina(Api* api, QWidget* padre = nullptr);
    Cargador* cargador() const { return cargador_; }

private:
    void ponerCargador();
    void recargar();
    QWidget* construir(const Json& datos);
    QWidget* cabecera(const Json& datos);
    QWidget* tarjetaPagina(const Json& datos);
    QWidget* fila(const Json& reserva, const QDateTime& ahora, int n);
    QWidget* filaEspera(const Json& entrada, const QDateTime& ahora, int n);

    QCoro::Task<> cambiarAbierta(bool abierta);
    QCoro::Task<> copiarBoton(QString texto);
    QCoro::Task<> abrirAjustes(Json datos);
    QCoro::Task<> hojaReserva(Json reserva);
    QCoro::Task<> escribir(QCoro::Task<Json> envio, QString hecho);
    QCoro::Task<> devolver(Json reserva);
    QCoro::Task<> espera(Json entrada, QString accion);
    QCoro::Task<> apuntar();

    QPointer<Api> api_;
    QVBoxLayout* capas_ = nullptr;
    QPointer<Cargador> cargador_;
    int generacion_ = 0;
};
