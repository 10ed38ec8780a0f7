// The kit's pinch on a bare widget: a touch screen's raw fingers hand on the change of their spread and
// the point between them, one finger still reaches the widget as a mouse, and a platform that sends a
// native gesture as well zooms once.
#include <QtTest>

#include <QMouseEvent>
#include <QNativeGestureEvent>

#include "pellizcar.h"
#include "widgets/pellizco.h"

namespace {

// What the mouse did on the widget: whether it is pressed, where, how often it moved with the button
// held and how many double clicks it got.
class LienzoPellizco : public QWidget {
public:
    using QWidget::QWidget;
    bool pulsado = false;
    int arrastres = 0;
    int dobles = 0;
    QList<QPoint> pulsaciones;

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        pulsado = true;
        pulsaciones << e->position().toPoint();
    }
    void mouseMoveEvent(QMouseEvent* e) override { arrastres += e->buttons() & Qt::LeftButton ? 1 : 0; }
    void mouseReleaseEvent(QMouseEvent*) override { pulsado = false; }
    void mouseDoubleClickEvent(QMouseEvent*) override { ++dobles; }
};

// One finger's change at a moment: 'p' lands, 'm' moves, 'r' lifts, at a point of the widget.
struct DedoPellizco {
    char que;
    int id;
    QPoint donde;
};
using MomentoPellizco = QList<DedoPellizco>;

} // namespace

Q_DECLARE_METATYPE(QList<MomentoPellizco>)

class PruebaPellizco : public QObject {
    Q_OBJECT

    // A 300 × 200 widget at (50, 50) of a larger window, so fingers can leave it and its coordinates are
    // not the window's.
    struct Banco {
        QWidget ventana;
        LienzoPellizco* lienzo = new LienzoPellizco(&ventana);
        double producto = 1;
        QPointF punto;
        int pasos = 0;
        int empiezos = 0;
        Banco()
        {
            ventana.resize(500, 400);
            lienzo->setGeometry(50, 50, 300, 200);
            alPellizcar(lienzo, [this](double factor, QPointF donde) {
                producto *= factor;
                punto = donde;
                ++pasos;
            }, [this] { ++empiezos; });
            ventana.show();
        }
    };

    // Sends moments of a touch as a screen does: each with every finger down, the others still.
    class Dedos {
    public:
        explicit Dedos(QWidget* w, QPointingDevice* aparato = pruebas::pantallaTactil())
            : w_(w), secuencia_(QTest::touchEvent(w, aparato, false))
        {
        }
        void operator()(const MomentoPellizco& momento)
        {
            QSet<int> quietos = abajo_;
            for (const DedoPellizco& d : momento) {
                quietos.remove(d.id);
                if (d.que == 'p') {
                    secuencia_.press(d.id, d.donde, w_);
                    abajo_.insert(d.id);
                } else if (d.que == 'm') {
                    secuencia_.move(d.id, d.donde, w_);
                } else {
                    secuencia_.release(d.id, d.donde, w_);
                    abajo_.remove(d.id);
                }
            }
            for (int id : quietos)
                secuencia_.stationary(id);
            secuencia_.commit();
        }
        int abajo() const { return static_cast<int>(abajo_.size()); }

    private:
        QWidget* w_;
        QTest::QTouchEventWidgetSequence secuencia_;
        QSet<int> abajo_;
    };

