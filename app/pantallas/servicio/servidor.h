#pragma once
// The server calls of the service page that are not named on Api (Api::servicio, herramienta and
// accionServicio serve the rest).

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

#include "dispositivo.h"
#include "json.h"

class Api;

namespace servicio {

// A proposal of pictures for the client to approve: `titulo`, `nota` (also empty) and, when chosen,
// `fase`; each picture under "imagenes[]", in order. Never parked.
QCoro::Task<Json> propuesta(Api& api, qint64 servicio, QString titulo, QString nota, std::optional<QString> fase,
                            QList<Adjunto> imagenes);

// Removes an unpaid extra; the server's message, or "Hecho.".
QCoro::Task<QString> quitarExtra(Api& api, qint64 servicio, QString extra);

} // namespace servicio
