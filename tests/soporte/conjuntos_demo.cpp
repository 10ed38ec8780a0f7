#include "conjuntos_demo.h"

#include "esperar.h"

namespace pruebas {

QString cargarConjuntos(std::optional<ServidorDemo>& cliente, std::optional<ServidorDemo>& jefe)
{
    auto c = terminar(ServidorDemo::cargar(QStringLiteral("cliente")));
    if (!c.bien())
        return c.descripcion();
    auto j = terminar(ServidorDemo::cargar(QStringLiteral("jefe")));
    if (!j.bien())
        return j.descripcion();
    cliente = *c.valor;
    jefe = *j.valor;
    return {};
}

} // namespace pruebas
