/*
 * Checks the team's tools on the demonstration for `jefe`: first cards that live inside a page,
 * then whole pages. Cards are wrapped by `poner`, while pages go through `mostrar` or straight to
 * the navigator. Content arrives after the widget is in place, so the counts are awaited with the
 * retrying macros. The expected numbers come from the data set and change with it.
 */
#include <QtTest>
#include <QLabel>
#include <QListView>
#include <QPushButton>

#include "api.h"
#include "clases_prueba.h"
#include "demo/demo.h"
#include "demo_prueba.h"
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
class PruebaDemoRelevos : public PruebaConDemo {
    Q_OBJECT
public:
    PruebaDemoRelevos() : PruebaConDemo(QStringLiteral("jefe")) {}

    // Puts a card in a new page of its own, pushes that page and returns the card with its own
    // type, so that a test can go on to call the card's methods.
    template <typename W>
    W* poner(W* w)
    {
        auto* p = new Pagina(QStringLiteral("Petición"));
        p->ponerContenido(w);
        demostracion->marco()->navegador()->meter(p);
        return w;
    }

private Q_SLOTS:
    void tarjetasDeLaPeticion()
    {
        auto* notas = poner(new RelevosTarjeta(api, 501));
        QTRY_COMPARE(notas->notas(), 2);
        // Without a request id the card lists notes across requests: three here, against the two
        // of request 501. The callback is what the open button runs; it does nothing, as only the
        // button's presence is checked.
        auto* mias = poner(new RelevosTarjeta(api, std::nullopt, [](qint64) {}));
        QTRY_COMPARE(mias->notas(), 3);
        QVERIFY(mias->findChild<QPushButton*>(QStringLiteral("relevo-abrir-41")));
        auto* guia = poner(new GuiaTareaTarjeta(api, 501));
        QTRY_VERIFY(guia->guia().is_object());
        QCOMPARE(guia->findChild<QLabel*>(QStringLiteral("guia-resumen"))->text(), QStringLiteral("2/4 comprobado"));
        // Every request the data set shows has its guide; one it does not hold shows no card.
        auto* otra = poner(new GuiaTareaTarjeta(api, 601));
        QTRY_VERIFY(otra->guia().is_object());
        QCOMPARE(otra->findChild<QLabel*>(QStringLiteral("guia-resumen"))->text(), QStringLiteral("1/2 comprobado"));
        auto* sinGuia = poner(new GuiaTareaTarjeta(api, 9999));
        QSignalSpy cargada(sinGuia, &GuiaTareaTarjeta::cargada);
        // The signal is awaited before looking at the card, because a card found hidden while
        // still loading would prove nothing about a missing guide.
        QTRY_VERIFY(!cargada.isEmpty());
        QVERIFY(sinGuia->isHidden());
    }

    void paginas()
    {
        auto* respuestas = demostracion->mostrar(new RespuestasEquipoPagina(api, true));
        QVERIFY(!respuestas->cargador()->error());
        QVERIFY(respuestas->findChild<QPushButton*>(QStringLiteral("respuesta-nueva"))->isEnabled());
        for (const char* fila : {"respuesta-11", "respuesta-12", "respuesta-13"})
            QVERIFY2(respuestas->findChild<QWidget*>(QString::fromLatin1(fila)), fila);

        auto* ausencias = demostracion->mostrar(new AusenciasPagina(api));
        QVERIFY(!ausencias->cargador()->error());
        QVERIFY(ausencias->findChild<QPushButton*>(QStringLiteral("ausencia-nueva"))->isEnabled());
        for (const char* fila : {"ausencia-31-quitar", "ausencia-32-quitar", "ausencia-33-quitar"})
            QVERIFY2(ausencias->findChild<QWidget*>(QString::fromLatin1(fila)), fila);

        auto* actividad = new ActividadPagina(api);
        demostracion->marco()->navegador()->meter(actividad);
        QTRY_COMPARE(actividad->filas(), 5);
        QTRY_VERIFY(actividad->findChild<QPushButton*>(QStringLiteral("actividad-mas"))->isVisible());
        actividad->findChild<QPushButton*>(QStringLiteral("actividad-mas"))->click();
        // The older page is added to the rows already shown: 5 and 3 more make 8.
        QTRY_COMPARE(actividad->filas(), 8);
        // The button is judged only once loading has ended, so that its state is the final one:
        // with no older page left, it is gone.
        QTRY_VERIFY(!actividad->cargando());
        QVERIFY(!actividad->findChild<QPushButton*>(QStringLiteral("actividad-mas"))->isVisible());
        actividad->findChild<QPushButton*>(QStringLiteral("actividad-agentes"))->click();
        // The filter replaces the rows instead of adding to them, so the count falls from 8 to 2.
        QTRY_COMPARE(actividad->filas(), 2);
    }
};

QTEST_MAIN(PruebaDemoRelevos)
#include "prueba_demo_relevos.moc"
