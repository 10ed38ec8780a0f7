// The bottom bar under a real page of the demonstration, in the narrowest window a person keeps (420 by
// 728) at 150 % text: Contactos' search and rows of chips ask for more height than the window has, and
// the bar still keeps the height of a label put on two lines ("Mi / negocio"), whether the page was
// opened there or the window was narrowed and the text made larger while it was open; the
// demonstration's strip above keeps its notice's lines too.
#include <QtTest>

#include <QWindow>

#include "mesa_armazon.h"
#include "pantallas/armazon/armazon.h"
#include "raiz.h"
#include "revision_cortes.h"
#include "tema.h"
#include "widgets/pestanas.h"

class PruebaBarraEnDemo : public pruebas::MesaArmazon {
    Q_OBJECT

private Q_SLOTS:
    void init() { prepararMesa(); }
    void cleanup() { QVERIFY(recogerMesa()); }

    void miNegocioEntero_data()
    {
        QTest::addColumn<bool>("abierta");
        QTest::newRow("abierta estrecha") << false;
        QTest::newRow("estrechada abierta") << true;
    }
    void miNegocioEntero()
    {
        QFETCH(bool, abierta);
        const QSize estrecha(420, 728);
        QVERIFY(entrarEnDemo(QStringLiteral("cliente")));
        // Entering, the demonstration sets its own text size: the larger one comes after.
        if (!abierta) {
            aplicarTema(*qApp, temaKorvela(false), 1.5);
            raiz->resize(estrecha);
        }
        QAbstractButton* contactos = pestana(QStringLiteral("Contactos"));
        QVERIFY(contactos);
        QTest::mouseClick(contactos, Qt::LeftButton);
        QTRY_VERIFY(pestanaCargada(armazon()->etiquetas().indexOf(QStringLiteral("Contactos"))));
        if (abierta) {
            // As a person does: the window system narrows the window, then the settings' slider.
            raiz->windowHandle()->resize(estrecha);
            QTRY_COMPARE(raiz->size(), estrecha);
            aplicarTema(*qApp, temaKorvela(false), 1.5);
        }
        auto* barra = armazon()->findChild<BarraPestanas*>(QStringLiteral("barra-inferior"));
        QVERIFY(barra && barra->isVisible());
        auto* negocio = qobject_cast<BotonPestana*>(pestana(QStringLiteral("Mi negocio")));
        QVERIFY(negocio);
        // Whole, on two lines under its icon; the tab as tall as both, the bar as tall as the tab, inside
        // the window.
        QTRY_COMPARE(negocio->textoMostrado(), QStringLiteral("Mi\nnegocio"));
        QTRY_VERIFY2(negocio->height() >= negocio->sizeHint().height() && barra->height() >= negocio->geometry().bottom() + 1,
                     qPrintable(QStringLiteral("la pestaña de %1 px pide %2, la barra de %3 px")
                                    .arg(negocio->height())
                                    .arg(negocio->sizeHint().height())
                                    .arg(barra->height())));
        QVERIFY(raiz->rect().contains(QRect(barra->mapTo(raiz.get(), QPoint()), barra->size())));
        // Nor is the demonstration's strip over the page, whose notice takes two lines there.
        QWidget* franja = armazon()->findChild<QWidget*>(QStringLiteral("franja-demo"));
        QVERIFY(franja && franja->isVisible());
        const QStringList mal = pruebas::recortadosArribaAbajo(barra) + pruebas::recortadosArribaAbajo(franja);
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(PruebaBarraEnDemo)
#include "prueba_barra_en_demo.moc"
