// The client's "Pedir" button on a laptop screen (1366×768, the app's theme): it floats over the
// first three tabs, and each of their lists scrolls its last row clear of it.
#include <QtTest>

#include <QPushButton>
#include <QScrollBar>

#include "api.h"
#include "demo_prueba.h"
#include "paginas.h"
#include "pantallas/armazon/armazon.h"
#include "soporte.h"
#include "tema_prueba.h"
#include "widgets/comunes.h"
#include "widgets/marco.h"
#include "widgets/navegador.h"

namespace {

// Maps the widget's corner to window coordinates, so that a row inside a scrolled list and a
// button with another parent can be compared directly.
QRect enSuVentana(const QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

// The last row a list shows: its lowest shown widget among the column's own.
QWidget* ultimaFila(Lista* lista)
{
    QWidget* ultima = nullptr;
    // Layout items without a widget (spacers, nested layouts) and hidden widgets are passed over.
    // The rest are compared by bottom edge, not by their order in the layout. The result is null
    // when nothing is shown, so the caller has to check it.
    for (int i = 0; i < lista->columna()->count(); ++i)
        if (QWidget* w = lista->columna()->itemAt(i)->widget(); w && w->isVisible())
            if (!ultima || w->geometry().bottom() > ultima->geometry().bottom())
                ultima = w;
    return ultima;
}

} // namespace

class PruebaPedirEnPantalla : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void nadaQuedaDebajo_data()
    {
        QTest::addColumn<bool>("oscuro");
        QTest::addColumn<QString>("pestana");
        for (const char* pestana : {"Inicio", "Mi negocio", "Contactos"}) {
            QTest::addRow("claro, %s", pestana) << false << QString::fromUtf8(pestana);
            QTest::addRow("oscuro, %s", pestana) << true << QString::fromUtf8(pestana);
        }
    }
    void nadaQuedaDebajo()
    {
        QFETCH(bool, oscuro);
        QFETCH(QString, pestana);
        // Declared before the demonstration, so it is destroyed after it and the theme object
        // outlives the window.
        const TemaPrueba tema(oscuro);
        DemoPrueba demostracion;
        QVERIFY(demostracion.empezar(QStringLiteral("cliente")));
        demostracion.marco()->resize(1366, 768);
        Api* api = demostracion.api();
        auto* armazon = qobject_cast<Armazon*>(crearPagina(QStringLiteral("Armazon"), api, api->usuario.value_or(Json::object())));
        QVERIFY(armazon);
        demostracion.marco()->navegador()->meter(armazon);
        // A label the shell does not have gives -1, which must be caught before it reaches
        // elegir().
        const int indice = static_cast<int>(armazon->etiquetas().indexOf(pestana));
        QVERIFY(indice >= 0);
        armazon->elegir(indice);
        QVERIFY(demostracion.quieta());
        // A null receiver delivers the pending layout requests of every object. Laying out one
        // widget can ask for another pass in its parents, hence the repeats before any geometry is
        // read.
        for (int i = 0; i < 4; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

        auto* pedir = armazon->findChild<QPushButton*>(QStringLiteral("pedir"));
        QVERIFY(pedir && pedir->isVisible());
        const QRect boton = enSuVentana(pedir);
        // A button partly outside the window could miss the row just by being out of place, and
        // the last check would then prove nothing.
        QVERIFY(pedir->window()->rect().contains(boton));
        // The tab's main list: the tallest one shown.
        Lista* lista = nullptr;
        for (Lista* l : armazon->findChildren<Lista*>())
            if (l->isVisible() && (!lista || l->height() > lista->height()))
                lista = l;
        QVERIFY(lista);
        QScrollBar* barra = lista->verticalScrollBar();
        // At the end of its travel the list has raised its last row as far as it can, so an
        // overlap here is one no scrolling can clear.
        barra->setValue(barra->maximum());
        QWidget* fila = ultimaFila(lista);
        QVERIFY(fila);
        const QRect ultima = enSuVentana(fila);
        // QRect::bottom() is the last row of pixels inside: a row down to 689 passes against a
        // button that starts at y 690, and one down to 690 fails if they also share a column.
        QVERIFY2(!ultima.intersects(boton), qPrintable(QStringLiteral("%1 (down to %2) against the button at %3,%4")
                                                          .arg(describir(fila)).arg(ultima.bottom()).arg(boton.x()).arg(boton.y())));
    }
};

QTEST_MAIN(PruebaPedirEnPantalla)
#include "prueba_pedir_en_pantalla.moc"
