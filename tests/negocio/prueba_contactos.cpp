/*
 * Drives the list of web contacts against a scripted server and checks the query behind each
 * filter, the texts and cards shown, the CSV download and the pages opened from the list. The
 * tests act on the chips and the search field, then compare the recorded list requests, whose
 * order and number both matter. Pages opened from the list are replaced by fakes that record their
 * arguments and can be closed on demand. Changing a filter starts another load, so a test waits
 * for it before reading the page again.
 */
#include <QtTest>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "api.h"
#include "pantalla_negocio.h"
#include "paginas_falsas.h"
#include "pantallas/negocio/contactos.h"
#include "soporte.h"
#include "widgets/cargador.h"
#include "widgets/tarjetas_web.h"

namespace {

// Wraps contacts as a successful answer with nothing more to fetch. Keys in `extra` replace or add
// top-level fields, such as `hay_mas`.
Json listaContactos(const Json& contactos, const Json& extra = Json::object())
{
    Json r{{"ok", true}, {"disponible", true}, {"contactos", contactos}, {"hay_mas", false}};
    for (const auto& [k, v] : extra.items())
        r[k] = v;
    return r;
}

// A contact as it appears in the list. Keys in `extra` overwrite the defaults, and a null stays in
// place as a null, which the title fallbacks rely on.
Json contactoLista(int id, const Json& extra = Json::object())
{
    Json c{{"id", id},           {"nombre", "Marta Gil"},        {"telefono", "600 11 22 33"}, {"email", "marta@correo.es"},
           {"tipo", "pedido"},   {"estado", "nuevo"},            {"estado_texto", "Sin contestar"},
           {"mensaje", "¿Tenéis roscón?"}, {"importe", 24.5},   {"fecha", "2026-11-24T09:12:00+01:00"},
           {"fecha_evento", nullptr}, {"dominio", "espiga.es"}};
    for (const auto& [k, v] : extra.items())
        c[k] = v;
    return c;
}

} // namespace

// The web contacts list: the query of each filter combination, the empty texts, the 404, the note of
// more, the cards, the CSV and the reload after a contact closes.
class PruebaContactos : public QObject, protected FijacionNegocio {
    Q_OBJECT

    ContactosPagina* pagina() const { return qobject_cast<ContactosPagina*>(p->pagina()); }
    // The list requests received so far, oldest first. The question mark in the prefix keeps out
    // the CSV download, whose address continues with ".csv", and the requests for a single
    // contact.
    QStringList pedidas() const
    {
        QStringList r;
        for (const Recibida& x : p->servidor().recibidas())
            if (x.metodo == "GET" && x.rutaApi().startsWith(QLatin1String("/contactos?")))
                r << x.rutaApi();
        return r;
    }
    // The answer is scripted for the address without a query, so the same one serves every filter
    // combination that a test goes through. A null `cuenta` lists the user's own contacts and adds
    // no account to the query.
    void abrir(const Json& respuesta, const Json& args = {{"cuenta", nullptr}, {"embebida", false}})
    {
        p->servidor().responderApi("GET", "/contactos", Guion::json(respuesta));
        p->abrir(QStringLiteral("ContactosPagina"), args);
        esperarLista();
    }
    // Apart from `abrir` because a test that changes filters has to wait for the list again.
    void esperarLista()
    {
        esperarCarga<ContactosPagina>();
    }
    void buscar(const QString& texto)
    {
        auto* campo = p->control<QLineEdit>(QStringLiteral("contactos-buscar"));
        campo->setText(texto);
        // Return is what starts the search; setting the text alone does not. The text replaces the
        // previous one, so searches in a row do not pile up.
        QTest::keyClick(campo, Qt::Key_Return);
    }

private Q_SLOTS:
    // Runs once, before all the tests. From here on these two pages are opened as fakes, so the
    // tests here need no scripted answers for them.
    void initTestCase() { falsear(QStringList{"ContactoPagina", "RespuestasPagina"}); }
    void init() { preparar(); }
    void cleanup() { QVERIFY(soltar()); }

