/*
 * Exercises attachments end to end: the sheet of sources, the size limit, opening or saving a
 * server file, and dictation into a text field. The session, frame and page are built anew for
 * each test, while fakes for the file picker, the system and the speech recogniser replace the
 * platform and record what they were asked. Most tests load a fake with its answer, start the
 * operation with empezar() without blocking, act on the sheet as a person would, and wait for
 * `hecho` before reading the result and the notice. The fakes must be loaded before the click that
 * consumes their answer.
 */
#include <QtTest>
#include <QLineEdit>
#include <QPushButton>
#include <QPainter>

#include "adjuntos.h"
#include "api.h"
#include "corrutinas_prueba.h"
#include "plataforma/dictado_falso.h"
#include "plataforma/selector_archivos_falso.h"
#include "plataforma/sistema_falso.h"
#include "soporte.h"
#include "tema_prueba.h"
#include "widgets/botones.h"
#include "widgets/hoja.h"
#include "widgets/marco.h"
#include "widgets/mensajero.h"
#include "widgets/pagina.h"

namespace {

constexpr qint64 kMb = 1024 * 1024;
// The wording for the default limit. limitePropio() expects the same sentence with its own number
// in it.
const QString kGrande = QStringLiteral("Los archivos de más de 20 MB no se pueden subir.");

} // namespace

// Choosing attachments, opening a server file and dictating, all through the real device services
// over the platform's fakes.
class PruebaAdjuntos : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoApi> e;
    std::unique_ptr<Marco> marco;
    // Made by init() for each test and not deleted here directly. After cleanup() drops the frame
    // this pointer must not be used until the next init().
    Pagina* pagina = nullptr;
    // The fakes are members, so they outlive each test's frame and session. What they recorded
    // would carry over to the next test, hence the clearing in init().
    SelectorArchivosFalso selector;
    SistemaFalso sistema;
    ReconocedorFalso reconocedor;

    QString aviso() const { return marco->mensajero()->texto(); }

    // A file of `tamano` bytes in the test folder; large ones are sparse, so nothing big is written.
    QString archivo(const QString& nombre, qint64 tamano)
    {
        const QString ruta = e->carpeta.archivo(nombre);
        QFile f(ruta);
        // An unwritable file gives an empty path, which shows up later as a failed expectation
        // rather than here.
        if (!f.open(QIODevice::WriteOnly))
            return {};
        // Small files get real 'x' bytes so that a test can compare content: a size of 4 reads
        // back as "xxxx". For larger ones only the size matters.
        if (tamano < 64)
            f.write(QByteArray(tamano, 'x'));
        else
            f.resize(tamano);
        return ruta;
    }

    QCoro::Task<QList<Adjunto>> elegir(OpcionesAdjuntos op = {})
    {
        return elegirAdjuntos(pagina, e->api->dispositivo(), op);
    }

    // The sheet of sources, once it is on screen.
    Hoja* hoja()
    {
        Hoja* h = nullptr;
        // The lambda stores what it finds in `h` on each poll, and visibility is required too,
        // because a click on a sheet not yet shown would prove nothing. On a timeout the result is
        // null even if a hidden sheet was found.
        const bool vista = QTest::qWaitFor(
            [&] { return (h = marco->findChild<Hoja*>(QStringLiteral("hoja-adjuntos"))) && h->isVisible(); },
            pruebas::kEsperaMs);
        return vista ? h : nullptr;
    }

    static QStringList nombres(const QList<Adjunto>& l)
    {
        QStringList r;
        for (const Adjunto& a : l)
            r << a.nombre;
        return r;
    }

