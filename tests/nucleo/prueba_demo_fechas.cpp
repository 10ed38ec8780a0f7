#include <QtTest>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>

#include "api.h"
#include "demo/demo.h"
#include "demo/laborables.h"
#include "demo/reglas.h"
#include "conjuntos_demo.h"
#include "demo_prueba.h"
#include "fechas.h"
#include "idioma.h"
#include "paginas.h"
#include "plataforma/sistema_falso.h"
#include "reloj.h"
#include "soporte.h"
#include "widgets/cargador.h"
#include "widgets/pagina.h"

namespace {

// Every day the data set names once its dates are moved, as the screens read them (local calendar).
QSet<QDate> diasMovidos(const Json& j)
{
    static const QRegularExpression forma(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}(T\d{2}:\d{2}:\d{2}(\.\d+)?(Z|[+-]\d{2}:\d{2})?)?$)"));
    QSet<QDate> dias;
    if (j.is_object() || j.is_array()) {
        for (const auto& [clave, valor] : j.items()) {
            if (j.is_object())
                dias += diasMovidos(Json(clave));
            dias += diasMovidos(valor);
        }
    } else if (j.is_string()) {
        const QString texto = QString::fromStdString(j.get<std::string>());
        if (forma.match(texto).hasMatch())
            if (const auto f = leerFecha(texto))
                dias.insert(f->date());
    }
    return dias;
}

// The days that the marks in the data set's texts word ("{día:2026-11-23}", "{días:2026-11-23/2026-11-29}"),
// moved as the loader moves them: a day worded by the server is a day of the data too.
QSet<QDate> diasDeMarcas(const QString& conjunto, QDate hoy)
{
    static const QRegularExpression marca(QStringLiteral(R"(\{[^:{}\x22]+:(\d{4}-\d{2}-\d{2})(?:/(\d{4}-\d{2}-\d{2}))?\})"));
    QSet<QDate> dias;
    const QString carpeta = QStringLiteral(":/assets/demo/") + conjunto;
    for (const QString& nombre : QDir(carpeta).entryList({QStringLiteral("*.json")}, QDir::Files)) {
        QFile f(carpeta + QLatin1Char('/') + nombre);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString texto = QString::fromUtf8(f.readAll());
        for (auto it = marca.globalMatch(texto); it.hasNext();) {
            const auto m = it.next();
            for (int i : {1, 2})
                if (const QDate d = QDate::fromString(m.captured(i), Qt::ISODate); d.isValid())
                    dias.insert(d.addDays(demo::desplazamiento(hoy)));
        }
    }
    return dias;
}

// What a person reads on a page: labels, buttons and the rows of its lists.
QStringList textosVisibles(QWidget* pagina)
{
    QStringList textos;
    for (QLabel* l : pagina->findChildren<QLabel*>())
        if (l->isVisibleTo(pagina) && !l->text().isEmpty())
            textos << l->text();
    for (QAbstractButton* b : pagina->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(pagina) && !b->text().isEmpty())
            textos << b->text();
    // Drawn figures, such as charts, are read through their accessible names.
    for (QWidget* w : pagina->findChildren<QWidget*>())
        if (w->isVisibleTo(pagina) && !w->accessibleName().isEmpty())
            textos << w->accessibleName();
    // A drop-down's entries, which its closed list hides.
    for (QComboBox* c : pagina->findChildren<QComboBox*>())
        if (c->isVisibleTo(pagina))
            for (int i = 0; i < c->count(); ++i)
                textos << c->itemText(i);
    for (QAbstractItemView* v : pagina->findChildren<QAbstractItemView*>()) {
        QAbstractItemModel* m = v->model();
        if (!m || !v->isVisibleTo(pagina))
            continue;
        const auto papeles = m->roleNames().keys();
        for (int fila = 0; fila < m->rowCount(); ++fila)
            for (int papel : papeles) {
                const QVariant valor = m->data(m->index(fila, 0), papel);
                if (valor.typeId() == QMetaType::QString && !valor.toString().isEmpty())
                    textos << valor.toString();
            }
    }
    return textos;
}

// Nothing is on its way and every shown loader of the page has its answer (or its error).
bool cargada(Api* api, QWidget* pagina)
{
    const auto cargadores = pagina->findChildren<Cargador*>();
    return api->enCurso() == 0 && std::all_of(cargadores.begin(), cargadores.end(), [](Cargador* c) {
               return !c->isVisible() || c->hayDatos() || c->error();
           });
}

