// A drop-down's open list, as the app's style draws it: it shows every entry whole up to ten and
// scrolls only past ten, on a page, in a dialog and in a sheet, in both themes; and the walks' check
// of open lists sees a list that does not.
#include <QtTest>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QHBoxLayout>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include "idioma.h"
#include "revisiones.h"
#include "tema.h"
#include "tema_prueba.h"
#include "widgets/etiqueta_encima.h"
#include "widgets/hoja.h"
#include "widgets/selectores.h"

class PruebaDesplegables : public QObject {
    Q_OBJECT

    // A drop-down of the kit or a plain one, with `n` entries, the middle one chosen.
    static QComboBox* desplegableDe(bool kit, int n)
    {
        QComboBox* c = kit ? new Desplegable : new QComboBox;
        c->setObjectName(QStringLiteral("d"));
        for (int i = 0; i < n; ++i)
            c->addItem(QStringLiteral("Entrada número %1 de la lista").arg(i + 1), i);
        c->setCurrentIndex(n / 2);
        return c;
    }

private Q_SLOTS:
    void cleanup() { Idioma::poner(QStringLiteral("es")); }

    // The kit's label for a drop-down: in sight above it, its buddy, naming it in the app's language.
    void etiquetaEncima()
    {
        TemaPrueba tema;
        QWidget ventana;
        auto* capas = new QVBoxLayout(&ventana);
        QComboBox* c = desplegableDe(true, 3);
        c->setObjectName(QStringLiteral("servicio"));
        QWidget* caja = conEtiquetaEncima(c, QStringLiteral("Servicio"));
        capas->addWidget(caja);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        QCOMPARE(caja->objectName(), QStringLiteral("servicio-caja"));
        QCOMPARE(c->parentWidget(), caja);
        auto* rotulo = caja->findChild<QLabel*>(QStringLiteral("etiqueta-servicio"));
        QVERIFY(rotulo && rotulo->isVisible());
        QCOMPARE(rotulo->buddy(), c);
        QCOMPARE(rotulo->text(), QStringLiteral("Servicio"));
        QCOMPARE(c->accessibleName(), QStringLiteral("Servicio"));
        QTRY_VERIFY(rotulo->geometry().bottom() < c->geometry().top());
        // Hidden with its box, as a form's row is.
        caja->hide();
        QVERIFY(!rotulo->isVisible() && !c->isVisible());
        Idioma::poner(QStringLiteral("en"));
        QVERIFY(Idioma::t(QStringLiteral("Servicio")) != QStringLiteral("Servicio"));
        QTRY_COMPARE(rotulo->text(), Idioma::t(QStringLiteral("Servicio")));
        QCOMPARE(c->accessibleName(), Idioma::t(QStringLiteral("Servicio")));
    }

