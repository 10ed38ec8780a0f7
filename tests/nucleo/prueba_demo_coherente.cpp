// The demonstration agrees with itself: where two pages show the same thing (a meeting, a site's visits,
// what was paid, the business's name), their answers in the data set say the same. Each case reads both
// answers as the demonstration's server gives them (dates moved to today) and compares them.
#include <QtTest>

#include <cmath>

#include <QLocale>

#include <QFile>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QUrl>

#include <ctime>
#include <set>

#include "conjuntos_demo.h"
#include "demo/demo.h"
#include "demo/periodos.h"
#include "fechas.h"
#include "formato.h"
#include "pantallas/marketing/redes_cliente.h"
#include "pantallas/marketing/redes_mas.h"
#include "reloj.h"
#include "widgets/resaltado.h"
#include "soporte.h"

namespace {

// The answer to GET `ruta` ("/inicio", "/contactos?estado=nuevo") as the app receives it.
Json pedirCoherente(const ServidorDemo& s, const QString& ruta)
{
    return json::leer(s.responder("GET", QUrl(QStringLiteral("http://demo/api/panel/v1") + ruta)).cuerpo);
}

// A list of an answer, kept: a loop over the list of a temporary answer would outlive it.
Json listaCoherente(const Json& m, std::string_view clave) { return json::lista(m, clave); }

// Whether the data set holds that exact key, not an answer borrowed from another query.
bool tieneClave(const ServidorDemo& s, const QString& ruta) { return s.datos().contains(json::s(ruta)); }

QString horaLocal(const QString& inicio)
{
    const std::optional<QDateTime> f = leerFecha(inicio);
    return f ? f->toLocalTime().toString(QStringLiteral("HH:mm")) : QString();
}

QDate diaLocal(const QString& inicio)
{
    const std::optional<QDateTime> f = leerFecha(inicio);
    return f ? f->toLocalTime().date() : QDate();
}

// Every text of an answer, keys left out.
void textos(const Json& j, QStringList& r)
{
    if (j.is_string())
        r << json::q(j.get<std::string>());
    else if (j.is_object() || j.is_array())
        for (const auto& [clave, valor] : j.items())
            textos(valor, r);
}

// The paid amounts of a service's payments.
QList<double> pagados(const Json& pagos)
{
    QList<double> r;
    for (const Json& p : pagos)
        if (json::texto(p, "estado") == QLatin1String("pagado"))
            r << json::numero(p, "importe").value_or(0);
    return r;
}

double suma(const QList<double>& l)
{
    double t = 0;
    for (double v : l)
        t += v;
    return t;
}

// Every service id a data set answers for.
QList<qint64> servicios(const ServidorDemo& s)
{
    static const QRegularExpression forma(QStringLiteral("^/servicios/(\\d+)$"));
    QList<qint64> r;
    for (const auto& [clave, valor] : s.datos().items())
        if (const auto m = forma.match(json::q(clave)); m.hasMatch())
            r << m.captured(1).toLongLong();
    return r;
}

Json servicio(const ServidorDemo& s, qint64 id)
{
    return json::mapa(pedirCoherente(s, QStringLiteral("/servicios/%1").arg(id)), "servicio");
}

// The entry of a list whose `id` is this one; null when none is.
Json conId(const Json& lista, qint64 id)
{
    for (const Json& e : lista)
        if (json::entero(e, "id") == id)
            return e;
    return nullptr;
}

// What a list of payments says was collected (paid, less what was refunded) and is still owed (asked
// for and not paid, a charge the bank refused included; a planned one is not asked for yet).
struct Cuentas {
    double cobrado = 0;
    double pendiente = 0;
};

Cuentas cuentasDe(const Json& pagos, const QString& cliente = {})
{
    Cuentas r;
    for (const Json& p : pagos) {
        if (!cliente.isEmpty() && json::texto(p, "cliente") != cliente)
            continue;
        const QString estado = json::texto(p, "estado");
        const double importe = json::numero(p, "importe").value_or(0);
        if (estado == QLatin1String("pagado"))
            r.cobrado += importe - json::numero(p, "reembolsado").value_or(0);
        else if ((estado == QLatin1String("pendiente") || estado == QLatin1String("fallido")) && !json::verdad(p, "previsto"))
            r.pendiente += importe;
    }
    return r;
}

} // namespace

namespace {

// The week's heading of a day, as the server words it: "Martes 15".
QString cabeceraDia(const QDate& d)
{
    QString r = QLocale(QLocale::Spanish, QLocale::Spain).dayName(d.dayOfWeek());
    r[0] = r[0].toUpper();
    return r + QLatin1Char(' ') + QString::number(d.day());
}

// The day near today that a week's heading names.
QDate diaDeCabecera(const QString& nombre)
{
    const QDate hoy = reloj().date();
    for (int k = -21; k <= 21; ++k)
        if (cabeceraDia(hoy.addDays(k)) == nombre)
            return hoy.addDays(k);
    return {};
}

} // namespace

namespace {

// The whole days from a day of the data set to today, on the local calendar.
qint64 diasHastaHoy(const QString& fecha) { return diaLocal(fecha).daysTo(reloj().date()); }

// The amount a text names as the server writes it: "Clínica Dental Sonríe · 1.450 €" gives 1450.
std::optional<double> importeNombrado(const QString& texto)
{
    static const QRegularExpression forma(QStringLiteral(R"((\d{1,3}(?:\.\d{3})*(?:,\d+)?) €)"));
    const auto m = forma.match(texto);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

// The charges the team's day page lists, from all its blocks.
QList<Json> cobrosDelDia(const ServidorDemo& s)
{
    QList<Json> r;
    for (const Json& b : listaCoherente(pedirCoherente(s, QStringLiteral("/equipo/dia")), "bloques"))
        for (const Json& i : json::lista(b, "items"))
            if (json::texto(i, "tipo") == QLatin1String("cobro"))
                r << i;
    return r;
}

// How many days ago a text says something happened ("Vencido hace 9 días", "lleva un día sin respuesta",
// "desde esta mañana"); none when it gives no time gone by.
std::optional<qint64> diasNombrados(const QString& texto)
{
    static const QRegularExpression varios(QStringLiteral(R"(\b(?:hace|lleva) (\d+) días\b)"), QRegularExpression::CaseInsensitiveOption);
    static const QList<QPair<QRegularExpression, qint64>> fijos{
        {QRegularExpression(QStringLiteral(R"(\b(?:hace|lleva) un día\b|\bdesde ayer\b)"), QRegularExpression::CaseInsensitiveOption), 1},
        {QRegularExpression(QStringLiteral(R"(\bdesde esta (?:mañana|tarde)\b)"), QRegularExpression::CaseInsensitiveOption), 0},
    };
    if (const auto m = varios.match(texto); m.hasMatch())
        return m.captured(1).toLongLong();
    for (const auto& [forma, dias] : fijos)
        if (forma.match(texto).hasMatch())
            return dias;
    return std::nullopt;
}

// The days a month of the forecast holds, from its label: a month by its name ("Diciembre 2026"), or a span
// of days from today ("Próximos 30 días", "De 30 a 60 días"). Invalid days when the label is neither.
QPair<QDate, QDate> diasDelMes(const QString& nombre, const QDate& hoy)
{
    static const QRegularExpression proximos(QStringLiteral(R"(^Próximos (\d+) días$)"));
    static const QRegularExpression tramo(QStringLiteral(R"(^De (\d+) a (\d+) días$)"));
    static const QRegularExpression mes(QStringLiteral(R"(^(\p{L}+) (\d{4})$)"));
    if (const auto m = proximos.match(nombre); m.hasMatch())
        return {hoy, hoy.addDays(m.captured(1).toInt() - 1)};
    if (const auto m = tramo.match(nombre); m.hasMatch())
        return {hoy.addDays(m.captured(1).toInt()), hoy.addDays(m.captured(2).toInt() - 1)};
    if (const auto m = mes.match(nombre); m.hasMatch()) {
        const QLocale es(QLocale::Spanish, QLocale::Spain);
        for (int n = 1; n <= 12; ++n)
            if (es.standaloneMonthName(n).compare(m.captured(1), Qt::CaseInsensitive) == 0) {
                const QDate primero(m.captured(2).toInt(), n, 1);
                return {primero, primero.addMonths(1).addDays(-1)};
            }
    }
    return {};
}

} // namespace

namespace {

// The facts a data set states once: those both sets share and its own, as written (marks unresolved).
Json hechosDe(const QString& conjunto)
{
    Json hechos = Json::object();
    for (const QString& ruta : {QStringLiteral(":/assets/demo/hechos.json"), QStringLiteral(":/assets/demo/%1/hechos.json").arg(conjunto)}) {
        QFile f(ruta);
        if (f.open(QIODevice::ReadOnly))
            hechos.merge_patch(json::leer(f.readAll()));
    }
    return hechos;
}

// Every object of an answer, with the key of the list or map that holds it.
void cadaObjeto(const Json& j, const std::string& clave, const std::function<void(const Json&, const std::string&)>& f)
{
    if (j.is_object()) {
        f(j, clave);
        for (const auto& [k, v] : j.items())
            cadaObjeto(v, k, f);
    } else if (j.is_array()) {
        for (const Json& v : j)
            cadaObjeto(v, clave, f);
    }
}

// A phone number's digits, without the country's prefix.
QString cifrasTelefono(QString t)
{
    t.remove(QRegularExpression(QStringLiteral("[^0-9+]")));
    if (t.startsWith(QLatin1String("+34")))
        t = t.mid(3);
    return t;
}

// Whether an object names the bakery by one of its own texts.
bool nombraPanaderia(const Json& o)
{
    for (const auto& [k, v] : o.items())
        if ((v.is_string() && json::q(v.get<std::string>()) == QStringLiteral("Panadería La Espiga"))
            || (k == "cuenta" && v.is_object() && nombraPanaderia(v)))
            return true;
    return false;
}

// The minutes of a day's clock ("09:30").
int minutosDe(const QString& hora) { return QTime::fromString(hora, QStringLiteral("HH:mm")).msecsSinceStartOfDay() / 60000; }

} // namespace

class PruebaDemoCoherente : public QObject {
    Q_OBJECT
    std::optional<ServidorDemo> cliente;
    std::optional<ServidorDemo> jefe;

    const ServidorDemo& conjunto(const QString& nombre) const { return nombre == QLatin1String("jefe") ? *jefe : *cliente; }

    static void filasConjuntos()
    {
        QTest::addColumn<QString>("conjunto");
        QTest::newRow("cliente") << QStringLiteral("cliente");
        QTest::newRow("jefe") << QStringLiteral("jefe");
    }

private Q_SLOTS:
    void init() { SALTAR_SI_FUNCION_AJENA(); }

    void initTestCase()
    {
        QCOMPARE(pruebas::cargarConjuntos(cliente, jefe), QString());
    }

    // The client's home names its next meeting: Reuniones lists it at the same time, with the same topic.
    void reunionDeInicioEnReuniones()
    {
        const Json cita = json::mapa(pedirCoherente(*cliente, QStringLiteral("/inicio")), "cita");
        QVERIFY(cita.is_object());
        const Json citas = json::lista(pedirCoherente(*cliente, QStringLiteral("/citas")), "citas");
        const Json* misma = nullptr;
        for (const Json& c : citas)
            if (json::entero(c, "id") == json::entero(cita, "id"))
                misma = &c;
        QVERIFY2(misma, "the home's meeting is not among the meetings");
        QCOMPARE(json::texto(*misma, "inicio"), json::texto(cita, "inicio"));
        QCOMPARE(json::texto(*misma, "tema"), json::texto(cita, "tema"));
        // The notice that confirmed it names the same day and hour, whatever day it is read.
        const QDate dia = diaLocal(json::texto(cita, "inicio"));
        const QString cuando = QLocale(QLocale::Spanish, QLocale::Spain).dayName(dia.dayOfWeek()) + QLatin1Char(' ') + QString::number(dia.day());
        int avisos = 0;
        for (const Json& a : listaCoherente(pedirCoherente(*cliente, QStringLiteral("/avisos")), "avisos"))
            if (json::entero(json::mapa(a, "datos"), "cita") == json::entero(cita, "id")) {
                ++avisos;
                QVERIFY2(json::texto(a, "texto").contains(horaLocal(json::texto(cita, "inicio"))), qPrintable(json::texto(a, "texto")));
                QVERIFY2(json::texto(a, "texto").contains(cuando), qPrintable(json::texto(a, "texto") + QStringLiteral(" / ") + cuando));
            }
        QVERIFY(avisos > 0);
    }

    // Each meeting of the team's day ("17:00 · Gimnasio Forma") is today at that hour in Reuniones and in the week.
    void reunionesDeHoyEnReunionesYSemana()
    {
        const Json dia = pedirCoherente(*jefe, QStringLiteral("/equipo/dia"));
        const Json citas = json::lista(pedirCoherente(*jefe, QStringLiteral("/citas")), "citas");
        const Json semana = pedirCoherente(*jefe, QStringLiteral("/equipo/agenda"));
        const QDate hoy = reloj().date();
        int vistas = 0;
        for (const Json& b : json::lista(dia, "bloques"))
            for (const Json& i : json::lista(b, "items")) {
                if (json::texto(i, "tipo") != QLatin1String("cita"))
                    continue;
                ++vistas;
                const QString titulo = json::texto(i, "titulo");
                const QString hora = titulo.section(QStringLiteral(" · "), 0, 0);
                const QString quien = titulo.section(QStringLiteral(" · "), 1);
                bool enReuniones = false;
                for (const Json& c : citas)
                    enReuniones |= json::texto(c, "cliente") == quien && diaLocal(json::texto(c, "inicio")) == hoy
                        && horaLocal(json::texto(c, "inicio")) == hora;
                QVERIFY2(enReuniones, qPrintable(titulo));
                bool enSemana = false;
                for (const Json& d : json::lista(semana, "dias"))
                    if (json::texto(d, "nombre") == cabeceraDia(hoy))
                        for (const Json& e : json::lista(d, "items"))
                            enSemana |= json::texto(e, "tipo") == QLatin1String("cita") && json::texto(e, "hora") == hora
                                && json::texto(e, "titulo").contains(quien);
                QVERIFY2(enSemana, qPrintable(titulo));
            }
        QVERIFY(vistas > 0);
    }

    // A meeting of Reuniones that falls in the shown week is in the week, on its day and at its hour.
    void reunionesEnLaSemana()
    {
        const Json citas = json::lista(pedirCoherente(*jefe, QStringLiteral("/citas")), "citas");
        const Json semana = pedirCoherente(*jefe, QStringLiteral("/equipo/agenda"));
        const Json& dias = json::lista(semana, "dias");
        QVERIFY(!dias.empty());
        const QDate desde = diaDeCabecera(json::texto(dias.front(), "nombre"));
        const QDate hasta = diaDeCabecera(json::texto(dias.back(), "nombre"));
        QVERIFY(desde.isValid() && hasta.isValid());
        int items = 0;
        for (const Json& d : dias)
            items += static_cast<int>(json::lista(d, "items").size());
        QCOMPARE(json::entero(semana, "total").value_or(-1), items);
        for (const Json& c : citas) {
            const QDate dia = diaLocal(json::texto(c, "inicio"));
            if (json::texto(c, "estado") == QLatin1String("cancelada") || dia < desde || dia > hasta)
                continue;
            bool esta = false;
            for (const Json& d : dias)
                if (json::texto(d, "nombre") == cabeceraDia(dia))
                    for (const Json& e : json::lista(d, "items"))
                        esta |= json::texto(e, "tipo") == QLatin1String("cita") && json::texto(e, "hora") == horaLocal(json::texto(c, "inicio"));
            QVERIFY2(esta, qPrintable(json::texto(c, "tema")));
        }
    }

    // A site's visits are the same figures on the home page, the business hub and its service's Web tab.
    void visitasDeCadaWeb()
    {
        const Json inicio = pedirCoherente(*cliente, QStringLiteral("/inicio"));
        const Json negocio = pedirCoherente(*cliente, QStringLiteral("/negocio"));
        const Json& webs = json::lista(json::mapa(inicio, "negocio"), "webs");
        QVERIFY(!webs.empty());
        for (const Json& w : webs) {
            const QString dominio = json::texto(w, "dominio");
            for (const Json& n : json::lista(negocio, "webs"))
                if (json::texto(n, "dominio") == dominio)
                    QVERIFY2(json::en(n, "numeros") == json::en(w, "numeros"), qPrintable(dominio));
            const Json web = json::mapa(servicio(*cliente, json::entero(w, "servicio_id").value_or(0)), "web");
            QVERIFY2(web.is_object(), qPrintable(dominio));
            QCOMPARE(json::texto(web, "dominio"), dominio);
            QCOMPARE(json::texto(web, "estado"), json::texto(w, "estado"));
            QVERIFY2(json::en(web, "numeros") == json::en(w, "numeros"), qPrintable(dominio));
        }
    }

    // What a service says was paid: its project's total is the sum of the project's paid rows and no less
    // than its plan's; each paid instalment of the plan is among the service's payments; and a payment
    // that the payments page also lists has the same amount and state there.
    void pagosDeCadaServicio_data() { filasConjuntos(); }
    void pagosDeCadaServicio()
    {
        QFETCH(QString, conjunto);
        const ServidorDemo& s = this->conjunto(conjunto);
        QHash<qint64, Json> deLaLista;
        for (const Json& p : listaCoherente(pedirCoherente(s, QStringLiteral("/pagos")), "pagos"))
            if (const auto id = json::entero(p, "id"))
                deLaLista.insert(*id, p);
        for (qint64 id : servicios(s)) {
            const Json r = servicio(s, id);
            const QString nombre = conjunto + QLatin1Char(' ') + QString::number(id);
            const QList<double> pagos = pagados(json::lista(r, "pagos"));
            const Json& plan = json::mapa(r, "plan_pagos");
            const QList<double> plazos = pagados(json::lista(plan, "lineas"));
            QCOMPARE(json::numero(plan, "pagado").value_or(0), suma(plazos));
            for (double v : plazos)
                QVERIFY2(pagos.contains(v), qPrintable(nombre + QStringLiteral(": a paid instalment of %1 is not among the payments").arg(v)));
            if (const Json& proyecto = json::mapa(r, "proyecto"); !proyecto.empty()) {
                const double total = json::numero(proyecto, "total_pagado").value_or(0);
                QCOMPARE(total, suma(pagados(json::lista(proyecto, "pagos"))));
                QVERIFY2(total >= suma(plazos), qPrintable(nombre));
            }
            for (const Json& p : json::lista(r, "pagos")) {
                const auto enLista = deLaLista.constFind(json::entero(p, "id").value_or(-1));
                if (enLista == deLaLista.constEnd())
                    continue;
                QCOMPARE(json::numero(p, "importe"), json::numero(*enLista, "importe"));
                QCOMPARE(json::texto(p, "estado"), json::texto(*enLista, "estado"));
            }
        }
    }

    // The team's home shows what each project has charged and has pending; its Resumen lists the same.
    void proyectosDeInicio()
    {
        for (const Json& p : listaCoherente(pedirCoherente(*jefe, QStringLiteral("/inicio")), "proyectos")) {
            const std::optional<qint64> id = json::entero(p, "servicio_id");
            if (!id)
                continue;
            const Json r = servicio(*jefe, *id);
            const QString nombre = json::texto(p, "titulo");
            // More than a title and a link: the phases and the project.
            QVERIFY2(!json::lista(r, "fases").empty(), qPrintable(nombre));
            const Json& proyecto = json::mapa(r, "proyecto");
            QVERIFY2(proyecto.is_object(), qPrintable(nombre));
            for (const Json& otro : json::lista(proyecto, "servicios")) {
                const Json suyo = servicio(*jefe, json::entero(otro, "id").value_or(0));
                QVERIFY2(suyo.is_object() && json::texto(suyo, "cliente") == json::texto(r, "cliente"),
                         qPrintable(nombre + QStringLiteral(": ") + json::texto(otro, "nombre")));
            }
        }
    }

    // A web that the home or the day page shows as down opens a service page that says so.
    void webCaidaEnSuServicio_data()
    {
        QTest::addColumn<QString>("conjunto");
        QTest::addColumn<qint64>("id");
        for (const Json& w : listaCoherente(json::mapa(pedirCoherente(*cliente, QStringLiteral("/inicio")), "negocio"), "webs"))
            if (json::texto(w, "estado") == QLatin1String("mal"))
                QTest::addRow("cliente %s", qPrintable(json::texto(w, "dominio"))) << QStringLiteral("cliente") << *json::entero(w, "servicio_id");
        for (const Json& b : listaCoherente(pedirCoherente(*jefe, QStringLiteral("/equipo/dia")), "bloques"))
            if (json::texto(b, "titulo") == QStringLiteral("Webs caídas"))
                for (const Json& i : json::lista(b, "items"))
                    QTest::addRow("jefe %s", qPrintable(json::texto(i, "titulo"))) << QStringLiteral("jefe") << *json::entero(i, "id");
        for (const Json& a : listaCoherente(pedirCoherente(*jefe, QStringLiteral("/avisos")), "avisos"))
            if (json::texto(a, "tipo") == QLatin1String("web"))
                QTest::addRow("jefe aviso %s", qPrintable(json::texto(a, "titulo")))
                    << QStringLiteral("jefe") << *json::entero(json::mapa(a, "datos"), "servicio");
    }
    void webCaidaEnSuServicio()
    {
        QFETCH(QString, conjunto);
        QFETCH(qint64, id);
        const ServidorDemo& s = this->conjunto(conjunto);
        const Json r = servicio(s, id);
        // The summary's chip, the Web tab's card and the state page all tell it.
        QCOMPARE(json::texto(r, "estado"), QStringLiteral("mal"));
        QCOMPARE(json::texto(json::mapa(r, "web"), "estado"), QStringLiteral("mal"));
        QVERIFY(json::verdad(json::mapa(r, "estado_web"), "aplica"));
        const Json estado = pedirCoherente(s, QStringLiteral("/servicios/%1/estado").arg(id));
        QCOMPARE(json::texto(json::mapa(estado, "monitor"), "estado"), QStringLiteral("mal"));
    }

    // An entry of the queue is overdue exactly when its time has gone by, at whatever hour the set is read;
    // its meeting is one of the meetings the team lists.
    void colaAlReloj()
    {
        const QDateTime antes = reloj();
        const Json r = pedirCoherente(*jefe, QStringLiteral("/equipo/cola"));
        const QDateTime despues = reloj();
        const Json reuniones = pedirCoherente(*jefe, QStringLiteral("/citas"));
        QStringList citas;
        for (const Json& c : json::lista(reuniones, "citas"))
            citas << json::texto(c, "inicio");
        QVERIFY(!json::lista(r, "items").empty());
        for (const Json& item : json::lista(r, "items")) {
            const std::optional<QDateTime> vence = leerFecha(json::texto(item, "vence"));
            QVERIFY2(vence, qPrintable(json::texto(item, "titulo")));
            if (*vence < antes)
                QVERIFY2(json::verdad(item, "atrasado"), qPrintable(json::texto(item, "titulo")));
            if (*vence > despues)
                QVERIFY2(json::esFalso(item, "atrasado"), qPrintable(json::texto(item, "titulo")));
            if (json::texto(item, "tipo") == QLatin1String("reunion"))
                QVERIFY2(citas.contains(json::texto(item, "vence")), qPrintable(json::texto(item, "titulo")));
        }
    }

