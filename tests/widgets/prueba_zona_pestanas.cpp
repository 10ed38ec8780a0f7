// A bar of tabs that scrolls sideways: while its tabs do not fit, an arrow at each end steps to the
// tabs out of sight on its side, greyed where none are left, and the mouse wheel scrolls it either
// way; a bar whose tabs fit shows no arrows and lets the wheel go on to the page under it. A tab cut by
// the edge of a bar with nothing saying more lie past it is a fault the narrow walks report.
#include <QtTest>

#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "revision_estrecha.h"
#include "tema_prueba.h"
#include "widgets/pestanas.h"

namespace {

const QStringList kEtiquetas{QStringLiteral("Procesos"), QStringLiteral("Agentes"), QStringLiteral("Zonas"), QStringLiteral("Funciones"),
                             QStringLiteral("Historial"), QStringLiteral("Ajustes")};

// A window `ancho` wide holding a bar of the tabs above in `zona` (a ZonaPestanas, or a bare scroll area
// when `desnuda`).
struct Ventana {
    QWidget raiz;
    BarraPestanas* barra = nullptr;
    QScrollArea* zona = nullptr;
    explicit Ventana(int ancho, bool desnuda = false)
    {
        auto* columna = new QVBoxLayout(&raiz);
        columna->setContentsMargins(0, 0, 0, 0);
        barra = new BarraPestanas;
        auto* fila = new QHBoxLayout(barra);
        fila->setContentsMargins(0, 0, 0, 0);
        for (const QString& e : kEtiquetas) {
            auto* b = new BotonPestana(barra);
            b->setText(e);
            b->setChecked(e == kEtiquetas.first());
            fila->addWidget(b);
        }
        fila->addStretch(1);
        if (desnuda) {
            zona = new QScrollArea;
            zona->setWidgetResizable(true);
            zona->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            zona->setWidget(barra);
        } else {
            zona = new ZonaPestanas(barra);
        }
        columna->addWidget(zona);
        columna->addStretch(1);
        raiz.resize(ancho, 200);
        raiz.show();
    }
    ZonaPestanas* conFlechas() const { return qobject_cast<ZonaPestanas*>(zona); }
    int desplazado() const { return zona->horizontalScrollBar()->value(); }
    // Whether the tab `i` shows whole across what the bar lets be seen.
    bool entera(int i) const
    {
        const QWidget* b = barra->findChildren<BotonPestana*>().at(i);
        const int x = b->mapTo(zona->viewport(), QPoint(0, 0)).x();
        return x >= 0 && x + b->width() <= zona->viewport()->width();
    }
    // A turn of the wheel over the bar, as the window system hands it over; whether the bar took it.
    bool rueda(QPoint angulo)
    {
        QWidget* bajo = zona->viewport();
        const QPoint dentro = bajo->rect().center();
        QWheelEvent e(dentro, bajo->mapToGlobal(dentro), {}, angulo, Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(bajo, &e);
        return e.isAccepted();
    }
};

QStringList cortadasPorElBorde(QWidget* raiz)
{
    QStringList r;
    for (const QString& m : pruebas::textosCortados(raiz))
        if (m.contains(QStringLiteral("por el borde")))
            r << m;
    return r;
}

} // namespace

class PruebaZonaPestanas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void flechasSoloSiNoCaben()
    {
        TemaPrueba tema;
        Ventana ancha(1200);
        QVERIFY(QTest::qWaitForWindowExposed(&ancha.raiz));
        QTRY_VERIFY(ancha.entera(kEtiquetas.size() - 1));
        QVERIFY(!ancha.conFlechas()->flecha(-1)->isVisible() && !ancha.conFlechas()->flecha(1)->isVisible());
        // Nothing to scroll: the wheel goes on to the page under the bar.
        QVERIFY(!ancha.rueda(QPoint(0, -120)));

        Ventana estrecha(260);
        QVERIFY(QTest::qWaitForWindowExposed(&estrecha.raiz));
        ZonaPestanas* z = estrecha.conFlechas();
        QTRY_VERIFY(z->flecha(-1)->isVisible() && z->flecha(1)->isVisible());
        QVERIFY(!z->flecha(-1)->isEnabled());
        QVERIFY(z->flecha(1)->isEnabled());
        QCOMPARE(cortadasPorElBorde(&estrecha.raiz), QStringList());
        // Widened, the arrows go.
        estrecha.raiz.resize(1200, 200);
        QTRY_VERIFY(!z->flecha(-1)->isVisible() && !z->flecha(1)->isVisible());
        QTRY_VERIFY(estrecha.entera(kEtiquetas.size() - 1));
    }

    // Each step of an arrow brings the next tab on its side whole into sight, until the last one.
    void flechasPasanDePestana()
    {
        TemaPrueba tema;
        Ventana v(260);
        QVERIFY(QTest::qWaitForWindowExposed(&v.raiz));
        ZonaPestanas* z = v.conFlechas();
        QTRY_VERIFY(z->flecha(1)->isVisible());
        const int ultima = static_cast<int>(kEtiquetas.size()) - 1;
        for (int i = 0; i < kEtiquetas.size() && !v.entera(ultima); ++i) {
            const int antes = v.desplazado();
            z->flecha(1)->click();
            QVERIFY2(v.desplazado() > antes, qPrintable(QStringLiteral("%1: %2 de %3, visor %4, barra %5")
                                                           .arg(i)
                                                           .arg(v.desplazado())
                                                           .arg(v.zona->horizontalScrollBar()->maximum())
                                                           .arg(v.zona->viewport()->width())
                                                           .arg(v.barra->width())));
        }
        QVERIFY(v.entera(ultima));
        QTRY_VERIFY(!z->flecha(1)->isEnabled());
        QVERIFY(z->flecha(-1)->isEnabled());
        for (int i = 0; i < kEtiquetas.size() && !v.entera(0); ++i)
            z->flecha(-1)->click();
        QVERIFY(v.entera(0));
        QCOMPARE(v.desplazado(), 0);
        QTRY_VERIFY(!z->flecha(-1)->isEnabled());
    }

