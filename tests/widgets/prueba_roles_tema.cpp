// The theme's roles as a card shows them, in light, dark and light again: each text style's size and
// weight read back from the shown label, each box's and card's fill from the grabbed pixels, a meaning
// colour that no text style's own colour covers, and a colour kept as named unless it would not stand
// out from the card.
#include <QtTest>

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include "tema.h"
#include "tema_prueba.h"
#include "tintes.h"

namespace {

// Light, dark, and light again: a switch must leave nothing of the other mode behind.
constexpr bool kPasos[] = {false, true, false};

// A window holding a card (as the pages lay them out) with `w` inside.
struct Tarjeta {
    QWidget ventana;
    QFrame* tarjeta = new QFrame;
    explicit Tarjeta(QWidget* w)
    {
        ventana.resize(360, 200);
        auto* capas = new QVBoxLayout(&ventana);
        ponerClase(tarjeta, "tarjeta");
        auto* dentro = new QVBoxLayout(tarjeta);
        dentro->setContentsMargins(14, 14, 14, 14);
        dentro->addWidget(w);
        capas->addWidget(tarjeta);
        ventana.show();
    }
};

// The fill of a widget where no text lies: beside its left edge, half-way down.
QColor fondoDe(QWidget* w)
{
    const QImage imagen = w->grab().toImage();
    return imagen.pixelColor(6, imagen.height() / 2);
}

} // namespace

