// The agency's outbound campaigns: percentages and the bounce colour in each language, which action a
// campaign offers, the resume question, pausing and resuming against the server, and the empty list.
#include <QtTest>

#include <QAccessible>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "idioma.h"
#include "pantalla_prueba.h"
#include "paginas.h"
#include "pantallas/marketing/campanas.h"
#include "pantallas/marketing/cifras.h"
#include "soporte.h"
#include "tema.h"
#include "tema_prueba.h"
#include "widgets/graficos.h"
#include "widgets/tarjetas_web.h"

namespace {

// The page's GET is scripted and counted under this one path; the POST paths add the campaign's id
// to it, as in /equipo/campanas/7.
const QString kRutaCampanas = QStringLiteral("/equipo/campanas");

// Builds one campaign as the server sends it. `puede` holds the flags that decide the button, and
// `extra` is laid over the defaults last, so a test names only the fields it is about.
Json campanaAgencia(qint64 id, const std::string& estado, Json puede, Json extra = Json::object())
{
    // The tests rely on these defaults: the resume question reads back the 60 pending and the 20 a
    // day, and `autorizada` is true unless `extra` says otherwise.
    Json c{{"id", id}, {"nombre", "Restaurantes"}, {"estado", estado}, {"total", 100}, {"enviados", 40}, {"pendientes", 60}, {"cupo_diario", 20},
           {"puede", std::move(puede)}, {"autorizada", true}};
    // Merges key by key at the top level only: a key in `extra` replaces the default whole, so
    // Json{{"autorizada", false}} turns the true above into false, and a nested map is not blended
    // with an older one.
    for (auto& [k, v] : extra.items())
        c[k] = v;
    return c;
}

// Reads the label named "texto" in a dialog. With no dialog or no such label it returns an empty
// string, so the caller's comparison fails with a message instead of crashing on a null pointer.
QString textoDialogoCampanas(QDialog* d)
{
    auto* l = d ? d->findChild<QLabel*>(QStringLiteral("texto")) : nullptr;
    return l ? l->text() : QString();
}

} // namespace

