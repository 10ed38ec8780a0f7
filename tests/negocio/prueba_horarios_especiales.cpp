/*
 * Drives the special-hours list page and its form against a scripted server, reading back both
 * what the widgets show and the exact bodies posted. A test scripts its answers, opens the list
 * through `abrir`, goes on to the form through `formulario`, and then counts the requests the fake
 * server recorded. The clock is pinned before a page is built, because the form's default dates
 * and the limits of its calendar come from today. The later scripted answer for a route is the one
 * in force, so tests open with the plain answers and then put their own in place.
 */
#include <QtTest>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolButton>

#include "aspecto_elegido.h"
#include "tema_prueba.h"
#include "api.h"
#include "pantalla_negocio.h"
#include "pantallas/negocio/horarios_especiales.h"
#include "reloj.h"
#include "soporte.h"
#include "widgets/rango_dias.h"

namespace {

// The three entries cover the cases the Google note depends on: `google` present as false,
// `google` present as null, and no `aplicado` map at all. The id "h/2" is text with a slash in it,
// so it also exercises ids that are not numbers and need encoding in a path.
Json respuestaHorarios()
{
    return json::leer(R"J({"ok":true,
        "canales":{"web":"Tu web","google":"Google"},
        "horarios":[
          {"id":81,"texto":"Cerrado el 8","aplicado":{"google":false}},
          {"id":"h/2","texto":"Otro","aplicado":{"web":true,"google":null}},
          {"id":83,"texto":"Vacaciones","aplicado":null}]})J");
}

} // namespace

// Special hours: the list, its removal and the Google note; the form's body untouched, with other
// hours and back to closed, with a fixed clock.
class PruebaHorariosEspeciales : public QObject, protected FijacionNegocio {
    Q_OBJECT

    QList<Recibida> guardados() const { return p->servidor().recibidasDe("POST", QStringLiteral("/negocio/horarios-especiales")); }
    // Counts list loads. Opening the page accounts for one, so a test that expects a reload waits
    // for 2.
    int cargas() const { return p->servidor().recibidasDe("GET", QStringLiteral("/negocio/horarios-especiales")).size(); }
    // Both answers are scripted before the page opens, since the load starts with the opening. The
    // POST answer carries no `message`, which makes the page fall back on its own words. The
    // result tells whether the load finished, so callers wrap it in QVERIFY.
    bool abrir(const Json& respuesta = respuestaHorarios())
    {
        p->servidor().responderApi("GET", "/negocio/horarios-especiales", Guion::json(respuesta));
        p->servidor().responderApi("POST", "/negocio/horarios-especiales", Guion::json({{"ok", true}}));
        p->abrir(QStringLiteral("HorariosEspecialesPagina"));
        return esperarCarga<HorariosEspecialesPagina>();
    }
    bool formulario()
    {
        // The list leaves this button disabled with these answers, as `listaYQuitar` checks, and
        // `click()` on a disabled button does nothing. Enabling it by hand lets the form be tested
        // apart from that rule.
        QPushButton* nuevo = p->control<QPushButton>(QStringLiteral("horario-nuevo"));
        nuevo->setEnabled(true);
        nuevo->click();
        return QTest::qWaitFor([this] { return p->arriba() && p->arriba()->objectName() == QLatin1String("NuevoHorarioPagina"); },
                               pruebas::kEsperaMs);
    }
    // Sets one hour through the real picker: press the button named by `boton`, type the hour,
    // accept, and wait until the dialog has gone. That last wait matters because the next call
    // looks the picker up by the same name and could otherwise find the old one.
    bool ponerHora(const QString& boton, QTime hora)
    {
        p->control<QPushButton>(boton)->click();
        if (!QTest::qWaitFor([this] { return p->dialogo(QStringLiteral("selector-hora")); }, pruebas::kEsperaMs))
            return false;
        QDialog* d = p->dialogo(QStringLiteral("selector-hora"));
        d->findChild<QTimeEdit*>(QStringLiteral("hora"))->setTime(hora);
        d->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        return QTest::qWaitFor([this] { return !p->dialogo(QStringLiteral("selector-hora")); }, pruebas::kEsperaMs);
    }

private Q_SLOTS:
    void init()
    {
        preparar();
        // Today becomes 20 December 2026, so the expected texts, bodies and calendar limits below
        // can be written as constants.
        ponerReloj([] { return QDateTime(QDate(2026, 12, 20), QTime(18, 0)); });
    }
    void cleanup()
    {
        // The clock is put back before the QVERIFY, which returns from the function when it fails
        // and would leave the fixed time to the next test.
        ponerReloj({});
        QVERIFY(soltar());
    }

