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

// The summary's writes: each a plain JSON POST under "/servicios/{id}/".
QCoro::Task<Json> cancelarPrevisto(Api& api, qint64 servicio);
// `orden` travels as a whole number.
QCoro::Task<Json> cambiarFase(Api& api, qint64 servicio, qint64 orden, QString estado);
// The improvements pack: the answer holds `pago_id` and `checkout_url` when the server gives them.
QCoro::Task<Json> comprarMejoras(Api& api, qint64 servicio);
QCoro::Task<Json> equipar(Api& api, qint64 servicio);
QCoro::Task<Json> opinion(Api& api, qint64 servicio, Json cuerpo);
// The portfolio decision; the slug is one path segment, whatever it holds.
QCoro::Task<Json> portfolio(Api& api, QString slug, Json cuerpo);

} // namespace servicio

namespace servicio {

// The store keys, untouched: Google Play's service-account file ("json"), or App Store's key ("p8")
// with its two ids. Never parked.
QCoro::Task<Json> tiendaGoogle(Api& api, qint64 servicio, Adjunto cuenta);
QCoro::Task<Json> tiendaApple(Api& api, qint64 servicio, QString issuer, QString key, Adjunto clave);

} // namespace servicio
