// A wrapped text breaks its lines at spaces only: a phone number, a duration, an amount and its unit,
// a number and the word it counts, a count with its total and word, a price and its period stay on one line, and a word longer than the line (a domain, an
// address) takes a line of its own cut with "…", its whole text kept in the label's tooltip and
// accessible name. Widths come from the face at hand, so each row means the same on any machine.
#include <QtTest>

#include <QAccessible>

#include "widgets/texto.h"
#include "widgets/texto_lineas.h"

class PruebaCortesPalabra : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // In a width that holds `cabe` and not one character more, the text takes several lines, each
    // within the width, broken at its spaces only, and `entero` lies whole on one of them.
    void lineas_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("cabe");
        QTest::addColumn<QString>("entero");
        QTest::newRow("frase en sus espacios") << "Tu web ya está publicada desde ayer" << "Tu web ya" << "web";
        QTest::newRow("teléfono") << "Llama al 612 345 678 cuando puedas" << "Llama al 612 345" << "612 345 678";
        QTest::newRow("teléfono con prefijo") << "Llámanos al +34 644 556 677 cuando puedas" << "+34 644 556 677 de" << "+34 644 556 677";
        QTest::newRow("duración") << "Llevas 141 h 5 min esta semana" << "Llevas 141 h 5" << "141 h 5 min";
        QTest::newRow("importe y su unidad") << QString::fromUtf8("Quedan 1.200 € pendientes") << "Quedan 1.200" << QString::fromUtf8("1.200 €");
        QTest::newRow("número y su palabra") << "Tienes 1 carpeta(s) nueva(s) hoy" << "1 carpeta(s) nu" << "1 carpeta(s)";
        QTest::newRow("cuenta, su total y su palabra") << QString::fromUtf8("12 avisados · 0 de 6 aplicados") << QString::fromUtf8("12 avisados · 0 de")
                                                       << "0 de 6 aplicados";
        QTest::newRow("cuenta de un total, en inglés") << "12 told · 0 of 6 applied" << "12 told · 0 of 6" << "0 of 6 applied";
        QTest::newRow("importe y su periodo") << QString::fromUtf8("Web cuidada 89 € / mes") << QString::fromUtf8("Web cuidada 89 €")
                                              << QString::fromUtf8("89 € / mes");
        QTest::newRow("importe y su periodo, en inglés") << QString::fromUtf8("Web care €89 / year") << QString::fromUtf8("Web care €89")
                                                         << QString::fromUtf8("€89 / year");
        QTest::newRow("sus propios saltos") << "Primera\nsegunda línea del texto" << "segunda línea" << "Primera";
    }
    void lineas()
    {
        QFETCH(QString, texto);
        QFETCH(QString, cabe);
        QFETCH(QString, entero);
        const QFont fuente;
        const QFontMetrics m(fuente);
        const int ancho = m.horizontalAdvance(cabe) + 1;
        const QStringList l = lineasRecortadas(texto, fuente, ancho, 100);
        QVERIFY2(l.size() >= 2, qPrintable(l.join(QLatin1Char('|'))));
        QCOMPARE(l.join(QLatin1Char(' ')), texto.simplified());
        bool visto = false;
        for (const QString& linea : l) {
            QVERIFY2(m.horizontalAdvance(linea) <= ancho, qPrintable(linea));
            visto = visto || linea.contains(entero);
        }
        QVERIFY2(visto, qPrintable(l.join(QLatin1Char('|'))));
    }

    // A word longer than the line takes a line of its own, cut to it with "…": never broken inside.
    void palabraLarga()
    {
        const QFont fuente;
        const QFontMetrics m(fuente);
        const int ancho = m.horizontalAdvance(QStringLiteral("lucia@panaderia"));
        const QStringList l = lineasRecortadas(QStringLiteral("Escribe a lucia@panaderialaespiga.es hoy"), fuente, ancho, 100);
        QCOMPARE(l.size(), 3);
        QCOMPARE(l.first(), QStringLiteral("Escribe a"));
        QVERIFY2(l.at(1).endsWith(QChar(0x2026)) && QStringLiteral("lucia@panaderialaespiga.es").startsWith(l.at(1).chopped(1)), qPrintable(l.at(1)));
        QVERIFY(m.horizontalAdvance(l.at(1)) <= ancho);
        QCOMPARE(l.last(), QStringLiteral("hoy"));
    }

    // In a column narrower than the domain, the wrapped label takes the column, cuts the domain with
    // "…" and keeps the whole text in its tooltip and its accessible name; wide enough, no tooltip.
    void etiquetaEnColumnaEstrecha()
    {
        const QString texto = QStringLiteral("Renovar el certificado de encargos.panaderialaespiga.es");
        QWidget ventana;
        auto* l = new Literal(texto, &ventana);
        l->setWordWrap(true);
        const int dominio = l->fontMetrics().horizontalAdvance(QStringLiteral("encargos.panaderialaespiga.es"));
        QVERIFY2(l->minimumSizeHint().width() < dominio,
                 qPrintable(QStringLiteral("%1 px de %2").arg(l->minimumSizeHint().width()).arg(dominio)));
        const int ancho = dominio * 3 / 4;
        l->setGeometry(0, 0, ancho, l->heightForWidth(ancho));
        QCOMPARE(l->heightForWidth(ancho), 3 * l->fontMetrics().lineSpacing());
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        (void)ventana.grab();
        QVERIFY(l->toolTip().contains(texto));
        QAccessibleInterface* accesible = QAccessible::queryAccessibleInterface(l);
        QVERIFY(accesible);
        QCOMPARE(accesible->text(QAccessible::Name), texto);
        l->setGeometry(0, 0, l->fontMetrics().horizontalAdvance(texto) + 4, l->fontMetrics().lineSpacing());
        (void)ventana.grab();
        QCOMPARE(l->toolTip(), QString());
    }
};

QTEST_MAIN(PruebaCortesPalabra)
#include "prueba_cortes_palabra.moc"
