#pragma once
// The server calls of the money and sales screens: payments, the catalogue, improvement offers,
// price rises and discount codes. Writes go through `guardarConfirmando` or `_accion` with these paths.
//
//   GET  /admin/pagos?estado=…&q=…      payments of a state ("Todos" leaves `estado` out)
//   GET  /admin/pagos/{id}              one payment, its actions and the ways of collecting
//   POST /admin/pagos/{id}[/reenviar|/pagado|/devolver|/anular]
//   GET  /admin/catalogo, POST /admin/catalogo/planes/{clave}, /admin/catalogo/packs/{id}
//   GET  /equipo/oportunidades, POST /equipo/oportunidades/{enviar|descartar}
//   GET  /equipo/precios[?porcentaje=…], POST /equipo/precios, /equipo/precios/{id}/cancelar
//   GET  /equipo/codigos, POST /equipo/codigos, /equipo/codigos/{id}/desactivar

#include <QCoroTask>
#include <QString>
#include <optional>

#include "json.h"

class Api;

namespace admin {

QString rutaPagos(const QString& estado, const QString& busqueda);
QString rutaPago(qint64 id, const QString& accion = {});
// Keys and ids from the server are one segment each (rutas::segmento): "", "." and ".." fail with its
// ApiError.
QString rutaPlan(const Json& clave);
QString rutaPack(const Json& id);
// "?porcentaje=3.0": the number in its plain form with a point, a whole one keeping ".0".
QString rutaPrecios(std::optional<double> porcentaje);
QString rutaSubida(const Json& id);
QString rutaCodigo(const Json& id);

// A missing list counts as empty; one that is not a list is a broken answer.
QCoro::Task<Json> pagos(Api& api, QString estado, QString busqueda);
// `pago` must be a map.
QCoro::Task<Json> pago(Api& api, qint64 id);
QCoro::Task<Json> catalogo(Api& api);
QCoro::Task<Json> oportunidades(Api& api);
QCoro::Task<Json> precios(Api& api, std::optional<double> porcentaje);
QCoro::Task<Json> codigos(Api& api);
// A board's one GET, as it comes.
QCoro::Task<Json> leerTablero(Api* api, QString ruta);

} // namespace admin
