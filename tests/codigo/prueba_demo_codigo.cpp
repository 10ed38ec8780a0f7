/*
 * Opens the file, explorer and search pages on the demonstration's Api and checks that reading
 * works while writing ends in a refusal message. Each test starts with a fresh host and a fresh
 * demo Api; pages are stacked on the host with ir, and p->arriba() tells which one is on top.
 * Loading is asynchronous, so every step waits for the page, sheet or message it needs before it
 * goes on. The texts and counts expected here come from the demonstration's own data, and a change
 * there has to be matched in these tests.
 */
#include <QtTest>

#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include "api.h"
#include "ayudas.h"
#include "demo/demo.h"
#include "pantalla_codigo.h"
#include "pantallas/codigo/archivo.h"
#include "pantallas/codigo/buscar.h"
#include "pantallas/codigo/explorar.h"
#include "widgets/cargador.h"
#include "widgets/codigo.h"
#include "widgets/controlador_codigo.h"
#include "widgets/hoja.h"
#include "widgets/tarjetas_web.h"

namespace {

// Returns a new value on each call, so a test can add fields to its piece, as explorador does,
// without touching the others.
Json piezaDemoCodigo()
{
    Json r = Json::object();
    r["id"] = 311;
    r["nombre"] = "web-espiga";
    r["tipo"] = "carpeta";
    return r;
}

} // namespace

// What the demonstration shows of a project's files: text, a picture, a file that cannot be shown,
// the versions; and what it refuses to save.
class PruebaDemoCodigo : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;
    // A QPointer turns null by itself if the Api is destroyed, so a leftover address is never
    // used.
    QPointer<Api> demo;

    // Puts a file page on top and returns once its data has arrived. Pages opened earlier in the
    // same test stay open underneath.
    ArchivoPagina* abrir(const QString& ruta)
    {
        OpcionesArchivo o;
        o.ruta = ruta;
        o.puedeGestionar = true;
        auto* pagina = new ArchivoPagina(demo, 31, piezaDemoCodigo(), o);
        // The task is passed as a parameter, which keeps it in the coroutine's own frame; a
        // capture would die with this temporary lambda while the coroutine is still suspended. The
        // page's result is dropped.
        lanzar([](QCoro::Task<Json> t) -> QCoro::Task<> { co_await std::move(t); }(ir(p->pagina(), pagina)));
        // QTRY_VERIFY leaves with a plain return, which a function that returns a pointer cannot
        // contain, hence the void lambda. On a timeout the test is marked as failed but the page
        // is still returned.
        [&] { QTRY_VERIFY(pagina->datosArchivo()); }();
        return pagina;
    }