const QStringList kMeses{"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "agosto", "septiembre", "octubre", "noviembre", "diciembre"};
const QStringList kMesesCortos{"ene", "feb", "mar", "abr", "may", "jun", "jul", "ago", "sep", "oct", "nov", "dic"};
const QStringList kSemana{"lunes", "martes", "miércoles", "jueves", "viernes", "sábado", "domingo"};

// The dates a text names that no moved day of the data set matches: "24/11", "24/11/2026" (a date
// always has two digits each, so a count such as "2/3" is none),
// "24 de noviembre", "23 – 29 de noviembre", "Martes 24".
QStringList fechasAjenas(const QString& texto, const QSet<QDate>& dias)
{
    QStringList ajenas;
    const auto hay = [&](int dia, int mes, int ano, int semana) {
        for (const QDate& d : dias)
            if (d.day() == dia && (mes == 0 || d.month() == mes) && (ano == 0 || d.year() == ano)
                && (semana == 0 || d.dayOfWeek() == semana))
                return true;
        return false;
    };
    static const QRegularExpression barras(QStringLiteral(R"((?<![\d/])(\d{2})/(\d{2})(?:/(\d{4}))?(?![\d/]))"));
    for (auto it = barras.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        const int dia = m.captured(1).toInt(), mes = m.captured(2).toInt();
        if (mes >= 1 && mes <= 12 && dia >= 1 && dia <= 31 && !hay(dia, mes, m.captured(3).toInt(), 0))
            ajenas << m.captured(0);
    }
    static const QRegularExpression conMes(
        QStringLiteral(R"((?<!\d)(\d{1,2})(?: – (\d{1,2}))? de (%1)(?: de (\d{4}))?)").arg(kMeses.join(QLatin1Char('|'))),
        QRegularExpression::CaseInsensitiveOption);
    for (auto it = conMes.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        const int mes = int(kMeses.indexOf(m.captured(3).toLower())) + 1;
        for (const QString& dia : {m.captured(1), m.captured(2)})
            if (!dia.isEmpty() && !hay(dia.toInt(), mes, m.captured(4).toInt(), 0))
                ajenas << m.captured(0);
    }
    static const QRegularExpression conDia(QStringLiteral(R"(\b(%1) (\d{1,2})(?!\d))").arg(kSemana.join(QLatin1Char('|'))),
                                           QRegularExpression::CaseInsensitiveOption);
    for (auto it = conDia.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        if (!hay(m.captured(2).toInt(), 0, 0, int(kSemana.indexOf(m.captured(1).toLower())) + 1))
            ajenas << m.captured(0);
    }
    return ajenas;
}

// The months a text names on their own ("noviembre", "Noviembre de 2026", "Marzo 2027", "jun 1.200 €"),
// as keys that `atras` months earlier give again: "y-m" with a year, "m" without. A month that follows
// a day is a date, which the day check reads.
QStringList mesesNombrados(const QString& texto, int atras)
{
    static const QRegularExpression forma(
        QStringLiteral(R"((?<!\d de )(?<!\d – )(?<!\d )\b(%1|%2)\b(?: de| del?)?(?: (\d{4}))?)")
            .arg(kMeses.join(QLatin1Char('|')), kMesesCortos.join(QLatin1Char('|'))),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    QStringList claves;
    for (auto it = forma.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        const QString nombre = m.captured(1).toLower();
        const int mes = int(std::max(kMeses.indexOf(nombre), kMesesCortos.indexOf(nombre)));
        if (m.captured(2).isEmpty())
            claves << QString::number(((mes - atras) % 12 + 12) % 12);
        else {
            const int total = m.captured(2).toInt() * 12 + mes - atras;
            claves << QStringLiteral("%1-%2").arg(total / 12).arg(total % 12);
        }
    }
    return claves;
}

// The quarters a text names ("4.º trimestre de 2026", "3.er trimestre 2026", "T4 2026", "2026-T4"), each as
// year * 4 + quarter - 1.
QList<int> trimestresNombrados(const QString& texto)
{
    static const QRegularExpression forma(
        QStringLiteral(R"(\b([1-4])\.(?:º|er) trimestre(?: de)? (\d{4})|\bT([1-4]) (\d{4})\b|\b(\d{4})-T([1-4])\b)"));
    QList<int> trimestres;
    for (auto it = forma.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        const auto [ano, t] = m.hasCaptured(5) ? std::pair(m.captured(5), m.captured(6))
                              : m.hasCaptured(3) ? std::pair(m.captured(4), m.captured(3))
                                                 : std::pair(m.captured(2), m.captured(1));
        trimestres << ano.toInt() * 4 + t.toInt() - 1;
    }
    return trimestres;
}

// A text with its figures and its names of months and weekdays blanked out, which the same text keeps
// on any day, and the years among its figures, in order.
struct MoldeAnos {
    QString molde;
    QList<int> anos;
};
MoldeAnos moldeAnos(const QString& texto)
{
    static const QRegularExpression cifra(QStringLiteral(R"(\d+(?:\.(?:º|er))?)"));
    static const QRegularExpression nombres(QStringLiteral(R"(\b(%1|%2)\b)").arg(kMeses.join(QLatin1Char('|')), kSemana.join(QLatin1Char('|'))),
                                            QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    MoldeAnos r;
    // A figure beside a slash is a date's, which the day check reads, or a count ("121/2000").
    for (auto it = cifra.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        const bool barra = (m.capturedStart() > 0 && texto.at(m.capturedStart() - 1) == QLatin1Char('/'))
            || (m.capturedEnd() < texto.size() && texto.at(m.capturedEnd()) == QLatin1Char('/'));
        if (const int n = m.captured(0).toInt(); n >= 1990 && n <= 2099 && !barra)
            r.anos << n;
    }
    r.molde = QString(texto).replace(cifra, QStringLiteral("#")).replace(nombres, QStringLiteral("@"));
    return r;
}

// The least and the most years a day of the data sets' year moves by when the data move to `hoy`: a
// year shown anywhere moves as one of its days does.
QPair<int, int> anosMovidos(QDate hoy)
{
    const qint64 dias = demo::desplazamiento(hoy);
    QPair<int, int> r{INT_MAX, INT_MIN};
    for (QDate d(demo::origen().year(), 1, 1); d.year() == demo::origen().year(); d = d.addDays(1)) {
        const int movido = d.addDays(dias).year() - d.year();
        r = {std::min(r.first, movido), std::max(r.second, movido)};
    }
    return r;
}

// Months between the data sets' month and today's.
int mesesMovidos(QDate hoy)
{
    return (hoy.year() - demo::origen().year()) * 12 + hoy.month() - demo::origen().month();
}

// Every registered page, and the pages a row opens with the ids of the data set.
QList<QPair<QString, qint64>> paginasDe(const QString& conjunto)
{
    QList<QPair<QString, qint64>> paginas;
    for (const QString& n : paginasRegistradas())
        paginas.append({n, 0});
    const QList<QPair<QString, QList<qint64>>> conId =
        conjunto == QLatin1String("jefe")
            ? QList<QPair<QString, QList<qint64>>>{{"ClientePagina", {12, 15, 21, 24}},
                                                   {"PeticionPagina", {601, 602, 603}},
                                                   {"AdminPagoPagina", {401, 404, 407}},
                                                   {"ServicioPagina", {131}}}
            : QList<QPair<QString, QList<qint64>>>{{"ServicioPagina", {101, 102, 103, 104}},
                                                   {"PeticionPagina", {501, 502, 503, 504}}};
    for (const auto& [nombre, ids] : conId)
        for (qint64 id : ids)
            paginas.append({nombre, id});
    return paginas;
}

} // namespace

// The demonstration seen on other days than the one its data sets were written for: every date a
// screen shows is one of the data set's moved days, every month and quarter it names moved with the
// data, every year as far as a day of the data, and the week agenda marks today's row as today.
class PruebaDemoFechas : public QObject {
    Q_OBJECT
    SistemaFalso sistema;
    // What a page names on the data sets' own day.
    struct VistoEnOrigen {
        QSet<QString> meses;
        QSet<int> trimestres;
        // Per text form, the years each text of that form names.
        QMultiHash<QString, QList<int>> anos;
    };
    // Per data set and page.
    QHash<QString, QHash<QString, VistoEnOrigen>> vistoPorConjunto;

    using Visita = std::function<void(const QString& pagina, Pagina* p, const QStringList& textos)>;

    // Opens every page of `conjunto` with today at `hoy` and hands over what each shows.
    static void recorrer(const QString& conjunto, QDate hoy, const Visita& visitar)
    {
        ponerReloj([hoy] { return QDateTime(hoy, QTime(11, 0)); });
        DemoPrueba demostracion;
        QVERIFY(demostracion.empezar(conjunto));
        for (const auto& [nombre, id] : paginasDe(conjunto)) {
            const QString cual = id ? nombre + QLatin1Char(' ') + QString::number(id) : nombre;
            Pagina* p = demostracion.abrir(nombre, id ? Json{{"id", id}} : Json::object());
            QTRY_VERIFY2(cargada(demostracion.api(), p), qPrintable(cual));
            visitar(cual, p, textosVisibles(p));
            if (QTest::currentTestFailed())
                return;
            p->cerrar();
        }
        QVERIFY(demostracion.soltar());
    }

private Q_SLOTS:
    void initTestCase()
    {
        Sistema::poner(&sistema);
        Idioma::poner(QStringLiteral("es"));
    }
    void cleanup() { ponerReloj({}); }

    // What the data sets tell as done today (an access, a message, a check, a time entry begun) lies no
    // later than now on every clock of the day: read at night or early in the morning too, every answer
    // of both sets.
    void pasadoAntesDeAhora_data()
    {
        QTest::addColumn<QString>("conjunto");
        QTest::addColumn<QTime>("hora");
        for (const QTime& hora : {QTime(0, 20), QTime(5, 0), QTime(17, 30), QTime(23, 50)})
            for (const char* conjunto : {"cliente", "jefe"})
                if (pruebas::enPorcion())
                    QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(conjunto), hora.toString(QStringLiteral("HH:mm")))))
                        << QString::fromLatin1(conjunto) << hora;
    }
    void pasadoAntesDeAhora()
    {
        QFETCH(QString, conjunto);
        QFETCH(QTime, hora);
        const QDateTime ahora(QDate::currentDate(), hora);
        ponerReloj([ahora] { return ahora; });
        auto servidor = terminar(ServidorDemo::cargar(conjunto));
        QVERIFY_BIEN(servidor);
        const ServidorDemo& s = *servidor.valor;
        QStringList fallos;
        for (const auto& [k, v] : s.datos().items()) {
            const QString ruta = QString::fromStdString(k);
            if (!ruta.startsWith(QLatin1Char('/')))
                continue;
            const Json r = json::leer(s.responder("GET", QUrl(QStringLiteral("http://demo/api/panel/v1") + ruta)).cuerpo);
            for (const QString& f : demo::hechosPorVenir(r, ruta, ahora))
                fallos << ruta + QLatin1Char(' ') + f;
        }
        QVERIFY2(fallos.isEmpty(), qPrintable(QStringLiteral("%1 hechos después de las %2:\n").arg(fallos.size()).arg(hora.toString(QStringLiteral("HH:mm")))
                                              + fallos.join(QLatin1Char('\n'))));
    }

    // Working days are Monday to Friday but Spain's national public holidays: the fixed feasts and Good
    // Friday, whose day follows Easter. Around each, the working day after a day, and a campaign's end.
    void laborablesAlrededorDeFestivos_data()
    {
        QTest::addColumn<QDate>("dia");
        QTest::addColumn<bool>("laborable");
        QTest::addColumn<QDate>("siguiente");
        const auto fila = [](const char* nombre, QDate dia, bool laborable, QDate siguiente) {
            QTest::newRow(nombre) << dia << laborable << siguiente;
        };
        fila("martes cualquiera", QDate(2026, 11, 24), true, QDate(2026, 11, 25));
        fila("Nochebuena, jueves", QDate(2026, 12, 24), true, QDate(2026, 12, 28));
        fila("Navidad, viernes", QDate(2026, 12, 25), false, QDate(2026, 12, 28));
        fila("Nochevieja, jueves", QDate(2026, 12, 31), true, QDate(2027, 1, 4));
        fila("Año Nuevo, viernes", QDate(2027, 1, 1), false, QDate(2027, 1, 4));
        fila("víspera de Reyes, martes", QDate(2027, 1, 5), true, QDate(2027, 1, 7));
        fila("Reyes, miércoles", QDate(2027, 1, 6), false, QDate(2027, 1, 7));
        fila("Jueves Santo no es nacional", QDate(2027, 3, 25), true, QDate(2027, 3, 29));
        fila("Viernes Santo de 2027", QDate(2027, 3, 26), false, QDate(2027, 3, 29));
        fila("Viernes Santo de 2026", QDate(2026, 4, 3), false, QDate(2026, 4, 6));
        fila("Viernes Santo de 2028", QDate(2028, 4, 14), false, QDate(2028, 4, 17));
        fila("Lunes de Pascua no es nacional", QDate(2028, 4, 17), true, QDate(2028, 4, 18));
        fila("1 de mayo, viernes", QDate(2026, 5, 1), false, QDate(2026, 5, 4));
        fila("Fiesta Nacional, lunes", QDate(2026, 10, 12), false, QDate(2026, 10, 13));
        fila("Todos los Santos, lunes", QDate(2027, 11, 1), false, QDate(2027, 11, 2));
        fila("entre la Constitución y la Inmaculada", QDate(2026, 12, 7), true, QDate(2026, 12, 9));
        fila("Asunción, martes", QDate(2028, 8, 15), false, QDate(2028, 8, 16));
    }
    void laborablesAlrededorDeFestivos()
    {
        QFETCH(QDate, dia);
        QFETCH(bool, laborable);
        QFETCH(QDate, siguiente);
        QCOMPARE(demo::esLaborable(dia), laborable);
        QCOMPARE(demo::festivosNacionales(dia.year()).contains(dia), !laborable && dia.dayOfWeek() <= 5);
        // One more e-mail than a day's quota sent from a working day, or a day's quota from a day off: the
        // last goes out on the next working day.
        QCOMPARE(demo::finEnLaborables(laborable ? 11 : 10, 10, 0, dia), siguiente);
    }

    // A campaign's end counted across the holidays, today's quota already taken or not.
    void finEntreFestivos_data()
    {
        QTest::addColumn<QDate>("hoy");
        QTest::addColumn<qint64>("pendientes");
        QTest::addColumn<qint64>("cupo");
        QTest::addColumn<qint64>("hechosHoy");
        QTest::addColumn<QDate>("fin");
        QTest::newRow("Navidad en medio") << QDate(2026, 12, 23) << qint64(60) << qint64(20) << qint64(0) << QDate(2026, 12, 28);
        QTest::newRow("Año Nuevo y fin de semana") << QDate(2026, 12, 31) << qint64(30) << qint64(20) << qint64(20) << QDate(2027, 1, 5);
        QTest::newRow("Reyes en medio") << QDate(2027, 1, 5) << qint64(25) << qint64(20) << qint64(0) << QDate(2027, 1, 7);
        QTest::newRow("leída en Viernes Santo") << QDate(2027, 3, 26) << qint64(10) << qint64(20) << qint64(0) << QDate(2027, 3, 29);
        QTest::newRow("Constitución en domingo, Inmaculada en martes") << QDate(2026, 12, 4) << qint64(40) << qint64(10) << qint64(0)
                                                                   << QDate(2026, 12, 10);
        QTest::newRow("acaba hoy") << QDate(2026, 12, 24) << qint64(5) << qint64(20) << qint64(10) << QDate(2026, 12, 24);
    }
    void finEntreFestivos()
    {
        QFETCH(QDate, hoy);
        QFETCH(qint64, pendientes);
        QFETCH(qint64, cupo);
        QFETCH(qint64, hechosHoy);
        QFETCH(QDate, fin);
        QCOMPARE(demo::finEnLaborables(pendientes, cupo, hechosHoy, hoy), fin);
    }

    // The agency's campaigns send on working days. On any day the demonstration is read, every day a
    // campaign sent on is one of them, in order and none ahead, and one still sending or paused ends (or
    // would end, resumed today) on the working day that its pending e-mails take at its daily quota, after
    // what today already sent.
    void campanasEnLaborables_data()
    {
        QTest::addColumn<QDate>("hoy");
        // Each reads the team's set: the rows are dealt out among the shares. The last two are read on a
        // holiday and just after a run of them.
        const std::pair<const char*, QDate> filas[] = {{"sábado", QDate(2027, 3, 13)}, {"domingo", QDate(2026, 8, 2)},
                                                       {"lunes", QDate(2027, 3, 15)},  {"viernes", QDate(2028, 1, 21)},
                                                       {"Navidad", QDate(2026, 12, 25)}, {"día después de Reyes", QDate(2027, 1, 7)}};
        for (const auto& [nombre, hoy] : filas)
            if (pruebas::enPorcion())
                QTest::newRow(nombre) << hoy;
    }
    void campanasEnLaborables()
    {
        SALTAR_SI_PORCION_VACIA();
        QFETCH(QDate, hoy);
        ponerReloj([hoy] { return QDateTime(hoy, QTime(12, 0)); });
        auto servidor = terminar(ServidorDemo::cargar(QStringLiteral("jefe")));
        QVERIFY_BIEN(servidor);
        const Json r = json::leer(servidor.valor->responder("GET", QUrl(QStringLiteral("http://demo/api/panel/v1/equipo/campanas"))).cuerpo);
        const auto laborable = [](QDate d) { return demo::esLaborable(d); };
        int conFin = 0;
        for (const Json& c : json::lista(r, "campanas")) {
            const QString nombre = json::texto(c, "nombre");
            qint64 deHoy = 0;
            QDate antes;
            for (const Json& d : json::lista(c, "dias")) {
                const QDate dia = QDate::fromString(json::texto(d, "dia"), Qt::ISODate);
                QVERIFY2(dia.isValid() && laborable(dia), qPrintable(nombre + QStringLiteral(": ") + json::texto(d, "dia")));
                QVERIFY2(dia <= hoy && (!antes.isValid() || antes < dia), qPrintable(nombre + QStringLiteral(": ") + json::texto(d, "dia")));
                antes = dia;
                if (dia == hoy)
                    deHoy += json::entero(d, "enviados").value_or(0);
            }
            QCOMPARE(json::entero(c, "hoy").value_or(0), deHoy);
            const QString estado = json::texto(c, "estado");
            const qint64 pendientes = json::entero(c, "pendientes").value_or(0);
            const qint64 cupo = json::entero(c, "cupo_diario").value_or(0);
            if ((estado != QLatin1String("enviando") && estado != QLatin1String("pausada")) || cupo <= 0)
                continue;
            if (pendientes <= 0) {
                QVERIFY2(json::texto(c, "fin_estimado").isEmpty(), qPrintable(nombre));
                continue;
            }
            // The pending e-mails sent day by day at the quota, today's rest first.
            QDate fin = hoy;
            qint64 quedan = pendientes - (laborable(hoy) ? std::max<qint64>(0, cupo - deHoy) : 0);
            while (quedan > 0) {
                fin = fin.addDays(1);
                if (laborable(fin))
                    quedan -= cupo;
            }
            QCOMPARE(QDate::fromString(json::texto(c, "fin_estimado").left(10), Qt::ISODate), fin);
            ++conFin;
        }
        QVERIFY(conFin > 0);
    }

    // The agency works on working days: on any day the demonstration is read, none of its meetings,
    // follow-up calls or the slots it offers for a meeting falls on a weekend, a holiday or a day its
    // holder is away, each slot is on the day it is listed under, and no two meetings take the same time.
    // The week's seven days give every weekday the data sets' days can move onto; the rest are read on
    // holidays and around them.
    void citasEnLaborables_data()
    {
        QTest::addColumn<QString>("conjunto");
        QTest::addColumn<QDate>("hoy");
        QList<QDate> dias;
        for (int i = 0; i < 7; ++i)
            dias << QDate(2027, 3, 8).addDays(i);
        dias << QDate(2026, 12, 24) << QDate(2026, 12, 25) << QDate(2027, 1, 6) << QDate(2027, 3, 26);
        for (const QDate& hoy : std::as_const(dias))
            for (const char* conjunto : {"jefe", "cliente"})
                if (pruebas::enPorcion())
                    QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QString::fromUtf8(conjunto), hoy.toString(Qt::ISODate))))
                        << QString::fromUtf8(conjunto) << hoy;
    }
    void citasEnLaborables()
    {
        SALTAR_SI_PORCION_VACIA();
        QFETCH(QString, conjunto);
        QFETCH(QDate, hoy);
        ponerReloj([hoy] { return QDateTime(hoy, QTime(12, 0)); });
        auto servidor = terminar(ServidorDemo::cargar(conjunto));
        QVERIFY_BIEN(servidor);
        const Json& datos = servidor.valor->datos();
        QStringList fallos = demo::citasEnDiasLibres(datos, hoy);
        fallos += demo::citasQueSeSolapan(json::en(datos, "/citas"));
        for (const QString& f : std::as_const(fallos))
            qWarning("%s", qPrintable(f));
        QVERIFY2(fallos.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(fallos.size()).arg(fallos.value(0))));
    }

    // The agency keeps one calendar: no slot the client set offers for a meeting takes the hour of a
    // meeting the team set holds with another client, on any day the two sets are read.
    void huecosLibresEnLaAgencia_data()
    {
        QTest::addColumn<QDate>("hoy");
        QList<QDate> dias;
        for (int i = 0; i < 7; ++i)
            dias << QDate(2027, 3, 8).addDays(i);
        dias << QDate(2026, 12, 24) << QDate(2026, 12, 25) << QDate(2027, 1, 6) << QDate(2027, 3, 26);
        for (const QDate& hoy : std::as_const(dias))
            if (pruebas::enPorcion())
                QTest::newRow(qPrintable(hoy.toString(Qt::ISODate))) << hoy;
    }
    void huecosLibresEnLaAgencia()
    {
        SALTAR_SI_PORCION_VACIA();
        QFETCH(QDate, hoy);
        ponerReloj([hoy] { return QDateTime(hoy, QTime(12, 0)); });
        auto cliente = terminar(ServidorDemo::cargar(QStringLiteral("cliente")));
        auto jefe = terminar(ServidorDemo::cargar(QStringLiteral("jefe")));
        QVERIFY_BIEN(cliente);
        QVERIFY_BIEN(jefe);
        const QStringList fallos = demo::huecosSobreReuniones(
            {{QStringLiteral("cliente"), &cliente.valor->datos()}, {QStringLiteral("jefe"), &jefe.valor->datos()}});
        for (const QString& f : fallos)
            qWarning("%s", qPrintable(f));
        QVERIFY2(fallos.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(fallos.size()).arg(fallos.value(0))));
    }

    // What the check finds: a slot inside a meeting of the other set, one over the agenda's own meeting
    // and one over a follow-up call; a slot that starts as a meeting ends, one over a cancelled meeting
    // and a day's task without an hour are free.
    void huecosSobreReunionesCaza()
    {
        const Json equipo = json::leer(R"({
            "/citas": {"huecos": {}, "citas": [
                {"id": 1, "tema": "Carta", "cliente": "Bar", "inicio": "2027-03-10T09:30:00+01:00", "minutos": 45},
                {"id": 2, "tema": "Tienda", "inicio": "2027-03-10T17:00:00+01:00", "minutos": 30, "estado": "cancelada"}]},
            "/equipo/agenda": {"items": [{"tipo": "cita", "titulo": "Arranque", "cuando": "2027-03-10T12:00:00+01:00"},
                                         {"tipo": "cita", "id": 1, "cuando": "2027-03-10T09:30:00+01:00"},
                                         {"tipo": "cita", "titulo": "Sin hora", "cuando": "2027-03-11"}]},
            "/equipo/seguimientos": {"proximos": [{"id": 8, "nombre": "Óptica", "fecha": "2027-03-10T16:00:00+01:00"}]}
        })");
        const Json cliente = json::leer(R"({"/citas": {"citas": [], "huecos": {
            "2027-03-10": ["2027-03-10 09:00", "2027-03-10 10:00", "2027-03-10 10:15", "2027-03-10 12:15", "2027-03-10 16:00",
                           "2027-03-10 17:00"],
            "2027-03-11": ["2027-03-11 10:00"]}}})");
        const QStringList fallos = demo::huecosSobreReuniones({{QStringLiteral("cliente"), &cliente}, {QStringLiteral("jefe"), &equipo}});
        QVERIFY2(pruebas::empiezanComo(fallos, {QStringLiteral("cliente /citas huecos.2027-03-10 2027-03-10 10:00: choca con jefe /citas citas.0 «Carta (Bar)», de 09:30 a 10:15"),
                                                QStringLiteral("cliente /citas huecos.2027-03-10 2027-03-10 12:15: choca con jefe /equipo/agenda items.0 «Arranque»"),
                                                QStringLiteral("cliente /citas huecos.2027-03-10 2027-03-10 16:00: choca con jefe /equipo/seguimientos proximos.0 «Llamar a Óptica»")}),
                 qPrintable(fallos.join(QLatin1Char('\n'))));
    }

    // What the check finds: a weekend, a holiday, the holder's days away and a slot off its day; today
    // and a cancelled meeting count for nothing.
    void citasEnDiasLibresCaza()
    {
        const Json datos = json::leer(R"({
            "/equipo/ausencias": {"yo": 2, "ausencias": [{"user_id": 2, "desde": "2027-03-10", "hasta": "2027-03-10"},
                                                         {"user_id": 5, "desde": "2027-03-11", "hasta": "2027-03-11"}]},
            "/citas": {"citas": [{"id": 1, "inicio": "2027-03-13T10:00:00+01:00"},
                                 {"id": 2, "inicio": "2027-03-14T10:00:00+01:00", "estado": "cancelada"},
                                 {"id": 3, "inicio": "2027-03-09T10:00:00+01:00"},
                                 {"id": 4, "inicio": "2027-03-10T10:00:00+01:00"},
                                 {"id": 5, "inicio": "2027-03-11T10:00:00+01:00"}],
                       "huecos": {"2027-03-26": ["2027-03-26 10:00"], "2027-03-12": ["2027-03-13 10:00"]}},
            "/equipo/agenda": {"items": [{"tipo": "cita", "cuando": "2027-03-07T17:00:00+01:00"},
                                         {"tipo": "entrega", "cuando": "2027-03-07T17:00:00+01:00"}]},
            "/equipo/seguimientos": {"proximos": [{"id": 8, "fecha": "2027-03-13T09:00:00+01:00"}]}
        })");
        const QStringList fallos = demo::citasEnDiasLibres(datos, QDate(2027, 3, 9));
        QVERIFY2(pruebas::empiezanComo(fallos, {QStringLiteral("/citas citas.0 "), QStringLiteral("/citas citas.3 "),
                                                QStringLiteral("/citas huecos.2027-03-26: cae en festivo"),
                                                QStringLiteral("/citas huecos.2027-03-12 2027-03-13 10:00"),
                                                QStringLiteral("/equipo/agenda items.0 "), QStringLiteral("/equipo/seguimientos proximos.0 ")}),
                 qPrintable(fallos.join(QLatin1Char('\n'))));
    }

    // The words of a job's schedule, read as the runs they start.
    void arrancaA_data()
    {
        QTest::addColumn<QString>("horario");
        QTest::addColumn<QDateTime>("momento");
        QTest::addColumn<int>("arranca"); // 1 yes, 0 no, -1 unreadable
        const QDateTime lunes(QDate(2027, 3, 8), QTime(7, 30));
        QTest::newRow("los lunes, a su hora") << QStringLiteral("Los lunes a las 7:30") << lunes << 1;
        QTest::newRow("los lunes, un martes") << QStringLiteral("Los lunes a las 7:30") << lunes.addDays(1) << 0;
        QTest::newRow("los lunes, a otra hora") << QStringLiteral("Lunes a las 08:00") << lunes << 0;
        QTest::newRow("cada día") << QStringLiteral("Cada día a las 10:30") << QDateTime(QDate(2027, 3, 13), QTime(10, 30)) << 1;
        QTest::newRow("dos veces al día") << QStringLiteral("A las 12:00 y a las 19:00") << QDateTime(QDate(2027, 3, 9), QTime(19, 0)) << 1;
        QTest::newRow("cada cuarto de hora") << QStringLiteral("Cada 15 minutos") << QDateTime(QDate(2027, 3, 9), QTime(9, 45)) << 1;
        QTest::newRow("fuera de su cuarto") << QStringLiteral("Cada 15 minutos") << QDateTime(QDate(2027, 3, 9), QTime(9, 2)) << 0;
        QTest::newRow("sin hora") << QStringLiteral("Cada correo nuevo") << lunes << -1;
    }
    void arrancaA()
    {
        QFETCH(QString, horario);
        QFETCH(QDateTime, momento);
        QFETCH(int, arranca);
        const std::optional<bool> r = demo::arrancaA(horario, momento);
        QCOMPARE(r ? int(*r) : -1, arranca);
    }

    // What the check finds in the scheduler's answers: a job running that it does not have, one switched
    // off, one out of its hours; a last run off its schedule and absent from the AI's use; a use charged to
    // a job it does not have.
    void programadorCaza()
    {
        const Json datos = json::leer(R"({
            "/ecosistema/mapa-ia": {"procesos": [
                {"nombre": "Informe", "activo": true, "programado": {"horario": "Los lunes a las 7:30", "ultima": "2027-03-09T07:30:00+01:00", "activo": true},
                 "usa": {"gratis": false}},
                {"nombre": "Semanal", "activo": true, "programado": {"horario": "Los lunes a las 7:30", "ultima": "2027-03-08T07:30:00+01:00", "activo": true},
                 "usa": {"gratis": false}}]},
            "/equipo/control": {"grupos": [{"procesos": [{"nombre": "Importar", "horario": "Cada 15 minutos", "activo": true},
                                                        {"nombre": "Copias", "horario": "Cada noche a las 04:00", "activo": false}]}]},
            "/ecosistema/vivo": {"corriendo": [{"nombre": "Importar", "desde": "2027-03-10T09:00:00+01:00"},
                                               {"nombre": "Importar", "desde": "2027-03-10T09:02:00+01:00"},
                                               {"nombre": "Copias", "desde": "2027-03-10T04:00:00+01:00"},
                                               {"nombre": "Otro", "desde": "2027-03-10T09:00:00+01:00"}]},
            "/ecosistema/consumo-ia": {"registros": [{"dia": "2027-03-08", "proceso": "Semanal", "tipo": "programada"},
                                                     {"dia": "2027-03-09", "tarea": "Resumen", "tipo": "programada"},
                                                     {"dia": "2027-03-10", "proceso": "Semanal", "tipo": "programada"}]}
        })");
        const QStringList fallos = demo::programadorQueNoCuadra(datos, QDateTime(QDate(2027, 3, 10), QTime(9, 10)));
        QVERIFY2(pruebas::empiezanComo(fallos, {QStringLiteral("/ecosistema/vivo corriendo.1 «Importar»: su horario"),
                                                QStringLiteral("/ecosistema/vivo corriendo.2 «Copias»: el trabajo está apagado"),
                                                QStringLiteral("/ecosistema/vivo corriendo.3 «Otro»: el programador no tiene"),
                                                QStringLiteral("/ecosistema/mapa-ia procesos.0 «Informe» programado.ultima 2027-03-09T07:30:00+01:00: su horario"),
                                                QStringLiteral("/ecosistema/mapa-ia procesos.0 «Informe» programado.ultima 2027-03-09T07:30:00+01:00: su modelo"),
                                                QStringLiteral("/ecosistema/consumo-ia registros.1 «Resumen» 2027-03-09: el programador no tiene"),
                                                QStringLiteral("/ecosistema/consumo-ia registros.2 «Semanal» 2027-03-10: su horario")}),
                 qPrintable(fallos.join(QLatin1Char('\n'))));
    }

    // So it is in the team's set on any day it is read: the rows of the week give every weekday the data
    // sets' days can move onto.
    void programadorEnElConjunto_data()
    {
        QTest::addColumn<QDate>("hoy");
        for (int i = 0; i < 7; ++i)
            if (pruebas::enPorcion())
                QTest::newRow(qPrintable(QDate(2027, 3, 8).addDays(i).toString(Qt::ISODate))) << QDate(2027, 3, 8).addDays(i);
    }
    void programadorEnElConjunto()
    {
        SALTAR_SI_PORCION_VACIA();
        QFETCH(QDate, hoy);
        const QDateTime ahora(hoy, QTime(12, 0));
        ponerReloj([ahora] { return ahora; });
        auto servidor = terminar(ServidorDemo::cargar(QStringLiteral("jefe")));
        QVERIFY_BIEN(servidor);
        const QStringList fallos = demo::programadorQueNoCuadra(servidor.valor->datos(), ahora);
        QVERIFY2(fallos.isEmpty(), qPrintable(pruebas::avisarCadaUna(fallos)));
    }

    void fechasDeHoy_data()
    {
        QTest::addColumn<QString>("conjunto");
        QTest::addColumn<QDate>("hoy");
        // A Wednesday in spring, a Sunday before the data sets' day and a Monday more than a year later.
        for (const QDate& hoy : {QDate(2027, 3, 10), QDate(2026, 8, 2), QDate(2028, 1, 17)}) {
            const QByteArray dia = hoy.toString(Qt::ISODate).toLatin1();
            if (pruebas::enPorcion())
                QTest::newRow("jefe " + dia) << "jefe" << hoy;
            if (pruebas::enPorcion())
                QTest::newRow("cliente " + dia) << "cliente" << hoy;
        }
    }
    void fechasDeHoy()
    {
        QFETCH(QString, conjunto);
        QFETCH(QDate, hoy);

        if (!vistoPorConjunto.contains(conjunto)) {
            QHash<QString, VistoEnOrigen> delOrigen;
            recorrer(conjunto, demo::origen(), [&](const QString& pagina, Pagina*, const QStringList& textos) {
                VistoEnOrigen& visto = delOrigen[pagina];
                for (const QString& texto : textos) {
                    for (const QString& mes : mesesNombrados(texto, 0))
                        visto.meses.insert(mes);
                    for (int t : trimestresNombrados(texto))
                        visto.trimestres.insert(t);
                    if (const MoldeAnos m = moldeAnos(texto); !m.anos.isEmpty())
                        visto.anos.insert(m.molde, m.anos);
                }
            });
            if (QTest::currentTestFailed())
                return;
            vistoPorConjunto.insert(conjunto, delOrigen);
        }
        const auto& delOrigen = vistoPorConjunto.value(conjunto);

        ponerReloj([hoy] { return QDateTime(hoy, QTime(11, 0)); });
        auto servidor = terminar(ServidorDemo::cargar(conjunto));
        QVERIFY_BIEN(servidor);
        QSet<QDate> dias = diasMovidos(servidor.valor->datos()) + diasDeMarcas(conjunto, hoy);
        dias.insert(hoy);

        const int meses = mesesMovidos(hoy);
        const int trimestres = demo::trimestresDesplazados(hoy);
        const auto [anosMenos, anosMas] = anosMovidos(hoy);
        recorrer(conjunto, hoy, [&](const QString& pagina, Pagina* p, const QStringList& textos) {
            for (const QString& texto : textos) {
                const QStringList ajenas = fechasAjenas(texto, dias);
                QVERIFY2(ajenas.isEmpty(), qPrintable(pagina + QStringLiteral(": «") + texto + QStringLiteral("» nombra ")
                                                      + ajenas.join(QStringLiteral(", "))));
                // A date without a time is shown without one.
                QVERIFY2(!texto.contains(QRegularExpression(QStringLiteral(R"(\d\d/\d\d 00:00)"))), qPrintable(pagina + texto));
                // A month named on its own moved as many months as today did.
                const VistoEnOrigen visto = delOrigen.value(pagina);
                for (const QString& mes : mesesNombrados(texto, meses))
                    QVERIFY2(visto.meses.contains(mes),
                             qPrintable(pagina + QStringLiteral(": «") + texto + QStringLiteral("» nombra un mes que no se movió")));
                // A quarter moved as many quarters as today did.
                for (int t : trimestresNombrados(texto))
                    QVERIFY2(visto.trimestres.contains(t - trimestres),
                             qPrintable(pagina + QStringLiteral(": «") + texto + QStringLiteral("» nombra un trimestre que no se movió")));
                // A year moved as a day of the data did, in a text of a form shown on the data sets' day.
                const MoldeAnos m = moldeAnos(texto);
                const QList<QList<int>> antes = visto.anos.values(m.molde);
                const bool movidos = std::any_of(antes.begin(), antes.end(), [&](const QList<int>& anos) {
                    if (anos.size() != m.anos.size())
                        return false;
                    for (qsizetype i = 0; i < anos.size(); ++i)
                        if (m.anos.at(i) - anos.at(i) < anosMenos || m.anos.at(i) - anos.at(i) > anosMas)
                            return false;
                    return true;
                });
                QVERIFY2(m.anos.isEmpty() || antes.isEmpty() || movidos,
                         qPrintable(pagina + QStringLiteral(": «") + texto + QStringLiteral("» nombra un año que no se movió")));
            }
            // The week agenda is the boss's.
            if (pagina == QLatin1String("SemanaPagina") && conjunto == QLatin1String("jefe")) {
                QStringList marcados;
                for (QLabel* l : p->findChildren<QLabel*>(QRegularExpression(QStringLiteral("^dia-\\d+$"))))
                    if (l->text().endsWith(QStringLiteral(" · hoy")))
                        marcados << l->text();
                QString hoyEs = QLocale(QLocale::Spanish, QLocale::Spain).dayName(hoy.dayOfWeek());
                hoyEs[0] = hoyEs[0].toUpper();
                QCOMPARE(marcados, QStringList{hoyEs + QLatin1Char(' ') + QString::number(hoy.day()) + QStringLiteral(" · hoy")});
            }
        });
    }
};

KORVELA_PORCIONES(6);
QTEST_MAIN(PruebaDemoFechas)
#include "prueba_demo_fechas.moc"
