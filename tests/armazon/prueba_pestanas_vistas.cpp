// The shell's tabs as they are drawn: only the selected one stands out, whichever way it was chosen.
#include <QtTest>

#include <QToolButton>

#include "api.h"
#include "entorno.h"
#include "entorno_api.h"
#include "paginas_falsas.h"
#include "pantallas/armazon/armazon.h"
#include "soporte.h"
#include "tema.h"
#include "widgets/marco.h"

namespace {

// The colour inside a tab, left of its icon and label.
QColor fondoDePestana(QToolButton* b)
{
    // The grabbed image is in device pixels while the button's width is logical. A button 80 wide
    // grabbed at scale 2 gives an image 160 wide, so the sample 8 in from the left is read at x =
    // 16. The height already comes from the image and needs no scaling.
    const QImage imagen = b->grab().toImage();
    const qreal escala = qreal(imagen.width()) / b->width();
    return imagen.pixelColor(int(8 * escala), imagen.height() / 2);
}

} // namespace

class PruebaPestanasVistas : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoApi> e;
    // Holds a plain pointer to the Api owned by `e`, so it is declared after `e` and goes before
    // it.
    std::unique_ptr<Marco> marco;
    std::unique_ptr<PaginasFalsas> falsas;

private Q_SLOTS:
    void init()
    {
        e = std::make_unique<EntornoApi>(QStringLiteral("tok"));
        // Both replies are scripted before the shell exists, with empty lists and no unread
        // notices.
        e->servidor.responderApi("GET", "/avisos", Guion::json({{"avisos", Json::array()}, {"sin_leer", 0}}));
        e->servidor.responderApi("GET", "/inicio", Guion::json({{"servicios", Json::array()}, {"peticiones", Json::array()}, {"abiertas", Json::array()}}));
        marco = std::make_unique<Marco>();
        marco->entorno()->poner(e->api.get(), nullptr);
        falsas = std::make_unique<PaginasFalsas>(kPaginasDeOtros);
    }
    void cleanup()
    {
        // The window and its pages go first because they were given the Api that `e` owns; `e` is
        // released only after the event loop has had a turn.
        marco.reset();
        (void)darVueltas(1);
        e.reset();
        // The style sheet belongs to the application, not to the window, so it would otherwise
        // stay for the next row.
        qApp->setStyleSheet(QString());
    }

    void soloLaElegidaDestaca_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<bool>("oscuro");
        QTest::addColumn<QString>("como");
        // Width chooses the bar under test: 1000 is past the 840 limit used below and gives the
        // rail, 600 gives the bottom bar. The keyboard is tried on the rail only.
        for (const bool oscuro : {false, true}) {
            const char* modo = oscuro ? "oscuro" : "claro";
            QTest::addRow("rail, %s, ratón", modo) << 1000 << oscuro << "ratón";
            QTest::addRow("rail, %s, teclado", modo) << 1000 << oscuro << "teclado";
            QTest::addRow("barra, %s, ratón", modo) << 600 << oscuro << "ratón";
        }
    }
    void soloLaElegidaDestaca()
    {
        QFETCH(int, ancho);
        QFETCH(bool, oscuro);
        QFETCH(QString, como);
        aplicarTema(*qApp, temaKorvela(oscuro));
        const Json dueno = {{"id", 1}, {"rol", "cliente"}, {"nombre", "Ana Pérez"}};
        marco->resize(ancho, 700);
        auto* a = static_cast<Armazon*>(crearPagina(QStringLiteral("Armazon"), e->api.get(), dueno));
        marco->empezar(a);
        marco->show();
        QVERIFY(QTest::qWaitForWindowExposed(marco.get()));
        marco->activateWindow();
        const QString barra = ancho >= 840 ? QStringLiteral("rail") : QStringLiteral("barra-inferior");
        // Searches inside the bar in use, so a button of the same name elsewhere in the shell is
        // not picked by mistake.
        const auto pestana = [&](const char* etiqueta) {
            return a->findChild<QWidget*>(barra)->findChild<QToolButton*>(QStringLiteral("pestana-") + QString::fromUtf8(etiqueta));
        };
        QToolButton* inicio = pestana("Inicio");
        QToolButton* contactos = pestana("Contactos");
        QToolButton* otra = pestana("Contratar");
        QVERIFY(inicio && contactos && otra && inicio->isVisible());
        // The resting colour comes from a tab that is neither selected at the start nor tapped
        // later, which makes it the reference in both themes without naming a colour.
        const QColor reposo = fondoDePestana(otra);

        if (como == QLatin1String("teclado")) {
            // The focus stays on the tab after the key press, so this path also covers a selected
            // tab that has keyboard focus.
            contactos->setFocus(Qt::TabFocusReason);
            QTest::keyClick(contactos, Qt::Key_Space);
        } else {
            QTest::mouseClick(contactos, Qt::LeftButton);
        }
        QTRY_VERIFY(contactos->isChecked());
        QVERIFY(!inicio->isChecked());
        // Retried, since the old tab may be repainted a little after the checked state changes.
        // The new tab is read once this has settled.
        QTRY_COMPARE(fondoDePestana(inicio), reposo);
        QVERIFY(fondoDePestana(contactos) != reposo);
    }
};

QTEST_MAIN(PruebaPestanasVistas)
#include "prueba_pestanas_vistas.moc"
