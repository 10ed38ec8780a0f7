#pragma once
// One named channel of the engine's messenger, with calls in the standard method codec.

#include <string>

#include "motor.h"

namespace korvela::motor {

class CanalMetodos {
public:
    CanalMetodos(Mensajero& mensajero, std::string nombre);
    ~CanalMetodos();
    CanalMetodos(const CanalMetodos&) = delete;
    CanalMetodos& operator=(const CanalMetodos&) = delete;

    void ponerManejador(Mensajero::Manejador manejador);
    void invocar(const std::string& metodo, runner::ValorCanal argumento = {}, Mensajero::AlResponder alResponder = {});

private:
    Mensajero& mensajero_;
    std::string nombre_;
};

} // namespace korvela::motor
