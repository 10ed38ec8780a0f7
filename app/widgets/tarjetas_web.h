#pragma once
// Cards built from server data that several screens show.
//
//   new TarjetaWeb(web, [] { ... }, detalle)   one of the client's websites and its visits
//   new CuotaRechazada(api, pago)              a recurring charge the bank rejected
//   new Tocable([] { ... })                    a card that runs an action on click, Enter or Space

#include <QFrame>
#include <QCoroTask>
#include <QPointer>
#include <functional>

#include "json.h"

class Api;

class Tocable : public QFrame {
    Q_OBJECT
public:
    explicit Tocable(std::function<void()> alTocar = {}, QWidget* padre = nullptr);
    void ponerAccion(std::function<void()> alTocar);
    bool tocable() const { return static_cast<bool>(alTocar_); }
    void tocar();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    std::function<void()> alTocar_;
};

class TarjetaWeb : public Tocable {
    Q_OBJECT
public:
    TarjetaWeb(const Json& web, std::function<void()> alTocar, bool detalle = false, QWidget* padre = nullptr);
};

class CuotaRechazada : public QFrame {
    Q_OBJECT
public:
    CuotaRechazada(Api* api, const Json& pago, QWidget* padre = nullptr);

private:
    QCoro::Task<> cambiarTarjeta();

    QPointer<Api> api_;
    Json pago_;
};
