// A painted list row keeps its text whole while a line of its own would show it: what ends the row
// (an amount, a time, a chip) goes under the text when beside it the text would be cut, and the row's
// height follows its width and its text size while the list is open. Widths come from the face at
// hand, so each row means the same on any machine's fonts.
#include <QtTest>

#include <QHBoxLayout>
#include <QListView>
#include <QPainter>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <limits>

#include "revision_cortes.h"
#include "tema.h"
#include "tema_prueba.h"
#include "widgets/comunes.h"
#include "widgets/fila_partible.h"
#include "widgets/fin_de_fila.h"
#include "widgets/texto_lineas.h"

namespace {

constexpr int kMargen = 8;

QFont fuenteTitulo() { return fuenteTema(15, QFont::DemiBold); }
QFont fuenteFin() { return fuenteTema(15, QFont::Bold); }
int avance(const QFont& f, const QString& t) { return qCeil(QFontMetricsF(f).horizontalAdvance(t)); }

// A row as the program's lists paint them: the title, and its amount beside it on the right or under
// it from its start, as the shared rule decides at the row's width.
class DelegadoConImporte : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static QString importe() { return QStringLiteral("1.250,00 €"); }
    static int columna(int ancho) { return ancho - 2 * kMargen; }
    static bool debajo(const QModelIndex& i, int ancho)
    {
        return finDebajo({{i.data().toString(), fuenteTitulo()}}, avance(fuenteFin(), importe()), columna(ancho));
    }

    QSize sizeHint(const QStyleOptionViewItem& op, const QModelIndex& i) const override
    {
        const int linea = QFontMetrics(fuenteTitulo()).height();
        return medidaFila(2 * kMargen + linea + (debajo(i, anchoDeFila(op)) ? 4 + QFontMetrics(fuenteFin()).height() : 0));
    }

    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override
    {
        const QRect caja = op.rect.adjusted(kMargen, kMargen, -kMargen, -kMargen);
        const bool abajo = debajo(i, op.rect.width());
        const QFontMetrics mt(fuenteTitulo());
        const QFontMetrics mf(fuenteFin());
        const int fin = avance(fuenteFin(), importe());
        p->setFont(fuenteFin());
        if (abajo)
            p->drawText(QRect(caja.left(), caja.top() + mt.height() + 4, caja.width(), mf.height()), Qt::AlignLeft | Qt::TextSingleLine,
                        importe());
        else
            p->drawText(QRect(caja.right() + 1 - fin, caja.top(), fin, mf.height()), Qt::AlignLeft | Qt::TextSingleLine, importe());
        const int ancho = abajo ? caja.width() : caja.width() - fin - kHuecoFin;
        p->setFont(fuenteTitulo());
        p->drawText(QRect(caja.left(), caja.top(), ancho, mt.height()), Qt::AlignLeft | Qt::TextSingleLine,
                    mt.elidedText(i.data().toString(), Qt::ElideRight, ancho));
    }
};

} // namespace

class PruebaFinDeFila : public QObject {
    Q_OBJECT
    std::unique_ptr<TemaPrueba> tema;

    // What a row of the list is `ancho` wide at the text size `escala`: room for the title alone, for
    // the title and its amount, and for the readable width beside the amount.
    struct Medidas {
        int titulo;
        int fin;
        int legible;
    };
    static Medidas medidas(const QString& titulo)
    {
        return {avance(fuenteTitulo(), titulo), avance(fuenteFin(), DelegadoConImporte::importe()),
                qCeil(FilaPartible::kLetrasTexto * QFontMetricsF(fuenteTitulo()).averageCharWidth())};
    }

private Q_SLOTS:
    void init() { tema = std::make_unique<TemaPrueba>(); }
    void cleanup()
    {
        aplicarTema(*qApp, temaKorvela(false), 1.0);
        tema.reset();
    }

