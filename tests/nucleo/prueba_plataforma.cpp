/*
 * Checks the desktop side of the program: file names, which attachments may be opened, start
 * arguments, the dictation language, mail links and notifications over D-Bus. Most tests are plain
 * calls compared with expected values. The two notification tests need the private bus that
 * initTestCase starts; on it a stand-alone service object, exported from a second connection of
 * the same process, records what the notifier sends. Both ends share one event loop, so these
 * tests wait with the QTRY macros, which keep it turning, before reading what was recorded.
 */
#include <QtTest>

#include "dispositivo_nombres.h"
#include "plataforma/dictado.h"
#include "plataforma/entrada.h"
#include "plataforma/notificaciones_dbus.h"
#include "plataforma/sistema.h"
#include "esperar.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrlQuery>

// The desktop's notification service, as far as the program uses it.
class ServicioNotificaciones : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // One Notify call as it arrived, with only the arguments the tests compare.
    struct Llamada {
        uint reemplaza;
        QString titulo;
        QString cuerpo;
        QStringList acciones;
    };
    QList<Llamada> llamadas;
    QList<uint> cerradas;
    QStringList capacidades;
    // Raised before it is handed out, so the first new notification gets id 41, the number the
    // tests expect.
    uint siguiente = 40;

public Q_SLOTS:
    // A test fills the list before it prepares the notifier, which decides from the answer whether
    // the body must be escaped.
    QStringList GetCapabilities() { return capacidades; }
    // Qt derives the D-Bus signature from these parameters, so the unnamed ones must stay too, in
    // this order and with these types.
    uint Notify(const QString&, uint reemplaza, const QString&, const QString& titulo, const QString& cuerpo,
                const QStringList& acciones, const QVariantMap&, int)
    {
        llamadas.append({reemplaza, titulo, cuerpo, acciones});
        // A replacement keeps the id it names: 41 returns 41 and leaves the counter alone, while 0
        // asks for a new notification.
        return reemplaza ? reemplaza : ++siguiente;
    }
    // Only notes the id and sends no NotificationClosed back, so whatever the notifier forgets on
    // closing it forgets without being told.
    void CloseNotification(uint id) { cerradas.append(id); }

Q_SIGNALS:
    // Emitted by hand to play a click; it reaches the bus only if the object was registered with
    // ExportAllSignals.
    void ActionInvoked(uint id, const QString& accion);
    void NotificationClosed(uint id, uint motivo);
};

// Hears the service's clicks as the program does, on the same connection: once it heard one, the
// program's notifier did too.
class OidoAccionesDBus : public QObject {
    Q_OBJECT
public:
    int oidas = 0;
public Q_SLOTS:
    void oir(uint, const QString&) { ++oidas; }
};

// Every call the notifier made to the service has its answer.
static bool notificadorAlDia(const NotificadorDBus& n) { return n.findChildren<QDBusPendingCallWatcher*>().isEmpty(); }

