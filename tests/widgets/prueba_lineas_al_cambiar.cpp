// A wrapping button in a page's list follows a text-size change or a theme switch made while the
// page is open: its row grows with its lines, and shrinks back with them, whether its tab was shown
// at the change or hidden behind another tab until after it. Buttons that share a row of buttons
// alone are one height, the tallest one's lines, at each text size, and one width when they fill it;
// beside a text, a button keeps to its own lines.
#include <QtTest>

#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "esperas_prueba.h"
#include "tareas.h"
#include "tema.h"
#include "tema_prueba.h"
#include "widgets/boton_lineas.h"
#include "widgets/botones.h"
#include "widgets/casilla_lineas.h"

namespace {

struct Paso {
    double letra;
    bool oscuro;
};

const QString kTexto = QStringLiteral("Cambiar de plan o darlo de baja");

// What one line of the text needs at the design's size, as the window's width is chosen from it.
int anchoUnaLinea(const QString& texto = kTexto)
{
    BotonEnLineas muestra(texto);
    muestra.ensurePolished();
    return muestra.sizeHint().width();
}

QCoro::Task<> esperarA(Promesa<bool> p) { co_await p.esperar(); }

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

    void filaDeBotones_data()
    {
        QTest::addColumn<bool>("soloBotones");
        QTest::addColumn<bool>("conBotonQt");
        QTest::addColumn<bool>("conHueco");
        QTest::addColumn<bool>("pegada");
        QTest::newRow("dos de los nuestros") << true << false << false << false;
        QTest::newRow("uno nuestro y uno de Qt") << true << true << false << false;
        QTest::newRow("con un hueco delante") << true << false << true << false;
        QTest::newRow("pegada al centro de su fila") << true << false << false << true;
        QTest::newRow("junto a un texto") << false << false << false << false;
    }
    void filaDeBotones()
    {
        QFETCH(bool, soloBotones);
        QFETCH(bool, conBotonQt);
        QFETCH(bool, conHueco);
        QFETCH(bool, pegada);
        const TemaPrueba temaPrueba;
        const auto restaurar = qScopeGuard([] { aplicarTema(*qApp, temaKorvela(false), 1.0); });

        // A column whose row holds a short button and a long one: one line each at the design's size,
        // the long one's words on two lines at 150 %.
        QWidget ventana;
        auto* filas = new QVBoxLayout(&ventana);
        filas->setContentsMargins(16, 16, 16, 16);
        auto* caja = new QWidget;
        auto* fila = new QHBoxLayout(caja);
        fila->setContentsMargins(0, 0, 0, 0);
        QPushButton* corto = conBotonQt ? new QPushButton(QStringLiteral("Editar")) : new BotonEnLineas(QStringLiteral("Editar"));
        auto* largo = new BotonEnLineas(kTexto);
        // A text of more lines than the button takes: beside it, the button is not stretched to it.
        QLabel* texto = soloBotones ? nullptr : new QLabel(QStringLiteral("Una\nnota\nde\ncuatro"));
        if (conHueco)
            fila->addStretch(1);
        fila->addWidget(texto ? static_cast<QWidget*>(texto) : corto);
        fila->addWidget(largo);
        if (pegada) {
            // The row is a list row's end: laid at the middle of its line, as tall as it asks.
            auto* fuera = new QHBoxLayout;
            fuera->addWidget(new QLabel(QStringLiteral("Ana")), 1);
            fuera->addWidget(caja, 0, Qt::AlignVCenter);
            filas->addLayout(fuera);
        } else {
            filas->addWidget(caja);
        }
        filas->addStretch(1);
        if (texto)
            delete corto;
        // Both on one line at the design's size; half as wide again, the long one has to give. Two of
        // ours that fill their row are one width, so each needs the long one's line.
        const bool llenan = soloBotones && !conBotonQt && !conHueco;
        const int corta = llenan ? anchoUnaLinea() : anchoUnaLinea(QStringLiteral("Editar"));
        ventana.setFixedSize(anchoUnaLinea() + corta + 40 + (pegada ? 60 : 0), 400);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));

        for (const double letra : {1.0, 1.5, 1.0, 1.5}) {
            aplicarTema(*qApp, temaKorvela(false), letra);
            const QString donde = QStringLiteral("%1 %").arg(letra * 100);
            const int lineas = letra > 1 ? 2 : 1;
            QTRY_COMPARE(largo->textoMostrado().count(QLatin1Char('\n')) + 1, lineas);
            QTRY_VERIFY2(largo->height() == largo->heightForWidth(largo->width()),
                         qPrintable(QStringLiteral("%1: %2 px for %3").arg(donde).arg(largo->height()).arg(largo->heightForWidth(largo->width()))));
            if (texto) {
                QVERIFY(texto->height() > largo->height());
                continue;
            }
            // The short one as tall as the long one's lines, and back to one line's height with them.
            QTRY_VERIFY2(corto->height() == largo->height(),
                         qPrintable(QStringLiteral("%1: %2 px beside %3").arg(donde).arg(corto->height()).arg(largo->height())));
            QCOMPARE(corto->y(), largo->y());
            if (llenan)
                // A row of an odd width gives its last pixel to one of them.
                QTRY_VERIFY2(qAbs(corto->width() - largo->width()) <= 1,
                             qPrintable(QStringLiteral("%1: %2 px wide beside %3").arg(donde).arg(corto->width()).arg(largo->width())));
        }
    }

    // A button that waits shows other words, and the icon of waiting, in the room its row gave its
    // own: its row takes the height of those words' lines, and gives it back when it is done.
    void botonQueEsperaEnSuFila()
    {
        const TemaPrueba temaPrueba;
        const auto restaurar = qScopeGuard([] { aplicarTema(*qApp, temaKorvela(false), 1.0); });
        QWidget ventana;
        auto* filas = new QVBoxLayout(&ventana);
        filas->setContentsMargins(16, 16, 16, 16);
        auto* caja = new QWidget;
        auto* fila = new QHBoxLayout(caja);
        fila->setContentsMargins(0, 0, 0, 0);
        auto* editar = new BotonEnLineas(QStringLiteral("Editar"));
        Promesa<bool> fin;
        const QString espera = QStringLiteral("Un momento, que lo estamos subiendo…");
        auto* logo = new BotonEspera(QStringLiteral("Cambiar el logo"), [&] { return esperarA(fin); }, {.textoEspera = espera});
        fila->addWidget(editar);
        fila->addWidget(logo);
        filas->addWidget(caja);
        filas->addStretch(1);
        aplicarTema(*qApp, temaKorvela(false), 1.5);
        ventana.setFixedSize(anchoUnaLinea(QStringLiteral("Editar")) + anchoUnaLinea(QStringLiteral("Cambiar el logo")) + 40, 400);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        const auto igualesYEnteros = [&] {
            return editar->height() == logo->height() && logo->height() >= logo->heightForWidth(logo->width())
                && editar->height() >= editar->heightForWidth(editar->width());
        };
        QTRY_VERIFY(igualesYEnteros());
        const int antes = logo->height();

        QTest::mouseClick(logo, Qt::LeftButton);
        QVERIFY(logo->esperando());
        QTRY_VERIFY2(logo->textoMostrado().count(QLatin1Char('\n')) >= 1, qPrintable(logo->textoMostrado()));
        QTRY_VERIFY2(igualesYEnteros(), qPrintable(QStringLiteral("%1 and %2 px, its lines ask %3")
                                                        .arg(editar->height())
                                                        .arg(logo->height())
                                                        .arg(logo->heightForWidth(logo->width()))));
        QVERIFY(logo->height() > antes);

        fin.cumplir(true);
        QTRY_VERIFY(!logo->esperando());
        QTRY_COMPARE(logo->height(), antes);
        QVERIFY(igualesYEnteros());
    }
};

QTEST_MAIN(PruebaLineasAlCambiar)
#include "prueba_lineas_al_cambiar.moc"