    // Each control changes the query as it says, and each new path is one new load.
    void consultas_data()
    {
        QTest::addColumn<QString>("cuenta");
        QTest::addColumn<QStringList>("esperadas");
        // One entry per step of the test: opening, state, first type, second type, search, search
        // cleared, type released. The parts keep a fixed order of state, type, search and account,
        // and a space in the search is written as a plus sign.
        QTest::newRow("propia") << "null"
                                << QStringList{"/contactos?estado=abiertos", "/contactos?estado=nuevo",
                                               "/contactos?estado=nuevo&tipo=pedido", "/contactos?estado=nuevo&tipo=reserva",
                                               "/contactos?estado=nuevo&tipo=reserva&buscar=Ana+Mar%C3%ADa",
                                               "/contactos?estado=nuevo&tipo=reserva", "/contactos?estado=nuevo"};
        // The same steps with an account, which must stay at the end of every query whatever the
        // filters do.
        QTest::newRow("de una cuenta") << "7"
                                       << QStringList{"/contactos?estado=abiertos&cuenta=7", "/contactos?estado=nuevo&cuenta=7",
                                                      "/contactos?estado=nuevo&tipo=pedido&cuenta=7",
                                                      "/contactos?estado=nuevo&tipo=reserva&cuenta=7",
                                                      "/contactos?estado=nuevo&tipo=reserva&buscar=Ana+Mar%C3%ADa&cuenta=7",
                                                      "/contactos?estado=nuevo&tipo=reserva&cuenta=7",
                                                      "/contactos?estado=nuevo&cuenta=7"};
    }
    void consultas()
    {
        QFETCH(QString, cuenta);
        QFETCH(QStringList, esperadas);
        abrir(listaContactos(Json::array()), {{"cuenta", json::leer(cuenta.toUtf8())}, {"embebida", true}});
        // The button exists from the start but is hidden, so it is fetched with `findChild` and
        // asked whether it would show within its page.
        QVERIFY(!p->pagina()->findChild<QToolButton*>(QStringLiteral("contactos-quitar-busqueda"))->isVisibleTo(p->pagina()));
        p->control<QAbstractButton>(QStringLiteral("contactos-estado-nuevo"))->click();
        // The first request came from opening the list, so the first change makes two.
        QTRY_COMPARE(pedidas().size(), 2);
        // The chosen state again changes nothing; it stays chosen.
        p->control<QAbstractButton>(QStringLiteral("contactos-estado-nuevo"))->click();
        // A request caused by the repeated click would show up as an extra entry in the final
        // comparison.
        QVERIFY(p->control<QAbstractButton>(QStringLiteral("contactos-estado-nuevo"))->isChecked());
        // Filters are chips, as every filter row of the app, not tabs.
        for (const char* chip : {"contactos-estado-nuevo", "contactos-tipo-pedido"})
            QCOMPARE(p->control<QPushButton>(QString::fromLatin1(chip))->property("clase").toString(), QStringLiteral("chip"));
        p->control<QAbstractButton>(QStringLiteral("contactos-tipo-pedido"))->click();
        QTRY_COMPARE(pedidas().size(), 3);
        p->control<QAbstractButton>(QStringLiteral("contactos-tipo-reserva"))->click();
        QTRY_COMPARE(pedidas().size(), 4);
        // Types exclude each other: choosing "reserva" releases "pedido", and the query carries
        // one type only.
        QVERIFY(!p->control<QAbstractButton>(QStringLiteral("contactos-tipo-pedido"))->isChecked());
        // Typing alone asks nothing; a search of blanks is no search.
        p->control<QLineEdit>(QStringLiteral("contactos-buscar"))->setText(QStringLiteral("Ana"));
        buscar(QStringLiteral("   "));
        // Blanks must send nothing, so the count is compared only after things are quiet; the text
        // typed just before has sent nothing either.
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(pedidas().size(), 4);
        QVERIFY(!p->control<QToolButton>(QStringLiteral("contactos-quitar-busqueda")));
        // The search is trimmed before it is sent: "  Ana María " becomes Ana+Mar%C3%ADa.
        buscar(QStringLiteral("  Ana María "));
        QTRY_COMPARE(pedidas().size(), 5);
        QTRY_VERIFY(p->control<QToolButton>(QStringLiteral("contactos-quitar-busqueda")));
        p->control<QToolButton>(QStringLiteral("contactos-quitar-busqueda"))->click();
        QTRY_COMPARE(pedidas().size(), 6);
        // Removing the search empties the field as well as the query, so the two cannot disagree.
        QCOMPARE(p->control<QLineEdit>(QStringLiteral("contactos-buscar"))->text(), QString());
        // Unlike the state, a chosen type is released by clicking it again, and the query loses
        // its `tipo`.
        p->control<QAbstractButton>(QStringLiteral("contactos-tipo-reserva"))->click();
        QTRY_COMPARE(pedidas().size(), 7);
        QVERIFY(p->entorno().esperarCalma());
        // Comparing the whole list proves the order and also that no step sent a request of its
        // own besides these.
        QCOMPARE(pedidas(), esperadas);
    }

