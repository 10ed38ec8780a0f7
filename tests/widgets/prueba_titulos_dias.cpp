/*
 * Compares the text that date strings are turned into with fixed expected wording, in Spanish,
 * Catalan and English. The headings and the short dates are table-driven: QtTest runs the test
 * once for each row its `_data` partner adds. The language is shared state set through
 * `Idioma::poner`, so what one case chooses would carry into the next without the reset between
 * them.
 */
#include <QtTest>

#include "fechas.h"
#include "idioma.h"

// Day and span headings built from dates, and short dates that keep a date alone free of a time.
class PruebaTitulosDias : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Idioma::poner(QStringLiteral("es")); }

    void titulos_data()
    {
        QTest::addColumn<QString>("lengua");
        QTest::addColumn<QString>("desde");
        QTest::addColumn<QString>("hasta");
        QTest::addColumn<QString>("dia");
        QTest::addColumn<QString>("dias");
        QTest::newRow("mismo mes") << "es" << "2026-11-23" << "2026-11-29" << "Lunes 23" << "23 – 29 de noviembre";
        QTest::newRow("dos meses") << "es" << "2026-11-30" << "2026-12-06" << "Lunes 30" << "30 de noviembre – 6 de diciembre";
        // The year is written only when the two ends fall in different years; the rows within one
        // year leave it out.
        QTest::newRow("dos años") << "es" << "2026-12-28" << "2027-01-03" << "Lunes 28"
                                  << "28 de diciembre de 2026 – 3 de enero de 2027";
        QTest::newRow("un solo día") << "es" << "2027-03-10" << "2027-03-10" << "Miércoles 10" << "10 de marzo";
        // A zone moves the day as the local calendar sees it.
        QTest::newRow("con zona") << "es" << "2026-11-24T23:30:00Z" << "2026-11-30T10:00:00+01:00" << "Miércoles 25"
                                  << "25 – 30 de noviembre";
        // Catalan shortens "de" before a vowel: "de març" but "d'abril".
        QTest::newRow("catalán") << "ca" << "2026-03-30" << "2026-04-05" << "Dilluns 30" << "30 de març – 5 d'abril";
        QTest::newRow("inglés") << "en" << "2026-11-23" << "2026-11-29" << "Monday 23" << "23 – 29 November";
        // Only the start is unreadable here, yet the whole span comes back empty, not just the
        // day.
        QTest::newRow("ilegible") << "es" << "23/11/2026" << "2026-11-29" << "" << "";
    }
    void titulos()
    {
        QFETCH(QString, lengua);
        QFETCH(QString, desde);
        QFETCH(QString, hasta);
        QFETCH(QString, dia);
        QFETCH(QString, dias);
        Idioma::poner(lengua);
        QCOMPARE(tituloDia(desde), dia);
        QCOMPARE(tituloDias(desde, hasta), dias);
    }

    void fechaConAno()
    {
        QCOMPARE(::fechaConAno(QStringLiteral("2026-11-10")), QStringLiteral("10 de noviembre de 2026"));
        Idioma::poner(QStringLiteral("en"));
        QCOMPARE(::fechaConAno(QStringLiteral("2027-01-03T10:00:00")), QStringLiteral("3 January 2027"));
        QCOMPARE(::fechaConAno(QStringLiteral("10 de noviembre de 2026")), QString());
    }

    void fechaCortaComoViene_data()
    {
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("un día no tiene hora") << "2026-11-27" << "27/11";
        // Midnight written out still shows, so the presence of a time decides, not its value.
        QTest::newRow("con hora la lleva") << "2026-11-27T00:00:00" << "27/11 00:00";
        // 18:00 UTC reads 19:00 only where local time in November is one hour ahead.
        QTest::newRow("con zona") << "2026-11-27T18:00:00Z" << "27/11 19:00";
        // Well formed, but February has no day 30.
        QTest::newRow("ilegible") << "2026-02-30" << "";
    }
    void fechaCortaComoViene()
    {
        QFETCH(QString, fecha);
        QFETCH(QString, esperado);
        QCOMPARE(::fechaCortaComoViene(fecha), esperado);
        QCOMPARE(::fechaCortaComoViene(std::nullopt), QString());
    }
};

QTEST_MAIN(PruebaTitulosDias)
#include "prueba_titulos_dias.moc"
