/*
 * Builds the text of a one-event calendar file, hands it to the system to open, and fetches or
 * replaces the user's feed record. citaIcs checks the times first and returns an empty string when
 * they cannot be used, which abrirCita takes as a failure before writing anything. Writing and
 * opening the file are passed in as functions, so this code touches neither the disk nor the
 * desktop itself.
 */
#include "widgets/calendario.h"

#include "api.h"
#include "sitio.h"

#include <QStringList>
#include <QtNumeric>
#include <chrono>

namespace calendario {
namespace {

// In UTC the file needs no time zone definition: 10:00 at UTC+2 is written as 080000Z. The quotes
// keep T and Z as plain letters.
QString hora(const QDateTime& d)
{
    return d.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

// Text values: a bare CR counts as a line break too, so nothing from outside can start a line of its own.
QString escapar(QString texto)
{
    // The backslash goes first, or it would double those added below: "a;b" must end as "a\;b",
    // not "a\\;b".
    texto.replace(u'\\', QLatin1String("\\\\"));
    texto.replace(u';', QLatin1String("\\;"));
    texto.replace(u',', QLatin1String("\\,"));
    // The pair is replaced before its single characters; otherwise one CRLF would become two line
    // breaks.
    texto.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
    texto.replace(u'\n', QLatin1String("\\n"));
    texto.replace(u'\r', QLatin1String("\\n"));
    return texto;
}

qint64 ahoraEnMicros()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

QString citaIcs(const QDateTime& inicio, const std::optional<QString>& lugar, qint64 minutos,
                const QString& descripcion, const QString& titulo)
{
    // The clock is read once, so the identifier and the stamp come from the same instant.
    return citaIcs(inicio, lugar, minutos, descripcion, titulo, ahoraEnMicros());
}

QString citaIcs(const QDateTime& inicio, const std::optional<QString>& lugar, qint64 minutos,
                const QString& descripcion, const QString& titulo, qint64 ahoraMicros)
{
    qint64 duracion = 0;
    // Minutes become milliseconds, so 30 gives 1,800,000. A product too large for 64 bits returns
    // an empty text instead of wrapping to a wrong end.
    if (!inicio.isValid() || qMulOverflow(minutos, qint64(60'000), &duracion))
        return {};
    const QDateTime fin = inicio.addMSecs(duracion);
    if (!fin.isValid())
        return {};
    // The division drops the microseconds, which only the UID keeps.
    const QDateTime ahora = QDateTime::fromMSecsSinceEpoch(ahoraMicros / 1000, Qt::UTC);

    QStringList l = {
        QStringLiteral("BEGIN:VCALENDAR"),
        QStringLiteral("VERSION:2.0"),
        QStringLiteral("PRODID:-//Korvela//App//ES"),
        QStringLiteral("BEGIN:VEVENT"),
        QStringLiteral("UID:%1@%2").arg(ahoraMicros).arg(sitio::dominio()),
        QStringLiteral("DTSTAMP:") + hora(ahora),
        QStringLiteral("DTSTART:") + hora(inicio),
        QStringLiteral("DTEND:") + hora(fin),
        QStringLiteral("SUMMARY:") + escapar(titulo),
    };
    // A missing place and an empty one are treated alike: the line is left out.
    if (lugar && !lugar->isEmpty())
        l << QStringLiteral("LOCATION:") + escapar(*lugar);
    if (!descripcion.isEmpty())
        l << QStringLiteral("DESCRIPTION:") + escapar(descripcion);
    // The trigger counts back from the start, so an event at 10:00 reminds at 9:30. A display
    // alarm needs a description of its own, and the title serves.
    l << QStringLiteral("BEGIN:VALARM") << QStringLiteral("TRIGGER:-PT30M") << QStringLiteral("ACTION:DISPLAY")
      << QStringLiteral("DESCRIPTION:") + escapar(titulo) << QStringLiteral("END:VALARM")
      << QStringLiteral("END:VEVENT") << QStringLiteral("END:VCALENDAR");
    return l.join(QLatin1String("\r\n"));
}

bool abrirCita(const QString& texto, const EscribirTemporal& temporal, const AbrirEnSistema& abrir)
{
    if (texto.isEmpty())
        return false;
    try {
        const QString fichero = temporal(QStringLiteral("cita.ics"), texto.toUtf8());
        if (fichero.isEmpty())
            return false;
        return abrir(QUrl::fromLocalFile(fichero));
    } catch (...) {
        // Covers both callbacks, including an empty std::function, which throws when called.
        return false;
    }
}

QString textoSuscripcion(const Json& feed)
{
    return json::textoSi(feed, "que").value_or(QString())
           + QStringLiteral(". Se pone al día solo (Google tarda unas horas).");
}

QString mensajeEnlaceCambiado(const Json& respuesta)
{
    const QString m = json::textoSi(respuesta, "message").value_or(QString());
    // An absent message and an empty one both fall back to the fixed words.
    return m.isEmpty() ? QStringLiteral("Enlace cambiado.") : m;
}

QCoro::Task<Json> leerFeed(Api& api)
{
    // Held in a local, so the temporaries of the call end here and not inside the co_await
    // expression.
    QCoro::Task<Json> pedida = api.get(QStringLiteral("/calendario"));
    co_return co_await std::move(pedida);
}

QCoro::Task<Json> nuevoFeed(Api& api)
{
    // The request carries no data, so its body is an empty object.
    QCoro::Task<Json> envio = api.post(QStringLiteral("/calendario/nuevo"), Json::object());
    co_return co_await std::move(envio);
}

} // namespace calendario