    // A proposal waiting for the client's yes carries its amount, and every place that tells of it reads
    // that amount: the notices that point at its request in either set, the forecast's budgets that the
    // team may still win, and the team's inbox, where it waits among the budgets.
    void propuestasPendientes()
    {
        static const QRegularExpression deUnaPeticion(QStringLiteral("^/peticiones/(\\d+)$"));
        const Json prevision = pedirCoherente(*jefe, QStringLiteral("/equipo/prevision"));
        const Json bandeja = pedirCoherente(*jefe, QStringLiteral("/equipo/bandeja?refrescar=1"));
        const auto dice = [](const Json& j, const char* clave, double importe) {
            return json::texto(j, clave).replace(QChar(0x00A0), u' ').contains(euros(importe).replace(QChar(0x00A0), u' '));
        };
        int pendientes = 0;
        for (const auto& [clave, guardada] : jefe->datos().items()) {
            const QRegularExpressionMatch m = deUnaPeticion.match(json::q(clave));
            if (!m.hasMatch())
                continue;
            const Json p = json::mapa(pedirCoherente(*jefe, json::q(clave)), "peticion");
            const Json& propuesta = json::mapa(p, "propuesta");
            if (!json::verdad(propuesta, "pendiente"))
                continue;
            ++pendientes;
            const qint64 id = m.captured(1).toLongLong();
            const QString titulo = json::texto(p, "titulo");
            const std::optional<double> importe = json::numero(propuesta, "importe");
            QVERIFY2(importe, qPrintable(titulo + QStringLiteral(": la propuesta no dice cuánto es")));
            bool enPrevision = false;
            for (const Json& b : listaCoherente(json::mapa(prevision, "posibles"), "presupuestos"))
                enPrevision |= json::entero(b, "servicio_id") == json::entero(p, "servicio_id") && json::numero(b, "total") == importe;
            QVERIFY2(enPrevision, qPrintable(titulo + QStringLiteral(": falta en «Si aceptan»")));
            bool enBandeja = false;
            for (const Json& i : listaCoherente(bandeja, "items"))
                enBandeja |= json::texto(i, "origen") == QLatin1String("presupuesto") && json::entero(i, "id") == id && dice(i, "texto", *importe);
            QVERIFY2(enBandeja, qPrintable(titulo + QStringLiteral(": falta en la Bandeja")));
            for (const ServidorDemo* s : {&*cliente, &*jefe})
                for (const Json& a : listaCoherente(pedirCoherente(*s, QStringLiteral("/avisos")), "avisos"))
                    if (json::texto(a, "tipo") == QLatin1String("presupuestos") && json::entero(json::mapa(a, "datos"), "peticion") == id)
                        QVERIFY2(dice(a, "texto", *importe), qPrintable(json::texto(a, "texto")));
        }
        QVERIFY(pendientes > 0);
    }

    // An outage still going has lasted from its start until the clock the answer is read on, and the web's
    // minutes down, its share of the 30 days and its service agreement's share follow it.
    void caidaAlReloj_data()
    {
        QTest::addColumn<QString>("conjunto");
        QTest::addColumn<int>("id");
        QTest::newRow("el bar") << QStringLiteral("jefe") << 131;
        QTest::newRow("el gimnasio") << QStringLiteral("jefe") << 9;
        QTest::newRow("los encargos de la panadería") << QStringLiteral("cliente") << 102;
        QTest::newRow("la web de la panadería, sin caída en curso") << QStringLiteral("cliente") << 101;
    }
    void caidaAlReloj()
    {
        QFETCH(QString, conjunto);
        QFETCH(int, id);
        const QDateTime antes = reloj();
        const Json r = pedirCoherente(this->conjunto(conjunto), QStringLiteral("/servicios/%1/estado").arg(id));
        const QDateTime despues = reloj();
        const Json& monitor = json::mapa(r, "monitor");
        double caida = 0;
        for (const Json& i : json::lista(monitor, "incidencias")) {
            const double minutos = json::numero(i, "minutos").value_or(-1);
            caida += minutos;
            if (json::en(i, "fin").is_string())
                continue;
            const std::optional<QDateTime> inicio = leerFecha(json::texto(i, "inicio"));
            QVERIFY(inicio);
            QVERIFY2(minutos >= std::max<qint64>(0, inicio->secsTo(antes) / 60) && minutos <= std::max<qint64>(0, inicio->secsTo(despues) / 60),
                     qPrintable(QStringLiteral("%1 min desde %2").arg(minutos).arg(json::texto(i, "inicio"))));
        }
        QCOMPARE(json::numero(monitor, "minutos_caida").value_or(-1), caida);
        const double funciono = json::numero(monitor, "disponibilidad").value_or(-1);
        QVERIFY2(std::fabs(funciono - (100 - caida * 100 / 43200)) < 0.005, qPrintable(QString::number(funciono)));
        if (const std::optional<double> acuerdo = json::numero(json::mapa(r, "sla"), "disponibilidad"))
            QCOMPARE(*acuerdo, funciono);
    }

    // The running timer counts into today's hours, and today's entries do not overlap, whatever the hour
    // the page is read at: before the hour the data start it at, it has still run what they give it.
    void horasDeHoy_data()
    {
        QTest::addColumn<QTime>("hora");
        // When the set is first read that morning, if not at the start of the run: the morning up to the
        // hour it was written at is squeezed into the time before that reading.
        QTest::addColumn<QTime>("leida");
        QTest::newRow("ahora") << QTime() << QTime();
        QTest::newRow("pasada la medianoche") << QTime(0, 20) << QTime();
        QTest::newRow("de madrugada") << QTime(5, 0) << QTime();
        QTest::newRow("por la tarde") << QTime(17, 30) << QTime();
        // The squeeze puts an entry finished before the running one started after the running one's start.
        QTest::newRow("de madrugada, leída a las 06:40") << QTime(5, 0) << QTime(6, 40);
        QTest::newRow("pasada la medianoche, leída entonces") << QTime(0, 20) << QTime(0, 20);
    }
    void horasDeHoy()
    {
        QFETCH(QTime, hora);
        QFETCH(QTime, leida);
        const QDate dia = reloj().date();
        std::optional<ServidorDemo> propio;
        if (leida.isValid()) {
            // A reading later in the morning first, so that the clock set back to `leida` reads the set again.
            for (const QTime t : {QTime(10, 29), leida}) {
                ponerReloj([dia, t] { return QDateTime(dia, t); });
                propio = terminar(ServidorDemo::cargar(QStringLiteral("jefe"))).valor;
            }
            QVERIFY(propio);
        }
        if (hora.isValid())
            ponerReloj([dia, hora] { return QDateTime(dia, hora); });
        const auto alFinal = qScopeGuard([] { ponerReloj({}); });
        const ServidorDemo& s = propio ? *propio : *jefe;
        const Json r = pedirCoherente(s, QStringLiteral("/equipo/horas"));
        const QDate hoy = reloj().date();
        const QDateTime ahora = reloj();
        // The months Gastos keeps (the answer it is served from: the page gets one month of them).
        double meses = 0;
        for (const Json& m : json::lista(json::en(s.datos(), "/equipo/rentabilidad"), "meses"))
            meses += json::numero(m, "minutos").value_or(0);
        QVERIFY(meses > 0);
        QVERIFY2(json::numero(r, "minutos_total").value_or(-1) >= meses,
                 qPrintable(QStringLiteral("%1 en total, %2 en los meses").arg(json::numero(r, "minutos_total").value_or(-1)).arg(meses)));
        for (const Json& h : json::lista(r, "horas"))
            if (json::verdad(h, "en_marcha")) {
                const std::optional<QDateTime> inicio = leerFecha(json::texto(h, "inicio"));
                QVERIFY(inicio && *inicio <= ahora);
                QCOMPARE(json::entero(h, "minutos").value_or(-1), inicio->secsTo(ahora) / 60);
            }
        qint64 deHoy = 0;
        // Just after midnight the running entry may have begun yesterday, and with it what came before.
        bool corriaAyer = false;
        QList<QPair<QDateTime, QDateTime>> tramos;
        for (const Json& h : json::lista(r, "horas")) {
            const std::optional<QDateTime> inicio = leerFecha(json::texto(h, "inicio"));
            QVERIFY(inicio);
            const qint64 minutos = json::entero(h, "minutos").value_or(0);
            // What was logged has ended by now.
            QVERIFY2(inicio->addSecs(minutos * 60) <= ahora, qPrintable(json::texto(h, "inicio")));
            corriaAyer |= json::verdad(h, "en_marcha") && inicio->toLocalTime().date() < hoy;
            if (inicio->toLocalTime().date() != hoy)
                continue;
            deHoy += minutos;
            const QPair<QDateTime, QDateTime> tramo{*inicio, inicio->addSecs(minutos * 60)};
            for (const auto& otro : tramos)
                QVERIFY2(tramo.second <= otro.first || otro.second <= tramo.first, qPrintable(json::texto(h, "servicio")));
            tramos << tramo;
        }
        QVERIFY(!tramos.isEmpty() || corriaAyer);
        QCOMPARE(json::entero(r, "minutos_hoy").value_or(-1), deHoy);
    }

    // The bakery has one name, one site and one address slug wherever the client's data set names it.
    void nombreDelNegocio()
    {
        const QString conjunto = QStringLiteral("cliente");
        static const QRegularExpression otraPanaderia(QStringLiteral(R"(Panader[ií]a (?!La Espiga)\p{Lu}\w*)"));
        static const QRegularExpression otraWeb(QStringLiteral(R"(panaderia(?!laespiga)[a-z]*\.es|panaderia-(?!la-espiga)[a-z]+)"));
        QStringList todos;
        textos(this->conjunto(conjunto).datos(), todos);
        for (const QString& t : std::as_const(todos)) {
            QVERIFY2(!otraPanaderia.match(t).hasMatch(), qPrintable(t));
            QVERIFY2(!otraWeb.match(t).hasMatch(), qPrintable(t));
        }
    }

    // Texts that stand beside a date the data set moves name no fixed day of their own; an agenda entry
    // that lasts the whole day names no time of day; a published web has every phase done.
    void textosJuntoAFechas_data() { filasConjuntos(); }
    void textosJuntoAFechas()
    {
        QFETCH(QString, conjunto);
        const ServidorDemo& s = this->conjunto(conjunto);
        static const QRegularExpression diaFijo(QStringLiteral(R"(\bpara el \d{1,2}\b)"));
        for (const QString& ruta : {QStringLiteral("/contactos"), QStringLiteral("/negocio/bandeja"), QStringLiteral("/equipo/bandeja?refrescar=1")}) {
            QStringList t;
            textos(pedirCoherente(s, ruta), t);
            for (const QString& x : std::as_const(t))
                QVERIFY2(!diaFijo.match(x).hasMatch(), qPrintable(ruta + QStringLiteral(": ") + x));
        }
        static const QRegularExpression hora(QStringLiteral(R"(mañana|tarde|noche|\d{1,2}:\d{2})"), QRegularExpression::CaseInsensitiveOption);
        for (const Json& e : listaCoherente(pedirCoherente(s, QStringLiteral("/negocio/agenda")), "items"))
            if (json::verdad(e, "todo_el_dia"))
                QVERIFY2(!hora.match(json::texto(e, "texto")).hasMatch(), qPrintable(json::texto(e, "titulo")));
        for (qint64 id : servicios(s)) {
            const Json r = servicio(s, id);
            if (json::texto(json::mapa(r, "proyecto"), "entregado").isEmpty())
                continue;
            for (const Json& f : json::lista(r, "fases"))
                QVERIFY2(json::texto(f, "estado") == QLatin1String("completed"), qPrintable(QString::number(id) + QLatin1Char(' ') + json::texto(f, "nombre")));
        }
    }

    // A file of the code workspace names the colouring its text takes: a language the viewer colours,
    // or "texto" for none.
    void lenguajeDeCadaArchivo_data() { filasConjuntos(); }
    void lenguajeDeCadaArchivo()
    {
        QFETCH(QString, conjunto);
        int vistos = 0;
        cadaObjeto(this->conjunto(conjunto).datos(), {}, [&](const Json& o, const std::string&) {
            const QString lenguaje = json::texto(o, "lenguaje");
            const QString contenido = json::texto(o, "contenido");
            if (lenguaje.isEmpty() || lenguaje == QLatin1String("texto") || contenido.isEmpty())
                return;
            ++vistos;
            bool coloreado = false;
            for (const Segmento& g : resaltar(contenido, lenguaje))
                coloreado = coloreado || g.papel.has_value();
            QVERIFY2(coloreado, qPrintable(lenguaje + QStringLiteral(": ") + contenido.left(40)));
        });
        QVERIFY(vistos > 0);
    }

    // A nearby business is listed under the trade its name says.
    void oficioDeCadaNegocioCercano()
    {
        const QList<QPair<QString, QString>> oficios{
            {QStringLiteral("Dental"), QStringLiteral("Clínica dental")}, {QStringLiteral("Gimnàs"), QStringLiteral("Gimnasio")},
            {QStringLiteral("Flors"), QStringLiteral("Floristería")},      {QStringLiteral("Cafè"), QStringLiteral("Cafetería")},
            {QStringLiteral("Òptica"), QStringLiteral("Óptica")},          {QStringLiteral("Bodega"), QStringLiteral("Bodega")},
            {QStringLiteral("Pastisseria"), QStringLiteral("Pastelería")}, {QStringLiteral("Perruqueria"), QStringLiteral("Peluquería")},
            {QStringLiteral("Bar "), QStringLiteral("Bar")},               {QStringLiteral("Llibreria"), QStringLiteral("Librería")},
            {QStringLiteral("Copisteria"), QStringLiteral("Copistería")},  {QStringLiteral("Estètica"), QStringLiteral("Centro de estética")},
            {QStringLiteral("Taller"), QStringLiteral("Taller mecánico")}, {QStringLiteral("Carnisseria"), QStringLiteral("Carnicería")},
            {QStringLiteral("Sabateria"), QStringLiteral("Zapatería")},    {QStringLiteral("Autoescola"), QStringLiteral("Autoescuela")},
            {QStringLiteral("Forn"), QStringLiteral("Panadería")},         {QStringLiteral("Pizzeria"), QStringLiteral("Pizzería")},
            {QStringLiteral("Ferreteria"), QStringLiteral("Ferretería")},  {QStringLiteral("Farmàcia"), QStringLiteral("Farmacia")},
            {QStringLiteral("Fusteria"), QStringLiteral("Carpintería")},
        };
        int vistos = 0;
        for (const Json& l : listaCoherente(pedirCoherente(*jefe, QStringLiteral("/equipo/leads/cerca")), "leads")) {
            const QString nombre = json::texto(l, "nombre");
            for (const auto& [palabra, oficio] : oficios)
                if (nombre.startsWith(palabra)) {
                    ++vistos;
                    QVERIFY2(json::texto(l, "categoria") == oficio, qPrintable(nombre + QStringLiteral(": ") + json::texto(l, "categoria")));
                }
        }
        QVERIFY(vistos > 10);
    }

    // A row of the team's inbox opens its request: the row names that request and its client.
    void bandejaAbreSuPeticion()
    {
        int vistas = 0;
        for (const Json& i : listaCoherente(pedirCoherente(*jefe, QStringLiteral("/equipo/bandeja?refrescar=1")), "items")) {
            const QString origen = json::texto(i, "origen");
            if (origen != QLatin1String("peticion") && origen != QLatin1String("presupuesto"))
                continue;
            ++vistas;
            const Json p = json::mapa(pedirCoherente(*jefe, QStringLiteral("/peticiones/%1").arg(json::texto(i, "id"))), "peticion");
            QCOMPARE(json::texto(i, "titulo"), json::texto(p, "titulo"));
            QCOMPARE(json::texto(i, "quien"), json::texto(p, "cliente"));
        }
        QVERIFY(vistas > 0);
    }

    // Each state and type chip of Contactos has its own answer, whose rows are of that type; a few
    // searches a visitor would try find the rows whose name, e-mail or phone holds the text.
    void contactosPorFiltro_data() { filasConjuntos(); }
    void contactosPorFiltro()
    {
        QFETCH(QString, conjunto);
        const ServidorDemo& s = this->conjunto(conjunto);
        for (const char* estado : {"abiertos", "nuevo", "ganado", "perdido", "todos", "spam"}) {
            const QString base = QStringLiteral("/contactos?estado=") + QLatin1String(estado);
            QVERIFY2(tieneClave(s, base), qPrintable(base));
            for (const char* tipo : {"contacto", "pedido", "reserva"}) {
                const QString ruta = base + QStringLiteral("&tipo=") + QLatin1String(tipo);
                QVERIFY2(tieneClave(s, ruta), qPrintable(ruta));
                QSet<qint64> esperados;
                for (const Json& c : listaCoherente(pedirCoherente(s, base), "contactos"))
                    if (json::texto(c, "tipo") == QLatin1String(tipo))
                        esperados << json::entero(c, "id").value_or(0);
                QSet<qint64> dados;
                for (const Json& c : listaCoherente(pedirCoherente(s, ruta), "contactos"))
                    dados << json::entero(c, "id").value_or(0);
                QCOMPARE(dados, esperados);
            }
            if (QLatin1String(estado) != QLatin1String("abiertos") && QLatin1String(estado) != QLatin1String("todos"))
                for (const Json& c : listaCoherente(pedirCoherente(s, base), "contactos"))
                    QCOMPARE(json::texto(c, "estado"), QString::fromLatin1(estado));
        }
        // A search by any word of a contact's name finds the contacts whose name, e-mail or phone holds it.
        int busquedas = 0;
        for (const char* estado : {"abiertos", "todos"}) {
            const QString base = QStringLiteral("/contactos?estado=") + QLatin1String(estado);
            const Json todos = pedirCoherente(s, base);
            QStringList palabras{QStringLiteral("zzzz")};
            for (const Json& c : json::lista(todos, "contactos"))
                palabras << json::texto(c, "nombre").split(u' ', Qt::SkipEmptyParts);
            for (const QString& texto : std::as_const(palabras)) {
                ++busquedas;
                QSet<qint64> esperados;
                for (const Json& c : json::lista(todos, "contactos"))
                    for (const char* k : {"nombre", "email", "telefono"})
                        if (sinAcentos(json::texto(c, k)).contains(sinAcentos(texto)))
                            esperados << json::entero(c, "id").value_or(0);
                const QString ruta = base + QStringLiteral("&buscar=") + QString::fromLatin1(QUrl::toPercentEncoding(texto));
                QSet<qint64> dados;
                for (const Json& c : listaCoherente(pedirCoherente(s, ruta), "contactos"))
                    dados << json::entero(c, "id").value_or(0);
                QVERIFY2(dados == esperados, qPrintable(ruta));
            }
        }
        QVERIFY(busquedas > 2);
    }

    // A request that a list names (the home page, a service, a client's card) is the request its row opens,
    // in the same state, and every list that names it gives it the same date.
    void peticionesEnCadaLista_data() { filasConjuntos(); }
    void peticionesEnCadaLista()
    {
        QFETCH(QString, conjunto);
        const ServidorDemo& s = this->conjunto(conjunto);
        QList<QPair<QString, Json>> filas;
        const Json inicio = pedirCoherente(s, QStringLiteral("/inicio"));
        for (const char* lista : {"peticiones", "abiertas"})
            for (const Json& p : json::lista(inicio, lista))
                filas.append({QStringLiteral("inicio"), p});
        for (qint64 id : servicios(s)) {
            const Json r = servicio(s, id);
            for (const Json& p : json::lista(r, "peticiones"))
                filas.append({QStringLiteral("servicio %1").arg(id), p});
        }
        for (const auto& [clave, valor] : s.datos().items())
            if (json::q(clave).startsWith(QStringLiteral("/equipo/clientes/")))
                for (const Json& p : json::lista(json::mapa(valor, "cliente"), "peticiones"))
                    filas.append({json::q(clave), p});
        QVERIFY(filas.size() > 3);
        QHash<qint64, QString> fechas;
        for (const auto& [donde, p] : std::as_const(filas)) {
            const qint64 id = json::entero(p, "id").value_or(0);
            const QString nombre = donde + QStringLiteral(": ") + json::texto(p, "titulo");
            const Json suya = json::mapa(pedirCoherente(s, QStringLiteral("/peticiones/%1").arg(id)), "peticion");
            QVERIFY2(!suya.empty(), qPrintable(nombre));
            QCOMPARE(json::texto(p, "titulo"), json::texto(suya, "titulo"));
            QCOMPARE(json::texto(p, "estado"), json::texto(suya, "estado"));
            const QString fecha = json::texto(p, "fecha");
            QVERIFY2(fechas.value(id, fecha) == fecha, qPrintable(nombre + QStringLiteral(": ") + fecha + QStringLiteral(" / ") + fechas.value(id)));
            fechas.insert(id, fecha);
        }
    }

    // The bakery is the client of the client's data set: what the team's pages say it paid and owes is
    // what its own payments page says.
    void cifrasDeLaPanaderia_data()
    {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("lista");
        QTest::addColumn<qint64>("id");
        QTest::newRow("proyecto de Inicio") << QStringLiteral("/inicio") << QStringLiteral("proyectos") << qint64(31);
        QTest::newRow("ficha del cliente") << QStringLiteral("/equipo/clientes/12") << QString() << qint64(0);
        QTest::newRow("lista de clientes") << QStringLiteral("/equipo/clientes") << QStringLiteral("clientes") << qint64(12);
    }
    void cifrasDeLaPanaderia()
    {
        QFETCH(QString, ruta);
        QFETCH(QString, lista);
        QFETCH(qint64, id);
        const Json r = pedirCoherente(*jefe, ruta);
        const Json m = lista.isEmpty() ? json::mapa(r, "cliente") : conId(json::lista(r, json::s(lista)), id);
        QVERIFY(m.is_object());
        const Json& suCliente = json::mapa(m, "cliente");
        QCOMPARE(!suCliente.empty() ? json::texto(suCliente, "nombre") : json::texto(m, "nombre"), QStringLiteral("Panadería La Espiga"));
        const Cuentas suyas = cuentasDe(json::lista(pedirCoherente(*cliente, QStringLiteral("/pagos")), "pagos"));
        QVERIFY(suyas.cobrado > 0 && suyas.pendiente > 0);
        if (m.contains("cobrado"))
            QCOMPARE(json::numero(m, "cobrado").value_or(-1), suyas.cobrado);
        QCOMPARE(json::numero(m, "pendiente").value_or(-1), suyas.pendiente);
    }

