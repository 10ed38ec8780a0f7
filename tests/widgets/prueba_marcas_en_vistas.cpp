// A check box drawn in a list's row (a search result to choose) shows its box, not only its tick:
// unchecked, its border stands out from the row at least 3:1, in light and in dark.
#include <QtTest>

#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>

#include "pixeles.h"
#include "tema.h"
#include "tema_prueba.h"

namespace {

// The pixels of `caja` that stand out from `fondo` at least 3:1.
int pixelesQueResaltan(const QImage& imagen, const QRect& caja, QRgb fondo)
{
    int n = 0;
    const QRect r = caja.intersected(imagen.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (pruebas::contrasteRgb(imagen.pixel(x, y) | 0xFF000000u, fondo) >= 3.0)
                ++n;
    return n;
}

} // namespace

class PruebaMarcasEnVistas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cajaSinMarcarSeVe_data()
    {
        QTest::addColumn<bool>("oscuro");
        QTest::addColumn<bool>("pintadaAMano");
        QTest::newRow("claro, fila de la vista") << false << false;
        QTest::newRow("oscuro, fila de la vista") << true << false;
        // As a delegate of its own draws it, in a box it chose (the code search's file rows).
        QTest::newRow("claro, pintada por su delegado") << false << true;
        QTest::newRow("oscuro, pintada por su delegado") << true << true;
    }
    void cajaSinMarcarSeVe()
    {
        QFETCH(bool, oscuro);
        QFETCH(bool, pintadaAMano);
        const TemaPrueba tema(oscuro);
        QStandardItemModel modelo;
        auto* fila = new QStandardItem(QStringLiteral("app/Http/Controllers/ReservaController.php"));
        fila->setCheckable(true);
        fila->setCheckState(Qt::Unchecked);
        modelo.appendRow(fila);
        QListView vista;
        vista.setModel(&modelo);
        vista.resize(420, 120);
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));

        QStyleOptionViewItem opcion;
        opcion.initFrom(vista.viewport());
        opcion.rect = vista.visualRect(modelo.index(0, 0));
        opcion.features |= QStyleOptionViewItem::HasCheckIndicator;
        opcion.checkState = Qt::Unchecked;
        opcion.state |= QStyle::State_Off;
        QRect caja;
        QImage imagen;
        if (pintadaAMano) {
            imagen = QImage(64, 64, QImage::Format_ARGB32_Premultiplied);
            imagen.fill(vista.palette().color(QPalette::Base));
            caja = QRect(20, 20, 22, 22);
            opcion.rect = caja;
            QPainter p(&imagen);
            vista.style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &opcion, &p, &vista);
        } else {
            imagen = vista.viewport()->grab().toImage();
            imagen = imagen.scaled(vista.viewport()->size());
            caja = vista.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opcion, &vista);
        }
        QVERIFY(!caja.isEmpty());
        QColor fondo;
        pruebas::contrasteEnCaja(imagen, caja.adjusted(-4, -4, 4, 4), &fondo);
        // A box's outline, not a stray pixel: most of its four sides stand out.
        const int resaltan = pixelesQueResaltan(imagen, caja, fondo.rgb());
        const int lado = std::min(caja.width(), caja.height());
        QVERIFY2(resaltan >= 3 * lado,
                 qPrintable(QStringLiteral("%1 pixels of a %2 px box stand out from %3").arg(resaltan).arg(lado).arg(fondo.name())));
    }
};

QTEST_MAIN(PruebaMarcasEnVistas)
#include "prueba_marcas_en_vistas.moc"
