// A wrapping button in a page's list follows a text-size change or a theme switch made while the
// page is open: its row grows with its lines, and shrinks back with them, whether its tab was shown
// at the change or hidden behind another tab until after it.
#include <QtTest>

#include <QScopeGuard>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "tema.h"
#include "tema_prueba.h"
#include "widgets/boton_lineas.h"
#include "widgets/casilla_lineas.h"

namespace {

struct Paso {
    double letra;
    bool oscuro;
};

const QString kTexto = QStringLiteral("Cambiar de plan o darlo de baja");

// What one line of the text needs at the design's size, as the window's width is chosen from it.
int anchoUnaLinea()
{
    BotonEnLineas muestra(kTexto);
    muestra.ensurePolished();
    return muestra.sizeHint().width();
}

} // namespace

Q_DECLARE_METATYPE(QList<Paso>)

class PruebaLineasAlCambiar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sigueAlCambiar_data()
    {
        QTest::addColumn<QList<Paso>>("pasos");
        QTest::addColumn<bool>("oculta");
        const QList<Paso> letra{{1.45, false}, {1.0, false}, {1.45, false}};
        const QList<Paso> tema{{1.45, false}, {1.45, true}, {1.0, true}, {1.0, false}};
        QTest::newRow("letra, pestaña a la vista") << letra << false;
        QTest::newRow("letra, pestaña oculta") << letra << true;
        QTest::newRow("tema, pestaña a la vista") << tema << false;
        QTest::newRow("tema, pestaña oculta") << tema << true;
    }
    void sigueAlCambiar()
    {
        QFETCH(QList<Paso>, pasos);
        QFETCH(bool, oculta);
        const TemaPrueba temaPrueba;
        const auto restaurar = qScopeGuard([] { aplicarTema(*qApp, temaKorvela(false), 1.0); });

        // A page of tabs, the first one a scrolled list holding the button and a check box of the kit.
        QWidget ventana;
        auto* capa = new QVBoxLayout(&ventana);
        capa->setContentsMargins(0, 0, 0, 0);
        auto* pila = new QStackedWidget;
        capa->addWidget(pila);
        auto* desliza = new QScrollArea;
        desliza->setWidgetResizable(true);
        desliza->setFrameShape(QFrame::NoFrame);
        auto* lista = new QWidget;
        auto* filas = new QVBoxLayout(lista);
        filas->setContentsMargins(16, 16, 16, 16);
        auto* boton = new BotonEnLineas(kTexto);
        auto* casilla = new CasillaEnLineas(kTexto);
        filas->addWidget(boton);
        filas->addWidget(casilla);
        filas->addStretch(1);
        desliza->setWidget(lista);
        pila->addWidget(desliza);
        pila->addWidget(new QWidget);
        // One line at the design's size, two at 145 %.
        ventana.setFixedSize(anchoUnaLinea() + 64, 500);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        QTRY_COMPARE(boton->textoMostrado().count(QLatin1Char('\n')), 0);
        QTRY_COMPARE(boton->height(), boton->heightForWidth(boton->width()));
        const int alto100 = boton->height();
        const int altoCasilla100 = casilla->height();

        for (const Paso& paso : pasos) {
            if (oculta)
                pila->setCurrentIndex(1);
            aplicarTema(*qApp, temaKorvela(paso.oscuro), paso.letra);
            if (oculta) {
                QCoreApplication::processEvents();
                pila->setCurrentIndex(0);
            }
            const QString donde = QStringLiteral("%1 %, %2").arg(paso.letra * 100).arg(paso.oscuro ? "oscuro" : "claro");
            const int lineas = paso.letra > 1 ? 2 : 1;
            QTRY_COMPARE(boton->textoMostrado().count(QLatin1Char('\n')) + 1, lineas);
            // Its row is as tall as its lines at its width: not the height it had before the change.
            QTRY_VERIFY2(boton->height() == boton->heightForWidth(boton->width()),
                         qPrintable(QStringLiteral("%1: %2 px for %3").arg(donde).arg(boton->height()).arg(boton->heightForWidth(boton->width()))));
            QTRY_VERIFY2(casilla->height() >= casilla->heightForWidth(casilla->width()),
                         qPrintable(QStringLiteral("%1: box %2 px for %3").arg(donde).arg(casilla->height()).arg(casilla->heightForWidth(casilla->width()))));
            if (lineas == 1) {
                QCOMPARE(boton->height(), alto100);
                QTRY_COMPARE(casilla->height(), altoCasilla100);
            } else {
                QVERIFY(boton->height() >= alto100 + boton->fontMetrics().lineSpacing());
            }
        }
    }
};

QTEST_MAIN(PruebaLineasAlCambiar)
#include "prueba_lineas_al_cambiar.moc"