    // The team's card of the bakery names the people, the holder and the billing data that the bakery's
    // own account page shows.
    void personasDeLaPanaderia()
    {
        const Json cuenta = pedirCoherente(*cliente, QStringLiteral("/cuenta"));
        const Json ficha = json::mapa(pedirCoherente(*jefe, QStringLiteral("/equipo/clientes/12")), "cliente");
        QStringList suyas;
        QString titular;
        for (const Json& p : json::lista(cuenta, "personas")) {
            suyas << json::texto(p, "nombre") + QLatin1Char(' ') + json::texto(p, "email");
            if (json::verdad(p, "yo"))
                titular = json::texto(p, "nombre");
        }
        QStringList enFicha;
        for (const Json& p : json::lista(ficha, "personas"))
            enFicha << json::texto(p, "nombre") + QLatin1Char(' ') + json::texto(p, "email");
        suyas.sort();
        enFicha.sort();
        QCOMPARE(enFicha, suyas);
        QCOMPARE(json::texto(json::mapa(ficha, "contacto"), "persona"), titular);
        for (const char* clave : {"razon_social", "nif", "direccion", "cp", "ciudad"})
            QCOMPARE(json::texto(json::mapa(ficha, "facturacion"), clave), json::texto(json::mapa(cuenta, "facturacion"), clave));
    }

    // An instalment of a plan already asked for (pending or refused) is a row of the payments page, with
    // its amount and state; and a row of the payments page that is an instalment of the plan is one the
    // plan shows as asked for, or planned for the day the plan gives it.
    void plazosDelPlanEnPagos_data()
    {
        QTest::addColumn<QString>("conjunto");
        QTest::addColumn<qint64>("id");
        QTest::newRow("cliente, web de la panadería") << QStringLiteral("cliente") << qint64(101);
        QTest::newRow("jefe, web de la panadería") << QStringLiteral("jefe") << qint64(101);
    }
    void plazosDelPlanEnPagos()
    {
        QFETCH(QString, conjunto);
        QFETCH(qint64, id);
        const ServidorDemo& s = this->conjunto(conjunto);
        const Json r = servicio(s, id);
        const Json lineas = json::lista(json::mapa(r, "plan_pagos"), "lineas");
        QVERIFY(!lineas.empty());
        // The payments page's rows of this service.
        Json suyos = Json::array();
        for (const Json& p : listaCoherente(pedirCoherente(s, QStringLiteral("/pagos")), "pagos"))
            if (conjunto == QLatin1String("jefe") ? json::texto(p, "cliente") == json::texto(r, "cliente") && json::texto(p, "servicio") == json::texto(r, "nombre")
                                                  : json::entero(p, "servicio_id") == id)
                suyos.push_back(p);
        const auto esPlazo = [](const Json& p, const Json& l) {
            return json::texto(p, "nombre").endsWith(json::texto(l, "concepto"), Qt::CaseInsensitive)
                && json::numero(p, "importe") == json::numero(l, "importe");
        };
        for (const Json& l : lineas) {
            const QString estado = json::texto(l, "estado");
            if (estado != QLatin1String("pendiente") && estado != QLatin1String("fallido"))
                continue;
            bool esta = false;
            for (const Json& p : suyos)
                esta |= esPlazo(p, l) && json::texto(p, "estado") == estado && !json::verdad(p, "previsto");
            QVERIFY2(esta, qPrintable(json::texto(l, "concepto") + QStringLiteral(" (") + estado + QStringLiteral(") is not on the payments page")));
        }
        for (const Json& p : suyos) {
            if (!json::texto(p, "nombre").contains(QStringLiteral("plazo")) || json::texto(p, "estado") == QLatin1String("pagado"))
                continue;
            bool esta = false;
            for (const Json& l : lineas)
                esta |= esPlazo(p, l)
                    && (json::verdad(p, "previsto") ? json::texto(l, "estado") == QLatin1String("futuro")
                                                      && diaLocal(json::texto(l, "fecha")) == QDate::fromString(json::texto(p, "fecha"), Qt::ISODate)
                                                    : json::texto(l, "estado") == json::texto(p, "estado"));
            QVERIFY2(esta, qPrintable(json::texto(p, "nombre")));
        }
    }

    // A row of the client's payments that names its service is among that service's payments, with the
    // same amount and state; one of a payment plan is the plan's instalment of that name, amount and day.
    // A row that names none is a one-off job.
    void pagosDeLaListaEnSuServicio()
    {
        int deUnPlan = 0;
        for (const Json& p : listaCoherente(pedirCoherente(*cliente, QStringLiteral("/pagos")), "pagos")) {
            const std::optional<qint64> id = json::entero(p, "servicio_id");
            const QString nombre = json::texto(p, "nombre");
            if (!id) {
                // A payment of no service is a one-off job, not one of a service the client does not have.
                QCOMPARE(json::texto(p, "servicio"), QStringLiteral("Trabajo puntual"));
                continue;
            }
            const Json r = servicio(*cliente, *id);
            QVERIFY2(r.is_object(), qPrintable(nombre));
            QCOMPARE(json::texto(r, "nombre"), json::texto(p, "servicio"));
            const Json suyo = conId(json::lista(r, "pagos"), json::entero(p, "id").value_or(-1));
            QVERIFY2(suyo.is_object(), qPrintable(nombre));
            QCOMPARE(json::numero(suyo, "importe"), json::numero(p, "importe"));
            QCOMPARE(json::texto(suyo, "estado"), json::texto(p, "estado"));
            static const QRegularExpression delPlan(QStringLiteral("plan de pagos\\s*[,·]\\s*"), QRegularExpression::CaseInsensitiveOption);
            const QString plazo = nombre.section(delPlan, 1);
            if (plazo.isEmpty())
                continue;
            ++deUnPlan;
            bool esta = false;
            for (const Json& l : json::lista(json::mapa(r, "plan_pagos"), "lineas"))
                esta |= json::texto(l, "concepto").compare(plazo, Qt::CaseInsensitive) == 0
                    && json::numero(l, "importe") == json::numero(p, "importe")
                    && diaLocal(json::texto(l, "fecha")) == QDate::fromString(json::texto(p, "fecha"), Qt::ISODate);
            QVERIFY2(esta, qPrintable(nombre));
        }
        QVERIFY(deUnPlan > 1);
    }

private:
    // The client's own pages: a booking, a customer, a renewal or an allowance that two of them show.

    // An amount written as a whole text ("49 €"), or none.
    static std::optional<double> importeEscrito(const QString& texto)
    {
        static const QRegularExpression forma(QStringLiteral(R"(^([\d.,]+) €$)"));
        const auto m = forma.match(texto);
        return m.hasMatch() ? numeroDe(m.captured(1)) : std::nullopt;
    }

    // The id of the client's service of that name; none when it has none.
    std::optional<qint64> servicioLlamado(const QString& nombre) const
    {
        for (qint64 id : servicios(*cliente))
            if (json::texto(servicio(*cliente, id), "nombre") == nombre)
                return id;
        return std::nullopt;
    }

    // The administration's record of the bakery's service of that name.
    Json servicioAdministrado(const QString& nombre) const
    {
        const Json cuenta = json::mapa(pedirCoherente(*jefe, QStringLiteral("/admin/cuentas/12")), "cuenta");
        for (const Json& s : json::lista(cuenta, "servicios"))
            if (json::texto(s, "nombre") == nombre)
                return json::mapa(pedirCoherente(*jefe, QStringLiteral("/admin/servicios/%1").arg(json::texto(s, "id"))), "servicio");
        return nullptr;
    }

private Q_SLOTS:
    // Mi agenda lists, in its days, the bookings that Reservas lists (at the same hour, with the customer's
    // name and the booking's state) and the meetings of Reuniones, and no booking or meeting that they do
    // not have; the home's card counts today's bookings of Reservas.
    void reservasYReunionesEnLaAgenda()
    {
        const Json agenda = pedirCoherente(*cliente, QStringLiteral("/negocio/agenda"));
        const QDate desde = diaLocal(json::texto(agenda, "desde"));
        const QDate hasta = diaLocal(json::texto(agenda, "hasta"));
        QVERIFY(desde.isValid() && hasta >= desde);
        const Json& items = json::lista(agenda, "items");
        const auto mismoMomento = [](const Json& a, const QString& inicio) {
            return diaLocal(json::texto(a, "inicio")) == diaLocal(inicio) && horaLocal(json::texto(a, "inicio")) == horaLocal(inicio);
        };
        const auto esSuya = [&](const Json& a, const Json& r) {
            return json::texto(a, "tipo") == QLatin1String("reserva") && mismoMomento(a, json::texto(r, "inicio"))
                && json::texto(a, "titulo") == json::texto(r, "servicio") + QStringLiteral(" · ") + json::texto(r, "nombre")
                && json::texto(a, "texto") == json::texto(r, "estado_texto");
        };
        const Json reservas = listaCoherente(pedirCoherente(*cliente, QStringLiteral("/reservas")), "reservas");
        const QDate hoy = reloj().date();
        qint64 deHoy = 0;
        qint64 porConfirmar = 0;
        for (const Json& r : reservas) {
            const QDate dia = diaLocal(json::texto(r, "inicio"));
            const QString quien = json::texto(r, "nombre") + QStringLiteral(" ") + json::texto(r, "inicio");
            if (json::texto(r, "estado") == QLatin1String("cancelada")) {
                for (const Json& a : items)
                    QVERIFY2(!esSuya(a, r), qPrintable(quien));
                continue;
            }
            deHoy += dia == hoy;
            porConfirmar += dia == hoy && json::texto(r, "estado") == QLatin1String("pendiente");
            if (dia < desde || dia > hasta)
                continue;
            int veces = 0;
            for (const Json& a : items)
                veces += esSuya(a, r);
            QVERIFY2(veces == 1, qPrintable(quien));
        }
        const Json citas = listaCoherente(pedirCoherente(*cliente, QStringLiteral("/citas")), "citas");
        for (const Json& c : citas) {
            const QDate dia = diaLocal(json::texto(c, "inicio"));
            if (json::texto(c, "estado") == QLatin1String("cancelada") || dia < desde || dia > hasta)
                continue;
            bool esta = false;
            for (const Json& a : items)
                esta |= json::texto(a, "tipo") == QLatin1String("reunion") && mismoMomento(a, json::texto(c, "inicio"))
                    && json::texto(a, "titulo") == json::texto(c, "tema");
            QVERIFY2(esta, qPrintable(json::texto(c, "tema")));
        }
        int reservasVistas = 0;
        for (const Json& a : items) {
            const QString tipo = json::texto(a, "tipo");
            bool tiene = true;
            if (tipo == QLatin1String("reserva")) {
                ++reservasVistas;
                tiene = false;
                for (const Json& r : reservas)
                    tiene |= json::texto(r, "estado") != QLatin1String("cancelada") && esSuya(a, r);
            } else if (tipo == QLatin1String("reunion")) {
                tiene = false;
                for (const Json& c : citas)
                    tiene |= mismoMomento(a, json::texto(c, "inicio")) && json::texto(a, "titulo") == json::texto(c, "tema");
            }
            QVERIFY2(tiene, qPrintable(json::texto(a, "titulo") + QStringLiteral(" · ") + json::texto(a, "inicio")));
        }
        QVERIFY(reservasVistas > 1);
        const Json inicio = pedirCoherente(*cliente, QStringLiteral("/inicio"));
        QCOMPARE(json::entero(json::mapa(inicio, "reservas"), "hoy").value_or(0), deHoy);
        QCOMPARE(json::entero(json::mapa(inicio, "reservas"), "por_confirmar").value_or(0), porConfirmar);
    }

    // A renewal of Mis pagos is its service's next renewal, on the client's and on the team's page of the
    // service and in the administration's record, at the service's price; the service's payments plan
    // that charge, and Mi agenda puts it on that day. An amount that the agenda puts on a service's day is
    // one of those renewals or payments.
    void renovacionDeCadaServicio()
    {
        const Json pagos = pedirCoherente(*cliente, QStringLiteral("/pagos"));
        const Json agenda = pedirCoherente(*cliente, QStringLiteral("/negocio/agenda"));
        const QDate desde = diaLocal(json::texto(agenda, "desde"));
        const QDate hasta = diaLocal(json::texto(agenda, "hasta"));
        const auto importeEnAgenda = [](const Json& a) { return importeEscrito(json::texto(a, "texto")); };
        int vistas = 0;
        for (const Json& r : json::lista(pagos, "renovaciones")) {
            ++vistas;
            const QString nombre = json::texto(r, "nombre");
            const std::optional<qint64> id = servicioLlamado(nombre.section(QStringLiteral(" · "), 0, 0));
            QVERIFY2(id, qPrintable(nombre));
            const QDate dia = QDate::fromString(json::texto(r, "fecha"), Qt::ISODate);
            const std::optional<double> importe = json::numero(r, "importe");
            QVERIFY(dia.isValid() && importe);
            const Json s = servicio(*cliente, *id);
            QCOMPARE(diaLocal(json::texto(s, "renovacion_at")), dia);
            QCOMPARE(diaLocal(json::texto(servicio(*jefe, *id), "renovacion_at")), dia);
            const Json administrado = servicioAdministrado(json::texto(s, "nombre"));
            QVERIFY2(administrado.is_object(), qPrintable(nombre));
            QCOMPARE(QDate::fromString(json::texto(administrado, "renovacion"), Qt::ISODate), dia);
            QCOMPARE(json::numero(administrado, "precio"), importe);
            bool prevista = false;
            for (const Json& p : json::lista(s, "pagos"))
                prevista |= json::verdad(p, "previsto") && json::numero(p, "importe") == importe
                    && QDate::fromString(json::texto(p, "fecha_prevista"), Qt::ISODate) == dia;
            QVERIFY2(prevista, qPrintable(nombre));
            if (dia < desde || dia > hasta)
                continue;
            bool enAgenda = false;
            for (const Json& a : json::lista(agenda, "items"))
                enAgenda |= json::entero(a, "servicio_id") == id && diaLocal(json::texto(a, "inicio")) == dia && importeEnAgenda(a) == importe;
            QVERIFY2(enAgenda, qPrintable(nombre));
        }
        QVERIFY(vistas > 0);
        for (const Json& a : json::lista(agenda, "items")) {
            const std::optional<double> importe = importeEnAgenda(a);
            const std::optional<qint64> id = json::entero(a, "servicio_id");
            if (!importe || !id)
                continue;
            const QDate dia = diaLocal(json::texto(a, "inicio"));
            bool tiene = false;
            for (const Json& p : json::lista(pagos, "pagos"))
                tiene |= json::entero(p, "servicio_id") == id && json::numero(p, "importe") == importe
                    && QDate::fromString(json::texto(p, "fecha"), Qt::ISODate) == dia;
            for (const Json& r : json::lista(pagos, "renovaciones"))
                tiene |= servicioLlamado(json::texto(r, "nombre").section(QStringLiteral(" · "), 0, 0)) == id
                    && json::numero(r, "importe") == importe && QDate::fromString(json::texto(r, "fecha"), Qt::ISODate) == dia;
            QVERIFY2(tiene, qPrintable(json::texto(a, "titulo") + QStringLiteral(": ") + json::texto(a, "texto")));
        }
    }

    // A service's AI improvements are the same on the home page, on its page (the client's and the team's)
    // and in the administration's record (included less used); what is left is the allowance of quick
    // changes that its web's page counts.
    void mejorasDeCadaServicio()
    {
        int vistas = 0;
        for (const Json& e : listaCoherente(pedirCoherente(*cliente, QStringLiteral("/inicio")), "servicios")) {
            const qint64 id = json::entero(e, "id").value_or(0);
            const Json s = servicio(*cliente, id);
            const QString nombre = json::texto(s, "nombre");
            QCOMPARE(json::numero(e, "mejoras_mes").value_or(0), json::numero(s, "mejoras_mes").value_or(0));
            if (json::numero(s, "mejoras_mes").value_or(0) <= 0)
                continue;
            ++vistas;
            const Json& quedan = json::en(s, "mejoras_disponibles");
            QVERIFY2(quedan.is_number(), qPrintable(nombre));
            QVERIFY2(json::en(e, "mejoras_disponibles") == quedan, qPrintable(nombre + QStringLiteral(": ") + json::texto(e, "mejoras_disponibles")));
            const Json delEquipo = servicio(*jefe, id);
            QCOMPARE(json::numero(delEquipo, "mejoras_mes"), json::numero(s, "mejoras_mes"));
            QCOMPARE(json::numero(delEquipo, "mejoras_disponibles"), json::numero(s, "mejoras_disponibles"));
            const Json administrado = servicioAdministrado(nombre);
            QVERIFY2(administrado.is_object(), qPrintable(nombre));
            QCOMPARE(json::numero(administrado, "mejoras_mes"), json::numero(s, "mejoras_mes"));
            QCOMPARE(json::numero(administrado, "mejoras_mes").value_or(0) - json::numero(administrado, "mejoras_usadas").value_or(0),
                     json::numero(s, "mejoras_disponibles").value_or(-1));
            const QString cambios = QStringLiteral("/servicios/%1/cambios").arg(id);
            if (tieneClave(*cliente, cambios))
                QCOMPARE(json::numero(pedirCoherente(*cliente, cambios), "incluidos"), json::numero(s, "mejoras_disponibles"));
        }
        QVERIFY(vistas > 0);
    }

    // A row of Mis clientes counts what the customer's page lists: bookings, orders and messages; its last
    // contact is the latest of the first one and what the history holds up to now (a booking still to come
    // counts when the web says it was asked for; with all of it still to come, the contact is today), and
    // the card's first contact is a date too, not after the last; its next booking is
    // the history's first booking to come and not called off, which Reservas lists at that hour, under
    // that name and state.
    void misClientesEnSuFicha_data()
    {
        QTest::addColumn<qint64>("id");
        for (const Json& p : listaCoherente(pedirCoherente(*cliente, QStringLiteral("/negocio/clientes")), "personas"))
            QTest::addRow("%s", qPrintable(json::texto(p, "nombre"))) << json::entero(p, "id").value_or(0);
    }
    void misClientesEnSuFicha()
    {
        QFETCH(qint64, id);
        const Json fila = conId(json::lista(pedirCoherente(*cliente, QStringLiteral("/negocio/clientes")), "personas"), id);
        const QString ruta = QStringLiteral("/negocio/clientes/%1").arg(id);
        QVERIFY(tieneClave(*cliente, ruta));
        const Json ficha = json::mapa(pedirCoherente(*cliente, ruta), "persona");
        QCOMPARE(json::texto(ficha, "nombre"), json::texto(fila, "nombre"));
        QCOMPARE(json::texto(ficha, "nota"), json::texto(fila, "nota"));
        const auto esReserva = [](const Json& h) {
            return json::texto(h, "tipo") == QLatin1String("reserva") || json::texto(h, "tipo") == QLatin1String("web_reserva");
        };
        qint64 reservas = 0;
        qint64 pedidos = 0;
        qint64 mensajes = 0;
        const QDateTime ahora = reloj();
        // A visit counts as the last one only once it has come, on the clock: a booking later today is none.
        QDate ultima;
        if (const std::optional<QDateTime> primera = leerFecha(json::texto(ficha, "primera")); primera && *primera <= ahora)
            ultima = primera->toLocalTime().date();
        std::optional<QDateTime> proxima;
        const Json lista = listaCoherente(pedirCoherente(*cliente, QStringLiteral("/reservas")), "reservas");
        for (const Json& h : json::lista(ficha, "historial")) {
            const std::optional<QDateTime> cuando = leerFecha(json::texto(h, "fecha"));
            QVERIFY2(cuando, qPrintable(json::texto(h, "que")));
            if (esReserva(h))
                ++reservas;
            else if (json::texto(h, "tipo") == QLatin1String("web_pedido"))
                ++pedidos;
            else
                ++mensajes;
            if (*cuando <= ahora)
                ultima = std::max(ultima, cuando->toLocalTime().date());
            else if (const std::optional<QDateTime> pedida = leerFecha(json::texto(h, "pedida")); pedida && *pedida <= ahora)
                ultima = std::max(ultima, pedida->toLocalTime().date());
            if (!esReserva(h) || *cuando <= ahora || json::texto(h, "estado") == QLatin1String("cancelada"))
                continue;
            if (!proxima || *cuando < *proxima)
                proxima = cuando;
            bool enReservas = false;
            for (const Json& r : lista)
                enReservas |= json::texto(r, "nombre") == json::texto(ficha, "nombre") && leerFecha(json::texto(r, "inicio")) == cuando
                    && json::texto(r, "servicio") == json::texto(h, "que") && json::texto(r, "estado_texto") == json::texto(h, "estado_texto");
            QVERIFY2(enReservas, qPrintable(json::texto(h, "que") + QStringLiteral(" · ") + json::texto(h, "fecha")));
        }
        QCOMPARE(json::entero(fila, "reservas").value_or(0), reservas);
        QCOMPARE(json::entero(fila, "pedidos").value_or(0), pedidos);
        QCOMPARE(json::entero(fila, "mensajes").value_or(0), mensajes);
        if (!ultima.isValid() && !json::lista(ficha, "historial").empty())
            ultima = ahora.toLocalTime().date();
        QCOMPARE(diaLocal(json::texto(fila, "ultima")), ultima);
        const QDate primera = diaLocal(json::texto(ficha, "primera"));
        QVERIFY2(primera.isValid() && primera <= ultima, qPrintable(json::texto(ficha, "primera")));
        for (const Json& suya : {json::en(fila, "proxima"), json::en(ficha, "proxima")}) {
            QCOMPARE(suya.is_object(), proxima.has_value());
            if (proxima)
                QCOMPARE(leerFecha(json::texto(suya, "fecha")), proxima);
        }
    }

    // The business's Google rating and number of reviews, and when they were read, are the same on Mi
    // negocio and on the SEO tab of each service that has one.
    void opinionesDeGoogle()
    {
        const Json negocio = pedirCoherente(*cliente, QStringLiteral("/negocio"));
        const Json& resenas = json::mapa(negocio, "resenas");
        QVERIFY(json::entero(resenas, "total"));
        int vistas = 0;
        for (qint64 id : servicios(*cliente)) {
            const QString ruta = QStringLiteral("/servicios/%1/seo").arg(id);
            if (!tieneClave(*cliente, ruta))
                continue;
            ++vistas;
            const Json seo = pedirCoherente(*cliente, ruta);
            const Json& google = json::mapa(seo, "google");
            QCOMPARE(json::numero(google, "nota"), json::numero(resenas, "nota"));
            QCOMPARE(json::entero(google, "total"), json::entero(resenas, "total"));
            QCOMPARE(json::texto(google, "leido_at"), json::texto(resenas, "leido_at"));
        }
        QVERIFY(vistas > 0);
    }

