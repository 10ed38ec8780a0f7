/*
 * Checks the agenda's grouping and text functions directly, and then its page against a scripted
 * server. The page tests share a fixture that makes a new window for each test and stands in for
 * the service page, so opening a service is seen as a recorded call with its arguments. Results
 * depend on the time zone and on the current time, so the zone is fixed to Madrid for the whole
 * run and the clock is set again before every test. Server answers are scripted before the page
 * opens, because opening it sends the first request.
 */
#include <QtTest>
#include <QListView>
#include <QToolButton>

#include "api.h"
#include "pantalla_negocio.h"
#include "pantallas/negocio/agenda.h"
#include "reloj.h"
#include "soporte.h"

namespace {

// Flattens the model to one text per row, "# " before a heading and "title | subtitle" for an
// entry, so order and grouping are checked in one comparison. A null model gives an empty list.
QStringList filasAgenda(const QAbstractItemModel* m)
{
    QStringList r;
    for (int i = 0; m && i < m->rowCount(); ++i) {
        const QModelIndex x = m->index(i, 0);
        r << (x.data(ModeloAgenda::Cabecera).toBool() ? QStringLiteral("# ") + x.data().toString()
                                                      : x.data().toString() + QStringLiteral(" | ") + x.data(ModeloAgenda::Subtitulo).toString());
    }
    return r;
}

} // namespace

// The agenda: grouping by local day in arrival order, the window moved by calendar days across a
// change of summer time, and the rows that open their service.
class PruebaAgenda : public QObject, protected FijacionNegocio {
    Q_OBJECT
    QByteArray zonaAntes_;

    // Returns once the first answer is in, or after the wait runs out, which is why callers verify
    // the pointer before using it.
    AgendaNegocioPagina* abrir(const Json& respuesta)
    {
        p->servidor().responderApi("GET", "/negocio/agenda", Guion::json(respuesta));
        p->abrir(QStringLiteral("AgendaNegocioPagina"));
        return esperarCarga<AgendaNegocioPagina>();
    }
    // The requests with their query, in order; the query shows which window was asked for.
    QStringList pedidas() const
    {
        QStringList r;
        for (const Recibida& x : p->servidor().recibidasDe("GET", QStringLiteral("/negocio/agenda")))
            r << x.rutaApi();
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The tests' expected hours are those of Madrid, so the zone is set before any date is
        // converted, and the old value is kept for the end.
        zonaAntes_ = qgetenv("TZ");
        qputenv("TZ", "Europe/Madrid");
        falsear({QStringLiteral("ServicioPagina")});
    }
    void cleanupTestCase()
    {
        // An empty saved value is taken as "was not set", so the variable is removed and not left
        // empty.
        if (zonaAntes_.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", zonaAntes_);
    }
    void init()
    {
        // Forgets the pages recorded by the previous test and makes a new window.
        preparar();
        // The evening before summer time ends in Madrid (25 October 2026).
        ponerReloj([] { return QDateTime(QDate(2026, 10, 24), QTime(23, 50)); });
    }
    void cleanup()
    {
        // Done before the QVERIFY, which returns from the function when it fails and would leave
        // the fixed clock in place.
        ponerReloj({});
        QVERIFY(soltar());
    }

    // Local days in arrival order; an entry at 23:30 UTC belongs to the next day in Madrid; the
    // unreadable ones are left out.
    void agrupar()
    {
        // A starts at 23:30 UTC on the 6th, which is 00:30 on the 7th in Madrid, one hour ahead in
        // March. So the 7th is the first day met, B opens the 6th, and D joins A although B came
        // between them. C has no readable start and E has none at all, so both are dropped.
        const Json items = json::leer(R"([
            {"tipo":"reserva","titulo":"A","inicio":"2026-03-06T23:30:00Z","texto":"mesa 4","servicio_id":null},
            {"tipo":"cierre","titulo":"B","inicio":"2026-03-06T10:00:00+01:00","todo_el_dia":true,"texto":""},
            {"tipo":"pago","titulo":"C","inicio":"ayer"},
            {"tipo":"redes","titulo":"D","inicio":"2026-03-07T09:05:00+01:00","servicio_id":102},
            {"titulo":"E"}
        ])");
        const QList<DiaAgenda> dias = agruparAgenda(items);
        QCOMPARE(dias.size(), 2);
        QCOMPARE(dias.at(0).dia, QStringLiteral("2026-03-07"));
        QCOMPARE(dias.at(0).entradas.size(), 2);
        QCOMPARE(dias.at(0).entradas.at(0).titulo, QStringLiteral("A"));
        QCOMPARE(dias.at(0).entradas.at(0).hora, QStringLiteral("00:30"));
        QCOMPARE(dias.at(0).entradas.at(1).titulo, QStringLiteral("D"));
        QCOMPARE(dias.at(0).entradas.at(1).servicio, std::optional<qint64>(102));
        QCOMPARE(dias.at(1).dia, QStringLiteral("2026-03-06"));
        QCOMPARE(subtituloAgenda(dias.at(1).entradas.at(0)), QStringLiteral("Todo el día"));
        QCOMPARE(subtituloAgenda(dias.at(0).entradas.at(0)), QStringLiteral("00:30 · mesa 4"));
        QCOMPARE(cabeceraDiaAgenda(QStringLiteral("2026-03-07")), QStringLiteral("sábado 7 de marzo"));
        QCOMPARE(iconoAgenda(QStringLiteral("cierre")), QStringLiteral("block"));
        // A kind without an icon of its own gets the neutral circle.
        QCOMPARE(iconoAgenda(QStringLiteral("otro")), QStringLiteral("radio_button_unchecked"));
    }

