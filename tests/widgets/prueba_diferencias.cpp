/*
 * Tests line-by-line text comparison in layers: splitting text into lines, computing the
 * differences, folding long equal stretches, and the widget that shows the result. The helpers
 * turn each result into short strings, so the expected rows can be written out in the tables and a
 * mismatch reads plainly. Random texts are also held against an independent
 * longest-common-subsequence count, and large ones against the limit beyond which changes come as
 * one block. The widget tests read labels and rows by object name, and depend on the
 * application-wide language and theme, which they set themselves where the outcome needs it.
 */
#include <QtTest>

#include "esperas_prueba.h"
#include "idioma.h"
#include "tema.h"
#include "tema_prueba.h"
#include "widgets/texto.h"
#include "widgets/vista_diferencias.h"

#include <QListView>
#include <QRandomGenerator>

namespace {

// " a 1 1", "-b 2 _", "+x _ 2": mark, text, old and new numbers.
QStringList pinta(const QList<LineaDif>& lineas)
{
    QStringList s;
    // A line present in only one text has no number in the other; "_" keeps that apart from any
    // real number.
    const auto n = [](const std::optional<int>& v) { return v ? QString::number(*v) : QStringLiteral("_"); };
    for (const LineaDif& l : lineas)
        s << QStringLiteral("%1 %2 %3").arg(l.comoTexto(), n(l.vieja), n(l.nueva));
    return s;
}

// An entry holds either a count of folded lines, painted "[7]", or a line, painted with its mark
// but without its numbers.
QStringList pintaPlegado(const QList<EntradaDif>& entradas)
{
    QStringList s;
    for (const EntradaDif& e : entradas)
        s << (std::holds_alternative<int>(e) ? QStringLiteral("[%1]").arg(std::get<int>(e))
                                             : std::get<LineaDif>(e).comoTexto());
    return s;
}

QString numeradas(int desde, int hasta, const QString& prefijo = QStringLiteral("l"))
{
    QString s;
    for (int i = desde; i < hasta; ++i)
        s += prefijo + QString::number(i) + u'\n';
    return s;
}

int lcs(const QStringList& a, const QStringList& b)
{
    // Cell [i][j] holds the longest common subsequence of `a` from i on and `b` from j on. The
    // extra row and column of zeros stand for an exhausted list, so empty input gives 0.
    std::vector<std::vector<int>> t(std::size_t(a.size() + 1), std::vector<int>(std::size_t(b.size() + 1), 0));
    // Each cell reads those at i + 1 and j + 1, so the table fills from the end backwards. The
    // index must be signed: the loop ends by reaching -1.
    for (qsizetype i = a.size() - 1; i >= 0; --i)
        for (qsizetype j = b.size() - 1; j >= 0; --j)
            t[i][j] = a[i] == b[j] ? t[i + 1][j + 1] + 1 : std::max(t[i + 1][j], t[i][j + 1]);
    return t[0][0];
}

} // namespace

