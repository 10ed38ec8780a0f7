#pragma once
// When the server may send this person's notices: quiet hours and a daily digest, kept on the server.
// The block is drawn from the account answer's `horario_avisos` and keeps no state: every change goes
// to the server and comes back with the reload of the settings section that holds it.

#include <QCoroTask>
#include <QPointer>
#include <QTime>
#include <QWidget>
#include <functional>
#include <optional>

#include "json.h"
#include "widgets/selectores.h"

class Api;

// A time as the server keeps it: two-digit hour and minute ("07:05").
QString horaTexto(const QTime& hora);
// The time a stored text stands for, or `defecto` when its first two parts are not whole numbers (or
// make no valid time).
QTime deHora(const std::optional<QString>& texto, const QTime& defecto);


class HorarioAvisos : public QWidget {
    Q_OBJECT
public:
    HorarioAvisos(Api* api, const Json& horario, std::function<void()> recargar, QWidget* padre = nullptr);

private:
    QCoro::Task<> guardar(Json cambio);
    QCoro::Task<> elegir(QString grupo, QString clave, std::optional<QString> guardada, QTime defecto);

    QPointer<Api> api_;
    std::function<void()> recargar_;
};
