// Multi-line text boxes with the app's theme: whatever lines a box promises show whole, with no scroll
// bar, even when the style sheet (padding, font) arrives after the box was sized.
#include <QtTest>
#include <optional>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <QApplication>
#include <QClipboard>

#include "tema_prueba.h"
#include "widgets/caja_lectura.h"
#include "widgets/campo_mensaje.h"

namespace {

QString lineasDeCaja(int n)
{
    QStringList l;
    for (int i = 1; i <= n; ++i)
        l << QStringLiteral("Línea %1").arg(i);
    return l.join(QLatin1Char('\n'));
}

} // namespace

class PruebaCajasDeTexto : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void muestraSusLineasEnteras_data()
    {
        QTest::addColumn<int>("minimo");
        QTest::addColumn<int>("maximo");
        QTest::addColumn<bool>("crece");
        QTest::addColumn<int>("lineas");
        QTest::addColumn<bool>("temaDespues");
        QTest::addColumn<bool>("oscuro");
        // A box the layout sizes, squeezed to its least and stretched to its most.
        QTest::newRow("fixed two lines, full") << 2 << 2 << false << 2 << false << false;
        QTest::newRow("three to eight, squeezed with three") << 3 << 8 << false << 3 << false << false;
        QTest::newRow("three to eight, stretched with eight") << 3 << 8 << false << 8 << false << true;
        QTest::newRow("theme after the box was built") << 2 << 6 << false << 6 << true << false;
        // A box as tall as its text: the draft, the budget's description.
        QTest::newRow("grows to its text") << 2 << 8 << true << 5 << false << false;
        QTest::newRow("grows, theme after") << 2 << 8 << true << 4 << true << true;
        QTest::newRow("short text keeps the least") << 2 << 8 << true << 1 << false << false;
    }
    void muestraSusLineasEnteras()
    {
        QFETCH(int, minimo);
        QFETCH(int, maximo);
        QFETCH(bool, crece);
        QFETCH(int, lineas);
        QFETCH(bool, temaDespues);
        QFETCH(bool, oscuro);
        std::optional<TemaPrueba> tema;
        if (!temaDespues)
            tema.emplace(oscuro);
        QWidget ventana;
        ventana.resize(420, 600);
        auto* caja = new QPlainTextEdit(lineasDeCaja(lineas), &ventana);
        medirLineas(caja, minimo, maximo, crece);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        if (temaDespues)
            tema.emplace(oscuro);
        QTRY_COMPARE(caja->minimumHeight(), altoDeLineas(caja, crece ? std::max(minimo, lineas) : minimo));

        // Squeezed to its least when the text is that short, otherwise stretched to its most.
        const int alto = lineas <= minimo ? caja->minimumHeight() : caja->maximumHeight();
        caja->setGeometry(0, 0, 420, alto);
        QTRY_COMPARE(caja->height(), alto);
        QTRY_COMPARE(caja->verticalScrollBar()->maximum(), 0);
        QTRY_VERIFY(!caja->verticalScrollBar()->isVisible());
        // The last line's foot is inside the viewport.
        QTextCursor fin(caja->document()->lastBlock());
        fin.movePosition(QTextCursor::EndOfBlock);
        const QRect pie = caja->cursorRect(fin);
        QVERIFY2(pie.bottom() <= caja->viewport()->height(),
                 qPrintable(QStringLiteral("%1 > %2").arg(pie.bottom()).arg(caja->viewport()->height())));
        if (crece)
            QCOMPARE(caja->maximumHeight(), caja->minimumHeight());
    }

    // Past its most, a growing box stops and scrolls instead of pushing the page down.
    void creceHastaSuMaximo()
    {
        const TemaPrueba tema;
        QWidget ventana;
        ventana.resize(420, 600);
        auto* caja = new QPlainTextEdit(&ventana);
        medirLineas(caja, 2, 4, true);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        const int dos = caja->height();
        caja->setPlainText(lineasDeCaja(9));
        QTRY_COMPARE(caja->height(), altoDeLineas(caja, 4));
        QVERIFY(caja->height() > dos);
        QTRY_VERIFY(caja->verticalScrollBar()->maximum() > 0);
        caja->clear();
        QTRY_COMPARE(caja->height(), dos);
    }

    // A box read as a label holds its text as given for whoever reads it back: copied while it shows
    // it, and once it turns editable (the joiners that keep its words whole are gone, its spaces plain).
    void cajaDeLecturaDevuelveSuTexto()
    {
        TemaPrueba tema;
        const QString texto = QStringLiteral("Tienes 1 carpeta(s) nueva(s): 1.200 € y 3 h 20 min, llama al 612 345 678");
        QPlainTextEdit caja;
        caja.setReadOnly(true);
        leerComoEtiqueta(&caja);
        caja.setPlainText(texto);
        caja.show();
        QVERIFY(QTest::qWaitForWindowExposed(&caja));
        QVERIFY(caja.document()->toRawText() != texto); // it was joined
        caja.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&caja));
        caja.setFocus();
        QTRY_VERIFY(caja.hasFocus());
        caja.selectAll();
        caja.copy();
        QTRY_COMPARE(QApplication::clipboard()->text(), texto);
        caja.setReadOnly(false);
        QCOMPARE(caja.toPlainText(), texto);
        QVERIFY(!caja.document()->toRawText().contains(QChar(0x2060)));
        QCOMPARE(caja.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
        caja.setReadOnly(true);
        QCOMPARE(caja.wordWrapMode(), QTextOption::WordWrap);
    }
};

QTEST_MAIN(PruebaCajasDeTexto)
#include "prueba_cajas_de_texto.moc"
