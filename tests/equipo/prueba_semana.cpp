/*
 * Drives the week agenda screen against a scripted server and checks what it shows, what it asks
 * for and which pages a tap opens. The tests that need the screen script their answers first and
 * then go through abrirSemana, which waits for the title label. After that they find controls by
 * object name, press them, and wait with the QTRY macros, since answers arrive through the event
 * loop. The screen is set up anew around each test, while the fake pages last for the whole run
 * and only have their record cleared.
 */
#include <QtTest>

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "dia_prueba.h"
#include "fechas.h"
#include "hojas_equipo.h"
#include "paginas_falsas.h"
#include "pantallas/equipo/filas_dia.h"
#include "pantallas/equipo/semana.h"
#include "widgets/comunes.h"
#include "widgets/tarjetas_web.h"

namespace {

// A week with one day, today, and no `items` key at all. Only the title and the two keys vary, so
// the navigation tests can tell weeks apart by title.
Json semanaDePrueba(const char* texto, const char* anterior, const char* siguiente)
{
    Json r = Json::parse(R"({"ok":true,"total":0,"dias":[{"nombre":"Martes 24","hoy":true}]})");
    r["texto"] = texto;
    r["anterior"] = anterior;
    r["siguiente"] = siguiente;
    return r;
}

// One week with a case for each rule: overdue entries with and without `tipo`, a past day with an
// item, an empty today, a later day with two items, and two empty days that are not today.
Json semanaLlena()
{
    // Order matters here: the tests name the rows by position from zero, as in `atrasado-1` for
    // the clinic's payment or `item-2-0` for the first item of Wednesday.
    return Json::parse(R"({"ok":true,"texto":"23 – 29 de noviembre","anterior":"s47","siguiente":"s49","total":5,
      "atrasados":[
        {"icono":"phone_callback","urgente":true,"titulo":"Llamar a Pili","tipo":"seguimiento","id":41,"nombre":"Bar Pili"},
        {"icono":"request_quote","titulo":"Cobro de la clínica","fecha":"2026-11-20","tipo":"servicio","id":7},
        {"icono":"raro","titulo":"Algo sin tipo"}],
      "dias":[
        {"nombre":"Lunes 23","pasado":true,"items":[{"icono":"event","hora":"10:00","titulo":"Revisión","tipo":"cita"}]},
        {"nombre":"Martes 24","hoy":true,"items":[]},
        {"nombre":"Miércoles 25","items":[
          {"icono":"event","hora":"12:00","titulo":"Con la clínica","texto":"Cita online","tipo":"cita","enlace":"x","telefono":"976"},
          {"icono":"alarm","titulo":"Solo teléfono","tipo":"recordatorio","telefono":"+34 976 11-22 33"}]},
        {"nombre":"Jueves 26","items":[]},
        {"nombre":"Domingo 22","pasado":true,"items":[]}]})");
}

} // namespace

