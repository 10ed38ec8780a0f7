#pragma once
// The one way to write a reminder, and the time text the server expects for it.

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

class Api;
class QWidget;

// At least two digits, "0" on the left.
QString dosCifras(int n);

// A local date and time as "YYYY-MM-DD HH:MM", with no time-zone conversion.
QString fechaHoraServidor(const QDateTime& local);

// A quick choice of the reminder sheet: its label (a Spanish text) and its time.
struct OpcionRecordatorio {
    QString etiqueta;
    QDateTime cuando;
};
// The quick choices from a moment, in order: in one hour (minutes and seconds kept), this afternoon
// at 17:00 (only before 16:00), tomorrow at 9:00 and the first Monday after today at 9:00; days
// counted on the calendar, so they roll into the next month or year.
QList<OpcionRecordatorio> opcionesRecordatorio(const QDateTime& ahora);

// Sends {"texto", "cuando"} to /equipo/recordatorios, parked in the outbox without a connection.
// Shows the server's `mensaje` or "Apuntado." when sent, the outbox's notice when parked, the failure
// otherwise; true when sent or parked.
QCoro::Task<bool> apuntarRecordatorio(QWidget* contexto, Api* api, QString texto, QString cuando);

// The reminder sheet ("hoja-recordatorio"): what and when, then the write above. True when a reminder
// was sent or parked; false when the sheet was dismissed, something was missing or the write failed.
QCoro::Task<bool> nuevoRecordatorio(QWidget* contexto, Api* api);
