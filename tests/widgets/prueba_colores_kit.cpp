// The kit's pieces drawn in both themes and after a switch: a labelled button's icon in the colour of
// its label on the button's own fill, whatever the button's style; the text-size slider's track and
// ticks standing out from the page; a labelled field's label clear of the icon at its start.
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "iconos.h"
#include "pixeles.h"
#include "tema.h"
#include "tema_prueba.h"
#include "widgets/campos.h"

namespace {

// Light, dark, and light again: a switch must leave nothing of the other mode behind.
constexpr bool kPasosKit[] = {false, true, false};

double luminanciaKit(const QColor& c)
{
    const auto canal = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * canal(c.redF()) + 0.7152 * canal(c.greenF()) + 0.0722 * canal(c.blueF());
}

double contrasteKit(const QColor& a, const QColor& b)
{
    const double la = luminanciaKit(a);
    const double lb = luminanciaKit(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour a button's label takes in a mode, by the button's style.
QColor colorDeEtiqueta(const QString& clase, bool oscuro)
{
    const Tema t = temaKorvela(oscuro);
    if (clase == QLatin1String("tonal"))
        return t.sobreContenedorSecundario;
    if (clase == QLatin1String("contorno") || clase == QLatin1String("texto"))
        return t.primario;
    if (clase == QLatin1String("textoPeligro"))
        return t.error;
    if (clase == QLatin1String("peligro"))
        return Qt::white;
    return t.sobrePrimario; // filled, by default or under a name the style does not know
}

} // namespace

class PruebaColoresKit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The icon is the label's colour on every style, the filled ones included (a primary-coloured
    // icon on a primary fill leaves a gap where the icon should be).
    void iconoComoSuEtiqueta_data()
    {
        QTest::addColumn<QString>("clase");
        QTest::newRow("relleno") << QString();
        QTest::newRow("relleno con otro nombre") << QStringLiteral("primario");
        QTest::newRow("tonal") << QStringLiteral("tonal");
        QTest::newRow("contorno") << QStringLiteral("contorno");
        QTest::newRow("texto") << QStringLiteral("texto");
        QTest::newRow("texto de peligro") << QStringLiteral("textoPeligro");
        QTest::newRow("peligro") << QStringLiteral("peligro");
    }
    void iconoComoSuEtiqueta()
    {
        QFETCH(QString, clase);
        TemaPrueba tema(false);
        const QByteArray c = clase.toLatin1();
        const char* nombreClase = clase.isEmpty() ? nullptr : c.constData();
        QWidget ventana;
        auto* capas = new QVBoxLayout(&ventana);
        auto* b = new QPushButton(iconoBoton(QStringLiteral("directions"), nombreClase), QStringLiteral("Cómo llegar"));
        if (nombreClase)
            ponerClase(b, nombreClase);
        capas->addWidget(b);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        for (const bool oscuro : kPasosKit) {
            aplicarTema(*qApp, temaKorvela(oscuro));
            const QColor e = colorDeEtiqueta(clase, oscuro);
            QTRY_VERIFY2(pruebas::pixelesDeIcono(b, e) >= 12, qPrintable((oscuro ? QStringLiteral("oscuro ") : QStringLiteral("claro ")) + e.name()));
        }
    }

    // The text-size slider on the page: the track on both sides of the handle and each of its 14
    // ticks stand out at least 3:1 from the page, in light, dark and light again.
    void deslizadorSeVe()
    {
        TemaPrueba tema(false);
        QWidget ventana;
        ventana.setAutoFillBackground(true);
        auto* capas = new QVBoxLayout(&ventana);
        auto* s = new QSlider(Qt::Horizontal);
        s->setRange(0, 13);
        s->setPageStep(1);
        s->setTickPosition(QSlider::TicksBelow);
        s->setValue(3);
        capas->addWidget(s);
        ventana.resize(420, 80);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        for (const bool oscuro : kPasosKit) {
            aplicarTema(*qApp, temaKorvela(oscuro));
            QCoreApplication::processEvents();
            const QImage imagen = s->grab().toImage();
            const QColor pagina = temaKorvela(oscuro).fondo;
            const QString modo = oscuro ? QStringLiteral("oscuro") : QStringLiteral("claro");
            QStyleOptionSlider op;
            op.initFrom(s);
            op.subControls = QStyle::SC_All;
            op.orientation = s->orientation();
            op.minimum = s->minimum();
            op.maximum = s->maximum();
            op.sliderPosition = op.sliderValue = s->value();
            op.tickPosition = s->tickPosition();
            op.pageStep = s->pageStep();
            op.singleStep = s->singleStep();
            const QRect asa = s->style()->subControlRect(QStyle::CC_Slider, &op, QStyle::SC_SliderHandle, s);
            // Columns outside the handle where something stands out from the page: the track, and
            // below it the ticks.
            const auto resalta = [&](int x, int desde, int hasta) {
                for (int y = std::max(0, desde); y <= std::min(hasta, imagen.height() - 1); ++y)
                    if (contrasteKit(imagen.pixelColor(x, y), pagina) >= 3.0)
                        return true;
                return false;
            };
            int pista = 0;
            for (int x = 0; x < imagen.width(); ++x)
                if ((x < asa.left() - 2 || x > asa.right() + 2) && resalta(x, asa.top(), asa.bottom()))
                    ++pista;
            QVERIFY2(pista > imagen.width() / 2, qPrintable(QStringLiteral("%1: pista en %2 de %3 columnas").arg(modo).arg(pista).arg(imagen.width())));
            int marcas = 0;
            bool dentro = false;
            for (int x = 0; x < imagen.width(); ++x) {
                const bool ahora = resalta(x, asa.center().y() + 11, imagen.height() - 1);
                marcas += ahora && !dentro;
                dentro = ahora;
            }
            QVERIFY2(marcas >= 14, qPrintable(QStringLiteral("%1: %2 marcas").arg(modo).arg(marcas)));
        }
    }

    // A field with an icon at its start: the label begins where the value does, clear of the icon.
    void etiquetaTrasElIcono()
    {
        TemaPrueba tema(false);
        QWidget ventana;
        auto* capas = new QVBoxLayout(&ventana);
        auto* campo = new QLineEdit;
        conEtiqueta(campo, QStringLiteral("¿Tienes un código de descuento?"));
        campo->addAction(icono(QStringLiteral("confirmation_number"), QPalette::PlaceholderText), QLineEdit::LeadingPosition);
        capas->addWidget(campo);
        ventana.resize(420, 120);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        QLabel* etiqueta = etiquetaDe(campo);
        QVERIFY(etiqueta);
        QList<QToolButton*> iconos;
        for (QToolButton* b : campo->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
            if (b->isVisible())
                iconos << b;
        QCOMPARE(iconos.size(), 1);
        for (const double escala : {1.0, 1.4}) {
            aplicarTema(*qApp, temaKorvela(false), escala);
            QTRY_VERIFY2(!etiqueta->geometry().intersects(iconos.first()->geometry()),
                         qPrintable(QStringLiteral("etiqueta %1,%2 icono %3,%4")
                                        .arg(etiqueta->geometry().left())
                                        .arg(etiqueta->geometry().right())
                                        .arg(iconos.first()->geometry().left())
                                        .arg(iconos.first()->geometry().right())));
            QVERIFY(etiqueta->geometry().right() < campo->width());
        }
    }
};

QTEST_MAIN(PruebaColoresKit)
#include "prueba_colores_kit.moc"
