/*
 * Tests the page that asks Orsen to edit a file, from the typed request to the proposal handed
 * back to whoever opened the page. Each test scripts the server's answer, pushes the page over a
 * host page and drives it through the request field and its button. Opening returns a shared
 * result that is finished when the page closes, with the proposal if it was taken and null if it
 * was not. Answers can be held back or delayed, which lets the tests look at the page while it is
 * still waiting.
 */
#include <QtTest>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "api.h"
#include "ayudas.h"
#include "pantalla_codigo.h"
#include "pantalla_prueba.h"
#include "pantallas/codigo/orsen.h"
#include "widgets/estilo_codigo.h"
#include "widgets/vista_diferencias.h"

namespace {

const QString kRutaOrsen = QStringLiteral("/proyectos/31/codigo/5/orsen");
const QString kTextoOrsen = QStringLiteral("<footer>600 111 222</footer>\n");

// The optional fields are left out when not given, so a test can tell a missing summary or count
// from an empty or zero one.
Json propuestaOrsen(const char* propuesta, std::optional<const char*> resumen, std::optional<int> fallidos = {},
                    std::optional<int> bloques = {})
{
    Json r = Json::object();
    r["ok"] = true;
    r["propuesta"] = propuesta;
    if (resumen)
        r["resumen"] = *resumen;
    if (fallidos)
        r["fallidos"] = *fallidos;
    if (bloques)
        r["bloques"] = *bloques;
    return r;
}

} // namespace

// Asking Orsen for an edit: what is sent, what is shown, and what is taken into the editor.
class PruebaOrsen : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;

    // Returns the page's pending result, which tests that take a proposal or leave the page keep
    // and check. Passing an empty optional opens the page with no branch; the default is "main".
    std::shared_ptr<Fin<Json>> abrir(std::optional<QString> rama = QStringLiteral("main"))
    {
        auto* pagina = new OrsenPagina(p->api(), 31, pruebas_codigo::recursoPrueba(), QStringLiteral("resources/footer.blade.php"),
                                       kTextoOrsen, std::move(rama));
        auto fin = pruebas_codigo::empezar(ir(p->pagina(), pagina));
        // Waits for the page to be on top, because the helpers below look controls up there. The
        // lambda is needed since the macro's bare return does not compile in a function that
        // returns a value.
        [&] { QTRY_COMPARE(p->arriba()->objectName(), QStringLiteral("OrsenPagina")); }();
        return fin;
    }
    // Null when the page on top is some other one, for instance once this page has closed.
    OrsenPagina* pagina() const { return qobject_cast<OrsenPagina*>(p->arriba()); }
    QPlainTextEdit* pedido() const { return p->control<QPlainTextEdit>(QStringLiteral("pedido")); }
    QPushButton* pedir() const { return p->control<QPushButton>(QStringLiteral("pedir")); }
    // Replaces whatever the field held. The click does nothing while the button is disabled, so a
    // second request has to wait until the first has ended.
    void pedirCon(const QString& texto)
    {
        pedido()->setPlainText(texto);
        pedir()->click();
    }
    QList<Recibida> enviados() const { return p->servidor().recibidasDe("POST", kRutaOrsen); }
    // A label that does not exist reads as an empty string, so QTRY_COMPARE can poll for one that
    // has yet to appear.
    QString texto(const char* nombre) const
    {
        auto* l = p->control<QLabel>(QString::fromLatin1(nombre));
        return l ? l->text() : QString();
    }

