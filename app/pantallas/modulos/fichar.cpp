/*
 * Sends a clock-in or clock-out and answers the refusals that the person or the device can
 * resolve. The request starts with an empty body; a refusal that asks for the position or a
 * confirmation adds the matching keys and the loop sends it again, while another refusal ends the
 * attempt with the server's text. The view and the session are held through guarded pointers,
 * because either can be destroyed while a request, a measurement or a question is pending.
 */
#include "pantallas/modulos/fichar.h"

#include <QPointer>
#include <optional>

#include "api.h"
#include "ayudas.h"
#include "pantallas/modulos/servidor.h"

namespace modulos {

QCoro::Task<bool> _fichar(QWidget* contexto, Api* api)
{
    QPointer<QWidget> vivo(contexto);
    QPointer<Api> sesion(api);
    // Each handshake key is added once: at most three requests.
    Json cuerpo = Json::object();
    while (sesion) {
        std::optional<ApiError> rechazo;
        try {
            QCoro::Task<Json> envio = fichar(*sesion, cuerpo);
            const Json r = co_await envio;
            const QString mensaje = json::textoSi(r, "message").value_or(QString());
            if (montada(vivo) && !mensaje.isEmpty())
                avisar(vivo, mensaje);
            co_return true;
        } catch (const ApiError& e) {
            // Copied out of the handler because C++ forbids co_await inside a catch block, and
            // both handshakes below have to wait.
            rechazo = e;
        }
        const Json& datos = rechazo->datos;
        // Once the body holds a position, a repeated request for it skips this branch, so the loop
        // cannot measure again and again.
        if (json::verdad(datos, "necesita_ubicacion") && !cuerpo.contains("lat")) {
            std::optional<Posicion> posicion;
            try {
                QCoro::Task<Posicion> medida = sesion->dispositivo()->ubicacion(true);
                posicion = co_await medida;
            } catch (const FalloDispositivo&) {
                // The server's refusal says why the position matters; the device's text would not.
            }
            if (!posicion) {
                if (montada(vivo))
                    avisar(vivo, rechazo->mensaje);
                co_return false;
            }
            Json copia = cuerpo;
            copia["lat"] = posicion->lat;
            copia["lng"] = posicion->lng;
            cuerpo = std::move(copia);
            continue;
        }
        // With the view gone nobody can answer, so the refusal falls through to the silent end
        // below.
        if (json::verdad(datos, "confirmar") && !cuerpo.contains("confirmar") && montada(vivo)) {
            const bool salida = json::textoSi(datos, "tipo") == QStringLiteral("salida");
            OpcionesConfirmar op;
            op.si = salida ? QStringLiteral("Sí, fichar la salida") : QStringLiteral("Sí, fichar la entrada");
            QCoro::Task<bool> pregunta = confirmar(vivo, salida ? QStringLiteral("Fichar la salida") : QStringLiteral("Fichar la entrada"),
                                                   rechazo->mensaje, op);
            const bool si = co_await pregunta;
            if (!si || !montada(vivo))
                co_return false;
            Json copia = cuerpo;
            copia["confirmar"] = true;
            cuerpo = std::move(copia);
            continue;
        }
        if (montada(vivo))
            avisar(vivo, rechazo->mensaje);
        co_return false;
    }
    co_return false;
}

} // namespace modulos
