#include <QtTest>
#include <QLabel>
#include <QListView>
#include <QPushButton>

#include "api.h"
#include "demo.h"
#include "entorno.h"
#include "idioma.h"
#include "pantallas/admin/actividad.h"
#include "pantallas/admin/ausencias.h"
#include "pantallas/admin/equipo_mas.h"
#include "pantallas/admin/equipo_util.h"
#include "soporte.h"
#include "widgets/cargador.h"
#include "widgets/marco.h"
#include "widgets/navegador.h"

// What the boss's demonstration shows of the team's tools: relief notes and the guide of a request,
// saved answers, days away and the activity log with an older page.
class PruebaDemoRelevos : public QObject {
    Q_OBJECT
    CarpetaPrueba carpeta;
    std::unique_ptr<Marco> marco;
    Api* api = nullptr;

    template <typename P>
    P* mostrar(P* pagina)
    {
        marco->navegador()->meter(pagina);
        [&] { QTRY_VERIFY(pagina->cargador() && pagina->cargador()->hayDatos()); }();
        return pagina;
    }
    template <typename W>
    W* poner(W* w)
    {
        auto* p = new Pagina(QStringLiteral("Petición"));
        p->ponerContenido(w);
        marco->navegador()->meter(p);
        return w;
    }

private Q_SLOTS:
    void init()
    {
        Idioma::poner(QStringLiteral("es"));
        marco = std::make_unique<Marco>();
        marco->resize(700, 900);
        marco->show();
        auto hecha = terminar(apiDemo(QStringLiteral("jefe"), carpeta.dispositivo()));
        QVERIFY_BIEN(hecha);
        api = *hecha.valor;
        marco->entorno()->poner(api, nullptr);
        marco->empezar(new Pagina(QStringLiteral("Más")));
    }
    void cleanup()
    {
        marco.reset();
        QPointer<Api> ida(api);
        if (api)
            api->retirar();
        api = nullptr;
        QTRY_VERIFY(!ida);
    }

    void tarjetasDeLaPeticion()
    {
        auto* notas = poner(new RelevosTarjeta(api, 501));
        QTRY_COMPARE(notas->notas(), 2);
        auto* mias = poner(new RelevosTarjeta(api, std::nullopt, [](qint64) {}));
        QTRY_COMPARE(mias->notas(), 2);
        QVERIFY(mias->findChild<QPushButton*>(QStringLiteral("relevo-abrir-41")));
        auto* guia = poner(new GuiaTareaTarjeta(api, 501));
        QTRY_VERIFY(guia->guia().is_object());
        QCOMPARE(guia->findChild<QLabel*>(QStringLiteral("guia-resumen"))->text(), QStringLiteral("2/4 comprobado"));
        // A request without a guide in the data set shows no card.
        auto* sinGuia = poner(new GuiaTareaTarjeta(api, 601));
        QSignalSpy cargada(sinGuia, &GuiaTareaTarjeta::cargada);
        QTRY_VERIFY(!cargada.isEmpty());
        QVERIFY(sinGuia->isHidden());
    }

    void paginas()
    {
        auto* respuestas = mostrar(new RespuestasEquipoPagina(api, true));
        QVERIFY(!respuestas->cargador()->error());
        QVERIFY(respuestas->findChild<QPushButton*>(QStringLiteral("respuesta-nueva"))->isEnabled());
        for (const char* fila : {"respuesta-11", "respuesta-12", "respuesta-13"})
            QVERIFY2(respuestas->findChild<QWidget*>(QString::fromLatin1(fila)), fila);

        auto* ausencias = mostrar(new AusenciasPagina(api));
        QVERIFY(!ausencias->cargador()->error());
        QVERIFY(ausencias->findChild<QPushButton*>(QStringLiteral("ausencia-nueva"))->isEnabled());
        for (const char* fila : {"ausencia-31-quitar", "ausencia-32-quitar", "ausencia-33-quitar"})
            QVERIFY2(ausencias->findChild<QWidget*>(QString::fromLatin1(fila)), fila);

        auto* actividad = new ActividadPagina(api);
        marco->navegador()->meter(actividad);
        QTRY_COMPARE(actividad->filas(), 5);
        QTRY_VERIFY(actividad->findChild<QPushButton*>(QStringLiteral("actividad-mas"))->isVisible());
        actividad->findChild<QPushButton*>(QStringLiteral("actividad-mas"))->click();
        QTRY_COMPARE(actividad->filas(), 8);
        QTRY_VERIFY(!actividad->cargando());
        QVERIFY(!actividad->findChild<QPushButton*>(QStringLiteral("actividad-mas"))->isVisible());
        actividad->findChild<QPushButton*>(QStringLiteral("actividad-agentes"))->click();
        QTRY_COMPARE(actividad->filas(), 2);
    }
};

QTEST_MAIN(PruebaDemoRelevos)
#include "prueba_demo_relevos.moc"