class PruebaRolesTema : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A bold title is drawn bold and never smaller than the body or a second line under it; small
    // and muted texts keep their sizes and colours.
    void estilosDeTexto_data()
    {
        QTest::addColumn<QString>("clase");
        QTest::addColumn<int>("tam");
        QTest::addColumn<int>("peso");
        QTest::addColumn<bool>("apagado");
        QTest::newRow("título en negrita") << "tituloNegrita" << 15 << 700 << false;
        QTest::newRow("título de fila") << "tituloFila" << 15 << 400 << false;
        QTest::newRow("total en extra negrita") << "negritaExtra" << 15 << 800 << false;
        QTest::newRow("texto pequeño") << "textoPequeno" << 12 << 400 << false;
        QTest::newRow("cabecera apagada") << "pequeno" << 12 << 400 << true;
        QTest::newRow("segunda línea") << "secundarioMedio" << 13 << 400 << true;
    }
    void estilosDeTexto()
    {
        QFETCH(QString, clase);
        QFETCH(int, tam);
        QFETCH(int, peso);
        QFETCH(bool, apagado);
        TemaPrueba tema(false);
        auto* l = new QLabel(QStringLiteral("Falta conectar Instagram"));
        ponerClase(l, clase.toLatin1().constData());
        Tarjeta t(l);
        QVERIFY(QTest::qWaitForWindowExposed(&t.ventana));
        for (const bool oscuro : kPasos) {
            aplicarTema(*qApp, temaKorvela(oscuro));
            QTRY_COMPARE(l->font().pixelSize(), tam);
            QCOMPARE(l->font().weight(), peso);
            const QColor esperado = apagado ? temaActual().textoSecundario : temaActual().sobreSuperficie;
            QCOMPARE(l->palette().color(QPalette::WindowText).rgb(), esperado.rgb());
        }
    }

    // Boxes and cards in their own fill, also inside a card (whose labels are see-through).
    void cajasYTarjetas_data()
    {
        QTest::addColumn<QString>("forma");
        QTest::newRow("caja sombreada") << "cajaSombreada";
        QTest::newRow("caja tintada") << "cajaTintada";
        QTest::newRow("tarjeta terciaria") << "tarjetaTerciaria";
        QTest::newRow("tarjeta tintada de azul") << "tarjetaTintada";
    }
    void cajasYTarjetas()
    {
        QFETCH(QString, forma);
        TemaPrueba tema(false);
        QWidget* w = nullptr;
        if (forma.startsWith(QLatin1String("caja"))) {
            auto* l = new QLabel(QStringLiteral("Hola, ¿tenéis mesa para cuatro?"));
            ponerClase(l, forma.toLatin1().constData());
            w = l;
        } else {
            auto* f = new QFrame;
            f->setMinimumHeight(60);
            if (forma == QLatin1String("tarjetaTerciaria"))
                ponerClase(f, "tarjetaTerciaria");
            else
                ponerTarjetaTintada(f, QColor(Colores::azul));
            w = f;
        }
        Tarjeta t(w);
        QVERIFY(QTest::qWaitForWindowExposed(&t.ventana));
        for (const bool oscuro : kPasos) {
            aplicarTema(*qApp, temaKorvela(oscuro));
            const Tema& tm = temaActual();
            const QColor esperado = forma == QLatin1String("cajaSombreada")      ? tm.sombreado
                                    : forma == QLatin1String("cajaTintada")      ? tintada(oscuro, QColor(Colores::azul), 0.08)
                                    : forma == QLatin1String("tarjetaTerciaria") ? tm.contenedorTerciario
                                                                                 : tintada(oscuro, QColor(Colores::azul));
            QTRY_COMPARE(fondoDe(w).rgb(), esperado.rgb());
            QVERIFY(esperado != tm.tarjeta);
        }
    }

    // A meaning colour on a label whose text style has a colour of its own: the meaning colour shows.
    void colorSobreUnEstilo_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("comoNombrado");
        QTest::newRow("ámbar legible") << QColor(Colores::ambar) << false;
        QTest::newRow("verde como nombrado") << QColor(Colores::verde) << true;
    }
    void colorSobreUnEstilo()
    {
        QFETCH(QColor, color);
        QFETCH(bool, comoNombrado);
        TemaPrueba tema(false);
        auto* l = new QLabel(QStringLiteral("Se lo pedimos ayer: espera unos días o llama."));
        ponerClase(l, "pequeno");
        ponerColorTexto(l, color, comoNombrado);
        Tarjeta t(l);
        QVERIFY(QTest::qWaitForWindowExposed(&t.ventana));
        for (const bool oscuro : kPasos) {
            aplicarTema(*qApp, temaKorvela(oscuro));
            const QColor esperado = comoNombrado ? colorNombrado(oscuro, color, 4.5) : tinta(oscuro, color);
            QTRY_COMPARE(l->palette().color(QPalette::WindowText).rgb(), esperado.rgb());
            QVERIFY(esperado != temaActual().textoSecundario);
        }
    }

    // As named where it stands out from the card (3:1 for icons and bars, 4.5:1 for text); otherwise
    // just legible: it reaches the ratio, and a step less would not.
    void colorComoNombrado_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<double>("contraste");
        QTest::addColumn<bool>("oscuro");
        QTest::addColumn<bool>("seQueda");
        const QColor azul(Colores::azul), verde(Colores::verde), ambar(Colores::ambar), rojo(Colores::rojo);
        QTest::newRow("barra azul, claro") << azul << 3.0 << false << true;
        QTest::newRow("barra azul, oscuro") << azul << 3.0 << true << true;
        QTest::newRow("barra verde, claro") << verde << 3.0 << false << false;
        QTest::newRow("barra verde, oscuro") << verde << 3.0 << true << true;
        QTest::newRow("icono ámbar, claro") << ambar << 3.0 << false << true;
        QTest::newRow("icono ámbar, oscuro") << ambar << 3.0 << true << true;
        QTest::newRow("texto rojo, claro") << rojo << 4.5 << false << true;
        QTest::newRow("texto rojo, oscuro") << rojo << 4.5 << true << false;
        QTest::newRow("texto azul, claro") << azul << 4.5 << false << false;
    }
    void colorComoNombrado()
    {
        QFETCH(QColor, color);
        QFETCH(double, contraste);
        QFETCH(bool, oscuro);
        QFETCH(bool, seQueda);
        const QColor tarjeta = temaKorvela(oscuro).tarjeta;
        const QColor c = colorNombrado(oscuro, color, contraste);
        QCOMPARE(c == color, seQueda);
        QVERIFY2(contrasteEntre(c, tarjeta) >= contraste, qPrintable(c.name()));
        if (seQueda)
            return;
        // Hue kept; the lightness moved no further than the ratio needs.
        QVERIFY(qAbs(c.toHsl().hslHueF() - color.toHsl().hslHueF()) < 0.02);
        const double paso = oscuro ? -0.01 : 0.01;
        const QColor menos = QColor::fromHslF(c.toHsl().hslHueF(), c.toHsl().hslSaturationF(), c.toHsl().lightnessF() + paso).toRgb();
        QVERIFY2(contrasteEntre(menos, tarjeta) < contraste, qPrintable(c.name()));
    }
};

QTEST_MAIN(PruebaRolesTema)
#include "prueba_roles_tema.moc"
