// The demonstration answers the period a page asks for and the words it searches: every dated record
// of a month, a quarter, a week or a span of days falls in it once the data set's dates are moved, the
// figures that sum the answer's records are their sums, and a search answers only what holds its words.
#include <QtTest>

#include <QLocale>
#include <QRegularExpression>
#include <QUrl>

#include <functional>

#include "demo.h"
#include "fechas.h"
#include "reloj.h"
#include "soporte.h"

namespace {

Json pedirPeriodo(const ServidorDemo& s, const QString& ruta)
{
    return json::leer(s.responder("GET", QUrl(QStringLiteral("http://demo/api/panel/v1") + ruta)).cuerpo);
}

// The local day of a record's date; invalid when it has none.
QDate diaDe(const Json& e, std::string_view campo)
{
    const QString texto = json::texto(e, campo);
    if (texto.size() == 10)
        return QDate::fromString(texto, Qt::ISODate);
    const std::optional<QDateTime> f = leerFecha(texto);
    return f ? f->toLocalTime().date() : QDate();
}

double sumaCampo(const Json& lista, std::string_view campo)
{
    double t = 0;
    for (const Json& e : lista)
        t += json::numero(e, campo).value_or(0);
    return t;
}

bool igualCentimos(std::optional<double> a, double b) { return a && std::abs(*a - b) < 0.005; }

QString mesClave(QDate d) { return d.toString(QStringLiteral("yyyy-MM")); }

QString mesNombre(QDate d)
{
    QString r = QLocale(QLocale::Spanish, QLocale::Spain).standaloneMonthName(d.month());
    r[0] = r[0].toUpper();
    return r;
}

QDate lunesDeSemana(QDate d) { return d.addDays(1 - d.dayOfWeek()); }

// Days the data sets are opened on: their own, later in the month, across a year's end, and earlier.
const QList<qint64> kDias{0, 22, 38, -114};

} // namespace

class PruebaDemoPeriodos : public QObject {
    Q_OBJECT
    // Both data sets opened today, for the searches.
    std::optional<ServidorDemo> cliente;
    std::optional<ServidorDemo> jefe;

    // The data set opened on `hoy`.
    static std::optional<ServidorDemo> abrir(const QString& conjunto, QDate hoy)
    {
        ponerReloj([hoy] { return QDateTime(hoy, QTime(11, 0)); });
        auto cargado = terminar(ServidorDemo::cargar(conjunto));
        return cargado.valor;
    }

    static void filasDias()
    {
        QTest::addColumn<QDate>("hoy");
        for (qint64 d : kDias)
            QTest::addRow("%s", qPrintable(demo::origen().addDays(d).toString(Qt::ISODate))) << demo::origen().addDays(d);
    }

