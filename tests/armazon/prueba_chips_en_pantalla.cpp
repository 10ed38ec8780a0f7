// The chips (checkable buttons) of every tab of both demonstration shells on a laptop screen (1366×768, the app's theme),
// each shown chosen: it paints its whole text in the font it was measured in, inside the size it asked for.
#include <QtTest>

#include <QPainter>
#include <QAbstractButton>
#include <QSignalBlocker>

#include "api.h"
#include "demo_prueba.h"
#include "paginas.h"
#include "pantalla_prueba.h"
#include "pantallas/armazon/armazon.h"
#include "soporte.h"
#include "tema_prueba.h"
#include "textos_pintados.h"
#include "widgets/marco.h"
#include "widgets/navegador.h"
#include "widgets/pagina.h"

class PruebaChipsEnPantalla : public QObject {
    Q_OBJECT

    int vistos = 0;

    // Every checkable button with a text shown under `raiz`, shown chosen, paints its whole text no
    // wider than measured, inside the size it asked for.
    void revisar(QWidget* raiz, const QString& donde)
    {
        for (QAbstractButton* chip : raiz->findChildren<QAbstractButton*>()) {
            if (!chip->isVisible() || !chip->isCheckable() || chip->text().isEmpty())
                continue;
            ++vistos;
            const QString cual = donde + QStringLiteral(": ") + describir(chip);
            // Shown chosen, whichever it is: the page is not told.
            const QSignalBlocker callado(chip);
            chip->setChecked(true);
            QVERIFY2(chip->width() >= chip->sizeHint().width(),
                     qPrintable(cual + QStringLiteral(" %1 < %2").arg(chip->width()).arg(chip->sizeHint().width())));
            const auto [texto, ancho] = textoPintado(chip);
            QCOMPARE(texto, chip->text());
            const qreal medido = QFontMetricsF(chip->font()).horizontalAdvance(chip->text());
            QVERIFY2(ancho <= medido + 0.5, qPrintable(cual + QStringLiteral(" %1 > %2").arg(ancho).arg(medido)));
        }
    }

private Q_SLOTS:
    void elegidosEnteros_data()
    {
        QTest::addColumn<QString>("conjunto");
        QTest::addColumn<bool>("oscuro");
        QTest::addColumn<QStringList>("paginas"); // opened over the shell after its tabs
        for (const bool oscuro : {false, true}) {
            const char* modo = oscuro ? "oscuro" : "claro";
            QTest::addRow("cliente, %s", modo) << QStringLiteral("cliente") << oscuro
                                               << QStringList{QStringLiteral("PublicacionesPagina")};
            QTest::addRow("jefe, %s", modo) << QStringLiteral("jefe") << oscuro << QStringList{QStringLiteral("LeadsPagina")};
        }
    }
    void elegidosEnteros()
    {
        QFETCH(QString, conjunto);
        QFETCH(bool, oscuro);
        QFETCH(QStringList, paginas);
        const TemaPrueba tema(oscuro);
        DemoPrueba demostracion;
        QVERIFY(demostracion.empezar(conjunto));
        demostracion.marco()->resize(1366, 768);
        Api* api = demostracion.api();
        const Json usuario = api->usuario.value_or(Json::object());
        auto* armazon = qobject_cast<Armazon*>(crearPagina(QStringLiteral("Armazon"), api, usuario));
        QVERIFY(armazon);
        demostracion.marco()->navegador()->meter(armazon);
        vistos = 0;
        for (int pestana = 0; pestana < armazon->etiquetas().size(); ++pestana) {
            armazon->elegir(pestana);
            QVERIFY(demostracion.quieta());
            for (int i = 0; i < 4; ++i)
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            revisar(armazon, armazon->etiquetas().at(pestana));
            if (QTest::currentTestFailed())
                return;
        }
        for (const QString& nombre : paginas) {
            Pagina* pagina = crearPagina(nombre, api, usuario);
            demostracion.marco()->navegador()->meter(pagina);
            QVERIFY(demostracion.quieta());
            for (int i = 0; i < 4; ++i)
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const int antes = vistos;
            revisar(pagina, nombre);
            if (QTest::currentTestFailed())
                return;
            QVERIFY2(vistos > antes, qPrintable(nombre));
        }
        QVERIFY(vistos > 0);
        QVERIFY(demostracion.soltar());
    }
};

QTEST_MAIN(PruebaChipsEnPantalla)
#include "prueba_chips_en_pantalla.moc"
