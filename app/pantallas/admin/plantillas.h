#pragma once
// Project templates: choosing one for a new quote, and applying one to a service.
//
//   std::optional<QString> clave = co_await admin::elegirPlantilla(this, api, {});
//     the chosen template's key; "" for "Sin plantilla"; nothing when dismissed, when the list could
//     not be loaded (its failure is shown) or when the view is gone by the time it arrives.
//   if (co_await admin::aplicarPlantilla(this, api, servicio, plantillaActual)) recargar...

#include <QCoroTask>
#include <QString>
#include <optional>

#include "json.h"

class Api;
class QWidget;

namespace admin {

// One line about a template: its phases, the client's items, the payment scheme and the days.
QString resumenPlantilla(const Json& plantilla);

QCoro::Task<std::optional<QString>> elegirPlantilla(QWidget* contexto, Api* api, std::optional<QString> actual,
                                                    bool ninguna = true);

QCoro::Task<Json> ponerPlantilla(Api& api, qint64 servicio, QString plantilla);

// Lets the team pick a template (the current one marked) and applies it: true once applied; a closed
// sheet, an empty choice or a failure gives false.
QCoro::Task<bool> aplicarPlantilla(QWidget* contexto, Api* api, qint64 servicio, std::optional<QString> actual);

} // namespace admin
