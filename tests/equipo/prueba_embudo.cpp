/*
 * Checks the funnel page with its follow-up sheets, and the two calculations behind them: the days
 * offered for calling back and how full each bar is. The calculations are called directly with
 * fixed input. The page tests script the funnel and the follow-ups, tap the first one due today,
 * choose rows in the sheets and compare what is posted. The clock is a shared hook that acciones()
 * replaces, and cleanup() puts it back after each test.
 */
#include <QtTest>
#include <QPushButton>

#include "api.h"
#include "cola.h"
#include "pantalla_prueba.h"
#include "pantallas/equipo/embudo.h"
#include "reloj.h"
#include "hojas_equipo.h"
#include "soporte.h"
#include "widgets/tarjetas_web.h"

namespace {

// The largest count comes first and the last is zero, so barras() gets a full bar, a partial one
// and an empty one out of the same data.
Json embudoDePrueba()
{
    return Json::parse(R"({"ok":true,"etapas":[{"texto":"Visitados","n":12},{"texto":"Interesados","n":5},{"texto":"Clientes","n":0}]})");
}

Json seguimientosDePrueba()
{
    return Json::parse(R"({"ok":true,"hoy":[{"id":41,"nombre":"Bar Sol","nota":"Llamar tras la comida","atrasado":true}],"proximos":[]})");
}

} // namespace

