// Every registered page on the demonstration's data sets in the narrowest window the app lays out
// (420 pixels), first at the design's text size and then at the largest (145 %) chosen while the
// page is open: no shown widget reaches past the window or past a side of a container that does not
// scroll sideways, and no one-line text is cut without its "…". A page that takes an id is opened
// on one no set holds, then again on a record its set holds, so that its cards and rows are seen too.
#include <QtTest>

#include <QSet>

#include "api.h"
#include "demo.h"
#include "entorno.h"
#include "id_real.h"
#include "conjuntos_demo.h"
#include "paginas.h"
#include "paseo.h"
#include "revision_estrecha.h"
#include "soporte.h"
#include "tema.h"
#include "tema_prueba.h"
#include "widgets/cargador.h"
#include "widgets/marco.h"

namespace {

constexpr int kAnchoEstrecho = 420;
constexpr double kLetraGrande = 1.45;
constexpr qint64 kIdFicticio = 501;

// Pages known still to reach past the narrow window, by data set and name: each is expected to fail
// until it is mended, and then its row passing fails the walk until it leaves this list.
const QSet<QString>& aunAnchas()
{
    static const QSet<QString> paginas{};
    return paginas;
}

} // namespace

class PruebaVentanaEstrecha : public QObject {
    Q_OBJECT
    std::unique_ptr<CarpetaPrueba> carpeta;
    // The sets read apart, to find the records a page can be opened on.
    std::optional<ServidorDemo> cliente;
    std::optional<ServidorDemo> jefe;

private Q_SLOTS:
    void initTestCase()
    {
        carpeta = std::make_unique<CarpetaPrueba>();
        QVERIFY(paginasRegistradas().contains(QStringLiteral("Armazon")));
        QCOMPARE(pruebas::cargarConjuntos(cliente, jefe), QString());
    }
    void cleanupTestCase() { carpeta.reset(); }

    void cadaPagina_data()
    {
        pruebas::filasPorPagina();
    }
    void cadaPagina()
    {
        SALTAR_SI_PORCION_VACIA();
        QFETCH(QString, conjunto);
        QFETCH(QString, pagina);
        TemaPrueba tema;
        auto hecha = terminar(apiDemo(conjunto, carpeta->dispositivo()));
        QVERIFY_BIEN(hecha);
        pruebas::ApiPaseo api(*hecha.valor);
        const Json usuario = api->usuario.value_or(Json::object());
        pruebas::VigiaPaseo vigia(api->cliente());
        QStringList mal = revisar(api.get(), usuario, pagina, kIdFicticio);
        if (const std::optional<qint64> id = pruebas::idReal(conjunto == QLatin1String("jefe") ? *jefe : *cliente, vigia.faltan, kIdFicticio))
            for (const QString& m : revisar(api.get(), usuario, pagina, *id))
                mal << QStringLiteral("registro %1, %2").arg(*id).arg(m);
        if (aunAnchas().contains(conjunto + QLatin1Char(' ') + pagina))
            QEXPECT_FAIL("", "todavía más ancha que la ventana", Continue);
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join(QStringLiteral("\n"))));
        QTRY_VERIFY(api->enCurso() == 0);
    }

private:
    // The page opened on `id` in the narrow window, at both text sizes: what reaches past it or is cut.
    QStringList revisar(Api* api, const Json& usuario, const QString& pagina, qint64 id)
    {
        QStringList mal;
        Marco marco;
        marco.entorno()->poner(api, nullptr);
        marco.resize(kAnchoEstrecho, 760);
        marco.empezar(crearPagina(pagina, api, usuario, Json{{"id", id}}));
        marco.show();
        if (!QTest::qWaitForWindowExposed(&marco))
            return {QStringLiteral("la ventana no se muestra")};
        if (!QTest::qWaitFor([&] { return api->enCurso() == 0 && !pruebas::algoCargandoPaseo(); }, 20000))
            return {QStringLiteral("la página no termina de cargar")};
        for (double letra : {1.0, kLetraGrande}) {
            aplicarTema(*qApp, temaKorvela(false), letra);
            QCoreApplication::processEvents();
            (void)marco.grab();
            QCoreApplication::processEvents();
            for (const QString& m : pruebas::fueraDeSitio(&marco) + pruebas::textosCortados(&marco))
                mal << QStringLiteral("%1 %: %2").arg(qRound(letra * 100)).arg(m);
        }
        aplicarTema(*qApp, temaKorvela(false), 1.0);
        if (!QTest::qWaitFor([&] { return api->enCurso() == 0; }, 20000))
            mal << QStringLiteral("quedan peticiones sin terminar");
        return mal;
    }
};

KORVELA_PORCIONES(14);
QTEST_MAIN(PruebaVentanaEstrecha)
#include "prueba_ventana_estrecha.moc"
