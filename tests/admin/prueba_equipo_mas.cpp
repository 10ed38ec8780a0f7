/*
 * Checks the boards' helper routines with tables of values, and the zone board as a real page
 * against a scripted server. The page tests set the answers first, open the board in `p`, press
 * its buttons and then read what the server received and which notices appeared. Reassigning is
 * the longest path: a choice of person, a post, perhaps a question, a second post and a reload.
 * Two counters, `asignaciones` and `cargas`, tell how far along it went. The language is global
 * state, so it is put back to Spanish around each test.
 */
#include <QtTest>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "paginas.h"
#include "paginas_falsas.h"
#include "pantalla_prueba.h"
#include "pantallas/admin/equipo_mas.h"
#include "pantallas/admin/servidor.h"
#include "pantallas/admin/tablero_zona.h"
#include "revision_bordes.h"
#include "soporte.h"
#include "tema.h"
#include "tema_prueba.h"
#include "tintes.h"
#include "widgets/hoja.h"
#include "widgets/marco.h"
#include "widgets/tarjetas_web.h"

// The test tables below have columns of these types, and table columns pass through Qt's metatype
// system.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// What a finished `_accion` left behind. `fin` is separate from `ok` because a false `ok` alone
// could mean either a refusal or an action still waiting.
struct AccionHecha {
    bool fin = false;
    bool ok = false;
};

// Runs `_accion` as a page would and records its result. The parameters are taken by value, so the
// coroutine keeps its own copies while suspended, and the shared pointer keeps the result alive
// whichever of test and coroutine ends first. `fin` is set last: whoever sees it true can read
// `ok`.
QCoro::Task<> accionEnPrueba(std::shared_ptr<AccionHecha> s, QWidget* vista, QPointer<Api> api)
{
    QCoro::Task<bool> t = equipo_mas::_accion(vista, api->post(QStringLiteral("/equipo/accion"), Json{{"x", 1}}));
    s->ok = co_await std::move(t);
    s->fin = true;
}

// The board that most tests start from. Request 7 is stuck and held by Lina; Teo, another agent,
// and Iker, person 5, are the ones it can go to. The options, the counts and the bodies expected
// below follow from this, so a change here reaches many tests.
Json tableroDePrueba()
{
    return Json::parse(R"({"ok":true,"zonas":{"norte":"Norte","sur":"Sur"},
        "tablero":{"zona":"sur","nombre":"Sur","abiertas":12,"hechas_mes":30,"horas_medio":5.5,"ia":{"ia_mes":3.2},
          "agentes":["Lina","Teo"],"personas":[{"id":5,"nombre":"Iker"}],
          "responsables":[{"nombre":"Iker","abiertas":4,"atascadas":1,"necesitan_persona":0,"hechas_mes":9}],
          "atascadas":[{"id":7,"titulo":"Cambiar la carta","cliente":"Bar Pili","responsable":"Lina","dias":3}],
          "necesitan_persona":[]},
        "acierto":[{"agente":"Lina","acierto":92,"bien":23,"mal":2}]})");
}

} // namespace

// The boards' shared routines as tables, `_accion` against the test server, and the zone board with
// its reassignment handshake.
class PruebaEquipoMas : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;
    // Made once and kept for the whole class, while `p` is made anew by each test that needs a
    // page. What it has recorded is cleared before each test.
    std::unique_ptr<PaginasFalsas> falsas;

    // Waits for a dialog to appear, since it opens some time after the click. On a timeout it
    // returns null, so callers check the result before using it.
    QDialog* esperarDialogoTablero(const QString& nombre) const
    {
        QDialog* d = nullptr;
        (void)QTest::qWaitFor([&] { return (d = p->dialogo(nombre)) != nullptr; }, pruebas::kEsperaMs);
        return d;
    }
    // Reassignments posted for request 7 since the server of this test started. They add up across
    // the passes of a loop.
    QList<Recibida> asignaciones() const { return p->servidor().recibidasDe("POST", "/equipo/tablero/peticiones/7/asignar"); }
    // Counts board loads, with or without a zone in the query. The method has to be checked too,
    // because the reassignment posts begin with the same path.
    int cargas() const
    {
        int n = 0;
        for (const Recibida& r : p->servidor().recibidas())
            n += r.metodo == "GET" && r.rutaApi().startsWith(QLatin1String("/equipo/tablero"));
        return n;
    }

