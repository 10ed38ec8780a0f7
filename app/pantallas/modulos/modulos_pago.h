#pragma once
// Routines shared by the business modules' pages (team, premises, stock, orders, counter): reading
// lists, writing dates and times as the screens show them and as the server takes them, picking a
// moment, and a write that shows the server's own message.

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

#include "json.h"

class QWidget;

namespace modulos {

// The value as a list of maps: null, a non-list, and elements that are not maps give nothing.
Json _lista(const Json& valor);

// The local hour and minute of an ISO time ("09:05"); empty when it does not read (null included).
QString _hm(const Json& valor);
// The local day and month of an ISO date or time ("03/05"); empty when it does not read.
QString _dia(const Json& valor);
// A local date as the server takes it: "2025-03-07".
QString _iso(const QDate& dia);
// A local moment as the server takes it: "2025-03-07 09:05".
QString _fechaHora(const QDateTime& momento);
// A picked moment on a button: "03/05 09:00".
QString diaYHora(const QDateTime& momento);
// A span of days from a map's `desde` and `hasta`: one day when both are the same, else "03/05–05/05".
QString _periodo(const Json& mapa);
// Minutes as "2 h 5 min", or "8 h" when there is no remainder; anything but a number counts 0.
QString horas(const Json& minutos);

// An amount put into a field: empty for anything but a number; a whole number with no decimals; any
// other with two decimals, one final zero dropped ("2,5", "2,05"), with the language's decimal sign.
QString _importe(const Json& valor);
// A quantity shown: null gives "0"; rounded to three decimals, trailing zeros (and the sign) dropped,
// with the language's decimal sign ("2,5", "0,125", "1").
QString cifra(const Json& valor);
// A typed number ("1,5", "1.5", "1.500"): nothing for a blank text; an error when it does not read.
struct NumeroTecleado {
    std::optional<double> valor;
    bool roto = false;
};
NumeroTecleado numeroTecleado(const QString& texto);
// The message of a typed number that does not read.
inline constexpr const char* kNumeroRoto = "Escribe un número, por ejemplo 1,5.";

// The range of days and the opening moment of `_elegirFechaHora`, from the clock's `ahora`.
struct RangoFechaHora {
    QDate primero;
    QDate ultimo;
    QDateTime inicial;
};
RangoFechaHora rangoFechaHora(const QDateTime& ahora, const std::optional<QDateTime>& inicial, bool pasado);
// A day, then a time, picked by the person: from 62 days back (today when `pasado` is false) to 120
// days ahead. Nothing when either picker is dismissed or the view is gone.
QCoro::Task<std::optional<QDateTime>> _elegirFechaHora(QWidget* contexto, std::optional<QDateTime> inicial = std::nullopt,
                                                       bool pasado = true);

// Runs a write through `intentar` with no text of its own; on success, while the view is shown, the
// answer's `message` when it is not empty. True on success.
QCoro::Task<bool> _conMensaje(QWidget* contexto, QCoro::Task<Json> escritura);

} // namespace modulos
