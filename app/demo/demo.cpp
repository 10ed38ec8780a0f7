#include "demo/demo.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QTimeZone>
#include <QTimer>
#include <QUrlQuery>

#include "api.h"
#include "demo/cifras.h"
#include "demo/consultas.h"
#include "demo/ficheros.h"
#include "demo/laborables.h"
#include "demo/objetivos.h"
#include "demo/periodos.h"
#include "demo/reunidas.h"
#include "demo/sitios.h"
#include "fechas.h"
#include "preferencias.h"
#include "reloj.h"

namespace {

constexpr QLatin1StringView kPrefijo("/api/panel/v1");

bool digitos(const char* p, int n)
{
    for (int i = 0; i < n; ++i)
        if (p[i] < '0' || p[i] > '9')
            return false;
    return true;
}

int numero(const char* p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i)
        v = v * 10 + (p[i] - '0');
    return v;
}

// The moment `hora` of the day `dia` as a written zone names it: none for this machine's clock, "Z" or
// "±hh:mm".
QDateTime enZona(QDate dia, QTime hora, const QByteArray& zona)
{
    if (zona.isEmpty())
        return QDateTime(dia, hora);
    if (zona == "Z")
        return QDateTime(dia, hora, Qt::UTC);
    const int signo = zona.at(0) == '-' ? -1 : 1;
    return QDateTime(dia, hora, Qt::OffsetFromUTC, signo * (numero(zona.constData() + 1, 2) * 3600 + numero(zona.constData() + 4, 2) * 60));
}

// What the data sets tell of their own day up to the hour they were written at has happened. Read
// before that hour, that morning is squeezed into the time gone by since midnight: every moment of it
// keeps its order and its day and lies no later than `ahora`, so nothing done today reads as still to
// come. Read on a clock where the day has not begun yet, it ends at `ahora`. None when the moment
// needs no change.
std::optional<QDateTime> apretada(QDate dia, QTime hora, const QByteArray& zona, const QDateTime& ahora)
{
    if (!ahora.isValid())
        return std::nullopt;
    const QDateTime momento = enZona(dia, hora, zona);
    const QDateTime medianoche = enZona(dia, QTime(0, 0), zona);
    const QDateTime escrito = enZona(dia, demo::horaEscrita(), zona);
    if (ahora >= escrito || momento > escrito || momento < medianoche)
        return std::nullopt;
    if (ahora <= medianoche)
        return momento.addSecs(escrito.secsTo(ahora));
    return medianoche.addSecs(medianoche.secsTo(momento) * medianoche.secsTo(ahora) / medianoche.secsTo(escrito));
}

// The moved form of one JSON string's content, or none when it is not a date that can be read.
// Accepted: yyyy-MM-dd, optionally followed by Thh:mm:ss, an optional fraction and an optional
// zone (Z or ±hh:mm), or by " hh:mm" (a slot). Days are added on the calendar, so the wall-clock time and the zone text
// stay as written whatever daylight saving does in between; a moment of the data sets' own day is
// then kept before `ahora` (see `apretada`) when `ahora` is given.
std::optional<QByteArray> moverUna(const char* p, qsizetype n, qint64 dias, const QDateTime& ahora = {})
{
    if (n < 10 || !digitos(p, 4) || p[4] != '-' || !digitos(p + 5, 2) || p[7] != '-' || !digitos(p + 8, 2))
        return std::nullopt;
    const QDate dia(numero(p, 4), numero(p + 5, 2), numero(p + 8, 2));
    if (!dia.isValid())
        return std::nullopt;
    const QDate movido = dia.addDays(dias);
    if (!movido.isValid())
        return std::nullopt;
    if (n == 10)
        return movido.toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    // A slot offered for a meeting ("2026-11-25 10:00") is a day and an hour too.
    if (n == 16 && p[10] == ' ' && digitos(p + 11, 2) && p[13] == ':' && digitos(p + 14, 2))
        return movido.toString(QStringLiteral("yyyy-MM-dd")).toLatin1() + QByteArray(p + 10, 6);

    if (n < 19 || p[10] != 'T' || !digitos(p + 11, 2) || p[13] != ':' || !digitos(p + 14, 2) || p[16] != ':'
        || !digitos(p + 17, 2))
        return std::nullopt;
    const QTime hora(numero(p + 11, 2), numero(p + 14, 2), numero(p + 17, 2));
    if (!hora.isValid())
        return std::nullopt;
    qsizetype i = 19;
    if (i < n && p[i] == '.') {
        ++i;
        const qsizetype desde = i;
        while (i < n && p[i] >= '0' && p[i] <= '9')
            ++i;
        if (i == desde)
            return std::nullopt;
    }
    QByteArray zona;
    if (i < n) {
        if (p[i] == 'Z' && i + 1 == n) {
            zona = "Z";
        } else if ((p[i] == '+' || p[i] == '-') && n - i == 6 && digitos(p + i + 1, 2) && p[i + 3] == ':'
                   && digitos(p + i + 4, 2)) {
            if (numero(p + i + 1, 2) > 23 || numero(p + i + 4, 2) > 59)
                return std::nullopt;
            zona = QByteArray(p + i, 6);
        } else {
            return std::nullopt;
        }
    }
    if (dia == demo::origen())
        if (const std::optional<QDateTime> antes = apretada(movido, hora, zona, ahora)) {
            const QDateTime escrita = zona.isEmpty() ? antes->toLocalTime() : antes->toOffsetFromUtc(enZona(movido, hora, zona).offsetFromUtc());
            return escrita.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).toLatin1() + zona;
        }
    return movido.toString(QStringLiteral("yyyy-MM-dd")).toLatin1() + 'T'
        + hora.toString(QStringLiteral("HH:mm:ss")).toLatin1() + zona;
}

// A month key (yyyy-MM) moved by whole months, or none when the text is not one.
std::optional<QByteArray> moverMes(const char* p, qsizetype n, int meses)
{
    if (n != 7 || !digitos(p, 4) || p[4] != '-' || !digitos(p + 5, 2))
        return std::nullopt;
    const QDate mes(numero(p, 4), numero(p + 5, 2), 1);
    if (!mes.isValid())
        return std::nullopt;
    return mes.addMonths(meses).toString(QStringLiteral("yyyy-MM")).toLatin1();
}

// A quarter key (yyyy-Tq) moved by whole quarters, or none when the text is not one.
std::optional<QByteArray> moverTrimestre(const char* p, qsizetype n, int trimestres)
{
    if (n != 7 || !digitos(p, 4) || p[4] != '-' || p[5] != 'T' || p[6] < '1' || p[6] > '4')
        return std::nullopt;
    const int indice = numero(p, 4) * 4 + (p[6] - '1') + trimestres;
    return QStringLiteral("%1-T%2").arg(indice / 4).arg(indice % 4 + 1).toLatin1();
}

// How far each kind of date moves.
struct MovimientoDemo {
    qint64 dias = 0;
    int meses = 0;
    int trimestres = 0;
    // The clock the data are read on; none leaves the data sets' own day as written.
    QDateTime ahora = {};
};

// A whole text that is a date, a date and a time, a month or a quarter, moved.
std::optional<QByteArray> moverValor(const char* p, qsizetype n, const MovimientoDemo& m)
{
    std::optional<QByteArray> nuevo;
    if (m.dias != 0)
        nuevo = moverUna(p, n, m.dias, m.ahora);
    if (!nuevo && m.meses != 0)
        nuevo = moverMes(p, n, m.meses);
    if (!nuevo && m.trimestres != 0)
        nuevo = moverTrimestre(p, n, m.trimestres);
    return nuevo;
}

