/*
 * Builds the JSON of instalment plans, line by line through `lineaPlazo`, with dates set around
 * the day `ahoraPlazos` returns.
 */
#pragma once
// The instalment plans the plan card's and the editor's tests share, under a fixed clock.

#include <QDateTime>
#include <optional>

#include "json.h"

// Tuesday 15 December 2026, 10:00 in Madrid (the tests' zone).
inline QDateTime ahoraPlazos() { return QDateTime(QDate(2026, 12, 15), QTime(10, 0)); }

// Without an id the line has no `id` key at all, rather than a null one.
inline Json lineaPlazo(const char* estado, const char* fecha, Json importe, const char* concepto, std::optional<qint64> id = std::nullopt)
{
    Json l = Json::object();
    if (id)
        l["id"] = *id;
    l["concepto"] = concepto;
    l["importe"] = std::move(importe);
    l["estado"] = estado;
    l["fecha"] = fecha;
    return l;
}

inline Json planPlazos()
{
    Json lineas = Json::array();
    // In Madrid this instant is already 00:30 on 6 November, so the day depends on converting from
    // UTC.
    lineas.push_back(lineaPlazo("pagado", "2026-11-05T23:30:00Z", 300, "Entrada", 80));
    // Still pending two weeks after its date, by the fixed clock.
    lineas.push_back(lineaPlazo("pendiente", "2026-12-01", 200, "Segundo", 81));
    lineas.push_back(lineaPlazo("futuro", "2027-01-05", 150, "Tercero", 82));
    lineas.push_back(lineaPlazo("futuro", "2027-02-05", 0, "Cuarto"));
    return Json{{"total", 900}, {"pagado", 300}, {"falta", 600}, {"por_pedir", 400}, {"puede_editar", true},
                {"cobro_auto", "Visa ···· 4242"}, {"lineas", lineas}};
}

// The totals are the same whatever lines are passed; nothing here adds them up.
inline Json respuestaConPlan(Json lineas)
{
    return Json{{"ok", true}, {"plan", Json{{"total", 900}, {"pagado", 300}, {"falta", 600}, {"por_pedir", 0}, {"lineas", std::move(lineas)}}}};
}

