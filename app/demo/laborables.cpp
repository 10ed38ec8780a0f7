#include "demo/laborables.h"

#include <algorithm>
#include <cmath>

#include <QHash>

namespace demo {

namespace {

// Easter Sunday of a Gregorian year (the anonymous algorithm, Meeus/Jones/Butcher).
QDate domingoDePascua(int anio)
{
    const int a = anio % 19;
    const int b = anio / 100;
    const int c = anio % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int mes = (h + l - 7 * m + 114) / 31;
    const int dia = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(anio, mes, dia);
}

} // namespace

QList<QDate> festivosNacionales(int anio)
{
    static constexpr int kFijos[][2] = {{1, 1}, {1, 6}, {5, 1}, {8, 15}, {10, 12}, {11, 1}, {12, 6}, {12, 8}, {12, 25}};
    QList<QDate> r;
    for (const auto& [mes, dia] : kFijos)
        r << QDate(anio, mes, dia);
    r << domingoDePascua(anio).addDays(-2);
    std::sort(r.begin(), r.end());
    return r;
}

bool esLaborable(QDate dia)
{
    if (!dia.isValid() || dia.dayOfWeek() > 5)
        return false;
    // A campaign looks at a handful of years at most: each year's table is made once.
    static QHash<int, QList<QDate>> porAnio;
    auto it = porAnio.find(dia.year());
    if (it == porAnio.end())
        it = porAnio.insert(dia.year(), festivosNacionales(dia.year()));
    return !it->contains(dia);
}

QDate finEnLaborables(qint64 pendientes, qint64 cupo, qint64 hechosHoy, QDate hoy)
{
    if (pendientes <= 0 || cupo <= 0 || !hoy.isValid())
        return {};
    QDate dia = hoy;
    qint64 quedan = pendientes - (esLaborable(dia) ? std::max<qint64>(0, cupo - hechosHoy) : 0);
    while (quedan > 0) {
        dia = dia.addDays(1);
        if (esLaborable(dia))
            quedan -= cupo;
    }
    return dia;
}

namespace {

// The latest working day on or before `dia`.
QDate laborableHasta(QDate dia)
{
    while (!esLaborable(dia))
        dia = dia.addDays(-1);
    return dia;
}

void campanaEnLaborables(Json& c, QDate hoy)
{
    qint64 hechosHoy = 0;
    if (auto dias = c.find("dias"); dias != c.end() && dias->is_array()) {
        // From the last day back: each day on the latest working day that is on or before its own and
        // before the day after it.
        QDate limite = hoy;
        for (auto it = dias->rbegin(); it != dias->rend(); ++it) {
            const QDate propio = QDate::fromString(json::texto(*it, "dia").left(10), Qt::ISODate);
            if (!propio.isValid() || !it->is_object())
                continue;
            const QDate dia = laborableHasta(std::min(propio, limite));
            (*it)["dia"] = dia.toString(Qt::ISODate).toStdString();
            limite = dia.addDays(-1);
            if (dia == hoy)
                hechosHoy += json::entero(*it, "enviados").value_or(0);
        }
    }
    const QString estado = json::texto(c, "estado");
    if (estado != QLatin1String("enviando") && estado != QLatin1String("pausada"))
        return;
    const std::optional<double> pendientes = json::numero(c, "pendientes");
    const std::optional<double> cupo = json::numero(c, "cupo_diario");
    if (!pendientes || !cupo)
        return;
    const QDate fin = finEnLaborables(std::llround(*pendientes), std::llround(*cupo), hechosHoy, hoy);
    if (fin.isValid())
        c["fin_estimado"] = fin.toString(Qt::ISODate).toStdString();
    else
        c.erase("fin_estimado");
}

} // namespace

void campanasEnLaborables(Json& todo, QDate hoy)
{
    auto r = todo.find("/equipo/campanas");
    if (!hoy.isValid() || r == todo.end() || !r->is_object())
        return;
    if (auto campanas = r->find("campanas"); campanas != r->end() && campanas->is_array())
        for (Json& c : *campanas)
            if (c.is_object())
                campanaEnLaborables(c, hoy);
}

} // namespace demo
