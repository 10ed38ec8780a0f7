#pragma once
// Offline outbox (Part 1.103). MINIMAL STUB: only what the server client needs today (`cargar`,
// `porMandar`, the change signal). The whole outbox (`Pendiente`, `anadir`, `quitar`, `mandar`,
// `clave`, the strip and the screen) replaces this file, keeping these names.

#include <QObject>
#include <QCoroTask>
#include <memory>

#include "json.h"

class Dispositivo;

class ColaSalida : public QObject {
    Q_OBJECT
public:
    explicit ColaSalida(std::shared_ptr<Dispositivo> dispositivo, QObject* parent = nullptr);

    // Reads the file "cola" the first time it is called on this instance; later calls do nothing.
    QCoro::Task<void> cargar();
    // The number of items still waiting (without `error`).
    int porMandar() const;
    bool cargada() const { return cargada_; }

Q_SIGNALS:
    // Every change of the outbox.
    void cambiado();

private:
    std::shared_ptr<Dispositivo> dispositivo_;
    bool cargada_ = false;
    Json items_ = Json::array();
};
