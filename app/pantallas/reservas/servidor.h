#pragma once
// The server calls of the bookings and vouchers area. An id or a voucher code enters a path as one
// percent-encoded segment and a query value is encoded; a voucher code that is not 24 lower-case
// letters and digits is refused before anything is sent.
//
//   GET  /reservas                           the bookings answer
//   POST /reservas/ajustes                   `abierta` (the switch) or `datos` (the whole settings record)
//   POST /reservas/{id}                      `estado`
//   POST /reservas/{id}/devolver-senal, /reservas/{id}/resena
//   POST /reservas/espera/{id}/avisar, /reservas/espera/{id}/quitar      answer: `mensaje`, optional
//   GET  /reservas/huecos?servicio=…&dia=…   `horas`
//   POST /reservas/nueva                     servicio, dia, hora, nombre, telefono
//   POST /reservas/cobros/conectar           answer: `url`;  POST /reservas/cobros/mirar
//   GET  /bonos, /bonos?q=…                  the vouchers answer (the search form-encoded)
//   POST /bonos/vender                       the sale; answer: `bono`
//   GET  /bonos/{codigo}                     answer: `bono`
//   POST /bonos/{codigo}/gastar              `cantidad`;  POST /bonos/{codigo}/devolver
//   POST /bonos/usos/{id}/deshacer;  POST /bonos/ofertas
//   GET  /negocio/fidelizacion, /negocio/fidelizacion?buscar=…        the loyalty page
//   GET  /negocio/fidelizacion/tarjeta/{codigo}                        answer: `tarjeta`
//   POST /negocio/fidelizacion/tarjetas                                nombre, telefono, email
//   POST /negocio/fidelizacion/ajustes                                 activa, sellos, premio, condiciones
//   POST /negocio/fidelizacion/tarjetas/{id}/sello|canjear|quitar      {} or `otra: true`
//   GET  /negocio/carta[?cuenta=…];  POST /negocio/carta[?cuenta=…]     `productos` (and `cuenta`)
//
// The Api outlives every call running on it, which is why these coroutines take it by reference.

#include <QCoroTask>
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "json.h"

class Api;

namespace reservas {

// The day as the server writes it: year-month-day with two-digit month and day.
QString diaTexto(const QDate& dia);
// A voucher's code: 24 lower-case letters and digits.
bool codigoBonoValido(const QString& codigo);
// "/bonos/{codigo}" and `accion`; throws the invalid-code ApiError for anything else than a code.
QString rutaBono(const QString& codigo, const QString& accion = {});

inline constexpr const char* kCodigoNoValido = "Ese código de bono no es válido.";

QCoro::Task<Json> leerReservas(Api& api);
QCoro::Task<Json> abrirReservas(Api& api, bool abierta);
QCoro::Task<Json> guardarAjustes(Api& api, Json datos);
QCoro::Task<Json> cambiarEstado(Api& api, QString id, QString estado);
QCoro::Task<Json> devolverSenal(Api& api, QString id);
QCoro::Task<Json> pedirResena(Api& api, QString id);
// "avisar" or "quitar".
QCoro::Task<Json> accionEspera(Api& api, QString id, QString accion);
QString rutaHuecos(const QString& servicio, QDate dia);
QCoro::Task<QStringList> huecos(Api& api, QString servicio, QDate dia);
QCoro::Task<Json> nuevaReserva(Api& api, QString servicio, QDate dia, QString hora, QString nombre, QString telefono);
QCoro::Task<Json> conectarCobros(Api& api);
QCoro::Task<Json> mirarCobros(Api& api);

// The vouchers answer; a blank search loads the whole list.
QString rutaBonos(const QString& busqueda);
QCoro::Task<Json> leerBonos(Api& api, QString busqueda);
QCoro::Task<Json> vender(Api& api, Json venta);
// The answer of GET /bonos/{codigo}: its `bono` must be a map.
QCoro::Task<Json> leerBono(Api& api, QString codigo);
QCoro::Task<Json> gastar(Api& api, QString codigo, Json cantidad);
QCoro::Task<Json> deshacerUso(Api& api, QString id);
QCoro::Task<Json> devolverBono(Api& api, QString codigo);
QCoro::Task<Json> guardarOfertas(Api& api, Json cuerpo);

QString rutaFidelizacion(const QString& busqueda);
QCoro::Task<Json> leerFidelizacion(Api& api, QString busqueda);
// The card of a code (the 6 letters said at the counter or a card link's code); `tarjeta` must be a map.
QCoro::Task<Json> tarjetaPorCodigo(Api& api, QString codigo);
QCoro::Task<Json> nuevaTarjeta(Api& api, QString nombre, QString telefono, QString email);
QCoro::Task<Json> guardarFidelizacion(Api& api, bool activa, qint64 sellos, QString premio, QString condiciones);
// "sello", "canjear" or "quitar"; `otra` resends a stamp the server took for a repeat.
QCoro::Task<Json> accionTarjeta(Api& api, QString id, QString accion, bool otra);

// The menu of the own account (`cuenta` null), or of the account `cuenta` (an id as the caller got
// it) when a team member opens a client's.
QCoro::Task<Json> leerCarta(Api& api, Json cuenta);
QCoro::Task<Json> guardarCarta(Api& api, Json cuenta, Json productos);

// A write of the digital card: `datos`, and `cuenta` when a team member works on a client's card.
QCoro::Task<Json> escribirFicha(Api& api, std::optional<qint64> cuenta, Json datos);

} // namespace reservas
