#pragma once
// How the server client reads an answer: its body as a map and the message to show for it. Plain
// functions over QtCore, so that the fuzzers can feed them anything.

#include <QByteArray>
#include <QString>
#include <optional>

#include "json.h"

namespace respuestas {

// The body's JSON object; none for anything else (broken, nested too deep, a list, a text...).
std::optional<Json> leer(const QByteArray& cuerpo);
// The message to show for an answer map and its HTTP status.
QString mensajeDe(const Json& respuesta, int estado);
// Whether a server text is one of the English framework texts that are never shown.
bool ingles(const QString& texto);

} // namespace respuestas
