/*
 * Drives the monthly goals page and its form against a scripted server, and checks the text
 * helpers behind them directly. A page test starts in abrir(), which scripts the server's answers
 * and opens the page, and may go on through formulario(), which clicks into MetasPagina. What the
 * form saved is then read back from the requests the server recorded. The data-driven tests need
 * no page: they pass JSON or typed text straight to valorObjetivo, metaInicial and leerMetas. The
 * language is state shared between tests, so cleanup() puts it back to Spanish after each one.
 */
#include <QtTest>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "api.h"
#include "idioma.h"
#include "pantalla_negocio.h"
#include "pantallas/negocio/objetivos.h"
#include "soporte.h"

namespace {

// The two lists differ in order on purpose for the tests: metricas runs ventas, reservas, nota,
// while objetivos runs ventas, nota, reservas, and the saved body is expected in the order of
// metricas. The goals also carry the edge cases: null figures and an unknown pace in nota, a
// percentage above 100 and no consejo key in reservas.
Json respuestaObjetivos()
{
    // The raw string needs its J delimiter because the label "Ventas (€)" contains a parenthesis
    // followed by a quote, which would end a plain raw literal there.
    return json::leer(R"J({"ok":true,"disponible":true,"mes":202611,
        "metricas":[{"clave":"ventas","texto":"Ventas (€)"},{"clave":"reservas","texto":"Reservas"},{"clave":"nota","texto":"Nota"}],
        "objetivos":[
          {"metrica":"ventas","texto":"Ventas","actual":1240.5,"meta":1500,"tipo":"euros","estado":"bien","porcentaje":82.7,"consejo":"Insiste"},
          {"metrica":"nota","texto":"Nota","actual":null,"meta":4.7,"tipo":"numero","estado":"raro","porcentaje":null,"consejo":null},
          {"metrica":"reservas","texto":"Reservas","actual":12.34,"meta":40,"tipo":"numero","estado":"detras","porcentaje":140}]})J");
}

} // namespace

// Monthly goals: the figures in each language, the cards, and the form's body untouched, changed and
// refused.
class PruebaObjetivos : public QObject, protected FijacionNegocio {
    Q_OBJECT

    QList<Recibida> guardados() const { return p->servidor().recibidasDe("POST", QStringLiteral("/negocio/objetivos")); }
    // Both answers are registered before the page opens, since opening it already sends the GET. A
    // test that wants another POST answer sets it after this call, or this one would replace it.
    ObjetivosPagina* abrir(const Json& respuesta = respuestaObjetivos())
    {
        p->servidor().responderApi("GET", "/negocio/objetivos", Guion::json(respuesta));
        p->servidor().responderApi("POST", "/negocio/objetivos", Guion::json({{"ok", true}}));
        p->abrir(QStringLiteral("ObjetivosPagina"));
        return esperarCarga<ObjetivosPagina>();
    }
    // Expects the goals page to be open and loaded. It polls for the form by object name and
    // returns false on timeout, so callers wrap it in QVERIFY.
    bool formulario()
    {
        p->control<QPushButton>(QStringLiteral("objetivos-metas"))->click();
        // The top page is tested for null before its name is read, as the condition runs
        // repeatedly while the pages change.
        return QTest::qWaitFor([this] { return p->arriba() && p->arriba()->objectName() == QLatin1String("MetasPagina"); },
                               pruebas::kEsperaMs);
    }

private Q_SLOTS:
    void init() { preparar(); }
    void cleanup()
    {
        // This goes before QVERIFY because a failing QVERIFY returns from the function at once,
        // and the next test would then inherit English.
        Idioma::poner(QStringLiteral("es"));
        QVERIFY(soltar());
    }