private Q_SLOTS:
    void initTestCase()
    {
        falsas = std::make_unique<PaginasFalsas>(QStringList{"PeticionPagina"});
        // An empty page, enough for `_accion` to have a view to show its notice on.
        registrarPagina(QStringLiteral("PaginaAccionEquipo"), [](Api*, const Json&, const Json&) -> Pagina* {
            return new Pagina(QStringLiteral("Prueba"));
        });
    }
    void init()
    {
        Idioma::poner(QStringLiteral("es"));
        falsas->olvidar();
    }
    void cleanup()
    {
        Idioma::poner(QStringLiteral("es"));
        // The tests that only work on tables open no screen, so there is nothing to close.
        if (!p)
            return;
        cerrarPantalla(p);
    }

    void fechas_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QString>("diaHora");
        QTest::newRow("date alone") << "2025-03-05" << "05/03/2025" << "05/03 00:00";
        QTest::newRow("local time") << "2025-03-05T09:04:00" << "05/03/2025" << "05/03 09:04";
        QTest::newRow("blank for T, no seconds") << "2025-03-05 09:04" << "05/03/2025" << "05/03 09:04";
        // 23:30 UTC on 31 March is 01:30 on 1 April where local time is two hours ahead, so the
        // day, the month and the hour all change. The expected texts depend on that local zone.
        QTest::newRow("UTC moves to the next local day") << "2025-03-31T23:30:00Z" << "01/04/2025" << "01/04 01:30";
        // Eight o'clock at +03:00 is 05:00 UTC, shown as 06:00: in January the local zone is one
        // hour ahead, not two as in the row above.
        QTest::newRow("offset") << "2025-01-10T08:00:00+03:00" << "10/01/2025" << "10/01 06:00";
        // Text that is no date gives an empty string from both routines, never a made-up date.
        QTest::newRow("not a date") << "null" << "" << "";
        QTest::newRow("empty") << "" << "" << "";
    }
    void fechas()
    {
        QFETCH(QString, texto);
        QFETCH(QString, fecha);
        QFETCH(QString, diaHora);
        QCOMPARE(equipo_mas::_fecha(texto), fecha);
        QCOMPARE(equipo_mas::_diaHora(texto), diaHora);
    }

    void numeros_data()
    {
        QTest::addColumn<std::optional<QString>>("texto");
        QTest::addColumn<std::optional<double>>("valor");
        QTest::newRow("comma, blanks") << std::optional<QString>(" 2,5 ") << std::optional<double>(2.5);
        QTest::newRow("point") << std::optional<QString>("2.5") << std::optional<double>(2.5);
        QTest::newRow("whole") << std::optional<QString>("3") << std::optional<double>(3.0);
        QTest::newRow("exponent") << std::optional<QString>("1e3") << std::optional<double>(1000.0);
        QTest::newRow("negative") << std::optional<QString>("-4,25") << std::optional<double>(-4.25);
        // The comma counts as a decimal sign, which leaves this text with two separators. It must
        // give no value, rather than 1.234 or a guess at 1234.5.
        QTest::newRow("thousands separator") << std::optional<QString>("1.234,5") << std::optional<double>();
        QTest::newRow("empty") << std::optional<QString>("") << std::optional<double>();
        QTest::newRow("none") << std::optional<QString>() << std::optional<double>();
        QTest::newRow("letters") << std::optional<QString>("abc") << std::optional<double>();
        // This row and the next two hold texts that some number parsers turn into an infinity or a
        // NaN. No such value may come out, as it would go on into sums and requests.
        QTest::newRow("infinity") << std::optional<QString>("inf") << std::optional<double>();
        QTest::newRow("not a number") << std::optional<QString>("nan") << std::optional<double>();
        QTest::newRow("overflow") << std::optional<QString>("1e999") << std::optional<double>();
    }
    void numeros()
    {
        QFETCH(std::optional<QString>, texto);
        QFETCH(std::optional<double>, valor);
        // The doubles are compared exactly; this holds because the finite values in the table,
        // such as 2.5 and -4.25, have exact binary forms.
        QCOMPARE(equipo_mas::_num(texto), valor);
    }

    void porcentajes_data()
    {
        QTest::addColumn<std::optional<double>>("valor");
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QString>("texto");
        // The space before the sign is a no-break one, so the number and its percent sign stay
        // together on a line. An ordinary space would fail the comparison.
        QTest::newRow("whole") << std::optional<double>(3) << "es" << "3\u00A0%";
        QTest::newRow("whole as decimal") << std::optional<double>(3.0) << "es" << "3\u00A0%";
        QTest::newRow("decimal comma") << std::optional<double>(2.5) << "es" << "2,5\u00A0%";
        QTest::newRow("Catalan") << std::optional<double>(12.75) << "ca" << "12,75\u00A0%";
        QTest::newRow("English point") << std::optional<double>(2.5) << "en" << "2.5\u00A0%";
        // 0.1 + 0.2 is not exactly 0.3 as a double. The text keeps the digits needed to read the
        // same value back and does not round, with only the decimal sign following the language.
        QTest::newRow("shortest form") << std::optional<double>(0.1 + 0.2) << "es" << "0,30000000000000004\u00A0%";
        QTest::newRow("none") << std::optional<double>() << "es" << "";
    }
    void porcentajes()
    {
        QFETCH(std::optional<double>, valor);
        QFETCH(QString, idioma);
        QFETCH(QString, texto);
        // `_pct` takes no language, so the current one has to be set before the call.
        Idioma::poner(idioma);
        QCOMPARE(equipo_mas::_pct(valor), texto);
    }

    void listasYCrudo()
    {
        // Anything but a list reads as an empty one, so callers can loop over a field that is null
        // or has the wrong type.
        QVERIFY(equipo_mas::_l(Json()).isEmpty());
        QVERIFY(equipo_mas::_l(Json("x")).isEmpty());
        // Of the three elements the number 3 is dropped and the two objects stay, so what comes
        // out can be read by key.
        QCOMPARE(equipo_mas::_l(Json::parse(R"([{"a":1},3,{"b":2}])")).size(), 2);
        // English is set to show that the label leaves the text alone: `Guardar` must not be
        // translated. The format is plain text, so markup in a value would be shown as characters.
        Idioma::poner(QStringLiteral("en"));
        // The label comes without a parent, so the test owns it and the smart pointer deletes it.
        std::unique_ptr<QLabel> guardar(equipo_mas::_crudo(Json("Guardar")));
        QCOMPARE(guardar->text(), QStringLiteral("Guardar"));
        QCOMPARE(guardar->textFormat(), Qt::PlainText);
        std::unique_ptr<QLabel> nulo(equipo_mas::_crudo(Json()));
        QCOMPARE(nulo->text(), QString());
        std::unique_ptr<QLabel> numero(equipo_mas::_crudo(Json(12)));
        QCOMPARE(numero->text(), QStringLiteral("12"));
    }

    void accion_data()
    {
        QTest::addColumn<Guion>("guion");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("message") << Guion::json({{"ok", true}, {"message", "Apagado."}}) << true << "Apagado.";
        QTest::newRow("no message") << Guion::json({{"ok", true}}) << true << "";
        // An empty message counts as no message: the action succeeds and no blank notice is shown.
        QTest::newRow("empty message") << Guion::json({{"ok", true}, {"message", ""}}) << true << "";
        QTest::newRow("error") << Guion::json({{"ok", false}, {"error", "No se puede."}}, 422) << false << "No se puede.";
    }
    void accion()
    {
        QFETCH(Guion, guion);
        QFETCH(bool, ok);
        QFETCH(QString, aviso);
        p = std::make_unique<PantallaPrueba>();
        p->abrir(QStringLiteral("PaginaAccionEquipo"));
        p->servidor().responderApi("POST", "/equipo/accion", guion);
        auto s = std::make_shared<AccionHecha>();
        lanzar(accionEnPrueba(s, p->pagina(), p->api()));
        QTRY_VERIFY(s->fin);
        QCOMPARE(s->ok, ok);
        // Joining the notices checks their number as well as their text: a second one would turn
        // `Apagado.` into `Apagado.|Apagado.`, and the rows without a message expect nothing.
        QCOMPARE(p->avisos().join(u'|'), aviso);
    }

    // The answer arrives when the page is already gone. The action must still finish and report
    // success, but with no view left it shows no notice.
    void accionConPaginaCerrada()
    {
        p = std::make_unique<PantallaPrueba>();
        p->abrir(QStringLiteral("PaginaAccionEquipo"));
        p->servidor().responderApi("POST", "/equipo/accion", Guion::json({{"ok", true}, {"message", "Hecho."}}).retenida());
        auto s = std::make_shared<AccionHecha>();
        lanzar(accionEnPrueba(s, p->pagina(), p->api()));
        // The post must be waiting at the server before the page closes; closing earlier would
        // test an action that had not yet been sent.
        QTRY_COMPARE(p->servidor().retenidas(), 1);
        QVERIFY(p->cerrar());
        p->servidor().soltar();
        QTRY_VERIFY(s->fin);
        QVERIFY(s->ok);
        QVERIFY(p->avisos().isEmpty());
    }

    void cifras()
    {
        QStringList vistas;
        // Folds each figure into one text, with `!` for one marked as bad. The order is open,
        // stuck, needing a person, done, hours and AI cost, so the single stuck request gives
        // `1!`.
        for (const admin::CifraTablero& c : admin::cifrasTablero(tableroDePrueba()))
            vistas << c.valor + (c.mal ? QStringLiteral("!") : QString());
        // Hours as the server sent them; the AI figure with "$" in front and the language's decimal sign.
        QCOMPARE(vistas, (QStringList{"12", "1!", "0", "30", "5.5 h", "$3,20"}));
        vistas.clear();
        for (const admin::CifraTablero& c : admin::cifrasTablero(Json::parse(R"({"tablero":{}})")))
            vistas << c.valor + (c.mal ? QStringLiteral("!") : QString());
        // For an empty board the counts fall to 0, while the hours and the cost show a dash:
        // without data there is no average or amount to give.
        QCOMPARE(vistas, (QStringList{"0", "0", "0", "0", "—", "—"}));
        Idioma::poner(QStringLiteral("en"));
        // The hours keep the point in both languages, while the cost follows the language: 3.2 is
        // `$3,20` in Spanish and `$3.20` in English.
        QCOMPARE(admin::cifrasTablero(tableroDePrueba()).at(4).valor, QStringLiteral("5.5 h"));
        QCOMPARE(admin::cifrasTablero(tableroDePrueba()).at(5).valor, QStringLiteral("$3.20"));
        Idioma::poner(QStringLiteral("ca"));
        QCOMPARE(admin::cifrasTablero(tableroDePrueba()).at(5).valor, QStringLiteral("$3,20"));
        // A text the server sends for the hours is shown as it came.
        QCOMPARE(admin::cifrasTablero(Json::parse(R"({"tablero":{"horas_medio":"6,5"}})")).at(4).valor, QStringLiteral("6,5 h"));
    }

    // Each count of a person's row agrees with its words, and every form of the line reads in each language.
    void lineaDeResponsable_data()
    {
        QTest::addColumn<QString>("idioma");
        // The four counts in the order of the line: open, stuck, needing a person, done.
        QTest::addColumn<QList<int>>("cifras");
        QTest::addColumn<QString>("linea");
        QTest::newRow("one of each") << "es" << QList<int>{1, 1, 1, 1} << "1 abierta · 1 atascada · 1 necesita persona · 1 hecha";
        QTest::newRow("one open, none stuck") << "es" << QList<int>{1, 0, 1, 19} << "1 abierta · 0 atascadas · 1 necesita persona · 19 hechas";
        QTest::newRow("none") << "es" << QList<int>{0, 0, 0, 0} << "0 abiertas · 0 atascadas · 0 necesitan persona · 0 hechas";
        // The singular is for exactly 1. Numbers that merely end in 1, such as 21 and 101, take
        // the plural.
        QTest::newRow("eleven") << "es" << QList<int>{11, 21, 31, 101} << "11 abiertas · 21 atascadas · 31 necesitan persona · 101 hechas";
        QTest::newRow("Catalan") << "ca" << QList<int>{1, 2, 1, 0} << "1 oberta · 2 encallades · 1 necessita persona · 0 fetes";
        QTest::newRow("English") << "en" << QList<int>{2, 1, 1, 3} << "2 open · 1 stuck · 1 needs a person · 3 done";
    }
    void lineaDeResponsable()
    {
        QFETCH(QString, idioma);
        QFETCH(QList<int>, cifras);
        QFETCH(QString, linea);
        Idioma::poner(idioma);
        const auto fila = [](const QList<int>& n) {
            return Json{{"abiertas", n[0]}, {"atascadas", n[1]}, {"necesitan_persona", n[2]}, {"hechas_mes", n[3]}};
        };
        QCOMPARE(admin::lineaResponsable(fila(cifras)), linea);
        // The check below looks for Spanish words, so it makes sense only for the other languages.
        if (idioma == QLatin1String("es"))
            return;
        // Every mix of ones and others has its own translated line: no Spanish word is left.
        for (int forma = 0; forma < 16; ++forma) {
            // Each bit of `forma` picks 1 or 2 for one count, so 0 to 15 covers all the mixes of
            // singular and plural. For example 5, binary 0101, gives 1, 2, 1, 2.
            const QList<int> n{forma & 1 ? 1 : 2, forma & 2 ? 1 : 2, forma & 4 ? 1 : 2, forma & 8 ? 1 : 2};
            const QString l = admin::lineaResponsable(fila(n));
            // The singular forms are enough, as each is also part of its plural: `abierta` is
            // found in `abiertas`. Catalan `necessita`, with its double s, does not match
            // `necesita`.
            for (const char* palabra : {"abierta", "atascada", "necesita", "hecha"})
                QVERIFY2(!l.contains(QLatin1String(palabra)), qPrintable(l));
        }
    }

    void lineas()
    {
        const Json tb = tableroDePrueba();
        QCOMPARE(admin::lineaResponsable(tb["tablero"]["responsables"][0]),
                 QStringLiteral("4 abiertas · 1 atascada · 0 necesitan persona · 9 hechas"));
        QCOMPARE(admin::lineaAcierto(tb["acierto"][0]), QStringLiteral("🤖 Lina: 92\u00A0% (23 👍 · 2 👎)"));
        QCOMPARE(admin::lineaPeticionTablero(tb["tablero"]["atascadas"][0]), QStringLiteral("Bar Pili · Lina · 3 días"));
        const QList<admin::DestinoReasignar> d = admin::destinosReasignar(tb["tablero"]);
        // Two agents and one person make three destinations, agents first. An agent's label has
        // the robot in front and a person's is the bare name.
        QCOMPARE(d.size(), 3);
        QCOMPARE(d.at(0).etiqueta, QStringLiteral("🤖 Lina"));
        // The three fields are joined to compare them at once: type `persona`, reference `5` and
        // label `Iker`.
        QCOMPARE(d.at(2).tipo + d.at(2).ref + d.at(2).etiqueta, QStringLiteral("persona5Iker"));
        // Never to the one it is already with, agent or person.
        for (const QString& suya : {QStringLiteral("Lina"), QStringLiteral("Iker")}) {
            const QList<admin::DestinoReasignar> otros = admin::destinosReasignar(tb["tablero"], suya);
            QCOMPARE(otros.size(), 2);
            // Only the end of the label is compared, because an agent's name stands behind the
            // robot sign.
            for (const admin::DestinoReasignar& o : otros)
                QVERIFY(!o.etiqueta.endsWith(suya));
        }
    }

    void rutas()
    {
        QCOMPARE(admin::rutaTablero(std::nullopt), QStringLiteral("/equipo/tablero"));
        // Blank, `&` and `=` must be escaped, or this zone would be cut at `b` and the rest read
        // as another parameter.
        QCOMPARE(admin::rutaTablero(QStringLiteral("a b&c=d")), QStringLiteral("/equipo/tablero?zona=a%20b%26c%3Dd"));
        QCOMPARE(admin::rutaAsignar(-7), QStringLiteral("/equipo/tablero/peticiones/-7/asignar"));
    }

    void zonas()
    {
        p = std::make_unique<PantallaPrueba>();
        p->servidor().responderApi("GET", "/equipo/tablero", Guion::json(tableroDePrueba()));
        p->abrir(QStringLiteral("TableroZonaPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p->control(QStringLiteral("tablero-zona")));
        auto* zona = p->control<QComboBox>(QStringLiteral("tablero-zona"));
        // The board's own zone, `sur`, is selected, though `norte` comes first in the list.
        QCOMPARE(zona->currentText(), QStringLiteral("Sur"));
        QVERIFY(p->control(QStringLiteral("atascadas")));
        // An empty list gets no section at all, unlike the stuck requests above, which have one.
        QVERIFY(!p->control(QStringLiteral("necesitan-persona")));
        QVERIFY(p->control(QStringLiteral("acierto")));
        Json una = tableroDePrueba();
        una["zonas"] = {{"norte", "Norte"}};
        p->servidor().responderApi("GET", "/equipo/tablero", Guion::json(una));
        // `activated` is emitted by hand because Qt sends it only for a user's choice, not when
        // code changes the index. Index 0 is `norte`, as the request awaited below shows.
        zona->activated(0);
        QTRY_COMPARE(p->servidor().recibidas().last().rutaApi(), QStringLiteral("/equipo/tablero?zona=norte"));
        QTRY_VERIFY(p->control(QStringLiteral("tablero-nombre")));
        // With a single zone there is nothing to choose, so the name takes the place of the
        // selector.
        QVERIFY(!p->control(QStringLiteral("tablero-zona")));

        p->control<Tocable>(QStringLiteral("tablero-7"))->tocar();
        QTRY_COMPARE(falsas->nombres(), QStringList{"PeticionPagina"});
        QCOMPARE(falsas->abiertas().last().args, (Json{{"id", 7}, {"equipo", true}}));
    }

    // Each figure card: its value large and extra-bold over its label, small and centred, the value
    // red when something waits; the same after the theme goes dark and back.
    void tarjetasDeCifras()
    {
        const TemaPrueba tema(false);
        p = std::make_unique<PantallaPrueba>();
        p->marco()->resize(900, 900);
        p->servidor().responderApi("GET", "/equipo/tablero", Guion::json(tableroDePrueba()));
        p->abrir(QStringLiteral("TableroZonaPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p->control(QStringLiteral("cifra-5")));
        const QList<admin::CifraTablero> cifras = admin::cifrasTablero(tableroDePrueba());
        // The third pass returns to light to catch a colour or font left over from the dark theme,
        // which two passes would miss.
        for (const bool oscuro : {false, true, false}) {
            aplicarTema(*qApp, temaKorvela(oscuro));
            for (int i = 0; i < cifras.size(); ++i) {
                const QString que = QStringLiteral("cifra-%1 %2").arg(i).arg(oscuro ? "oscuro" : "claro");
                auto* tarjeta = p->control(QStringLiteral("cifra-%1").arg(i));
                QVERIFY2(tarjeta, qPrintable(que));
                auto* valor = tarjeta->findChild<QLabel*>(QStringLiteral("valor"));
                auto* etiqueta = tarjeta->findChild<QLabel*>(QStringLiteral("etiqueta"));
                QVERIFY2(valor && etiqueta, qPrintable(que));
                QCOMPARE(valor->text(), cifras.at(i).valor);
                QCOMPARE(etiqueta->text(), cifras.at(i).etiqueta);
                QCOMPARE(valor->font().pixelSize(), 20);
                QCOMPARE(valor->font().weight(), QFont::ExtraBold);
                QCOMPARE(etiqueta->font().pixelSize(), 11);
                QVERIFY2(etiqueta->font().weight() < QFont::DemiBold, qPrintable(que));
                // The layout settles after the theme is applied, so this is retried. The
                // comparison is strict: the two labels may not share a row of pixels.
                QTRY_VERIFY2(valor->geometry().bottom() < etiqueta->geometry().top(), qPrintable(que));
                // The label's text is centred under the value, across the card.
                QVERIFY2(etiqueta->alignment() & Qt::AlignHCenter, qPrintable(que));
                // Centres are whole pixels, and `QRect::center` rounds: a card 100 wide has its
                // centre at 49. Hence the tolerance of one pixel below.
                const int centroTarjeta = tarjeta->rect().center().x();
                QVERIFY2(std::abs(etiqueta->geometry().center().x() - centroTarjeta) <= 1, qPrintable(que));
                QVERIFY2(std::abs(valor->geometry().center().x() - centroTarjeta) <= 1, qPrintable(que));
                // The text has to fit the width its label really got, or a long figure would be
                // cut off.
                QVERIFY2(valor->fontMetrics().horizontalAdvance(valor->text()) <= valor->contentsRect().width(), qPrintable(que));
                const QColor texto = valor->palette().color(QPalette::WindowText);
                // With this board only the stuck figure, at index 1, takes the red branch; the
                // others must have the theme's ordinary text colour.
                if (cifras.at(i).mal)
                    QCOMPARE(texto, tinta(oscuro, QColor(Colores::rojo)));
                else
                    QCOMPARE(texto, temaActual().sobreSuperficie);
            }
        }
    }

    // A person who is away: cancelling sends nothing more and reloads nothing; confirming sends
    // `forzar` after the two keys, says so and reloads.
    void reasignarFuera()
    {
        p = std::make_unique<PantallaPrueba>();
        p->servidor().responderApi("GET", "/equipo/tablero", Guion::json(tableroDePrueba()));
        // This refusal stands for every post until it is replaced further down, so both passes get
        // the question about the absence.
        p->servidor().responderApi("POST", "/equipo/tablero/peticiones/7/asignar",
                                   Guion::json({{"ok", false}, {"necesita_confirmar", true}, {"error", "Iker está de vacaciones."}}, 409));
        p->abrir(QStringLiteral("TableroZonaPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p->control(QStringLiteral("reasignar-7")));
        // Both passes run on the same open page and the same server, so the counts of the second
        // include those of the first.
        for (const bool confirma : {false, true}) {
            p->control<QPushButton>(QStringLiteral("reasignar-7"))->click();
            QDialog* elegir = esperarDialogoTablero(QStringLiteral("pasarsela"));
            QVERIFY(elegir);
            // Lina, who has it, is not offered.
            QCOMPARE(elegir->findChild<QPushButton*>(QStringLiteral("opcion-0"))->text(), QStringLiteral("🤖 Teo"));
            // Without Lina the choices are Teo at 0 and Iker at 1, so this picks the person who is
            // away.
            elegir->findChild<QPushButton*>(QStringLiteral("opcion-1"))->click();
            QDialog* fuera = esperarDialogoTablero(QStringLiteral("confirmar"));
            QVERIFY(fuera);
            QCOMPARE(fuera->findChild<QLabel*>(QStringLiteral("texto"))->text(), QStringLiteral("Iker está de vacaciones."));
            QCOMPARE(fuera->findChild<QPushButton*>(QStringLiteral("si"))->text(), QStringLiteral("Asignar igual"));
            if (!confirma) {
                fuera->findChild<QPushButton*>(QStringLiteral("no"))->click();
                // There is no event to wait for when nothing is sent, so the test lets the pending
                // work settle before it counts.
                QVERIFY(p->entorno().esperarCalma());
                QCOMPARE(asignaciones().size(), 1);
                // The body is compared as bytes, so the order of the keys matters, and so does the
                // id being sent as the text `"5"` and not as a number.
                QCOMPARE(asignaciones().first().cuerpo, QByteArray(R"({"asignado_tipo":"persona","asignado_ref":"5"})"));
                // The one load is the page's opening; cancelling adds none.
                QCOMPARE(cargas(), 1);
                continue;
            }
            // The new answer must be in place before the click, or the forced post would be
            // refused like the one before it.
            p->servidor().responderApi("POST", "/equipo/tablero/peticiones/7/asignar", Guion::json({{"ok", true}}));
            fuera->findChild<QPushButton*>(QStringLiteral("si"))->click();
            QTRY_COMPARE(cargas(), 2);
            // One post from the cancelled pass, one refused in this pass and the forced one make
            // three.
            QCOMPARE(asignaciones().size(), 3);
            QCOMPARE(asignaciones().last().cuerpo, QByteArray(R"({"asignado_tipo":"persona","asignado_ref":"5","forzar":true})"));
            QCOMPARE(p->aviso(), QStringLiteral("Reasignada."));
        }
    }

    // The choice of whom to hand a request to is a sheet over the page, in either theme, whole inside
    // its window however narrow: not a bare window whose choices read as drawn into the cards under
    // it. Dismissed, nothing is sent.
    void reasignarEnHoja_data()
    {
        QTest::addColumn<bool>("oscuro");
        QTest::addColumn<int>("ancho");
        // Two themes and two widths give four rows, with both named in the row's label.
        for (const bool oscuro : {false, true})
            for (const int ancho : {420, 1366})
                QTest::addRow("%s, %d px", oscuro ? "oscuro" : "claro", ancho) << oscuro << ancho;
    }
    void reasignarEnHoja()
    {
        QFETCH(bool, oscuro);
        QFETCH(int, ancho);
        TemaPrueba tema(oscuro);
        p = std::make_unique<PantallaPrueba>();
        p->servidor().responderApi("GET", "/equipo/tablero", Guion::json(tableroDePrueba()));
        p->abrir(QStringLiteral("TableroZonaPagina"), Json::object(), PantallaPrueba::equipo());
        p->marco()->resize(ancho, 760);
        QTRY_VERIFY(p->control(QStringLiteral("reasignar-7")));
        p->control<QPushButton>(QStringLiteral("reasignar-7"))->click();
        QDialog* elegir = esperarDialogoTablero(QStringLiteral("pasarsela"));
        QVERIFY(elegir);
        // On failure the message gives the dialog's real class, which tells a plain window from a
        // sheet.
        QVERIFY2(qobject_cast<Hoja*>(elegir), elegir->metaObject()->className());
        QCOMPARE(pruebas::eleccionSuelta(elegir), QStringList());
        // Lina, who has it, is not offered.
        QCOMPARE(elegir->findChild<QPushButton*>(QStringLiteral("opcion-0"))->text(), QStringLiteral("🤖 Teo"));
        QCOMPARE(elegir->findChild<QPushButton*>(QStringLiteral("opcion-1"))->text(), QStringLiteral("Iker"));
        // Over the page, inside its window.
        const auto caja = [](const QWidget* w) { return QRect(w->mapToGlobal(QPoint()), w->size()); };
        // Both rectangles are in screen coordinates, since the two widgets need not share an
        // origin. The check is retried while the sheet settles into place.
        QTRY_VERIFY2(caja(p->marco()).contains(caja(elegir)),
                     qPrintable(QStringLiteral("%1,%2 %3x%4").arg(caja(elegir).x()).arg(caja(elegir).y()).arg(elegir->width()).arg(elegir->height())));
        QTest::keyClick(elegir, Qt::Key_Escape);
        QTRY_VERIFY(!p->dialogo(QStringLiteral("pasarsela")));
        QVERIFY(p->entorno().esperarCalma());
        // Escape must count as a dismissal and not as the first choice, so the record of posts
        // stays empty.
        QCOMPARE(asignaciones().size(), 0);
    }

    // A request whose id does not read is never posted as request 0: nothing is asked nor sent.
    void reasignarSinId_data()
    {
        QTest::addColumn<Json>("id");
        // Text, null and a list that holds a number: the last shows that a 7 inside a list is not
        // taken for the id.
        QTest::newRow("texto") << Json("siete");
        QTest::newRow("nulo") << Json();
        QTest::newRow("lista") << Json::array({7});
    }
    void reasignarSinId()
    {
        QFETCH(Json, id);
        Json tablero = tableroDePrueba();
        tablero["tablero"]["atascadas"][0]["id"] = id;
        p = std::make_unique<PantallaPrueba>();
        p->servidor().responderApi("GET", "/equipo/tablero", Guion::json(tablero));
        p->abrir(QStringLiteral("TableroZonaPagina"), Json::object(), PantallaPrueba::equipo());
        // An unreadable id becomes 0 in the button's name, so the row can still be shown and
        // pressed. The refusal comes on the press.
        QTRY_VERIFY(p->control(QStringLiteral("reasignar-0")));
        p->control<QPushButton>(QStringLiteral("reasignar-0"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("No se pudo hacer. Inténtalo de nuevo."));
        QVERIFY(p->entorno().esperarCalma());
        QVERIFY(!p->dialogo(QStringLiteral("pasarsela")));
        // The path is written out because `asignaciones` looks only at request 7 and would be
        // empty here whatever happened.
        QCOMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/equipo/tablero/peticiones/0/asignar")).size(), 0);
    }

    // A zone where the request's holder is the only one to hand it to says so, and asks nothing.
    void reasignarSinNadieMas()
    {
        Json tb = tableroDePrueba();
        // Lina holds request 7, so once she is left out no destination remains, and a sheet would
        // have nothing to offer.
        tb["tablero"]["agentes"] = Json::array({"Lina"});
        tb["tablero"]["personas"] = Json::array();
        p = std::make_unique<PantallaPrueba>();
        p->servidor().responderApi("GET", "/equipo/tablero", Guion::json(tb));
        p->abrir(QStringLiteral("TableroZonaPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p->control(QStringLiteral("reasignar-7")));
        p->control<QPushButton>(QStringLiteral("reasignar-7"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("En esta zona no hay nadie más a quien pasársela."));
        QVERIFY(!p->dialogo(QStringLiteral("pasarsela")));
        QCOMPARE(asignaciones().size(), 0);
    }

    // A refusal without `necesita_confirmar` is final: the server's text is shown, no question
    // follows and the board is not loaded again.
    void reasignarOtroError()
    {
        p = std::make_unique<PantallaPrueba>();
        p->servidor().responderApi("GET", "/equipo/tablero", Guion::json(tableroDePrueba()));
        p->servidor().responderApi("POST", "/equipo/tablero/peticiones/7/asignar", Guion::json({{"ok", false}, {"error", "Ya está cerrada."}}, 422));
        p->abrir(QStringLiteral("TableroZonaPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p->control(QStringLiteral("reasignar-7")));
        p->control<QPushButton>(QStringLiteral("reasignar-7"))->click();
        QDialog* elegir = esperarDialogoTablero(QStringLiteral("pasarsela"));
        QVERIFY(elegir);
        elegir->findChild<QPushButton*>(QStringLiteral("opcion-0"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Ya está cerrada."));
        // An agent is referred to by name, where a person is referred to by id.
        QCOMPARE(asignaciones().first().cuerpo, QByteArray(R"({"asignado_tipo":"agente","asignado_ref":"Teo"})"));
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(cargas(), 1);
        QVERIFY(!p->dialogo(QStringLiteral("confirmar")));
    }

    // The page closes while the reassignment is still under way. The late success must touch
    // nothing: no notice and no reload, so `cargas` stays at the one from opening.
    void reasignarConPaginaCerrada()
    {
        p = std::make_unique<PantallaPrueba>();
        p->servidor().responderApi("GET", "/equipo/tablero", Guion::json(tableroDePrueba()));
        p->servidor().responderApi("POST", "/equipo/tablero/peticiones/7/asignar", Guion::json({{"ok", true}}).retenida());
        p->abrir(QStringLiteral("TableroZonaPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p->control(QStringLiteral("reasignar-7")));
        p->control<QPushButton>(QStringLiteral("reasignar-7"))->click();
        QDialog* elegir = esperarDialogoTablero(QStringLiteral("pasarsela"));
        QVERIFY(elegir);
        elegir->findChild<QPushButton*>(QStringLiteral("opcion-0"))->click();
        // One held answer proves that the post has left, so the page closes in the middle of the
        // exchange and not before it.
        QTRY_COMPARE(p->servidor().retenidas(), 1);
        QVERIFY(p->cerrar());
        p->servidor().soltar();
        QVERIFY(p->entorno().esperarCalma());
        QVERIFY(p->avisos().isEmpty());
        QCOMPARE(cargas(), 1);
    }
};

QTEST_MAIN(PruebaEquipoMas)
#include "prueba_equipo_mas.moc"