// A path with a query, as the data set keys its answers ("/x?periodo=2026-T3"): each value that is a
// date, a month or a quarter moves, as the screen that asks for it built it from the moved data.
std::optional<QByteArray> moverConsulta(const char* p, qsizetype n, const MovimientoDemo& m)
{
    const QByteArrayView texto(p, n);
    const qsizetype pregunta = texto.indexOf('?');
    if (n == 0 || p[0] != '/' || pregunta < 0)
        return std::nullopt;
    QByteArray salida(p, pregunta + 1);
    bool movida = false;
    qsizetype i = pregunta + 1;
    while (i <= n) {
        qsizetype fin = texto.indexOf('&', i);
        if (fin < 0)
            fin = n;
        const qsizetype igual = texto.sliced(i, fin - i).indexOf('=');
        std::optional<QByteArray> valor;
        if (igual >= 0)
            valor = moverValor(p + i + igual + 1, fin - i - igual - 1, m);
        if (valor) {
            salida.append(p + i, igual + 1).append(*valor);
            movida = true;
        } else {
            salida.append(p + i, fin - i);
        }
        if (fin < n)
            salida.append('&');
        i = fin + 1;
    }
    return movida ? std::optional(salida) : std::nullopt;
}

// "{anual:01-05T18:00:00+01:00}": a feast's day (Reyes) keeps its place on the calendar: the next one from
// today, whatever the data set's days moved by. A day alone ("{anual:01-05}") is written as a day.
std::optional<QString> diaAnual(const QString& valor, qint64 dias)
{
    static const QRegularExpression forma(QStringLiteral(R"(^(\d{2})-(\d{2})(T\d{2}:\d{2}:\d{2}(?:Z|[+-]\d{2}:\d{2})?)?$)"));
    const auto m = forma.match(valor);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate hoy = demo::origen().addDays(dias);
    QDate dia(hoy.year(), m.captured(1).toInt(), m.captured(2).toInt());
    if (!dia.isValid())
        return std::nullopt;
    if (dia < hoy)
        dia = dia.addYears(1);
    return dia.toString(QStringLiteral("yyyy-MM-dd")) + m.captured(3);
}

// A day's Spanish words, as the server writes them.
QString nombreDia(const QDate& d) { return QLocale(QLocale::Spanish, QLocale::Spain).dayName(d.dayOfWeek()).toLower(); }

QString nombreMesDemo(int mes) { return QLocale(QLocale::Spanish, QLocale::Spain).standaloneMonthName(mes).toLower(); }

QString capital(QString palabra)
{
    if (!palabra.isEmpty())
        palabra[0] = palabra[0].toUpper();
    return palabra;
}

// "23 – 29 de noviembre", "30 de noviembre – 6 de diciembre", "28 de diciembre de 2026 – 3 de enero
// de 2027"; one day alone is "23 de noviembre".
QString tramoDias(const QDate& desde, const QDate& hasta)
{
    const auto conMes = [](const QDate& d) { return QString::number(d.day()) + QStringLiteral(" de ") + nombreMesDemo(d.month()); };
    const auto conAno = [&](const QDate& d) { return conMes(d) + QStringLiteral(" de ") + QString::number(d.year()); };
    const QString guion = QStringLiteral(" – ");
    if (desde == hasta)
        return conMes(desde);
    if (desde.year() != hasta.year())
        return conAno(desde) + guion + conAno(hasta);
    if (desde.month() != hasta.month())
        return conMes(desde) + guion + conMes(hasta);
    return QString::number(desde.day()) + guion + conMes(hasta);
}

QDate diaDeMarca(QStringView texto)
{
    return texto.size() == 10 ? QDate::fromString(texto.toString(), QStringLiteral("yyyy-MM-dd")) : QDate();
}

// A mark on a moment (yyyy-MM-ddThh:mm:ss, with or without its zone) is worded as the screens show that
// moment once moved: on this machine's clock, so "17:00" in a text is the hour its meeting shows.
std::optional<QDateTime> momentoDeMarca(const QString& valor, qint64 dias, const QDateTime& ahora)
{
    if (valor.size() <= 10)
        return std::nullopt;
    const QByteArray texto = valor.toLatin1();
    const std::optional<QByteArray> movido = moverUna(texto.constData(), texto.size(), dias, ahora);
    if (!movido)
        return std::nullopt;
    const std::optional<QDateTime> f = leerFecha(QString::fromLatin1(*movido));
    if (!f)
        return std::nullopt;
    return f->toLocalTime();
}

// "{antes:7:2026-11-22}": the day moved, then taken back to the nearest day on or before it that falls
// on that weekday (1 Monday … 7 Sunday), for what the app itself ties to a weekday (a weekly update).
std::optional<QString> diaAnterior(const QString& valor, qint64 dias)
{
    static const QRegularExpression forma(QStringLiteral(R"(^([1-7]):(\d{4}-\d{2}-\d{2})$)"));
    const auto m = forma.match(valor);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate dia = diaDeMarca(m.captured(2));
    if (!dia.isValid())
        return std::nullopt;
    QDate movido = dia.addDays(dias);
    const int semana = m.captured(1).toInt();
    movido = movido.addDays(-((movido.dayOfWeek() - semana + 7) % 7));
    return movido.toString(QStringLiteral("yyyy-MM-dd"));
}

// "{laborable:2026-11-26T09:30:00+01:00}": an appointment the agency keeps. Its day, once moved, is laid
// on a working day away from today (see demo::diaDeCitaLaborable); the mark becomes the written day that
// moves onto it, before anything moves, so that a mark inside another ("{hora:{laborable:…}}") and every
// copy of the appointment read the same day.
QByteArray citasEnLaborables(const QByteArray& texto, QDate hoy)
{
    static constexpr QByteArrayView kMarca("{laborable:");
    qsizetype i = texto.indexOf(kMarca);
    if (i < 0)
        return texto;
    const qint64 dias = demo::desplazamiento(hoy);
    QByteArray salida;
    salida.reserve(texto.size());
    qsizetype copiado = 0;
    for (; i >= 0; i = texto.indexOf(kMarca, i + 1)) {
        const qsizetype desde = i + kMarca.size();
        const qsizetype fin = texto.indexOf('}', desde);
        const char* p = texto.constData() + desde;
        if (fin < 0 || fin - desde < 10 || !digitos(p, 4) || p[4] != '-' || !digitos(p + 5, 2) || p[7] != '-' || !digitos(p + 8, 2))
            continue;
        const QDate dia(numero(p, 4), numero(p + 5, 2), numero(p + 8, 2));
        if (!dia.isValid())
            continue;
        const QDate movido = dia.addDays(dias);
        const QDate escrito = dia.addDays(movido.daysTo(demo::diaDeCitaLaborable(movido, hoy)));
        salida.append(texto.constData() + copiado, i - copiado);
        salida.append(escrito.toString(QStringLiteral("yyyy-MM-dd")).toLatin1());
        salida.append(texto.constData() + desde + 10, fin - desde - 10);
        copiado = fin + 1;
    }
    salida.append(texto.constData() + copiado, texto.size() - copiado);
    return salida;
}