// The funnel and the follow-up sheets: return days in calendar days, the bodies of each choice and
// a write parked offline.
class PruebaEmbudoEquipo : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;

    void tocarEnHoja(const QString& hoja, const QString& fila) { tocarEnHojaEquipo(*p, hoja, fila); }

    // Returns once the first follow-up of today is on screen, so a test can tap it straight away.
    // Opening makes one request for the funnel, which is why the reloads below expect a total of
    // two.
    void abrirEmbudo()
    {
        p->servidor().responderApi("GET", "/equipo/embudo", Guion::json(embudoDePrueba()));
        p->servidor().responderApi("GET", "/equipo/seguimientos", Guion::json(seguimientosDePrueba()));
        p->abrir(QStringLiteral("EmbudoPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p->control<Tocable>(QStringLiteral("hoy-0")));
    }

private Q_SLOTS:
    void init() { p = std::make_unique<PantallaPrueba>(); }
    void cleanup()
    {
        // Done before the checks, because a failed check returns at once and would leave the fixed
        // clock to the next test.
        ponerReloj({});
        QVERIFY(p->soltar());
        QVERIFY2(p->sueltos().isEmpty(), qPrintable(p->sueltos().join('\n')));
        p.reset();
    }

    void dias_data()
    {
        // One row for each day of a week. The day offered is always after today: on Thursday 26
        // November the Thursday is 3 December, and on Monday 23 the Monday is the 30th.
        QTest::addColumn<QDate>("hoy");
        QTest::addColumn<QDate>("jueves");
        QTest::addColumn<QDate>("lunes");
        QTest::newRow("lunes") << QDate(2026, 11, 23) << QDate(2026, 11, 26) << QDate(2026, 11, 30);
        QTest::newRow("martes") << QDate(2026, 11, 24) << QDate(2026, 11, 26) << QDate(2026, 11, 30);
        QTest::newRow("miércoles") << QDate(2026, 11, 25) << QDate(2026, 11, 26) << QDate(2026, 11, 30);
        QTest::newRow("jueves: el de la semana siguiente") << QDate(2026, 11, 26) << QDate(2026, 12, 3) << QDate(2026, 11, 30);
        QTest::newRow("viernes") << QDate(2026, 11, 27) << QDate(2026, 12, 3) << QDate(2026, 11, 30);
        QTest::newRow("sábado") << QDate(2026, 11, 28) << QDate(2026, 12, 3) << QDate(2026, 11, 30);
        QTest::newRow("domingo: el lunes es mañana") << QDate(2026, 11, 29) << QDate(2026, 12, 3) << QDate(2026, 11, 30);
    }
    void dias()
    {
        QFETCH(QDate, hoy);
        QFETCH(QDate, jueves);
        QFETCH(QDate, lunes);
        const DiasVuelta d = diasVuelta(hoy);
        QCOMPARE(d.manana, hoy.addDays(1));
        QCOMPARE(d.jueves, jueves);
        QCOMPARE(d.lunes, lunes);
    }

    void barras()
    {
        const Json etapas = json::lista(embudoDePrueba(), "etapas");
        QCOMPARE(llenadoEtapa(etapas.at(0), etapas), 1.0);
        // A bar is measured against the largest count of all the stages: 5 of 12 here, and 12 of
        // 12 for the first.
        QCOMPARE(llenadoEtapa(etapas.at(1), etapas), 5.0 / 12.0);
        QCOMPARE(llenadoEtapa(etapas.at(2), etapas), 0.0);
        // With no stage reaching a whole 1 the bar stays empty. Dividing by the plain maximum
        // would give 0.7 / 0.7, a full bar.
        const Json ceros = Json::parse(R"([{"n":0},{"n":0.7}])");
        QCOMPARE(llenadoEtapa(ceros.at(1), ceros), 0.0);
    }

    // What each choice of the sheet posts; a move without a day posts nothing.
    void acciones_data()
    {
        // filas are the rows to tap in order, the first in the follow-up sheet and the second, if
        // there is one, in the sheet of days. An empty cuerpo means that nothing may be posted.
        QTest::addColumn<QStringList>("filas");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::newRow("hecho") << QStringList{"seguimiento-hecho"} << QByteArray(R"({"que":"hecho"})");
        QTest::newRow("otro día, el jueves") << QStringList{"seguimiento-otro-dia", "vuelta-jueves"}
                                             << QByteArray(R"({"que":"posponer","fecha":"2026-11-26"})");
        QTest::newRow("otro día, sin fecha") << QStringList{"seguimiento-otro-dia", "vuelta-sin-fecha"} << QByteArray();
        // The night the clocks go forward, tomorrow is still the next calendar day.
        QTest::newRow("mañana con cambio de hora") << QStringList{"seguimiento-otro-dia", "vuelta-manana"}
                                                   << QByteArray(R"({"que":"posponer","fecha":"2026-03-29"})");
    }
    void acciones()
    {
        QFETCH(QStringList, filas);
        QFETCH(QByteArray, cuerpo);
        // The row's name picks the clock, so the words "cambio de hora" must stay in it. Where the
        // clocks change on 29 March, that day has 23 hours: adding 24 hours to 23:30 on the 28th
        // would land on 00:30 of the 30th and skip the right day. The other rows run on Tuesday 24
        // November, whose next Thursday is the 26th.
        const QDateTime ahora = QString::fromLatin1(QTest::currentDataTag()).contains(QStringLiteral("cambio de hora"))
                                    ? QDateTime(QDate(2026, 3, 28), QTime(23, 30))
                                    : QDateTime(QDate(2026, 11, 24), QTime(10, 30));
        // Set before the page opens, so the sheets work out their days from this date. The lambda
        // holds its own copy of it.
        ponerReloj([ahora] { return ahora; });
        p->servidor().responderApi("POST", "/equipo/seguimientos/41", Guion::json(Json{{"ok", true}}));
        abrirEmbudo();
        p->control<Tocable>(QStringLiteral("hoy-0"))->tocar();
        tocarEnHoja(QStringLiteral("hoja-seguimiento"), filas.at(0));
        if (filas.size() > 1) {
            // "Sin fecha" is the sheet's text button, under its rows.
            QDialog* vuelta = nullptr;
            QTRY_VERIFY((vuelta = p->dialogo(QStringLiteral("hoja-vuelta"))));
            auto* sinFecha = qobject_cast<QPushButton*>(p->control(QStringLiteral("vuelta-sin-fecha"), vuelta));
            QVERIFY(sinFecha);
            QCOMPARE(sinFecha->property("clase").toString(), QStringLiteral("texto"));
            tocarEnHoja(QStringLiteral("hoja-vuelta"), filas.at(1));
        }
        if (cuerpo.isEmpty()) {
            // Wait for the sheets to close first: only then is the flow over and the lack of a
            // request means something.
            QTRY_VERIFY(p->dialogos().isEmpty());
            QVERIFY(p->servidor().recibidasDe("POST", "/equipo/seguimientos/41").isEmpty());
            return;
        }
        QTRY_COMPARE(p->servidor().recibidasDe("POST", "/equipo/seguimientos/41").size(), 1);
        QCOMPARE(p->servidor().recibidasDe("POST", "/equipo/seguimientos/41").first().cuerpo, cuerpo);
        // A recorded follow-up reloads the funnel.
        QTRY_COMPARE(p->servidor().recibidasDe("GET", "/equipo/embudo").size(), 2);
    }

    // Without coverage the write is parked under its title and still counts as done.
    void aparcadoSinConexion()
    {
        // The connection is cut instead of refused, which is the case that parks a write; a reply
        // with an error would be an answer.
        p->servidor().responderApi("POST", "/equipo/seguimientos/41", Guion::cortado());
        abrirEmbudo();
        p->control<Tocable>(QStringLiteral("hoy-0"))->tocar();
        tocarEnHoja(QStringLiteral("hoja-seguimiento"), QStringLiteral("seguimiento-hecho"));
        QTRY_COMPARE(p->api()->cola().items().size(), 1);
        // The title has to tell the parked write apart in the queue, so it joins the action and
        // the name from the follow-up.
        QCOMPARE(p->api()->cola().items().first().titulo, QStringLiteral("Hecho: Bar Sol"));
        // The page reloads just as it does after a write that reached the server.
        QTRY_COMPARE(p->servidor().recibidasDe("GET", "/equipo/embudo").size(), 2);
    }
};

QTEST_MAIN(PruebaEmbudoEquipo)
#include "prueba_embudo.moc"
