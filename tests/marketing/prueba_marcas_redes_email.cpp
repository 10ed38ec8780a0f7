// The marks of the social-network and e-mail pages as they are drawn, in each theme: the video's round
// play button, the pause row's mark at its start, the edit mark at the end of a sequence's card.
#include <QtTest>

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "aspecto_botones.h"
#include "paginas.h"
#include "pantalla_prueba.h"
#include "pantallas/marketing/redes_cliente.h"
#include "soporte.h"
#include "tema_prueba.h"
#include "widgets/tarjetas_web.h"

namespace {

bool cercaColor(const QColor& a, const QColor& b, int margen = 16)
{
    return std::abs(a.red() - b.red()) <= margen && std::abs(a.green() - b.green()) <= margen && std::abs(a.blue() - b.blue()) <= margen;
}

// Pixels in the widget's picture that stand out from its corner (its background).
int pixelesMarcados(QWidget* w)
{
    const QImage img = w->grab().toImage();
    const QColor fondo = img.pixelColor(0, 0);
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += cercaColor(img.pixelColor(x, y), fondo, 60) ? 0 : 1;
    return n;
}

class HuespedBanda : public Pagina {
public:
    explicit HuespedBanda(Api* api) : Pagina(QStringLiteral("Redes"))
    {
        auto* capas = new QVBoxLayout(contenido());
        capas->addWidget(new RedesServicio(api, 103, false));
    }
};

} // namespace