// The words of one mark, or none when its kind and its value do not go together.
std::optional<QString> palabraDeMarca(const QString& tipo, const QString& valor, const MovimientoDemo& movimiento)
{
    if (tipo == QLatin1String("antes"))
        return diaAnterior(valor, movimiento.dias);
    if (tipo == QLatin1String("anual"))
        return diaAnual(valor, movimiento.dias);
    if (const std::optional<QDateTime> momento = momentoDeMarca(valor, movimiento.dias, movimiento.ahora)) {
        if (tipo == QLatin1String("hora"))
            return momento->toString(QStringLiteral("HH:mm"));
        if (tipo == QStringLiteral("días"))
            return std::nullopt;
        // A day's words name the day the moment falls on here.
        const QString dia = momento->date().toString(QStringLiteral("yyyy-MM-dd"));
        return palabraDeMarca(tipo, dia, MovimientoDemo{});
    }
    if (tipo == QLatin1String("hora"))
        return std::nullopt;
    static const QRegularExpression deMes(QStringLiteral(R"(^(\d{4})-(\d{2})$)"));
    static const QRegularExpression deTrimestre(QStringLiteral(R"(^(\d{4})-T([1-4])$)"));
    if (const auto m = deTrimestre.match(valor); m.hasMatch()) {
        const int indice = m.captured(1).toInt() * 4 + m.captured(2).toInt() - 1 + movimiento.trimestres;
        const int t = indice % 4 + 1;
        if (tipo == QLatin1String("t"))
            return QString::number(t);
        if (tipo == QLatin1String("trimestre"))
            return QString::number(t) + (t == 1 || t == 3 ? QStringLiteral(".er") : QStringLiteral(".º")) + QStringLiteral(" trimestre");
        if (tipo == QStringLiteral("año"))
            return QString::number(indice / 4);
        return std::nullopt;
    }
    // A month moves by whole months; a day by days, and its month and year are the moved day's.
    QDate fecha;
    if (const auto m = deMes.match(valor); m.hasMatch())
        fecha = QDate(m.captured(1).toInt(), m.captured(2).toInt(), 1).addMonths(movimiento.meses);
    else if (const QDate dia = diaDeMarca(valor); dia.isValid())
        fecha = dia.addDays(movimiento.dias);
    const bool deDia = valor.size() == 10;
    if (tipo == QStringLiteral("días")) {
        const qsizetype barra = valor.indexOf(QLatin1Char('/'));
        const QDate desde = barra == 10 ? diaDeMarca(QStringView(valor).left(10)) : QDate();
        const QDate hasta = barra == 10 ? diaDeMarca(QStringView(valor).mid(11)) : QDate();
        if (!desde.isValid() || !hasta.isValid() || hasta < desde)
            return std::nullopt;
        return tramoDias(desde.addDays(movimiento.dias), hasta.addDays(movimiento.dias));
    }
    if (!fecha.isValid())
        return std::nullopt;
    if (tipo == QStringLiteral("año"))
        return QString::number(fecha.year());
    if (tipo == QLatin1String("mes"))
        return nombreMesDemo(fecha.month());
    if (tipo == QLatin1String("Mes"))
        return capital(nombreMesDemo(fecha.month()));
    if (tipo == QLatin1String("mesCorto"))
        return nombreMesDemo(fecha.month()).left(3);
    if (!deDia)
        return std::nullopt;
    if (tipo == QStringLiteral("día"))
        return QString::number(fecha.day());
    if (tipo == QLatin1String("semana"))
        return nombreDia(fecha);
    if (tipo == QLatin1String("Semana"))
        return capital(nombreDia(fecha));
    return std::nullopt;
}

// Names written inside a text, as the server would word them: "{mes:2026-11}" gives the moved month's
// name ("noviembre"), "{Mes:2026-11}" the same capitalised, "{mesCorto:2026-11}" its chart label
// ("nov") and "{año:2026-11}" its year; for a quarter,
// "{trimestre:2026-T4}" gives "4.º trimestre", "{t:2026-T4}" its number and "{año:2026-T4}" its year.
// A day moves by days: "{día:2026-11-23}" gives the moved day's number, "{semana:…}" and "{Semana:…}"
// its weekday ("lunes", "Lunes"), "{mes:…}", "{Mes:…}" and "{año:…}" its month and year, and
// "{días:2026-11-23/2026-11-29}" a span of days ("23 – 29 de noviembre").
std::optional<QByteArray> moverMarcas(const char* p, qsizetype n, const MovimientoDemo& movimiento)
{
    const QByteArrayView texto(p, n);
    if (!texto.contains('{'))
        return std::nullopt;
    static const QRegularExpression marca(
        QStringLiteral(R"(\{(mes|Mes|mesCorto|año|trimestre|t|día|días|semana|Semana|hora|antes|anual):([0-9T/:+.Z-]+)\})"));
    const QString original = QString::fromUtf8(texto);
    QString salida;
    qsizetype copiado = 0;
    for (auto it = marca.globalMatch(original); it.hasNext();) {
        const auto m = it.next();
        const std::optional<QString> palabra = palabraDeMarca(m.captured(1), m.captured(2), movimiento);
        if (!palabra)
            continue;
        salida += QStringView(original).mid(copiado, m.capturedStart() - copiado);
        salida += *palabra;
        copiado = m.capturedEnd();
    }
    if (copiado == 0)
        return std::nullopt;
    salida += QStringView(original).mid(copiado);
    return salida.toUtf8();
}

Json leerObjeto(const QByteArray& texto)
{
    Json j = json::leer(texto);
    return j.is_object() ? j : Json();
}

std::optional<QByteArray> leerRecurso(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

// The file of a data set that holds its facts rather than answers.
constexpr QLatin1StringView kHechos("hechos.json");

// The fact at a dotted name ("personas.pilar.nombre"); null when there is none.
const Json* hechoEn(const Json& hechos, QStringView nombre)
{
    const Json* j = &hechos;
    for (const QStringView parte : nombre.split(QLatin1Char('.'))) {
        if (!j->is_object())
            return nullptr;
        const auto it = j->find(json::s(parte.toString()));
        if (it == j->end())
            return nullptr;
        j = &*it;
    }
    return j;
}

// A fact as it reads inside a text.
std::optional<QString> textoDeHecho(const Json& h)
{
    if (h.is_string())
        return json::q(h.get<std::string>());
    if (h.is_number_integer() || h.is_number_unsigned() || h.is_boolean())
        return QString::fromStdString(h.dump());
    if (h.is_number_float()) {
        const double v = h.get<double>();
        return v == std::floor(v) ? QString::number(static_cast<qint64>(v)) : QString::number(v);
    }
    return std::nullopt;
}

} // namespace

namespace demo {

void ponerHechos(Json& j, const Json& hechos)
{
    if (j.is_object() || j.is_array()) {
        for (auto& [clave, valor] : j.items())
            ponerHechos(valor, hechos);
        return;
    }
    if (!j.is_string())
        return;
    const QString texto = json::q(j.get<std::string>());
    if (!texto.contains(QLatin1String("{h:")))
        return;
    static const QRegularExpression marca(QStringLiteral(R"(\{h:([A-Za-z0-9_.-]+)\})"));
    const auto entera = marca.match(texto);
    if (entera.hasMatch() && entera.capturedStart() == 0 && entera.capturedLength() == texto.size()) {
        if (const Json* h = hechoEn(hechos, entera.capturedView(1)); h && !h->is_null()) {
            j = *h;
            return;
        }
    }
    QString salida;
    qsizetype copiado = 0;
    for (auto it = marca.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        const Json* h = hechoEn(hechos, m.capturedView(1));
        const std::optional<QString> palabra = h ? textoDeHecho(*h) : std::nullopt;
        if (!palabra)
            continue;
        salida += QStringView(texto).mid(copiado, m.capturedStart() - copiado);
        salida += *palabra;
        copiado = m.capturedEnd();
    }
    if (copiado == 0)
        return;
    salida += QStringView(texto).mid(copiado);
    j = json::s(salida);
}

} // namespace demo

