// A word longer than its line (an address, a domain) and a check box's sentence in a narrow column:
// the word takes a line of its own cut with "…", the sentence goes on to more lines, and both grow
// taller instead of holding the column wider than it is.
#include <QtTest>
#include <QVBoxLayout>

#include "widgets/casilla_lineas.h"
#include "widgets/texto.h"

class PruebaPalabrasLargas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void etiquetaQueParte_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("larga");
        QTest::newRow("dirección") << QStringLiteral("lucia@panaderialaespiga.es · Último acceso hoy") << true;
        QTest::newRow("dominio") << QStringLiteral("encargos.panaderialaespiga.es: no responde") << true;
        QTest::newRow("palabras cortas") << QStringLiteral("Tienes un contacto sin contestar de esta semana") << false;
    }
    void etiquetaQueParte()
    {
        QFETCH(QString, texto);
        QFETCH(bool, larga);
        QWidget columna;
        auto* capa = new QVBoxLayout(&columna);
        capa->setContentsMargins(0, 0, 0, 0);
        auto* l = new Literal(texto);
        l->setWordWrap(true);
        capa->addWidget(l);
        columna.resize(140, 400);
        columna.show();
        QVERIFY(QTest::qWaitForWindowExposed(&columna));
        // The column is not held wider than it is, and the label is as tall as its lines.
        QVERIFY(l->minimumSizeHint().width() <= 140);
        QTRY_COMPARE(l->width(), 140);
        const int lineas = l->heightForWidth(140) / l->fontMetrics().lineSpacing();
        QVERIFY2(lineas >= 2, qPrintable(QString::number(lineas)));
        QTRY_VERIFY(l->height() >= l->heightForWidth(140));
        // Lines as QLabel lays them out, with the room its letters take past the face's line (an accent
        // on a capital): only a word past the line takes a line of its own.
        const int tinta = l->sizeHint().height() - l->QLabel::sizeHint().height();
        QVERIFY(tinta >= 0);
        if (!larga)
            QCOMPARE(l->heightForWidth(140), l->QLabel::heightForWidth(140) + tinta);
        // Wide enough for every word, it wraps as any label.
        QCOMPARE(l->heightForWidth(1000), l->QLabel::heightForWidth(1000) + tinta);
    }

    void casillaEnLineas()
    {
        QWidget columna;
        auto* capa = new QVBoxLayout(&columna);
        capa->setContentsMargins(0, 0, 0, 0);
        auto* c = new CasillaEnLineas(QStringLiteral("He leído el contrato y lo acepto en nombre de mi negocio."));
        capa->addWidget(c);
        capa->addStretch(1);
        columna.resize(600, 300);
        columna.show();
        QVERIFY(QTest::qWaitForWindowExposed(&columna));
        QTRY_COMPARE(c->textoMostrado().count(QLatin1Char('\n')), 0);
        const int unaLinea = c->height();

        columna.resize(180, 300);
        QVERIFY(c->minimumSizeHint().width() <= 180);
        QTRY_COMPARE(c->width(), 180);
        const QStringList lineas = c->textoMostrado().split(QLatin1Char('\n'));
        QVERIFY(lineas.size() >= 3);
        // Each line fits beside the box, and the box is as tall as its lines; its text stays whole.
        for (const QString& linea : lineas)
            QVERIFY2(c->fontMetrics().horizontalAdvance(linea) < 180, qPrintable(linea));
        QTRY_VERIFY(c->height() >= c->heightForWidth(180));
        QVERIFY(c->height() > unaLinea);
        QCOMPARE(c->text(), QStringLiteral("He leído el contrato y lo acepto en nombre de mi negocio."));
        c->click();
        QVERIFY(c->isChecked());
    }
};

QTEST_MAIN(PruebaPalabrasLargas)
#include "prueba_palabras_largas.moc"