    // An empty list says why: the long text only for the default state without a search, whatever the type.
    void vacio_data()
    {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<bool>("largo");
        QTest::newRow("por defecto") << "" << "" << "" << true;
        // The type alone does not shorten the text: with the default state and no search, the long
        // one still appears.
        QTest::newRow("con tipo") << "" << "pedido" << "" << true;
        QTest::newRow("otro estado") << "ganado" << "" << "" << false;
        QTest::newRow("con búsqueda") << "" << "" << "Ana" << false;
    }
    void vacio()
    {
        QFETCH(QString, estado);
        QFETCH(QString, tipo);
        QFETCH(QString, busqueda);
        QFETCH(bool, largo);
        abrir(listaContactos(Json::array()));
        if (!estado.isEmpty())
            p->control<QAbstractButton>(QStringLiteral("contactos-estado-") + estado)->click();
        if (!tipo.isEmpty())
            p->control<QAbstractButton>(QStringLiteral("contactos-tipo-") + tipo)->click();
        if (!busqueda.isEmpty())
            buscar(busqueda);
        // Each filter touched above starts another load. Quiet first and then the loaded list make
        // sure that the text read belongs to the last one.
        QVERIFY(p->entorno().esperarCalma());
        esperarLista();
        auto* vacio = p->control(QStringLiteral("contactos-vacio"));
        QVERIFY(vacio);
        QStringList textos;
        // The texts of all the labels are gathered, so the check does not depend on which label
        // holds the message; on failure they are printed together.
        for (QLabel* l : vacio->findChildren<QLabel*>())
            textos << l->text();
        const QString esperado = largo ? QStringLiteral("No tienes contactos pendientes. Los formularios, pedidos y reservas de tu "
                                                        "web aparecen aquí en cuanto llegan.")
                                       : QStringLiteral("Nada con ese filtro.");
        QVERIFY2(textos.contains(esperado), qPrintable(textos.join(u'|')));
    }

    // The server without contacts yet (404, or `disponible` false) is not an error.
    void noDisponible_data()
    {
        QTest::addColumn<int>("estado");
        QTest::newRow("404") << 404;
        QTest::newRow("disponible false") << 200;
    }
    void noDisponible()
    {
        QFETCH(int, estado);
        // Scripted here instead of through `abrir`, which always answers with the default status
        // and waits for a normal list.
        p->servidor().responderApi("GET", "/contactos",
                                   Guion::json(estado == 404 ? Json{{"ok", false}} : Json{{"ok", true}, {"disponible", false}}, estado));
        p->abrir(QStringLiteral("ContactosPagina"), {{"cuenta", nullptr}, {"embebida", false}});
        QTRY_VERIFY(p->control(QStringLiteral("contactos-no-disponible")));
        // The 404 must become a state of the page. Were it left as a loader error, the page would
        // offer it as a failed load.
        QVERIFY(!pagina()->cargador()->error());
    }

