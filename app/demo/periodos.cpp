/*
 * Answers requests whose result depends on the day or on the query, working from a data set that
 * maps request keys to stored answers. respuestaConsultada splits the query into values, lets
 * respuestaFiltrada try first and then picks a builder by route. A builder typically finds its
 * stored answer with respuestaDe, copies it, cuts its lists to a period with enPeriodo and counts
 * the figures again from what is left, so totals and rows agree. The data set is read and not
 * changed, and nullopt means that there is no answer to give here. The reports (CSV and ZIP) come
 * out as bytes through their own entry points, built on the same period helpers.
 */
#include "demo/periodos.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QByteArray>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include "demo/consultas.h"
#include "demo/demo.h"
#include "demo/ficheros.h"
#include "demo/precios.h"
#include "fechas.h"
#include "reloj.h"

// Names at file scope of one folder share a unity batch: these live in a namespace of their own.
namespace demo::consultadas {

using Consulta = QHash<QString, QString>;

QString iso(QDate d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// Rounds to cents, halves away from zero: 12.346 becomes 12.35. Sums are kept unrounded and passed
// through here once, at the end, so that small errors do not pile up.
double redondo(double v) { return std::round(v * 100) / 100; }

// dayOfWeek runs from 1 (Monday) to 7 (Sunday), so a Monday stays where it is and a Sunday goes
// back six days.
QDate lunesDe(QDate d) { return d.addDays(1 - d.dayOfWeek()); }

// The quarter (1 to 4) of a day.
int trimestreDe(QDate d) { return (d.month() - 1) / 3 + 1; }

// Both ends of a Periodo belong to it, which is why the end is the last day of the month and not
// the first of the next.
Periodo mesDe(QDate d)
{
    const QDate primero(d.year(), d.month(), 1);
    // Going to the next month's first day and one day back gives the right length without a table:
    // February 2028 ends on the 29th.
    return {primero, primero.addMonths(1).addDays(-1)};
}

Periodo trimestre(int anio, int t)
{
    // Quarter 3 starts in month (3 - 1) * 3 + 1 = 7, so it runs from 1 July to 30 September. The
    // number is not checked here; callers pass 1 to 4.
    const QDate primero(anio, (t - 1) * 3 + 1, 1);
    return {primero, primero.addMonths(3).addDays(-1)};
}

// "2026-11"; empty asks for the month of today. None when it is not a month.
std::optional<Periodo> mesPedido(const QString& valor, QDate hoy)
{
    if (valor.isEmpty())
        return mesDe(hoy);
    static const QRegularExpression forma(QStringLiteral("^(\\d{4})-(\\d{2})$"));
    const auto m = forma.match(valor);
    // The pattern accepts "2026-13"; it is the QDate built from it that turns out invalid and
    // makes the answer nullopt.
    const QDate dia = m.hasMatch() ? QDate(m.captured(1).toInt(), m.captured(2).toInt(), 1) : QDate();
    if (!dia.isValid())
        return std::nullopt;
    return mesDe(dia);
}

// "2026-T3"; empty asks for the quarter of today.
std::optional<std::pair<int, int>> trimestrePedido(const QString& valor, QDate hoy)
{
    if (valor.isEmpty())
        return std::pair(hoy.year(), trimestreDe(hoy));
    // The quarter's digit is limited here, so "2026-T5" gives nullopt and the pair returned can go
    // straight to trimestre.
    static const QRegularExpression forma(QStringLiteral("^(\\d{4})-T([1-4])$"));
    const auto m = forma.match(valor);
    if (!m.hasMatch())
        return std::nullopt;
    return std::pair(m.captured(1).toInt(), m.captured(2).toInt());
}

// Writes the form that trimestrePedido reads: 2026 and 3 give "2026-T3". It is also the key of the
// stored table of quarters, see cifrasDe.
QString claveTrimestre(int anio, int t) { return QStringLiteral("%1-T%2").arg(anio).arg(t); }

QString nombreTrimestre(int t)
{
    // Spanish ordinals shorten differently: "1.er" and "3.er", but "2.º" and "4.º".
    return QString::number(t) + (t == 1 || t == 3 ? QStringLiteral(".er") : QStringLiteral(".º")) + QStringLiteral(" trimestre");
}

QString mesConMayuscula(QDate d)
{
    // The standalone form is the month's name on its own, without a day before it. It is lowered
    // first so that the result has one capital whatever case the locale gives; the check below
    // keeps the index off an empty name.
    QString r = QLocale(QLocale::Spanish, QLocale::Spain).standaloneMonthName(d.month()).toLower();
    if (!r.isEmpty())
        r[0] = r[0].toUpper();
    return r;
}

// What to do with a record that has no date: a draft stands in every period, an unread ticket in today's.
enum class SinFecha { Fuera, Siempre, Hoy };

// The records of a list whose date falls in the period; with `hasta`, those whose span of days meets it.
Json enPeriodo(const Json& lista, const char* campo, const Periodo& p, SinFecha sinFecha, QDate hoy, const char* hasta = nullptr)
{
    Json r = Json::array();
    // Anything but an array gives an empty array, so callers can loop over the result, count it or
    // store it without checking.
    if (!lista.is_array())
        return r;
    for (const Json& e : lista) {
        const QDate dia = diaDeFecha(json::texto(e, campo));
        bool dentro = false;
        // The start date decides first: a record whose start cannot be read follows `sinFecha`,
        // even when `hasta` names a readable end. With Hoy it gets in just when the period asked
        // holds today.
        if (!dia.isValid())
            dentro = sinFecha == SinFecha::Siempre || (sinFecha == SinFecha::Hoy && p.contiene(hoy));
        else if (hasta) {
            const QDate fin = diaDeFecha(json::texto(e, hasta));
            // Two spans meet when each starts no later than the other ends. Days off from the 18th
            // to the 23rd meet the week of the 14th to the 20th, as 18 <= 20 and 23 >= 14. A
            // record without a readable end counts as a single day.
            dentro = dia <= p.hasta && (fin.isValid() ? fin : dia) >= p.desde;
        } else {
            dentro = p.contiene(dia);
        }
        if (dentro)
            r.push_back(e);
    }
    return r;
}

double sumaDe(const Json& lista, const char* campo)
{
    // A record without the figure adds nothing and does not spoil the sum; rounding comes once,
    // after the last one.
    double t = 0;
    for (const Json& e : lista)
        t += json::numero(e, campo).value_or(0);
    return redondo(t);
}

// The entry of a table of figures by period ("meses", "trimestres") whose `clave` is that period.
Json cifrasDe(const Json& base, const char* tabla, const char* clave, const QString& periodo)
{
    // The first entry with that key wins. Without one the caller gets an empty object, whose
    // figures it then reads as zero.
    for (const Json& e : json::lista(base, tabla))
        if (json::texto(e, clave) == periodo)
            return e;
    return Json::object();
}

// The key is the whole request, query included where the answer was stored with one. The pointer
// looks into `d`, so it holds as long as `d` is left unchanged; it is null when the key is missing
// or its answer is not an object.
const Json* respuestaDe(const Json& d, const std::string& clave)
{
    const auto it = d.find(clave);
    return it != d.end() && it->is_object() ? &*it : nullptr;
}

// Gastos y beneficio: a month's expenses, what they add up to and what is left of what was collected; its
// hours are the time record's entries of that month, whichever month it is. What a client left per hour is
// its profit over the hours logged for it, when there are any.
std::optional<Json> rentabilidad(const Json& d, const Consulta& q, QDate hoy)
{
    const Json* base = respuestaDe(d, "/equipo/rentabilidad");
    // One nullopt covers both failures, a data set without this page and a month that cannot be
    // read, so a single check below is enough and `base` is not null after it.
    const std::optional<Periodo> p = base ? mesPedido(q.value(QStringLiteral("mes")), hoy) : std::nullopt;
    if (!p)
        return std::nullopt;
    const Json* horas = respuestaDe(d, "/equipo/horas");
    // A running entry counts once it stops: its minutes so far grow with the clock on the hours page,
    // and a month's figure would be ahead of or behind it.
    Json registro = Json::array();
    // The time record is another page's answer and may be missing; the month then has zero minutes
    // and the rest of the page still stands.
    if (horas)
        for (const Json& h : json::lista(*horas, "horas"))
            if (!json::verdad(h, "en_marcha"))
                registro.push_back(h);
    Json r = *base;
    r["gastos"] = enPeriodo(json::lista(*base, "gastos"), "fecha", *p, SinFecha::Fuera, hoy);
    // What was collected comes from the stored table of months, while the expenses are added up
    // from the filtered list. A month without an entry counts as nothing collected.
    const Json cifras = cifrasDe(*base, "meses", "mes", p->desde.toString(QStringLiteral("yyyy-MM")));
    const double cobrado = json::numero(cifras, "cobrado").value_or(0);
    const double gastos = sumaDe(r["gastos"], "importe");
    // With 1500 collected and 320.55 spent the profit is 1179.45. The minutes leave as a whole
    // number, not as the double they are summed in.
    r["mes"] = Json{{"nombre", json::s(mesConMayuscula(p->desde))},
                    {"cobrado", cobrado},
                    {"gastos", gastos},
                    {"beneficio", redondo(cobrado - gastos)},
                    {"minutos", std::llround(sumaDe(enPeriodo(registro, "inicio", *p, SinFecha::Fuera, hoy), "minutos"))}};
    if (auto clientes = r.find("clientes"); clientes != r.end() && clientes->is_array())
        for (Json& c : *clientes) {
            // The stored rate goes first, so a client with no minutes or no profit figure ends up
            // without the field instead of with an old one.
            c.erase("por_hora");
            const double minutos = json::numero(c, "minutos").value_or(0);
            // Minutes above zero also keep the division valid. A profit of 900 over 1200 minutes
            // is 900 * 60 / 1200 = 45 an hour.
            if (const std::optional<double> beneficio = json::numero(c, "beneficio"); beneficio && minutos > 0)
                c["por_hora"] = redondo(*beneficio * 60 / minutos);
        }
    // The table of months was needed to find this month's figure and is not part of the answer.
    r.erase("meses");
    return r;
}

// What the accountant's quarter is made of: its expenses, each with its base and VAT, and the money each
// of its months collected. The page's figures and the ZIP's sheets are both counted from these rows.
struct GastoTrimestre {
    // The expense's day, within the quarter, since enPeriodo has already dropped records without a
    // date.
    QDate dia;
    QString concepto;
    // Base and VAT stay unrounded here; whoever adds them or writes them to a sheet does the
    // rounding.
    double base = 0;
    double iva = 0;
    bool ticket = false;
    // True when the record gave no VAT rate and 21 was taken for it; the page counts these as
    // "iva_supuesto".
    bool supuesto = false;
    // Builds the request key of the ticket's photo and its name in the ZIP; 0 when the record has
    // no id.
    qint64 id = 0;
};
struct CobroTrimestre {
    // The first day of the month, which is what the rows are sorted by and what the sheet prints
    // as "yyyy-MM".
    QDate mes;
    double cobrado = 0;
};
struct FilasTrimestre {
    int anio = 0;
    int t = 0;
    QList<GastoTrimestre> gastos;
    QList<CobroTrimestre> cobros;
};

// The quarter a query asks for (`anio` and `t`), else the one of `hoy`.
std::pair<int, int> trimestreDeConsulta(const Consulta& q, QDate hoy)
{
    // Year and quarter are taken together or not at all: a query with a year but no valid `t` gets
    // today's quarter, not that quarter of the year named. The year must lie between 1901 and
    // 2999.
    bool bien = false;
    if (const int a = q.value(QStringLiteral("anio")).toInt(&bien); bien && a > 1900 && a < 3000)
        if (const int n = q.value(QStringLiteral("t")).toInt(&bien); bien && n >= 1 && n <= 4)
            return {a, n};
    return {hoy.year(), trimestreDe(hoy)};
}

// Makes the rows that both the page and the ZIP count from. Without the profitability answer both
// lists are empty. A month entry with an empty `mes` is skipped on purpose, since mesPedido would
// take it for the current month.
FilasTrimestre filasTrimestre(const Json& d, int anio, int t, QDate hoy)
{
    FilasTrimestre r{anio, t, {}, {}};
    const Periodo p = trimestre(anio, t);
    const Json* rentas = respuestaDe(d, "/equipo/rentabilidad");
    for (const Json& g : enPeriodo(rentas ? json::lista(*rentas, "gastos") : Json::array(), "fecha", p, SinFecha::Fuera, hoy)) {
        const double importe = json::numero(g, "importe").value_or(0);
        const std::optional<double> tipo = json::numero(g, "iva_tipo");
        // The amount includes VAT, so the base is found by dividing: 121 at 21 % is 121 / 1.21 =
        // 100 and leaves 21 of VAT. A rate of 0 is a given rate, so the whole amount is base and
        // nothing is marked as assumed.
        const double sinIva = importe / (1 + tipo.value_or(21) / 100);
        r.gastos.append({diaDeFecha(json::texto(g, "fecha")), json::texto(g, "concepto"), sinIva, importe - sinIva, json::verdad(g, "ticket"), !tipo,
                         json::entero(g, "id").value_or(0)});
    }
    // The income is what its months collected (VAT included, at the general rate), so that the months
    // add up to their quarter.
    for (const Json& m : rentas ? json::lista(*rentas, "meses") : Json::array())
        if (const std::optional<Periodo> mes = mesPedido(json::texto(m, "mes"), hoy); mes && !json::texto(m, "mes").isEmpty() && p.contiene(mes->desde))
            r.cobros.append({mes->desde, json::numero(m, "cobrado").value_or(0)});
    // The stored months may come in another order, and the income sheet writes its rows as they
    // stand here.
    std::sort(r.cobros.begin(), r.cobros.end(), [](const CobroTrimestre& a, const CobroTrimestre& b) { return a.mes < b.mes; });
    return r;
}

// The accountant's quarter: the income its months collected, the expenses counted from the expenses' list.
std::optional<Json> trimestreGestoria(const Json& d, const Consulta& q, QDate hoy)
{
    const Json* base = respuestaDe(d, "/equipo/trimestre");
    if (!base)
        return std::nullopt;
    const auto [anio, t] = trimestreDeConsulta(q, hoy);
    const FilasTrimestre filas = filasTrimestre(d, anio, t, hoy);
    double baseGastos = 0;
    double ivaSoportado = 0;
    qint64 tickets = 0;
    qint64 supuesto = 0;
    // The sums run over unrounded rows and are rounded when they go into `totales`.
    for (const GastoTrimestre& g : filas.gastos) {
        baseGastos += g.base;
        ivaSoportado += g.iva;
        tickets += g.ticket ? 1 : 0;
        supuesto += g.supuesto ? 1 : 0;
    }
    // Just the counts of invoices and of payments without one are read from this stored entry; the
    // money comes from the rows.
    const Json cifras = cifrasDe(*base, "trimestres", "trimestre", claveTrimestre(anio, t));
    double cobrado = 0;
    for (const CobroTrimestre& c : filas.cobros)
        cobrado += c.cobrado;
    // A quarter that collected 1210 has a base of 1210 / 1.21 = 1000.
    const double ingresos = redondo(cobrado / 1.21);
    // The VAT is what the rounded base leaves, not a rounding of its own, so base and VAT add up
    // to the amount collected to the cent.
    const double repercutido = redondo(cobrado - ingresos);
    const qint64 cuantos = qint64(filas.gastos.size());

    Json r = *base;
    // Year and quarter are written as text, here and in the entries of `lista`, so the two can be
    // compared as they are.
    r["anio"] = json::s(QString::number(anio));
    r["t"] = json::s(QString::number(t));
    r["texto"] = json::s(nombreTrimestre(t) + QStringLiteral(" de ") + QString::number(anio));
    Json lista = Json::array();
    for (const Json& e : json::lista(*base, "trimestres")) {
        const std::optional<std::pair<int, int>> otro = trimestrePedido(json::texto(e, "trimestre"), hoy);
        // An entry whose key does not read as a quarter is left out of the list rather than
        // failing the whole page.
        if (!otro)
            continue;
        QString texto = nombreTrimestre(otro->second) + QStringLiteral(" de ") + QString::number(otro->first);
        // The mark depends on today and not on the quarter being shown, so it stays on the same
        // entry while the user looks at others.
        if (otro->first == hoy.year() && otro->second == trimestreDe(hoy))
            texto += QStringLiteral(" (en curso)");
        lista.push_back(Json{{"anio", json::s(QString::number(otro->first))}, {"t", json::s(QString::number(otro->second))}, {"texto", json::s(texto)}});
    }
    r["lista"] = std::move(lista);
    // With 1210 collected and one expense of 121 at 21 %: 1000 and 210 of income, 100 and 21 of
    // expenses, a VAT difference of 189 and a result of 900. The differences are taken before the
    // expenses' sums are rounded, and then rounded once.
    r["totales"] = Json{{"ingresos_base", ingresos},
                        {"facturas", json::entero(cifras, "facturas").value_or(0)},
                        {"iva_repercutido", repercutido},
                        {"gastos_base", redondo(baseGastos)},
                        {"gastos", cuantos},
                        {"tickets", tickets},
                        {"iva_soportado", redondo(ivaSoportado)},
                        {"iva_diferencia", redondo(repercutido - ivaSoportado)},
                        {"rendimiento", redondo(ingresos - baseGastos)},
                        {"gastos_sin_ticket", cuantos - tickets},
                        {"iva_supuesto", supuesto},
                        {"cobros_sin_factura", json::entero(cifras, "cobros_sin_factura").value_or(0)}};
    // The ZIP is made from the same rows when it is asked for (see zipTrimestre).
    r["zip"] = json::s(QStringLiteral("/equipo/trimestre/zip/%1-%2").arg(anio).arg(t));
    r["archivo"] = json::s(QStringLiteral("korvela-%1-T%2.zip").arg(anio).arg(t));
    // The stored table has done its work in `cifras` and `lista` and does not go out with the
    // answer.
    r.erase("trimestres");
    return r;
}

// The quarter's ZIP for the accountant: the summary with the page's figures, the sheets of the income
// and the expenses those figures add up, and the photos of the tickets the expenses keep.
std::optional<QByteArray> zipTrimestre(const Json& d, const QString& ruta, QDate hoy)
{
    // Accepts the address that trimestreGestoria writes in "zip", with the quarter as a bare
    // digit: "/equipo/trimestre/zip/2026-3".
    static const QRegularExpression forma(QStringLiteral("^/equipo/trimestre/zip/(\\d{4})-([1-4])$"));
    const auto m = forma.match(ruta);
    if (!m.hasMatch() || !respuestaDe(d, "/equipo/trimestre"))
        return std::nullopt;
    // The path is turned back into the page's query so that the summary takes its totals from
    // trimestreGestoria and does not work them out a second way.
    const Consulta q{{QStringLiteral("anio"), m.captured(1)}, {QStringLiteral("t"), m.captured(2)}};
    const std::optional<Json> pagina = trimestreGestoria(d, q, hoy);
    if (!pagina)
        return std::nullopt;
    // Counted from the same data and the same day as the page above, so the sheets list the rows
    // that its totals add up.
    const FilasTrimestre filas = filasTrimestre(d, m.captured(1).toInt(), m.captured(2).toInt(), hoy);
    const Json& totales = json::mapa(*pagina, "totales");
    const auto importe = [&](const char* clave) { return importeEnFichero(json::numero(totales, clave).value_or(0), true); };
    QStringList resumen{QStringLiteral("Resumen del ") + json::texto(*pagina, "texto"),
                        QString(),
                        QStringLiteral("Ingresos: base ") + importe("ingresos_base") + QStringLiteral(", IVA repercutido ") + importe("iva_repercutido"),
                        QStringLiteral("Gastos: %1 (%2 con ticket), base ").arg(filas.gastos.size()).arg(json::entero(totales, "tickets").value_or(0))
                            + importe("gastos_base") + QStringLiteral(", IVA soportado ") + importe("iva_soportado"),
                        QStringLiteral("IVA (repercutido − soportado): ") + importe("iva_diferencia"),
                        QStringLiteral("Ingresos − gastos (bases, sin IVA): ") + importe("rendimiento")};
    QByteArray ingresos = "mes;cobrado;base;iva\r\n";
    for (const CobroTrimestre& c : filas.cobros) {
        // Rounded month by month in the same way as the total, with the VAT as the remainder, so
        // each row's base and VAT add up to what it collected.
        const double base = redondo(c.cobrado / 1.21);
        ingresos += (c.mes.toString(QStringLiteral("yyyy-MM")) + u';' + importeEnFichero(c.cobrado, false) + u';' + importeEnFichero(base, false) + u';'
                     + importeEnFichero(redondo(c.cobrado - base), false))
                        .toUtf8()
            + "\r\n";
    }
    QByteArray gastos = "fecha;concepto;base;iva\r\n";
    QList<std::pair<QString, QByteArray>> archivos;
    for (const GastoTrimestre& g : filas.gastos) {
        // Semicolons separate the columns, so one inside the concept is removed; left in, it would
        // push the amounts one column to the right.
        gastos += (iso(g.dia) + u';' + QString(g.concepto).remove(u';') + u';' + importeEnFichero(redondo(g.base), false) + u';'
                   + importeEnFichero(redondo(g.iva), false))
                      .toUtf8()
            + "\r\n";
        // A photo goes in when the expense is marked as having a ticket and the data set holds it,
        // stored as base64 under a key such as "/equipo/gastos/7/ticket". An expense whose photo
        // is not there keeps its row in the sheet.
        if (const Json* foto = g.ticket ? respuestaDe(d, json::s(QStringLiteral("/equipo/gastos/%1/ticket").arg(g.id))) : nullptr)
            archivos.append({QStringLiteral("tickets/ticket-%1.jpg").arg(g.id), QByteArray::fromBase64(json::texto(*foto, "base64").toLatin1())});
    }
    // Each prepend goes to the front, so the order is written backwards: the archive opens with
    // the summary, then income, expenses and the photos.
    archivos.prepend({QStringLiteral("gastos.csv"), gastos});
    archivos.prepend({QStringLiteral("ingresos.csv"), ingresos});
    archivos.prepend({QStringLiteral("resumen.txt"), (resumen.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8()});
    return zipDe(archivos);
}

// "Publicadas y programadas este mes": the posts of the calendar on this month's days, by state.
void usoDelMes(Json& uso, const Json& redes, QDate hoy)
{
    // Anything but an object is left as it is, because the two counts are written by key.
    if (!uso.is_object())
        return;
    qint64 publicadas = 0;
    qint64 programadas = 0;
    // Posts without a day are out, since they cannot be counted for a month. Those in a state
    // other than the two below fall in the month but add to neither count.
    for (const Json& e : enPeriodo(json::lista(json::mapa(redes, "calendario"), "items"), "cuando", mesDe(hoy), SinFecha::Fuera, hoy)) {
        const QString estado = json::texto(e, "estado");
        publicadas += estado == QLatin1String("publicada") ? 1 : 0;
        programadas += estado == QLatin1String("programada") ? 1 : 0;
    }
    // Just these two counts are replaced; the other fields of the use, such as limits, stay as
    // stored.
    uso["publicadas"] = publicadas;
    uso["programadas"] = programadas;
}

// The team's list of networks clients: each one's use this month, from its service's calendar where
// the data set holds it.
std::optional<Json> redesClientes(const Json& d, QDate hoy)
{
    const Json* base = respuestaDe(d, "/equipo/redes-clientes");
    if (!base)
        return std::nullopt;
    Json r = *base;
    // A client whose service calendar is not in the data set, or who has no "uso", keeps the
    // stored record unchanged.
    if (auto it = r.find("clientes"); it != r.end() && it->is_array())
        for (Json& c : *it)
            if (const Json* redes = respuestaDe(d, json::s(QStringLiteral("/servicios/%1/redes").arg(json::texto(c, "contratacion_id")))))
                if (auto uso = c.find("uso"); uso != c.end())
                    usoDelMes(*uso, *redes, hoy);
    return r;
}

// A networks service's calendar for one month: the posts of that month, and those not placed on a day.
// Without a month, the service's page, whose use counts this month's posts.
std::optional<Json> calendarioRedes(const Json& d, const QString& ruta, const Consulta& q, QDate hoy)
{
    const Json* base = respuestaDe(d, json::s(ruta));
    // What matters is whether the parameter is there, not its value: "mes=" with nothing after it
    // asks for the current month's calendar, while leaving it out asks for the whole page.
    if (base && !q.contains(QStringLiteral("mes"))) {
        Json r = *base;
        if (auto uso = r.find("uso"); uso != r.end())
            usoDelMes(*uso, *base, hoy);
        return r;
    }
    const std::optional<Periodo> p = base ? mesPedido(q.value(QStringLiteral("mes")), hoy) : std::nullopt;
    if (!p)
        return std::nullopt;
    // A copy, because its items are replaced below and the stored calendar must stay whole for the
    // next month asked.
    Json calendario = json::mapa(*base, "calendario");
    // Without a stored calendar the answer is still a map with an empty list of posts.
    if (!calendario.is_object())
        calendario = Json::object();
    // Siempre keeps posts that have no day yet in the answer whichever month is asked, so they can
    // still be placed.
    calendario["items"] = enPeriodo(json::lista(calendario, "items"), "cuando", *p, SinFecha::Siempre, hoy);
    return Json{{"ok", true}, {"calendario", std::move(calendario)}};
}

// Tu equipo for one week: that week's shifts, and who is off in it (the days off granted).
std::optional<Json> equipoSemana(const Json& d, const Consulta& q, QDate hoy)
{
    const Json* base = respuestaDe(d, "/negocio/equipo");
    if (!base)
        return std::nullopt;
    // The week may be named by any of its days; 2026-12-16, a Wednesday, asks for the 14th to the
    // 20th. A date that cannot be read gives the current week.
    QDate dia = QDate::fromString(q.value(QStringLiteral("semana")), Qt::ISODate);
    if (!dia.isValid())
        dia = hoy;
    const Periodo p{lunesDe(dia), lunesDe(dia).addDays(6)};
    Json r = *base;
    r["turnos"] = enPeriodo(json::lista(*base, "turnos"), "inicio", p, SinFecha::Fuera, hoy);
    // Four fields are copied by name so that the rest of a request for days off stays out of this
    // list; one the record lacks goes out as null.
    Json libres = Json::array();
    for (const Json& l : enPeriodo(json::lista(*base, "dias_libres"), "desde", p, SinFecha::Fuera, hoy, "hasta"))
        if (json::texto(l, "estado") == QLatin1String("aprobado"))
            libres.push_back(Json{{"nombre", l.value("nombre", Json())},
                                  {"desde", l.value("desde", Json())},
                                  {"hasta", l.value("hasta", Json())},
                                  {"tipo_texto", l.value("tipo_texto", Json())}});
    r["libres_semana"] = std::move(libres);
    return r;
}

// Mi agenda from a day, for so many days.
std::optional<Json> agendaNegocio(const Json& d, const Consulta& q, QDate hoy)
{
    const Json* base = respuestaDe(d, "/negocio/agenda");
    if (!base)
        return std::nullopt;
    // An unreadable start falls back to today without refusing the request, and so does a bad
    // number of days, to 14.
    QDate desde = QDate::fromString(q.value(QStringLiteral("desde")), Qt::ISODate);
    if (!desde.isValid())
        desde = hoy;
    bool bien = false;
    int dias = q.value(QStringLiteral("dias")).toInt(&bien);
    if (!bien || dias < 1)
        dias = 14;
    // Caps the span at 92 days, however many the query asks for.
    dias = std::min(dias, 92);
    // Both ends count, hence the minus one: 14 days from 14 December end on the 27th.
    const Periodo p{desde, desde.addDays(dias - 1)};
    Json r = *base;
    r["desde"] = json::s(iso(p.desde));
    r["hasta"] = json::s(iso(p.hasta));
    // What runs over several days and began before these shows on their first.
    Json items = enPeriodo(json::lista(*base, "items"), "inicio", p, SinFecha::Fuera, hoy, "hasta");
    // An item from the 12th to the 16th, asked for from the 14th, is given the 14th as its start,
    // as a plain day without a time. Its end is left alone, and the change is made on the filtered
    // copy.
    for (Json& e : items)
        if (diaDeFecha(json::texto(e, "inicio")) < p.desde)
            e["inicio"] = json::s(iso(p.desde));
    r["items"] = std::move(items);
    return r;
}

// The business's tickets of a quarter and their sums; one not read yet belongs to the quarter it came in.
std::optional<Json> ticketsTrimestre(const Json& d, const Consulta& q, QDate hoy)
{
    const Json* base = respuestaDe(d, "/negocio/tickets");
    // An empty `periodo` asks for the current quarter; a malformed one ends in nullopt, as does a
    // data set without tickets.
    const auto pedido = base ? trimestrePedido(q.value(QStringLiteral("periodo")), hoy) : std::nullopt;
    if (!pedido)
        return std::nullopt;
    const Periodo p = trimestre(pedido->first, pedido->second);
    Json r = *base;
    r["periodo"] = json::s(claveTrimestre(pedido->first, pedido->second));
    // With Hoy, a ticket that has no date yet shows up just when the quarter asked is the one that
    // holds today.
    r["tickets"] = enPeriodo(json::lista(*base, "tickets"), "fecha", p, SinFecha::Hoy, hoy);
    // Summed from the list above, after the cut. An unread ticket without amounts counts in `n`
    // and adds nothing to the sums.
    r["sumas"] = Json{{"n", qint64(r["tickets"].size())},
                      {"base", sumaDe(r["tickets"], "base")},
                      {"iva", sumaDe(r["tickets"], "iva")},
                      {"total", sumaDe(r["tickets"], "total")}};
    return r;
}

// The words the data set's marks give a span of days ("14 – 20 de diciembre"): the same marks, unmoved.
QString palabrasDeMarca(const QString& marca)
{
    // The mark is wrapped as a JSON text of one string, goes through the routine that resolves
    // marks, and is read back. If what returns is not a string, the mark itself is handed on.
    const Json j = json::leer(demo::moverFechas(QByteArray(json::escribir(Json(json::s(marca)))), demo::origen()));
    return j.is_string() ? json::q(j.get<std::string>()) : marca;
}

// A week's key as this server hands it out: the ISO week ("2026-W51").
QString claveSemana(QDate lunes)
{
    int anio = 0;
    // The year comes from weekNumber and not from the date, as the two differ around New Year:
    // Monday 29 December 2025 belongs to "2026-W01".
    const int n = lunes.weekNumber(&anio);
    return QStringLiteral("%1-W%2").arg(anio).arg(n, 2, 10, QLatin1Char('0'));
}

// The Monday a week key names; invalid when it names none.
QDate lunesDeClave(const QString& clave)
{
    static const QRegularExpression forma(QStringLiteral("^(\\d{4})-W(\\d{2})$"));
    const auto m = forma.match(clave);
    if (!m.hasMatch())
        return {};
    const int n = m.captured(2).toInt();
    // 4 January lies in ISO week 1 by definition. In 2026 its Monday is 29 December 2025, and 50
    // weeks later comes 14 December, the Monday of "2026-W51".
    const QDate enero4(m.captured(1).toInt(), 1, 4);
    const QDate lunes = lunesDe(enero4).addDays(7 * (n - 1));
    // Writing the key again and comparing refuses weeks the year does not have: 2025 has 52, so
    // "2025-W53" lands on the Monday of "2026-W01" and is turned down.
    return n >= 1 && claveSemana(lunes) == clave ? lunes : QDate();
}

QString cabeceraDia(QDate d)
{
    // Day name and number for a column heading, "Lunes 14"; the locale's name may come in lower
    // case, so its first letter is raised.
    QString r = QLocale(QLocale::Spanish, QLocale::Spain).dayName(d.dayOfWeek());
    if (!r.isEmpty())
        r[0] = r[0].toUpper();
    return r + u' ' + QString::number(d.day());
}

// The team's week: the items of the week asked (Monday to Sunday) by their day, the overdue ones with
// the current week, and the neighbouring weeks' keys two weeks either way of today's.
std::optional<Json> agendaEquipo(const Json& d, const Consulta& q, QDate hoy)
{
    const Json* base = respuestaDe(d, "/equipo/agenda");
    if (!base)
        return std::nullopt;
    const QDate esta = lunesDe(hoy);
    // Here `desde` is a week key as claveSemana writes it, not a date; anything else shows the
    // current week.
    QDate lunes = lunesDeClave(q.value(QStringLiteral("desde")));
    if (!lunes.isValid())
        lunes = esta;
    const Periodo p{lunes, lunes.addDays(6)};
    // Cut to the week once and then dealt out by day below, so an item outside it cannot reach a
    // column or the total.
    const Json items = enPeriodo(json::lista(*base, "items"), "cuando", p, SinFecha::Fuera, hoy);
    Json dias = Json::array();
    qint64 total = 0;
    // Runs through the seven days even when one has no items, so the week keeps its shape.
    for (QDate dia = p.desde; dia <= p.hasta; dia = dia.addDays(1)) {
        Json suyos = Json::array();
        for (const Json& e : items)
            if (diaDeFecha(json::texto(e, "cuando")) == dia) {
                Json fila = e;
                // The column already says which day it is, so the row goes out without its own
                // date.
                fila.erase("cuando");
                suyos.push_back(std::move(fila));
            }
        total += qint64(suyos.size());
        Json entrada{{"nombre", json::s(cabeceraDia(dia))}};
        // Today gets one flag and earlier days another; a day still to come carries neither.
        if (dia == hoy)
            entrada["hoy"] = true;
        else if (dia < hoy)
            entrada["pasado"] = true;
        entrada["items"] = std::move(suyos);
        dias.push_back(std::move(entrada));
    }
    // The limit is measured from today's week, not from the one shown. Two weeks ahead, the next
    // one would be 21 days away and comes back as an empty key, while the previous one, 7 days
    // away, still gets its own.
    const auto vecina = [&](int semanas) {
        const QDate otra = lunes.addDays(7 * semanas);
        return std::abs(esta.daysTo(otra)) <= 14 ? json::s(claveSemana(otra)) : std::string();
    };
    Json r = *base;
    r.erase("items");
    r["texto"] = json::s(palabrasDeMarca(QStringLiteral("{días:%1/%2}").arg(iso(p.desde), iso(p.hasta))));
    r["anterior"] = vecina(-1);
    r["siguiente"] = vecina(1);
    r["total"] = total;
    // On the current week the stored overdue items stay as copied; on another week they are
    // replaced by an empty list.
    if (lunes != esta)
        r["atrasados"] = Json::array();
    r["dias"] = std::move(dias);
    return r;
}

// What the agency owes each collaborator for a month: the hours logged and the tasks finished on its
// days, the month's amount at their rate, and the payments noted for that month.
std::optional<Json> cuentasMes(const Json& d, const Consulta& q, QDate hoy)
{
    const Json* base = respuestaDe(d, "/equipo/cuentas");
    // A report is a file of its own, not the month's accounts.
    const std::optional<Periodo> p = base && !q.contains(QStringLiteral("formato")) ? mesPedido(q.value(QStringLiteral("mes")), hoy) : std::nullopt;
    if (!p)
        return std::nullopt;
    const QString mes = p->desde.toString(QStringLiteral("yyyy-MM"));
    // Works out one person's month and serves the collaborators and "yo" alike, so both follow the
    // same rules.
    const auto cuenta = [&](const Json& c) {
        const Json horas = enPeriodo(json::lista(c, "horas"), "dia", *p, SinFecha::Fuera, hoy);
        const double minutos = sumaDe(horas, "minutos");
        Json tareas = Json::array();
        // Finished tasks are reduced to their id; the month's answer carries no more of them than
        // that.
        for (const Json& t : enPeriodo(json::lista(c, "tareas"), "dia", *p, SinFecha::Fuera, hoy))
            tareas.push_back(Json{{"id", t.value("id", Json())}});
        Json r = c;
        // The lists are raw material, and the three amounts are removed before being worked out so
        // that a person without a rate shows none, rather than a stored one.
        for (const char* fuera : {"horas", "pagos", "importe", "pagado", "pendiente"})
            r.erase(fuera);
        r["minutos"] = qint64(std::llround(minutos));
        r["tareas"] = std::move(tareas);
        // Money is worked out just for a person who has a rate; the others get minutes and tasks.
        if (const std::optional<double> tarifa = json::numero(c, "tarifa")) {
            double pagado = 0;
            // A payment counts for the month it names in "mes", whatever day it was made on.
            for (const Json& pago : json::lista(c, "pagos"))
                if (json::texto(pago, "mes") == mes)
                    pagado += json::numero(pago, "importe").value_or(0);
            // 570 minutes at 20 an hour are 9.5 * 20 = 190.
            const double importe = redondo(minutos / 60 * *tarifa);
            r["importe"] = importe;
            r["pagado"] = redondo(pagado);
            // With 190 earned and 100 paid, 90 is pending; paying more than was earned leaves 0
            // and not a negative debt.
            r["pendiente"] = redondo(std::max(0.0, importe - pagado));
        }
        return r;
    };
    Json r = *base;
    // The entry is worked out when the stored answer has one; otherwise it stays as it is, so an
    // empty record does not turn into an account of zeros.
    if (const Json& yo = json::mapa(*base, "yo"); yo.is_object() && !yo.empty())
        r["yo"] = cuenta(yo);
    Json colaboradores = Json::array();
    for (const Json& c : json::lista(*base, "colaboradores"))
        colaboradores.push_back(cuenta(c));
    r["colaboradores"] = std::move(colaboradores);
    return r;
}

// AI usage of a period (today, the last seven days, this month) summed from the usage records of its
// days: the totals, each breakdown and what no agent or task took; an agent's zone is the ecosystem's.
std::optional<Json> consumoIA(const Json& d, const Consulta& q, QDate hoy)
{
    const Json* base = respuestaDe(d, "/ecosistema/consumo-ia");
    if (!base)
        return std::nullopt;
    const QString periodo = q.value(QStringLiteral("periodo"));
    // Today is the starting point, so a period that is missing or not recognised gives today's
    // figures under today's label.
    Periodo p{hoy, hoy};
    QString etiqueta = QStringLiteral("Hoy desde las 00:00");
    if (periodo == QLatin1String("7d")) {
        // Today is one of the seven days, so the start is six days back.
        p.desde = hoy.addDays(-6);
        etiqueta = QStringLiteral("Últimos 7 días");
    } else if (periodo == QLatin1String("mes")) {
        // The end stays at today, so a record dated later this month is not counted.
        p.desde = QDate(hoy.year(), hoy.month(), 1);
        etiqueta = mesConMayuscula(hoy);
    }
    // The usage records name the agent but not its zone, so the zone is looked up by the agent's
    // name. If two zones list the same name, the last one read holds.
    QHash<QString, QString> zonas;
    if (const Json* eco = respuestaDe(d, "/ecosistema"))
        for (const Json& z : json::lista(*eco, "zonas"))
            for (const Json& a : json::lista(z, "agentes"))
                zonas.insert(json::texto(a, "nombre"), json::texto(z, "nombre"));

    struct Grupo {
        // The fields that say what the row is about, taken from the first record of its group; the
        // figures are added on when the row is written.
        Json fila;
        double tokens = 0, llamadas = 0, coste = 0;
    };
    // Rows by their name, in the order met; written from the most tokens down.
    struct Desglose {
        // The hash keeps no order of its own, so the names are kept here as they first appear, to
        // settle ties.
        QStringList orden;
        QHash<QString, Grupo> grupos;
        void sumar(const QString& clave, const Json& fila, double tokens, double llamadas, double coste)
        {
            // A record that names no task, agent or process adds nothing to that breakdown, though
            // it still counts in the totals.
            if (clave.isEmpty())
                return;
            if (!grupos.contains(clave)) {
                orden << clave;
                grupos.insert(clave, Grupo{fila});
            }
            Grupo& g = grupos[clave];
            g.tokens += tokens;
            g.llamadas += llamadas;
            g.coste += coste;
        }
        Json filas() const
        {
            QStringList claves = orden;
            // A stable sort keeps groups with equal tokens in the order they were met, so the same
            // data gives the same list each time.
            std::stable_sort(claves.begin(), claves.end(), [this](const QString& a, const QString& b) { return grupos[a].tokens > grupos[b].tokens; });
            Json r = Json::array();
            for (const QString& c : claves) {
                const Grupo& g = grupos[c];
                Json f = g.fila;
                f["tokens"] = qint64(std::llround(g.tokens));
                f["llamadas"] = qint64(std::llround(g.llamadas));
                // Costs are tiny per call, so they keep four decimals instead of two: 0.01234 is
                // written as 0.0123.
                f["coste_usd"] = std::round(g.coste * 10000) / 10000;
                r.push_back(std::move(f));
            }
            return r;
        }
    };
    Desglose tareas, agentes, procesos, modelos, porZona;
    double entrada = 0, salida = 0, llamadas = 0, coste = 0, sinAtribuir = 0;
    for (const Json& e : enPeriodo(json::lista(*base, "registros"), "dia", p, SinFecha::Fuera, hoy)) {
        const double ent = json::numero(e, "tokens_entrada").value_or(0);
        const double sal = json::numero(e, "tokens_salida").value_or(0);
        const double n = json::numero(e, "llamadas").value_or(0);
        const double c = json::numero(e, "coste_usd").value_or(0);
        entrada += ent;
        salida += sal;
        llamadas += n;
        coste += c;
        const QString tarea = json::texto(e, "tarea");
        const QString agente = json::texto(e, "agente");
        const QString zona = zonas.value(agente);
        // A breakdown's tokens are input and output together; the two are kept apart in the
        // overall total alone.
        tareas.sumar(tarea, Json{{"tarea", json::s(tarea)}, {"tipo", json::s(json::texto(e, "tipo"))}}, ent + sal, n, c);
        agentes.sumar(agente, Json{{"agente", json::s(agente)}, {"zona", json::s(zona)}}, ent + sal, n, c);
        procesos.sumar(json::texto(e, "proceso"), Json{{"proceso", json::s(json::texto(e, "proceso"))}}, ent + sal, n, c);
        const QString proveedor = json::texto(e, "proveedor");
        const QString modelo = json::texto(e, "modelo");
        // The key joins both names, so one model reached through two providers makes two rows. The
        // line break also keeps the key from being empty, so a record that names neither still has
        // a row.
        modelos.sumar(proveedor + u'\n' + modelo,
                      Json{{"proveedor", json::s(proveedor)}, {"modelo", json::s(modelo)}, {"gratis", json::verdad(e, "gratis")}}, ent + sal, n, c);
        // An agent that the ecosystem does not list has an empty zone: it keeps its row among the
        // agents but adds to no zone.
        if (!agente.isEmpty())
            porZona.sumar(zona, Json{{"zona", json::s(zona)}}, ent + sal, n, c);
        // Counts calls, not records or tokens, and takes those that name neither an agent nor a
        // task.
        if (agente.isEmpty() && tarea.isEmpty())
            sinAtribuir += n;
    }
    Json r = *base;
    r.erase("registros");
    r["etiqueta"] = json::s(etiqueta);
    r["total"] = Json{{"llamadas", qint64(std::llround(llamadas))},
                      {"tokens", qint64(std::llround(entrada + salida))},
                      {"tokens_entrada", qint64(std::llround(entrada))},
                      {"tokens_salida", qint64(std::llround(salida))},
                      {"coste_usd", std::round(coste * 10000) / 10000}};
    r["por_tarea"] = tareas.filas();
    r["por_agente"] = agentes.filas();
    r["por_proceso"] = procesos.filas();
    r["por_modelo"] = modelos.filas();
    r["por_zona"] = porZona.filas();
    r["sin_atribuir"] = qint64(std::llround(sinAtribuir));
    return r;
}

// The business's time record of a month: the stored record's rows (one per person and day, the day in
// its second column), their days moved as the data set's dates are, those of the month asked.
std::optional<QByteArray> registroJornada(const Json& d, const Consulta& q, QDate hoy)
{
    if (q.value(QStringLiteral("formato")) != QLatin1String("csv"))
        return std::nullopt;
    const std::optional<Periodo> p = mesPedido(q.value(QStringLiteral("mes")), hoy);
    if (!p)
        return std::nullopt;
    // The dates sit inside base64 text as day/month/year, so they are still the stored ones and
    // have to be moved here by the data set's shift.
    const qint64 dias = demo::desplazamiento(hoy);
    const QString prefijo = QStringLiteral("/negocio/equipo/informe");
    QByteArray cabecera;
    QList<QByteArray> filas;
    for (const auto& [clave, valor] : d.items()) {
        const QString k = json::q(clave);
        // Takes the report's answers whatever query they were stored under, since a moved day can
        // fall in another month than the one it was stored for. The "?" keeps out longer paths
        // that merely start the same way.
        if (!(k == prefijo || k.startsWith(prefijo + u'?')) || !valor.is_object())
            continue;
        const QByteArray texto = QByteArray::fromBase64(json::texto(valor, "base64").toLatin1());
        for (QByteArray linea : texto.split('\n')) {
            // The text was split at line feeds, so a line ending in CR LF still carries its CR,
            // which would stick to the last column.
            if (linea.endsWith('\r'))
                linea.chop(1);
            if (linea.isEmpty())
                continue;
            QList<QByteArray> campos = linea.split(';');
            const QDate dia = campos.size() > 1 ? QDate::fromString(QString::fromUtf8(campos[1]), QStringLiteral("dd/MM/yyyy")) : QDate();
            // A line without a date in its second column is taken for a heading. The first one
            // found is kept for the whole report, and those of later answers are dropped so that
            // they do not appear among the rows.
            if (!dia.isValid()) {
                if (cabecera.isEmpty())
                    cabecera = linea;
                continue;
            }
            const QDate movido = dia.addDays(dias);
            // The month is checked against the moved day, not the stored one. Rows that land after
            // today are dropped, since nobody has worked them yet.
            if (!p->contiene(movido) || movido > hoy)
                continue;
            // The moved day replaces the stored one and the other columns are copied byte for
            // byte.
            campos[1] = movido.toString(QStringLiteral("dd/MM/yyyy")).toUtf8();
            filas << campos.join(';');
        }
    }
    // With no report stored there is no answer, but a month without rows still gives the heading
    // on its own.
    if (cabecera.isEmpty() && filas.isEmpty())
        return std::nullopt;
    QByteArray r = cabecera + "\r\n";
    for (const QByteArray& f : std::as_const(filas))
        r += f + "\r\n";
    return r;
}

// A collaborator's hours of a month, one row per day logged, as their report.
std::optional<QByteArray> horasColaborador(const Json& d, const Consulta& q, QDate hoy)
{
    const Json* base = respuestaDe(d, "/equipo/cuentas");
    // The route is shared with the page of accounts, and cuentasMes steps aside when "formato" is
    // present; without "csv" there is no report here.
    const std::optional<Periodo> p = base && q.value(QStringLiteral("formato")) == QLatin1String("csv")
        ? mesPedido(q.value(QStringLiteral("mes")), hoy)
        : std::nullopt;
    if (!p)
        return std::nullopt;
    const QString user = q.value(QStringLiteral("user"));
    Json cuentas = json::lista(*base, "colaboradores");
    // One's own account is stored apart from the collaborators, so it is added to the list to be
    // found by user like theirs.
    if (const Json& yo = json::mapa(*base, "yo"); yo.is_object() && !yo.empty())
        cuentas.push_back(yo);
    for (const Json& c : cuentas) {
        if (json::texto(c, "user_id") != user)
            continue;
        QByteArray r = "Día;Horas\r\n";
        for (const Json& h : enPeriodo(json::lista(c, "horas"), "dia", *p, SinFecha::Fuera, hoy)) {
            // Hours go out with two decimals and a decimal comma: 450 minutes are written "7,50".
            const double horas = json::numero(h, "minutos").value_or(0) / 60.0;
            r += diaDeFecha(json::texto(h, "dia")).toString(QStringLiteral("dd/MM/yyyy")).toUtf8() + ';'
                + QString::number(horas, 'f', 2).replace(u'.', u',').toUtf8() + "\r\n";
        }
        return r;
    }
    // No account has that user, which is not the same as an account without hours: that one gets a
    // report with just its heading.
    return std::nullopt;
}

// A list searched by what its rows show.
struct Buscable {
    const char* ruta;
    // The name of the query parameter that carries the words, which changes from page to page.
    const char* parametro;
    // The field of the answer that holds the rows to narrow.
    const char* lista;
    // The fields whose text is searched. Rows that name fewer than four leave the rest null, and
    // the search skips them.
    std::array<const char*, 4> campos;
};

// A route is looked up by exact match and the search stops at its entry, so each route should
// appear once. A new searchable page needs just a line here, as long as its answer keeps its rows
// in one list.
const Buscable kBuscables[] = {
    {"/equipo/clientes", "buscar", "clientes", {"nombre", "email", "telefono"}},
    {"/negocio/clientes", "q", "personas", {"nombre", "email", "telefono", "nota"}},
    {"/buscar", "q", "resultados", {"titulo", "texto"}},
    {"/bonos", "q", "bonos", {"titulo", "comprador", "para", "codigo"}},
    {"/negocio/fidelizacion", "buscar", "tarjetas", {"nombre", "telefono", "corto"}},
};

// A field of a record, "cuenta/nombre" inside a map.
QString campoDe(const Json& e, const char* campo)
{
    const QString c = QString::fromLatin1(campo);
    const qsizetype barra = c.indexOf(u'/');
    if (barra < 0)
        return json::texto(e, campo);
    return json::texto(json::mapa(e, json::s(c.left(barra))), json::s(c.mid(barra + 1)));
}

// The query's pairs as sent, less the one named.
QString sinParametro(const QString& cruda, const QString& nombre, bool dejarVacio)
{
    // Works on the query as sent, without decoding, because the result is used as part of a stored
    // key and must match it letter for letter. From "q=ana&estado=x" it leaves "estado=x", or
    // "q=&estado=x" with `dejarVacio`.
    QStringList pares;
    for (const QString& par : cruda.split(u'&', Qt::SkipEmptyParts)) {
        const QString clave = par.section(u'=', 0, 0);
        if (clave != nombre)
            pares << par;
        else if (dejarVacio)
            pares << clave + u'=';
    }
    return pares.join(u'&');
}

std::optional<Json> buscar(const Json& d, const QString& ruta, const QString& cruda, const Consulta& q)
{
    for (const Buscable& b : kBuscables) {
        if (ruta != QLatin1String(b.ruta))
            continue;
        const QString parametro = QString::fromLatin1(b.parametro);
        // Without the parameter this is not a search, so there is no answer to give here.
        if (!q.contains(parametro))
            return std::nullopt;
        // The list the search narrows: the answer to the same query without the words.
        const Json* base = nullptr;
        // The unsearched list may be stored under a query without the parameter or with it left
        // empty. Both keys are tried, the first one first.
        for (bool vacio : {false, true}) {
            const QString resto = sinParametro(cruda, parametro, vacio);
            if (!base)
                base = respuestaDe(d, json::s(resto.isEmpty() ? ruta : ruta + u'?' + resto));
        }
        if (!base && sinParametro(cruda, parametro, false).isEmpty())
            base = respuestaDe(d, json::s(ruta));
        if (!base)
            return std::nullopt;
        const QString palabras = q.value(parametro);
        Json r = *base;
        Json elegidos = Json::array();
        for (const Json& e : json::lista(*base, b.lista)) {
            // The fields are joined by a line break and not a space, because numerosJuntos runs
            // digits together over spaces and would merge the end of one field with the start of
            // the next. The words may be spread over several fields.
            QStringList textos;
            for (const char* campo : b.campos)
                if (campo)
                    textos << campoDe(e, campo);
            if (contienePalabras(textos.join(u'\n'), palabras))
                elegidos.push_back(e);
        }
        // A total is of what the words let through.
        if (r.contains("total"))
            r["total"] = qint64(elegidos.size());
        r[b.lista] = std::move(elegidos);
        return r;
    }
    return std::nullopt;
}

// The same branch: a key's "rama" value, none for the piece's default.
QString ramaDe(const QString& clave)
{
    const qsizetype pregunta = clave.indexOf(u'?');
    if (pregunta < 0)
        return {};
    for (const QString& par : clave.mid(pregunta + 1).split(u'&', Qt::SkipEmptyParts))
        if (par.startsWith(QLatin1String("rama=")))
            return QUrl::fromPercentEncoding(par.mid(5).toUtf8());
    return {};
}

// Code files by name: every file the piece's folders list on that branch whose name holds the words.
Json archivosPorNombre(const Json& d, const QString& pieza, const QString& rama, const QString& palabras)
{
    const QString prefijo = pieza + QStringLiteral("/arbol");
    Json resultados = Json::array();
    // One file can be listed by more than one stored folder answer, so its path is noted and it
    // comes out once.
    QStringList vistas;
    for (const auto& [clave, valor] : d.items()) {
        const QString k = json::q(clave);
        if (!(k == prefijo || k.startsWith(prefijo + u'?')) || ramaDe(k) != rama)
            continue;
        for (const Json& e : json::lista(valor, "entradas")) {
            const QString ruta = json::texto(e, "ruta");
            // Folders are skipped and the words are looked for in the file's name, not in its
            // path. An empty search lets every file through.
            if (json::texto(e, "tipo") != QLatin1String("archivo") || vistas.contains(ruta)
                || !contienePalabras(json::texto(e, "nombre"), palabras))
                continue;
            vistas << ruta;
            resultados.push_back(Json{{"nombre", e.value("nombre", Json())}, {"ruta", json::s(ruta)}});
        }
    }
    return Json{{"ok", true}, {"resultados", std::move(resultados)}};
}

// A text in the code files of a piece on a branch: every line that holds it, as the server marks it.
Json textoEnArchivos(const Json& d, const QString& pieza, const QString& rama, const Consulta& q)
{
    const QString buscado = q.value(QStringLiteral("q"));
    const bool mayus = q.value(QStringLiteral("mayus")) == QLatin1String("1");
    // Unless the query asks for a regular expression, the text is escaped, so that "a.b" finds a
    // real dot and not just any character.
    QRegularExpression patron(q.value(QStringLiteral("regex")) == QLatin1String("1") ? buscado : QRegularExpression::escape(buscado),
                              mayus ? QRegularExpression::NoPatternOption : QRegularExpression::CaseInsensitiveOption);
    Json resultados = Json::array();
    qint64 total = 0;
    const QString prefijo = pieza + QStringLiteral("/archivo?ruta=");
    // An empty search or a pattern that does not compile gives a normal answer with no results,
    // not an error.
    if (!buscado.isEmpty() && patron.isValid()) {
        for (const auto& [clave, valor] : d.items()) {
            const QString k = json::q(clave);
            if (!k.startsWith(prefijo) || ramaDe(k) != rama || json::texto(valor, "tipo") != QLatin1String("texto"))
                continue;
            // A file as it stands on the branch, not one of its earlier versions.
            const QStringList pares = k.mid(k.indexOf(u'?') + 1).split(u'&');
            if (pares.size() > 2 || (pares.size() == 2 && !pares[1].startsWith(QLatin1String("rama="))))
                continue;
            // The path arrives percent-encoded inside the key; it is cut at the next "&" before
            // decoding, so an encoded "&" in a file's name does not end it early.
            const QString ruta = QUrl::fromPercentEncoding(k.mid(prefijo.size()).section(u'&', 0, 0).toUtf8());
            Json lineas = Json::array();
            const QStringList texto = json::texto(valor, "contenido").split(u'\n');
            for (qsizetype n = 0; n < texto.size(); ++n) {
                // A line gives one result, for its first match. An empty match, which a pattern
                // such as "a*" can give, has nothing to mark and is passed over.
                const auto m = patron.match(texto[n]);
                if (!m.hasMatch() || m.capturedLength() == 0)
                    continue;
                // Lines are numbered from 1. The three pieces put together are the whole line, so
                // the page can mark the match without searching again.
                lineas.push_back(Json{{"linea", n + 1},
                                      {"antes", json::s(texto[n].left(m.capturedStart()))},
                                      {"coincide", json::s(m.captured())},
                                      {"despues", json::s(texto[n].mid(m.capturedEnd()))}});
            }
            if (lineas.empty())
                continue;
            total += qint64(lineas.size());
            // Counted before `lineas` is moved into the result, which leaves it without its rows.
            const qint64 enEste = qint64(lineas.size());
            resultados.push_back(Json{{"ruta", json::s(ruta)}, {"nombre", json::s(ruta.section(u'/', -1))}, {"total", enEste}, {"lineas", std::move(lineas)}});
        }
    }
    // `total` counts matching lines and this counts files; three lines in two files give 3 and 2.
    const qint64 archivos = qint64(resultados.size());
    return Json{{"ok", true}, {"total", total}, {"archivos", archivos}, {"recortado", false}, {"resultados", std::move(resultados)}};
}

Consulta valores(const QString& cruda)
{
    Consulta r;
    for (const QString& par : cruda.split(u'&', Qt::SkipEmptyParts)) {
        // A parameter without "=" is stored with an empty value, so contains still finds it. When
        // a name is repeated, the last value stays.
        const qsizetype igual = par.indexOf(u'=');
        QString valor = igual < 0 ? QString() : par.mid(igual + 1);
        // Plus signs become spaces before the decoding and not after, or an encoded plus would be
        // lost too: "a+b%2Bc" has to read "a b+c".
        valor.replace(u'+', u' ');
        r.insert(igual < 0 ? par : par.left(igual), QUrl::fromPercentEncoding(valor.toUtf8()));
    }
    return r;
}

} // namespace demo::consultadas

namespace demo {

QDate diaDeFecha(const QString& texto)
{
    // Ten characters are a plain day, "2026-12-14", read as it stands with no time zone involved.
    if (texto.size() == 10)
        return QDate::fromString(texto, Qt::ISODate);
    // Sixteen is the length of a date with hours and minutes, "2026-12-14T09:30"; anything shorter
    // has no day to give.
    if (texto.size() < 16)
        return {};
    const std::optional<QDateTime> f = leerFecha(texto);
    // The day is the local one: where the clock is an hour ahead of UTC, 23:30 UTC on the 14th
    // belongs to the 15th.
    return f ? f->toLocalTime().date() : QDate();
}

// Reads a month, a quarter or a single day. Unlike mesPedido it has no default: an empty text
// gives nullopt, not the current month.
std::optional<Periodo> periodoDeTexto(const QString& t)
{
    static const QRegularExpression mes(QStringLiteral(R"(^(\d{4})-(\d{2})$)"));
    static const QRegularExpression trimestre(QStringLiteral(R"(^(\d{4})-T([1-4])$)"));
    if (const auto m = mes.match(t); m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), 1);
        if (d.isValid())
            return Periodo{d, d.addMonths(1).addDays(-1)};
        return std::nullopt;
    }
    if (const auto m = trimestre.match(t); m.hasMatch()) {
        // The fourth quarter starts in month (4 - 1) * 3 + 1 = 10.
        const QDate d(m.captured(1).toInt(), (m.captured(2).toInt() - 1) * 3 + 1, 1);
        return Periodo{d, d.addMonths(3).addDays(-1)};
    }
    const QDate dia = diaDeFecha(t);
    if (!dia.isValid())
        return std::nullopt;
    // A single day is a period that starts and ends on it.
    return Periodo{dia, dia};
}

std::optional<Periodo> periodoNombrado(const QString& nombre, QDate hoy)
{
    // "hoy-6..hoy": from the first period's first day to the second's last.
    if (const qsizetype puntos = nombre.indexOf(QLatin1String("..")); puntos > 0) {
        // Each side is a period name of its own and is read by this same function, so "mes-1..hoy"
        // runs from the first of last month to today.
        const std::optional<Periodo> desde = periodoNombrado(nombre.left(puntos), hoy);
        const std::optional<Periodo> hasta = periodoNombrado(nombre.mid(puntos + 2), hoy);
        // A range that ends before it starts is refused, not turned round.
        if (!desde || !hasta || hasta->hasta < desde->desde)
            return std::nullopt;
        return Periodo{desde->desde, hasta->hasta};
    }
    static const QRegularExpression forma(QStringLiteral(R"(^(hoy|mes|trimestre|año)(?:-(\d+))?$)"));
    const auto m = forma.match(nombre);
    // A name that is not relative to today may still be a fixed period such as "2026-11" or
    // "2026-T3".
    if (!m.hasMatch())
        return periodoDeTexto(nombre);
    // Without a number the capture is empty and reads as 0, which is the current period.
    const int atras = m.captured(2).toInt();
    if (m.captured(1) == QLatin1String("hoy"))
        return Periodo{hoy.addDays(-atras), hoy.addDays(-atras)};
    const int meses = m.captured(1) == QLatin1String("mes") ? 1 : m.captured(1) == QLatin1String("trimestre") ? 3 : 12;
    // The whole-number division takes today's month back to the start of its block. In November a
    // quarter gives (11 - 1) / 3 * 3 + 1 = 10 and a year gives 1; "trimestre-1" then goes three
    // months back, to 1 July.
    const QDate desde = QDate(hoy.year(), (hoy.month() - 1) / meses * meses + 1, 1).addMonths(-atras * meses);
    return Periodo{desde, desde.addMonths(meses).addDays(-1)};
}

bool cumpleComparacion(const Json& valor, const QString& compara, const QString& otra, const Json& suyo)
{
    bool numero = false;
    // `otra` is either a number written out or something else, and in the second case the value to
    // compare with is `suyo`.
    const double fijo = otra.toDouble(&numero);
    const std::optional<double> a = json::numero(valor);
    const std::optional<double> b = numero ? std::optional<double>(fijo) : json::numero(suyo);
    // A missing or non-numeric side fails the comparison whichever operator is used, instead of
    // counting as zero.
    if (!a || !b)
        return false;
    if (compara == QLatin1String("<="))
        return *a <= *b;
    if (compara == QLatin1String(">="))
        return *a >= *b;
    if (compara == QLatin1String("<"))
        return *a < *b;
    if (compara == QLatin1String(">"))
        return *a > *b;
    // An operator other than the four above does not hold; equality is not among them.
    return false;
}

QString numerosJuntos(const QString& texto)
{
    // The digits on both sides are looked at but not consumed, so runs of single digits join too:
    // "1 2 3" becomes "123". Separators next to a letter stay, and a search for "12 34" turns into
    // the one word "1234".
    static const QRegularExpression separador(QStringLiteral("(?<=\\d)[ .\\-]+(?=\\d)"));
    return QString(texto).remove(separador);
}

bool contienePalabras(const QString& texto, const QString& busqueda)
{
    // A number reads the same in groups or run together: "622334455" finds "622 334 455" and back.
    const QString donde = sinAcentos(numerosJuntos(texto));
    // Each word has to appear somewhere in the text, in any order and also as part of a longer
    // word. A search without words matches everything.
    for (const QString& palabra : sinAcentos(numerosJuntos(busqueda)).split(u' ', Qt::SkipEmptyParts))
        if (!donde.contains(palabra))
            return false;
    return true;
}

std::optional<Json> respuestaConsultada(const Json& datos, const QString& ruta, const QString& consultaCruda, QDate hoy)
{
    using namespace consultadas;
    const Consulta q = valores(consultaCruda);
    // The filters go first: when they give an answer, the route's own builder below is not
    // reached.
    if (std::optional<Json> filtrada = respuestaFiltrada(datos, ruta, consultaCruda, q))
        return filtrada;
    if (ruta == QLatin1String("/equipo/horas"))
        return horasDeServicio(datos, q, hoy);
    if (ruta == QLatin1String("/equipo/precios"))
        return subidaDePrecios(datos, q, hoy);
    // Free slots are given the clock itself and not just the day, unlike the other builders here.
    if (ruta == QLatin1String("/reservas/huecos"))
        return huecosLibres(datos, q, reloj());
    if (ruta == QLatin1String("/equipo/rentabilidad"))
        return rentabilidad(datos, q, hoy);
    if (ruta == QLatin1String("/equipo/trimestre"))
        return trimestreGestoria(datos, q, hoy);
    if (ruta == QLatin1String("/negocio/equipo"))
        return equipoSemana(datos, q, hoy);
    if (ruta == QLatin1String("/negocio/agenda"))
        return agendaNegocio(datos, q, hoy);
    if (ruta == QLatin1String("/negocio/tickets"))
        return ticketsTrimestre(datos, q, hoy);
    if (ruta == QLatin1String("/equipo/agenda"))
        return agendaEquipo(datos, q, hoy);
    if (ruta == QLatin1String("/equipo/redes-clientes"))
        return redesClientes(datos, hoy);
    if (ruta == QLatin1String("/equipo/cuentas"))
        return cuentasMes(datos, q, hoy);
    if (ruta == QLatin1String("/ecosistema/consumo-ia"))
        return consumoIA(datos, q, hoy);
    // Services and projects carry a number in their path, so these routes are matched by pattern
    // after the fixed ones.
    static const QRegularExpression redes(QStringLiteral("^/servicios/\\d+/redes$"));
    if (redes.match(ruta).hasMatch())
        return calendarioRedes(datos, ruta, q, hoy);
    static const QRegularExpression codigo(QStringLiteral("^(/proyectos/\\d+/codigo/[^/]+)/(buscar|buscar-texto)$"));
    if (const auto m = codigo.match(ruta); m.hasMatch()) {
        // Without a branch this is empty, which matches the stored keys that name none.
        const QString rama = q.value(QStringLiteral("rama"));
        if (m.captured(2) == QLatin1String("buscar"))
            return archivosPorNombre(datos, m.captured(1), rama, q.value(QStringLiteral("q")));
        return textoEnArchivos(datos, m.captured(1), rama, q);
    }
    // Reached just by routes that no branch above has taken; a builder that returned nullopt does
    // not come here for a second try.
    return buscar(datos, ruta, consultaCruda, q);
}

std::optional<QByteArray> informeDelMes(const Json& datos, const QString& ruta, const QString& consulta, QDate hoy)
{
    using namespace consultadas;
    if (ruta == QLatin1String("/negocio/equipo/informe"))
        return registroJornada(datos, valores(consulta), hoy);
    // The same route as the page of accounts; "formato" decides which of the two answers.
    if (ruta == QLatin1String("/equipo/cuentas"))
        return horasColaborador(datos, valores(consulta), hoy);
    return std::nullopt;
}

std::optional<QByteArray> zipDelTrimestre(const Json& datos, const QString& ruta, QDate hoy)
{
    return consultadas::zipTrimestre(datos, ruta, hoy);
}

QHash<QString, qint64> minutosDelRegistro(const Json& datos, QDate hoy)
{
    using namespace consultadas;
    QHash<QString, qint64> r;
    // Asks for the very report that the download gives, so the minutes come from the same moved
    // rows and stop at today.
    const Consulta q{{QStringLiteral("formato"), QStringLiteral("csv")}, {QStringLiteral("mes"), hoy.toString(QStringLiteral("yyyy-MM"))}};
    const std::optional<QByteArray> csv = registroJornada(datos, q, hoy);
    if (!csv)
        return r;
    for (const QByteArray& linea : csv->split('\n')) {
        const QList<QByteArray> campos = linea.trimmed().split(';');
        // The heading has no date in its second column and is skipped here, as is the empty piece
        // after the last line break.
        if (campos.size() < 5 || !QDate::fromString(QString::fromUtf8(campos[1]), QStringLiteral("dd/MM/yyyy")).isValid())
            continue;
        bool vale = false;
        const double horas = QString::fromUtf8(campos[4]).replace(u',', u'.').toDouble(&vale);
        // The first column is the key, so a person's days add up in one entry, which starts at
        // zero the first time.
        if (vale)
            r[QString::fromUtf8(campos[0])] += std::llround(horas * 60);
    }
    return r;
}

} // namespace demo
