/*
 * Exercises the search page both through its text field, where a timer delays the request, and by
 * calling its search directly, where no typing is involved. Answers are set on the fake server
 * before each search, and the tests then poll the page's results, its busy state and the requests
 * received. A fresh page is opened for each test on the branch "dev", which is why that branch
 * appears in the expected queries.
 */
#include <QtTest>

#include <QLineEdit>
#include <QListView>
#include <QTimer>

#include "api.h"
#include "pantalla_codigo.h"
#include "pantallas/codigo/archivo.h"
#include "pantallas/codigo/buscar.h"

namespace {

// Registered without a query it answers any search; tests that need different answers per text
// append the full query.
const QString kBuscarArchivo = QStringLiteral("/proyectos/31/codigo/5/buscar");

// Builds a successful answer from paths alone, taking the name from the last segment:
// "app/index.php" gives "index.php", and "a.css" stays whole. An empty list is still a success,
// with nothing found.
Json resultadosArchivo(std::initializer_list<const char*> rutas)
{
    Json l = Json::array();
    for (const char* r : rutas)
        l.push_back(Json{{"nombre", QString::fromUtf8(r).section(u'/', -1).toStdString()}, {"ruta", r}});
    return Json{{"ok", true}, {"resultados", l}};
}

} // namespace

// Finding a file by name: the pause after typing, only the latest answer shown, nothing for blanks.
class PruebaBuscarArchivo : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;
    // Points to the page opened by init and is not owned here, so it must not be used once the
    // page has been closed.
    BuscarArchivoPagina* b = nullptr;

    QLineEdit* campo() const { return p->control<QLineEdit>(QStringLiteral("campo")); }
    // Reads the paths from the page's own results, not from the list widget.
    QStringList mostradas() const
    {
        QStringList r;
        for (const Json& e : b->resultados())
            r << json::texto(e, "ruta");
        return r;
    }

