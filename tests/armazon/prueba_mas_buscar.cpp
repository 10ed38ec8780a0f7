/*
 * Types into a BuscarPagina, clicks its results, and checks the requests that reach a scripted
 * server, what the page shows and which page a result opens. Most tests script the answers on
 * e->servidor first, then call abrir(), type into campo() and poll with the QTRY_ macros, because
 * the typing wait and the answers both come through the event loop. To show that something does
 * not happen, a test first lets the wait or the traffic run out and only then looks. init() and
 * cleanup() renew the session and the frame around each run.
 */
#include <QtTest>

#include <QLabel>
#include <QLineEdit>

#include "api.h"
#include "datos_prueba.h"
#include "entorno.h"
#include "paginas_falsas.h"
#include "pantallas/armazon/buscar.h"
#include "plataforma/dictado_falso.h"
#include "soporte.h"
#include "widgets/marco.h"
#include "widgets/mensajero.h"
#include "widgets/navegador.h"


namespace {

// The id is a Json so that a row can pass a number, a fraction, a string or nullptr. A null id
// leaves the key out altogether: the answer then has no "id", not an "id" of null.
Json resultado(const char* grupo, const char* tipo, const Json& id, const char* titulo, const char* texto = "")
{
    Json r = {{"grupo", grupo}, {"tipo", tipo}, {"titulo", titulo}, {"texto", texto}};
    if (!id.is_null())
        r["id"] = id;
    return r;
}

// A braced single result would be taken as the value itself, so one result is wrapped here.
Json respuesta(const Json& resultados)
{
    // Both forms of call end as an array: respuesta(Json::array()) stays empty, while
    // respuesta({r}) arrives here as the object r itself and leaves as {"resultados": [r]}.
    return {{"resultados", resultados.is_array() ? resultados : Json::array({resultados})}};
}

} // namespace

