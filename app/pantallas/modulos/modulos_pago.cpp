/*
 * Turns server values into the text the module pages show, and what people type or pick into
 * values the server takes. The reading routines accept whatever JSON arrives and fall back to an
 * empty or zero text instead of failing, so pages can call them without checking first. Dates and
 * times pass through one parser that converts them to local time before they are split into
 * digits. The two coroutines at the end wait on the person or the server and check that the view
 * still exists before using it again.
 */
#include "pantallas/modulos/modulos_pago.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "ayudas.h"
#include "fechas.h"
#include "formato.h"
#include "idioma.h"
#include "pantallas/ajustes/ajustes_mas.h"
#include "reloj.h"
#include "widgets/hoja.h"

namespace modulos {

// The result is always an array, so callers can loop over it or take its size directly. An array
// holding a map, a 5, a null and another map gives the two maps in their order.
Json _lista(const Json& valor)
{
    Json r = Json::array();
    if (!valor.is_array())
        return r;
    for (const Json& e : valor)
        if (e.is_object())
            r.push_back(e);
    return r;
}

namespace {

std::optional<QDateTime> momentoModulos(const Json& valor)
{
    if (!valor.is_string())
        return std::nullopt;
    const auto f = leerFecha(json::comoTexto(valor).trimmed());
    if (!f || !f->isValid())
        return std::nullopt;
    // The conversion can change the day as well as the hour: 23:30 UTC on 3 May, in a zone two
    // hours ahead, gives "01:30" from _hm and "04/05" from _dia.
    return f->toLocalTime();
}

// Pads to two digits with a zero: 5 gives "05" and 12 stays "12".
QString dosCifras(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

} // namespace

QString _hm(const Json& valor)
{
    const auto f = momentoModulos(valor);
    if (!f)
        return {};
    return dosCifras(f->time().hour()) + QLatin1Char(':') + dosCifras(f->time().minute());
}

QString _dia(const Json& valor)
{
    const auto f = momentoModulos(valor);
    if (!f)
        return {};
    return dosCifras(f->date().day()) + QLatin1Char('/') + dosCifras(f->date().month());
}

QString _iso(const QDate& dia)
{
    return QString::number(dia.year()) + QLatin1Char('-') + dosCifras(dia.month()) + QLatin1Char('-') + dosCifras(dia.day());
}

QString _fechaHora(const QDateTime& momento)
{
    return _iso(momento.date()) + QLatin1Char(' ') + dosCifras(momento.time().hour()) + QLatin1Char(':')
        + dosCifras(momento.time().minute());
}

QString diaYHora(const QDateTime& momento)
{
    return dosCifras(momento.date().day()) + QLatin1Char('/') + dosCifras(momento.date().month()) + QLatin1Char(' ')
        + dosCifras(momento.time().hour()) + QLatin1Char(':') + dosCifras(momento.time().minute());
}

QString _periodo(const Json& mapa)
{
    const QString desde = json::texto(mapa, "desde");
    const QString hasta = json::texto(mapa, "hasta");
    if (desde == hasta)
        return _dia(json::en(mapa, "desde"));
    return _dia(json::en(mapa, "desde")) + QStringLiteral("–") + _dia(json::en(mapa, "hasta"));
}

QString horas(const Json& minutos)
{
    const double m = minutos.is_number() ? minutos.get<double>() : 0.0;
    // Converting a NaN, an infinity or a double beyond the range of qint64 is undefined in C++, so
    // those are turned away before the cast below.
    if (!std::isfinite(m) || std::abs(m) > 1e12)
        return QStringLiteral("0 h");
    // Rounded as a whole before splitting, so 59.6 minutes read 1 h and never "0 h 60 min".
    const auto total = static_cast<qint64>(std::round(m));
    // 125 minutes give 2 whole hours and a remainder of 5, hence "2 h 5 min"; 480 leave no
    // remainder and read "8 h".
    const qint64 enteras = total / 60;
    const qint64 resto = total % 60;
    if (resto == 0)
        return QString::number(enteras) + QStringLiteral(" h");
    return QString::number(enteras) + QStringLiteral(" h ") + QString::number(resto) + QStringLiteral(" min");
}

QString _importe(const Json& valor)
{
    if (!valor.is_number())
        return {};
    if (const auto entero = json::entero(valor))
        return QString::number(*entero);
    QString texto = QString::number(valor.get<double>(), 'f', 2);
    // One zero at most is removed: 2.5 is written "2.50" and becomes "2.5", while 2.05 ends in 5
    // and stays. The decimal sign is changed last, once the trimming is done.
    if (texto.endsWith(QLatin1Char('0')))
        texto.chop(1);
    return conComa(texto);
}

QString cifra(const Json& valor)
{
    if (!valor.is_number())
        return QStringLiteral("0");
    if (const auto entero = json::entero(valor))
        return QString::number(*entero);
    QString texto = QString::number(valor.get<double>(), 'f', 3);
    // The three fixed decimals guarantee a point, which stops this loop: "100.000" becomes "100."
    // and keeps the zeros of the whole part. The point itself is dropped next.
    while (texto.endsWith(QLatin1Char('0')))
        texto.chop(1);
    if (texto.endsWith(QLatin1Char('.')))
        texto.chop(1);
    // A tiny negative such as -0.0001 is written "-0.000" and trimmed to "-0", so the sign has to
    // be removed after the trimming.
    if (texto == QLatin1String("-0"))
        texto = QStringLiteral("0");
    return conComa(texto);
}

// Callers can tell three cases apart: blank has no value and no error, unreadable text has no
// value and `roto` set, and a number has its value.
NumeroTecleado numeroTecleado(const QString& texto)
{
    if (texto.trimmed().isEmpty())
        return {};
    const std::optional<double> n = numeroDe(texto);
    if (!n)
        return {std::nullopt, true};
    return {n, false};
}

// With `pasado` and a clock at 10 May 09:00, the days run from 9 March to 7 September. An initial
// moment of 1 March 18:00 is too early and opens on 9 March, still at 18:00.
RangoFechaHora rangoFechaHora(const QDateTime& ahora, const std::optional<QDateTime>& inicial, bool pasado)
{
    RangoFechaHora r;
    r.primero = pasado ? ahora.date().addDays(-62) : ahora.date();
    r.ultimo = ahora.date().addDays(120);
    r.inicial = inicial.value_or(ahora);
    // Without `pasado` the limit is the start of today rather than the present moment, so at 15:00
    // an initial time of 09:00 today is kept.
    const QDateTime primerMomento = pasado ? ahora.addDays(-62) : QDateTime(ahora.date(), QTime(0, 0));
    if (r.inicial < primerMomento)
        r.inicial = QDateTime(r.primero, r.inicial.time());
    // A moment past the last day opens on the last day, at its own hour.
    if (r.inicial.date() > r.ultimo)
        r.inicial = QDateTime(r.ultimo, r.inicial.time());
    return r;
}

QCoro::Task<std::optional<QDateTime>> _elegirFechaHora(QWidget* contexto, std::optional<QDateTime> inicial, bool pasado)
{
    QPointer<QWidget> vivo(contexto);
    const RangoFechaHora rango = rangoFechaHora(reloj(), inicial, pasado);
    QCoro::Task<std::optional<QDate>> pedirDia = ::elegirDia(contexto, rango.inicial.date(), rango.primero, rango.ultimo);
    const std::optional<QDate> dia = co_await pedirDia;
    if (!dia || !montada(vivo))
        co_return std::nullopt;
    // Seconds are dropped here and again in the result, so the moment returned falls on a whole
    // minute.
    const QTime hora(rango.inicial.time().hour(), rango.inicial.time().minute());
    QCoro::Task<std::optional<QTime>> pedirHora = elegirHora(vivo, hora);
    const std::optional<QTime> elegida = co_await pedirHora;
    if (!elegida || !montada(vivo))
        co_return std::nullopt;
    co_return QDateTime(*dia, QTime(elegida->hour(), elegida->minute()));
}

QCoro::Task<bool> _conMensaje(QWidget* contexto, QCoro::Task<Json> escritura)
{
    QPointer<QWidget> vivo(contexto);
    QCoro::Task<std::optional<Json>> intento = intentar(contexto, std::move(escritura));
    const std::optional<Json> r = co_await intento;
    if (!r)
        co_return false;
    if (montada(vivo)) {
        const QString mensaje = json::textoSi(*r, "message").value_or(QString());
        if (!mensaje.isEmpty())
            avisar(vivo, mensaje);
    }
    // The write succeeded even if the view has closed since; only the message depends on the view.
    co_return true;
}

} // namespace modulos