private Q_SLOTS:
    void init()
    {
        p = std::make_unique<PantallaPrueba>();
        Json a{{"proyectoId", 31}, {"recurso", Json{{"id", 5}, {"tipo", "carpeta"}}}, {"puedeGestionar", true}, {"rama", "dev"}};
        b = qobject_cast<BuscarArchivoPagina*>(p->abrir(QStringLiteral("BuscarArchivoPagina"), a, PantallaPrueba::equipo()));
        QVERIFY(b);
        QTRY_VERIFY(campo());
    }
    void cleanup()
    {
        QVERIFY(p->soltar());
        QVERIFY(p->sueltos().isEmpty());
        p.reset();
    }

    // Each keystroke starts the pause again; only the text standing when it ends is sent, trimmed.
    void pausaAlEscribir()
    {
        p->servidor().responderApi("GET", kBuscarArchivo, Guion::json(resultadosArchivo({"app/index.php"})));
        QTest::keyClicks(campo(), QStringLiteral("ind"));
        QVERIFY(b->temporizador()->isActive());
        QCOMPARE(b->temporizador()->interval(), 300);
        // Typed while the first pause is still running, so "ind" must never be sent; the trailing
        // space is there to be trimmed, giving q=index.
        QTest::keyClicks(campo(), QStringLiteral("ex "));
        QVERIFY(p->servidor().recibidas().isEmpty());
        QTRY_COMPARE(mostradas(), QStringList{QStringLiteral("app/index.php")});
        // Lets a late second request arrive before counting, otherwise the count of one could pass
        // too early.
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(p->servidor().recibidas().size(), 1);
        QCOMPARE(p->servidor().recibidas().first().rutaApi(), kBuscarArchivo + QStringLiteral("?q=index&rama=dev"));
        QVERIFY(!p->control(QStringLiteral("nada")));
    }

    // Enter searches at once; clearing the field empties the list and sends nothing.
    void enterYVaciar()
    {
        p->servidor().responderApi("GET", kBuscarArchivo, Guion::json(resultadosArchivo({"a.css"})));
        campo()->setText(QStringLiteral("a"));
        QTest::keyClick(campo(), Qt::Key_Return);
        QVERIFY(!b->temporizador()->isActive());
        QTRY_COMPARE(mostradas().size(), 1);
        campo()->setText(QStringLiteral("   "));
        // Waits until no pause is pending, so that a search for the blank text would already have
        // been sent when the requests are counted; the one expected is the search for "a".
        QTRY_VERIFY(!b->temporizador()->isActive());
        QTRY_VERIFY(mostradas().isEmpty());
        QCOMPARE(p->servidor().recibidas().size(), 1);
        QVERIFY(!p->control(QStringLiteral("nada")));
    }

    // Two searches answered in reverse order: the older answer is dropped, and the busy line waits
    // for the latest.
    void respuestaViejaDescartada()
    {
        // The answer to "vie" is held back until released, while "nue" is answered at once with no
        // results. That fixes the order: the newer answer lands first.
        p->servidor().responderApi("GET", kBuscarArchivo + QStringLiteral("?q=vie&rama=dev"),
                                   Guion::json(resultadosArchivo({"viejo.php"})).retenida());
        p->servidor().responderApi("GET", kBuscarArchivo + QStringLiteral("?q=nue&rama=dev"), Guion::json(resultadosArchivo({})));
        lanzar(b->buscar(QStringLiteral("vie")));
        QTRY_COMPARE(p->servidor().retenidas(), 1);
        lanzar(b->buscar(QStringLiteral("nue")));
        // The page must stop being busy although the first search is still unanswered.
        QTRY_VERIFY(!b->ocupado());
        QTRY_VERIFY(p->control(QStringLiteral("nada")));
        // Releases the one held answer. Were it accepted, "viejo.php" would show up in the
        // results, so the checks wait until things are calm.
        QCOMPARE(p->servidor().soltar(), 1);
        QVERIFY(p->entorno().esperarCalma());
        QVERIFY(mostradas().isEmpty());
        QVERIFY(p->control(QStringLiteral("nada")));
    }

    // A failure is told; the results shown stay.
    void fallo()
    {
        p->servidor().responderApi("GET", kBuscarArchivo + QStringLiteral("?q=a&rama=dev"), Guion::json(resultadosArchivo({"a.txt"})));
        p->servidor().responderApi("GET", kBuscarArchivo + QStringLiteral("?q=b&rama=dev"),
                                   Guion::json(Json{{"ok", false}, {"error", "No se puede buscar ahora."}}, 503));
        lanzar(b->buscar(QStringLiteral("a")));
        QTRY_COMPARE(mostradas().size(), 1);
        // The 503 answer comes after "a.txt" is already listed, so the final count of one shows
        // that the failure did not clear it.
        lanzar(b->buscar(QStringLiteral("b")));
        QTRY_COMPARE(p->aviso(), QStringLiteral("No se puede buscar ahora."));
        QTRY_VERIFY(!b->ocupado());
        QCOMPARE(mostradas().size(), 1);
    }

    // A result opens the file page on the same branch.
    void abrirResultado()
    {
        p->servidor().responderApi("GET", kBuscarArchivo, Guion::json(resultadosArchivo({"app/index.php"})));
        lanzar(b->buscar(QStringLiteral("index")));
        QTRY_COMPARE(mostradas().size(), 1);
        lanzar(b->abrir(0));
        QTRY_VERIFY(qobject_cast<ArchivoPagina*>(p->arriba()));
        // Only the request matters here: the path goes out encoded, with its slash as %2F, and
        // keeps the branch the search was made on.
        QTRY_VERIFY(!p->servidor().recibidasDe("GET", QStringLiteral("/proyectos/31/codigo/5/archivo?ruta=app%2Findex.php&rama=dev")).isEmpty());
    }

    // Closing the page with the pause running or a search out: nothing fires, nothing escapes.
    void cerradaConPausaYBusqueda()
    {
        // This answer never comes, so the first search is still out when the page closes.
        p->servidor().responderApi("GET", kBuscarArchivo, Guion::colgado());
        lanzar(b->buscar(QStringLiteral("a")));
        QTRY_COMPARE(p->servidor().recibidas().size(), 1);
        QTest::keyClicks(campo(), QStringLiteral("x"));
        // A guarded pointer, because closing may destroy the timer along with the page; it then
        // reads as null, and the check below accepts either a destroyed timer or a stopped one.
        QPointer<QTimer> pausa = b->temporizador();
        QVERIFY(pausa->isActive());
        QVERIFY(p->cerrar());
        QVERIFY(!pausa || !pausa->isActive());
        QCOMPARE(p->servidor().recibidas().size(), 1);
    }
};

QTEST_MAIN(PruebaBuscarArchivo)
#include "prueba_buscar_archivo.moc"
