// Fields side by side keep the first one readable: wide enough, all share one line by their stretch;
// narrower, the first takes a line of its own and the others share the line under it. The row follows
// the window's width and the text size while it is open, both ways, and a name longer than its share
// parts even in a wide row.
#include <QtTest>

#include <QLineEdit>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

#include "tema.h"
#include "tema_prueba.h"
#include "widgets/fila_campos.h"

class PruebaFilaCampos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The window changed, then the text size, with the row on screen: each time the row is laid out as
    // it would be if built at that size.
    void sigueAlAncho_data()
    {
        QTest::addColumn<QList<int>>("anchos");
        QTest::addColumn<QList<double>>("letras");
        // The page's column: no tope, the whole window; a page may keep a column of its own.
        QTest::addColumn<int>("tope");
        QTest::addColumn<QString>("nombre");
        const QString taller = QStringLiteral("Taller de pan de masa madre");
        const QString tarta = QStringLiteral("Encargo de tarta personalizada");
        QTest::newRow("ancha y estrechada") << QList<int>{1000, 420, 420} << QList<double>{1.0, 1.0, 1.5} << 0 << taller;
        QTest::newRow("estrecha y ensanchada") << QList<int>{420, 1000, 1000} << QList<double>{1.5, 1.5, 1.0} << 0
                                               << taller;
        QTest::newRow("letra cambiada en estrecha") << QList<int>{420, 420, 1000} << QList<double>{1.0, 1.5, 1.5} << 0
                                                    << taller;
        // A wide window whose page keeps a 728 px column: the long name parts there too, not only when narrow.
        QTest::newRow("columna de 728 a 1366") << QList<int>{1366, 420, 1366} << QList<double>{1.5, 1.5, 1.5} << 728
                                               << tarta;
        QTest::newRow("columna de 728, letra cambiada") << QList<int>{1366, 1366, 1366} << QList<double>{1.0, 1.5, 1.0}
                                                        << 728 << tarta;
    }
    void sigueAlAncho()
    {
        QFETCH(QList<int>, anchos);
        QFETCH(QList<double>, letras);
        QFETCH(int, tope);
        QFETCH(QString, nombre);
        TemaPrueba guarda(false);
        const auto restaurar = qScopeGuard([] { aplicarTema(*qApp, temaKorvela(false), 1.0); });
        QWidget ventana;
        auto* columna = new QVBoxLayout(&ventana);
        auto* linea = new QWidget;
        auto* fila = new FilaDeCampos(linea);
        fila->setContentsMargins(0, 0, 0, 0);
        if (tope > 0)
            linea->setMaximumWidth(tope);
        QList<QLineEdit*> campos;
        for (const QString& t : {nombre, QStringLiteral("120"), QStringLiteral("45,50"), QStringLiteral("10")}) {
            campos << new QLineEdit(t);
            fila->anadir(campos.last(), campos.size() == 1 ? 3 : 1);
        }
        columna->addWidget(linea);
        columna->addStretch(1);
        ventana.resize(anchos.first(), 400);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        for (qsizetype i = 0; i < anchos.size(); ++i) {
            aplicarTema(*qApp, temaKorvela(false), letras[i]);
            ventana.resize(anchos[i], 400);
            const QString donde = QStringLiteral("%1 px, %2").arg(anchos[i]).arg(letras[i]);
            const bool partida = fila->partidaEn(linea->width());
            // Wide at 100 % it shares one line; at 420 px and 150 % the name cannot.
            if (anchos[i] == 1000 && letras[i] == 1.0)
                QVERIFY2(!partida, qPrintable(donde));
            if (anchos[i] == 420 && letras[i] == 1.5)
                QVERIFY2(partida, qPrintable(donde));
            QTRY_VERIFY2(linea->height() == fila->heightForWidth(linea->width()), qPrintable(donde));
            QLineEdit* primero = campos.first();
            if (partida) {
                // The name alone across the row, the rest side by side under it, inside the row.
                QCOMPARE(primero->width(), linea->width());
                for (QLineEdit* c : campos.mid(1)) {
                    QVERIFY2(c->y() >= primero->geometry().bottom(), qPrintable(donde));
                    QCOMPARE(c->y(), campos[1]->y());
                }
                QCOMPARE(campos.last()->geometry().right(), linea->width() - 1);
            } else {
                for (QLineEdit* c : campos.mid(1))
                    QCOMPARE(c->y(), primero->y());
                QVERIFY2(primero->width() > campos[1]->width() * 2, qPrintable(donde));
            }
            for (QLineEdit* c : std::as_const(campos))
                QVERIFY2(linea->rect().contains(c->geometry()), qPrintable(donde));
            // At every width and text size the name shows whole: its letters fit in the field's text
            // area, the style's contents less the field's margins and its 2 px each side.
            QStyleOptionFrame opcion;
            opcion.initFrom(primero);
            opcion.lineWidth = primero->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opcion, primero);
            const QMargins margenes = primero->textMargins();
            const int sitio = primero->style()->subElementRect(QStyle::SE_LineEditContents, &opcion, primero).width()
                              - margenes.left() - margenes.right() - 4;
            QVERIFY2(sitio >= primero->fontMetrics().horizontalAdvance(nombre),
                     qPrintable(donde + QStringLiteral(": %1 px for %2 px").arg(sitio).arg(
                                            primero->fontMetrics().horizontalAdvance(nombre))));
        }
    }
};

QTEST_MAIN(PruebaFilaCampos)
#include "prueba_fila_campos.moc"
