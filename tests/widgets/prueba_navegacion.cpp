/*
 * Drives a navigator's stack of pages inside a shown frame and checks who gets an answer when a
 * page goes. The tests start with one opener page at the bottom; opening another from it suspends
 * a coroutine until that page goes, and the value it closed with comes back there, or null when
 * the person goes back. Other tests replace pages, or the whole navigator, while such waits are
 * pending. The last two cover the registry that builds pages by name and the frame's one notice.
 */
#include <QtTest>

#include "esperar.h"
#include "ayudas.h"
#include "corrutinas_prueba.h"
#include "paginas.h"
#include "widgets/marco.h"
#include "widgets/mensajero.h"
#include "widgets/navegador.h"
#include "widgets/pagina.h"

namespace {

// A page that opens another one and notes what came back, if it is still alive to see it.
class Abridora : public Pagina {
public:
    using Pagina::Pagina;
    QCoro::Task<> abrir(Pagina* otra)
    {
        // The coroutine's frame can outlast the page, so the guard is a local taken before
        // suspending: after the wait, touching a member of a deleted page would be undefined.
        QPointer<Abridora> vivo(this);
        const Json r = co_await ir(this, otra);
        if (!vivo)
            co_return;
        vuelto = r;
        ++vueltas;
    }
    Json vuelto;
    // Tells an answer of null from no answer yet, since vuelto is null in both cases.
    int vueltas = 0;
};

} // namespace

class PruebaNavegacion : public QObject {
    Q_OBJECT
    std::unique_ptr<Marco> marco;
    // Set afresh by init(); a test that calls empezar() again must use the navigator that call
    // returns.
    Navegador* nav = nullptr;

private Q_SLOTS:
    void init()
    {
        marco = std::make_unique<Marco>();
        marco->resize(800, 600);
        // The bottom page is an Abridora, which is what makes the static_cast of arriba() in the
        // tests valid, as long as it is done before anything else is pushed.
        nav = marco->empezar(new Abridora(QStringLiteral("Inicio")));
        marco->show();
    }
    void cleanup() { marco.reset(); }

    void cerrarDevuelveElValorAlQueAbrio()
    {
        auto* inicio = static_cast<Abridora*>(nav->arriba());
        auto* otra = new Pagina(QStringLiteral("Otra"));
        lanzar(inicio->abrir(otra));
        // Checked with no wait in between: the page has to be on the stack by the time lanzar()
        // returns.
        QCOMPARE(nav->profundidad(), 2);
        QCOMPARE(nav->arriba(), otra);
        QVERIFY(otra->atrasVisible());
        QVERIFY(!inicio->atrasVisible());

        otra->cerrar(Json{{"id", 7}});
        // The opener may resume on a later turn of the event loop, so the count is waited for
        // before the value is read.
        QTRY_COMPARE(inicio->vueltas, 1);
        QCOMPARE(inicio->vuelto, (Json{{"id", 7}}));
        QCOMPARE(nav->profundidad(), 1);
        QCOMPARE(nav->arriba(), inicio);
    }

    void atrasDevuelveNulo()
    {
        auto* inicio = static_cast<Abridora*>(nav->arriba());
        auto* otra = new Pagina(QStringLiteral("Otra"));
        lanzar(inicio->abrir(otra));
        QTest::mouseClick(otra->findChild<QToolButton*>(QStringLiteral("atras")), Qt::LeftButton);
        QTRY_COMPARE(inicio->vueltas, 1);
        QVERIFY(inicio->vuelto.is_null());
        QTRY_COMPARE(nav->profundidad(), 1);
    }