private Q_SLOTS:
    void init()
    {
        p = pruebas_codigo::conAnfitrion();
    }
    void cleanup()
    {
        QVERIFY(pruebas_codigo::soltarAnfitrion(p));
    }

    // Under four characters (trimmed) nothing is sent and nothing is shown.
    void pedidoCorto()
    {
        abrir();
        QCOMPARE(pedir()->text(), QStringLiteral("Pedírselo"));
        // Seven characters as typed but three once trimmed, so this fails if the length is
        // measured before trimming.
        pedirCon(QStringLiteral("  pie  "));
        // Waits for things to settle first; checking at once would pass even if a request were
        // about to go out.
        QVERIFY(p->entorno().esperarCalma());
        QVERIFY(enviados().isEmpty());
        QVERIFY(!p->control(QStringLiteral("error")));
        QVERIFY(!p->control(QStringLiteral("barra-orsen")));
    }

    // The body's keys in order, the branch only when there is one; the proposal shown and taken.
    void cuerpoYPropuesta_data()
    {
        QTest::addColumn<std::optional<QString>>("rama");
        QTest::addColumn<QByteArray>("cuerpo");
        // The bodies are compared as bytes, so the order of keys matters as well as their values.
        // Without a branch the key is absent, not null.
        QTest::newRow("con rama") << std::optional<QString>(QStringLiteral("main"))
                                  << QByteArray(R"({"ruta":"resources/footer.blade.php","pedido":"cambia el teléfono",)"
                                                R"("contenido":"<footer>600 111 222</footer>\n","rama":"main"})");
        QTest::newRow("sin rama") << std::optional<QString>()
                                  << QByteArray(R"({"ruta":"resources/footer.blade.php","pedido":"cambia el teléfono",)"
                                                R"("contenido":"<footer>600 111 222</footer>\n"})");
    }
    void cuerpoYPropuesta()
    {
        QFETCH(std::optional<QString>, rama);
        QFETCH(QByteArray, cuerpo);
        p->servidor().responderApi("POST", kRutaOrsen,
                                   Guion::json(propuestaOrsen("<footer>600 000 000</footer>\n", "Teléfono del pie")));
        auto fin = abrir(rama);
        // The blanks and the line break at the ends are missing from the expected body, so the
        // request is trimmed for sending.
        pedirCon(QStringLiteral("  cambia el teléfono \n"));
        QTRY_VERIFY(p->control(QStringLiteral("barra-orsen")));
        QCOMPARE(enviados().size(), 1);
        QCOMPARE(enviados().first().cuerpo, cuerpo);
        QCOMPARE(texto("resumen"), QStringLiteral("✦ Teléfono del pie"));
        // Light on the dark page whatever the app's theme.
        QCOMPARE(p->control<QLabel>(QStringLiteral("resumen"))->palette().color(QPalette::WindowText), EstiloCodigo::texto());
        QVERIFY(!p->control(QStringLiteral("fallidos")));
        // One line replaced by another counts as one added and one removed.
        QCOMPARE(p->control<VistaDiferencias>(QStringLiteral("diferencias"))->cuenta(), std::make_pair(1, 1));
        QCOMPARE(pedir()->text(), QStringLiteral("Pedir otra cosa"));
        // The request stays in the field for editing.
        QCOMPARE(pedido()->toPlainText(), QStringLiteral("  cambia el teléfono \n"));
        p->control<QPushButton>(QStringLiteral("poner"))->click();
        QTRY_VERIFY(fin->terminado);
        // The summary is handed back as the server sent it; the "✦ " in front belongs to the
        // label.
        QCOMPARE(QString::fromStdString(fin->valor->dump()),
                 QStringLiteral(R"({"propuesta":"<footer>600 000 000</footer>\n","resumen":"Teléfono del pie"})"));
    }

    // Without a summary a fixed text shows, and taking it gives an empty summary; blocks that did not
    // fit are counted.
    void sinResumenYConFallidos()
    {
        // With fallidos 2 and bloques 5 the notice reads "2 de 5". The summary key is missing
        // altogether here, not empty.
        p->servidor().responderApi("POST", kRutaOrsen, Guion::json(propuestaOrsen("<footer/>\n", std::nullopt, 2, 5)));
        auto fin = abrir();
        pedirCon(QStringLiteral("quita el teléfono"));
        QTRY_VERIFY(p->control(QStringLiteral("barra-orsen")));
        QCOMPARE(texto("resumen"), QStringLiteral("✦ Cambio propuesto."));
        QCOMPARE(texto("fallidos"), QStringLiteral("2 de 5 cambios no encajaban con el archivo y no se han puesto: revísalo."));
        p->control<QPushButton>(QStringLiteral("poner"))->click();
        QTRY_VERIFY(fin->terminado);
        // The fixed text is for display, so the result carries an empty summary and not "Cambio
        // propuesto.".
        QCOMPARE(QString::fromStdString(fin->valor->dump()), QStringLiteral(R"({"propuesta":"<footer/>\n","resumen":""})"));
    }

    // Asking again clears the proposal at once; a failure leaves none, and every request starts from
    // the text the page was opened with.
    void segundoPedidoQueFalla()
    {
        p->servidor().encolarApi("POST", kRutaOrsen, Guion::json(propuestaOrsen("otra cosa\n", "Primero")));
        // The second answer is held until soltar, which keeps the page in its waiting state long
        // enough to inspect it.
        p->servidor().encolarApi("POST", kRutaOrsen,
                                 Guion::json(Json{{"ok", false}, {"error", "Orsen no ha entendido el archivo."}}, 422).retenida());
        abrir();
        pedirCon(QStringLiteral("primer pedido"));
        QTRY_VERIFY(p->control(QStringLiteral("barra-orsen")));
        pedirCon(QStringLiteral("segundo pedido"));
        // While asking: no proposal, field and button disabled, the waiting line shown.
        QTRY_COMPARE(p->servidor().retenidas(), 1);
        QVERIFY(!p->control(QStringLiteral("barra-orsen")));
        QVERIFY(!p->control(QStringLiteral("resumen")));
        QVERIFY(!pedido()->isEnabled());
        QVERIFY(!pedir()->isEnabled());
        QVERIFY(p->control(QStringLiteral("esperando")));
        QVERIFY(pagina()->preguntando());
        p->servidor().soltar();
        QTRY_COMPARE(texto("error"), QStringLiteral("Orsen no ha entendido el archivo."));
        QVERIFY(!p->control(QStringLiteral("barra-orsen")));
        QVERIFY(!p->control(QStringLiteral("diferencias")));
        QVERIFY(pedido()->isEnabled());
        // With no proposal left, the button goes back from "Pedir otra cosa" to its first text.
        QCOMPARE(pedir()->text(), QStringLiteral("Pedírselo"));
        QCOMPARE(enviados().size(), 2);
        // The first proposal was "otra cosa\n" but was never taken, so the second request must
        // carry the original text and not that proposal.
        QCOMPARE(enviados()[0].json()["contenido"], enviados()[1].json()["contenido"]);
        QCOMPARE(json::texto(enviados()[1].json(), "pedido"), QStringLiteral("segundo pedido"));
    }

    // The request may take 200 s, far past the 30 s of other writes.
    void esperaHasta200Segundos()
    {
        p->api()->escalaLimites = 0.05; // 30 s → 1.5 s, 200 s → 10 s
        // Four seconds lies past the 1.5 s of an ordinary write and inside the 10 s allowed here,
        // so the wrong limit would end in an error. It also fits within the 5 s that QTRY_VERIFY
        // waits by default.
        p->servidor().responderApi("POST", kRutaOrsen, Guion::json(propuestaOrsen("x\n", "Hecho")).tras(4000));
        abrir();
        pedirCon(QStringLiteral("cambia algo"));
        QTRY_VERIFY(p->control(QStringLiteral("barra-orsen")));
        QVERIFY(!p->control(QStringLiteral("error")));
    }

    void sinRespuesta()
    {
        // Shrinks 200 s to 0.2 s, so the request that gets no answer times out well within the
        // wait below.
        p->api()->escalaLimites = 0.001;
        p->servidor().responderApi("POST", kRutaOrsen, Guion::colgado());
        abrir();
        pedirCon(QStringLiteral("cambia algo"));
        QTRY_COMPARE(texto("error"), QStringLiteral("Sin conexión con Korvela. Revisa internet y vuelve a intentarlo."));
        // The timeout also ends the asking state, so the page can be used again.
        QVERIFY(!pagina()->preguntando());
    }

    // The page goes while Orsen thinks: the late answer changes nothing.
    void cerradaMientrasPregunta()
    {
        p->servidor().responderApi("POST", kRutaOrsen, Guion::json(propuestaOrsen("x\n", "Tarde")).retenida());
        auto fin = abrir();
        pedirCon(QStringLiteral("cambia algo"));
        QTRY_COMPARE(p->servidor().retenidas(), 1);
        // QPointer turns null when the page is deleted, which is how the test sees that it is
        // really gone.
        QPointer<Pagina> orsen(pagina());
        orsen->alVolver();
        QTRY_VERIFY(fin->terminado);
        // Leaving without taking anything still finishes the result, with null, so whoever opened
        // the page is not left waiting.
        QVERIFY(fin->valor->is_null());
        // The answer is released only after the page has been destroyed; released earlier, it
        // would reach a live page and test something else.
        QTRY_VERIFY(!orsen);
        p->servidor().soltar();
        QVERIFY(p->entorno().esperarCalma());
        // An empty notice shows that the late answer was not reported over the host page either.
        QCOMPARE(p->aviso(), QString());
    }

    void nombresAccesibles()
    {
        abrir();
        // The list holds the controls without an accessible name and is printed on failure, so the
        // message says which ones to fix.
        QVERIFY2(p->sinNombreAccesible().isEmpty(), qPrintable(p->sinNombreAccesible().join(u'\n')));
    }
};

QTEST_MAIN(PruebaOrsen)
#include "prueba_orsen.moc"