    // Every dated record of `lista` falls between `desde` and `hasta`; records with no date are named in
    // `sinFecha` (allowed) or fail.
    static bool enSuPeriodo(const Json& lista, std::string_view campo, QDate desde, QDate hasta, const QString& donde,
                            bool sinFecha = false, std::string_view fin = {})
    {
        for (const Json& e : lista) {
            const QDate dia = diaDe(e, campo);
            if (!dia.isValid()) {
                if (!sinFecha) {
                    qWarning("%s: un registro sin fecha", qPrintable(donde));
                    return false;
                }
                continue;
            }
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
        auto c = terminar(ServidorDemo::cargar(QStringLiteral("cliente")));
        auto j = terminar(ServidorDemo::cargar(QStringLiteral("jefe")));
        QVERIFY_BIEN(c);
        QVERIFY_BIEN(j);
        cliente = *c.valor;
        jefe = *j.valor;
    }

    void cleanup() { ponerReloj({}); }

    // Gastos y beneficio, month by month back a year and ahead a quarter: each month lists its own
    // expenses, and its tiles add them up.
    void gastosDeCadaMes_data() { filasDias(); }
    void gastosDeCadaMes()
    {
        QFETCH(QDate, hoy);
        const auto s = abrir(QStringLiteral("jefe"), hoy);
        QVERIFY(s);
        int conGastos = 0;
        for (int k = -12; k <= 3; ++k) {
            const QDate mes = QDate(hoy.year(), hoy.month(), 1).addMonths(k);
            const QString ruta = QStringLiteral("/equipo/rentabilidad?mes=") + mesClave(mes);
            const Json r = pedirPeriodo(*s, ruta);
            const Json& gastos = json::lista(r, "gastos");
            QVERIFY(enSuPeriodo(gastos, "fecha", mes, mes.addMonths(1).addDays(-1), ruta));
            const Json& cifras = json::mapa(r, "mes");
            QCOMPARE(json::texto(cifras, "nombre"), mesNombre(mes));
            QVERIFY2(igualCentimos(json::numero(cifras, "gastos"), sumaCampo(gastos, "importe")), qPrintable(ruta));
            QVERIFY2(igualCentimos(json::numero(cifras, "beneficio"), json::numero(cifras, "cobrado").value_or(0) - sumaCampo(gastos, "importe")),
                     qPrintable(ruta));
            conGastos += gastos.empty() ? 0 : 1;
        }
        QVERIFY(conGastos >= 2);
    }

    // The accountant's quarter counts the expenses its three months list on the expenses page, and
    // the ones with a ticket among them.
    void trimestreComoSusMeses_data() { filasDias(); }
    void trimestreComoSusMeses()
    {
        QFETCH(QDate, hoy);
        const auto s = abrir(QStringLiteral("jefe"), hoy);
        QVERIFY(s);
        QStringList consultas{QString()};
        const Json inicial = pedirPeriodo(*s, QStringLiteral("/equipo/trimestre"));
        for (const Json& e : json::lista(inicial, "lista"))
            consultas << QStringLiteral("?anio=%1&t=%2").arg(json::texto(e, "anio"), json::texto(e, "t"));
        QVERIFY(consultas.size() >= 3);
        for (const QString& consulta : consultas) {
            const QString ruta = QStringLiteral("/equipo/trimestre") + consulta;
            const Json r = pedirPeriodo(*s, ruta);
            const int anio = json::texto(r, "anio").toInt();
            const int t = json::texto(r, "t").toInt();
            QVERIFY2(t >= 1 && t <= 4, qPrintable(ruta));
            if (consulta.isEmpty()) {
                QCOMPARE(anio, hoy.year());
                QCOMPARE(t, (hoy.month() - 1) / 3 + 1);
            }
            qint64 gastos = 0;
            qint64 tickets = 0;
            for (int m = 0; m < 3; ++m) {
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
            QCOMPARE(json::entero(totales, "gastos_sin_ticket").value_or(-1), gastos - tickets);
            QVERIFY2(json::texto(r, "texto").endsWith(QStringLiteral(" de %1").arg(anio)), qPrintable(json::texto(r, "texto")));
        }
    }

    // Pages that ask by month, quarter, week or span of days: each dated record of the answer falls in
    // what was asked, and the sums it gives are its records'.
    void cadaPeriodoSusRegistros_data() { filasDias(); }
    void cadaPeriodoSusRegistros()
    {
        QFETCH(QDate, hoy);
        const auto c = abrir(QStringLiteral("cliente"), hoy);
        QVERIFY(c);

        // Every networks service's calendar, month by month, in both sets.
        const auto j = abrir(QStringLiteral("jefe"), hoy);
        QVERIFY(j);
        int calendarios = 0;
        static const QRegularExpression redes(QStringLiteral("^/servicios/\\d+/redes$"));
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
                    QVERIFY(enSuPeriodo(json::lista(json::mapa(r, "calendario"), "items"), "cuando", mes, mes.addMonths(1).addDays(-1), ruta, true));
                }
            }
        QVERIFY(calendarios > 0);

        // The app's usage over the last 7, 30 or 90 days: its days, and a total that is theirs.
        for (int dias : {7, 30, 90}) {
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
            QVERIFY(enSuPeriodo(json::lista(r, "libres_semana"), "desde", l, l.addDays(6), ruta, false, "hasta"));
            conTurnos += json::lista(r, "turnos").empty() ? 0 : 1;
        }
        QVERIFY(conTurnos > 0);

        // Mi agenda, fourteen days at a time either way.
        for (int k = -3; k <= 3; ++k) {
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
            QVERIFY2(periodo.isEmpty() || clave == periodo, qPrintable(ruta));
            const int anio = clave.left(4).toInt();
            const int t = clave.mid(6).toInt();
            QVERIFY2(t >= 1 && t <= 4, qPrintable(clave));
            const QDate desde(anio, (t - 1) * 3 + 1, 1);
            const Json& tickets = json::lista(r, "tickets");
            QVERIFY(enSuPeriodo(tickets, "fecha", desde, desde.addMonths(3).addDays(-1), ruta, true));
            const Json& sumas = json::mapa(r, "sumas");
            QCOMPARE(json::entero(sumas, "n").value_or(-1), qint64(tickets.size()));
            for (const char* campo : {"base", "iva", "total"})
                QVERIFY2(igualCentimos(json::numero(sumas, campo), sumaCampo(tickets, campo)), campo);
        }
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
        struct Fila {
            const char* conjunto;
            const char* plantilla;
            const char* lista;
            QStringList campos;
            QList<const char*> palabras;
        };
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
            {"jefe", "/contactos?estado=abiertos&buscar=%1", "contactos", personas, {"ana"}},
            {"cliente", "/bonos?q=%1", "bonos", {QStringLiteral("titulo"), QStringLiteral("comprador"), QStringLiteral("para")}, {"vidal"}},
            {"cliente", "/negocio/fidelizacion?buscar=%1", "tarjetas", {QStringLiteral("nombre"), QStringLiteral("telefono")}, {"ruiz"}},
            {"jefe", "/admin/usuarios?grupo=todos&q=%1", "usuarios", {QStringLiteral("nombre"), QStringLiteral("email"), QStringLiteral("cuenta/nombre")}, {"pili"}},
            {"jefe", "/admin/cuentas?cerradas=false&q=%1", "cuentas", personas, {"roca"}},
            {"jefe", "/admin/pagos?q=%1", "pagos", {QStringLiteral("nombre"), QStringLiteral("cuenta/nombre"), QStringLiteral("servicio/nombre")}, {"amapola"}},
            {"jefe", "/equipo/leads/cerca?lat=41.93012&lng=2.25486&km=1.0&filtro=todos&buscar=%1", "leads",
             {QStringLiteral("nombre"), QStringLiteral("categoria"), QStringLiteral("direccion")}, {"dental", "Floristeria"}},
        };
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
        const QString ruta = plantilla.arg(QString::fromLatin1(QUrl::toPercentEncoding(palabras, "+")));
        const Json r = pedirPeriodo(*s, ruta);
        QVERIFY2(json::texto(r, "error").isEmpty(), qPrintable(json::texto(r, "error")));
        const Json& hallados = json::lista(r, json::s(lista));
        const QStringList buscadas = sinAcentos(palabras).split(QRegularExpression(QStringLiteral("[+ ]")), Qt::SkipEmptyParts);
        if (palabras == QLatin1String("zzzz")) {
            QVERIFY2(hallados.empty(), json::escribir(hallados).constData());
            return;
        }
        QVERIFY2(!hallados.empty(), qPrintable(ruta));
        for (const Json& e : hallados) {
            QString visto;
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
                QCOMPARE(json::texto(l, "coincide").toLower(), texto);
                ++lineas;
            }
        QCOMPARE(json::entero(r, "total").value_or(-1), lineas);
        QCOMPARE(json::entero(r, "archivos").value_or(-1), qint64(resultados.size()));
    }
};

QTEST_MAIN(PruebaDemoPeriodos)
#include "prueba_demo_periodos.moc"
