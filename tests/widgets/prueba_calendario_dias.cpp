// The day pickers' calendar, read back as drawn: the days it does not take look unavailable and
// cannot be reached by a click or the keys, and its month and year read well over their band, in
// both themes; and it fits any window at any text size, every day whole and its month cut with "…".
#include <QtTest>

#include <QDialog>
#include <QHeaderView>
#include <QScopeGuard>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "corrutinas_prueba.h"
#include "tareas.h"
#include "esperar.h"
#include "revision_estrecha.h"
#include "tema.h"
#include "tema_prueba.h"
#include "widgets/calendario_dias.h"
#include "widgets/marco.h"
#include "widgets/pagina.h"
#include "widgets/rango_dias.h"
#include "widgets/selectores.h"

namespace {

// The cell of `dia` in the calendar's grid, on the month it shows: the grid runs day after day from
// the first cell, which belongs to the month before unless it is a 1st.
QModelIndex celdaDe(const CalendarioDias& cal, QDate dia)
{
    QAbstractItemModel* m = cal.rejilla()->model();
    QDate mes(cal.yearShown(), cal.monthShown(), 1);
    bool primera = true;
    for (int f = 0; f < m->rowCount(); ++f)
        for (int c = 0; c < m->columnCount(); ++c) {
            bool ok = false;
            const int n = m->index(f, c).data().toInt(&ok);
            if (!ok || n < 1 || n > 31)
                continue; // the row of weekday names
            if (primera && n != 1)
                mes = mes.addMonths(-1);
            else if (!primera && n == 1)
                mes = mes.addMonths(1);
            primera = false;
            if (mes.year() == dia.year() && mes.month() == dia.month() && n == dia.day())
                return m->index(f, c);
        }
    return {};
}

// The strongest contrast against the ground inside `zona` of `imagen`: the ground is the colour at
// `fondo`, the text the pixel furthest from it.
double contrasteDentro(const QImage& imagen, const QRect& zona, QPoint fondo)
{
    const QColor suelo = imagen.pixelColor(fondo);
    double mejor = 1;
    for (int y = zona.top(); y <= zona.bottom(); ++y)
        for (int x = zona.left(); x <= zona.right(); ++x)
            mejor = qMax(mejor, contrasteEntre(imagen.pixelColor(x, y), suelo));
    return mejor;
}

// What does not fit in `cal` as laid out: a cell of the grid narrower or lower than its text or past
// the grid's edge, a button of its band past the band or cut, the month cut without "…".
QStringList noCabeEn(const CalendarioDias& cal)
{
    QStringList mal;
    const QTableView* rejilla = cal.rejilla();
    const QRect vista = rejilla->viewport()->rect();
    const QFontMetrics fm = rejilla->fontMetrics();
    const QAbstractItemModel* m = rejilla->model();
    for (int f = 0; f < m->rowCount(); ++f)
        for (int c = 0; c < m->columnCount(); ++c) {
            const QModelIndex i = m->index(f, c);
            const QString texto = i.data().toString();
            const QRect r = rejilla->visualRect(i);
            if (!vista.contains(r) || r.width() < fm.horizontalAdvance(texto) + 2 || r.height() < fm.height())
                mal << QStringLiteral("celda «%1» de %2×%3 en una rejilla de %4×%5 (texto de %6 px)")
                           .arg(texto)
                           .arg(r.width())
                           .arg(r.height())
                           .arg(vista.width())
                           .arg(vista.height())
                           .arg(fm.horizontalAdvance(texto));
        }
    const auto* banda = cal.findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"));
    for (const QToolButton* b : banda->findChildren<QToolButton*>()) {
        if (!b->isVisible())
            continue;
        if (b->geometry().left() < 0 || b->geometry().right() > banda->width() || b->width() + 1 < b->sizeHint().width())
            mal << QStringLiteral("%1 «%2» en %3-%4 de %5 (pide %6)")
                       .arg(b->objectName(), b->text())
                       .arg(b->geometry().left())
                       .arg(b->geometry().right())
                       .arg(banda->width())
                       .arg(b->sizeHint().width());
    }
    const auto* mes = banda->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    const QString entero = cal.locale().standaloneMonthName(cal.monthShown());
    if (mes->text() != entero && !mes->text().endsWith(QStringLiteral("…")))
        mal << QStringLiteral("el mes «%1» cortado sin «…» (es «%2»)").arg(mes->text(), entero);
    return mal;
}

} // namespace