class PruebaCampanasAgencia : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this before each test and each data row. The language outlives a test and pct()
    // and miles() change it, so without this the Spanish texts expected further down would depend
    // on which row ran last.
    void init() { Idioma::poner(QStringLiteral("es")); }
    void cleanupTestCase() { Idioma::poner(QStringLiteral("es")); }

    void pct_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<Json>("valor");
        QTest::addColumn<QString>("texto");
        for (const char* idioma : {"es", "en"}) {
            const bool en = QLatin1String(idioma) == QLatin1String("en");
            const QString i = QString::fromLatin1(idioma);
            // addRow() takes a printf-style format, which puts the language in the row's name and
            // keeps the two runs of a case apart in the report.
            QTest::addRow("%s entero", idioma) << i << Json(12) << QStringLiteral("12\u00A0%");
            QTest::addRow("%s entero decimal", idioma) << i << Json(8.0) << QStringLiteral("8\u00A0%");
            // One decimal is kept: 4.56 becomes 4.6, written with a comma in Spanish.
            QTest::addRow("%s redondeo", idioma) << i << Json(4.56) << (en ? QStringLiteral("4.6\u00A0%") : QStringLiteral("4,6\u00A0%"));
            // 2.96 rounds to 3.0 and must read "3", so whether to drop the decimal has to be
            // decided after rounding, not on the raw value.
            QTest::addRow("%s casi entero", idioma) << i << Json(2.96) << QStringLiteral("3\u00A0%");
            QTest::addRow("%s cero", idioma) << i << Json(0) << QStringLiteral("0\u00A0%");
            // A missing value gives a dash while a real 0 gives "0 %", so "no data" and "none"
            // stay distinct. Text gives the dash too, even when it looks like a number.
            QTest::addRow("%s ausente", idioma) << i << Json() << QStringLiteral("—");
            QTest::addRow("%s texto", idioma) << i << Json("4.5") << QStringLiteral("—");
        }
    }
    void pct()
    {
        QFETCH(QString, idioma);
        QFETCH(Json, valor);
        QFETCH(QString, texto);
        // The language has to be set before the call, since pct() takes only the value and picks
        // its separator from the current language.
        Idioma::poner(idioma);
        QCOMPARE(campanas::pct(valor), texto);
    }

    // Whole numbers grouped by thousands: "." in Spanish, "," in English.
    void miles_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<Json>("valor");
        QTest::addColumn<QString>("texto");
        // A bare literal fits a QString column because QtTest stores a const char* as a QString.
        QTest::newRow("es entero") << "es" << Json(12345) << "12.345";
        QTest::newRow("en entero") << "en" << Json(12345) << "12,345";
        // Rounding comes before grouping: 999999.5 goes up to 1000000, which needs one more group
        // than the digits it started from.
        QTest::newRow("es redondeo") << "es" << Json(999999.5) << "1.000.000";
        QTest::newRow("es negativo") << "es" << Json(-1234) << "-1.234";
        QTest::newRow("es pequeño") << "es" << Json(999) << "999";
        // -0.4 rounds to zero and must lose its sign; "-0" would be wrong.
        QTest::newRow("es menos de medio negativo") << "es" << Json(-0.4) << "0";
        // Text is accepted here, unlike in pct(), but only as a whole number: the spaces around
        // 4500 are ignored, while "12.5" in the next row gives 0 and is not cut to 12.
        QTest::newRow("en texto") << "en" << Json(" 4500 ") << "4,500";
        QTest::newRow("es texto decimal") << "es" << Json("12.5") << "0";
        // Null and booleans count as 0, so true does not turn into 1.
        QTest::newRow("es nulo") << "es" << Json() << "0";
        QTest::newRow("es booleano") << "es" << Json(true) << "0";
        // A double holds 1e18 exactly and it fits in a signed 64-bit integer, so every digit of
        // the result can be checked.
        QTest::newRow("en enorme") << "en" << Json(1e18) << "1,000,000,000,000,000,000";
    }
    void miles()
    {
        QFETCH(QString, idioma);
        QFETCH(Json, valor);
        QFETCH(QString, texto);
        Idioma::poner(idioma);
        QCOMPARE(marketing::miles(valor), texto);
    }

    // The limit defaults to 8 and only a rate strictly above it is red.
    void colorRebotes_data()
    {
        // `datos` stands for the whole answer, where the limit lives, and `tasas` for the rates of
        // a single campaign.
        QTest::addColumn<Json>("datos");
        QTest::addColumn<Json>("tasas");
        QTest::addColumn<bool>("rojo");
        QTest::newRow("igual al límite por defecto") << Json::object() << Json{{"rebotes", 8}} << false;
        // The raw rate is compared, not the printed one: 8.01 rounds to 8.0 and would read "8 %",
        // yet it is over the limit.
        QTest::newRow("sobre el límite por defecto") << Json::object() << Json{{"rebotes", 8.01}} << true;
        // This row and the next would each come out the other way with the default of 8: 6 is red
        // only against 5, and 9.2 is not red only against 12. Together they show that the answer's
        // own limit is used.
        QTest::newRow("límite propio") << Json{{"limite_rebotes", 5}} << Json{{"rebotes", 6}} << true;
        QTest::newRow("bajo el límite propio") << Json{{"limite_rebotes", 12}} << Json{{"rebotes", 9.2}} << false;
        QTest::newRow("sin tasa") << Json::object() << Json::object() << false;
        // A number where the map of rates should be must count as no rate at all, without an
        // exception.
        QTest::newRow("tasas no es mapa") << Json::object() << Json(42) << false;
    }
    void colorRebotes()
    {
        QFETCH(Json, datos);
        QFETCH(Json, tasas);
        QFETCH(bool, rojo);
        const Json c{{"tasas", tasas}};
        const std::optional<QRgb> color = campanas::colorRebotes(c, campanas::limite(datos));
        // An empty optional means there is no special colour. This check returns from the test on
        // a mismatch, so the value below is read only when there is one.
        QCOMPARE(color.has_value(), rojo);
        if (rojo)
            QCOMPARE(*color, Colores::rojo);
    }

    // The bar's fraction is sent over total, held between 0 and 1: 50 of 200 gives 0.25, 15 of 10
    // is cut to 1 and -3 of 10 is raised to 0. A missing or zero total gives 0, so nothing is
    // divided by zero.
    void progreso_data()
    {
        QTest::addColumn<Json>("m");
        QTest::addColumn<double>("fraccion");
        QTest::newRow("sin total") << Json{{"enviados", 5}} << 0.0;
        QTest::newRow("total cero") << Json{{"total", 0}, {"enviados", 5}} << 0.0;
        QTest::newRow("a medias") << Json{{"total", 200}, {"enviados", 50}} << 0.25;
        QTest::newRow("más enviados que total") << Json{{"total", 10}, {"enviados", 15}} << 1.0;
        QTest::newRow("negativo") << Json{{"total", 10}, {"enviados", -3}} << 0.0;
    }
    void progreso()
    {
        QFETCH(Json, m);
        QFETCH(double, fraccion);
        // QCOMPARE allows doubles a relative error, which shrinks to nothing when the expected
        // value is 0.0; those rows need an exact zero.
        QCOMPARE(campanas::progreso(m), fraccion);
    }

    // The flags in `puede` are looked at first, and only without a usable one do the state and the
    // authorisation count. The action is cast to int here and in the test so that both sides match
    // the column's type.
    void accion_data()
    {
        QTest::addColumn<Json>("campana");
        QTest::addColumn<int>("accion");
        using A = campanas::Accion;
        QTest::newRow("pausar") << Json{{"estado", "enviando"}, {"puede", Json{{"pausar", true}}}} << int(A::Pausar);
        // This campaign has no `autorizada` and still offers to resume, so a true flag comes
        // before the unauthorised note.
        QTest::newRow("reanudar") << Json{{"estado", "pausada"}, {"puede", Json{{"reanudar", true}}}} << int(A::Reanudar);
        // Resume wins even though the state is "enviando": the flags decide, not the state.
        QTest::newRow("las dos: gana reanudar") << Json{{"estado", "enviando"}, {"puede", Json{{"pausar", true}, {"reanudar", true}}}} << int(A::Reanudar);
        // Only a real boolean true enables a button; the number 1 does not.
        QTest::newRow("bandera no booleana") << Json{{"estado", "enviando"}, {"puede", Json{{"pausar", 1}}}} << int(A::Ninguna);
        // A missing `autorizada` counts as not authorised, but it matters only while paused: the
        // finished campaign two rows below lacks it too and gets no note.
        QTest::newRow("pausada sin autorizar") << Json{{"estado", "pausada"}} << int(A::SinAutorizar);
        QTest::newRow("pausada autorizada") << Json{{"estado", "pausada"}, {"autorizada", true}} << int(A::Ninguna);
        QTest::newRow("terminada sin autorizar") << Json{{"estado", "terminada"}} << int(A::Ninguna);
    }
    void accion()
    {
        QFETCH(Json, campana);
        QFETCH(int, accion);
        QCOMPARE(int(campanas::accionDe(campana)), accion);
    }

    void colorEstado()
    {
        QCOMPARE(campanas::colorEstado(QStringLiteral("enviando")), Colores::verde);
        QCOMPARE(campanas::colorEstado(QStringLiteral("pausada")), Colores::ambar);
        QCOMPARE(campanas::colorEstado(QStringLiteral("terminada")), Colores::azul);
        QCOMPARE(campanas::colorEstado(QStringLiteral("borrador")), Colores::gris);
    }

    // The first sentence takes its numbers from `pendientes` and `cupo_diario`; the bounce
    // sentence is added or left out according to the rate. 9.25 is exact in binary, so it is a
    // true tie at one decimal, and it must go up to 9,3, not to the even 9,2.
    void preguntaReanudar()
    {
        const Json sinRebotes = campanaAgencia(1, "pausada", Json::object(), Json{{"tasas", Json{{"rebotes", 0}}}});
        QCOMPARE(campanas::preguntaReanudar(sinRebotes, 8), QStringLiteral("Seguirá enviando 60 correos a su ritmo (20 al día, laborables)."));
        const Json conRebotes = campanaAgencia(1, "pausada", Json::object(), Json{{"tasas", Json{{"rebotes", 9.25}}}});
        QCOMPARE(campanas::preguntaReanudar(conRebotes, 8),
                 QStringLiteral("Seguirá enviando 60 correos a su ritmo (20 al día, laborables). Lleva un 9,3\u00A0% de rebotes y el límite es 8\u00A0%: si sigue "
                                "rebotando, se volverá a parar sola."));
    }

    // Each card gets the button its flags allow, the note when unauthorised, the chart only with more
    // than one day and its sectors closed; the limit note falls back to 8 %.
    void tarjetas()
    {
        PantallaPrueba p;
        // Three campaigns in one answer, each for a different path: the first can pause, has two
        // days and a 9 % bounce rate; the second carries both flags, one day and no rates; the
        // third has no flags and no authorisation. No limit is sent, so the default applies.
        const Json datos{{"campanas",
                          Json::array({campanaAgencia(1, "enviando", Json{{"pausar", true}},
                                                      Json{{"dias", Json::array({Json{{"dia", "2026-12-01"}, {"enviados", 5}}, Json{{"dia", "2026-12-02"}}})},
                                                           {"sectores", Json::array({Json{{"sector", "Bares"}, {"total", 10}, {"enviados", 4}}})},
                                                           {"tasas", Json{{"rebotes", 9}}},
                                                           {"fin_estimado", "2027-01-19T13:00:00"}}),
                                       campanaAgencia(2, "pausada", Json{{"pausar", true}, {"reanudar", true}},
                                                      Json{{"dias", Json::array({Json{{"dia", "2026-12-01"}, {"enviados", 5}}})}, {"motivo_pausa", "Rebotes"},
                                                           {"fin_estimado", "2027-01-08"}}),
                                       campanaAgencia(3, "pausada", Json::object(), Json{{"autorizada", false}})})}};
        // The answer is scripted before the page opens, because opening it sends the request.
        p.servidor().responderApi("GET", kRutaCampanas, Guion::json(datos));
        p.abrir(QStringLiteral("CampanasPagina"), Json::object(), PantallaPrueba::equipo());
        // The cards come from one answer, so once the first is there the others can be checked
        // without waiting, and a missing button means it was not offered, not that it is still to
        // come.
        QTRY_VERIFY(p.control(QStringLiteral("campana-1")));
        QVERIFY(p.control<QPushButton>(QStringLiteral("pausar-1")));
        QVERIFY(!p.control<QPushButton>(QStringLiteral("reanudar-1")));
        QVERIFY(p.control<QPushButton>(QStringLiteral("reanudar-2")));
        QVERIFY(!p.control<QPushButton>(QStringLiteral("pausar-2")));
        QVERIFY(p.control(QStringLiteral("sin-autorizar-3")));
        QVERIFY(!p.control(QStringLiteral("pausar-3")) && !p.control(QStringLiteral("reanudar-3")));
        QVERIFY(p.control(QStringLiteral("campana-parada-2")));
        // Why it stopped reads in amber, in light, dark and light again.
        QLabel* parada = p.control(QStringLiteral("campana-parada-2"))->findChild<QLabel*>();
        QVERIFY(parada);
        {
            TemaPrueba tema(false);
            // Light comes twice because a colour fixed when the label was built would pass the
            // first round. The same label pointer is used throughout, so the existing widget has
            // to change its ink with the theme.
            for (const bool oscuro : {false, true, false}) {
                aplicarTema(*qApp, temaKorvela(oscuro));
                QTRY_COMPARE(parada->palette().color(QPalette::WindowText).rgb(), tinta(oscuro, QColor(Colores::ambar)).rgb());
            }
        }
        QVERIFY(p.control<BarrasDias>(QStringLiteral("campana-dias-1")));
        // The second day has no `enviados` and still counts as a day of the chart.
        QCOMPARE(p.control<BarrasDias>(QStringLiteral("campana-dias-1"))->dias(), 2);
        QVERIFY(!p.control(QStringLiteral("campana-dias-2")));
        auto* sectores = p.control<campanas::Plegable>(QStringLiteral("campana-sectores-1"));
        QVERIFY(sectores);
        QVERIFY(!sectores->abierta());
        {
            // A screen reader reads whether the section is open and opens or closes it with its press
            // or toggle action; open, its header keeps the text button's look (its arrow tells).
            TemaPrueba tema(false);
            auto* cabecera = sectores->findChild<QPushButton*>(QStringLiteral("plegable"));
            QVERIFY(cabecera);
            QAccessibleInterface* lector = QAccessible::queryAccessibleInterface(cabecera);
            QVERIFY(lector && lector->actionInterface());
            QVERIFY(lector->state().checkable && !lector->state().checked);
            // Draws the button afresh on each call and reads one pixel near its left edge, halfway
            // down, so the background can be compared before and after opening.
            const auto fondo = [cabecera] { return cabecera->grab().toImage().pixelColor(4, cabecera->height() / 2); };
            const QColor cerrada = fondo();
            lector->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            QVERIFY(sectores->abierta() && lector->state().checked);
            // The header is checkable, and a checked button would normally be painted as pressed;
            // open or closed, the background must be the same.
            QCOMPARE(fondo(), cerrada);
            // The press action opened the section and the toggle action closes it, so both are
            // covered and each must keep the widget and the announced state in step.
            lector->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
            QVERIFY(!sectores->abierta() && !lector->state().checked);
        }
        // The property `alto` marks a rate over the limit: 9 is above the default 8, while the
        // second campaign has no rates and stays unmarked.
        QVERIFY(p.control(QStringLiteral("campana-rebotes-1"))->property("alto").toBool());
        QVERIFY(!p.control(QStringLiteral("campana-rebotes-2"))->property("alto").toBool());
        // The note has no name of its own to look up, so all the labels inside are searched for
        // the exact text.
        bool notaLimite = false;
        for (QLabel* l : p.control(QStringLiteral("campana-rebotes-1"))->findChildren<QLabel*>())
            notaLimite = notaLimite || l->text() == QStringLiteral("9\u00A0% (límite 8\u00A0%)");
        QVERIFY(notaLimite);
        QVERIFY(p.control(QStringLiteral("campanas-bandeja")));
        // The estimated end through the short date and time, a day alone included.
        QCOMPARE(p.textoDe<QLabel>(QStringLiteral("campana-fin-1")), QStringLiteral("Acabará hacia el 19/01 13:00 (a este ritmo)."));
        // A paused campaign words its end as a condition, since the estimate holds only if it is
        // resumed. Its date came without a time, so none is shown.
        QCOMPARE(p.textoDe<QLabel>(QStringLiteral("campana-fin-2")),
                 QStringLiteral("Si la reanudas hoy, acabaría hacia el 08/01 (a este ritmo)."));
        // The third campaign has no `fin_estimado`, so there is no line about its end.
        QVERIFY(!p.control(QStringLiteral("campana-fin-3")));
        QVERIFY(p.soltar());
    }

    // The answer carries `franjas`, and even so an empty list shows neither the footer nor the way
    // to the inbox. The wait for the empty notice comes first, because the two absences would also
    // hold before the answer arrived.
    void listaVacia()
    {
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaCampanas, Guion::json(Json{{"campanas", Json::array()}, {"franjas", "9-13"}}));
        p.abrir(QStringLiteral("CampanasPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p.control(QStringLiteral("campanas-vacio")));
        QVERIFY(!p.control(QStringLiteral("campanas-bandeja")));
        QVERIFY(!p.control(QStringLiteral("campanas-pie")));
        QVERIFY(p.soltar());
    }

    // Resuming asks with the bounce sentence, posts the action, shows "Hecho." without `mensaje` and
    // reloads; a refused pause shows the server's words and does not reload; declining sends nothing.
    void pausarYReanudar()
    {
        PantallaPrueba p;
        // The rate of 4.56 is below the limit of 5, yet the dialog must mention it: the bounce
        // sentence does not wait for the limit to be passed. The limit also differs from the
        // default, so the text shows which one was used.
        const Json datos{{"limite_rebotes", 5},
                         {"campanas",
                          Json::array({campanaAgencia(7, "pausada", Json{{"reanudar", true}}, Json{{"tasas", Json{{"rebotes", 4.56}}}}),
                                       campanaAgencia(8, "enviando", Json{{"pausar", true}})})}};
        p.servidor().responderApi("GET", kRutaCampanas, Guion::json(datos));
        p.servidor().responderApi("POST", QStringLiteral("/equipo/campanas/7"), Guion::json(Json{{"ok", true}}));
        // The refusal puts its text in `message`, while a successful answer uses `mensaje`.
        p.servidor().responderApi("POST", QStringLiteral("/equipo/campanas/8"), Guion::json(Json{{"ok", false}, {"message", "Ya está parada."}}, 409));
        p.abrir(QStringLiteral("CampanasPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p.control<QPushButton>(QStringLiteral("reanudar-7")));

        // Declined: nothing goes out.
        p.control<QPushButton>(QStringLiteral("pausar-8"))->click();
        QTRY_VERIFY(p.dialogo(QStringLiteral("confirmar")));
        QCOMPARE(textoDialogoCampanas(p.dialogo(QStringLiteral("confirmar"))), QStringLiteral("No saldrá ningún correo más hasta que la reanudes."));
        p.dialogo(QStringLiteral("confirmar"))->findChild<QPushButton*>(QStringLiteral("no"))->click();
        // Waiting for this dialog to go matters: the next one has the same name, and the wait for
        // it could otherwise find the old one.
        QTRY_VERIFY(!p.dialogo(QStringLiteral("confirmar")));

        p.control<QPushButton>(QStringLiteral("reanudar-7"))->click();
        QTRY_VERIFY(p.dialogo(QStringLiteral("confirmar")));
        QVERIFY(textoDialogoCampanas(p.dialogo(QStringLiteral("confirmar"))).contains(QStringLiteral("Lleva un 4,6\u00A0% de rebotes y el límite es 5\u00A0%")));
        p.dialogo(QStringLiteral("confirmar"))->findChild<QPushButton*>(QStringLiteral("si"))->click();
        // The first GET came from opening the page, so the second is the reload. It follows the
        // finished action, which is why the checks below need no waiting.
        QTRY_COMPARE(p.servidor().recibidasDe("GET", kRutaCampanas).size(), 2);
        QCOMPARE(p.servidor().recibidasDe("POST", QStringLiteral("/equipo/campanas/7")).size(), 1);
        QCOMPARE(p.servidor().recibidasDe("POST", QStringLiteral("/equipo/campanas/7")).first().json(), (Json{{"accion", "reanudar"}}));
        QVERIFY(p.avisos().contains(QStringLiteral("Hecho.")));
        // The pause declined earlier has had a full exchange with the server in which to show up,
        // and still nothing was sent for campaign 8.
        QVERIFY(p.servidor().recibidasDe("POST", QStringLiteral("/equipo/campanas/8")).isEmpty());

        // The button is looked up again and not kept from before, since the reload can replace the
        // cards.
        QTRY_VERIFY(p.control<QPushButton>(QStringLiteral("pausar-8")));
        p.control<QPushButton>(QStringLiteral("pausar-8"))->click();
        QTRY_VERIFY(p.dialogo(QStringLiteral("confirmar")));
        p.dialogo(QStringLiteral("confirmar"))->findChild<QPushButton*>(QStringLiteral("si"))->click();
        QTRY_VERIFY(p.avisos().contains(QStringLiteral("Ya está parada.")));
        // Still two: the opening and the reload after resuming. The refused pause added none.
        QCOMPARE(p.servidor().recibidasDe("GET", kRutaCampanas).size(), 2);
        QVERIFY(p.soltar());
    }

    // When a successful answer carries `mensaje`, that text is shown in place of "Hecho.", and the
    // list is loaded again just the same.
    void mensajeDelServidor()
    {
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaCampanas, Guion::json(Json{{"campanas", Json::array({campanaAgencia(8, "enviando", Json{{"pausar", true}})})}}));
        p.servidor().responderApi("POST", QStringLiteral("/equipo/campanas/8"), Guion::json(Json{{"ok", true}, {"mensaje", "Pausada."}}));
        p.abrir(QStringLiteral("CampanasPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p.control<QPushButton>(QStringLiteral("pausar-8")));
        p.control<QPushButton>(QStringLiteral("pausar-8"))->click();
        QTRY_VERIFY(p.dialogo(QStringLiteral("confirmar")));
        p.dialogo(QStringLiteral("confirmar"))->findChild<QPushButton*>(QStringLiteral("si"))->click();
        QTRY_VERIFY(p.avisos().contains(QStringLiteral("Pausada.")));
        QTRY_COMPARE(p.servidor().recibidasDe("GET", kRutaCampanas).size(), 2);
        QVERIFY(p.soltar());
    }

    // The inbox opens from the campaigns page through the page registry, by name. Its registration
    // is checked before the tap, so a missing one fails there and not as a timeout further on.
    void bandejaPorElRegistro()
    {
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaCampanas, Guion::json(Json{{"campanas", Json::array({campanaAgencia(1, "terminada", Json::object())})}}));
        p.abrir(QStringLiteral("CampanasPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p.control(QStringLiteral("campanas-bandeja")));
        QVERIFY(paginaRegistrada(QStringLiteral("BandejaPagina")));
        p.control<Tocable>(QStringLiteral("campanas-bandeja"))->tocar();
        // The page on top may still be null while the new one opens, so it is tested before its
        // name is read.
        QTRY_VERIFY(p.arriba() && p.arriba()->objectName() == QStringLiteral("BandejaPagina"));
        QVERIFY(p.soltar());
    }
};

// Supplies main() with a QApplication, which the widgets need. The class declares Q_OBJECT in a
// .cpp, so the .moc has to be included below it.
QTEST_MAIN(PruebaCampanasAgencia)
#include "prueba_campanas_agencia.moc"