    // The rule alone, at both text sizes: the column is given as the title's width plus `mas` pixels,
    // plus the amount and its gap when `conFin`.
    void decide_data()
    {
        QTest::addColumn<double>("escala");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<int>("mas");
        QTest::addColumn<bool>("conFin");
        QTest::addColumn<bool>("debajo");
        const QString corto = QStringLiteral("Cuota de enero");
        const QString largo = QStringLiteral("Reserva de cumpleaños personalizada para la familia Vidal con merienda");
        for (const double escala : {1.0, 1.5}) {
            const QString a = QStringLiteral(" a %1 %").arg(qRound(escala * 100));
            QTest::newRow(qPrintable(QStringLiteral("ancha: todo en una línea") + a)) << escala << corto << 40 << true << false;
            QTest::newRow(qPrintable(QStringLiteral("justa: todo en una línea") + a)) << escala << corto << 0 << true << false;
            QTest::newRow(qPrintable(QStringLiteral("un píxel corta: el importe debajo") + a)) << escala << corto << -1 << true << true;
            QTest::newRow(qPrintable(QStringLiteral("estrecha: el importe debajo") + a)) << escala << corto << 0 << false << true;
            // Cut even on a line of its own: beside the amount, while the room left there reads well.
            QTest::newRow(qPrintable(QStringLiteral("título más largo que la fila: el importe al lado") + a))
                << escala << largo << -200 << false << false;
        }
    }
    void decide()
    {
        QFETCH(double, escala);
        QFETCH(QString, titulo);
        QFETCH(int, mas);
        QFETCH(bool, conFin);
        QFETCH(bool, debajo);
        aplicarTema(*qApp, temaKorvela(false), escala);
        const Medidas m = medidas(titulo);
        const int columna = m.titulo + mas + (conFin ? m.fin + kHuecoFin : 0);
        if (!debajo && m.titulo > columna)
            QVERIFY2(columna - m.fin - kHuecoFin >= m.legible, "el caso deja sitio legible junto al importe");
        QCOMPARE(finDebajo({{titulo, fuenteTitulo()}}, m.fin, columna), debajo);
        // Nothing to put under: an end of no width stays.
        QCOMPARE(finDebajo({{titulo, fuenteTitulo()}}, 0, columna), false);
    }

    // Beside the amount, a title squeezed below a readable width goes whole or not: the amount goes
    // under it, even where a line of its own cuts the title too.
    void debajoSinSitioLegible()
    {
        const QString largo = QStringLiteral("Reserva de cumpleaños personalizada para la familia Vidal con merienda");
        const Medidas m = medidas(largo);
        const int columna = m.fin + kHuecoFin + m.legible / 2;
        QVERIFY(m.titulo > columna);
        QVERIFY(finDebajo({{largo, fuenteTitulo()}}, m.fin, columna));
        // Any of the texts beside the end decides: a short title over a long line.
        QVERIFY(finDebajo({{QStringLiteral("Cuota"), fuenteTitulo()}, {largo, fuenteTitulo()}}, m.fin, columna));
    }

    // A text of two lines beside the end: the end goes under only when beside it the two lines cut
    // the text and the whole column's two lines show it whole.
    void dosLineas_data()
    {
        QTest::addColumn<double>("escala");
        QTest::addColumn<int>("sobra");
        QTest::addColumn<bool>("debajo");
        for (const double escala : {1.0, 1.5}) {
            const QString a = QStringLiteral(" a %1 %").arg(qRound(escala * 100));
            QTest::newRow(qPrintable(QStringLiteral("caben las dos líneas al lado") + a)) << escala << 0 << false;
            QTest::newRow(qPrintable(QStringLiteral("al lado se cortan, solas no") + a)) << escala << -1 << true;
        }
    }
    void dosLineas()
    {
        QFETCH(double, escala);
        QFETCH(int, sobra);
        QFETCH(bool, debajo);
        aplicarTema(*qApp, temaKorvela(false), escala);
        const QString texto = QStringLiteral("Jordi Vidal · para Laia Vidal · quedan 32,50 € · hasta 15/01");
        const QFont fuente = fuenteTema(13);
        const auto entero = [&](int ancho) {
            const QStringList l = lineasRecortadas(texto, fuente, ancho, 2);
            return std::none_of(l.cbegin(), l.cend(), [](const QString& x) { return x.endsWith(QChar(0x2026)); });
        };
        // The least width whose two lines show it whole.
        int justo = avance(fuente, texto);
        while (justo > 1 && entero(justo - 1))
            --justo;
        QVERIFY(!entero(justo - 1));
        const int fin = avance(fuenteFin(), DelegadoConImporte::importe());
        QCOMPARE(finDebajo({{texto, fuente, 2}}, fin, justo + fin + kHuecoFin + sobra), debajo);
        // Read as one line it would be cut beside the end either way.
        QVERIFY(finDebajo({{texto, fuente}}, fin, avance(fuente, texto) + fin + kHuecoFin - 1));
    }

