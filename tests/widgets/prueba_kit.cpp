/*
 * Checks the app's shared helpers mostly through tables of cases: date texts, numbers and amounts,
 * status colours, themes, icons and the desktop's light or dark choice. A slot ending in _data
 * fills the rows; QtTest then runs the slot of the same name once per row, which fetches the
 * columns, sets the language or clock it needs and compares the helper's answer with the row. The
 * state they share is global to the process: language, clock, palette, style sheet and the list of
 * undrawn icons. Language and clock are put back by cleanup(), while the style sheet and that list
 * are cleared inside the slots that touch them.
 */
#include <QtTest>

#include <QComboBox>
#include <QDBusConnection>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>

#include "dia_corto.h"
#include "fechas.h"
#include "formato.h"
#include "idioma.h"
#include "plataforma/esquema.h"
#include "reloj.h"
#include "iconos.h"
#include "tema.h"

namespace {
// Text without an offset is read as local time, which is what the fixed clocks below rely on: they
// are given plain "2026-03-10T15:00:00" values, with no Z.
QDateTime local(const QString& iso) { return QDateTime::fromString(iso, Qt::ISODate); }
// A row must stream exactly its column's type, so a bare std::nullopt would not do for a
// std::optional<double> column. This gives the missing value that type.
std::optional<double> falta() { return std::nullopt; }

// A new text field of a widget class, by its name.
QWidget* campoDeTipo(const QString& tipo)
{
    // Built once, on the first call. The table holds makers and not widgets, so each call gives a
    // fresh field without a parent, which the caller has to place in a layout or delete.
    static const QHash<QString, std::function<QWidget*()>> tipos{
        {QStringLiteral("QLineEdit"), [] { return new QLineEdit; }},
        {QStringLiteral("QTextEdit"), [] { return new QTextEdit; }},
        {QStringLiteral("QPlainTextEdit"), [] { return new QPlainTextEdit; }},
        {QStringLiteral("QSpinBox"), [] { return new QSpinBox; }},
        {QStringLiteral("QDoubleSpinBox"), [] { return new QDoubleSpinBox; }},
        {QStringLiteral("QDateEdit"), [] { return new QDateEdit; }},
        {QStringLiteral("QTimeEdit"), [] { return new QTimeEdit; }},
        {QStringLiteral("QDateTimeEdit"), [] { return new QDateTimeEdit; }},
        {QStringLiteral("QComboBox"), [] { return new QComboBox; }},
    };
    // The name must be one of the keys above: for another one value() gives an empty
    // std::function, and calling that throws. A type added to the rows of
    // camposSegunSuEstado_data() needs its maker here too.
    return tipos.value(tipo)();
}
}

