#pragma once
// The server calls of a request's pages that are not named on Api (Api::peticion, nuevos, mensaje...
// serve the rest).

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <optional>

#include "dispositivo.h"
#include "json.h"

class Api;

namespace peticion {

// The AI tidies a dictated request: the answer may bring `titulo`, `descripcion`, `tipo`,
// `prioridad`, `servicio_id` and whether the AI took part (`ia`).
QCoro::Task<Json> dictado(Api& api, QString texto, std::optional<qint64> servicio);
// Where a file of the server is fetched from (opening it goes through abrirFichero).
QString rutaArchivo(qint64 id);
QCoro::Task<QByteArray> descargarArchivo(Api& api, qint64 id);
QCoro::Task<Json> aprobarPropuesta(Api& api, qint64 peticion);
// The changes asked for a proposal: a note and, when marked, the marked picture.
QCoro::Task<Json> cambiosPropuesta(Api& api, qint64 peticion, QString nota, std::optional<Adjunto> marcada);
QCoro::Task<Json> valorar(Api& api, qint64 peticion, bool bien, std::optional<QString> nota = std::nullopt);

} // namespace peticion
