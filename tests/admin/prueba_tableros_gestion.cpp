/*
 * Checks the text helpers of the management boards directly, and then the boards themselves by
 * clicking through them against a scripted server. The flow tests share a pattern: register the
 * replies, open the page, wait for a control, act, and count the requests, where a second GET of
 * the list means that the board reloaded. Language, clock and the record of opened pages outlive a
 * single test, so `init` and `cleanup` put them back.
 */
#include <QtTest>
#include <QCalendarWidget>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "api.h"
#include "idioma.h"
#include "paginas_falsas.h"
#include "pantalla_prueba.h"
#include "pantallas/admin/tableros_gestion.h"
#include "reloj.h"
#include "soporte.h"
#include "widgets/tarjetas_web.h"

// The unpaid, domains, health and margins boards: their lines, the pause and renewal flows and the
// service page a health card opens.
class PruebaTablerosGestion : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;
    // Created once for the whole run and only emptied between tests. It records the opening of
    // "ServicioPagina" in place of the real page.
    std::unique_ptr<PaginasFalsas> falsas;

    // Requests received so far for this method and path. It counts from the start of the test, so
    // the expected numbers keep growing within one.
    int pedidas(const QByteArray& metodo, const QString& ruta) const
    {
        return static_cast<int>(p->servidor().recibidasDe(metodo, ruta).size());
    }
    // Returns null if the dialog does not appear in time, so callers check the pointer before
    // using it.
    QDialog* esperarDialogo(const QString& nombre) const
    {
        QDialog* d = nullptr;
        (void)QTest::qWaitFor([&] { return (d = p->dialogo(nombre)) != nullptr; }, pruebas::kEsperaMs);
        return d;
    }
    // Triggers the action directly, without popping up the menu, whose own event loop would block
    // the test. An unknown name triggers nothing, and the caller notices when the expected request
    // or dialog never comes.
    void elegirEnMenu(const QString& boton, const QString& accion)
    {
        auto* b = p->control<QToolButton>(boton);
        QVERIFY(b && b->menu());
        for (QAction* a : b->menu()->actions())
            if (a->objectName() == accion)
                a->trigger();
    }

