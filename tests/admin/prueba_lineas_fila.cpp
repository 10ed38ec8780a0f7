// A console list's row shows its title and lines whole while the list gives it the room: a line too
// long for the row goes on between its parts (" · "), a part too long at its spaces, never inside a
// phone or an amount; given a limit, the last line ends in "…". The row grows with them and shrinks
// back when the list widens, and its figure goes under its texts where beside it they would take more
// lines. Widths come from the face at hand, so each row means the same on any fonts.
#include <QtTest>

#include <QFontMetrics>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "pantallas/admin/piezas_admin.h"
#include "pintados.h"
#include "revision_cortes.h"
#include "revision_tamanos.h"
#include "tema.h"
#include "tema_prueba.h"
#include "widgets/texto_lineas.h"

namespace {

int avance(const QFont& f, const QString& t) { return QFontMetrics(f).horizontalAdvance(t); }

const QString kContacto = QStringLiteral("pili@casapili.es · 644 55 66 77");
const QString kCifras = QStringLiteral("3 servicios en marcha · 1 persona · cerrada");

// Rows of the console's payments: a long title first, then short ones, each with its amount.
QList<admin::FilaLista> filasDePagos()
{
    const auto fila = [](qint64 id, const QString& titulo, const QStringList& lineas, const QString& cifra) {
        admin::FilaLista f;
        f.id = id;
        f.titulo = titulo;
        f.lineas = lineas;
        f.icono = QStringLiteral("receipt");
        f.cifra = cifra;
        return f;
    };
    return {fila(1, QStringLiteral("Web del bar · cambios extra de noviembre"),
                 {QStringLiteral("Bar Casa Pili · Web del bar"), QStringLiteral("Pendiente · para el 01/12")}, QStringLiteral("145,00 €")),
            fila(2, QStringLiteral("Cuota de mantenimiento"),
                 {QStringLiteral("Panadería La Espiga · Reservas"), QStringLiteral("Pagado · 28/11")}, QStringLiteral("29,00 €")),
            fila(3, QStringLiteral("Alta de la tienda"), {QStringLiteral("Gimnasio Forma"), QStringLiteral("Rechazado · 02/12")},
                 QStringLiteral("1450,00 €"))};
}

// A console list in a window, as a list page lays it out.
struct VentanaLista {
    QWidget ventana;
    admin::ModeloLista* modelo = new admin::ModeloLista(&ventana);
    admin::VistaLista* vista = nullptr;
    explicit VentanaLista(QSize tam, bool conCifras = true)
    {
        auto* col = new QVBoxLayout(&ventana);
        col->setContentsMargins(16, 8, 16, 0);
        QList<admin::FilaLista> filas = filasDePagos();
        if (!conCifras)
            for (admin::FilaLista& f : filas)
                f.cifra.clear();
        modelo->poner(filas);
        vista = new admin::VistaLista(modelo, QStringLiteral("admin-lista-pagos"), QStringLiteral("Pagos"));
        col->addWidget(vista, 1);
        ventana.resize(tam);
        ventana.show();
    }
    // What each row paints: its pieces of text, where they start and their baselines, in the viewport.
    QList<QList<pruebas::Tramo>> pintado() const
    {
        QList<QList<pruebas::Tramo>> filas(modelo->rowCount());
        for (const pruebas::Tramo& t : pruebas::pintadosEn(const_cast<QWidget*>(&ventana)).value(vista->viewport()).tramos) {
            const QModelIndex i = vista->indexAt(QPoint(qRound(t.x) + 1, qRound(t.base) - 2));
            // The icons are drawn in their font, as words: only the row's texts are read.
            if (i.isValid() && t.fuente.family() != familiaIconos())
                filas[i.row()] << t;
        }
        return filas;
    }
};

// The words of a text without the dots between its parts (a line that breaks there leaves them out).
QStringList palabras(const QString& texto)
{
    QStringList r = texto.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    r.removeAll(QStringLiteral("·"));
    return r;
}

} // namespace