class PruebaBuscar : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoApi> e;
    std::unique_ptr<Marco> marco;
    std::unique_ptr<PaginasFalsas> falsas;
    // Belongs to the navigator once abrir() has handed it over, and is destroyed when the
    // navigator goes back, so no test deletes it. abrir() sets it anew.
    BuscarPagina* pagina = nullptr;

    // The user is set before the page is built, so whatever the page reads of it while being built
    // is already right. The page goes on top of a plain "Debajo" page, which makes the depth 2 and
    // gives volver() somewhere to return to. The wait for the window matters because visible()
    // asks isVisible(), which is false as long as a parent is not shown.
    void abrir(const Json& usuario = {{"rol", "soporte"}})
    {
        e->api->usuario = usuario;
        pagina = new BuscarPagina(e->api.get());
        marco->empezar(new Pagina(QStringLiteral("Debajo")));
        marco->navegador()->meter(pagina);
        marco->show();
        QVERIFY(QTest::qWaitForWindowExposed(marco.get()));
    }
    QLineEdit* campo() const { return pagina->campo(); }
    // The wait after the last key before searching.
    QTimer* espera() const
    {
        // The timer has no name, so it is known by its shape: a direct child of the page, single
        // shot, with the interval kEsperaMs. A second timer of that shape would make this
        // ambiguous, as the first match wins. Null when there is none.
        for (QTimer* t : pagina->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
            if (t->isSingleShot() && t->interval() == BuscarPagina::kEsperaMs)
                return t;
        return nullptr;
    }
    // The paths of the requests received so far, in order and with their query. Comparing the
    // whole list also shows that nothing else was asked.
    QStringList pedidas() const
    {
        QStringList l;
        for (const Recibida& r : e->servidor.recibidas())
            l << r.rutaApi();
        return l;
    }
    // False both for a widget that does not exist and for one that is hidden, so !visible()
    // accepts either way of not showing it.
    bool visible(const char* nombre) const
    {
        auto* w = pagina->findChild<QWidget*>(QString::fromLatin1(nombre));
        return w && w->isVisible();
    }
    // Reads the widgets in the order of the object tree, which is how the tests check the order of
    // the results. It goes by existence, not visibility, and needs a "titulo" label in each
    // result, even an untitled one.
    QStringList titulosMostrados() const
    {
        QStringList l;
        for (QWidget* w : pagina->findChildren<QWidget*>(QStringLiteral("resultado")))
            l << w->findChild<QLabel*>(QStringLiteral("titulo"))->text();
        return l;
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row, so the server starts with no
    // requests and no scripts.
    void init()
    {
        e = std::make_unique<EntornoApi>(QStringLiteral("tok"));
        marco = std::make_unique<Marco>();
        marco->entorno()->poner(e->api.get(), nullptr);
        marco->resize(600, 800);
        // The pages a result can lead to are replaced by fakes that record their name and args.
        // PeticionPagina is listed although no row expects it: if a bad id did open it, the fakes
        // would show it.
        falsas = std::make_unique<PaginasFalsas>(QStringList{"ServicioPagina", "PeticionPagina", "ClientePagina",
                                                             "ContactoPagina", "CatalogoPagina"});
    }
    void cleanup()
    {
        marco.reset();
        (void)darVueltas(1); // the pages go before the session
        e.reset();
    }

    // What goes to the server is what the field held, encoded the same way.
    void laRutaPedidaLlevaElTextoCodificado()
    {
        e->servidor.responderApi("GET", "/buscar", Guion::json(respuesta(Json::array())));
        abrir();
        // The outer spaces are trimmed, the inner one becomes "+", and the typed "+" and "&"
        // become %2B and %26. Left bare, "+" would read as a space and "&" would end the value of
        // q.
        QTest::keyClicks(campo(), QStringLiteral("  a+b c&d  "));
        QTRY_COMPARE(pedidas(), QStringList{"/buscar?q=a%2Bb+c%26d"});
    }

    void unaLetraNoMandaNada()
    {
        abrir({{"rol", "cliente"}});
        QTest::keyClicks(campo(), QStringLiteral("h"));
        QVERIFY(espera());
        // Lets the typing wait run out and the traffic settle before looking at the requests.
        // Checked sooner, the list would be empty even if one letter did search.
        QTRY_VERIFY(!espera()->isActive());
        QVERIFY(e->esperarCalma());
        QVERIFY(e->servidor.recibidas().isEmpty());
        QVERIFY(visible("pista"));
        // The hint depends on the role: a client gets this text, and the support user that abrir()
        // takes by default gets the one checked in sinResultadosYVueltaALaPista().
        QCOMPARE(pagina->findChild<QWidget*>(QStringLiteral("pista"))->findChild<QLabel*>()->text(),
                 QStringLiteral("Busca en tus servicios, peticiones, archivos, pagos, contactos y en lo que puedes contratar."));
    }

    void esperaAQueDejeDeEscribir()
    {
        e->servidor.responderApi("GET", "/buscar", Guion::json(respuesta(Json::array())));
        abrir();
        QTest::keyClicks(campo(), QStringLiteral("ho"));
        // Nothing while the wait runs.
        QVERIFY(espera() && espera()->isActive());
        QVERIFY(e->servidor.recibidas().isEmpty());
        // A key pressed during the wait starts it over, so the server is asked for "hol" and not
        // for "ho" before it.
        QTest::keyClicks(campo(), QStringLiteral("l"));
        QTRY_COMPARE(pedidas(), QStringList{"/buscar?q=hol"});
        QTRY_VERIFY(!espera()->isActive());
        QVERIFY(e->esperarCalma());
        // QTRY_COMPARE stops at the first match, so the same list is compared again after the wait
        // and the traffic are over. A second request sent late would show here.
        QCOMPARE(pedidas(), QStringList{"/buscar?q=hol"});
    }

    void introBuscaEnSeguida()
    {
        e->servidor.responderApi("GET", "/buscar", Guion::json(respuesta(Json::array())));
        abrir();
        // The space at the end also checks that Enter trims the text as the typing wait does: "web
        // " asks for q=web.
        QTest::keyClicks(campo(), QStringLiteral("web "));
        QTest::keyClick(campo(), Qt::Key_Return);
        // The typing wait, stopped, searches nothing: the request is the Enter's own.
        espera()->stop();
        QTRY_COMPARE(pedidas(), QStringList{"/buscar?q=web"});
    }

    // An answer for a text the field no longer holds is dropped; the busy bar still goes.
    void respuestaAdelantadaSeDescarta()
    {
        // retenida() keeps this answer back until soltar() below. That fixes the order without
        // relying on timing: "ab" is asked, "abc" is asked and fails, and then "ab" is answered.
        e->servidor.responderApi("GET", "/buscar?q=ab",
                                 Guion::json(respuesta({resultado("Clientes", "cliente", 1, "Viejo")})).retenida());
        // The newer search fails, so only a wrongly applied older answer could put anything on screen.
        e->servidor.responderApi("GET", "/buscar?q=abc", Guion::json({{"ok", false}}, 500));
        abrir();
        QTest::keyClicks(campo(), QStringLiteral("ab"));
        QTRY_COMPARE(pedidas(), QStringList{"/buscar?q=ab"});
        QVERIFY(pagina->ocupada());
        QVERIFY(visible("buscando"));
        QTest::keyClicks(campo(), QStringLiteral("c"));
        QTRY_COMPARE(pedidas(), (QStringList{"/buscar?q=ab", "/buscar?q=abc"}));
        // The message shows that the failure of "abc" has been handled. Releasing the older answer
        // before that would not test an answer that comes last.
        QTRY_VERIFY(!marco->mensajero()->texto().isEmpty());
        QCOMPARE(e->servidor.soltar(), 1); // the older answer comes last
        QTRY_VERIFY(!pagina->ocupada());
        // Looks at each place an outdated answer could reach: the stored results, the cards and
        // the last text searched. ultima() stays empty because one search failed and the other was
        // dropped.
        QVERIFY(pagina->resultados().empty());
        QVERIFY(titulosMostrados().isEmpty());
        QVERIFY(pagina->ultima().isEmpty());
        QVERIFY(!visible("buscando"));
    }

    // The newest answer is the one shown.
    void laRespuestaAlDiaSeMuestra()
    {
        e->servidor.responderApi("GET", "/buscar?q=ab", Guion::json(respuesta({resultado("Clientes", "cliente", 1, "Viejo")})));
        e->servidor.responderApi("GET", "/buscar?q=abc", Guion::json(respuesta({resultado("Clientes", "cliente", 2, "Nuevo")})));
        abrir();
        QTest::keyClicks(campo(), QStringLiteral("ab"));
        // Waits for the first answer to be on screen, so that the second has something to replace.
        // The exact list then shows that "Nuevo" took its place and was not added after it.
        QTRY_COMPARE(titulosMostrados(), QStringList{"Viejo"});
        QTest::keyClicks(campo(), QStringLiteral("c"));
        QTRY_COMPARE(titulosMostrados(), QStringList{"Nuevo"});
        QCOMPARE(pagina->ultima(), QStringLiteral("abc"));
    }

    void sinResultadosYVueltaALaPista()
    {
        e->servidor.responderApi("GET", "/buscar", Guion::json(Json::object())); // no "resultados" at all
        abrir();
        QTest::keyClicks(campo(), QStringLiteral("zz"));
        QTRY_VERIFY(visible("sin-resultados"));
        QCOMPARE(pagina->findChild<QWidget*>(QStringLiteral("sin-resultados"))->findChild<QLabel*>()->text(),
                 QStringLiteral("Nada con «zz»."));
        QVERIFY(!visible("pista"));
        // Leaves "z", one letter, which is too short to search. The page goes back to the hint by
        // itself, and the count of requests below stays at 1.
        QTest::keyClick(campo(), Qt::Key_Backspace);
        QTRY_VERIFY(visible("pista"));
        QVERIFY(!visible("sin-resultados"));
        QCOMPARE(pagina->findChild<QWidget*>(QStringLiteral("pista"))->findChild<QLabel*>()->text(),
                 QStringLiteral("Busca clientes, servicios, peticiones, pagos, contactos y el catálogo."));
        QCOMPARE(pedidas().size(), 1);
    }

    // A failure is shown and what was on screen stays.
    void falloSeAvisaYLosResultadosQuedan()
    {
        e->servidor.responderApi("GET", "/buscar?q=ab", Guion::json(respuesta({resultado("Clientes", "cliente", 1, "Bar Pepe")})));
        e->servidor.responderApi("GET", "/buscar?q=abc", Guion::json({{"ok", false}, {"error", "Se ha roto algo."}}, 500));
        abrir();
        QTest::keyClicks(campo(), QStringLiteral("ab"));
        QTRY_COMPARE(titulosMostrados(), QStringList{"Bar Pepe"});
        QTest::keyClicks(campo(), QStringLiteral("c"));
        // Without this wait the last check could pass merely because the failure had not arrived
        // yet, with the old title still there for that reason.
        QTRY_VERIFY(!marco->mensajero()->texto().isEmpty());
        QTRY_VERIFY(!pagina->ocupada());
        QCOMPARE(titulosMostrados(), QStringList{"Bar Pepe"});
    }

    void gruposEnElOrdenDeSuPrimerResultado()
    {
        // The groups come interleaved: Servicios, Clientes, Servicios, Clientes. Servicios goes
        // first because its first result does, and it gathers "Web" and "SEO" before "Ana". The
        // last result has no title and still gets a card, with an empty one.
        const Json lista = {resultado("Servicios", "servicio", 1, "Web"), resultado("Clientes", "cliente", 2, "Ana"),
                            resultado("Servicios", "servicio", 3, "SEO", "Posicionamiento"),
                            {{"grupo", "Clientes"}, {"tipo", "cliente"}, {"id", 4}}};
        e->servidor.responderApi("GET", "/buscar", Guion::json(respuesta(lista)));
        abrir();
        QTest::keyClicks(campo(), QStringLiteral("an"));
        QTRY_COMPARE(titulosMostrados(), (QStringList{"Web", "SEO", "Ana", ""}));
        QStringList grupos;
        for (QWidget* g : pagina->findChildren<QWidget*>(QStringLiteral("grupo")))
            grupos << g->property("grupo").toString();
        QCOMPARE(grupos, (QStringList{"Servicios", "Clientes"}));
    }

    // A result's text takes at most two lines; what does not fit ends in an ellipsis on the second,
    // nothing shows cut in half.
    void textoDelResultadoEnDosLineas()
    {
        // Sixty words of eight characters make 480, too many for two lines in the 600 wide window.
        QString largo;
        for (int i = 0; i < 60; ++i)
            largo += QStringLiteral("palabra ");
        const QByteArray texto8 = largo.toUtf8();
        e->servidor.responderApi("GET", "/buscar",
                                 Guion::json(respuesta({resultado("Servicios", "servicio", 1, "Web", texto8.constData())})));
        abrir();
        QTest::keyClicks(campo(), QStringLiteral("we"));
        QLabel* texto = nullptr;
        // The assignment runs on each poll, so texto ends up as the label that met the condition.
        QTRY_VERIFY((texto = pagina->findChild<QLabel*>(QStringLiteral("texto"))) && texto->isVisible());
        // The page writes the line break into the label's text, so one newline means two lines. It
        // is polled because the cut depends on the width the layout gives the label.
        QTRY_COMPARE(texto->text().count(u'\n'), 1);
        QVERIFY(texto->text().endsWith(QStringLiteral("…")));
        QVERIFY(texto->height() >= 2 * texto->fontMetrics().lineSpacing());
    }

    void abrirResultado_data()
    {
        QTest::addColumn<Json>("usuario");
        QTest::addColumn<Json>("resultado");
        QTest::addColumn<QString>("destino"); // empty: nothing opens
        QTest::addColumn<Json>("args");
        const Json cliente = {{"rol", "cliente"}};
        const Json equipo = {{"rol", "gestor"}, {"puede", {{"dinero", true}}}};
        // This row and the next send the same result and differ in the user alone: "equipo" in the
        // args comes from who is looking, not from the answer.
        QTest::newRow("servicio de un cliente") << cliente << resultado("S", "servicio", 7, "Web") << "ServicioPagina"
                                                << Json{{"id", 7}, {"equipo", false}};
        QTest::newRow("servicio del equipo") << equipo << resultado("S", "servicio", 7, "Web") << "ServicioPagina"
                                             << Json{{"id", 7}, {"equipo", true}};
        // A result whose id does not read opens nothing: request 0 is nobody's.
        QTest::newRow("petición sin id") << cliente << resultado("P", "peticion", nullptr, "Logo") << "" << Json();
        // The string "12" is not converted to 12; an id has to come as a JSON number.
        QTest::newRow("id que no es número") << equipo << resultado("P", "peticion", "12", "Logo") << "" << Json();
        // 12.7 is no record, never record 12; nor are 0 and -3.
        QTest::newRow("id con decimales") << equipo << resultado("P", "peticion", 12.7, "Logo") << "" << Json();
        QTest::newRow("id cero") << cliente << resultado("S", "servicio", 0, "Web") << "" << Json();
        QTest::newRow("id negativo") << equipo << resultado("C", "contacto", -3, "Eva") << "" << Json();
        // "dinero" in the args follows the user's own "puede" permissions, not the result.
        QTest::newRow("cliente con dinero") << equipo << resultado("C", "cliente", 3, "Bar") << "ClientePagina"
                                            << Json{{"id", 3}, {"dinero", true}};
        QTest::newRow("contacto") << cliente << resultado("C", "contacto", 9, "Eva") << "ContactoPagina" << Json{{"id", 9}};
        // The catalogue is opened by text: the title goes in as "buscar", and the id 5 is not
        // passed on.
        QTest::newRow("catálogo con su texto")
            << cliente << resultado("Contratar", "catalogo", 5, "Tienda online") << "CatalogoPagina"
            << Json{{"embebida", false}, {"presupuesto", false}, {"clave", nullptr}, {"buscar", "Tienda online"}};
        // The id is good here; it is the type "archivo" that leads nowhere.
        QTest::newRow("tipo sin pantalla") << cliente << resultado("A", "archivo", 1, "factura.pdf") << "" << Json();
    }
    void abrirResultado()
    {
        QFETCH(Json, usuario);
        // Within this test the name hides the resultado() helper.
        QFETCH(Json, resultado);
        QFETCH(QString, destino);
        QFETCH(Json, args);
        e->servidor.responderApi("GET", "/buscar", Guion::json(respuesta({resultado})));
        abrir(usuario);
        QTest::keyClicks(campo(), QStringLiteral("xy"));
        QWidget* tarjeta = nullptr;
        QTRY_VERIFY((tarjeta = pagina->findChild<QWidget*>(QStringLiteral("resultado"))));
        QTest::mouseClick(tarjeta, Qt::LeftButton);
        if (destino.isEmpty()) {
            // Turns the event loop before looking, so that a page opened late would be caught. The
            // search page must still be on top.
            QVERIFY(darVueltas(2));
            QVERIFY(falsas->abiertas().isEmpty());
            QCOMPARE(marco->navegador()->arriba(), static_cast<Pagina*>(pagina));
            return;
        }
        QTRY_COMPARE(falsas->nombres(), QStringList{destino});
        // Compares the whole object, so an extra or missing key fails as well as a wrong value.
        QCOMPARE(falsas->abiertas().last().args, args);
    }

    // Dictation searches as soon as it stops, without the typing wait.
    void dictadoBuscaAlParar()
    {
        ReconocedorFalso reconocedor;
        // Put in place before the page is opened, so a page that looks for a recognizer while
        // being built finds this one.
        Reconocedor::poner(&reconocedor);
        e->servidor.responderApi("GET", "/buscar", Guion::json(respuesta(Json::array())));
        abrir();
        auto* boton = pagina->findChild<QWidget*>(QStringLiteral("boton-dictar"));
        QVERIFY(boton);
        QTest::mouseClick(boton, Qt::LeftButton);
        QTRY_COMPARE(reconocedor.escuchas.size(), 1);
        reconocedor.decir(QStringLiteral("pan de molde"));
        QCOMPARE(campo()->text(), QStringLiteral("pan de molde"));
        // No typing wait runs for dictated words.
        QVERIFY(espera() && !espera()->isActive());
        QVERIFY(e->esperarCalma());
        QVERIFY(e->servidor.recibidas().isEmpty());
        // The second click on the same button stops listening, and that is what sends the search.
        // The checks before it show that the words alone, though long enough, sent nothing.
        QTest::mouseClick(boton, Qt::LeftButton);
        QTRY_COMPARE(pedidas(), QStringList{"/buscar?q=pan+de+molde"});
        Reconocedor::poner(nullptr);
    }

    // Closing the page while a search hangs leaves nothing behind.
    void cerrarConLaBusquedaColgada()
    {
        e->servidor.responderApi("GET", "/buscar", Guion::colgado());
        abrir();
        QTest::keyClicks(campo(), QStringLiteral("ab"));
        QTRY_COMPARE(pedidas().size(), 1);
        // Starts a new typing wait while the first request is still unanswered, so the page closes
        // with both a request and a timer pending.
        QTest::keyClicks(campo(), QStringLiteral("c"));
        // Clears itself when the page is destroyed; pagina would go on holding the old address.
        const QPointer<BuscarPagina> vivo(pagina);
        marco->navegador()->volver();
        QTRY_COMPARE(marco->navegador()->profundidad(), 1);
        // Its typing wait went with it.
        QTRY_VERIFY(!vivo);
        QVERIFY(darVueltas(2));
        // Still the one request for "ab": the wait for "abc" did not fire after the page had gone.
        QCOMPARE(pedidas().size(), 1);
    }
};

QTEST_MAIN(PruebaBuscar)
#include "prueba_mas_buscar.moc"
