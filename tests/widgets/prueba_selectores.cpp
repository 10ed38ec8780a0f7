/*
 * Drives the day and time pickers as a user would and checks the chips, floating button and
 * drop-down directly. A picker is a coroutine that stays suspended while its dialog is open, so a
 * test launches a small wrapper, polls until the dialog is visible, acts on its controls and polls
 * again until the wrapper has stored the answer in a shared result. The other tests build the
 * control themselves and read back its state, geometry or drawn pixels. Language and theme are
 * global to the process, so tests that change them put them back.
 */
#include <QtTest>

#include <QCalendarWidget>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QTimeEdit>

#include "idioma.h"
#include "soporte.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/comunes.h"
#include "widgets/selectores.h"

namespace {

// A cancelled picker and one still open both leave the optionals empty; terminado tells them
// apart, so wait for it before reading either value.
struct ResultadoSelector {
    bool terminado = false;
    std::optional<QDate> dia;
    std::optional<QTime> hora;
};

// The shared pointer is taken by value so that the coroutine holds its own reference: a test that
// fails and returns early does not take the result away from a picker still waiting.
QCoro::Task<> pedirDiaPrueba(std::shared_ptr<ResultadoSelector> r, QWidget* w, QDate inicial, QDate primero, QDate ultimo)
{
    QCoro::Task<std::optional<QDate>> t = elegirDia(w, inicial, primero, ultimo);
    r->dia = co_await t;
    // Set after the value, so whoever sees terminado can already read the answer.
    r->terminado = true;
}

QCoro::Task<> pedirHoraPrueba(std::shared_ptr<ResultadoSelector> r, QWidget* w, QTime inicial)
{
    QCoro::Task<std::optional<QTime>> t = elegirHora(w, inicial);
    r->hora = co_await t;
    r->terminado = true;
}

// Searches below w at any depth, so the picker must have been given w as its parent. Skipping
// hidden dialogs matters when a second picker opens while a closed one may still be among the
// children.
QDialog* selectorAbierto(QWidget* w, const QString& nombre)
{
    for (QDialog* d : w->findChildren<QDialog*>(nombre))
        if (d->isVisible())
            return d;
    return nullptr;
}

} // namespace