private Q_SLOTS:
    void init()
    {
        e = std::make_unique<EntornoApi>(QStringLiteral("tok"));
        marco = std::make_unique<Marco>();
        marco->resize(800, 600);
        pagina = new Pagina(QStringLiteral("Prueba"));
        marco->empezar(pagina);
        marco->show();
        // Empties the picker's queued answers as well as its records; an answer left unused by one
        // test would otherwise be handed to the next.
        selector.respuestas.clear();
        selector.pedidos.clear();
        selector.destinos.clear();
        selector.guardados.clear();
        selector.ventanas.clear();
        sistema.abiertos.clear();
        sistema.abre = true;
        SelectorArchivos::poner(&selector);
        Sistema::poner(&sistema);
        Reconocedor::poner(&reconocedor);
    }
    void cleanup()
    {
        Reconocedor::poner(nullptr);
        // The order matters: the frame goes first, one turn of the event loop lets pending
        // deletions run, and only then is the session they may still use destroyed.
        marco.reset();
        (void)darVueltas(1); // the pages go before the session
        e.reset();
    }

    // A file over the limit is left out with one message; the others keep the device's order; a file
    // of exactly the limit stays.
    void elegirDejaFueraLosGrandes_data()
    {
        QTest::addColumn<QString>("fuente");
        QTest::addColumn<QList<qint64>>("tamanos");
        QTest::addColumn<QList<int>>("quedan"); // indices of the files kept
        QTest::addColumn<bool>("avisa");
        // Indices 0 and 2 remain: the 21 MB file in the middle is dropped without disturbing the
        // order of its neighbours.
        QTest::newRow("archivos, uno grande") << "archivo" << QList<qint64>{10, 21 * kMb, 20} << QList<int>{0, 2} << true;
        QTest::newRow("archivos, justo el límite") << "archivo" << QList<qint64>{20 * kMb, 3} << QList<int>{0, 1} << false;
        QTest::newRow("galería, una grande") << "galeria" << QList<qint64>{21 * kMb, 5} << QList<int>{1} << true;
        // One byte over the limit is enough: 20 MB is 20971520 bytes, which stays in the row above
        // with that size, while 20971521 goes.
        QTest::newRow("foto grande") << "foto" << QList<qint64>{20 * kMb + 1} << QList<int>{} << true;
        QTest::newRow("foto") << "foto" << QList<qint64>{7} << QList<int>{0} << false;
    }
    void elegirDejaFueraLosGrandes()
    {
        QFETCH(QString, fuente);
        QFETCH(QList<qint64>, tamanos);
        QFETCH(QList<int>, quedan);
        QFETCH(bool, avisa);
        QStringList rutas;
        for (int i = 0; i < tamanos.size(); ++i)
            rutas << archivo(QStringLiteral("f%1.png").arg(i), tamanos[i]);
        // One queued answer, holding every path, for the single time the picker opens.
        selector.respuestas = {rutas};
        // The operation is left running, since it cannot finish until a source is clicked on the
        // sheet. Waiting for it here would block the test.
        auto r = empezar(elegir());
        Hoja* h = hoja();
        QVERIFY(h);
        QTest::mouseClick(h->findChild<QPushButton*>(fuente), Qt::LeftButton);
        QTRY_VERIFY(r->hecho);
        QVERIFY(!r->fallo);
        QCOMPARE(r->valor->size(), quedan.size());
        // The sizes within a row differ, so comparing them identifies the files and their order.
        // With {0, 2} kept from {10, 21 MB, 20}, the results must hold 10 and then 20 bytes.
        for (int i = 0; i < quedan.size(); ++i)
            QCOMPARE(r->valor->at(i).bytes.size(), tamanos[quedan[i]]);
        QCOMPARE(aviso(), avisa ? kGrande : QString());
        // The picker belonged to the page's window; nobody owns the next one.
        QCOMPARE(selector.ventanas.size(), 1);
        QCOMPARE(selector.ventanas.first().data(), pagina->window());
        QVERIFY(!SelectorArchivos::ventana());
    }

    // The device hands back a file over the limit with its size only: it is never loaded.
    void loGrandeNoSeLee()
    {
        const QString grande = archivo(QStringLiteral("video.mp4"), 21 * kMb);
        const QString chico = archivo(QStringLiteral("nota.txt"), 4);
        selector.respuestas = {QStringList{grande, chico}};
        // Asks the device directly, without the sheet. At this level the oversized file is still
        // in the list; leaving it out and telling the person is the work of elegirAdjuntos().
        auto fin = terminar(e->api->dispositivo()->archivos(20 * kMb));
        QVERIFY_BIEN(fin);
        QCOMPARE(nombres(*fin.valor), (QStringList{"video.mp4", "nota.txt"}));
        QVERIFY(fin.valor->at(0).bytes.isEmpty());
        // peso() reports the real size even though `bytes` is empty, so a size check has to use
        // it: `bytes.size()` would give 0 for a 21 MB file.
        QCOMPARE(fin.valor->at(0).peso(), 21 * kMb);
        QCOMPARE(fin.valor->at(1).bytes, QByteArray("xxxx"));
        QCOMPARE(fin.valor->at(1).peso(), 4);
    }

    void limitePropio()
    {
        selector.respuestas = {QStringList{archivo(QStringLiteral("a.pdf"), 2 * kMb)}};
        // A 2 MB file passes the default limit, so only the 1 MB option can make it drop out.
        auto r = empezar(elegir({.limiteMb = 1}));
        QTest::mouseClick(hoja()->findChild<QPushButton*>(QStringLiteral("archivo")), Qt::LeftButton);
        QTRY_VERIFY(r->hecho);
        QVERIFY(r->valor->isEmpty());
        QCOMPARE(aviso(), QStringLiteral("Los archivos de más de 1 MB no se pueden subir."));
    }

    void soloFotosYTextoPropio()
    {
        auto r = empezar(elegir({.soloFotos = true}));
        Hoja* h = hoja();
        QVERIFY(h);
        QVERIFY(h->findChild<QPushButton*>(QStringLiteral("foto")));
        QVERIFY(h->findChild<QPushButton*>(QStringLiteral("galeria")));
        QVERIFY(!h->findChild<QPushButton*>(QStringLiteral("archivo")));
        // Dismissing the sheet is no failure: the operation ends with an empty list and the picker
        // is never asked.
        QTest::keyClick(h, Qt::Key_Escape);
        QTRY_VERIFY(r->hecho);
        QVERIFY(r->valor->isEmpty());
        QVERIFY(selector.pedidos.isEmpty());

        // Starts only after the first round has ended, because hoja() searches by object name and
        // two open sheets could not be told apart.
        auto otra = empezar(elegir({.textoArchivo = QStringLiteral("Adjuntar factura")}));
        QCOMPARE(hoja()->findChild<QPushButton*>(QStringLiteral("archivo"))->text(), QStringLiteral("Adjuntar factura"));
        QTest::keyClick(hoja(), Qt::Key_Escape);
        QTRY_VERIFY(otra->hecho);
    }

    // Each source is a text button: its icon is drawn in its label's colour, in both themes.
    void fuentesConIconoDeSuTexto_data()
    {
        QTest::addColumn<bool>("oscuro");
        QTest::newRow("claro") << false;
        QTest::newRow("oscuro") << true;
    }
    void fuentesConIconoDeSuTexto()
    {
        QFETCH(bool, oscuro);
        // Declared before elegir(), so the sheet is built under the theme being tested.
        TemaPrueba tema(oscuro);
        auto r = empezar(elegir());
        Hoja* h = hoja();
        QVERIFY(h);
        for (const char* nombre : {"foto", "galeria", "archivo"}) {
            auto* b = h->findChild<QPushButton*>(QString::fromLatin1(nombre));
            QVERIFY(b);
            QTRY_VERIFY(b->isVisible() && b->width() > 0);
            // The icon's pixels are those that change when it is drawn transparent, read on the sheet as
            // it shows (the button alone has no background of its own); the strongest is its colour.
            const QIcon icono = b->icon();
            const QRect caja(b->mapTo(h, QPoint(0, 0)), b->size());
            const QImage con = h->grab(caja).toImage();
            // The blank pixmap has the icon's size, so the layout stays put and the two captures
            // differ only where the icon has ink.
            QPixmap vacio(b->iconSize());
            vacio.fill(Qt::transparent);
            b->setIcon(QIcon(vacio));
            const QImage sin = h->grab(caja).toImage();
            b->setIcon(icono);
            QColor tinta;
            int mayor = 0;
            for (int y = 0; y < std::min(con.height(), sin.height()); ++y)
                for (int x = 0; x < std::min(con.width(), sin.width()); ++x) {
                    const QColor a = con.pixelColor(x, y);
                    const QColor f = sin.pixelColor(x, y);
                    // Sum of the three channel differences. Black ink on white scores 765, while
                    // an edge pixel blended half and half scores about 382, so the maximum lands
                    // on full ink rather than on a smoothed edge.
                    const int d = std::abs(a.red() - f.red()) + std::abs(a.green() - f.green()) + std::abs(a.blue() - f.blue());
                    if (d > mayor) {
                        mayor = d;
                        tinta = a;
                    }
                }
            // Must come before the colour check: with no ink found, `tinta` stays unset and reads
            // as black, which could pass for dark text.
            QVERIFY2(mayor > 0, nombre);
            const QColor texto = b->palette().color(b->foregroundRole());
            // The largest difference in a single channel, not the sum. Ink (50, 40, 32) against
            // text (32, 32, 32) gives 18, within the 40 allowed for smoothing.
            const int lejos = std::max({std::abs(tinta.red() - texto.red()), std::abs(tinta.green() - texto.green()),
                                        std::abs(tinta.blue() - texto.blue())});
            QVERIFY2(lejos <= 40, qPrintable(QStringLiteral("%1: icono %2, texto %3").arg(QLatin1String(nombre), tinta.name(), texto.name())));
        }
        QTest::keyClick(h, Qt::Key_Escape);
        QTRY_VERIFY(r->hecho);
    }

    // A device failure shows its own message; any other failure the general one. Nothing comes back.
    void elegirFallos_data()
    {
        QTest::addColumn<QString>("fuente");
        QTest::addColumn<bool>("selectorFalla");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("galería sin permiso") << "galeria" << true
                                             << "No se han podido abrir las fotos. Revisa el permiso en la configuración de Windows.";
        QTest::newRow("archivo que no se lee") << "archivo" << false << "No se ha podido abrir.";
    }
    void elegirFallos()
    {
        QFETCH(QString, fuente);
        QFETCH(bool, selectorFalla);
        QFETCH(QString, mensaje);
        // The kind of answer tells the fake what to do: a plain string makes the picker fail, and
        // a list gives paths. The second case picks normally and fails later, when the missing
        // file is read.
        if (selectorFalla)
            selector.respuestas = {QStringLiteral("sin permiso")};
        else
            selector.respuestas = {QStringList{e->carpeta.archivo(QStringLiteral("no-existe.pdf"))}};
        auto r = empezar(elegir());
        QTest::mouseClick(hoja()->findChild<QPushButton*>(fuente), Qt::LeftButton);
        QTRY_VERIFY(r->hecho);
        // The failure is turned into a notice and an empty list, so the caller gets no exception
        // to handle.
        QVERIFY(!r->fallo);
        QVERIFY(r->valor->isEmpty());
        QCOMPARE(aviso(), mensaje);
    }

    void abrirFicheroDelServidor()
    {
        e->servidor.responderApi("GET", "/archivos/12", Guion::crudo("%PDF-1.4", 200, "application/pdf"));
        auto r = empezar(abrirFichero(pagina, e->api.get(), QStringLiteral("/archivos/12"), QStringLiteral("factura.pdf")));
        // Read before the event loop turns, so the notice must appear as soon as the operation
        // starts, ahead of the server's reply. By the end it has been cleared again.
        QCOMPARE(aviso(), QStringLiteral("Abriendo factura.pdf…"));
        QTRY_VERIFY(r->hecho);
        QVERIFY(!r->fallo);
        QCOMPARE(sistema.abiertos.size(), 1);
        // The system receives a local file, not the server's route. The file must keep the
        // server's name and still exist once the operation has finished.
        const QString ruta = sistema.abiertos.first().toLocalFile();
        QCOMPARE(QFileInfo(ruta).fileName(), QStringLiteral("factura.pdf"));
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("%PDF-1.4"));
        QVERIFY(aviso().isEmpty());
    }

    void abrirFicheroFallos_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<int>("estado");
        QTest::addColumn<bool>("sistemaAbre");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("el servidor lo niega") << "factura.pdf" << 404 << true << "No existe";
        QTest::newRow("sin programa") << "factura.pdf" << 200 << false
                                      << "No hay ningún programa en este ordenador para abrir «factura.pdf».";
    }
    void abrirFicheroFallos()
    {
        QFETCH(QString, nombre);
        QFETCH(int, estado);
        QFETCH(bool, sistemaAbre);
        QFETCH(QString, mensaje);
        sistema.abre = sistemaAbre;
        // The refusal shows the server's own `error` text. With 200 the download works and the
        // failure comes from the system, which was told above not to open anything.
        if (estado == 200)
            e->servidor.responderApi("GET", "/archivos/3", Guion::crudo("MZ", 200, "application/octet-stream"));
        else
            e->servidor.responderApi("GET", "/archivos/3", Guion::json({{"error", "No existe"}}, estado));
        auto r = empezar(abrirFichero(pagina, e->api.get(), QStringLiteral("/archivos/3"), nombre));
        QTRY_VERIFY(r->hecho);
        QVERIFY(!r->fallo);
        QCOMPARE(aviso(), mensaje);
    }

    // A type that may run code is saved where the person says, in a dialog of the page's window, and
    // never opened.
    void unProgramaDelServidorSoloSeGuarda()
    {
        // The reply matches the 200 case of abrirFicheroFallos(), route and content type included.
        // Only the name differs, .exe instead of .pdf, and that is what sends the file to be saved
        // instead of opened.
        e->servidor.responderApi("GET", "/archivos/3", Guion::crudo("MZ", 200, "application/octet-stream"));
        const QString destino = e->carpeta.archivo(QStringLiteral("Descargas/instalar.exe"));
        QDir().mkpath(QFileInfo(destino).absolutePath());
        // The place the person picks in the save dialog. Its folder is created beforehand, so the
        // write has somewhere to land.
        selector.destinos = {destino};
        auto r = empezar(abrirFichero(pagina, e->api.get(), QStringLiteral("/archivos/3"), QStringLiteral("instalar.exe")));
        QTRY_VERIFY(r->hecho);
        QVERIFY(!r->fallo);
        QCOMPARE(selector.guardados, QStringList{QStringLiteral("instalar.exe")});
        QCOMPARE(selector.ventanas.value(0).data(), pagina->window());
        QCOMPARE(e->carpeta.leer(QStringLiteral("Descargas/instalar.exe")), QByteArray("MZ"));
        QVERIFY(sistema.abiertos.isEmpty());
        QVERIFY(aviso().isEmpty());
    }

    // The dictation button on the real device services: the words go into the field, and a machine
    // that cannot dictate says so.
    void dictarConElDispositivo()
    {
        reconocedor.lista = {QStringLiteral("es-ES")};
        // The three trailing spaces are deliberate input: the dictated words must end up one space
        // after the existing text.
        auto* campo = new QLineEdit(QStringLiteral("Cambiar   "), pagina->contenido());
        int terminados = 0;
        auto* d = new BotonDictar(e->api->dispositivo(), campo, false, [&] { ++terminados; }, pagina->contenido());
        d->show();
        auto* boton = d->findChild<QAbstractButton*>(QStringLiteral("boton-dictar"));
        QTest::mouseClick(boton, Qt::LeftButton);
        // Listening begins asynchronously after the click; words spoken to the fake before this
        // point would have no listener.
        QTRY_VERIFY(!reconocedor.escuchas.isEmpty());
        QVERIFY(d->escuchando());
        reconocedor.decir(QStringLiteral("el horario"));
        // A later phrase replaces the earlier one instead of being appended, so the field must not
        // read "el horario el horario de verano".
        reconocedor.decir(QStringLiteral("el horario de verano"));
        QCOMPARE(campo->text(), QStringLiteral("Cambiar el horario de verano"));
        QCOMPARE(campo->cursorPosition(), campo->text().size());
        // The same button stops the dictation. The recogniser is stopped once and the finishing
        // callback runs once, not once per phrase.
        QTest::mouseClick(boton, Qt::LeftButton);
        QTRY_VERIFY(!d->escuchando());
        QCOMPARE(reconocedor.paradas, 1);
        QCOMPARE(terminados, 1);
    }

    void dictarSinReconocedor()
    {
        // Takes away the recogniser that init() installed, leaving the device service with nothing
        // to dictate with.
        Reconocedor::poner(nullptr);
        auto* campo = new QLineEdit(pagina->contenido());
        auto* d = new BotonDictar(e->api->dispositivo(), campo, true, {}, pagina->contenido());
        d->show();
        QTest::mouseClick(d->findChild<QAbstractButton*>(QStringLiteral("boton-dictar")), Qt::LeftButton);
        QTRY_COMPARE(aviso(), QStringLiteral("Este ordenador no deja dictar. Revisa el permiso del micrófono en la "
                                             "configuración de Windows."));
        QVERIFY(!d->escuchando());
        QVERIFY(campo->text().isEmpty());
    }
};

// Runs the private slots as tests, taking rows from the matching _data slots. The class is
// declared in a .cpp, so its moc output has to be included after it.
QTEST_MAIN(PruebaAdjuntos)
#include "prueba_adjuntos.moc"
