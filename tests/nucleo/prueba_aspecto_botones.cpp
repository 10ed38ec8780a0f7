// The walk's checks of how buttons look, on small fixtures in the light and the dark theme: each
// catches what it is there for and lets pass what looks right.
#include <QtTest>

#include <QFrame>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "aspecto_botones.h"
#include "iconos.h"
#include "tema.h"
#include "tema_prueba.h"
#include "widgets/pagina.h"

namespace {

// A card on the page's background holding the button of `caso`.
QAbstractButton* botonDeCaso(const QString& caso, QWidget* tarjeta)
{
    if (caso == QLatin1String("relleno-icono-primario"))
        return new QPushButton(icono(QStringLiteral("add"), QPalette::Highlight), QStringLiteral("Añadir"), tarjeta);
    if (caso == QLatin1String("relleno-icono-sobre-primario"))
        return new QPushButton(icono(QStringLiteral("add"), rolIconoBoton(nullptr)), QStringLiteral("Añadir"), tarjeta);
    if (caso == QLatin1String("icono-push")) {
        auto* b = new QPushButton(icono(QStringLiteral("remove"), rolIconoBoton("icono")), QString(), tarjeta);
        ponerClase(b, "icono");
        return b;
    }
    if (caso == QLatin1String("icono-tool") || caso == QLatin1String("icono-tapado")) {
        auto* b = new QToolButton(tarjeta);
        b->setIcon(icono(QStringLiteral("close"), QPalette::ButtonText));
        b->setAutoRaise(true);
        ponerClase(b, "icono");
        return b;
    }
    if (caso == QLatin1String("desactivado")) {
        auto* b = new QPushButton(icono(QStringLiteral("send"), rolIconoBoton(nullptr)), QStringLiteral("Enviar"), tarjeta);
        b->setEnabled(false);
        return b;
    }
    auto* b = new QPushButton(iconoAlElegir(QStringLiteral("check"), Qt::white), QStringLiteral("Rojo"), tarjeta);
    b->setCheckable(true);
    ponerClase(b, "chip");
    return b;
}

} // namespace