namespace {

// A data set name only ever names a file of the demonstration folder.
bool nombreValido(const QString& nombre)
{
    static const QRegularExpression patron(QStringLiteral("^[a-z0-9_-]{1,40}$"));
    return patron.match(nombre).hasMatch();
}

// The facts of the data set in `carpeta`: what both sets tell (the business they share) first, the set's
// own facts added to it, each worded from the others it names. None when a facts file is broken.
std::optional<Json> hechosDeCarpeta(const QString& carpeta)
{
    Json hechos = Json::object();
    const QStringList rutas{QDir::cleanPath(carpeta + QStringLiteral("/../") + kHechos), carpeta + QLatin1Char('/') + kHechos};
    for (const QString& ruta : rutas) {
        const auto texto = leerRecurso(ruta);
        if (!texto)
            continue;
        const Json parte = leerObjeto(*texto);
        if (!parte.is_object())
            return std::nullopt;
        hechos.merge_patch(parte);
    }
    // A fact may be worded from others ("+34 {h:espiga.telefono}").
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        const Json antes = hechos;
        demo::ponerHechos(hechos, antes);
    }
    return hechos;
}

} // namespace

namespace demo {

std::optional<ConjuntoEscrito> leerEscrito(const QString& carpeta)
{
    const QStringList nombres = QDir(carpeta).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    if (nombres.isEmpty())
        return std::nullopt;
    std::optional<Json> hechos = hechosDeCarpeta(carpeta);
    if (!hechos)
        return std::nullopt;
    ConjuntoEscrito r;
    r.hechos = std::move(*hechos);
    for (const QString& n : nombres) {
        if (n == kHechos)
            continue;
        const auto texto = leerRecurso(carpeta + QLatin1Char('/') + n);
        const Json parte = texto ? leerObjeto(*texto) : Json();
        if (!parte.is_object())
            return std::nullopt;
        for (const auto& [clave, valor] : parte.items())
            r.respuestas[clave] = valor;
    }
    return r;
}

} // namespace demo

namespace {

// A data set is a folder with one file per area; its answers are those of every file together, in
// the order of the file names, with the set's facts (its "hechos.json": people, businesses, counts and
// the moments of its events, each stated once) put where the answers name them. What it states as
// another set's answers ("cliente:/pagos") is read from that set when `otros` (the folders already being
// read left out), else left as written; then its figures are counted. None when the folder is empty or a
// file is not a JSON object.
std::optional<Json> leerRespuestas(const QString& carpeta, bool otros, QStringList leyendo = {})
{
    std::optional<demo::ConjuntoEscrito> escrito = demo::leerEscrito(carpeta);
    if (!escrito)
        return std::nullopt;
    Json todo = std::move(escrito->respuestas);
    demo::ponerHechos(todo, escrito->hechos);
    // Another set's answers stand beside the own ones, under "<set>:<key>", until the figures of a period
    // are put once the dates have moved; its references then name its own answers.
    if (otros) {
        leyendo << carpeta;
        for (const QString& nombre : demo::conjuntosLeidos(todo)) {
            const QString otra = QDir::cleanPath(carpeta + QStringLiteral("/../") + nombre);
            if (!nombreValido(nombre) || leyendo.contains(otra))
                continue;
            const std::optional<Json> ajenas = leerRespuestas(otra, true, leyendo);
            if (!ajenas)
                continue;
            for (const auto& [ruta, respuesta] : ajenas->items()) {
                if (!demo::conjuntoDeRuta(json::q(ruta)).isEmpty())
                    continue;
                Json suya = respuesta;
                demo::nombrarConjunto(suya, nombre);
                todo[json::s(nombre) + ':' + ruta] = std::move(suya);
            }
        }
    }
    demo::ponerCopias(todo);
    // Lists a server gathers from other records are gathered from them, before anything counts them.
    demo::reunirListas(todo);
    // Figures that count or sum a list, or name a record, are read from it.
    demo::ponerCifras(todo);
    return todo;
}

std::optional<QByteArray> leerConjunto(const QString& carpeta)
{
    const std::optional<Json> todo = leerRespuestas(carpeta, true);
    if (!todo)
        return std::nullopt;
    return QByteArray::fromStdString(todo->dump());
}

const QByteArray& pixel()
{
    static const QByteArray png = QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==");
    return png;
}

ServidorDemo::Respuesta respuestaJson(int estado, const Json& cuerpo)
{
    return {estado, QByteArrayLiteral("application/json; charset=utf-8"), json::escribir(cuerpo)};
}

ServidorDemo::Respuesta fallo(int estado, const char* texto)
{
    return respuestaJson(estado, Json{{"ok", false}, {"error", texto}});
}

QByteArray verbo(QNetworkAccessManager::Operation op, const QNetworkRequest& peticion)
{
    switch (op) {
    case QNetworkAccessManager::GetOperation:
        return QByteArrayLiteral("GET");
    case QNetworkAccessManager::HeadOperation:
        return QByteArrayLiteral("HEAD");
    case QNetworkAccessManager::PutOperation:
        return QByteArrayLiteral("PUT");
    case QNetworkAccessManager::PostOperation:
        return QByteArrayLiteral("POST");
    case QNetworkAccessManager::DeleteOperation:
        return QByteArrayLiteral("DELETE");
    default:
        return peticion.attribute(QNetworkRequest::CustomVerbAttribute).toByteArray().toUpper();
    }
}

// What Qt's own HTTP replies report for these statuses.
QNetworkReply::NetworkError errorDe(int estado)
{
    switch (estado) {
    case 401:
        return QNetworkReply::AuthenticationRequiredError;
    case 403:
        return QNetworkReply::ContentAccessDenied;
    case 404:
        return QNetworkReply::ContentNotFoundError;
    case 405:
        return QNetworkReply::ContentOperationNotPermittedError;
    case 409:
        return QNetworkReply::ContentConflictError;
    case 410:
        return QNetworkReply::ContentGoneError;
    case 500:
        return QNetworkReply::InternalServerError;
    case 501:
        return QNetworkReply::OperationNotImplementedError;
    case 503:
        return QNetworkReply::ServiceUnavailableError;
    default:
        if (estado >= 500)
            return QNetworkReply::UnknownServerError;
        if (estado >= 400)
            return QNetworkReply::UnknownContentError;
        return QNetworkReply::NoError;
    }
}

QByteArray fraseDe(int estado)
{
    switch (estado) {
    case 200:
        return QByteArrayLiteral("OK");
    case 403:
        return QByteArrayLiteral("Forbidden");
    case 404:
        return QByteArrayLiteral("Not Found");
    default:
        return {};
    }
}

} // namespace

namespace demo {

QDate origen() { return QDate(2026, 11, 24); }

Json hechosDelConjunto(const QString& nombre)
{
    if (!nombreValido(nombre))
        return Json::object();
    return hechosDeCarpeta(QStringLiteral(":/assets/demo/%1").arg(nombre)).value_or(Json::object());
}

std::optional<Json> respuestasPropias(const QString& nombre)
{
    if (!nombreValido(nombre))
        return std::nullopt;
    return leerRespuestas(QStringLiteral(":/assets/demo/%1").arg(nombre), false);
}

qint64 desplazamiento(QDate hoy) { return origen().daysTo(hoy); }

int mesesDesplazados(QDate hoy) { return (hoy.year() - origen().year()) * 12 + hoy.month() - origen().month(); }

int trimestresDesplazados(QDate hoy)
{
    return (hoy.year() - origen().year()) * 4 + (hoy.month() - 1) / 3 - (origen().month() - 1) / 3;
}

QTime horaEscrita() { return QTime(10, 30); }

QByteArray moverFechas(const QByteArray& texto, QDate hoy) { return moverFechas(texto, hoy, QDateTime()); }

QByteArray moverFechas(const QByteArray& texto, QDate hoy, const QDateTime& ahora)
{
    if (!hoy.isValid())
        return texto;
    const MovimientoDemo movimiento{desplazamiento(hoy), mesesDesplazados(hoy), trimestresDesplazados(hoy), ahora};
    const QByteArray laborables = citasEnLaborables(texto, hoy);
    QByteArray salida;
    salida.reserve(laborables.size());
    const char* p = laborables.constData();
    const qsizetype n = laborables.size();
    qsizetype copiado = 0;
    qsizetype i = 0;
    while (i < n) {
        if (p[i] != '"') {
            ++i;
            continue;
        }
        qsizetype fin = i + 1;
        while (fin < n && p[fin] != '"')
            fin += p[fin] == '\\' ? 2 : 1;
        if (fin >= n)
            break;
        const char* dentro = p + i + 1;
        const qsizetype largo = fin - i - 1;
        std::optional<QByteArray> nuevo = moverValor(dentro, largo, movimiento);
        if (!nuevo)
            nuevo = moverConsulta(dentro, largo, movimiento);
        // Names inside a text are worded even on the data sets' own month.
        if (!nuevo)
            nuevo = moverMarcas(dentro, largo, movimiento);
        if (nuevo) {
            salida.append(p + copiado, i + 1 - copiado);
            salida.append(*nuevo);
            copiado = fin;
        }
        i = fin + 1;
    }
    salida.append(p + copiado, n - copiado);
    return salida;
}

} // namespace demo