private Q_SLOTS:
    void init()
    {
        p = pruebas_codigo::conAnfitrion();
        demo = pruebas_codigo::apiDemoJefe(*p);
        QVERIFY(demo);
    }
    void cleanup()
    {
        // The host goes first, with the pages that were handed demo, and only then is the Api
        // withdrawn.
        QVERIFY(pruebas_codigo::soltarAnfitrion(p));
        QVERIFY(pruebas_codigo::retirarDemoJefe(demo));
    }

    void archivosDeLaDemostracion()
    {
        ArchivoPagina* php = abrir(QStringLiteral("app/Http/Controllers/CartaController.php"));
        QCOMPARE(php->visor()->lenguaje(), QStringLiteral("php"));
        QVERIFY(json::verdad(*php->datosArchivo(), "editable"));
        ArchivoPagina* css = abrir(QStringLiteral("public/css/estilo.css"));
        QCOMPARE(css->visor()->lenguaje(), QStringLiteral("css"));
        abrir(QStringLiteral("public/img/logo.png"));
        // abrir waits for the file's data only, and the picture may be drawn later, so this is
        // polled.
        QTRY_VERIFY(p->control(QStringLiteral("imagen")));
        abrir(QStringLiteral("storage/copias/copia-noviembre.zip"));
        QCOMPARE(p->control<QPushButton>(QStringLiteral("descargar"))->text(), QStringLiteral("Descargar (30,0 MB)"));
    }

    void versionesYGuardado()
    {
        ArchivoPagina* a = abrir(QStringLiteral("app/Http/Controllers/CartaController.php"));
        lanzar(a->operar(QStringLiteral("versiones")));
        Hoja* h = nullptr;
        QTRY_VERIFY((h = qobject_cast<Hoja*>(p->dialogo(QStringLiteral("hoja-versiones")))));
        p->control<Tocable>(QStringLiteral("version-1"), h)->tocar();
        // The old version opens as another page of the same class, so comparing with a is how its
        // arrival is noticed.
        QTRY_VERIFY(qobject_cast<ArchivoPagina*>(p->arriba()) != a);
        auto* antigua = qobject_cast<ArchivoPagina*>(p->arriba());
        QTRY_VERIFY(antigua->datosArchivo());
        // The earlier text is recognised by a word it does not have yet.
        QVERIFY(!antigua->contenidoCargado().contains(QStringLiteral("telefono")));
        antigua->cerrar();
        // Editing starts only when the old version has gone and a is on top again.
        QTRY_COMPARE(p->arriba(), a);

        // Saving ends with the demonstration's own message.
        a->editar();
        // The text has to change, because the review page that follows enables "seguir" only when
        // the two texts differ.
        QTextCursor c(a->editor()->document());
        c.movePosition(QTextCursor::End);
        c.insertText(QStringLiteral("// nuevo\n"));
        p->control<QPushButton>(QStringLiteral("guardar"))->click();
        QTRY_COMPARE(p->arriba()->objectName(), QStringLiteral("DiferenciasPagina"));
        p->control<QPushButton>(QStringLiteral("seguir"))->click();
        QTRY_COMPARE(p->aviso(), QString::fromUtf8(demo::kNoSeGuarda));
        // The refusal leaves the page in edit mode, so the user can carry on from there.
        QVERIFY(a->editando());
    }

    // Every entry of the file's menu is there before the menu opens, and each answers in the
    // demonstration: the download brings the text the page shows.
    void menuQueContesta()
    {
        ArchivoPagina* a = abrir(QStringLiteral("app/Http/Controllers/CartaController.php"));
        QMenu* menu = p->control<QToolButton>(QStringLiteral("more_vert"))->menu();
        // Names are collected in menu order, so the comparison below also catches a moved or an
        // extra entry. A separator is an action too and would show up as an empty name.
        QStringList valores;
        for (QAction* accion : menu->actions())
            valores << accion->objectName();
        QCOMPARE(valores, (QStringList{QStringLiteral("descargar"), QStringLiteral("copiar"), QStringLiteral("versiones"),
                                       QStringLiteral("renombrar"), QStringLiteral("duplicar"), QStringLiteral("borrar")}));

        QTemporaryDir carpeta;
        const QString destino = carpeta.filePath(QStringLiteral("CartaController.php"));
        // The fake file picker needs its answer before the action asks where to save.
        p->falsos().selector.destinos << destino;
        // Relies on the order just checked: the first entry is "descargar".
        menu->actions().constFirst()->trigger();
        QTRY_VERIFY(QFile::exists(destino));
        QFile bajado(destino);
        QVERIFY(bajado.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(bajado.readAll()), a->contenidoCargado());
        QVERIFY(p->aviso() != QString::fromUtf8(demo::kNoEsta));
    }

    // Each file lists its own earlier versions: one changed from the panel shows its change, one never
    // changed says so; and a version whose text comes from its change opens that text.
    void versionesDeCadaArchivo()
    {
        ArchivoPagina* css = abrir(QStringLiteral("public/css/estilo.css"));
        lanzar(css->operar(QStringLiteral("versiones")));
        Hoja* h = nullptr;
        QTRY_VERIFY((h = qobject_cast<Hoja*>(p->dialogo(QStringLiteral("hoja-versiones")))));
        // The style sheet has a single earlier version, so row 0 is there and row 1 is not.
        QVERIFY(!p->control(QStringLiteral("version-1"), h));
        QVERIFY(p->control(QStringLiteral("version-0"), h)->findChild<QLabel*>(QStringLiteral("titulo"))->text().startsWith(QStringLiteral("Pie con teléfono")));
        p->control<Tocable>(QStringLiteral("version-0"), h)->tocar();
        QTRY_VERIFY(qobject_cast<ArchivoPagina*>(p->arriba()) != css);
        auto* antigua = qobject_cast<ArchivoPagina*>(p->arriba());
        QTRY_VERIFY(antigua->datosArchivo());
        // The pair of checks shows the change: ".pie" is missing from the earlier text and present
        // in the current one.
        QVERIFY(!antigua->contenidoCargado().contains(QStringLiteral(".pie")));
        QVERIFY(css->contenidoCargado().contains(QStringLiteral(".pie")));
        antigua->cerrar();
        QTRY_COMPARE(p->arriba(), css);

        ArchivoPagina* leeme = abrir(QStringLiteral("README.md"));
        lanzar(leeme->operar(QStringLiteral("versiones")));
        QTRY_VERIFY((h = qobject_cast<Hoja*>(p->dialogo(QStringLiteral("hoja-versiones")))));
        QTRY_VERIFY(p->control(QStringLiteral("sin-versiones"), h));
        QVERIFY(!p->control(QStringLiteral("version-0"), h));
        // There is no version to tap, so the test closes the sheet itself, with a null result.
        h->terminar(Json());
    }

    // The explorer walks the folder piece: the file page's file is in its cut listing, and a write
    // ends with the demonstration's message.
    void explorador()
    {
        Json pieza = piezaDemoCodigo();
        pieza["laravel"] = true;
        pieza["git"] = Json{{"resumen", "Al día con GitHub"}};
        auto* e = new ExplorarPagina(demo, 31, pieza, true, QStringLiteral("app/Http/Controllers"));
        lanzar([](QCoro::Task<Json> t) -> QCoro::Task<> { co_await std::move(t); }(ir(p->pagina(), e)));
        QTRY_VERIFY(e->cargador() && e->cargador()->hayDatos());
        QCOMPARE(json::texto(e->entradas()[0], "ruta"), QStringLiteral("app/Http/Controllers/CartaController.php"));
        QTRY_VERIFY(p->control(QStringLiteral("recortado")));
        lanzar(e->zip());
        // Waits for any message and compares afterwards, so a wrong one fails at once instead of
        // running out the wait.
        QTRY_VERIFY(!p->aviso().isEmpty());
        QCOMPARE(p->aviso(), QString::fromUtf8(demo::kNoSeGuarda));
    }

    // Both searches answer whatever is typed.
    void busquedas()
    {
        auto* b = new BuscarArchivoPagina(demo, 31, piezaDemoCodigo(), true, std::nullopt);
        lanzar([](QCoro::Task<Json> t) -> QCoro::Task<> { co_await std::move(t); }(ir(p->pagina(), b)));
        // This search takes its words as an argument, while the text search below reads them from
        // its field, which must be filled first.
        lanzar(b->buscar(QStringLiteral("carta")));
        QTRY_VERIFY(!b->resultados().empty());
        auto* t = new BuscarTextoPagina(demo, 31, piezaDemoCodigo(), true, std::nullopt);
        lanzar([](QCoro::Task<Json> x) -> QCoro::Task<> { co_await std::move(x); }(ir(p->pagina(), t)));
        // The field is looked up without naming a page, so t has to be showing first.
        QTRY_VERIFY(t->isVisible());
        p->control<QLineEdit>(QStringLiteral("campo"))->setText(QStringLiteral("panadería"));
        lanzar(t->buscar());
        QTRY_VERIFY(t->respuesta());
        // The test selects nothing itself: the four results arrive already selected.
        QCOMPARE(t->seleccion().size(), 4);
    }
};

QTEST_MAIN(PruebaDemoCodigo)
#include "prueba_demo_codigo.moc"
