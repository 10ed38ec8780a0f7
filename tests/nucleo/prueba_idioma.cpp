/*
 * Checks how texts are translated through `t`, `Idioma`, `conComa` and the `Texto` and `Literal`
 * labels, against small dictionaries whose entries are written for these cases. The dictionaries,
 * the chosen language and the memo of results are shared by the whole process, so `init` sets up
 * the same start before every test and every data row. A text passed whole to `t` is matched
 * against exact entries and templates, and its gaps are translated too. Data passed apart from a
 * template fill its gaps untouched, and the labels repeat either kind of translation when the
 * language changes.
 */
#include <QtTest>

#include "idioma.h"
#include "widgets/texto.h"

class PruebaIdioma : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // The first dictionary is Catalan and the second English. Some translations add
        // punctuation ("Hola!", "Nota!") so that a result left in Spanish can't pass for a
        // translated one. "{} {}" maps to itself: there only the gaps can change.
        Idioma::usarDiccionarios(
            {
                {QStringLiteral("{} por mandar: salen solas al volver internet"),
                 QStringLiteral("{} per enviar: surten soles quan torni internet")},
                {QStringLiteral("7 días {}{}"), QStringLiteral("7 dies {}{}")},
                {QStringLiteral("{}: {}"), QStringLiteral("{} — {}")},
                {QStringLiteral("{} {}"), QStringLiteral("{} {}")},
                {QStringLiteral("Hola"), QStringLiteral("Hola!")},
                {QStringLiteral("mundo"), QStringLiteral("món")},
                {QStringLiteral("Título «{}»"), QStringLiteral("Títol «{}»")},
                {QStringLiteral("Nota «{}»"), QStringLiteral("Nota! «{}»")},
                {QStringLiteral("Aviso «{}»"), QStringLiteral("Avís «{}»")},
                {QStringLiteral("Pagos"), QStringLiteral("Pagaments")},
                {QStringLiteral("Total: {} €"), QStringLiteral("Total (IVA inclòs): {} €")},
                {QStringLiteral("{} tarde"), QStringLiteral("{} tard")},
            },
            {{QStringLiteral("Pagos"), QStringLiteral("Payments")}});
        // Tests that switch to another language rely on this to leave nothing behind for the next
        // one.
        Idioma::poner(QStringLiteral("ca"));
    }
    void cleanupTestCase() { Idioma::poner(QStringLiteral("es")); }

    void espanolNoTraduce()
    {
        Idioma::poner(QStringLiteral("es"));
        QCOMPARE(t(QStringLiteral("Pagos")), QStringLiteral("Pagos"));
        QCOMPARE(t(QStringLiteral("3 por mandar: salen solas al volver internet")),
                 QStringLiteral("3 por mandar: salen solas al volver internet"));
    }

    void plantillas_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("exacto") << "Pagos" << "Pagaments";
        QTest::newRow("hueco con cifra") << "12 por mandar: salen solas al volver internet"
                                         << "12 per enviar: surten soles quan torni internet";
        QTest::newRow("huecos juntos") << "7 días (-3 %)" << "7 dies (-3 %)";
        // This template accepts gaps that are neither numbers nor entries, and leaves them as they
        // came.
        QTest::newRow("dos puntos sin comprobar") << "cualquier cosa: otra" << "cualquier cosa — otra";
        // Two bare words match "{} {}" only because both are entries. In the next row "gente" is
        // not one, so the whole text stays in Spanish, "Hola" included, rather than half
        // translated.
        QTest::newRow("espacio con claves") << "Hola mundo" << "Hola! món";
        QTest::newRow("espacio desconocido") << "Hola gente" << "Hola gente";
        QTest::newRow("sin plantilla") << "Nada que ver" << "Nada que ver";
        // "{} tarde" has a single word of its own, so its gap must hold a digit ("12 min") or be
        // an entry ("Pagos"). "Por la" is neither, and "Por la tarde" is left alone.
        QTest::newRow("una palabra con cifra") << "12 min tarde" << "12 min tard";
        QTest::newRow("una palabra con texto propio") << "Pagos tarde" << "Pagaments tard";
        QTest::newRow("una palabra con texto del servidor") << "Por la tarde" << "Por la tarde";
        QTest::newRow("vacío") << "" << "";
        // Gaps are translated as texts of their own, down to a limit. Here "Título", "Nota" and
        // "Pagos" all change; with "Aviso" in between, the innermost "Pagos" lies one level too
        // deep and stays in Spanish.
        QTest::newRow("dos niveles") << "Título «Nota «Pagos»»" << "Títol «Nota! «Pagaments»»";
        QTest::newRow("tercer nivel sin traducir") << "Título «Nota «Aviso «Pagos»»»"
                                                   << "Títol «Nota! «Avís «Pagos»»»";
    }
    void plantillas()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(t(texto), esperado);
        QCOMPARE(t(texto), esperado); // second time from the memo
    }

    // With nothing between two gaps, the split is ambiguous: the first takes the empty text and
    // the second all the rest, so "12 %" lands between B and C.
    void huecosJuntosDejanVacioElPrimero()
    {
        Idioma::usarDiccionarios({{QStringLiteral("7 días {}{}"), QStringLiteral("A{}B{}C")}}, {});
        QCOMPARE(t(QStringLiteral("7 días 12 %")), QStringLiteral("AB12 %C"));
        // Few letters around the gaps: unknown words must not match.
        QCOMPARE(t(QStringLiteral("7 días xyz")), QStringLiteral("7 días xyz"));
    }

    // The memo holds one entry for each distinct text, translated or not, and must be empty after
    // `init` for these counts to hold. The size is checked before adding: the 4001st text still
    // fits, while the next finds more than 4000 entries, empties the memo and is stored alone.
    void memoSeVaciaPasadasCuatroMil()
    {
        for (int i = 0; i < 4001; ++i)
            t(QStringLiteral("texto suelto %1").arg(i));
        QCOMPARE(Idioma::tamanoMemo(), std::size_t(4001));
        t(QStringLiteral("uno más"));
        QCOMPARE(Idioma::tamanoMemo(), std::size_t(1));
    }

    // Only "auto" looks at the system locale. A language without a dictionary gives Spanish,
    // whether it comes from the system (French) or from the preference ("fr", even on an English
    // system).
    void ponerAuto_data()
    {
        QTest::addColumn<QString>("preferencia");
        QTest::addColumn<QLocale>("sistema");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("francés") << "auto" << QLocale(QLocale::French, QLocale::France) << "es";
        QTest::newRow("catalán") << "auto" << QLocale(QLocale::Catalan, QLocale::Spain) << "ca";
        QTest::newRow("inglés") << "auto" << QLocale(QLocale::English, QLocale::UnitedStates) << "en";
        QTest::newRow("desconocido") << "fr" << QLocale(QLocale::English, QLocale::UnitedStates) << "es";
        QTest::newRow("fijo") << "en" << QLocale(QLocale::Catalan, QLocale::Spain) << "en";
    }
    void ponerAuto()
    {
        QFETCH(QString, preferencia);
        QFETCH(QLocale, sistema);
        QFETCH(QString, esperado);
        Idioma::poner(preferencia, sistema);
        QCOMPARE(Idioma::actual(), esperado);
    }

    void conComaSegunIdioma()
    {
        QCOMPARE(conComa(QStringLiteral("1.5")), QStringLiteral("1,5"));
        Idioma::poner(QStringLiteral("en"));
        QCOMPARE(conComa(QStringLiteral("1.5")), QStringLiteral("1.5"));
    }

    // `Texto` keeps the Spanish source, not the translated words, so it can go from Catalan to
    // English directly.
    void textoSigueAlIdioma()
    {
        Texto texto(QStringLiteral("Pagos"));
        QCOMPARE(texto.text(), QStringLiteral("Pagaments"));
        QCOMPARE(texto.textFormat(), Qt::PlainText);
        Idioma::poner(QStringLiteral("en"));
        QCOMPARE(texto.text(), QStringLiteral("Payments"));
        // English has an entry for "Pagos", so an unchanged text shows that `Literal` skips
        // translation.
        Literal literal(QStringLiteral("Pagos"));
        QCOMPARE(literal.text(), QStringLiteral("Pagos"));
    }

    // Data fill a template's gaps as they are: a person called "Pagos" keeps her name, while a
    // whole text through `t` has its gaps translated.
    void plantillaConDatos_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QString>("plantilla");
        QTest::addColumn<QStringList>("datos");
        QTest::addColumn<QString>("esperado");
        // "Pagos" is itself an entry, so data translated by mistake would show up as "Pagaments".
        const QStringList pagos{QStringLiteral("Pagos")};
        QTest::newRow("translated words, data as it is") << "ca" << "Título «{}»" << pagos << "Títol «Pagos»";
        QTest::newRow("two gaps in order") << "ca" << "{}: {}" << QStringList{"Pagos", "mundo"} << "Pagos — mundo";
        QTest::newRow("no entry: Spanish words") << "ca" << "Pedido de {}" << pagos << "Pedido de Pagos";
        QTest::newRow("missing data: empty gap") << "ca" << "Título «{}»" << QStringList{} << "Títol «»";
        // A "{}" inside the data must not be taken for another gap to fill.
        QTest::newRow("data holding a gap") << "ca" << "Título «{}»" << QStringList{"{}"} << "Títol «{}»";
        QTest::newRow("Spanish") << "es" << "Título «{}»" << pagos << "Título «Pagos»";
        // A number and the unit after its gap never fall on two lines; a word in the gap keeps its space.
        const QString nb(QChar(0x00A0));
        QTest::newRow("percentage joined") << "es" << "{} % al aceptarlo" << QStringList{"50"} << "50" + nb + "% al aceptarlo";
        // The joining has to work on the translated template, since its words differ from the
        // Spanish ones.
        QTest::newRow("euros joined, translated") << "ca" << "Total: {} €" << QStringList{"1.500,50"} << "Total (IVA inclòs): 1.500,50" + nb + "€";
        QTest::newRow("dollars at the end") << "es" << "IA: {} $" << QStringList{"0,32"} << "IA: 0,32" + nb + "$";
        QTest::newRow("word in the gap") << "es" << "{} % buena" << QStringList{"casi"} << "casi % buena";
        // The unit counts only when it stands alone: in "$x" it begins a word, and the plain space
        // remains.
        QTest::newRow("unit starting a word") << "es" << "{} $x" << QStringList{"3"} << "3 $x";
    }
    void plantillaConDatos()
    {
        QFETCH(QString, idioma);
        QFETCH(QString, plantilla);
        QFETCH(QStringList, datos);
        QFETCH(QString, esperado);
        Idioma::poner(idioma);
        QCOMPARE(t(plantilla, datos), esperado);
    }

    // `soloPlantilla` translates the words around the gaps but not what fills them: "Título
    // «Pagos»" keeps "Pagos", where `t` would give "Pagaments".
    void soloPlantillaGuardaLosHuecos_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("template") << "Título «Pagos»" << "Títol «Pagos»";
        QTest::newRow("exact entry") << "Pagos" << "Pagaments";
        QTest::newRow("nothing matches") << "Nada que ver" << "Nada que ver";
        QTest::newRow("empty") << "" << "";
    }
    void soloPlantillaGuardaLosHuecos()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(Idioma::soloPlantilla(texto), esperado);
        Idioma::poner(QStringLiteral("es"));
        QCOMPARE(Idioma::soloPlantilla(texto), texto);
    }

    void textoConDatosSigueAlIdioma()
    {
        Texto texto;
        texto.ponerTexto(QStringLiteral("Título «{}»"), {QStringLiteral("Pagos")});
        QCOMPARE(texto.text(), QStringLiteral("Títol «Pagos»"));
        Idioma::poner(QStringLiteral("es"));
        QCOMPARE(texto.text(), QStringLiteral("Título «Pagos»"));
        // Setting a text without data drops the earlier data, and the text is again translated
        // whole.
        texto.ponerTexto(QStringLiteral("Pagos"));
        QVERIFY(texto.datos().isEmpty());
        Idioma::poner(QStringLiteral("ca"));
        QCOMPARE(texto.text(), QStringLiteral("Pagaments"));
    }
};

QTEST_MAIN(PruebaIdioma)
#include "prueba_idioma.moc"
