/*
 * Checks the two directions between a number and the text of a field: numeroParaCampo() writes it
 * in the current language and numeroDe() reads what was written or typed. One test sends values
 * through both, by each way the forms fill a field; the other two pin the exact text shown and the
 * reading of typed amounts. The language is a setting shared by the tests, so those that depend on
 * it set it per row and it goes back to Spanish afterwards.
 */
#include <QtTest>

#include "formato.h"
#include "idioma.h"
#include "pantallas/negocio/objetivos.h"
#include "pantallas/servicio/presupuesto.h"

// Whatever the app writes into an editable field must read back as the same number, in every
// language: a saved form that nobody touched changes nothing.
class PruebaNumerosCampo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after every row. tecleado() sets no language of its own, so without this it would read
    // under the last one used before it.
    void cleanup() { Idioma::poner(QStringLiteral("es")); }

    void idaYVuelta_data()
    {
        QTest::addColumn<QString>("lengua");
        QTest::addColumn<double>("valor");
        // Three languages by thirteen values, 39 rows. Those with three decimals are the delicate
        // ones: a dot and three digits can also be read as thousands.
        for (const char* lengua : {"es", "ca", "en"})
            for (const double v : {0.125, 0.5, 1.5, 12.5, 1500.0, 1234.5, 1000000.0, 1.125, 12.375, 1234.125, -0.125, -1.125, 0.001})
                QTest::addRow("%s %g", lengua, v) << QString::fromLatin1(lengua) << v;
    }
    void idaYVuelta()
    {
        QFETCH(QString, lengua);
        QFETCH(double, valor);
        Idioma::poner(lengua);
        const Json comoJson(valor);
        // Every path that fills a field from a stored number.
        const QList<QPair<const char*, QString>> escritos{
            {"directo", numeroParaCampo(valor)},
            {"de un valor guardado", numeroParaCampo(comoJson)},
            {"meta", metaInicial(Json::array({{{"metrica", "m"}, {"meta", comoJson}}}), QStringLiteral("m"))},
            {"línea de presupuesto",
             EditorPresupuesto::lineasIniciales(Json{{"lineas", Json::array({{{"concepto", "x"}, {"importe", comoJson}}})}}, Json()).value(0).second},
        };
        for (const auto& [camino, escrito] : escritos) {
            const std::optional<double> leido = numeroDe(escrito);
            // Compared exactly, with no tolerance: a digit lost in writing would change a saved
            // form. The optional is tested first, so an unreadable text fails with its path and
            // text instead of being dereferenced.
            QVERIFY2(leido && *leido == valor, qPrintable(QStringLiteral("%1: \"%2\"").arg(QLatin1String(camino), escrito)));
        }
    }

    // What a person sees: the language's decimal sign, no thousands marks.
    void comoSeVe_data()
    {
        QTest::addColumn<QString>("lengua");
        // The value is written as JSON, so that a row can also hold a string, a null, or a whole
        // number with or without a decimal part.
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("texto");
        QTest::newRow("es decimal") << "es" << "1234.5" << "1234,5";
        QTest::newRow("ca decimal") << "ca" << "0.125" << "0,125";
        QTest::newRow("en decimal") << "en" << "12.5" << "12.5";
        QTest::newRow("en tras un 0") << "en" << "0.125" << "0.125";
        // The extra 0 keeps it from reading as thousands: "1.125" would come back as 1125, as
        // "10.125" comes back as 10125 in tecleado_data(), while four digits after the dot can
        // only be decimals.
        QTest::newRow("en tres decimales") << "en" << "1.125" << "1.1250";
        QTest::newRow("entero") << "es" << "1000000" << "1000000";
        QTest::newRow("entero en decimal") << "en" << "1500.0" << "1500";
        QTest::newRow("menos cero") << "es" << "-0.0" << "0";
        // A stored string is not reformatted, so its thousands dot stays.
        QTest::newRow("texto tal cual") << "es" << R"("1.234,5")" << "1.234,5";
        QTest::newRow("nulo") << "es" << "null" << "";
    }
    void comoSeVe()
    {
        QFETCH(QString, lengua);
        QFETCH(QString, valor);
        QFETCH(QString, texto);
        Idioma::poner(lengua);
        QCOMPARE(numeroParaCampo(json::leer(valor.toUtf8())), texto);
    }

    // Typed amounts: the Spanish forms keep reading as before; a dot after a lone 0 is a decimal point.
    void tecleado_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<std::optional<double>>("esperado");
        QTest::newRow("miles y decimales") << "1.234,56 €" << std::optional(1234.56);
        QTest::newRow("miles") << "1.500" << std::optional(1500.0);
        QTest::newRow("miles con coma") << "1.234,50" << std::optional(1234.5);
        QTest::newRow("dos puntos de miles") << "1.234.567" << std::optional(1234567.0);
        // A single dot followed by exactly three digits marks thousands, unless what stands before
        // it is a lone 0, as in the next row.
        QTest::newRow("diez mil") << "10.125" << std::optional(10125.0);
        QTest::newRow("cero punto tres cifras") << "0.125" << std::optional(0.125);
        QTest::newRow("cero punto 250") << "0.250" << std::optional(0.25);
        QTest::newRow("negativo tras 0") << "-0.125" << std::optional(-0.125);
        QTest::newRow("euro tras 0") << "0.125 €" << std::optional(0.125);
        QTest::newRow("cero con coma") << "0,125" << std::optional(0.125);
        QTest::newRow("cuatro cifras") << "1.1250" << std::optional(1.125);
        // Amounts are written with their unit joined by a no-break space, and copied back as they show.
        QTest::newRow("euro tras espacio duro") << QStringLiteral("1.234,56\u00A0€") << std::optional(1234.56);
        QTest::newRow("negativo con espacio duro") << QStringLiteral("-20\u00A0€") << std::optional(-20.0);
        QTest::newRow("miles con espacio fino") << QStringLiteral("1\u202F234,5") << std::optional(1234.5);
        // With the marks the other way round the text is refused, not guessed at: an empty
        // optional, never a wrong amount.
        QTest::newRow("notacion inglesa") << "1,234.56" << std::optional<double>();
        QTest::newRow("letras") << "doce" << std::optional<double>();
    }
    void tecleado()
    {
        QFETCH(QString, texto);
        QFETCH(std::optional<double>, esperado);
        // Two empty optionals are equal and an empty one differs from any number, so the refused
        // rows fail if anything at all is read.
        QCOMPARE(numeroDe(texto), esperado);
    }
};

// The class is declared in this source, so its moc output has to be included below for Q_OBJECT to
// link.
QTEST_MAIN(PruebaNumerosCampo)
#include "prueba_numeros_campo.moc"