// The kit's pickers and choice controls.
class PruebaSelectores : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after every test and data row, failed ones included, so the Catalan or English set by
    // one test does not leak into the next.
    void cleanup() { Idioma::poner(QStringLiteral("es")); }

    // The day picker keeps to its range, opens on the given day (moved into the range), tells a
    // cancel apart from a choice and names its days in the app's language.
    void dia_data()
    {
        QTest::addColumn<QDate>("inicial");
        QTest::addColumn<QDate>("abre");
        QTest::addColumn<bool>("acepta");
        QTest::addColumn<std::optional<QDate>>("resultado");
        // The range runs from 5 March 2026 to 120 days later, 3 July 2026. A start of 1 January
        // must open on 5 March, and one of 1 January 2027 on 3 July.
        const QDate primero(2026, 3, 5);
        QTest::newRow("elige") << QDate(2026, 3, 9) << QDate(2026, 3, 9) << true << std::optional<QDate>(QDate(2026, 3, 9));
        QTest::newRow("antes del primero") << QDate(2026, 1, 1) << primero << true << std::optional<QDate>(primero);
        QTest::newRow("después del último") << QDate(2027, 1, 1) << primero.addDays(120) << true
                                             << std::optional<QDate>(primero.addDays(120));
        // The empty result matters: a cancel must not hand back the day the picker opened on.
        QTest::newRow("cancelado") << QDate(2026, 3, 9) << QDate(2026, 3, 9) << false << std::optional<QDate>();
    }
    void dia()
    {
        QFETCH(QDate, inicial);
        QFETCH(QDate, abre);
        QFETCH(bool, acepta);
        QFETCH(std::optional<QDate>, resultado);
        // Set before the picker is created, since the calendar's locale is checked as soon as it
        // opens.
        Idioma::poner(QStringLiteral("ca"));
        QWidget w;
        w.show();
        auto r = std::make_shared<ResultadoSelector>();
        const QDate primero(2026, 3, 5);
        // Control comes back here while the picker waits for its answer; the polling below runs
        // the event loop that lets the dialog appear.
        lanzar(pedirDiaPrueba(r, &w, inicial, primero, primero.addDays(120)));
        QTRY_VERIFY(selectorAbierto(&w, QStringLiteral("selector-dia")));
        QDialog* d = selectorAbierto(&w, QStringLiteral("selector-dia"));
        auto* cal = d->findChild<QCalendarWidget*>(QStringLiteral("calendario"));
        QVERIFY(cal);
        QCOMPARE(cal->selectedDate(), abre);
        QCOMPARE(cal->minimumDate(), primero);
        QCOMPARE(cal->maximumDate(), primero.addDays(120));
        QCOMPARE(cal->firstDayOfWeek(), Qt::Monday);
        QCOMPARE(cal->locale().language(), QLocale::Catalan);
        // A day outside the range cannot be chosen.
        cal->setSelectedDate(primero.addDays(-1));
        // The day asked for was 4 March, one before the first; whether the calendar moves it into
        // the range or ignores it, the check holds.
        QVERIFY(cal->selectedDate() >= primero);
        // Undoes the attempt above, so that accepting returns the day this row expects.
        cal->setSelectedDate(abre);
        if (acepta)
            d->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        else
            d->reject();
        QTRY_VERIFY(r->terminado);
        QCOMPARE(r->dia, resultado);
    }

    // The time picker is 24-hour, returns whole minutes and nothing when cancelled.
    void hora()
    {
        QWidget w;
        w.show();
        auto r = std::make_shared<ResultadoSelector>();
        lanzar(pedirHoraPrueba(r, &w, QTime(9, 30)));
        QTRY_VERIFY(selectorAbierto(&w, QStringLiteral("selector-hora")));
        QDialog* d = selectorAbierto(&w, QStringLiteral("selector-hora"));
        auto* campo = d->findChild<QTimeEdit*>(QStringLiteral("hora"));
        QCOMPARE(campo->displayFormat(), QStringLiteral("HH:mm"));
        QCOMPARE(campo->time(), QTime(9, 30));
        // The 30 seconds are there to be dropped: 21:45:30 and 21:45:00 are different QTime
        // values, so the comparison below fails if they come through.
        campo->setTime(QTime(21, 45, 30));
        d->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        QTRY_VERIFY(r->terminado);
        QCOMPARE(r->hora, std::optional<QTime>(QTime(21, 45)));

        // A fresh result is needed: the first one is already finished and holds 21:45, so waiting
        // on it would prove nothing about the cancel.
        auto cancelado = std::make_shared<ResultadoSelector>();
        lanzar(pedirHoraPrueba(cancelado, &w, QTime(9, 30)));
        QTRY_VERIFY(selectorAbierto(&w, QStringLiteral("selector-hora")));
        selectorAbierto(&w, QStringLiteral("selector-hora"))->reject();
        QTRY_VERIFY(cancelado->terminado);
        QCOMPARE(cancelado->hora, std::optional<QTime>());
    }

    // A tapped chip is chosen (and stays chosen when tapped again); new options keep the chosen
    // value only when it is still among them.
    void chips()
    {
        FilaChips fila;
        fila.ponerOpciones({{QStringLiteral("09:00"), QStringLiteral("09:00")}, {QStringLiteral("10:30"), QStringLiteral("10:30")}});
        fila.show();
        QSignalSpy elegidos(&fila, &FilaChips::elegido);
        // Nothing is chosen until the user or the code chooses, even though options are present.
        QVERIFY(!fila.valor());
        fila.chip(QStringLiteral("10:30"))->click();
        QCOMPARE(fila.valor(), std::optional<QString>(QStringLiteral("10:30")));
        QVERIFY(fila.chip(QStringLiteral("10:30"))->isChecked());
        QVERIFY(!fila.chip(QStringLiteral("09:00"))->isChecked());
        fila.chip(QStringLiteral("10:30"))->click();
        QVERIFY(fila.chip(QStringLiteral("10:30"))->isChecked());
        // The second tap on the chosen chip announces itself as well, so listeners must cope with
        // the same value arriving twice.
        QCOMPARE(elegidos.size(), 2);

        // 10:30 is gone from the new options, so its chip is gone too and the single remaining one
        // is not chosen in its place.
        fila.ponerOpciones({{QStringLiteral("11:00"), QStringLiteral("11:00")}});
        QVERIFY(!fila.chip(QStringLiteral("10:30")));
        QVERIFY(!fila.chip(QStringLiteral("11:00"))->isChecked());
        fila.ponerElegido(QStringLiteral("11:00"));
        QVERIFY(fila.chip(QStringLiteral("11:00"))->isChecked());
        // Clearing is done from code, since tapping the chosen chip again leaves it chosen.
        fila.ponerElegido(std::nullopt);
        QVERIFY(!fila.chip(QStringLiteral("11:00"))->isChecked());
    }

    // The floating button sits at the bottom right of its parent and follows its size.
    void botonFlotante()
    {
        QWidget padre;
        padre.resize(400, 300);
        auto* b = new BotonFlotante(QStringLiteral("add"), QStringLiteral("Apuntar una"), &padre);
        padre.show();
        // bottomRight() is the last pixel inside the rectangle, so 17 stands for a gap of 16: in a
        // width of 400 the button ends at column 383 and leaves 384 to 399 free.
        QTRY_COMPARE(b->geometry().bottomRight() + QPoint(17, 17), QPoint(400, 300));
        padre.resize(700, 500);
        QTRY_COMPARE(b->geometry().bottomRight() + QPoint(17, 17), QPoint(700, 500));
        Idioma::poner(QStringLiteral("en"));
        // Sent straight to the button, so its text is already updated when the next line compares
        // it.
        QEvent cambio(QEvent::LanguageChange);
        QCoreApplication::sendEvent(b, &cambio);
        QCOMPARE(b->text(), t(QStringLiteral("Apuntar una")));
    }

    // Scrolled to its end, a list under the floating button shows its last row whole above the
    // button, at any text size (changed with the list shown) and in either theme; a list built after
    // the button (a loader's) too, and a hidden button asks for no room.
    void botonFlotanteDejaVerElFinal_data()
    {
        QTest::addColumn<double>("letra");
        QTest::addColumn<bool>("oscuro");
        QTest::addColumn<bool>("listaDespues");
        // Eight rows, tagged like "150 %, oscuro, lista posterior"; the scale is rounded so that
        // the tag shows a whole number.
        for (double letra : {1.0, 1.5})
            for (bool oscuro : {false, true})
                for (bool despues : {false, true})
                    QTest::addRow("%d %%, %s, lista %s", qRound(letra * 100), oscuro ? "oscuro" : "claro", despues ? "posterior" : "previa")
                        << letra << oscuro << despues;
    }
    void botonFlotanteDejaVerElFinal()
    {
        QFETCH(double, letra);
        QFETCH(bool, oscuro);
        QFETCH(bool, listaDespues);
        // A failed check returns at once, so the theme and text scale are restored by a guard.
        // Being declared before the widgets, it runs after they are destroyed.
        const auto alFinal = qScopeGuard([] { aplicarTema(*qApp, temaKorvela(false), 1.0); });
        // Starts at normal size on purpose; the row's own size is applied later, with the list
        // already on screen.
        aplicarTema(*qApp, temaKorvela(oscuro), 1.0);
        QWidget zona;
        auto* capas = new QVBoxLayout(&zona);
        capas->setContentsMargins(0, 0, 0, 0);
        // Thirty rows of at least 40 pixels need 1200 in an area 500 high, so the list has to
        // scroll. Each row fills its background, which gives the pixel check below a known colour.
        const auto nuevaLista = [&] {
            auto* l = new Lista;
            for (int i = 0; i < 30; ++i) {
                auto* fila = new QLabel(QStringLiteral("Fila %1").arg(i));
                fila->setObjectName(QStringLiteral("fila-%1").arg(i));
                fila->setAutoFillBackground(true);
                fila->setMinimumHeight(40);
                l->anadir(fila);
            }
            capas->addWidget(l);
            return l;
        };
        Lista* lista = listaDespues ? nullptr : nuevaLista();
        auto* b = new BotonFlotante(QStringLiteral("add"), QStringLiteral("Apuntar una"), &zona);
        zona.resize(360, 500);
        zona.show();
        QVERIFY(QTest::qWaitForWindowExposed(&zona));
        if (listaDespues)
            lista = nuevaLista();
        aplicarTema(*qApp, temaKorvela(oscuro), letra);
        QCoreApplication::processEvents();
        QScrollBar* barra = lista->verticalScrollBar();
        // Without a scroll range, moving to the end would do nothing and the row positions would
        // say nothing about the room left for the button.
        QTRY_VERIFY(barra->maximum() > 0);
        barra->setValue(barra->maximum());
        QCoreApplication::processEvents();
        QWidget* ultima = lista->findChild<QWidget*>(QStringLiteral("fila-29"));
        // Mapped into the area's coordinates, the same ones the button's geometry uses as its
        // direct child, so the two can be compared.
        const QRect fila(ultima->mapTo(&zona, QPoint(0, 0)), ultima->size());
        QVERIFY2(fila.bottom() < b->geometry().top(),
                 qPrintable(QStringLiteral("fila hasta %1, botón desde %2").arg(fila.bottom()).arg(b->geometry().top())));
        // Drawn so: the row's own colour just above its foot, in the button's column.
        const QImage imagen = zona.grab().toImage();
        // A grab is measured in device pixels, hence the factor: at a ratio of 2, point (300, 400)
        // is read at (600, 800).
        const QPoint punto = QPoint(b->geometry().center().x(), fila.bottom() - 2) * imagen.devicePixelRatio();
        QCOMPARE(QColor(imagen.pixel(punto)), ultima->palette().color(QPalette::Window));
        // Hidden, it covers nothing and asks for nothing: the list ends at the area's foot.
        b->hide();
        QCoreApplication::processEvents();
        // Hiding the button changes the scroll range, so the list is sent to its new end once that
        // change has been processed.
        barra->setValue(barra->maximum());
        QCoreApplication::processEvents();
        // A hidden widget keeps its geometry, so the button's old top still serves as the mark the
        // last row must now pass.
        QVERIFY(ultima->mapTo(&zona, QPoint(0, ultima->height())).y() > b->geometry().top());
    }

    // A long entry does not widen the drop-down.
    void desplegable()
    {
        Desplegable corto;
        corto.addItem(QStringLiteral("Corte"));
        Desplegable largo;
        largo.addItem(QString(300, QLatin1Char('x')));
        // Equal minimum widths for 5 and 300 characters show that the hint does not depend on the
        // entries.
        QCOMPARE(largo.minimumSizeHint().width(), corto.minimumSizeHint().width());
        QCOMPARE(largo.view()->textElideMode(), Qt::ElideRight);
        largo.resize(200, 40);
        largo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&largo));
    }
};

QTEST_MAIN(PruebaSelectores)
#include "prueba_selectores.moc"
