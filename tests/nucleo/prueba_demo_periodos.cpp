// The demonstration answers the period a page asks for and the words it searches: every dated record
// of a month, a quarter, a week or a span of days falls in it once the data set's dates are moved, the
// figures that sum the answer's records are their sums, and a search answers only what holds its words.
#include <QtTest>

#include <QLocale>
#include <QRegularExpression>
#include <QUrl>

#include <functional>

#include "conjuntos_demo.h"
#include "demo/demo.h"
#include "demo/objetivos.h"
#include "fechas.h"
#include "reloj.h"
#include "soporte.h"

namespace {

// Asks the server object directly through responder, so the scheme and host only serve to make a
// complete URL. `ruta` starts with a slash and may carry its own query. Just the body is parsed
// and handed back; the rest of the response is dropped, so a test that cares about a refusal has
// to look for it in the body.
Json pedirPeriodo(const ServidorDemo& s, const QString& ruta)
{
    return json::leer(s.responder("GET", QUrl(QStringLiteral("http://demo/api/panel/v1") + ruta)).cuerpo);
}

// The local day of a record's date; invalid when it has none.
QDate diaDe(const Json& e, std::string_view campo)
{
    // Ten characters is the length of a bare yyyy-MM-dd date, which is read as it stands, with no
    // time zone that could move it to another day.
    const QString texto = json::texto(e, campo);
    if (texto.size() == 10)
        return QDate::fromString(texto, Qt::ISODate);
    // A full timestamp is converted to local time before its day is taken, because the periods
    // asked for are local days: 23:30 UTC already belongs to the next day in a zone ahead of UTC.
    // Text that leerFecha cannot read gives an invalid QDate, which callers must test or expect to
    // match no day.
    const std::optional<QDateTime> f = leerFecha(texto);
    return f ? f->toLocalTime().date() : QDate();
}

// Adds a numeric field over the records of a list. A record without the field counts as zero, and
// an empty list sums to 0, so an empty period can still be compared with its tile.
double sumaCampo(const Json& lista, std::string_view campo)
{
    double t = 0;
    for (const Json& e : lista)
        t += json::numero(e, campo).value_or(0);
    return t;
}

// Compares to within half a cent, so figures rounded to two decimals match sums of doubles. A
// missing figure never matches, not even when the expected value is 0. Counts and percentages are
// compared through it too.
bool igualCentimos(std::optional<double> a, double b) { return a && std::abs(*a - b) < 0.005; }

// Builds the value of the `mes` parameter, such as 2026-11. The same text is compared with the
// month stored on a collaborator's payments.
QString mesClave(QDate d) { return d.toString(QStringLiteral("yyyy-MM")); }

// Spanish month names come in lower case from QLocale, while the answers are expected to show them
// capitalised, so the first letter is raised. The date must be valid: an empty name would have no
// first character to write to.
QString mesNombre(QDate d)
{
    QString r = QLocale(QLocale::Spanish, QLocale::Spain).standaloneMonthName(d.month());
    r[0] = r[0].toUpper();
    return r;
}

// dayOfWeek runs from 1 on Monday to 7 on Sunday, so a Monday stays where it is and a Sunday goes
// back six days: Sunday 15 November 2026 gives 1 - 7 = -6, Monday the 9th.
QDate lunesDeSemana(QDate d) { return d.addDays(1 - d.dayOfWeek()); }

// Days the data sets are opened on: their own, later in the month, across a year's end, and earlier.
const QList<qint64> kDias{0, 22, 38, -114};

} // namespace

// The period tests share one pattern: a row supplies `hoy`, abrir loads a fresh data set with the
// clock fixed on that day, pedirPeriodo asks for a period, and the answer is compared with figures
// recomputed here from its own records or from the raw ones in datos(). The search tests use the
// two shared sets instead, and ritmoDeUnObjetivo calls its function with no data set at all.
class PruebaDemoPeriodos : public QObject {
    Q_OBJECT
    // Both data sets opened today, for the searches.
    std::optional<ServidorDemo> cliente;
    // Both members are filled through initTestCase and later dereferenced without a check. That
    // holds because QtTest runs no test function once initTestCase has failed. The tests that take
    // a day open their own copies and leave these alone.
    std::optional<ServidorDemo> jefe;

    // The data set opened on `hoy`.
    static std::optional<ServidorDemo> abrir(const QString& conjunto, QDate hoy)
    {
        // The clock is set before loading, so the load and the later requests see the same day,
        // and it stays set until cleanup. `hoy` is captured by value because the function outlives
        // this call. The hour matters as well: informesDeCadaMes measures a stretch still open up
        // to 11:00.
        ponerReloj([hoy] { return QDateTime(hoy, QTime(11, 0)); });
        // A failed load comes back as an empty optional, which is why callers check the result
        // with QVERIFY before using it.
        auto cargado = terminar(ServidorDemo::cargar(conjunto));
        return cargado.valor;
    }

    // Shared by the _data functions of the period tests, so each of those runs once for every
    // shift in kDias. The tests fetch the column by the name `hoy`.
    static void filasDias()
    {
        QTest::addColumn<QDate>("hoy");
        // Days are counted from demo::origen(), so the shift 0 row checks the data set on its own
        // day, with no dates moved. Each row is named after its ISO date, which shows in a failure
        // which day broke.
        for (qint64 d : kDias)
            QTest::addRow("%s", qPrintable(demo::origen().addDays(d).toString(Qt::ISODate))) << demo::origen().addDays(d);
    }

    // Every dated record of `lista` falls between `desde` and `hasta`; records with no date are named in
    // `sinFecha` (allowed) or fail.
    static bool enSuPeriodo(const Json& lista, std::string_view campo, QDate desde, QDate hasta, const QString& donde,
                            bool sinFecha = false, std::string_view fin = {})
    {
        // Returns a bool and prints the culprit itself, since a QVERIFY in here would only leave
        // this helper and let the test go on. An empty list passes, so callers that need records
        // must count them separately, as conTurnos and conGastos do.
        for (const Json& e : lista) {
            const QDate dia = diaDe(e, campo);
            if (!dia.isValid()) {
                if (!sinFecha) {
                    qWarning("%s: un registro sin fecha", qPrintable(donde));
                    return false;
                }
                continue;
            }
            // With `fin` the record is a stretch and passes if it touches the period at all. An
            // absence from Friday to the next Tuesday is right in both weeks: in the second it
            // starts before Monday but ends after it. Without `fin` the start doubles as the end,
            // and the test becomes plain containment with both limits included.
            const QDate ultimo = fin.empty() ? dia : diaDe(e, fin);
            if (dia > hasta || ultimo < desde) {
                qWarning("%s: %s cae fuera de %s – %s", qPrintable(donde), json::escribir(e).constData(),
                         qPrintable(desde.toString(Qt::ISODate)), qPrintable(hasta.toString(Qt::ISODate)));
                return false;
            }
        }
        return true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // cargarConjuntos reports a problem as text, so comparing it with an empty QString prints
        // the reason when loading fails.
        QCOMPARE(pruebas::cargarConjuntos(cliente, jefe), QString());
    }

