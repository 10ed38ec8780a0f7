// Every registered page on the demonstration's data sets in the narrowest window the app lays out
// (420 pixels), first at the design's text size and then at the largest (145 %) chosen while the
// page is open: no shown widget reaches past the window or past a side of a container that does not
// scroll sideways, and no one-line text is cut without its "…".
#include <QtTest>

#include <QSet>

#include "api.h"
#include "demo.h"
#include "entorno.h"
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

// Pages known still to reach past the narrow window, by data set and name: each is expected to fail
// until it is mended, and then its row passing fails the walk until it leaves this list.
const QSet<QString>& aunAnchas()
{
    static const QSet<QString> paginas{
        QStringLiteral("cliente Armazon"),           QStringLiteral("jefe Armazon"),
        QStringLiteral("cliente NegocioPagina"),     QStringLiteral("jefe NegocioPagina"),
    };
    return paginas;
}

} // namespace

class PruebaVentanaEstrecha : public QObject {
    Q_OBJECT
    std::unique_ptr<CarpetaPrueba> carpeta;

private Q_SLOTS:
    void initTestCase()
    {
        carpeta = std::make_unique<CarpetaPrueba>();
        QVERIFY(paginasRegistradas().contains(QStringLiteral("Armazon")));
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
        Marco marco;
        marco.entorno()->poner(api.get(), nullptr);
        marco.resize(kAnchoEstrecho, 760);
        marco.empezar(crearPagina(pagina, api.get(), usuario, Json{{"id", 501}}));
        marco.show();
        QVERIFY(QTest::qWaitForWindowExposed(&marco));
        QTRY_VERIFY(api->enCurso() == 0 && !pruebas::algoCargandoPaseo());
        QStringList mal;
        for (double letra : {1.0, kLetraGrande}) {
            aplicarTema(*qApp, temaKorvela(false), letra);
            QCoreApplication::processEvents();
            (void)marco.grab();
            QCoreApplication::processEvents();
            for (const QString& m : pruebas::fueraDeSitio(&marco) + pruebas::textosCortados(&marco))
                mal << QStringLiteral("%1 %: %2").arg(qRound(letra * 100)).arg(m);
        }
        aplicarTema(*qApp, temaKorvela(false), 1.0);
        if (aunAnchas().contains(conjunto + QLatin1Char(' ') + pagina))
            QEXPECT_FAIL("", "todavía más ancha que la ventana", Continue);
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join(QStringLiteral("\n"))));
        QTRY_VERIFY(api->enCurso() == 0);
    }
};

KORVELA_PORCIONES(14);
QTEST_MAIN(PruebaVentanaEstrecha)
#include "prueba_ventana_estrecha.moc"
