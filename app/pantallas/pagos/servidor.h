#pragma once
// The server calls of the payments area. Each builds its path (an id is one encoded path segment, a
// query value is encoded) and its body, and gives what the screen needs from the answer; a read whose
// answer lacks what the screen must show fails with the broken-answer ApiError.
//
// The server's /pagos paths and their neighbours ({id}: the payment's integer id):
//   GET  /pagos, /pagos?estado=…          the list (Api::pagos; `lista` checks its shape)
//   POST /pagos/{id}/pagar                checkout address (Api::pagar, which remembers the payment)
//   POST /pagos/{id}/efectivo             the client will pay in cash: `message`
//   POST /pagos/{id}/cobrado-efectivo     the team got the cash
//   POST /pagos/{id}/confirmar-manual     the team saw the transfer or Bizum in the bank
//   GET  /pagos/{id}/transferencia        bank account, Bizum number and concept
//   POST /pagos/{id}/justificante         multipart: text field `metodo`, file "justificante"
//   POST /pagos/{id}/enlace               the link data of a payment (amount, name, address, texts)
//   GET  /pagos/{id}/estado               its state, polled by the payment link screen
//   POST /pagos/confirmar                 the return from a checkout page
//   POST /equipo/cobros                   a new charge for a client: `pago_id` and its link data
//   POST /servicios/{id}/plazos           the manual instalments of a service (`plazos`): the new `plan`
//   POST /servicios/{id}/plazos/repartir  what is left split in `n` instalments every `cada` months
//   POST /servicios/{id}/plazos/{linea}/pedir   one future instalment requested now
//   POST /cuenta/cobro-automatico         `acepto: true`: the address of the card page, `url`
//   POST /cuenta/cobro-automatico/desactivar
//   GET  /gestoria, GET /gestoria/enlace?periodo=…, POST /gestoria/enviar, POST /gestoria
//   GET  /equipo/rentabilidad?mes=…       a month's figures, expenses and profit per client
//   POST /equipo/gastos                   a new expense: JSON (may be parked) or multipart with "ticket"
//   POST /equipo/gastos/{id}/borrar, GET /equipo/gastos/{id}/ticket
//   GET  /equipo/horas[?servicio=…], POST /equipo/horas (`accion`), POST /equipo/horas/{id}/borrar
//   GET  /equipo/trimestre[?anio=…&t=…]   the quarter for the accountant; its ZIP from `zip`
//   GET  /equipo/prevision                the collections forecast
//
// The Api outlives every call running on it (it is deleted only once its replies end), which is why
// these coroutines may take it by reference.

#include <QCoroTask>
#include <QString>
#include <optional>

#include "dispositivo.h"
#include "json.h"

class Api;

namespace pagos {

// "/pagos/{id}" followed by `accion` ("/efectivo", "/transferencia"...).
QString rutaPago(qint64 id, const QString& accion);
// Where a stored file (a proof of payment) is downloaded.
QString rutaArchivo(qint64 id);

// The answer of GET /pagos (or its offline copy); `pagos` must be a list of maps.
QCoro::Task<Json> lista(Api& api, std::optional<QString> estado);

// The client announces a cash payment: the server's `message`, or "Hecho." when it sends none.
QCoro::Task<QString> avisarEfectivo(Api& api, qint64 id);
QCoro::Task<> cobradoEfectivo(Api& api, qint64 id);
QCoro::Task<> confirmarManual(Api& api, qint64 id);

// How to pay one payment by transfer or Bizum; `nombre` and `concepto` must be texts.
QCoro::Task<Json> transferencia(Api& api, qint64 id);
// Uploads the proof under the file field "justificante" with the text field `metodo`.
QCoro::Task<> subirJustificante(Api& api, qint64 id, Adjunto archivo, QString metodo);

// Saving a card for automatic charging: the address of the card page, when the server gives one.
QCoro::Task<std::optional<QString>> guardarTarjeta(Api& api);
QCoro::Task<> desactivarCobro(Api& api);

// The accountant's page.
QCoro::Task<Json> gestoria(Api& api);
// The address of a period's ZIP file, when the server gives one.
QCoro::Task<std::optional<QString>> enlaceGestoria(Api& api, QString periodo);
// Sends a period to the saved address: the server's `mensaje`, when it sends one.
QCoro::Task<std::optional<QString>> enviarGestoria(Api& api, QString periodo);
QCoro::Task<> guardarGestoria(Api& api, QString email, bool automatico);

// A whole amount travels as an integer (40), any other as a decimal (12.5).
Json importeJson(double importe);

// A new charge; the answer as it comes, whose `pago_id` must be a whole number. A 2xx whose body does
// not read answers an empty map: the charge was taken, its id is unknown.
QCoro::Task<Json> crearCobro(Api& api, qint64 cliente, std::optional<qint64> servicio, QString concepto, double importe);
// The link data of a payment.
QCoro::Task<Json> enlaceCobro(Api& api, qint64 id);
// The payment's state word (empty when the answer has none).
QCoro::Task<QString> estadoPago(Api& api, qint64 id);

// The instalment plan's writes; each gives the server's whole answer (the new plan under `plan`).
QCoro::Task<Json> guardarPlazos(Api& api, qint64 servicio, Json plazos);
QCoro::Task<Json> repartirPlazos(Api& api, qint64 servicio, int n, QString desde, int cada);
QCoro::Task<Json> pedirPlazo(Api& api, qint64 servicio, qint64 linea);

// ---- The agency's books. Reads whose feature the server does not offer yet (404) give
// {"disponible": false}.

QCoro::Task<Json> rentabilidad(Api& api, QString mes);
// An expense's id (a number or a text) as one path segment; empty when it has none.
QString idGasto(const Json& gasto);
QString rutaTicket(const QString& id);
QCoro::Task<> borrarGasto(Api& api, QString id);
// Without a ticket the expense may be parked in the outbox under "Gasto: " and the concept; with one
// it is uploaded at once, its data as text fields.
QCoro::Task<> guardarGasto(Api& api, Json datos, std::optional<Adjunto> ticket);

// "/equipo/horas", for one service when given.
QString rutaHoras(std::optional<qint64> servicio);
QCoro::Task<Json> horas(Api& api, std::optional<qint64> servicio);
QCoro::Task<> mandarHoras(Api& api, Json cuerpo);
QCoro::Task<> borrarHoras(Api& api, QString id);

// `consulta` is empty or "?anio=…&t=…" as built by `consultaTrimestre`.
QCoro::Task<Json> trimestre(Api& api, QString consulta);
QString consultaTrimestre(const QString& anio, const QString& t);
// The quarter's ZIP from the path the answer gives in `zip` (a broken answer without one).
QCoro::Task<QByteArray> zipTrimestre(Api& api, QString ruta);

QCoro::Task<Json> prevision(Api& api);

} // namespace pagos