QCoro::Task<std::optional<QString>> AlmacenDemo::leer() { co_return token(); }

QCoro::Task<void> AlmacenDemo::guardar(std::optional<QString>) { co_return; }

QCoro::Task<Posicion> DispositivoDemo::ubicacion(bool)
{
    co_return Posicion{41.93012, 2.25486};
}

QCoro::Task<bool> DispositivoDemo::guardarJson(QString nombre, Json mapa)
{
    // Preference changes made in the demonstration are the device's.
    if (nombre == QLatin1String("preferencias") && propio()) {
        QCoro::Task<bool> escrito = propio()->guardarJson(std::move(nombre), std::move(mapa));
        co_return co_await std::move(escrito);
    }
    QCoro::Task<bool> escrito = DispositivoAparte::guardarJson(std::move(nombre), std::move(mapa));
    co_return co_await std::move(escrito);
}

QCoro::Task<ServidorDemo> ServidorDemo::cargar(QString nombre, demo::Ajuste ajuste)
{
    // Reading a set (its files, facts, figures and dates) takes a while, and what it yields stays the
    // same all day: entering the same set again that day shares it. An adjusted set is read apart.
    // Its texts name hours on this machine's clock, so a change of time zone reads it again.
    // Read before the hour the data were written at, a set keeps that morning before the clock of the first
    // reading of the morning (see `moverFechas`), which both sets then share, so a record they both show
    // reads the same; from that hour on, as written. A clock set back, another day or that hour passed
    // read them again.
    struct Leido {
        QString nombre;
        QDate hoy;
        QByteArray zona;
        QDateTime leidoA;
        ServidorDemo servidor;
    };
    static std::vector<Leido> leidos;
    static QDateTime ancla;
    const QDateTime ahora = reloj();
    const QDate hoy = ahora.date();
    const QByteArray zona = qgetenv("TZ") + '|' + QTimeZone::systemTimeZoneId();
    const auto temprano = [hoy](const QDateTime& t) {
        return t < QDateTime(hoy, demo::horaEscrita()) || t < QDateTime(hoy, demo::horaEscrita(), Qt::OffsetFromUTC, 3600);
    };
    if (!ancla.isValid() || ancla.date() != hoy || ancla > ahora || temprano(ancla) != temprano(ahora))
        ancla = ahora;
    if (!ajuste)
        for (const Leido& l : leidos)
            if (l.nombre == nombre && l.hoy == hoy && l.zona == zona && l.leidoA == ancla)
                co_return l.servidor;
    std::optional<QByteArray> principal;
    if (nombreValido(nombre))
        principal = leerConjunto(QStringLiteral(":/assets/demo/%1").arg(nombre));
    if (!principal)
        throw ApiError(QString::fromUtf8(demo::kSinDatos), 0);
    const auto extra = leerRecurso(QStringLiteral(":/assets/demo/%1_extra.json").arg(nombre));
    const QByteArray info = leerRecurso(QStringLiteral(":/assets/demo/info.json")).value_or(QByteArray());
    auto servidor = desdeTextos(*principal, extra, info, hoy, ajuste, ancla);
    if (!servidor)
        throw ApiError(QString::fromUtf8(demo::kSinDatos), 0);
    if (!ajuste) {
        // Both sets at most, of today.
        std::erase_if(leidos, [&](const Leido& l) { return l.nombre == nombre || l.hoy != hoy || l.zona != zona || l.leidoA != ancla; });
        if (leidos.size() >= 2)
            leidos.erase(leidos.begin());
        leidos.push_back({nombre, hoy, zona, ancla, *servidor});
    }
    co_return std::move(*servidor);
}

std::optional<ServidorDemo> ServidorDemo::desdeTextos(const QByteArray& principal,
                                                      const std::optional<QByteArray>& extra,
                                                      const QByteArray& info, QDate hoy,
                                                      const demo::Ajuste& ajuste, const QDateTime& ahora)
{
    Json datos = leerObjeto(demo::moverFechas(principal, hoy, ahora));
    if (!datos.is_object())
        return std::nullopt;
    if (extra) {
        const Json mas = leerObjeto(demo::moverFechas(*extra, hoy, ahora));
        if (mas.is_object())
            for (const auto& [clave, valor] : mas.items())
                datos[clave] = valor;
    }
    // Campaigns send on working days, whichever days of the week the data's days have moved onto.
    demo::campanasEnLaborables(datos, hoy);
    // What a site's days of expiry say is read against today, before the figures that read it are put.
    demo::ponerSitios(datos, hoy);
    // The figures of a period are counted once the records' days are those of today; then what was read
    // from another set has done its work.
    demo::ponerCifras(datos, hoy);
    // A goal's progress and pace follow from its figures, once they are counted for today.
    demo::objetivosAlRitmo(datos, hoy);
    for (auto it = datos.begin(); it != datos.end();)
        it = demo::conjuntoDeRuta(json::q(it.key())).isEmpty() ? std::next(it) : datos.erase(it);
    if (ajuste)
        ajuste(datos);
    // The demonstration never shows failed payments on the home page.
    if (auto it = datos.find("/inicio"); it != datos.end() && it->is_object())
        (*it)["fallidos"] = Json::array();

    ServidorDemo s;
    if (auto yo = datos.find("/yo"); yo != datos.end() && yo->is_object()) {
        if (auto u = yo->find("usuario"); u != yo->end() && u->is_object()) {
            (*u)["demo"] = true;
            s.usuario_ = *u;
        }
    }
    s.usuario_["demo"] = true;
    const Json inf = leerObjeto(info);
    s.datos_ = std::make_shared<const Json>(std::move(datos));
    s.info_ = std::make_shared<const Json>(inf.is_object() ? inf : Json::object());
    return s;
}

QNetworkAccessManager* ServidorDemo::crearCliente(QObject* padre) const { return new ClienteDemo(*this, padre); }

