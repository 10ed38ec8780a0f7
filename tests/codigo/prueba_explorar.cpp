/*
 * Drives the explorer page against a scripted server and checks both what the widgets show and
 * which requests leave. init() scripts one listing of four rows for every test, and the tests pick
 * rows by their position in it, so its order is part of the contract. A test that needs another
 * answer registers it before opening the page, then waits for cargado() before touching anything.
 * Sheets and dialogs are found by object name and driven by clicking their buttons. Where a test
 * proves that something does not happen, it first waits for the environment to be calm.
 */
#include <QtTest>

#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QToolButton>

#include "api.h"
#include "pantalla_codigo.h"
#include "pantallas/codigo/archivo.h"
#include "pantallas/codigo/explorar.h"
#include "pantallas/codigo/filas_codigo.h"
#include "widgets/cargador.h"
#include "widgets/texto.h"

using pruebas_codigo::cambioPrueba;
using pruebas_codigo::conCambio;
using pruebas_codigo::kOperacion;

namespace {

// The answer registered under this path also serves requests that carry ?ruta= or ?rama=. Tests
// that must tell one folder or branch from another append the query when they count requests.
const QString kArbolExplorar = QStringLiteral("/proyectos/31/codigo/5/arbol");

// The flags add their key when set and leave it out otherwise, so a plain piece has no "laravel"
// or "git" at all, rather than a false one.
Json piezaExplorar(const char* tipo, bool laravel = false, bool git = false)
{
    Json r = Json::object();
    r["id"] = 5;
    r["nombre"] = "web-espiga";
    r["tipo"] = tipo;
    if (laravel)
        r["laravel"] = true;
    if (git)
        r["git"] = Json{{"resumen", "Al día"}};
    return r;
}

// Size and weight are left out of the entry unless given, which is how the rows with an empty
// subtitle come about.
Json entradaExplorar(const char* tipo, const char* nombre, const char* ruta, std::optional<double> tamano = std::nullopt,
                     bool pesado = false)
{
    Json e{{"tipo", tipo}, {"nombre", nombre}, {"ruta", ruta}};
    if (tamano)
        e["tamano"] = *tamano;
    if (pesado)
        e["pesado"] = true;
    return e;
}

// Row numbers are used across the tests: 0 is a plain folder, 1 a heavy folder, 2 a file and 3 a
// submodule. The file's 1536 bytes are 1.5 × 1024, which the row shows as "1,5 KB". Inserting or
// moving an entry changes what tocar(), menuEntrada() and the mouse tests hit.
Json listadoExplorar(bool recortado = false)
{
    return Json{{"ok", true},
                {"entradas", Json::array({entradaExplorar("dir", "css", "app/css"), entradaExplorar("dir", "vendor", "app/vendor", {}, true),
                                          entradaExplorar("archivo", "index.php", "app/index.php", 1536.0),
                                          entradaExplorar("submodulo", "tema", "app/tema")})},
                {"recortado", recortado}};
}

// acciones() walks this list to check absent buttons as well as present ones. An action missing
// from here would get no check on its button in the title bar.
const QStringList kTodasAccionesExplorar{QStringLiteral("buscar-archivo"), QStringLiteral("buscar-texto"), QStringLiteral("papelera"),
                                         QStringLiteral("limpiar-caches"), QStringLiteral("git"), QStringLiteral("rama"),
                                         QStringLiteral("zip")};

} // namespace

