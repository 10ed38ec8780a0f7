/*
 * Runs the AI usage page against a scripted server and checks its number, time and exhausted-model
 * texts directly. A shared JSON fixture feeds the page tests, which extend it, register it as the
 * server's answer, open the page and then look widgets up by object name. The page fills in
 * asynchronously, so each page test waits with a QTRY macro before reading anything. The test
 * object and the application language are shared state, renewed or put back around every test
 * function and data row.
 */
#include <QtTest>
#include <QLabel>
#include <QPushButton>

#include "api.h"
#include "idioma.h"
#include "pantalla_prueba.h"
#include "pantallas/asistente/consumo_ia.h"
#include "soporte.h"
#include "widgets/cargador.h"

namespace {

// Builds one usage answer in which only the label and the number of calls vary, so two periods can
// be told apart by their calls. The other figures are fixed and consistent: 1,000,000 tokens in
// plus 234,567 out give the 1,234,567 total. It has an empty por_tarea and no por_modelo,
// sin_atribuir or redes; tests that need those add them to the returned value.
Json consumoDePrueba(const char* etiqueta, double llamadas)
{
    // Nested braces of name and value pairs build objects, so each list goes through Json::array()
    // to stay an array even with one element or none.
    return {{"etiqueta", etiqueta},
            {"total", {{"llamadas", llamadas}, {"tokens", 1234567}, {"tokens_entrada", 1000000}, {"tokens_salida", 234567},
                       {"coste_usd", 0.5}}},
            {"restante", {{"pago_mes_usd", 12.5},
                          {"claude", Json::array({{{"familia", "Sonnet"}, {"tope_usd", 10}, {"queda_usd", 2.25}}})},
                          {"puente", Json::array({{{"destino", "claude"}, {"funciona", true}, {"quedan", 3}, {"cupo_dia", 5}},
                                                  {{"destino", "opencode"}, {"funciona", false}, {"quedan", 0}, {"cupo_dia", 9}},
                                                  {{"destino", "otro"}, {"quedan", 1}, {"cupo_dia", 1}}})},
                          {"modelos", Json::array()},
                          {"modelos_disponibles", 4},
                          {"modelos_total", 4}}},
            {"por_agente", Json::array({{{"agente", "Lía"}, {"tokens", 1500}, {"llamadas", 4}, {"coste_usd", 0.01234}},
                                        {{"agente", "Bruno"}, {"zona", "Norte"}, {"tokens", 10}, {"llamadas", 1}, {"coste_usd", 3}}})},
            {"por_tarea", Json::array()}};
}

} // namespace

// The AI usage page: its own number formats as tables, the loader per period, and which sections show.
class PruebaConsumoIA : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;

