// A page's title in its bar, read back from what it paints and where: whole on one line when the line
// holds it, else on a second line broken at a space, never inside a word; only a single word longer
// than the bar's line ends in "…", with the whole title in its tooltip and its accessible name. The
// bar's actions go on a line of their own when the title needs their room. So it is at a narrow window
// and the largest text size and at full width, as built and after the width or the text size changed
// with the page open.
#include <QtTest>

#include <QAccessible>
#include <QLayout>
#include <QToolButton>

#include "revision_cortes.h"
#include "tema.h"
#include "tema_prueba.h"
#include "textos_pintados.h"
#include "widgets/pagina.h"

// One step: the window's width and the text size, set with the page open.
struct Paso {
    int ancho;
    double letra;
};
Q_DECLARE_METATYPE(Paso)

namespace {

QString nombrePaso(const Paso& p) { return QStringLiteral("%1 px, %2 %").arg(p.ancho).arg(qRound(p.letra * 100)); }

// What the title paints, line by line, top down.
QStringList lineasDe(QLabel* titulo)
{
    TextosPintados hoja(titulo->size());
    QPainter p(&hoja);
    titulo->render(&p);
    p.end();
    return lineasPintadas(hoja.corridas(), titulo->font());
}

// The lines `texto` takes at spaces in `ancho` pixels of `m`, each word whole; empty when a word alone
// is wider than the line.
QStringList enLineas(const QString& texto, const QFontMetrics& m, int ancho)
{
    QStringList lineas;
    for (const QString& palabra : texto.split(QLatin1Char(' '))) {
        if (m.horizontalAdvance(palabra) > ancho)
            return {};
        if (!lineas.isEmpty() && m.horizontalAdvance(lineas.back() + QLatin1Char(' ') + palabra) <= ancho)
            lineas.back() += QLatin1Char(' ') + palabra;
        else
            lineas << palabra;
    }
    return lineas;
}

} // namespace

