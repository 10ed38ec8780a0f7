/*
 * Drives a Cargador through loads that the test answers by hand, so the test decides when a load
 * ends and in what order. GuionCargas keeps one promise per load and supplies the two closures a
 * loader needs, one to fetch and one to build the content; cargaGuionada waits on the promise and
 * turns its answer into a result or an exception. Before each test a new window, page and loader
 * are made, and that loader's first load is number 0. Answers are given by index and take effect
 * on a later turn of the event loop, so checks on them wait or turn the loop first.
 */
#include <QtTest>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "esperar.h"
#include "almacen_memoria.h"
#include "api.h"
#include "carpeta_prueba.h"
#include "ayudas.h"
#include "entorno.h"
#include "corrutinas_prueba.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/marco.h"
#include "widgets/mensajero.h"
#include "widgets/navegador.h"
#include "widgets/pagina.h"

namespace {

// Each load waits for the test to answer it; {"_fallo": text} makes it fail with that text.
QCoro::Task<Json> cargaGuionada(Promesa<Json> respuesta)
{
    // The promise is a by-value parameter, so the coroutine keeps its own copy while suspended:
    // the list it came from may grow or be destroyed. Fulfilling the copy left in that list is
    // what wakes this one.
    Json r = co_await respuesta.esperar();
    if (r.contains("_fallo"))
        throw std::runtime_error(r["_fallo"].get<std::string>());
    co_return r;
}

// The position in cargas is the order in which loads began, and tests answer by that index.
// construidas counts the answers that became widgets, which shows whether a late or overtaken
// answer was really dropped.
struct GuionCargas {
    QList<Promesa<Json>> cargas;
    int construidas = 0;
    Cargador::Carga carga()
    {
        // Both closures capture this, so the script must stay at the same address for as long as a
        // loader may call them; init therefore assigns over guion instead of making another.
        return [this] {
            cargas.append(Promesa<Json>());
            return cargaGuionada(cargas.last());
        };
    }
    Cargador::Construye construye()
    {
        return [this](Cargador* c, const Json& datos) -> QWidget* {
            ++construidas;
            // The label is a child of the loader and has a fixed object name, which is how the
            // tests find whatever content is up at the moment.
            auto* l = new QLabel(json::texto(datos, "texto"), c);
            l->setObjectName(QStringLiteral("contenido"));
            return l;
        };
    }
};

} // namespace

class PruebaCargador : public QObject {
    Q_OBJECT
    std::unique_ptr<Marco> marco;
    Pagina* pagina = nullptr;
    GuionCargas guion;
    Cargador* cargador = nullptr;

    // Empty when there is no content and also when it is hidden, so comparing with a text proves
    // both that it was built and that it is on screen.
    QString mostrado() const
    {
        auto* l = cargador->findChild<QLabel*>(QStringLiteral("contenido"));
        return l && l->isVisible() ? l->text() : QString();
    }
    QString aviso() const { return marco->mensajero()->texto(); }
    // A missing widget and a hidden one both give false. A negative check therefore doesn't prove
    // that the widget exists, and a misspelt name would pass it.
    bool visible(const char* nombre) const
    {
        auto* w = cargador->findChild<QWidget*>(QString::fromLatin1(nombre));
        return w && w->isVisible();
    }
    // A failed QVERIFY in here returns from this helper alone: the test is marked as failed, but
    // its remaining lines still run.
    void responder(int i, Json r)
    {
        guion.cargas[i].cumplir(std::move(r));
        QVERIFY(darVueltas(2)); // the load resumes on a later turn
    }

private Q_SLOTS:
    void init()
    {
        // Forgets the previous test's promises and count, so that index 0 is this test's first
        // load. It has to come before the new loader, which starts that load during init.
        guion = GuionCargas();
        marco = std::make_unique<Marco>();
        marco->resize(800, 600);
        pagina = new Pagina(QStringLiteral("Datos"));
        marco->empezar(pagina);
        cargador = new Cargador(guion.carga(), guion.construye());
        pagina->ponerContenido(cargador);
        marco->show();
        QVERIFY(QTest::qWaitForWindowExposed(marco.get()));
    }
    // Runs after a failed test too. pagina and cargador are plain pointers that mean nothing from
    // here until init sets them again.
    void cleanup() { marco.reset(); }