    void init() { SALTAR_SI_FUNCION_AJENA(); }
    // QtTest calls this after every data row, even a failed one, so the day fixed by abrir does
    // not leak into the next test.
    void cleanup() { ponerReloj({}); }

    // Gastos y beneficio, month by month back a year and ahead a quarter: each month lists its own
    // expenses, and its tiles add them up; its hours are the time record's entries of that month, so the
    // year's months hold the hours the margins board counts over the last twelve months.
    void gastosDeCadaMes_data() { filasDias(); }
    // Each month is checked twice over: its tiles against the expenses it lists, and its minutes
    // against the raw time record, which does not pass through the month's answer. A wrong month
    // filter therefore shows even when the answer agrees with itself.
    void gastosDeCadaMes()
    {
        QFETCH(QDate, hoy);
        const auto s = abrir(QStringLiteral("jefe"), hoy);
        QVERIFY(s);
        const Json& registro = json::lista(json::en(s->datos(), "/equipo/horas"), "horas");
        QVERIFY(!registro.empty());
        double delAnio = 0;
        int conGastos = 0;
        // Sixteen months are asked, from a year back to three ahead. Starting from the first of
        // the month keeps addMonths from clipping a day such as the 31st.
        for (int k = -12; k <= 3; ++k) {
            const QDate mes = QDate(hoy.year(), hoy.month(), 1).addMonths(k);
            const QString ruta = QStringLiteral("/equipo/rentabilidad?mes=") + mesClave(mes);
            const Json r = pedirPeriodo(*s, ruta);
            const Json& gastos = json::lista(r, "gastos");
            QVERIFY(enSuPeriodo(gastos, "fecha", mes, mes.addMonths(1).addDays(-1), ruta));
            const Json& cifras = json::mapa(r, "mes");
            QCOMPARE(json::texto(cifras, "nombre"), mesNombre(mes));
            QVERIFY2(igualCentimos(json::numero(cifras, "gastos"), sumaCampo(gastos, "importe")), qPrintable(ruta));
            // The profit is what was collected minus the listed expenses; a month with no
            // collected figure counts as 0 and may come out negative.
            QVERIFY2(igualCentimos(json::numero(cifras, "beneficio"), json::numero(cifras, "cobrado").value_or(0) - sumaCampo(gastos, "importe")),
                     qPrintable(ruta));
            double minutos = 0;
            // An entry belongs wholly to the month of its local start, even if it runs past
            // midnight on the last day. One still running is left out, and the tile is expected to
            // leave it out as well.
            for (const Json& h : registro)
                if (const QDate dia = diaDe(h, "inicio");
                    !json::verdad(h, "en_marcha") && dia.year() == mes.year() && dia.month() == mes.month())
                    minutos += json::numero(h, "minutos").value_or(0);
            QCOMPARE(json::numero(cifras, "minutos").value_or(-1), minutos);
            // The twelve months ending with the current one are k = -11 to 0. Month -12 is asked
            // for and checked but kept out of the yearly sum; counting it would make thirteen.
            if (k > -12 && k <= 0)
                delAnio += minutos;
            conGastos += gastos.empty() ? 0 : 1;
        }
        // Months without expenses pass the checks above trivially, so at least two must have some.
        QVERIFY(conGastos >= 2);
        double margen = 0;
        const Json margenes = pedirPeriodo(*s, QStringLiteral("/equipo/margen"));
        for (const Json& c : json::lista(margenes, "clientes"))
            margen += json::numero(c, "horas_12m").value_or(0);
        // Without this, two zeros would agree and the comparison below would prove nothing. The
        // board gives hours and the record minutes, hence the factor of 60.
        QVERIFY(delAnio > 0);
        QCOMPARE(margen * 60, delAnio);
    }

    // The accountant's quarter counts the expenses its three months list on the expenses page, and
    // the ones with a ticket among them.
    void trimestreComoSusMeses_data() { filasDias(); }
    // The quarter's totals are rebuilt from three separate requests to the monthly page, so the
    // two pages have to agree on which expenses belong to which month.
    void trimestreComoSusMeses()
    {
        QFETCH(QDate, hoy);
        const auto s = abrir(QStringLiteral("jefe"), hoy);
        QVERIFY(s);
        // The empty query stands for the page opened with no period chosen. The quarters that the
        // answer itself offers are added to it.
        QStringList consultas{QString()};
        const Json inicial = pedirPeriodo(*s, QStringLiteral("/equipo/trimestre"));
        for (const Json& e : json::lista(inicial, "lista"))
            consultas << QStringLiteral("?anio=%1&t=%2").arg(json::texto(e, "anio"), json::texto(e, "t"));
        // The default plus at least two offered quarters; a shorter list would leave the choice of
        // period barely exercised.
        QVERIFY(consultas.size() >= 3);
        for (const QString& consulta : consultas) {
            const QString ruta = QStringLiteral("/equipo/trimestre") + consulta;
            const Json r = pedirPeriodo(*s, ruta);
            const int anio = json::texto(r, "anio").toInt();
            const int t = json::texto(r, "t").toInt();
            QVERIFY2(t >= 1 && t <= 4, qPrintable(ruta));
            // With no query the answer must be the quarter that holds `hoy`. November gives (11 -
            // 1) / 3 + 1 = 4 by integer division.
            if (consulta.isEmpty()) {
                QCOMPARE(anio, hoy.year());
                QCOMPARE(t, (hoy.month() - 1) / 3 + 1);
            }
            qint64 gastos = 0;
            qint64 tickets = 0;
            for (int m = 0; m < 3; ++m) {
                // The first month of quarter t is (t - 1) * 3 + 1, so t = 4 walks months 10, 11
                // and 12. The range check on t above keeps this date valid.
                const QDate mes(anio, (t - 1) * 3 + 1 + m, 1);
                const Json delMes = pedirPeriodo(*s, QStringLiteral("/equipo/rentabilidad?mes=") + mesClave(mes));
                for (const Json& g : json::lista(delMes, "gastos")) {
                    ++gastos;
                    tickets += json::verdad(g, "ticket") ? 1 : 0;
                }
            }
            const Json& totales = json::mapa(r, "totales");
            QCOMPARE(json::entero(totales, "gastos").value_or(-1), gastos);
            QCOMPARE(json::entero(totales, "tickets").value_or(-1), tickets);
            // A total that is missing reads as -1, which no count can equal, so its absence fails
            // instead of passing as zero.
            QCOMPARE(json::entero(totales, "gastos_sin_ticket").value_or(-1), gastos - tickets);
            QVERIFY2(json::texto(r, "texto").endsWith(QStringLiteral(" de %1").arg(anio)), qPrintable(json::texto(r, "texto")));
        }
    }

