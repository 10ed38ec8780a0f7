// A wrapped label limited to a few lines: as tall as those lines of the font it has now (its style
// sheet's, then a larger text size), its first lines shown from the top and the last one cut with
// "…" when the text needs more; a short text shows whole.
#include <QtTest>

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "tema.h"
#include "tema_prueba.h"
#include "widgets/lineas_maximas.h"
#include "widgets/texto.h"

namespace {

const QString kLargoLineas = QStringLiteral("Cambiar el horario de Navidad en la web, poner el aviso de los encargos del roscón "
                                            "y revisar las fotos nuevas de la carta antes del viernes");

} // namespace

class PruebaLineasMaximas : public QObject {
    Q_OBJECT
    std::unique_ptr<TemaPrueba> tema;

private Q_SLOTS:
    void init() { tema = std::make_unique<TemaPrueba>(); }
    void cleanup()
    {
        aplicarTema(*qApp, temaKorvela(false), 1.0);
        tema.reset();
    }

    void lineasALaLetra_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("lineas");
        QTest::addColumn<double>("letra");
        QTest::addColumn<bool>("cortado");
        QTest::newRow("largo en dos, 100 %") << kLargoLineas << 2 << 1.0 << true;
        QTest::newRow("largo en dos, 145 %") << kLargoLineas << 2 << 1.45 << true;
        QTest::newRow("largo en tres, 145 %") << kLargoLineas << 3 << 1.45 << true;
        QTest::newRow("corto, 145 %") << QStringLiteral("Web de la panadería") << 2 << 1.45 << false;
    }
    void lineasALaLetra()
    {
        QFETCH(QString, texto);
        QFETCH(int, lineas);
        QFETCH(double, letra);
        QFETCH(bool, cortado);
        QWidget ventana;
        ventana.resize(300, 400);
        auto* columna = new QVBoxLayout(&ventana);
        auto* titulo = new Literal(texto);
        // The font comes from the style sheet, after the label is made.
        ponerClase(titulo, "tituloMedio");
        limitarLineas(titulo, lineas);
        columna->addWidget(titulo);
        columna->addStretch(1);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        // The text size changes with the label on screen.
        aplicarTema(*qApp, temaKorvela(false), letra);
        QTRY_COMPARE(titulo->font().pixelSize(), qRound(16 * letra));
        QTRY_VERIFY(titulo->height() >= titulo->fontMetrics().lineSpacing() * (cortado ? lineas : 1));
        QVERIFY2(titulo->height() <= titulo->fontMetrics().lineSpacing() * lineas + 4, qPrintable(QString::number(titulo->height())));
        const QStringList dibujadas = lineasLimitadas(titulo);
        if (cortado) {
            QCOMPARE(dibujadas.size(), lineas);
            QVERIFY2(dibujadas.last().endsWith(QChar(0x2026)), qPrintable(dibujadas.last()));
            QVERIFY(kLargoLineas.startsWith(dibujadas.first()));
        } else {
            QCOMPARE(dibujadas, QStringList{texto});
        }
    }
};

QTEST_MAIN(PruebaLineasMaximas)
#include "prueba_lineas_maximas.moc"