    // Cards: the title falls back to the phone, the e-mail, then "Sin nombre"; the subtitle's lines; the note of more.
    void tarjetasYMas()
    {
        // Each contact takes away one more source for the title: 1 has a name, 2 falls back to the
        // phone, 3 to the e-mail and 4 has none left. Contact 4 also proves that an empty name
        // counts as missing, just like a null one.
        const Json contactos = Json::array({
            contactoLista(1),
            contactoLista(2, {{"nombre", nullptr}, {"importe", nullptr}, {"mensaje", ""}, {"dominio", nullptr}, {"estado", "ganado"}, {"estado_texto", "Ganado"}}),
            contactoLista(3, {{"nombre", nullptr}, {"telefono", nullptr}}),
            contactoLista(4, {{"nombre", ""}, {"telefono", nullptr}, {"email", nullptr}}),
        });
        abrir(listaContactos(contactos, {{"hay_mas", true}}));
        // The cards share the label names `titulo` and `subtitulo`, so the search starts from the
        // card with the given id.
        auto titulo = [this](int id) {
            return p->control<QLabel>(QStringLiteral("titulo"), p->control(QStringLiteral("contacto-%1").arg(id)))->text();
        };
        auto subtitulo = [this](int id) {
            return p->control<QLabel>(QStringLiteral("subtitulo"), p->control(QStringLiteral("contacto-%1").arg(id)))->text();
        };
        QCOMPARE(titulo(1), QStringLiteral("Marta Gil"));
        QCOMPARE(titulo(2), QStringLiteral("600 11 22 33"));
        QCOMPARE(titulo(3), QStringLiteral("marta@correo.es"));
        QCOMPARE(titulo(4), QStringLiteral("Sin nombre"));
        // Amount and message take a line each, and the last line joins state, date and domain. The
        // date in the middle is not compared.
        QVERIFY(subtitulo(1).startsWith(QStringLiteral("24,50\u00A0€\n¿Tenéis roscón?\nSin contestar · ")));
        QVERIFY(subtitulo(1).endsWith(QStringLiteral(" · espiga.es")));
        // Without amount and message only the state line is left, so there must be no line break,
        // not even a blank line in their place.
        QVERIFY(!subtitulo(2).contains(u'\n'));
        QVERIFY(subtitulo(2).startsWith(QStringLiteral("Ganado · ")));
        QVERIFY(p->control(QStringLiteral("contactos-hay-mas")));
    }

    void lineasDelSubtitulo()
    {
        // With an amount, an event date and a message of three lines, four entries come back. The
        // message is cut after its second line and marked with an ellipsis, so "tres" is gone and
        // "dos…" closes the list.
        const Json largo = contactoLista(1, {{"mensaje", "uno\ndos\ntres"}, {"fecha_evento", "2026-12-13T11:00:00+01:00"}});
        const QStringList l = subtituloContacto(largo);
        QCOMPARE(l.size(), 4);
        QCOMPARE(l.first(), QStringLiteral("24,50\u00A0€"));
        QCOMPARE(l.last(), QStringLiteral("dos…"));
    }

    // The CSV of the account, whatever the filters, shared as "contactos.csv"; a failure says so.
    void csv_data()
    {
        QTest::addColumn<bool>("bien");
        QTest::newRow("bien") << true;
        QTest::newRow("sin conexión") << false;
    }
    void csv()
    {
        QFETCH(bool, bien);
        abrir(listaContactos(Json::array()), {{"cuenta", 7}, {"embebida", false}});
        // A state and a search are set on purpose: neither may appear in the download address,
        // which carries the account alone.
        p->control<QAbstractButton>(QStringLiteral("contactos-estado-spam"))->click();
        buscar(QStringLiteral("Ana"));
        // The script names the full address with its query. The failing row drops the connection
        // instead of answering.
        p->servidor().responderApi("GET", "/contactos.csv?cuenta=7",
                                   bien ? Guion::crudo("nombre;email\nAna;a@b.es\n", 200, "text/csv") : Guion::cortado());
        p->control<QToolButton>(QStringLiteral("contactos-descargar"))->click();
        // A dropped connection may be tried again by the network layer: at least one request, with the account.
        QTRY_VERIFY(!p->servidor().recibidasDe("GET", QStringLiteral("/contactos.csv?cuenta=7")).isEmpty());
        if (bien) {
            QTRY_COMPARE(p->falsos().sistema.archivos.size(), 1);
            // Only the end of the path is compared, since the folder that holds the file can vary.
            QVERIFY(p->falsos().sistema.archivos.first().first.endsWith(QLatin1String("/contactos.csv")));
        } else {
            QTRY_COMPARE(p->aviso(), QStringLiteral("No se pudo descargar. Revisa la conexión."));
            // A failed download must share nothing, not even an empty or partial file.
            QVERIFY(p->falsos().sistema.archivos.isEmpty());
        }
    }