    // Any `google` but null shows the note, false included; "Quitar" removes at once and reloads,
    // with the form's button disabled.
    void listaYQuitar()
    {
        QVERIFY(abrir());
        QVERIFY(!p->control<QPushButton>(QStringLiteral("horario-nuevo"))->isEnabled());
        QVERIFY(p->control(QStringLiteral("google"), p->control(QStringLiteral("horario-81"))));
        QVERIFY(!p->control(QStringLiteral("google"), p->control(QStringLiteral("horario-h/2"))));
        QVERIFY(!p->control(QStringLiteral("google"), p->control(QStringLiteral("horario-83"))));
        // The slash of "h/2" has to travel as %2F. Sent bare it would split the id into two path
        // segments and miss this route.
        p->servidor().responderApi("POST", "/negocio/horarios-especiales/h%2F2/borrar", Guion::json({{"ok", true}}));
        p->control<QToolButton>(QStringLiteral("horario-quitar-h/2"))->click();
        QTRY_COMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/negocio/horarios-especiales/h%2F2/borrar")).size(), 1);
        QTRY_COMPARE(cargas(), 2);
    }

    void vacia()
    {
        // An answer with no `horarios` key counts as an empty list, not as a failed load.
        QVERIFY(abrir(Json{{"ok", true}}));
        QVERIFY(p->control(QStringLiteral("horario-vacio")));
    }

    // Untouched: a closing for today only, every outlet, no hours; the answer's message.
    void sinTocar()
    {
        QVERIFY(abrir());
        p->servidor().responderApi("POST", "/negocio/horarios-especiales", Guion::json({{"ok", true}, {"message", "Apuntado."}}));
        QVERIFY(formulario());
        // With nothing chosen, both ends of the range are today.
        QCOMPARE(p->control<QPushButton>(QStringLiteral("horario-fechas"))->text(), QStringLiteral("20/12 → 20/12"));
        QVERIFY(!p->control(QStringLiteral("horario-abre")));
        p->control<QPushButton>(QStringLiteral("horario-guardar"))->click();
        QTRY_COMPARE(guardados().size(), 1);
        // The body is compared as bytes, so the order of the keys counts too. A closed day has no
        // `horas` key, while an empty reason is still sent as "".
        QCOMPARE(guardados().first().cuerpo,
                 QByteArray(R"({"desde":"2026-12-20","hasta":"2026-12-20","tipo":"cerrado","motivo":"","canales":["web","google"]})"));
        QTRY_VERIFY(p->avisos().contains(QStringLiteral("Apuntado.")));
        QTRY_COMPARE(cargas(), 2);
    }