    // Pages that ask by month, quarter, week or span of days: each dated record of the answer falls in
    // what was asked, and the sums it gives are its records'.
    void cadaPeriodoSusRegistros_data() { filasDias(); }
    // One test walks several pages on the same day. For each it builds the limits of the period
    // itself, with both ends included, and checks them against the dates in the answer rather than
    // trusting the answer's own idea of its period.
    void cadaPeriodoSusRegistros()
    {
        QFETCH(QDate, hoy);
        const auto c = abrir(QStringLiteral("cliente"), hoy);
        QVERIFY(c);

        // Every networks service's calendar, month by month, in both sets.
        const auto j = abrir(QStringLiteral("jefe"), hoy);
        QVERIFY(j);
        int calendarios = 0;
        // Anchored at both ends, so it takes the plain stored key of a service and not a longer
        // path under it or a key with a query. The month is added to that key when asking.
        static const QRegularExpression redes(QStringLiteral("^/servicios/\\d+/redes$"));
        // Pointers to the opened sets, because a braced list of the objects themselves would copy
        // them.
        for (const ServidorDemo* s : {&*c, &*j})
            for (const auto& [clave, valor] : s->datos().items()) {
                if (!redes.match(json::q(clave)).hasMatch())
                    continue;
                ++calendarios;
                for (int k = -3; k <= 3; ++k) {
                    const QDate mes = QDate(hoy.year(), hoy.month(), 1).addMonths(k);
                    const QString ruta = json::q(clave) + QStringLiteral("?mes=") + mesClave(mes);
                    const Json r = pedirPeriodo(*s, ruta);
                    QVERIFY2(r.contains("calendario"), qPrintable(ruta));
                    // Undated items are accepted here, as a calendar may also hold posts with no
                    // day yet; those with a date must still fall inside the month.
                    QVERIFY(enSuPeriodo(json::lista(json::mapa(r, "calendario"), "items"), "cuando", mes, mes.addMonths(1).addDays(-1), ruta, true));
                }
            }
        QVERIFY(calendarios > 0);

        // The app's usage over the last 7, 30 or 90 days: its days, and a total that is theirs.
        for (int dias : {7, 30, 90}) {
            // The window ends today and counts it, so 7 days run from hoy - 6 to hoy. That is why
            // the start is addDays(1 - dias); using -dias would let an eighth day through.
            const QString ruta = QStringLiteral("/equipo/uso?dias=%1").arg(dias);
            const Json r = pedirPeriodo(*j, ruta);
            const Json& serie = json::lista(r, "serie");
            QVERIFY(enSuPeriodo(serie, "dia", hoy.addDays(1 - dias), hoy, ruta));
            QVERIFY2(igualCentimos(json::numero(r, "total"), sumaCampo(serie, "n")), qPrintable(ruta));
        }

        // Tu equipo, week by week: its shifts and who is off.
        int conTurnos = 0;
        for (int k = -6; k <= 6; ++k) {
            const QDate l = lunesDeSemana(hoy).addDays(7 * k);
            const QString ruta = QStringLiteral("/negocio/equipo?semana=") + l.toString(Qt::ISODate);
            const Json r = pedirPeriodo(*c, ruta);
            QVERIFY(enSuPeriodo(json::lista(r, "turnos"), "inicio", l, l.addDays(6), ruta));
            // An absence is a stretch from `desde` to `hasta`, so it is accepted in every week it
            // touches. Shifts are judged by their start day alone.
            QVERIFY(enSuPeriodo(json::lista(r, "libres_semana"), "desde", l, l.addDays(6), ruta, false, "hasta"));
            conTurnos += json::lista(r, "turnos").empty() ? 0 : 1;
        }
        // The far weeks may well be empty, so a single week with shifts is enough to show that the
        // checks had something to look at.
        QVERIFY(conTurnos > 0);

        // Mi agenda, fourteen days at a time either way.
        for (int k = -3; k <= 3; ++k) {
            // The window moves in steps of its own length, so consecutive requests neither overlap
            // nor leave gaps. Its last day is included: fourteen days from `desde` end at desde +
            // 13.
            const QDate desde = hoy.addDays(14 * k);
            const QString ruta = QStringLiteral("/negocio/agenda?desde=%1&dias=14").arg(desde.toString(Qt::ISODate));
            const Json r = pedirPeriodo(*c, ruta);
            QCOMPARE(json::texto(r, "desde"), desde.toString(Qt::ISODate));
            QCOMPARE(json::texto(r, "hasta"), desde.addDays(13).toString(Qt::ISODate));
            QVERIFY(enSuPeriodo(json::lista(r, "items"), "inicio", desde, desde.addDays(13), ruta));
        }

        // The business's tickets, quarter by quarter as the page offers them, with their sums.
        QStringList periodos{QString()};
        const Json deTickets = pedirPeriodo(*c, QStringLiteral("/negocio/tickets"));
        for (const Json& p : json::lista(deTickets, "periodos"))
            periodos << json::texto(p, "clave");
        QVERIFY(periodos.size() >= 3);
        for (const QString& periodo : periodos) {
            const QString ruta = periodo.isEmpty() ? QStringLiteral("/negocio/tickets") : QStringLiteral("/negocio/tickets?periodo=") + periodo;
            const Json r = pedirPeriodo(*c, ruta);
            const QString clave = json::texto(r, "periodo");
            // An asked period must come back as asked. Otherwise an answer that fell back to
            // another quarter would be judged by its own key and pass.
            QVERIFY2(periodo.isEmpty() || clave == periodo, qPrintable(ruta));
            // The key has the year in its first four characters and the quarter from index 6 on;
            // what lies between is not read. Text that is no number turns into 0, which the range
            // check on the quarter rejects.
            const int anio = clave.left(4).toInt();
            const int t = clave.mid(6).toInt();
            QVERIFY2(t >= 1 && t <= 4, qPrintable(clave));
            const QDate desde(anio, (t - 1) * 3 + 1, 1);
            const Json& tickets = json::lista(r, "tickets");
            // A ticket whose date is missing is let through here, yet it still counts in `n` and
            // in the three sums checked below.
            QVERIFY(enSuPeriodo(tickets, "fecha", desde, desde.addMonths(3).addDays(-1), ruta, true));
            const Json& sumas = json::mapa(r, "sumas");
            QCOMPARE(json::entero(sumas, "n").value_or(-1), qint64(tickets.size()));
            for (const char* campo : {"base", "iva", "total"})
                QVERIFY2(igualCentimos(json::numero(sumas, campo), sumaCampo(tickets, campo)), campo);
        }
    }

