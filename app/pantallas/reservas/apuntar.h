#pragma once
// A booking entered by hand (a sheet: service, day, one of the day's free hours, name and phone) and
// the card through which the business connects its own card-payment account.

#include <QCoroTask>
#include <QDate>
#include <QFrame>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "json.h"

class Api;
class BotonEspera;
class Desplegable;
class FilaChips;
class Hoja;
class QLineEdit;
class QPushButton;
class Texto;

// The sheet's content. The free hours shown are always those of the current service and day: an
// answer for an earlier choice is dropped, whatever order the answers come in.
class VistaApuntar : public QWidget {
    Q_OBJECT
public:
    VistaApuntar(Api* api, const Json& servicios, Hoja* hoja, QWidget* padre = nullptr);

    QString servicio() const { return servicio_; }
    QDate dia() const { return dia_; }
    void elegirServicio(const QString& id);
    void elegirDiaReserva(const QDate& dia);

private:
    QCoro::Task<> cargar();
    QCoro::Task<> pedirDia();
    QCoro::Task<> apuntar();
    void pintarHoras();

    QPointer<Api> api_;
    QPointer<Hoja> hoja_;
    QString servicio_;
    QDate dia_;
    QStringList horas_;
    std::optional<QString> hora_;
    int pedido_ = 0;

    Desplegable* servicios_ = nullptr;
    QPushButton* botonDia_ = nullptr;
    Texto* sinHoras_ = nullptr;
    FilaChips* chips_ = nullptr;
    QLineEdit* nombre_ = nullptr;
    QLineEdit* telefono_ = nullptr;
    BotonEspera* apuntar_ = nullptr;
};

// Opens the sheet; true when a booking was made.
QCoro::Task<bool> apuntarReserva(QWidget* contexto, Api* api, Json servicios);

// The weekday, day and month of a day, in the shown language.
QString diaSinHora(const QDate& dia);

// The card-payment card, drawn from the bookings answer's `cobros`.
class TarjetaCobros : public QFrame {
    Q_OBJECT
public:
    using Recarga = std::function<void()>;
    TarjetaCobros(Api* api, const Json& cobros, Recarga recargar, QWidget* padre = nullptr);

private:
    QCoro::Task<> conectar();
    QCoro::Task<> mirar();

    QPointer<Api> api_;
    Recarga recargar_;
};
