/*
 * Ties one channel name to a messenger held by reference, which must therefore outlive this
 * object.
 */
#include "canal_metodos.h"

namespace korvela::motor {

CanalMetodos::CanalMetodos(Mensajero& mensajero, std::string nombre)
    : mensajero_(mensajero)
    , nombre_(std::move(nombre))
{
}

CanalMetodos::~CanalMetodos()
{
    // MainWindow's handler captures the window, so an empty one takes its place when the channel
    // goes.
    mensajero_.ponerManejador(nombre_, {});
}

void CanalMetodos::ponerManejador(Mensajero::Manejador manejador)
{
    mensajero_.ponerManejador(nombre_, std::move(manejador));
}

void CanalMetodos::invocar(const std::string& metodo, runner::ValorCanal argumento, Mensajero::AlResponder alResponder)
{
    mensajero_.invocar(nombre_, metodo, std::move(argumento), std::move(alResponder));
}

} // namespace korvela::motor
