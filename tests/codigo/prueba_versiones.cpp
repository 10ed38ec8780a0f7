/*
 * Opens a file page, brings up its list of earlier versions, and follows a version through
 * viewing, comparing and recovering. abrirActual loads the current file, abrirLista opens the
 * sheet over it, and tapping a row puts a version page on top, which version() returns. Init
 * serves the same current file to every test; a test that needs the file changed registers a new
 * reply on the same path. List and version replies have to be registered before the step that asks
 * for them.
 */
#include <QtTest>

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

#include "api.h"
#include "pantalla_codigo.h"
#include "pantallas/codigo/archivo.h"
#include "widgets/codigo.h"
#include "tema_prueba.h"
#include "widgets/hoja.h"
#include "widgets/marco.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace {

// The query is part of the key: adding "&ref=abc" to this path addresses a version, with its own
// reply and its own count, apart from the reads of the current file.
const QString kActualVersiones = QStringLiteral("/proyectos/31/codigo/5/archivo?ruta=app%2Findex.php");
const QString kListaVersiones = QStringLiteral("/proyectos/31/codigo/5/versiones?ruta=app%2Findex.php");
const QString kGuardarVersiones = QStringLiteral("/proyectos/31/codigo/5/guardar");

// The hash identifies the content that was read and is sent back when saving, so the tests give
// each reply a different one to tell which read was used.
Json archivoVersiones(const char* contenido, const char* hash, bool editable = true)
{
    Json r = Json::object();
    r["ok"] = true;
    r["tipo"] = "texto";
    r["contenido"] = contenido;
    r["editable"] = editable;
    r["hash"] = hash;
    return r;
}

// Two kinds of entry: the first has a `ref` and an `etiqueta`, the second only an `id`. Their
// positions give the row names "version-0" and "version-1" used below.
Json listaVersiones()
{
    Json porRef = Json::object();
    porRef["titulo"] = "Ayer, 18:02";
    porRef["detalle"] = "Ana";
    porRef["etiqueta"] = "v2";
    porRef["ref"] = "abc";
    Json porId = Json::object();
    porId["titulo"] = "Lunes";
    porId["id"] = 88;
    Json r = Json::object();
    r["ok"] = true;
    r["versiones"] = Json::array({porRef, porId});
    return r;
}

} // namespace

// A file's earlier versions: the list, the version page, comparing and recovering.
class PruebaVersiones : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;
    std::unique_ptr<pruebas_codigo::RelojRapido> reloj;

    // Returns only after the file's record has arrived, since the steps that follow work on loaded
    // content. The wait sits in a void lambda because QTRY_VERIFY returns without a value; a
    // failed wait is recorded but does not stop this helper.
    ArchivoPagina* abrirActual(bool repo = false)
    {
        p->abrir(QStringLiteral("ArchivoPagina"), pruebas_codigo::argsArchivoPrueba(repo), PantallaPrueba::equipo());
        auto* pagina = qobject_cast<ArchivoPagina*>(p->arriba());
        [&] { QTRY_VERIFY(pagina->datosArchivo()); }();
        return pagina;
    }
    // Needs the list reply registered beforehand. The operation is started without waiting for its
    // end, so the sheet appears later and is looked up by name until it does; the result is null
    // if it never comes.
    Hoja* abrirLista(ArchivoPagina* a)
    {
        lanzar(a->operar(QStringLiteral("versiones")));
        Hoja* h = nullptr;
        [&] { QTRY_VERIFY((h = qobject_cast<Hoja*>(p->dialogo(QStringLiteral("hoja-versiones"))))); }();
        return h;
    }
    // The top page as a file page, or null when the top one is of another type. Until the version
    // opens this is still the current file's page, which is why the tests also compare it with the
    // page opened first.
    ArchivoPagina* version() const { return qobject_cast<ArchivoPagina*>(p->arriba()); }

