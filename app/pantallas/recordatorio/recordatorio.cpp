#include "pantallas/recordatorio/recordatorio.h"

#include <QPointer>
#include <QWidget>

#include "api.h"
#include "ayudas.h"

QString dosCifras(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

QString fechaHoraServidor(const QDateTime& local)
{
    const QDate d = local.date();
    const QTime h = local.time();
    return QString::number(d.year()) + QLatin1Char('-') + dosCifras(d.month()) + QLatin1Char('-') + dosCifras(d.day())
        + QLatin1Char(' ') + dosCifras(h.hour()) + QLatin1Char(':') + dosCifras(h.minute());
}

QCoro::Task<bool> apuntarRecordatorio(QWidget* contexto, Api* api, QString texto, QString cuando)
{
    QPointer<QWidget> vivo(contexto);
    if (!api)
        co_return false;
    Json cuerpo = Json::object();
    cuerpo["texto"] = json::s(texto);
    cuerpo["cuando"] = json::s(cuando);
    QCoro::Task<Json> envio = api->postOCola(QStringLiteral("/equipo/recordatorios"), std::move(cuerpo),
                                             QStringLiteral("Recordatorio: ") + texto);
    QCoro::Task<std::optional<Json>> intento = intentar(contexto, std::move(envio));
    const std::optional<Json> r = co_await std::move(intento);
    if (!r)
        co_return false;
    // A parked write answers null: the outbox's notice was the only message.
    if (!r->is_null() && montada(vivo))
        avisar(vivo, json::textoSi(*r, "mensaje").value_or(QStringLiteral("Apuntado.")));
    co_return true;
}
