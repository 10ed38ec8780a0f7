// Every registered page on the demonstration's data sets in the narrowest window the app lays out
// (420 pixels), first at the design's text size and then at the largest (145 %) chosen while the
// page is open: no shown widget reaches past the window or past a side of a container that does not
// scroll sideways, and no one-line text is cut without its "…". A page that takes an id is opened
// on one no set holds, then again on a record its set holds, so that its cards and rows are seen too.
#include <QtTest>

#include <QSet>

#include "api.h"
#include "demo/demo.h"
#include "entorno.h"
#include "id_real.h"
#include "conjuntos_demo.h"
#include "paginas.h"
#include "paseo.h"
#include "revision_cortes.h"
#include "revision_estrecha.h"
#include "revision_tamanos.h"
#include "soporte.h"
#include "tema.h"
#include "tema_prueba.h"
#include "widgets/cargador.h"
#include "widgets/marco.h"

namespace {

constexpr int kAnchoEstrecho = 420;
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
        pruebas::VigiaPaseo vigia(api->cliente());
        QStringList mal = revisar(api.get(), pagina, kIdFicticio);
        if (const std::optional<qint64> id = pruebas::idReal(conjunto == QLatin1String("jefe") ? *jefe : *cliente, vigia.faltan, kIdFicticio))
            for (const QString& m : revisar(api.get(), pagina, *id))
                mal << QStringLiteral("registro %1, %2").arg(*id).arg(m);
        const QStringList esperados = pruebas::apartarSabidos(mal, pruebas::filaQueAunNoSeParte);
        if (aunAnchas().contains(conjunto + QLatin1Char(' ') + pagina))
            QEXPECT_FAIL("", "todavía más ancha que la ventana", Continue);
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join(QStringLiteral("\n"))));
        if (!esperados.isEmpty())
            QEXPECT_FAIL("", qPrintable(esperados.join(QStringLiteral("\n"))), Continue);
        QVERIFY(esperados.isEmpty());
        QTRY_VERIFY(api->enCurso() == 0);
    }

private:
    // The page opened on `id` in the narrow window, at both text sizes: what reaches past it or is cut.
    QStringList revisar(Api* api, const QString& pagina, qint64 id)
    {
        Marco marco;
        if (!pruebas::abrirEnMarco(marco, api, pagina, QSize(kAnchoEstrecho, 760), Json{{"id", id}}))
            return {QStringLiteral("la página no se muestra o no termina de cargar")};
        QStringList mal = pruebas::enAmbasLetras(&marco);
        if (!QTest::qWaitFor([&] { return api->enCurso() == 0; }, pruebas::kEsperaMs))
            mal << QStringLiteral("quedan peticiones sin terminar");
        return mal;
    }
};

KORVELA_PORCIONES(20);
QTEST_MAIN(PruebaVentanaEstrecha)
#include "prueba_ventana_estrecha.moc"
