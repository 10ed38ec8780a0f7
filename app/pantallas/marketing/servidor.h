#pragma once
// The server calls of the marketing services. Each returns the server's answer; none is parked.

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "dispositivo.h"
#include "json.h"

class Api;

namespace marketing {

QCoro::Task<Json> redes(Api& api, qint64 servicio);
QCoro::Task<Json> redesMes(Api& api, qint64 servicio, QString mes);
// `que` "aprobar", or "cambios" with `texto`.
QCoro::Task<Json> decidir(Api& api, qint64 servicio, QString item, QString que, std::optional<QString> texto);
QCoro::Task<Json> aprobarTodo(Api& api, qint64 servicio);
QCoro::Task<Json> perfilesRedes(Api& api);
QCoro::Task<Json> vincular(Api& api, qint64 servicio, qint64 perfil);
// The body starts with `red`; the rest as the caller built it.
QCoro::Task<Json> conectar(Api& api, qint64 servicio, Json cuerpo);
QCoro::Task<Json> mover(Api& api, qint64 servicio, QString publicacion, QDateTime cuando);
QCoro::Task<Json> promocionar(Api& api, qint64 servicio, QString publicacion);
QCoro::Task<Json> porCorreo(Api& api, qint64 servicio, QString publicacion);
// One setting (or the accounts choice) per call: only the keys given.
QCoro::Task<Json> ajustes(Api& api, qint64 servicio, Json cuerpo);
QCoro::Task<Json> pedir(Api& api, qint64 servicio, QString texto, bool urgente, std::optional<QDate> dia,
                        QList<Adjunto> fotos);
QCoro::Task<Json> ideas(Api& api, qint64 servicio, QString texto);
QCoro::Task<Json> marca(Api& api, qint64 servicio, Json cuerpo);
QCoro::Task<Json> subirFotos(Api& api, qint64 servicio, QList<Adjunto> fotos);
QCoro::Task<Json> quitarFoto(Api& api, qint64 servicio, QString foto);
// `que` "responder" or "descartar".
QCoro::Task<Json> comentario(Api& api, qint64 servicio, QString comentario, QString que, QString texto);

} // namespace marketing
