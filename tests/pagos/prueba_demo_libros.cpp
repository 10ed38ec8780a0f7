// What a visitor of the "jefe" demonstration reaches in the agency's books: the month with its ticket
// photo, a new expense whose save says the demonstration keeps nothing, the hours with a running
// timer, the quarter with its ZIP and the forecast with every section.
#include <QtTest>
#include <QFileInfo>
#include <QLineEdit>

#include "api.h"
#include "demo/demo.h"
#include "demo_prueba.h"
#include "entorno.h"
#include "pantallas/pagos/gastos.h"
#include "pantallas/pagos/horas.h"
#include "pantallas/pagos/nuevo_gasto.h"
#include "pantallas/pagos/prevision.h"
#include "pantallas/pagos/trimestre.h"
#include "libros_prueba.h"
#include "plataforma/sistema_falso.h"
#include "widgets/marco.h"

// Each test gets its own "jefe" demonstration from init(), pushes pages with abrir() and reads
// them through en(). The fake system is installed once and shared by the tests, so init() empties
// its list of opened files.
class PruebaDemoLibros : public QObject {
    Q_OBJECT
    SistemaFalso sistema;
    std::unique_ptr<DemoPrueba> demostracion;
    Api* api = nullptr; // the demonstration's session

    // Starts the navigator on a new root page, pushes the given one and waits for its data. The
    // page comes back even after a timeout, with only a warning, so the caller's own checks
    // decide. The loader is tested for null first, as a page may not have one yet.
    template <typename P>
    P* abrir(P* pagina)
    {
        demostracion->marco()->empezar(new Pagina(QStringLiteral("Más")));
        demostracion->marco()->navegador()->meter(pagina);
        if (!QTest::qWaitFor([pagina] { return pagina->cargador() && pagina->cargador()->hayDatos(); }, pruebas::kEsperaMs))
            qWarning("la página de la demostración no cargó");
        return pagina;
    }
    template <typename T = QWidget>
    static T* en(Cargador* c, const char* nombre)
    {
        return PantallaPagos::mostrado<T>(c, QString::fromLatin1(nombre));
    }
    // Empty unless a notice is on screen, so the text of one already gone can't satisfy a check.
    QString aviso() const { return demostracion->marco()->mensajero()->mostrando() ? demostracion->marco()->mensajero()->texto() : QString(); }

private Q_SLOTS:
    void initTestCase() { Sistema::poner(&sistema); }
    void init()
    {
        demostracion = std::make_unique<DemoPrueba>();
        QVERIFY(demostracion->empezar(QStringLiteral("jefe")));
        api = demostracion->api();
        sistema.abiertos.clear();
    }
    void cleanup()
    {
        // The session belongs to the demonstration, so the pointer is dropped before that is
        // released.
        api = nullptr;
        QVERIFY(demostracion->soltar());
    }

    void gastos()
    {
        auto* p = abrir(new GastosPagina(api));
        QVERIFY(!p->cargador()->error());
        // The row counts mirror the demonstration's data: adding an expense or a client there
        // means changing them here.
        QCOMPARE(en<VistaLibro>(p->cargador(), "gastos-lista")->model()->rowCount(), 4);
        QCOMPARE(en<VistaLibro>(p->cargador(), "clientes-lista")->model()->rowCount(), 7);
        QVERIFY(tocarFilaLibro(en<VistaLibro>(p->cargador(), "gastos-lista"), 0));
        QTRY_COMPARE(sistema.abiertos.size(), 1);
        // Only the file name is compared, since the folder it was saved in is not part of the
        // check.
        QCOMPARE(QFileInfo(sistema.abiertos.first().toLocalFile()).fileName(), QStringLiteral("ticket-7001.jpg"));

        en<QPushButton>(p->cargador(), "gastos-apuntar")->click();
        NuevoGasto* form = nullptr;
        // The assignment sits inside the condition so that every retry looks at the top page
        // again, until it is the form.
        QTRY_VERIFY((form = qobject_cast<NuevoGasto*>(demostracion->marco()->navegador()->arriba())));
        form->findChild<QLineEdit*>(QStringLiteral("gasto-importe"))->setText(QStringLiteral("12,50"));
        form->findChild<QLineEdit*>(QStringLiteral("gasto-concepto"))->setText(QStringLiteral("Papel"));
        form->findChild<QPushButton*>(QStringLiteral("gasto-guardar"))->click();
        QTRY_COMPARE(aviso(), QString::fromUtf8(demo::kNoSeGuarda));
        // The refused save must leave the form open, with what was typed still in reach.
        QVERIFY(!form->estaCerrada());
    }

    void horasTrimestrePrevision()
    {
        auto* horas = abrir(new HorasPagina(api, std::nullopt));
        QVERIFY(en(horas->cargador(), "horas-parar"));
        auto* trimestre = abrir(new TrimestrePagina(api));
        QVERIFY(en(trimestre->cargador(), "trimestre-avisos"));
        // The address is taken from the page's own data, so the check follows the link the page
        // would use.
        auto zip = terminar(api->descargar(json::texto(trimestre->cargador()->datos(), "zip")));
        QVERIFY_BIEN(zip);
        // ZIP archives begin with the bytes "PK"; an error text delivered as a file would fail
        // here.
        QVERIFY(zip.valor->startsWith("PK"));
        auto* prevision = abrir(new PrevisionPagina(api));
        // One widget from each section stands for it; passing the name as the message tells which
        // one is missing.
        for (const char* c : {"riesgo-1", "mes-1", "proyecto-0", "presupuesto-0"})
            QVERIFY2(en(prevision->cargador(), c), c);
    }
};

#include "prueba_demo_libros.moc"
QTEST_MAIN(PruebaDemoLibros)
