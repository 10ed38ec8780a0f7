// A divider between blocks of a page, or beside the side rail, is one quiet hairline in both themes:
// the cards' border colour, one pixel across, never the style's groove drawn in the text colour.
#include <QtTest>

#include <QBoxLayout>
#include <QFrame>
#include <QImage>

#include "tema.h"
#include "tema_prueba.h"

// Builds a small page with a plain QFrame line between two blocks, shows it, and checks the line
// as laid out and as painted. Each data row picks a theme and a direction, and the one test body
// swaps width for height to serve both directions. The layout must settle before the grab, since
// the pixels are read from that image.
class PruebaDivisor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void hiloDelBorde_data()
    {
        QTest::addColumn<bool>("oscuro");
        QTest::addColumn<bool>("vertical");
        QTest::newRow("claro, entre bloques") << false << false;
        QTest::newRow("oscuro, entre bloques") << true << false;
        QTest::newRow("claro, junto al riel") << false << true;
        QTest::newRow("oscuro, junto al riel") << true << true;
    }
    void hiloDelBorde()
    {
        QFETCH(bool, oscuro);
        QFETCH(bool, vertical);
        TemaPrueba tema(oscuro);
        QWidget pagina;
        auto* capas = new QBoxLayout(vertical ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, &pagina);
        capas->setContentsMargins(0, 0, 0, 0);
        capas->setSpacing(0);
        auto* antes = new QWidget;
        auto* despues = new QWidget;
        // The blocks take 20 of the page's 40 px, leaving 20 for the line, so a thickness of 1 is
        // not the result of squeezing.
        for (QWidget* w : {antes, despues})
            vertical ? w->setFixedWidth(10) : w->setFixedHeight(10);
        auto* raya = new QFrame;
        raya->setFrameShape(vertical ? QFrame::VLine : QFrame::HLine);
        capas->addWidget(antes);
        capas->addWidget(raya);
        capas->addWidget(despues);
        pagina.resize(vertical ? QSize(40, 200) : QSize(200, 40));
        pagina.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pagina));
        // Retries while events run, as the layout may settle after the window is exposed.
        QTRY_COMPARE(vertical ? raya->width() : raya->height(), 1);

        const QColor esperado = temaKorvela(oscuro).borde;
        const QImage imagen = raya->grab().toImage();
        const int grueso = vertical ? imagen.width() : imagen.height();
        // The grab is in device pixels: at a ratio of 2, a 1 px line is 2 pixels thick, and 2 / 2
        // gives 1.
        QCOMPARE(grueso / qMax(1, qRound(raya->devicePixelRatioF())), 1);
        const int largo = vertical ? imagen.height() : imagen.width();
        for (int i = 0; i < largo; i += 20)
            QCOMPARE(QColor(vertical ? imagen.pixel(0, i) : imagen.pixel(i, 0)).name(), esperado.name());
    }
};

QTEST_MAIN(PruebaDivisor)
#include "prueba_divisor.moc"
