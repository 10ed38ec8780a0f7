#pragma once
// The server calls of the administration console: the reads of its pages and the paths of its writes.
// Writes go through `guardarConfirmando` (admin.h) with these paths, so the server can ask back.
//
//   GET  /admin                                   the hub's rights and counts
//   GET  /admin/usuarios?grupo=…&q=…              users of a group matching a search
//   GET  /admin/usuarios/{id}                     one user, the roles and zones that may be given
//   POST /admin/usuarios/{id}[/clave|/dos-pasos|/borrar]
//   GET  /admin/cuentas?cerradas=…&q=…            client accounts
//   GET  /admin/cuentas/{id}                      one account with its people, services and history
//   POST /admin/cuentas/{id}[/cerrar|/reabrir|/juntar]
//   GET  /admin/servicios/{id}, POST /admin/servicios/{id}
//
// An id is one percent-encoded path segment; a search text is one form-encoded query value.

#include <QCoroTask>
#include <QString>
#include <optional>

#include "json.h"

class Api;

namespace admin {

// "/admin/usuarios/{id}" followed by `accion` ("/clave", "/borrar"...), and the same for the others.
QString rutaUsuario(qint64 id, const QString& accion = {});
QString rutaCuenta(qint64 id, const QString& accion = {});
QString rutaServicio(qint64 id);

// "/admin/usuarios?grupo=…&q=…" with the search trimmed; "/admin/cuentas?cerradas=…&q=…".
QString rutaUsuarios(const QString& grupo, const QString& busqueda);
QString rutaCuentas(bool cerradas, const QString& busqueda);

QCoro::Task<Json> resumen(Api& api);
// A missing `usuarios` or `cuentas` counts as empty; one that is not a list is a broken answer.
QCoro::Task<Json> usuarios(Api& api, QString grupo, QString busqueda);
QCoro::Task<Json> cuentas(Api& api, bool cerradas, QString busqueda);
// The record pages: `usuario`, `cuenta` and `servicio` must be maps.
QCoro::Task<Json> usuario(Api& api, qint64 id);
QCoro::Task<Json> cuenta(Api& api, qint64 id);
QCoro::Task<Json> servicio(Api& api, qint64 id);

} // namespace admin

namespace admin {

// GET /equipo/tablero, with "?zona=" and the key as one query value when a zone was chosen.
QString rutaTablero(const std::optional<QString>& zona);
// POST /equipo/tablero/peticiones/{id}/asignar
QString rutaAsignar(qint64 peticion);
QCoro::Task<Json> tablero(Api& api, std::optional<QString> zona);

} // namespace admin
