#pragma once
// Appointments into the user's own calendar: the one-event calendar file, and the texts of the sheet
// that subscribes to the user's private feed, and the feed's two server calls.

#include "json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class Api;

namespace calendario {

// The text of "cita.ics": one event and a reminder 30 minutes before it, lines ended by CRLF and no
// break after the last one. Empty when the start, or its end, is not a valid time.
QString citaIcs(const QDateTime& inicio, const std::optional<QString>& lugar, qint64 minutos,
                const QString& descripcion, const QString& titulo);
// The same at a given instant, in microseconds since 1970 UTC: it makes the identifier and the stamp.
QString citaIcs(const QDateTime& inicio, const std::optional<QString>& lugar, qint64 minutos,
                const QString& descripcion, const QString& titulo, qint64 ahoraMicros);

// Writes a named temporary file and gives its path; throws on failure.
using EscribirTemporal = std::function<QString(const QString& nombre, const QByteArray& bytes)>;
// Asks the system to open a file link with its default program; false when it could not.
using AbrirEnSistema = std::function<bool(const QUrl&)>;

// Writes the text as "cita.ics" in UTF-8 and opens it. Never throws: any failure gives false.
bool abrirCita(const QString& texto, const EscribirTemporal& temporal, const AbrirEnSistema& abrir);

// The sheet's explanation for a feed record, in Spanish: it is translated where it is shown.
QString textoSuscripcion(const Json& feed);
// What to say after the feed's address was replaced, from the server's answer.
QString mensajeEnlaceCambiado(const Json& respuesta);

// The signed-in person's feed record (GET "/calendario"), and a new one replacing its address.
QCoro::Task<Json> leerFeed(Api& api);
QCoro::Task<Json> nuevoFeed(Api& api);

} // namespace calendario
