// The demonstration's request with a proposal, in both data sets, on a laptop screen (1366×768, the
// app's theme): its bubbles break between words, never inside a figure, and the client sees the
// proposal's actions in the header band without scrolling it.
#include <QtTest>

#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "demo_prueba.h"
#include "soporte.h"
#include "tema_prueba.h"
#include "textos_pintados.h"
#include "widgets/marco.h"

namespace {

// Gives a widget's rectangle in its window's coordinates, where it can be compared with the
// window's own rect(), which starts at (0, 0).
QRect enSuVentana(const QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

} // namespace

class PruebaHiloDemoEnPantalla : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void propuestaYBurbujas_data()
    {
        QTest::addColumn<QString>("conjunto");
        QTest::addColumn<bool>("oscuro");
        // Two data sets in two themes make four rows. Each row starts its own demonstration, so
        // nothing carries over from one to the next.
        for (const char* conjunto : {"cliente", "jefe"}) {
            QTest::addRow("%s, claro", conjunto) << QString::fromLatin1(conjunto) << false;
            QTest::addRow("%s, oscuro", conjunto) << QString::fromLatin1(conjunto) << true;
        }
    }
    void propuestaYBurbujas()
    {
        QFETCH(QString, conjunto);
        QFETCH(bool, oscuro);
        const TemaPrueba tema(oscuro);
        // Anything but "cliente" opens the request as the team, and the checks on the approve
        // button further down are then skipped.
        const bool equipo = conjunto != QLatin1String("cliente");
        DemoPrueba demostracion;
        QVERIFY(demostracion.empezar(conjunto));
        // The size is set before the page opens, so its first layout is already made for the
        // laptop screen.
        demostracion.marco()->resize(1366, 768);
        Pagina* pagina = demostracion.abrir(QStringLiteral("PeticionPagina"), Json{{"id", 504}, {"equipo", equipo}});
        QVERIFY(pagina);
        QVERIFY(demostracion.quieta());
        QListView* vista = nullptr;
        // The pointer is assigned again on each retry, because the list may not exist yet, and it
        // has to hold rows before its bubbles can be measured.
        QTRY_VERIFY((vista = pagina->findChild<QListView*>(QStringLiteral("mensajes"))) && vista->model()
                    && vista->model()->rowCount() > 0);
        // Delivers pending layout requests now instead of waiting for the event loop, so the row
        // sizes read below are settled.
        for (int i = 0; i < 4; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

        // Each bubble as the list paints it.
        const QFont fuente = vista->font();
        QString todo;
        for (int fila = 0; fila < vista->model()->rowCount(); ++fila) {
            const QModelIndex i = vista->model()->index(fila, 0);
            QStyleOptionViewItem op;
            op.initFrom(vista->viewport());
            op.widget = vista;
            op.font = fuente;
            // The row keeps the size it has in the list but moves to the origin, because the sheet
            // it is painted on is exactly that big.
            op.rect = QRect(QPoint(0, 0), vista->visualRect(i).size());
            TextosPintados hoja(op.rect.size());
            QPainter p(&hoja);
            vista->itemDelegate()->paint(&p, op, i);
            p.end();
            const QStringList lineas = lineasPintadas(hoja.corridas(), fuente);
            todo += lineas.join(QLatin1Char(' '));
            // Starts at 1 because each line is compared with the one before it. A break such as
            // "1" / "80" or "1" / ".200" fails, while "180" / "euros" passes.
            for (int n = 1; n < lineas.size(); ++n) {
                const QString antes = lineas[n - 1].trimmed();
                const QString despues = lineas[n].trimmed();
                if (antes.isEmpty() || despues.isEmpty())
                    continue;
                QVERIFY2(!(antes.back().isDigit() && (despues.front().isDigit() || despues.front() == QLatin1Char('.'))),
                         qPrintable(QStringLiteral("%1: \"%2\" / \"%3\"").arg(fila).arg(antes, despues)));
            }
        }
        // Also proves that painted text was captured, as the loop alone would pass with none. The
        // space in the amount is non-breaking and lines are joined with an ordinary one, so an
        // amount split before the euro sign would not match.
        QVERIFY2(todo.contains(QStringLiteral("180\u00A0€")), qPrintable(todo));

        // The client's actions on the proposal, whole in the band and the window.
        if (!equipo) {
            auto* aprobar = pagina->findChild<QPushButton*>(QStringLiteral("aprobar-propuesta"));
            QVERIFY(aprobar && aprobar->isVisible());
            auto* banda = pagina->findChild<QScrollArea*>(QStringLiteral("zona-arriba"));
            QVERIFY(banda && banda->isAncestorOf(aprobar));
            // The band must still be at its top, otherwise the button could be in view only
            // because something scrolled to it.
            QCOMPARE(banda->verticalScrollBar()->value(), 0);
            QTRY_VERIFY2(banda->viewport()->rect().contains(QRect(aprobar->mapTo(banda->viewport(), QPoint(0, 0)), aprobar->size())),
                         qPrintable(QStringLiteral("band %1 px, button at %2").arg(banda->height()).arg(aprobar->mapTo(banda->viewport(), QPoint(0, 0)).y())));
            QVERIFY(aprobar->window()->rect().contains(enSuVentana(aprobar)));
            // The header may not win its room by squeezing the messages: the list keeps at least
            // 120 pixels.
            QVERIFY2(vista->height() >= 120, qPrintable(QString::number(vista->height())));
        }
        QVERIFY(demostracion.soltar());
    }
};

QTEST_MAIN(PruebaHiloDemoEnPantalla)
#include "prueba_hilo_demo_en_pantalla.moc"
