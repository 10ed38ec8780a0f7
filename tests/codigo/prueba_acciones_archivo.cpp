/*
 * Runs the code workspace's file actions and the cache clearing against a scripted server, through
 * the dialogs a person would answer. A test scripts the server's replies, starts the action as a
 * task that does not block, answers its dialog, waits for the task to end and then checks its
 * result, the requests the server received and the notice shown. Window, server and virtual clock
 * are rebuilt for each run, so request and pause counts start from zero. A refusal or a cancelled
 * dialog is expected to end the task normally with false, not with an error, which is why tests
 * check both how it ended and its value.
 */
#include <QtTest>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "api.h"
#include "demo/demo.h"
#include "pantalla_codigo.h"
#include "pantalla_prueba.h"

using pruebas_codigo::cambioPrueba;
using pruebas_codigo::conCambio;
using pruebas_codigo::kGit;
using pruebas_codigo::kOperacion;
using pruebas_codigo::recursoPrueba;
using pruebas_codigo::rutaCambio;

namespace {

// How a dialog is answered: with a text, accepted, or cancelled.
struct RespuestaDialogo {
    // Without a text the field keeps what the dialog put in it. A plain {} therefore means "accept
    // as it stands", which is how the confirmations are answered.
    std::optional<QString> texto;
    bool aceptar = true;
};

} // namespace

// Lets the struct travel as a data column through addColumn and QFETCH. It has to stand at global
// scope, after the struct is complete and outside the unnamed namespace.
Q_DECLARE_METATYPE(RespuestaDialogo)

// The file actions: what each one asks, what it sends or refuses to send, and what it says.
class PruebaAccionesArchivo : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;
    // Read by the tests that measure time: its pauses show whether a wait started, and its clock
    // how long it lasted.
    std::unique_ptr<pruebas_codigo::RelojRapido> reloj;

    // Counts only writes to the operation path; cache clearing posts to kGit and is looked up
    // separately.
    QList<Recibida> operaciones() const { return p->servidor().recibidasDe("POST", kOperacion); }

    // Project 31 and the piece's id 5 must match the paths in kOperacion and kGit, or the scripted
    // replies would not be found. With no content, duplicating has to read the file first; `dir`
    // makes a deletion speak of a folder.
    std::shared_ptr<Fin<bool>> accion(const QString& nombre, const QString& ruta,
                                      std::optional<QString> contenido = std::nullopt, bool dir = false)
    {
        return pruebas_codigo::empezar(
            accionArchivo(p->pagina(), p->api(), 31, recursoPrueba(), nombre, ruta, std::move(contenido), dir));
    }

    // Waits for the dialog and answers it.
    void responder(const QString& nombre, const RespuestaDialogo& r)
    {
        // The dialog opens some time after the task starts, so each retry looks it up again and
        // keeps the pointer; the extra parentheses mark the assignment as intended.
        QDialog* d = nullptr;
        QTRY_VERIFY((d = p->dialogo(nombre)));
        if (r.texto) {
            auto* campo = p->control<QLineEdit>(QStringLiteral("campo"), d);
            QVERIFY(campo);
            campo->setText(*r.texto);
        }
        // Confirmations name their buttons "si" and "no"; the text dialog names them "aceptar" and
        // "cancelar".
        const char* boton = nombre == QLatin1String("confirmar") ? (r.aceptar ? "si" : "no") : (r.aceptar ? "aceptar" : "cancelar");
        p->control<QPushButton>(QString::fromLatin1(boton), d)->click();
    }

    // Both write paths answer with a change that is already applied, so tests using this need no
    // scripted reads of the change's state.
    void aplicadoEnSeguida()
    {
        p->servidor().responderApi("POST", kOperacion, Guion::json(conCambio(cambioPrueba(40, "aplicado"))));
        p->servidor().responderApi("POST", kGit, Guion::json(conCambio(cambioPrueba(41, "aplicado"))));
    }

