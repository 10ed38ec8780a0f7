/*
 * Loads the two demonstration sets one after the other and reduces a check's findings to one value
 * a test can compare. Both functions that return a string leave it empty on success.
 */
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
    // Assigned only once both have loaded, so a failure leaves the caller's two values untouched.
    cliente = *c.valor;
    jefe = *j.valor;
    return {};
}

QString avisarCadaUna(const QStringList& fallos)
{
    for (const QString& linea : fallos)
        qWarning("%s", qPrintable(linea));
    return fallos.isEmpty() ? QString() : QStringLiteral("%1 fallos, el primero: %2").arg(fallos.size()).arg(fallos.first());
}

bool empiezanComo(const QStringList& halladas, const QStringList& esperadas)
{
    // Equal lengths let the loop index both lists safely, and two empty lists match.
    if (halladas.size() != esperadas.size())
        return false;
    for (qsizetype i = 0; i < halladas.size(); ++i)
        if (!halladas[i].startsWith(esperadas[i]))
            return false;
    return true;
}

} // namespace pruebas