    // What a service tells as done (a change on its web, an uploaded file, a published post, an access left)
    // happened by today; a file weighs what its download brings, at least the kilobyte its row shows.
    void loHechoHastaHoy_data() { filasConjuntos(); }
    void loHechoHastaHoy()
    {
        QFETCH(QString, conjunto);
        const ServidorDemo& s = this->conjunto(conjunto);
        const QDate hoy = reloj().date();
        QStringList fallos;
        const auto hecho = [&](const QString& donde, const QString& fecha) {
            if (!(diaLocal(fecha) <= hoy))
                fallos << donde + QStringLiteral(": ") + fecha;
        };
        int archivos = 0;
        for (qint64 id : servicios(s)) {
            const Json r = servicio(s, id);
            const QString nombre = QString::number(id) + QLatin1Char(' ');
            for (const Json& h : json::lista(r, "historial_web"))
                hecho(nombre + json::texto(h, "titulo"), json::texto(h, "fecha"));
            for (const Json& a : json::lista(r, "archivos")) {
                ++archivos;
                hecho(nombre + json::texto(a, "nombre"), json::texto(a, "fecha"));
                const qint64 tamano = json::entero(a, "tamano").value_or(-1);
                const QUrl descarga(QStringLiteral("http://demo/api/panel/v1/archivos/") + json::texto(a, "id"));
                const qsizetype bytes = s.responder("GET", descarga).cuerpo.size();
                if (tamano != bytes || tamano < 512)
                    fallos << nombre + json::texto(a, "nombre") + QStringLiteral(": %1 bytes listed, %2 downloaded").arg(tamano).arg(bytes);
            }
            const QString redes = QStringLiteral("/servicios/%1/redes").arg(id);
            if (!tieneClave(s, redes))
                continue;
            const Json red = pedirCoherente(s, redes);
            for (const Json& p : json::lista(red, "publicados"))
                hecho(nombre + json::texto(p, "titulo"), json::texto(p, "cuando"));
            for (const Json& p : json::lista(json::mapa(red, "calendario"), "items"))
                if (json::texto(p, "estado") == QLatin1String("publicada"))
                    hecho(nombre + json::texto(p, "titulo"), json::texto(p, "cuando"));
            for (const Json& c : json::lista(red, "cuentas"))
                if (const Json& conexion = json::mapa(c, "conexion"); conexion.contains("at"))
                    hecho(nombre + json::texto(c, "nombre"), json::texto(conexion, "at"));
        }
        QVERIFY(archivos > 0);
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(QStringLiteral("; "))));
    }

    // A client's card tells what the rest of the team's pages tell about that client: the list's row,
    // its services and their owner, its open requests on Inicio, and its payments on Pagos.
    void fichaDeCadaCliente_data()
    {
        QTest::addColumn<qint64>("id");
        for (const Json& c : listaCoherente(pedirCoherente(*jefe, QStringLiteral("/equipo/clientes")), "clientes"))
            QTest::addRow("%s", qPrintable(json::texto(c, "nombre"))) << json::entero(c, "id").value_or(0);
    }
    void fichaDeCadaCliente()
    {
        QFETCH(qint64, id);
        const Json fila = conId(json::lista(pedirCoherente(*jefe, QStringLiteral("/equipo/clientes")), "clientes"), id);
        const Json ficha = json::mapa(pedirCoherente(*jefe, QStringLiteral("/equipo/clientes/%1").arg(id)), "cliente");
        QVERIFY(ficha.is_object());
        const QString nombre = json::texto(ficha, "nombre");
        QCOMPARE(json::texto(fila, "nombre"), nombre);
        QCOMPARE(json::entero(fila, "servicios").value_or(0), qint64(json::lista(ficha, "servicios").size()));
        QCOMPARE(json::entero(fila, "abiertas").value_or(0), json::entero(ficha, "abiertas").value_or(0));
        QCOMPARE(json::numero(fila, "pendiente").value_or(0), json::numero(ficha, "pendiente").value_or(0));

        QSet<qint64> suyos;
        for (const Json& e : json::lista(ficha, "servicios")) {
            const Json r = servicio(*jefe, json::entero(e, "id").value_or(0));
            QVERIFY2(r.is_object(), qPrintable(json::texto(e, "nombre")));
            QCOMPARE(json::texto(e, "nombre"), json::texto(r, "nombre"));
            QCOMPARE(json::texto(e, "estado"), json::texto(r, "estado"));
            QCOMPARE(json::texto(r, "cliente"), nombre);
            QCOMPARE(json::entero(r, "cliente_id"), std::optional<qint64>(id));
            suyos << json::entero(e, "id").value_or(0);
        }
        for (qint64 otro : servicios(*jefe))
            if (json::entero(servicio(*jefe, otro), "cliente_id") == id)
                QVERIFY2(suyos.contains(otro), qPrintable(QString::number(otro)));

        QSet<qint64> enInicio;
        for (const Json& a : listaCoherente(pedirCoherente(*jefe, QStringLiteral("/inicio")), "abiertas"))
            if (json::texto(a, "cliente") == nombre)
                enInicio << json::entero(a, "id").value_or(0);
        QSet<qint64> enFicha;
        for (const Json& p : json::lista(ficha, "peticiones")) {
            enFicha << json::entero(p, "id").value_or(0);
            const Json suya = json::mapa(pedirCoherente(*jefe, QStringLiteral("/peticiones/%1").arg(json::texto(p, "id"))), "peticion");
            QCOMPARE(json::texto(suya, "titulo"), json::texto(p, "titulo"));
            QCOMPARE(json::texto(suya, "cliente"), nombre);
        }
        QCOMPARE(enFicha, enInicio);
        QCOMPARE(json::entero(ficha, "abiertas").value_or(0), qint64(enInicio.size()));

        const Json pagos = pedirCoherente(*jefe, QStringLiteral("/pagos"));
        QCOMPARE(json::numero(ficha, "pendiente").value_or(0), cuentasDe(json::lista(pagos, "pagos"), nombre).pendiente);
        // A payment is for one of the client's services, or a one-off job.
        QSet<QString> nombres{QStringLiteral("Trabajo puntual")};
        for (const Json& e : json::lista(ficha, "servicios"))
            nombres << json::texto(e, "nombre");
        for (const Json& p : json::lista(pagos, "pagos"))
            if (json::texto(p, "cliente") == nombre)
                QVERIFY2(nombres.contains(json::texto(p, "servicio")), qPrintable(json::texto(p, "nombre") + QStringLiteral(": ") + json::texto(p, "servicio")));
        for (const Json& p : json::lista(ficha, "pagos"))
            if (const Json enLista = conId(json::lista(pagos, "pagos"), json::entero(p, "id").value_or(-1)); enLista.is_object()) {
                QCOMPARE(json::texto(enLista, "cliente"), nombre);
                QCOMPARE(json::texto(enLista, "nombre"), json::texto(p, "nombre"));
                QCOMPARE(json::numero(enLista, "importe"), json::numero(p, "importe"));
                QCOMPARE(json::texto(enLista, "estado"), json::texto(p, "estado"));
            }
    }

    // An alert of the summary that names a client opens that client's request or service; a request it
    // quotes is the one it opens.
    void alertasDelResumen()
    {
        static const QRegularExpression destino(QStringLiteral("/panel/(peticiones|servicios)/(\\d+)"));
        static const QRegularExpression citada(QStringLiteral("«([^»]+)»"));
        int vistas = 0;
        for (const Json& a : listaCoherente(pedirCoherente(*jefe, QStringLiteral("/resumen")), "alertas")) {
            const QString texto = json::texto(a, "texto");
            const auto m = destino.match(json::texto(a, "enlace"));
            if (!m.hasMatch() || !texto.contains(QStringLiteral(": ")))
                continue;
            ++vistas;
            const bool esPeticion = m.captured(1) == QLatin1String("peticiones");
            const Json r = json::mapa(pedirCoherente(*jefe, QLatin1Char('/') + m.captured(1) + QLatin1Char('/') + m.captured(2)),
                                      esPeticion ? "peticion" : "servicio");
            QVERIFY2(!r.empty(), qPrintable(texto));
            QCOMPARE(json::texto(r, "cliente"), texto.section(QStringLiteral(": "), 0, 0));
            if (const auto c = citada.match(texto); c.hasMatch() && esPeticion)
                QCOMPARE(json::texto(r, "titulo"), c.captured(1));
        }
        QVERIFY(vistas > 1);
    }

    // A count of the summary is the number of rows of the list that shows those things.
    void cuentasDelResumen_data()
    {
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("lista");
        QTest::newRow("clientes activos") << QStringLiteral("clientes_activos") << QStringLiteral("/equipo/clientes") << QStringLiteral("clientes");
        QTest::newRow("pagos pendientes") << QStringLiteral("pagos_pendientes") << QStringLiteral("/pagos?estado=pendiente") << QStringLiteral("pagos");
    }
    void cuentasDelResumen()
    {
        QFETCH(QString, clave);
        QFETCH(QString, ruta);
        QFETCH(QString, lista);
        const Json resumen = pedirCoherente(*jefe, QStringLiteral("/resumen"));
        std::optional<qint64> cifra;
        for (const char* seccion : {"operacion", "negocio"})
            if (const auto n = json::entero(json::mapa(resumen, seccion), json::s(clave)))
                cifra = n;
        QVERIFY(cifra);
        QVERIFY(tieneClave(*jefe, ruta));
        qint64 cuantos = qint64(json::lista(pedirCoherente(*jefe, ruta), json::s(lista)).size());
        // The payments still to collect hold the charges the bank refused, as the amount beside them does.
        if (clave == QLatin1String("pagos_pendientes"))
            cuantos += qint64(json::lista(pedirCoherente(*jefe, QStringLiteral("/pagos?estado=fallido")), "pagos").size());
        QCOMPARE(*cifra, cuantos);
    }

    // The usage page's day bars add up to its total, as do the openings by clients and by the team, and
    // a day reads the same count in every period that shows it.
    void usoDeCadaPeriodo()
    {
        QMap<QString, double> porDia;
        for (const int dias : {7, 30, 90}) {
            const Json uso = pedirCoherente(*jefe, QStringLiteral("/equipo/uso?dias=%1").arg(dias));
            const Json serie = listaCoherente(uso, "serie");
            QCOMPARE(int(serie.size()), dias);
            double enBarras = 0;
            for (const Json& d : serie) {
                const QString dia = json::texto(d, "dia");
                const double n = json::numero(d, "n").value_or(0);
                enBarras += n;
                QVERIFY2(!porDia.contains(dia) || porDia.value(dia) == n, qPrintable(dia));
                porDia.insert(dia, n);
            }
            const double total = json::numero(uso, "total").value_or(-1);
            QCOMPARE(enBarras, total);
            const Json rol = json::mapa(uso, "por_rol");
            QCOMPARE(json::numero(rol, "cliente").value_or(0) + json::numero(rol, "equipo").value_or(0), total);
        }
    }

    // Every row of the forecast opens a service of one of the team's clients, and names that client and
    // that service as the service's page does.
    void filasDeLaPrevision_data()
    {
        QTest::addColumn<QString>("seccion");
        QTest::newRow("riesgos") << QStringLiteral("riesgos");
        QTest::newRow("servicios sin cobro automático") << QStringLiteral("planes");
        QTest::newRow("cuotas de los meses") << QStringLiteral("cuotas");
        QTest::newRow("al entregar") << QStringLiteral("proyectos");
        QTest::newRow("si aceptan") << QStringLiteral("presupuestos");
    }
    void filasDeLaPrevision()
    {
        QFETCH(QString, seccion);
        const Json prevision = pedirCoherente(*jefe, QStringLiteral("/equipo/prevision"));
        Json filas = Json::array();
        if (seccion == QLatin1String("riesgos") || seccion == QLatin1String("planes")) {
            for (const Json& r : json::lista(prevision, "riesgos")) {
                const bool grupo = json::en(r, "planes").is_array();
                if (seccion == QLatin1String("planes"))
                    for (const Json& p : json::lista(r, "planes"))
                        filas.push_back(p);
                else if (!grupo)
                    filas.push_back(r);
            }
        } else if (seccion == QLatin1String("cuotas")) {
            for (const Json& m : json::lista(prevision, "meses"))
                for (const Json& c : json::lista(m, "cuotas"))
                    filas.push_back(c);
        } else {
            filas = json::lista(json::mapa(prevision, seccion == QLatin1String("proyectos") ? "al_entregar" : "posibles"), json::s(seccion));
        }
        QVERIFY(!filas.empty());
        QSet<QString> clientes;
        for (const Json& c : listaCoherente(pedirCoherente(*jefe, QStringLiteral("/equipo/clientes")), "clientes"))
            clientes << json::texto(c, "nombre");
        for (const Json& f : filas) {
            const QString titulo = json::texto(f, "cliente") + QStringLiteral(" · ") + json::texto(f, "nombre");
            QVERIFY2(clientes.contains(json::texto(f, "cliente")), qPrintable(titulo));
            const Json r = servicio(*jefe, json::entero(f, "servicio_id").value_or(0));
            QVERIFY2(r.is_object(), qPrintable(titulo));
            QCOMPARE(json::texto(f, "cliente"), json::texto(r, "cliente"));
            // An instalment may add which one it is: "Web de la panadería · tercer plazo".
            QVERIFY2(json::texto(f, "nombre") == json::texto(r, "nombre")
                         || json::texto(f, "nombre").startsWith(json::texto(r, "nombre") + QStringLiteral(" · ")),
                     qPrintable(titulo + QStringLiteral(" / ") + json::texto(r, "nombre")));
        }
    }

    // A project's delivery day reads as a date in words, in both data sets, and the project that both data
    // sets show gives the same day on each side.
    void entregaDeCadaProyecto()
    {
        static const QRegularExpression enPalabras(QStringLiteral(R"(^\d{1,2} de \p{Ll}+ de \d{4}$)"));
        int comunes = 0;
        for (const QString& conjunto : {QStringLiteral("jefe"), QStringLiteral("cliente")})
            for (qint64 id : servicios(this->conjunto(conjunto))) {
                const QString entregado = json::texto(json::mapa(servicio(this->conjunto(conjunto), id), "proyecto"), "entregado");
                if (entregado.isEmpty())
                    continue;
                QVERIFY2(enPalabras.match(entregado).hasMatch(), qPrintable(conjunto + QStringLiteral(" %1: ").arg(id) + entregado));
                const QString delOtro = json::texto(json::mapa(servicio(conjunto == QLatin1String("jefe") ? *cliente : *jefe, id), "proyecto"), "entregado");
                if (delOtro.isEmpty())
                    continue;
                ++comunes;
                QCOMPARE(entregado, delOtro);
            }
        QVERIFY(comunes > 0);
    }

    // A project row of the team's home tells what its client's card and its row of Clientes tell: what is
    // charged and pending (pending as on Pagos), how many services and how many with their charge off; the
    // service the row opens lists those services under its project, and that service's charges still asked
    // for among the project's payments.
    void proyectoDeInicioComoSuCliente_data()
    {
        QTest::addColumn<qint64>("proyecto");
        for (const Json& p : listaCoherente(pedirCoherente(*jefe, QStringLiteral("/inicio")), "proyectos"))
            if (json::entero(json::mapa(p, "cliente"), "id"))
                QTest::addRow("%s", qPrintable(json::texto(p, "titulo"))) << json::entero(p, "id").value_or(0);
    }
    void proyectoDeInicioComoSuCliente()
    {
        QFETCH(qint64, proyecto);
        const Json p = conId(json::lista(pedirCoherente(*jefe, QStringLiteral("/inicio")), "proyectos"), proyecto);
        const qint64 id = json::entero(json::mapa(p, "cliente"), "id").value_or(0);
        const Json ficha = json::mapa(pedirCoherente(*jefe, QStringLiteral("/equipo/clientes/%1").arg(id)), "cliente");
        const Json fila = conId(json::lista(pedirCoherente(*jefe, QStringLiteral("/equipo/clientes")), "clientes"), id);
        QVERIFY(ficha.is_object() && fila.is_object());
        const QString nombre = json::texto(ficha, "nombre");
        const Json pagos = pedirCoherente(*jefe, QStringLiteral("/pagos"));

        const double pendiente = json::numero(p, "pendiente").value_or(0);
        QCOMPARE(pendiente, json::numero(ficha, "pendiente").value_or(0));
        QCOMPARE(pendiente, json::numero(fila, "pendiente").value_or(0));
        QCOMPARE(pendiente, cuentasDe(json::lista(pagos, "pagos"), nombre).pendiente);
        QCOMPARE(json::numero(p, "cobrado").value_or(0), json::numero(ficha, "cobrado").value_or(0));

        QHash<qint64, Json> suyos;
        qint64 sinCobro = 0;
        for (const Json& e : json::lista(ficha, "servicios")) {
            suyos.insert(json::entero(e, "id").value_or(0), e);
            sinCobro += json::verdad(e, "cobro_sin_activar");
        }
        QCOMPARE(json::entero(p, "servicios").value_or(0), qint64(suyos.size()));
        QCOMPARE(json::entero(p, "sin_cobro").value_or(0), sinCobro);

        const std::optional<qint64> abre = json::entero(p, "servicio_id");
        if (!abre)
            return;
        const Json r = servicio(*jefe, *abre);
        const Json& suProyecto = json::mapa(r, "proyecto");
        QVERIFY2(!suProyecto.empty(), qPrintable(nombre));
        QSet<qint64> listados;
        for (const Json& e : json::lista(suProyecto, "servicios")) {
            const qint64 otro = json::entero(e, "id").value_or(0);
            listados << otro;
            const Json enFicha = suyos.value(otro);
            QCOMPARE(json::texto(e, "nombre"), json::texto(enFicha, "nombre"));
            QCOMPARE(json::verdad(e, "cobro_sin_activar"), json::verdad(enFicha, "cobro_sin_activar"));
            if (json::numero(e, "precio") && json::numero(enFicha, "precio"))
                QCOMPARE(json::numero(e, "precio"), json::numero(enFicha, "precio"));
        }
        QCOMPARE(listados, QSet<qint64>(suyos.keyBegin(), suyos.keyEnd()));
        for (const Json& pago : json::lista(pagos, "pagos")) {
            // A planned payment is not asked for yet: the project lists what was.
            if (json::texto(pago, "cliente") != nombre || json::texto(pago, "servicio") != json::texto(r, "nombre")
                || json::texto(pago, "estado") != QLatin1String("pendiente") || json::verdad(pago, "previsto"))
                continue;
            bool esta = false;
            for (const Json& delProyecto : json::lista(suProyecto, "pagos"))
                esta |= json::texto(delProyecto, "nombre") == json::texto(pago, "nombre")
                    && json::numero(delProyecto, "importe") == json::numero(pago, "importe")
                    && json::texto(delProyecto, "estado") != QLatin1String("pagado");
            QVERIFY2(esta, qPrintable(nombre + QStringLiteral(": ") + json::texto(pago, "nombre")));
        }
    }

    // What is still to be charged is one figure: the payments asked for and not paid, the charges the bank
    // refused among them. The day page, the summary and what the forecast says was asked for give it, the
    // clients' pending amounts add up to it, and it is Pagos' pending and refused totals together; the
    // forecast's risks of a refused charge are the refused ones.
    void pendienteDeCobro()
    {
        const Json pendientes = pedirCoherente(*jefe, QStringLiteral("/pagos?estado=pendiente"));
        double suma = 0;
        for (const Json& p : json::lista(pendientes, "pagos")) {
            QCOMPARE(json::texto(p, "estado"), QStringLiteral("pendiente"));
            if (!json::verdad(p, "previsto"))
                suma += json::numero(p, "importe").value_or(0);
        }
        QVERIFY(suma > 0);
        QCOMPARE(json::numero(pendientes, "total").value_or(-1), suma);
        // What is owed is what waits and what the bank refused: both are still to collect.
        const Json fallidos = pedirCoherente(*jefe, QStringLiteral("/pagos?estado=fallido"));
        QVERIFY(!json::lista(fallidos, "pagos").empty());
        const double debido = suma + json::numero(fallidos, "total").value_or(0);
        QCOMPARE(cuentasDe(json::lista(pedirCoherente(*jefe, QStringLiteral("/pagos")), "pagos")).pendiente, debido);
        const Json prevision = pedirCoherente(*jefe, QStringLiteral("/equipo/prevision"));
        const QList<QPair<const char*, std::optional<double>>> cifras{
            {"hoy", json::numero(json::mapa(pedirCoherente(*jefe, QStringLiteral("/equipo/dia")), "resumen"), "pendiente_cobro")},
            {"resumen", json::numero(json::mapa(pedirCoherente(*jefe, QStringLiteral("/resumen")), "negocio"), "pendiente_cobro")},
            {"previsión", json::numero(json::mapa(prevision, "resumen"), "pedido")},
        };
        for (const auto& [donde, cifra] : cifras)
            QVERIFY2(cifra == debido, donde);
        double deLosClientes = 0;
        for (const Json& c : listaCoherente(pedirCoherente(*jefe, QStringLiteral("/equipo/clientes")), "clientes"))
            deLosClientes += json::numero(c, "pendiente").value_or(0);
        QCOMPARE(deLosClientes, debido);
        double rechazados = 0;
        for (const Json& r : json::lista(prevision, "riesgos"))
            if (json::texto(r, "tipo") == QLatin1String("fallido"))
                rechazados += json::numero(r, "importe").value_or(0);
        QCOMPARE(rechazados, json::numero(pedirCoherente(*jefe, QStringLiteral("/pagos?estado=fallido")), "total").value_or(-1));
    }

    // The summary's open quotes are the quotes sent that wait for the client's answer: services whose quote
    // waits and requests whose proposal waits; a request that asks for a quote is not one yet. The inbox
    // lists each among its "Presupuestos", every service waiting on its quote is there, and the forecast
    // counts only on those quotes.
    void presupuestosAbiertos()
    {
        QSet<qint64> propuestas;
        QSet<qint64> conPresupuesto;
        // The services whose quote the forecast may count on.
        QSet<qint64> cotizados;
        for (const Json& i : listaCoherente(pedirCoherente(*jefe, QStringLiteral("/equipo/bandeja?refrescar=1")), "items")) {
            const QString origen = json::texto(i, "origen");
            const qint64 id = json::entero(i, "id").value_or(0);
            if (origen == QLatin1String("presupuesto")) {
                const Json p = json::mapa(pedirCoherente(*jefe, QStringLiteral("/peticiones/%1").arg(id)), "peticion");
                QVERIFY2(json::verdad(p, "abierta"), qPrintable(json::texto(i, "titulo")));
                if (json::verdad(json::mapa(p, "propuesta"), "pendiente")) {
                    propuestas << id;
                    cotizados << json::entero(p, "servicio_id").value_or(0);
                }
            } else if (origen == QLatin1String("servicio")) {
                const Json s = servicio(*jefe, id);
                QCOMPARE(json::texto(s, "estado"), QStringLiteral("presupuesto"));
                conPresupuesto << id;
                cotizados << id;
            }
        }
        QVERIFY(!propuestas.isEmpty());
        const Json resumen = pedirCoherente(*jefe, QStringLiteral("/resumen"));
        QCOMPARE(json::entero(json::mapa(resumen, "operacion"), "presupuestos_abiertos").value_or(-1), qint64(propuestas.size() + conPresupuesto.size()));
        for (qint64 id : servicios(*jefe))
            if (json::texto(servicio(*jefe, id), "estado") == QLatin1String("presupuesto"))
                QVERIFY2(conPresupuesto.contains(id), qPrintable(QString::number(id)));
        const Json prevision = pedirCoherente(*jefe, QStringLiteral("/equipo/prevision"));
        for (const Json& b : json::lista(json::mapa(prevision, "posibles"), "presupuestos"))
            QVERIFY2(cotizados.contains(json::entero(b, "servicio_id").value_or(0)), qPrintable(json::texto(b, "nombre")));
    }

    // A charge that the day page lists as overdue ("Vencido hace 9 días") is as many days old on Pagos, on
    // its service and on the unpaid board, and the summary's alert about it says the same.
    void cobrosAtrasados()
    {
        static const QRegularExpression aServicio(QStringLiteral("/panel/servicios/(\\d+)$"));
        const Json pagos = pedirCoherente(*jefe, QStringLiteral("/pagos"));
        const Json impagos = pedirCoherente(*jefe, QStringLiteral("/equipo/impagos"));
        const Json resumen = pedirCoherente(*jefe, QStringLiteral("/resumen"));
        int vistos = 0;
        for (const Json& i : cobrosDelDia(*jefe)) {
            ++vistos;
            const QString titulo = json::texto(i, "titulo");
            const QString cliente = titulo.section(QStringLiteral(" · "), 0, 0);
            const std::optional<double> importe = importeNombrado(titulo);
            const std::optional<qint64> dias = diasNombrados(json::texto(i, "texto"));
            QVERIFY2(importe && dias, qPrintable(titulo + QStringLiteral(": ") + json::texto(i, "texto")));

            bool enPagos = false;
            for (const Json& p : json::lista(pagos, "pagos"))
                if (json::texto(p, "cliente") == cliente && json::texto(p, "estado") == QLatin1String("pendiente")
                    && json::numero(p, "importe") == importe) {
                    enPagos = true;
                    QCOMPARE(diasHastaHoy(json::texto(p, "fecha")), *dias);
                }
            QVERIFY2(enPagos, qPrintable(titulo));

            const qint64 suServicio = json::entero(i, "servicio_id").value_or(0);
            const Json suyo = conId(json::lista(servicio(*jefe, suServicio), "pagos"), json::entero(i, "id").value_or(-1));
            QVERIFY2(suyo.is_object(), qPrintable(titulo));
            QCOMPARE(json::numero(suyo, "importe"), importe);
            if (const QString vence = json::texto(suyo, "vence"); !vence.isEmpty())
                QCOMPARE(diasHastaHoy(vence), *dias);

            for (const Json& u : json::lista(impagos, "propuestas"))
                if (json::entero(u, "contratacion_id") == suServicio && json::numero(u, "importe") == importe)
                    QCOMPARE(json::entero(u, "dias"), dias);

            int alertas = 0;
            for (const Json& a : json::lista(resumen, "alertas")) {
                const auto m = aServicio.match(json::texto(a, "enlace"));
                const QString texto = json::texto(a, "texto");
                if (!m.hasMatch() || m.captured(1).toLongLong() != suServicio || importeNombrado(texto) != importe)
                    continue;
                ++alertas;
                QVERIFY2(diasNombrados(texto) == dias, qPrintable(texto));
            }
            QVERIFY2(alertas > 0, qPrintable(titulo));
        }
        QVERIFY(vistos > 0);
    }

    // An alert of the summary about a request left unanswered gives the time since the request came, as its
    // thread dates it.
    void peticionesSinRespuesta()
    {
        static const QRegularExpression aPeticion(QStringLiteral("/panel/peticiones/(\\d+)$"));
        int vistas = 0;
        for (const Json& a : listaCoherente(pedirCoherente(*jefe, QStringLiteral("/resumen")), "alertas")) {
            const QString texto = json::texto(a, "texto");
            const auto m = aPeticion.match(json::texto(a, "enlace"));
            if (!m.hasMatch() || !texto.contains(QStringLiteral("sin respuesta")))
                continue;
            ++vistas;
            const Json p = json::mapa(pedirCoherente(*jefe, QStringLiteral("/peticiones/") + m.captured(1)), "peticion");
            const Json& mensajes = json::lista(p, "mensajes");
            QVERIFY2(!mensajes.empty(), qPrintable(texto));
            const std::optional<qint64> dias = diasNombrados(texto);
            QVERIFY2(dias, qPrintable(texto));
            QCOMPARE(diasHastaHoy(json::texto(mensajes.front(), "fecha")), *dias);
        }
        QVERIFY(vistas > 0);
    }

    // A client that the risk board says had a charge returned has it among the returned payments of Pagos
    // (as many days ago as the board says), of its card and of the administration; and a charge the
    // administration has as returned is one of Pagos.
    void cobrosDevueltos()
    {
        const Json devueltos = pedirCoherente(*jefe, QStringLiteral("/pagos?estado=reembolsado"));
        const auto enPagos = [&devueltos](const QString& cliente, std::optional<qint64> dias = std::nullopt) {
            for (const Json& p : json::lista(devueltos, "pagos"))
                if (json::texto(p, "cliente") == cliente && json::texto(p, "estado") == QLatin1String("reembolsado")
                    && (!dias || diasHastaHoy(json::texto(p, "fecha")) == *dias))
                    return true;
            return false;
        };
        QSet<QString> deAdministracion;
        for (const Json& p : listaCoherente(pedirCoherente(*jefe, QStringLiteral("/admin/pagos?estado=devuelto&q=")), "pagos"))
            deAdministracion << json::texto(json::mapa(p, "cuenta"), "nombre");
        for (const QString& c : std::as_const(deAdministracion))
            QVERIFY2(enPagos(c), qPrintable(c));
        int vistos = 0;
        for (const Json& c : listaCoherente(pedirCoherente(*jefe, QStringLiteral("/equipo/riesgo")), "clientes")) {
            QString senal;
            for (const Json& s : json::lista(c, "senales"))
                if (json::texto(s, "texto").contains(QStringLiteral("devuelto"), Qt::CaseInsensitive))
                    senal = json::texto(s, "texto");
            if (senal.isEmpty())
                continue;
            ++vistos;
            const QString nombre = json::texto(c, "nombre");
            QVERIFY2(enPagos(nombre, diasNombrados(senal)), qPrintable(nombre + QStringLiteral(": ") + senal));
            QVERIFY2(deAdministracion.contains(nombre), qPrintable(nombre));
            bool enFicha = false;
            for (const Json& p : listaCoherente(json::mapa(pedirCoherente(*jefe, QStringLiteral("/equipo/clientes/%1").arg(json::texto(c, "cuenta_id"))), "cliente"), "pagos"))
                enFicha |= json::texto(p, "estado") == QLatin1String("reembolsado");
            QVERIFY2(enFicha, qPrintable(nombre));
        }
        QVERIFY(vistos > 0);
    }

    // A service is paused for non-payment only while its client owes it something: the unpaid board's
    // paused services and its proposals each have a payment of that service asked for and not paid (or
    // refused) more than 15 days ago, as the board's words say, a proposal at least its amount; and the
    // console's paused services are the board's.
    void pausaPorImpago()
    {
        const Json pagos = pedirCoherente(*jefe, QStringLiteral("/pagos"));
        const Json impagos = pedirCoherente(*jefe, QStringLiteral("/equipo/impagos"));
        const auto debe = [&pagos](const Json& fila) {
            double r = 0;
            for (const Json& p : json::lista(pagos, "pagos")) {
                const QString estado = json::texto(p, "estado");
                if (json::texto(p, "cliente") == json::texto(fila, "cliente") && json::texto(p, "servicio") == json::texto(fila, "servicio")
                    && (estado == QLatin1String("pendiente") || estado == QLatin1String("fallido")) && !json::verdad(p, "previsto")
                    && diasHastaHoy(json::texto(p, "fecha")) > 15)
                    r += json::numero(p, "importe").value_or(0);
            }
            return r;
        };
        QSet<QString> enPausa;
        for (const Json& f : listaCoherente(impagos, "pausados")) {
            const QString quien = json::texto(f, "cliente") + QStringLiteral(" · ") + json::texto(f, "servicio");
            enPausa << quien;
            QVERIFY2(debe(f) > 0, qPrintable(quien));
        }
        QVERIFY(!enPausa.isEmpty());
        for (const Json& f : listaCoherente(impagos, "propuestas"))
            QVERIFY2(debe(f) >= json::numero(f, "importe").value_or(0) - 0.005,
                     qPrintable(json::texto(f, "cliente") + QStringLiteral(" · ") + json::texto(f, "servicio")));
        static const QRegularExpression deServicio(QStringLiteral("^/admin/servicios/\\d+$"));
        int pausados = 0;
        for (const auto& [clave, valor] : jefe->datos().items()) {
            if (!deServicio.match(json::q(clave)).hasMatch())
                continue;
            const Json& s = json::mapa(valor, "servicio");
            if (json::texto(s, "estado") != QLatin1String("pausada"))
                continue;
            ++pausados;
            const QString quien = json::texto(json::mapa(s, "cuenta"), "nombre") + QStringLiteral(" · ") + json::texto(s, "nombre");
            QVERIFY2(enPausa.contains(quien), qPrintable(quien));
        }
        QCOMPARE(pausados, enPausa.size());
    }

    // "Salud de las webs" has every site of the team's services, in the state its service gives it; a site
    // that the day page lists as down is there as down.
    void saludDeLasWebs()
    {
        QHash<qint64, Json> filas;
        for (const Json& w : listaCoherente(pedirCoherente(*jefe, QStringLiteral("/equipo/webs")), "clientes"))
            filas.insert(json::entero(w, "servicio_id").value_or(0), w);
        int sitios = 0;
        for (qint64 id : servicios(*jefe)) {
            const Json web = json::mapa(servicio(*jefe, id), "web");
            const QString dominio = json::texto(web, "dominio");
            if (dominio.isEmpty())
                continue;
            ++sitios;
            QVERIFY2(filas.contains(id), qPrintable(dominio));
            QCOMPARE(json::texto(filas.value(id), "dominio"), dominio);
            QCOMPARE(json::texto(filas.value(id), "estado"), json::texto(web, "estado"));
        }
        QVERIFY(sitios > 1);
        int caidas = 0;
        for (const Json& b : listaCoherente(pedirCoherente(*jefe, QStringLiteral("/equipo/dia")), "bloques"))
            if (json::texto(b, "titulo") == QStringLiteral("Webs caídas"))
                for (const Json& i : json::lista(b, "items")) {
                    ++caidas;
                    const Json fila = filas.value(json::entero(i, "id").value_or(0));
                    QVERIFY2(fila.is_object(), qPrintable(json::texto(i, "titulo")));
                    QVERIFY2(json::texto(i, "titulo").startsWith(json::texto(fila, "dominio") + QLatin1Char(' ')), qPrintable(json::texto(i, "titulo")));
                    QCOMPARE(json::texto(fila, "estado"), QStringLiteral("mal"));
                }
        QVERIFY(caidas > 0);
    }

    // A site's certificate and domain read the same on its service page in both data sets and on "Salud de
    // las webs"; the control room's list of what expires soon holds exactly what those pages say expires
    // in N days, with the same N.
    void caducidadesDeCadaWeb()
    {
        static const QRegularExpression caduca(QStringLiteral(R"(^Caduca en (\d+) días$)"));
        QHash<QString, Json> filas;
        for (const Json& w : listaCoherente(pedirCoherente(*jefe, QStringLiteral("/equipo/webs")), "clientes"))
            filas.insert(json::texto(w, "dominio"), w);
        QSet<QString> pronto;
        // What has run out is there too, with the days gone by.
        QHash<QString, qint64> caducados;
        const Json control = pedirCoherente(*jefe, QStringLiteral("/equipo/control"));
        for (const Json& p : json::lista(json::mapa(json::mapa(control, "servidor"), "certificados"), "pronto")) {
            pronto.insert(QStringLiteral("%1 %2 %3").arg(json::texto(p, "dominio"), json::texto(p, "que")).arg(json::entero(p, "dias").value_or(-1)));
            if (json::entero(p, "dias").value_or(0) < 0)
                caducados.insert(json::texto(p, "dominio") + u' ' + json::texto(p, "que"), json::entero(p, "dias").value_or(0));
        }
        QHash<QString, Json> delCliente;
        for (qint64 id : servicios(*cliente)) {
            const Json info = json::mapa(servicio(*cliente, id), "dominio_info");
            if (!json::texto(info, "dominio").isEmpty())
                delCliente.insert(json::texto(info, "dominio"), info);
        }
        QSet<QString> dichos;
        int dominios = 0;
        for (qint64 id : servicios(*jefe)) {
            const Json info = json::mapa(servicio(*jefe, id), "dominio_info");
            const QString dominio = json::texto(info, "dominio");
            if (dominio.isEmpty())
                continue;
            ++dominios;
            struct Dato {
                const char* clave;
                const char* etiqueta;
                const char* que;
            };
            for (const Dato& d : {Dato{"certificado", "Certificado", "certificado"}, Dato{"registro", "Dominio", "dominio"}}) {
                const Json dato = json::mapa(info, d.clave);
                const QString texto = json::texto(dato, "texto");
                const QString donde = dominio + QLatin1Char(' ') + QLatin1String(d.clave);
                if (delCliente.contains(dominio)) {
                    const Json suyo = json::mapa(delCliente.value(dominio), d.clave);
                    QCOMPARE(json::texto(suyo, "texto"), texto);
                    QCOMPARE(json::texto(suyo, "renueva"), json::texto(dato, "renueva"));
                }
                const Json fila = filas.value(dominio);
                for (const Json& detalle : json::lista(fila, "detalles"))
                    if (json::texto(detalle, "etiqueta") == QLatin1String(d.etiqueta)) {
                        QVERIFY2(json::texto(detalle, "valor") == texto, qPrintable(donde + QStringLiteral(": ") + json::texto(detalle, "valor")));
                        QCOMPARE(json::texto(detalle, "estado"), json::texto(dato, "estado"));
                    }
                if (const auto m = caduca.match(texto); m.hasMatch()) {
                    const QString clave = QStringLiteral("%1 %2 %3").arg(dominio, QLatin1String(d.que), m.captured(1));
                    QVERIFY2(pronto.contains(clave), qPrintable(clave));
                    dichos.insert(clave);
                } else if (texto == QLatin1String("Caducado")) {
                    const QString clave = dominio + u' ' + QLatin1String(d.que);
                    QVERIFY2(caducados.contains(clave), qPrintable(clave));
                    dichos.insert(clave + u' ' + QString::number(caducados.value(clave)));
                }
            }
        }
        QVERIFY(dominios > 1);
        QVERIFY(!dichos.isEmpty());
        QCOMPARE(pronto, dichos);
    }

    // Whatever day the demonstration is opened, each month of the forecast holds the instalments that fall in
    // the days its label names, and its total is theirs.
    void mesesDeLaPrevision_data()
    {
        QTest::addColumn<QDate>("hoy");
        for (qint64 dias : {0, 7, 21, 38, 106, -114})
            QTest::addRow("%s", qPrintable(demo::origen().addDays(dias).toString(Qt::ISODate))) << demo::origen().addDays(dias);
    }
    void mesesDeLaPrevision()
    {
        QFETCH(QDate, hoy);
        ponerReloj([hoy] { return QDateTime(hoy, QTime(11, 0)); });
        auto cargado = terminar(ServidorDemo::cargar(QStringLiteral("jefe")));
        ponerReloj({});
        QVERIFY_BIEN(cargado);
        int filas = 0;
        for (const Json& m : listaCoherente(pedirCoherente(*cargado.valor, QStringLiteral("/equipo/prevision")), "meses")) {
            const QString nombre = json::texto(m, "nombre");
            const auto [desde, hasta] = diasDelMes(nombre, hoy);
            QVERIFY2(desde.isValid(), qPrintable(nombre));
            double total = json::numero(m, "cobrado").value_or(0);
            for (const Json& c : json::lista(m, "cuotas")) {
                ++filas;
                const QDate dia = diaLocal(json::texto(c, "fecha"));
                QVERIFY2(dia >= desde && dia <= hasta, qPrintable(nombre + QStringLiteral(": ") + dia.toString(Qt::ISODate)));
                total += json::numero(c, "importe").value_or(0);
            }
            QCOMPARE(json::numero(m, "total").value_or(-1), total);
        }
        QVERIFY(filas > 0);
    }

    // The administration's open accounts are the team's clients, under the same ids (a closed one is a
    // former client, not on the team's list); each account's page names it, and the services it lists are
    // administered under that account.
    void cuentasDeAdministracion_data()
    {
        QTest::addColumn<QString>("ruta");
        QTest::newRow("cuentas") << QStringLiteral("/admin/cuentas");
        QTest::newRow("cuentas abiertas") << QStringLiteral("/admin/cuentas?cerradas=false&q=");
        QTest::newRow("también las cerradas") << QStringLiteral("/admin/cuentas?cerradas=true&q=");
    }
    void cuentasDeAdministracion()
    {
        QFETCH(QString, ruta);
        QVERIFY(tieneClave(*jefe, ruta));
        QMap<qint64, QString> delEquipo;
        for (const Json& c : listaCoherente(pedirCoherente(*jefe, QStringLiteral("/equipo/clientes")), "clientes"))
            delEquipo.insert(json::entero(c, "id").value_or(0), json::texto(c, "nombre"));
        QMap<qint64, QString> cuentas;
        for (const Json& c : listaCoherente(pedirCoherente(*jefe, ruta), "cuentas")) {
            const qint64 id = json::entero(c, "id").value_or(0);
            const Json cuenta = json::mapa(pedirCoherente(*jefe, QStringLiteral("/admin/cuentas/%1").arg(id)), "cuenta");
            QCOMPARE(json::texto(cuenta, "nombre"), json::texto(c, "nombre"));
            QCOMPARE(json::verdad(cuenta, "cerrada"), json::verdad(c, "cerrada"));
            if (json::verdad(c, "cerrada"))
                QVERIFY2(!delEquipo.contains(id) && !delEquipo.values().contains(json::texto(c, "nombre")), qPrintable(json::texto(c, "nombre")));
            else
                cuentas.insert(id, json::texto(c, "nombre"));
            qint64 activos = 0;
            for (const Json& s : json::lista(cuenta, "servicios")) {
                const Json suyo = json::mapa(pedirCoherente(*jefe, QStringLiteral("/admin/servicios/%1").arg(json::texto(s, "id"))), "servicio");
                QCOMPARE(json::texto(suyo, "nombre"), json::texto(s, "nombre"));
                QCOMPARE(json::entero(json::mapa(suyo, "cuenta"), "id"), std::optional<qint64>(id));
                activos += json::texto(suyo, "estado") == QLatin1String("activa");
            }
            QCOMPARE(json::entero(c, "servicios_activos").value_or(-1), activos);
            QCOMPARE(json::entero(c, "usuarios").value_or(-1), qint64(json::lista(cuenta, "personas").size()));
        }
        QCOMPARE(cuentas, delEquipo);
    }

    // Every client a page of the administration or of the agency's management names is one of the team's
    // clients; where the row opens the client or its service, it opens that client's.
    void clientesDeAdministracion_data()
    {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("id");
        const auto fila = [](const char* cual, const char* ruta, const char* lista, const char* nombre, const char* id = "") {
            QTest::newRow(cual) << QString::fromUtf8(ruta) << QString::fromUtf8(lista) << QString::fromUtf8(nombre) << QString::fromUtf8(id);
        };
        fila("usuarios", "/admin/usuarios?grupo=clientes&q=", "usuarios", "cuenta/nombre");
        fila("pagos", "/admin/pagos", "pagos", "cuenta/nombre");
        fila("pagos devueltos", "/admin/pagos?estado=devuelto&q=", "pagos", "cuenta/nombre");
        fila("riesgo", "/equipo/riesgo", "clientes", "nombre", "cuenta_id");
        fila("margen", "/equipo/margen", "clientes", "cliente", "cuenta_id");
        fila("oportunidades", "/equipo/oportunidades", "ideas", "nombre", "cuenta_id");
        fila("impagos", "/equipo/impagos", "propuestas", "cliente", "contratacion_id");
        fila("pausados", "/equipo/impagos", "pausados", "cliente", "contratacion_id");
        fila("salud", "/equipo/salud", "servicios", "cliente", "contratacion_id");
        fila("dominios", "/equipo/dominios", "dominios", "cliente");
        fila("subida de precios", "/equipo/precios?porcentaje=3.0", "vista", "cliente");
    }
    void clientesDeAdministracion()
    {
        QFETCH(QString, ruta);
        QFETCH(QString, lista);
        QFETCH(QString, nombre);
        QFETCH(QString, id);
        QHash<QString, qint64> delEquipo;
        for (const Json& c : listaCoherente(pedirCoherente(*jefe, QStringLiteral("/equipo/clientes")), "clientes"))
            delEquipo.insert(json::texto(c, "nombre"), json::entero(c, "id").value_or(0));
        // A preview is worked out from the records when asked; every other list is the set's own answer.
        const QUrl pedida(QStringLiteral("http://demo") + ruta);
        QVERIFY(tieneClave(*jefe, ruta)
                || demo::respuestaConsultada(jefe->datos(), pedida.path(), pedida.query(QUrl::FullyEncoded), reloj().date()));
        const Json filas = json::lista(pedirCoherente(*jefe, ruta), json::s(lista));
        QVERIFY(!filas.empty());
        for (const Json& f : filas) {
            const QString cliente = nombre.contains(QLatin1Char('/'))
                ? json::texto(json::mapa(f, json::s(nombre.section(QLatin1Char('/'), 0, 0))), json::s(nombre.section(QLatin1Char('/'), 1)))
                : json::texto(f, json::s(nombre));
            QVERIFY2(delEquipo.contains(cliente), qPrintable(cliente));
            if (id == QLatin1String("cuenta_id")) {
                QCOMPARE(json::entero(f, "cuenta_id"), std::optional<qint64>(delEquipo.value(cliente)));
            } else if (!id.isEmpty()) {
                // The service page it opens is this client's service of that name.
                const Json r = servicio(*jefe, json::entero(f, json::s(id)).value_or(0));
                QVERIFY2(r.is_object(), qPrintable(cliente));
                QCOMPARE(json::texto(r, "cliente"), cliente);
                QCOMPARE(json::texto(r, "nombre"), json::texto(f, "servicio"));
            }
        }
    }

    // What a client still has to provide is the same on the team's list of it and on the client's card, and
    // its services are named as their pages name them.
    void loQueFaltaEnLaFicha()
    {
        int vistos = 0;
        for (const Json& c : listaCoherente(pedirCoherente(*jefe, QStringLiteral("/equipo/lo-que-falta")), "clientes")) {
            ++vistos;
            const Json ficha = json::mapa(pedirCoherente(*jefe, QStringLiteral("/equipo/clientes/%1").arg(json::texto(c, "id"))), "cliente");
            const QString nombre = json::texto(c, "nombre");
            QCOMPARE(json::texto(ficha, "nombre"), nombre);
            const Json& falta = json::mapa(ficha, "falta");
            QCOMPARE(json::entero(falta, "del_cliente"), json::entero(c, "del_cliente"));
            QCOMPARE(json::verdad(falta, "puede_pedir"), json::verdad(c, "puede_pedir"));
            QCOMPARE(json::texto(falta, "motivo"), json::texto(c, "motivo"));
            for (const Json& e : json::lista(c, "servicios")) {
                const Json s = servicio(*jefe, json::entero(e, "id").value_or(0));
                QCOMPARE(json::texto(e, "nombre"), json::texto(s, "nombre"));
                // Our own steps and the automatic ones are the service's steps not yet done: one the
                // service shows done (a domain connected) is not still ours on the list.
                for (const char* quien : {"equipo", "auto"}) {
                    QStringList pendientes;
                    for (const Json& paso : json::lista(s, "equipamiento"))
                        if (!json::verdad(paso, "ok") && json::texto(paso, "quien") == QLatin1String(quien))
                            pendientes << json::texto(paso, "titulo");
                    QStringList enLista;
                    for (const Json& paso : json::lista(e, quien))
                        enLista << json::texto(paso, "titulo");
                    QVERIFY2(enLista == pendientes, qPrintable(QStringLiteral("%1 %2: %3 frente a %4").arg(nombre, QLatin1String(quien),
                                                                                                     enLista.join(u','), pendientes.join(u','))));
                }
            }
        }
        QVERIFY(vistos > 1);
    }

    // Every client the team's home names, by its requests or its services, has its row among the clients.
    void clientesDeInicioEnLaLista()
    {
        QSet<QString> enLista;
        for (const Json& c : listaCoherente(pedirCoherente(*jefe, QStringLiteral("/equipo/clientes")), "clientes"))
            enLista << json::texto(c, "nombre");
        const Json inicio = pedirCoherente(*jefe, QStringLiteral("/inicio"));
        for (const char* lista : {"abiertas", "servicios"})
            for (const Json& e : json::lista(inicio, lista))
                QVERIFY2(enLista.contains(json::texto(e, "cliente")), qPrintable(json::texto(e, "cliente")));
    }

    // A site of the team's webs page belongs to the client its service names, under the same domain.
    void websDelEquipo()
    {
        int vistas = 0;
        for (const Json& w : listaCoherente(pedirCoherente(*jefe, QStringLiteral("/equipo/webs")), "clientes")) {
            const Json r = servicio(*jefe, json::entero(w, "servicio_id").value_or(0));
            const QString dominio = json::texto(w, "dominio");
            QVERIFY2(r.is_object(), qPrintable(dominio));
            QCOMPARE(json::texto(w, "cliente"), json::texto(r, "cliente"));
            if (const Json& web = json::mapa(r, "web"); !web.empty()) {
                QCOMPARE(json::texto(web, "dominio"), dominio);
                ++vistas;
            }
        }
        QVERIFY(vistas > 1);
    }

    // The bakery's sites are in the same state on the client's home, on the team's service pages and on
    // the team's webs page; one that is down is among the team's day's sites down.
    void websDeLaPanaderiaEnElEquipo()
    {
        const Json webs = pedirCoherente(*jefe, QStringLiteral("/equipo/webs"));
        QList<qint64> caidas;
        for (const Json& b : listaCoherente(pedirCoherente(*jefe, QStringLiteral("/equipo/dia")), "bloques"))
            if (json::texto(b, "titulo") == QStringLiteral("Webs caídas"))
                for (const Json& i : json::lista(b, "items"))
                    caidas << json::entero(i, "id").value_or(0);
        for (const Json& w : listaCoherente(json::mapa(pedirCoherente(*cliente, QStringLiteral("/inicio")), "negocio"), "webs")) {
            const QString dominio = json::texto(w, "dominio");
            const qint64 id = json::entero(w, "servicio_id").value_or(0);
            const Json r = servicio(*jefe, id);
            QCOMPARE(json::texto(json::mapa(r, "web"), "dominio"), dominio);
            QCOMPARE(json::texto(json::mapa(r, "web"), "estado"), json::texto(w, "estado"));
            QCOMPARE(json::texto(r, "estado") == QLatin1String("mal"), json::texto(w, "estado") == QLatin1String("mal"));
            bool enLista = false;
            for (const Json& e : json::lista(webs, "clientes"))
                if (json::entero(e, "servicio_id") == id) {
                    enLista = true;
                    QCOMPARE(json::texto(e, "dominio"), dominio);
                    QCOMPARE(json::texto(e, "estado"), json::texto(w, "estado"));
                }
            QVERIFY2(enLista, qPrintable(dominio));
            QCOMPARE(caidas.contains(id), json::texto(w, "estado") == QLatin1String("mal"));
        }
    }

    // The code card of a service and the team's project rows open a code page the data set answers, and
    // the card counts the pieces that page lists to the one who opens it.
    void codigoDeCadaProyecto_data() { filasConjuntos(); }
    void codigoDeCadaProyecto()
    {
        QFETCH(QString, conjunto);
        const ServidorDemo& s = this->conjunto(conjunto);
        const auto pagina = [&s](qint64 proyecto) { return QStringLiteral("/proyectos/%1/codigo?sugerencias=1").arg(proyecto); };
        int tarjetas = 0;
        for (qint64 id : servicios(s)) {
            const Json r = servicio(s, id);
            const Json& codigo = json::mapa(r, "codigo");
            if (codigo.empty())
                continue;
            ++tarjetas;
            const QString ruta = pagina(json::entero(codigo, "proyecto_id").value_or(0));
            QVERIFY2(tieneClave(s, ruta), qPrintable(ruta));
            QHash<QString, qint64> piezas;
            for (const Json& r : listaCoherente(pedirCoherente(s, ruta), "recursos"))
                ++piezas[json::texto(r, "tipo")];
            QCOMPARE(json::entero(codigo, "carpetas").value_or(0), piezas.value(QStringLiteral("carpeta")));
            QCOMPARE(json::entero(codigo, "repos").value_or(0), piezas.value(QStringLiteral("repo")));
            QCOMPARE(json::entero(codigo, "bases").value_or(0), piezas.value(QStringLiteral("base")));
        }
        QVERIFY(tarjetas > 0);
        if (conjunto != QLatin1String("jefe"))
            return;
        for (const Json& p : listaCoherente(pedirCoherente(s, QStringLiteral("/inicio")), "proyectos"))
            if (p.contains("codigo"))
                QVERIFY2(tieneClave(s, pagina(json::entero(p, "id").value_or(0))), qPrintable(json::texto(p, "titulo")));
        // The list of projects with code counts the same pieces, and those the client may see.
        for (const Json& p : listaCoherente(pedirCoherente(s, QStringLiteral("/proyectos/codigo")), "proyectos")) {
            const QString ruta = pagina(json::entero(p, "id").value_or(0));
            QVERIFY2(tieneClave(s, ruta), qPrintable(ruta));
            QHash<QString, qint64> piezas;
            for (const Json& r : listaCoherente(pedirCoherente(s, ruta), "recursos")) {
                ++piezas[json::texto(r, "tipo")];
                if (json::verdad(r, "cliente"))
                    ++piezas[QStringLiteral("cliente")];
            }
            QCOMPARE(json::entero(p, "carpetas").value_or(0), piezas.value(QStringLiteral("carpeta")));
            QCOMPARE(json::entero(p, "repos").value_or(0), piezas.value(QStringLiteral("repo")));
            QCOMPARE(json::entero(p, "bases").value_or(0), piezas.value(QStringLiteral("base")));
            QCOMPARE(json::entero(p, "autorizadas").value_or(0), piezas.value(QStringLiteral("cliente")));
        }
    }

    // The bakery's domain falls due on one day: the day its service's page (the client's and the team's)
    // counts down to is the day of Mi agenda's renewal and of the team's week, whose row opens that service.
    void renovacionDelDominio()
    {
        static const QRegularExpression caduca(QStringLiteral(R"(^Caduca en (\d+) días$)"));
        const QDate hoy = reloj().date();
        const Json agenda = pedirCoherente(*cliente, QStringLiteral("/negocio/agenda"));
        const Json semana = pedirCoherente(*jefe, QStringLiteral("/equipo/agenda"));
        const Json& dias = json::lista(semana, "dias");
        QVERIFY(!dias.empty());
        const QDate lunes = diaDeCabecera(json::texto(dias.front(), "nombre"));
        const QDate domingo = diaDeCabecera(json::texto(dias.back(), "nombre"));
        int vistas = 0;
        for (const Json& a : json::lista(agenda, "items")) {
            const std::optional<qint64> id = json::entero(a, "servicio_id");
            const QString dominio = json::texto(a, "texto");
            if (json::texto(a, "tipo") != QLatin1String("renovacion") || !id
                || json::texto(json::mapa(servicio(*cliente, *id), "dominio_info"), "dominio") != dominio)
                continue;
            ++vistas;
            const QDate dia = diaLocal(json::texto(a, "inicio"));
            for (const ServidorDemo* lado : {&*cliente, &*jefe}) {
                const QString registro = json::texto(json::mapa(json::mapa(servicio(*lado, *id), "dominio_info"), "registro"), "texto");
                const auto m = caduca.match(registro);
                QVERIFY2(m.hasMatch(), qPrintable(dominio + QStringLiteral(": ") + registro));
                QCOMPARE(hoy.addDays(m.captured(1).toInt()), dia);
            }
            int enSemana = 0;
            for (const Json& d : dias)
                for (const Json& e : json::lista(d, "items")) {
                    if (!json::texto(e, "titulo").endsWith(QStringLiteral(" dominio ") + dominio))
                        continue;
                    ++enSemana;
                    QCOMPARE(diaDeCabecera(json::texto(d, "nombre")), dia);
                    QCOMPARE(diaLocal(json::texto(e, "fecha")), dia);
                    QCOMPARE(json::entero(e, "id"), id);
                }
            QCOMPARE(enSemana, dia >= lunes && dia <= domingo ? 1 : 0);
        }
        QVERIFY(vistas > 0);
    }

    // What the code pages list as done (a change of the history, a copy, an export, a deleted file) happened
    // by today; the client's history tells changes of the team's, on the same days; and the exports page
    // lists the exports that the code page shows, asked for at the same times.
    void codigoHechoHastaHoy()
    {
        static const QRegularExpression forma(QStringLiteral(R"(^/proyectos/(\d+)/codigo(?:/\d+)?/(historial|copias|exportaciones|papelera)$)"));
        const QHash<QString, QList<QPair<const char*, const char*>>> listas{
            {QStringLiteral("historial"), {{"historial", "fecha"}, {"cliente", "fecha"}}},
            {QStringLiteral("copias"), {{"copias", "pedida"}}},
            {QStringLiteral("exportaciones"), {{"descargas", "pedida"}}},
            {QStringLiteral("papelera"), {{"papelera", "fecha"}}},
        };
        const QDate hoy = reloj().date();
        QStringList fallos;
        int filas = 0;
        int exportaciones = 0;
        for (const auto& [clave, valor] : jefe->datos().items()) {
            const QString ruta = json::q(clave);
            const auto m = forma.match(ruta);
            if (!m.hasMatch())
                continue;
            const Json r = pedirCoherente(*jefe, ruta);
            for (const auto& [lista, fecha] : listas.value(m.captured(2)))
                for (const Json& f : json::lista(r, lista)) {
                    ++filas;
                    if (!(diaLocal(json::texto(f, fecha)) <= hoy))
                        fallos << ruta + QLatin1Char(' ') + json::texto(f, "titulo") + json::texto(f, "ruta") + QStringLiteral(": ") + json::texto(f, fecha);
                }
            if (m.captured(2) == QLatin1String("historial"))
                for (const Json& c : json::lista(r, "cliente")) {
                    bool esta = false;
                    for (const Json& h : json::lista(r, "historial"))
                        esta |= json::verdad(h, "visible") && json::texto(h, "fecha") == json::texto(c, "fecha");
                    QVERIFY2(esta, qPrintable(json::texto(c, "titulo")));
                }
            if (m.captured(2) == QLatin1String("exportaciones")) {
                ++exportaciones;
                const QString pagina = QStringLiteral("/proyectos/%1/codigo?sugerencias=1").arg(m.captured(1));
                QVERIFY2(tieneClave(*jefe, pagina), qPrintable(pagina));
                const Json& lista = json::lista(r, "descargas");
                const Json enPagina = listaCoherente(pedirCoherente(*jefe, pagina), "descargas");
                QCOMPARE(enPagina.size(), lista.size());
                for (size_t i = 0; i < lista.size(); ++i) {
                    QCOMPARE(json::texto(enPagina[i], "recurso"), json::texto(lista[i], "recurso"));
                    QCOMPARE(json::texto(enPagina[i], "estado"), json::texto(lista[i], "estado"));
                    QCOMPARE(json::texto(enPagina[i], "pedida"), json::texto(lista[i], "pedida"));
                    QCOMPARE(json::texto(enPagina[i], "expira"), json::texto(lista[i], "expira"));
                }
            }
        }
        QVERIFY(filas > 0 && exportaciones > 0);
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(QStringLiteral("; "))));
    }

    // A post or a newsletter of Mi agenda is one that a service plans, a post of its content calendar or one
    // of its e-mail campaigns, under the same title and at the same time; and each post or campaign planned
    // for the agenda's days is in it.
    void publicacionesDeLaAgenda()
    {
        struct Plan {
            QString tipo;
            QString titulo;
            std::optional<QDateTime> cuando;
            bool programado = false;
        };
        QList<Plan> planes;
        for (qint64 id : servicios(*cliente)) {
            const QString redes = QStringLiteral("/servicios/%1/redes").arg(id);
            if (tieneClave(*cliente, redes))
                for (const Json& p : listaCoherente(json::mapa(pedirCoherente(*cliente, redes), "calendario"), "items"))
                    planes << Plan{QStringLiteral("redes"), json::texto(p, "titulo"), leerFecha(json::texto(p, "cuando")),
                                   json::texto(p, "estado") == QLatin1String("programada")};
            const QString email = QStringLiteral("/servicios/%1/email").arg(id);
            if (tieneClave(*cliente, email))
                for (const Json& c : listaCoherente(pedirCoherente(*cliente, email), "campanas"))
                    planes << Plan{QStringLiteral("campana"), json::texto(c, "nombre"), leerFecha(json::texto(c, "cuando")),
                                   json::texto(c, "estado") == QLatin1String("programada")};
        }
        const Json agenda = pedirCoherente(*cliente, QStringLiteral("/negocio/agenda"));
        const QDate desde = diaLocal(json::texto(agenda, "desde"));
        const QDate hasta = diaLocal(json::texto(agenda, "hasta"));
        const auto mismo = [](const Json& a, const Plan& p) {
            return json::texto(a, "tipo") == p.tipo && json::texto(a, "titulo") == p.titulo && p.cuando
                && leerFecha(json::texto(a, "inicio")) == p.cuando;
        };
        int vistas = 0;
        for (const Json& a : json::lista(agenda, "items")) {
            const QString tipo = json::texto(a, "tipo");
            if (tipo != QLatin1String("redes") && tipo != QLatin1String("campana"))
                continue;
            ++vistas;
            bool tiene = false;
            for (const Plan& p : std::as_const(planes))
                tiene |= mismo(a, p);
            QVERIFY2(tiene, qPrintable(json::texto(a, "titulo") + QStringLiteral(" · ") + json::texto(a, "inicio")));
        }
        QVERIFY(vistas > 1);
        for (const Plan& p : std::as_const(planes)) {
            if (!p.programado || !p.cuando || p.cuando->toLocalTime().date() < desde || p.cuando->toLocalTime().date() > hasta)
                continue;
            bool esta = false;
            for (const Json& a : json::lista(agenda, "items"))
                esta |= mismo(a, p);
            QVERIFY2(esta, qPrintable(p.titulo));
        }
    }

    // A service charges its set-up once: its page and its project list one set-up charge at most. A charge
    // still asked for goes by one name on Pagos, on its client's card, in its payment link and on its
    // service's page (where the service's own name may be left out).
    void nombreDeCadaCobro_data() { filasConjuntos(); }
    void nombreDeCadaCobro()
    {
        QFETCH(QString, conjunto);
        const ServidorDemo& s = this->conjunto(conjunto);
        static const QRegularExpression alta(QStringLiteral(R"((?:^|· )alta\b)"), QRegularExpression::CaseInsensitiveOption);
        for (qint64 id : servicios(s)) {
            const Json r = servicio(s, id);
            for (const Json* lista : {&json::lista(r, "pagos"), &json::lista(json::mapa(r, "proyecto"), "pagos")}) {
                QStringList altas;
                for (const Json& p : *lista)
                    if (alta.match(json::texto(p, "nombre")).hasMatch())
                        altas << json::texto(p, "nombre");
                QVERIFY2(altas.size() <= 1, qPrintable(conjunto + QStringLiteral(" %1: ").arg(id) + altas.join(QStringLiteral(", "))));
            }
        }
        if (conjunto != QLatin1String("jefe"))
            return;
        const Json pendientes = pedirCoherente(s, QStringLiteral("/pagos?estado=pendiente"));
        QHash<QString, qint64> clientes;
        for (const Json& c : listaCoherente(pedirCoherente(s, QStringLiteral("/equipo/clientes")), "clientes"))
            clientes.insert(json::texto(c, "nombre"), json::entero(c, "id").value_or(0));
        int vistos = 0;
        for (const Json& p : listaCoherente(pedirCoherente(s, QStringLiteral("/pagos")), "pagos")) {
            if (json::texto(p, "estado") != QLatin1String("pendiente") || json::verdad(p, "previsto"))
                continue;
            ++vistos;
            const qint64 id = json::entero(p, "id").value_or(0);
            const QString nombre = json::texto(p, "nombre");
            QCOMPARE(json::texto(conId(json::lista(pendientes, "pagos"), id), "nombre"), nombre);
            const Json ficha = json::mapa(pedirCoherente(s, QStringLiteral("/equipo/clientes/%1").arg(clientes.value(json::texto(p, "cliente")))), "cliente");
            if (const Json enFicha = conId(json::lista(ficha, "pagos"), id); enFicha.is_object())
                QCOMPARE(json::texto(enFicha, "nombre"), nombre);
            const QString enlace = QStringLiteral("/pagos/%1/enlace").arg(id);
            if (tieneClave(s, enlace))
                QCOMPARE(json::texto(json::leer(s.responder("POST", QUrl(QStringLiteral("http://demo/api/panel/v1") + enlace)).cuerpo), "nombre"), nombre);
            for (const Json& e : json::lista(ficha, "servicios")) {
                if (json::texto(e, "nombre") != json::texto(p, "servicio"))
                    continue;
                if (const Json enServicio = conId(json::lista(servicio(s, json::entero(e, "id").value_or(0)), "pagos"), id); enServicio.is_object()) {
                    const QString suyo = json::texto(enServicio, "nombre");
                    QVERIFY2(suyo == nombre || (json::texto(p, "servicio") + QStringLiteral(" · ") + suyo).compare(nombre, Qt::CaseInsensitive) == 0,
                             qPrintable(nombre + QStringLiteral(" / ") + suyo));
                }
            }
        }
        QVERIFY(vistos > 1);
    }

    // An overdue charge of the day page is one charge under one id: Pagos, its client's card and its service
    // list it under the id whose link the day page's row asks for, and that link answers for it. Every
    // payment link of the data set is for a charge that Pagos lists, with its amount and name.
    void idDeCadaCobroAtrasado()
    {
        const Json pagos = pedirCoherente(*jefe, QStringLiteral("/pagos"));
        QHash<QString, qint64> clientes;
        for (const Json& c : listaCoherente(pedirCoherente(*jefe, QStringLiteral("/equipo/clientes")), "clientes"))
            clientes.insert(json::texto(c, "nombre"), json::entero(c, "id").value_or(0));
        const auto enlace = [this](qint64 id) {
            return json::leer(jefe->responder("POST", QUrl(QStringLiteral("http://demo/api/panel/v1/pagos/%1/enlace").arg(id))).cuerpo);
        };
        int vistos = 0;
        for (const Json& i : cobrosDelDia(*jefe)) {
            ++vistos;
            const QString titulo = json::texto(i, "titulo");
            const QString cliente = titulo.section(QStringLiteral(" · "), 0, 0);
            const std::optional<double> importe = importeNombrado(titulo);
            const qint64 id = json::entero(i, "id").value_or(-1);
            QList<qint64> enPagos;
            for (const Json& p : json::lista(pagos, "pagos"))
                if (json::texto(p, "cliente") == cliente && json::texto(p, "estado") == QLatin1String("pendiente")
                    && json::numero(p, "importe") == importe)
                    enPagos << json::entero(p, "id").value_or(0);
            QCOMPARE(enPagos, QList<qint64>{id});
            const Json ficha = json::mapa(pedirCoherente(*jefe, QStringLiteral("/equipo/clientes/%1").arg(clientes.value(cliente))), "cliente");
            QCOMPARE(json::numero(conId(json::lista(ficha, "pagos"), id), "importe"), importe);
            QCOMPARE(json::numero(conId(json::lista(servicio(*jefe, json::entero(i, "servicio_id").value_or(0)), "pagos"), id), "importe"), importe);
            const Json r = enlace(id);
            QCOMPARE(json::entero(r, "pago_id"), std::optional<qint64>(id));
            QCOMPARE(json::numero(r, "importe"), importe);
        }
        QVERIFY(vistos > 0);
        static const QRegularExpression forma(QStringLiteral(R"(^/pagos/(\d+)/enlace$)"));
        for (const auto& [clave, valor] : jefe->datos().items())
            if (const auto m = forma.match(json::q(clave)); m.hasMatch()) {
                const qint64 id = m.captured(1).toLongLong();
                const Json p = conId(json::lista(pagos, "pagos"), id);
                QVERIFY2(p.is_object(), qPrintable(json::q(clave)));
                const Json r = enlace(id);
                QCOMPARE(json::entero(r, "pago_id"), std::optional<qint64>(id));
                QCOMPARE(json::numero(r, "importe"), json::numero(p, "importe"));
                QCOMPARE(json::texto(r, "nombre"), json::texto(p, "nombre"));
            }
    }

    // Goals, the counter, the zone board, the watchdog, the domains, the web notice and a contact's day.

    // A goal of Objetivos on a figure that another page shows has that page's value so far: the Google
    // rating of Mi negocio, the stamps this month of the loyalty card.
    void objetivosComoSusPaginas_data()
    {
        QTest::addColumn<QString>("metrica");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("mapa");
        QTest::addColumn<QString>("clave");
        QTest::newRow("nota de Google") << QStringLiteral("nota_google") << QStringLiteral("/negocio") << QStringLiteral("resenas") << QStringLiteral("nota");
        QTest::newRow("sellos del mes") << QStringLiteral("sellos") << QStringLiteral("/negocio/fidelizacion") << QStringLiteral("resumen")
                                        << QStringLiteral("sellos_mes");
    }
    void objetivosComoSusPaginas()
    {
        QFETCH(QString, metrica);
        QFETCH(QString, ruta);
        QFETCH(QString, mapa);
        QFETCH(QString, clave);
        Json meta;
        for (const Json& o : listaCoherente(pedirCoherente(*cliente, QStringLiteral("/negocio/objetivos")), "objetivos"))
            if (json::texto(o, "metrica") == metrica)
                meta = o;
        QVERIFY2(meta.is_object(), qPrintable(metrica));
        const std::optional<double> suya = json::numero(json::mapa(pedirCoherente(*cliente, ruta), json::s(mapa)), json::s(clave));
        QVERIFY(suya);
        QCOMPARE(json::numero(meta, "actual"), suya);
        QVERIFY2(json::texto(meta, "estado") != QLatin1String("sin_datos"), qPrintable(metrica));
    }

    // The counter's "Citas de hoy" are today's bookings of Reservas, in its order: the same ids, hours,
    // names, services and states.
    void citasDeHoyEnElMostrador()
    {
        const QDate hoy = reloj().date();
        const auto fila = [](const Json& c, const QString& hora) {
            return QStringLiteral("%1 %2 %3 · %4 · %5")
                .arg(json::entero(c, "id").value_or(0))
                .arg(hora, json::texto(c, "nombre"), json::texto(c, "servicio"), json::texto(c, "estado"));
        };
        QStringList deReservas;
        for (const Json& r : listaCoherente(pedirCoherente(*cliente, QStringLiteral("/reservas")), "reservas"))
            if (diaLocal(json::texto(r, "inicio")) == hoy)
                deReservas << fila(r, horaLocal(json::texto(r, "inicio")));
        QVERIFY(deReservas.size() > 1);
        QStringList delMostrador;
        for (const Json& c : listaCoherente(pedirCoherente(*cliente, QStringLiteral("/negocio/mostrador")), "reservas"))
            delMostrador << fila(c, json::texto(c, "hora"));
        QCOMPARE(delMostrador, deReservas);
    }

    // A request of the zone board, stuck or waiting for a person, is the open request its card opens, as
    // many days old as its thread; one waiting for a person is one the home page says needs one; each row
    // of "Por agente y persona" counts the board's requests under its name.
    void peticionesDelTablero_data()
    {
        QTest::addColumn<QString>("ruta");
        for (const char* ruta : {"/equipo/tablero", "/equipo/tablero?zona=norte", "/equipo/tablero?zona=sur"})
            QTest::newRow(ruta) << QString::fromLatin1(ruta);
    }
    void peticionesDelTablero()
    {
        QFETCH(QString, ruta);
        QVERIFY(tieneClave(*jefe, ruta));
        const Json tablero = json::mapa(pedirCoherente(*jefe, ruta), "tablero");
        QHash<qint64, bool> necesitaPersona;
        for (const Json& a : listaCoherente(pedirCoherente(*jefe, QStringLiteral("/inicio")), "abiertas"))
            necesitaPersona.insert(json::entero(a, "id").value_or(0), json::verdad(a, "requiere_humano"));
        QHash<QString, qint64> cuentas;
        for (const char* lista : {"atascadas", "necesitan_persona"})
            for (const Json& p : json::lista(tablero, lista)) {
                const qint64 id = json::entero(p, "id").value_or(0);
                const QString nombre = QLatin1String(lista) + QStringLiteral(": ") + json::texto(p, "titulo");
                const Json suya = json::mapa(pedirCoherente(*jefe, QStringLiteral("/peticiones/%1").arg(id)), "peticion");
                QVERIFY2(json::verdad(suya, "abierta"), qPrintable(nombre));
                QCOMPARE(json::texto(suya, "titulo"), json::texto(p, "titulo"));
                QCOMPARE(json::texto(suya, "cliente"), json::texto(p, "cliente"));
                const Json& mensajes = json::lista(suya, "mensajes");
                QVERIFY2(!mensajes.empty(), qPrintable(nombre));
                QCOMPARE(json::entero(p, "dias"), std::optional<qint64>(diasHastaHoy(json::texto(mensajes.front(), "fecha"))));
                if (QLatin1String(lista) == QLatin1String("necesitan_persona"))
                    QVERIFY2(necesitaPersona.value(id), qPrintable(nombre));
                ++cuentas[json::texto(p, "responsable") + QLatin1Char(' ') + QLatin1String(lista)];
            }
        for (const Json& r : json::lista(tablero, "responsables"))
            for (const char* lista : {"atascadas", "necesitan_persona"})
                QVERIFY2(json::entero(r, lista).value_or(0) == cuentas.value(json::texto(r, "nombre") + QLatin1Char(' ') + QLatin1String(lista)),
                         qPrintable(json::texto(r, "nombre") + QLatin1Char(' ') + QLatin1String(lista)));
    }

    // Today's queue opens what it names: a request's row opens that request, a delivery's row that
    // service, each under the row's title.
    void colaAbreLoQueNombra()
    {
        const Json items = listaCoherente(pedirCoherente(*jefe, QStringLiteral("/equipo/cola")), "items");
        QVERIFY(!items.empty());
        for (const Json& e : items) {
            const QString tipo = json::texto(e, "tipo");
            const qint64 id = json::entero(e, "id").value_or(0);
            const QString nombre = tipo + QLatin1Char(' ') + QString::number(id);
            if (tipo == QLatin1String("reunion"))
                continue;
            if (tipo == QLatin1String("entrega")) {
                const Json r = servicio(*jefe, id);
                QVERIFY2(r.is_object(), qPrintable(nombre));
                QCOMPARE(json::texto(r, "nombre"), json::texto(e, "titulo"));
                continue;
            }
            const Json suya = json::mapa(pedirCoherente(*jefe, QStringLiteral("/peticiones/%1").arg(id)), "peticion");
            QVERIFY2(suya.is_object() && !suya.empty(), qPrintable(nombre));
            QCOMPARE(json::texto(suya, "titulo"), json::texto(e, "titulo"));
        }
    }

    // An improvement idea offers a plan of the catalogue, at the catalogue's monthly price when it names one.
    void mejorasAlPrecioDelCatalogo()
    {
        QHash<QString, Json> planes;
        for (const Json& pl : listaCoherente(pedirCoherente(*jefe, QStringLiteral("/admin/catalogo")), "planes"))
            planes.insert(json::texto(pl, "clave"), pl);
        const Json ideas = listaCoherente(pedirCoherente(*jefe, QStringLiteral("/equipo/oportunidades")), "ideas");
        QVERIFY(!ideas.empty());
        for (const Json& i : ideas) {
            const QString plan = json::texto(i, "plan");
            QVERIFY2(planes.contains(plan), qPrintable(plan));
            QCOMPARE(json::texto(planes.value(plan), "nombre"), json::texto(i, "plan_nombre"));
            if (json::numero(i, "precio_mes"))
                QCOMPARE(json::numero(planes.value(plan), "precio_mes"), json::numero(i, "precio_mes"));
        }
    }

    // A team member has the same role and zone on the team's list and on the console's user page.
    void personasComoSusUsuarios()
    {
        int vistas = 0;
        for (const Json& persona : listaCoherente(pedirCoherente(*jefe, QStringLiteral("/equipo/personas")), "personas")) {
            const QString ruta = QStringLiteral("/admin/usuarios/%1").arg(json::entero(persona, "id").value_or(0));
            if (!tieneClave(*jefe, ruta))
                continue;
            ++vistas;
            const Json usuario = json::mapa(pedirCoherente(*jefe, ruta), "usuario");
            QCOMPARE(json::texto(usuario, "rol"), json::texto(persona, "rol"));
            QCOMPARE(json::texto(usuario, "zona"), json::texto(persona, "zona"));
        }
        QVERIFY(vistas >= 3);
    }

    // The posts and messages waiting for approval are for clients the agency has.
    void aprobacionesDeSusClientes()
    {
        QSet<QString> clientes;
        for (const Json& c : listaCoherente(pedirCoherente(*jefe, QStringLiteral("/equipo/clientes")), "clientes"))
            clientes.insert(json::texto(c, "nombre"));
        for (const Json& g : listaCoherente(pedirCoherente(*jefe, QStringLiteral("/equipo/aprobaciones")), "grupos")) {
            const QString clave = json::texto(g, "clave");
            if (clave != QLatin1String("cliente") && clave != QLatin1String("whatsapp"))
                continue;
            for (const Json& i : json::lista(g, "items")) {
                const QString cliente = json::texto(i, "titulo").section(QStringLiteral(" · "), 0, 0);
                QVERIFY2(clientes.contains(cliente), qPrintable(cliente));
            }
        }
    }

    // The watchdog watches the sites the agency hosts, under the domains their pages give: a client's site
    // that a code page keeps in a folder of the server ("/var/www/<domain>") is there, and its exposed files
    // lie in that folder; a site of a service page is there when that page says it runs on our server, and
    // a certificate that page counts down has the same days left.
    void websDelVigilante()
    {
        static const QRegularExpression caduca(QStringLiteral(R"(^Caduca en (\d+) días$)"));
        QHash<QString, Json> vigiladas;
        for (const Json& w : listaCoherente(pedirCoherente(*jefe, QStringLiteral("/equipo/vigilante")), "webs")) {
            const QString dominio = json::texto(w, "dominio");
            vigiladas.insert(dominio, w);
            for (const char* lista : {"retirables", "retirando"})
                for (const Json& r : json::lista(w, lista)) {
                    const QString archivo = json::comoTexto(r);
                    QVERIFY2(archivo.startsWith(QStringLiteral("/var/www/") + dominio + QLatin1Char('/')), qPrintable(archivo));
                }
        }
        QSet<QString> webs;
        QHash<QString, Json> dominios;
        for (qint64 id : servicios(*jefe)) {
            const Json r = servicio(*jefe, id);
            if (const QString web = json::texto(json::mapa(r, "web"), "dominio"); !web.isEmpty())
                webs << web;
            const Json& info = json::mapa(r, "dominio_info");
            if (const QString dominio = json::texto(info, "dominio"); !dominio.isEmpty())
                dominios.insert(dominio, info);
        }
        int alojadas = 0;
        QStringList sinVigilar;
        for (const Json& p : listaCoherente(pedirCoherente(*jefe, QStringLiteral("/proyectos/codigo")), "proyectos")) {
            const QString ruta = QStringLiteral("/proyectos/%1/codigo?sugerencias=1").arg(json::entero(p, "id").value_or(0));
            for (const Json& r : listaCoherente(pedirCoherente(*jefe, ruta), "recursos")) {
                const QString carpeta = json::texto(r, "detalle");
                const QString dominio = carpeta.section(QLatin1Char('/'), 3, 3);
                if (json::texto(r, "tipo") != QLatin1String("carpeta") || !carpeta.startsWith(QStringLiteral("/var/www/")) || !webs.contains(dominio))
                    continue;
                ++alojadas;
                if (!vigiladas.contains(dominio))
                    sinVigilar << carpeta;
            }
        }
        QVERIFY(alojadas > 1);
        QVERIFY2(sinVigilar.isEmpty(), qPrintable(sinVigilar.join(QStringLiteral(", "))));
        for (auto it = dominios.cbegin(); it != dominios.cend(); ++it) {
            QCOMPARE(vigiladas.contains(it.key()), json::verdad(it.value(), "alojada_aqui"));
            const auto m = caduca.match(json::texto(json::mapa(it.value(), "certificado"), "texto"));
            if (m.hasMatch() && vigiladas.contains(it.key()))
                QCOMPARE(json::entero(vigiladas.value(it.key()), "dias"), std::optional<qint64>(m.captured(1).toLongLong()));
        }
    }

    // Dominios lists every domain whose registration a site's page tells (its service, "Salud de las
    // webs"), expiring on the day that page gives: "Caduca en 3 días" three days from today and soon, "Hasta
    // 2027" a day of that year and not soon, "Caducado" a day gone by. Each row's days left lead to its date.
    void dominiosComoSusWebs()
    {
        static const QRegularExpression caduca(QStringLiteral(R"(^Caduca en (\d+) días$)"));
        static const QRegularExpression hasta(QStringLiteral(R"(^Hasta (\d{4})$)"));
        const QDate hoy = reloj().date();
        QHash<QString, Json> filas;
        for (const Json& d : listaCoherente(pedirCoherente(*jefe, QStringLiteral("/equipo/dominios")), "dominios")) {
            filas.insert(json::texto(d, "dominio"), d);
            const QDate fecha = QDate::fromString(json::texto(d, "caduca"), Qt::ISODate);
            if (const auto dias = json::entero(d, "dias"); dias && fecha.isValid())
                QCOMPARE(hoy.addDays(*dias), fecha);
        }
        QList<QPair<QString, QString>> dichos;
        for (qint64 id : servicios(*jefe)) {
            const Json info = json::mapa(servicio(*jefe, id), "dominio_info");
            if (const QString registro = json::texto(json::mapa(info, "registro"), "texto"); !registro.isEmpty())
                dichos.append({json::texto(info, "dominio"), registro});
        }
        for (const Json& w : listaCoherente(pedirCoherente(*jefe, QStringLiteral("/equipo/webs")), "clientes"))
            for (const Json& d : json::lista(w, "detalles"))
                if (json::texto(d, "etiqueta") == QLatin1String("Dominio"))
                    dichos.append({json::texto(w, "dominio"), json::texto(d, "valor")});
        QVERIFY(dichos.size() > 2);
        QStringList fallos;
        for (const auto& [dominio, dicho] : std::as_const(dichos)) {
            const QString donde = dominio + QStringLiteral(": ") + dicho;
            const Json fila = filas.value(dominio);
            const QDate fecha = QDate::fromString(json::texto(fila, "caduca"), Qt::ISODate);
            const QString estado = json::texto(fila, "estado");
            const auto m = caduca.match(dicho);
            const auto a = hasta.match(dicho);
            if (!fila.is_object())
                fallos << donde + QStringLiteral(" is not on Dominios");
            else if (dicho == QLatin1String("Caducado") ? fecha >= hoy || estado != QLatin1String("caducado")
                     : m.hasMatch() ? fecha != hoy.addDays(m.captured(1).toInt()) || estado != QLatin1String("pronto")
                                  : !a.hasMatch() || fecha.year() != a.captured(1).toInt() || estado == QLatin1String("pronto")
                                        || estado == QLatin1String("caducado"))
                fallos << donde + QStringLiteral(" / ") + fecha.toString(Qt::ISODate) + QLatin1Char(' ') + estado;
        }
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(QStringLiteral("; "))));
    }

    // The notice a site shows reads the same on Mi negocio and on the site's quick changes.
    void avisoDeCadaWeb()
    {
        int vistas = 0;
        for (const Json& w : listaCoherente(pedirCoherente(*cliente, QStringLiteral("/negocio")), "webs")) {
            const QString ruta = QStringLiteral("/servicios/%1/cambios").arg(json::entero(w, "servicio_id").value_or(0));
            if (!tieneClave(*cliente, ruta))
                continue;
            const QString enNegocio = json::texto(json::mapa(w, "aviso"), "texto");
            const QString enCambios = json::texto(json::mapa(pedirCoherente(*cliente, ruta), "aviso"), "texto");
            vistas += !enCambios.isEmpty();
            QCOMPARE(enNegocio, enCambios);
        }
        QVERIFY(vistas > 0);
    }

    // A weekday that a contact's message names is the day of the event it asks for, whatever day the
    // demonstration is opened on.
    void diaDeCadaContacto_data()
    {
        QTest::addColumn<QString>("conjunto");
        QTest::addColumn<QDate>("hoy");
        for (const char* conjunto : {"cliente", "jefe"})
            for (qint64 dias : {0, 1, 22, 45})
                QTest::addRow("%s %s", conjunto, qPrintable(demo::origen().addDays(dias).toString(Qt::ISODate)))
                    << QString::fromLatin1(conjunto) << demo::origen().addDays(dias);
    }
    void diaDeCadaContacto()
    {
        QFETCH(QString, conjunto);
        QFETCH(QDate, hoy);
        ponerReloj([hoy] { return QDateTime(hoy, QTime(11, 0)); });
        auto cargado = terminar(ServidorDemo::cargar(conjunto));
        ponerReloj({});
        QVERIFY_BIEN(cargado);
        const QLocale es(QLocale::Spanish, QLocale::Spain);
        QStringList semana;
        for (int d = 1; d <= 7; ++d)
            semana << es.dayName(d).toLower();
        const QRegularExpression dia(QStringLiteral("\\b(%1)\\b").arg(semana.join(QLatin1Char('|'))),
                                    QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
        int vistos = 0;
        for (const auto& [clave, valor] : cargado.valor->datos().items()) {
            if (!json::q(clave).startsWith(QStringLiteral("/contactos")))
                continue;
            QList<Json> contactos;
            for (const Json& c : json::lista(valor, "contactos"))
                contactos << c;
            if (const Json& uno = json::mapa(valor, "contacto"); !uno.empty())
                contactos << uno;
            for (const Json& c : std::as_const(contactos)) {
                const QDate evento = diaLocal(json::texto(c, "fecha_evento"));
                const QString mensaje = json::texto(c, "mensaje");
                if (!evento.isValid())
                    continue;
                ++vistos;
                for (auto it = dia.globalMatch(mensaje); it.hasNext();)
                    QVERIFY2(it.next().captured(1).toLower() == semana.at(evento.dayOfWeek() - 1),
                             qPrintable(json::q(clave) + QStringLiteral(": ") + mensaje + QStringLiteral(" / ") + evento.toString(Qt::ISODate)));
            }
        }
        QVERIFY(vistos > 0);
    }

    // Money, payments, projects and plans as more than one page shows them.

    // Gastos' "Cobrado" of this month is the summary's "Ingresos este mes": both are the money collected in
    // the month (each client's "ingresos" on Gastos is money collected too), and "Queda" is it less the
    // month's expenses.
    void cobradoDelMesEnElResumen()
    {
        const Json rentabilidad = pedirCoherente(*jefe, QStringLiteral("/equipo/rentabilidad?mes=") + reloj().date().toString(QStringLiteral("yyyy-MM")));
        const Json& mes = json::mapa(rentabilidad, "mes");
        const Json resumen = pedirCoherente(*jefe, QStringLiteral("/resumen"));
        const std::optional<double> cobrado = json::numero(mes, "cobrado");
        QVERIFY(cobrado);
        QCOMPARE(cobrado, json::numero(json::mapa(resumen, "negocio"), "ingresos_mes"));
        double gastos = 0;
        for (const Json& g : json::lista(rentabilidad, "gastos"))
            gastos += json::numero(g, "importe").value_or(0);
        QCOMPARE(json::numero(mes, "gastos").value_or(-1), gastos);
        QVERIFY(qFuzzyCompare(json::numero(mes, "beneficio").value_or(-1), *cobrado - gastos));
    }

    // Whatever day the demonstration is opened, Gastos names this month and lists expenses of this month,
    // none after today.
    void gastosDelMesEnSuMes_data()
    {
        QTest::addColumn<QDate>("hoy");
        for (qint64 dias : {0, 7, 22, 38, 106, -114})
            QTest::addRow("%s", qPrintable(demo::origen().addDays(dias).toString(Qt::ISODate))) << demo::origen().addDays(dias);
    }
    void gastosDelMesEnSuMes()
    {
        QFETCH(QDate, hoy);
        ponerReloj([hoy] { return QDateTime(hoy, QTime(11, 0)); });
        auto cargado = terminar(ServidorDemo::cargar(QStringLiteral("jefe")));
        ponerReloj({});
        QVERIFY_BIEN(cargado);
        const Json r = pedirCoherente(*cargado.valor, QStringLiteral("/equipo/rentabilidad?mes=") + hoy.toString(QStringLiteral("yyyy-MM")));
        QString mes = QLocale(QLocale::Spanish, QLocale::Spain).standaloneMonthName(hoy.month());
        mes[0] = mes[0].toUpper();
        QCOMPARE(json::texto(json::mapa(r, "mes"), "nombre"), mes);
        const Json& gastos = json::lista(r, "gastos");
        QVERIFY(!gastos.empty());
        for (const Json& g : gastos) {
            const QDate dia = QDate::fromString(json::texto(g, "fecha"), Qt::ISODate);
            QVERIFY2(dia.isValid() && dia.month() == hoy.month() && dia.year() == hoy.year() && dia <= hoy,
                     qPrintable(json::texto(g, "concepto") + QStringLiteral(": ") + json::texto(g, "fecha")));
        }
    }

    // The payments the administration counts and lists as pending are Pagos' pending ones; the summary
    // counts them with the refused ones, still to collect; every payment it lists is one of Pagos', under
    // its id, amount, client and state.
    void pagosDeAdministracion()
    {
        const Json pagos = pedirCoherente(*jefe, QStringLiteral("/pagos"));
        const Json pendientes = pedirCoherente(*jefe, QStringLiteral("/pagos?estado=pendiente"));
        const qint64 cuantos = qint64(json::lista(pendientes, "pagos").size());
        QVERIFY(cuantos > 0);
        QCOMPARE(json::entero(json::mapa(pedirCoherente(*jefe, QStringLiteral("/admin")), "cifras"), "pagos_pendientes"), std::optional(cuantos));
        const qint64 rechazados = qint64(json::lista(pedirCoherente(*jefe, QStringLiteral("/pagos?estado=fallido")), "pagos").size());
        QCOMPARE(json::entero(json::mapa(pedirCoherente(*jefe, QStringLiteral("/resumen")), "negocio"), "pagos_pendientes"),
                 std::optional(cuantos + rechazados));
        QList<qint64> dePagos;
        for (const Json& p : json::lista(pendientes, "pagos"))
            dePagos << json::entero(p, "id").value_or(0);
        QList<qint64> deAdministracion;
        for (const Json& p : listaCoherente(pedirCoherente(*jefe, QStringLiteral("/admin/pagos?estado=pendiente&q=")), "pagos"))
            deAdministracion << json::entero(p, "id").value_or(0);
        QCOMPARE(deAdministracion, dePagos);
        // Pagos says "reembolsado" for what the administration calls "devuelto".
        for (const Json& a : listaCoherente(pedirCoherente(*jefe, QStringLiteral("/admin/pagos?q=")), "pagos")) {
            const qint64 id = json::entero(a, "id").value_or(0);
            const Json p = conId(json::lista(pagos, "pagos"), id);
            QVERIFY2(p.is_object(), qPrintable(QString::number(id) + QLatin1Char(' ') + json::texto(a, "nombre")));
            QCOMPARE(json::numero(a, "importe"), json::numero(p, "importe"));
            QCOMPARE(json::texto(json::mapa(a, "cuenta"), "nombre"), json::texto(p, "cliente"));
            const QString estado = json::texto(p, "estado");
            QCOMPARE(json::texto(a, "estado"), estado == QLatin1String("reembolsado") ? QStringLiteral("devuelto") : estado);
            const Json suyo = json::mapa(pedirCoherente(*jefe, QStringLiteral("/admin/pagos/%1").arg(id)), "pago");
            QCOMPARE(json::entero(suyo, "id"), std::optional(id));
            QCOMPARE(json::texto(suyo, "estado"), json::texto(a, "estado"));
        }
    }

    // A project lists the same services on the client's page of it as on the team's.
    void serviciosDelProyectoEnAmbosConjuntos()
    {
        const auto delProyecto = [](const Json& r) {
            QStringList l;
            for (const Json& s : json::lista(json::mapa(r, "proyecto"), "servicios"))
                l << json::texto(s, "id") + QLatin1Char(' ') + json::texto(s, "nombre") + QLatin1Char(' ') + json::texto(s, "precio")
                        + QLatin1Char(' ') + json::texto(s, "periodicidad");
            return l;
        };
        int comunes = 0;
        for (qint64 id : servicios(*cliente)) {
            const Json suyo = servicio(*cliente, id);
            const Json delEquipo = servicio(*jefe, id);
            if (delProyecto(suyo).isEmpty() || !delEquipo.is_object())
                continue;
            ++comunes;
            QCOMPARE(delProyecto(suyo), delProyecto(delEquipo));
        }
        QVERIFY(comunes > 0);
    }

    // The unpaid board proposes what its intro says, services with a payment unpaid for more than 15 days:
    // each is a payment that Pagos lists as unpaid since that many days.
    void impagosDeMasDeQuinceDias()
    {
        const Json pagos = pedirCoherente(*jefe, QStringLiteral("/pagos"));
        int vistos = 0;
        for (const Json& u : listaCoherente(pedirCoherente(*jefe, QStringLiteral("/equipo/impagos")), "propuestas")) {
            ++vistos;
            const QString nombre = json::texto(u, "cliente") + QStringLiteral(" · ") + json::texto(u, "servicio");
            const std::optional<qint64> dias = json::entero(u, "dias");
            QVERIFY2(dias && *dias > 15, qPrintable(nombre + QStringLiteral(": ") + json::texto(u, "dias")));
            int enPagos = 0;
            for (const Json& p : json::lista(pagos, "pagos"))
                if (json::texto(p, "cliente") == json::texto(u, "cliente") && json::numero(p, "importe") == json::numero(u, "importe")
                    && json::texto(p, "estado") == json::texto(u, "estado")) {
                    ++enPagos;
                    QCOMPARE(diasHastaHoy(json::texto(p, "fecha")), *dias);
                }
            QVERIFY2(enPagos == 1, qPrintable(nombre));
        }
        QVERIFY(vistos > 0);
    }

    // A zone's AI this month is part of the agency's: no zone's figure on the zone board is above the
    // summary's, nor are all of them together.
    void iaDeCadaZona()
    {
        const std::optional<double> total = json::numero(json::mapa(pedirCoherente(*jefe, QStringLiteral("/resumen")), "costes"), "ia_mes");
        QVERIFY(total);
        const Json tablero = pedirCoherente(*jefe, QStringLiteral("/equipo/tablero"));
        double zonas = 0;
        for (const auto& [clave, nombre] : json::mapa(tablero, "zonas").items()) {
            const QString ruta = QStringLiteral("/equipo/tablero?zona=") + json::q(clave);
            QVERIFY(tieneClave(*jefe, ruta));
            const Json suyo = pedirCoherente(*jefe, ruta);
            const double suya = json::numero(json::mapa(json::mapa(suyo, "tablero"), "ia"), "ia_mes").value_or(0);
            QVERIFY2(suya <= *total, qPrintable(json::q(clave)));
            zonas += suya;
        }
        QVERIFY(zonas > 0 && zonas <= *total);
    }

    // The networks list shows a plan, in capitals, by its name: the name the service's own networks page
    // gives it.
    void planDeCadaRed()
    {
        int vistos = 0;
        for (const Json& c : listaCoherente(pedirCoherente(*jefe, QStringLiteral("/equipo/redes-clientes")), "clientes")) {
            const QString ruta = QStringLiteral("/servicios/%1/redes").arg(json::texto(c, "contratacion_id"));
            for (const ServidorDemo* s : {&*cliente, &*jefe})
                if (tieneClave(*s, ruta)) {
                    ++vistos;
                    QCOMPARE(QStringLiteral("PLAN ") + json::texto(c, "plan").toUpper(),
                             redes::nombrePlanRedes(json::texto(pedirCoherente(*s, ruta), "plan")).toUpper());
                }
        }
        QVERIFY(vistos > 0);
    }

    // Every fact a set names is stated: no answer keeps a mark that its loading did not resolve.
    void marcasResueltas_data() { filasConjuntos(); }
    void marcasResueltas()
    {
        QFETCH(QString, conjunto);
        static const QRegularExpression marca(
            QStringLiteral(R"(\{(h|hora|antes|anual|mes|Mes|mesCorto|año|trimestre|t|día|días|semana|Semana):)"));
        QStringList todos;
        textos(this->conjunto(conjunto).datos(), todos);
        for (const QString& t : std::as_const(todos))
            QVERIFY2(!marca.match(t).hasMatch(), qPrintable(t));
        QVERIFY(hechosDe(conjunto).contains("espiga"));
    }

    // The team names each person by one name: a user id that the team's or the administration's pages
    // give has one name, the one Equipo gives it; whoever writes in a thread as the team, or did something
    // a page tells, is in Equipo; and a first name of someone of the team is not followed by another
    // surname anywhere.
    void unaPersonaUnNombre()
    {
        const ServidorDemo& s = *jefe;
        QHash<qint64, QString> equipo;
        for (const Json& p : listaCoherente(pedirCoherente(s, QStringLiteral("/equipo/personas")), "personas"))
            equipo.insert(json::entero(p, "id").value_or(0), json::texto(p, "nombre"));
        QVERIFY(equipo.size() > 3);
        const QStringList delEquipo = equipo.values();
        static const std::set<std::string> listasDePersonas{"personas", "usuarios", "usuario", "colaboradores", "ausencias"};
        QHash<qint64, QSet<QString>> porId;
        // A name in full: words that each begin with a capital.
        static const QRegularExpression enteroPropio(QStringLiteral(R"(^\p{Lu}\p{Ll}+( \p{Lu}\p{Ll}+)+$)"));
        QList<QPair<QString, QString>> hechos;
        QStringList resenadores;
        for (const auto& [clave, respuesta] : s.datos().items()) {
            // The inbox names who wrote in from outside: people the team does not know yet.
            const bool deEquipo = (clave.starts_with("/equipo/") && !clave.starts_with("/equipo/bandeja")) || clave.starts_with("/admin/");
            cadaObjeto(respuesta, clave, [&](const Json& o, const std::string& lista) {
                if (const QString nombre = json::texto(o, "nombre"); !nombre.isEmpty()) {
                    if (const std::optional<qint64> u = json::entero(o, "user_id"))
                        porId[*u] << nombre;
                    else if (deEquipo && listasDePersonas.contains(lista))
                        if (const std::optional<qint64> id = json::entero(o, "id"))
                            porId[*id] << nombre;
                    // Who writes as the team is someone of the team.
                    if (json::texto(o, "autor") == QLatin1String("equipo"))
                        QVERIFY2(delEquipo.contains(nombre), qPrintable(json::q(clave) + QStringLiteral(": ") + nombre));
                }
                // Who reviewed a client's business is one of its customers, known by that review.
                if (lista == "resenas")
                    if (const QString autor = json::texto(o, "autor"); !autor.isEmpty() && autor != QLatin1String("equipo"))
                        resenadores << autor;
                // Who did something on a team's page, named in full, is someone the set knows.
                for (const char* quien : {"quien", "de", "persona"}) {
                    QString q = json::texto(o, quien);
                    q.remove(QRegularExpression(QStringLiteral("^Dra?\\. ")));
                    if (deEquipo && enteroPropio.match(q).hasMatch())
                        hechos << QPair<QString, QString>(json::q(clave), q);
                }
            });
            if (QTest::currentTestFailed())
                return;
        }
        QStringList conocidos = delEquipo;
        for (auto it = porId.cbegin(); it != porId.cend(); ++it) {
            QVERIFY2(it->size() == 1, qPrintable(QStringLiteral("%1: %2").arg(it.key()).arg(QStringList(it->values()).join(QStringLiteral(", ")))));
            if (equipo.contains(it.key()))
                QCOMPARE(*it->cbegin(), equipo.value(it.key()));
            conocidos << *it->cbegin();
        }
        for (const Json& c : listaCoherente(pedirCoherente(s, QStringLiteral("/equipo/clientes")), "clientes"))
            conocidos << json::texto(c, "nombre");
        conocidos << resenadores;
        for (const auto& [donde, quien] : std::as_const(hechos)) {
            bool alguien = false;
            for (const QString& c : std::as_const(conocidos))
                alguien |= c == quien || c.startsWith(quien + QLatin1Char(' '));
            QVERIFY2(alguien, qPrintable(donde + QStringLiteral(": ") + quien));
        }
        // A first name of the team or of the set's people, followed by a surname, is one of theirs.
        const Json personas = json::mapa(hechosDe(QStringLiteral("jefe")), "personas");
        QStringList nombres = delEquipo;
        for (const auto& [id, p] : personas.items())
            nombres << json::texto(p, "nombre");
        QStringList todos;
        textos(s.datos(), todos);
        for (const QString& n : std::as_const(nombres)) {
            const QString pila = n.section(QLatin1Char(' '), 0, 0);
            const QRegularExpression conApellido(QStringLiteral(R"(\b%1 (\p{Lu}\p{Ll}+)\b)").arg(QRegularExpression::escape(pila)));
            for (const QString& t : std::as_const(todos))
                for (auto m = conApellido.globalMatch(t); m.hasNext();) {
                    const QString dicho = m.next().captured(0);
                    bool alguien = false;
                    for (const QString& c : std::as_const(conocidos))
                        alguien |= c == dicho || c.startsWith(dicho + QLatin1Char(' '));
                    QVERIFY2(alguien, qPrintable(dicho + QStringLiteral(" en: ") + t));
                }
        }
    }

    // The bakery has one phone, one city and its own addresses on every page of both sets that tells them,
    // and nobody else has its phone.
    void telefonoYDireccionDeLaPanaderia_data() { filasConjuntos(); }
    void telefonoYDireccionDeLaPanaderia()
    {
        QFETCH(QString, conjunto);
        const Json espiga = json::mapa(hechosDe(conjunto), "espiga");
        const QString telefono = cifrasTelefono(json::texto(espiga, "telefono"));
        const QString ciudad = json::texto(espiga, "ciudad");
        const QStringList direcciones{json::texto(espiga, "direccion"), json::texto(espiga, "tienda")};
        QVERIFY(!telefono.isEmpty() && !ciudad.isEmpty());
        // The client's own pages tell its business's data.
        static const std::set<std::string> propias{"/yo", "/cuenta", "/cuenta/exportar", "/negocio/ficha", "/negocio/locales", "/negocio/zona", "/publicaciones"};
        int vistos = 0;
        for (const auto& [clave, respuesta] : this->conjunto(conjunto).datos().items()) {
            // Account 12 is the bakery: the team's card of that client tells its data.
            const bool deLaPanaderia = (conjunto == QLatin1String("cliente") && propias.contains(clave))
                                       || (conjunto == QLatin1String("jefe") && clave == "/equipo/clientes/12");
            cadaObjeto(respuesta, clave, [&](const Json& o, const std::string&) {
                const QString donde = json::q(clave);
                const bool suyo = deLaPanaderia || nombraPanaderia(o);
                if (const QString t = json::texto(o, "telefono"); !t.isEmpty()) {
                    if (suyo) {
                        ++vistos;
                        QVERIFY2(cifrasTelefono(t) == telefono, qPrintable(donde + QStringLiteral(": ") + t));
                    } else {
                        QVERIFY2(cifrasTelefono(t) != telefono, qPrintable(donde + QStringLiteral(": ") + json::texto(o, "nombre")));
                    }
                }
                if (!suyo)
                    return;
                if (const QString c = json::texto(o, "ciudad"); !c.isEmpty())
                    QVERIFY2(c == ciudad, qPrintable(donde + QStringLiteral(": ") + c));
                if (const QString d = json::texto(o, "direccion"); !d.isEmpty())
                    QVERIFY2(direcciones.contains(d), qPrintable(donde + QStringLiteral(": ") + d));
            });
            if (QTest::currentTestFailed())
                return;
        }
        if (conjunto == QLatin1String("cliente"))
            QVERIFY(vistos > 3);
        // A place near it is in its city.
        if (conjunto == QLatin1String("cliente"))
            QCOMPARE(json::texto(pedirCoherente(*cliente, QStringLiteral("/negocio/zona")), "ciudad"), ciudad);
    }

    // Whatever day the demonstration is opened, every booking falls within the hours of its weekday, the
    // Search Console data that "se actualiza cada lunes" ends on the Sunday before, a text that names a
    // weekday and a day ("domingo 21") names a day that falls on it, and a Reyes order is for Reyes.
    void semanaYHorario_data()
    {
        QTest::addColumn<QDate>("hoy");
        for (qint64 dias = 0; dias < 7; ++dias)
            QTest::addRow("%s", qPrintable(demo::origen().addDays(dias).toString(Qt::ISODate))) << demo::origen().addDays(dias);
        QTest::addRow("hoy") << QDate::currentDate();
    }
    void semanaYHorario()
    {
        QFETCH(QDate, hoy);
        ponerReloj([hoy] { return QDateTime(hoy, QTime(11, 0)); });
        auto c = terminar(ServidorDemo::cargar(QStringLiteral("cliente")));
        auto j = terminar(ServidorDemo::cargar(QStringLiteral("jefe")));
        ponerReloj({});
        QVERIFY_BIEN(c);
        QVERIFY_BIEN(j);
        const ServidorDemo& s = *c.valor;

        const Json reservas = pedirCoherente(s, QStringLiteral("/reservas"));
        const Json& datos = json::mapa(reservas, "datos");
        QHash<QString, int> minutos;
        for (const Json& v : json::lista(datos, "servicios"))
            minutos.insert(json::texto(v, "nombre"), static_cast<int>(json::entero(v, "minutos").value_or(0)));
        int vistas = 0;
        for (const Json& r : json::lista(reservas, "reservas")) {
            if (json::texto(r, "estado") == QLatin1String("cancelada"))
                continue;
            const std::optional<QDateTime> inicio = leerFecha(json::texto(r, "inicio"));
            QVERIFY(inicio);
            const QDateTime local = inicio->toLocalTime();
            const int desde = local.time().msecsSinceStartOfDay() / 60000;
            const int hasta = desde + minutos.value(json::texto(r, "servicio"));
            bool dentro = false;
            for (const Json& tramo : json::lista(json::mapa(datos, "horario"), std::to_string(local.date().dayOfWeek())))
                if (tramo.is_array() && tramo.size() == 2)
                    dentro |= minutosDe(json::q(tramo[0].get<std::string>())) <= desde && hasta <= minutosDe(json::q(tramo[1].get<std::string>()));
            QVERIFY2(dentro, qPrintable(json::texto(r, "nombre") + QLatin1Char(' ') + local.toString(QStringLiteral("dddd d HH:mm"))));
            ++vistas;
        }
        QVERIFY(vistas > 3);

        const Json periodo = json::mapa(pedirCoherente(s, QStringLiteral("/servicios/101/seo")), "periodo");
        const QDate desde = QDate::fromString(json::texto(periodo, "desde"), Qt::ISODate);
        const QDate hasta = QDate::fromString(json::texto(periodo, "hasta"), Qt::ISODate);
        QCOMPARE(hasta.dayOfWeek(), 7);
        QVERIFY2(hasta < hoy && hasta.daysTo(hoy) <= 7, qPrintable(hasta.toString(Qt::ISODate)));
        QCOMPARE(desde.daysTo(hasta), 27);

        static const QRegularExpression diaNombrado(QStringLiteral(R"(\b(lunes|martes|miércoles|jueves|viernes|sábado|domingo) (\d{1,2})\b)"),
                                                    QRegularExpression::CaseInsensitiveOption);
        const QLocale es(QLocale::Spanish, QLocale::Spain);
        for (const ServidorDemo* conjunto : {&*c.valor, &*j.valor}) {
            QStringList todos;
            textos(conjunto->datos(), todos);
            for (const QString& t : std::as_const(todos))
                for (auto it = diaNombrado.globalMatch(t); it.hasNext();) {
                    const auto m = it.next();
                    const int n = m.captured(2).toInt();
                    // The day numbered so just before or after today.
                    bool cae = false;
                    for (int k = -45; k <= 45; ++k) {
                        const QDate d = hoy.addDays(k);
                        cae |= d.day() == n && es.dayName(d.dayOfWeek()).compare(m.captured(1), Qt::CaseInsensitive) == 0;
                    }
                    QVERIFY2(cae, qPrintable(t));
                }
        }

        for (const Json& o : listaCoherente(pedirCoherente(s, QStringLiteral("/contactos?estado=todos")), "contactos"))
            if (json::texto(o, "mensaje").contains(QStringLiteral("roscón"))) {
                const QDate dia = diaLocal(json::texto(o, "fecha_evento"));
                QVERIFY2(dia.month() == 1 && dia.day() == 5 && dia >= hoy, qPrintable(dia.toString(Qt::ISODate)));
            }
    }

    // Counts agree with what they count: the vouchers' active ones, the pending payments of the home and
    // of Mis pagos, the web forms and the contacts they brought, the posts of the month on the bakery's page
    // and on the team's list, and the networks' pause, one span wherever it is told.
    void cuentasQueCuadran()
    {
        const ServidorDemo& s = *cliente;
        const Json bonos = pedirCoherente(s, QStringLiteral("/bonos"));
        qint64 activos = 0;
        for (const Json& b : json::lista(bonos, "bonos"))
            activos += json::texto(b, "estado") == QLatin1String("activo");
        QCOMPARE(json::entero(json::mapa(bonos, "resumen"), "activos").value_or(-1), activos);

        QSet<qint64> enInicio;
        for (const Json& p : listaCoherente(pedirCoherente(s, QStringLiteral("/inicio")), "pendientes"))
            enInicio << json::entero(p, "id").value_or(0);
        QSet<qint64> enPagos;
        for (const Json& p : listaCoherente(pedirCoherente(s, QStringLiteral("/pagos")), "pagos"))
            if (json::texto(p, "estado") == QLatin1String("pendiente") && !json::verdad(p, "previsto"))
                enPagos << json::entero(p, "id").value_or(0);
        QCOMPARE(enInicio, enPagos);

        const Json negocio = pedirCoherente(s, QStringLiteral("/negocio"));
        double formularios = 0;
        for (const Json& w : json::lista(negocio, "webs"))
            formularios += json::numero(json::mapa(json::mapa(w, "numeros"), "acciones"), "formulario").value_or(0);
        const double llegados = json::numero(json::mapa(negocio, "contactos"), "mes").value_or(0);
        QVERIFY2(formularios <= llegados, qPrintable(QStringLiteral("%1 formularios, %2 contactos").arg(formularios).arg(llegados)));

        const Json redes = pedirCoherente(s, QStringLiteral("/servicios/103/redes"));
        for (const Json& c : listaCoherente(pedirCoherente(*jefe, QStringLiteral("/equipo/redes-clientes")), "clientes"))
            if (json::texto(c, "cuenta") == QStringLiteral("Panadería La Espiga"))
                QVERIFY2(json::en(c, "uso") == json::en(redes, "uso"), json::en(c, "uso").dump().c_str());
        const Json pausa = json::en(redes, "pausa");
        QVERIFY(pausa.is_object());
        for (const QString& ruta : {QStringLiteral("/servicios/103/redes"), QStringLiteral("/servicios/103/redes?mes=")})
            QVERIFY2(json::en(json::mapa(pedirCoherente(s, ruta), "calendario"), "pausa") == pausa, qPrintable(ruta));
        QVERIFY(!json::texto(pausa, "desde").isEmpty());
    }

    // A service, a request and a network account are in one state on every page that tells it: the home,
    // the search, the data export and their own pages; a network whose followers are counted is connected.
    void estadosComoSuPagina()
    {
        const ServidorDemo& s = *cliente;
        const Json inicio = pedirCoherente(s, QStringLiteral("/inicio"));
        const Json buscar = pedirCoherente(s, QStringLiteral("/buscar"));
        const Json exportado = json::lista(json::mapa(pedirCoherente(s, QStringLiteral("/cuenta/exportar")), "datos"), "servicios");
        int vistos = 0;
        for (const Json& v : listaCoherente(inicio, "servicios")) {
            const qint64 id = json::entero(v, "id").value_or(0);
            const QString estado = json::texto(servicio(s, id), "estado_texto");
            QCOMPARE(json::texto(v, "estado_texto"), estado);
            for (const Json& r : json::lista(buscar, "resultados"))
                if (json::texto(r, "tipo") == QLatin1String("servicio") && json::entero(r, "id") == id) {
                    ++vistos;
                    QVERIFY2(json::texto(r, "texto").endsWith(QStringLiteral(" · ") + estado), qPrintable(json::texto(r, "texto")));
                }
            // The export carries the home page's services whole.
            for (const Json& e : exportado)
                if (json::texto(e, "nombre") == json::texto(v, "nombre"))
                    QCOMPARE(json::texto(e, "estado_texto"), estado);
        }
        QVERIFY(vistos > 0);
        // A request's state, as the client reads it.
        QHash<qint64, QString> peticiones;
        for (const Json& p : listaCoherente(inicio, "peticiones")) {
            const qint64 id = json::entero(p, "id").value_or(0);
            const QString propio = json::texto(json::mapa(pedirCoherente(s, QStringLiteral("/peticiones/%1").arg(id)), "peticion"), "estado_texto");
            QCOMPARE(json::texto(p, "estado_texto"), propio);
            peticiones.insert(id, propio);
        }
        for (const qint64 sid : servicios(s))
            for (const Json& p : listaCoherente(servicio(s, sid), "peticiones"))
                if (peticiones.contains(json::entero(p, "id").value_or(0)))
                    QCOMPARE(json::texto(p, "estado_texto"), peticiones.value(json::entero(p, "id").value_or(0)));
        for (const Json& r : json::lista(buscar, "resultados"))
            if (json::texto(r, "tipo") == QLatin1String("peticion") && peticiones.contains(json::entero(r, "id").value_or(0)))
                QVERIFY2(json::texto(r, "texto").startsWith(peticiones.value(json::entero(r, "id").value_or(0)) + QStringLiteral(" · ")),
                         qPrintable(json::texto(r, "texto")));
        // The networks with followers counted are connected, so nothing asks to connect them.
        const Json redes = pedirCoherente(s, QStringLiteral("/servicios/103/redes"));
        const QList<Json> porConectar = redes::cuentasPorConectar(redes);
        for (const Json& r : json::lista(redes, "redes"))
            for (const Json& c : porConectar)
                QVERIFY2(json::texto(c, "nombre") != json::texto(r, "nombre"), qPrintable(json::texto(r, "nombre")));
    }

    // A time that a text tells ("17:00 · Gimnasio Forma", "a las 11:00") is its event's time as the screens
    // show it, also on a machine whose clock is not Madrid's.
    void horasFueraDeMadrid_data()
    {
        QTest::addColumn<QByteArray>("zona");
        QTest::newRow("Canarias") << QByteArrayLiteral("Atlantic/Canary");
        QTest::newRow("Nueva York") << QByteArrayLiteral("America/New_York");
    }
    void horasFueraDeMadrid()
    {
        QFETCH(QByteArray, zona);
        const QByteArray antes = qgetenv("TZ");
        qputenv("TZ", zona);
        tzset();
        auto c = terminar(ServidorDemo::cargar(QStringLiteral("cliente")));
        auto j = terminar(ServidorDemo::cargar(QStringLiteral("jefe")));
        const auto madrid = std::exchange(cliente, c.valor ? std::optional<ServidorDemo>(*c.valor) : std::nullopt);
        const auto madridJefe = std::exchange(jefe, j.valor ? std::optional<ServidorDemo>(*j.valor) : std::nullopt);
        const auto volver = qScopeGuard([&] {
            cliente = madrid;
            jefe = madridJefe;
            if (antes.isEmpty())
                qunsetenv("TZ");
            else
                qputenv("TZ", antes);
            tzset();
        });
        QVERIFY_BIEN(c);
        QVERIFY_BIEN(j);
        QVERIFY(QDateTime(QDate(2026, 7, 1), QTime(12, 0)).offsetFromUtc() != 7200);
        reunionDeInicioEnReuniones();
        if (QTest::currentTestFailed())
            return;
        reunionesDeHoyEnReunionesYSemana();
        if (QTest::currentTestFailed())
            return;
        reunionesEnLaSemana();
    }
};

KORVELA_PORCIONES(3);
QTEST_MAIN(PruebaDemoCoherente)
#include "prueba_demo_coherente.moc"
