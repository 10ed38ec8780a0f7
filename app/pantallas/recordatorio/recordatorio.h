#pragma once
// The one way to write a reminder, and the time text the server expects for it.

#include <QCoroTask>
#include <QDateTime>
#include <QString>

class Api;
class QWidget;

// At least two digits, "0" on the left.
QString dosCifras(int n);

// A local date and time as "YYYY-MM-DD HH:MM", with no time-zone conversion.
QString fechaHoraServidor(const QDateTime& local);

// Sends {"texto", "cuando"} to /equipo/recordatorios, parked in the outbox without a connection.
// Shows the server's `mensaje` or "Apuntado." when sent, the outbox's notice when parked, the failure
// otherwise; true when sent or parked.
QCoro::Task<bool> apuntarRecordatorio(QWidget* contexto, Api* api, QString texto, QString cuando);
