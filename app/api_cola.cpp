// Writes that may be made without connection, and the resend of the outbox.

#include "api.h"

#include "cola.h"

QString Api::cuentaCola() const
{
    // The user's id; the e-mail where a user map carries none.
    if (!usuario)
        return {};
    const Json& id = json::en(*usuario, "id");
    if (!id.is_null())
        return json::comoTexto(id);
    return json::texto(*usuario, "email");
}

QCoro::Task<Json> Api::postOCola(QString ruta, Json datos, QString titulo)
{
    const QString clave = ColaSalida::clave();
    try {
        co_return co_await post(ruta, datos, 30, clave);
    } catch (const ApiError& e) {
        if (!e.sinRed || demo)
            throw;
    }
    Pendiente p;
    p.id = clave;
    p.ruta = ruta;
    p.datos = std::move(datos);
    p.titulo = ColaSalida::cortarTitulo(titulo);
    p.creado = QDateTime::currentDateTime();
    p.dueno = cuentaCola();
    const QString cortado = p.titulo;
    std::optional<QString> noAparcada;
    try {
        QCoro::Task<void> aparcada = cola().anadir(std::move(p));
        co_await std::move(aparcada);
    } catch (const ColaNoGuardada& e) {
        noAparcada = e.mensaje;
    }
    // Never "se mandará sola" for a write that is not on disk: it would be lost at exit.
    if (noAparcada)
        throw ApiError(*noAparcada, 0, Json::object(), true);
    throw EnCola(cortado);
}

QCoro::Task<std::optional<QString>> Api::mandarPendiente(Pendiente p)
{
    try {
        co_await post(p.ruta, p.datos, 30, p.id);
    } catch (const ApiError& e) {
        co_return ColaSalida::resultadoFallo(e.codigo, e.sinRed, e.mensaje);
    }
    co_return std::nullopt;
}

QCoro::Task<int> Api::mandarCola()
{
    Vuelo vuelo(this);
    co_return co_await cola().mandar([this](Pendiente p) { return mandarPendiente(std::move(p)); }, cuentaCola());
}
