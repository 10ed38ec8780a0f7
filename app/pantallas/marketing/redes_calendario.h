#pragma once
// The month calendar of a client's social-network service: posts by day, the pause, and the posts
// still waiting for approval; moving, promoting and e-mailing posts for who may act.

#include <QDate>
#include <QPointer>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;
class Texto;

class RedesCalendarioPagina : public Pagina {
    Q_OBJECT
public:
    RedesCalendarioPagina(Api* api, qint64 servicio, bool puede, QWidget* padre = nullptr);
    QDate mes() const { return mes_; }
    QString clave() const;
    Cargador* cargador() const { return cargador_; }
    void cambiarMes(int pasos);

private:
    void ponerCargador();
    QWidget* construir(const Json& datos);
    QWidget* tarjeta(const Json& p);
    QCoro::Task<> mover(Json p);
    QCoro::Task<> accion(Json p, QString que);

    QPointer<Api> api_;
    qint64 servicio_;
    bool puede_;
    QDate mes_;
    Texto* cabeza_ = nullptr;
    Cargador* cargador_ = nullptr;
};
