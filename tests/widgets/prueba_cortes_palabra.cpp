// A long word from outside gets invisible break points where a person would break it, and only
// there: a wrapped label holding a domain then fits a narrow column, while short words, accents and
// what a person reads stay as they were.
#include <QtTest>

#include <QLabel>

#include "widgets/cortes_palabra.h"
#include "widgets/texto.h"

namespace {

// The break points shown as "|".
QString conBarras(const QString& texto) { return QString(texto).replace(QChar(0x200B), QLatin1Char('|')); }

} // namespace

class PruebaCortesPalabra : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cortes_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("cortado");
        QTest::newRow("un dominio en una frase")
            << "encargos.panaderialaespiga.es no responde" << "encargos.|panaderialaespiga.|es no responde";
        QTest::newRow("palabras cortas") << "Hecho. Sin-cambios en casapili.es" << "Hecho. Sin-cambios en casapili.es";
        QTest::newRow("un fichero") << "copia-noviembre-2026.sql.gz" << "copia-|noviembre-|2026.|sql.|gz";
        QTest::newRow("sin signos, cada veinte") << QString(45, QLatin1Char('a'))
                                                 << QString(20, QLatin1Char('a')) + "|" + QString(20, QLatin1Char('a')) + "|aaaaa";
        QTest::newRow("una letra con su acento no se parte")
            << QString(19, QLatin1Char('a')) + "e\u0301" + "bbbb" << QString(19, QLatin1Char('a')) + "e\u0301|bbbb";
        QTest::newRow("un correo") << "facturacion@panaderialaespiga.es" << "facturacion@|panaderialaespiga.|es";
    }
    void cortes()
    {
        QFETCH(QString, texto);
        QFETCH(QString, cortado);
        const QString hecho = conCortes(texto);
        QCOMPARE(conBarras(hecho), cortado);
        // What a person reads is the same, and cutting twice changes nothing.
        QCOMPARE(QString(hecho).remove(QChar(0x200B)), texto);
        QCOMPARE(conCortes(hecho), hecho);
    }

    // In a column narrower than the domain, the wrapped label takes the column and shows every line.
    void etiquetaEnColumnaEstrecha()
    {
        Literal l(QStringLiteral("Renovar el certificado de encargos.panaderialaespiga.es"));
        l.setWordWrap(true);
        const int dominio = l.fontMetrics().horizontalAdvance(QStringLiteral("encargos.panaderialaespiga.es"));
        cortarPalabras(&l);
        QVERIFY2(l.minimumSizeHint().width() < dominio,
                 qPrintable(QStringLiteral("%1 px de %2").arg(l.minimumSizeHint().width()).arg(dominio)));
        const int ancho = dominio * 3 / 4;
        const QRect lineas = l.fontMetrics().boundingRect(QRect(0, 0, ancho, 1 << 20), Qt::TextWordWrap, l.text());
        QVERIFY(lineas.width() <= ancho);
        QVERIFY(l.heightForWidth(ancho) >= lineas.height());
    }
};

QTEST_MAIN(PruebaCortesPalabra)
#include "prueba_cortes_palabra.moc"
