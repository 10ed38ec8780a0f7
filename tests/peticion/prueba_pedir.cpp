// The new-request screen against ServidorPrueba and the demonstration, and the drawing tools it uses:
// marking a photo (rendered size, name, undo, empty save) and the signature pad.
#include <QtTest>

#include <QBuffer>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "aspecto_elegido.h"
#include "tema_prueba.h"
#include "api.h"
#include "datos_prueba.h"
#include "cola.h"
#include "demo/demo.h"
#include "entorno.h"
#include "ids_ilegibles.h"
#include "paginas.h"
#include "pantallas/peticion/marcar.h"
#include "pantallas/peticion/pedir.h"
#include "pantallas/peticion/peticion.h"
#include "soporte.h"
#include "widgets/cargador.h"
#include "widgets/marco.h"
#include "widgets/mensajero.h"
#include "widgets/navegador.h"

namespace {

// Answer for a single service. When tipos is left null the key is omitted altogether, which is how
// serviciosYTipos gets a service without kinds.
Json servicio(qint64 id, const char* nombre, Json tipos = nullptr)
{
    Json s = Json::object();
    s["id"] = id;
    s["nombre"] = nombre;
    if (!tipos.is_null())
        s["tipos_peticion"] = tipos;
    Json r = Json::object();
    r["ok"] = true;
    r["servicio"] = s;
    return r;
}

// The clave is what a request sends as "tipo". It also appears, with the service id, in the combo
// box's object name: "tipo-cambio-3" is service 3 with "cambio" as its first kind.
Json tipo(const char* clave, const char* nombre)
{
    Json t = Json::object();
    t["clave"] = clave;
    t["nombre"] = nombre;
    return t;
}

Json inicio(Json servicios)
{
    Json r = Json::object();
    r["ok"] = true;
    r["servicios"] = std::move(servicios);
    return r;
}

// The list entry for a service, shorter than the answer of servicio(). The default state counts as
// live; passing "cancelada" makes one that the form must leave out.
Json resumenServicio(qint64 id, const char* nombre, const char* estado = "activa")
{
    Json s = Json::object();
    s["id"] = id;
    s["nombre"] = nombre;
    s["estado"] = estado;
    return s;
}

// Draws a stroke with the mouse from `a` through `b`.
void trazar(QWidget* w, QPoint a, QPoint b)
{
    // The intermediate move makes the stroke pass through a known point: from (20, 50) to (80, 50)
    // it goes through (50, 50), which marcarYGuardar later looks up in the saved picture.
    QTest::mousePress(w, Qt::LeftButton, {}, a);
    QTest::mouseMove(w, (a + b) / 2);
    QTest::mouseMove(w, b);
    QTest::mouseRelease(w, Qt::LeftButton, {}, b);
}

} // namespace

// Each test starts from a new server, API and frame made by init(). The usual path is to script
// answers, open the form with abrir(), press buttons found by object name, and then look at three
// things: the notice shown, the page on top and the requests the server received.
class PruebaPedir : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoApi> e;
    // Declared after e so that it is destroyed first: the pages inside the frame keep a plain
    // pointer to the API that e owns.
    std::unique_ptr<Marco> marco;

    // Gives an empty string while no notice is showing, so the text of an earlier one is not taken
    // for a current one.
    QString aviso() const { return marco->mensajero()->mostrando() ? marco->mensajero()->texto() : QString(); }
    Navegador* nav() const { return marco->navegador(); }

    // The screen on top of a base page, loaded.
    PedirPagina* abrir(ArgsPedir args = {})
    {
        auto* p = new PedirPagina(e->api.get(), std::move(args));
        nav()->meter(p);
        // The QTRY macros leave the enclosing function with a bare return, which does not compile
        // in one that returns a pointer; the lambda gives them a void function to leave. If the
        // wait fails the test is marked as failed, but abrir() still returns the page.
        [&] { QTRY_VERIFY(p->cargador()->hayDatos()); }();
        return p;
    }
    template <typename T = QWidget>
    T* hijo(QWidget* en, const QString& nombre) const { return en->findChild<T*>(nombre); }
    // Requests sent without files. Those with files go to another route and are counted by
    // subidas(); comparing the two shows which way the form chose. Both look at service 3 only.
    QList<Recibida> creadas() const { return e->servidor.recibidasDe("POST", QStringLiteral("/servicios/3/peticiones")); }
    QList<Recibida> subidas() const { return e->servidor.recibidasDe("POST", QStringLiteral("/servicios/3/peticiones/archivos")); }

