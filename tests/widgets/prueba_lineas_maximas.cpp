// A wrapped label limited to a few lines: as tall as those lines of the font it has now (its style
// sheet's, then a larger text size), its first lines shown from the top and the last one cut with
// "…" when the text needs more; a short text shows whole.
#include <QtTest>

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "revision_cortes.h"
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

    // A line of pieces joined by " · " whose last piece leads with a sign (a note's "📝"), cut at its
    // last line, at every width from wide to narrow while it shows and at both text sizes, in either
    // theme: the last line never keeps that piece's sign alone before the "…", and the whole text stays
    // in the tooltip.
    void signoSinPalabras_data()
    {
        QTest::addColumn<bool>("oscuro");
        QTest::addColumn<double>("letra");
        for (const bool oscuro : {false, true})
            for (const double letra : {1.0, 1.5})
                QTest::addRow("%s, %d %%", oscuro ? "oscuro" : "claro", qRound(letra * 100)) << oscuro << letra;
    }
    void signoSinPalabras()
    {
        QFETCH(bool, oscuro);
        QFETCH(double, letra);
        tema.reset();
        tema = std::make_unique<TemaPrueba>(oscuro);
        aplicarTema(*qApp, temaKorvela(oscuro), letra);
        const QString texto = QStringLiteral("2 reserva(s) · 1 pedido(s) · última vez 18/12 · 📝 Prefiere recoger por la tarde");
        QWidget ventana;
        auto* columna = new QVBoxLayout(&ventana);
        auto* resumen = new Literal(texto);
        limitarLineas(resumen, 2);
        columna->addWidget(resumen);
        columna->addStretch(1);
        ventana.resize(700, 300);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        int cortadas = 0;
        QStringList mal;
        for (int ancho = 700; ancho >= 160; ancho -= 3) {
            ventana.resize(ancho, 300);
            QTRY_COMPARE(resumen->width(), ancho - columna->contentsMargins().left() - columna->contentsMargins().right());
            (void)ventana.grab();
            const QStringList lineas = lineasLimitadas(resumen);
            if (lineas.join(QLatin1Char(' ')).contains(QChar(0x2026))) {
                ++cortadas;
                QVERIFY2(resumen->toolTip().contains(QStringLiteral("Prefiere recoger por la tarde")), qPrintable(resumen->toolTip()));
            }
            for (const QString& m : pruebas::cortadosANada(&ventana))
                mal << QStringLiteral("a %1 px: %2").arg(ancho).arg(m);
        }
        QVERIFY(cortadas > 0);
        QVERIFY2(mal.isEmpty(), qPrintable(QStringLiteral("%1 anchos:\n").arg(mal.size()) + mal.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(PruebaLineasMaximas)
#include "prueba_lineas_maximas.moc"
