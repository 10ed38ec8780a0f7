// The code workspace's pages opened on a project the demonstration holds, in the narrowest window
// (420 pixels), at the design's text size and at the largest (145 %): nothing reaches past the
// window and no one-line text is cut without its "…". The walk over every page opens them on an id
// no data set holds, so it sees their error views only.
#include <QtTest>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

#include "api.h"
#include "demo/demo.h"
#include "entorno.h"
#include "paginas.h"
#include "pantallas/codigo/anadir_pieza.h"
#include "pantallas/codigo/buscar.h"
#include "revision_estrecha.h"
#include "soporte.h"
#include "tema.h"
#include "tema_prueba.h"
#include "widgets/cargador.h"
#include "widgets/marco.h"
#include "widgets/selectores.h"

namespace {

struct RetirarApiCodigo {
    void operator()(Api* a) const
    {
        if (a)
            a->retirar();
    }
};

bool cargandoCodigo(const QWidget* raiz)
{
    for (const Cargador* c : raiz->findChildren<Cargador*>())
        if (c->isVisible() && c->cargando())
            return true;
    return false;
}

// The database piece with its backups, as the project's page passes it on.
const char* kBaseDemo = R"({"proyectoId": 31, "recurso": {"id": 313, "tipo": "base", "nombre": "Base de datos de la web",
    "detalle": "MySQL · espiga_web", "aviso": "La contraseña ya no sirve: revísala.", "git": null,
    "copias": {"texto": "Cada día · se guardan 7 días"}, "cliente": false, "se_abre": false, "laravel": false}})";

// The web folder, a working copy of its repository whose caches can be cleared.
const char* kWebDemo = R"({"proyectoId": 31, "puedeGestionar": true, "recurso": {"id": 311, "tipo": "carpeta", "nombre": "Web",
    "detalle": "/var/www/panaderialaespiga.es", "aviso": null, "git": {"al_dia": true, "resumen": "al día con main", "rama": "main",
    "remoto": "korvela/espiga-web", "comprobado": "2026-11-24T09:15:00+01:00", "avisos": []}, "copias": null, "cliente": true,
    "se_abre": true, "laravel": true}})";

} // namespace

class PruebaCodigoEstrecho : public QObject {
    Q_OBJECT
    std::unique_ptr<CarpetaPrueba> carpeta;

private Q_SLOTS:
    void initTestCase() { carpeta = std::make_unique<CarpetaPrueba>(); }
    void cleanupTestCase() { carpeta.reset(); }