// The explorer: who sees what, the rows, taps and menus, new entries, the branch and the ZIP.
class PruebaExplorar : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;
    // Cleared in cleanup() after the screen, so the pages are gone before the clock they ran with.
    std::unique_ptr<pruebas_codigo::RelojRapido> reloj;

    ExplorarPagina* abrir(const Json& recurso, bool gestiona, const QString& ruta = {}, std::optional<const char*> rama = {})
    {
        // "ruta" is sent even when empty, which means the root. "rama" is added when given, so
        // that leaving it out opens the page with no branch chosen.
        Json a{{"proyectoId", 31}, {"recurso", recurso}, {"puedeGestionar", gestiona}, {"ruta", json::s(ruta)}};
        if (rama)
            a["rama"] = *rama;
        // The cast gives null if the page that opened is of another class; cargado() takes a null,
        // so such a test ends in its first QTRY_VERIFY.
        auto* pagina = qobject_cast<ExplorarPagina*>(p->abrir(QStringLiteral("ExplorarPagina"), a, PantallaPrueba::equipo()));
        return pagina;
    }
    // Asks for data as well as for the end of the loading, so a load that ended with nothing to
    // show does not count. The null checks come first because it is polled while the page may
    // still be setting itself up.
    bool cargado(ExplorarPagina* e) { return e && e->cargador() && !e->cargador()->cargando() && e->cargador()->hayDatos(); }

    // Waits for the sheet and taps one of its options.
    void elegir(const QString& hoja, const QString& valor)
    {
        // The dialog is assigned inside the polled condition: QTRY_VERIFY evaluates it again until
        // the sheet exists, and d then points at it.
        QDialog* d = nullptr;
        QTRY_VERIFY((d = p->dialogo(hoja)));
        // An option's button is named "opcion-" plus its value, so "crear" is looked up as
        // "opcion-crear". The search is limited to the sheet just found.
        auto* b = p->control<QPushButton>(QStringLiteral("opcion-") + valor, d);
        QVERIFY(b);
        b->click();
    }

