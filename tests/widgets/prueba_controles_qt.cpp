// Qt's own controls as the app wants them on every page: calendars, date and time fields in the app's
// language, and a wheel over a value control inside a scrolling page that moves the page.
#include <QtTest>

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStyleOptionSpinBox>
#include <QTableView>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "idioma.h"
#include "soporte.h"
#include "tema_prueba.h"
#include "widgets/comunes.h"
#include "widgets/rango_dias.h"

namespace {

// What the calendar shows: the month's name on its button and the first weekday's header.
struct CabeceraCalendario {
    QString mes;
    QString lunes;
};

CabeceraCalendario cabecera(QCalendarWidget* c)
{
    CabeceraCalendario r;
    if (auto* mes = c->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton")))
        r.mes = mes->text();
    // The header row's first named column: a week-number column, when shown, has no name.
    if (auto* tabla = c->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview")))
        for (int col = 0; col < tabla->model()->columnCount() && r.lunes.isEmpty(); ++col)
            r.lunes = tabla->model()->data(tabla->model()->index(0, col)).toString();
    return r;
}

// Whether a header reads as the given language's: its month in December, its Monday.
bool enIdioma(const CabeceraCalendario& c, const QLocale& l)
{
    const bool mes = c.mes == l.standaloneMonthName(12) || c.mes == l.monthName(12);
    const bool lunes = c.lunes == l.standaloneDayName(1, QLocale::ShortFormat)
        || c.lunes == l.dayName(1, QLocale::ShortFormat);
    return mes && lunes;
}

// A time field that tells where its step buttons are.
class HoraConFlechas : public QTimeEdit {
public:
    using QTimeEdit::QTimeEdit;
    QRect boton(QStyle::SubControl cual) const
    {
        QStyleOptionSpinBox op;
        initStyleOption(&op);
        return style()->subControlRect(QStyle::CC_SpinBox, &op, cual, this);
    }
};

// Pixels of a rectangle that stand out from the field's fill: what is drawn on it.
int trazos(const QImage& imagen, const QRect& r, const QColor& fondo)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = imagen.pixelColor(x, y);
            if (std::abs(c.red() - fondo.red()) + std::abs(c.green() - fondo.green()) + std::abs(c.blue() - fondo.blue()) > 90)
                ++n;
        }
    return n;
}

} // namespace

class PruebaControlesQt : public QObject {
    Q_OBJECT
    std::unique_ptr<TemaPrueba> tema;

private Q_SLOTS:
    void init()
    {
        Idioma::poner(QStringLiteral("es"));
        // A machine whose own language is English: Qt's widgets would speak it unless told otherwise.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        tema = std::make_unique<TemaPrueba>();
    }
    void cleanup()
    {
        tema.reset();
        Idioma::poner(QStringLiteral("es"));
        QLocale::setDefault(Idioma::locale());
    }