private Q_SLOTS:
    void initTestCase() { falsas = std::make_unique<PaginasFalsas>(QStringList{"ServicioPagina"}); }
    void init()
    {
        // The expected lines are in Spanish, and `otrasLineas` switches to English before it ends.
        Idioma::poner(QStringLiteral("es"));
        p = std::make_unique<PantallaPrueba>();
        falsas->olvidar();
    }
    void cleanup()
    {
        // Takes away the fixed clock of `ponerFecha`. It is done here because `cleanup` also runs
        // after a failed test.
        ponerReloj({});
        cerrarPantalla(p);
    }

    void lineasDominio_data()
    {
        QTest::addColumn<Json>("dominio");
        QTest::addColumn<QString>("linea");
        QTest::addColumn<bool>("rojo");
        // Without `caduca` the line says so and ignores `dias`, even when it is 30.
        QTest::newRow("no date") << Json::parse(R"({"cliente":"Pili","dias":30})") << "Pili · Sin fecha" << false;
        // A `pedida_at` adds the renewal note whatever its content, here just "x".
        QTest::newRow("soon") << Json::parse(R"({"caduca":"2026-12-09","estado":"pronto","dias":15,"pedida_at":"x"})")
                              << "Caduca el 09/12/2026 (15 días) · Renovación pedida" << true;
        // Once expired, the verb is in the past and the count of -4 days is left out.
        QTest::newRow("expired, negative days") << Json::parse(R"({"caduca":"2026-11-20","estado":"caducado","dias":-4})")
                                                << "Caducó el 20/11/2026" << true;
        // Zero days is still printed, and the line is not red: the colour follows `estado`, not
        // the number of days.
        QTest::newRow("fine") << Json::parse(R"({"caduca":"2027-06-02","estado":"bien","dias":0})") << "Caduca el 02/06/2027 (0 días)" << false;
    }
    void lineasDominio()
    {
        QFETCH(Json, dominio);
        QFETCH(QString, linea);
        QFETCH(bool, rojo);
        QCOMPARE(admin::lineaDominio(dominio), linea);
        QCOMPARE(admin::dominioEnRojo(dominio), rojo);
    }

    void otrasLineas()
    {
        // Whole amounts have no decimals, others have two: 89 stays "89" and 39.5 becomes "39,50".
        // Only "fallido" adds the rejected charge. The space before the sign is a non-breaking
        // one.
        QCOMPARE(admin::lineaImpago(Json::parse(R"({"importe":89,"dias":23,"estado":"fallido"})")), QStringLiteral("89\u00A0€ · 23 días · cobro rechazado"));
        QCOMPARE(admin::lineaImpago(Json::parse(R"({"importe":39.5,"dias":17,"estado":"pendiente"})")), QStringLiteral("39,50\u00A0€ · 17 días"));
        QCOMPARE(admin::estadoPildoraSalud(QStringLiteral("mal")), QStringLiteral("cancelada"));
        QCOMPARE(admin::estadoPildoraSalud(QStringLiteral("en_curso")), QStringLiteral("pendiente"));
        // An unknown state falls back to "activa".
        QCOMPARE(admin::estadoPildoraSalud(QStringLiteral("otro")), QStringLiteral("activa"));
        QCOMPARE(admin::lineaPuntoSalud(Json::parse(R"({"ok":true,"que":"A","detalle":"b"})")), QStringLiteral("✅ A: b"));
        QCOMPARE(admin::lineaPuntoSalud(Json::parse(R"({"ok":false,"que":"A","detalle":"b"})")), QStringLiteral("⚠️ A: b"));
        // `ok` has three outcomes: true, false, and anything else. The string "si" is not taken as
        // true and gets the clock.
        QCOMPARE(admin::lineaPuntoSalud(Json::parse(R"({"ok":"si","que":"A","detalle":"b"})")), QStringLiteral("🕓 A: b"));
        const Json margen = Json::parse(
            R"({"ingresos_12m":1450,"recurrente_mes":65.5,"horas_12m":18.5,"horas_sin_tarifa":2,"ia_redes_usd_mes":3.4,"margen_12m":812})");
        // `margen_12m` is 812 in the data but has no place in this line.
        QCOMPARE(admin::lineaMargen(margen), QStringLiteral("Cobrado: 1.450\u00A0€ · cada mes: 65,50\u00A0€ · 18,5 h (2 h sin tarifa) · IA de redes: 3,40\u00A0$"));
        // Zero or missing parts drop out, except the money collected and the hours, which are
        // written as 0.
        QCOMPARE(admin::lineaMargen(Json::parse(R"({"ingresos_12m":0,"recurrente_mes":0,"horas_sin_tarifa":0})")),
                 QStringLiteral("Cobrado: 0\u00A0€ · 0 h"));
        Idioma::poner(QStringLiteral("en"));
        // The same data in English changes the decimal sign as well as the words: "18,5 h" turns
        // into "18.5 h".
        QVERIFY2(admin::lineaMargen(margen).contains(QStringLiteral("18.5 h (2 h without a rate)")), qPrintable(admin::lineaMargen(margen)));
        QVERIFY(admin::lineaMargen(margen).endsWith(QStringLiteral("3.40\u00A0$")));
    }

    // Pausing asks in red and always sends `confirmar`; resuming asks nothing.
    void impagos()
    {
        p->servidor().responderApi("GET", "/equipo/impagos", Guion::json(Json::parse(R"({"propuestas":[
            {"contratacion_id":302,"cliente":"Olaberria","servicio":"SEO","importe":89,"dias":23,"estado":"fallido"}],
            "pausados":[{"contratacion_id":304,"cliente":"Urrutia","servicio":"Web"}]})")));
        // Answers the pause and resume posts, which have no reply of their own.
        p->servidor().responderResto(Guion::json({{"ok", true}}));
        p->abrir(QStringLiteral("ImpagosPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p->control(QStringLiteral("impago-pausar-302")));
        QVERIFY(p->control(QStringLiteral("impagos-en-pausa")));
        p->control<QPushButton>(QStringLiteral("impago-pausar-302"))->click();
        QDialog* pregunta = esperarDialogo(QStringLiteral("confirmar"));
        QVERIFY(pregunta);
        // The red of the button comes from its `clase` property.
        QCOMPARE(pregunta->findChild<QPushButton*>(QStringLiteral("si"))->property("clase").toString(), QStringLiteral("peligro"));
        pregunta->findChild<QPushButton*>(QStringLiteral("no"))->click();
        // Lets any stray request arrive first, as a zero counted straight after "no" would pass
        // too early.
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(pedidas("POST", "/equipo/impagos/302/pausar"), 0);
        p->control<QPushButton>(QStringLiteral("impago-pausar-302"))->click();
        pregunta = esperarDialogo(QStringLiteral("confirmar"));
        QVERIFY(pregunta);
        pregunta->findChild<QPushButton*>(QStringLiteral("si"))->click();
        QTRY_COMPARE(pedidas("POST", "/equipo/impagos/302/pausar"), 1);
        QCOMPARE(p->servidor().recibidasDe("POST", "/equipo/impagos/302/pausar").first().cuerpo, QByteArray(R"({"confirmar":true})"));
        // The second load follows the pause. The reply is still the same list, so 304 remains on
        // the page to be resumed.
        QTRY_COMPARE(pedidas("GET", "/equipo/impagos"), 2);
        QTRY_VERIFY(p->control(QStringLiteral("pausado-reanudar-304")));
        p->control<QPushButton>(QStringLiteral("pausado-reanudar-304"))->click();
        QTRY_COMPARE(pedidas("POST", "/equipo/impagos/304/reanudar"), 1);
        // Checked once the post has arrived, which shows that resuming went through without a
        // question.
        QVERIFY(!p->dialogo(QStringLiteral("confirmar")));
        QTRY_COMPARE(pedidas("GET", "/equipo/impagos"), 3);

        // From here on the list has neither `propuestas` nor `pausados`. Resuming once more makes
        // the board reload and find itself empty.
        p->servidor().responderApi("GET", "/equipo/impagos", Guion::json({{"ok", true}}));
        p->control<QPushButton>(QStringLiteral("pausado-reanudar-304"))->click();
        QTRY_VERIFY(p->control(QStringLiteral("impagos-vacio")));
        QVERIFY(!p->control(QStringLiteral("impagos-en-pausa")));
    }

    // The renewal's answers: a link leaves through the link rules, else the message or "Apuntado.",
    // then a reload; a failure is shown and nothing reloads.
    void renovar_data()
    {
        QTest::addColumn<Json>("respuesta");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("enlace");
        QTest::addColumn<QString>("aviso");
        // Loads of the list: 1 is only the opening, 2 includes the reload after the answer.
        QTest::addColumn<int>("cargas");
        QTest::newRow("registrar link") << Json{{"ok", true}, {"url", "https://registrador.es/renovar?d=pili.com"}} << 200
                                        << "https://registrador.es/renovar?d=pili.com" << QString() << 2;
        // A `file:` link is not opened and the user is told so, yet the board reloads, since the
        // renewal itself succeeded.
        QTest::newRow("refused link") << Json{{"ok", true}, {"url", "file:///etc/passwd"}} << 200 << QString()
                                      << "No se pudo abrir el enlace." << 2;
        QTest::newRow("message") << Json{{"ok", true}, {"message", "Pedida al registrador."}} << 200 << QString() << "Pedida al registrador." << 2;
        QTest::newRow("nothing") << Json{{"ok", true}} << 200 << QString() << "Apuntado." << 2;
        // Here the text comes under `error`, not `message`, and still has to reach the notice.
        QTest::newRow("failure") << Json{{"ok", false}, {"error", "No hay registrador."}} << 500 << QString() << "No hay registrador." << 1;
    }
    void renovar()
    {
        QFETCH(Json, respuesta);
        QFETCH(int, estado);
        QFETCH(QString, enlace);
        QFETCH(QString, aviso);
        QFETCH(int, cargas);
        p->servidor().responderApi("GET", "/equipo/dominios",
                                   Guion::json(Json::parse(R"({"dominios":[{"dominio":"pili.com","caduca":"2026-12-09","estado":"pronto"}]})")));
        p->servidor().responderApi("POST", "/equipo/dominios/renovar", Guion::json(respuesta, estado));
        p->abrir(QStringLiteral("DominiosPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p->control(QStringLiteral("dominio-menu-pili.com")));
        // "pronto" in the data must end up as the `rojo` property of that row's subtitle.
        QVERIFY(p->control<QLabel>(QStringLiteral("subtitulo"), p->control(QStringLiteral("dominio-pili.com")))->property("rojo").toBool());
        elegirEnMenu(QStringLiteral("dominio-menu-pili.com"), QStringLiteral("dominio-renovar"));
        QTRY_COMPARE(pedidas("POST", "/equipo/dominios/renovar"), 1);
        QCOMPARE(p->servidor().recibidasDe("POST", "/equipo/dominios/renovar").first().cuerpo, QByteArray(R"({"dominio":"pili.com"})"));
        if (!aviso.isEmpty())
            QTRY_COMPARE(p->aviso(), aviso);
        if (!enlace.isEmpty()) {
            QTRY_COMPARE(p->falsos().enlaces.size(), 1);
            QCOMPARE(p->falsos().enlaces.first().toString(), enlace);
        }
        // The count is compared twice. The failure row expects 1, which is already true before the
        // answer comes, so only the check after the calm can catch an unwanted reload.
        QTRY_COMPARE(pedidas("GET", "/equipo/dominios"), cargas);
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(pedidas("GET", "/equipo/dominios"), cargas);
        // Covers the refused link too: the notice alone would not prove that nothing was opened.
        if (enlace.isEmpty())
            QVERIFY(p->falsos().enlaces.isEmpty());
    }

    void ponerFecha()
    {
        // The calendar's limits and its proposed day depend on today, so today is fixed at 24
        // November 2026.
        ponerReloj([] { return QDateTime(QDate(2026, 11, 24), QTime(10, 0)); });
        p->servidor().responderApi("GET", "/equipo/dominios", Guion::json(Json::parse(R"({"dominios":[{"dominio":"pili.com"}]})")));
        p->servidor().responderResto(Guion::json({{"ok", true}}));
        p->abrir(QStringLiteral("DominiosPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p->control(QStringLiteral("dominio-menu-pili.com")));
        elegirEnMenu(QStringLiteral("dominio-menu-pili.com"), QStringLiteral("dominio-fecha"));
        QDialog* dia = esperarDialogo(QStringLiteral("selector-dia"));
        QVERIFY(dia);
        auto* cal = dia->findChild<QCalendarWidget*>(QStringLiteral("calendario"));
        QCOMPARE(cal->minimumDate(), QDate(2025, 11, 24));
        // The range runs from 365 days back to 3650 days ahead. Ten calendar years would end on 24
        // November 2036, and the three leap days of 2028, 2032 and 2036 bring it to the 21st.
        QCOMPARE(cal->maximumDate(), QDate(2036, 11, 21));
        // With no expiry date stored, the proposal is a year from today.
        QCOMPARE(cal->selectedDate(), QDate(2027, 11, 24));
        dia->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        QTRY_COMPARE(pedidas("POST", "/equipo/dominios/apuntar"), 1);
        // Accepting without touching the calendar sends the proposed day, in ISO form.
        QCOMPARE(p->servidor().recibidasDe("POST", "/equipo/dominios/apuntar").first().cuerpo,
                 QByteArray(R"({"dominio":"pili.com","caduca":"2027-11-24"})"));
        QTRY_COMPARE(pedidas("GET", "/equipo/dominios"), 2);
    }

    void saludAbreElServicio()
    {
        p->servidor().responderApi("GET", "/equipo/salud", Guion::json(Json::parse(R"({"servicios":[
            {"contratacion_id":301,"cliente":"Pili","servicio":"Web","estado":"mal","estado_texto":"No se cumple","cobro":false,
             "puntos":[{"ok":true,"que":"Un cambio","detalle":"hecho"}]}]})")));
        p->abrir(QStringLiteral("SaludServiciosPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p->control(QStringLiteral("salud-301")));
        // `cobro` is false in the data, which is what brings up this mark.
        QVERIFY(p->control(QStringLiteral("salud-sin-cobro")));
        p->control<Tocable>(QStringLiteral("salud-301"))->tocar();
        QTRY_COMPARE(falsas->nombres(), QStringList{"ServicioPagina"});
        // The card hands over its `contratacion_id` as `id`, and `equipo` tells the service page
        // that it was opened from the team's side.
        QCOMPARE(falsas->abiertas().last().args, (Json{{"id", 301}, {"equipo", true}}));
    }

    // A board closed while its load hangs ends quietly.
    void cerradaCargando()
    {
        p->servidor().responderApi("GET", "/equipo/margen", Guion::colgado());
        p->abrir(QStringLiteral("MargenClientesPagina"), Json::object(), PantallaPrueba::equipo());
        // The request has to be out before closing; otherwise the test would close a page that is
        // not waiting for anything.
        QTRY_VERIFY(pedidas("GET", "/equipo/margen") >= 1);
        QVERIFY(p->cerrar());
    }
};

// The pages, dialogs and menus used here need the QApplication that this macro sets up.
QTEST_MAIN(PruebaTablerosGestion)
#include "prueba_tableros_gestion.moc"
