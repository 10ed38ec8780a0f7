// The business's photos and videos as the demonstration draws them, in light, dark and light again: a
// video tile's play disc stands clear of its caption, and each tile's remove button shows its cross
// over the picture or the dark tile under it.
#include <QtTest>

#include <QLabel>
#include <QToolButton>

#include "aspecto_botones.h"
#include "demo_prueba.h"
#include "tema.h"
#include "tema_prueba.h"
#include "widgets/comunes.h"
#include "widgets/pagina.h"

namespace {

// The rows of `etiqueta` where its text is drawn: the pixels far from its own fill.
QPair<int, int> filasDeTexto(QLabel* etiqueta)
{
    const QImage imagen = etiqueta->grab().toImage();
    const QColor fondo = imagen.pixelColor(imagen.width() / 2, 4);
    int primera = -1;
    int ultima = -1;
    for (int y = 0; y < imagen.height(); ++y)
        for (int x = 0; x < imagen.width(); ++x) {
            const QColor c = imagen.pixelColor(x, y);
            if (std::abs(c.lightness() - fondo.lightness()) > 100) {
                if (primera < 0)
                    primera = y;
                ultima = y;
                break;
            }
        }
    return {primera, ultima};
}

} // namespace

class PruebaFotosNegocio : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void videoYQuitar()
    {
        TemaPrueba tema(false);
        DemoPrueba d;
        QVERIFY(d.empezar(QStringLiteral("cliente")));
        Pagina* p = d.abrir(QStringLiteral("RedesFotosPagina"), Json{{"servicio", 103}, {"puede", true}});
        QVERIFY(p);
        QLabel* rotulo = nullptr;
        QTRY_VERIFY((rotulo = p->findChild<QLabel*>(QStringLiteral("video-rotulo"))) && rotulo->isVisible());
        auto* play = p->findChild<IconoVista*>(QStringLiteral("video-play"));
        QVERIFY(play && play->isVisible());
        QList<QToolButton*> quitar;
        for (QToolButton* b : p->findChildren<QToolButton*>())
            if (b->objectName().startsWith(QLatin1String("foto-quitar-")) && b->isVisible())
                quitar << b;
        QCOMPARE(quitar.size(), 3);
        for (const bool oscuro : {false, true, false}) {
            aplicarTema(*qApp, temaKorvela(oscuro));
            QCoreApplication::processEvents();
            const QString modo = oscuro ? QStringLiteral("oscuro") : QStringLiteral("claro");
            // Both lie in the tile's one cell: the caption's text starts below the disc.
            const QPair<int, int> texto = filasDeTexto(rotulo);
            QVERIFY2(texto.first >= 0, qPrintable(modo));
            // Siblings in the tile's one cell: the disc in the caption's coordinates.
            const QRect disco = play->geometry().translated(-rotulo->pos());
            QVERIFY2(texto.first > disco.bottom(), qPrintable(QStringLiteral("%1: texto desde %2, disco hasta %3").arg(modo).arg(texto.first).arg(disco.bottom())));
            QVERIFY(texto.second < rotulo->height());
            for (QToolButton* b : quitar) {
                const std::optional<double> c = pruebas::contrasteIcono(b);
                QVERIFY2(c && *c >= 3.0, qPrintable(QStringLiteral("%1 %2: %3:1").arg(modo, b->objectName()).arg(c.value_or(0))));
            }
        }
        QVERIFY(d.soltar());
    }
};

QTEST_MAIN(PruebaFotosNegocio)
#include "prueba_fotos_negocio.moc"