    // The team's week agenda, walked from today's week by its own arrows: each answer is a week from
    // Monday to Sunday, every item of the data set that falls in it stands on its day and no other
    // does, and its total counts them.
    void semanaDelEquipo_data() { filasDias(); }
    // `lunes` is moved here by seven days while the key for the next request comes from the
    // answer's own arrow. The two advance independently, so an arrow that skips or repeats a week
    // shows up as a wrong day heading.
    void semanaDelEquipo()
    {
        QFETCH(QDate, hoy);
        const auto s = abrir(QStringLiteral("jefe"), hoy);
        QVERIFY(s);
        const Json& registros = json::lista(json::en(s->datos(), "/equipo/agenda"), "items");
        QVERIFY(!registros.empty());
        // Builds the heading expected for a day, the capitalised Spanish weekday and the day
        // number, such as "Domingo 15" for 15 November 2026.
        const auto cabecera = [](QDate d) {
            QString r = QLocale(QLocale::Spanish, QLocale::Spain).dayName(d.dayOfWeek());
            r[0] = r[0].toUpper();
            return r + QLatin1Char(' ') + QString::number(d.day());
        };
        int semanas = 0;
        int conItems = 0;
        // Each direction starts again with no key, that is, on the week of `hoy`, and then follows
        // only its own arrow.
        for (int sentido : {-1, 1}) {
            QString clave;
            QDate lunes = lunesDeSemana(hoy);
            // Eight is just a bound that keeps arrows that never run out from looping for ever.
            // The walk is expected to stop earlier, when an answer gives no further key: three
            // weeks in each direction, today's included.
            for (int paso = 0; paso < 8; ++paso) {
                const QString ruta = clave.isEmpty() ? QStringLiteral("/equipo/agenda") : QStringLiteral("/equipo/agenda?desde=") + clave;
                const Json r = pedirPeriodo(*s, ruta);
                const Json& dias = json::lista(r, "dias");
                // The loop below indexes seven days directly, so the size has to be settled first.
                QCOMPARE(qint64(dias.size()), 7);
                qint64 total = 0;
                for (int k = 0; k < 7; ++k) {
                    const QDate dia = lunes.addDays(k);
                    const Json& d = dias[size_t(k)];
                    QVERIFY2(json::texto(d, "nombre") == cabecera(dia), qPrintable(ruta + QStringLiteral(": ") + json::texto(d, "nombre")));
                    QCOMPARE(json::verdad(d, "hoy"), dia == hoy);
                    QCOMPARE(json::verdad(d, "pasado"), dia < hoy);
                    QStringList esperados;
                    for (const Json& e : registros)
                        if (diaDe(e, "cuando") == dia)
                            esperados << json::texto(e, "titulo");
                    QStringList vistos;
                    for (const Json& e : json::lista(d, "items"))
                        vistos << json::texto(e, "titulo");
                    // Lists are compared whole, so this catches a missing item, one on the wrong
                    // day and a repeated one, and it also requires the stored order within a day.
                    QVERIFY2(vistos == esperados, qPrintable(ruta + QStringLiteral(" ") + cabecera(dia) + QStringLiteral(": ") + vistos.join(u'|')));
                    total += qint64(vistos.size());
                }
                QCOMPARE(json::entero(r, "total").value_or(-1), total);
                // Overdue items may appear only with today's week; any other week must come
                // without them.
                QVERIFY2(lunes == lunesDeSemana(hoy) || json::lista(r, "atrasados").empty(), qPrintable(ruta));
                ++semanas;
                conItems += total > 0 ? 1 : 0;
                clave = json::texto(r, sentido < 0 ? "anterior" : "siguiente");
                if (clave.isEmpty())
                    break;
                lunes = lunes.addDays(7 * sentido);
            }
        }
        // Two weeks either way of today's, today's walked twice.
        QCOMPARE(semanas, 6);
        QVERIFY(conItems > 0);
    }

    // "Publicadas y programadas este mes" on a networks service's page and on the team's list of
    // networks clients counts the posts of this month's calendar.
    void usoDeRedesEsteMes_data() { filasDias(); }
    // The figure shown as usage is compared with a count made from the calendar of the same month,
    // so a stored number that no longer matches the posts fails. Both data sets take part, since
    // they may hold different services.
    void usoDeRedesEsteMes()
    {
        QFETCH(QDate, hoy);
        int vistos = 0;
        // The captured number is the service's id, used further down to find the same service in
        // the team's list.
        static const QRegularExpression redes(QStringLiteral("^/servicios/(\\d+)/redes$"));
        for (const QString& conjunto : {QStringLiteral("cliente"), QStringLiteral("jefe")}) {
            const auto s = abrir(conjunto, hoy);
            QVERIFY(s);
            const Json lista = pedirPeriodo(*s, QStringLiteral("/equipo/redes-clientes"));
            for (const auto& [clave, valor] : s->datos().items()) {
                const auto m = redes.match(json::q(clave));
                if (!m.hasMatch())
                    continue;
                const Json delMes = pedirPeriodo(*s, json::q(clave) + QStringLiteral("?mes=") + mesClave(hoy));
                qint64 publicadas = 0;
                qint64 programadas = 0;
                for (const Json& e : json::lista(json::mapa(delMes, "calendario"), "items")) {
                    // An undated post belongs to no month, so it does not count whatever its
                    // state.
                    if (!diaDe(e, "cuando").isValid())
                        continue;
                    publicadas += json::texto(e, "estado") == QLatin1String("publicada") ? 1 : 0;
                    programadas += json::texto(e, "estado") == QLatin1String("programada") ? 1 : 0;
                }
                // Gathers every place where the usage of this service is shown: its own page,
                // asked without a month, and its row in the team's list if it has one. All must
                // give the same two counts.
                QList<Json> usos{json::mapa(pedirPeriodo(*s, json::q(clave)), "uso")};
                for (const Json& c : json::lista(lista, "clientes"))
                    if (json::texto(c, "contratacion_id") == m.captured(1))
                        usos << json::mapa(c, "uso");
                for (const Json& uso : usos) {
                    ++vistos;
                    // The optional is compared directly, so a missing figure differs from any
                    // count, including 0.
                    QVERIFY2(json::entero(uso, "publicadas") == publicadas, qPrintable(conjunto + u' ' + json::q(clave)));
                    QVERIFY2(json::entero(uso, "programadas") == programadas, qPrintable(conjunto + u' ' + json::q(clave)));
                }
            }
        }
        QVERIFY(vistos >= 3);
    }