class PruebaMarcasRedesEmail : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        registrarPagina(QStringLiteral("PruebaBandaVideo"), [](Api* api, const Json&, const Json&) -> Pagina* { return new HuespedBanda(api); });
    }

    void temas_data()
    {
        QTest::addColumn<bool>("oscuro");
        QTest::newRow("claro") << false;
        QTest::newRow("oscuro") << true;
    }

    // A post with only a video: a black band with a round button filled in the brand colour, its
    // 40-pixel play icon standing out, and the band's black at the button's corners.
    void botonDelVideo_data() { temas_data(); }
    void botonDelVideo()
    {
        QFETCH(bool, oscuro);
        const TemaPrueba tema(oscuro);
        PantallaPrueba p;
        p.servidor().responderApi(
            "GET", QStringLiteral("/servicios/103/redes"),
            Guion::json(Json{{"vinculado", true},
                             {"para_aprobar", Json::array({Json{{"id", 7},
                                                                {"titulo", "Menú de otoño"},
                                                                {"redes", Json::array({"Instagram"})},
                                                                {"medios", Json::array({Json{{"tipo", "video"}, {"url", "https://v.example/1.mp4"}}})}}})}}));
        p.abrir(QStringLiteral("PruebaBandaVideo"));
        QAbstractButton* play = nullptr;
        QTRY_VERIFY((play = p.control<QAbstractButton>(QStringLiteral("redes-ver-video"))));
        QCOMPARE(play->iconSize(), QSize(40, 40));
        QCOMPARE(play->toolTip(), QStringLiteral("Ver el vídeo"));
        QCOMPARE(play->icon().name(), QStringLiteral("play_arrow"));
        QWidget* banda = p.control(QStringLiteral("redes-banda"));
        QVERIFY(banda && banda->isAncestorOf(play));
        QVERIFY(std::abs(play->mapTo(banda, play->rect().center()).x() - banda->rect().center().x()) <= 1);
        const QImage img = banda->grab().toImage();
        const QRect r(play->mapTo(banda, QPoint(0, 0)), play->size());
        const QColor marca = play->palette().color(QPalette::Highlight);
        QVERIFY2(cercaColor(img.pixelColor(r.left() + 4, r.center().y()), marca), qPrintable(img.pixelColor(r.left() + 4, r.center().y()).name()));
        QVERIFY(cercaColor(img.pixelColor(r.left() + 1, r.top() + 1), Qt::black));
        const std::optional<double> c = pruebas::contrasteIcono(play);
        QVERIFY2(c && *c >= 3.0, qPrintable(QString::number(c.value_or(0))));
        QVERIFY(p.soltar());
    }

    // The pause row starts with its pause mark, left of its text; no second icon sits under the text.
    void marcaDeLaPausa_data() { temas_data(); }
    void marcaDeLaPausa()
    {
        QFETCH(bool, oscuro);
        const TemaPrueba tema(oscuro);
        PantallaPrueba p;
        p.abrir(QStringLiteral("RedesAjustesPagina"), Json{{"servicio", 103}, {"puede", true}});
        QWidget* marca = nullptr;
        QTRY_VERIFY((marca = p.control(QStringLiteral("ajuste-pausa-icono"))));
        auto* fila = p.control<QPushButton>(QStringLiteral("ajuste-pausa"));
        auto* texto = p.control<QLabel>(QStringLiteral("ajuste-pausa-texto"));
        QVERIFY(fila->isAncestorOf(marca) && fila->isAncestorOf(texto));
        QVERIFY(fila->icon().isNull());
        const QRect m(marca->mapTo(fila, QPoint(0, 0)), marca->size());
        const QRect t(texto->mapTo(fila, QPoint(0, 0)), texto->size());
        QVERIFY2(m.left() <= 16, qPrintable(QString::number(m.left())));
        QVERIFY(m.right() < t.left());
        QVERIFY(std::abs(m.center().y() - fila->rect().center().y()) <= 2);
        QVERIFY2(pixelesMarcados(marca) >= 40, qPrintable(QString::number(pixelesMarcados(marca))));
        QVERIFY(p.soltar());
    }

    // A sequence that opens the editor ends in the edit mark, at the card's right, standing out; one
    // that does not open has none.
    void marcaDeEditar_data()
    {
        QTest::addColumn<bool>("oscuro");
        QTest::addColumn<bool>("puede");
        QTest::newRow("claro") << false << true;
        QTest::newRow("oscuro") << true << true;
        QTest::newRow("sin permiso") << false << false;
    }
    void marcaDeEditar()
    {
        QFETCH(bool, oscuro);
        QFETCH(bool, puede);
        const TemaPrueba tema(oscuro);
        PantallaPrueba p;
        p.servidor().responderApi(
            "GET", QStringLiteral("/servicios/103/email"),
            Guion::json(Json{{"secuencias", Json::array({Json{{"clave", "bienvenida"}, {"nombre", "Bienvenida"}, {"enviados", 3}, {"texto", "Al apuntarse."}}})}}));
        p.abrir(QStringLiteral("EmailSecuenciasPagina"), Json{{"servicio", 103}, {"puede", puede}});
        Tocable* tarjeta = nullptr;
        QTRY_VERIFY((tarjeta = p.control<Tocable>(QStringLiteral("secuencia-bienvenida"))));
        QWidget* marca = p.control(QStringLiteral("secuencia-editar"));
        if (!puede) {
            QVERIFY(!marca);
            QVERIFY(p.soltar());
            return;
        }
        QVERIFY(marca && tarjeta->isAncestorOf(marca));
        const QRect m(marca->mapTo(tarjeta, QPoint(0, 0)), marca->size());
        QVERIFY2(tarjeta->width() - m.right() <= 32, qPrintable(QStringLiteral("%1 of %2").arg(m.right()).arg(tarjeta->width())));
        for (QLabel* l : tarjeta->findChildren<QLabel*>())
            if (l->isVisible())
                QVERIFY(l->mapTo(tarjeta, QPoint(l->width(), 0)).x() <= m.left());
        QVERIFY2(pixelesMarcados(marca) >= 30, qPrintable(QString::number(pixelesMarcados(marca))));
        QVERIFY(p.soltar());
    }
};

QTEST_MAIN(PruebaMarcasRedesEmail)
#include "prueba_marcas_redes_email.moc"
