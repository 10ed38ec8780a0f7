/*
 * Tests the code file page, from its text search to its save, against a server with scripted
 * replies. Before each test init() creates the host, the clock and a default reply for reading the
 * file. abrir() then opens the page and waits for its data, escribir() replaces the editor's text,
 * and guardarCon() goes through the review up to the save. The tests judge the result by the
 * requests received, the notice shown and the page's own state. A reply must be scripted before
 * the step that asks for it.
 */
#include <QtTest>

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "api.h"
#include "pantalla_codigo.h"
#include "pantallas/codigo/archivo.h"
#include "pantallas/codigo/archivo_busqueda.h"
#include "widgets/codigo.h"
#include "widgets/controlador_codigo.h"

using pruebas_codigo::cambioPrueba;
using pruebas_codigo::conCambio;
using pruebas_codigo::rutaCambio;

namespace {

// The slash of app/index.php is written %2F because the path travels inside the query.
const QString kLecturaArchivo = QStringLiteral("/proyectos/31/codigo/5/archivo?ruta=app%2Findex.php");
const QString kGuardarArchivo = QStringLiteral("/proyectos/31/codigo/5/guardar");
const QString kTextoArchivo = QStringLiteral("<?php\n// Inicio\necho 'Hola';\n\tfunction pie() {}\necho 'HOLA hola';\n");

// A null contenido means kTextoArchivo. The hash "h1" is the one a save must send back, and the
// one that must survive a failed save.
Json registroArchivo(const char* contenido = nullptr)
{
    Json r = Json::object();
    r["ok"] = true;
    r["tipo"] = "texto";
    r["contenido"] = contenido ? std::string(contenido) : json::s(kTextoArchivo);
    r["editable"] = true;
    r["hash"] = "h1";
    return r;
}

} // namespace

// The file page: find and go-to, editing and leaving, the save and its wait, the menu's actions.
class PruebaArchivo : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;
    // Its pausas() list shows which waits were asked for, which is how the polling interval and
    // the time limit are checked.
    std::unique_ptr<pruebas_codigo::RelojRapido> reloj;

    // QTRY_VERIFY leaves with a bare return, which a function returning a pointer cannot contain,
    // hence the void lambda. A failed wait is recorded there, but abrir() still goes on and
    // returns the page.
    ArchivoPagina* abrir(const Json& args = pruebas_codigo::argsArchivoPrueba())
    {
        p->abrir(QStringLiteral("ArchivoPagina"), args, PantallaPrueba::equipo());
        auto* a = qobject_cast<ArchivoPagina*>(p->arriba());
        [&] { QTRY_VERIFY(a->datosArchivo()); }();
        return a;
    }
    // Gives null when the host's page is of another type. The helpers use the result directly, so
    // they need abrir() to have run first.
    ArchivoPagina* pagina() const { return qobject_cast<ArchivoPagina*>(p->pagina()); }
    void escribir(const QString& texto)
    {
        // Selecting everything and inserting goes through the document as one edit, as typing
        // would, whereas setPlainText would also clear the undo history.
        QTextCursor c(pagina()->editor()->document());
        c.select(QTextCursor::Document);
        c.insertText(texto);
    }
    QList<Recibida> guardados() const { return p->servidor().recibidasDe("POST", kGuardarArchivo); }

    // Edits, opens the review and goes ahead with the message and note given (none: as they come).
    void guardarCon(const QString& texto, std::optional<QString> mensaje = std::nullopt, std::optional<QString> nota = std::nullopt)
    {
        if (!pagina()->editando())
            pagina()->editar();
        escribir(texto);
        // The button is enabled only once the text differs from the loaded one, so texto must be a
        // real change or this wait runs out.
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("guardar")) && p->control<QPushButton>(QStringLiteral("guardar"))->isEnabled());
        p->control<QPushButton>(QStringLiteral("guardar"))->click();
        QTRY_COMPARE(p->arriba()->objectName(), QStringLiteral("DiferenciasPagina"));
        // No value leaves the field as the review filled it, while a blank string overwrites it.
        // The row with "  " needs that difference to reach the default message.
        if (mensaje)
            p->control<QLineEdit>(QStringLiteral("mensaje"))->setText(*mensaje);
        if (nota)
            p->control<QLineEdit>(QStringLiteral("nota"))->setText(*nota);
        p->control<QPushButton>(QStringLiteral("seguir"))->click();
        // Being back on the file page does not mean the save has ended: a pending change may still
        // be polled. Callers wait on editando() or guardando() themselves. A failed check returns
        // from this helper alone, and the calling test goes on.
        QTRY_COMPARE(p->arriba()->objectName(), QStringLiteral("ArchivoPagina"));
    }

