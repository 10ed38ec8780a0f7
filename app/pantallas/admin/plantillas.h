#pragma once
// Project templates applied to a service by the team.
//
//   if (co_await aplicarPlantilla(this, api, servicio, plantillaActual)) recargar...

#include <QCoroTask>
#include <QString>
#include <optional>

#include "json.h"

class Api;
class QWidget;

namespace admin {

QCoro::Task<Json> plantillasProyecto(Api& api);
QCoro::Task<Json> ponerPlantilla(Api& api, qint64 servicio, QString plantilla);

// Lets the team pick a template (the current one marked) and applies it: true once applied; a closed
// sheet, an empty choice or a failure gives false.
QCoro::Task<bool> aplicarPlantilla(QWidget* contexto, Api* api, qint64 servicio, std::optional<QString> actual);

} // namespace admin
