/*
 * Works out which days are working days and holds campaigns, appointments, scheduled jobs and
 * booking slots against them and against the clock. The campaign step rewrites its data in place,
 * while the checks only read the answers and return one line per misfit, empty when all fits.
 * esLaborable() is the base of the day rules, and arrancaA() reads a schedule's words for the
 * scheduler check. Moments are taken to the machine's local time before their day or hour is used,
 * so results depend on its time zone.
 */
#include "demo/laborables.h"

#include <algorithm>
#include <cmath>

#include <QHash>
#include <QRegularExpression>

#include "demo/reglas.h"
#include "fechas.h"

namespace demo {

namespace {

// Easter Sunday of a Gregorian year (the anonymous algorithm, Meeus/Jones/Butcher).
QDate domingoDePascua(int anio)
{
    // The steps rely on integer division and remainders, so none can be merged or reordered as if
    // the numbers were real. For 2024, a is 10, h is 4, l is 5 and m is 0.
    const int a = anio % 19;
    const int b = anio / 100;
    const int c = anio % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    // One sum carries both month and day: for 2024 it is 4 + 5 - 0 + 114 = 123, which divided by
    // 31 gives month 3 and remainder 30, so 31 March.
    const int mes = (h + l - 7 * m + 114) / 31;
    const int dia = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(anio, mes, dia);
}

} // namespace

// Nine fixed days and Good Friday, ten in all. A holiday that falls on a Sunday stays there and is
// not moved to the Monday.
QList<QDate> festivosNacionales(int anio)
{
    static constexpr int kFijos[][2] = {{1, 1}, {1, 6}, {5, 1}, {8, 15}, {10, 12}, {11, 1}, {12, 6}, {12, 8}, {12, 25}};
    QList<QDate> r;
    for (const auto& [mes, dia] : kFijos)
        r << QDate(anio, mes, dia);
    // Good Friday is two days before Easter Sunday: 29 March in 2024. It is added last, which is
    // why the list is sorted afterwards.
    r << domingoDePascua(anio).addDays(-2);
    std::sort(r.begin(), r.end());
    return r;
}

bool esLaborable(QDate dia)
{
    // Qt counts Monday as 1, so 6 and 7 are the weekend. An invalid day is no working day either,
    // so a loop that steps until it finds one must start from a valid day.
    if (!dia.isValid() || dia.dayOfWeek() > 5)
        return false;
    // A campaign looks at a handful of years at most: each year's table is made once.
    static QHash<int, QList<QDate>> porAnio;
    auto it = porAnio.find(dia.year());
    if (it == porAnio.end())
        it = porAnio.insert(dia.year(), festivosNacionales(dia.year()));
    return !it->contains(dia);
}

// The day on which the last of `pendientes` goes out, at `cupo` per working day. With 250 left, a
// quota of 100 and 40 already sent on a working Friday, 60 go that day, 100 on Monday and the last
// 90 on Tuesday, if neither is a holiday.
QDate finEnLaborables(qint64 pendientes, qint64 cupo, qint64 hechosHoy, QDate hoy)
{
    // A quota of zero would keep the loop below from ending. The null day tells the caller that
    // there is no end to show.
    if (pendientes <= 0 || cupo <= 0 || !hoy.isValid())
        return {};
    QDate dia = hoy;
    // Today only offers what is left of its quota, and nothing on a day off. The floor at 0 keeps
    // a day that went over its quota from adding to what is pending.
    qint64 quedan = pendientes - (esLaborable(dia) ? std::max<qint64>(0, cupo - hechosHoy) : 0);
    while (quedan > 0) {
        dia = dia.addDays(1);
        if (esLaborable(dia))
            quedan -= cupo;
    }
    return dia;
}

// Moves a day off to the nearest working day on the side away from today: a coming Saturday goes
// forward to Monday, a past one back to Friday, holidays aside. So a future appointment never
// becomes past, nor the reverse. Today itself stays even when it is a day off.
QDate diaDeCitaLaborable(QDate dia, QDate hoy)
{
    if (!dia.isValid() || !hoy.isValid() || dia == hoy)
        return dia;
    const int paso = dia > hoy ? 1 : -1;
    while (!esLaborable(dia))
        dia = dia.addDays(paso);
    return dia;
}

namespace {

// The latest working day on or before `dia`.
QDate laborableHasta(QDate dia)
{
    // Needs a valid day: an invalid one is never a working day and stays invalid however many days
    // are added, so the loop would not end.
    while (!esLaborable(dia))
        dia = dia.addDays(-1);
    return dia;
}

// Two steps in a fixed order: the day rows are moved first, because what was sent today, which the
// estimated end needs, is counted on the moved days.
void campanaEnLaborables(Json& c, QDate hoy)
{
    qint64 hechosHoy = 0;
    if (auto dias = c.find("dias"); dias != c.end() && dias->is_array()) {
        // From the last day back: each day on the latest working day that is on or before its own and
        // before the day after it.
        QDate limite = hoy;
        // Expects the rows in ascending order. Seen from a later Monday with no holidays near,
        // rows for Friday, Saturday and Sunday end on Wednesday, Thursday and Friday: Sunday takes
        // Friday, which pushes Saturday to Thursday and Friday to Wednesday. No two rows share a
        // day, and none goes past today.
        for (auto it = dias->rbegin(); it != dias->rend(); ++it) {
            const QDate propio = QDate::fromString(json::texto(*it, "dia").left(10), Qt::ISODate);
            // A row whose day does not read is left as it was and does not move the limit for the
            // rows before it.
            if (!propio.isValid() || !it->is_object())
                continue;
            const QDate dia = laborableHasta(std::min(propio, limite));
            (*it)["dia"] = dia.toString(Qt::ISODate).toStdString();
            limite = dia.addDays(-1);
            if (dia == hoy)
                hechosHoy += json::entero(*it, "enviados").value_or(0);
        }
    }
    // In any other state the campaign keeps the "fin_estimado" it came with.
    const QString estado = json::texto(c, "estado");
    if (estado != QLatin1String("enviando") && estado != QLatin1String("pausada"))
        return;
    const std::optional<double> pendientes = json::numero(c, "pendientes");
    const std::optional<double> cupo = json::numero(c, "cupo_diario");
    if (!pendientes || !cupo)
        return;
    const QDate fin = finEnLaborables(std::llround(*pendientes), std::llround(*cupo), hechosHoy, hoy);
    // With nothing pending or no quota there is no end day, and the field is removed so that an
    // old estimate does not linger.
    if (fin.isValid())
        c["fin_estimado"] = fin.toString(Qt::ISODate).toStdString();
    else
        c.erase("fin_estimado");
}

} // namespace

void campanasEnLaborables(Json& todo, QDate hoy)
{
    auto r = todo.find("/equipo/campanas");
    if (!hoy.isValid() || r == todo.end() || !r->is_object())
        return;
    if (auto campanas = r->find("campanas"); campanas != r->end() && campanas->is_array())
        for (Json& c : *campanas)
            if (c.is_object())
                campanaEnLaborables(c, hoy);
}

namespace {

// Where the agency's appointments lie: the answers (a regular expression matching the whole key), the
// entries and the moment of each.
struct LugarDeCita {
    const char* rutas;
    const char* en;
    // Name of the field that holds the day or moment to be checked.
    const char* cuando;
};

constexpr LugarDeCita kCitas[] = {
    {R"(/citas)", "citas.*[estado!=cancelada]", "inicio"},
    {R"(/equipo/agenda(\?.*)?)", "items.*[tipo=cita,seguimiento]", "cuando"},
    {R"(/equipo/seguimientos)", "proximos.*", "fecha"},
};

// The day a moment or a day falls on, on this machine's clock.
QDate diaDe(const QString& texto)
{
    // Ten characters are a bare day, taken as written. Anything longer is a moment and may change
    // day on the local clock: 23:30 UTC is already the next day one hour further east. A text that
    // does not read gives an invalid day, which the check then passes over.
    if (texto.size() == 10)
        return QDate::fromString(texto, Qt::ISODate);
    const std::optional<QDateTime> f = leerFecha(texto);
    return f ? f->toLocalTime().date() : QDate();
}

} // namespace

QStringList citasEnDiasLibres(const Json& datos, QDate hoy)
{
    // The days the agenda's holder is away.
    QList<std::pair<QDate, QDate>> fuera;
    // Only absences whose "user_id" equals "yo" count; without a "yo" no day is treated as away.
    const Json& ausencias = json::en(datos, "/equipo/ausencias");
    if (const Json& yo = json::en(ausencias, "yo"); !yo.is_null())
        for (const Json& a : json::lista(ausencias, "ausencias"))
            if (json::en(a, "user_id") == yo)
                fuera.append({QDate::fromString(json::texto(a, "desde"), Qt::ISODate), QDate::fromString(json::texto(a, "hasta"), Qt::ISODate)});
    // Gives the first reason that applies, or an empty text when the day is fine. Today is exempt,
    // as in diaDeCitaLaborable().
    const auto porQue = [&](QDate dia) -> QString {
        if (!dia.isValid() || dia == hoy)
            return {};
        if (dia.dayOfWeek() > 5)
            return QStringLiteral("cae en fin de semana");
        // Weekends and invalid days are already ruled out, so a day that fails here can only be a
        // holiday.
        if (!esLaborable(dia))
            return QStringLiteral("cae en festivo");
        // Both ends belong to the absence, so the day of return is the one after `hasta`.
        for (const auto& [desde, hasta] : std::as_const(fuera))
            if (desde <= dia && dia <= hasta)
                return QStringLiteral("cae en días fuera");
        return {};
    };
    QStringList fallos;
    for (const auto& [clave, respuesta] : datos.items()) {
        const QString ruta = json::q(clave);
        for (const LugarDeCita& l : kCitas) {
            // Each pattern is compiled once per thread. The key is the pointer and not the text,
            // which works because the entries of kCitas keep the same addresses for the whole run.
            static thread_local QHash<const char*, QRegularExpression> formas;
            auto forma = formas.find(l.rutas);
            // The group makes both anchors hold for the whole pattern, even if an entry has
            // alternatives in it, so "/citas" does not match "/citas/7".
            if (forma == formas.end())
                forma = formas.insert(l.rutas, QRegularExpression(QStringLiteral("^(?:%1)$").arg(QString::fromUtf8(l.rutas))));
            if (!forma->match(ruta).hasMatch())
                continue;
            for (const Alcance& a : alcanzar(respuesta, QString::fromUtf8(l.en), hoy)) {
                const QString cuando = json::texto(*a.valor, l.cuando);
                if (const QString por = porQue(diaDe(cuando)); !por.isEmpty())
                    fallos << QStringLiteral("%1 %2 %3: %4").arg(ruta, a.donde, cuando, por);
            }
        }
        // The slots a meeting may be booked in, listed under their day.
        if (ruta != QLatin1String("/citas"))
            continue;
        const Json& huecos = json::en(respuesta, "huecos");
        if (!huecos.is_object())
            continue;
        for (const auto& [diaHuecos, lista] : huecos.items()) {
            const QDate dia = QDate::fromString(json::q(diaHuecos), Qt::ISODate);
            // Reported once for the day, even if its list of slots is empty.
            if (const QString por = porQue(dia); !por.isEmpty())
                fallos << QStringLiteral("%1 huecos.%2: %3").arg(ruta, json::q(diaHuecos), por);
            if (!lista.is_array())
                continue;
            // The slot's first ten characters must be the day it is listed under: "2025-03-04
            // 10:00" under "2025-03-05" is reported.
            for (const Json& h : lista)
                if (const QString hueco = json::comoTexto(h); diaDe(hueco.left(10)) != dia)
                    fallos << QStringLiteral("%1 huecos.%2 %3: no es de ese día").arg(ruta, json::q(diaHuecos), hueco);
        }
    }
    return fallos;
}

// Whether a schedule written in words starts a job at that local minute. None means that the words
// give neither an interval nor an hour, and each caller decides what that counts as.
std::optional<bool> arrancaA(const QString& horario, const QDateTime& momento)
{
    const QString h = horario.toLower();
    const QDateTime local = momento.toLocalTime();
    static const QRegularExpression cadaMinutos(QStringLiteral(R"(cada (\d+) minutos)"));
    if (const auto m = cadaMinutos.match(h); m.hasMatch()) {
        const int n = m.captured(1).toInt();
        // Intervals are counted from local midnight: "cada 45 minutos" starts at 01:30, minute 90,
        // but not at 02:00, minute 120. The test on n comes first to keep a 0 out of the
        // remainder.
        return n > 0 && (local.time().hour() * 60 + local.time().minute()) % n == 0;
    }
    // In Qt's order, so index + 1 is dayOfWeek(). The names are lower case because they are
    // searched in the lowered text.
    static const char* const kDias[] = {"lunes", "martes", "miércoles", "jueves", "viernes", "sábado", "domingo"};
    QList<int> dias;
    for (int i = 0; i < 7; ++i)
        if (h.contains(QString::fromUtf8(kDias[i])))
            dias << i + 1;
    static const QRegularExpression hora(QStringLiteral(R"((\d{1,2}):(\d{2}))"));
    QList<QTime> horas;
    for (auto it = hora.globalMatch(h); it.hasNext();) {
        const auto m = it.next();
        horas << QTime(m.captured(1).toInt(), m.captured(2).toInt());
    }
    if (horas.isEmpty())
        return std::nullopt;
    // A schedule that names no day runs on all of them. "lunes y jueves a las 07:30" gives days 1
    // and 4, so a Tuesday at 07:30 is refused here.
    if (!dias.isEmpty() && !dias.contains(local.date().dayOfWeek()))
        return false;
    // Seconds are dropped, so a start at 07:30:42 still counts as 07:30.
    const QTime t(local.time().hour(), local.time().minute());
    return horas.contains(t);
}

namespace {

// A job of the scheduler: its schedule and whether it is on.
struct Trabajo {
    QString horario;
    bool encendido = false;
};

// Whether the schedule runs the job on that day at all.
bool correEseDia(const QString& horario, QDate dia)
{
    // Tries the minutes of the day one by one until one starts the job. A schedule that cannot be
    // read counts as running, so it raises no complaint about the day; the checks on an exact
    // start take the opposite default.
    for (int minuto = 0; minuto < 24 * 60; ++minuto)
        if (arrancaA(horario, QDateTime(dia, QTime(minuto / 60, minuto % 60))).value_or(true))
            return true;
    return false;
}

} // namespace

// Holds three things against the schedules: the jobs running now, the last run of each process,
// and the consumption rows marked as scheduled. The table of jobs must be complete before any of
// them is looked up.
QStringList programadorQueNoCuadra(const Json& datos, const QDateTime& ahora)
{
    QHash<QString, Trabajo> trabajos;
    const Json& mapa = json::en(datos, "/ecosistema/mapa-ia");
    // A process is on only if both it and its schedule are active; one without a schedule gets no
    // entry here.
    for (const Json& p : json::lista(mapa, "procesos"))
        if (const Json& prog = json::mapa(p, "programado"); !prog.empty())
            trabajos.insert(json::texto(p, "nombre"), {json::texto(prog, "horario"), json::verdad(p, "activo") && json::verdad(prog, "activo")});
    // Read second on purpose of order: inserting a name already in the table replaces its entry,
    // so the control page's schedule wins over the map's.
    for (const Json& g : json::lista(json::en(datos, "/equipo/control"), "grupos"))
        for (const char* lista : {"procesos", "tareas"})
            for (const Json& t : json::lista(g, lista))
                trabajos.insert(json::texto(t, "nombre"), {json::texto(t, "horario"), json::verdad(t, "activo")});
    QStringList r;
    // A text that does not read becomes an invalid moment, which the tests below check for before
    // comparing.
    const auto momento = [](const QString& texto) { return leerFecha(texto).value_or(QDateTime()); };

    const Json& corriendo = json::lista(json::en(datos, "/ecosistema/vivo"), "corriendo");
    for (size_t i = 0; i < corriendo.size(); ++i) {
        const QString nombre = json::texto(corriendo[i], "nombre");
        const QString donde = QStringLiteral("/ecosistema/vivo corriendo.%1 «%2»").arg(i).arg(nombre);
        const QDateTime desde = momento(json::texto(corriendo[i], "desde"));
        const auto t = trabajos.constFind(nombre);
        // Only the first of these three faults is told for a job, since an unknown job has no
        // state or schedule to test. The check against now stands apart and may add a second line.
        if (t == trabajos.constEnd())
            r << donde + QStringLiteral(": el programador no tiene ese trabajo");
        else if (!t->encendido)
            r << donde + QStringLiteral(": el trabajo está apagado");
        else if (!desde.isValid() || !arrancaA(t->horario, desde).value_or(false))
            r << donde + QStringLiteral(": su horario «%1» no lo arranca a esa hora").arg(t->horario);
        if (desde.isValid() && ahora.isValid() && desde > ahora)
            r << donde + QStringLiteral(": empieza después de ahora");
    }

    const Json& registros = json::lista(json::en(datos, "/ecosistema/consumo-ia"), "registros");
    const Json& procesos = json::lista(mapa, "procesos");
    for (size_t i = 0; i < procesos.size(); ++i) {
        const Json& p = procesos[i];
        const QString nombre = json::texto(p, "nombre");
        const QString ultimaTexto = json::texto(json::mapa(p, "programado"), "ultima");
        const QDateTime ultima = momento(ultimaTexto);
        if (!ultima.isValid())
            continue;
        const QString donde = QStringLiteral("/ecosistema/mapa-ia procesos.%1 «%2» programado.ultima %3").arg(i).arg(nombre, ultimaTexto);
        // An unknown name yields an empty Trabajo, whose blank schedule starts nothing, so it is
        // reported too. Whether the job is on is not asked, as this run lies in the past.
        if (!arrancaA(trabajos.value(nombre).horario, ultima).value_or(false))
            r << donde + QStringLiteral(": su horario «%1» no lo corre entonces").arg(trabajos.value(nombre).horario);
        if (ahora.isValid() && ultima > ahora)
            r << donde + QStringLiteral(": es después de ahora");
        if (json::esFalso(json::mapa(p, "usa"), "gratis")) {
            // The run is matched to consumption by its local day, so the rows' "dia" has to be the
            // local day as well.
            const QString dia = ultima.toLocalTime().date().toString(Qt::ISODate);
            bool gastado = false;
            for (const Json& g : registros)
                gastado = gastado || (json::texto(g, "proceso") == nombre && json::texto(g, "dia") == dia);
            if (!gastado)
                r << donde + QStringLiteral(": su modelo es de pago y el consumo de ese día no lo tiene");
        }
    }
    for (size_t i = 0; i < registros.size(); ++i) {
        const Json& g = registros[i];
        if (json::texto(g, "tipo") != QLatin1String("programada"))
            continue;
        // Rows name their job under "proceso" or, lacking that, under "tarea"; both kinds are in
        // the table of jobs.
        const QString nombre = json::textoSi(g, "proceso").value_or(json::texto(g, "tarea"));
        const QString donde = QStringLiteral("/ecosistema/consumo-ia registros.%1 «%2» %3").arg(i).arg(nombre, json::texto(g, "dia"));
        const auto t = trabajos.constFind(nombre);
        if (t == trabajos.constEnd())
            r << donde + QStringLiteral(": el programador no tiene ese trabajo");
        else if (!correEseDia(t->horario, QDate::fromString(json::texto(g, "dia"), Qt::ISODate)))
            r << donde + QStringLiteral(": su horario «%1» no lo corre ese día").arg(t->horario);
    }
    return r;
}

} // namespace demo

