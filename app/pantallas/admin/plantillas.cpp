#include "pantallas/admin/plantillas.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "rutas.h"
#include "tema.h"
#include "widgets/hoja.h"
#include "widgets/texto.h"

namespace {

// The template sheet: the chosen key, or null when dismissed.
QCoro::Task<Json> hojaPlantillas(QWidget* contexto, Json plantillas, std::optional<QString> actual)
{
    auto* hoja = new Hoja(contexto);
    hoja->setObjectName(QStringLiteral("hoja-plantillas"));
    auto* titulo = new Texto(QStringLiteral("Plantilla de proyecto"));
    ponerClase(titulo, "etiquetaMedia");
    hoja->cuerpo()->addWidget(titulo);
    for (const Json& p : plantillas) {
        const QString clave = json::texto(p, "clave");
        const QString nombre = json::texto(p, "nombre");
        auto* b = new QPushButton(nombre.isEmpty() ? clave : nombre);
        b->setObjectName(QStringLiteral("plantilla-") + clave);
        b->setCheckable(true);
        b->setChecked(actual && (*actual == clave || *actual == nombre));
        ponerClase(b, "fila");
        QObject::connect(b, &QPushButton::clicked, hoja, [hoja, clave] { hoja->terminar(json::s(clave)); });
        hoja->cuerpo()->addWidget(b);
    }
    auto espera = hoja->mostrar();
    co_return co_await espera;
}

} // namespace

namespace admin {

QCoro::Task<Json> plantillasProyecto(Api& api)
{
    auto carga = api.get(QStringLiteral("/equipo/plantillas"));
    co_return co_await carga;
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
    if (!sesion)
        co_return false;
    auto pedido = plantillasProyecto(*sesion);
    auto carga = intentar(contexto, std::move(pedido));
    const std::optional<Json> lista = co_await carga;
    if (!lista || !vivo || !montada(vivo) || !sesion)
        co_return false;
    auto hoja = hojaPlantillas(vivo, json::lista(*lista, "plantillas"), actual);
    const Json elegida = co_await hoja;
    if (!vivo || !sesion || !elegida.is_string() || json::comoTexto(elegida).isEmpty())
        co_return false;
    auto escritura = ponerPlantilla(*sesion, servicio, json::comoTexto(elegida));
    auto envio = intentar(vivo, std::move(escritura));
    const std::optional<Json> r = co_await envio;
    if (!r)
        co_return false;
    QStringList hecho;
    for (const Json& h : json::lista(*r, "hecho"))
        hecho << json::comoTexto(h);
    if (vivo)
        avisar(vivo, QStringLiteral("Plantilla aplicada. {}"), {hecho.join(QStringLiteral(" · "))});
    co_return true;
}

} // namespace admin