private Q_SLOTS:
    void init()
    {
        // The host page is registered before the screen is built.
        pruebas_codigo::registrarAnfitrion();
        p = std::make_unique<PantallaPrueba>();
        reloj = std::make_unique<pruebas_codigo::RelojRapido>();
        // The default listing. Registering the same path again in a test takes its place, as
        // listado() and carpetaVacia() do before they open the page.
        p->servidor().responderApi("GET", kArbolExplorar, Guion::json(listadoExplorar()));
    }
    void cleanup()
    {
        // Both checks need the screen, so they come before p is reset. The page pointers held by a
        // test are of no use after this.
        QVERIFY(p->soltar());
        QVERIFY(p->sueltos().isEmpty());
        p.reset();
        reloj.reset();
    }

    // The title bar's actions, the read-only strip, "Nuevo" and the long-press hint, by who looks
    // and where.
    void acciones_data()
    {
        QTest::addColumn<Json>("recurso");
        QTest::addColumn<bool>("gestiona");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QStringList>("acciones");
        QTest::addColumn<bool>("menu"); // read-write: "Nuevo", the hint, the entry menu
        // The two searches are in every row; the rows differ in what is added to them.
        const QString busca = QStringLiteral("buscar-archivo,buscar-texto");
        // The Laravel and git flags are set here on purpose: they bring a client no extra action,
        // just the ZIP that the root offers.
        QTest::newRow("cliente, raíz") << piezaExplorar("carpeta", true, true) << false << QString()
                                       << (busca + QStringLiteral(",zip")).split(u',') << false;
        QTest::newRow("cliente, subcarpeta") << piezaExplorar("carpeta") << false << QStringLiteral("app") << busca.split(u',') << false;
        QTest::newRow("cliente, repositorio") << piezaExplorar("repo") << false << QString() << (busca + QStringLiteral(",zip")).split(u',') << false;
        // The team may choose a branch of a repository, but "menu" stays false: its entries cannot
        // be changed from here, whoever looks.
        QTest::newRow("equipo, repositorio, raíz") << piezaExplorar("repo") << true << QString()
                                                   << (busca + QStringLiteral(",rama,zip")).split(u',') << false;
        QTest::newRow("equipo, repositorio, subcarpeta") << piezaExplorar("repo") << true << QStringLiteral("src") << busca.split(u',') << false;
        // Without git a Laravel folder offers "limpiar-caches" in the title bar. With git, in the
        // next row, the git action stands in its place and the cache action is not shown.
        QTest::newRow("equipo, carpeta laravel") << piezaExplorar("carpeta", true) << true << QString()
                                                 << (busca + QStringLiteral(",papelera,limpiar-caches,zip")).split(u',') << true;
        QTest::newRow("equipo, carpeta laravel con git") << piezaExplorar("carpeta", true, true) << true << QString()
                                                         << (busca + QStringLiteral(",papelera,git,zip")).split(u',') << true;
        // Below the root everything but the searches goes, even with both flags set, yet new
        // entries and the entry menu remain.
        QTest::newRow("equipo, carpeta, subcarpeta") << piezaExplorar("carpeta", true, true) << true << QStringLiteral("app")
                                                     << busca.split(u',') << true;
    }
    void acciones()
    {
        QFETCH(Json, recurso);
        QFETCH(bool, gestiona);
        QFETCH(QString, ruta);
        QFETCH(QStringList, acciones);
        QFETCH(bool, menu);
        // The rule is checked first by itself, its last argument telling whether this is the root,
        // and then through the page, so a failure shows whether the list or the drawing of it is
        // wrong.
        QCOMPARE(codigo::accionesExplorar(recurso, gestiona, ruta.isEmpty()), acciones);
        ExplorarPagina* e = abrir(recurso, gestiona, ruta);
        QTRY_VERIFY(cargado(e));
        // Compares presence with expectation in both directions: an extra button fails as much as
        // a missing one, and the message names the action.
        for (const QString& a : kTodasAccionesExplorar)
            QVERIFY2(bool(p->control<QToolButton>(a)) == acciones.contains(a), qPrintable(a));
        // The strip depends on who looks and not on the kind of piece. The team on a repository
        // therefore sees neither the strip nor "Nuevo".
        QCOMPARE(bool(p->control(QStringLiteral("solo-lectura"))), !gestiona);
        QCOMPARE(bool(p->control(QStringLiteral("nuevo"))), menu);
        QTRY_COMPARE(bool(p->control(QStringLiteral("pista"))), menu);
        // The context menu of a file row opens the entry menu only for the team on a server folder.
        QListView* v = e->vista();
        // The row's rectangle is used next, and it means something once the list is shown and laid
        // out.
        QTRY_VERIFY(v && v->isVisible());
        const QPoint en = v->visualRect(v->model()->index(2, 0)).center();
        // The event carries the point twice, in viewport and in screen coordinates. It goes to the
        // viewport because that is the widget of a scroll area that receives mouse input, and
        // visualRect() is in its coordinates.
        QContextMenuEvent clic(QContextMenuEvent::Mouse, en, v->viewport()->mapToGlobal(en));
        QCoreApplication::sendEvent(v->viewport(), &clic);
        if (menu) {
            QTRY_VERIFY(p->dialogo(QStringLiteral("menu-entrada")));
            // The header carries the entry's whole path, not just its name.
            QCOMPARE(p->control<QLabel>(QStringLiteral("cabecera"), p->dialogo(QStringLiteral("menu-entrada")))->text(),
                     QStringLiteral("app/index.php"));
            p->cerrarDialogos();
        } else {
            // Without this wait the next check would pass at once, before a late menu had a chance
            // to appear.
            QVERIFY(p->entorno().esperarCalma());
            QVERIFY(!p->dialogo(QStringLiteral("menu-entrada")));
        }
    }

    // The listing asks for its folder on its branch and shows each kind of entry.
    void listado()
    {
        // Same rows as the default, but marked as cut short, which is what brings up the
        // "recortado" notice below.
        p->servidor().responderApi("GET", kArbolExplorar, Guion::json(listadoExplorar(true)));
        ExplorarPagina* e = abrir(piezaExplorar("repo"), true, QStringLiteral("app/css"), "dev");
        QTRY_VERIFY(cargado(e));
        // The slash in the folder must travel as %2F, and the folder comes before the branch.
        QCOMPARE(p->servidor().recibidas().first().rutaApi(), QStringLiteral("/proyectos/31/codigo/5/arbol?ruta=app%2Fcss&rama=dev"));
        // The title is the last part of the path, while the subtitle joins branch and full path:
        // "dev" and "app/css" give "dev · app/css".
        QCOMPARE(e->titulo(), QStringLiteral("css"));
        QCOMPARE(p->control<QLabel>(QStringLiteral("subtitulo"))->text(), QStringLiteral("dev · app/css"));
        QAbstractItemModel* m = e->vista()->model();
        QCOMPARE(m->rowCount(), 4);
        QCOMPARE(m->index(0, 0).data(ModeloFilasCodigo::Color).value<QColor>(), QColor::fromRgb(0xE6B450));
        // A folder with neither size nor weight has an empty subtitle, as has the submodule in row
        // 3. Row 1, marked heavy, says it stays out of the ZIP, and row 2 shows its size with a
        // decimal comma.
        QCOMPARE(m->index(0, 0).data(ModeloFilasCodigo::Subtitulo).toString(), QString());
        QVERIFY(m->index(0, 0).data(ModeloFilasCodigo::Chevron).toBool());
        QCOMPARE(m->index(1, 0).data(ModeloFilasCodigo::Subtitulo).toString(), QStringLiteral("Dependencias (no van en el ZIP)"));
        QCOMPARE(m->index(2, 0).data(ModeloFilasCodigo::Subtitulo).toString(), QStringLiteral("1,5 KB"));
        QCOMPARE(m->index(3, 0).data(ModeloFilasCodigo::Subtitulo).toString(), QString());
        QTRY_VERIFY(p->control(QStringLiteral("recortado")));
        QVERIFY(!p->control(QStringLiteral("vacia")));
    }

    void carpetaVacia()
    {
        // An answer with neither "entradas" nor "recortado" counts as a loaded, empty, complete
        // folder and not as a failure. The hint still shows, since new entries can be made here.
        p->servidor().responderApi("GET", kArbolExplorar, Guion::json(Json{{"ok", true}}));
        ExplorarPagina* e = abrir(piezaExplorar("carpeta"), true);
        QTRY_VERIFY(cargado(e));
        QTRY_VERIFY(p->control(QStringLiteral("vacia")));
        QVERIFY(p->control(QStringLiteral("pista")));
        QVERIFY(!p->control(QStringLiteral("recortado")));
    }

    // A folder opens the explorer one level down on the same branch, a file the file page; a
    // submodule does nothing. Closing the subfolder reloads.
    void tocar()
    {
        ExplorarPagina* e = abrir(piezaExplorar("repo"), true, {}, "dev");
        QTRY_VERIFY(cargado(e));
        // Row 3 is the submodule. The calm comes before the comparison so that a page opening late
        // would be caught.
        lanzar(e->tocar(3));
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(p->arriba(), e);
        lanzar(e->tocar(0));
        ExplorarPagina* sub = nullptr;
        // The page below is of the same class, so the cast alone would succeed before the
        // subfolder has opened; comparing with e waits for the new one.
        QTRY_VERIFY((sub = qobject_cast<ExplorarPagina*>(p->arriba())) && sub != e);
        QCOMPARE(sub->rama(), std::optional<QString>(QStringLiteral("dev")));
        QTRY_VERIFY(cargado(sub));
        QCOMPARE(p->servidor().recibidas().last().rutaApi(), QStringLiteral("/proyectos/31/codigo/5/arbol?ruta=app%2Fcss&rama=dev"));
        // The parent is at the root, so its request has just the branch in its query, and the
        // subfolder's requests, which carry "ruta", are not counted. Taking the count first makes
        // the check hold however many loads came before.
        const int antes = p->servidor().recibidasDe("GET", kArbolExplorar + QStringLiteral("?rama=dev")).size();
        sub->alVolver();
        QTRY_COMPARE(p->servidor().recibidasDe("GET", kArbolExplorar + QStringLiteral("?rama=dev")).size(), antes + 1);
        // The parent is on top again after alVolver(), so this opens the file from the same page.
        // Row 2 is the file.
        lanzar(e->tocar(2));
        QTRY_VERIFY(qobject_cast<ArchivoPagina*>(p->arriba()));
    }

    // A new file: its name joined to the folder shown, created, then opened at once.
    void nuevoArchivo()
    {
        // The operation is answered with a change already applied, so the wait ends without
        // reading it again and no answer for that read is needed.
        p->servidor().responderApi("POST", kOperacion, Guion::json(conCambio(cambioPrueba(40, "aplicado"))));
        ExplorarPagina* e = abrir(piezaExplorar("carpeta"), true, QStringLiteral("app"));
        QTRY_VERIFY(cargado(e));
        p->control<QPushButton>(QStringLiteral("nuevo"))->click();
        elegir(QStringLiteral("hoja-nuevo"), QStringLiteral("crear"));
        QDialog* d = nullptr;
        QTRY_VERIFY((d = p->dialogo(QStringLiteral("pedir-texto"))));
        QCOMPARE(p->control<QLabel>(QStringLiteral("titulo"), d)->text(), QStringLiteral("Archivo nuevo"));
        QCOMPARE(p->control<QPushButton>(QStringLiteral("aceptar"), d)->text(), QStringLiteral("Crear"));
        // The typed name has spaces around it and a leading slash to show that they are dropped: "
        // /css/nuevo.css " inside "app" becomes "app/css/nuevo.css". An inner slash is allowed.
        p->control<QLineEdit>(QStringLiteral("campo"), d)->setText(QStringLiteral(" /css/nuevo.css "));
        p->control<QPushButton>(QStringLiteral("aceptar"), d)->click();
        QTRY_COMPARE(p->servidor().recibidasDe("POST", kOperacion).size(), 1);
        // The body is compared byte by byte, so the order of the keys and the presence of an empty
        // "contenido" both matter.
        QCOMPARE(p->servidor().recibidasDe("POST", kOperacion).first().cuerpo,
                 QByteArray(R"({"op":"crear","ruta":"app/css/nuevo.css","contenido":""})"));
        ArchivoPagina* a = nullptr;
        QTRY_VERIFY((a = qobject_cast<ArchivoPagina*>(p->arriba())));
        // Looks through the notices given so far instead of comparing the latest, so a later one
        // from the page that opened would not hide it.
        QVERIFY(p->avisos().contains(QStringLiteral("Creado.")));
        // One read from opening the page and one after the creation: the folder reloads although
        // the new file's page is now on top of it.
        QTRY_COMPARE(p->servidor().recibidasDe("GET", kArbolExplorar + QStringLiteral("?ruta=app")).size(), 2);
    }

    // A folder sends no content; a refused name sends nothing.
    void nuevaCarpeta_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QByteArray>("cuerpo"); // empty: refused
        QTest::newRow("carpeta") << QStringLiteral("img") << QByteArray(R"({"op":"carpeta","ruta":"img"})");
        QTest::newRow("con ..") << QStringLiteral("../fuera") << QByteArray();
        QTest::newRow("con *") << QStringLiteral("a*b") << QByteArray();
    }
    void nuevaCarpeta()
    {
        QFETCH(QString, nombre);
        QFETCH(QByteArray, cuerpo);
        // Scripted for the refused names too, so a request that should not go out would be
        // answered normally and fail on the count below.
        p->servidor().responderApi("POST", kOperacion, Guion::json(conCambio(cambioPrueba(40, "aplicado"))));
        ExplorarPagina* e = abrir(piezaExplorar("carpeta"), true);
        QTRY_VERIFY(cargado(e));
        // Calls the method that opens the sheet directly; nuevoArchivo() covers the way in through
        // the button.
        lanzar(e->nuevo());
        elegir(QStringLiteral("hoja-nuevo"), QStringLiteral("carpeta"));
        QDialog* d = nullptr;
        QTRY_VERIFY((d = p->dialogo(QStringLiteral("pedir-texto"))));
        QCOMPARE(p->control<QLabel>(QStringLiteral("titulo"), d)->text(), QStringLiteral("Carpeta nueva"));
        p->control<QLineEdit>(QStringLiteral("campo"), d)->setText(nombre);
        p->control<QPushButton>(QStringLiteral("aceptar"), d)->click();
        if (cuerpo.isEmpty()) {
            // The refusal is awaited before the requests are counted, so the name has already been
            // judged when the check finds no POST.
            QTRY_COMPARE(p->aviso(), QStringLiteral("Ese nombre no vale."));
            QVERIFY(p->servidor().recibidasDe("POST", kOperacion).isEmpty());
            return;
        }
        QTRY_COMPARE(p->servidor().recibidasDe("POST", kOperacion).size(), 1);
        QCOMPARE(p->servidor().recibidasDe("POST", kOperacion).first().cuerpo, cuerpo);
        QTRY_COMPARE(p->aviso(), QStringLiteral("Creado."));
        // A new folder is not entered, unlike a new file, which is opened. The wait gives a page
        // that should not open the time to do so.
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(p->arriba(), e);
    }

    // The entry menu deletes a folder with its own wording, and the listing reloads after it.
    void menuBorrarCarpeta()
    {
        p->servidor().responderApi("POST", kOperacion, Guion::json(conCambio(cambioPrueba(40, "aplicado"))));
        ExplorarPagina* e = abrir(piezaExplorar("carpeta"), true);
        QTRY_VERIFY(cargado(e));
        // Row 0 is the folder "app/css", the path expected in the body sent below.
        lanzar(e->menuEntrada(0));
        QDialog* h = nullptr;
        QTRY_VERIFY((h = p->dialogo(QStringLiteral("menu-entrada"))));
        // Duplicating is not offered for a folder.
        QVERIFY(!p->control<QPushButton>(QStringLiteral("opcion-duplicar"), h));
        QCOMPARE(p->control<QPushButton>(QStringLiteral("opcion-borrar"), h)->text(), QStringLiteral("Borrar la carpeta (si está vacía)"));
        p->control<QPushButton>(QStringLiteral("opcion-borrar"), h)->click();
        QDialog* c = nullptr;
        QTRY_VERIFY((c = p->dialogo(QStringLiteral("confirmar"))));
        p->control<QPushButton>(QStringLiteral("si"), c)->click();
        QTRY_COMPARE(p->servidor().recibidasDe("POST", kOperacion).size(), 1);
        QCOMPARE(p->servidor().recibidasDe("POST", kOperacion).first().cuerpo, QByteArray(R"({"op":"borrar","ruta":"app/css"})"));
        // The first load plus the one that follows the deletion.
        QTRY_COMPARE(p->servidor().recibidasDe("GET", kArbolExplorar).size(), 2);
    }

    // Press and hold opens the entry menu; the release that ends it opens nothing.
    void pulsacionLarga()
    {
        ExplorarPagina* e = abrir(piezaExplorar("carpeta"), true);
        QTRY_VERIFY(cargado(e));
        QListView* v = e->vista();
        QTRY_VERIFY(v && v->isVisible());
        const QPoint en = v->visualRect(v->model()->index(2, 0)).center();
        // Nothing is released yet. The polling in the next line runs the event loop, which lets
        // the hold last until the menu appears.
        QTest::mousePress(v->viewport(), Qt::LeftButton, {}, en);
        QTRY_VERIFY(p->dialogo(QStringLiteral("menu-entrada")));
        // The release lands on the row of a file, where a plain tap would open its page. After
        // closing the menu and waiting, the explorer must still be on top.
        QTest::mouseRelease(v->viewport(), Qt::LeftButton, {}, en);
        p->cerrarDialogos();
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(p->arriba(), e);
    }

    // The chooser ticks the branch shown (the default one at first); a chosen branch lists its files
    // and shows under the title.
    void rama()
    {
        // "rama" is the server's default branch. The page was opened without one, so this is what
        // decides which option is ticked.
        p->servidor().responderApi("GET", QStringLiteral("/proyectos/31/codigo/5/ramas"),
                                   Guion::json(Json{{"ok", true}, {"ramas", {"main", "dev"}}, {"rama", "main"}}));
        ExplorarPagina* e = abrir(piezaExplorar("repo"), true);
        QTRY_VERIFY(cargado(e));
        // At the root of the default branch there is neither a path nor a chosen branch to show,
        // so the label does not exist at all.
        QVERIFY(!p->control<QLabel>(QStringLiteral("subtitulo")));
        p->control<QToolButton>(QStringLiteral("rama"))->click();
        QDialog* h = nullptr;
        QTRY_VERIFY((h = p->dialogo(QStringLiteral("hoja-ramas"))));
        QCOMPARE(p->control<QPushButton>(QStringLiteral("opcion-main"), h)->property("icono").toString(), QStringLiteral("check"));
        QCOMPARE(p->control<QPushButton>(QStringLiteral("opcion-dev"), h)->property("icono").toString(), QStringLiteral("call_split"));
        p->control<QPushButton>(QStringLiteral("opcion-dev"), h)->click();
        QTRY_COMPARE(p->servidor().recibidasDe("GET", kArbolExplorar + QStringLiteral("?rama=dev")).size(), 1);
        QTRY_VERIFY(cargado(e));
        QCOMPARE(e->rama(), std::optional<QString>(QStringLiteral("dev")));
        // At the root the subtitle is the branch alone, with no separator. The label is looked up
        // again on each try, as it did not exist before the branch was chosen.
        QTRY_COMPARE(p->textoDe<QLabel>(QStringLiteral("subtitulo")), QStringLiteral("dev"));
    }

    void zip_data()
    {
        QTest::addColumn<Json>("respuesta");
        QTest::addColumn<QString>("aviso");
        // The server's message is kept and the place to find the ZIP is added after it; without a
        // message a fixed one takes its place.
        QTest::newRow("con mensaje") << Json{{"ok", true}, {"message", "Te preparo el ZIP."}}
                                     << QStringLiteral("Te preparo el ZIP. Lo tienes en «Descargas preparadas».");
        QTest::newRow("sin mensaje") << Json{{"ok", true}} << QStringLiteral("Preparando el ZIP. Lo tienes en «Descargas preparadas».");
    }
    void zip()
    {
        QFETCH(Json, respuesta);
        QFETCH(QString, aviso);
        p->servidor().responderApi("POST", QStringLiteral("/proyectos/31/codigo/5/exportar"), Guion::json(respuesta));
        // Opened as a client: asking for the ZIP needs no right to manage the project.
        ExplorarPagina* e = abrir(piezaExplorar("carpeta"), false);
        QTRY_VERIFY(cargado(e));
        p->control<QToolButton>(QStringLiteral("zip"))->click();
        QTRY_COMPARE(p->aviso(), aviso);
        // The export is asked for with an empty JSON object, not with an empty body.
        QCOMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/proyectos/31/codigo/5/exportar")).first().cuerpo, QByteArray("{}"));
    }

    // The page goes while its listing hangs: nothing escapes, nothing is shown.
    void cerradaMientrasCarga()
    {
        p->servidor().responderApi("GET", kArbolExplorar, Guion::colgado());
        ExplorarPagina* e = abrir(piezaExplorar("carpeta"), true);
        // Waits until the request has reached the server, so the page is closed with its load
        // under way and not before it began.
        QTRY_COMPARE(p->servidor().recibidas().size(), 1);
        QVERIFY(e);
        QVERIFY(p->cerrar());
    }
};

// Supplies main() with a QApplication, which the widgets need. The include below brings in the
// code moc makes for the Q_OBJECT class, needed because the class is defined in a .cpp file.
QTEST_MAIN(PruebaExplorar)
#include "prueba_explorar.moc"