// Many slots carry the name of the function they check, and inside the class that name hides the
// global one. Hence the leading :: in calls such as ::haceCuanto(fecha); without it the call would
// look up the slot itself.
class PruebaKit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this after each row, also after one that failed halfway, so a language or a
    // fixed clock does not reach the next row.
    void cleanup()
    {
        Idioma::poner(QStringLiteral("es"));
        ponerReloj({});
    }

    // ---- Date texts -------------------------------------------------------------------------

    void haceCuanto_data()
    {
        // The moment taken as now, the date to tell, and its text in each of the three languages.
        // Plain literals in the rows become QString, read as UTF-8.
        QTest::addColumn<QString>("ahora");
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QString>("es");
        QTest::addColumn<QString>("ca");
        QTest::addColumn<QString>("en");
        const QString tarde = QStringLiteral("2026-03-10T15:00:00");
        QTest::newRow("30 s antes") << tarde << "2026-03-10T14:59:30" << "ahora" << "ara" << "now";
        // A date slightly ahead of the clock still counts as now, so that small differences
        // between clocks do not show. This row also writes a blank in place of the T, which must
        // be read the same.
        QTest::newRow("30 s después") << tarde << "2026-03-10 15:00:30" << "ahora" << "ara" << "now";
        QTest::newRow("59 s después") << tarde << "2026-03-10T15:00:59" << "ahora" << "ara" << "now";
        // Two minutes ahead is too far for "now", and there is no wording for the future, so the
        // plain date and time are expected.
        QTest::newRow("2 min después") << tarde << "2026-03-10T15:02" << "10/03 15:02" << "10/03 15:02" << "10/03 15:02";
        QTest::newRow("59 min") << tarde << "2026-03-10T14:01:00" << "hace 59 min" << "fa 59 min" << "59 min ago";
        QTest::newRow("60 min") << tarde << "2026-03-10T14:00:00" << "hace 1 h" << "fa 1 h" << "1 h ago";
        // Hours are cut, not rounded: from 03:01 to 15:00 there are 11 h 59 min, told as 11 h.
        QTest::newRow("11 h 59 min") << tarde << "2026-03-10T03:01" << "hace 11 h" << "fa 11 h" << "11 h ago";
        // Thirteen hours back is past the reach of "hace N h", so the calendar day decides the
        // wording: the same distance reads "hoy" here and "ayer" in the next row, where midnight
        // lies between.
        QTest::newRow("13 h hoy") << "2026-03-10T22:00:00" << "2026-03-10T09:05" << "hoy 09:05" << "avui 09:05" << "today 09:05";
        QTest::newRow("13 h ayer") << "2026-03-10T08:00:00" << "2026-03-09T19:00" << "ayer 19:00" << "ahir 19:00"
                                   << "yesterday 19:00";
        QTest::newRow("dos días") << tarde << "2026-03-08T10:00" << "08/03 10:00" << "08/03 10:00" << "08/03 10:00";
        // Spring forward: a 23-hour day; autumn back: a 25-hour day, both still "yesterday".
        QTest::newRow("día de 23 h") << "2026-03-30T10:00:00" << "2026-03-29T08:00" << "ayer 08:00" << "ahir 08:00"
                                     << "yesterday 08:00";
        // With the clocks put back that night, 37 h 30 min pass between the two moments, though
        // the wall clock shows 36 h 30 min. Dividing elapsed time by 24 hours would not be a sound
        // way to find "yesterday"; the dates have to be compared.
        QTest::newRow("día de 25 h") << "2026-10-26T13:00:00" << "2026-10-25T00:30" << "ayer 00:30" << "ahir 00:30"
                                     << "yesterday 00:30";
        // 12:30 UTC is 13:30 in a zone one hour ahead, so 1 h 30 min have passed at 15:00 and the
        // text says 1 h. Run in UTC, the difference would be 2 h 30 min and the row would fail.
        QTest::newRow("zona Z a hora local") << tarde << "2026-03-10T12:30:00Z" << "hace 1 h" << "fa 1 h" << "1 h ago";
        QTest::newRow("ilegible") << tarde << "ayer" << "" << "" << "";
    }
    void haceCuanto()
    {
        QFETCH(QString, ahora);
        QFETCH(QString, fecha);
        QFETCH(QString, es);
        QFETCH(QString, ca);
        QFETCH(QString, en);
        // The clock keeps its own copy of the text because it stays in place after this slot
        // returns, until cleanup() replaces it.
        ponerReloj([ahora] { return local(ahora); });
        const std::pair<QString, QString> casos[] = {{QStringLiteral("es"), es}, {QStringLiteral("ca"), ca}, {QStringLiteral("en"), en}};
        for (const auto& [lengua, esperado] : casos) {
            Idioma::poner(lengua);
            // The text is asked for again after each change of language. A mismatch leaves the
            // slot at once, so the languages after it in the list are not tried for that row.
            QCOMPARE(::haceCuanto(fecha), esperado);
        }
    }

    void faltaDaVacio()
    {
        // QCOMPARE takes a null and an empty QString as equal, so these lines ask for no text
        // without telling which of the two it is. The last two dates are well formed but
        // impossible, 30 February and 25:00, and must not roll over to a neighbouring day.
        QCOMPARE(::haceCuanto(std::nullopt), QString());
        QCOMPARE(::fechaCorta(std::nullopt), QString());
        QCOMPARE(::fechaLarga(QString()), QString());
        QCOMPARE(::fechaCorta(QStringLiteral("2026-02-30")), QString());
        QCOMPARE(::fechaCorta(QStringLiteral("2026-03-10T25:00")), QString());
    }

    void fechaCorta_data()
    {
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("ceros a la izquierda") << "2026-03-05T09:07:00" << "05/03 09:07";
        QTest::newRow("blanco y sin segundos") << "2026-03-05 09:07" << "05/03 09:07";
        QTest::newRow("solo fecha es medianoche") << "2026-03-05" << "05/03 00:00";
        QTest::newRow("sin zona se queda") << "2026-07-01T12:00:00" << "01/07 12:00";
        // The same noon as the row above, now marked as UTC: summer time adds two hours. The
        // winter rows below add one, which in the first of them also moves the date, from 23:30 on
        // the 15th to 00:30 on the 16th.
        QTest::newRow("Z en verano") << "2026-07-01T12:00:00Z" << "01/07 14:00";
        QTest::newRow("Z en invierno") << "2026-01-15T23:30:00Z" << "16/01 00:30";
        // The offset is taken away first and the local one added: 10:00 at +05:30 is 04:30 UTC,
        // and 05:30 in a zone one hour ahead.
        QTest::newRow("desfase") << "2026-01-15T10:00:00+05:30" << "15/01 05:30";
        QTest::newRow("fracciones") << "2026-01-15T10:00:00.123456Z" << "15/01 11:00";
    }
    void fechaCorta()
    {
        QFETCH(QString, fecha);
        QFETCH(QString, esperado);
        QCOMPARE(::fechaCorta(fecha), esperado);
    }

    // A day alone reads "dd/MM" in this year or near today; in another year half a year or more away
    // it carries its year, so that an expiry a year ahead does not read as one already past.
    void soloDia_data()
    {
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("hoy") << "2026-12-18" << "18/12";
        QTest::newRow("momento de hoy") << "2026-12-18T23:30:00" << "18/12";
        // Another year but only 31 days away, so the year is left out. The next row is 361 days
        // away and carries it.
        QTest::newRow("el mes que viene, otro año") << "2027-01-18" << "18/01";
        QTest::newRow("casi un año después") << "2027-12-14" << "14/12/2027";
        QTest::newRow("hace cinco meses") << "2026-07-20T10:00:00" << "20/07";
        // Here 291 days have passed, well over half a year, yet the year is the current one and
        // stays out. Both conditions are needed, as in the 2025 row below: another year and a long
        // distance.
        QTest::newRow("este año, hace más de medio año") << "2026-03-02" << "02/03";
        QTest::newRow("otro año, hace más de medio año") << "2025-11-02" << "02/11/2025";
        // 23:30 UTC is already 00:30 of the next day one hour ahead, so the day must be taken
        // after the change to local time, not cut from the text.
        QTest::newRow("en UTC, ya mañana aquí") << "2026-12-18T23:30:00Z" << "19/12";
        QTest::newRow("ilegible") << "pronto" << "";
    }
    void soloDia()
    {
        QFETCH(QString, fecha);
        QFETCH(QString, esperado);
        // A day in late December puts next year's dates both near and far, which the rows need to
        // tell the two conditions apart.
        ponerReloj([] { return local(QStringLiteral("2026-12-18T10:00:00")); });
        QCOMPARE(::soloDia(fecha), esperado);
        QCOMPARE(::soloDia(std::nullopt), QString());
    }

    void fechaLarga_data()
    {
        QTest::addColumn<QString>("lengua");
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("es lunes") << "es" << "2026-01-05T09:30" << "lunes 5 de enero, 09:30";
        QTest::newRow("ca lunes") << "ca" << "2026-01-05T09:30" << "dilluns 5 de gener, 09:30";
        QTest::newRow("en lunes") << "en" << "2026-01-05T09:30" << "Monday 5 January, 09:30";
        QTest::newRow("es abril") << "es" << "2026-04-01T18:05" << "miércoles 1 de abril, 18:05";
        // Catalan shortens "de" to "d'" before a month that starts with a vowel, so the joining
        // word depends on the month: "de gener" but "d'abril" and "d'agost".
        QTest::newRow("ca abril apostrofa") << "ca" << "2026-04-01T18:05" << "dimecres 1 d'abril, 18:05";
        QTest::newRow("ca agosto apostrofa") << "ca" << "2026-08-16T07:00" << "diumenge 16 d'agost, 07:00";
        QTest::newRow("en domingo") << "en" << "2026-08-16T07:00" << "Sunday 16 August, 07:00";
        // Two rules in one row: a language without texts of its own falls back to Spanish, and a
        // date without a time is told as midnight.
        QTest::newRow("otra lengua es español") << "fr" << "2026-12-19" << "sábado 19 de diciembre, 00:00";
    }
    void fechaLarga()
    {
        QFETCH(QString, lengua);
        QFETCH(QString, fecha);
        QFETCH(QString, esperado);
        Idioma::poner(lengua);
        QCOMPARE(::fechaLarga(fecha), esperado);
    }

    void sinAcentos_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("lugar con ñ e í") << "Peñíscola" << "peniscola";
        QTest::newRow("mayúsculas acentuadas") << "ÀÉÈÍÌÏÓÒÚÙÜÑÇ" << "aeeiiioouuunc";
        // Only lower case is applied here: the circumflex and the stroke stay. A general removal
        // of marks would turn "Ĉâ" into "ca" and fail this row, so the folding is limited to
        // certain letters such as those of the row above.
        QTest::newRow("otras letras intactas") << "Ĉâ Ø" << "ĉâ ø";
        QTest::newRow("vacío") << "" << "";
    }
    void sinAcentos()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(::sinAcentos(texto), esperado);
    }

    // ---- Numbers ----------------------------------------------------------------------------

    void numero_data()
    {
        QTest::addColumn<QString>("lengua");
        QTest::addColumn<double>("valor");
        QTest::addColumn<int>("decimales");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("es dos decimales") << "es" << 1234567.891 << 2 << "1.234.567,89";
        QTest::newRow("en dos decimales") << "en" << 1234567.891 << 2 << "1,234,567.89";
        QTest::newRow("ca un decimal") << "ca" << 1234.54 << 1 << "1.234,5";
        QTest::newRow("cuatro cifras agrupan") << "es" << 1234.0 << 0 << "1.234";
        QTest::newRow("tres cifras no") << "es" << 999.0 << 0 << "999";
        QTest::newRow("negativo") << "es" << -1234.0 << 0 << "-1.234";
        QTest::newRow("millón") << "en" << 1000000.0 << 0 << "1,000,000";
        // Halves go away from zero, for negatives too. Formatting 2.5 straight to no decimals
        // commonly rounds to the even digit and would give 2.
        QTest::newRow("mitad lejos de cero") << "es" << 2.5 << 0 << "3";
        QTest::newRow("mitad negativa") << "es" << -2.5 << 0 << "-3";
        // A negative count of decimals is treated as none: 1234.6 becomes 1.235, and is not
        // rounded to tens as 1.230.
        QTest::newRow("decimales negativos redondean") << "es" << 1234.6 << -1 << "1.235";
        // The sign is decided after rounding: -0.4 rounds to zero and must not read "-0".
        QTest::newRow("casi cero sin signo") << "es" << -0.4 << 0 << "0";
        QTest::newRow("casi cero con decimales") << "es" << -0.001 << 2 << "0,00";
    }
    void numero()
    {
        QFETCH(QString, lengua);
        QFETCH(double, valor);
        QFETCH(int, decimales);
        QFETCH(QString, esperado);
        Idioma::poner(lengua);
        QCOMPARE(::numero(valor, decimales), esperado);
    }

    void euros_data()
    {
        QTest::addColumn<QString>("lengua");
        QTest::addColumn<std::optional<double>>("importe");
        QTest::addColumn<QString>("esperado");
        // A missing amount is a dash, while a zero further down is a real amount and is written as
        // such.
        QTest::newRow("falta es") << "es" << falta() << "—";
        QTest::newRow("falta en") << "en" << falta() << "—";
        QTest::newRow("cero es") << "es" << std::optional(0.0) << "0\u00A0€";
        QTest::newRow("cero en") << "en" << std::optional(0.0) << "€0";
        // Decimals are dropped only when the amount itself is whole, before rounding. 19.999
        // rounds to 20 but keeps its two decimals, whereas an exact 20.0 is written without them.
        QTest::newRow("casi entero") << "es" << std::optional(19.999) << "20,00\u00A0€";
        QTest::newRow("casi entero en") << "en" << std::optional(19.999) << "€20.00";
        QTest::newRow("decimales es") << "es" << std::optional(1234.5) << "1.234,50\u00A0€";
        QTest::newRow("decimales ca") << "ca" << std::optional(1234.5) << "1.234,50\u00A0€";
        // In English the minus goes before the symbol and the symbol before the figure; in Spanish
        // and Catalan the symbol follows, after a space that does not break the line.
        QTest::newRow("negativo en") << "en" << std::optional(-1234.5) << "-€1,234.50";
        QTest::newRow("entero en") << "en" << std::optional(20.0) << "€20";
        QTest::newRow("negativo es") << "es" << std::optional(-20.0) << "-20\u00A0€";
    }
    void euros()
    {
        QFETCH(QString, lengua);
        QFETCH(std::optional<double>, importe);
        QFETCH(QString, esperado);
        Idioma::poner(lengua);
        QCOMPARE(::euros(importe), esperado);
    }

    void eurosDeJson()
    {
        QCOMPARE(::euros(Json::parse(R"(12.5)")), QStringLiteral("12,50\u00A0€"));
        // The inner quotes belong to the JSON, so this parses to a string holding 12.5 and not to
        // a number as above.
        QCOMPARE(::euros(Json::parse(R"("12.5")")), QStringLiteral("—")); // a text is not an amount
        QCOMPARE(::euros(Json()), QStringLiteral("—"));
    }

    void numeroDe_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<std::optional<double>>("esperado");
        QTest::newRow("miles y decimales") << "1.234,56 €" << std::optional(1234.56);
        QTest::newRow("dos puntos de miles") << "1.234.567" << std::optional(1234567.0);
        // A single point followed by exactly three digits separates thousands, so this is 1000 and
        // not 1. With one digit after it, or four, as in "12.5" and "1.2345" below, the point is a
        // decimal one.
        QTest::newRow("mil") << "1.000" << std::optional(1000.0);
        QTest::newRow("coma decimal") << "12,5" << std::optional(12.5);
        QTest::newRow("punto decimal") << "12.5" << std::optional(12.5);
        QTest::newRow("cuatro cifras tras el punto") << "1.2345" << std::optional(1.2345);
        QTest::newRow("espacio de miles") << "1 000 €" << std::optional(1000.0);
        QTest::newRow("negativo") << "-20" << std::optional(-20.0);
        // A comma followed by a point fits neither reading of the rules above, so it is refused
        // and not guessed at.
        QTest::newRow("notacion inglesa") << "1,234.56" << falta();
        QTest::newRow("vacio") << "" << falta();
        QTest::newRow("letras") << "doce" << falta();
        QTest::newRow("infinito") << "inf" << falta();
        QTest::newRow("demasiado grande") << "1e999" << falta();
    }
    void numeroDe()
    {
        QFETCH(QString, texto);
        QFETCH(std::optional<double>, esperado);
        QCOMPARE(::numeroDe(texto), esperado);
    }

    void duracion_data()
    {
        QTest::addColumn<std::optional<double>>("minutos");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("falta") << falta() << "0 min";
        QTest::newRow("45") << std::optional(45.0) << "45 min";
        QTest::newRow("59.4 baja") << std::optional(59.4) << "59 min";
        // Minutes are rounded before they are split into hours: 59.6 becomes 60 and so 1 h.
        // Splitting first would give "60 min".
        QTest::newRow("59.6 sube a la hora") << std::optional(59.6) << "1 h";
        QTest::newRow("90") << std::optional(90.0) << "1 h 30 min";
        QTest::newRow("120") << std::optional(120.0) << "2 h";
        QTest::newRow("-0.2 sin signo") << std::optional(-0.2) << "0 min";
        // Numbers a hostile answer may send: no whole number type holds them.
        QTest::newRow("1e20") << std::optional(1e20) << "1666666666666666752 h";
        // Neither infinity nor NaN can be split into hours and minutes, so both read like a
        // missing duration.
        QTest::newRow("infinito") << std::optional(std::numeric_limits<double>::infinity()) << "0 min";
        QTest::newRow("no es un número") << std::optional(std::nan("")) << "0 min";
    }
    void duracion()
    {
        QFETCH(std::optional<double>, minutos);
        QFETCH(QString, esperado);
        QCOMPARE(::duracion(minutos), esperado);
    }

    void distancia_data()
    {
        QTest::addColumn<QString>("lengua");
        QTest::addColumn<double>("metros");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("metros") << "es" << 12.4 << "12 m";
        // The unit is chosen from the distance before rounding: 999.6 is under 1000 and stays in
        // metres, though its rounded figure is 1000. That figure is not grouped, unlike those of
        // numero().
        QTest::newRow("999.6 sigue en metros") << "es" << 999.6 << "1000 m";
        QTest::newRow("1000 es 1 km") << "es" << 1000.0 << "1 km";
        QTest::newRow("coma es") << "es" << 1500.0 << "1,5 km";
        QTest::newRow("coma ca") << "ca" << 1500.0 << "1,5 km";
        QTest::newRow("punto en") << "en" << 1500.0 << "1.5 km";
        QTest::newRow("sin .0") << "en" << 2000.0 << "2 km";
    }
    void distancia()
    {
        QFETCH(QString, lengua);
        QFETCH(double, metros);
        QFETCH(QString, esperado);
        Idioma::poner(lengua);
        QCOMPARE(::distancia(metros), esperado);
    }

    // ---- Colours ----------------------------------------------------------------------------

    void colorEstado_data()
    {
        QTest::addColumn<std::optional<QString>>("estado");
        QTest::addColumn<QRgb>("color");
        // Wraps the literal in the column's exact type, std::optional<QString>, so that the last
        // row can hold a status that is missing.
        const auto e = [](const char* s) { return std::optional<QString>(QString::fromLatin1(s)); };
        for (const char* s : {"activa", "completada", "hecha", "publicada", "aprobada", "pagado", "ok", "ganado"})
            QTest::newRow(s) << e(s) << Colores::verde;
        for (const char* s : {"pendiente_pago", "esperando_cliente", "en_revision", "pendiente", "aviso", "nuevo"})
            QTest::newRow(s) << e(s) << Colores::ambar;
        for (const char* s : {"cancelada", "rechazada", "mal"})
            QTest::newRow(s) << e(s) << Colores::rojo;
        for (const char* s : {"sin_datos", "spam", "perdido"})
            QTest::newRow(s) << e(s) << Colores::gris;
        QTest::newRow("previsto") << e("previsto") << Colores::azul;
        QTest::newRow("desconocida") << e("cualquiera") << Colores::azul;
        // The match is by exact case: "pagado" is green above, but "Pagado" counts as an unknown
        // status and gets the blue of the default.
        QTest::newRow("mayúsculas no cuentan") << e("Pagado") << Colores::azul;
        QTest::newRow("falta") << std::optional<QString>() << Colores::azul;
    }
    void colorEstado()
    {
        QFETCH(std::optional<QString>, estado);
        QFETCH(QRgb, color);
        // rgba() includes the alpha, so a translucent version of the right colour would fail as
        // well.
        QCOMPARE(::colorEstado(estado).rgba(), color);
    }

    void tinta_data()
    {
        QTest::addColumn<QRgb>("color");
        QTest::addColumn<bool>("oscuro");
        QTest::addColumn<double>("minimo");
        QTest::addColumn<double>("maximo");
        // The last two columns bound the HSL lightness of the result. Green must go as low as 0.29
        // on a light theme, lower than the 0.40 allowed to blue.
        QTest::newRow("verde oscuro aclara") << Colores::verde << true << 0.70 << 0.86;
        QTest::newRow("verde claro oscurece más") << Colores::verde << false << 0.0 << 0.29;
        QTest::newRow("azul claro") << Colores::azul << false << 0.0 << 0.40;
        QTest::newRow("azul oscuro") << Colores::azul << true << 0.70 << 0.86;
        QTest::newRow("ámbar oscuro") << Colores::ambar << true << 0.70 << 0.86;
        // Equal bounds ask for one value: white is brought down to the top of the dark theme's
        // range. Black in the light theme is already dark enough and stays at 0.
        QTest::newRow("blanco en oscuro baja") << QRgb(0xFFFFFFFF) << true << 0.86 << 0.86;
        QTest::newRow("negro en claro no cambia") << QRgb(0xFF000000) << false << 0.0 << 0.0;
    }
    void tinta()
    {
        QFETCH(QRgb, color);
        QFETCH(bool, oscuro);
        QFETCH(double, minimo);
        QFETCH(double, maximo);
        const QColor original(color);
        const QColor r = ::tinta(oscuro, original).toHsl();
        // The margin of 0.005 absorbs the rounding of colour channels, which matters most in the
        // rows whose two bounds are equal.
        QVERIFY2(r.lightnessF() >= minimo - 0.005 && r.lightnessF() <= maximo + 0.005, qPrintable(QString::number(r.lightnessF())));
        // Only lightness may change, so hue and saturation are compared with the original's. A
        // grey has no hue to compare, which leaves white and black out of this part.
        if (original.hslSaturationF() > 0.05) {
            QVERIFY(qAbs(r.hslHueF() - original.toHsl().hslHueF()) < 0.01);
            QVERIFY(qAbs(r.hslSaturationF() - original.toHsl().hslSaturationF()) < 0.02);
        }
    }

    void tinta_verdeClaroYOscuro()
    {
        const QColor verde(Colores::verde);
        QVERIFY(::tinta(true, verde).lightnessF() > verde.lightnessF());
        QVERIFY(::tinta(false, verde).lightnessF() < verde.lightnessF());
    }

    void tintada()
    {
        // No strength is given here, so the light result also pins the default one. The colour
        // must come out already mixed and opaque, not as a translucent blue that would depend on
        // what lies behind it.
        const QColor claro = ::tintada(false, QColor(Colores::azul));
        QCOMPARE(claro.alpha(), 255);
        // 10 % of the brand blue over white.
        QCOMPARE(claro, QColor(qRound(0x38 * 0.1 + 255 * 0.9), qRound(0x71 * 0.1 + 255 * 0.9), qRound(0xFA * 0.1 + 255 * 0.9)));
        // Dark mode: 16 % over the dark card colour.
        const QColor oscuro = ::tintada(true, QColor(Colores::rojo), 0.1);
        // A strength of 0.1 counts as 0.16 in dark mode. For red that is 190 x 0.16 + 16 x 0.84 =
        // 43.84, so 44; green gives 26 and blue 57.
        QCOMPARE(oscuro, QColor(qRound(0xBE * 0.16 + 0x10 * 0.84), qRound(0x12 * 0.16 + 0x1C * 0.84), qRound(0x3C * 0.16 + 0x38 * 0.84)));
        QCOMPARE(::tintada(true, QColor(Colores::verde), 1.0), QColor(Colores::verde)); // capped at full colour
    }

    // ---- Themes -----------------------------------------------------------------------------

    void temas_data()
    {
        QTest::addColumn<bool>("oscuro");
        QTest::addColumn<QRgb>("primario");
        QTest::addColumn<QRgb>("fondo");
        QTest::addColumn<QRgb>("tarjeta");
        QTest::newRow("claro") << false << QRgb(0xFF1654EE) << QRgb(0xFFF4F6FB) << QRgb(0xFFFFFFFF);
        QTest::newRow("oscuro") << true << QRgb(0xFF8CB0FF) << QRgb(0xFF050D1E) << QRgb(0xFF101C38);
    }
    void temas()
    {
        QFETCH(bool, oscuro);
        QFETCH(QRgb, primario);
        QFETCH(QRgb, fondo);
        QFETCH(QRgb, tarjeta);
        const Tema tema = temaKorvela(oscuro);
        QCOMPARE(tema.paleta.color(QPalette::Highlight).rgba(), primario);
        QCOMPARE(tema.paleta.color(QPalette::Window).rgba(), fondo);
        QCOMPARE(tema.paleta.color(QPalette::Base).rgba(), tarjeta);
        // The generated style sheet must parse: Qt warns and drops it otherwise.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        aplicarTema(*qApp, tema, 1.25);
        QWidget w;
        w.show();
        // The scale reaches both the application's font and the sizes asked for by number: 12 x
        // 1.25 = 15 below, while 18 agrees with a 14 px body, 17.5 rounded up.
        QCOMPARE(qApp->font().pixelSize(), 18);
        QCOMPARE(esOscuro(&w), oscuro);
        QCOMPARE(temaActual().oscuro, oscuro);
        QCOMPARE(fuenteTema(12).pixelSize(), 15);
        // The style sheet belongs to the whole application and would otherwise still style the
        // widgets of the slots that follow.
        qApp->setStyleSheet(QString());
    }

    // Every kind of text field is drawn as enabled while enabled, and greyed out only when disabled:
    // the colours the style sheet gives it, read back from its palette after polish.
    void camposSegunSuEstado_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("oscuro");
        for (const char* tipo : {"QLineEdit", "QTextEdit", "QPlainTextEdit", "QSpinBox", "QDoubleSpinBox", "QDateEdit",
                                 "QTimeEdit", "QDateTimeEdit", "QComboBox"})
            for (const bool oscuro : {false, true})
                QTest::addRow("%s %s", tipo, oscuro ? "oscuro" : "claro") << QString::fromLatin1(tipo) << oscuro;
    }
    void camposSegunSuEstado()
    {
        QFETCH(QString, tipo);
        QFETCH(bool, oscuro);
        const Tema tema = temaKorvela(oscuro);
        aplicarTema(*qApp, tema);
        QWidget ventana;
        auto* capas = new QVBoxLayout(&ventana);
        // Adding the field to the window's layout makes the window its parent, so both fields are
        // destroyed with it when the slot ends.
        const auto crear = [&] {
            QWidget* w = campoDeTipo(tipo);
            capas->addWidget(w);
            return w;
        };
        QWidget* activo = crear();
        QWidget* apagado = crear();
        apagado->setEnabled(false);
        ventana.show();
        // Style sheet colours enter a widget's palette when it is polished. Asking for it here
        // keeps the readings below from depending on what show() has already done.
        activo->ensurePolished();
        apagado->ensurePolished();
        QColor gris = tema.sobreSuperficie;
        gris.setAlphaF(0.38f);
        // A palette holds the colours of every state at once, so both fields must give the same
        // three answers: full colour when active or inactive, and 38 % opacity for the disabled
        // group, whatever state the field is in.
        for (QWidget* w : {activo, apagado}) {
            QCOMPARE(w->palette().color(QPalette::Active, QPalette::Text).rgba(), tema.sobreSuperficie.rgba());
            QCOMPARE(w->palette().color(QPalette::Inactive, QPalette::Text).rgba(), tema.sobreSuperficie.rgba());
            QCOMPARE(w->palette().color(QPalette::Disabled, QPalette::Text).rgba(), gris.rgba());
        }
        qApp->setStyleSheet(QString());
    }

    void iconoPinta()
    {
        QVERIFY(!familiaIconos().isEmpty());
        // Drawn at 32 x 32, the picture has 1024 pixels at a scale of one. The count below takes
        // those more than half opaque and strongly red, so faint edges are left out.
        const QPixmap px = icono(QStringLiteral("event"), Qt::red).pixmap(32, 32);
        const QImage img = px.toImage();
        int rojos = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y).alpha() > 128 && img.pixelColor(x, y).red() > 200)
                    ++rojos;
        // The ligature becomes one glyph: a filled calendar, not five letters.
        QVERIFY2(rojos > 150, qPrintable(QString::number(rojos)));
        // No name, or one the font does not draw, is no icon: a button keeps no room for it. The
        // unknown name is noted, which fails the class that asked for it, so it is forgotten here.
        QVERIFY(iconoDibujable(QStringLiteral("event")));
        // Both forms of icono(), by colour and by palette role, must refuse an empty name, and
        // without noting it as undrawn.
        QVERIFY(icono(QString(), Qt::red).isNull());
        QVERIFY(icono(QString(), QPalette::Highlight).isNull());
        QVERIFY(iconosSinDibujo().isEmpty());
        QVERIFY(icono(QStringLiteral("no_es_un_icono"), Qt::red).isNull());
        QVERIFY(icono(QStringLiteral("no_es_un_icono"), QPalette::Highlight).isNull());
        // The name was asked for twice above and is listed once.
        QCOMPARE(iconosSinDibujo(), QStringList{QStringLiteral("no_es_un_icono")});
        iconosSinDibujo().clear();

        // An icon bound to a palette role repaints in the new theme's colour.
        const QIcon seguidor = icono(QStringLiteral("event"), QPalette::Highlight);
        // Gives the first fully opaque pixel from the top left, since softened edges could carry
        // an altered colour. The icon is drawn again at each call, under the palette of that
        // moment; if no pixel is opaque, the invalid colour returned fails the comparison.
        const auto colorCentral = [&seguidor] {
            const QImage i = seguidor.pixmap(32, 32).toImage();
            for (int y = 0; y < i.height(); ++y)
                for (int x = 0; x < i.width(); ++x)
                    if (i.pixelColor(x, y).alpha() == 255)
                        return i.pixelColor(x, y);
            return QColor();
        };
        // The icon was made before either palette is set, so both colours below can only come from
        // looking the role up while painting. They are the primary colours listed in temas_data().
        QGuiApplication::setPalette(temaKorvela(false).paleta);
        QCOMPARE(colorCentral(), QColor(0xFF1654EE));
        QGuiApplication::setPalette(temaKorvela(true).paleta);
        QCOMPARE(colorCentral(), QColor(0xFF8CB0FF));
    }

    void esquemaPortal_data()
    {
        QTest::addColumn<uint>("valor");
        QTest::addColumn<int>("esperado"); // -1 none, 0 light, 1 dark
        QTest::newRow("sin preferencia") << 0u << -1;
        QTest::newRow("oscuro") << 1u << 1;
        QTest::newRow("claro") << 2u << 0;
        QTest::newRow("desconocido") << 7u << -1;
    }
    void esquemaPortal()
    {
        QFETCH(uint, valor);
        QFETCH(int, esperado);
        const auto r = esquema::deValorPortal(valor);
        // The first test asks whether there is an answer, not whether it is dark: light is an
        // answer worth 0, and only an absent one becomes -1.
        QCOMPARE(r ? int(*r) : -1, esperado);
    }

    void esquemaSinPortalSigueLaPaleta()
    {
        // With a session bus a portal may answer with the user's own setting, and the palettes set
        // below would then not decide the result.
        if (QDBusConnection::sessionBus().isConnected())
            QSKIP("a desktop session answers here; the fallback is not reached");
        // The palette is global, so the one found is kept and put back at the end.
        const QPalette antes = QGuiApplication::palette();
        QGuiApplication::setPalette(temaKorvela(true).paleta);
        QVERIFY(esquema::sistemaOscuro());
        QGuiApplication::setPalette(temaKorvela(false).paleta);
        QVERIFY(!esquema::sistemaOscuro());
        QGuiApplication::setPalette(antes);
    }
};

// Creates the QApplication that the widgets and qApp need, then runs the slots. The moc include
// comes after the class because Q_OBJECT is used in a source file, and the generated code needs
// the full declaration.
QTEST_MAIN(PruebaKit)
#include "prueba_kit.moc"