class PruebaLineasFila : public QObject {
    Q_OBJECT
    std::unique_ptr<TemaPrueba> tema;

private Q_SLOTS:
    void init() { tema = std::make_unique<TemaPrueba>(); }
    void cleanup() { tema.reset(); }

    void lineasDeFila_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("ancho"); // the line the width is measured from, and a little more
        QTest::addColumn<int>("tope");
        QTest::addColumn<QStringList>("lineas");
        QTest::newRow("cabe entera") << kContacto << kContacto << 3 << QStringList{kContacto};
        QTest::newRow("correo y teléfono en dos") << kContacto << QStringLiteral("pili@casapili.es ·") << 3
                                                  << QStringList{QStringLiteral("pili@casapili.es"), QStringLiteral("644 55 66 77")};
        QTest::newRow("dos partes juntas y la tercera debajo")
            << kCifras << QStringLiteral("3 servicios en marcha · 1 persona") << 3
            << QStringList{QStringLiteral("3 servicios en marcha · 1 persona"), QStringLiteral("cerrada")};
        QTest::newRow("parte más larga que la línea, por sus espacios")
            << QStringLiteral("Llamar al 644 55 66 77 por la mañana") << QStringLiteral("Llamar al 644 55 66 77") << 3
            << QStringList{QStringLiteral("Llamar al 644 55 66 77"), QStringLiteral("por la mañana")};
    }
    void lineasDeFila()
    {
        QFETCH(QString, texto);
        QFETCH(QString, ancho);
        QFETCH(int, tope);
        QFETCH(QStringList, lineas);
        const QFont f = fuenteTema(13);
        QCOMPARE(lineasPorPartes(texto, f, avance(f, ancho) + 2, tope), lineas);
    }

    // More lines than its limit: the last runs on cut with "…", each within the width.
    void lineasDeFilaConTope()
    {
        const QFont f = fuenteTema(13);
        const int ancho = avance(f, QStringLiteral("3 servicios en")) + 2;
        const QStringList r = lineasPorPartes(kCifras, f, ancho, 2);
        QCOMPARE(r.size(), 2);
        QVERIFY2(r.last().endsWith(QChar(0x2026)), qPrintable(r.last()));
        for (const QString& l : r)
            QVERIFY(avance(f, l) <= ancho);
    }

    // The row is as tall as its lines at the list's width: taller narrow, back to its height wide.
    void filaCreceConSusLineas()
    {
        admin::FilaLista f;
        f.id = 3;
        f.titulo = QStringLiteral("Bar Casa Pili");
        f.lineas = QStringList{kContacto, kCifras};
        auto* modelo = new admin::ModeloLista;
        modelo->poner({f});
        admin::VistaLista vista(modelo, QStringLiteral("lista"), QStringLiteral("Cuentas"));
        modelo->setParent(&vista);
        const QFont linea = fuenteTema(13);
        const int ancho = avance(linea, kCifras) + 200;
        vista.resize(ancho, 400);
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));
        const QModelIndex i = modelo->index(0);
        QTRY_VERIFY(vista.visualRect(i).height() > 0);
        const int ancha = vista.visualRect(i).height();
        vista.resize(avance(linea, QStringLiteral("pili@casapili.es ·")) + 130, 400);
        QTRY_VERIFY2(vista.visualRect(i).height() >= ancha + 2 * QFontMetrics(linea).lineSpacing(),
                     qPrintable(QStringLiteral("%1 px, ancha %2").arg(vista.visualRect(i).height()).arg(ancha)));
        vista.resize(ancho, 400);
        QTRY_COMPARE(vista.visualRect(i).height(), ancha);
    }

    // An address a little longer than the column beside the row's chevron, at every width from narrow
    // to wide and at both text sizes: on a line clear of the chevron it shows whole, and the checks of
    // the walks find nothing cut while it has room, broken or clipped.
    void direccionLarga_data()
    {
        QTest::addColumn<double>("letra");
        QTest::newRow("100 %") << 1.0;
        QTest::newRow("150 %") << 1.5;
    }
    void direccionLarga()
    {
        QFETCH(double, letra);
        const auto restaurar = qScopeGuard([] { aplicarTema(*qApp, temaKorvela(false), 1.0); });
        aplicarTema(*qApp, temaKorvela(false), letra);
        admin::FilaLista f;
        f.id = 5;
        f.titulo = QStringLiteral("Panadería La Espiga");
        f.lineas = QStringList{QStringLiteral("hola@panaderialaespiga.es · 612 345 678"), QStringLiteral("3 servicios en marcha · 3 personas")};
        QWidget ventana;
        auto* col = new QVBoxLayout(&ventana);
        col->setContentsMargins(16, 8, 16, 0);
        auto* modelo = new admin::ModeloLista(&ventana);
        modelo->poner({f});
        col->addWidget(new admin::VistaLista(modelo, QStringLiteral("admin-lista-cuentas"), QStringLiteral("Cuentas")), 1);
        ventana.resize(640, 500);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        for (int ancho = 640; ancho >= 300; ancho -= 6) {
            ventana.resize(ancho, 500);
            QTRY_COMPARE(ventana.width(), ancho);
            QVERIFY(pruebas::asentar());
            const QStringList mal = pruebas::cortesDeTexto(&ventana);
            QVERIFY2(mal.isEmpty(), qPrintable(QStringLiteral("%1 px: ").arg(ancho) + mal.join(QLatin1Char('\n'))));
        }
    }

    // The window narrowed, widened and the text size changed with the list open: each time every row
    // shows all its words, nothing cut and nothing outside its row, its figure clear of its texts, and
    // the rows are laid out and painted as in a list opened at that size.
    void sigueAlAnchoYLaLetra_data()
    {
        QTest::addColumn<QList<int>>("anchos");
        QTest::addColumn<QList<double>>("letras");
        QTest::newRow("ancha y estrechada") << QList<int>{1000, 420, 420} << QList<double>{1.0, 1.0, 1.5};
        QTest::newRow("estrecha y ensanchada") << QList<int>{420, 1000, 1000} << QList<double>{1.5, 1.5, 1.0};
        QTest::newRow("letra cambiada en estrecha") << QList<int>{420, 420, 1000} << QList<double>{1.0, 1.5, 1.5};
    }
    void sigueAlAnchoYLaLetra()
    {
        QFETCH(QList<int>, anchos);
        QFETCH(QList<double>, letras);
        const auto restaurar = qScopeGuard([] { aplicarTema(*qApp, temaKorvela(false), 1.0); });
        aplicarTema(*qApp, temaKorvela(false), letras.first());
        VentanaLista abierta(QSize(anchos.first(), 900));
        QVERIFY(QTest::qWaitForWindowExposed(&abierta.ventana));
        const QList<admin::FilaLista> filas = filasDePagos();
        for (qsizetype paso = 0; paso < anchos.size(); ++paso) {
            aplicarTema(*qApp, temaKorvela(false), letras[paso]);
            abierta.ventana.resize(anchos[paso], 900);
            const QString donde = QStringLiteral("%1 px, %2").arg(anchos[paso]).arg(letras[paso]);
            VentanaLista nueva(QSize(anchos[paso], 900));
            QVERIFY(QTest::qWaitForWindowExposed(&nueva.ventana));
            VentanaLista sinCifras(QSize(anchos[paso], 900), false);
            QVERIFY(QTest::qWaitForWindowExposed(&sinCifras.ventana));
            admin::VistaLista* vista = abierta.vista;
            QTRY_COMPARE(vista->viewport()->width(), nueva.vista->viewport()->width());
            for (int r = 0; r < filas.size(); ++r)
                QTRY_COMPARE(vista->visualRect(abierta.modelo->index(r)), nueva.vista->visualRect(nueva.modelo->index(r)));
            const QList<QList<pruebas::Tramo>> pintado = abierta.pintado();
            const QList<QList<pruebas::Tramo>> otro = nueva.pintado();
            const QList<QList<pruebas::Tramo>> solos = sinCifras.pintado();
            for (int r = 0; r < filas.size(); ++r) {
                const QString fila = donde + QStringLiteral(", fila %1").arg(r);
                const QRect rect = vista->visualRect(abierta.modelo->index(r));
                QCOMPARE(rect.width(), vista->viewport()->width());
                QStringList textos;
                const pruebas::Tramo* cifra = nullptr;
                for (const pruebas::Tramo& t : pintado[r]) {
                    textos << t.texto;
                    const QFontMetricsF m(t.fuente);
                    QVERIFY2(!t.texto.contains(QChar(0x2026)), qPrintable(fila + QStringLiteral(": ") + t.texto));
                    QVERIFY2(QRectF(rect).contains(QRectF(t.x, t.base - m.ascent(), t.ancho, m.height())),
                             qPrintable(fila + QStringLiteral(": «%1» fuera de su fila").arg(t.texto)));
                    if (t.texto == filas[r].cifra)
                        cifra = &t;
                }
                // Every word of its title and its lines, once each.
                const QStringList dichas = palabras(textos.join(QLatin1Char(' ')));
                QStringList esperadas = palabras(filas[r].titulo) + palabras(filas[r].lineas.join(QLatin1Char(' ')));
                esperadas << filas[r].cifra.split(QLatin1Char(' '));
                QCOMPARE(QSet<QString>(dichas.cbegin(), dichas.cend()), QSet<QString>(esperadas.cbegin(), esperadas.cend()));
                // The amount beside its texts stops short of them; under them, nothing shares its line.
                QVERIFY2(cifra, qPrintable(fila));
                const QRectF banda(cifra->x, cifra->base - QFontMetricsF(cifra->fuente).ascent(), cifra->ancho, QFontMetricsF(cifra->fuente).height());
                for (const pruebas::Tramo& t : pintado[r])
                    if (&t != cifra) {
                        const QRectF otraBanda(t.x, t.base - QFontMetricsF(t.fuente).ascent(), t.ancho, QFontMetricsF(t.fuente).height());
                        QVERIFY2(!otraBanda.intersects(banda), qPrintable(fila + QStringLiteral(": «%1» sobre la cifra").arg(t.texto)));
                    }
                // Beside its texts, the amount costs them no line: they take the lines they take alone
                // across the row; where they would take more, it goes under them, in every row alike.
                const bool alLado = std::any_of(pintado[r].cbegin(), pintado[r].cend(), [&](const pruebas::Tramo& t) { return t.x < cifra->x - 1; });
                if (alLado)
                    QVERIFY2(pintado[r].size() - 1 == solos[r].size(),
                             qPrintable(fila + QStringLiteral(": %1 líneas junto a la cifra, %2 sin ella").arg(pintado[r].size() - 1).arg(solos[r].size())));
                // Painted as the list opened at this size paints it.
                QCOMPARE(pintado[r].size(), otro[r].size());
                for (qsizetype k = 0; k < pintado[r].size(); ++k) {
                    QCOMPARE(pintado[r][k].texto, otro[r][k].texto);
                    QCOMPARE(QPointF(pintado[r][k].x, pintado[r][k].base), QPointF(otro[r][k].x, otro[r][k].base));
                }
            }
            // And nothing the walks look for: no text cut with room for it, no word broken.
            QVERIFY2(pruebas::cortesDeTexto(&abierta.ventana).isEmpty(), qPrintable(pruebas::cortesDeTexto(&abierta.ventana).join(QLatin1Char('\n'))));
        }
    }
};

QTEST_MAIN(PruebaLineasFila)
#include "prueba_lineas_fila.moc"