    void listaAbierta_data()
    {
        QTest::addColumn<bool>("oscuro");
        QTest::addColumn<QString>("donde");
        QTest::addColumn<bool>("kit");
        QTest::addColumn<int>("entradas");
        for (bool oscuro : {false, true})
            for (const char* donde : {"pagina", "dialogo", "hoja"})
                for (int n : {2, 4, 10, 14})
                    QTest::addRow("%s %s %d", oscuro ? "oscuro" : "claro", donde, n) << oscuro << QString::fromLatin1(donde) << true << n;
        QTest::newRow("claro pagina sin kit 3") << false << "pagina" << false << 3;
        QTest::newRow("oscuro dialogo sin kit 12") << true << "dialogo" << false << 12;
    }
    void listaAbierta()
    {
        QFETCH(bool, oscuro);
        QFETCH(QString, donde);
        QFETCH(bool, kit);
        QFETCH(int, entradas);
        TemaPrueba tema(oscuro);
        QWidget ventana;
        ventana.resize(700, 560);
        auto* capas = new QVBoxLayout(&ventana);
        QComboBox* c = desplegableDe(kit, entradas);
        if (donde == QLatin1String("pagina"))
            capas->addWidget(c);
        capas->addStretch(1);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        if (donde == QLatin1String("dialogo")) {
            auto* d = new QDialog(&ventana);
            d->setAttribute(Qt::WA_DeleteOnClose);
            (new QVBoxLayout(d))->addWidget(c);
            d->open();
            QTRY_VERIFY(d->isVisible());
        } else if (donde == QLatin1String("hoja")) {
            Hoja* h = hojaConAsa(&ventana, QStringLiteral("hoja-prueba"));
            h->cuerpo()->addWidget(c);
            lanzar(h->mostrar());
            QTRY_VERIFY(h->isVisible());
        }
        QTRY_VERIFY(c->isVisible());

        c->showPopup();
        QTRY_VERIFY(c->view()->window()->isVisible());
        const pruebas::ListaAbierta m = pruebas::medirListaAbierta(c);
        QCOMPARE(m.debe, qMin(entradas, 10));
        QCOMPARE(m.enteras, m.debe);
        // Sized to its entries: no room left for one more, and no scrolling until past ten.
        QVERIFY2(m.hueco < (m.debe + 1) * m.alto, qPrintable(QStringLiteral("%1 px for %2 rows of %3").arg(m.hueco).arg(m.debe).arg(m.alto)));
        QCOMPARE(c->view()->verticalScrollBar()->maximum() > 0, entradas > 10);
        // The walks' check agrees while it is right.
        c->hidePopup();
        QTRY_VERIFY(!c->view()->window()->isVisible());
        QCOMPARE(pruebas::desplegablesCortos(&ventana), QStringList());
    }

    // A narrow drop-down's list widens to its longest entry, so no entry is cut, and stays on screen.
    void listaAnchaComoSuEntrada()
    {
        TemaPrueba tema;
        QWidget ventana;
        auto* capas = new QHBoxLayout(&ventana);
        auto* c = new Desplegable;
        c->addItem(QStringLiteral("Los reviso yo antes"));
        c->addItem(QStringLiteral("Contestad vosotros los sencillos (las quejas, siempre a mí)"));
        c->setFixedWidth(160);
        capas->addStretch(1);
        capas->addWidget(c);
        ventana.resize(700, 300);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        c->showPopup();
        QWidget* lista = c->view()->window();
        QTRY_VERIFY(lista->isVisible());
        const int largo = c->view()->visualRect(c->model()->index(1, 0)).width();
        QVERIFY2(c->view()->viewport()->width() >= c->view()->sizeHintForColumn(0),
                 qPrintable(QStringLiteral("%1 < %2").arg(c->view()->viewport()->width()).arg(c->view()->sizeHintForColumn(0))));
        QVERIFY(largo > 0);
        QVERIFY(c->screen()->availableGeometry().contains(lista->geometry()));
        c->hidePopup();
    }

    // The check sees a list cut to fewer entries than it holds, and names the drop-down.
    void revisionVeListaCorta()
    {
        TemaPrueba tema;
        QWidget ventana;
        ventana.resize(500, 400);
        auto* capas = new QVBoxLayout(&ventana);
        QComboBox* c = desplegableDe(true, 6);
        c->setObjectName(QStringLiteral("corto"));
        c->setMaxVisibleItems(10);
        capas->addWidget(c);
        capas->addStretch(1);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        // A view that keeps its list to two rows, whatever the drop-down asks.
        c->view()->setMaximumHeight(c->view()->sizeHintForRow(0) * 2);
        const QStringList faltas = pruebas::desplegablesCortos(&ventana);
        QCOMPARE(faltas.size(), 1);
        QVERIFY2(faltas.first().contains(QStringLiteral("corto")), qPrintable(faltas.first()));
        QVERIFY(!c->view()->window()->isVisible());
    }
};

QTEST_MAIN(PruebaDesplegables)
#include "prueba_desplegables.moc"
