/*
 * Drives the git page and the trash page against a scripted server, from the tap on a button to
 * the text shown at the end. An operation runs in two steps: the POST answers with a pending
 * change, and the page then reads that change until it is applied or fails. The helpers script
 * both steps, so they must run before the tap that starts the operation. To see what the git page
 * closes with, abrirGit() opens it over a host page and keeps the pending result in cierre. The
 * trash tests count the listings to tell a reload from none.
 */
#include <QtTest>

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "api.h"
#include "ayudas.h"
#include "icono_del_rotulo.h"
#include "pantalla_codigo.h"
#include "pantallas/codigo/git.h"
#include "pantallas/codigo/papelera.h"
#include "tema_prueba.h"
#include "widgets/cargador.h"

using pruebas_codigo::cambioPrueba;
using pruebas_codigo::conCambio;
using pruebas_codigo::kGit;
using pruebas_codigo::rutaCambio;

namespace {

const QString kPapelera = QStringLiteral("/proyectos/31/codigo/5/papelera");

// A null git leaves the key out instead of sending null, so the page sees a piece with no git at
// all. The default is that, without Laravel.
Json piezaGit(Json git = nullptr, bool laravel = false)
{
    Json r{{"id", 5}, {"nombre", "web-espiga"}, {"tipo", "carpeta"}};
    if (!git.is_null())
        r["git"] = git;
    if (laravel)
        r["laravel"] = true;
    return r;
}

// The page takes what it shows of the git state from "detalle", so this is where a test puts the
// summary, the files and the number of commits brought.
Json cambioHecho(qint64 id, Json detalle)
{
    Json c = cambioPrueba(id, "aplicado");
    c["detalle"] = std::move(detalle);
    return c;
}

} // namespace

// The git page and the trash: what they show, the operations and their waits, and what they close with.
class PruebaGitPapelera : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;
    // The changes here start as pending, so the page pauses before it reads them. This clock keeps
    // those pauses from lasting their real time.
    std::unique_ptr<pruebas_codigo::RelojRapido> reloj;

    // What the git page closes with. Only abrirGit() sets it, so it stays null in the tests that
    // open a page through abrir(). Its valor is to be read after terminado is true.
    std::shared_ptr<Fin<Json>> cierre;

    template <typename T>
    T* abrir(const QString& nombre, const Json& recurso)
    {
        // The page is built from its name and JSON arguments. The result is null if the page that
        // opens is not a T.
        return qobject_cast<T*>(p->abrir(nombre, Json{{"proyectoId", 31}, {"recurso", recurso}}, PantallaPrueba::equipo()));
    }
    // The git page opened over a host page, so that what it closes with is seen.
    GitPagina* abrirGit(const Json& recurso)
    {
        pruebas_codigo::registrarAnfitrion();
        // The host has to be open first, because the git page is pushed on top of it.
        p->abrir(pruebas_codigo::kAnfitrion, Json::object(), PantallaPrueba::equipo());
        auto* g = new GitPagina(p->api(), 31, recurso);
        // empezar() starts the navigation without waiting for it to end, so the test can go on
        // working with the page while the result is pending.
        cierre = pruebas_codigo::empezar(ir(p->pagina(), g));
        return g;
    }
    void confirmarSi(const QString& si)
    {
        QDialog* d = nullptr;
        // Polled, because the dialog comes up some time after the tap. The label is checked before
        // the click, so a confirmation meant for another operation does not pass for this one.
        QTRY_VERIFY((d = p->dialogo(QStringLiteral("confirmar"))));
        QCOMPARE(p->control<QPushButton>(QStringLiteral("si"), d)->text(), si);
        p->control<QPushButton>(QStringLiteral("si"), d)->click();
    }
    // Answers the git POST with change `id`, applied with `detalle`.
    void gitHecho(qint64 id, const Json& detalle)
    {
        // Answering "pendiente" makes the page read the change by its id. A second call with
        // another id takes over the POST's answer, so traer() can tell its second operation (62)
        // from its first (61).
        p->servidor().responderApi("POST", kGit, Guion::json(conCambio(cambioPrueba(id, "pendiente"))));
        p->servidor().responderApi("GET", rutaCambio(id), Guion::json(conCambio(cambioHecho(id, detalle))));
    }