private Q_SLOTS:
    void init()
    {
        p = pruebas_codigo::conAnfitrion();
        reloj = std::make_unique<pruebas_codigo::RelojRapido>();
        p->servidor().responderApi("GET", kActualVersiones, Guion::json(archivoVersiones("uno\ndos\n", "h1")));
    }
    // The host is released before the clock, so pages still closing run with the same clock they
    // were opened under.
    void cleanup()
    {
        QVERIFY(pruebas_codigo::soltarAnfitrion(p));
        reloj.reset();
    }

    void listaVacia_data()
    {
        QTest::addColumn<bool>("repo");
        QTest::addColumn<QString>("texto");
        QTest::newRow("carpeta") << false
                                 << QStringLiteral("Todavía no se ha cambiado desde el panel: aquí saldrán las versiones anteriores.");
        QTest::newRow("repositorio") << true << QStringLiteral("Este archivo no tiene cambios en esta rama.");
    }
    // Both rows get the same empty reply; only the kind of piece, folder or repository, changes
    // the wording.
    void listaVacia()
    {
        QFETCH(bool, repo);
        QFETCH(QString, texto);
        p->servidor().responderApi("GET", kListaVersiones, Guion::json(Json{{"ok", true}, {"versiones", Json::array()}}));
        Hoja* h = abrirLista(abrirActual(repo));
        QCOMPARE(p->control<QLabel>(QStringLiteral("sin-versiones"), h)->text(), texto);
        h->reject();
    }

    // Each version is a list row read from the left: its icon, its title in regular type and under it
    // the muted detail (none when it has none).
    void filasDeLaLista()
    {
        const TemaPrueba tema;
        p->servidor().responderApi("GET", kListaVersiones, Guion::json(listaVersiones()));
        Hoja* h = abrirLista(abrirActual());
        // An empty `detalle` stands for a version without one, whose row must have no second label
        // at all, not an empty one.
        const struct {
            const char* fila;
            QString titulo;
            QString detalle;
        } casos[] = {{"version-0", QStringLiteral("Ayer, 18:02"), QStringLiteral("Ana")}, {"version-1", QStringLiteral("Lunes"), QString()}};
        for (const auto& caso : casos) {
            auto* fila = p->control<Tocable>(QString::fromLatin1(caso.fila), h);
            QVERIFY2(fila, caso.fila);
            // Positions and widths mean nothing before the row has been laid out, and the checks
            // below measure both.
            QTRY_VERIFY(fila->isVisible() && fila->width() > 0);
            auto* titulo = fila->findChild<QLabel*>(QStringLiteral("titulo"));
            QVERIFY2(titulo, caso.fila);
            QCOMPARE(titulo->text(), caso.titulo);
            // QFontInfo describes the font really in use, not the one asked for, so the weight and
            // the pixel sizes compared here are those on screen.
            QVERIFY2(QFontInfo(titulo->font()).weight() < QFont::DemiBold, caso.fila);
            // Beside the icon at the left, not centred in the row.
            QVERIFY2(titulo->mapTo(fila, QPoint()).x() < fila->width() / 4, caso.fila);
            auto* detalle = fila->findChild<QLabel*>(QStringLiteral("subtitulo"));
            if (caso.detalle.isEmpty()) {
                QVERIFY2(!detalle, caso.fila);
                continue;
            }
            QVERIFY2(detalle, caso.fila);
            QCOMPARE(detalle->text(), caso.detalle);
            // Both positions are mapped to the row, because pos() would be relative to each
            // label's own parent and the two could not be compared.
            QVERIFY(detalle->mapTo(fila, QPoint()).y() > titulo->mapTo(fila, QPoint()).y());
            QVERIFY(QFontInfo(detalle->font()).pixelSize() < QFontInfo(titulo->font()).pixelSize());
            // Read through each label's foreground role, so the muted colour counts whichever
            // palette role it was set with.
            QVERIFY(detalle->palette().color(detalle->foregroundRole()) != titulo->palette().color(titulo->foregroundRole()));
        }
        h->reject();
    }

    // In the narrowest window at the largest text size the heading keeps the whole file name (it takes
    // a second line), and the sheet scrolls as a whole, heading and rows together.
    void cabeceraEntera()
    {
        const TemaPrueba tema;
        aplicarTema(*qApp, temaKorvela(false), 1.45);
        p->marco()->resize(420, 700);
        p->servidor().responderApi("GET", kListaVersiones, Guion::json(listaVersiones()));
        Hoja* h = abrirLista(abrirActual());
        auto* cabeza = p->control<QLabel>(QStringLiteral("titulo-versiones"), h);
        QVERIFY(cabeza);
        QTRY_VERIFY(cabeza->isVisible() && cabeza->width() > 0);
        QCOMPARE(cabeza->text(), QStringLiteral("Versiones anteriores de index.php"));
        // text() returns the string that was set, however little of it fits. So the shown text is
        // compared as well, and below, the height must reach heightForWidth for the current width,
        // which a clipped second line would not.
        QCOMPARE(textoMostrado(cabeza), cabeza->text());
        QTRY_VERIFY(cabeza->height() >= cabeza->heightForWidth(cabeza->width()));
        // A second scroll area would let the rows move apart from the heading.
        QCOMPARE(h->findChildren<QScrollArea*>().size(), 1);
        h->reject();
    }

    // A version with `ref` loads its own record, read-only, with the blue strip and only its actions.
    void versionPorRef()
    {
        p->servidor().responderApi("GET", kListaVersiones, Guion::json(listaVersiones()));
        p->servidor().responderApi("GET", kActualVersiones + QStringLiteral("&ref=abc"),
                                   Guion::json(archivoVersiones("uno\n", "hv")));
        Hoja* h = abrirLista(abrirActual());
        p->control<Tocable>(QStringLiteral("version-0"), h)->tocar();
        // All three conditions are needed: the current file's page already has its data, so
        // without the last one the wait would end before the version opened.
        QTRY_VERIFY(version() && version()->datosArchivo() && version() != p->pagina());
        // The subtitle is the version's `etiqueta`. The other entry has none and shows its title,
        // "Lunes", as versionPorCambio checks.
        QCOMPARE(p->control<QLabel>(QStringLiteral("subtitulo"))->text(), QStringLiteral("v2"));
        QVERIFY(p->control(QStringLiteral("aviso-version")));
        QVERIFY(p->control(QStringLiteral("recuperar")));
        // The version's record was served with `editable` true, so the missing edit button comes
        // from the page being a version, not from the server's flag.
        QVERIFY(!p->control(QStringLiteral("edit")));
        QVERIFY(!p->control(QStringLiteral("auto_awesome")));
        auto* menu = p->control<QToolButton>(QStringLiteral("more_vert"))->menu();
        // Emitted by hand so that whatever fills the menu on opening runs without showing a popup;
        // the actions are read only after that.
        emit menu->aboutToShow();
        QStringList valores;
        for (QAction* a : menu->actions())
            valores << a->objectName();
        QCOMPARE(valores, (QStringList{QStringLiteral("copiar"), QStringLiteral("comparar")}));
    }

    // In the narrowest window at the largest text size the title gives way and "Recuperar" stays whole.
    void recuperarEntero()
    {
        const TemaPrueba tema;
        aplicarTema(*qApp, temaKorvela(true), 1.45);
        p->marco()->resize(420, 700);
        p->servidor().responderApi("GET", kListaVersiones, Guion::json(listaVersiones()));
        p->servidor().responderApi("GET", kActualVersiones + QStringLiteral("&ref=abc"),
                                   Guion::json(archivoVersiones("uno\n", "hv")));
        Hoja* h = abrirLista(abrirActual());
        p->control<Tocable>(QStringLiteral("version-0"), h)->tocar();
        QTRY_VERIFY(version() && version()->datosArchivo() && version() != p->pagina());
        auto* recuperar = p->control<QPushButton>(QStringLiteral("recuperar"));
        QVERIFY(recuperar);
        QTRY_VERIFY(recuperar->isVisible());
        // Below its size hint the button would have to cut its text. The message gives both
        // widths, which the bare condition would not.
        QTRY_VERIFY2(recuperar->width() >= recuperar->sizeHint().width(),
                     qPrintable(QStringLiteral("%1 de %2").arg(recuperar->width()).arg(recuperar->sizeHint().width())));
    }

    // A version without `ref` is fetched from the change's "before" and shown not editable.
    void versionPorCambio()
    {
        // Row 1 has `id` 88 and no `ref`, so its text comes from the "antes" address of change 88
        // and not from the file's path with a `ref`.
        p->servidor().responderApi("GET", kListaVersiones, Guion::json(listaVersiones()));
        p->servidor().responderApi("GET", QStringLiteral("/proyectos/31/codigo/cambios/88/antes"),
                                   Guion::json(Json{{"ok", true}, {"contenido", "cero\n"}}));
        Hoja* h = abrirLista(abrirActual());
        p->control<Tocable>(QStringLiteral("version-1"), h)->tocar();
        QTRY_VERIFY(version() && version() != p->pagina() && version()->datosArchivo());
        QCOMPARE(version()->contenidoCargado(), QStringLiteral("cero\n"));
        QVERIFY(!json::verdad(*version()->datosArchivo(), "editable"));
        // The reply brings nothing but the content, so the language has to come from the path,
        // app/index.php.
        QCOMPARE(version()->visor()->lenguaje(), QStringLiteral("php"));
        QCOMPARE(p->control<QLabel>(QStringLiteral("subtitulo"))->text(), QStringLiteral("Lunes"));
    }

    // Recovering fetches the current file, reviews, and saves with the hash of that fetch; the page
    // closes with true and the one that opened it reloads.
    void recuperarConElHashRecienLeido()
    {
        p->servidor().responderApi("GET", kListaVersiones, Guion::json(listaVersiones()));
        p->servidor().responderApi("GET", kActualVersiones + QStringLiteral("&ref=abc"),
                                   Guion::json(archivoVersiones("uno\n", "hv")));
        // The save is answered with an applied change and a new hash, h8. Every hash in this test
        // differs (h1 opened, hv version, h7 read now), so the body sent shows which one was used.
        Json aplicado = pruebas_codigo::cambioPrueba(90, "aplicado");
        aplicado["hash"] = "h8";
        p->servidor().responderApi("POST", kGuardarVersiones, Guion::json(pruebas_codigo::conCambio(aplicado)));
        ArchivoPagina* actual = abrirActual();
        Hoja* h = abrirLista(actual);
        p->control<Tocable>(QStringLiteral("version-0"), h)->tocar();
        QTRY_VERIFY(version() != actual && version()->datosArchivo());
        // Someone changed the file meanwhile: the save carries the hash read now.
        p->servidor().responderApi("GET", kActualVersiones, Guion::json(archivoVersiones("uno\ndos\ntres\n", "h7")));
        // Counted just before the click, so that the reads made while opening do not matter and
        // only the increase is checked.
        const int lecturas = int(p->servidor().recibidasDe("GET", kActualVersiones).size());
        p->control<QPushButton>(QStringLiteral("recuperar"))->click();
        QTRY_COMPARE(p->arriba()->objectName(), QStringLiteral("DiferenciasPagina"));
        QCOMPARE(p->arriba()->titulo(), QStringLiteral("Recuperar v2"));
        p->control<QPushButton>(QStringLiteral("seguir"))->click();
        // The opener is on top again only after the version page has closed, which follows the
        // save, so the POST is there for first().
        QTRY_COMPARE(p->arriba(), actual);
        // The text is the version's, "uno\n", but the hash is h7 from the read made on clicking,
        // not h1 from opening nor hv from the version.
        QCOMPARE(p->servidor().recibidasDe("POST", kGuardarVersiones).first().cuerpo,
                 QByteArray(R"({"ruta":"app/index.php","contenido":"uno\n","hash":"h7"})"));
        // Two more reads: the one that gets the hash on clicking "recuperar", and the opener's
        // reload after the save.
        QTRY_COMPARE(int(p->servidor().recibidasDe("GET", kActualVersiones).size()), lecturas + 2);
        // The scripted server does not apply the save, so the text expected is the one served
        // last, with "tres". Seeing it here proves that the page read the file again.
        QTRY_COMPARE(actual->contenidoCargado(), QStringLiteral("uno\ndos\ntres\n"));
    }

    // Equal texts cannot be recovered; a file the server keeps fixed says why.
    void recuperarSinSentido()
    {
        p->servidor().responderApi("GET", kListaVersiones, Guion::json(listaVersiones()));
        p->servidor().responderApi("GET", kActualVersiones + QStringLiteral("&ref=abc"),
                                   Guion::json(archivoVersiones("uno\ndos\n", "hv")));
        Hoja* h = abrirLista(abrirActual());
        p->control<Tocable>(QStringLiteral("version-0"), h)->tocar();
        QTRY_VERIFY(version() != p->pagina() && version()->datosArchivo());
        p->control<QPushButton>(QStringLiteral("recuperar"))->click();
        QTRY_COMPARE(p->arriba()->objectName(), QStringLiteral("DiferenciasPagina"));
        // The version and the current file both hold "uno\ndos\n", so there is nothing to save and
        // the button that goes on is disabled.
        QVERIFY(!p->control<QPushButton>(QStringLiteral("seguir"))->isEnabled());
        // Goes back to the version page, still open underneath, so the second attempt starts from
        // there.
        p->control<QPushButton>(QStringLiteral("volver"))->click();
        QTRY_COMPARE(p->arriba()->objectName(), QStringLiteral("ArchivoPagina"));

        // The current file now holds "uno\n" while the version holds "uno\ndos\n". As the texts
        // differ, the refusal can only come from `editable` being false, and the notice must
        // repeat the server's `motivo`.
        Json fijo = archivoVersiones("uno\n", "h1", false);
        fijo["motivo"] = "Es un archivo del sistema.";
        p->servidor().responderApi("GET", kActualVersiones, Guion::json(fijo));
        p->control<QPushButton>(QStringLiteral("recuperar"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Es un archivo del sistema."));
        // Covers both attempts: neither the equal texts nor the fixed file may lead to a save.
        QVERIFY(p->servidor().recibidasDe("POST", kGuardarVersiones).isEmpty());
    }
};

QTEST_MAIN(PruebaVersiones)
#include "prueba_versiones.moc"
