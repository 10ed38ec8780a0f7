/*
 * Works out a goal's pace from its figure, its target and the day, and writes it with the
 * percentage into each goal of the answers, over whatever stood there.
 */
#include "demo/objetivos.h"

#include <cmath>

#include <QStringList>

namespace demo {

QString ritmoDeObjetivo(std::optional<double> actual, std::optional<double> meta, bool nivel, QDate hoy)
{
    if (!actual || !meta || *meta <= 0 || !hoy.isValid())
        return QStringLiteral("sin_datos");
    if (*actual >= *meta)
        return QStringLiteral("hecho");
    // On day 15 of 30 a target of 200 is due 100, so 95 gives 0.95, "justo". The guard above keeps
    // this above zero for the division.
    const double debido = nivel ? *meta : *meta * hoy.day() / hoy.daysInMonth();
    const double ritmo = *actual / debido;
    if (ritmo >= 1)
        return QStringLiteral("bien");
    return ritmo >= 0.9 ? QStringLiteral("justo") : QStringLiteral("detras");
}

void objetivosAlRitmo(Json& datos, QDate hoy)
{
    // The figures that stand at a level rather than add up over the month.
    static const QStringList niveles{QStringLiteral("nota_google")};
    for (auto& [clave, r] : datos.items()) {
        if (!QByteArrayView(clave).startsWith("/negocio/objetivos") || !r.is_object() || !r.contains("objetivos") || !r["objetivos"].is_array())
            continue;
        for (Json& o : r["objetivos"]) {
            if (!o.is_object())
                continue;
            const std::optional<double> actual = json::numero(o, "actual");
            const std::optional<double> meta = json::numero(o, "meta");
            // Rounded to one decimal: 1 of 3 gives 33.3. Without a figure or a positive target it
            // is null.
            o["porcentaje"] = actual && meta && *meta > 0 ? Json(std::round(*actual * 1000 / *meta) / 10) : Json();
            o["estado"] = json::s(ritmoDeObjetivo(actual, meta, niveles.contains(json::texto(o, "metrica")), hoy));
        }
    }
}

} // namespace demo
