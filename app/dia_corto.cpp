/*
 * Shortens server dates to a day, telling bare days from moments by their length of ten
 * characters.
 */
#include "dia_corto.h"

#include <QDate>

#include "fechas.h"
#include "reloj.h"

namespace {

// On 22/12/2026, 10/01/2027 reads "10/01", being within six months, while 14/12/2027 keeps its
// year.
QString delDia(QDate dia)
{
    const QDate hoy = reloj().date();
    const bool lejos = dia.year() != hoy.year() && (dia < hoy.addMonths(-6) || dia > hoy.addMonths(6));
    return dia.toString(lejos ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("dd/MM"));
}

} // namespace

QString diaOFechaCorta(const std::optional<QString>& fecha)
{
    if (fecha) {
        const QString texto = fecha->trimmed();
        if (texto.size() == 10)
            if (const QDate dia = QDate::fromString(texto, Qt::ISODate); dia.isValid())
                return delDia(dia);
    }
    return fechaCorta(fecha);
}

QString soloDia(const std::optional<QString>& fecha)
{
    if (!fecha)
        return {};
    const QString texto = fecha->trimmed();
    // Qt's ISO parser also accepts a day followed by a time; without the length test, moments
    // would skip the local time conversion below.
    if (texto.size() == 10)
        if (const QDate dia = QDate::fromString(texto, Qt::ISODate); dia.isValid())
            return delDia(dia);
    const std::optional<QDateTime> f = leerFecha(texto);
    return f ? delDia(f->toLocalTime().date()) : QString();
}