    static void nativo(QWidget* w, Qt::NativeGestureType tipo, double valor, QPointF donde)
    {
        static QPointingDevice* const panel = QTest::createTouchDevice(QInputDevice::DeviceType::TouchPad);
        QNativeGestureEvent e(tipo, panel, 2, donde, donde, w->mapToGlobal(donde), valor, QPointF());
        QApplication::sendEvent(w, &e);
    }

private Q_SLOTS:
    // Each step hands on the spread now over the spread before, so over a pinch the factors multiply to
    // its whole change, with the point between the fingers; a finger more or less ends a pinch where it
    // is, and two fingers again start another from where they are.
    void dedos_data()
    {
        QTest::addColumn<QList<MomentoPellizco>>("momentos");
        QTest::addColumn<double>("producto");
        QTest::addColumn<QPointF>("punto");
        QTest::addColumn<int>("empiezos");
        using M = MomentoPellizco;
        QTest::newRow("separa al triple")
            << QList<M>{{{'p', 0, {100, 100}}}, {{'p', 1, {140, 100}}}, {{'m', 1, {180, 100}}}, {{'m', 0, {60, 100}}},
                        {{'r', 1, {180, 100}}}, {{'r', 0, {60, 100}}}}
            << 3.0 << QPointF(120, 100) << 1;
        QTest::newRow("junta a la cuarta parte")
            << QList<M>{{{'p', 0, {50, 100}}}, {{'p', 1, {250, 100}}}, {{'m', 0, {100, 100}}}, {{'m', 1, {150, 100}}},
                        {{'r', 0, {100, 100}}}, {{'r', 1, {150, 100}}}}
            << 0.25 << QPointF(125, 100) << 1;
        QTest::newRow("los dedos salen del widget")
            << QList<M>{{{'p', 0, {200, 100}}}, {{'p', 1, {280, 100}}}, {{'m', 1, {360, 100}}},
                        {{'m', 0, {120, -30}}, {'m', 1, {400, -30}}}, {{'r', 1, {400, -30}}}, {{'r', 0, {120, -30}}}}
            << 3.5 << QPointF(260, -30) << 1;
        QTest::newRow("un tercer dedo pausa")
            << QList<M>{{{'p', 0, {100, 100}}}, {{'p', 1, {200, 100}}}, {{'m', 1, {250, 100}}}, {{'p', 2, {150, 150}}},
                        {{'m', 1, {300, 100}}, {'m', 2, {10, 10}}}, {{'r', 2, {10, 10}}}, {{'m', 0, {50, 100}}},
                        {{'r', 0, {50, 100}}}, {{'r', 1, {300, 100}}}}
            << 1.5 * 1.25 << QPointF(175, 100) << 2;
        QTest::newRow("un dedo se levanta y vuelve")
            << QList<M>{{{'p', 0, {100, 100}}}, {{'p', 1, {200, 100}}}, {{'m', 1, {300, 100}}}, {{'r', 1, {300, 100}}},
                        {{'m', 0, {50, 100}}}, {{'p', 1, {150, 100}}}, {{'m', 1, {250, 100}}}, {{'r', 0, {50, 100}}},
                        {{'r', 1, {250, 100}}}}
            << 4.0 << QPointF(150, 100) << 2;
        QTest::newRow("dos dedos a la vez")
            << QList<M>{{{'p', 0, {100, 100}}, {'p', 1, {200, 100}}}, {{'m', 0, {50, 100}}, {'m', 1, {250, 100}}},
                        {{'r', 0, {50, 100}}, {'r', 1, {250, 100}}}}
            << 2.0 << QPointF(150, 100) << 1;
        QTest::newRow("empieza fuera del widget: no es suyo")
            << QList<M>{{{'p', 0, {-30, 100}}}, {{'p', 1, {100, 100}}}, {{'m', 1, {200, 100}}}, {{'r', 1, {200, 100}}},
                        {{'r', 0, {-30, 100}}}}
            << 1.0 << QPointF() << 0;
    }
    void dedos()
    {
        QFETCH(QList<MomentoPellizco>, momentos);
        QFETCH(double, producto);
        QFETCH(QPointF, punto);
        QFETCH(int, empiezos);
        Banco b;
        QVERIFY(QTest::qWaitForWindowExposed(&b.ventana));
        Dedos dedos(b.lienzo);
        bool dosDedos = false;
        for (const MomentoPellizco& m : momentos) {
            const int arrastres = b.lienzo->arrastres;
            dedos(m);
            dosDedos |= dedos.abajo() >= 2;
            // Once a second finger is down nothing of the touch moves the pointer, but the first
            // finger's lifting, which releases it.
            if (dosDedos && std::none_of(m.cbegin(), m.cend(), [](const DedoPellizco& d) { return d.que == 'r'; }))
                QCOMPARE(b.lienzo->arrastres, arrastres);
        }
        QVERIFY2(qAbs(b.producto - producto) < 1e-9, qPrintable(QString::number(b.producto)));
        if (b.pasos > 0)
            QCOMPARE(b.punto, punto);
        QCOMPARE(b.empiezos, empiezos);
        // Every press made of a finger is released.
        QVERIFY(!b.lienzo->pulsado);
        QCOMPARE(QGuiApplication::mouseButtons(), Qt::NoButton);
    }