private Q_SLOTS:
    void init()
    {
        // No answer is scripted here; each test registers the ones it needs. estadoInicial()
        // relies on the page asking for nothing.
        p = std::make_unique<PantallaPrueba>();
        reloj = std::make_unique<pruebas_codigo::RelojRapido>();
    }
    void cleanup()
    {
        // The checks need the screen and so come before it is reset. The clock and the pending
        // result are let go after the pages.
        QVERIFY(p->soltar());
        QVERIFY(p->sueltos().isEmpty());
        p.reset();
        reloj.reset();
        cierre.reset();
    }

    // A known state shows at once without asking; without a summary the page waits to be asked.
    void estadoInicial_data()
    {
        QTest::addColumn<Json>("git");
        QTest::addColumn<bool>("vacio");
        // What counts is the summary: a git record that has a branch but no summary is treated
        // like having no record.
        QTest::newRow("con resumen") << Json{{"resumen", "Al día con GitHub"}, {"al_dia", true}} << false;
        QTest::newRow("sin resumen") << Json{{"rama", "main"}} << true;
        QTest::newRow("sin git") << Json(nullptr) << true;
    }
    void estadoInicial()
    {
        QFETCH(Json, git);
        QFETCH(bool, vacio);
        abrir<GitPagina>(QStringLiteral("GitPagina"), piezaGit(git));
        QTRY_VERIFY(p->control(QStringLiteral("mirar")));
        QCOMPARE(bool(p->control(QStringLiteral("sin-mirar"))), vacio);
        QCOMPARE(bool(p->control(QStringLiteral("resumen-verde"))), !vacio);
        // The piece is not marked as Laravel, so there is no button to clear its caches; traer()
        // has the opposite case.
        QVERIFY(!p->control(QStringLiteral("limpiar")));
        // Opening must send nothing, and that can be told once the page has had time to send
        // something.
        QVERIFY(p->entorno().esperarCalma());
        QVERIFY(p->servidor().recibidas().isEmpty());
    }

    // A pull with commits: the sections in order, the files cut at 80 under the server's total, and
    // the page closes with true; a later look resets it.
    void traer()
    {
        // Makes 122 files, 2 + 120, against a "total_archivos" of 200, so the three numbers
        // involved differ: 80 rows drawn, 122 received and 200 in the heading. The first two have
        // other states so that each sign is seen.
        Json archivos = Json::array();
        archivos.push_back(Json{{"estado", "nuevo"}, {"ruta", "a.php"}});
        archivos.push_back(Json{{"estado", "borrado"}, {"ruta", "b.php"}});
        for (int i = 0; i < 120; ++i)
            archivos.push_back(Json{{"estado", "cambiado"}, {"ruta", "c" + std::to_string(i)}});
        gitHecho(61, Json{{"resumen", "Traídos 2 commits"}, {"al_dia", true}, {"bloqueo", "Hay cambios sin subir."},
                          {"avisos", {"Ejecuta las migraciones."}}, {"commits", {Json{{"mensaje", "Carta"}, {"hash", "ab12"}, {"autor", "Marta"}}}},
                          {"archivos", archivos}, {"total_archivos", 200}, {"traidos", 2}});
        const TemaPrueba tema(false);
        // Marked as Laravel, with no known git state, so that "limpiar" appears and estado() is
        // empty until the pull ends.
        auto* g = abrirGit(piezaGit(nullptr, true));
        QTRY_VERIFY(p->control(QStringLiteral("limpiar")));
        // A text button: its broom is drawn in its label's colour.
        QCOMPARE(iconoFueraDeRotulo(p->control<QPushButton>(QStringLiteral("limpiar"))), QString());
        p->control<QPushButton>(QStringLiteral("traer"))->click();
        confirmarSi(QStringLiteral("Traer"));
        // Both conditions are needed: before the tap the page is not busy but has no state either,
        // so the wait cannot end too early.
        QTRY_VERIFY(g->estado() && !g->ocupado());
        QCOMPARE(p->servidor().recibidasDe("POST", kGit).first().cuerpo, QByteArray(R"({"op":"traer"})"));
        // True because the change says that 2 commits were brought.
        QVERIFY(g->cambiado());
        QTRY_VERIFY(p->control(QStringLiteral("bloqueo")));
        // With a block, the summary is amber even when level.
        QVERIFY(p->control(QStringLiteral("resumen-ambar")));
        // The block changes the colour but not the icon, which still follows "al_dia".
        QCOMPARE(p->control(QStringLiteral("resumen-ambar"))->property("icono").toString(), QStringLiteral("check_circle"));
        QVERIFY(p->control(QStringLiteral("aviso")));
        QCOMPARE(p->control<QLabel>(QStringLiteral("archivos"))->text(), QStringLiteral("200 archivo(s)"));
        // The rows share one object name, and findChildren() gives them in the order they were
        // added, which here is the order of the server's list.
        const QList<QLabel*> filas = g->findChildren<QLabel*>(QStringLiteral("archivo"));
        QCOMPARE(filas.size(), 80);
        QCOMPARE(filas.first()->text(), QStringLiteral("+ a.php"));
        // The sign for a deleted file is the typographic minus, not the hyphen of the keyboard.
        QCOMPARE(filas.at(1)->text(), QStringLiteral("− b.php"));
        QCOMPARE(filas.at(2)->text(), QStringLiteral("~ c0"));

        // This change has no "traidos", which counts as nothing brought.
        gitHecho(62, Json{{"resumen", "Al día"}, {"al_dia", true}});
        p->control<QPushButton>(QStringLiteral("mirar"))->click();
        // The page was idle before the tap, so waiting for ocupado() to end could succeed at once.
        // Seeing the read of change 62 first makes sure the new operation has begun.
        QTRY_COMPARE(p->servidor().recibidasDe("GET", rutaCambio(62)).size(), 1);
        QTRY_VERIFY(!g->ocupado());
        // The look replaces the result of the pull, so the page closes with false although commits
        // came in earlier.
        QVERIFY(!g->cambiado());
        g->alVolver();
        QTRY_VERIFY(cierre->terminado);
        QCOMPARE(*cierre->valor, Json(false));
    }

    // The page closes with whether the pull brought commits.
    void traerYVolver_data()
    {
        QTest::addColumn<int>("traidos");
        QTest::newRow("nada") << 0;
        QTest::newRow("tres") << 3;
    }
    void traerYVolver()
    {
        QFETCH(int, traidos);
        // Closing follows the number of commits, not the success of the operation: 0 gives false
        // and 3 gives true, both from an applied change.
        gitHecho(65, Json{{"resumen", "Hecho"}, {"al_dia", true}, {"traidos", traidos}});
        auto* g = abrirGit(piezaGit());
        QTRY_VERIFY(p->control(QStringLiteral("traer")));
        p->control<QPushButton>(QStringLiteral("traer"))->click();
        confirmarSi(QStringLiteral("Traer"));
        QTRY_VERIFY(g->estado() && !g->ocupado());
        g->alVolver();
        QTRY_VERIFY(cierre->terminado);
        QCOMPARE(*cierre->valor, Json(traidos > 0));
    }

    // Back after a pull that brought nothing closes with false; a failed change shows its message
    // in the failure card and keeps the state.
    void falloYVolver()
    {
        // The POST goes well and the change itself ends in "error", so the message comes from the
        // change that was read and not from a failed request.
        Json roto = cambioPrueba(63, "error");
        roto["error"] = "No se puede avanzar sin mezclar.";
        p->servidor().responderApi("POST", kGit, Guion::json(conCambio(cambioPrueba(63, "pendiente"))));
        p->servidor().responderApi("GET", rutaCambio(63), Guion::json(conCambio(roto)));
        // Opened with a known summary, so there is a state to keep: the green card must still be
        // there beside the failure.
        auto* g = abrirGit(piezaGit(Json{{"resumen", "Al día"}, {"al_dia", true}}));
        QTRY_VERIFY(p->control(QStringLiteral("traer")));
        p->control<QPushButton>(QStringLiteral("traer"))->click();
        confirmarSi(QStringLiteral("Traer"));
        QTRY_COMPARE(g->fallo(), std::optional<QString>(QStringLiteral("No se puede avanzar sin mezclar.")));
        QTRY_VERIFY(p->control(QStringLiteral("fallo")));
        QVERIFY(p->control(QStringLiteral("resumen-verde")));
        g->alVolver();
        QTRY_VERIFY(cierre->terminado);
        QCOMPARE(*cierre->valor, Json(false));
    }

    // Entries with what is known of them; a recovery asks, posts, waits, tells and reloads.
    void papelera()
    {
        // The two entries differ in what is known: 71 has a date alone, and 72 also has who
        // deleted it and a size, 1536 / 1024 = 1.5 KB.
        p->servidor().responderApi("GET", kPapelera,
                                   Guion::json(Json{{"ok", true},
                                                    {"papelera", {Json{{"id", 71}, {"carpeta", true}, {"ruta", "img/viejas"}, {"fecha", "2020-01-01T10:00:00Z"}},
                                                                  Json{{"id", 72}, {"ruta", "a.css"}, {"fecha", "2020-01-01T10:00:00Z"},
                                                                       {"quien", "Marta"}, {"tamano", 1536}}}}}));
        // A recovery is addressed by the id of the deletion, 71, and answers with a new change of
        // its own, 81, which is the one waited for.
        const QString recuperar = QStringLiteral("/proyectos/31/codigo/cambios/71/recuperar");
        p->servidor().responderApi("POST", recuperar, Guion::json(conCambio(cambioPrueba(81, "pendiente"))));
        p->servidor().responderApi("GET", rutaCambio(81), Guion::json(conCambio(cambioPrueba(81, "aplicado"))));
        auto* pp = abrir<PapeleraPagina>(QStringLiteral("PapeleraPagina"), piezaGit());
        QWidget* carpeta = nullptr;
        QTRY_VERIFY((carpeta = p->control(QStringLiteral("borrado-71"))));
        const QString detalle = p->control<QLabel>(QStringLiteral("detalle"), carpeta)->text();
        // With the date alone there must be no separator left over. The wording of the date is not
        // compared, here or in the next check, which looks at the end of the text.
        QVERIFY(!detalle.isEmpty() && !detalle.contains(QStringLiteral(" · ")));
        QVERIFY(p->control<QLabel>(QStringLiteral("detalle"), p->control(QStringLiteral("borrado-72")))->text().endsWith(QStringLiteral(" · Marta · 1,5 KB")));
        // Called directly with an entry that has just the id and the path: the id makes the
        // address, and the path the question.
        lanzar(pp->recuperar(Json{{"id", 71}, {"ruta", "img/viejas"}}));
        QDialog* d = nullptr;
        QTRY_VERIFY((d = p->dialogo(QStringLiteral("confirmar"))));
        QCOMPARE(p->control<QLabel>(QStringLiteral("texto"), d)->text(), QStringLiteral("«img/viejas» vuelve a su sitio."));
        p->control<QPushButton>(QStringLiteral("si"), d)->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Recuperado."));
        QCOMPARE(p->servidor().recibidasDe("POST", recuperar).size(), 1);
        // The first listing and the one that follows the recovery.
        QTRY_COMPARE(p->servidor().recibidasDe("GET", kPapelera).size(), 2);
    }

    // Declining sends nothing; an empty trash says so.
    void papeleraVaciaYNo()
    {
        // An answer without "papelera" is taken as an empty trash, not as a failure.
        p->servidor().responderApi("GET", kPapelera, Guion::json(Json{{"ok", true}}));
        auto* pp = abrir<PapeleraPagina>(QStringLiteral("PapeleraPagina"), piezaGit());
        QTRY_VERIFY(p->control(QStringLiteral("vacio")));
        lanzar(pp->recuperar(Json{{"id", 71}, {"ruta", "a"}}));
        QDialog* d = nullptr;
        QTRY_VERIFY((d = p->dialogo(QStringLiteral("confirmar"))));
        p->control<QPushButton>(QStringLiteral("no"), d)->click();
        QVERIFY(p->entorno().esperarCalma());
        // The one request is the listing from the opening. Declining sends no recovery and does
        // not reload.
        QCOMPARE(p->servidor().recibidas().size(), 1);
    }

    // The pages go while their changes are awaited.
    void cerradasDuranteLaEspera()
    {
        p->servidor().responderApi("POST", kGit, Guion::json(conCambio(cambioPrueba(64, "pendiente"))));
        // The change stays pending and its read never gets an answer, which holds the page in the
        // middle of its wait.
        p->servidor().responderApi("GET", rutaCambio(64), Guion::colgado());
        abrir<GitPagina>(QStringLiteral("GitPagina"), piezaGit());
        QTRY_VERIFY(p->control(QStringLiteral("mirar")));
        p->control<QPushButton>(QStringLiteral("mirar"))->click();
        // Closing waits for the read to reach the server; otherwise the page could go while the
        // POST was still under way, which is another case.
        QTRY_COMPARE(p->servidor().recibidasDe("GET", rutaCambio(64)).size(), 1);
        QVERIFY(p->cerrar());
    }
};

// Supplies main() with a QApplication for the widgets. The include after it is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(PruebaGitPapelera)
#include "prueba_git_papelera.moc"