namespace {

// A running time entry counts its minutes up to now, as a server would when asked: the team's day
// (which counts from the start itself) and the hours page then tell the same time, and the totals of
// today and of all time grow with it.
Json horasAlReloj(Json r)
{
    if (!r.is_object() || !r.contains("horas") || !r["horas"].is_array())
        return r;
    const QDateTime ahora = reloj();
    double crecido = 0;
    double deHoy = 0;
    for (Json& h : r["horas"]) {
        if (!json::verdad(h, "en_marcha"))
            continue;
        std::optional<QDateTime> inicio = leerFecha(json::texto(h, "inicio"));
        if (!inicio)
            continue;
        const double guardados = json::numero(h, "minutos").value_or(0);
        const bool eraDeHoy = inicio->toLocalTime().date() == ahora.date();
        // The data start it at an hour of today: read before that hour, it has been going the minutes the
        // data give it, never a start still to come.
        if (const QDateTime desde = ahora.addSecs(-60 * static_cast<qint64>(guardados)); *inicio > desde) {
            inicio = desde.toOffsetFromUtc(inicio->offsetFromUtc());
            h["inicio"] = inicio->toString(Qt::ISODate).toStdString();
        }
        const qint64 minutos = std::max<qint64>(0, inicio->secsTo(ahora) / 60);
        crecido += static_cast<double>(minutos) - guardados;
        // Today's total counted it by the day it started on.
        const bool esDeHoy = inicio->toLocalTime().date() == ahora.date();
        deHoy += (esDeHoy ? static_cast<double>(minutos) : 0) - (eraDeHoy ? guardados : 0);
        h["minutos"] = minutos;
    }
    // A morning read before the hour it was written at is squeezed before now, but each entry keeps its
    // minutes: one that would then run into the next one ends where that one starts. The running entry is
    // the latest begun whatever the squeeze did to the others: what was finished ends before it starts,
    // and its own start stays the one its minutes count from.
    std::vector<Json*> porInicio;
    for (Json& h : r["horas"])
        if (leerFecha(json::texto(h, "inicio")))
            porInicio.push_back(&h);
    std::stable_sort(porInicio.begin(), porInicio.end(), [](const Json* a, const Json* b) {
        if (json::verdad(*a, "en_marcha") != json::verdad(*b, "en_marcha"))
            return json::verdad(*a, "en_marcha");
        return *leerFecha(json::texto(*a, "inicio")) > *leerFecha(json::texto(*b, "inicio"));
    });
    std::optional<QDateTime> siguiente;
    for (Json* h : porInicio) {
        QDateTime inicio = *leerFecha(json::texto(*h, "inicio"));
        const qint64 minutos = json::entero(*h, "minutos").value_or(0);
        if (siguiente && inicio.addSecs(60 * minutos) > *siguiente) {
            const bool eraDeHoy = inicio.toLocalTime().date() == ahora.date();
            inicio = siguiente->addSecs(-60 * minutos).toOffsetFromUtc(inicio.offsetFromUtc());
            (*h)["inicio"] = inicio.toString(Qt::ISODate).toStdString();
            const bool esDeHoy = inicio.toLocalTime().date() == ahora.date();
            deHoy += (esDeHoy ? minutos : 0) - (eraDeHoy ? minutos : 0);
        }
        siguiente = inicio;
    }
    if (const std::optional<double> antes = json::numero(r, "minutos_hoy"))
        r["minutos_hoy"] = std::max<qint64>(0, std::llround(*antes + deHoy));
    if (const std::optional<double> antes = json::numero(r, "minutos_total"))
        r["minutos_total"] = std::max<qint64>(0, std::llround(*antes + crecido));
    return r;
}

// The team's day times the running entry from its start, as the hours page gives it on this clock.
Json diaAlReloj(Json r, const Json& datos)
{
    if (!r.is_object() || !r.contains("cronometro") || !r["cronometro"].is_object())
        return r;
    const auto horas = datos.find("/equipo/horas");
    if (horas == datos.end())
        return r;
    const Json alReloj = horasAlReloj(*horas);
    for (const Json& h : json::lista(alReloj, "horas"))
        if (json::verdad(h, "en_marcha")) {
            r["cronometro"]["inicio"] = h["inicio"];
            break;
        }
    return r;
}

// The live picture of the agents is taken when it is asked for; what it lists happened before.
Json vivoAlReloj(Json r)
{
    if (r.is_object() && r.contains("at"))
        r["at"] = reloj().toOffsetFromUtc(reloj().offsetFromUtc()).toString(Qt::ISODate).toStdString();
    return r;
}

// An outage still going has lasted from its start until now, as the watch would tell when asked: its
// minutes, the web's minutes down and its share of the 30 days it worked (with the service agreement's,
// which reads the same watch) move with the clock, whatever hour the data were written at.
Json caidaAlReloj(Json r)
{
    Json* monitor = r.is_object() && r.contains("monitor") && r["monitor"].is_object() ? &r["monitor"] : nullptr;
    if (!monitor || !monitor->contains("incidencias") || !(*monitor)["incidencias"].is_array())
        return r;
    const QDateTime ahora = reloj();
    bool movida = false;
    double caida = 0;
    for (Json& i : (*monitor)["incidencias"]) {
        if (!json::en(i, "fin").is_string())
            if (const std::optional<QDateTime> inicio = leerFecha(json::texto(i, "inicio"))) {
                i["minutos"] = std::max<qint64>(0, inicio->secsTo(ahora) / 60);
                movida = true;
            }
        caida += json::numero(i, "minutos").value_or(0);
    }
    if (!movida)
        return r;
    (*monitor)["minutos_caida"] = std::llround(caida);
    const double funciono = std::max(0.0, 100 - caida * 100 / (30 * 24 * 60));
    (*monitor)["disponibilidad"] = std::round(funciono * 10000) / 10000;
    if (Json* sla = r.contains("sla") && r["sla"].is_object() ? &r["sla"] : nullptr; sla && sla->contains("disponibilidad"))
        (*sla)["disponibilidad"] = (*monitor)["disponibilidad"];
    return r;
}

// An entry of the team's queue is overdue once the time it falls due has gone by on the clock the
// answer is read on, whatever hour the data were written at.
Json colaAlReloj(Json r)
{
    if (!r.is_object() || !r.contains("items") || !r["items"].is_array())
        return r;
    const QDateTime ahora = reloj();
    for (Json& item : r["items"])
        if (const std::optional<QDateTime> vence = leerFecha(json::texto(item, "vence")))
            item["atrasado"] = *vence < ahora;
    return r;
}

// The team's month so far, as the server would count it when asked: each person's days of the time
// record this month, which the month's file lists, and the stretch they are in now.
Json equipoAlReloj(Json r, const Json& d)
{
    if (!r.is_object())
        return r;
    const QDateTime ahora = reloj();
    const QHash<QString, qint64> delRegistro = demo::minutosDelRegistro(d, ahora.date());
    const auto delMes = [&](const Json& persona, const QString& nombre) -> qint64 {
        qint64 minutos = delRegistro.value(nombre);
        if (json::verdad(persona, "dentro"))
            if (const std::optional<QDateTime> desde = leerFecha(json::texto(persona, "desde")); desde && desde->date() >= QDate(ahora.date().year(), ahora.date().month(), 1))
                minutos += std::max<qint64>(0, desde->secsTo(ahora) / 60);
        return minutos;
    };
    if (r.contains("equipo") && r["equipo"].is_array())
        for (Json& persona : r["equipo"])
            if (persona.is_object() && persona.contains("minutos_mes"))
                persona["minutos_mes"] = delMes(persona, json::texto(persona, "nombre"));
    if (r.contains("yo") && r["yo"].is_object() && r["yo"].contains("minutos_mes")) {
        const Json yoId = r.value("yo_id", Json());
        QString nombre;
        for (const Json& p : json::lista(r, "personas"))
            if (p.value("id", Json()) == yoId)
                nombre = json::texto(p, "nombre");
        r["yo"]["minutos_mes"] = delMes(r["yo"], nombre);
    }
    return r;
}

// The day a sheet gives a record's date or moment: the day the page shows, on this machine's clock.
QString diaDeLaHoja(const QString& fecha)
{
    if (const std::optional<QDateTime> f = leerFecha(fecha); f && fecha.size() > 10)
        return f->toLocalTime().date().toString(Qt::ISODate);
    return fecha.left(10);
}

// The same contacts as the sheet the export gives: one line each, as the client's own export writes it.
QByteArray csvDeContactos(const Json& lista)
{
    QByteArray csv("nombre;telefono;email;tipo;estado;fecha\n");
    for (const Json& c : json::lista(lista, "contactos")) {
        QStringList celdas;
        for (const char* campo : {"nombre", "telefono", "email", "tipo", "estado"})
            celdas << json::texto(c, campo).remove(u';');
        celdas << diaDeLaHoja(json::texto(c, "fecha"));
        csv += celdas.join(u';').toUtf8() + '\n';
    }
    return csv;
}

// The customers as the list's export writes them: one line each, with what the list shows of them.
QByteArray csvDeClientes(const Json& lista)
{
    QByteArray csv("nombre;telefono;email;reservas;pedidos;mensajes;ultima\n");
    for (const Json& p : json::lista(lista, "personas")) {
        QStringList celdas{json::texto(p, "nombre"), json::texto(p, "telefono").remove(u' '), json::texto(p, "email")};
        for (const char* cuantas : {"reservas", "pedidos", "mensajes"})
            celdas << QString::number(json::entero(p, cuantas).value_or(0));
        celdas << diaDeLaHoja(json::texto(p, "ultima"));
        for (QString& c : celdas)
            c.remove(u';');
        csv += celdas.join(u';').toUtf8() + '\n';
    }
    return csv;
}

} // namespace