    void recargaFallidaConservaLoQueSeVe()
    {
        QCOMPARE(guion.cargas.size(), 1);
        QVERIFY(visible("rueda"));
        responder(0, {{"texto", "primero"}});
        QTRY_COMPARE(mostrado(), QStringLiteral("primero"));
        QVERIFY(!visible("cargando"));
        QVERIFY(!visible("franja-sin-conexion"));

        // The checks that follow don't wait: the bar must be up as soon as the reload is launched,
        // with the old content still under it.
        lanzar(cargador->recargar());
        QVERIFY(visible("cargando"));
        QCOMPARE(mostrado(), QStringLiteral("primero"));
        responder(1, {{"_fallo", "El servidor ha tenido un problema."}});
        QTRY_VERIFY(!cargador->cargando());
        QCOMPARE(mostrado(), QStringLiteral("primero"));
        QVERIFY(!visible("cargando"));
        QVERIFY(!visible("fallo"));
        QCOMPARE(aviso(), QStringLiteral("El servidor ha tenido un problema."));
        // The failure is told through the frame's own messenger; a second one under the frame
        // would mean the loader had made its own.
        QCOMPARE(marco->findChildren<Mensajero*>().size(), 1);
    }

    void laCargaAdelantadaNoCuenta()
    {
        // Load 0 is still unanswered when load 1 starts. Load 1 is answered first and shown, then
        // load 0 arrives late.
        lanzar(cargador->recargar());
        QCOMPARE(guion.cargas.size(), 2);
        responder(1, {{"texto", "segunda"}});
        QTRY_COMPARE(mostrado(), QStringLiteral("segunda"));
        responder(0, {{"texto", "primera"}});
        // No waiting macro is needed: responder has already turned the loop, so the late answer
        // has had its chance to replace the text. The count of one below shows it wasn't even
        // built.
        QCOMPARE(mostrado(), QStringLiteral("segunda"));
        QCOMPARE(guion.construidas, 1);
    }

    void primerFalloYReintentar()
    {
        responder(0, {{"_fallo", "No se ha encontrado."}});
        QTRY_VERIFY(visible("fallo"));
        QCOMPARE(cargador->findChild<QLabel*>(QStringLiteral("error"))->text(), QStringLiteral("No se ha encontrado."));
        QVERIFY(aviso().isEmpty()); // shown in place, not also as a message
        QTest::mouseClick(cargador->findChild<QPushButton*>(QStringLiteral("reintentar")), Qt::LeftButton);
        QTRY_VERIFY(visible("rueda"));
        QCOMPARE(guion.cargas.size(), 2);
        responder(1, {{"texto", "ya"}});
        QTRY_COMPARE(mostrado(), QStringLiteral("ya"));
    }

    void copiaGuardadaMuestraLaFranja()
    {
        // The "_guardado" mark in the answer is what brings up the strip. The second answer comes
        // without it, so the strip must go again.
        responder(0, {{"texto", "de ayer"}, {"_guardado", true}});
        QTRY_VERIFY(visible("franja-sin-conexion"));
        QCOMPARE(mostrado(), QStringLiteral("de ayer"));
        auto* franja = cargador->findChild<QWidget*>(QStringLiteral("franja-sin-conexion"));
        QTest::mouseClick(franja, Qt::LeftButton);
        QCOMPARE(guion.cargas.size(), 2);
        responder(1, {{"texto", "de hoy"}});
        QTRY_COMPARE(mostrado(), QStringLiteral("de hoy"));
        QVERIFY(!visible("franja-sin-conexion"));
    }

    // The strip's words come in the person's text size, as every other text.
    void franjaALaLetraElegida()
    {
        aplicarTema(*qApp, temaKorvela(false), 1.5);
        // The theme belongs to the whole application. The guard puts it back even when a check
        // returns early; otherwise the following tests would run with large text.
        auto vuelta = qScopeGuard([] { aplicarTema(*qApp, temaKorvela(false), 1.0); });
        // This loader is never shown, so the strip is looked up by name and not by visibility: it
        // must exist from construction, already at the chosen size.
        Cargador grande(guion.carga(), guion.construye());
        auto* franja = grande.findChild<QWidget*>(QStringLiteral("franja-sin-conexion"));
        QVERIFY(franja);
        QLabel* texto = nullptr;
        for (QLabel* l : franja->findChildren<QLabel*>())
            if (!l->text().isEmpty())
                texto = l;
        QVERIFY(texto);
        QCOMPARE(texto->font().pixelSize(), 20);
    }

