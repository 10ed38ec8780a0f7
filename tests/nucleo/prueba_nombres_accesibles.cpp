// Every keyboard stop of every registered page has a name that assistive technology reads: its visible
// title, or for an icon-only button the text of its tooltip. Each page opens on the demonstration's
// data sets, so what is checked is what a person meets once the page has loaded.
#include <QtTest>

#include <QAccessible>

#include "api.h"
#include "demo/demo.h"
#include "entorno.h"
#include "paginas.h"
#include "paseo.h"
#include "soporte.h"
#include "widgets/cargador.h"
#include "widgets/marco.h"

namespace {

// "QToolButton#borrar in ColaPagina > Lista": enough to find the control in the code.
QString describirControl(const QWidget* w)
{
    QStringList camino;
    for (const QWidget* p = w->parentWidget(); p && camino.size() < 3; p = p->parentWidget())
        if (!p->objectName().isEmpty())
            camino << p->objectName();
    return QStringLiteral("%1#%2 en %3").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
                                              camino.join(QStringLiteral(" < ")));
}

// The controls that Tab stops at and that have no accessible name.
QStringList controlesSinNombre(const QWidget* raiz)
{
    QStringList sin;
    for (QWidget* w : raiz->findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy())
            continue;
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
        if (!i || i->text(QAccessible::Name).trimmed().isEmpty())
            sin << describirControl(w);
    }
    return sin;
}

} // namespace

class PruebaNombresAccesibles : public QObject {
    Q_OBJECT
    std::unique_ptr<CarpetaPrueba> carpeta;

private Q_SLOTS:
    void initTestCase()
    {
        carpeta = std::make_unique<CarpetaPrueba>();
        QVERIFY(paginasRegistradas().contains(QStringLiteral("Armazon")));
    }
    void cleanupTestCase() { carpeta.reset(); }

    void cadaControlTieneNombre_data()
    {
        QTest::addColumn<QString>("conjunto");
        QTest::addColumn<QString>("pagina");
        QTest::addColumn<int>("ancho");
        for (const char* conjunto : {"cliente", "jefe"}) {
            for (const QString& pagina : paginasRegistradas())
                if (pruebas::enPorcion())
                    QTest::addRow("%s %s", conjunto, qPrintable(pagina)) << QString::fromLatin1(conjunto) << pagina << 1000;
            // The shell's bottom bar.
            if (pruebas::enPorcion())
                QTest::addRow("%s Armazon estrecho", conjunto) << QString::fromLatin1(conjunto) << QStringLiteral("Armazon") << 600;
        }
    }
    void cadaControlTieneNombre()
    {
        QFETCH(QString, conjunto);
        QFETCH(QString, pagina);
        QFETCH(int, ancho);
        auto hecha = terminar(apiDemo(conjunto, carpeta->dispositivo()));
        QVERIFY_BIEN(hecha);
        pruebas::ApiPaseo api(*hecha.valor);
        {
            Marco marco;
            QVERIFY(pruebas::abrirEnMarco(marco, api.get(), pagina, QSize(ancho, 800)));
            QCoreApplication::processEvents();
            const QStringList sin = controlesSinNombre(&marco);
            QVERIFY2(sin.isEmpty(), qPrintable(sin.join(QStringLiteral("; "))));
        }
    }
};

KORVELA_PORCIONES(10);
QTEST_MAIN(PruebaNombresAccesibles)
#include "prueba_nombres_accesibles.moc"