class PruebaAspectoBotones : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void contraste_data()
    {
        QTest::addColumn<bool>("oscuro");
        QTest::addColumn<QString>("caso");
        // 1 stands out, -1 does not, 0 draws nothing to measure.
        QTest::addColumn<int>("esperado");
        for (bool oscuro : {false, true}) {
            const auto fila = [oscuro](const char* caso, int esperado) {
                QTest::addRow("%s %s", oscuro ? "oscuro" : "claro", caso) << oscuro << QString::fromLatin1(caso) << esperado;
            };
            // The icon in the colour of its own fill vanishes.
            fila("relleno-icono-primario", -1);
            fila("relleno-icono-sobre-primario", 1);
            // An icon-only push button, as the area helpers build one, and a tool button on a card.
            fila("icono-push", 1);
            fila("icono-tool", 1);
            // A sibling lies over the button: what is behind the button is its fill, not the sibling.
            fila("icono-tapado", 1);
            // A disabled button's icon is as faint as its text, no fainter.
            fila("desactivado", 1);
            // The mark of a chip drawn only once chosen: nothing to measure while unchosen.
            fila("solo-al-elegir", 0);
        }
    }
    void contraste()
    {
        QFETCH(bool, oscuro);
        QFETCH(QString, caso);
        QFETCH(int, esperado);
        TemaPrueba tema(oscuro);
        QWidget ventana;
        ventana.resize(320, 160);
        auto* capas = new QVBoxLayout(&ventana);
        auto* tarjeta = new QFrame;
        ponerClase(tarjeta, "tarjeta");
        auto* dentro = new QVBoxLayout(tarjeta);
        QAbstractButton* b = botonDeCaso(caso, tarjeta);
        dentro->addWidget(b);
        capas->addWidget(tarjeta);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        if (caso == QLatin1String("icono-tapado")) {
            auto* tapa = new QFrame(tarjeta);
            tapa->setStyleSheet(QStringLiteral("background: %1;").arg(temaActual().primario.name()));
            tapa->setGeometry(b->geometry());
            tapa->show();
            tapa->raise();
        }
        const std::optional<double> ratio = pruebas::contrasteIcono(b);
        int vistos = 0;
        const QStringList sin = pruebas::iconosSinContraste(&ventana, &vistos);
        if (esperado == 0) {
            QVERIFY(!ratio);
            QCOMPARE(vistos, 0);
            return;
        }
        QVERIFY(ratio);
        QCOMPARE(vistos, 1);
        QVERIFY2((*ratio >= (b->isEnabled() ? 3.0 : 1.5)) == (esperado > 0), qPrintable(QString::number(*ratio)));
        QCOMPARE(sin.size(), esperado > 0 ? 0 : 1);
    }

    void flechaDeMenu_data()
    {
        QTest::addColumn<bool>("oscuro");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("vistos");
        QTest::addColumn<int>("conFlecha");
        for (bool oscuro : {false, true}) {
            const auto fila = [oscuro](const char* caso, int vistos, int conFlecha) {
                QTest::addRow("%s %s", oscuro ? "oscuro" : "claro", caso) << oscuro << QString::fromLatin1(caso) << vistos << conFlecha;
            };
            // A ⋮ button given its menu the plain way draws Qt's arrow beside its own dots.
            fila("menu-a-secas", 1, 1);
            fila("menu-en-icono", 1, 0);
            // A button with a text keeps its arrow: nothing else says that it opens a menu.
            fila("texto-con-menu", 0, 0);
        }
    }
    void flechaDeMenu()
    {
        QFETCH(bool, oscuro);
        QFETCH(QString, caso);
        QFETCH(int, vistos);
        QFETCH(int, conFlecha);
        TemaPrueba tema(oscuro);
        QWidget ventana;
        auto* capas = new QVBoxLayout(&ventana);
        auto* b = new QToolButton;
        auto* menu = new QMenu(b);
        menu->addAction(QStringLiteral("Quitar"));
        if (caso == QLatin1String("texto-con-menu")) {
            b->setText(QStringLiteral("Ordenar"));
            b->setPopupMode(QToolButton::InstantPopup);
            b->setMenu(menu);
        } else {
            b->setIcon(icono(QStringLiteral("more_vert"), QPalette::ButtonText));
            ponerClase(b, "icono");
            if (caso == QLatin1String("menu-en-icono")) {
                ponerMenuEnIcono(b, menu);
            } else {
                b->setPopupMode(QToolButton::InstantPopup);
                b->setMenu(menu);
            }
        }
        capas->addWidget(b);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        int contados = 0;
        QCOMPARE(pruebas::menusConFlecha(&ventana, &contados).size(), conFlecha);
        QCOMPARE(contados, vistos);
        QCOMPARE(b->menu(), menu);
    }

    void accionesRepetidas_data()
    {
        QTest::addColumn<QStringList>("acciones"); // icon and tooltip, in turn
        QTest::addColumn<int>("repetidas");
        QTest::addRow("distintas") << QStringList{"refresh", "Actualizar", "search", "Buscar"} << 0;
        QTest::addRow("mismo icono") << QStringList{"refresh", "Actualizar", "refresh", "Recargar"} << 1;
        QTest::addRow("misma pista") << QStringList{"refresh", "Actualizar", "sync", "Actualizar"} << 1;
        QTest::addRow("iguales") << QStringList{"refresh", "Actualizar", "refresh", "Actualizar"} << 2;
    }
    void accionesRepetidas()
    {
        QFETCH(QStringList, acciones);
        QFETCH(int, repetidas);
        TemaPrueba tema;
        Pagina pagina(QStringLiteral("Datos"));
        for (qsizetype i = 0; i + 1 < acciones.size(); i += 2)
            pagina.ponerAccion(acciones[i], acciones[i + 1], {});
        pagina.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pagina));
        QCOMPARE(pruebas::barrasConAccionesRepetidas(&pagina).size(), repetidas);
    }
};

QTEST_MAIN(PruebaAspectoBotones)
#include "prueba_aspecto_botones.moc"