ServidorDemo::Respuesta ServidorDemo::responder(const QByteArray& metodo, const QUrl& pedida) const
{
    QUrl url = pedida;
    QString ruta = url.path(QUrl::FullyEncoded);
    if (const auto k = ruta.indexOf(kPrefijo); k >= 0)
        ruta.remove(k, kPrefijo.size());

    if (metodo != "GET") {
        if (ruta == QLatin1String("/salir"))
            return respuestaJson(200, Json{{"ok", true}});
        // A payment's link changes nothing: the data set holds it.
        static const QRegularExpression enlacePago(QStringLiteral("^/pagos/\\d+/enlace$"));
        if (metodo == "POST" && enlacePago.match(ruta).hasMatch()) {
            if (auto it = datos().find(json::s(ruta)); it != datos().end())
                return respuestaJson(200, *it);
            return fallo(404, demo::kNoEsta);
        }
        // A write the data set answers under its method and path. The shipped sets state none, so
        // every other write is refused; a screen review states one to draw what follows it.
        if (auto it = datos().find(json::s(QString::fromLatin1(metodo) + QLatin1Char(' ') + ruta)); it != datos().end())
            return respuestaJson(200, *it);
        return fallo(403, demo::kNoSeGuarda);
    }

    if (ruta == QLatin1String("/app")) {
        const Json& app = json::en(info(), "/app");
        if (app.is_object())
            return respuestaJson(200, app);
        return fallo(404, demo::kNoEsta);
    }
    const std::string camino = json::s(ruta);
    const Json& d = datos();
    // A code piece's default branch asked by its name is the piece asked for none.
    if (url.hasQuery()) {
        const QString consulta = demo::consultaDeCodigo(d, ruta, url.query(QUrl::FullyEncoded));
        if (consulta != url.query(QUrl::FullyEncoded))
            url.setQuery(consulta.isEmpty() ? QString() : consulta, QUrl::TolerantMode);
    }
    // A code file's bytes are stored under the path with its query, as the data set writes it.
    static const QRegularExpression descarga(QStringLiteral("^/proyectos/\\d+/codigo/[^/]+/descargar$"));
    if (descarga.match(ruta).hasMatch()) {
        const std::string completa = camino + '?' + json::s(url.query(QUrl::FullyEncoded));
        if (auto it = d.find(completa); it != d.end() && it->is_object()) {
            const QByteArray bytes = QByteArray::fromBase64(json::texto(*it, "base64").toLatin1());
            return {200, json::texto(*it, "tipo").toLatin1(), bytes};
        }
        // A text file downloads as the text its page shows, read from the same file's record.
        const QString consulta = url.query(QUrl::FullyEncoded);
        if (!QUrlQuery(url).hasQueryItem(QStringLiteral("ver"))) {
            const QString registro = ruta.chopped(int(qstrlen("descargar"))) + QStringLiteral("archivo?") + consulta;
            if (auto it = d.find(json::s(registro)); it != d.end() && it->is_object() && json::en(*it, "contenido").is_string())
                return {200, QByteArrayLiteral("text/plain; charset=utf-8"), json::texto(*it, "contenido").toUtf8()};
        }
        return fallo(404, demo::kNoEsta);
    }
    // A quarter's ZIP is made from the rows its page counts; an expense's ticket is a stored photo.
    if (const std::optional<QByteArray> zip = demo::zipDelTrimestre(d, ruta, reloj().date()))
        return {200, QByteArrayLiteral("application/zip"), *zip};
    static const QRegularExpression fichero(QStringLiteral("^/equipo/gastos/\\d+/ticket$"));
    if (fichero.match(ruta).hasMatch()) {
        if (auto it = d.find(camino); it != d.end() && it->is_object())
            return {200, json::texto(*it, "tipo").toLatin1(), QByteArray::fromBase64(json::texto(*it, "base64").toLatin1())};
        return fallo(404, demo::kNoEsta);
    }
    // A month's report is cut from the rows the data set states, for the month asked.
    if (const std::optional<QByteArray> informe = demo::informeDelMes(d, ruta, url.query(QUrl::FullyEncoded), reloj().date()))
        return {200, QByteArrayLiteral("text/csv; charset=utf-8"), *informe};
    // A ticket's scan and a transfer's proof are written from the record that stands behind them.
    if (const std::optional<QByteArray> pdf = demo::pdfDeRegistro(d, ruta))
        return {200, QByteArrayLiteral("application/pdf"), *pdf};
    static const QRegularExpression archivo(QStringLiteral("^/archivos/\\d+$"));
    if (archivo.match(ruta).hasMatch()) {
        // The files the threads show are in the data set; any other stands as a blank picture.
        if (auto it = d.find(camino); it != d.end() && it->is_object()) {
            const QByteArray bytes = QByteArray::fromBase64(json::texto(*it, "base64").toLatin1());
            if (!bytes.isEmpty())
                return {200, json::texto(*it, "tipo").toLatin1(), bytes};
        }
        return {200, QByteArrayLiteral("image/png"), pixel()};
    }
    // The business's stored files (ticket photos, the customers' and the contacts' CSV, the month's
    // working-time record) are in the data set as bytes, keyed with their query when it picks one.
    static const QRegularExpression ficheroNegocio(
        QStringLiteral("^/(negocio/(tickets/\\d+/archivo|clientes\\.csv|equipo/informe)|contactos\\.csv)$"));
    if (ficheroNegocio.match(ruta).hasMatch()) {
        // An export is written from the answer its page receives at this moment, with whatever the server
        // works out when it answers (a last visit that has come, the order that follows from it), so the
        // sheet and the page never tell two things. A page the set lacks has no export either.
        const auto comoSuPagina = [&](const QString& pagina, const QUrlQuery& consulta) -> std::optional<Json> {
            QUrl suya = pedida;
            suya.setPath(QString(kPrefijo) + pagina);
            suya.setQuery(consulta);
            const Respuesta r = responder("GET", suya);
            if (r.estado != 200)
                return std::nullopt;
            const Json j = json::leer(r.cuerpo);
            return j.is_object() ? std::optional<Json>(j) : std::nullopt;
        };
        // The customers' export lists the customers the list shows, as it shows them.
        if (ruta == QLatin1String("/negocio/clientes.csv")) {
            if (const std::optional<Json> lista = comoSuPagina(QStringLiteral("/negocio/clientes"), QUrlQuery()))
                return {200, QByteArrayLiteral("text/csv"), csvDeClientes(*lista)};
            return fallo(404, demo::kNoEsta);
        }
        // The contacts export lists every contact the list holds (a client's, with its query).
        if (ruta == QLatin1String("/contactos.csv")) {
            QUrlQuery todos(url);
            todos.removeAllQueryItems(QStringLiteral("estado"));
            todos.addQueryItem(QStringLiteral("estado"), QStringLiteral("todos"));
            if (const std::optional<Json> lista = comoSuPagina(QStringLiteral("/contactos"), todos))
                return {200, QByteArrayLiteral("text/csv"), csvDeContactos(*lista)};
            return fallo(404, demo::kNoEsta);
        }
        auto it = url.hasQuery() ? d.find(camino + '?' + json::s(url.query(QUrl::FullyEncoded))) : d.end();
        if (it == d.end())
            it = d.find(camino);
        if (it != d.end() && it->is_object())
            return {200, json::texto(*it, "tipo").toLatin1(), QByteArray::fromBase64(json::texto(*it, "base64").toLatin1())};
        return {200, QByteArrayLiteral("image/png"), pixel()};
    }
    // Nobody pays in the demonstration: a payment link screen keeps waiting.
    static const QRegularExpression estadoPago(QStringLiteral("^/pagos/\\d+/estado$"));
    if (estadoPago.match(ruta).hasMatch() && !d.contains(camino))
        return respuestaJson(200, Json{{"ok", true}, {"estado", "pendiente"}});
    if (ruta.endsWith(QLatin1String("/nuevos")) && !d.contains(camino))
        return respuestaJson(200, Json{{"ok", true}, {"estado", "En marcha"}, {"mensajes", Json::array()}});
    const bool horas = ruta == QLatin1String("/equipo/horas");
    const bool dia = ruta == QLatin1String("/equipo/dia");
    const bool vivo = ruta == QLatin1String("/ecosistema/vivo");
    const bool clientes = ruta.startsWith(QLatin1String("/negocio/clientes"));
    const bool cola = ruta == QLatin1String("/equipo/cola");
    static const QRegularExpression vigilada(QStringLiteral("^/servicios/\\d+/estado$"));
    const bool caida = vigilada.match(ruta).hasMatch();
    const bool equipo = ruta == QLatin1String("/negocio/equipo");
    const auto dar = [horas, dia, vivo, clientes, cola, caida, equipo, &d](const Json& r) {
        const Json propia = horas ? horasAlReloj(r)
            : dia                 ? diaAlReloj(r, d)
            : vivo                ? vivoAlReloj(r)
            : cola                ? colaAlReloj(r)
            : caida               ? caidaAlReloj(r)
            : equipo              ? equipoAlReloj(r, d)
                                  : r;
        const Json alReloj = demo::reunionesAlReloj(propia, d, reloj());
        return respuestaJson(200, clientes ? demo::proximasAlReloj(alReloj, d, reloj()) : alReloj);
    };
    // A period or a search is answered from the one list the data set states, not by its key alone:
    // moved by whole days, records would cross into the neighbouring period.
    if (const std::optional<Json> consultada = demo::respuestaConsultada(d, ruta, url.query(QUrl::FullyEncoded), reloj().date()))
        return consultada->is_null() ? fallo(404, demo::kNoEsta) : dar(*consultada);
    if (url.hasQuery()) {
        const std::string completa = camino + '?' + json::s(url.query(QUrl::FullyEncoded));
        if (auto it = d.find(completa); it != d.end())
            return dar(*it);
    }
    if (auto it = d.find(camino); it != d.end())
        return dar(*it);
    const std::string conConsulta = camino + '?';
    for (const auto& [clave, valor] : d.items())
        if (clave.starts_with(conConsulta))
            return dar(valor);
    return fallo(404, demo::kNoEsta);
}

