/*
 * Reads date texts with leerFecha and words them in Spanish, Catalan or English. The functions
 * that take a date as text go through leerFecha first and give an empty string when it finds no
 * valid date, so later steps work on a valid local date-time. The language is asked for anew on
 * each call and picks both the name table and the sentence shape. The tables count from 0 while Qt
 * counts days and months from 1, hence the "- 1" before each lookup.
 */
#include "fechas.h"

#include <QRegularExpression>
#include <array>

#include "idioma.h"
#include "reloj.h"

namespace {

QString dos(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

QString horaMinuto(const QDateTime& f) { return dos(f.time().hour()) + QLatin1Char(':') + dos(f.time().minute()); }

enum class LenguaFecha { es, ca, en };

// Monday first, to match QDate::dayOfWeek() less one. The texts are UTF-8, so they must be read
// with QString::fromUtf8.
const std::array<const char*, 7> diasEs{"lunes", "martes", "miércoles", "jueves", "viernes", "sábado", "domingo"};
const std::array<const char*, 7> diasCa{"dilluns", "dimarts", "dimecres", "dijous", "divendres", "dissabte", "diumenge"};
const std::array<const char*, 7> diasEn{"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
const std::array<const char*, 12> mesesEs{"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio",
                                          "agosto", "septiembre", "octubre", "noviembre", "diciembre"};
// The preposition is stored with the month because it changes before a vowel: "de març" but
// "d'abril". diaYMes therefore adds only a space.
const std::array<const char*, 12> mesesCa{"de gener", "de febrer", "de març", "d'abril", "de maig", "de juny",
                                          "de juliol", "d'agost", "de setembre", "d'octubre", "de novembre", "de desembre"};
const std::array<const char*, 12> mesesEn{"January", "February", "March", "April", "May", "June", "July",
                                          "August", "September", "October", "November", "December"};

// A month's Catalan name without the article the table carries for "24 de gener".
QString mesCatalanSolo(int i)
{
    static const QRegularExpression articulo(QStringLiteral("^(de |d')"));
    return QString::fromUtf8(mesesCa[i]).remove(articulo);
}

LenguaFecha lenguaActual()
{
    if (Idioma::catalan())
        return LenguaFecha::ca;
    if (Idioma::ingles())
        return LenguaFecha::en;
    return LenguaFecha::es;
}

QString nombreDeDia(LenguaFecha l, const QDate& d)
{
    // An invalid date has day 0 and would index -1; callers pass only dates that leerFecha
    // accepted.
    const int w = d.dayOfWeek() - 1;
    return QString::fromUtf8(l == LenguaFecha::ca ? diasCa[w] : l == LenguaFecha::en ? diasEn[w] : diasEs[w]);
}

// "24 de noviembre", "24 de novembre", "24 November".
QString diaYMes(LenguaFecha l, const QDate& d)
{
    const QString n = QString::number(d.day());
    const int m = d.month() - 1;
    switch (l) {
    case LenguaFecha::ca:
        return n + QLatin1Char(' ') + QString::fromUtf8(mesesCa[m]);
    case LenguaFecha::en:
        return n + QLatin1Char(' ') + QString::fromUtf8(mesesEn[m]);
    case LenguaFecha::es:
        // Spanish leaves the switch for the return below. Without a default, a compiler can warn
        // when an enumerator is added and not handled.
        break;
    }
    return n + QStringLiteral(" de ") + QString::fromUtf8(mesesEs[m]);
}

} // namespace

std::optional<QDateTime> leerFecha(const QString& texto)
{
    // Groups 1 to 3 are the date, 4 and 5 hour and minute, 6 the seconds, 7 their fraction, 8 the
    // zone. A zone is accepted only after a time.
    static const QRegularExpression patron(QStringLiteral(
        R"(^\s*(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?\s*(Z|[+-]\d{2}(?::?\d{2})?)?)?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = patron.match(texto);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate dia(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // The pattern checks digits only; a day such as 2025-02-30 is turned down here.
    if (!dia.isValid())
        return std::nullopt;
    QTime hora(0, 0);
    if (m.hasCaptured(4)) {
        int ms = 0;
        // The fraction becomes exactly three digits: "5" is padded to 500 ms, and "123456" is cut
        // to 123, not rounded.
        if (m.hasCaptured(7))
            ms = m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
        hora = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.hasCaptured(6) ? m.captured(6).toInt() : 0, ms);
        if (!hora.isValid())
            return std::nullopt;
    }
    if (!m.hasCaptured(8)) {
        const QDateTime local(dia, hora, Qt::LocalTime);
        if (!local.isValid())
            return std::nullopt;
        return local;
    }
    const QString zona = m.captured(8);
    int segundos = 0;
    if (zona.compare(QLatin1String("Z"), Qt::CaseInsensitive) != 0) {
        // "+05:30", "+0530" and "+05" all reduce to bare digits: the first two give 5 and 30, the
        // last 5 and 0.
        const QString cifras = zona.mid(1).remove(QLatin1Char(':'));
        const int horas = cifras.left(2).toInt();
        const int minutos = cifras.size() > 2 ? cifras.mid(2, 2).toInt() : 0;
        if (horas > 23 || minutos > 59)
            return std::nullopt;
        // The sign applies to the whole sum: "-03:30" is (3 * 60 + 30) * 60 * -1 = -12600 seconds.
        segundos = (horas * 60 + minutos) * 60 * (zona.startsWith(QLatin1Char('-')) ? -1 : 1);
    }
    // The conversion can change the day: 23:30Z is 00:30 of the next day where local time is an
    // hour ahead.
    return QDateTime(dia, hora, Qt::OffsetFromUTC, segundos).toLocalTime();
}

QString fechaCorta(const std::optional<QString>& fecha)
{
    if (!fecha)
        return {};
    const auto f = leerFecha(*fecha);
    if (!f)
        return {};
    return dos(f->date().day()) + QLatin1Char('/') + dos(f->date().month()) + QLatin1Char(' ') + horaMinuto(*f);
}

QString haceCuanto(const std::optional<QString>& fecha)
{
    if (!fecha)
        return {};
    const auto f = leerFecha(*fecha);
    if (!f)
        return {};
    // Read once, so that the minutes elapsed and today's date come from the same instant.
    const QDateTime ahora = reloj();
    // Whole minutes, cut toward zero: 59 seconds ahead still count as none.
    const qint64 minutos = f->msecsTo(ahora) / 60000;
    const LenguaFecha l = lenguaActual();
    // A minute or more in the future has no "ago" wording, so the plain date is shown.
    if (minutos < 0)
        return fechaCorta(fecha);
    if (minutos < 1)
        return l == LenguaFecha::ca ? QStringLiteral("ara") : l == LenguaFecha::en ? QStringLiteral("now") : QStringLiteral("ahora");
    if (minutos < 60) {
        const QString n = QString::number(minutos);
        return l == LenguaFecha::ca   ? QStringLiteral("fa %1 min").arg(n)
               : l == LenguaFecha::en ? QStringLiteral("%1 min ago").arg(n)
                                 : QStringLiteral("hace %1 min").arg(n);
    }
    // Under twelve hours the count wins over the day: at 02:00, something from 22:00 reads "4 h
    // ago", not yesterday. Hours are cut, so 119 minutes give 1.
    if (minutos < 720) {
        const QString n = QString::number(minutos / 60);
        return l == LenguaFecha::ca   ? QStringLiteral("fa %1 h").arg(n)
               : l == LenguaFecha::en ? QStringLiteral("%1 h ago").arg(n)
                                 : QStringLiteral("hace %1 h").arg(n);
    }
    const QDate hoy = ahora.date();
    const QDate suDia = f->date();
    const QString hm = horaMinuto(*f);
    if (suDia == hoy)
        return (l == LenguaFecha::ca ? QStringLiteral("avui ") : l == LenguaFecha::en ? QStringLiteral("today ") : QStringLiteral("hoy ")) + hm;
    // Midnight to midnight, at most 25 hours: a day on which the clocks change still counts as yesterday.
    const QDateTime medianocheHoy(hoy, QTime(0, 0), Qt::LocalTime);
    const QDateTime medianocheSuya(suDia, QTime(0, 0), Qt::LocalTime);
    // Yesterday's midnight is 23 to 25 hours back, while that of the day before is at least 47, so
    // the limit cannot take in two days.
    const qint64 distancia = medianocheSuya.secsTo(medianocheHoy);
    if (distancia > 0 && distancia <= 25 * 3600)
        return (l == LenguaFecha::ca ? QStringLiteral("ahir ") : l == LenguaFecha::en ? QStringLiteral("yesterday ") : QStringLiteral("ayer ")) + hm;
    return fechaCorta(fecha);
}

QString fechaLarga(const QString& fecha)
{
    const auto f = leerFecha(fecha);
    if (!f)
        return {};
    const LenguaFecha l = lenguaActual();
    return nombreDeDia(l, f->date()) + QLatin1Char(' ') + diaYMes(l, f->date()) + QStringLiteral(", ") + horaMinuto(*f);
}

QString sinAcentos(const QString& texto)
{
    // Both strings pair up by position and must keep the same length. Letters not listed stay as
    // they are.
    static const QString con = QStringLiteral("áàéèíìïóòúùüñç");
    static const QString sin = QStringLiteral("aaeeiiioouuunc");
    // Lower case comes first because the table holds no capitals.
    QString r = texto.toLower();
    for (QChar& c : r) {
        const auto i = con.indexOf(c);
        if (i >= 0)
            c = sin.at(i);
    }
    return r;
}

QString nombreMes(QDate mes)
{
    // The month must be valid: an invalid QDate has month 0 and would index -1.
    const int i = mes.month() - 1;
    const QString ano = QString::number(mes.year());
    switch (lenguaActual()) {
    case LenguaFecha::en:
        return QString::fromUtf8(mesesEn[i]) + QLatin1Char(' ') + ano;
    case LenguaFecha::ca: {
        // "de març" becomes "març", then "Març". The preposition has to go first, or its "d" would
        // get the capital.
        QString nombre = mesCatalanSolo(i);
        nombre[0] = nombre[0].toUpper();
        return nombre + QStringLiteral(" de ") + ano;
    }
    case LenguaFecha::es:
        break;
    }
    QString nombre = QString::fromUtf8(mesesEs[i]);
    nombre[0] = nombre[0].toUpper();
    return nombre + QStringLiteral(" de ") + ano;
}

QString diaLargo(const QString& fecha)
{
    const auto f = leerFecha(fecha);
    if (!f)
        return {};
    const LenguaFecha l = lenguaActual();
    return nombreDeDia(l, f->date()) + QLatin1Char(' ') + diaYMes(l, f->date());
}