    // Wherever the arrows or the wheel leave the bar, a tab shows whole or not at all, as drawn: no
    // piece of a word at either edge ("abajo" for "Trabajo"), and no scroll bar beside the arrows.
    void soloPestanasEnteras()
    {
        TemaPrueba tema;
        Ventana v(300);
        QVERIFY(QTest::qWaitForWindowExposed(&v.raiz));
        ZonaPestanas* z = v.conFlechas();
        QTRY_VERIFY(z->flecha(1)->isVisible());
        QVERIFY(!z->horizontalScrollBar()->isVisible());
        const QList<BotonPestana*> pestanas = v.barra->findChildren<BotonPestana*>();
        const auto mirar = [&](const QString& paso) {
            QTRY_COMPARE(cortadasPorElBorde(&v.raiz), QStringList());
            // As drawn: where a cut tab lies, the strip shows one bare colour, no piece of its icon or word.
            const QImage imagen = v.raiz.grab().toImage();
            QStringList mal;
            for (BotonPestana* b : pestanas) {
                const QRect r(b->mapTo(z->viewport(), QPoint(0, 0)), b->size());
                const QRect enVista = r.intersected(z->viewport()->rect());
                if (enVista.isEmpty() || enVista == r)
                    continue;
                const QRect enVentana(z->viewport()->mapTo(&v.raiz, enVista.topLeft()), enVista.size());
                QSet<QRgb> colores;
                for (int x = enVentana.left(); x <= enVentana.right(); ++x)
                    for (int y = enVentana.top(); y <= enVentana.bottom(); ++y)
                        colores.insert(imagen.pixel(x, y));
                if (colores.size() > 1)
                    mal << QStringLiteral("%1: «%2» dibujada a medias (%3 px)").arg(paso, b->text()).arg(enVista.width());
            }
            QVERIFY2(mal.isEmpty(), qPrintable(mal.join(QLatin1Char('\n'))));
        };
        mirar(QStringLiteral("al abrir"));
        if (QTest::currentTestFailed())
            return;
        for (int i = 0; i < pestanas.size() && z->flecha(1)->isEnabled() && !QTest::currentTestFailed(); ++i) {
            z->flecha(1)->click();
            mirar(QStringLiteral("adelante %1").arg(i));
        }
        for (int i = 0; i < 3 && v.desplazado() > 0 && !QTest::currentTestFailed(); ++i) {
            QVERIFY(v.rueda(QPoint(0, 120)));
            mirar(QStringLiteral("rueda %1").arg(i));
        }
        if (QTest::currentTestFailed())
            return;
        // Narrowed with the bar scrolled, it shows whole tabs again.
        v.raiz.resize(230, 200);
        mirar(QStringLiteral("estrechada"));
    }

    // A wheel turns up and down; over a bar that scrolls sideways, either way moves it, and a turn
    // past its end goes on to the page.
    void ruedaDesplazaDeLado_data()
    {
        QTest::addColumn<QPoint>("adelante");
        QTest::newRow("rueda vertical") << QPoint(0, -120);
        QTest::newRow("rueda de lado") << QPoint(-120, 0);
    }
    void ruedaDesplazaDeLado()
    {
        QFETCH(QPoint, adelante);
        TemaPrueba tema;
        Ventana v(260);
        QVERIFY(QTest::qWaitForWindowExposed(&v.raiz));
        QTRY_VERIFY(v.zona->horizontalScrollBar()->maximum() > 0);
        QVERIFY(!v.rueda(-adelante));
        QCOMPARE(v.desplazado(), 0);
        QVERIFY(v.rueda(adelante));
        QVERIFY(v.desplazado() > 0);
        QVERIFY(v.rueda(-adelante));
        QCOMPARE(v.desplazado(), 0);
    }

    // The walks' check: a tab cut by the edge of a bare scrolling area reads as a tab cut without
    // its "…"; in a tab zone the arrow on that side says more lie past it.
    void cortadaPorElBordeSinFlecha()
    {
        TemaPrueba tema;
        Ventana desnuda(260, true);
        QVERIFY(QTest::qWaitForWindowExposed(&desnuda.raiz));
        QTRY_VERIFY(desnuda.zona->horizontalScrollBar()->maximum() > 0);
        const QStringList mal = cortadasPorElBorde(&desnuda.raiz);
        QCOMPARE(mal.size(), 1);
        QVERIFY2(mal.first().contains(QStringLiteral("derecho")), qPrintable(mal.first()));

        Ventana zona(260);
        QVERIFY(QTest::qWaitForWindowExposed(&zona.raiz));
        QTRY_VERIFY(zona.conFlechas()->flecha(1)->isVisible());
        QCOMPARE(cortadasPorElBorde(&zona.raiz), QStringList());
    }
};

QTEST_MAIN(PruebaZonaPestanas)
#include "prueba_zona_pestanas.moc"