private Q_SLOTS:
    void init()
    {
        e = std::make_unique<EntornoApi>(QStringLiteral("tok"));
        e->api->escalaLimites = 0.05;
        Json u = Json::object();
        u["id"] = 1;
        u["rol"] = "cliente";
        e->api->usuario = u;
        // The usual setting is one live service with two kinds, so the form has no service to
        // choose. A test that needs something else registers the same route again before opening
        // the page, and its answer takes the place of this one.
        e->servidor.responderApi("GET", "/inicio", Guion::json(inicio(Json::array({resumenServicio(3, "Web")}))));
        e->servidor.responderApi("GET", "/servicios/3",
                                 Guion::json(servicio(3, "Web", Json::array({tipo("cambio", "Cambio"), tipo("error", "Error")}))));
        marco = std::make_unique<Marco>();
        // The environment gets the API before the first page enters the frame.
        marco->entorno()->poner(e->api.get(), nullptr);
        marco->resize(700, 800);
        // A base page below the form. With it the form sits at depth 2, which is how
        // enviarSinAdjuntos can tell that the thread replaced the form instead of piling on top of
        // it.
        marco->empezar(new Pagina(QStringLiteral("Inicio")));
        marco->show();
    }
    void cleanup()
    {
        // The frame goes first, since its pages still point to the API inside e.
        marco.reset();
        e.reset();
    }

    // ---- Marking a photo

    void relacionDePixeles_data()
    {
        QTest::addColumn<QSize>("mostrado");
        QTest::addColumn<QSize>("esperado");
        // The saved picture aims at 1600 on its longer side: shown at 800 × 600, the ratio is 1600
        // / 800 = 2 and it comes out at 1600 × 1200.
        QTest::newRow("800 → 1600") << QSize(800, 600) << QSize(1600, 1200);
        // A portrait photo, where the height is the longer side. At 2000 it is already past 1600,
        // so the ratio stays at 1 and nothing shrinks; going by the width would give 1.6.
        QTest::newRow("2000 → 2000") << QSize(1000, 2000) << QSize(1000, 2000);
        // The ratio stops at 4. Here 1600 / 300 would be 5.33, so the result is 1200 × 600 and not
        // 1600 wide.
        QTest::newRow("300 → 1200") << QSize(300, 150) << QSize(1200, 600);
        QTest::newRow("1600 → 1600") << QSize(1600, 900) << QSize(1600, 900);
    }
    void relacionDePixeles()
    {
        QFETCH(QSize, mostrado);
        QFETCH(QSize, esperado);
        LienzoMarcar lienzo(QImage::fromData(png(mostrado.width(), mostrado.height())));
        // The size on screen is what decides the size of the saved picture, so the canvas is set
        // to it before rendering.
        lienzo.resize(mostrado);
        lienzo.trazos.append({Qt::red, {QPointF(10, 10)}});
        const QImage hecha = lienzo.renderizar();
        QCOMPARE(hecha.size(), esperado);
    }

    // The window narrows after drawing: the photo is shown smaller, and the marks stay where they
    // were on it, on screen and in the saved picture.
    void trazosSiguenALaFoto()
    {
        LienzoMarcar lienzo(QImage::fromData(png(400, 200)));
        lienzo.resize(400, 200);
        lienzo.show();
        // The canvas has to be really on screen, so that the resize further down reaches it as it
        // would in use.
        QVERIFY(QTest::qWaitForWindowExposed(&lienzo));
        lienzo.trazos.append({Qt::red, {QPointF(300, 150)}});
        lienzo.resize(200, 100);
        QTRY_COMPARE(lienzo.size(), QSize(200, 100));
        // Points are kept in canvas coordinates and rescaled with it: half the size takes (300,
        // 150) to (150, 75).
        QCOMPARE(lienzo.trazos.first().puntos.first(), QPointF(150, 75));
        const QImage hecha = lienzo.renderizar();
        // At 200 × 100 the ratio is the maximum of 4, so the mark is looked for at pixel (600,
        // 300) of an 800 × 400 picture.
        const double r = LienzoMarcar::relacion(QSizeF(200, 100));
        QCOMPARE(hecha.pixelColor(QPoint(int(150 * r), int(75 * r))), QColor(Qt::red));
    }

    // The name loses its last extension, in either case of letters, and gains "-marcada.png",
    // because the result is saved as PNG whatever the original was.
    void nombreMarcada_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("dos puntos") << "a.b.jpg" << "a.b-marcada.png";
        QTest::newRow("una extensión") << "foto.PNG" << "foto-marcada.png";
        QTest::newRow("sin extensión") << "foto" << "foto-marcada.png";
        // A final dot with nothing behind it is not an extension, so it stays in the name.
        QTest::newRow("termina en punto") << "foto." << "foto.-marcada.png";
        // An ending with a letter outside ASCII does not count as an extension either, and the
        // whole name is kept.
        QTest::newRow("no ascii al final") << "foto.jpé" << "foto.jpé-marcada.png";
    }
    void nombreMarcada()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, esperado);
        QCOMPARE(MarcarFoto::nombreMarcada(nombre), esperado);
    }

    // Drawing, undo, colours, and the picture that comes back: the photo with its marks.
    void marcarYGuardar()
    {
        // The two levels answer different questions. The outer one says whether the marking screen
        // has finished, the inner one whether it came back with a photo; with a single level,
        // closing with nothing would look the same as still being open.
        std::optional<std::optional<Adjunto>> vuelta;
        // The coroutine receives everything as parameters, which are copied into its frame.
        // Captures would live in the lambda object instead, and the coroutine would depend on that
        // object still existing when it resumes.
        auto abrirMarcar = [](QWidget* base, Adjunto foto, std::optional<std::optional<Adjunto>>* fuera) -> QCoro::Task<> {
            auto t = marcarFoto(base, std::move(foto));
            *fuera = co_await t;
        };
        // Launched without waiting: it ends only when the marking screen closes, and the test has
        // to draw and save in the meantime.
        lanzar(abrirMarcar(nav()->arriba(), Adjunto{QStringLiteral("local.b.jpg"), png(200, 100)}, &vuelta));
        QTRY_VERIFY(qobject_cast<MarcarFoto*>(nav()->arriba()));
        auto* m = qobject_cast<MarcarFoto*>(nav()->arriba());
        auto* lienzo = m->lienzo();
        // At 200 × 100 the canvas shows the photo at its own size, and the mouse positions below
        // count on that.
        QTRY_COMPARE(lienzo->size(), QSize(200, 100));
        {
            // Themed as a person sees it: the chosen colour looks chosen.
            TemaPrueba tema;
            // Counts the controls examined. Without it, a search that found no controls would also
            // return an empty list of faults and pass.
            int vistos = 0;
            const QStringList sin = pruebas::sinAspectoElegido(m, &vistos);
            QVERIFY2(sin.isEmpty(), qPrintable(sin.join(QStringLiteral("; "))));
            QCOMPARE_GE(vistos, 4);
        }
        auto* deshacer = hijo<QToolButton>(m, QStringLiteral("deshacer"));
        // Undo follows the strokes: it is off while there are none and comes on with the first.
        QVERIFY(!deshacer->isEnabled());

        trazar(lienzo, QPoint(20, 50), QPoint(80, 50));
        QCOMPARE(lienzo->trazos.size(), 1);
        QVERIFY(lienzo->trazos.first().puntos.size() >= 2);
        // The colour of a stroke drawn before anything is chosen.
        QCOMPARE(lienzo->trazos.first().color, QColor(0xE1, 0x1D, 0x48));
        QVERIFY(deshacer->isEnabled());

        // A new colour applies to the strokes that follow; the first one keeps its own, as the
        // checks below confirm.
        hijo<QToolButton>(m, QStringLiteral("color-3"))->click();
        trazar(lienzo, QPoint(150, 20), QPoint(150, 80));
        QTest::mouseClick(lienzo, Qt::LeftButton, {}, QPoint(190, 90)); // a tap leaves a dot
        QCOMPARE(lienzo->trazos.size(), 3);
        QCOMPARE(lienzo->trazos.at(0).color, QColor(0xE1, 0x1D, 0x48));
        QCOMPARE(lienzo->trazos.at(1).color, QColor(0x38, 0x71, 0xFA));
        QCOMPARE(lienzo->trazos.at(2).puntos.size(), 1);
        // Undo takes away the latest stroke, here the dot at (190, 90).
        deshacer->click();
        QCOMPARE(lienzo->trazos.size(), 2);

        hijo<QToolButton>(m, QStringLiteral("guardar"))->click();
        QTRY_VERIFY(vuelta.has_value());
        QVERIFY(vuelta->has_value());
        const Adjunto& a = **vuelta;
        QCOMPARE(a.nombre, QStringLiteral("local.b-marcada.png"));
        const QImage img = QImage::fromData(a.bytes, "PNG");
        QCOMPARE(img.size(), QSize(800, 400)); // shown at 200: ratio 4
        // Saved pixels are canvas points times 4. Pixel (200, 200) is (50, 50), in the middle of
        // the first stroke, and (600, 200) is (150, 50), in the middle of the second.
        QCOMPARE(QColor(img.pixel(200, 200)).rgb(), QColor(0xE1, 0x1D, 0x48).rgb());
        QCOMPARE(QColor(img.pixel(600, 200)).rgb(), QColor(0x38, 0x71, 0xFA).rgb());
        // This is (5, 5) on the canvas, where nothing was drawn, so the photo's white must show
        // through unchanged.
        QCOMPARE(QColor(img.pixel(20, 20)).rgb(), QColor(Qt::white).rgb());
        QCOMPARE(QColor(img.pixel(760, 360)).rgb(), QColor(Qt::white).rgb()); // the undone dot is gone
    }

    // Nothing drawn, or everything undone: closes with nothing.
    void guardarSinTrazos_data()
    {
        QTest::addColumn<bool>("dibujaYDeshace");
        QTest::newRow("sin tocar") << false;
        QTest::newRow("todo deshecho") << true;
    }
    // Saving with no strokes must finish the call and hand back an empty value, so the caller
    // knows to keep the original photo. marcarAdjunto checks that side of it.
    void guardarSinTrazos()
    {
        QFETCH(bool, dibujaYDeshace);
        std::optional<std::optional<Adjunto>> vuelta;
        auto abrirMarcar = [](QWidget* base, Adjunto foto, std::optional<std::optional<Adjunto>>* fuera) -> QCoro::Task<> {
            auto t = marcarFoto(base, std::move(foto));
            *fuera = co_await t;
        };
        lanzar(abrirMarcar(nav()->arriba(), Adjunto{QStringLiteral("a.jpg"), png(100, 100)}, &vuelta));
        QTRY_VERIFY(qobject_cast<MarcarFoto*>(nav()->arriba()));
        auto* m = qobject_cast<MarcarFoto*>(nav()->arriba());
        // Drawing and undoing leaves zero strokes, and that has to count the same as never having
        // touched the photo.
        if (dibujaYDeshace) {
            trazar(m->lienzo(), QPoint(10, 10), QPoint(50, 50));
            m->deshacer();
        }
        m->guardar();
        QTRY_VERIFY(vuelta.has_value());
        // The outer value is there because the screen closed; the inner one is empty because there
        // is no marked photo.
        QVERIFY(!vuelta->has_value());
    }

    // Bytes that are not an image still open the page, which shows a text in place of the photo.
    // Visibility is checked apart from existence, since a hidden label would also be found by
    // name.
    void fotoIlegible()
    {
        auto* m = new MarcarFoto(Adjunto{QStringLiteral("roto.jpg"), "no es una imagen"});
        nav()->meter(m);
        auto* texto = hijo<QLabel>(m, QStringLiteral("ilegible"));
        QVERIFY(texto);
        QTRY_VERIFY(texto->isVisible());
    }

    // ---- The signature pad

    // Inside a scrolling form a touch drag draws and the form stays put; each stroke reports true.
    void firmaEnFormularioQueDesplaza()
    {
        // Collects each report from the pad, so the test can check how many came as well as their
        // values.
        QList<bool> cambios;
        QScrollArea area;
        area.resize(400, 200);
        auto* dentro = new QWidget;
        auto* col = new QVBoxLayout(dentro);
        auto* firma = new HuecoFirma([&cambios](bool hay) { cambios << hay; });
        col->addWidget(firma);
        // Makes the content far taller than the 200 px area. Without something to scroll, a drag
        // that slipped through to the form would leave no trace.
        col->addSpacing(1200);
        area.setWidget(dentro);
        area.setWidgetResizable(true);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        const int antes = area.verticalScrollBar()->value();

        QPointingDevice* dedo = QTest::createTouchDevice();
        DibujoDedo* sup = firma->superficie();
        // Each statement sends its own touch event, because the sequence is delivered when the
        // temporary object is destroyed. The finger climbs 100 px, from y = 120 to y = 20, the
        // kind of drag a scroll area would take for itself.
        QTest::touchEvent(sup, dedo).press(0, QPoint(30, 120));
        QTest::touchEvent(sup, dedo).move(0, QPoint(60, 60));
        QTest::touchEvent(sup, dedo).move(0, QPoint(90, 20));
        QTest::touchEvent(sup, dedo).release(0, QPoint(90, 20));
        // The second stroke uses the mouse, so both kinds of input are seen to end in the same
        // list.
        trazar(sup, QPoint(120, 40), QPoint(200, 80));

        QCOMPARE(firma->trazos().size(), 2);
        // The press and the two moves give three points; the release repeats the last position and
        // adds none.
        QCOMPARE(firma->trazos().first().puntos.size(), 3);
        QCOMPARE(area.verticalScrollBar()->value(), antes);
        // One report per stroke, not one per point.
        QCOMPARE(cambios, (QList<bool>{true, true}));

        // At ratio 1 the picture has the pad's own size, so the touch coordinates serve as pixel
        // positions: (60, 60) is the middle point of the finger's stroke.
        const QImage img = QImage::fromData(firma->png(1.0), "PNG");
        QCOMPARE(img.size(), sup->size());
        QCOMPARE(QColor(img.pixel(2, 2)).rgb(), QColor(Qt::white).rgb());
        QVERIFY(QColor(img.pixel(60, 60)).lightness() < 128); // on the first stroke

        hijo<QPushButton>(firma, QStringLiteral("borrar-firma"))->click();
        QVERIFY(firma->trazos().isEmpty());
        // Clearing reports false, so whoever listens learns that the signature is gone.
        QCOMPARE(cambios.last(), false);
    }

    // ---- The new-request screen

    void tituloYCorte_data()
    {
        QTest::addColumn<QString>("resumen");
        QTest::addColumn<QString>("descripcion");
        QTest::addColumn<QString>("titulo");
        // A summary made only of blanks counts as empty, and the title is then the first line of
        // the description that has text, without its outer blanks.
        QTest::newRow("primera línea sin blancos") << "  " << "  \n  Cambiar el logo\nY el color  \n " << "Cambiar el logo";
        QTest::newRow("el resumen gana") << " Menú nuevo " << "Otra cosa" << "Menú nuevo";
        QTest::newRow("resumen de 150 intacto") << QString(150, QLatin1Char('a')) << "" << QString(150, QLatin1Char('a'));
        // A line of 151 goes over the limit by one: 149 letters are kept and "…" makes 150, so the
        // mark is counted within the limit.
        QTest::newRow("línea de 151 cortada") << "" << QString(151, QLatin1Char('b')) + "\nmás"
                                              << QString(149, QLatin1Char('b')) + QChar(0x2026);
        // With nothing written in either field the title is empty, the case that tituloVacio sees
        // refused on sending.
        QTest::newRow("nada") << " " << " \n " << "";
    }
    void tituloYCorte()
    {
        QFETCH(QString, resumen);
        QFETCH(QString, descripcion);
        QFETCH(QString, titulo);
        QCOMPARE(PedirPagina::tituloDe(resumen, descripcion), titulo);
        // Whatever the input, the title must respect the limit, the "…" included.
        QVERIFY(PedirPagina::tituloDe(resumen, descripcion).size() <= PedirPagina::kMaxTitulo);
    }

    // The body's keys in order, the description without its outer blanks, and the thread in its place.
    void enviarSinAdjuntos()
    {
        // The id in this answer decides which thread opens after sending, hence the route for
        // request 77 below.
        Json r = Json::object();
        r["ok"] = true;
        r["peticion"] = Json::object();
        r["peticion"]["id"] = 77;
        e->servidor.responderApi("POST", "/servicios/3/peticiones", Guion::json(r));
        e->servidor.responderApi("GET", "/peticiones/77", Guion::colgado());
        ArgsPedir a;
        // No title is given, so it has to come from the description's first line. The outer blanks
        // must go while the line break inside stays.
        a.descripcion = QStringLiteral("  \n  Cambiar el logo\nmás grande  \n");
        a.prioridad = QStringLiteral("alta");
        auto* p = abrir(std::move(a));
        QVERIFY(hijo(p, QStringLiteral("servicio-3")) == nullptr); // one service: no choice
        QVERIFY(hijo(p, QStringLiteral("tipo-cambio-3")));
        hijo<QPushButton>(p, QStringLiteral("enviar"))->click();
        QTRY_COMPARE(creadas().size(), 1);
        // The body is compared as raw text because parsing it would hide the order of the keys.
        // The kind was not chosen either: "cambio" is the first one the service offers.
        QCOMPARE(QString::fromUtf8(creadas().first().cuerpo),
                 QStringLiteral(R"({"tipo":"cambio","titulo":"Cambiar el logo","descripcion":"Cambiar el logo\nmás grande","prioridad":"alta"})"));
        // p is only compared here and not used, since the form may already have been destroyed.
        QTRY_VERIFY(nav()->arriba() != p && qobject_cast<PeticionPagina*>(nav()->arriba()));
        QCOMPARE(nav()->profundidad(), 2); // the form is not kept underneath
        QCOMPARE(aviso(), QStringLiteral("Recibido. Te avisamos en cuanto haya novedades."));
    }

    // A 2xx whose body does not read still made the request: the form closes and nothing is offered
    // again (no second POST, nothing parked), with or without files.
    void cuerpoIlegibleSeHizo_data()
    {
        QTest::addColumn<bool>("conArchivos");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<int>("estado");
        // Three unreadable bodies, each with and without files: one that is not JSON, one cut off
        // halfway, and a list, which is valid JSON but not the object expected.
        for (bool archivos : {false, true}) {
            const char* con = archivos ? "con archivos" : "sin archivos";
            QTest::addRow("%s, html 201", con) << archivos << QByteArray("<html>Creado</html>") << 201;
            QTest::addRow("%s, json cortado", con) << archivos << QByteArray(R"({"ok":true,"peticion":{"id":7)") << 200;
            QTest::addRow("%s, lista", con) << archivos << QByteArray("[1,2]") << 200;
        }
    }
    void cuerpoIlegibleSeHizo()
    {
        QFETCH(bool, conArchivos);
        QFETCH(QByteArray, cuerpo);
        QFETCH(int, estado);
        const QString ruta = conArchivos ? QStringLiteral("/servicios/3/peticiones/archivos") : QStringLiteral("/servicios/3/peticiones");
        // Sends the bytes exactly as given together with the status. The success status is what
        // tells the form that the request was made, whatever the body says.
        e->servidor.responderApi("POST", ruta, Guion::crudo(cuerpo, estado));
        ArgsPedir a;
        a.titulo = QStringLiteral("Horario de Navidad");
        if (conArchivos)
            a.adjuntos = {Adjunto{QStringLiteral("f.jpg"), png(10, 10)}};
        auto* p = abrir(std::move(a));
        // The form closes by itself and may be deleted at any moment while the test waits, so it
        // is watched through a QPointer. Either gone or closed is a good ending.
        QPointer<PedirPagina> vivo(p);
        hijo<QPushButton>(p, QStringLiteral("enviar"))->click();
        QTRY_VERIFY(!vivo || vivo->estaCerrada());
        QCOMPARE(aviso(), QStringLiteral("Recibido. Te avisamos en cuanto haya novedades."));
        // Exactly one request and nothing queued. A retry or a parked copy would create the same
        // request twice.
        QCOMPARE((conArchivos ? subidas() : creadas()).size(), 1);
        QCOMPARE(e->api->cola().porMandar(), 0);
    }

    // With neither title nor description the form stops before contacting the server, says why,
    // and stays on top so the person can go on writing.
    void tituloVacio()
    {
        auto* p = abrir();
        hijo<QPushButton>(p, QStringLiteral("enviar"))->click();
        QTRY_COMPARE(aviso(), QStringLiteral("Escribe qué necesitas."));
        QVERIFY(creadas().isEmpty());
        QCOMPARE(nav()->arriba(), p);
    }

    // No connection without files: parked under "Petición: " + title, and the screen closes.
    void sinRedSeAparca()
    {
        // The connection drops with no answer, unlike in cuerpoIlegibleSeHizo, where a success
        // status arrives. That difference decides between keeping the request for later and
        // treating it as done.
        e->servidor.responderApi("POST", "/servicios/3/peticiones", Guion::cortado());
        ArgsPedir a;
        a.titulo = QStringLiteral("Horario de Navidad");
        auto* p = abrir(std::move(a));
        QPointer<PedirPagina> vivo(p);
        hijo<QPushButton>(p, QStringLiteral("enviar"))->click();
        QTRY_VERIFY(!vivo || vivo->estaCerrada());
        QCOMPARE(aviso(), QStringLiteral("Sin cobertura: «Petición: Horario de Navidad» se mandará sola en cuanto vuelva internet."));
        // The request waits in the API's queue, not in the form, which is why the form may close.
        QCOMPARE(e->api->cola().porMandar(), 1);
    }

    // With files the upload goes at once; its failure keeps everything and parks nothing.
    void subidaFallidaLoConserva()
    {
        // The same cut as in sinRedSeAparca but on the route for files, where the outcome is the
        // opposite: the form stays open with its contents.
        e->servidor.responderApi("POST", "/servicios/3/peticiones/archivos", Guion::cortado());
        ArgsPedir a;
        a.titulo = QStringLiteral("Foto nueva");
        a.descripcion = QStringLiteral("La del escaparate");
        a.adjuntos = {Adjunto{QStringLiteral("f.jpg"), png(10, 10)}, Adjunto{QStringLiteral("menu.pdf"), "%PDF"}};
        auto* p = abrir(std::move(a));
        hijo<QPushButton>(p, QStringLiteral("enviar"))->click();
        QTRY_COMPARE(aviso(), QStringLiteral("No se pudo subir. Revisa la conexión."));
        QCOMPARE(nav()->arriba(), p);
        QCOMPARE(p->adjuntos().size(), 2);
        QCOMPARE(hijo<QLineEdit>(p, QStringLiteral("pedir-titulo"))->text(), QStringLiteral("Foto nueva"));
        QCOMPARE(hijo<QPlainTextEdit>(p, QStringLiteral("pedir-texto"))->toPlainText(), QStringLiteral("La del escaparate"));
        // Nothing was queued, and the next check makes sure that the request was not sent without
        // its files either.
        QCOMPARE(e->api->cola().porMandar(), 0);
        QVERIFY(creadas().isEmpty());

        // Then it goes through: the fields in order and one file part per attachment.
        Json r = Json::object();
        r["ok"] = true;
        r["peticion"] = Json::object();
        r["peticion"]["id"] = 78;
        // Takes the place of the cut answer, so pressing send again on the same form, with nothing
        // typed anew, must succeed.
        e->servidor.responderApi("POST", "/servicios/3/peticiones/archivos", Guion::json(r));
        e->servidor.responderApi("GET", "/peticiones/78", Guion::colgado());
        hijo<QPushButton>(p, QStringLiteral("enviar"))->click();
        QTRY_VERIFY(qobject_cast<PeticionPagina*>(nav()->arriba()));
        // The last one is taken because the failed attempt may have been recorded as well.
        const Recibida ultima = subidas().last();
        QStringList nombres;
        // Writes a file part as "field:filename" and a text part as the field alone, so one list
        // shows both the order and the kind of each part.
        for (const Parte& parte : ultima.partes)
            nombres << parte.nombre + (parte.archivo ? QLatin1Char(':') + *parte.archivo : QString());
        // The files must be the last two parts, in the order they were attached.
        QVERIFY2(nombres.mid(nombres.size() - 2) == (QStringList{QStringLiteral("archivos[]:f.jpg"), QStringLiteral("archivos[]:menu.pdf")}),
                 qPrintable(nombres.join(QLatin1Char(' '))));
        // The text fields are only checked for presence. As the files take the last two places,
        // these necessarily come before them.
        for (const char* campo : {"tipo", "titulo", "descripcion", "prioridad"})
            QVERIFY(nombres.contains(QString::fromLatin1(campo)));
    }

    // Six at most: from the opening and from later choices.
    void seisAdjuntos()
    {
        ArgsPedir a;
        // Eight attachments, f0 to f7, on opening: the first six stay, so the last one kept is f5.
        for (int i = 0; i < 8; ++i)
            a.adjuntos.append(Adjunto{QStringLiteral("f%1.pdf").arg(i), "x"});
        auto* p = abrir(std::move(a));
        QCOMPARE(p->adjuntos().size(), 6);
        QCOMPARE(p->adjuntos().last().nombre, QStringLiteral("f5.pdf"));
        p->anadirAdjuntos({Adjunto{QStringLiteral("otro.pdf"), "y"}});
        QCOMPARE(p->adjuntos().size(), 6);
        // Removing one leaves a single free place. Of the two added next, a.pdf takes it and b.pdf
        // is left out: a batch that does not fit whole is accepted up to the limit.
        p->quitarAdjunto(0);
        p->anadirAdjuntos({Adjunto{QStringLiteral("a.pdf"), "y"}, Adjunto{QStringLiteral("b.pdf"), "y"}});
        QCOMPARE(p->adjuntos().size(), 6);
        QCOMPARE(p->adjuntos().last().nombre, QStringLiteral("a.pdf"));
    }

    // A marked photo takes the place of the one it came from; nothing drawn keeps the original.
    void marcarAdjunto()
    {
        ArgsPedir a;
        // The photo is placed second, behind a file that is not an image, so a replacement in the
        // wrong position would be noticed.
        a.adjuntos = {Adjunto{QStringLiteral("menu.pdf"), "%PDF"}, Adjunto{QStringLiteral("f.jpg"), png(120, 80)}};
        auto* p = abrir(std::move(a));
        // The first round saves without drawing. The marking screen returns nothing, and the
        // attachment must keep its original name.
        lanzar(p->marcar(1));
        QTRY_VERIFY(qobject_cast<MarcarFoto*>(nav()->arriba()));
        qobject_cast<MarcarFoto*>(nav()->arriba())->guardar();
        QTRY_COMPARE(nav()->arriba(), p);
        QCOMPARE(p->adjuntos().at(1).nombre, QStringLiteral("f.jpg"));

        lanzar(p->marcar(1));
        QTRY_VERIFY(qobject_cast<MarcarFoto*>(nav()->arriba()));
        auto* m = qobject_cast<MarcarFoto*>(nav()->arriba());
        // Until the canvas has a size, the mouse positions would not fall on it and there would be
        // no stroke to save.
        QTRY_VERIFY(m->lienzo()->width() > 0);
        trazar(m->lienzo(), QPoint(5, 5), QPoint(40, 40));
        m->guardar();
        QTRY_COMPARE(p->adjuntos().at(1).nombre, QStringLiteral("f-marcada.png"));
        // Still two attachments: the marked photo replaced the original and was not added beside
        // it.
        QCOMPARE(p->adjuntos().size(), 2);
        QCOMPARE(p->adjuntos().at(0).nombre, QStringLiteral("menu.pdf"));
    }

    // Cancelled services never show; a single live one gives no choice; a service without kinds
    // offers "Consulta" and sends it.
    void serviciosYTipos()
    {
        // The cancelled service comes first on purpose, so a form that simply took the first entry
        // would fail.
        e->servidor.responderApi("GET", "/inicio",
                                 Guion::json(inicio(Json::array({resumenServicio(9, "Vieja", "cancelada"), resumenServicio(3, "Web")}))));
        e->servidor.responderApi("GET", "/servicios/3", Guion::json(servicio(3, "Web")));
        e->servidor.responderApi("POST", "/servicios/3/peticiones", Guion::colgado());
        ArgsPedir a;
        a.titulo = QStringLiteral("Duda");
        auto* p = abrir(std::move(a));
        QVERIFY(!hijo(p, QStringLiteral("servicio-3")));
        auto* tipos = hijo<QComboBox>(p, QStringLiteral("tipo-consulta-3"));
        QVERIFY(tipos);
        // The one kind on offer is the substitute "Consulta", whose key is what gets sent as
        // "tipo".
        QCOMPARE(tipos->count(), 1);
        hijo<QPushButton>(p, QStringLiteral("enviar"))->click();
        QTRY_COMPARE(creadas().size(), 1);
        QCOMPARE(json::texto(creadas().first().json(), "tipo"), QStringLiteral("consulta"));
        // The cancelled service is not merely hidden: its details are never requested.
        QCOMPARE(e->servidor.recibidasDe("GET", QStringLiteral("/servicios/9")).size(), 0);
    }

    // When every service is cancelled the load still finishes, but the form gives way to a message
    // and has no send button.
    void sinServicio()
    {
        e->servidor.responderApi("GET", "/inicio", Guion::json(inicio(Json::array({resumenServicio(9, "Vieja", "cancelada")}))));
        auto* p = abrir();
        QVERIFY(hijo(p, QStringLiteral("sin-servicio")));
        QVERIFY(!hijo(p, QStringLiteral("enviar")));
    }

    // The AI's answer fills the form; another service reloads its kinds and keeps the texts; a kind
    // that service lacks becomes its first when sending.
    void ordenarConIa()
    {
        // Two live services, so here the choice of service does appear.
        e->servidor.responderApi("GET", "/inicio",
                                 Guion::json(inicio(Json::array({resumenServicio(3, "Web"), resumenServicio(4, "Redes")}))));
        e->servidor.responderApi("GET", "/servicios/4", Guion::json(servicio(4, "Redes", Json::array({tipo("post", "Publicación")}))));
        // The answer is built to test the edges: it has no title, it moves the request to service
        // 4, and it names a kind, "cambio", that service 4 does not have.
        Json ia = Json::object();
        ia["ok"] = true;
        ia["ia"] = true;
        ia["descripcion"] = "Subir fotos del roscón";
        ia["tipo"] = "cambio";
        ia["prioridad"] = "urgente";
        ia["servicio_id"] = 4;
        e->servidor.responderApi("POST", "/dictado", Guion::json(ia));
        e->servidor.responderApi("POST", "/servicios/4/peticiones", Guion::colgado());

        ArgsPedir a;
        // This title must vanish. The answer replaces the whole form, and a missing field empties
        // its box instead of leaving the old text.
        a.titulo = QStringLiteral("Se irá");
        a.descripcion = QStringLiteral("roscón");
        auto* p = abrir(std::move(a));
        QVERIFY(hijo(p, QStringLiteral("servicio-3")));
        hijo<QPushButton>(p, QStringLiteral("ordenar"))->click();
        QTRY_COMPARE(aviso(), QStringLiteral("Ordenado. Revísalo antes de enviarlo."));
        // Only the description goes to be put in order, not the title.
        QCOMPARE(json::texto(e->servidor.recibidasDe("POST", QStringLiteral("/dictado")).first().json(), "texto"),
                 QStringLiteral("roscón"));
        // The kinds of service 4 arrive in a second request, after the notice, so they need their
        // own wait.
        QTRY_VERIFY(hijo(p, QStringLiteral("tipo-post-4")));
        QCOMPARE(hijo<QLineEdit>(p, QStringLiteral("pedir-titulo"))->text(), QString()); // no titulo: emptied
        QCOMPARE(hijo<QPlainTextEdit>(p, QStringLiteral("pedir-texto"))->toPlainText(), QStringLiteral("Subir fotos del roscón"));
        QVERIFY(hijo<QPushButton>(p, QStringLiteral("prioridad-urgente"))->isChecked());

        hijo<QPushButton>(p, QStringLiteral("enviar"))->click();
        const QString ruta = QStringLiteral("/servicios/4/peticiones");
        QTRY_COMPARE(e->servidor.recibidasDe("POST", ruta).size(), 1);
        const Json cuerpo = e->servidor.recibidasDe("POST", ruta).first().json();
        // "cambio" is unknown in service 4, so its first kind goes out instead. The title, left
        // empty by the answer, is drawn again from the description.
        QCOMPARE(json::texto(cuerpo, "tipo"), QStringLiteral("post"));
        QCOMPARE(json::texto(cuerpo, "titulo"), QStringLiteral("Subir fotos del roscón"));
        QCOMPARE(json::texto(cuerpo, "prioridad"), QStringLiteral("urgente"));
    }

    // An answer naming a service whose id does not read keeps the chosen one: nothing is loaded for
    // it, and the request goes to the service that was shown.
    void ordenarConServicioIlegible_data()
    {
        QTest::addColumn<Json>("id");
        for (const auto& [caso, id] : idsIlegibles::casos())
            QTest::newRow(caso) << id;
        // A negative number does read as a number but cannot be a service id; it must be turned
        // down like the unreadable ones.
        QTest::newRow("negativo") << Json(-4);
    }
    void ordenarConServicioIlegible()
    {
        QFETCH(Json, id);
        Json ia = Json::object();
        ia["ok"] = true;
        ia["ia"] = true;
        ia["descripcion"] = "Subir fotos";
        // Puts the unreadable id in the field the form reads to change service.
        idsIlegibles::poner(ia, id, "servicio_id");
        e->servidor.responderApi("POST", "/dictado", Guion::json(ia));
        e->servidor.responderApi("POST", "/servicios/3/peticiones", Guion::colgado());
        ArgsPedir a;
        a.descripcion = QStringLiteral("fotos del roscón");
        auto* p = abrir(std::move(a));
        hijo<QPushButton>(p, QStringLiteral("ordenar"))->click();
        QTRY_COMPARE(aviso(), QStringLiteral("Ordenado. Revísalo antes de enviarlo."));
        // No service was explicitly chosen: with a single one there is no choice to make, and the
        // answer must not fill it in. Sending still goes to service 3.
        QCOMPARE(p->servicio(), std::optional<qint64>());
        QTRY_VERIFY(hijo<QPushButton>(p, QStringLiteral("enviar")));
        hijo<QPushButton>(p, QStringLiteral("enviar"))->click();
        QTRY_COMPARE(creadas().size(), 1);
        // Goes through all the requests received and allows only four routes, so an attempt to
        // load a service from the bad id is caught whatever route it produced.
        for (const Recibida& r : e->servidor.recibidas())
            QVERIFY2(r.rutaApi() == QLatin1String("/inicio") || r.rutaApi() == QLatin1String("/servicios/3") ||
                         r.rutaApi() == QLatin1String("/dictado") || r.rutaApi() == QLatin1String("/servicios/3/peticiones"),
                     qPrintable(r.rutaApi()));
    }

    // A listed service whose id does not read is not offered nor loaded.
    void servicioSinIdFueraDeLaLista_data()
    {
        QTest::addColumn<Json>("id");
        for (const auto& [caso, id] : idsIlegibles::casos())
            QTest::newRow(caso) << id;
    }
    void servicioSinIdFueraDeLaLista()
    {
        QFETCH(Json, id);
        // The 0 is only a placeholder; the next line puts the unreadable id over it.
        Json malo = resumenServicio(0, "Sin id");
        idsIlegibles::poner(malo, id);
        e->servidor.responderApi("GET", "/inicio", Guion::json(inicio(Json::array({malo, resumenServicio(3, "Web")}))));
        auto* p = abrir();
        // One service left: no choice of service, and the one that reads is loaded.
        QVERIFY(!hijo(p, QStringLiteral("servicio-3")));
        QVERIFY(hijo<QComboBox>(p, QStringLiteral("tipo-cambio-3")));
        // Exactly two requests, the list and then service 3. A third would mean the form had tried
        // to load the entry without an id.
        QCOMPARE(e->servidor.recibidas().size(), 2);
        QCOMPARE(e->servidor.recibidas().last().rutaApi(), QStringLiteral("/servicios/3"));
    }

    // The length is measured without the outer blanks: "hola" has 4 letters and is too short,
    // while the "roscón" of ordenarConIa, with 6, goes through. The refusal comes before any
    // request is made.
    void ordenarCorto()
    {
        ArgsPedir a;
        a.descripcion = QStringLiteral("  hola  ");
        auto* p = abrir(std::move(a));
        hijo<QPushButton>(p, QStringLiteral("ordenar"))->click();
        QTRY_COMPARE(aviso(), QStringLiteral("Cuéntame primero qué necesitas."));
        QVERIFY(e->servidor.recibidasDe("POST", QStringLiteral("/dictado")).isEmpty());
    }

    // ---- The demonstration, as a new user meets it

    // The demonstration saves nothing: a new request, with files or without, is refused with its own
    // text, and the page keeps what was typed and chosen.
    void demostracion_data()
    {
        QTest::addColumn<bool>("conArchivo");
        QTest::newRow("con una foto marcada") << true;
        QTest::newRow("sin archivos") << false;
    }
    void demostracion()
    {
        QFETCH(bool, conArchivo);
        auto hecha = terminar(apiDemo(QStringLiteral("cliente"), e->carpeta.dispositivo()));
        QVERIFY_BIEN(hecha);
        // This API belongs to the demonstration and not to e, so the test itself has to retire it
        // at the end.
        Api* demo = *hecha.valor;
        // From here on the frame works with the demonstration's API instead of the one tied to the
        // test server.
        marco->entorno()->poner(demo, nullptr);
        Json args = Json::object();
        args["servicio"] = nullptr;
        args["titulo"] = "";
        args["descripcion"] = "";
        args["prioridad"] = "normal";
        args["adjuntos"] = Json::array();
        // The page is created by name with JSON arguments, unlike in abrir(), so this also covers
        // turning those arguments into a form.
        auto* pagina = qobject_cast<PedirPagina*>(crearPagina(QStringLiteral("PedirPagina"), demo, demo->usuario.value_or(Json::object()), args));
        QVERIFY(pagina);
        nav()->meter(pagina);
        QTRY_VERIFY(hijo(pagina, QStringLiteral("pedir-titulo")));
        // The choice of service is on screen, which happens only when there is more than one live
        // service.
        QVERIFY(hijo(pagina, QStringLiteral("servicio-101")));
        if (!conArchivo) {
            hijo<QLineEdit>(pagina, QStringLiteral("pedir-titulo"))->setText(QStringLiteral("Cambiar el horario"));
            hijo<QPushButton>(pagina, QStringLiteral("enviar"))->click();
            QTRY_COMPARE(aviso(), QString::fromUtf8(demo::kNoSeGuarda));
            QCOMPARE(nav()->arriba(), pagina);
            QCOMPARE(hijo<QLineEdit>(pagina, QStringLiteral("pedir-titulo"))->text(), QStringLiteral("Cambiar el horario"));
            // The frame and its pages go before the API they point to. This branch ends here, so
            // it repeats the closing steps found at the end of the test.
            marco.reset();
            demo->retirar();
            return;
        }

        hijo<QLineEdit>(pagina, QStringLiteral("pedir-titulo"))->setText(QStringLiteral("Cambiar la foto del escaparate"));
        // The photo is added after opening, as a person would do it, and then goes through the
        // same marking path as in marcarAdjunto.
        pagina->anadirAdjuntos({Adjunto{QStringLiteral("escaparate.jpg"), png(300, 200, Qt::gray)}});
        lanzar(pagina->marcar(0));
        QTRY_VERIFY(qobject_cast<MarcarFoto*>(nav()->arriba()));
        auto* m = qobject_cast<MarcarFoto*>(nav()->arriba());
        QTRY_VERIFY(m->lienzo()->width() > 0);
        trazar(m->lienzo(), QPoint(10, 10), QPoint(60, 60));
        m->guardar();
        QTRY_COMPARE(nav()->arriba(), pagina);
        QTRY_COMPARE(pagina->adjuntos().first().nombre, QStringLiteral("escaparate-marcada.png"));

        hijo<QPushButton>(pagina, QStringLiteral("enviar"))->click();
        QTRY_COMPARE(aviso(), QString::fromUtf8(demo::kNoSeGuarda));
        QCOMPARE(nav()->arriba(), pagina);
        QCOMPARE(hijo<QLineEdit>(pagina, QStringLiteral("pedir-titulo"))->text(), QStringLiteral("Cambiar la foto del escaparate"));
        // The refusal must not cost any work: the attachment is still there, and in its marked
        // version.
        QCOMPARE(pagina->adjuntos().size(), 1);
        QCOMPARE(pagina->adjuntos().first().nombre, QStringLiteral("escaparate-marcada.png"));

        // Same order as in the other branch: first the pages, then the API they use.
        marco.reset();
        demo->retirar();
    }
};

QTEST_MAIN(PruebaPedir)
#include "prueba_pedir.moc"
