#pragma once
// The server calls of the business modules' time clock. Each builds its path (an id is one encoded path
// segment, a query value is encoded) and its body, keys in the order the server reads them. None is
// parked in the outbox: without a connection they fail with the connection message.
//
//   GET  /negocio/equipo?semana=YYYY-MM-DD       the team page's week
//   POST /negocio/fichar                         {lat, lng, confirmar} as the handshakes add them
//   POST /negocio/turnos                         {user_id, inicio, fin[, forzar]}
//   POST /negocio/turnos/{id}/borrar, /negocio/turnos/{id}/cambio {a_user_id}, /negocio/cambios/{id} {si}
//   POST /negocio/dias-libres                    {desde, hasta, tipo[, nota][, user_id]}
//   POST /negocio/dias-libres/{id}/anular, /negocio/dias-libres/{id} {si[, motivo]}
//   POST /negocio/listas {nombre, momento, items}, /negocio/listas/{id}/borrar, /negocio/listas/{id}/marcar
//   POST /negocio/sitio-fichaje {lat, lng, radio[, local_id]}, /negocio/sitio-fichaje/quitar {local_id}
//   POST /negocio/fichajes                       {user_id, tipo, at, nota}
//   GET  /negocio/equipo/informe?mes=…&formato=csv   the month's time record
//
// The Api outlives every call running on it, which is why these coroutines take it by reference.

#include <QCoroTask>
#include <QDate>
#include <QString>
#include <optional>

#include "dispositivo.h"
#include "json.h"

class Api;

namespace modulos {

// The week that begins on `lunes`; the answer must be a map.
QCoro::Task<Json> equipo(Api& api, QDate lunes);
QCoro::Task<Json> fichar(Api& api, Json cuerpo);

struct NuevoTurno {
    qint64 persona = 0;
    QDateTime inicio;
    QDateTime fin;
    bool forzar = false;
};
QCoro::Task<Json> ponerTurno(Api& api, NuevoTurno turno);
QCoro::Task<Json> quitarTurno(Api& api, qint64 id);
QCoro::Task<Json> pedirCambio(Api& api, qint64 turno, qint64 aPersona);
QCoro::Task<Json> decidirCambio(Api& api, qint64 cambio, bool si);

struct NuevosLibres {
    QDate desde;
    QDate hasta;
    QString tipo;
    QString nota;                         // sent only when not blank
    std::optional<qint64> persona;        // manager view only
};
QCoro::Task<Json> pedirLibres(Api& api, NuevosLibres libres);
QCoro::Task<Json> anularLibres(Api& api, qint64 id);
QCoro::Task<Json> decidirLibres(Api& api, qint64 id, bool si, QString motivo);

QCoro::Task<Json> nuevaLista(Api& api, QString nombre, QString momento, QStringList tareas);
QCoro::Task<Json> quitarLista(Api& api, qint64 id);
// `i` goes back as the server sent it.
QCoro::Task<Json> marcarTarea(Api& api, qint64 lista, Json i, bool hecho);
// Ticks a photo task: the picture in "foto", `i` as text and `hecho` "1".
QCoro::Task<Json> marcarConFoto(Api& api, qint64 lista, Json i, Adjunto foto);

QCoro::Task<Json> fijarSitio(Api& api, double lat, double lng, int radio, std::optional<QString> local);
QCoro::Task<Json> quitarSitio(Api& api, QString local);
QCoro::Task<Json> apuntarFichaje(Api& api, qint64 persona, QString tipo, QDateTime at, QString nota);

// ---- Orders, home delivery and the counter
//   GET  /negocio/pedidos, POST /negocio/pedidos/{id}/estado {estado}, /negocio/pedidos/{id}/llegada
//        {mas} or {hora}, /negocio/pedidos/{id}/llegando, POST /negocio/domicilio
//   GET  /negocio/mostrador, POST /reservas/{id} {estado}
QCoro::Task<Json> pedidos(Api& api);
QCoro::Task<Json> estadoPedido(Api& api, qint64 id, QString estado);
// `mas` minutes later (10 or 20), or at `hora` ("HH:MM").
QCoro::Task<Json> llegadaPedido(Api& api, qint64 id, std::optional<int> mas, QString hora);
QCoro::Task<Json> llegandoPedido(Api& api, qint64 id);
QCoro::Task<Json> guardarDomicilio(Api& api, Json cuerpo);
QCoro::Task<Json> mostrador(Api& api);
QCoro::Task<Json> estadoReserva(Api& api, qint64 id, QString estado);

// ---- Stock and premises
//   GET /negocio/stock, POST /negocio/stock {nombre, unidad, minimo, cantidad}, /negocio/stock/{id}
//   {nombre, unidad, minimo}, /negocio/stock/{id}/mover {cambio}, /negocio/stock/{id}/borrar,
//   GET /negocio/stock/{id}/historial; GET /negocio/locales, POST /negocio/locales[/{id}]
//   {nombre, direccion, telefono}, POST /negocio/locales/{id}/quitar
QCoro::Task<Json> stock(Api& api);
QCoro::Task<Json> guardarProducto(Api& api, std::optional<qint64> id, QString nombre, QString unidad, double minimo,
                                  double cantidad);
QCoro::Task<Json> moverStock(Api& api, qint64 id, double cambio);
QCoro::Task<Json> borrarProducto(Api& api, qint64 id);
QCoro::Task<Json> historialStock(Api& api, qint64 id);
QCoro::Task<Json> locales(Api& api);
QCoro::Task<Json> guardarLocal(Api& api, std::optional<qint64> id, QString nombre, QString direccion, QString telefono);
QCoro::Task<Json> quitarLocal(Api& api, qint64 id);

// Where the month's time record is downloaded, and the name it opens under.
QString rutaRegistro(const QString& mes);
QString nombreRegistro(const QString& mes);

} // namespace modulos
