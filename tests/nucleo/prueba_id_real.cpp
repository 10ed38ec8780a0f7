// How the walks reach a record the data set holds for a page that takes an id: the page opened on an
// id no set holds asks for answers the set lacks, and those lead to a record it has, on which the page
// shows its data instead of its error view. Without it, the narrow walk would see error views only.
#include <QtTest>

#include "api.h"
#include "conjuntos_demo.h"
#include "demo/demo.h"
#include "entorno.h"
#include "id_real.h"
#include "paginas.h"
#include "paseo.h"
#include "soporte.h"
#include "tema_prueba.h"
#include "widgets/cargador.h"
#include "widgets/marco.h"

class PruebaIdReal : public QObject {
    Q_OBJECT
    std::unique_ptr<CarpetaPrueba> carpeta;
    std::optional<ServidorDemo> cliente;
    std::optional<ServidorDemo> jefe;

    // The page `pagina` opened on `id` in a window of its own, once nothing loads: whether each of
    // its loaders holds data.
    bool conDatos(Api* api, const QString& pagina, qint64 id)
    {
        Marco marco;
        marco.entorno()->poner(api, nullptr);
        marco.resize(420, 760);
        marco.empezar(crearPagina(pagina, api, api->usuario.value_or(Json::object()), Json{{"id", id}}));
        marco.show();
        if (!QTest::qWaitForWindowExposed(&marco)
            || !QTest::qWaitFor([&] { return api->enCurso() == 0 && !pruebas::algoCargandoPaseo(); }, 20000))
            return false;
        const QList<Cargador*> cargadores = marco.findChildren<Cargador*>();
        return !cargadores.isEmpty()
            && std::all_of(cargadores.begin(), cargadores.end(), [](const Cargador* c) { return c->hayDatos(); });
    }

private Q_SLOTS:
    void initTestCase()
    {
        carpeta = std::make_unique<CarpetaPrueba>();
        QCOMPARE(pruebas::cargarConjuntos(cliente, jefe), QString());
    }
    void cleanupTestCase() { carpeta.reset(); }

    void unRegistroDelConjunto_data()
    {
        QTest::addColumn<QString>("conjunto");
        QTest::addColumn<QString>("pagina");
        QTest::newRow("cliente ServicioPagina") << QStringLiteral("cliente") << QStringLiteral("ServicioPagina");
        QTest::newRow("jefe ServicioPagina") << QStringLiteral("jefe") << QStringLiteral("ServicioPagina");
    }
    void unRegistroDelConjunto()
    {
        QFETCH(QString, conjunto);
        QFETCH(QString, pagina);
        TemaPrueba tema;
        auto hecha = terminar(apiDemo(conjunto, carpeta->dispositivo()));
        QVERIFY_BIEN(hecha);
        pruebas::ApiPaseo api(*hecha.valor);
        pruebas::VigiaPaseo vigia(api->cliente());
        QVERIFY(!conDatos(api.get(), pagina, 987654));
        const std::optional<qint64> id = pruebas::idReal(conjunto == QLatin1String("jefe") ? *jefe : *cliente, vigia.faltan, 987654);
        QVERIFY2(id, qPrintable(vigia.faltan.join(QStringLiteral(", "))));
        QVERIFY(conDatos(api.get(), pagina, *id));
        // No unanswered request names the made-up id: nothing to find.
        QVERIFY(!pruebas::idReal(*cliente, {QStringLiteral("/servicios/12")}, 987654));
    }
};

QTEST_MAIN(PruebaIdReal)
#include "prueba_id_real.moc"
