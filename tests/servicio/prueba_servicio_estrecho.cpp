// The service page on the demonstration's real records (the page walk opens it on an id no data set
// has) in the narrowest window: every tab of the page, once shown, stays inside the window with no
// one-line text cut mid-word, and every button's icon stands out from its fill in both themes; at
// the largest text size every tab still stays inside the window, the page's long labels giving way
// to it; and the tab bar, which scrolls sideways, shows each tab's label whole at both sizes.
#include <QtTest>

#include "api.h"
#include "aspecto_botones.h"
#include "demo/demo.h"
#include "entorno.h"
#include "paginas.h"
#include "pantallas/servicio/servicio.h"
#include "revision_estrecha.h"
#include "soporte.h"
#include "tema.h"
#include "tema_prueba.h"
#include "widgets/cargador.h"
#include "widgets/marco.h"
#include "widgets/pestanas.h"

namespace {

struct RetirarApiServicio {
    void operator()(Api* a) const
    {
        if (a)
            a->retirar();
    }
};

bool cargandoServicio(const QWidget* raiz)
{
    for (const Cargador* c : raiz->findChildren<Cargador*>())
        if (c->isVisible() && c->cargando())
            return true;
    return false;
}

// Tabs that are screens of other areas, held by their own pages' walks.
bool deOtraArea(const QString& etiqueta)
{
    static const QStringList otras{QStringLiteral("Redes"), QStringLiteral("Email"), QStringLiteral("Anuncios"),
                                   QStringLiteral("SEO")};
    return otras.contains(etiqueta);
}

} // namespace

// Each record's every tab at three sizes is long: ctest runs each record as a share of its own.
KORVELA_PORCIONES(6);

class PruebaServicioEstrecho : public QObject {
    Q_OBJECT
    std::unique_ptr<CarpetaPrueba> carpeta;

private Q_SLOTS:
    void initTestCase() { carpeta = std::make_unique<CarpetaPrueba>(); }
    void cleanupTestCase() { carpeta.reset(); }

    void cadaPestana_data()
    {
        QTest::addColumn<QString>("conjunto");
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("equipo");
        // A client's web with its project and checklist; the team's app, web and social services, and
        // the team's view of the bakery's web with its ads and search tabs.
        if (pruebas::enPorcion())
            QTest::newRow("cliente web") << QStringLiteral("cliente") << 101 << false;
        if (pruebas::enPorcion())
            QTest::newRow("cliente reservas") << QStringLiteral("cliente") << 102 << false;
        if (pruebas::enPorcion())
            QTest::newRow("jefe app") << QStringLiteral("jefe") << 121 << true;
        if (pruebas::enPorcion())
            QTest::newRow("jefe web") << QStringLiteral("jefe") << 131 << true;
        if (pruebas::enPorcion())
            QTest::newRow("jefe redes") << QStringLiteral("jefe") << 141 << true;
        if (pruebas::enPorcion())
            QTest::newRow("jefe anuncios") << QStringLiteral("jefe") << 101 << true;
    }
    void cadaPestana()
    {
        SALTAR_SI_PORCION_VACIA();
        QFETCH(QString, conjunto);
        QFETCH(int, id);
        QFETCH(bool, equipo);
        TemaPrueba tema;
        auto hecha = terminar(apiDemo(conjunto, carpeta->dispositivo()));
        QVERIFY_BIEN(hecha);
        std::unique_ptr<Api, RetirarApiServicio> api(*hecha.valor);
        const Json usuario = api->usuario.value_or(Json::object());
        Marco marco;
        marco.entorno()->poner(api.get(), nullptr);
        marco.resize(420, 760);
        marco.empezar(crearPagina(QStringLiteral("ServicioPagina"), api.get(), usuario, Json{{"id", id}, {"equipo", equipo}}));
        marco.show();
        QVERIFY(QTest::qWaitForWindowExposed(&marco));
        QTRY_VERIFY(api->enCurso() == 0 && !cargandoServicio(&marco));
        auto* pagina = marco.findChild<ServicioPagina*>();
        QVERIFY(pagina);
        QStringList etiquetas;
        for (const BotonPestana* b : pagina->findChildren<BotonPestana*>())
            etiquetas << b->property("etiqueta").toString();
        QVERIFY(etiquetas.size() >= 4);
        QStringList mal;
        // Light and dark at the design's size, then light at the largest.
        const QList<std::pair<bool, double>> vueltas{{false, 1.0}, {true, 1.0}, {false, 1.45}};
        for (const auto& [oscuro, letra] : vueltas) {
            aplicarTema(*qApp, temaKorvela(oscuro), letra);
            for (const QString& etiqueta : etiquetas) {
                if (deOtraArea(etiqueta))
                    continue;
                auto* b = pagina->findChild<BotonPestana*>(QStringLiteral("pestana-") + etiqueta);
                QVERIFY(b);
                b->click();
                QTRY_VERIFY(api->enCurso() == 0 && !cargandoServicio(&marco));
                QCoreApplication::processEvents();
                (void)marco.grab();
                QCoreApplication::processEvents();
                const QString donde = QStringLiteral("%1%2 %, %3: ")
                                          .arg(oscuro ? QStringLiteral("oscuro, ") : QString())
                                          .arg(qRound(letra * 100))
                                          .arg(b->text());
                if (letra == 1.0) {
                    // The layout as the page opened it; the icons in both themes.
                    if (!oscuro)
                        for (const QString& m : pruebas::fueraDeSitio(&marco) + pruebas::textosCortados(&marco))
                            mal << donde + m;
                    for (const QString& m : pruebas::iconosSinContraste(&marco))
                        mal << donde + m;
                } else {
                    // Every tab, chosen after the size changed, stays inside the window.
                    for (const QString& m : pruebas::fueraDeSitio(&marco))
                        mal << donde + m;
                    // The page's own long labels (a client's name, a card's title) give way to the
                    // window at the largest size: they wrap or end in "…".
                    for (QWidget* w : pagina->findChildren<QWidget*>()) {
                        const QString nombre = w->objectName();
                        const bool propio = nombre == QLatin1String("ficha-cliente") || nombre == QLatin1String("cambiar-plan")
                            || nombre == QLatin1String("cabecera") || nombre.startsWith(QLatin1String("quitar-extra-"));
                        if (propio && w->isVisible() && w->minimumSizeHint().width() > marco.width() - 64)
                            mal << donde + QStringLiteral("%1 pide %2 px").arg(nombre).arg(w->minimumSizeHint().width());
                    }
                }
                for (const BotonPestana* otra : pagina->findChildren<BotonPestana*>())
                    if (otra->textoMostrado() != otra->text())
                        mal << donde + QStringLiteral("la pestaña «%1» se lee «%2»").arg(otra->text(), otra->textoMostrado());
            }
        }
        aplicarTema(*qApp, temaKorvela(false), 1.0);
        mal.removeDuplicates();
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join(QStringLiteral("\n"))));
        QTRY_VERIFY(api->enCurso() == 0);
    }
};

QTEST_MAIN(PruebaServicioEstrecho)
#include "prueba_servicio_estrecho.moc"
