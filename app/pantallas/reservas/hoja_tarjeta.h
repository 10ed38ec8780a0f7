#pragma once
// One customer's stamp card, worked at the counter: stamp, redeem the reward, take back a stamp.
// A stamp the server takes for a repeat is sent again with `otra` only after the user says so.

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include "json.h"

class Api;
class QLabel;
class QPushButton;

// The stamps as circles in lines that wrap, painted in one widget whatever the count.
class SellosVista : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLado = 30;
    static constexpr int kHueco = 6;
    explicit SellosVista(QWidget* padre = nullptr);
    void poner(qint64 sellos, qint64 necesarios);
    qint64 circulos() const { return necesarios_; }
    qint64 llenos() const { return std::min(sellos_, necesarios_); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    qint64 sellos_ = 0;
    qint64 necesarios_ = 10;
};

namespace reservas {
// What an action's answer says: `message`, else `error`, else "Hecho.".
QString mensajeTarjeta(const Json& r);
}

class VistaTarjeta : public QWidget {
    Q_OBJECT
public:
    VistaTarjeta(Api* api, Json tarjeta, QWidget* padre = nullptr);
    const Json& tarjeta() const { return t_; }
    bool ocupada() const { return ocupada_; }

private:
    void pintar();
    QCoro::Task<> hacer(QString accion, bool otra);

    QPointer<Api> api_;
    Json t_;
    bool ocupada_ = false;
    QLabel* nombre_ = nullptr;
    QLabel* codigo_ = nullptr;
    SellosVista* sellos_ = nullptr;
    QLabel* cuenta_ = nullptr;
    QLabel* canjes_ = nullptr;
    QPushButton* sellar_ = nullptr;
    QPushButton* canjear_ = nullptr;
    QPushButton* quitar_ = nullptr;
};

// Opens the sheet over `contexto`; completes when it is closed.
QCoro::Task<> abrirTarjeta(QWidget* contexto, Api* api, Json tarjeta);