    // What is owed to each collaborator, month by month: the minutes and tasks of the month's days, its
    // amount at the rate, and what is pending once that month's payments are taken off.
    void cuentasDeCadaMes_data() { filasDias(); }
    void cuentasDeCadaMes()
    {
        QFETCH(QDate, hoy);
        const auto s = abrir(QStringLiteral("jefe"), hoy);
        QVERIFY(s);
        // The stored records are indexed by collaborator so that each month's answer can be
        // recomputed from the full history. They hold hours, tasks and payments of all months
        // together.
        QHash<qint64, Json> registros;
        for (const Json& c : json::lista(json::en(s->datos(), "/equipo/cuentas"), "colaboradores"))
            registros.insert(json::entero(c, "user_id").value_or(-1), c);
        QVERIFY(!registros.isEmpty());
        QSet<qint64> distintos;
        for (int k = -3; k <= 1; ++k) {
            const QDate mes = QDate(hoy.year(), hoy.month(), 1).addMonths(k);
            const QDate fin = mes.addMonths(1).addDays(-1);
            const QString ruta = QStringLiteral("/equipo/cuentas?mes=") + mesClave(mes);
            const Json r = pedirPeriodo(*s, ruta);
            const Json& cuentas = json::lista(r, "colaboradores");
            // Every collaborator has to appear in every month, also in one where they did nothing.
            QCOMPARE(qsizetype(cuentas.size()), registros.size());
            for (const Json& c : cuentas) {
                const Json& suyo = registros.value(json::entero(c, "user_id").value_or(-1));
                qint64 minutos = 0;
                // The first and last day of the month are both included. Tasks are filtered below
                // by the same limits.
                for (const Json& h : json::lista(suyo, "horas"))
                    minutos += diaDe(h, "dia") >= mes && diaDe(h, "dia") <= fin ? json::entero(h, "minutos").value_or(0) : 0;
                qint64 tareas = 0;
                for (const Json& t : json::lista(suyo, "tareas"))
                    tareas += diaDe(t, "dia") >= mes && diaDe(t, "dia") <= fin ? 1 : 0;
                QCOMPARE(json::entero(c, "minutos").value_or(-1), minutos);
                QCOMPARE(qint64(json::lista(c, "tareas").size()), tareas);
                // Collects the different minute totals seen over all collaborators and months; the
                // check after the loop uses it to rule out an answer that ignores the month.
                distintos.insert(minutos);
                const std::optional<double> tarifa = json::numero(c, "tarifa");
                // With no rate there is nothing to work an amount out from. The field must then be
                // absent, not zero, and the money checks are skipped.
                if (!tarifa) {
                    QVERIFY(!c.contains("importe"));
                    continue;
                }
                const double importe = json::numero(c, "importe").value_or(-1);
                // Minutes become hours before the rate applies: 90 minutes at 20 an hour make 90 /
                // 60 * 20 = 30.
                QVERIFY2(igualCentimos(importe, minutos / 60.0 * *tarifa), qPrintable(ruta));
                double pagado = 0;
                // A payment counts for the month written on it, not for the day it was made, so
                // one made later still settles the month it names.
                for (const Json& p : json::lista(suyo, "pagos"))
                    pagado += json::texto(p, "mes") == mesClave(mes) ? json::numero(p, "importe").value_or(0) : 0;
                QVERIFY2(igualCentimos(json::numero(c, "pagado"), pagado), qPrintable(ruta));
                // What is pending stops at zero: with 100 owed and 120 paid it is 0, not -20.
                QVERIFY2(igualCentimos(json::numero(c, "pendiente"), std::max(0.0, importe - pagado)), qPrintable(ruta));
            }
        }
        // The months are not one answer repeated.
        QVERIFY(distintos.size() >= 3);
    }

    // A goal's pace is its figure against what the month should have reached by today: today's share of
    // the month's days of the target for a figure that accrues, the whole target for a level (a rating).
    void ritmoDeUnObjetivo_data()
    {
        QTest::addColumn<std::optional<double>>("actual");
        QTest::addColumn<std::optional<double>>("meta");
        QTest::addColumn<bool>("nivel");
        QTest::addColumn<QDate>("hoy");
        QTest::addColumn<QString>("estado");
        const QDate mitad(2026, 11, 15); // half of a month of 30 days: 150 of 300 are due
        // The optional parameters let a row pass std::nullopt for a figure that is missing, next
        // to rows with plain numbers.
        const auto fila = [](const char* nombre, std::optional<double> actual, std::optional<double> meta, bool nivel, QDate hoy,
                             const char* estado) { QTest::newRow(nombre) << actual << meta << nivel << hoy << QString::fromLatin1(estado); };
        fila("justo lo que toca", 150, 300, false, mitad, "bien");
        fila("por delante", 200, 300, false, mitad, "bien");
        // The 90 % limit is included: 135 of the 150 due is exactly 0.9 and still "justo", while
        // the 134 of the next row falls below it.
        fila("un 90 % de lo que toca", 135, 300, false, mitad, "justo");
        fila("por debajo del 90 %", 134, 300, false, mitad, "detras");
        fila("meta alcanzada", 300, 300, false, mitad, "hecho");
        // Reaching the target settles the matter whatever the day is, even on the 2nd, when just
        // 20 would be due.
        fila("meta pasada", 320, 300, false, QDate(2026, 11, 2), "hecho");
        // The first day already counts as a whole one: 300 / 30 = 10 are due, and 9 is 90 % of
        // that.
        fila("el primer día", 9, 300, false, QDate(2026, 11, 1), "justo");
        // On the last day the full 300 is due. 299 is close but not the target, so it must not be
        // "hecho".
        fila("el último día", 299, 300, false, QDate(2026, 11, 30), "justo");
        // The share uses the real length of the month: 310 * 15 / 31 = 150, exactly what is
        // reached. Dividing by 30 would ask for 155 and give another state.
        fila("un mes de 31 días", 150, 310, false, QDate(2026, 12, 15), "bien");
        // A level is measured against the whole target on any day: 4.7 / 4.8 is about 0.98, so
        // "justo", and the 4.3 of the next row is about 0.896, just under the limit.
        fila("una nota cerca de la meta", 4.7, 4.8, true, mitad, "justo");
        fila("una nota lejos de la meta", 4.3, 4.8, true, QDate(2026, 11, 30), "detras");
        fila("una nota en la meta", 4.8, 4.8, true, QDate(2026, 11, 1), "hecho");
        fila("sin cifra", std::nullopt, 300, false, mitad, "sin_datos");
        fila("sin meta", 120, std::nullopt, false, mitad, "sin_datos");
        // A target of zero allows no proportion, so it is treated like a missing one instead of
        // being taken as already met.
        fila("meta cero", 120, 0, false, mitad, "sin_datos");
    }
    void ritmoDeUnObjetivo()
    {
        QFETCH(std::optional<double>, actual);
        QFETCH(std::optional<double>, meta);
        QFETCH(bool, nivel);
        QFETCH(QDate, hoy);
        QFETCH(QString, estado);
        QCOMPARE(demo::ritmoDeObjetivo(actual, meta, nivel, hoy), estado);
    }

    // Objetivos del mes on any day: the visits reached are the month's days of the site's series, and every
    // goal's progress and pace follow from its figures on that day, none typed beside them.
    void objetivosDelMes_data() { filasDias(); }
    void objetivosDelMes()
    {
        QFETCH(QDate, hoy);
        const auto s = abrir(QStringLiteral("cliente"), hoy);
        QVERIFY(s);
        qint64 visitas = 0;
        const Json negocio = pedirPeriodo(*s, QStringLiteral("/negocio"));
        const Json& webs = json::lista(negocio, "webs");
        QVERIFY(!webs.empty());
        // The series may reach into other months, so it is cut to the days of this month up to
        // `hoy`. It is read from the first site of the business.
        for (const Json& d : json::lista(json::mapa(webs.front(), "numeros"), "serie"))
            if (const QDate dia = diaDe(d, "dia"); dia.year() == hoy.year() && dia.month() == hoy.month() && dia <= hoy)
                visitas += json::entero(d, "n").value_or(0);
        QVERIFY(visitas > 0);
        const Json r = pedirPeriodo(*s, QStringLiteral("/negocio/objetivos"));
        QStringList metricas;
        for (const Json& o : json::lista(r, "objetivos")) {
            const QString metrica = json::texto(o, "metrica");
            metricas << metrica;
            const std::optional<double> actual = json::numero(o, "actual");
            const std::optional<double> meta = json::numero(o, "meta");
            QVERIFY2(actual && meta && *meta > 0, qPrintable(metrica));
            if (metrica == QLatin1String("visitas"))
                QCOMPARE(*actual, double(visitas));
            // The percentage is expected with one decimal: multiplying by 1000 before rounding and
            // dividing by 10 after turns 134 of 300 into 446.67, then 447, then 44.7.
            QVERIFY2(igualCentimos(json::numero(o, "porcentaje"), std::round(*actual * 1000 / *meta) / 10), qPrintable(metrica));
            // The state is recomputed with the function that ritmoDeUnObjetivo checks against
            // fixed rows. Here `nota_google` is the one metric treated as a level; the others
            // accrue through the month.
            QCOMPARE(json::texto(o, "estado"), demo::ritmoDeObjetivo(actual, meta, metrica == QLatin1String("nota_google"), hoy));
        }
        // If there were no goal for visits, the comparison inside the loop would never run and the
        // test would pass without it.
        QVERIFY2(metricas.contains(QStringLiteral("visitas")), qPrintable(metricas.join(u' ')));
    }