    // Other hours as chosen (closing before opening too), a range, one outlet; back to "Cerrado"
    // drops the hours but keeps them for a later switch.
    void otroHorario()
    {
        QVERIFY(abrir());
        QVERIFY(formulario());
        {
            // Themed as a person sees it: the chosen kind of day looks chosen.
            TemaPrueba tema;
            // `vistos` counts the choices examined. Without the check that it reaches 2, an empty
            // list of complaints could simply mean that nothing was looked at.
            int vistos = 0;
            const QStringList sin = pruebas::sinAspectoElegido(p->arriba(), &vistos);
            QVERIFY2(sin.isEmpty(), qPrintable(sin.join(QStringLiteral("; "))));
            QCOMPARE_GE(vistos, 2);
        }
        p->control<QPushButton>(QStringLiteral("horario"))->click();
        QTRY_VERIFY(p->control(QStringLiteral("horario-abre")));
        QCOMPARE(p->control<QPushButton>(QStringLiteral("horario-abre"))->text(), QStringLiteral("Abre 10:00"));
        QVERIFY(ponerHora(QStringLiteral("horario-abre"), QTime(16, 30)));
        QVERIFY(ponerHora(QStringLiteral("horario-cierra"), QTime(9, 5)));
        // Going to closed and back shows that 16:30 outlives the controls that displayed it,
        // rather than returning to the default 10:00.
        p->control<QPushButton>(QStringLiteral("cerrado"))->click();
        QTRY_VERIFY(!p->control(QStringLiteral("horario-abre")));
        p->control<QPushButton>(QStringLiteral("horario"))->click();
        QTRY_COMPARE(p->textoDe<QPushButton>(QStringLiteral("horario-abre")), QStringLiteral("Abre 16:30"));

        p->control<QPushButton>(QStringLiteral("horario-fechas"))->click();
        QTRY_VERIFY(p->dialogo(QStringLiteral("selector-rango")));
        auto* selector = qobject_cast<SelectorRango*>(p->dialogo(QStringLiteral("selector-rango")));
        QCOMPARE(selector->calendario()->minimumDate(), QDate(2026, 12, 20));
        // The last day on offer is 360 days after today: 20 December 2027 would be 365 days away,
        // and five fewer gives the 15th.
        QCOMPARE(selector->calendario()->maximumDate(), QDate(2027, 12, 15));
        // The first touch sets the start of the range and the second its end; nothing reaches the
        // form until the dialog is accepted.
        selector->tocar(QDate(2026, 12, 24));
        selector->tocar(QDate(2026, 12, 31));
        selector->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        QTRY_COMPARE(p->textoDe<QPushButton>(QStringLiteral("horario-fechas")), QStringLiteral("24/12 → 31/12"));
        p->control<QCheckBox>(QStringLiteral("horario-canal-google"))->setChecked(false);
        p->control<QLineEdit>(QStringLiteral("horario-motivo"))->setText(QStringLiteral(" Navidad "));
        p->control<QPushButton>(QStringLiteral("horario-guardar"))->click();
        QTRY_COMPARE(guardados().size(), 1);
        // Opening at 16:30 and closing at 09:05 goes out as chosen, neither swapped nor refused.
        // The reason loses its outer spaces, and the unticked outlet is missing from `canales`.
        QCOMPARE(guardados().first().cuerpo,
                 QByteArray(R"({"desde":"2026-12-24","hasta":"2026-12-31","tipo":"horario","horas":[["16:30","09:05"]],"motivo":"Navidad","canales":["web"]})"));
        QTRY_VERIFY(p->avisos().contains(QStringLiteral("Hecho.")));
    }

    void cuerpoCerradoSinHoras()
    {
        // Calls the body builder directly with hours that a closed day must ignore. An empty
        // outlet list stays in the body as [], and the reason is trimmed here rather than by the
        // form's field.
        const Json c = cuerpoHorario(QDate(2026, 1, 2), QDate(2026, 1, 3), QStringLiteral("cerrado"), QTime(8, 0), QTime(9, 0),
                                     QStringLiteral(" x "), Json::array());
        QCOMPARE(c.dump(), std::string(R"({"desde":"2026-01-02","hasta":"2026-01-03","tipo":"cerrado","motivo":"x","canales":[]})"));
    }

    // A form closed while its save hangs goes quietly.
    void cerradoMientrasGuarda()
    {
        QVERIFY(abrir());
        p->servidor().responderApi("POST", "/negocio/horarios-especiales", Guion::colgado());
        QVERIFY(formulario());
        p->control<QPushButton>(QStringLiteral("horario-guardar"))->click();
        // Waiting for the request to arrive guarantees that the save is under way when the page is
        // closed.
        QTRY_COMPARE(guardados().size(), 1);
        QVERIFY(p->cerrar());
    }
};

QTEST_MAIN(PruebaHorariosEspeciales)
#include "prueba_horarios_especiales.moc"
