// Choosing the hour of a booking entered by hand, by mouse, by keyboard and by screen reader.
#include <QtTest>

#include <QAccessible>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "pantalla_reservas.h"
#include "reloj.h"
#include "teclear.h"
#include "widgets/selectores.h"

// Opens the booking sheet against a scripted server and checks that a mouse click, the space bar
// and two screen reader actions can each pick the 12:30 chip, enable the button and put that hour
// in the POST body. The data rows give the way of choosing; a single test body branches on it and
// shares the checks before and after. The clock is pinned before the page opens, because the
// scripted answer for free hours is registered for that same day, 2026-03-28.
class PruebaApuntarHora : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;

private Q_SLOTS:
    void init()
    {
        ponerReloj([] { return QDateTime(QDate(2026, 3, 28), QTime(10, 0)); });
        p = std::make_unique<PantallaPrueba>();
    }
    void cleanup()
    {
        terminarPantalla(p);
        // Replaces the pinned lambda with an empty function once the page has been ended, so the
        // fixed hour does not reach past this test.
        ponerReloj({});
    }

    void cadaManeraEligeLaHora_data()
    {
        QTest::addColumn<QString>("como");
        QTest::newRow("ratón") << "ratón";
        QTest::newRow("teclado") << "teclado";
        QTest::newRow("lector, marcar") << "marcar";
        QTest::newRow("lector, pulsar") << "pulsar";
    }
    // Any way of choosing the hour enables "Apuntar", and the booking carries that hour.
    void cadaManeraEligeLaHora()
    {
        QFETCH(QString, como);
        const Json reservas = {{"datos", {{"servicios", Json::array({{{"id", "s1"}, {"nombre", "Corte"}, {"minutos", 30}}})}}},
                               {"reservas", Json::array()},
                               {"espera", Json::array()}};
        p->servidor().responderApi("GET", "/reservas", Guion::json(reservas));
        // Two hours are offered and the test picks the second, so a first hour chosen by default
        // could not pass for the user's choice.
        p->servidor().responderApi("GET", "/reservas/huecos?servicio=s1&dia=2026-03-28",
                                   Guion::json({{"horas", Json::array({"12:00", "12:30"})}}));
        p->abrir(QStringLiteral("ReservasPagina"));
        QPushButton* una = nullptr;
        // The assignment is part of the retried condition, so the button is looked up again on
        // each poll until the page has drawn it.
        QTRY_VERIFY((una = p->control<QPushButton>(QStringLiteral("apuntar-una"))));
        una->click();
        QTRY_VERIFY(p->dialogo(QStringLiteral("hoja-apuntar")));
        QDialog* h = p->dialogo(QStringLiteral("hoja-apuntar"));
        // The service's drop-down is labelled in sight.
        auto* rotulo = h->findChild<QLabel*>(QStringLiteral("etiqueta-servicio"));
        QVERIFY(rotulo && rotulo->isVisibleTo(h) && rotulo->buddy() == h->findChild<QComboBox*>(QStringLiteral("servicio")));
        QCOMPARE(rotulo->text(), QStringLiteral("Servicio"));
        auto* chips = h->findChild<FilaChips*>(QStringLiteral("horas"));
        QTRY_VERIFY(chips->chip(QStringLiteral("12:30")));
        QPushButton* chip = chips->chip(QStringLiteral("12:30"));
        auto* apuntar = h->findChild<QPushButton*>(QStringLiteral("apuntar-boton"));
        QVERIFY(!apuntar->isEnabled());

        if (como == QStringLiteral("ratón")) {
            QTest::mouseClick(chip, Qt::LeftButton);
        } else if (como == QLatin1String("teclado")) {
            chip->setFocus();
            QTest::keyClick(chip, Qt::Key_Space);
        } else {
            // Both screen reader rows come through here and differ only in the action they run,
            // toggle or press.
            QAccessibleInterface* lector = QAccessible::queryAccessibleInterface(chip);
            QVERIFY(lector && lector->actionInterface());
            QCOMPARE(lector->role(), QAccessible::RadioButton);
            const QString accion = como == QLatin1String("marcar") ? QAccessibleActionInterface::toggleAction()
                                                                   : QAccessibleActionInterface::pressAction();
            QVERIFY(lector->actionInterface()->actionNames().contains(accion));
            lector->actionInterface()->doAction(accion);
            // Read straight after the action with no retry, so the chip must be checked by the
            // time doAction returns.
            QVERIFY(lector->state().checked);
        }
        QTRY_VERIFY(apuntar->isEnabled());
        QVERIFY(chip->isChecked());
        QVERIFY(!chips->chip(QStringLiteral("12:00"))->isChecked());

        // The name capitalises each word as it is typed.
        pruebas::teclear(h->findChild<QLineEdit*>(QStringLiteral("nombre")), QStringLiteral("pau ruiz"));
        p->servidor().responderApi("POST", "/reservas/nueva", Guion::json({{"ok", true}}));
        apuntar->click();
        QTRY_VERIFY(!p->dialogo(QStringLiteral("hoja-apuntar")));
        // The body is compared as bytes, so the order of the keys and the empty telefono count as
        // well as the values.
        QCOMPARE(postsRecibidos(p->servidor()).last().cuerpo,
                 QByteArray(R"({"servicio":"s1","dia":"2026-03-28","hora":"12:30","nombre":"Pau Ruiz","telefono":""})"));
    }
};

QTEST_MAIN(PruebaApuntarHora)
#include "prueba_apuntar_hora.moc"
