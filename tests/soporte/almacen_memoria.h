#pragma once
// An in-memory token store for tests, that can be told to fail or to take its time.
//
//     auto almacen = std::make_unique<AlmacenMemoria>(QStringLiteral("tok"));
//     auto estado = almacen->estado();   // still readable once the Api owns the store
//     estado->fallarGuardar = true;

#include <QString>
#include <memory>
#include <optional>

#include "almacen.h"

struct EstadoAlmacen {
    std::optional<QString> token;
    bool fallarLeer = false;    // leer throws std::runtime_error
    bool fallarGuardar = false; // guardar throws std::runtime_error (the token is left as it was)
    int retrasoMs = 0;          // each operation completes after this many milliseconds
    int lecturas = 0;
    int escrituras = 0;
};

class AlmacenMemoria : public AlmacenToken {
public:
    explicit AlmacenMemoria(std::optional<QString> token = std::nullopt);
    QCoro::Task<std::optional<QString>> leer() override;
    QCoro::Task<void> guardar(std::optional<QString> token) override;
    const std::shared_ptr<EstadoAlmacen>& estado() const { return estado_; }

private:
    std::shared_ptr<EstadoAlmacen> estado_;
};