    // A month's report as a file holds the days of that month: the business's time record, each stored
    // row once over the months, and a collaborator's hours, that add up to the minutes the month shows.
    void informesDeCadaMes_data() { filasDias(); }
    void informesDeCadaMes()
    {
        QFETCH(QDate, hoy);
        const auto c = abrir(QStringLiteral("cliente"), hoy);
        const auto j = abrir(QStringLiteral("jefe"), hoy);
        QVERIFY(c && j);
        // Fetches a report as lines, the header first. Any answer whose type is not CSV gives an
        // empty list, so an error in JSON fails the check on the header instead of being read as
        // rows.
        const auto pedirFichero = [](const ServidorDemo& s, const QString& ruta) {
            const ServidorDemo::Respuesta r = s.responder("GET", QUrl(QStringLiteral("http://demo/api/panel/v1") + ruta));
            return r.tipo.startsWith("text/csv") ? QString::fromUtf8(r.cuerpo).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts) : QStringList();
        };
        int filas = 0;
        for (int k = -3; k <= 1; ++k) {
            const QDate mes = QDate(hoy.year(), hoy.month(), 1).addMonths(k);
            const QDate fin = mes.addMonths(1).addDays(-1);
            const QString ruta = QStringLiteral("/negocio/equipo/informe?mes=%1&formato=csv").arg(mesClave(mes));
            const QStringList lineas = pedirFichero(*c, ruta);
            // The header is required in every month, including the next one, whose file can hold
            // no rows because no row may be later than `hoy`.
            QVERIFY2(!lineas.isEmpty() && lineas.front().startsWith(QStringLiteral("Persona;")), qPrintable(ruta));
            QHash<QString, qint64> registrados;
            for (const QString& l : lineas.mid(1)) {
                const QDate dia = QDate::fromString(l.section(u';', 1, 1), QStringLiteral("dd/MM/yyyy"));
                QVERIFY2(dia >= mes && dia <= fin && dia <= hoy, qPrintable(ruta + QStringLiteral(": ") + l));
                // Hours come with a decimal comma and are turned into whole minutes row by row:
                // "7,33" gives 439.8, so 440. Rounding each row keeps the error of two decimals
                // from piling up over the month.
                registrados[l.section(u';', 0, 0)] += qRound64(l.section(u';', 4, 4).replace(u',', u'.').toDouble() * 60);
                ++filas;
            }
            // This month's page counts what the month's file lists for each person, with the stretch
            // they are in now; the file names only the team's people.
            if (k == 0) {
                const Json equipo = pedirPeriodo(*c, QStringLiteral("/negocio/equipo"));
                QStringList personas;
                for (const Json& p : json::lista(equipo, "personas"))
                    personas << json::texto(p, "nombre");
                for (auto n = registrados.cbegin(); n != registrados.cend(); ++n)
                    QVERIFY2(personas.contains(n.key()), qPrintable(ruta + QStringLiteral(": ") + n.key()));
                // Someone with no row in the file reads as 0 from the hash, so their monthly
                // figure must be just the stretch they are in now.
                for (const Json& p : json::lista(equipo, "equipo")) {
                    const QString nombre = json::texto(p, "nombre");
                    qint64 ahora = 0;
                    // An open stretch is not in the file yet, so its whole minutes up to 11:00,
                    // the hour abrir sets, are added: in since 08:30 makes 150. A start later than
                    // that counts as 0 and not as negative time.
                    if (const std::optional<QDateTime> desde = leerFecha(json::texto(p, "desde")); desde && json::verdad(p, "dentro"))
                        ahora = std::max<qint64>(0, desde->secsTo(QDateTime(hoy, QTime(11, 0))) / 60);
                    QCOMPARE(json::entero(p, "minutos_mes").value_or(-1), registrados.value(nombre) + ahora);
                }
            }

            const Json cuentas = pedirPeriodo(*j, QStringLiteral("/equipo/cuentas?mes=") + mesClave(mes));
            for (const Json& cuenta : json::lista(cuentas, "colaboradores")) {
                // The same address that answers the month's page gives a file when a format is
                // asked for, here for one collaborator at a time.
                const QString informe = QStringLiteral("/equipo/cuentas?mes=%1&formato=csv&user=%2").arg(mesClave(mes), json::texto(cuenta, "user_id"));
                const QStringList horas = pedirFichero(*j, informe);
                QVERIFY2(!horas.isEmpty(), qPrintable(informe));
                double minutos = 0;
                for (const QString& l : horas.mid(1)) {
                    const QDate dia = QDate::fromString(l.section(u';', 0, 0), QStringLiteral("dd/MM/yyyy"));
                    QVERIFY2(dia >= mes && dia <= fin, qPrintable(informe + QStringLiteral(": ") + l));
                    minutos += l.section(u';', 1, 1).replace(u',', u'.').toDouble() * 60;
                }
                // Here the minutes are added as decimals and rounded once at the end, then
                // compared with the figure of the month's page.
                QCOMPARE(qRound64(minutos), json::entero(cuenta, "minutos").value_or(-1));
            }
        }
        // Every row of the stored record is in one month or another.
        QVERIFY(filas >= 54);
    }

    // AI usage for today, the last seven days and this month: the totals are the usage records of the
    // period's days, every call has its model, an agent's calls go to its zone as the ecosystem places it,
    // and what is left today is the same whatever the period.
    void consumoDeCadaPeriodo_data() { filasDias(); }
    void consumoDeCadaPeriodo()
    {
        QFETCH(QDate, hoy);
        const auto s = abrir(QStringLiteral("jefe"), hoy);
        QVERIFY(s);
        const Json& registros = json::lista(json::en(s->datos(), "/ecosistema/consumo-ia"), "registros");
        QVERIFY(!registros.empty());
        // Maps an agent's name to the zone the ecosystem page places it in. It is the reference
        // for the zone given with each agent's usage.
        QHash<QString, QString> zonas;
        for (const Json& z : json::lista(json::en(s->datos(), "/ecosistema"), "zonas"))
            for (const Json& a : json::lista(z, "agentes"))
                zonas.insert(json::texto(a, "nombre"), json::texto(z, "nombre"));
        const auto sumaLlamadas = [](const Json& filas) {
            qint64 n = 0;
            for (const Json& f : filas)
                n += json::entero(f, "llamadas").value_or(0);
            return n;
        };
        std::optional<Json> restante;
        QHash<QString, qint64> llamadasDe;
        // Each period is paired with its first day, and all of them end today. Seven days with
        // today included start at hoy - 6.
        for (const auto& [periodo, desde] : {std::pair(QStringLiteral("hoy"), hoy), std::pair(QStringLiteral("7d"), hoy.addDays(-6)),
                                             std::pair(QStringLiteral("mes"), QDate(hoy.year(), hoy.month(), 1))}) {
            const QString ruta = QStringLiteral("/ecosistema/consumo-ia?periodo=") + periodo;
            const Json r = pedirPeriodo(*s, ruta);
            qint64 llamadas = 0, tokens = 0, atribuidas = 0;
            for (const Json& e : registros) {
                const QDate dia = diaDe(e, "dia");
                if (dia < desde || dia > hoy)
                    continue;
                const qint64 n = json::entero(e, "llamadas").value_or(0);
                llamadas += n;
                tokens += json::entero(e, "tokens_entrada").value_or(0) + json::entero(e, "tokens_salida").value_or(0);
                // A call is attributed if its record names an agent or a task. With neither, its
                // calls must appear under `sin_atribuir`.
                atribuidas += json::texto(e, "agente").isEmpty() && json::texto(e, "tarea").isEmpty() ? 0 : n;
            }
            const Json& total = json::mapa(r, "total");
            QCOMPARE(json::entero(total, "llamadas").value_or(-1), llamadas);
            QCOMPARE(json::entero(total, "tokens").value_or(-1), tokens);
            QCOMPARE(json::entero(total, "tokens_entrada").value_or(0) + json::entero(total, "tokens_salida").value_or(0), tokens);
            QCOMPARE(sumaLlamadas(json::lista(r, "por_modelo")), llamadas);
            QCOMPARE(json::entero(r, "sin_atribuir").value_or(-1), llamadas - atribuidas);
            // Zones group the same calls that the agents list, so both must add up alike. They are
            // not compared with the total, which also holds calls that name no agent.
            QCOMPARE(sumaLlamadas(json::lista(r, "por_zona")), sumaLlamadas(json::lista(r, "por_agente")));
            // An agent the ecosystem does not place reads as an empty zone from the hash, so the
            // answer must leave its zone empty too.
            for (const Json& a : json::lista(r, "por_agente"))
                QCOMPARE(json::texto(a, "zona"), zonas.value(json::texto(a, "agente")));
            // The first period's remainder is kept and the later ones are compared with it whole,
            // so any field that varied with the period would show.
            if (!restante)
                restante = json::en(r, "restante");
            QVERIFY2(json::en(r, "restante") == *restante, qPrintable(ruta));
            llamadasDe.insert(periodo, llamadas);
        }
        QVERIFY(llamadasDe.value(QStringLiteral("hoy")) > 0);
        // Strictly greater, so an answer that ignored the period could not pass. The month is left
        // out of this comparison because on the 1st it is the same single day as "hoy".
        QVERIFY(llamadasDe.value(QStringLiteral("7d")) > llamadasDe.value(QStringLiteral("hoy")));
        const Json& modelos = json::lista(*restante, "modelos");
        qint64 disponibles = 0;
        for (const Json& m : modelos)
            disponibles += json::verdad(m, "disponible") ? 1 : 0;
        QCOMPARE(json::entero(*restante, "modelos_disponibles").value_or(-1), disponibles);
        QCOMPARE(json::entero(*restante, "modelos_total").value_or(-1), qint64(modelos.size()));
    }

    // No answer of either data set is stored for one period or one search: moved by whole days, an
    // answer keyed by its month, quarter or week would hold the neighbouring period's records, and one
    // keyed by its words would answer them whatever was typed. Each is counted from its one list.
    void ningunaRespuestaGuardadaPorPeriodo()
    {
        // Names are matched whole, so a stored key with a parameter such as `dias` is not taken
        // for a period.
        static const QSet<QString> periodos{QStringLiteral("mes"), QStringLiteral("periodo"), QStringLiteral("semana"), QStringLiteral("desde"),
                                            QStringLiteral("anio"), QStringLiteral("t"), QStringLiteral("trimestre")};
        static const QSet<QString> palabras{QStringLiteral("q"), QStringLiteral("buscar")};
        QStringList mal;
        for (const ServidorDemo* s : {&*cliente, &*jefe})
            for (const auto& [clave, valor] : s->datos().items()) {
                const QString k = json::q(clave);
                // A key with no query is the plain page or list that the answers are worked out
                // from, so it is allowed.
                const qsizetype pregunta = k.indexOf(u'?');
                if (pregunta < 0)
                    continue;
                for (const QString& par : k.mid(pregunta + 1).split(u'&', Qt::SkipEmptyParts)) {
                    const QString nombre = par.section(u'=', 0, 0);
                    const QString valor = par.section(u'=', 1);
                    // A parameter with an empty value asks for nothing in particular, so a key
                    // like "?q=" may be stored. It is a period or a word actually filled in that
                    // makes a key wrong.
                    if (!valor.isEmpty() && (periodos.contains(nombre) || palabras.contains(nombre)))
                        mal << k;
                }
            }
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join(QStringLiteral(", "))));
    }

    // A search answers the records whose shown text holds every word typed, case and accents aside, and
    // nothing when none does, so the page's empty state shows.
    void busquedaSoloLoQueCoincide_data()
    {
        QTest::addColumn<QString>("conjunto");
        QTest::addColumn<QString>("plantilla");
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QStringList>("campos");
        QTest::addColumn<QString>("palabras");
        const QStringList personas{QStringLiteral("nombre"), QStringLiteral("email"), QStringLiteral("telefono")};
        const QStringList archivo{QStringLiteral("nombre")};
        const QStringList resultado{QStringLiteral("titulo"), QStringLiteral("texto")};
        // `plantilla` carries %1 where the words go, `lista` names the array of the answer to look
        // in, and `campos` the fields whose text must hold the words. A field written
        // "cuenta/nombre" is read from a nested object.
        struct Fila {
            const char* conjunto;
            const char* plantilla;
            const char* lista;
            QStringList campos;
            QList<const char*> palabras;
        };
        // The words cover upper case, accents typed or left out, and two words joined by a plus
        // sign. The extra parameters in some addresses have to go on working together with the
        // search.
        const QList<Fila> filas{
            {"jefe", "/equipo/clientes?buscar=%1", "clientes", personas, {"pili", "Casa+pili", "clinica"}},
            {"cliente", "/negocio/clientes?q=%1", "personas", personas, {"jon", "LUCÍA"}},
            {"cliente", "/proyectos/31/codigo/311/buscar?q=%1", "resultados", archivo, {"contr", "php"}},
            {"jefe", "/proyectos/31/codigo/311/buscar?q=%1", "resultados", archivo, {"contr"}},
            {"jefe", "/proyectos/34/codigo/341/buscar?q=%1", "resultados", archivo, {"astro"}},
            {"cliente", "/proyectos/31/codigo/312/buscar?q=%1&rama=desarrollo", "resultados", archivo, {"md"}},
            {"cliente", "/buscar?q=%1", "resultados", resultado, {"navidad"}},
            {"jefe", "/buscar?q=%1", "resultados", resultado, {"pili"}},
            {"cliente", "/contactos?estado=todos&buscar=%1", "contactos", personas, {"gil"}},
            {"jefe", "/contactos?estado=abiertos&buscar=%1", "contactos", personas, {"serra"}},
            {"cliente", "/bonos?q=%1", "bonos", {QStringLiteral("titulo"), QStringLiteral("comprador"), QStringLiteral("para")}, {"vidal"}},
            {"cliente", "/negocio/fidelizacion?buscar=%1", "tarjetas", {QStringLiteral("nombre"), QStringLiteral("telefono")}, {"ruiz"}},
            {"jefe", "/admin/usuarios?grupo=todos&q=%1", "usuarios", {QStringLiteral("nombre"), QStringLiteral("email"), QStringLiteral("cuenta/nombre")}, {"pili"}},
            {"jefe", "/admin/cuentas?cerradas=false&q=%1", "cuentas", personas, {"roca"}},
            {"jefe", "/admin/pagos?q=%1", "pagos", {QStringLiteral("nombre"), QStringLiteral("cuenta/nombre"), QStringLiteral("servicio/nombre")}, {"amapola"}},
            {"jefe", "/equipo/leads/cerca?lat=41.93012&lng=2.25486&km=1.0&filtro=todos&buscar=%1", "leads",
             {QStringLiteral("nombre"), QStringLiteral("categoria"), QStringLiteral("direccion")}, {"dental", "Floristeria"}},
        };
        // Each address gets one row per word plus one with "zzzz", which must find nothing. The
        // words are read as UTF-8 because some carry accents; the other columns are plain ASCII.
        for (const Fila& f : filas) {
            for (const char* p : f.palabras)
                QTest::addRow("%s %s «%s»", f.conjunto, f.plantilla, p) << QString::fromLatin1(f.conjunto) << QString::fromLatin1(f.plantilla)
                                                                    << QString::fromLatin1(f.lista) << f.campos << QString::fromUtf8(p);
            QTest::addRow("%s %s «zzzz»", f.conjunto, f.plantilla) << QString::fromLatin1(f.conjunto) << QString::fromLatin1(f.plantilla)
                                                                  << QString::fromLatin1(f.lista) << f.campos << QStringLiteral("zzzz");
        }
    }
    void busquedaSoloLoQueCoincide()
    {
        QFETCH(QString, conjunto);
        QFETCH(QString, plantilla);
        QFETCH(QString, lista);
        QFETCH(QStringList, campos);
        QFETCH(QString, palabras);
        const ServidorDemo* s = conjunto == QLatin1String("jefe") ? &*jefe : &*cliente;
        // The plus sign is kept out of the encoding so that it reaches the server as the separator
        // between words. Encoded as %2B it would be part of the word. Accented letters are still
        // escaped.
        const QString ruta = plantilla.arg(QString::fromLatin1(QUrl::toPercentEncoding(palabras, "+")));
        const Json r = pedirPeriodo(*s, ruta);
        QVERIFY2(json::texto(r, "error").isEmpty(), qPrintable(json::texto(r, "error")));
        const Json& hallados = json::lista(r, json::s(lista));
        // The typed words and the shown text both go through sinAcentos, so they are compared in
        // the same form. The split takes a plus or a space, giving two words for "Casa+pili".
        const QStringList buscadas = sinAcentos(palabras).split(QRegularExpression(QStringLiteral("[+ ]")), Qt::SkipEmptyParts);
        if (palabras == QLatin1String("zzzz")) {
            QVERIFY2(hallados.empty(), json::escribir(hallados).constData());
            return;
        }
        QVERIFY2(!hallados.empty(), qPrintable(ruta));
        for (const Json& e : hallados) {
            QString visto;
            // The fields are joined with a line break between them, so a word cannot match across
            // the end of one and the start of the next. Each word may be found in a different
            // field.
            for (const QString& campo : campos) {
                const QStringList partes = campo.split(u'/');
                visto += QLatin1Char('\n');
                visto += partes.size() == 2 ? json::texto(json::mapa(e, json::s(partes[0])), json::s(partes[1])) : json::texto(e, json::s(campo));
            }
            for (const QString& palabra : buscadas)
                QVERIFY2(sinAcentos(visto).contains(palabra), qPrintable(ruta + QStringLiteral(": ") + QString::fromUtf8(json::escribir(e))));
        }
    }

    // The text search of the code finds the lines that hold the text, in the files of the branch asked.
    void textoEnElCodigo_data()
    {
        // `archivos` is the least number of files expected, so the demonstration code can gain
        // matches without breaking a row. Zero is the exception and means that there must be none.
        QTest::addColumn<QString>("conjunto");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("archivos");
        QTest::newRow("carta") << "cliente" << "/proyectos/31/codigo/311/buscar-texto?q=carta" << "carta" << 1;
        QTest::newRow("rama") << "jefe" << "/proyectos/31/codigo/312/buscar-texto?q=roscones&rama=desarrollo" << "roscones" << 1;
        QTest::newRow("nada") << "jefe" << "/proyectos/34/codigo/341/buscar-texto?q=zzzz" << "zzzz" << 0;
    }
    void textoEnElCodigo()
    {
        QFETCH(QString, conjunto);
        QFETCH(QString, ruta);
        QFETCH(QString, texto);
        QFETCH(int, archivos);
        const ServidorDemo* s = conjunto == QLatin1String("jefe") ? &*jefe : &*cliente;
        const Json r = pedirPeriodo(*s, ruta);
        const Json& resultados = json::lista(r, "resultados");
        QVERIFY(qint64(resultados.size()) >= archivos);
        if (archivos == 0)
            QVERIFY(resultados.empty());
        qint64 lineas = 0;
        for (const Json& a : resultados)
            for (const Json& l : json::lista(a, "lineas")) {
                // `coincide` is the piece of the line that matched, in the case the code has it,
                // so it is lowered before comparing. It must be the searched text itself and not
                // the whole line.
                QCOMPARE(json::texto(l, "coincide").toLower(), texto);
                ++lineas;
            }
        // The two counters measure different things: `total` the matching lines over all files,
        // and `archivos` the files that hold them.
        QCOMPARE(json::entero(r, "total").value_or(-1), lineas);
        QCOMPARE(json::entero(r, "archivos").value_or(-1), qint64(resultados.size()));
    }
};

KORVELA_PORCIONES(4);
// The class is declared in a .cpp, so the code moc generates for it has to be included below,
// after the declaration. Without it the test functions could not be found and the program would
// not link.
QTEST_MAIN(PruebaDemoPeriodos)
#include "prueba_demo_periodos.moc"