    void cabeEnLaVentana_data()
    {
        QTest::addColumn<QString>("conjunto");
        QTest::addColumn<QString>("pagina");
        QTest::addColumn<QByteArray>("args");
        // The team's project page holds its suggestions ("Añadir todo lo encontrado (2)"), its
        // downloads and its token card; the client's shows only what it was given.
        QTest::newRow("proyecto del equipo") << QStringLiteral("jefe") << QStringLiteral("CodigoPagina") << QByteArray(R"({"id": 31})");
        QTest::newRow("proyecto del cliente") << QStringLiteral("cliente") << QStringLiteral("CodigoPagina") << QByteArray(R"({"id": 31})");
        // The backups: how often, how long (five chips) and the stored copies with their downloads.
        QTest::newRow("copias") << QStringLiteral("jefe") << QStringLiteral("CopiasPagina") << QByteArray(kBaseDemo);
        // The git page's two equal buttons at its foot.
        QTest::newRow("git") << QStringLiteral("jefe") << QStringLiteral("GitPagina") << QByteArray(kWebDemo);
        // The text search's two toggle chips.
        QTest::newRow("buscar texto") << QStringLiteral("jefe") << QStringLiteral("BuscarTextoPagina") << QByteArray(kWebDemo);
    }
    void cabeEnLaVentana()
    {
        QFETCH(QString, conjunto);
        QFETCH(QString, pagina);
        QFETCH(QByteArray, args);
        TemaPrueba tema;
        auto hecha = terminar(apiDemo(conjunto, carpeta->dispositivo()));
        QVERIFY_BIEN(hecha);
        std::unique_ptr<Api, RetirarApiCodigo> api(*hecha.valor);
        Marco marco;
        marco.entorno()->poner(api.get(), nullptr);
        marco.resize(420, 760);
        Pagina* abierta = crearPagina(pagina, api.get(), api->usuario.value_or(Json::object()), json::leer(args));
        QVERIFY(abierta);
        marco.empezar(abierta);
        marco.show();
        QVERIFY(QTest::qWaitForWindowExposed(&marco));
        QTRY_VERIFY(api->enCurso() == 0 && !cargandoCodigo(&marco));
        // The page shows what the data set holds, not its error view.
        for (const Cargador* c : abierta->findChildren<Cargador*>())
            QVERIFY(c->hayDatos());
        const QStringList mal = pruebas::enAmbasLetras(&marco);
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join(QStringLiteral("\n"))));
        QTRY_VERIFY(api->enCurso() == 0);
    }

    // The form that adds a piece, on a database read from a web folder whose name and path are long:
    // the kinds' segments keep their words whole, and the drop-downs cut a long choice with "…".
    void formularioEstrecho()
    {
        TemaPrueba tema;
        auto hecha = terminar(apiDemo(QStringLiteral("jefe"), carpeta->dispositivo()));
        QVERIFY_BIEN(hecha);
        std::unique_ptr<Api, RetirarApiCodigo> api(*hecha.valor);
        Marco marco;
        marco.entorno()->poner(api.get(), nullptr);
        marco.resize(420, 760);
        const Json carpetas = Json::array({Json{{"id", 311}, {"tipo", "carpeta"}, {"nombre", "Web de la panadería"},
                                                {"detalle", "/var/www/tienda.panaderialaespiga.es/public_html"}}});
        auto* forma = new AnadirPiezaPagina(api.get(), 31, carpetas);
        marco.empezar(forma);
        marco.show();
        QVERIFY(QTest::qWaitForWindowExposed(&marco));
        forma->findChild<QAbstractButton*>(QStringLiteral("tipo-base"))->click();
        for (const char* nombre : {"origen", "carpeta", "motor"})
            QVERIFY2(qobject_cast<Desplegable*>(forma->findChild<QComboBox*>(QString::fromLatin1(nombre))), nombre);
        const QStringList mal = pruebas::enAmbasLetras(&marco);
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join(QStringLiteral("\n"))));
    }

    // The text search with its results, opened wide and then narrowed, at both text sizes: each match
    // line keeps inside its row, the count keeps its words beside the button that replaces, and the
    // code text grows with the text size as every other text does.
    void busquedaEstrechada()
    {
        TemaPrueba tema;
        auto hecha = terminar(apiDemo(QStringLiteral("jefe"), carpeta->dispositivo()));
        QVERIFY_BIEN(hecha);
        std::unique_ptr<Api, RetirarApiCodigo> api(*hecha.valor);
        Marco marco;
        marco.entorno()->poner(api.get(), nullptr);
        marco.resize(1366, 760);
        Pagina* abierta = crearPagina(QStringLiteral("BuscarTextoPagina"), api.get(), api->usuario.value_or(Json::object()), json::leer(kWebDemo));
        QVERIFY(abierta);
        marco.empezar(abierta);
        marco.show();
        QVERIFY(QTest::qWaitForWindowExposed(&marco));
        QTRY_VERIFY(api->enCurso() == 0 && !cargandoCodigo(&marco));
        abierta->findChild<QLineEdit*>(QStringLiteral("campo"))->setText(QStringLiteral("precio"));
        abierta->findChild<QToolButton*>(QStringLiteral("buscar"))->click();
        auto* vista = abierta->findChild<QAbstractItemView*>(QStringLiteral("resultados"));
        QVERIFY(vista);
        QTRY_VERIFY(vista->model()->rowCount() > 2 && api->enCurso() == 0);
        marco.resize(420, 760);
        QTRY_COMPARE(marco.width(), 420);
        const QStringList mal = pruebas::enAmbasLetras(&marco);
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join(QStringLiteral("\n"))));
        QModelIndex linea;
        for (int i = 0; i < vista->model()->rowCount() && !linea.isValid(); ++i)
            if (!vista->model()->index(i, 0).data(ModeloResultadosTexto::EsArchivo).toBool())
                linea = vista->model()->index(i, 0);
        QVERIFY(linea.isValid());
        const int alto = vista->visualRect(linea).height();
        aplicarTema(*qApp, temaKorvela(false), 1.45);
        QTRY_VERIFY2(vista->visualRect(linea).height() > alto, "la línea de código no crece con la letra");
        aplicarTema(*qApp, temaKorvela(false), 1.0);
    }
};

QTEST_MAIN(PruebaCodigoEstrecho)
#include "prueba_codigo_estrecho.moc"