    // A contact opens by its id; when it closes the list loads once more. The page's own action opens the replies.
    void abrirContacto()
    {
        abrir(listaContactos(Json::array({contactoLista(41)})), {{"cuenta", 7}, {"embebida", false}});
        p->control<Tocable>(QStringLiteral("contacto-41"))->tocar();
        QTRY_COMPARE(falsas->abiertas().size(), 1);
        QCOMPARE(falsas->abiertas().first().nombre, QStringLiteral("ContactoPagina"));
        QCOMPARE(json::entero(falsas->abiertas().first().args, "id"), 41);
        // Opening a contact leaves the list alone; the reload belongs to closing it.
        QCOMPARE(pedidas().size(), 1);
        falsas->abiertas().first().pagina->cerrar();
        QTRY_COMPARE(pedidas().size(), 2);
        // The count of two may be reached just before a third request, so it is compared again
        // once things are quiet.
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(pedidas().size(), 2);

        // The button is found by its tooltip, so a change to that text breaks this test even if
        // the action still works.
        QToolButton* respuestas = nullptr;
        for (QToolButton* b : p->pagina()->findChildren<QToolButton*>())
            if (b->toolTip() == QLatin1String("Respuestas y plantillas"))
                respuestas = b;
        QVERIFY(respuestas);
        respuestas->click();
        // The record still holds the closed contact page, so the replies page is the second entry.
        QTRY_COMPARE(falsas->abiertas().size(), 2);
        QCOMPARE(falsas->abiertas().last().nombre, QStringLiteral("RespuestasPagina"));
        // The replies page must get the account that the list was opened with, not the user's own.
        QCOMPARE(json::entero(falsas->abiertas().last().args, "cuenta"), 7);
    }

    // The searches of one list keep a bounded number of offline copies.
    void copiasDeBusquedasAcotadas()
    {
        abrir(listaContactos(Json::array()));
        // Four above the limit, plus the copy from opening the list, so older copies must have
        // been dropped by the end.
        const int n = Dispositivo::kMaxCopiasPorRuta + 4;
        for (int i = 0; i < n; ++i) {
            buscar(QStringLiteral("b%1").arg(i));
            // Opening made the first request, so search number i brings the total to i + 2.
            // Waiting in each round stops a later search from overtaking this one.
            QTRY_COMPARE(pedidas().size(), i + 2);
        }
        QVERIFY(p->entorno().esperarCalma());
        // The pattern also matches the copy of the list without a search, so the limit covers both
        // kinds together.
        QTRY_COMPARE(QDir(p->entorno().carpeta.app() + QStringLiteral("/visto")).entryList({QStringLiteral("_contactos-*")}, QDir::Files).size(),
                     Dispositivo::kMaxCopiasPorRuta);
        // The newest copy must be among those kept. Its name comes from the request:
        // "/contactos?estado=abiertos&buscar=b5" becomes "_contactos-estado_abiertos_buscar_b5".
        QVERIFY(p->entorno().carpeta.existe(QStringLiteral("app/visto/_contactos-estado_abiertos_buscar_b%1.json").arg(n - 1)));
    }
};

// The test class lives in a source file, so the moc code included below supplies its meta-object,
// through which QtTest finds the slots to run.
QTEST_MAIN(PruebaContactos)
#include "prueba_contactos.moc"