class PruebaTituloPagina : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { aplicarTema(*qApp, temaKorvela(false), 1.0); }

    void sigueAlAnchoYLaLetra_data()
    {
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QList<Paso>>("pasos");
        const QList<std::pair<const char*, QString>> titulos{
            {"corto", QStringLiteral("Pagos")},
            {"largo con espacios", QStringLiteral("Tarjeta de fidelización")},
            {"más largo con espacios", QStringLiteral("Ficha de Clínica Dental Sonríe")},
            {"una palabra larga", QStringLiteral("Supercalifragilísticoexpialidoso")},
        };
        // Opened wide at 100 %, narrowed, the text size raised while open, widened and narrowed again;
        // opened narrow at 150 %, widened, the text size lowered and raised while open.
        const QList<std::pair<const char*, QList<Paso>>> secuencias{
            {"ancha y estrechada", {{1366, 1.0}, {420, 1.0}, {420, 1.5}, {1366, 1.5}, {420, 1.5}}},
            {"estrecha y ensanchada", {{420, 1.5}, {1366, 1.5}, {1366, 1.0}, {420, 1.0}, {420, 1.5}}},
        };
        for (const auto& [nombre, titulo] : titulos)
            for (const auto& [como, pasos] : secuencias)
                QTest::addRow("%s, %s", nombre, como) << titulo << pasos;
    }
    void sigueAlAnchoYLaLetra()
    {
        QFETCH(QString, titulo);
        QFETCH(QList<Paso>, pasos);
        TemaPrueba tema(false);
        aplicarTema(*qApp, temaKorvela(false), pasos.first().letra);
        Pagina pagina;
        pagina.ponerTitulo(QStringLiteral("{}"), {titulo});
        pagina.ponerAtras(true);
        const QList<QToolButton*> acciones{pagina.ponerAccion(QStringLiteral("refresh"), QStringLiteral("Actualizar"), {}),
                                           pagina.ponerAccion(QStringLiteral("more_vert"), QStringLiteral("Más opciones"), {})};
        pagina.resize(pasos.first().ancho, 700);
        pagina.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pagina));
        auto* barra = pagina.findChild<QWidget*>(QStringLiteral("barra"));
        auto* etiqueta = barra->findChild<QLabel*>(QStringLiteral("titulo"));
        auto* atras = barra->findChild<QToolButton*>(QStringLiteral("atras"));
        QVERIFY(etiqueta && atras);

        for (const Paso& paso : pasos) {
            aplicarTema(*qApp, temaKorvela(false), paso.letra);
            pagina.resize(paso.ancho, 700);
            const QString donde = nombrePaso(paso);
            // Laid out again at the new size: the arrow at its icon's size, the bar as tall as it asks.
            QTRY_COMPARE(pagina.width(), paso.ancho);
            QTRY_COMPARE(atras->size(), atras->sizeHint());
            QTRY_COMPARE(barra->height(), barra->heightForWidth(barra->width()));
            QTRY_VERIFY2(etiqueta->height() >= etiqueta->heightForWidth(etiqueta->width())
                             || etiqueta->height() == etiqueta->maximumHeight(),
                         qPrintable(donde));
            (void)pagina.grab();

            // The room the title has on a line of its own: the bar's line less its margins and the arrow.
            const QMargins m = barra->layout()->contentsMargins();
            const int sitio = barra->width() - m.left() - m.right() - atras->width() - barra->layout()->spacing();
            const QFontMetrics letra(etiqueta->font());
            const QStringList esperadas = enLineas(titulo, letra, sitio);
            const bool entero = !esperadas.isEmpty() && esperadas.size() <= Pagina::kLineasTitulo;
            const QStringList lineas = lineasDe(etiqueta);
            const QString dice = QStringLiteral("%1: «%2» en %3 px de %4 (%5 de sitio)")
                                     .arg(donde, lineas.join(QStringLiteral(" / ")))
                                     .arg(etiqueta->width())
                                     .arg(barra->width())
                                     .arg(sitio);
            if (entero) {
                // Whole, at spaces, in as few lines as its own line of the bar gives it.
                QVERIFY2(lineas.join(QLatin1Char(' ')) == titulo, qPrintable(dice));
                for (const QString& l : lineas)
                    QVERIFY2(!l.contains(QChar(0x2026)), qPrintable(dice));
                QVERIFY2(lineas.size() <= Pagina::kLineasTitulo, qPrintable(dice));
                // A second line only when one of its width does not hold it.
                QVERIFY2(letra.horizontalAdvance(titulo) > etiqueta->width() || lineas.size() == 1, qPrintable(dice));
            } else {
                // A word longer than the line: cut with "…", whole where a person can read it.
                QVERIFY2(lineas.size() == 1 && lineas.front().endsWith(QChar(0x2026)), qPrintable(dice));
                QTRY_VERIFY2(etiqueta->toolTip().contains(titulo), qPrintable(dice + QStringLiteral(", consejo «%1»").arg(etiqueta->toolTip())));
            }
            QAccessibleInterface* accesible = QAccessible::queryAccessibleInterface(etiqueta);
            QVERIFY(accesible);
            QCOMPARE(accesible->text(QAccessible::Name), titulo);

            // Nothing clipped: the title's lines inside it, it and the actions inside the bar, the
            // actions clear of the title, and the content under the bar.
            QVERIFY2(etiqueta->height() >= lineas.size() * letra.height(), qPrintable(dice));
            QVERIFY2(barra->rect().contains(etiqueta->geometry()), qPrintable(dice));
            for (QToolButton* b : acciones) {
                QVERIFY2(barra->rect().contains(b->geometry()), qPrintable(dice));
                QVERIFY2(!b->geometry().intersects(etiqueta->geometry()), qPrintable(dice));
            }
            QVERIFY2(pagina.contenido()->y() >= barra->geometry().bottom(), qPrintable(dice));
            const QStringList cortes = pruebas::cortesDeTexto(&pagina);
            QVERIFY2(cortes.isEmpty(), qPrintable(donde + QLatin1Char('\n') + cortes.join(QLatin1Char('\n'))));
        }
    }
};

QTEST_MAIN(PruebaTituloPagina)
#include "prueba_titulo_pagina.moc"