namespace demo {

namespace {

// A meeting of the agency's calendar: where it is listed, what it is about, and when it runs.
struct Reunion {
    // Starts with the name of its set, because a clash may be reported on a slot of another set.
    QString donde;
    QString tema;
    QDateTime inicio;
    // The first moment after the meeting, so another may begin right then.
    QDateTime fin;
};

QDateTime masMinutos(const QDateTime& inicio, double minutos) { return inicio.addSecs(static_cast<qint64>(minutos * 60)); }

// Needs `c.datos` to be set, which huecosSobreReuniones() tests before the call. Meetings come
// from three answers, and those whose start does not read are left out.
QList<Reunion> reunionesDe(const ConjuntoDeAgenda& c)
{
    QList<Reunion> r;
    const Json& datos = *c.datos;
    const auto anadir = [&](const QString& donde, const QString& tema, const QString& cuando, double minutos) {
        // A day alone is a task of the day, not an hour taken.
        if (cuando.size() <= 10)
            return;
        if (const std::optional<QDateTime> inicio = leerFecha(cuando))
            r.append({QStringLiteral("%1 %2").arg(c.nombre, donde), tema, *inicio, masMinutos(*inicio, minutos)});
    };
    const Json& citas = json::lista(json::en(datos, "/citas"), "citas");
    for (size_t i = 0; i < citas.size(); ++i) {
        const Json& cita = citas[i];
        // A cancelled meeting frees its time, so slots may lie over it.
        if (json::texto(cita, "estado") == QLatin1String("cancelada"))
            continue;
        const QString quien = json::texto(cita, "cliente");
        // A meeting that does not give its length is taken to last as long as one slot; entries
        // from the other two answers always are.
        anadir(QStringLiteral("/citas citas.%1").arg(i), json::texto(cita, "tema") + (quien.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(quien)),
               json::texto(cita, "inicio"), json::numero(cita, "minutos").value_or(kMinutosDeHueco));
    }
    // The agenda repeats the meetings of "/citas" by their id; those without one are its own.
    const Json& items = json::lista(json::en(datos, "/equipo/agenda"), "items");
    for (size_t i = 0; i < items.size(); ++i)
        if (json::texto(items[i], "tipo") == QLatin1String("cita") && json::en(items[i], "id").is_null())
            anadir(QStringLiteral("/equipo/agenda items.%1").arg(i), json::texto(items[i], "titulo"), json::texto(items[i], "cuando"), kMinutosDeHueco);
    const Json& proximos = json::lista(json::en(datos, "/equipo/seguimientos"), "proximos");
    for (size_t i = 0; i < proximos.size(); ++i)
        anadir(QStringLiteral("/equipo/seguimientos proximos.%1").arg(i), QStringLiteral("Llamar a %1").arg(json::texto(proximos[i], "nombre")),
               json::texto(proximos[i], "fecha"), kMinutosDeHueco);
    return r;
}

} // namespace

// Works in two passes: the meetings of all sets are gathered first, and only then is each slot
// tested, so that a slot offered in one set is also held against meetings listed in another.
QStringList huecosSobreReuniones(const QList<ConjuntoDeAgenda>& conjuntos)
{
    QList<Reunion> reuniones;
    for (const ConjuntoDeAgenda& c : conjuntos)
        if (c.datos && c.datos->is_object())
            reuniones << reunionesDe(c);
    QStringList r;
    for (const ConjuntoDeAgenda& c : conjuntos) {
        if (!c.datos || !c.datos->is_object())
            continue;
        const Json& huecos = json::en(json::en(*c.datos, "/citas"), "huecos");
        if (!huecos.is_object())
            continue;
        for (const auto& [dia, lista] : huecos.items()) {
            if (!lista.is_array())
                continue;
            for (const Json& h : lista) {
                // A slot is a local day and time, as the client books it.
                const QString hueco = json::comoTexto(h);
                // Only this exact form is read, as local time; a slot written otherwise is
                // skipped. The meetings are compared as instants, whatever offset their text
                // carried.
                const QDateTime inicio = QDateTime::fromString(hueco, QStringLiteral("yyyy-MM-dd HH:mm"));
                if (!inicio.isValid())
                    continue;
                const QDateTime fin = masMinutos(inicio, kMinutosDeHueco);
                // Two spans overlap when each starts before the other ends. The strict signs let
                // them touch: a slot at 11:00 does not clash with a meeting from 10:00 to 11:00.
                for (const Reunion& m : std::as_const(reuniones))
                    if (inicio < m.fin && m.inicio < fin) {
                        r << QStringLiteral("%1 /citas huecos.%2 %3: choca con %4 «%5», de %6 a %7")
                                 .arg(c.nombre, json::q(dia), hueco, m.donde, m.tema, m.inicio.toLocalTime().toString(QStringLiteral("HH:mm")),
                                      m.fin.toLocalTime().toString(QStringLiteral("HH:mm")));
                        // One line per slot is enough, naming the first meeting it runs into.
                        break;
                    }
            }
        }
    }
    return r;
}

} // namespace demo