    void refrescarConF5YConElBoton()
    {
        responder(0, {{"texto", "uno"}});
        QTRY_COMPARE(mostrado(), QStringLiteral("uno"));
        auto* boton = pagina->findChild<QToolButton*>(QStringLiteral("refresh"));
        QVERIFY(boton);
        QVERIFY(!boton->accessibleName().isEmpty());
        QVERIFY(!boton->toolTip().isEmpty());
        QTest::mouseClick(boton, Qt::LeftButton);
        QCOMPARE(guion.cargas.size(), 2);
        // The key goes to whatever has the focus, so F5 must work from inside the content. Load 1,
        // started by the button, is still unanswered here, and F5 must start a third load all the
        // same.
        cargador->findChild<QLabel*>(QStringLiteral("contenido"))->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        QCOMPARE(guion.cargas.size(), 3);
    }

    // A page with a refresh action of its own (one that makes its loader anew) keeps it alone: the
    // loader puts no second "Actualizar" beside it, and a press is the page's only.
    void refrescoPropioDeLaPagina()
    {
        auto* propia = new Pagina(QStringLiteral("Propia"));
        int pulsadas = 0;
        // The page's action is in place before the loader is given to the page, so the loader can
        // find it when deciding whether to add its own.
        propia->ponerAccion(QStringLiteral("refresh"), QStringLiteral("Actualizar"), [&pulsadas] { ++pulsadas; })
            ->setObjectName(QStringLiteral("propia-actualizar"));
        GuionCargas g;
        propia->ponerContenido(new Cargador(g.carga(), g.construye()));
        marco->navegador()->meter(propia);
        QTRY_COMPARE(g.cargas.size(), 1);
        QTRY_VERIFY(propia->isVisible());
        g.cargas[0].cumplir({{"texto", "uno"}});
        QTRY_VERIFY(propia->findChild<QLabel*>(QStringLiteral("contenido")));
        // Hidden buttons are left out, since what counts is what a person sees: exactly one
        // visible button may carry this tip.
        QStringList pistas;
        for (QToolButton* b : propia->findChildren<QToolButton*>())
            if (b->isVisible())
                pistas << b->toolTip();
        QCOMPARE(pistas.count(QStringLiteral("Actualizar")), 1);
        propia->accion(QStringLiteral("refresh"))->click();
        QCOMPARE(pulsadas, 1);
        // Still one load: pressing the page's action ran its own callback and didn't also reload
        // through the loader.
        QCOMPARE(g.cargas.size(), 1);
    }

