// The card preview as it is drawn: the band, the logo's white box raised over it on a shadow, and what
// the box holds, read back from the pixels in each theme.
#include <QtTest>

#include <QBuffer>
#include <QLabel>

#include "pantalla_prueba.h"
#include "pantalla_reservas.h"
#include "soporte.h"
#include "tema.h"
#include "tema_prueba.h"
#include "widgets/cargador.h"

namespace {

Json fichaVista(const Json& datos)
{
    Json d = {{"nombre", "panadería Lucía"}, {"color", "#0F766E"}};
    for (const auto& [k, v] : datos.items())
        d[k] = v;
    return Json{{"ficha", {{"disponible", true}, {"datos", d}, {"publicada", false}, {"falta", Json::array()}}}};
}

QByteArray pngRojo(int ancho, int alto)
{
    QImage imagen(ancho, alto, QImage::Format_RGB32);
    imagen.fill(QColor(0xE11D48));
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    imagen.save(&b, "PNG");
    return bytes;
}

bool cerca(const QColor& a, const QColor& b, int margen = 12)
{
    return std::abs(a.red() - b.red()) <= margen && std::abs(a.green() - b.green()) <= margen && std::abs(a.blue() - b.blue()) <= margen;
}

int brillo(const QColor& c) { return c.red() * 299 + c.green() * 587 + c.blue() * 114; }

} // namespace

class PruebaFichaVista : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;

    QWidget* abrirVista(const Json& datos)
    {
        p->servidor().responderApi("GET", "/negocio/ficha", Guion::json(fichaVista(datos)));
        p->abrir(QStringLiteral("FichaPagina"));
        QWidget* vista = nullptr;
        [&] { QTRY_VERIFY((vista = p->control(QStringLiteral("vista-ficha")))); }();
        return vista;
    }

private Q_SLOTS:
    void init() { p = std::make_unique<PantallaPrueba>(); }
    void cleanup() { terminarPantalla(p); }

    // The box is 76 by 76, white with corners of radius 20, centred, its top 34 above the band's
    // 62-pixel edge, over a shadow; the name follows a little under it. Without a logo it holds the
    // initial in the card's colour; a logo that loads is fitted whole and clipped to the corners.
    void cajaDelLogo_data()
    {
        QTest::addColumn<bool>("oscuro");
        QTest::addColumn<bool>("conLogo");
        QTest::newRow("claro, inicial") << false << false;
        QTest::newRow("oscuro, inicial") << true << false;
        QTest::newRow("claro, logo") << false << true;
        QTest::newRow("oscuro, logo") << true << true;
    }
    void cajaDelLogo()
    {
        QFETCH(bool, oscuro);
        QFETCH(bool, conLogo);
        const TemaPrueba tema(oscuro);
        Json datos = Json::object();
        if (conLogo) {
            p->servidor().responder("GET", QStringLiteral("/logos/lucia.png"), Guion::crudo(pngRojo(90, 90), 200, "image/png"));
            datos["logo"] = "/logos/lucia.png";
        }
        QWidget* vista = abrirVista(datos);
        auto* logo = p->control<QLabel>(QStringLiteral("logo"));
        QVERIFY(logo);
        if (conLogo)
            QTRY_VERIFY(!logo->pixmap().isNull() && logo->pixmap().width() >= 76);
        else
            QCOMPARE(logo->text(), QStringLiteral("P"));
        QCOMPARE(logo->size(), QSize(76, 76));
        const QRect caja(logo->mapTo(vista, QPoint(0, 0)), logo->size());
        QWidget* franja = p->control(QStringLiteral("banda"));
        QVERIFY(franja && franja->isAncestorOf(logo));
        QCOMPARE(logo->y(), 62 - 34);
        QVERIFY(franja->mapTo(vista, QPoint(0, 0)).y() <= 1);
        QVERIFY2(std::abs(caja.center().x() - vista->rect().center().x()) <= 1, qPrintable(QString::number(caja.center().x())));
        auto* nombre = p->control<QLabel>(QStringLiteral("nombre"));
        const int debajo = nombre->mapTo(vista, QPoint(0, 0)).y() - caja.bottom();
        QVERIFY2(debajo >= 4 && debajo <= 16, qPrintable(QString::number(debajo)));

        const QImage img = vista->grab().toImage();
        const auto en = [&](int x, int y) { return img.pixelColor(x, y); };
        const QColor banda(0x0F766E);
        QVERIFY(cerca(en(8, 20), banda));
        QVERIFY(cerca(en(8, 58), banda));
        QVERIFY(!cerca(en(8, 66), banda));
        // White wherever the picture leaves the box, the same in both themes; the corner is rounded off.
        QVERIFY(cerca(en(caja.center().x(), caja.top() + 2), conLogo ? QColor(0xE11D48) : QColor(Qt::white), 20));
        QVERIFY2(!cerca(en(caja.left() + 2, caja.top() + 2), conLogo ? QColor(0xE11D48) : QColor(Qt::white), 40),
                 qPrintable(en(caja.left() + 2, caja.top() + 2).name()));
        if (!conLogo) {
            QVERIFY(cerca(en(caja.left() + 20, caja.top() + 2), Qt::white));
            QVERIFY(cerca(en(caja.left() + 2, caja.top() + 20), Qt::white));
            // The initial, in the card's colour, somewhere in the box.
            bool inicial = false;
            for (int y = caja.top() + 10; y < caja.bottom() - 10 && !inicial; ++y)
                for (int x = caja.left() + 10; x < caja.right() - 10 && !inicial; ++x)
                    inicial = cerca(en(x, y), banda, 40);
            QVERIFY(inicial);
        }
        // The shadow: under the box it is darker than the card beside it.
        const int y = caja.bottom() + 3;
        QVERIFY2(brillo(en(caja.center().x(), y)) < brillo(en(caja.left() - 40, y)),
                 qPrintable(en(caja.center().x(), y).name() + QLatin1Char('/') + en(caja.left() - 40, y).name()));
    }
};

QTEST_MAIN(PruebaFichaVista)
#include "prueba_ficha_vista.moc"
