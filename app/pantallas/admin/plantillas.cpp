/*
 * Fetches the project templates, offers them in a sheet and posts the chosen one to a service.
 * aplicarPlantilla chains the other two coroutines: elegirPlantilla yields a key or nothing, and
 * ponerPlantilla sends that key. A wait can outlast the view that started it, so the widgets are
 * held in QPointer and tested again after the co_await. An empty optional means stop, whatever the
 * reason.
 */
#include "pantallas/admin/plantillas.h"
#include "contado.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "pantallas/admin/piezas_admin.h"
#include "rutas.h"
#include "tema.h"
#include "widgets/hoja.h"
#include "widgets/texto.h"

namespace admin {

// With 3 phases, 1 client item, a scheme other than "plazos" and null days, the line reads "3
// fases · 1 cosa del cliente · 50 % + 50 %".
QString resumenPlantilla(const Json& plantilla)
{
    QStringList partes;
    // "1 fase", "2 fases": the count's own word.
    const auto contar = [](std::size_t n, const QString& uno, const QString& varios) { return t(n == 1 ? uno : varios, {QString::number(n)}); };
    partes << contar(json::lista(plantilla, "fases").size(), QStringLiteral("{} fase"), QStringLiteral("{} fases"));
    partes << contar(json::lista(plantilla, "necesitamos").size(), QStringLiteral("{} cosa del cliente"), QStringLiteral("{} cosas del cliente"));
    const Json& pagos = json::mapa(plantilla, "pagos");
    if (json::texto(pagos, "esquema") == QLatin1String("plazos"))
        partes << contada(json::texto(pagos, "plazos"), QStringLiteral("inicio + {} plazo"), QStringLiteral("inicio + {} plazos"));
    else
        partes << QStringLiteral("50 % + 50 %");
    // Null days add no part at all, so the line then ends with the payment scheme.
    if (!json::en(plantilla, "dias").is_null())
        partes << contada(json::texto(plantilla, "dias"), QStringLiteral("{} día"), QStringLiteral("{} días"));
    return partes.join(QStringLiteral(" · "));
}

QCoro::Task<std::optional<QString>> elegirPlantilla(QWidget* contexto, Api* api, std::optional<QString> actual, bool ninguna)
{
    QPointer<QWidget> vivo(contexto);
    if (!api)
        co_return std::nullopt;
    Json r;
    try {
        auto carga = api->get(QStringLiteral("/equipo/plantillas"));
        r = co_await carga;
    } catch (...) {
        if (vivo && montada(vivo))
            avisar(vivo, std::current_exception());
        co_return std::nullopt;
    }
    // If the view went away during the request there is nowhere to show the sheet, so the loaded
    // list is dropped.
    if (!vivo || !montada(vivo))
        co_return std::nullopt;

    Hoja* h = hojaConAsa(vivo, QStringLiteral("hoja-plantillas"));
    QLabel* cabecera = rotulo(QStringLiteral("Plantilla de proyecto"), true, 16, QFont::Bold);
    h->cuerpo()->addWidget(cabecera);
    if (ninguna)
        opcionHoja(h, QStringLiteral("plantilla-ninguna"), QStringLiteral("block"), t(QStringLiteral("Sin plantilla")), {},
                   Json(""));
    for (const Json& p : json::lista(r, "plantillas")) {
        // An entry without a text key is left out: the key is what the choice returns and what
        // names the row.
        const std::optional<QString> clave = json::textoSi(p, "clave");
        if (!clave)
            continue;
        const bool marcada = actual && *actual == *clave;
        opcionHoja(h, QStringLiteral("plantilla-") + *clave,
                   marcada ? QStringLiteral("radio_button_checked") : QStringLiteral("radio_button_unchecked"),
                   json::texto(p, "nombre"), resumenPlantilla(p), Json(json::s(*clave)));
    }
    auto espera = h->mostrar();
    const Json v = co_await espera;
    // The rows carry strings, so a value of another type means that the sheet closed without a
    // choice.
    if (!v.is_string())
        co_return std::nullopt;
    co_return json::comoTexto(v);
}

QCoro::Task<Json> ponerPlantilla(Api& api, qint64 servicio, QString plantilla)
{
    Json cuerpo = Json::object();
    cuerpo["plantilla"] = json::s(plantilla);
    auto envio = api.post(QStringLiteral("/servicios/") + rutas::segmento(servicio) + QStringLiteral("/plantilla"), std::move(cuerpo));
    co_return co_await envio;
}

QCoro::Task<bool> aplicarPlantilla(QWidget* contexto, Api* api, qint64 servicio, std::optional<QString> actual)
{
    QPointer<QWidget> vivo(contexto);
    QPointer<Api> sesion(api);
    auto eleccion = elegirPlantilla(contexto, api, actual, false);
    const std::optional<QString> elegida = co_await eleccion;
    // The view or the session may have ended while the sheet was open. ponerPlantilla takes the
    // Api by reference, so sesion has to be tested before it is dereferenced.
    if (!vivo || !sesion || !elegida || elegida->isEmpty())
        co_return false;
    auto escritura = ponerPlantilla(*sesion, servicio, *elegida);
    auto envio = intentar(vivo, std::move(escritura));
    const std::optional<Json> r = co_await envio;
    if (!r)
        co_return false;
    QStringList hecho;
    for (const Json& x : json::lista(*r, "hecho"))
        hecho << json::comoTexto(x);
    // The template is already applied at this point: a closed view loses the notice, but the
    // result is still true.
    if (vivo)
        avisar(vivo, QStringLiteral("Plantilla aplicada. {}"), {hecho.join(QStringLiteral(" · "))});
    co_return true;
}

} // namespace admin