private Q_SLOTS:
    void init()
    {
        p = pruebas_codigo::conAnfitrion();
        reloj = std::make_unique<pruebas_codigo::RelojRapido>();
        // A test that needs another file scripts the same route again before calling abrir().
        p->servidor().responderApi("GET", kLecturaArchivo, Guion::json(registroArchivo()));
    }
    void cleanup()
    {
        // The host is released while the clock is still in place, so pages that close here end
        // under the clock they ran with.
        QVERIFY(pruebas_codigo::soltarAnfitrion(p));
        reloj.reset();
    }

    // ---- Find and go-to, without widgets

    void buscarLineas_data()
    {
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<QList<int>>("lineas");
        QTest::newRow("blancos y mayúsculas") << "  HoLa " << QList<int>{2, 4};
        QTest::newRow("una línea con tres aciertos cuenta una vez") << "o" << QList<int>{1, 2, 3, 4};
        // Once trimmed the query is empty, and an empty string is contained in any line; it must
        // give no lines instead of all of them.
        QTest::newRow("en blanco no marca") << "   " << QList<int>{};
        QTest::newRow("tabulador dentro") << "function" << QList<int>{3};
    }
    void buscarLineas()
    {
        QFETCH(QString, consulta);
        QFETCH(QList<int>, lineas);
        const std::vector<int> r = archivo::lineasConTexto(kTextoArchivo, consulta);
        QCOMPARE(QList<int>(r.begin(), r.end()), lineas);
    }

    void pasosYContador()
    {
        // Steps wrap at both ends: from 6 forward among 7 goes to 0, and from 0 back goes to 6. A
        // step of 0 stays put.
        QCOMPARE(archivo::pasoMarca(6, 1, 7), 0);
        QCOMPARE(archivo::pasoMarca(0, -1, 7), 6);
        QCOMPARE(archivo::pasoMarca(3, 0, 7), 3);
        // The index counts from 0 and the counter from 1, so index 2 of 7 reads "3/7". With no
        // matches there is no slash, just "0".
        QCOMPARE(archivo::contadorMarcas(2, 7), QStringLiteral("3/7"));
        QCOMPARE(archivo::contadorMarcas(0, 0), QStringLiteral("0"));
        QCOMPARE(archivo::desplazamientoLinea(0, 500), 0);
        QCOMPARE(archivo::desplazamientoLinea(100, 500), 500);
        QCOMPARE(archivo::desplazamientoLinea(20, 5000), 257); // 20 × 18.85 − 120
    }

    void irALinea_data()
    {
        QTest::addColumn<std::optional<int>>("linea");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<std::optional<int>>("destino");
        // The requested line counts from 1 and the result from 0, so 3 becomes 2.
        QTest::newRow("línea 3") << std::optional<int>(3) << QString() << std::optional<int>(2);
        QTest::newRow("más allá del final") << std::optional<int>(12) << QString() << std::optional<int>();
        QTest::newRow("línea 0 y texto, mismas mayúsculas") << std::optional<int>(0) << QStringLiteral("HOLA") << std::optional<int>(4);
        QTest::newRow("texto que no está") << std::optional<int>() << QStringLiteral("adiós") << std::optional<int>();
    }
    void irALinea()
    {
        QFETCH(std::optional<int>, linea);
        QFETCH(QString, texto);
        QFETCH(std::optional<int>, destino);
        QCOMPARE(archivo::lineaDestino(kTextoArchivo, linea, texto), destino);
    }

    // ---- On the page

    void vistaYBusqueda()
    {
        ArchivoPagina* a = abrir();
        QCOMPARE(a->titulo(), QStringLiteral("index.php"));
        QCOMPARE(a->visor()->lenguaje(), QStringLiteral("php"));
        // The search bar does not exist until its button is pressed, so the lookup must come back
        // null here.
        QVERIFY(!p->control(QStringLiteral("barra-buscar")));
        p->control<QToolButton>(QStringLiteral("search"))->click();
        auto* campo = p->control<QLineEdit>(QStringLiteral("buscar"));
        QVERIFY(campo);
        campo->setText(QStringLiteral(" HOLA "));
        QCOMPARE(QList<int>(a->coincidencias().begin(), a->coincidencias().end()), (QList<int>{2, 4}));
        QCOMPARE(a->visor()->marcadas(), (QSet<int>{2, 4}));
        // The first match becomes the current one as soon as the text changes, with no need to
        // press next.
        QCOMPARE(a->visor()->actual(), 2);
        auto* contador = p->control<QLabel>(QStringLiteral("contador"));
        QCOMPARE(contador->text(), QStringLiteral("1/2"));
        p->control<QToolButton>(QStringLiteral("siguiente"))->click();
        QCOMPARE(contador->text(), QStringLiteral("2/2"));
        p->control<QToolButton>(QStringLiteral("siguiente"))->click();
        QCOMPARE(contador->text(), QStringLiteral("1/2"));
        p->control<QToolButton>(QStringLiteral("anterior"))->click();
        QCOMPARE(a->visor()->actual(), 4);
        campo->setText(QStringLiteral("  "));
        QCOMPARE(contador->text(), QStringLiteral("0"));
        QVERIFY(a->visor()->marcadas().isEmpty());
        // Checked while the search bar is open, so that its field and buttons are covered too.
        QVERIFY2(p->sinNombreAccesible().isEmpty(), qPrintable(p->sinNombreAccesible().join(u'\n')));
    }

    void abiertoEnUnaLinea()
    {
        Json args = pruebas_codigo::argsArchivoPrueba();
        args["linea"] = 0;
        args["texto"] = "HOLA";
        ArchivoPagina* a = abrir(args);
        QCOMPARE(QList<int>(a->coincidencias().begin(), a->coincidencias().end()), QList<int>{4});
        args["linea"] = 40;
        a = abrir(args);
        QVERIFY(a->coincidencias().empty());
    }

    // Back closes at once without changes; with them it asks, and "Salir" closes.
    void atrasConYSinCambios()
    {
        ArchivoPagina* a = abrir();
        a->editar();
        escribir(QStringLiteral("otro"));
        QCOMPARE(a->titulo(), QStringLiteral("index.php ●"));
        // Being modified depends on comparing with the loaded text, not on having typed. Restoring
        // it removes the mark from the title and disables saving.
        escribir(kTextoArchivo);
        QVERIFY(!a->modificado());
        QCOMPARE(a->titulo(), QStringLiteral("index.php"));
        QVERIFY(!p->control<QPushButton>(QStringLiteral("guardar"))->isEnabled());
        escribir(QStringLiteral("otro"));
        // The page may be deleted as well as closed, and the QPointer turns null in that case.
        // Checking it first avoids touching a deleted page.
        QPointer<ArchivoPagina> viva(a);
        a->alVolver();
        QDialog* d = nullptr;
        QTRY_VERIFY((d = p->dialogo(QStringLiteral("confirmar"))));
        p->control<QPushButton>(QStringLiteral("no"), d)->click();
        // Staying open cannot be waited for, since it is already true. The test lets pending work
        // finish first, so that a late close would be noticed.
        QVERIFY(p->entorno().esperarCalma());
        QVERIFY(viva && !viva->estaCerrada());
        a->alVolver();
        QTRY_VERIFY((d = p->dialogo(QStringLiteral("confirmar"))));
        p->control<QPushButton>(QStringLiteral("si"), d)->click();
        QTRY_VERIFY(!viva || viva->estaCerrada());

        a = abrir();
        viva = a;
        a->alVolver();
        QTRY_VERIFY(!viva || viva->estaCerrada());
        QVERIFY(p->dialogos().isEmpty());
    }

    // The save's body: keys in order, optional ones only when there is something to send.
    void cuerpoDelGuardado_data()
    {
        QTest::addColumn<bool>("repo");
        QTest::addColumn<std::optional<QString>>("rama");
        QTest::addColumn<std::optional<QString>>("mensaje");
        QTest::addColumn<std::optional<QString>>("nota");
        QTest::addColumn<QByteArray>("cuerpo");
        // Bodies are compared byte by byte, so key order counts. A note of blanks is left out
        // altogether instead of being sent empty.
        QTest::newRow("carpeta, nota en blanco")
            << false << std::optional<QString>() << std::optional<QString>() << std::optional<QString>(QStringLiteral("   "))
            << QByteArray(R"({"ruta":"app/index.php","contenido":"nuevo\n","hash":"h1"})");
        QTest::newRow("carpeta con nota")
            << false << std::optional<QString>() << std::optional<QString>() << std::optional<QString>(QStringLiteral(" Pie nuevo "))
            << QByteArray(R"({"ruta":"app/index.php","contenido":"nuevo\n","hash":"h1","nota":"Pie nuevo"})");
        // A blank message is replaced by one built from the file name, and the branch is sent
        // because the page was opened on one. The next row has no branch, so its body has no
        // "rama".
        QTest::newRow("repositorio, mensaje vacío")
            << true << std::optional<QString>(QStringLiteral("main")) << std::optional<QString>(QStringLiteral("  "))
            << std::optional<QString>()
            << QByteArray(R"({"ruta":"app/index.php","contenido":"nuevo\n","hash":"h1","mensaje":"Cambio en index.php desde la app","rama":"main"})");
        QTest::newRow("repositorio con mensaje")
            << true << std::optional<QString>() << std::optional<QString>(QStringLiteral("Arreglo"))
            << std::optional<QString>(QStringLiteral("Nota"))
            << QByteArray(R"({"ruta":"app/index.php","contenido":"nuevo\n","hash":"h1","mensaje":"Arreglo","nota":"Nota"})");
    }
    void cuerpoDelGuardado()
    {
        QFETCH(bool, repo);
        QFETCH(std::optional<QString>, rama);
        QFETCH(std::optional<QString>, mensaje);
        QFETCH(std::optional<QString>, nota);
        QFETCH(QByteArray, cuerpo);
        // A page opened on a branch adds it to the read request, so the reply must be scripted on
        // that longer route or the page would get no data.
        const QString lectura = rama ? kLecturaArchivo + QStringLiteral("&rama=main") : kLecturaArchivo;
        p->servidor().responderApi("GET", lectura, Guion::json(registroArchivo()));
        Json aplicado = cambioPrueba(60, "aplicado");
        aplicado["hash"] = "h2";
        Json respuesta = conCambio(aplicado);
        if (repo)
            respuesta["commit"] = Json{{"sha", "abc"}};
        p->servidor().responderApi("POST", kGuardarArchivo, Guion::json(respuesta));
        ArchivoPagina* a = abrir(pruebas_codigo::argsArchivoPrueba(repo, rama ? std::optional<const char*>("main") : std::nullopt));
        guardarCon(QStringLiteral("nuevo\n"), mensaje, nota);
        QTRY_VERIFY(!a->editando());
        QCOMPARE(guardados().size(), 1);
        QCOMPARE(guardados().first().cuerpo, cuerpo);
        // The save's reply already brings change 60 as applied, so it must not be polled.
        QVERIFY(p->servidor().recibidasDe("GET", rutaCambio(60)).isEmpty());
        // The page takes the new hash and the saved text as its loaded state; with the old ones,
        // the text just saved would still count as modified.
        QCOMPARE(json::texto(*a->datosArchivo(), "hash"), QStringLiteral("h2"));
        QCOMPARE(a->contenidoCargado(), QStringLiteral("nuevo\n"));
        QCOMPARE(p->aviso(), repo ? QStringLiteral("Subido a GitHub ✓") : QStringLiteral("Guardado ✓"));
    }

    // The new hash: from the reply when it has no change; from the poll of a pending one.
    void hashDelGuardado_data()
    {
        QTest::addColumn<Json>("respuesta");
        QTest::addColumn<QList<Guion>>("lecturas");
        QTest::addColumn<QString>("hash"); // empty: the save fails
        QTest::addColumn<QString>("aviso");
        Json aplicado = cambioPrueba(61, "aplicado");
        aplicado["hash"] = "h3";
        Json fallido = cambioPrueba(61, "error");
        const Guion pendiente = Guion::json(conCambio(cambioPrueba(61, "pendiente")));
        // With no change in the reply, the hash comes from its top level and there is nothing to
        // poll.
        QTest::newRow("sin cambio") << Json{{"ok", true}, {"hash", "h9"}} << QList<Guion>{} << QStringLiteral("h9")
                                    << QStringLiteral("Guardado ✓");
        // The save's reply has no final hash yet. The first poll is still pending and the second
        // brings "h3", which is the one to keep.
        QTest::newRow("pendiente, luego aplicado") << conCambio(cambioPrueba(61, "pendiente"))
                                                   << QList<Guion>{pendiente, Guion::json(conCambio(aplicado))}
                                                   << QStringLiteral("h3") << QStringLiteral("Guardado ✓");
        QTest::newRow("falla en el servidor") << conCambio(cambioPrueba(61, "pendiente"))
                                              << QList<Guion>{Guion::json(conCambio(fallido))} << QString()
                                              << QStringLiteral("No se ha podido guardar.");
        // A pending change that cannot be followed is no save: the editor stays with the text.
        QTest::newRow("pendiente sin id") << conCambio(Json{{"estado", "pendiente"}}) << QList<Guion>{} << QString()
                                          << QStringLiteral("No se ha podido guardar.");
        QTest::newRow("pendiente con id ilegible") << conCambio(Json{{"id", "61a"}, {"estado", "pendiente"}}) << QList<Guion>{}
                                                   << QString() << QStringLiteral("No se ha podido guardar.");
        // The change never stops being pending, so the wait has to end at its limit, with a notice
        // that says the save may still happen.
        QTest::newRow("más de 45 s") << conCambio(cambioPrueba(61, "pendiente")) << QList<Guion>{pendiente} << QString()
                                     << QStringLiteral("Está tardando más de lo normal: se guardará en cuanto el servidor pueda. "
                                                       "Vuelve a abrir el archivo en un par de minutos.");
    }
    void hashDelGuardado()
    {
        QFETCH(Json, respuesta);
        QFETCH(QList<Guion>, lecturas);
        QFETCH(QString, hash);
        QFETCH(QString, aviso);
        p->servidor().responderApi("POST", kGuardarArchivo, Guion::json(respuesta));
        // Queued, not fixed, so that successive polls receive different readings in the order
        // listed.
        for (const Guion& g : lecturas)
            p->servidor().encolarApi("GET", rutaCambio(61), g);
        ArchivoPagina* a = abrir();
        guardarCon(QStringLiteral("nuevo\n"));
        // guardando() is also false before a save begins, so the single received request is what
        // shows that this one really took place.
        QTRY_VERIFY(!a->guardando() && guardados().size() == 1);
        QTRY_COMPARE(p->aviso(), aviso);
        if (hash.isEmpty()) {
            // A failure keeps the edit, the loaded text and the old hash.
            QVERIFY(a->editando());
            QCOMPARE(a->editor()->texto(), QStringLiteral("nuevo\n"));
            QCOMPARE(a->contenidoCargado(), kTextoArchivo);
            QCOMPARE(json::texto(*a->datosArchivo(), "hash"), QStringLiteral("h1"));
        } else {
            QCOMPARE(json::texto(*a->datosArchivo(), "hash"), hash);
            QVERIFY(!a->editando());
        }
        // Rows without readings end without polling, so just the others can check that the first
        // pause is 800 ms.
        if (!lecturas.isEmpty())
            QCOMPARE(reloj->pausas().first(), 800);
        // 45000 / 800 is 56 in whole numbers, so at least 56 pauses must have been asked for
        // before giving up.
        if (aviso.startsWith(QStringLiteral("Está tardando")))
            QVERIFY(reloj->pausas().size() >= 45000 / 800);
    }

    // Closing the page during the save's wait: the wait ends by itself and shows nothing.
    void cerradaDuranteElGuardado()
    {
        p->servidor().responderApi("POST", kGuardarArchivo, Guion::json(conCambio(cambioPrueba(62, "pendiente"))));
        // The poll's reply is held back, which keeps the save waiting for as long as the test
        // needs to close the page in the middle of it.
        p->servidor().responderApi("GET", rutaCambio(62), Guion::json(conCambio(cambioPrueba(62, "pendiente"))).retenida());
        ArchivoPagina* a = abrir();
        guardarCon(QStringLiteral("nuevo\n"));
        QTRY_COMPARE(p->servidor().retenidas(), 1);
        QVERIFY(a->guardando());
        QPointer<ArchivoPagina> viva(a);
        a->alVolver();
        QDialog* d = nullptr;
        QTRY_VERIFY((d = p->dialogo(QStringLiteral("confirmar"))));
        p->control<QPushButton>(QStringLiteral("si"), d)->click();
        // Here the page must be gone, not just closed, because the rest of the test is about a
        // wait that outlives it.
        QTRY_VERIFY(!viva);
        const QStringList antes = p->avisos();
        Json aplicado = cambioPrueba(62, "aplicado");
        aplicado["hash"] = "h5";
        // The applied reply is scripted before the held one is released. The held poll still
        // answers pending, so a second poll follows and finds the change applied with no page left
        // to tell.
        p->servidor().responderApi("GET", rutaCambio(62), Guion::json(conCambio(aplicado)));
        p->servidor().soltar();
        QTRY_VERIFY(p->servidor().recibidasDe("GET", rutaCambio(62)).size() >= 2);
        // A notice arriving late would be missed if the lists were compared at once.
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(p->avisos(), antes);
    }

    // An accepted proposal lands in the editor unsaved and becomes the review's message and note.
    void propuestaDeOrsen()
    {
        Json propuesta = Json::object();
        propuesta["ok"] = true;
        propuesta["propuesta"] = "<?php\necho 'Adiós';\n";
        propuesta["resumen"] = "Despedida";
        p->servidor().responderApi("POST", QStringLiteral("/proyectos/31/codigo/5/orsen"), Guion::json(propuesta));
        // Opened as a repository because a save carries a message there, and the summary has to
        // reach that field as well as the note.
        ArchivoPagina* a = abrir(pruebas_codigo::argsArchivoPrueba(true));
        p->control<QToolButton>(QStringLiteral("auto_awesome"))->click();
        QTRY_COMPARE(p->arriba()->objectName(), QStringLiteral("OrsenPagina"));
        p->control<QPlainTextEdit>(QStringLiteral("pedido"))->setPlainText(QStringLiteral("despídete"));
        p->control<QPushButton>(QStringLiteral("pedir"))->click();
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("poner")));
        p->control<QPushButton>(QStringLiteral("poner"))->click();
        // Accepting the proposal switches the page to editing by itself; the test never calls
        // editar().
        QTRY_VERIFY(a->editando());
        QCOMPARE(a->editor()->texto(), QStringLiteral("<?php\necho 'Adiós';\n"));
        QCOMPARE(a->resumenIA(), QStringLiteral("Despedida"));
        QCOMPARE(p->aviso(), QStringLiteral("Puesto en el editor (sin guardar): revísalo y guarda."));
        QVERIFY(guardados().isEmpty());
        p->control<QPushButton>(QStringLiteral("guardar"))->click();
        QTRY_COMPARE(p->arriba()->objectName(), QStringLiteral("DiferenciasPagina"));
        QCOMPARE(p->control<QLineEdit>(QStringLiteral("mensaje"))->text(), QStringLiteral("Despedida"));
        QCOMPARE(p->control<QLineEdit>(QStringLiteral("nota"))->text(), QStringLiteral("Despedida"));
        // Leaving the review sends nothing and keeps the edit, so there is still something for
        // "deshacer" to undo.
        p->arriba()->alVolver();
        QTRY_COMPARE(p->arriba()->objectName(), QStringLiteral("ArchivoPagina"));
        // "Deshacer" brings the loaded text back.
        p->control<QPushButton>(QStringLiteral("deshacer"))->click();
        QCOMPARE(a->editor()->texto(), kTextoArchivo);
    }

    // The tab key indents as the loaded file does: a tab when a line starts with one, else four spaces.
    void sangriaDelArchivo_data()
    {
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<QString>("sangria");
        QTest::newRow("con tabuladores") << QByteArray("a\n\tb\n") << QStringLiteral("\t");
        // The tab here ends a line instead of starting one, so it does not count. The result is
        // four spaces even though the file itself indents with two.
        QTest::newRow("con espacios") << QByteArray("a\n  b\t\n") << QStringLiteral("    ");
    }
    void sangriaDelArchivo()
    {
        QFETCH(QByteArray, contenido);
        QFETCH(QString, sangria);
        p->servidor().responderApi("GET", kLecturaArchivo, Guion::json(registroArchivo(contenido.constData())));
        ArchivoPagina* a = abrir();
        a->editar();
        // With the editor emptied, the text after the key press is the indentation alone. It also
        // shows that the choice comes from the loaded file, not from what is being edited.
        escribir(QString());
        QTRY_VERIFY(p->control<QAbstractButton>(QStringLiteral("tecla-⇥")));
        p->control<QAbstractButton>(QStringLiteral("tecla-⇥"))->click();
        QCOMPARE(a->editor()->texto(), sangria);
    }

    // Renaming closes the page with true; duplicating keeps it open.
    void menuRenombrarYDuplicar()
    {
        p->servidor().responderApi("POST", pruebas_codigo::kOperacion, Guion::json(conCambio(cambioPrueba(70, "aplicado"))));
        ArchivoPagina* a = abrir();
        QPointer<ArchivoPagina> viva(a);
        // operar() waits for an answer to its dialog, so it is launched without waiting for it;
        // otherwise the test could not go on to press the button.
        lanzar(a->operar(QStringLiteral("duplicar")));
        QDialog* d = nullptr;
        QTRY_VERIFY((d = p->dialogo(QStringLiteral("pedir-texto"))));
        p->control<QPushButton>(QStringLiteral("aceptar"), d)->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Duplicado."));
        QCOMPARE(p->servidor().recibidasDe("POST", pruebas_codigo::kOperacion).first().json()["contenido"], Json(json::s(kTextoArchivo)));
        QVERIFY(viva && !viva->estaCerrada());
        lanzar(a->operar(QStringLiteral("renombrar")));
        QTRY_VERIFY((d = p->dialogo(QStringLiteral("pedir-texto"))));
        p->control<QLineEdit>(QStringLiteral("campo"), d)->setText(QStringLiteral("app/inicio.php"));
        p->control<QPushButton>(QStringLiteral("aceptar"), d)->click();
        QTRY_VERIFY(!viva || viva->estaCerrada());
        // Both operations use the same route: the duplicate was the first request, so the rename
        // is the last.
        QCOMPARE(p->servidor().recibidasDe("POST", pruebas_codigo::kOperacion).last().json()["destino"], Json("app/inicio.php"));
    }

    // A client sees neither Orsen nor the file actions; editing follows the server's flag alone.
    void unClienteNoGestiona()
    {
        Json args = pruebas_codigo::argsArchivoPrueba();
        args["puedeGestionar"] = false;
        abrir(args);
        QVERIFY(!p->control(QStringLiteral("auto_awesome")));
        QVERIFY(p->control(QStringLiteral("edit")));
        auto* menu = p->control<QToolButton>(QStringLiteral("more_vert"))->menu();
        // Emitting the signal by hand runs whatever the menu does on opening without showing a
        // popup.
        emit menu->aboutToShow();
        QStringList valores;
        for (QAction* accion : menu->actions())
            valores << accion->objectName();
        QCOMPARE(valores, (QStringList{QStringLiteral("descargar"), QStringLiteral("copiar")}));
    }

    // The menu holds this file's entries before it is ever opened, as a screen reader or a walk over
    // the page reads it.
    void menuLlenoSinAbrir()
    {
        abrir();
        auto* menu = p->control<QToolButton>(QStringLiteral("more_vert"))->menu();
        QStringList valores;
        // Unlike the client's test, nothing signals an opening here: the entries must arrive on
        // their own.
        QTRY_VERIFY(!menu->actions().isEmpty());
        for (QAction* accion : menu->actions())
            valores << accion->objectName();
        QCOMPARE(valores, (QStringList{QStringLiteral("descargar"), QStringLiteral("copiar"), QStringLiteral("versiones"),
                                       QStringLiteral("renombrar"), QStringLiteral("duplicar"), QStringLiteral("borrar")}));
    }

    // Pictures are fetched once; what cannot be shown gets the download card.
    void imagenYTarjeta()
    {
        p->servidor().responderApi("GET", kLecturaArchivo, Guion::json(Json{{"ok", true}, {"tipo", "imagen"}}));
        const QString ver = QStringLiteral("/proyectos/31/codigo/5/descargar?ruta=app%2Findex.php&ver=1");
        // The reply claims to be a PNG but its body cannot be decoded, which leads to the failure
        // text. The single request counted below shows that the page does not retry.
        p->servidor().responderApi("GET", ver, Guion::crudo("no es una imagen", 200, "image/png"));
        abrir();
        QTRY_VERIFY(p->control(QStringLiteral("fallo-imagen")));
        QCOMPARE(p->control<QLabel>(QStringLiteral("fallo-imagen"))->text(), QStringLiteral("No se puede enseñar esta imagen."));
        QCOMPARE(p->servidor().recibidasDe("GET", ver).size(), 1);

        p->servidor().responderApi("GET", kLecturaArchivo,
                                   Guion::json(Json{{"ok", true}, {"tipo", "binario"}, {"tamano", 1536}}));
        abrir();
        // 1536 bytes are 1.5 × 1024, written with a decimal comma.
        QCOMPARE(p->control<QPushButton>(QStringLiteral("descargar"))->text(), QStringLiteral("Descargar (1,5 KB)"));
        QCOMPARE(p->control<QLabel>(QStringLiteral("motivo"))->text(), QStringLiteral("Este archivo no se puede enseñar aquí."));
    }
};

QTEST_MAIN(PruebaArchivo)
#include "prueba_archivo.moc"
