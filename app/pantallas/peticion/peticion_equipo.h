#pragma once
// The team's cards on a request: relief notes left between team members and the task guide. Both take
// no room until they have something to show (also before their load and after a failed one).

#include <QCoroTask>
#include <QFrame>
#include <QPointer>
#include <functional>
#include <optional>

#include "json.h"

class Api;
class QVBoxLayout;

class RelevosTarjeta : public QFrame {
    Q_OBJECT
public:
    // With a request: its notes ("de_la_peticion"); without: the notes for the signed-in person ("para_mi"),
    // each with "Hecho" and, given `abrirPeticion`, a way to its request.
    RelevosTarjeta(Api* api, std::optional<qint64> peticion, QWidget* padre = nullptr,
                   std::function<void(qint64)> abrirPeticion = {});
    QCoro::Task<> cargar();
    QCoro::Task<> hecho(qint64 nota);
    int notas() const { return notas_; }

Q_SIGNALS:
    void cargada();

private:
    QWidget* notaParaMi(const Json& n);

    QPointer<Api> api_;
    std::optional<qint64> peticion_;
    std::function<void(qint64)> abrirPeticion_;
    QVBoxLayout* columna_ = nullptr;
    int notas_ = 0;
};

class GuiaTareaTarjeta : public QFrame {
    Q_OBJECT
public:
    GuiaTareaTarjeta(Api* api, qint64 peticion, QWidget* padre = nullptr);
    QCoro::Task<> cargar();
    bool conGuia() const { return conGuia_; }

Q_SIGNALS:
    void cargada();

private:
    QPointer<Api> api_;
    qint64 peticion_;
    QVBoxLayout* columna_ = nullptr;
    bool conGuia_ = false;
};
