/*
 * Builds the view that the team sections share from a week's answer, and carries out their writes:
 * an optional question, the server call, then a reload on success. The page is checked again after
 * each wait, because it may have gone meanwhile.
 */
#include "pantallas/modulos/vista_equipo.h"

#include "ayudas.h"
#include "pantallas/modulos/modulos_pago.h"

namespace modulos {

VistaEquipo vistaDe(const Json& datos, QDate lunes)
{
    VistaEquipo v;
    v.datos = datos.is_object() ? datos : Json::object();
    v.manda = json::verdad(v.datos, "manda");
    // An id that is missing or unreadable becomes 0.
    v.yoId = json::entero(v.datos, "yo_id").value_or(0);
    v.lunes = lunes;
    return v;
}

QCoro::Task<> escribirEquipo(VistaEquipo v, EscrituraEquipo escritura, OpcionesEscritura op)
{
    if (!v.api || !montada(v.pagina))
        co_return;
    bool bien = false;
    QCoro::Task<Json> tarea = escritura(*v.api);
    if (op.conMensaje) {
        QCoro::Task<bool> envio = _conMensaje(v.pagina, std::move(tarea));
        bien = co_await envio;
    } else {
        QCoro::Task<std::optional<Json>> envio = intentar(v.pagina, std::move(tarea), op.hecho);
        bien = (co_await envio).has_value();
    }
    // `recargar` is tested as well because calling an empty std::function throws
    // std::bad_function_call. A failed write leaves the week as it was drawn.
    if (bien && montada(v.pagina) && v.recargar)
        v.recargar();
}

QCoro::Task<> escribirSiConfirma(VistaEquipo v, QString titulo, QString texto, EscrituraEquipo escritura, OpcionesEscritura op)
{
    if (!montada(v.pagina))
        co_return;
    QCoro::Task<bool> pregunta = confirmar(v.pagina, titulo, texto);
    const bool si = co_await pregunta;
    if (!si || !montada(v.pagina))
        co_return;
    QCoro::Task<> escritura2 = escribirEquipo(std::move(v), std::move(escritura), std::move(op));
    co_await escritura2;
}

} // namespace modulos