ClienteDemo::ClienteDemo(ServidorDemo servidor, QObject* padre)
    : QNetworkAccessManager(padre)
    , servidor_(std::move(servidor))
{
}

QNetworkReply* ClienteDemo::createRequest(Operation op, const QNetworkRequest& peticion, QIODevice* cuerpo)
{
    // The body is never read: nothing is kept.
    (void)cuerpo;
    const QByteArray metodo = verbo(op, peticion);
    return new RespuestaDemo(op, peticion, metodo, servidor_.responder(metodo, peticion.url()), this);
}


RespuestaDemo::RespuestaDemo(QNetworkAccessManager::Operation op, const QNetworkRequest& peticion,
                             const QByteArray& metodo, ServidorDemo::Respuesta respuesta, QObject* padre)
    : QNetworkReply(padre)
    , cuerpo_(metodo == "HEAD" ? QByteArray() : std::move(respuesta.cuerpo))
    , estado_(respuesta.estado)
    , tipo_(std::move(respuesta.tipo))
{
    setRequest(peticion);
    setUrl(peticion.url());
    setOperation(op);
    if (op == QNetworkAccessManager::CustomOperation)
        setAttribute(QNetworkRequest::CustomVerbAttribute, metodo);
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    // Nothing arrives before the caller gets back to the event loop, as with a real server.
    QTimer::singleShot(0, this, &RespuestaDemo::entregar);
}

void RespuestaDemo::entregar()
{
    if (isFinished())
        return;
    QPointer<RespuestaDemo> vivo(this);
    entregado_ = true;
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, estado_);
    setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, fraseDe(estado_));
    setHeader(QNetworkRequest::ContentTypeHeader, tipo_);
    setHeader(QNetworkRequest::ContentLengthHeader, cuerpo_.size());
    const auto error = errorDe(estado_);
    if (error != QNetworkReply::NoError)
        setError(error, QStringLiteral("HTTP %1").arg(estado_));
    emit metaDataChanged();
    if (!vivo || isFinished())
        return;
    if (!cuerpo_.isEmpty()) {
        emit readyRead();
        if (!vivo || isFinished())
            return;
    }
    emit downloadProgress(cuerpo_.size(), cuerpo_.size());
    if (!vivo || isFinished())
        return;
    if (error != QNetworkReply::NoError) {
        emit errorOccurred(error);
        if (!vivo || isFinished())
            return;
    }
    setFinished(true);
    emit finished();
}

void RespuestaDemo::abort()
{
    if (isFinished())
        return;
    QPointer<RespuestaDemo> vivo(this);
    cuerpo_.clear();
    leido_ = 0;
    setError(QNetworkReply::OperationCanceledError, QStringLiteral("Operation canceled"));
    setFinished(true);
    emit errorOccurred(QNetworkReply::OperationCanceledError);
    if (!vivo)
        return;
    emit finished();
    if (vivo)
        close();
}

qint64 RespuestaDemo::bytesAvailable() const
{
    const qint64 propios = entregado_ ? cuerpo_.size() - leido_ : 0;
    return propios + QNetworkReply::bytesAvailable();
}

qint64 RespuestaDemo::readData(char* datos, qint64 max)
{
    if (!entregado_)
        return 0;
    const qint64 n = std::min(max, cuerpo_.size() - leido_);
    if (n <= 0)
        return -1;
    memcpy(datos, cuerpo_.constData() + leido_, static_cast<size_t>(n));
    leido_ += n;
    return n;
}

QCoro::Task<Api*> apiDemo(QString nombre, std::shared_ptr<Dispositivo> dispositivo, demo::Ajuste ajuste)
{
    const ServidorDemo servidor = co_await ServidorDemo::cargar(nombre, std::move(ajuste));
    OpcionesApi opciones;
    opciones.cliente = servidor.crearCliente();
    opciones.almacen = std::make_unique<AlmacenDemo>();
    opciones.dispositivo = std::make_shared<DispositivoDemo>(std::move(dispositivo));
    auto* api = new Api(std::move(opciones));
    api->usuario = servidor.usuario();
    api->demo = true;
    try {
        co_await api->prefs().cargar();
    } catch (...) {
        api->retirar();
        throw;
    }
    co_return api;
}