    // What a figure and a form field show, in Spanish and in English.
    void valores_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("tipo");
        // cifra is the text shown on a card and inicial the text the form starts with. They differ
        // because the card rounds for reading while the field must keep the exact goal: 12.34
        // shows as 12,3 but is edited as 12,34.
        QTest::addColumn<QString>("cifra");
        QTest::addColumn<QString>("inicial");
        QTest::newRow("entero es") << "es" << "12" << "numero" << "12" << "12";
        QTest::newRow("miles sin punto") << "es" << "1500" << "numero" << "1500" << "1500";
        QTest::newRow("decimal es") << "es" << "12.34" << "numero" << "12,3" << "12,34";
        QTest::newRow("decimal en") << "en" << "12.34" << "numero" << "12.3" << "12.34";
        QTest::newRow("medio en") << "en" << "12.5" << "numero" << "12.5" << "12.5";
        // Euros get grouping, two decimals and a no-break space before the sign on the card. The
        // field has none of these, so 1240.5 becomes 1240,5.
        QTest::newRow("euros es") << "es" << "1240.5" << "euros" << "1.240,50\u00A0€" << "1240,5";
        QTest::newRow("nada") << "es" << "null" << "euros" << "—" << "";
    }
    void valores()
    {
        QFETCH(QString, idioma);
        QFETCH(QString, valor);
        QFETCH(QString, tipo);
        QFETCH(QString, cifra);
        QFETCH(QString, inicial);
        Idioma::poner(idioma);
        const Json v = json::leer(valor.toUtf8());
        QCOMPARE(valorObjetivo(v, tipo), cifra);
        const Json objetivos = Json::array({{{"metrica", "x"}, {"meta", v}}});
        QCOMPARE(metaInicial(objetivos, QStringLiteral("x")), inicial);
        // A metric without a goal gives an empty field. QString equality treats null and empty as
        // the same, so either result passes.
        QCOMPARE(metaInicial(objetivos, QStringLiteral("otra")), QString());
    }

    void leer_data()
    {
        QTest::addColumn<QStringList>("textos");
        QTest::addColumn<QString>("metas");
        // malo holds the label of the field that could not be read, not its key: "B", where the
        // JSON would have "b".
        QTest::addColumn<QString>("malo");
        QTest::newRow("en blanco") << QStringList{"", "  "} << R"({"a":0,"b":0})" << "";
        // Comma and dot both count as the decimal mark here, whereas a dot followed by three
        // digits, as in the next row, separates thousands.
        QTest::newRow("coma y punto") << QStringList{"1,5", "1.5"} << R"({"a":1.5,"b":1.5})" << "";
        // A euro goal typed with a thousands dot is fifteen hundred, not 1.5.
        QTest::newRow("punto de miles") << QStringList{"1.500", "-3"} << R"({"a":1500,"b":-3})" << "";
        // The unreadable field is left out of the result instead of becoming 0, which is what a
        // blank gives, and the readable one is kept.
        QTest::newRow("no se lee") << QStringList{"12", "doce"} << R"({"a":12})" << "B";
    }
    void leer()
    {
        QFETCH(QStringList, textos);
        QFETCH(QString, metas);
        QFETCH(QString, malo);
        const MetasLeidas r = leerMetas({{"a", {"A", textos.at(0)}}, {"b", {"B", textos.at(1)}}});
        // The dumped text is compared, so key order and number form count too: 1500.0 in place of
        // 1500 would fail.
        QCOMPARE(QString::fromStdString(r.metas.dump()), metas);
        QCOMPARE(r.malo.value_or(QString()), malo);
    }

    // The cards: values, pace label and bar colour; an unknown pace shows nothing after " · ".
    void tarjetas()
    {
        QVERIFY(abrir());
        QCOMPARE(p->control<QPushButton>(QStringLiteral("objetivos-metas"))->text(), QStringLiteral("Cambiar mis metas"));
        // Without a type argument control() serves to check absence: a null result means that no
        // such widget exists.
        QVERIFY(!p->control(QStringLiteral("objetivos-vacio")));
        QWidget* ventas = p->control(QStringLiteral("objetivo-ventas"));
        // The two amounts are formatted differently: 1240.5 keeps two decimals, while the whole
        // goal of 1500 loses them.
        QCOMPARE(p->control<QLabel>(QStringLiteral("cifras"), ventas)->text(), QStringLiteral("1.240,50\u00A0€ / 1.500\u00A0€ · Vas bien"));
        QCOMPARE(p->control<QLabel>(QStringLiteral("consejo"), ventas)->text(), QStringLiteral("💡 Insiste"));
        // The advice is a small muted line under the bar.
        QCOMPARE(p->control<QLabel>(QStringLiteral("consejo"), ventas)->property("clase").toString(), QStringLiteral("secundarioMedio"));
        QWidget* nota = p->control(QStringLiteral("objetivo-nota"));
        QCOMPARE(p->control<QLabel>(QStringLiteral("cifras"), nota)->text(), QStringLiteral("— / 4,7 · "));
        // A null percentage must leave the bar at zero, and the unknown pace still gets a colour.
        QCOMPARE(p->control<QProgressBar>(QStringLiteral("barra"), nota)->value(), 0);
        QCOMPARE(p->control<QProgressBar>(QStringLiteral("barra"), nota)->property("color").toString(), QStringLiteral("#22c55e"));
        QVERIFY(!p->control(QStringLiteral("consejo"), nota));
        QWidget* reservas = p->control(QStringLiteral("objetivo-reservas"));
        QCOMPARE(p->control<QLabel>(QStringLiteral("cifras"), reservas)->text(), QStringLiteral("12,3 / 40 · Vas por detrás"));
        // The answer says 140 per cent, so the bar has to stop at its maximum. The comparison uses
        // maximum() and does not depend on the bar's scale.
        QCOMPARE(p->control<QProgressBar>(QStringLiteral("barra"), reservas)->value(), p->control<QProgressBar>(QStringLiteral("barra"), reservas)->maximum());
        QCOMPARE(p->control<QProgressBar>(QStringLiteral("barra"), reservas)->property("color").toString(), QStringLiteral("#be123c"));
    }

    // An answer with neither metricas nor objetivos must still load: the page shows its empty
    // notice, and the button changes its text and is disabled because there is nothing to set.
    void sinMetas()
    {
        QVERIFY(abrir(json::leer(R"({"ok":true})")));
        QCOMPARE(p->control<QPushButton>(QStringLiteral("objetivos-metas"))->text(), QStringLiteral("Ponerme metas"));
        QVERIFY(!p->control<QPushButton>(QStringLiteral("objetivos-metas"))->isEnabled());
        QVERIFY(p->control(QStringLiteral("objetivos-vacio")));
    }

    // The form: initial texts; saved untouched, every figure goes with the month as received.
    void formularioSinTocar()
    {
        QVERIFY(abrir());
        QVERIFY(formulario());
        QCOMPARE(p->control<QLineEdit>(QStringLiteral("meta-ventas"))->text(), QStringLiteral("1500"));
        QCOMPARE(p->control<QLineEdit>(QStringLiteral("meta-nota"))->text(), QStringLiteral("4,7"));
        p->control<QPushButton>(QStringLiteral("metas-guardar"))->click();
        // Waiting for the request matters beyond timing, since first() on an empty list is
        // invalid.
        QTRY_COMPARE(guardados().size(), 1);
        // The month arrives as the number 202611 and leaves as a string. The goal shown as "4,7"
        // must come back as 4.7, so the form's text has to survive the round trip through the
        // parser.
        QCOMPARE(guardados().first().cuerpo, QByteArray(R"({"mes":"202611","metas":{"ventas":1500,"reservas":40,"nota":4.7}})"));
        QTRY_COMPARE(p->arriba()->objectName(), QStringLiteral("ObjetivosPagina"));
        // One GET comes from opening the page and the second from the reload after saving.
        QTRY_COMPARE(p->servidor().recibidasDe("GET", QStringLiteral("/negocio/objetivos")).size(), 2);
    }

    // Changed, a blank goes as 0; a text that does not read keeps the form and sends nothing.
    void formularioCambiadoYRechazado()
    {
        QVERIFY(abrir());
        QVERIFY(formulario());
        p->control<QLineEdit>(QStringLiteral("meta-reservas"))->setText(QStringLiteral("cuarenta"));
        p->control<QPushButton>(QStringLiteral("metas-guardar"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("«Reservas» no es un número. Déjalo en blanco o escribe una cifra."));
        // Checked once the notice has appeared, when the click has been handled, so the zero is
        // not just a request still on its way.
        QCOMPARE(guardados().size(), 0);
        QCOMPARE(p->arriba()->objectName(), QStringLiteral("MetasPagina"));
        // The same form is corrected and sent again, which also shows that the refusal kept the
        // other fields: nota still goes as 4.7.
        p->control<QLineEdit>(QStringLiteral("meta-reservas"))->clear();
        p->control<QLineEdit>(QStringLiteral("meta-ventas"))->setText(QStringLiteral("2.000"));
        p->control<QPushButton>(QStringLiteral("metas-guardar"))->click();
        QTRY_COMPARE(guardados().size(), 1);
        QCOMPARE(guardados().first().cuerpo, QByteArray(R"({"mes":"202611","metas":{"ventas":2000,"reservas":0,"nota":4.7}})"));
    }

    // A form closed while its save hangs goes quietly.
    void cerradoMientrasGuarda()
    {
        QVERIFY(abrir());
        // Set after abrir(), whose own POST answer would otherwise stay in force and let the save
        // finish.
        p->servidor().responderApi("POST", "/negocio/objetivos", Guion::colgado());
        QVERIFY(formulario());
        p->control<QPushButton>(QStringLiteral("metas-guardar"))->click();
        // The save must have reached the server before the page closes, or there would be no
        // pending reply to test.
        QTRY_COMPARE(guardados().size(), 1);
        QVERIFY(p->cerrar());
    }
};

// The test class is declared in a .cpp with Q_OBJECT, so the moc output has to be included after
// it for its meta-object code to be built.
QTEST_MAIN(PruebaObjetivos)
#include "prueba_objetivos.moc"