    // The range picker's calendar, a bare calendar and a date field read in the app's language, and
    // follow it when it changes while they are on screen.
    void calendariosEnElIdiomaDeLaApp()
    {
        SelectorRango rango(nullptr, QDate(2026, 12, 1), QDate(2027, 3, 1), RangoDias{QDate(2026, 12, 3), QDate(2026, 12, 9)});
        rango.show();
        QCalendarWidget suelto;
        suelto.setFirstDayOfWeek(Qt::Monday);
        suelto.setSelectedDate(QDate(2026, 12, 3));
        suelto.show();
        QDateEdit fecha(QDate(2026, 12, 3));
        fecha.setDisplayFormat(QStringLiteral("d MMMM yyyy"));
        fecha.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rango));

        const struct {
            const char* codigo;
            QLocale locale;
        } idiomas[] = {{"es", QLocale(QLocale::Spanish, QLocale::Spain)},
                       {"en", QLocale(QLocale::English, QLocale::UnitedKingdom)},
                       {"ca", QLocale(QLocale::Catalan, QLocale::Spain)},
                       {"es", QLocale(QLocale::Spanish, QLocale::Spain)}};
        for (const auto& i : idiomas) {
            Idioma::poner(QString::fromLatin1(i.codigo));
            for (QCalendarWidget* c : {rango.calendario(), &suelto}) {
                const CabeceraCalendario h = cabecera(c);
                QVERIFY2(enIdioma(h, i.locale), qPrintable(QStringLiteral("%1: %2 / %3").arg(QLatin1String(i.codigo), h.mes, h.lunes)));
            }
            QCOMPARE(fecha.text(), i.locale.toString(QDate(2026, 12, 3), QStringLiteral("d MMMM yyyy")));
        }
        QCOMPARE(cabecera(rango.calendario()).mes, QStringLiteral("diciembre"));
    }

    // A time field's step arrows are drawn whole inside their buttons, and the buttons inside the
    // field, in light, dark and light again.
    void flechasDeLaHoraEnteras()
    {
        tema.reset();
        for (const bool oscuro : {false, true, false}) {
            TemaPrueba t(oscuro);
            QWidget caja;
            auto* capas = new QVBoxLayout(&caja);
            auto* hora = new HoraConFlechas(QTime(10, 30));
            hora->setDisplayFormat(QStringLiteral("HH:mm"));
            capas->addWidget(hora);
            caja.show();
            QVERIFY(QTest::qWaitForWindowExposed(&caja));
            const QImage imagen = hora->grab().toImage();
            const QColor fondo = temaKorvela(oscuro).tarjeta;
            for (const QStyle::SubControl cual : {QStyle::SC_SpinBoxUp, QStyle::SC_SpinBoxDown}) {
                const QRect r = hora->boton(cual);
                QVERIFY2(r.isValid() && r.height() >= 10, qPrintable(QStringLiteral("%1x%2").arg(r.width()).arg(r.height())));
                // Inside the field's border, clear of its rounded corners.
                QVERIFY(hora->rect().contains(r));
                QVERIFY2(trazos(imagen, r, fondo) >= 8, oscuro ? "oscuro" : "claro");
            }
        }
    }

    // A wheel turned over a closed value control inside a scrolling list moves the list and leaves
    // the value; outside a scrolling page the control keeps Qt's own wheel.
    void laRuedaMueveLaPagina_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("enLista");
        for (const char* c : {"desplegable", "número", "hora", "fecha", "deslizador"})
            QTest::addRow("%s en una lista", c) << QString::fromUtf8(c) << true;
        QTest::newRow("desplegable fuera de una lista") << "desplegable" << false;
    }
    void laRuedaMueveLaPagina()
    {
        QFETCH(QString, control);
        QFETCH(bool, enLista);
        QWidget* w = nullptr;
        std::function<QString()> valor;
        if (control == QLatin1String("desplegable")) {
            auto* c = new QComboBox;
            c->addItems({QStringLiteral("Siempre"), QStringLiteral("Preguntar"), QStringLiteral("Nunca")});
            c->setCurrentIndex(1);
            valor = [c] { return c->currentText(); };
            w = c;
        } else if (control == QStringLiteral("número")) {
            auto* s = new QSpinBox;
            s->setValue(5);
            valor = [s] { return QString::number(s->value()); };
            w = s;
        } else if (control == QLatin1String("hora")) {
            auto* h = new QTimeEdit(QTime(10, 30));
            valor = [h] { return h->time().toString(); };
            w = h;
        } else if (control == QLatin1String("fecha")) {
            auto* f = new QDateEdit(QDate(2026, 12, 3));
            valor = [f] { return f->date().toString(Qt::ISODate); };
            w = f;
        } else {
            auto* s = new QSlider(Qt::Horizontal);
            s->setRange(0, 10);
            s->setValue(5);
            valor = [s] { return QString::number(s->value()); };
            w = s;
        }
        w->setObjectName(QStringLiteral("control"));
        QWidget ventana;
        ventana.resize(400, 300);
        auto* capas = new QVBoxLayout(&ventana);
        Lista* lista = nullptr;
        if (enLista) {
            lista = new Lista;
            for (int i = 0; i < 6; ++i)
                lista->anadir(new QLabel(QStringLiteral("Antes %1").arg(i)));
            lista->anadir(w);
            for (int i = 0; i < 30; ++i)
                lista->anadir(new QLabel(QStringLiteral("Después %1").arg(i)));
            capas->addWidget(lista);
        } else {
            capas->addWidget(w);
        }
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        if (lista)
            QTRY_VERIFY(lista->verticalScrollBar()->maximum() > 200);
        const QString antes = valor();
        const QPoint centro = w->rect().center();
        QWheelEvent rueda(centro, w->mapToGlobal(centro), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w, &rueda);
        if (enLista) {
            QCOMPARE(valor(), antes);
            QVERIFY(lista->verticalScrollBar()->value() > 0);
        } else {
            QVERIFY(valor() != antes);
        }
    }
};

QTEST_MAIN(PruebaControlesQt)
#include "prueba_controles_qt.moc"