private Q_SLOTS:
    // Qt Test calls this before each test and again for each data row. The page must be visible
    // before an action starts, since the dialogs open over it.
    void init()
    {
        p = pruebas_codigo::conAnfitrion();
        reloj = std::make_unique<pruebas_codigo::RelojRapido>();
        QTRY_VERIFY(p->pagina() && p->pagina()->isVisible());
    }
    // The window goes first and the clock after it, so anything still waiting while the window
    // closes keeps using virtual time. Letting go also fails the test if a request was left open
    // or a failure escaped.
    void cleanup()
    {
        QVERIFY(pruebas_codigo::soltarAnfitrion(p));
        reloj.reset();
    }

    // The answer is a whole path: renamed in place or moved. Slashes around it are dropped; the same
    // path or an invalid one sends nothing and says nothing.
    void renombrar_data()
    {
        QTest::addColumn<RespuestaDialogo>("respuesta");
        QTest::addColumn<QString>("destino"); // empty: nothing is sent
        QTest::newRow("cancelado") << RespuestaDialogo{std::nullopt, false} << QString();
        // Once spaces and slashes are trimmed this is docs/a.txt again, so it counts as no change.
        QTest::newRow("la misma con barras") << RespuestaDialogo{QStringLiteral(" /docs/a.txt/ ")} << QString();
        QTest::newRow("con ..") << RespuestaDialogo{QStringLiteral("docs/../../a.txt")} << QString();
        QTest::newRow("con :") << RespuestaDialogo{QStringLiteral("c:/a.txt")} << QString();
        QTest::newRow("renombrar") << RespuestaDialogo{QStringLiteral("docs/b.txt")} << QStringLiteral("docs/b.txt");
        QTest::newRow("mover, sin barras") << RespuestaDialogo{QStringLiteral("/otra/b.txt/")} << QStringLiteral("otra/b.txt");
    }
    // Each row starts from docs/a.txt. The write is scripted even for rows that must send nothing,
    // so a request sent by mistake would succeed and show up in the checks below.
    void renombrar()
    {
        QFETCH(RespuestaDialogo, respuesta);
        QFETCH(QString, destino);
        aplicadoEnSeguida();
        auto fin = accion(QStringLiteral("renombrar"), QStringLiteral("docs/a.txt"));
        QDialog* d = nullptr;
        QTRY_VERIFY((d = p->dialogo(QStringLiteral("pedir-texto"))));
        QCOMPARE(p->control<QLabel>(QStringLiteral("titulo"), d)->text(), QStringLiteral("Renombrar o mover"));
        QCOMPARE(p->control<QLineEdit>(QStringLiteral("campo"), d)->text(), QStringLiteral("docs/a.txt"));
        QCOMPARE(p->control<QPushButton>(QStringLiteral("aceptar"), d)->text(), QStringLiteral("Hecho"));
        responder(QStringLiteral("pedir-texto"), respuesta);
        QTRY_VERIFY(fin->terminado);
        QVERIFY_BIEN(*fin);
        // The task's value tells whether something was done: false for a cancelled, unchanged or
        // invalid answer.
        QCOMPARE(*fin->valor, !destino.isEmpty());
        // Nothing can be said to be missing until pending work has settled; checked earlier, a
        // late request would go unseen.
        QVERIFY(p->entorno().esperarCalma());
        if (destino.isEmpty()) {
            QVERIFY(p->servidor().recibidas().isEmpty());
            QVERIFY(p->avisos().isEmpty());
            return;
        }
        QCOMPARE(operaciones().size(), 1);
        // Compared byte by byte, so the order of the keys matters too. For the "mover" row,
        // /otra/b.txt/ must arrive as otra/b.txt.
        QCOMPARE(operaciones().first().cuerpo,
                 QByteArray(R"({"op":"renombrar","ruta":"docs/a.txt","destino":")") + destino.toUtf8() + "\"}");
        QCOMPARE(p->aviso(), QStringLiteral("Hecho: ") + destino);
    }

    // The copy's name is proposed beside the file; the answer is sent as a path inside the piece.
    void duplicarConContenido()
    {
        // The suffix goes before the extension: docs/index.php proposes docs/index-copia.php. The
        // answer /raiz.php/ then lands at the top of the piece, not in docs, because it is taken
        // as a whole path.
        aplicadoEnSeguida();
        auto fin = accion(QStringLiteral("duplicar"), QStringLiteral("docs/index.php"), QStringLiteral("<?php echo 1;\n"));
        QDialog* d = nullptr;
        QTRY_VERIFY((d = p->dialogo(QStringLiteral("pedir-texto"))));
        QCOMPARE(p->control<QLineEdit>(QStringLiteral("campo"), d)->text(), QStringLiteral("docs/index-copia.php"));
        responder(QStringLiteral("pedir-texto"), {QStringLiteral(" /raiz.php/ ")});
        QTRY_VERIFY(fin->terminado);
        QVERIFY(fin->bien() && *fin->valor);
        QCOMPARE(operaciones().size(), 1);
        // Duplicating is sent as a "crear" with the full content. In the raw string, \n is a
        // backslash and an n, the JSON escape of the real newline passed in.
        QCOMPARE(operaciones().first().cuerpo, QByteArray(R"({"op":"crear","ruta":"raiz.php","contenido":"<?php echo 1;\n"})"));
        // The content was handed over, so the file must not be read from the server.
        QVERIFY(p->servidor().recibidasDe("GET", QStringLiteral("/proyectos/31/codigo/5/archivo?ruta=docs%2Findex.php")).isEmpty());
        QTRY_COMPARE(p->aviso(), QStringLiteral("Duplicado."));
    }

    // Without the content the file is read first; only a text file can be duplicated.
    void duplicarLeyendo_data()
    {
        QTest::addColumn<Json>("archivo");
        QTest::addColumn<QByteArray>("cuerpo"); // empty: nothing is created
        QTest::addColumn<QString>("aviso");
        QTest::newRow("texto") << Json{{"tipo", "texto"}, {"contenido", "body{}"}}
                               << QByteArray(R"({"op":"crear","ruta":"css/a-copia.css","contenido":"body{}"})")
                               << QStringLiteral("Duplicado.");
        // A text file whose answer has no content is copied as an empty file, not refused.
        QTest::newRow("texto sin contenido") << Json{{"tipo", "texto"}}
                                             << QByteArray(R"({"op":"crear","ruta":"css/a-copia.css","contenido":""})")
                                             << QStringLiteral("Duplicado.");
        QTest::newRow("imagen") << Json{{"tipo", "imagen"}} << QByteArray()
                                << QStringLiteral("Solo se pueden duplicar archivos de texto desde aquí.");
    }
    void duplicarLeyendo()
    {
        QFETCH(Json, archivo);
        QFETCH(QByteArray, cuerpo);
        QFETCH(QString, aviso);
        aplicadoEnSeguida();
        // The path goes in the query percent-encoded, so the slash of css/a.css is %2F; the
        // scripted reply is found by this exact text.
        const QString lectura = QStringLiteral("/proyectos/31/codigo/5/archivo?ruta=css%2Fa.css");
        p->servidor().responderApi("GET", lectura, Guion::json(archivo));
        auto fin = accion(QStringLiteral("duplicar"), QStringLiteral("css/a.css"));
        responder(QStringLiteral("pedir-texto"), {QStringLiteral("css/a-copia.css")});
        QTRY_VERIFY(fin->terminado);
        QVERIFY_BIEN(*fin);
        QCOMPARE(*fin->valor, !cuerpo.isEmpty());
        // The image row reads once as well: its type is known only from the answer, and the
        // refusal comes after it.
        QCOMPARE(p->servidor().recibidasDe("GET", lectura).size(), 1);
        QCOMPARE(operaciones().size(), cuerpo.isEmpty() ? 0 : 1);
        if (!cuerpo.isEmpty())
            QCOMPARE(operaciones().first().cuerpo, cuerpo);
        QTRY_COMPARE(p->aviso(), aviso);
    }

    // A read that fails is shown, and nothing is created.
    void duplicarSinPoderLeer()
    {
        // The notice expected below is the error text of this 404 body, not a general message.
        p->servidor().responderApi("GET", QStringLiteral("/proyectos/31/codigo/5/archivo?ruta=a.txt"),
                                   Guion::json(Json{{"ok", false}, {"error", "Ese archivo ya no está."}}, 404));
        auto fin = accion(QStringLiteral("duplicar"), QStringLiteral("a.txt"));
        responder(QStringLiteral("pedir-texto"), {QStringLiteral("a-copia.txt")});
        QTRY_VERIFY(fin->terminado);
        QVERIFY(fin->bien() && !*fin->valor);
        QTRY_COMPARE(p->aviso(), QStringLiteral("Ese archivo ya no está."));
        QVERIFY(operaciones().isEmpty());
    }

    // The folder row differs in title and in its promise: it goes only if empty, with no word of
    // recovery. The "no" row shares the file's texts and checks that declining sends nothing.
    void borrar_data()
    {
        QTest::addColumn<bool>("dir");
        QTest::addColumn<bool>("aceptar");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("texto");
        const QString archivo = QStringLiteral("«docs/a.txt» se borra. Se puede recuperar desde la papelera.");
        const QString carpeta = QStringLiteral("«docs/a.txt» se borra si está vacía.");
        QTest::newRow("archivo") << false << true << QStringLiteral("Borrar") << archivo;
        QTest::newRow("carpeta") << true << true << QStringLiteral("Borrar la carpeta") << carpeta;
        QTest::newRow("no") << false << false << QStringLiteral("Borrar") << archivo;
    }
    void borrar()
    {
        QFETCH(bool, dir);
        QFETCH(bool, aceptar);
        QFETCH(QString, titulo);
        QFETCH(QString, texto);
        aplicadoEnSeguida();
        auto fin = accion(QStringLiteral("borrar"), QStringLiteral("docs/a.txt"), std::nullopt, dir);
        QDialog* d = nullptr;
        QTRY_VERIFY((d = p->dialogo(QStringLiteral("confirmar"))));
        QCOMPARE(p->control<QLabel>(QStringLiteral("titulo"), d)->text(), titulo);
        QCOMPARE(p->control<QLabel>(QStringLiteral("texto"), d)->text(), texto);
        QCOMPARE(p->control<QPushButton>(QStringLiteral("si"), d)->text(), QStringLiteral("Borrar"));
        responder(QStringLiteral("confirmar"), {std::nullopt, aceptar});
        QTRY_VERIFY(fin->terminado);
        QVERIFY_BIEN(*fin);
        QCOMPARE(*fin->valor, aceptar);
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(operaciones().size(), aceptar ? 1 : 0);
        if (!aceptar)
            return;
        // The folder row expects this same body: the request does not say that the path is a
        // folder.
        QCOMPARE(operaciones().first().cuerpo, QByteArray(R"({"op":"borrar","ruta":"docs/a.txt"})"));
        QCOMPARE(p->aviso(), QStringLiteral("Borrado (está en la papelera)."));
    }

    // A pending change is polled until applied; the text comes only then.
    void esperaHastaAplicado()
    {
        // The write answers "pendiente" and the two queued reads are used up in order, pending and
        // then applied, so exactly two reads are expected.
        p->servidor().responderApi("POST", kOperacion, Guion::json(conCambio(cambioPrueba(40, "pendiente"))));
        p->servidor().encolarApi("GET", rutaCambio(40), Guion::json(conCambio(cambioPrueba(40, "pendiente"))));
        p->servidor().encolarApi("GET", rutaCambio(40), Guion::json(conCambio(cambioPrueba(40, "aplicado"))));
        auto fin = accion(QStringLiteral("borrar"), QStringLiteral("a.txt"));
        responder(QStringLiteral("confirmar"), {});
        QTRY_VERIFY(fin->terminado);
        QVERIFY(fin->bien() && *fin->valor);
        QCOMPARE(p->servidor().recibidasDe("GET", rutaCambio(40)).size(), 2);
        QCOMPARE(p->aviso(), QStringLiteral("Borrado (está en la papelera)."));
    }

    // An answer without its change record fails at once: no reads, no long wait.
    void operacionSinCambio()
    {
        // With no change record there is no id to ask about, so the POST must stay the only
        // request and the virtual clock must record no pause.
        p->servidor().responderApi("POST", kOperacion, Guion::json(Json{{"ok", true}}));
        auto fin = accion(QStringLiteral("borrar"), QStringLiteral("a.txt"));
        responder(QStringLiteral("confirmar"), {});
        QTRY_VERIFY(fin->terminado);
        QVERIFY(fin->bien() && !*fin->valor);
        QTRY_COMPARE(p->aviso(), QStringLiteral("No se ha podido hacer."));
        QCOMPARE(p->servidor().recibidas().size(), 1);
        QVERIFY(reloj->pausas().isEmpty());
    }

    // "mover" is no action of its own; moving is done through "renombrar". The end is checked
    // without retrying, so an unknown name must finish before the call returns, with no dialog.
    void accionDesconocida()
    {
        auto fin = accion(QStringLiteral("mover"), QStringLiteral("a.txt"));
        QVERIFY(fin->terminado && fin->bien() && !*fin->valor);
        QVERIFY(p->dialogos().isEmpty());
    }

    // The page goes while the change is still pending: the wait runs to its end and shows nothing.
    void paginaCerradaDuranteLaEspera()
    {
        p->servidor().responderApi("POST", kOperacion, Guion::json(conCambio(cambioPrueba(40, "pendiente"))));
        // Holding back the first read fixes the moment: the page is closed while that request is
        // known to be in flight.
        p->servidor().responderApi("GET", rutaCambio(40), Guion::json(conCambio(cambioPrueba(40, "pendiente"))).retenida());
        auto fin = accion(QStringLiteral("borrar"), QStringLiteral("a.txt"));
        responder(QStringLiteral("confirmar"), {});
        QTRY_COMPARE(p->servidor().retenidas(), 1);
        QVERIFY(p->cerrar());
        const QStringList antes = p->avisos();
        // The server goes on answering "pending" until the limit.
        p->servidor().responderApi("GET", rutaCambio(40), Guion::json(conCambio(cambioPrueba(40, "pendiente"))));
        p->servidor().soltar();
        QTRY_VERIFY(fin->terminado);
        QVERIFY(fin->bien() && !*fin->valor);
        // More than 20 reads prove that the wait outlived the page instead of stopping at the
        // released one.
        QVERIFY(p->servidor().recibidasDe("GET", rutaCambio(40)).size() > 20);
        QCOMPARE(p->avisos(), antes);
        QCOMPARE(p->aviso(), QString());
    }

    // Clearing the caches asks first, waits up to 150 s and shows the server's summary.
    void limpiar_data()
    {
        // A null detail stands for a change without a summary, which falls back to the fixed text.
        QTest::addColumn<Json>("detalle");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("con resumen") << Json{{"resumen", "4 cachés limpiadas en 1,2 s"}}
                                     << QStringLiteral("4 cachés limpiadas en 1,2 s");
        QTest::newRow("sin resumen") << Json() << QStringLiteral("Cachés limpiadas.");
    }
    void limpiar()
    {
        QFETCH(Json, detalle);
        QFETCH(QString, aviso);
        Json aplicado = cambioPrueba(41, "aplicado");
        aplicado["detalle"] = detalle;
        // The write answers pending and only the polled record carries the detail, so the summary
        // shown must come from the read.
        p->servidor().responderApi("POST", kGit, Guion::json(conCambio(cambioPrueba(41, "pendiente"))));
        p->servidor().responderApi("GET", rutaCambio(41), Guion::json(conCambio(aplicado)));
        auto fin = pruebas_codigo::empezar(limpiarCaches(p->pagina(), p->api(), 31, recursoPrueba()));
        QDialog* d = nullptr;
        QTRY_VERIFY((d = p->dialogo(QStringLiteral("confirmar"))));
        QCOMPARE(p->control<QLabel>(QStringLiteral("titulo"), d)->text(), QStringLiteral("Limpiar las cachés de la web"));
        QVERIFY(p->control<QLabel>(QStringLiteral("texto"), d)->text().contains(QStringLiteral("«web-espiga»")));
        responder(QStringLiteral("confirmar"), {});
        QTRY_VERIFY(fin->terminado);
        QVERIFY(fin->bien() && *fin->valor);
        QCOMPARE(p->servidor().recibidasDe("POST", kGit).first().cuerpo, QByteArray(R"({"op":"limpiar"})"));
        QCOMPARE(p->aviso(), aviso);
    }

    // Each read says pending, so only the time limit can end the wait. Virtual time starts at
    // 1000, so the task may not give up before 151000, though little real time passes.
    void limpiarHasta150Segundos()
    {
        p->servidor().responderApi("POST", kGit, Guion::json(conCambio(cambioPrueba(41, "pendiente"))));
        p->servidor().responderApi("GET", rutaCambio(41), Guion::json(conCambio(cambioPrueba(41, "pendiente"))));
        const qint64 inicio = reloj->ahora();
        auto fin = pruebas_codigo::empezar(limpiarCaches(p->pagina(), p->api(), 31, recursoPrueba()));
        responder(QStringLiteral("confirmar"), {});
        QTRY_VERIFY(fin->terminado);
        QVERIFY(fin->bien() && !*fin->valor);
        QVERIFY(reloj->ahora() - inicio >= 150000);
        QCOMPARE(p->aviso(), QString::fromUtf8(codigo::kTardaMucho));
    }

    // The demonstration refuses every write with its own message; no wait starts.
    void enLaDemostracion()
    {
        auto hecha = terminar(apiDemo(QStringLiteral("jefe"), p->entorno().carpeta.dispositivo()));
        QVERIFY_BIEN(hecha);
        QPointer<Api> demo(*hecha.valor);
        // Calls the shared write routine directly, so no dialog comes first; the cache clearing
        // further down still asks before it is refused.
        auto op = pruebas_codigo::empezar(
            operarCodigo(p->pagina(), demo, 31, recursoPrueba(), Json{{"op", "carpeta"}, {"ruta", "nueva"}},
                         {QStringLiteral("Creada.")}));
        QTRY_VERIFY(op->terminado);
        QVERIFY(op->bien() && !*op->valor);
        QCOMPARE(p->aviso(), QString::fromUtf8(demo::kNoSeGuarda));
        p->cerrarDialogos();
        auto limpieza = pruebas_codigo::empezar(limpiarCaches(p->pagina(), demo, 31, recursoPrueba()));
        responder(QStringLiteral("confirmar"), {});
        QTRY_VERIFY(limpieza->terminado);
        QVERIFY(limpieza->bien() && !*limpieza->valor);
        QCOMPARE(p->aviso(), QString::fromUtf8(demo::kNoSeGuarda));
        QVERIFY(reloj->pausas().isEmpty());
        // The session is not assumed to be gone when the call returns; the guarded pointer turns
        // null once it is.
        demo->retirar();
        QTRY_VERIFY(!demo);
    }
};

// Provides main with an application object and runs the private slots. The moc include after it is
// needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(PruebaAccionesArchivo)
#include "prueba_acciones_archivo.moc"