    // The pages below go with the one on top, and none of them sees the answer.
    void reemplazarTodoNoDespiertaALasDescartadas()
    {
        auto* inicio = static_cast<Abridora*>(nav->arriba());
        auto* medio = new Abridora(QStringLiteral("Medio"));
        lanzar(inicio->abrir(medio));
        // Two waits are now pending, one inside the other: inicio waits for medio, and medio for
        // the page on top.
        lanzar(medio->abrir(new Pagina(QStringLiteral("Arriba"))));
        QCOMPARE(nav->profundidad(), 3);
        // Taken while both pages live; the plain pointers can't tell when the pages are deleted.
        QPointer<Abridora> vInicio(inicio), vMedio(medio);

        auto* nueva = new Pagina(QStringLiteral("Nueva"));
        nav->reemplazarTodo(nueva);
        QCOMPARE(nav->profundidad(), 1);
        QCOMPARE(nav->arriba(), nueva);
        QVERIFY(!nueva->atrasVisible());
        QTRY_VERIFY(!vInicio && !vMedio);
        QVERIFY(darVueltas(2));
    }

    void reemplazarQuitaSoloLaDeArriba()
    {
        auto* otra = new Pagina(QStringLiteral("Otra"));
        nav->meter(otra);
        QPointer<Pagina> vOtra(otra);
        nav->reemplazar(new Pagina(QStringLiteral("Destino")));
        // Still two: the bottom page stays and the new one takes the place of the one pushed.
        QCOMPARE(nav->profundidad(), 2);
        QCOMPARE(nav->arriba()->titulo(), QStringLiteral("Destino"));
        QTRY_VERIFY(!vOtra);
    }

    // A whole navigator discarded (another account shown) while a page waits for another.
    void marcoQueEmpiezaDeNuevoConEsperasPendientes()
    {
        auto* inicio = static_cast<Abridora*>(nav->arriba());
        QPointer<Abridora> vInicio(inicio);
        lanzar(inicio->abrir(new Pagina(QStringLiteral("Otra"))));
        auto* nuevo = marco->empezar(new Pagina(QStringLiteral("Otra cuenta")));
        QTRY_VERIFY(!vInicio);
        QCOMPARE(nuevo->profundidad(), 1);
        // A page must find the navigator it is in now, not the one discarded.
        QCOMPARE(Navegador::de(nuevo->arriba()), nuevo);
    }

    void registroDePaginas()
    {
        // The title joins a field of each argument, so swapping the user and the arguments would
        // show: Ana and 3 give "Ana/3".
        registrarPagina(QStringLiteral("PruebaPagina"), [](Api*, const Json& usuario, const Json& args) -> Pagina* {
            return new Pagina(json::texto(usuario, "nombre") + QLatin1Char('/') + json::texto(args, "id"));
        });
        QVERIFY(paginaRegistrada(QStringLiteral("PruebaPagina")));
        // Never pushed on a navigator, so the test owns the page and deletes it.
        std::unique_ptr<Pagina> p(crearPagina(QStringLiteral("PruebaPagina"), nullptr, Json{{"nombre", "Ana"}},
                                              Json{{"id", 3}}));
        QCOMPARE(p->titulo(), QStringLiteral("Ana/3"));

        // A name nobody registered gives a page with a notice, not null.
        std::unique_ptr<Pagina> nadie(crearPagina(QStringLiteral("NadiePagina"), nullptr));
        QVERIFY(nadie);
        auto* aviso = nadie->findChild<QLabel*>(QStringLiteral("proxima"));
        QVERIFY(aviso);
        QCOMPARE(aviso->text(), QStringLiteral("Esta sección llega en la próxima versión."));
    }

    void avisarMuestraUnoCadaVez()
    {
        auto* p = nav->arriba();
        avisar(p, QStringLiteral("Primero"));
        avisar(p, QStringLiteral("Segundo"));
        QCOMPARE(marco->mensajero()->texto(), QStringLiteral("Segundo"));
        // The second notice reuses the same widget instead of stacking another over the first.
        QCOMPARE(marco->findChildren<Mensajero*>().size(), 1);
        QVERIFY(marco->mensajero()->geometry().bottom() <= marco->height());

        QWidget suelto;
        avisar(&suelto, QStringLiteral("Nadie lo ve")); // no host: nothing happens
        QCOMPARE(marco->mensajero()->texto(), QStringLiteral("Segundo"));
    }
};

QTEST_MAIN(PruebaNavegacion)
#include "prueba_navegacion.moc"