    // A change of the shown Api's refresh counter reloads every loader on screen once, under the
    // content already shown; after the tree moves to another Api only that one's counter counts.
    void sigueElRefrescoDelApi()
    {
        // Declared before both Apis so that it is destroyed after them, as they take their device
        // data from it. The loads are scripted and ask the Api for nothing; just its refresh
        // counter matters here.
        CarpetaPrueba carpeta;
        auto nuevaApi = [&carpeta] {
            OpcionesApi o;
            o.almacen = std::make_unique<AlmacenMemoria>(std::nullopt);
            o.base = QStringLiteral("http://127.0.0.1:9");
            o.dispositivo = carpeta.dispositivo();
            return std::make_unique<Api>(std::move(o));
        };
        auto propia = nuevaApi();
        auto otra = nuevaApi();
        marco->entorno()->poner(propia.get(), nullptr);
        // A page with two loaders.
        auto* doble = new Pagina(QStringLiteral("Dos"));
        auto* caja = new QWidget;
        auto* capas = new QVBoxLayout(caja);
        GuionCargas a, b;
        auto* ca = new Cargador(a.carga(), a.construye());
        auto* cb = new Cargador(b.carga(), b.construye());
        capas->addWidget(ca);
        capas->addWidget(cb);
        doble->ponerContenido(caja);
        marco->navegador()->meter(doble);
        auto texto = [](Cargador* c) {
            auto* l = c->findChild<QLabel*>(QStringLiteral("contenido"));
            return l && l->isVisible() ? l->text() : QString();
        };
        auto barra = [](Cargador* c) {
            auto* w = c->findChild<QWidget*>(QStringLiteral("cargando"));
            return w && w->isVisible();
        };
        QTRY_COMPARE(a.cargas.size(), 1);
        a.cargas[0].cumplir({{"texto", "a1"}});
        b.cargas[0].cumplir({{"texto", "b1"}});
        QTRY_COMPARE(texto(ca), QStringLiteral("a1"));
        QTRY_COMPARE(texto(cb), QStringLiteral("b1"));

        propia->refrescar();
        // Exactly two in each script: the first load and one reload. A loader that listened twice
        // would show three.
        QCOMPARE(a.cargas.size(), 2);
        QCOMPARE(b.cargas.size(), 2);
        QVERIFY(barra(ca) && barra(cb));
        QCOMPARE(texto(ca), QStringLiteral("a1"));
        a.cargas[1].cumplir({{"texto", "a2"}});
        b.cargas[1].cumplir({{"texto", "b2"}});
        QTRY_COMPARE(texto(ca), QStringLiteral("a2"));
        QTRY_COMPARE(texto(cb), QStringLiteral("b2"));
        QVERIFY(!barra(ca) && !barra(cb));

        // The tree now shows another Api: the first one's counter no longer reloads anything.
        marco->entorno()->poner(otra.get(), nullptr);
        propia->refrescar();
        QCOMPARE(a.cargas.size(), 2);
        otra->refrescar();
        QCOMPARE(a.cargas.size(), 3);
        QCOMPARE(b.cargas.size(), 3);
        a.cargas[2].cumplir({{"texto", "a3"}});
        b.cargas[2].cumplir({{"texto", "b3"}});
        QTRY_COMPARE(texto(ca), QStringLiteral("a3"));
        // Both Apis die at the end of this function, while the window lives until cleanup, so the
        // tree must let go of them first.
        marco->entorno()->poner(nullptr, nullptr);
    }

