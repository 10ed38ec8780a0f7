// The team's tabs of the demonstration on a laptop screen (1366×768, the app's theme, light and
// dark): the client rows paint their pieces whole and the shortcut tiles keep their words.
#include <QtTest>

#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>

#include "api.h"
#include "demo_prueba.h"
#include "paginas.h"
#include "tema.h"
#include "pantallas/armazon/armazon.h"
#include "pantallas/equipo/clientes.h"
#include "soporte.h"
#include "tema_prueba.h"
#include "textos_pintados.h"
#include "pintados.h"
#include "widgets/texto.h"
#include "widgets/marco.h"
#include "widgets/navegador.h"

namespace {

// Where `w` sits in its window.
QRect enLaVentana(const QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

// The first shortcut label that does not show as it should: in type smaller than the app's smallest
// text, past its tile, with a painted line wider or taller than the label, or cut with "…" without
// its whole words in its tooltip. Empty when all show whole or cut soundly.
QString etiquetasCortadas(const QList<QWidget*>& tiles)
{
    for (QWidget* tile : tiles) {
        auto* etiqueta = tile->findChild<QLabel*>();
        if (!etiqueta)
            return tile->objectName() + QStringLiteral(": no label");
        if (etiqueta->font().pixelSize() < letraMinimaPx())
            return QStringLiteral("%1: %2 px").arg(etiqueta->text()).arg(etiqueta->font().pixelSize());
        const QRect caja = etiqueta->contentsRect();
        if (!tile->rect().contains(QRect(etiqueta->mapTo(tile, caja.topLeft()), caja.size())))
            return etiqueta->text() + QStringLiteral(": outside its tile");
        const QList<pruebas::Tramo> lineas = pruebas::pintadosEn(tile).value(etiqueta).tramos;
        if (lineas.isEmpty())
            return etiqueta->text() + QStringLiteral(": not painted");
        QStringList mostrado;
        for (const pruebas::Tramo& t : lineas) {
            const QFontMetricsF m(t.fuente);
            const QRectF letras(t.x, t.base - m.ascent(), t.ancho, m.ascent() + m.descent());
            if (!QRectF(etiqueta->rect()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(letras))
                return QStringLiteral("%1: «%2» outside the label").arg(etiqueta->text(), t.texto);
            mostrado << t.texto;
        }
        const bool cortada = mostrado.join(QLatin1Char(' ')).contains(QChar(0x2026));
        if (!cortada && mostrado.join(QLatin1Char(' ')).simplified() != etiqueta->text().simplified())
            return QStringLiteral("%1: shows «%2»").arg(etiqueta->text(), mostrado.join(QLatin1Char('|')));
        if (cortada && etiqueta->toolTip() != consejoLiteral(etiqueta->text()))
            return QStringLiteral("%1: cut, with the tooltip «%2»").arg(etiqueta->text(), etiqueta->toolTip());
    }
    return {};
}

} // namespace

class PruebaEquipoEnPantalla : public QObject {
    Q_OBJECT
    std::unique_ptr<DemoPrueba> demostracion;
    QPointer<Armazon> armazon;

    // The team's shell of the demonstration on its tab `pestana`, at 1366×768.
    bool abrirPestana(const QString& pestana)
    {
        demostracion = std::make_unique<DemoPrueba>();
        if (!demostracion->empezar(QStringLiteral("jefe")))
            return false;
        demostracion->marco()->resize(1366, 768);
        Api* api = demostracion->api();
        armazon = qobject_cast<Armazon*>(crearPagina(QStringLiteral("Armazon"), api, api->usuario.value_or(Json::object())));
        if (!armazon)
            return false;
        demostracion->marco()->navegador()->meter(armazon);
        const int indice = static_cast<int>(armazon->etiquetas().indexOf(pestana));
        if (indice < 0)
            return false;
        armazon->elegir(indice);
        if (!demostracion->quieta())
            return false;
        for (int i = 0; i < 4; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return true;
    }

private Q_SLOTS:
    void cleanup()
    {
        if (demostracion)
            QVERIFY(demostracion->soltar());
        demostracion.reset();
    }

    void filasDeClientes_data()
    {
        QTest::addColumn<bool>("oscuro");
        QTest::newRow("claro") << false;
        QTest::newRow("oscuro") << true;
    }
    // Every piece under a client's name is painted whole, inside its row and the window.
    void filasDeClientes()
    {
        QFETCH(bool, oscuro);
        const TemaPrueba tema(oscuro);
        QVERIFY(abrirPestana(QStringLiteral("Clientes")));
        QListView* vista = nullptr;
        QTRY_VERIFY((vista = armazon->findChild<QListView*>(QStringLiteral("lista-clientes"))) && vista->isVisible());
        auto* modelo = qobject_cast<ModeloClientes*>(vista->model());
        QVERIFY(modelo && modelo->rowCount() >= 3);
        const QRect ventana = vista->window()->rect();
        QVERIFY(ventana.contains(enLaVentana(vista->viewport())));
        // The cards keep the page's side margins, as the search row above them does.
        const QPoint esquina = vista->viewport()->mapTo(vista, QPoint(0, 0));
        QVERIFY2(esquina.x() >= 16, qPrintable(QString::number(esquina.x())));
        QVERIFY2(vista->width() - (esquina.x() + vista->viewport()->width()) >= 16,
                 qPrintable(QString::number(vista->width() - (esquina.x() + vista->viewport()->width()))));
        int trozos = 0;
        for (int fila = 0; fila < modelo->rowCount(); ++fila) {
            const QModelIndex i = modelo->index(fila);
            QStyleOptionViewItem op;
            op.rect = vista->visualRect(i);
            op.widget = vista;
            op.font = vista->font();
            op.palette = vista->palette();
            op.state = QStyle::State_Enabled;
            QVERIFY(op.rect.width() <= vista->viewport()->width());
            TextosPintados hoja(vista->viewport()->size());
            QPainter p(&hoja);
            vista->itemDelegate()->paint(&p, op, i);
            p.end();
            const QStringList textos = hoja.textos();
            const QString informe = QStringLiteral("%1: %2").arg(fila).arg(textos.join(QLatin1Char('|')));
            for (const PiezaCliente& pieza : modelo->piezas(fila)) {
                QVERIFY2(textos.contains(pieza.texto), qPrintable(informe));
                ++trozos;
            }
            for (const QString& t : textos)
                QVERIFY2(!t.contains(QChar(0x2026)), qPrintable(informe));
            // Painted inside the row.
            for (const TextoPintado& c : hoja.corridas())
                QVERIFY2(op.rect.contains(c.origen.toPoint()), qPrintable(informe));
        }
        QVERIFY(trozos >= 6);
    }

    void atajos_data()
    {
        QTest::addColumn<QList<bool>>("temas");
        QTest::newRow("claro") << QList<bool>{false};
        QTest::newRow("oscuro") << QList<bool>{true};
        // The theme changed with the page on screen: its style sheet and fonts are set again.
        QTest::newRow("claro, luego oscuro") << QList<bool>{false, true};
        QTest::newRow("claro, oscuro y otra vez claro") << QList<bool>{false, true, false};
    }
    // The shortcut strip stays inside the window and, at a laptop's width, shows every tile; every
    // label shows whole words, inside its tile, also after the theme changes under it.
    void atajos()
    {
        QFETCH(QList<bool>, temas);
        const TemaPrueba tema(temas.first());
        QVERIFY(abrirPestana(QStringLiteral("Hoy")));
        QWidget* tira = nullptr;
        QTRY_VERIFY((tira = armazon->findChild<QWidget*>(QStringLiteral("atajos"))) && tira->isVisible());
        // Scrolled down to it, as a person would.
        auto* pagina = armazon->findChild<QScrollArea*>(QStringLiteral("lista-hoy"));
        QVERIFY(pagina && pagina->isAncestorOf(tira));
        pagina->ensureWidgetVisible(tira, 0, 0);
        const QList<QWidget*> tiles = tira->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^atajo-")));
        QVERIFY(tiles.size() >= 8);
        QTRY_COMPARE(etiquetasCortadas(tiles), QString());
        for (qsizetype i = 1; i < temas.size(); ++i) {
            aplicarTema(*qApp, temaKorvela(temas.at(i)));
            QTRY_COMPARE(esOscuro(tira), temas.at(i));
            QTRY_COMPARE(etiquetasCortadas(tiles), QString());
        }
        const QRect ventana = tira->window()->rect();
        const QRect enPantalla = enLaVentana(tira);
        QVERIFY2(ventana.contains(enPantalla), qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                                                               .arg(enPantalla.x()).arg(enPantalla.y()).arg(enPantalla.width())
                                                               .arg(enPantalla.height()).arg(ventana.width()).arg(ventana.height())));
        // The tiles keep their height and share one width, at least their side, as wide as their longest word asks.
        QWidget* ultimo = nullptr;
        for (QWidget* tile : tiles) {
            if (!ultimo || tile->x() > ultimo->x())
                ultimo = tile;
            QCOMPARE(tile->height(), 92);
            QVERIFY(tile->width() >= 92);
            QCOMPARE(tile->width(), tiles.first()->width());
        }
        // A laptop's width holds the whole strip: no tile runs past it.
        const QRect vista = enLaVentana(tira);
        for (QWidget* tile : tiles)
            QVERIFY2(vista.contains(enLaVentana(tile)),
                     qPrintable(QStringLiteral("%1 at %2 past %3").arg(tile->objectName()).arg(enLaVentana(tile).right()).arg(vista.right())));
        QVERIFY(ventana.contains(enLaVentana(ultimo)));
    }
};

QTEST_MAIN(PruebaEquipoEnPantalla)
#include "prueba_equipo_en_pantalla.moc"