private Q_SLOTS:
    void init() { p = std::make_unique<PantallaPrueba>(); }
    // The language goes back to Spanish first because QVERIFY returns from the function when it
    // fails, and the other tests compare against Spanish literals.
    void cleanup()
    {
        Idioma::poner(QStringLiteral("es"));
        QVERIFY(p->soltar());
        p.reset();
    }

    // Each row holds the value as JSON text, so null, a string and numbers share one column and
    // reach the formatters as the types a server answer would have. The expected amounts end in a
    // no-break space and the dollar sign; an ordinary space there would fail the comparison.
    void formatos_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QByteArray>("valor");
        QTest::addColumn<QString>("num");
        QTest::addColumn<QString>("usd");
        QTest::newRow("falta") << "es" << QByteArray("null") << "0" << "0,0000\u00A0$";
        QTest::newRow("millones") << "es" << QByteArray("1234567") << "1.234.567" << "1234567,00\u00A0$";
        // Halves round away from zero in num(): 2.5 gives 3 here, and -1234.5 gives -1.235 in the
        // next row. usd() keeps two decimals for 2.5.
        QTest::newRow("medio, redondeo hacia fuera") << "es" << QByteArray("2.5") << "3" << "2,50\u00A0$";
        // Amounts below 1 get four decimals, negative ones included however large, while 1 itself
        // already gets two. Amounts carry no thousands separator, unlike counts.
        QTest::newRow("negativo") << "es" << QByteArray("-1234.5") << "-1.235" << "-1234,5000\u00A0$";
        QTest::newRow("céntimos") << "es" << QByteArray("0.01234") << "0" << "0,0123\u00A0$";
        QTest::newRow("medio dólar") << "es" << QByteArray("0.5") << "1" << "0,5000\u00A0$";
        QTest::newRow("un dólar") << "es" << QByteArray("1") << "1" << "1,00\u00A0$";
        // The inner quotes make this a JSON string, which counts as zero just like null, even
        // though its text is a number.
        QTest::newRow("texto") << "es" << QByteArray("\"12\"") << "0" << "0,0000\u00A0$";
        QTest::newRow("inglés, medio") << "en" << QByteArray("0.5") << "1" << "0.5000\u00A0$";
        // Only the decimal mark of the amount follows the language; the count keeps its dots as
        // thousands separators in English too.
        QTest::newRow("inglés, grupos con punto") << "en" << QByteArray("1234567") << "1.234.567" << "1234567.00\u00A0$";
        QTest::newRow("catalán") << "ca" << QByteArray("12.5") << "13" << "12,50\u00A0$";
    }
    void formatos()
    {
        QFETCH(QString, idioma);
        QFETCH(QByteArray, valor);
        QFETCH(QString, num);
        QFETCH(QString, usd);
        Idioma::poner(idioma);
        const Json v = Json::parse(valor.toStdString());
        QCOMPARE(consumo::num(v), num);
        QCOMPARE(consumo::usd(v), usd);
    }

    void horasYAgotados()
    {
        // The expected times are local ones, so the zone is fixed before the first conversion.
        // Madrid is one hour ahead of UTC in December: 08:05Z reads 09:05, and 16:00Z below reads
        // 17:00.
        qputenv("TZ", "Europe/Madrid");
        QCOMPARE(consumo::hora("2026-12-15T08:05:00Z"), QStringLiteral("09:05"));
        QCOMPARE(consumo::hora("nunca"), QString());
        QCOMPARE(consumo::hora(nullptr), QString());
        QCOMPARE(consumo::agotados(Json::array()), QStringLiteral("Ninguno agotado"));
        // The available model is left out of the text, and the others keep the order of the list.
        // One without balance says so instead of giving a time.
        Json modelos = Json::array({{{"modelo", "libre"}, {"disponible", true}},
                                    {{"modelo", "a"}, {"sin_saldo", true}},
                                    {{"modelo", "b"}, {"bloqueado_hasta", "2026-12-15T16:00:00Z"}},
                                    {{"modelo", "c"}}});
        QCOMPARE(consumo::agotados(modelos), QStringLiteral("a (sin saldo) · b (hasta las 17:00) · c (hasta las )"));
        // Brings the exhausted models to eight: a, b, c and m0 to m4. The text stops at six of
        // them, hence five separators, with m2 the last one named and m3 the first left out.
        for (int i = 0; i < 5; ++i)
            modelos.push_back({{"modelo", "m" + std::to_string(i)}, {"sin_saldo", true}});
        QCOMPARE(consumo::agotados(modelos).count(QStringLiteral(" · ")), 5);
        QVERIFY(!consumo::agotados(modelos).contains(QLatin1String("m3")));
    }

    // Another period shows the spinner, never the old figures, then its own.
    void periodos()
    {
        // The two periods carry different call counts, 12 and 80, so the figure found at the end
        // shows which answer was drawn. The second answer is held back by the server, which keeps
        // the page in its loading state long enough to inspect it.
        p->servidor().responderApi("GET", "/ecosistema/consumo-ia?periodo=hoy", Guion::json(consumoDePrueba("Hoy", 12)));
        p->servidor().responderApi("GET", "/ecosistema/consumo-ia?periodo=7d",
                                   Guion::json(consumoDePrueba("Últimos 7 días", 80)).retenida());
        auto* pagina = qobject_cast<ConsumoIAPagina*>(p->abrir(QStringLiteral("ConsumoIAPagina"), {}, PantallaPrueba::equipo()));
        QVERIFY(pagina);
        QTRY_VERIFY(pagina->cargador()->hayDatos());
        QTRY_VERIFY(p->control(QStringLiteral("cifra-llamadas")));
        QVERIFY(p->control<QLabel>(QStringLiteral("fin"), p->control(QStringLiteral("puente-opencode"))));
        // A bridge has three states: funciona true, false, or absent as in "otro", which reads as
        // not checked yet and not as failing.
        QCOMPARE(p->control<QLabel>(QStringLiteral("subtitulo"), p->control(QStringLiteral("puente-opencode")))->text(),
                 QStringLiteral("No funciona"));
        QCOMPARE(p->control<QLabel>(QStringLiteral("subtitulo"), p->control(QStringLiteral("puente-otro")))->text(),
                 QStringLiteral("Sin comprobar todavía"));
        QCOMPARE(p->control<QLabel>(QStringLiteral("subtitulo"), p->control(QStringLiteral("por-agente-0")))->text(),
                 QStringLiteral("1.500 tokens"));
        // The zone precedes the tokens only for an agent that has one; Lía, without it, shows the
        // tokens alone.
        QCOMPARE(p->control<QLabel>(QStringLiteral("subtitulo"), p->control(QStringLiteral("por-agente-1")))->text(),
                 QStringLiteral("Norte · 10 tokens"));
        // A section stays out both when its list is empty, as por_tarea is, and when its key is
        // missing, as with the other three.
        QVERIFY(!p->control(QStringLiteral("por-tarea")));
        QVERIFY(!p->control(QStringLiteral("por-modelo")));
        QVERIFY(!p->control(QStringLiteral("sin-atribuir")));
        QVERIFY(!p->control(QStringLiteral("redes")));

        p->control<QPushButton>(QStringLiteral("periodo-7d"))->click();
        // Waiting until the server holds the request proves that the new load is under way, so the
        // two checks that follow look at the page between periods. Releasing the answer before
        // them would let the new figures in.
        QTRY_COMPARE(p->servidor().retenidas(), 1);
        QVERIFY(!p->control(QStringLiteral("cifra-llamadas")));
        QVERIFY(!pagina->cargador()->hayDatos());
        p->servidor().soltar();
        QTRY_VERIFY(p->control(QStringLiteral("cifra-llamadas")));
        bool ochenta = false;
        // The figure is recognised by the accessible name of some widget inside its card, so the
        // check doesn't depend on how the card is laid out.
        for (QWidget* w : p->control(QStringLiteral("cifra-llamadas"))->findChildren<QWidget*>())
            if (w->accessibleName() == QLatin1String("80"))
                ochenta = true;
        QVERIFY(ochenta);
        QCOMPARE(pagina->periodo(), QStringLiteral("7d"));
    }

    void ultimaLinea()
    {
        Json d = consumoDePrueba("Hoy", 1);
        // Adds the two parts that the fixture lacks, which makes their sections appear. The 4
        // dollars left read 4,00 because amounts from 1 up take two decimals.
        d["sin_atribuir"] = 7;
        d["restante"]["redes"] = {{"queda_usd", 4}};
        p->servidor().responderApi("GET", "/ecosistema/consumo-ia", Guion::json(d));
        p->abrir(QStringLiteral("ConsumoIAPagina"), {}, PantallaPrueba::equipo());
        QTRY_VERIFY(p->control(QStringLiteral("sin-atribuir")));
        QCOMPARE(p->control<QLabel>(QStringLiteral("sin-atribuir"))->text(),
                 QStringLiteral("Sin agente ni tarea: 7 llamadas (procesos del sistema)."));
        QCOMPARE(p->control<QLabel>(QStringLiteral("fin"), p->control(QStringLiteral("redes")))->text(),
                 QStringLiteral("Quedan 4,00\u00A0$"));
    }

    // In another language the page's own words are translated, those of its breakdown rows and of the
    // "remaining" card too, while what the server names (a task, a model, a provider) stays as sent.
    void palabrasPropiasTraducidas_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::newRow("inglés") << QStringLiteral("en");
        QTest::newRow("catalán") << QStringLiteral("ca");
    }
    void palabrasPropiasTraducidas()
    {
        QFETCH(QString, idioma);
        // Set before the page is opened, so its texts are built in this language from the start.
        Idioma::poner(idioma);
        Json d = consumoDePrueba("Today", 1);
        d["por_tarea"] = Json::array({{{"tarea", "Boletín"}, {"tipo", "programada"}, {"tokens", 1500}, {"llamadas", 2}},
                                      {{"tarea", "Responder"}, {"tipo", "agente"}, {"tokens", 10}, {"llamadas", 1}}});
        d["por_modelo"] = Json::array({{{"proveedor", "A"}, {"modelo", "m1"}, {"gratis", true}, {"tokens", 5}, {"llamadas", 1}},
                                       {{"proveedor", "B"}, {"modelo", "m2"}, {"gratis", false}, {"tokens", 7}, {"llamadas", 1}}});
        d["restante"]["redes"] = {{"queda_usd", 4}};
        p->servidor().responderApi("GET", "/ecosistema/consumo-ia", Guion::json(d));
        p->abrir(QStringLiteral("ConsumoIAPagina"), {}, PantallaPrueba::equipo());
        // The lambda below dereferences what it finds without checking it, so the rows must exist
        // before its first use.
        QTRY_VERIFY(p->control(QStringLiteral("por-modelo-1")));
        const auto texto = [this](const char* fila, const char* parte) {
            return p->control<QLabel>(QString::fromLatin1(parte), p->control(QString::fromLatin1(fila)))->text();
        };
        // The expected texts go through t() as well, so a word that t() handed back in Spanish
        // would still match here. The loop over the visible labels further down covers that case
        // for the words it lists.
        QCOMPARE(texto("modelos", "subtitulo"), t(QStringLiteral("Ninguno agotado")));
        QVERIFY(texto("por-tarea-0", "subtitulo").startsWith(t(QStringLiteral("Programada")) + QStringLiteral(" · ")));
        QVERIFY(texto("por-tarea-1", "subtitulo").startsWith(t(QStringLiteral("De agente")) + QStringLiteral(" · ")));
        QVERIFY(texto("por-modelo-0", "subtitulo").startsWith(t(QStringLiteral("Gratis")) + QStringLiteral(" · ")));
        QVERIFY(texto("por-modelo-1", "subtitulo").startsWith(t(QStringLiteral("De pago")) + QStringLiteral(" · ")));
        QCOMPARE(texto("redes", "fin"), t(QStringLiteral("Quedan {}"), {consumo::usd(Json(4))}));
        // The server sends "claude" in lower case; the title shows it capitalised inside the
        // translated pattern.
        QCOMPARE(texto("puente-claude", "titulo"), t(QStringLiteral("Puente · {}"), {QStringLiteral("Claude")}));
        // None of the page's own words left in Spanish where the language has its own.
        for (const char* espanol : {"Ninguno agotado", "De agente", "De pago", "Quedan", "Puente"})
            for (QLabel* l : p->pagina()->findChildren<QLabel*>())
                QVERIFY2(!l->isVisible() || !l->text().contains(QString::fromUtf8(espanol)),
                         qPrintable(l->objectName() + QStringLiteral(": ") + l->text()));
        // The server's names as sent.
        QCOMPARE(texto("por-tarea-0", "titulo"), QStringLiteral("Boletín"));
        // Provider and model are joined as "B · m2", with neither of them translated.
        QCOMPARE(texto("por-modelo-1", "titulo"), QStringLiteral("B · m2"));
    }

    void cerradaMientrasCarga()
    {
        p->servidor().responderApi("GET", "/ecosistema/consumo-ia", Guion::colgado());
        p->abrir(QStringLiteral("ConsumoIAPagina"), {}, PantallaPrueba::equipo());
        // Closes the page only once its request has reached the server, so the closing falls in
        // the middle of a load and not before it starts.
        QTRY_COMPARE(p->servidor().recibidas().size(), 1);
        QVERIFY(p->cerrar());
    }
};

// Supplies main() and runs the private slots as tests. The moc file is included after it because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(PruebaConsumoIA)
#include "prueba_consumo_ia.moc"
