// A wrapping button as a screen reader sees it: made checkable at any time (before it is styled, after,
// or once shown), it reads as a check box with its state, and its press and toggle actions click it
// as the mouse does; left uncheckable, it is a button whose press clicks it.
#include <QtTest>

#include <QAccessible>
#include <QVBoxLayout>

#include "widgets/boton_lineas.h"

namespace {

enum class Cuando { AlHacerse, TrasPulirse, YaMostrado, Nunca };

} // namespace

Q_DECLARE_METATYPE(Cuando)

class PruebaLectorBotonLineas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void accionesDelLector_data()
    {
        QTest::addColumn<Cuando>("cuando");
        QTest::newRow("marcable al hacerse") << Cuando::AlHacerse;
        QTest::newRow("marcable tras pulirse") << Cuando::TrasPulirse;
        QTest::newRow("marcable ya mostrado") << Cuando::YaMostrado;
        QTest::newRow("no marcable") << Cuando::Nunca;
    }
    void accionesDelLector()
    {
        QFETCH(Cuando, cuando);
        QWidget ventana;
        auto* capa = new QVBoxLayout(&ventana);
        auto* b = new BotonEnLineas(QStringLiteral("Por sector"));
        if (cuando == Cuando::AlHacerse)
            b->setCheckable(true);
        capa->addWidget(b);
        b->ensurePolished();
        (void)b->sizeHint();
        if (cuando == Cuando::TrasPulirse)
            b->setCheckable(true);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        QAccessibleInterface* lector = QAccessible::queryAccessibleInterface(b);
        QVERIFY(lector);
        if (cuando == Cuando::YaMostrado)
            b->setCheckable(true);
        const bool marcable = cuando != Cuando::Nunca;
        lector = QAccessible::queryAccessibleInterface(b);
        QCOMPARE(lector->text(QAccessible::Name), QStringLiteral("Por sector"));
        QCOMPARE(lector->role(), marcable ? QAccessible::CheckBox : QAccessible::Button);
        QCOMPARE(bool(lector->state().checkable), marcable);
        QVERIFY(!lector->state().checked);
        QAccessibleActionInterface* acciones = lector->actionInterface();
        QVERIFY(acciones);
        QVERIFY(acciones->actionNames().contains(QAccessibleActionInterface::pressAction()));
        QCOMPARE(acciones->actionNames().contains(QAccessibleActionInterface::toggleAction()), marcable);

        QSignalSpy clics(b, &QAbstractButton::clicked);
        acciones->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clics.count(), 1);
        QCOMPARE(b->isChecked(), marcable);
        QCOMPARE(bool(lector->state().checked), marcable);
        if (!marcable)
            return;
        acciones->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(clics.count(), 2);
        QVERIFY(!b->isChecked());
        QVERIFY(!lector->state().checked);
    }
};

QTEST_MAIN(PruebaLectorBotonLineas)
#include "prueba_lector_boton_lineas.moc"
