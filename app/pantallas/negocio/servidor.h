#pragma once
// The server calls of the business area. Each builds its path (an id is one encoded path segment, a
// query value is encoded) and its body, and gives what the screen needs from the answer.
//
//   GET  /negocio, /negocio?cuenta={id}          the hub (an offline path)
//   POST /servicios/{id}/aviso/quitar            takes a notice off a website: {}
//   GET  /contactos?estado=…&tipo=…&buscar=…&cuenta=…   the web contacts (404: not active yet)
//   GET  /contactos.csv, /contactos.csv?cuenta={id}     every contact as CSV
//   GET  /contactos/{id}, then POST /avisos/leidos {contacto}   one contact and its notices read
//   POST /contactos/{id}  {estado} or {nota};  POST /contactos/{id}/borrar  {}
//   GET  /negocio/bandeja                        what was written to the business and waits
//   POST /negocio/bandeja/proponer {tipo, id as text};  /responder {id as a number, texto};
//        /hecho {tipo, id as text}
//   GET  /equipo/bandeja?refrescar=1             the team's inbox (an offline path)
//   POST /equipo/bandeja/web/{id}  {accion, texto}   a website message: "responder" (45 s), "leido" (30 s)
//   POST /equipo/bandeja/externa   {origen, id, accion, texto}   outside channels (70 s)
//   GET  /negocio/respuestas(?cuenta=)           saved replies; POST the same path with the whole state
//   GET  /negocio/agenda?desde=AAAA-MM-DD&dias=14
//   GET  /negocio/tickets(?periodo=…)            supplier tickets; POST /negocio/tickets multipart "archivo"
//   POST /negocio/tickets/{id} {review}; /negocio/tickets/{id}/borrar; GET /negocio/tickets/{id}/archivo
//   GET  /negocio/clientes(?q=…), /negocio/clientes.csv, /negocio/clientes/{id}
//   POST /negocio/clientes/{id}/nota {nota};  /negocio/clientes/{id}/borrar {}
//   GET  /negocio/objetivos;  POST /negocio/objetivos {mes, metas}
//   GET  /negocio/horarios-especiales;  POST the same path {…};  POST …/{id}/borrar
//   GET  /negocio/promociones;  POST /negocio/promociones {…};  POST /negocio/promociones/{id}/parar
//
// The Api outlives every call running on it, which is why these coroutines may take it by reference.

#include <QCoroTask>
#include <QDate>
#include <QString>
#include <optional>

#include "dispositivo.h"
#include "json.h"

class Api;

namespace negocio {

QString rutaNegocio(std::optional<qint64> cuenta);
QCoro::Task<Json> hub(Api& api, std::optional<qint64> cuenta);
QCoro::Task<> quitarAviso(Api& api, qint64 servicio);

// What the contacts list asks for: the state always, the type, the search and the account when set.
struct FiltroContactos {
    QString estado = QStringLiteral("abiertos");
    std::optional<QString> tipo{};
    QString buscar{};
    std::optional<qint64> cuenta{};
};
// "/contactos?" and the query in that order, encoded as a form (a blank is "+").
QString rutaContactos(const FiltroContactos& f);
// The list; a 404 means the server does not offer contacts yet: {"disponible": false}.
QCoro::Task<Json> contactos(Api& api, QString ruta);
QString rutaCsvContactos(std::optional<qint64> cuenta);
QCoro::Task<QByteArray> csvContactos(Api& api, std::optional<qint64> cuenta);

QString rutaContacto(qint64 id);
// The contact, then its notices marked read (that call never fails the load).
QCoro::Task<Json> contacto(Api& api, qint64 id);
QCoro::Task<> estadoContacto(Api& api, qint64 id, QString estado);
QCoro::Task<> notaContacto(Api& api, qint64 id, QString nota);
QCoro::Task<> borrarContacto(Api& api, qint64 id);

QCoro::Task<Json> bandeja(Api& api);
// The proposed reply: the answer's `texto`, empty when it has none.
QCoro::Task<QString> proponer(Api& api, QString tipo, Json id);
QCoro::Task<> responderCorreo(Api& api, qint64 id, QString texto);
QCoro::Task<> atendido(Api& api, QString tipo, Json id);

QCoro::Task<Json> bandejaEquipo(Api& api);
// A website message of the team's inbox: the reply (with `texto`) or marking it read.
QCoro::Task<Json> webBandeja(Api& api, Json id, QString accion, std::optional<QString> texto = std::nullopt);
// An item of an outside channel: the body in the order origen, id (as the item holds it), accion, texto.
QCoro::Task<Json> externaBandeja(Api& api, Json item, QString accion, std::optional<QString> texto = std::nullopt);

QString rutaRespuestas(std::optional<qint64> cuenta);
QCoro::Task<Json> respuestas(Api& api, std::optional<qint64> cuenta);
QCoro::Task<> guardarRespuestas(Api& api, std::optional<qint64> cuenta, Json cuerpo);

QString rutaAgenda(QDate desde);
QCoro::Task<Json> agenda(Api& api, QDate desde);

// Without a period: the server's own choice.
QString rutaTickets(std::optional<QString> periodo);
QCoro::Task<Json> tickets(Api& api, std::optional<QString> periodo);
QCoro::Task<Json> subirTicket(Api& api, Adjunto archivo);
QCoro::Task<> guardarTicket(Api& api, qint64 id, Json revision);
QCoro::Task<> borrarTicket(Api& api, qint64 id);
QString rutaArchivoTicket(qint64 id);

QString rutaMisClientes(QString buscar);
QCoro::Task<Json> misClientes(Api& api, QString buscar);
QCoro::Task<QByteArray> csvMisClientes(Api& api);
QString rutaMiCliente(QString id);
QCoro::Task<Json> miCliente(Api& api, QString id);
QCoro::Task<> notaMiCliente(Api& api, QString id, QString nota);
QCoro::Task<> borrarMiCliente(Api& api, QString id);

QCoro::Task<Json> objetivos(Api& api);
// {mes, metas}: the month as received, a number for every figure.
QCoro::Task<> guardarObjetivos(Api& api, QString mes, Json metas);

QCoro::Task<Json> promociones(Api& api);
QCoro::Task<> pararPromocion(Api& api, QString id);
// The body in its order: titulo, texto, condiciones, desde, hasta, canales.
QCoro::Task<Json> nuevaPromocion(Api& api, Json cuerpo);

QCoro::Task<Json> horariosEspeciales(Api& api);
QCoro::Task<> quitarHorarioEspecial(Api& api, QString id);
QCoro::Task<Json> nuevoHorarioEspecial(Api& api, Json cuerpo);

// Reads the Google reviews now: {}.
QCoro::Task<> leerResenas(Api& api);

} // namespace negocio