class PruebaCalendarioDias : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void temas_data()
    {
        QTest::addColumn<bool>("oscuro");
        QTest::newRow("claro") << false;
        QTest::newRow("oscuro") << true;
    }

    // Days before the first and after the last are muted; the days it takes read as text; a click on
    // one outside changes nothing and the keys stop at the first day.
    void diasFuera_data() { temas_data(); }
    void diasFuera()
    {
        QFETCH(bool, oscuro);
        TemaPrueba tema(oscuro);
        const QDate primero(2026, 3, 5), ultimo(2026, 3, 20);
        QWidget ventana;
        auto* capas = new QVBoxLayout(&ventana);
        auto* cal = new CalendarioDias(primero, ultimo);
        capas->addWidget(cal);
        cal->setSelectedDate(primero);
        ventana.resize(420, 360);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        QCOMPARE(cal->monthShown(), 3);
        QTableView* rejilla = cal->rejilla();
        QVERIFY(rejilla);
        const QImage dibujo = rejilla->viewport()->grab().toImage();
        struct Caso {
            QDate dia;
            bool ofrece;
        };
        // A Saturday among them: weekends read as well as the other days.
        for (const Caso& c : {Caso{QDate(2026, 3, 4), false}, Caso{QDate(2026, 3, 10), true}, Caso{QDate(2026, 3, 14), true},
                              Caso{QDate(2026, 3, 25), false}}) {
            const QModelIndex celda = celdaDe(*cal, c.dia);
            QVERIFY2(celda.isValid(), qPrintable(c.dia.toString(Qt::ISODate)));
            QCOMPARE(cal->ofrece(c.dia), c.ofrece);
            QCOMPARE(bool(celda.flags() & Qt::ItemIsEnabled), c.ofrece);
            const QRect r = rejilla->visualRect(celda).adjusted(1, 1, -1, -1);
            const double contraste = contrasteDentro(dibujo, r, r.topLeft());
            const QString dicho = QStringLiteral("%1: %2:1").arg(c.dia.toString(Qt::ISODate)).arg(contraste, 0, 'f', 2);
            if (c.ofrece)
                QVERIFY2(contraste >= 4.5, qPrintable(dicho));
            else
                QVERIFY2(contraste < 3.0, qPrintable(dicho));
        }
        // A click on a day outside neither chooses it nor moves the focus to it.
        const QModelIndex fuera = celdaDe(*cal, QDate(2026, 3, 4));
        QTest::mouseClick(rejilla->viewport(), Qt::LeftButton, {}, rejilla->visualRect(fuera).center());
        QCOMPARE(cal->selectedDate(), primero);
        QVERIFY(rejilla->currentIndex() != fuera);
        // The keys stop at the first day.
        rejilla->setFocus();
        QTest::keyClick(rejilla, Qt::Key_Left);
        QTest::keyClick(rejilla, Qt::Key_Up);
        QCOMPARE(cal->selectedDate(), primero);
        QVERIFY(rejilla->currentIndex() != fuera);
    }

    // The month and year over the days stand out from their band (4.5:1 for text).
    void cabecera_data() { temas_data(); }
    void cabecera()
    {
        QFETCH(bool, oscuro);
        TemaPrueba tema(oscuro);
        QWidget ventana;
        auto* capas = new QVBoxLayout(&ventana);
        auto* cal = new CalendarioDias(QDate(2026, 3, 5), QDate(2026, 9, 20));
        capas->addWidget(cal);
        // A month in the middle, so both arrows can be used.
        cal->setSelectedDate(QDate(2026, 6, 10));
        ventana.resize(420, 360);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        auto* banda = cal->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"));
        QVERIFY(banda);
        const QImage dibujo = banda->grab().toImage();
        for (const char* nombre : {"qt_calendar_monthbutton", "qt_calendar_yearbutton", "qt_calendar_prevmonth", "qt_calendar_nextmonth"}) {
            auto* b = banda->findChild<QToolButton*>(QString::fromLatin1(nombre));
            QVERIFY2(b && b->isVisible(), nombre);
            const QRect r = b->geometry();
            const double contraste = contrasteDentro(dibujo, r, QPoint(1, dibujo.height() / 2));
            QVERIFY2(contraste >= 4.5, qPrintable(QStringLiteral("%1: %2:1").arg(QString::fromLatin1(nombre)).arg(contraste, 0, 'f', 2)));
        }
    }

    // Both pickers in the narrowest window, at the largest text, on the month with the longest name:
    // the dialog keeps inside the window and every day and the band fit the calendar.
    void pickersEnVentanaEstrecha_data()
    {
        QTest::addColumn<bool>("rango");
        QTest::newRow("un día") << false;
        QTest::newRow("varios días") << true;
    }
    void pickersEnVentanaEstrecha()
    {
        QFETCH(bool, rango);
        aplicarTema(*qApp, temaKorvela(false), 1.45);
        const auto letra = qScopeGuard([] { aplicarTema(*qApp, temaKorvela(false), 1.0); });
        Marco marco;
        marco.resize(420, 760);
        auto* pagina = new Pagina(QStringLiteral("Prueba"));
        marco.empezar(pagina);
        marco.show();
        QVERIFY(QTest::qWaitForWindowExposed(&marco));
        const QDate primero(2026, 9, 1), ultimo(2026, 12, 31);
        if (rango)
            lanzar(elegirRango(pagina, primero, ultimo, RangoDias{QDate(2026, 9, 10), QDate(2026, 9, 12)}));
        else
            lanzar(elegirDia(pagina, QDate(2026, 9, 10), primero, ultimo));
        QDialog* d = nullptr;
        QTRY_VERIFY((d = marco.findChild<QDialog*>(rango ? QStringLiteral("selector-rango") : QStringLiteral("selector-dia"))) && d->isVisible());
        (void)darVueltas(2);
        auto* cal = d->findChild<CalendarioDias*>(QStringLiteral("calendario"));
        QVERIFY(cal);
        QCOMPARE(cal->monthShown(), 9);
        QStringList mal = pruebas::dialogoEstrecho(d) + noCabeEn(*cal);
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join(QLatin1Char('\n'))));
        // Another month takes its own name, cut again if it must be.
        cal->showNextMonth();
        (void)darVueltas(2);
        mal = noCabeEn(*cal);
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join(QLatin1Char('\n'))));
        d->reject();
    }

    // Narrower than any window the app lays out, with the largest text, its cells shrink and its
    // month is cut, and still every day reads whole; given room again, the month shows whole.
    void seEstrecha_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<bool>("mesEntero");
        QTest::newRow("muy estrecho") << 260 << false;
        QTest::newRow("ancho") << 600 << true;
    }
    void seEstrecha()
    {
        QFETCH(int, ancho);
        QFETCH(bool, mesEntero);
        aplicarTema(*qApp, temaKorvela(false), 1.45);
        const auto letra = qScopeGuard([] { aplicarTema(*qApp, temaKorvela(false), 1.0); });
        QWidget ventana;
        auto* capas = new QVBoxLayout(&ventana);
        capas->setContentsMargins(0, 0, 0, 0);
        auto* cal = new CalendarioDias(QDate(2026, 1, 1), QDate(2026, 12, 31));
        capas->addWidget(cal);
        cal->setSelectedDate(QDate(2026, 9, 10));
        QVERIFY2(cal->minimumSizeHint().width() <= ancho, qPrintable(QString::number(cal->minimumSizeHint().width())));
        ventana.resize(ancho, 480);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        QTRY_COMPARE(cal->width(), ancho);
        const QStringList mal = noCabeEn(*cal);
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join(QLatin1Char('\n'))));
        const auto* mes = cal->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
        QCOMPARE(mes->text() == cal->locale().standaloneMonthName(9), mesEntero);
        // Whole or cut, the month is named in full to whoever reads it aloud or points at it.
        QCOMPARE(mes->accessibleName(), cal->locale().standaloneMonthName(9));
    }
};

QTEST_MAIN(PruebaCalendarioDias)
#include "prueba_calendario_dias.moc"
