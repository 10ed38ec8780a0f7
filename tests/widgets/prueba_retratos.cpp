// The assistant's greeting card shows its persona's own picture, 72 by 72 with rounded corners, in
// each theme: the pictures travel in the resources.
#include <QtTest>

#include "idioma.h"
#include "tema.h"
#include "tema_prueba.h"
#include "widgets/comunes.h"

namespace {

// Compares channel by channel with the limit included and alpha left out: at the default 14, a red
// of 200 matches 214 but not 215.
bool cercaColor(const QColor& a, const QColor& b, int margen = 14)
{
    return std::abs(a.red() - b.red()) <= margen && std::abs(a.green() - b.green()) <= margen && std::abs(a.blue() - b.blue()) <= margen;
}

} // namespace

class PruebaRetratos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The last row asks for a persona with no picture of its own, and the card has to fall back to
    // Tavi's picture and name.
    void saludo_data()
    {
        QTest::addColumn<QString>("persona");
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("oscuro");
        QTest::newRow("tavi, claro") << "tavi" << ":/assets/tavi.webp" << "Tavi" << false;
        QTest::newRow("tavi, oscuro") << "tavi" << ":/assets/tavi.webp" << "Tavi" << true;
        QTest::newRow("orsen, claro") << "orsen" << ":/assets/orsen.webp" << "Orsen" << false;
        QTest::newRow("orsen, oscuro") << "orsen" << ":/assets/orsen.webp" << "Orsen" << true;
        QTest::newRow("otra, claro") << "nadie" << ":/assets/tavi.webp" << "Tavi" << false;
    }
    void saludo()
    {
        QFETCH(QString, persona);
        QFETCH(QString, archivo);
        QFETCH(QString, nombre);
        QFETCH(bool, oscuro);
        const TemaPrueba tema(oscuro);
        const QImage original(archivo);
        QVERIFY2(!original.isNull(), qPrintable(archivo));
        // From 72 pixels a side upwards the scaling below never enlarges, so the comparison is
        // with real picture detail.
        QVERIFY(original.width() >= 72 && original.height() >= 72);

        Saludo s(persona, {QStringLiteral("¡Hola!")}, {QStringLiteral("Te ayudo con lo que necesites.")});
        s.resize(420, 120);
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        QWidget* retrato = nullptr;
        for (QWidget* w : s.findChildren<QWidget*>())
            if (w->accessibleName() == nombre)
                retrato = w;
        QVERIFY(retrato);
        QCOMPARE(retrato->size(), QSize(72, 72));

        // The whole card is grabbed, not the portrait alone, so the pixels around and behind the
        // rounded corners can be read too.
        const QImage img = s.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The portrait's origin in card coordinates: point (36, 36) of the picture is read from
        // the grab at o + (36, 36).
        const QPoint o = retrato->mapTo(&s, QPoint(0, 0));
        // Squeezed to a square whatever the original's proportions, which is how the card is
        // expected to draw it.
        const QImage dibujo = original.scaled(72, 72, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
        // The picture itself, here and there across it.
        int iguales = 0;
        // Each point keeps clear of the corners, where the rounding hides the picture.
        const QList<QPoint> puntos{{36, 36}, {20, 50}, {52, 50}, {36, 12}, {36, 66}, {10, 36}, {62, 36}};
        for (const QPoint& pt : puntos)
            iguales += cercaColor(img.pixelColor(o + pt), dibujo.pixelColor(pt)) ? 1 : 0;
        // Six of the seven points must match; one miss is allowed, since two scalings may differ
        // at a sharp edge.
        QVERIFY2(iguales >= puntos.size() - 1, qPrintable(QString::number(iguales)));
        // The corners are rounded off: the card shows there, not the picture.
        QVERIFY(cercaColor(img.pixelColor(o), img.pixelColor(o + QPoint(-4, 0)), 6));
    }
};

QTEST_MAIN(PruebaRetratos)
#include "prueba_retratos.moc"