    // A text in as many lines as it takes is never cut: the end stays beside it while that costs the
    // text no line, and goes under where beside it the text would take a line more, or would wrap in a
    // column below a readable width. Broken by parts, the lines counted are those parts make.
    void todasLasLineas_data()
    {
        QTest::addColumn<double>("escala");
        QTest::addColumn<bool>("porPartes");
        for (const double escala : {1.0, 1.5})
            for (const bool porPartes : {false, true})
                QTest::addRow("%d %%%s", qRound(escala * 100), porPartes ? ", por partes" : "") << escala << porPartes;
    }
    void todasLasLineas()
    {
        QFETCH(double, escala);
        QFETCH(bool, porPartes);
        aplicarTema(*qApp, temaKorvela(false), escala);
        const QString texto = QStringLiteral("Web del bar · cambios extra de noviembre y diciembre");
        const QFont fuente = fuenteTitulo();
        const TextoDeFila t{texto, fuente, kTodasLasLineas, porPartes};
        const auto lineas = [&](int ancho) {
            constexpr int kTodas = std::numeric_limits<int>::max();
            return (porPartes ? lineasPorPartes(texto, fuente, ancho, kTodas) : lineasRecortadas(texto, fuente, ancho, kTodas)).size();
        };
        const Medidas m = medidas(texto);
        // On one line beside the end; a pixel less and it would take two there, one across: under.
        QVERIFY(!finDebajo({t}, m.fin, m.titulo + m.fin + kHuecoFin));
        QVERIFY(finDebajo({t}, m.fin, m.titulo + m.fin + kHuecoFin - 1));
        int alLado = 0;
        int debajo = 0;
        for (int columna = m.titulo + m.fin + kHuecoFin; columna > m.fin + kHuecoFin + 20; --columna) {
            const int junto = columna - m.fin - kHuecoFin;
            const bool cuesta = lineas(junto) > lineas(columna);
            const bool estrecho = lineas(junto) > 1 && junto < m.legible;
            const bool esperado = cuesta || estrecho;
            QVERIFY2(finDebajo({t}, m.fin, columna) == esperado,
                     qPrintable(QStringLiteral("columna %1: %2 líneas al lado, %3 sola").arg(columna).arg(lineas(junto)).arg(lineas(columna))));
            // Nothing of it is ever cut with "…": it has all the lines it needs.
            QVERIFY(!finDebajo({t}, 0, columna));
            ++(esperado ? debajo : alLado);
        }
        // Both ways met, beside at two lines or more too.
        QVERIFY(alLado > 0 && debajo > 0);
    }