    void diaCorto_data()
    {
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QString>("dia");
        QTest::newRow("fecha") << "2025-03-07" << "07/03";
        // As written: no zone conversion.
        QTest::newRow("con hora y zona") << "2025-03-07T23:30:00Z" << "07/03";
        QTest::newRow("ilegible") << "7 de marzo" << "";
    }
    void diaCorto()
    {
        QFETCH(QString, fecha);
        QFETCH(QString, dia);
        QCOMPARE(diaCortoAgenda(fecha), dia);
        // An absent date gives the same empty text as one that cannot be read.
        QCOMPARE(diaCortoAgenda(std::nullopt), QString());
    }

    // Today's window first; "Después" then "Antes" lands on the same days across the change of time.
    void moverVentana()
    {
        // Fourteen days from 24 October is 7 November. Adding 14 times 24 hours to 23:50 would
        // give 22:50 on 6 November, because the night of the change has an extra hour, so the
        // dates requested below show that the window moves by calendar days.
        AgendaNegocioPagina* a = abrir(Json{{"ok", true}, {"desde", "2026-10-24"}, {"hasta", "2026-11-06"}});
        QVERIFY(a);
        QCOMPARE(p->control<QLabel>(QStringLiteral("agenda-rango"))->text(), QStringLiteral("Del 24/10 al 06/11"));
        // With no "items" in the answer the page shows its empty notice.
        QVERIFY(p->control(QStringLiteral("agenda-vacia")));
        p->control<QToolButton>(QStringLiteral("agenda-despues"))->click();
        QTRY_COMPARE(pedidas().size(), 2);
        // The next press waits until the loader has data again, so it acts on the moved window.
        QTRY_VERIFY(a->cargador()->hayDatos());
        p->control<QToolButton>(QStringLiteral("agenda-antes"))->click();
        QTRY_COMPARE(pedidas().size(), 3);
        QCOMPARE(pedidas(), (QStringList{"/negocio/agenda?desde=2026-10-24&dias=14", "/negocio/agenda?desde=2026-11-07&dias=14",
                                         "/negocio/agenda?desde=2026-10-24&dias=14"}));
    }

    // The rows on screen: headings and entries in the server's order; only an entry with a service
    // opens it, in the client's view and on its first tab.
    void filasYServicio()
    {
        // "Mesa" starts at 22:30 UTC on the 24th, still summer time and two hours ahead, so it
        // falls at 00:30 on the 25th and shares the heading with "Web". It stays below "Web"
        // despite the earlier hour, and "Roto", without a start, gets no row.
        const Json respuesta{{"ok", true},
                             {"desde", "2026-10-24"},
                             {"items", json::leer(R"([
            {"tipo":"reunion","titulo":"Web","inicio":"2026-10-25T17:00:00+01:00","texto":"Videollamada","servicio_id":101},
            {"tipo":"reserva","titulo":"Mesa","inicio":"2026-10-24T22:30:00Z","texto":null},
            {"tipo":"cierre","titulo":"Cerrado","inicio":"2026-10-26","todo_el_dia":true},
            {"tipo":"x","titulo":"Roto","inicio":""}
        ])")}};
        AgendaNegocioPagina* a = abrir(respuesta);
        QVERIFY(a);
        QTRY_VERIFY(a->vista());
        // The answer has no "hasta", so the range's end stays blank.
        QCOMPARE(p->control<QLabel>(QStringLiteral("agenda-rango"))->text(), QStringLiteral("Del 24/10 al "));
        QCOMPARE(filasAgenda(a->vista()->model()), (QStringList{"# domingo 25 de octubre", "Web | 17:00 · Videollamada", "Mesa | 00:30",
                                                                "# lunes 26 de octubre", "Cerrado | Todo el día"}));
        QVERIFY(a->vista()->model()->index(4, 0).data(ModeloAgenda::Cierre).toBool());
        QListView* v = a->vista();
        // Row 2 is "Mesa", which has no service. The event loop is then turned a few times, so
        // that a page opened by mistake would have been recorded before the count is checked.
        emit v->clicked(v->model()->index(2, 0));
        QVERIFY(darVueltas(3));
        QCOMPARE(falsas->abiertas().size(), 0);
        emit v->clicked(v->model()->index(1, 0));
        QTRY_COMPARE(falsas->abiertas().size(), 1);
        // The whole argument object is compared: "equipo" is false for the client's view, and no
        // tab is named.
        QCOMPARE(falsas->abiertas().first().args.dump(), std::string(R"({"id":101,"equipo":false})"));
    }

    // Entries none of which can be read: the range line alone.
    void todasIlegibles()
    {
        // The list has an entry, though an unreadable one, so this is not the empty agenda of
        // moverVentana: the view is there with no rows and the notice is not.
        AgendaNegocioPagina* a = abrir(json::leer(R"({"ok":true,"desde":"2026-10-24","hasta":"2026-11-06","items":[{"inicio":"x"}]})"));
        QVERIFY(a);
        QVERIFY(!p->control(QStringLiteral("agenda-vacia")));
        QTRY_VERIFY(a->vista());
        QCOMPARE(a->vista()->model()->rowCount(), 0);
    }
};

QTEST_MAIN(PruebaAgenda)
#include "prueba_agenda.moc"
