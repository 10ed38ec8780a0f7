/*
 * Runs the download of one file against a fake server, a fake system opener and a fake save
 * dialog, and reads the outcome from what those fakes recorded. Each test starts the task through
 * one helper, waits for it to finish, and then checks requests, opened files, saved names and
 * notices. The route stays the same throughout, so the name and size passed in are what vary
 * between the cases.
 */
#include <QtTest>

#include <QFile>

#include "api.h"
#include "pantalla_codigo.h"
#include "pantalla_prueba.h"
#include "pantallas/codigo/tipos_archivo.h"

namespace {

const QString kDescargaBajar = QStringLiteral("/proyectos/31/codigo/5/descargar?ruta=app%2Fweb.php");

} // namespace

// Downloading one file of a piece: the size limit, and what is opened or only saved.
class PruebaBajar : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;

    std::shared_ptr<Fin<void>> bajar(const QString& nombre, std::optional<double> tamano)
    {
        return pruebas_codigo::empezar(codigo::_bajar(p->pagina(), p->api(), kDescargaBajar, nombre, tamano));
    }

private Q_SLOTS:
    void init()
    {
        p = pruebas_codigo::conAnfitrion();
        // The same PHP bytes come back whatever name a test passes, so "foto.png" being opened and
        // "web.php" being saved shows that the choice does not rest on the content.
        p->servidor().responderApi("GET", kDescargaBajar, Guion::crudo("<?php echo 1;", 200, "application/octet-stream"));
    }
    void cleanup()
    {
        QVERIFY(pruebas_codigo::soltarAnfitrion(p));
    }

    // One byte over 25 MiB is refused without a request; exactly 25 MiB, or no size, is fetched.
    void limite_data()
    {
        QTest::addColumn<std::optional<double>>("tamano");
        QTest::addColumn<bool>("baja");
        // 25 × 1024 × 1024 = 26214400, so this row is the first size past the limit and the next
        // one sits exactly on it.
        QTest::newRow("un byte de más") << std::optional<double>(26214401) << false;
        QTest::newRow("justo el límite") << std::optional<double>(26214400) << true;
        QTest::newRow("sin tamaño") << std::optional<double>() << true;
    }
    void limite()
    {
        QFETCH(std::optional<double>, tamano);
        QFETCH(bool, baja);
        auto fin = bajar(QStringLiteral("foto.png"), tamano);
        QTRY_VERIFY(fin->terminado);
        QVERIFY_BIEN(*fin);
        QCOMPARE(p->servidor().recibidasDe("GET", kDescargaBajar).size(), baja ? 1 : 0);
        // A refusal must be the current notice, while the progress text is looked for among all
        // those given, as it need not still be showing once the task ends.
        if (!baja)
            QCOMPARE(p->aviso(),
                     QStringLiteral("Es muy grande para el móvil: descárgalo desde la web o con el ZIP de la carpeta."));
        else
            QVERIFY(p->avisos().contains(QStringLiteral("Descargando foto.png…")));
    }

    // A picture opens with the system's program.
    void unaImagenSeAbre()
    {
        auto fin = bajar(QStringLiteral("foto.png"), 12);
        QTRY_VERIFY(fin->terminado);
        QCOMPARE(p->falsos().sistema.abiertos.size(), 1);
        QVERIFY(p->falsos().sistema.abiertos.first().toLocalFile().endsWith(QStringLiteral("/korvela/foto.png")));
        QVERIFY(p->falsos().selector.guardados.isEmpty());
    }

    // Code is never launched: it is saved where the person says, and the place is told.
    void elCodigoSoloSeGuarda()
    {
        CarpetaPrueba destino;
        const QString ruta = destino.archivo(QStringLiteral("web.php"));
        // The path the fake dialog will answer with; it has to be set before the download starts.
        p->falsos().selector.destinos = {ruta};
        auto fin = bajar(QStringLiteral("web.php"), 13);
        QTRY_VERIFY(fin->terminado);
        QVERIFY_BIEN(*fin);
        QVERIFY(p->falsos().sistema.abiertos.isEmpty());
        QCOMPARE(p->falsos().selector.guardados, QStringList{QStringLiteral("web.php")});
        QCOMPARE(destino.leer(QStringLiteral("web.php")), QByteArray("<?php echo 1;"));
        QCOMPARE(p->aviso(), QStringLiteral("Guardado en «%1».").arg(ruta));
    }

    // Cancelling the save leaves nothing behind, not even the download's notice.
    void guardarCancelado()
    {
        // No destination is queued here, which the fake dialog takes as a cancel, though it still
        // records the name it was offered.
        auto fin = bajar(QStringLiteral("deploy.sh"), 13);
        QTRY_VERIFY(fin->terminado);
        QCOMPARE(p->falsos().selector.guardados, QStringList{QStringLiteral("deploy.sh")});
        QVERIFY(p->falsos().sistema.abiertos.isEmpty());
        QCOMPARE(p->aviso(), QString());
    }

    void descargaFallida()
    {
        // Takes the place of the good answer set in init for the same route. The server's own
        // error text must reach the notice, and the save dialog must never be asked.
        p->servidor().responderApi("GET", kDescargaBajar,
                                   Guion::json(Json{{"ok", false}, {"error", "Ese archivo ya no está."}}, 404));
        auto fin = bajar(QStringLiteral("web.php"), 13);
        QTRY_VERIFY(fin->terminado);
        QCOMPARE(p->aviso(), QStringLiteral("Ese archivo ya no está."));
        QVERIFY(p->falsos().selector.guardados.isEmpty());
    }
};

QTEST_MAIN(PruebaBajar)
#include "prueba_bajar.moc"
