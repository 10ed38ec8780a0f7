// A theme chosen on the settings page while the demonstration runs, the way a person does it: "Más",
// "Ajustes", "Oscuro", back, the home tab. Every tinted card of every tab (each built before the change)
// and the demonstration's strip must then read in the new theme, and again on the way back to "Claro":
// the pixels of each text against its card, at a contrast ratio of at least 4.5:1.
#include <QtTest>

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <cmath>
#include <functional>

#include "api.h"
#include "demo/demo.h"
#include "idioma.h"
#include "mesa_armazon.h"
#include "pixeles.h"
#include "pantallas/armazon/armazon.h"
#include "raiz.h"
#include "soporte.h"
#include "tema.h"
#include "widgets/cargador.h"
#include "widgets/navegador.h"
#include "widgets/pagina.h"
#include "widgets/pestanas.h"
#include "widgets/tarjetas_web.h"

class PruebaTemaAjustes : public pruebas::MesaArmazon {
    Q_OBJECT

    // Each tab in turn, ending on the home tab; `comprobar` runs on each once its data is on screen.
    void recorrerPestanas(const std::function<void(int)>& comprobar)
    {
        const QStringList etiquetas = armazon()->etiquetas();
        for (int i = etiquetas.size() - 1; i >= 0; --i) {
            QAbstractButton* b = pestana(etiquetas.at(i));
            QVERIFY2(b, qPrintable(etiquetas.at(i)));
            QTest::mouseClick(b, Qt::LeftButton);
            QTRY_VERIFY2(pestanaCargada(i), qPrintable(etiquetas.at(i)));
            comprobar(i);
            if (QTest::currentTestFailed())
                return;
        }
    }

    // "Más" → "Ajustes" → the theme's button → back → the home tab.
    void elegirTema(const QString& boton)
    {
        Armazon* a = armazon();
        QVERIFY(a);
        const QStringList etiquetas = a->etiquetas();
        QAbstractButton* mas = pestana(QStringLiteral("Más"));
        QVERIFY2(mas, qPrintable(etiquetas.join(QStringLiteral(", "))));
        QTest::mouseClick(mas, Qt::LeftButton);
        QWidget* ajustes = nullptr;
        QTRY_VERIFY((ajustes = filaAjustes()));
        QTest::mouseClick(ajustes, Qt::LeftButton, {}, ajustes->rect().center());
        QPushButton* elegido = nullptr;
        QTRY_VERIFY((elegido = raiz->findChild<QPushButton*>(boton)) && elegido->isVisible());
        QTest::mouseClick(elegido, Qt::LeftButton);
        QTRY_VERIFY(elegido->isChecked());
        auto* atras = raiz->navegador()->arriba()->findChild<QToolButton*>(QStringLiteral("atras"));
        QVERIFY(atras && atras->isVisible());
        QTest::mouseClick(atras, Qt::LeftButton);
        QTRY_VERIFY(armazon());
        QAbstractButton* inicio = pestana(etiquetas.value(0));
        QVERIFY(inicio);
        QTest::mouseClick(inicio, Qt::LeftButton);
        QTRY_VERIFY(inicioCargado());
    }

    // Every text of every tinted card of a tab, and of the demonstration's strip, that reads below
    // 4.5:1; `tintadas` counts the tinted cards seen.
    QStringList ilegibles(bool oscuro, int* tintadas, int indice = 0) const
    {
        const Tema tema = temaKorvela(oscuro);
        QStringList r;
        *tintadas = 0;
        QList<QWidget*> tarjetas;
        for (QWidget* w : armazon()->paginaDe(indice)->findChildren<QWidget*>())
            if (w->isVisible() && (qobject_cast<Tocable*>(w) || w->property("clase").toString() == QLatin1String("tarjeta")))
                tarjetas << w;
        QWidget* franja = armazon()->findChild<QWidget*>(QStringLiteral("franja-demo"));
        if (!franja || !franja->isVisible())
            r << QStringLiteral("sin franja de la demostración");
        else
            tarjetas << franja;
        for (QWidget* t : tarjetas) {
            const QImage imagen = t->grab().toImage();
            // Inside the border and the rounded corners, in the card's padding.
            const QColor fondo = imagen.pixelColor(8, imagen.height() / 2);
            if (t != franja && (fondo == tema.tarjeta || fondo == tema.fondo))
                continue;
            ++*tintadas;
            for (QLabel* l : t->findChildren<QLabel*>()) {
                if (!l->isVisible() || l->text().isEmpty() || l->width() < 4 || l->height() < 4)
                    continue;
                QColor detras;
                const double c = pruebas::contrasteEnCaja(imagen, QRect(l->mapTo(t, QPoint(0, 0)), l->size()), &detras);
                if (c < 4.5)
                    r << QStringLiteral("%1 «%2» sobre %3: %4:1").arg(t->objectName(), l->text(), detras.name()).arg(c, 0, 'f', 1);
            }
        }
        return r;
    }

private Q_SLOTS:
    void init() { prepararMesa(); }
    void cleanup() { QVERIFY(recogerMesa()); }

    void cambioDesdeAjustes_data()
    {
        QTest::addColumn<QString>("conjunto");
        QTest::addColumn<int>("minimo");
        // The client's home shows the unanswered contact, the web that does not respond, the meeting
        // and today's bookings; the team's, the running timer.
        if (pruebas::enPorcion())
            QTest::newRow("cliente") << QStringLiteral("cliente") << 4;
        if (pruebas::enPorcion())
            QTest::newRow("jefe") << QStringLiteral("jefe") << 1;
    }
    void cambioDesdeAjustes()
    {
        QFETCH(QString, conjunto);
        QFETCH(int, minimo);
        QVERIFY(entrarEnDemo(conjunto));
        // Every tab is built in the light theme before it changes.
        recorrerPestanas([](int) {});

        for (const bool oscuro : {true, false}) {
            elegirTema(oscuro ? QStringLiteral("tema-oscuro") : QStringLiteral("tema-claro"));
            QCOMPARE(temaActual().oscuro, oscuro);
            recorrerPestanas([&](int indice) {
                int tintadas = 0;
                QStringList fallos;
                // Reading every card back is slow under the sanitizers: wait on the clock, not on a count of tries.
                (void)QTest::qWaitFor([&] { return (fallos = ilegibles(oscuro, &tintadas, indice)).isEmpty(); }, 10000);
                QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(QStringLiteral("\n"))));
                // The strip and the home's tinted cards.
                if (indice == 0)
                    QVERIFY2(tintadas >= minimo + 1, qPrintable(QString::number(tintadas)));
            });
            if (QTest::currentTestFailed())
                return;
        }
    }
};

KORVELA_PORCIONES(2);
QTEST_MAIN(PruebaTemaAjustes)
#include "prueba_tema_ajustes.moc"