// Qt Test runs these slots in the order they are declared, and runs a test once for each row of
// the `_data` slot of the same name.
class PruebaDiferencias : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The language outlives each test, and `vistaConCambios` leaves it in Catalan.
    void cleanupTestCase() { Idioma::poner(QStringLiteral("es")); }

    // A break ends a line rather than separating two: "a" and "a\n" are both one line, while a
    // second break adds an empty one. Empty text has no lines at all.
    void partir_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("lineas");
        QTest::newRow("vacío") << "" << QStringList();
        QTest::newRow("una") << "a" << QStringList{"a"};
        QTest::newRow("salto final") << "a\n" << QStringList{"a"};
        QTest::newRow("dos saltos finales") << "a\n\n" << QStringList{"a", ""};
        QTest::newRow("sólo un salto") << "\n" << QStringList{""};
        QTest::newRow("crlf y cr") << "a\r\nb\rc\r\n" << QStringList{"a", "b", "c"};
        // The first CR ends "a"; the CR LF after it is a single break and ends an empty line.
        QTest::newRow("cr lf cr") << "a\r\r\nb" << QStringList{"a", "", "b"};
    }
    void partir()
    {
        QFETCH(QString, texto);
        QFETCH(QStringList, lineas);
        QCOMPARE(partirLineas(texto), lineas);
    }

    void comparar_data()
    {
        QTest::addColumn<QString>("viejo");
        QTest::addColumn<QString>("nuevo");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("iguales") << "a\nb" << "a\nb" << QStringList{" a 1 1", " b 2 2"};
        // Neither the kind of line break nor a missing last one counts as a change.
        QTest::newRow("crlf contra lf") << "a\r\nb\r\n" << "a\nb" << QStringList{" a 1 1", " b 2 2"};
        QTest::newRow("salto final") << "a\nb\n" << "a\nb" << QStringList{" a 1 1", " b 2 2"};
        QTest::newRow("desde vacío") << "" << "x\ny\nz" << QStringList{"+x _ 1", "+y _ 2", "+z _ 3"};
        QTest::newRow("a vacío") << "x\ny" << "" << QStringList{"-x 1 _", "-y 2 _"};
        QTest::newRow("reemplazo: quitar antes de añadir") << "a\nb\nc" << "a\nx\nc"
                                                           << QStringList{" a 1 1", "-b 2 _", "+x _ 2", " c 3 3"};
        QTest::newRow("inserción") << "a\nc" << "a\nb\nc" << QStringList{" a 1 1", "+b _ 2", " c 2 3"};
        QTest::newRow("borrado") << "a\nb\nc" << "a\nc" << QStringList{" a 1 1", "-b 2 _", " c 3 2"};
        QTest::newRow("en medio con comunes") << "a\nb\nc\nd\ne" << "a\nc\nx\nd\ne"
                                              << QStringList{" a 1 1", "-b 2 _", " c 3 2", "+x _ 3", " d 4 4", " e 5 5"};
        QTest::newRow("todo distinto") << "a\nb" << "c\nd" << QStringList{"-a 1 _", "-b 2 _", "+c _ 1", "+d _ 2"};
        // Keeping both `x` costs two changes; keeping `y` instead would cost four.
        QTest::newRow("repetidas") << "x\nx\ny" << "y\nx\nx"
                                   << QStringList{"+y _ 1", " x 1 2", " x 2 3", "-y 3 _"};
    }
    void comparar()
    {
        QFETCH(QString, viejo);
        QFETCH(QString, nuevo);
        QFETCH(QStringList, esperado);
        QCOMPARE(pinta(diferencias(viejo, nuevo)), esperado);
    }

    // Against a plain longest-common-subsequence count: the script is always a shortest one,
    // and it rebuilds both texts with consistent numbers.
    void guionMasCorto()
    {
        // A fixed seed gives the same texts on every run, so a failure can be repeated.
        QRandomGenerator azar(20240611);
        for (int vuelta = 0; vuelta < 300; ++vuelta) {
            QStringList a, b;
            const int n = int(azar.bounded(0, 25));
            const int m = int(azar.bounded(0, 25));
            // Only the letters a to d are drawn, so lines repeat often and there are many ways to
            // align them. No line is ever empty, which lets the joined text split back into
            // exactly this list, even when it has none.
            for (int i = 0; i < n; ++i)
                a << QString(QChar(u'a' + azar.bounded(0, 4)));
            for (int i = 0; i < m; ++i)
                b << QString(QChar(u'a' + azar.bounded(0, 4)));
            const QList<LineaDif> d = diferencias(a.join(u'\n'), b.join(u'\n'));
            const auto [mas, menos] = cuentaDif(d);
            // Each line kept in common saves one removal and one addition: with 3 lines on each
            // side and 2 in common, 3 + 3 - 4 leaves 2 changes.
            QCOMPARE(mas + menos, n + m - 2 * lcs(a, b));
            QStringList va, vb;
            int ia = 0, ib = 0;
            // Leaving out the additions must give back the old text, and leaving out the removals
            // the new one. An unchanged line advances both counters, which start at 1.
            for (const LineaDif& l : d) {
                if (l.marca != u'+') {
                    va << l.texto;
                    QCOMPARE(l.vieja, std::optional<int>(++ia));
                }
                if (l.marca != u'-') {
                    vb << l.texto;
                    QCOMPARE(l.nueva, std::optional<int>(++ib));
                }
            }
            QCOMPARE(va, a);
            QCOMPARE(vb, b);
        }
    }

    // With this many changes every removal comes before the first addition, so the additions start
    // at index 3000.
    void demasiadosCambios()
    {
        const QList<LineaDif> d = diferencias(numeradas(0, 3000, QStringLiteral("v")), numeradas(0, 3000, QStringLiteral("n")));
        QCOMPARE(d.size(), 6000);
        QCOMPARE(cuentaDif(d), std::make_pair(3000, 3000));
        for (int i = 0; i < 3000; ++i) {
            QCOMPARE(d[i].marca, QChar(u'-'));
            QCOMPARE(d[i].vieja, std::optional<int>(i + 1));
            QCOMPARE(d[3000 + i].marca, QChar(u'+'));
            QCOMPARE(d[3000 + i].nueva, std::optional<int>(i + 1));
        }
        // Kept within a common start and end, which are never lost.
        const QList<LineaDif> e = diferencias(QStringLiteral("ini\n") + numeradas(0, 3000, QStringLiteral("v")) + QStringLiteral("fin"),
                                              QStringLiteral("ini\n") + numeradas(0, 3000, QStringLiteral("n")) + QStringLiteral("fin"));
        QCOMPARE(e.first().comoTexto(), QStringLiteral(" ini"));
        // Each text has 3002 lines here, and the last keeps its number on both sides.
        QCOMPARE(pinta({e.last()}), QStringList{" fin 3002 3002"});
        QCOMPARE(e[1].comoTexto(), QStringLiteral("-v0"));
    }

    void justoEnElLimite()
    {
        // Every other line replaced: 2 changes per replaced line, and the last line unchanged.
        const auto medio = [](int lineas) {
            // Even lines are replaced and odd ones kept, so an even count ends on an equal line
            // while the first line always differs.
            QString a, b;
            for (int i = 0; i < lineas; ++i) {
                a += QStringLiteral("c%1\n").arg(i);
                b += i % 2 ? QStringLiteral("c%1\n").arg(i) : QStringLiteral("x%1\n").arg(i);
            }
            return diferencias(a, b);
        };
        const QList<LineaDif> d = medio(2000); // exactly 2000 changes: still a script
        QCOMPARE(cuentaDif(d), std::make_pair(1000, 1000));
        QCOMPARE(pinta(d.mid(0, 3)), (QStringList{"-c0 1 _", "+x0 _ 1", " c1 2 2"}));

        const QList<LineaDif> e = medio(2002); // 2002 changes: one block out, one block in
        // Only 1001 lines really differ, but the block also takes out and puts back the equal
        // lines among them. The last line, common to both ends, stays outside it: 2002 - 1 = 2001.
        QCOMPARE(cuentaDif(e), std::make_pair(2001, 2001));
        QCOMPARE(pinta(e.mid(0, 2)), (QStringList{"-c0 1 _", "-c1 2 _"}));
        QCOMPARE(pinta({e.last()}), QStringList{" c2001 2002 2002"});
    }

    // Three equal lines stay visible on each side of a change and the rest fold into a count. Ten
    // equal lines before a change leave "[7]" and three lines; nine after it leave three and
    // "[6]".
    void plegar_data()
    {
        QTest::addColumn<QString>("viejo");
        QTest::addColumn<QString>("nuevo");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("cambio en medio") << numeradas(0, 20) << numeradas(0, 10) + "X\n" + numeradas(11, 20)
                                         << QStringList{"[7]", " l7", " l8", " l9", "-l10", "+X", " l11", " l12", " l13", "[6]"};
        QTest::newRow("cambio al principio") << numeradas(0, 10) << "X\n" + numeradas(1, 10)
                                             << QStringList{"-l0", "+X", " l1", " l2", " l3", "[6]"};
        QTest::newRow("seis iguales entre cambios no pliegan")
            << numeradas(0, 8) << "A\n" + numeradas(1, 7) + "B\n"
            << QStringList{"-l0", "+A", " l1", " l2", " l3", " l4", " l5", " l6", "-l7", "+B"};
        // Three lines after the first change and three before the second leave only `l4` over, and
        // even a single line is folded.
        QTest::newRow("siete iguales entre cambios pliegan una")
            << numeradas(0, 9) << "A\n" + numeradas(1, 8) + "B\n"
            << QStringList{"-l0", "+A", " l1", " l2", " l3", "[1]", " l5", " l6", " l7", "-l8", "+B"};
        QTest::newRow("sin cambios") << numeradas(0, 5) << numeradas(0, 5) << QStringList{"[5]"};
        // Nothing to show gives no entries, not a fold of zero lines.
        QTest::newRow("vacíos") << "" << "" << QStringList();
    }
    void plegar()
    {
        QFETCH(QString, viejo);
        QFETCH(QString, nuevo);
        QFETCH(QStringList, esperado);
        QCOMPARE(pintaPlegado(conContexto(diferencias(viejo, nuevo))), esperado);
    }

    // The texts differ only in their line breaks, so the view must count nothing and show its
    // message in place of the list.
    void vistaSinDiferencias()
    {
        Idioma::poner(QStringLiteral("es"));
        VistaDiferencias v(QStringLiteral("a\r\nb\r\n"), QStringLiteral("a\nb"));
        v.resize(600, 400);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        QWidget* resumen = v.findChild<QWidget*>(QStringLiteral("resumen-diferencias"));
        QVERIFY(resumen);
        QCOMPARE(resumen->findChild<QLabel*>(QStringLiteral("suma"))->text(), QStringLiteral("+0"));
        // The sign is the typographic minus, U+2212, not the hyphen that marks removed lines in
        // the list.
        QCOMPARE(resumen->findChild<QLabel*>(QStringLiteral("resta"))->text(), QStringLiteral("\u22120"));
        QCOMPARE(resumen->findChild<QLabel*>(QStringLiteral("resumen"))->text(), QStringLiteral("Sin diferencias"));
        auto* iguales = v.findChild<QLabel*>(QStringLiteral("iguales"));
        QVERIFY(iguales->isVisible());
        QCOMPARE(iguales->text(), QStringLiteral("Los dos textos son iguales."));
        QVERIFY(!v.findChild<QListView*>(QStringLiteral("lista-diferencias"))->isVisible());
    }

    void vistaConCambios()
    {
        Idioma::poner(QStringLiteral("es"));
        auto* cabecera = new Literal(QStringLiteral("cabecera"));
        VistaDiferencias v(numeradas(0, 20), numeradas(0, 10) + QStringLiteral("X\n") + numeradas(11, 20), cabecera);
        v.resize(600, 400);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        // The header was created without a parent; as a child of the view it is now destroyed with
        // it.
        QCOMPARE(cabecera->parentWidget(), &v);
        QCOMPARE(v.findChild<QLabel*>(QStringLiteral("suma"))->text(), QStringLiteral("+1"));
        QCOMPARE(v.findChild<QLabel*>(QStringLiteral("resta"))->text(), QStringLiteral("\u22121"));
        QCOMPARE(v.findChild<QLabel*>(QStringLiteral("resumen"))->text(), QStringLiteral("líneas cambiadas"));
        auto* lista = v.findChild<QListView*>(QStringLiteral("lista-diferencias"));
        QVERIFY(lista->isVisible());
        QVERIFY(!v.findChild<QLabel*>(QStringLiteral("iguales"))->isVisible());
        QAbstractItemModel* m = lista->model();
        // Two folds, three lines of context on each side, one removal and one addition; the
        // removal is row 4.
        QCOMPARE(m->rowCount(), 10);
        QCOMPARE(m->index(0, 0).data().toString(), QStringLiteral("⋯ 7 líneas iguales"));
        QCOMPARE(m->index(4, 0).data().toString(), QStringLiteral("-l10"));
        // Rows are as wide as the fixed content and scroll sideways in a narrow view.
        QCOMPARE(lista->visualRect(m->index(4, 0)).width(), 1600);
        QTRY_VERIFY(lista->horizontalScrollBar()->maximum() > 0);

        // Changing the language with the view open must reach both the summary and the folded
        // rows, with no new texts given.
        Idioma::poner(QStringLiteral("ca"));
        QCOMPARE(v.findChild<QLabel*>(QStringLiteral("resumen"))->text(), QStringLiteral("línies canviades"));
        QCOMPARE(m->index(0, 0).data().toString(), QStringLiteral("⋯ 7 línies iguals"));

        // New texts in the same view replace the counts and keep the current language.
        v.ponerTextos(QStringLiteral("a"), QStringLiteral("a"));
        QCOMPARE(v.cuenta(), std::make_pair(0, 0));
        QCOMPARE(v.findChild<QLabel*>(QStringLiteral("resumen"))->text(), QStringLiteral("Sense diferències"));
    }

    void filaLargaSeParte()
    {
        VistaDiferencias v(QStringLiteral("a"), QString(3000, u'x'));
        v.resize(600, 400);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        auto* lista = v.findChild<QListView*>(QStringLiteral("lista-diferencias"));
        const QAbstractItemModel* m = lista->model();
        QCOMPARE(m->rowCount(), 2);
        // A line too long for the row's width wraps and makes its row taller. The height is waited
        // for, since the list may lay its rows out later.
        QTRY_VERIFY(lista->visualRect(m->index(1, 0)).height() > 2 * lista->visualRect(m->index(0, 0)).height());
    }

    // Code grows with the text size as every other text does, set with the comparison open: its lines
    // and the folded rows are measured again.
    void sigueLaLetra()
    {
        TemaPrueba tema;
        VistaDiferencias v(numeradas(0, 20), numeradas(0, 10) + QStringLiteral("X\n") + numeradas(11, 20));
        v.resize(600, 400);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        auto* lista = v.findChild<QListView*>(QStringLiteral("lista-diferencias"));
        const QAbstractItemModel* m = lista->model();
        // Row 0 is a fold and row 4 a line of code; both heights are taken before the text size
        // changes.
        const int plegada = lista->visualRect(m->index(0, 0)).height();
        const int linea = lista->visualRect(m->index(4, 0)).height();
        aplicarTema(*qApp, temaKorvela(false), 1.45);
        QTRY_VERIFY(lista->visualRect(m->index(4, 0)).height() > linea);
        QVERIFY(lista->visualRect(m->index(0, 0)).height() > plegada);
        // Going back to the first size must give exactly the first height, so nothing measured at
        // the larger size may linger.
        aplicarTema(*qApp, temaKorvela(false), 1.0);
        QTRY_COMPARE(lista->visualRect(m->index(4, 0)).height(), linea);
    }
};

// The test class is declared in a .cpp, so its generated meta-object code has to be included here,
// after the class.
QTEST_MAIN(PruebaDiferencias)
#include "prueba_diferencias.moc"