    // A list opened at one width and text size, then changed to another while open: its rows measure
    // again, put the amount where the new size asks, and show every title whole with no text cut while
    // it has room, broken, or clipped.
    void sigueAnchoYLetra_data()
    {
        QTest::addColumn<int>("anchoAntes");
        QTest::addColumn<double>("escalaAntes");
        QTest::addColumn<int>("anchoDespues");
        QTest::addColumn<double>("escalaDespues");
        QTest::newRow("ancha a estrecha, 100 %") << 1366 << 1.0 << 420 << 1.0;
        QTest::newRow("estrecha a ancha, 100 %") << 420 << 1.0 << 1366 << 1.0;
        QTest::newRow("ancha a estrecha, 150 %") << 1366 << 1.5 << 420 << 1.5;
        QTest::newRow("estrecha a ancha, 150 %") << 420 << 1.5 << 1366 << 1.5;
        QTest::newRow("estrecha de 100 % a 150 %") << 420 << 1.0 << 420 << 1.5;
        QTest::newRow("estrecha de 150 % a 100 %") << 420 << 1.5 << 420 << 1.0;
    }
    void sigueAnchoYLetra()
    {
        QFETCH(int, anchoAntes);
        QFETCH(double, escalaAntes);
        QFETCH(int, anchoDespues);
        QFETCH(double, escalaDespues);
        // A title that, narrow at the text size it ends at, is cut beside its amount and whole under it.
        aplicarTema(*qApp, temaKorvela(false), escalaDespues);
        const int columnaEstrecha = DelegadoConImporte::columna(420);
        const int alLado = columnaEstrecha - avance(fuenteFin(), DelegadoConImporte::importe()) - kHuecoFin;
        QString justo;
        for (const QString& palabra : QStringLiteral("Campaña de febrero con anuncios en redes y carteles para la tienda del barrio").split(u' ')) {
            justo += (justo.isEmpty() ? QString() : QStringLiteral(" ")) + palabra;
            if (avance(fuenteTitulo(), justo) > alLado)
                break;
        }
        QVERIFY(avance(fuenteTitulo(), justo) > alLado && avance(fuenteTitulo(), justo) <= columnaEstrecha);
        aplicarTema(*qApp, temaKorvela(false), escalaAntes);
        QWidget ventana;
        auto* capa = new QHBoxLayout(&ventana);
        capa->setContentsMargins(0, 0, 0, 0);
        auto* modelo = new QStandardItemModel(&ventana);
        // Titles that fit beside the amount at full width; narrow, one needs a line of its own.
        for (const QString& t : {QStringLiteral("Cuota de enero"), justo, QStringLiteral("Cartel y tarjetas de visita para la feria del pan")})
            modelo->appendRow(new QStandardItem(t));
        auto* lista = new QListView;
        lista->setFrameShape(QFrame::NoFrame);
        lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        lista->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        lista->setModel(modelo);
        lista->setItemDelegate(new DelegadoConImporte(lista));
        seguirAnchoDeFilas(lista);
        capa->addWidget(lista);
        ventana.resize(anchoAntes, 600);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));

        aplicarTema(*qApp, temaKorvela(false), escalaDespues);
        ventana.resize(anchoDespues, 600);
        const int ancho = anchoDespues;
        QTRY_COMPARE(lista->viewport()->width(), ancho);
        bool algunoDebajo = false;
        for (int f = 0; f < modelo->rowCount(); ++f) {
            const QModelIndex i = modelo->index(f, 0);
            const bool debajo = DelegadoConImporte::debajo(i, ancho);
            algunoDebajo = algunoDebajo || debajo;
            const int alto = 2 * kMargen + QFontMetrics(fuenteTitulo()).height() + (debajo ? 4 + QFontMetrics(fuenteFin()).height() : 0);
            QTRY_COMPARE(lista->visualRect(i).height(), alto);
            QCOMPARE(lista->visualRect(i).width(), ancho);
        }
        // The narrow window parts a row, the wide one none.
        QCOMPARE(algunoDebajo, ancho < 800);
        (void)ventana.grab();
        // The fixture's rows keep their title to one line on purpose: what is held here is where the
        // amount goes, not how many lines a title may take.
        QStringList cortes = pruebas::cortesDeTexto(&ventana);
        cortes.removeIf([](const QString& c) { return c.contains(QStringLiteral("cortado en su última línea")); });
        QVERIFY2(cortes.isEmpty(), qPrintable(cortes.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(PruebaFinDeFila)
#include "prueba_fin_de_fila.moc"
