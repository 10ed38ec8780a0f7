#include "cola.h"

#include "dispositivo.h"

ColaSalida::ColaSalida(std::shared_ptr<Dispositivo> dispositivo, QObject* parent)
    : QObject(parent), dispositivo_(std::move(dispositivo))
{
}

QCoro::Task<void> ColaSalida::cargar()
{
    if (cargada_)
        co_return;
    cargada_ = true;
    const Json archivo = co_await dispositivo_->leerJson(QStringLiteral("cola"));
    items_ = Json::array();
    // Entries are objects whose `id` and `ruta` are texts (Part 1.103); the rest are skipped.
    for (const Json& e : json::lista(archivo, "items"))
        if (json::textoSi(e, "id") && json::textoSi(e, "ruta"))
            items_.push_back(e);
    Q_EMIT cambiado();
}

int ColaSalida::porMandar() const
{
    int n = 0;
    for (const Json& e : items_)
        if (!json::textoSi(e, "error"))
            ++n;
    return n;
}
