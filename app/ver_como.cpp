#include "ver_como.h"

#include <QNetworkAccessManager>

#include "almacen.h"
#include "api.h"
#include "dispositivo.h"
#include "preferencias.h"

namespace VerComo {

Json registro(const Json& pase)
{
    Json r = Json::object();
    for (const char* clave : kClaves) {
        const Json& v = json::en(pase, clave);
        if (!v.is_null())
            r[clave] = v;
    }
    return r;
}

QCoro::Task<Api*> apiVerComo(Api* propia, Json pase)
{
    // An empty token is no token: the server then refuses the pass instead of seeing "Bearer ".
    std::optional<QString> token;
    if (const QString t = json::texto(pase, "token"); !t.isEmpty())
        token = t;

    OpcionesApi opciones;
    opciones.cliente = new QNetworkAccessManager;
    opciones.almacen = std::make_unique<AlmacenPase>(std::move(token));
    opciones.base = propia->base();
    opciones.dispositivo = std::make_shared<DispositivoAparte>(propia->dispositivo());
    auto* api = new Api(std::move(opciones));
    api->verComo = registro(pase);
    try {
        // The own preferences; what changes during the session stays in memory.
        co_await api->prefs().cargar();
        api->usuario = co_await api->yo();
    } catch (...) {
        api->retirar();
        throw;
    }
    co_return api;
}

} // namespace VerComo