// The week agenda: moving between weeks by the server's keys and back with "Hoy", which days show,
// each row's control, and where a tap goes.
class PruebaSemana : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;
    // Stand in for the pages that a tap opens, and record each one's name and arguments.
    std::unique_ptr<PaginasFalsas> falsas;

    // Gives an empty string when the label is missing, so a QTRY comparison can keep polling while
    // the screen is being rebuilt.
    QString textoSemana() const
    {
        auto* l = p->control<QLabel>(QStringLiteral("texto-semana"));
        return l ? l->text() : QString();
    }
    // Loads of the current week, without a key.
    int actuales() const
    {
        int n = 0;
        // The whole route is compared, so a load with `?desde=` does not count even if it is in
        // this list.
        for (const Recibida& r : p->servidor().recibidasDe("GET", QStringLiteral("/equipo/agenda")))
            n += r.rutaApi() == QLatin1String("/equipo/agenda") ? 1 : 0;
        return n;
    }
    void abrirSemana(const Json& r)
    {
        // The answer has to be in place before the page opens, because opening it sends the
        // request.
        p->servidor().responderApi("GET", "/equipo/agenda", Guion::json(r));
        p->abrir(QStringLiteral("SemanaPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p->control(QStringLiteral("texto-semana")));
    }

private Q_SLOTS:
    void initTestCase() { falsas = std::make_unique<PaginasFalsas>(QStringList{"CitasPagina", "ServicioPagina"}); }
    void init()
    {
        // The fake pages outlive each test, so without this the names counted in toques could
        // include pages opened earlier.
        falsas->olvidar();
        p = empezarPruebaDia();
    }
    void cleanup() { terminarPruebaDia(p); }

    // The keys go back as they came (as a query value); "Hoy" shows while a key is held, also on the
    // current week reached by the arrows, and drops it.
    void semanas()
    {
        // The key `2026-W47&b` has to travel as `2026-W47%26b`. Sent raw, its "&" would start a
        // second query item and this scripted answer would not be the one asked for.
        p->servidor().responderApi("GET", "/equipo/agenda?desde=2026-W47%26b", Guion::json(semanaDePrueba("Semana 47", "2026-W46", "s48")));
        p->servidor().responderApi("GET", "/equipo/agenda?desde=s48", Guion::json(semanaDePrueba("Semana 48", "2026-W47&b", "s49")));
        abrirSemana(semanaDePrueba("Semana 48", "2026-W47&b", "s49"));
        QCOMPARE(textoSemana(), QStringLiteral("Semana 48"));
        QVERIFY(!p->control<QPushButton>(QStringLiteral("hoy")));
        p->control<QToolButton>(QStringLiteral("anterior"))->click();
        QTRY_COMPARE(textoSemana(), QStringLiteral("Semana 47"));
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("hoy")));
        p->control<QToolButton>(QStringLiteral("siguiente"))->click();
        // Shows that the arrow used the key `s48` from the answer for week 47, and did not simply
        // fall back to the load without a key.
        QTRY_COMPARE(pedidasDia(*p, "GET", "/equipo/agenda?desde=s48"), 1);
        QTRY_COMPARE(textoSemana(), QStringLiteral("Semana 48"));
        // The title is the same as on opening, but this time the week was reached by key, so the
        // button must stay.
        QVERIFY(p->control<QPushButton>(QStringLiteral("hoy")));
        p->control<QPushButton>(QStringLiteral("hoy"))->click();
        // The title reads "Semana 48" before and after the press, so it proves nothing. The second
        // load without a key does: one came from opening, one from "Hoy".
        QTRY_COMPARE(actuales(), 2);
        QTRY_VERIFY(!p->control<QPushButton>(QStringLiteral("hoy")));
        QTRY_COMPARE(textoSemana(), QStringLiteral("Semana 48"));
        QCOMPARE(p->servidor().recibidasDe("GET", "/equipo/agenda?desde=2026-W47%26b").size(), 1);
    }

    // An answer without the key of a side leaves that arrow off.
    void sinClave()
    {
        Json r = semanaDePrueba("Semana 48", "", "s49");
        // Takes the key out altogether; the empty text passed above is not what is being tested.
        r.erase("anterior");
        abrirSemana(r);
        QVERIFY(!p->control<QToolButton>(QStringLiteral("anterior"))->isEnabled());
        QVERIFY(p->control<QToolButton>(QStringLiteral("siguiente"))->isEnabled());
    }

    // A quiet week: the empty state, and today's heading with "Nada apuntado".
    void tranquila()
    {
        abrirSemana(semanaDePrueba("Semana 48", "s47", "s49"));
        bool vacio = false;
        // The message is looked for by its text among the labels, not by an object name.
        for (QLabel* l : p->controles<QLabel>())
            vacio = vacio || l->text() == QStringLiteral("Semana tranquila: no hay nada apuntado.");
        QVERIFY(vacio);
        QCOMPARE(p->control<QLabel>(QStringLiteral("dia-0"))->text(), QStringLiteral("Martes 24 · hoy"));
        QVERIFY(p->control<QLabel>(QStringLiteral("nada")));
    }

    // The title and the days' headings are the server's texts as they came: no title without `texto`,
    // and a day's `nombre` whatever dates the answer also carries; an item's date goes through the
    // short date with its time.
    void textosComoVienen()
    {
        // The data disagree on purpose: the first day has a name that does not match its date, and
        // the second has a date but no name.
        abrirSemana(Json::parse(R"({"ok":true,"anterior":"s47","siguiente":"s49","total":2,"dias":[
          {"nombre":"Hoy mismo","fecha":"2026-11-23","hoy":true,"items":[
            {"icono":"autorenew","titulo":"Renueva","fecha":"2026-11-27T09:30:00"}]},
          {"fecha":"2026-11-24","items":[{"icono":"alarm","titulo":"Sin nombre de día"}]}]})"));
        // abrirSemana has already waited for the label, so an empty result means an empty title
        // and not a missing label.
        QCOMPARE(textoSemana(), QString());
        QCOMPARE(p->control<QLabel>(QStringLiteral("dia-0"))->text(), QStringLiteral("Hoy mismo · hoy"));
        // The heading exists but stays blank; the day's `fecha` is not used to make up a name.
        QCOMPARE(p->control<QLabel>(QStringLiteral("dia-1"))->text(), QString());
        QCOMPARE(p->control(QStringLiteral("item-0-0"))->findChild<QLabel*>(QStringLiteral("texto"))->text(),
                 QStringLiteral("27/11 09:30"));
    }

    void contenido()
    {
        abrirSemana(semanaLlena());
        // The heading counts the entries of `atrasados`, three in semanaLlena.
        bool titulo = false;
        for (QLabel* l : p->controles<QLabel>())
            titulo = titulo || l->text() == QStringLiteral("Atrasados (3)");
        QVERIFY(titulo);
        // Only days with items, and today.
        QVERIFY(p->control(QStringLiteral("dia-0")));
        QVERIFY(p->control(QStringLiteral("dia-1")));
        QVERIFY(p->control(QStringLiteral("dia-2")));
        // Thursday and Sunday are both empty and neither is today, so being past or still to come
        // makes no difference.
        QVERIFY(!p->control(QStringLiteral("dia-3")));
        QVERIFY(!p->control(QStringLiteral("dia-4")));
        // Monday is past and carries the property, Wednesday is not and lacks it. Only its
        // presence is checked, so the colour itself may change.
        QVERIFY(p->control(QStringLiteral("dia-0"))->property("colorDia").isValid());
        QVERIFY(!p->control(QStringLiteral("dia-2"))->property("colorDia").isValid());
        // Time before the title; the date when there is no text.
        QCOMPARE(p->control(QStringLiteral("item-0-0"))->findChild<QLabel*>(QStringLiteral("titulo"))->text(),
                 QStringLiteral("10:00 · Revisión"));
        // With neither `texto` nor `fecha` the row has no second label at all, rather than an
        // empty one.
        QVERIFY(!p->control(QStringLiteral("item-0-0"))->findChild<QLabel*>(QStringLiteral("texto")));
        // A date without a time counts as midnight: `2026-11-20` shows as "20/11 00:00".
        QCOMPARE(p->control(QStringLiteral("atrasado-1"))->findChild<QLabel*>(QStringLiteral("texto"))->text(),
                 QStringLiteral("20/11 00:00"));
        // The end of each row: join wins over the phone; a phone alone calls; otherwise a chevron.
        QWidget* cita = p->control(QStringLiteral("item-2-0"));
        QVERIFY(cita->findChild<QPushButton*>(QStringLiteral("entrar")));
        QVERIFY(!cita->findChild<QToolButton*>(QStringLiteral("llamar")));
        QWidget* solo = p->control(QStringLiteral("item-2-1"));
        solo->findChild<QToolButton*>(QStringLiteral("llamar"))->click();
        QTRY_COMPARE(p->falsos().enlaces.size(), 1);
        // Blanks and hyphens go and the leading plus stays: "+34 976 11-22 33" becomes
        // +34976112233.
        QCOMPARE(p->falsos().enlaces.first().toString(), QStringLiteral("tel:+34976112233"));
        QVERIFY(p->control(QStringLiteral("atrasado-2"))->findChild<QWidget*>(QStringLiteral("chevron")));
    }

    void controles_data()
    {
        QTest::addColumn<Json>("item");
        // The enum travels as an int, which QCOMPARE can print when a row fails.
        QTest::addColumn<int>("fin");
        QTest::newRow("cita con enlace y teléfono") << Json{{"tipo", "cita"}, {"enlace", "x"}, {"telefono", "1"}} << int(equipo::FinItem::Entrar);
        QTest::newRow("cita con teléfono") << Json{{"tipo", "cita"}, {"telefono", "1"}} << int(equipo::FinItem::Llamar);
        QTest::newRow("cualquiera con teléfono") << Json{{"tipo", "servicio"}, {"telefono", "1"}} << int(equipo::FinItem::Llamar);
        // A link only counts on a `cita`; on a `servicio` the row ends in a chevron.
        QTest::newRow("enlace sin ser cita") << Json{{"tipo", "servicio"}, {"enlace", "x"}} << int(equipo::FinItem::Chevron);
        QTest::newRow("nada") << Json{{"tipo", "cita"}} << int(equipo::FinItem::Chevron);
    }
    void controles()
    {
        QFETCH(Json, item);
        QFETCH(int, fin);
        QCOMPARE(int(equipo::finItemSemana(item)), fin);
    }

    // A meeting opens the team's meetings, a service its page; neither reloads the week. A follow-up
    // opens its sheet, and a change reloads.
    void toques()
    {
        p->servidor().responderApi("POST", "/equipo/seguimientos/41", Guion::json(Json{{"ok", true}}));
        abrirSemana(semanaLlena());
        p->control<Tocable>(QStringLiteral("item-0-0"))->tocar();
        QTRY_COMPARE(falsas->nombres(), QStringList{"CitasPagina"});
        QCOMPARE(falsas->abiertas().last().args, (Json{{"cliente", false}}));
        // The fake page covers the week, so it is closed and the week awaited on top before the
        // next tap.
        falsas->abiertas().last().pagina->cerrar();
        QTRY_COMPARE(p->arriba()->objectName(), QStringLiteral("SemanaPagina"));
        p->control<Tocable>(QStringLiteral("atrasado-1"))->tocar();
        QTRY_COMPARE(falsas->nombres().size(), 2);
        QCOMPARE(falsas->abiertas().last().args, (Json{{"id", 7}, {"equipo", true}}));
        falsas->abiertas().last().pagina->cerrar();
        QTRY_COMPARE(p->arriba()->objectName(), QStringLiteral("SemanaPagina"));
        // A reload would arrive later, so the count is read only once the traffic has settled. One
        // load means that closing the two pages asked for nothing.
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(pedidasDia(*p, "GET", "/equipo/agenda"), 1);
        // An entry without `tipo` leads nowhere. The wait comes before the checks because "nothing
        // opened" would also hold right after the tap.
        p->control<Tocable>(QStringLiteral("atrasado-2"))->tocar();
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(falsas->nombres().size(), 2);
        QVERIFY(p->dialogos().isEmpty());

        p->control<Tocable>(QStringLiteral("atrasado-0"))->tocar();
        tocarEnHojaEquipo(*p, QStringLiteral("hoja-seguimiento"), QStringLiteral("seguimiento-hecho"));
        QTRY_COMPARE(pedidasDia(*p, "POST", "/equipo/seguimientos/41"), 1);
        // The load from opening, plus the one that follows the saved follow-up.
        QTRY_COMPARE(pedidasDia(*p, "GET", "/equipo/agenda"), 2);
    }
};

QTEST_MAIN(PruebaSemana)
#include "prueba_semana.moc"
