// The team's reply draft under the request thread on a laptop screen (1366×768, the app's theme): the
// draft shows its lines whole, however the theme sizes its font and padding.
#include <QtTest>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include "clases_prueba.h"
#include "soporte.h"
#include "tema_prueba.h"
#include "widgets/marco.h"

class PruebaBorradorEnPantalla : public PruebaConPantalla {
    Q_OBJECT

private Q_SLOTS:
    void elBorradorNoQuitaLaConversacion_data()
    {
        QTest::addColumn<int>("lineas");
        QTest::addColumn<bool>("oscuro");
        QTest::newRow("short draft") << 2 << false;
        QTest::newRow("long draft, dark") << 12 << true;
    }
    void elBorradorNoQuitaLaConversacion()
    {
        QFETCH(int, lineas);
        QFETCH(bool, oscuro);
        const TemaPrueba tema(oscuro);
        QStringList texto;
        for (int i = 1; i <= lineas; ++i)
            texto << QStringLiteral("Hola, Ana: ya está cambiado el horario (%1).").arg(i);
        Json mensajes = Json::array();
        for (int i = 1; i <= 6; ++i)
            mensajes.push_back({{"id", i}, {"autor", "cliente"}, {"nombre", "Ana"}, {"texto", "Mensaje " + std::to_string(i)},
                                {"fecha", "2026-12-14T10:00:00+01:00"}});
        const Json peticion = {{"id", 7}, {"titulo", "Cambiar el horario de la web"}, {"estado", "abierta"},
                               {"estado_texto", "Abierta"}, {"abierta", true}, {"cliente", "Panadería Ana"},
                               {"borrador", texto.join(QLatin1Char('\n')).toStdString()}, {"mensajes", mensajes}};
        ServidorPrueba& srv = p->servidor();
        srv.responderApi("GET", "/peticiones/7", Guion::json({{"peticion", peticion}}));
        srv.responderApi("GET", "/peticiones/7/guia",
                         Guion::json({{"guia", {{"pasos", {"Confirmar el horario"}},
                                                {"comprobar", Json::array({{{"i", 0}, {"texto", "Coincide en Google"}}})}}}}));
        srv.responderResto(Guion::json({{"ok", true}}));
        p->marco()->resize(1366, 768);
        QVERIFY(p->abrir(QStringLiteral("PeticionPagina"), {{"id", 7}, {"equipo", true}}, PantallaPrueba::equipo()));
        QTRY_VERIFY(p->control<QPlainTextEdit>(QStringLiteral("borrador")));
        QTRY_VERIFY(p->control(QStringLiteral("guia")));
        for (int i = 0; i < 4; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

        // Up to its most lines the draft shows whole; past them it scrolls.
        auto* borrador = p->control<QPlainTextEdit>(QStringLiteral("borrador"));
        const bool cabe = lineas <= 8;
        QTRY_COMPARE(borrador->verticalScrollBar()->maximum() == 0, cabe);
        QTextCursor fin(borrador->document()->firstBlock().next());
        fin.movePosition(QTextCursor::EndOfBlock);
        const QRect pie = borrador->cursorRect(fin);
        QVERIFY2(pie.bottom() <= borrador->viewport()->height(),
                 qPrintable(QStringLiteral("%1 > %2").arg(pie.bottom()).arg(borrador->viewport()->height())));
    }
};

QTEST_MAIN(PruebaBorradorEnPantalla)
#include "prueba_borrador_en_pantalla.moc"
