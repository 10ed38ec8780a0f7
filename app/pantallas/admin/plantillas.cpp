#include "pantallas/admin/plantillas.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "pantallas/admin/piezas_admin.h"
#include "tema.h"
#include "widgets/hoja.h"
#include "widgets/texto.h"

namespace admin {

QString resumenPlantilla(const Json& plantilla)
{
    QStringList partes;
    partes << t(QStringLiteral("{} fases"), {QString::number(json::lista(plantilla, "fases").size())});
    partes << t(QStringLiteral("{} cosas del cliente"), {QString::number(json::lista(plantilla, "necesitamos").size())});
    const Json& pagos = json::mapa(plantilla, "pagos");
    if (json::texto(pagos, "esquema") == QLatin1String("plazos"))
        partes << t(QStringLiteral("inicio + {} plazos"), {json::texto(pagos, "plazos")});
    else
        partes << QStringLiteral("50 % + 50 %");
    if (!json::en(plantilla, "dias").is_null())
        partes << t(QStringLiteral("{} días"), {json::texto(plantilla, "dias")});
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
    if (!vivo || !montada(vivo))
        co_return std::nullopt;

    Hoja* h = hojaConAsa(vivo, QStringLiteral("hoja-plantillas"));
    QLabel* cabecera = rotulo(QStringLiteral("Plantilla de proyecto"), true, 16, QFont::Bold);
    h->cuerpo()->addWidget(cabecera);
    if (ninguna)
        opcionHoja(h, QStringLiteral("plantilla-ninguna"), QStringLiteral("block"), t(QStringLiteral("Sin plantilla")), {},
                   Json(""));
    for (const Json& p : json::lista(r, "plantillas")) {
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
    if (!v.is_string())
        co_return std::nullopt;
    co_return json::comoTexto(v);
}

} // namespace admin
