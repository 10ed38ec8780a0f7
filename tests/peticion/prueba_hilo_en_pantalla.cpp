// The request thread on a laptop screen (1366×768, the app's theme): the header and the cards above the
// messages never take the conversation's room, and what does not fit scrolls instead of being lost.
#include <QtTest>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>

#include "clases_prueba.h"
#include "soporte.h"
#include "tema_prueba.h"
#include "widgets/marco.h"

namespace {

Json peticionEnPantalla()
{
    Json mensajes = Json::array();
    for (int i = 1; i <= 6; ++i)
        mensajes.push_back({{"id", i}, {"autor", "cliente"}, {"nombre", "Ana"}, {"texto", "Mensaje " + std::to_string(i)},
                            {"fecha", "2026-12-14T10:00:00+01:00"}});
    return {{"id", 7}, {"titulo", "Cambiar el horario de la web y de la ficha de Google"}, {"estado", "abierta"},
            {"estado_texto", "Abierta"}, {"abierta", true}, {"cliente", "Panadería Ana"}, {"mensajes", mensajes}};
}

Json notasDeRelevo(int cuantas)
{
    Json notas = Json::array();
    for (int i = 1; i <= cuantas; ++i)
        notas.push_back({{"id", i}, {"de", "Luis"}, {"para", "Marta"},
                         {"texto", "Falta subir las fotos nuevas; habla con Ana antes de tocar la portada, que la "
                                   "cambia ella. No toques los precios hasta el lunes."}});
    return notas;
}

} // namespace

class PruebaHiloEnPantalla : public PruebaConPantalla {
    Q_OBJECT

private Q_SLOTS:
    // With the team's relief notes and task guide the messages keep at least half the page and the
    // cards scroll in their band; a short header shows whole, without a scroll bar.
    void laConversacionConservaSuSitio_data()
    {
        QTest::addColumn<bool>("equipo");
        QTest::addColumn<int>("notas");
        QTest::addColumn<bool>("desborda");
        QTest::newRow("team, four notes and a guide") << true << 4 << true;
        QTest::newRow("client, header only") << false << 0 << false;
    }
    void laConversacionConservaSuSitio()
    {
        QFETCH(bool, equipo);
        QFETCH(int, notas);
        QFETCH(bool, desborda);
        const TemaPrueba tema;
        ServidorPrueba& srv = p->servidor();
        srv.responderApi("GET", "/peticiones/7", Guion::json({{"peticion", peticionEnPantalla()}}));
        srv.responderApi("GET", "/equipo/relevos?peticion=7", Guion::json({{"de_la_peticion", notasDeRelevo(notas)}}));
        srv.responderApi("GET", "/peticiones/7/guia",
                         Guion::json({{"guia", {{"pasos", {"Confirmar el horario", "Cambiarlo en la web"}},
                                                {"comprobar", Json::array({{{"i", "a"}, {"texto", "Coincide en Google"}}})}}}}));
        srv.responderResto(Guion::json({{"ok", true}}));
        p->marco()->resize(1366, 768);
        QVERIFY(p->abrir(QStringLiteral("PeticionPagina"), {{"id", 7}, {"equipo", equipo}},
                         equipo ? PantallaPrueba::equipo() : PantallaPrueba::cliente()));
        QTRY_VERIFY(p->control<QListView>(QStringLiteral("mensajes")));
        if (equipo) {
            QTRY_VERIFY(p->control(QStringLiteral("relevo-%1").arg(notas)));
            QTRY_VERIFY(p->control(QStringLiteral("guia")));
        }
        // The cards came in: let every layout they asked for run before measuring.
        for (int i = 0; i < 4; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        auto* lista = p->control<QListView>(QStringLiteral("mensajes"));
        const int pagina = p->pagina()->height();
        QVERIFY2(lista->height() >= pagina / 2, qPrintable(QStringLiteral("%1 of %2 px").arg(lista->height()).arg(pagina)));

        // Everything above the messages is still there to scroll to, or shows whole.
        auto* cabecera = p->control(QStringLiteral("cabecera"));
        QVERIFY(cabecera);
        QScrollArea* banda = nullptr;
        for (QWidget* w = cabecera->parentWidget(); w && !banda; w = w->parentWidget())
            banda = qobject_cast<QScrollArea*>(w);
        QVERIFY(banda);
        QTRY_COMPARE(banda->verticalScrollBar()->maximum() > 0, desborda);
        if (!desborda)
            QCOMPARE(banda->height(), banda->widget()->height());
    }
};

QTEST_MAIN(PruebaHiloEnPantalla)
#include "prueba_hilo_en_pantalla.moc"
