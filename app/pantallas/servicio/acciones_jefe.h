#pragma once
// What a service costs: the boss's money actions (price, extras, starting the charges, the delivery
// payment, the budget) and the "Precio y extras" card. Every action is a POST the server books; the
// page reloads after it.

#include <QCoroTask>
#include <QFrame>
#include <QPointer>
#include <functional>

#include "json.h"

class Api;

class AccionesJefe : public QFrame {
    Q_OBJECT
public:
    using Recargar = std::function<QCoro::Task<>()>;
    AccionesJefe(Api* api, qint64 servicio, Json registro, Json acciones, Recargar recargar, QWidget* padre = nullptr);

    // Sends an action; its message on success, then the reload; the failure's message otherwise.
    QCoro::Task<> hacer(QString accion, Json cuerpo = Json::object());
    QCoro::Task<> hacer(QCoro::Task<QString> envio);

private:
    QCoro::Task<> precio();
    QCoro::Task<> extra();
    QCoro::Task<> activarCobro();
    QCoro::Task<> cobrarEntrega();
    QCoro::Task<> presupuesto();
    QCoro::Task<> quitarExtra(Json extra);
    QCoro::Task<bool> preguntar(QString titulo, QString texto, QStringList datos = {});

    QPointer<Api> api_;
    qint64 servicio_;
    Json registro_;
    Json acciones_;
    Recargar recargar_;
};

class PrecioExtras : public QFrame {
    Q_OBJECT
public:
    explicit PrecioExtras(const Json& registro, QWidget* padre = nullptr);

    // "con la entrega", "pagado" or "pendiente de pago".
    static QString estadoExtra(const Json& extra);
    // The three latest price changes, newest first.
    static QList<Json> cambiosRecientes(const Json& cambios);
};
