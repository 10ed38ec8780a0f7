#pragma once
// Choosing a project template for a new quote.
//
//   std::optional<QString> clave = co_await admin::elegirPlantilla(this, api, {});
//     the chosen template's key; "" for "Sin plantilla"; nothing when dismissed, when the list could
//     not be loaded (its failure is shown) or when the view is gone by the time it arrives.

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

} // namespace admin
