#pragma once
// What the request thread uses of the team's tools: leaving a relief note for whoever takes over, and
// inserting a saved answer.

#include <QCoroTask>
#include <QString>
#include <optional>

#include "json.h"

class Api;
class QWidget;

namespace admin {

// Loads the team's people, asks for a relief note (optionally for one person) and saves it. True only
// when saved. When the people cannot be loaded it ends with that failure and shows nothing itself; a
// refused save shows the server's message and offers the sheet again with what was typed.
QCoro::Task<bool> dejarRelevo(QWidget* contexto, Api* api, qint64 peticion);

// Offers the saved answers of a request in a sheet; the chosen one is marked used and its text comes
// back (the server's ready text, else the item's `listo`, else its `texto`). Nothing when dismissed or
// the view is gone; a failure to load the list is passed on.
QCoro::Task<std::optional<QString>> elegirRespuesta(QWidget* contexto, Api* api, qint64 peticion);

// The text of a chosen answer: the server's ready `texto` when the use was recorded, else the item's.
QString textoRespuesta(const Json& item, const std::optional<Json>& usada);

} // namespace admin
