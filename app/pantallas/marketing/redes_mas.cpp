/*
 * Turns dates, counts and post lists into the forms the social-network pages show or send, and
 * asks the user for a day and an hour. fechaApi is the base: fechaHoraApi adds the time to it and
 * porDia groups posts under its keys. Nothing is kept between calls, and pedirDiaHora is the one
 * coroutine, suspended while a picker is open.
 */
#include "pantallas/marketing/redes_mas.h"

#include <QPointer>
#include <QWidget>
#include <cmath>
#include <map>

#include "ayudas.h"
#include "fechas.h"
#include "idioma.h"
#include "reloj.h"
#include "widgets/selectores.h"

namespace redes {

QString fechaApi(QDate dia)
{
    return QStringLiteral("%1-%2-%3")
        .arg(dia.year())
        .arg(dia.month(), 2, 10, QLatin1Char('0'))
        .arg(dia.day(), 2, 10, QLatin1Char('0'));
}

QString fechaHoraApi(const QDateTime& momento)
{
    const QTime h = momento.time();
    return fechaApi(momento.date()) + QStringLiteral(" %1:%2").arg(h.hour(), 2, 10, QLatin1Char('0')).arg(h.minute(), 2, 10, QLatin1Char('0'));
}

QString claveMes(QDate mes) { return QStringLiteral("%1-%2").arg(mes.year()).arg(mes.month(), 2, 10, QLatin1Char('0')); }

QDate mesVecino(QDate mes, int pasos) { return QDate(mes.year(), mes.month(), 1).addMonths(pasos); }

QString cifra(const Json& valor)
{
    const std::optional<double> n = json::numero(valor);
    if (!n)
        return QStringLiteral("—");
    // Large figures are rounded to tenths of a thousand: 12345 gives 123.45, then 123, then 12.3,
    // shown as "12,3 mil" ("12.3 mil" in English); 10000 gives "10.0", cut to "10 mil".
    if (*n >= 10000) {
        QString t = QString::number(std::round(*n / 100.0) / 10.0, 'f', 1);
        if (t.endsWith(QStringLiteral(".0")))
            t.chop(2);
        if (Idioma::actual() != QStringLiteral("en"))
            t.replace(QLatin1Char('.'), QLatin1Char(','));
        return t + QStringLiteral(" mil");
    }
    return QString::number(static_cast<qint64>(std::llround(*n)));
}

QString fechaPausa(const std::optional<QString>& fecha)
{
    if (fecha && fecha->trimmed().size() == 10)
        if (const QDate dia = QDate::fromString(fecha->trimmed(), Qt::ISODate); dia.isValid())
            return dia.toString(QStringLiteral("dd/MM"));
    return fechaCorta(fecha);
}

QCoro::Task<std::optional<QDateTime>> pedirDiaHora(QWidget* contexto, std::optional<QDateTime> inicial)
{
    QPointer<QWidget> vivo(contexto);
    const QDateTime ahora = reloj();
    const QDate hoy = ahora.date();
    QDate primero = inicial ? inicial->date() : hoy.addDays(1);
    if (inicial && *inicial < ahora)
        primero = hoy;
    auto dia = elegirDia(contexto, primero, hoy, hoy.addDays(90));
    const std::optional<QDate> d = co_await dia;
    // The page may have gone while the first picker was open, so it is checked before a second one
    // opens on it.
    if (!d || !montada(vivo))
        co_return std::nullopt;
    const QTime h0 = (inicial ? inicial->time() : ahora.time());
    auto hora = elegirHora(vivo, QTime(h0.hour(), h0.minute()));
    const std::optional<QTime> h = co_await hora;
    if (!h)
        co_return std::nullopt;
    co_return QDateTime(*d, *h);
}

DiasPublicaciones porDia(const Json& items)
{
    DiasPublicaciones dias;
    // Holds each day's index in `dias`; the sort has to wait until the grouping ends, since moving
    // entries would make these indexes wrong.
    std::map<QString, qsizetype> sitio;
    if (!items.is_array())
        return dias;
    for (const Json& p : items) {
        const std::optional<QString> cuando = json::textoSi(p, "cuando");
        if (!cuando)
            continue;
        const std::optional<QDateTime> f = leerFecha(*cuando);
        if (!f)
            continue;
        const QString clave = fechaApi(f->toLocalTime().date());
        auto it = sitio.find(clave);
        if (it == sitio.end()) {
            dias.append({clave, {}});
            it = sitio.emplace(clave, dias.size() - 1).first;
        }
        dias[it->second].second.append(p);
    }
    // Zero-padded keys sort as dates when compared as text.
    std::stable_sort(dias.begin(), dias.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return dias;
}

// A time that is present but unreadable is neither counted here nor grouped by porDia.
int sinFecha(const Json& items)
{
    int n = 0;
    if (items.is_array())
        for (const Json& p : items)
            if (json::en(p, "cuando").is_null())
                ++n;
    return n;
}

} // namespace redes
