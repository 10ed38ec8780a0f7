// A divider between blocks of a page is one quiet hairline in both themes: the cards' border colour,
// one pixel tall, never the style's groove drawn in the text colour.
#include <QtTest>

#include <QFrame>
#include <QImage>
#include <QVBoxLayout>

#include "tema.h"
#include "tema_prueba.h"

class PruebaDivisor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void hiloDelBorde_data()
    {
        QTest::addColumn<bool>("oscuro");
        QTest::newRow("claro") << false;
        QTest::newRow("oscuro") << true;
    }
    void hiloDelBorde()
    {
        QFETCH(bool, oscuro);
        TemaPrueba tema(oscuro);
        QWidget pagina;
        auto* columna = new QVBoxLayout(&pagina);
        columna->setContentsMargins(0, 0, 0, 0);
        columna->setSpacing(0);
        auto* arriba = new QWidget;
        arriba->setFixedHeight(10);
        auto* raya = new QFrame;
        raya->setFrameShape(QFrame::HLine);
        auto* abajo = new QWidget;
        abajo->setFixedHeight(10);
        columna->addWidget(arriba);
        columna->addWidget(raya);
        columna->addWidget(abajo);
        pagina.resize(200, 40);
        pagina.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pagina));
        QTRY_COMPARE(raya->height(), 1);

        const QColor esperado = temaKorvela(oscuro).borde;
        const QImage imagen = raya->grab().toImage();
        QCOMPARE(imagen.height() / qMax(1, qRound(raya->devicePixelRatioF())), 1);
        for (int x = 0; x < imagen.width(); x += 20)
            QCOMPARE(QColor(imagen.pixel(x, 0)).name(), esperado.name());
    }
};

QTEST_MAIN(PruebaDivisor)
#include "prueba_divisor.moc"
