#pragma once
// The account's server calls. An id from the server enters a path as one segment.

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include "dispositivo.h"
#include "json.h"

class Api;

namespace cuenta {

// GET "/cuenta": the person, the account's billing details, people, phones and two-step state.
QCoro::Task<Json> leer(Api& api);
// Where the account's own billing details are posted (the billing card takes the path).
QString rutaFacturacion();
QCoro::Task<Json> guardarDatos(Api& api, QString nombre, QString telefono);
// The passwords go exactly as typed.
QCoro::Task<Json> cambiarClave(Api& api, QString actual, QString nueva, QString repetida);
// The answer's `avatar` is the new picture.
QCoro::Task<Json> subirFoto(Api& api, Adjunto foto);
QCoro::Task<Json> quitarFoto(Api& api);
QCoro::Task<Json> invitar(Api& api, QString nombre, QString email, bool empleado);
QCoro::Task<Json> cambiarRol(Api& api, QString persona, bool empleado);
QCoro::Task<Json> guardarPermisos(Api& api, QString persona, bool todo, QStringList modulos);
QCoro::Task<Json> quitarPersona(Api& api, QString persona);
QCoro::Task<Json> cerrarDispositivo(Api& api, QString dispositivo);
// All the person's data: the answer's `datos`, of any type; an answer without it is a failure.
QCoro::Task<Json> exportar(Api& api);

} // namespace cuenta
