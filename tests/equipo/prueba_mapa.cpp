#include <QtTest>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QWheelEvent>
#include <cmath>
#include <memory>

#include "pantallas/equipo/mapa.h"
#include "pellizcar.h"
#include "red_teselas_prueba.h"

namespace {

const Posicion kVicMapa{41.93012, 2.25486};

Json leadMapa(const char* nombre, double lat, double lng, Json extra = Json::object())
{
    Json l = Json{{"nombre", nombre}, {"lat", lat}, {"lng", lng}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        l[it.key()] = it.value();
    return l;
}

// The tiles a 600 × 400 view around `c` at zoom `z` needs, worked out from the tile grid.
int teselasEnVistaMapa(Posicion c, int z, QSize tam)
{
    const QPointF m = equipo::mundoDe(c.lat, c.lng, z);
    const int x0 = static_cast<int>(std::floor((m.x() - tam.width() / 2.0) / 256));
    const int x1 = static_cast<int>(std::floor((m.x() + tam.width() / 2.0 - 1) / 256));
    const int y0 = static_cast<int>(std::floor((m.y() - tam.height() / 2.0) / 256));
    const int y1 = static_cast<int>(std::floor((m.y() + tam.height() / 2.0 - 1) / 256));
    return (x1 - x0 + 1) * (y1 - y0 + 1);
}

void ruedaMapa(QWidget* w, QPointF donde, int delta)
{
    QWheelEvent e(donde, w->mapToGlobal(donde), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

} // namespace

// The home-made tile map: pins, taps, zoom and drag, and how it asks for tiles.
class PruebaMapaEquipo : public QObject {
    Q_OBJECT
    std::unique_ptr<equipo_pruebas::RedTeselasPrueba> red;
    QList<QString> tocados;

    std::unique_ptr<equipo::MapaLeads> mapa(const Json& leads)
    {
        auto m = std::make_unique<equipo::MapaLeads>(kVicMapa, leads, [this](const Json& l) { tocados << json::texto(l, "nombre"); });
        m->resize(600, 400);
        return m;
    }

private Q_SLOTS:
    void init()
    {
        qputenv("KORVELA_TESELAS", "https://teselas.prueba/{z}/{x}/{y}.png");
        red = std::make_unique<equipo_pruebas::RedTeselasPrueba>();
        equipo::ponerRedTeselas(red.get());
        equipo::vaciarTeselasEnMemoria();
        tocados.clear();
    }
    void cleanup()
    {
        equipo::ponerRedTeselas(nullptr);
        qputenv("KORVELA_TESELAS", "");
        red.reset();
    }

    void colores_data()
    {
        QTest::addColumn<QByteArray>("lead");
        QTest::addColumn<QColor>("color");
        QTest::newRow("con web, sin contactar: rosa") << QByteArray(R"({"web":"bar.es"})") << QColor(0xBE, 0x12, 0x3C);
        QTest::newRow("sin web: ámbar") << QByteArray(R"({})") << QColor(0xB4, 0x53, 0x09);
        QTest::newRow("contactado con web: pizarra") << QByteArray(R"({"web":"bar.es","contactado":"2026-11-20"})") << QColor(0x64, 0x74, 0x8B);
        QTest::newRow("contactado sin web: pizarra") << QByteArray(R"({"contactado":"2026-11-20"})") << QColor(0x64, 0x74, 0x8B);
    }
    void colores()
    {
        QFETCH(QByteArray, lead);
        QFETCH(QColor, color);
        QCOMPARE(equipo::colorPin(Json::parse(lead.toStdString())), color);
    }

    // Only leads with numeric coordinates get a pin; the tip stands on the point and taps find the
    // topmost pin.
    void pinesYToques()
    {
        Json leads = Json::array({leadMapa("Bajo", kVicMapa.lat, kVicMapa.lng), leadMapa("Encima", kVicMapa.lat, kVicMapa.lng),
                                  Json{{"nombre", "Texto"}, {"lat", "41.9"}, {"lng", 2.25}}, Json{{"nombre", "Sin lng"}, {"lat", 41.9}},
                                  leadMapa("Lejos", kVicMapa.lat + 0.01, kVicMapa.lng)});
        auto m = mapa(leads);
        m->show();
        QVERIFY(QTest::qWaitForWindowExposed(m.get()));
        QCOMPARE(m->cuantosPines(), 3);
        const QPointF centro(300, 200);
        QCOMPARE(m->enPantalla(kVicMapa.lat, kVicMapa.lng), centro);
        const QRectF r = m->rectPin(0);
        QCOMPARE(r.size(), QSizeF(44, 44));
        QCOMPARE(r.center().x(), centro.x());
        QCOMPARE(r.bottom(), centro.y() + 2);
        // On the pin's head, over the point: the pin drawn last is the one tapped.
        QTest::mouseClick(m.get(), Qt::LeftButton, {}, QPoint(300, 180));
        QCOMPARE(tocados, QList<QString>{QStringLiteral("Encima")});
        // Below the tip and beside it: nothing.
        QTest::mouseClick(m.get(), Qt::LeftButton, {}, QPoint(300, 210));
        QTest::mouseClick(m.get(), Qt::LeftButton, {}, QPoint(340, 180));
        QCOMPARE(tocados.size(), 1);
    }

    // Each pin is an accessible button named after its business, and pressing it taps it.
    void pinesAccesibles()
    {
        auto m = mapa(Json::array({leadMapa("Bar Sol", kVicMapa.lat, kVicMapa.lng), leadMapa("Forn Nou", kVicMapa.lat + 0.001, kVicMapa.lng)}));
        m->show();
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(m.get());
        QVERIFY(i);
        QVERIFY(!i->text(QAccessible::Name).isEmpty());
        QCOMPARE(i->childCount(), 2);
        QAccessibleInterface* pin = i->child(1);
        QVERIFY(pin);
        QCOMPARE(pin->text(QAccessible::Name), QStringLiteral("Forn Nou"));
        QCOMPARE(pin->role(), QAccessible::Button);
        QCOMPARE(i->indexOfChild(pin), 1);
        QVERIFY(pin->actionInterface());
        pin->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(tocados, QList<QString>{QStringLiteral("Forn Nou")});
    }

    // Two requests at a time, each identifying the app, and only the tiles in view.
    void teselasDeLaVista()
    {
        auto m = mapa(Json::array());
        m->show();
        QTRY_COMPARE(red->abiertas().size(), 2);
        for (RespuestaPtr r : red->abiertas()) {
            QVERIFY(r->request().header(QNetworkRequest::UserAgentHeader).toString().startsWith(QStringLiteral("Korvela.App")));
            QCOMPARE(r->url().host(), QStringLiteral("teselas.prueba"));
            QVERIFY(r->url().path().startsWith(QStringLiteral("/15/")));
        }
        // Answering one lets exactly one more start.
        red->abiertas().first()->terminarCon(QNetworkReply::NoError, equipo_pruebas::RedTeselasPrueba::png());
        QCOMPARE(red->abiertas().size(), 2);
        QCOMPARE(red->pedidas.size(), 3);
        red->responderTodas();
        const int enVista = teselasEnVistaMapa(kVicMapa, 15, m->size());
        QCOMPARE(red->pedidas.size(), enVista);
        QCOMPARE(QSet<QUrl>(red->urls.cbegin(), red->urls.cend()).size(), enVista);
        // A second map over the same view draws from memory.
        auto otro = mapa(Json::array());
        otro->show();
        QVERIFY(QTest::qWaitForWindowExposed(otro.get()));
        QCOMPARE(red->pedidas.size(), enVista);
    }

    // Tiles that left the view are cancelled; the new view's tiles are asked for instead.
    void cancelarAlMoverse()
    {
        auto m = mapa(Json::array());
        m->show();
        QTRY_COMPARE(red->abiertas().size(), 2);
        const QList<QUrl> antes{red->abiertas().at(0)->url(), red->abiertas().at(1)->url()};
        m->centrar({40.4168, -3.7038}, 15);
        QCOMPARE(red->canceladas(), 2);
        QCOMPARE(red->abiertas().size(), 2);
        for (RespuestaPtr r : red->abiertas())
            QVERIFY(!antes.contains(r->url()));
    }

    // With every tile failing, each is asked once and the background, the dot and the pins still draw.
    void sinServidorDeTeselas()
    {
        auto m = mapa(Json::array({leadMapa("Bar Sol", kVicMapa.lat + 0.002, kVicMapa.lng, Json{{"web", "bar.es"}})}));
        m->show();
        QVERIFY(QTest::qWaitForWindowExposed(m.get()));
        for (int v = 0; v < 100 && !red->abiertas().isEmpty(); ++v)
            for (RespuestaPtr r : red->abiertas())
                r->terminarCon(QNetworkReply::ConnectionRefusedError, {});
        QCOMPARE(red->pedidas.size(), teselasEnVistaMapa(kVicMapa, 15, m->size()));
        const QImage imagen = m->grab().toImage();
        QCOMPARE(imagen.pixelColor(5, 5), QColor(0xE0, 0xE0, 0xE0));
        QCOMPARE(imagen.pixelColor(300, 200), QColor(0x38, 0x71, 0xFA));
        const QPointF pin = m->enPantalla(kVicMapa.lat + 0.002, kVicMapa.lng);
        QCOMPARE(imagen.pixelColor((pin + QPointF(-8, -26)).toPoint()), QColor(0xBE, 0x12, 0x3C));
        // Moving a little asks for nothing that already failed.
        const int pedidas = red->pedidas.size();
        m->centrar(m->centro(), 15);
        QCOMPARE(red->pedidas.size(), pedidas);
    }

    // The wheel zooms around the cursor within 0–19; a double click zooms in.
    void zoom()
    {
        auto m = mapa(Json::array());
        m->show();
        QCOMPARE(m->zoom(), 15);
        const QPointF cursor(450, 120);
        const QPointF antes = m->enPantalla(kVicMapa.lat, kVicMapa.lng) - cursor;
        ruedaMapa(m.get(), cursor, 120);
        QCOMPARE(m->zoom(), 16);
        // The place under the cursor stays under it: the user's point is twice as far from it.
        const QPointF despues = m->enPantalla(kVicMapa.lat, kVicMapa.lng) - cursor;
        QVERIFY(QLineF(despues, antes * 2).length() < 1e-6);
        ruedaMapa(m.get(), cursor, -240);
        QCOMPARE(m->zoom(), 14);
        m->centrar(kVicMapa, 19);
        ruedaMapa(m.get(), cursor, 120);
        QCOMPARE(m->zoom(), 19);
        m->centrar(kVicMapa, 0);
        ruedaMapa(m.get(), cursor, -120);
        QCOMPARE(m->zoom(), 0);
        m->centrar(kVicMapa, 15);
        QTest::mouseDClick(m.get(), Qt::LeftButton, {}, QPoint(300, 200));
        QCOMPARE(m->zoom(), 16);
    }

    // A touchpad's pinch zooms a level for each doubling of the fingers' spread, rounded, around the
    // point between the fingers and within 0–19; a pinch that comes back undoes itself.
    void pellizco_data()
    {
        QTest::addColumn<int>("desde");
        QTest::addColumn<QList<double>>("cambios");
        QTest::addColumn<int>("hasta");
        QTest::newRow("separa al doble: un nivel") << 15 << QList<double>{0.25, 0.25, 0.28} << 16;
        QTest::newRow("separa poco: nada") << 15 << QList<double>{0.1, 0.1} << 15;
        QTest::newRow("separa al triple: dos niveles") << 15 << QList<double>{1.0, 0.5} << 17;
        QTest::newRow("junta a la mitad: un nivel menos") << 15 << QList<double>{-0.2, -0.2, -0.22} << 14;
        QTest::newRow("separa y vuelve") << 15 << QList<double>{1.0, -0.5} << 15;
        QTest::newRow("no pasa del 19") << 18 << QList<double>{3.0, 3.0, 3.0} << 19;
        QTest::newRow("no baja del 0") << 1 << QList<double>{-0.75, -0.75, -0.75} << 0;
    }
    void pellizco()
    {
        QFETCH(int, desde);
        QFETCH(QList<double>, cambios);
        QFETCH(int, hasta);
        auto m = mapa(Json::array());
        m->show();
        m->centrar(kVicMapa, desde);
        const QPointF dedos(420, 150);
        const QPointF antes = m->enPantalla(kVicMapa.lat, kVicMapa.lng) - dedos;
        QVERIFY(pruebas::pellizcar(m.get(), dedos, cambios));
        QCOMPARE(m->zoom(), hasta);
        // What lay between the fingers is still there.
        const QPointF despues = m->enPantalla(kVicMapa.lat, kVicMapa.lng) - dedos;
        QVERIFY(QLineF(despues, antes * std::ldexp(1.0, hasta - desde)).length() < 1e-6);
    }

    // On a touch screen that sends only raw touches, two fingers zoom as a touchpad's pinch does: a
    // level for each doubling of their spread (from 100 pixels), rounded, around the point between
    // them and within 0–19. The first finger landed on a pin, and that is no tap.
    void pellizcoConDedos_data()
    {
        QTest::addColumn<int>("desde");
        QTest::addColumn<QList<int>>("distancias");
        QTest::addColumn<int>("hasta");
        QTest::newRow("separa al doble: un nivel") << 15 << QList<int>{150, 200} << 16;
        QTest::newRow("separa poco: nada") << 15 << QList<int>{130} << 15;
        QTest::newRow("separa al cuádruple: dos niveles") << 15 << QList<int>{200, 400} << 17;
        QTest::newRow("junta a la mitad: un nivel menos") << 15 << QList<int>{70, 50} << 14;
        QTest::newRow("separa y vuelve") << 15 << QList<int>{200, 100} << 15;
        QTest::newRow("no pasa del 19") << 18 << QList<int>{200, 400, 800} << 19;
        QTest::newRow("no baja del 0") << 1 << QList<int>{50, 25, 12} << 0;
    }
    void pellizcoConDedos()
    {
        QFETCH(int, desde);
        QFETCH(QList<int>, distancias);
        QFETCH(int, hasta);
        auto m = mapa(Json::array({leadMapa("Bar Sol", kVicMapa.lat, kVicMapa.lng)}));
        m->show();
        QVERIFY(QTest::qWaitForWindowExposed(m.get()));
        m->centrar(kVicMapa, desde);
        const QPoint dedos = m->rectPin(0).center().toPoint() + QPoint(50, 0);
        const QPointF antes = m->enPantalla(kVicMapa.lat, kVicMapa.lng) - dedos;
        pruebas::pellizcarConDedos(m.get(), dedos, 100, distancias);
        QCOMPARE(m->zoom(), hasta);
        // What lay between the fingers is still there (to a thousandth of a pixel: at zoom 19 the world
        // is 134 million pixels wide).
        const QPointF despues = m->enPantalla(kVicMapa.lat, kVicMapa.lng) - dedos;
        QVERIFY(QLineF(despues, antes * std::ldexp(1.0, hasta - desde)).length() < 1e-3);
        QVERIFY(tocados.isEmpty());
    }

    // One finger on a touch screen drags the map as the mouse does, and still does after a pinch.
    void arrastrarConUnDedo()
    {
        auto m = mapa(Json::array());
        m->show();
        QVERIFY(QTest::qWaitForWindowExposed(m.get()));
        for (bool trasPellizco : {false, true}) {
            if (trasPellizco) {
                pruebas::pellizcarConDedos(m.get(), {300, 200}, 100, {200});
                QCOMPARE(m->zoom(), 16);
            }
            m->centrar(kVicMapa, m->zoom());
            auto dedo = QTest::touchEvent(m.get(), pruebas::pantallaTactil(), false);
            dedo.press(0, {300, 200}, m.get()).commit();
            for (int x = 325; x <= 400; x += 25)
                dedo.move(0, {x, 200}, m.get()).commit();
            // The user's point followed the finger: 100 pixels east less the dead zone of a tap.
            QVERIFY2(m->enPantalla(kVicMapa.lat, kVicMapa.lng).x() > 380, qPrintable(QString::number(m->enPantalla(kVicMapa.lat, kVicMapa.lng).x())));
            dedo.release(0, {400, 200}, m.get()).commit();
        }
        QVERIFY(tocados.isEmpty());
    }

    // Two taps of a finger on a touch screen zoom in a level, as a double click does.
    void dobleToque()
    {
        auto m = mapa(Json::array());
        m->show();
        QVERIFY(QTest::qWaitForWindowExposed(m.get()));
        static QPointingDevice* const pantalla = QTest::createTouchDevice();
        const QPoint dedo(300, 200);
        for (int i = 0; i < 2; ++i) {
            QTest::touchEvent(m.get(), pantalla).press(0, dedo, m.get());
            QTest::touchEvent(m.get(), pantalla).release(0, dedo, m.get());
        }
        QTRY_COMPARE(m->zoom(), 16);
        QVERIFY(tocados.isEmpty());
    }

    // A drag moves the map with the pointer; a quick one goes on after the release.
    void arrastrar()
    {
        auto m = mapa(Json::array());
        m->show();
        QVERIFY(QTest::qWaitForWindowExposed(m.get()));
        QTest::mousePress(m.get(), Qt::LeftButton, {}, QPoint(300, 200));
        QTest::mouseMove(m.get(), QPoint(350, 200));
        QTest::mouseMove(m.get(), QPoint(400, 200));
        // The user's point followed the pointer: 100 pixels east less the dead zone of a tap.
        QVERIFY(m->enPantalla(kVicMapa.lat, kVicMapa.lng).x() > 380);
        QTest::mouseRelease(m.get(), Qt::LeftButton, {}, QPoint(400, 200));
        const double soltado = m->enPantalla(kVicMapa.lat, kVicMapa.lng).x();
        QTRY_VERIFY(m->enPantalla(kVicMapa.lat, kVicMapa.lng).x() > soltado + 5);
        QVERIFY(tocados.isEmpty());
    }

    // Closing a map with tiles on the way cancels them.
    void cerrarConTeselasEnCamino()
    {
        auto m = mapa(Json::array());
        m->show();
        QTRY_COMPARE(red->abiertas().size(), 2);
        m.reset();
        QCOMPARE(red->canceladas(), 2);
    }

private:
    using RespuestaPtr = equipo_pruebas::RespuestaTeselaPrueba*;
};

QTEST_MAIN(PruebaMapaEquipo)
#include "prueba_mapa.moc"
