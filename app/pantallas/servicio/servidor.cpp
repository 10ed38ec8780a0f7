#include "pantallas/servicio/servidor.h"

#include "api.h"
#include "rutas.h"

namespace servicio {

QCoro::Task<Json> propuesta(Api& api, qint64 servicio, QString titulo, QString nota, std::optional<QString> fase,
                            QList<Adjunto> imagenes)
{
    QMap<QString, QString> campos;
    campos.insert(QStringLiteral("titulo"), titulo);
    campos.insert(QStringLiteral("nota"), nota);
    if (fase)
        campos.insert(QStringLiteral("fase"), *fase);
    QList<QPair<QString, Adjunto>> partes;
    for (const Adjunto& a : imagenes)
        partes.append({QStringLiteral("imagenes[]"), a});
    auto subida = api.subir(QStringLiteral("/servicios/") + rutas::segmento(servicio) + QStringLiteral("/propuesta"),
                            std::move(partes), std::move(campos));
    co_return co_await subida;
}

QCoro::Task<QString> quitarExtra(Api& api, qint64 servicio, QString extra)
{
    auto envio = api.post(QStringLiteral("/servicios/") + rutas::segmento(servicio) + QStringLiteral("/extras/") + rutas::segmento(extra)
                          + QStringLiteral("/quitar"));
    const Json r = co_await envio;
    const Json& m = json::en(r, "message");
    co_return m.is_null() ? QStringLiteral("Hecho.") : json::comoTexto(m);
}

} // namespace servicio
