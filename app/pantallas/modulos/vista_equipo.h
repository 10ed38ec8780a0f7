#pragma once
// What every section of the team page is drawn from: the week's answer, who is looking, and how to
// reach the server, the page and its reload.

#include <QDate>
#include <QPointer>
#include <QWidget>
#include <QCoroTask>
#include <functional>

#include "api.h"
#include "json.h"

namespace modulos {

struct VistaEquipo {
    QPointer<Api> api;
    // The page: dialogs and messages hang from it, and a write goes on only while it is shown.
    QPointer<QWidget> pagina;
    Json datos = Json::object();
    // Only `manda` exactly true is the manager view.
    bool manda = false;
    qint64 yoId = 0;
    QDate lunes;
    // Loads the same week again; does nothing once the page is gone.
    std::function<void()> recargar;
};

// The view of one answer: `manda` and `yo_id` read strictly.
VistaEquipo vistaDe(const Json& datos, QDate lunes);

} // namespace modulos

namespace modulos {

// A write of the team page, made only when it is due (after a question), with the session's Api.
using EscrituraEquipo = std::function<QCoro::Task<Json>(Api& api)>;

struct OpcionesEscritura {
    QString hecho{};          // the success text, for `intentar`
    bool conMensaje = false;  // show the answer's `message` instead (`_conMensaje`)
};
// Runs the write while the page is shown, then reloads the week on success.
QCoro::Task<> escribirEquipo(VistaEquipo v, EscrituraEquipo escritura, OpcionesEscritura op = {});
// The same after the standard confirmation with its default buttons; nothing when declined.
QCoro::Task<> escribirSiConfirma(VistaEquipo v, QString titulo, QString texto, EscrituraEquipo escritura,
                                 OpcionesEscritura op = {});

} // namespace modulos