    // A reload keeps the place read: the new list starts where the old one was, also when the reload
    // follows a page opened over it, or its answer arrives while another page covers it; a shorter
    // list stops at its end.
    void unaRecargaConservaElSitio_data()
    {
        // "recarga" reloads with nothing on top, "al volver" reloads after a covering page has
        // closed, and "tapada" reloads and is answered while that page is still on top.
        QTest::addColumn<QString>("como");
        QTest::addColumn<int>("filas"); // of the new answer
        QTest::newRow("recarga") << "recarga" << 40;
        QTest::newRow("al cerrar otra página") << "al volver" << 40;
        QTest::newRow("respuesta mientras la tapa otra") << "tapada" << 40;
        QTest::newRow("más corta") << "recarga" << 12;
    }
    void unaRecargaConservaElSitio()
    {
        QFETCH(QString, como);
        QFETCH(int, filas);
        auto* listas = new Pagina(QStringLiteral("Listas"));
        GuionCargas g;
        auto construye = [](Cargador*, const Json& datos) -> QWidget* {
            auto* cabecera = new QLabel(QStringLiteral("Cabecera"));
            auto* lista = new Lista;
            lista->setObjectName(QStringLiteral("lista"));
            for (qint64 i = 0; i < json::entero(datos, "filas").value_or(0); ++i) {
                auto* fila = new QLabel(QStringLiteral("fila %1").arg(i));
                // A fixed height makes the arithmetic independent of the font. Forty rows take at
                // least 2400 px in a window 600 high, so the bar's maximum passes 1500 and 1200 is
                // a reachable place. Twelve rows take 720 px plus any spacing, too little to reach
                // 1200.
                fila->setFixedHeight(60);
                lista->anadir(fila);
            }
            auto* caja = new QWidget;
            auto* capas = new QVBoxLayout(caja);
            capas->addWidget(cabecera);
            capas->addWidget(lista, 1);
            return caja;
        };
        auto* c = new Cargador(g.carga(), construye);
        listas->ponerContenido(c);
        marco->navegador()->meter(listas);
        QTRY_COMPARE(g.cargas.size(), 1);
        g.cargas[0].cumplir({{"filas", 40}});
        // Looks the list up on every call because a reload replaces it; a stored bar would be left
        // dangling. Null means there is no list at that moment.
        auto barra = [listas]() -> QScrollBar* {
            auto* l = listas->findChild<Lista*>(QStringLiteral("lista"));
            return l ? l->verticalScrollBar() : nullptr;
        };
        QTRY_VERIFY(barra() && barra()->maximum() > 1500);
        barra()->setValue(1200);
        // Clears itself when the old list is deleted. Waiting for that below keeps barra from
        // finding the old list and passing on its unchanged value.
        const QPointer<Lista> vieja = listas->findChild<Lista*>(QStringLiteral("lista"));

        Pagina* encima = nullptr;
        if (como != QLatin1String("recarga")) {
            encima = new Pagina(QStringLiteral("Encima"));
            marco->navegador()->meter(encima);
            QTRY_COMPARE(marco->navegador()->arriba(), encima);
        }
        if (como == QLatin1String("al volver")) {
            encima->cerrar();
            QTRY_COMPARE(marco->navegador()->arriba(), listas);
        }
        lanzar(c->recargar());
        g.cargas[1].cumplir({{"filas", filas}});
        QTRY_VERIFY(!vieja);
        if (como == QLatin1String("tapada")) {
            // Lets the new list be built and settle while still covered, so its place must survive
            // until the page is uncovered.
            QVERIFY(darVueltas(2));
            encima->cerrar();
            QTRY_COMPARE(marco->navegador()->arriba(), listas);
        }
        // A new list has no range until it is laid out, so its value means nothing before the
        // maximum rises above zero.
        QTRY_VERIFY(barra() && barra()->maximum() > 0);
        if (filas == 40) {
            QTRY_COMPARE(barra()->value(), 1200);
        } else {
            QVERIFY(barra()->maximum() < 1200);
            QTRY_COMPARE(barra()->value(), barra()->maximum());
        }
        // The place is the person's again: scrolling moves it, and a later layout keeps it.
        barra()->triggerAction(QAbstractSlider::SliderToMinimum);
        // triggerAction announces the move as a person's scroll does, which setValue doesn't. If
        // the loader were still holding the old place, these turns would let it pull the list back
        // from 0.
        QVERIFY(darVueltas(2));
        QCOMPARE(barra()->value(), 0);
    }

    // The page goes while its load hangs; the late answer must touch nothing.
    void paginaCerradaConLaCargaColgada()
    {
        auto* otra = new Pagina(QStringLiteral("Otra"));
        GuionCargas g;
        auto* c = new Cargador(g.carga(), g.construye());
        otra->ponerContenido(c);
        marco->navegador()->meter(otra);
        // Proves the loader is really gone before the answer is given. The promise outlives it in
        // g, so it can still be fulfilled.
        QPointer<Cargador> vivo(c);
        otra->cerrar();
        QTRY_VERIFY(!vivo);
        g.cargas[0].cumplir({{"texto", "tarde"}});
        QVERIFY(darVueltas(2));
        QCOMPARE(g.construidas, 0);

        // And a failing one after the loader went: no message either.
        auto* tercera = new Pagina;
        GuionCargas g2;
        tercera->ponerContenido(new Cargador(g2.carga(), g2.construye()));
        marco->navegador()->meter(tercera);
        const QPointer<Pagina> terceraViva(tercera);
        // Here the page goes by another way: the whole stack is started anew instead of closing
        // one page. The frame and its messenger survive, so a stray message would be seen.
        marco->empezar(new Pagina);
        QTRY_VERIFY(!terceraViva);
        g2.cargas[0].cumplir({{"_fallo", "tarde"}});
        QVERIFY(darVueltas(2));
        QVERIFY(aviso().isEmpty());
    }
};

// The test class is declared in this source file, so the moc code for its Q_OBJECT has to be
// included after it.
QTEST_MAIN(PruebaCargador)
#include "prueba_cargador.moc"