    // One finger is still the mouse: a drag presses, moves and releases where the finger goes, and two
    // taps are a double click. After a pinch it is so again. (Each press far from the one before, so
    // none makes a double click of it.)
    void unDedoEsElRaton()
    {
        Banco b;
        QVERIFY(QTest::qWaitForWindowExposed(&b.ventana));
        Dedos dedos(b.lienzo);
        for (int vez = 0; vez < 2; ++vez) {
            if (vez == 1)
                pruebas::pellizcarConDedos(b.lienzo, {150, 150}, 60, {120});
            b.lienzo->pulsaciones.clear();
            b.lienzo->arrastres = 0;
            b.lienzo->dobles = 0;
            const QPoint desde(20 + 100 * vez, 20);
            dedos({{'p', 0, desde}});
            QVERIFY(b.lienzo->pulsado);
            dedos({{'m', 0, desde + QPoint(30, 10)}});
            dedos({{'m', 0, desde + QPoint(60, 20)}});
            QVERIFY(b.lienzo->arrastres >= 2);
            dedos({{'r', 0, desde + QPoint(60, 20)}});
            QVERIFY(!b.lienzo->pulsado);
            QCOMPARE(b.lienzo->pulsaciones, QList<QPoint>{desde});
            const QPoint toque(60 + 150 * vez, 180);
            for (int i = 0; i < 2; ++i) {
                dedos({{'p', 0, toque}});
                dedos({{'r', 0, toque}});
            }
            QCOMPARE(b.lienzo->dobles, 1);
            QCOMPARE(b.empiezos, vez);
        }
    }

    // A pinch's first finger makes a mouse press: a second pinch (or a tap) right after on the same
    // spot is no double tap. (Each pinch ends where it began: Qt forgets a press once the pointer leaves.)
    void dosPellizcosSeguidos()
    {
        Banco b;
        QVERIFY(QTest::qWaitForWindowExposed(&b.ventana));
        for (int i = 0; i < 2; ++i)
            pruebas::pellizcarConDedos(b.lienzo, {150, 100}, 50, {100, 50});
        QCOMPARE(b.producto, 1.0);
        QCOMPARE(b.empiezos, 2);
        Dedos dedos(b.lienzo);
        dedos({{'p', 0, {125, 100}}});
        QVERIFY(b.lienzo->pulsado);
        dedos({{'r', 0, {125, 100}}});
        QCOMPARE(b.lienzo->dobles, 0);
    }

    // A platform may send a native zoom gesture as well as the fingers of one pinch: whichever starts
    // first owns the pinch until it ends, so it zooms once. A touchpad's fingers are not read at all:
    // its pinch is the gesture.
    void gestoYDedosNoSeSuman()
    {
        {
            Banco b;
            QVERIFY(QTest::qWaitForWindowExposed(&b.ventana));
            nativo(b.lienzo, Qt::BeginNativeGesture, 0, {150, 100});
            pruebas::pellizcarConDedos(b.lienzo, {150, 100}, 50, {100});
            nativo(b.lienzo, Qt::ZoomNativeGesture, 1.0, {150, 100});
            nativo(b.lienzo, Qt::EndNativeGesture, 0, {150, 100});
            QCOMPARE(b.producto, 2.0);
            QCOMPARE(b.empiezos, 1);
        }
        {
            Banco b;
            QVERIFY(QTest::qWaitForWindowExposed(&b.ventana));
            Dedos dedos(b.lienzo);
            dedos({{'p', 0, {100, 100}}});
            dedos({{'p', 1, {150, 100}}});
            nativo(b.lienzo, Qt::BeginNativeGesture, 0, {125, 100});
            dedos({{'m', 1, {200, 100}}});
            nativo(b.lienzo, Qt::ZoomNativeGesture, 1.0, {125, 100});
            nativo(b.lienzo, Qt::EndNativeGesture, 0, {125, 100});
            dedos({{'r', 1, {200, 100}}});
            dedos({{'r', 0, {100, 100}}});
            QCOMPARE(b.producto, 2.0);
            QCOMPARE(b.empiezos, 1);
            // With the fingers gone, the gesture is read again.
            QVERIFY(pruebas::pellizcar(b.lienzo, {150, 100}, {0.5}));
            QCOMPARE(b.producto, 3.0);
            QCOMPARE(b.empiezos, 2);
        }
        {
            Banco b;
            QVERIFY(QTest::qWaitForWindowExposed(&b.ventana));
            static QPointingDevice* const panel = QTest::createTouchDevice(QInputDevice::DeviceType::TouchPad);
            Dedos dedos(b.lienzo, panel);
            dedos({{'p', 0, {100, 100}}, {'p', 1, {150, 100}}});
            dedos({{'m', 1, {250, 100}}});
            dedos({{'r', 0, {100, 100}}, {'r', 1, {250, 100}}});
            QCOMPARE(b.producto, 1.0);
            QCOMPARE(b.empiezos, 0);
        }
    }
};

QTEST_MAIN(PruebaPellizco)
#include "prueba_pellizco.moc"