class PruebaPlataforma : public QObject {
    Q_OBJECT
    QProcess bus_;
    // Stays false when dbus-daemon cannot be started or gives no address; the notification tests
    // are then skipped instead of failing.
    bool hayBus_ = false;

private Q_SLOTS:
    void initTestCase()
    {
        // A bus of our own, so the test never reaches the desktop of whoever runs it.
        bus_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                    QStringLiteral("--print-address=1")});
        // The daemon prints its address on standard output, so the first data to arrive also tells
        // that it is up. Each wait gives up after five seconds.
        if (bus_.waitForStarted(5000) && bus_.waitForReadyRead(5000)) {
            const QByteArray direccion = bus_.readLine().trimmed();
            // Must be set before the first use of QDBusConnection::sessionBus(), which connects
            // once and keeps that connection.
            qputenv("DBUS_SESSION_BUS_ADDRESS", direccion);
            hayBus_ = !direccion.isEmpty();
        }
    }
    void cleanupTestCase()
    {
        // Thanks to --nofork the daemon is still the process started here, so this reaches it;
        // without a running process both calls do nothing.
        bus_.terminate();
        bus_.waitForFinished(3000);
    }

    void nombreDeFoto_data()
    {
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QString>("nombre");
        QTest::newRow("extensión en mayúsculas") << "IMG_0042.JPEG" << "foto-20250314-090503.jpeg";
        QTest::newRow("con carpeta") << "/home/ana/Imágenes/playa.PNG" << "foto-20250314-090503.png";
        QTest::newRow("sin punto") << "captura" << "foto-20250314-090503.jpg";
        // Taking the last dot of the whole path would give "b/captura" as the extension; only the
        // part after the last slash counts.
        QTest::newRow("punto en la carpeta, no en el nombre") << "/home/a.b/captura" << "foto-20250314-090503.jpg";
        QTest::newRow("varios puntos") << "scan.2025.HeIc" << "foto-20250314-090503.heic";
    }
    void nombreDeFoto()
    {
        QFETCH(QString, archivo);
        QFETCH(QString, nombre);
        // Month, hour, minute and second have one digit, so the expected 20250314-090503 also
        // checks the padding with zeros.
        const QDateTime cuando(QDate(2025, 3, 14), QTime(9, 5, 3));
        QCOMPARE(nombres::foto(archivo, cuando), nombre);
    }

    void nombresDeGaleria()
    {
        const QDateTime cuando(QDate(2025, 3, 14), QTime(23, 59, 0));
        QStringList r;
        const QStringList archivos{QStringLiteral("a.JPG"), QStringLiteral("b.png"), QStringLiteral("c")};
        // Positions count from 1: b.png, at i = 1, becomes foto2-20250314-235900.png. All three
        // share the same second, so without the number a.JPG and c would both end as
        // foto-20250314-235900.jpg.
        for (int i = 0; i < archivos.size(); ++i)
            r << nombres::enGaleria(nombres::foto(archivos[i], cuando), i + 1);
        QCOMPARE(r, (QStringList{"foto1-20250314-235900.jpg", "foto2-20250314-235900.png", "foto3-20250314-235900.jpg"}));
    }

    // Only what is merely shown is opened; everything else, however it is named, is not.
    void soloSeVe_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("seVe");
        // The last extension decides, in any case of letters: x.tar.png counts as png. Dots and
        // spaces at the end are passed over, so "foto.jpg. " is still a jpg.
        for (const char* n : {"factura.pdf", "foto.JPEG", "plano.png", "nota.txt", "datos.csv", "voz.m4a", "video.mp4",
                              "contrato.docx", "cuentas.xlsx", "charla.pptx", "acta.odt", "x.tar.png", "carpeta/x.pdf",
                              "foto.jpg. "})
            QTest::newRow(n) << QString::fromLatin1(n) << true;
        // Names outside the accepted kinds, including near relatives of accepted ones: docx is
        // opened, docm and doc are not. In factura.pdf.js the js decides, "pdf" alone is a name
        // without extension, and the dot or space after virus.exe and virus.bat does not change
        // the answer.
        for (const char* n : {"LEEME", "instalar.exe", "Setup.EXE", "virus.exe.", "virus.bat ", "factura.pdf.js",
                              "arreglo.sh", "abrir.desktop", "x.ps1", "x.lnk", "ayuda.chm", "disco.iso", "disco.img",
                              "disco.vhd", "disco.vhdx", "complemento.xll", "macro.docm", "cuentas.xlsm", "viejo.doc",
                              "viejo.xls", "app.appinstaller", "diag.diagcab", "web.html", "web.htm", "dibujo.svg",
                              "comprimido.zip", "texto.rtf", "pdf", ".pdf.exe", ""})
            QTest::newRow(n) << QString::fromLatin1(n) << false;
    }
    void soloSeVe()
    {
        QFETCH(QString, nombre);
        QFETCH(bool, seVe);
        QCOMPARE(nombres::soloSeVe(nombre), seVe);
    }

    // dentroDe holds only for an existing file that lies directly in the folder once links and
    // ".." are resolved.
    void confinadoEnSuCarpeta()
    {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        // One level below the temporary folder, so that fuera.pdf can be a real file just outside
        // it.
        const QString korvela = tmp.filePath(QStringLiteral("korvela"));
        QVERIFY(QDir().mkpath(korvela + QStringLiteral("/sub")));
        auto escribir = [](const QString& ruta) {
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        };
        escribir(korvela + QStringLiteral("/bien.pdf"));
        escribir(korvela + QStringLiteral("/sub/dentro.pdf"));
        escribir(tmp.filePath(QStringLiteral("fuera.pdf")));
        // The link's own path is inside the folder but its target is not, and the target is what
        // counts.
        QVERIFY(QFile::link(tmp.filePath(QStringLiteral("fuera.pdf")), korvela + QStringLiteral("/enlace.pdf")));

        QVERIFY(nombres::dentroDe(korvela, korvela + QStringLiteral("/bien.pdf")));
        // fuera.pdf exists, so the refusal comes from where it lies and not from a missing file.
        QVERIFY(!nombres::dentroDe(korvela, korvela + QStringLiteral("/../fuera.pdf")));
        QVERIFY(!nombres::dentroDe(korvela, korvela + QStringLiteral("/enlace.pdf")));
        // A real file, but one level too deep: subfolders do not count as inside.
        QVERIFY(!nombres::dentroDe(korvela, korvela + QStringLiteral("/sub/dentro.pdf")));
        QVERIFY(!nombres::dentroDe(korvela, korvela + QStringLiteral("/sub")));
        QVERIFY(!nombres::dentroDe(korvela, korvela + QStringLiteral("/no-existe.pdf")));
    }

    void argumentosDeEntrada()
    {
        QTemporaryDir tmp;
        const QString archivo = tmp.filePath(QStringLiteral("presupuesto.pdf"));
        QFile f(archivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // Nine arguments of mixed kinds. The option, the relative name, the folder, the javascript
        // address and the empty text must all be dropped without disturbing the rest.
        const ArgumentosEntrada a = leerArgumentos(
            {QStringLiteral("--en-segundo-plano"), QStringLiteral("korvela://peticion/7"), archivo,
             QUrl::fromLocalFile(archivo).toString(), QStringLiteral("relativo.pdf"), tmp.path(),
             QStringLiteral("https://korvela.es/p/3"), QStringLiteral("javascript:alert(1)"), QString()});
        QCOMPARE(a.enlaces, (QStringList{"korvela://peticion/7", "https://korvela.es/p/3"}));
        // The file URL is turned into a local path, and a repeated file is kept: the same one
        // comes out twice.
        QCOMPARE(a.archivos, (QStringList{archivo, archivo}));
    }

    void entradaExterna()
    {
        EntradaExterna& e = EntradaExterna::instancia();
        e.arranque({QStringLiteral("korvela://pagos"), QStringLiteral("korvela://avisos")});
        // Attached after arranque, so it counts only what the later start sends.
        QSignalSpy enlaces(&e, &EntradaExterna::enlace);
        QCOMPARE(e.tomarEnlaceInicial(), std::optional<QString>(QStringLiteral("korvela://pagos")));
        // The initial link is handed over once. The second link given to arranque does not take
        // its place.
        QCOMPARE(e.tomarEnlaceInicial(), std::nullopt);
        e.otroArranque({QStringLiteral("--en-segundo-plano"), QStringLiteral("korvela://peticion/9")});
        // A start while the program runs announces its link by signal; the option beside it gives
        // none.
        QCOMPARE(enlaces.size(), 1);
        QCOMPARE(enlaces.at(0).at(0).toString(), QStringLiteral("korvela://peticion/9"));
    }

    void idiomaDeDictado_data()
    {
        QTest::addColumn<QStringList>("idiomas");
        QTest::addColumn<QString>("elegido");
        // Spain's Spanish wins by preference, not by place: es-ES is last in the list and still
        // chosen.
        QTest::newRow("España antes que México") << QStringList{"en-US", "es-MX", "es-ES"} << "es-ES";
        // The choice comes back spelled as in the list, since the underscore is kept.
        QTest::newRow("con guion bajo") << QStringList{"es_ES", "es-MX"} << "es_ES";
        // Without es-ES the first Spanish in the list is taken. ca-ES does not count: the language
        // decides, not the region.
        QTest::newRow("cualquier español") << QStringList{"ca-ES", "es-MX", "es-AR"} << "es-MX";
        QTest::newRow("ninguno: el del reconocedor") << QStringList{"en-US", "ca-ES"} << QString();
        QTest::newRow("sin lista") << QStringList{} << QString();
    }
    void idiomaDeDictado()
    {
        QFETCH(QStringList, idiomas);
        QFETCH(QString, elegido);
        QCOMPARE(idiomaDictado(idiomas), elegido);
    }

    void correoParaCompartirTexto()
    {
        // The text has its own "&", "?" and "=". Unless they are percent-encoded, the query would
        // split at the first "&" and the body would end after "Mira esto".
        const QUrl u = correoParaCompartir(QStringLiteral("Mira esto & aquello: https://k.es/?a=1&b=2"), QStringLiteral("Te recomiendo"));
        QCOMPARE(u.scheme(), QStringLiteral("mailto"));
        const QUrlQuery q(u);
        QCOMPARE(q.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QStringLiteral("Te recomiendo"));
        QCOMPARE(q.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
                 QStringLiteral("Mira esto & aquello: https://k.es/?a=1&b=2"));
    }

    void notificacionesPorDBus()
    {
        if (!hayBus_)
            QSKIP("no dbus-daemon to run a private session bus");
        ServicioNotificaciones servicio;
        servicio.capacidades = {QStringLiteral("body"), QStringLiteral("body-markup"), QStringLiteral("actions")};
        // A connection apart from sessionBus(), so the calls and signals really travel through the
        // daemon.
        QDBusConnection lado = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("servicio"));
        QVERIFY(lado.isConnected());
        // The object is exported before the name is claimed, so whoever finds the service also
        // finds something that answers.
        QVERIFY(lado.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &servicio,
                                    QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        QVERIFY(lado.registerService(QStringLiteral("org.freedesktop.Notifications")));

        NotificadorDBus n;
        QVERIFY(n.preparar({}));
        QSignalSpy activadas(&n, &Notificador::activada);
        OidoAccionesDBus oido;
        QVERIFY(QDBusConnection::sessionBus().connect(
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"), &oido,
            SLOT(oir(uint, QString))));
        // Give GetCapabilities its answer before the first notice.
        QTRY_VERIFY(notificadorAlDia(n));
        // Title and body both carry markup signs, to show that only the body is escaped; the title
        // travels as it is.
        n.mostrar(5, QStringLiteral("Nueva <b>respuesta</b>"), QStringLiteral("Ana & Luis <script>"),
                  QStringLiteral("{\"aviso\":5}"));
        QTRY_COMPARE(servicio.llamadas.size(), 1);
        QCOMPARE(servicio.llamadas[0].reemplaza, 0u);
        QCOMPARE(servicio.llamadas[0].titulo, QStringLiteral("Nueva <b>respuesta</b>"));
        QCOMPARE(servicio.llamadas[0].cuerpo, QStringLiteral("Ana &amp; Luis &lt;script&gt;"));
        // By the desktop's convention, "default" is the action of a click on the notification
        // itself.
        QCOMPARE(servicio.llamadas[0].acciones.value(0), QStringLiteral("default"));

        // The same notice again replaces the one shown.
        QTRY_VERIFY(notificadorAlDia(n));
        n.mostrar(5, QStringLiteral("t"), QStringLiteral("b"), QStringLiteral("{\"aviso\":5,\"x\":1}"));
        QTRY_COMPARE(servicio.llamadas.size(), 2);
        // 41 came in the reply to the first call. The wait above lets that reply arrive; before it
        // the notifier has no id to replace.
        QCOMPARE(servicio.llamadas[1].reemplaza, 41u);
        QTRY_VERIFY(notificadorAlDia(n));

        // Another program's notification is not ours to answer.
        Q_EMIT servicio.ActionInvoked(999, QStringLiteral("default"));
        Q_EMIT servicio.ActionInvoked(41, QStringLiteral("default"));
        // The foreign click was sent first, so once the click on 41 has arrived the one on 999 is
        // past, and a count of 1 shows it was ignored.
        QTRY_COMPARE(activadas.size(), 1);
        const auto a = activadas.at(0).at(0).value<ActivacionNotificacion>();
        // The payload is that of the second notice: replacing a notification also replaces what
        // its click hands back.
        QCOMPARE(a.carga, std::optional<QString>(QStringLiteral("{\"aviso\":5,\"x\":1}")));
        // The "default" key is reported as an empty action, which tells a plain click from a
        // button.
        QVERIFY(a.accion.isEmpty());

        n.quitarTodas();
        // Two notices were shown under one id, so only one close is expected.
        QTRY_COMPARE(servicio.cerradas, QList<uint>{41u});
        // Closed and forgotten: a late click does nothing.
        const int oidas = oido.oidas;
        Q_EMIT servicio.ActionInvoked(41, QStringLiteral("default"));
        // Nothing happening cannot be waited for, so the test waits until the second listener
        // hears the click, then gives the loop one more turn before counting.
        QTRY_COMPARE(oido.oidas, oidas + 1);
        QVERIFY(darVueltas(1));
        QCOMPARE(activadas.size(), 1);
        // Qt keeps a named connection after this function ends, so the service name is given back
        // for the next test, which claims it from another connection.
        lado.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    }

    void cuerpoSinMarcadoQuedaTalCual()
    {
        if (!hayBus_)
            QSKIP("no dbus-daemon to run a private session bus");
        ServicioNotificaciones servicio;
        // Without body-markup the desktop shows the body literally, and escaping would put "&amp;"
        // before the user's eyes.
        servicio.capacidades = {QStringLiteral("body")};
        QDBusConnection lado = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("servicio2"));
        QVERIFY(lado.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &servicio, QDBusConnection::ExportAllSlots));
        QVERIFY(lado.registerService(QStringLiteral("org.freedesktop.Notifications")));
        NotificadorDBus n;
        QVERIFY(n.preparar({}));
        QTRY_VERIFY(notificadorAlDia(n));
        n.mostrar(1, QStringLiteral("t"), QStringLiteral("Ana & Luis"), std::nullopt);
        QTRY_COMPARE(servicio.llamadas.size(), 1);
        QCOMPARE(servicio.llamadas[0].cuerpo, QStringLiteral("Ana & Luis"));
        lado.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    }
};

QTEST_MAIN(PruebaPlataforma)
#include "prueba_plataforma.moc"
