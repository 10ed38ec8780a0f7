// A font set on one widget follows a new text size once, as a label made after the change draws it:
// one the code sized itself is sized again by the ratio; one that only makes the inherited font bold
// takes the application's new size by itself and is not sized a second time. Back at the design's
// size, each is as it was.
#include <QtTest>

#include <QScopeGuard>
#include <QVBoxLayout>

#include "fuentes_puestas.h"
#include "tema.h"
#include "tema_prueba.h"
#include "widgets/estilo_codigo.h"
#include "widgets/texto.h"

namespace {

enum class Puesta { TamanoPropio, CopiaEnNegrita, CopiaPulidaEnNegrita, CodigoEnTexto };

QLabel* etiquetaPuesta(Puesta como, QWidget* ventana)
{
    auto* l = new Texto(QStringLiteral("Esperan tu visto bueno (2)"), ventana);
    ventana->layout()->addWidget(l);
    if (como == Puesta::TamanoPropio) {
        l->setFont(fuenteTema(15, QFont::Bold));
        return l;
    }
    if (como == Puesta::CodigoEnTexto) {
        l->setFont(fuenteCodigoTema(13));
        return l;
    }
    if (como == Puesta::CopiaPulidaEnNegrita) {
        // Styled first: its font then carries the size of its text style.
        ponerClase(l, "pequeno");
        l->ensurePolished();
    }
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

Q_DECLARE_METATYPE(Puesta)

class PruebaFuentesPuestas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sigueUnaVez_data()
    {
        QTest::addColumn<Puesta>("como");
        QTest::newRow("con un tamaño propio") << Puesta::TamanoPropio;
        QTest::newRow("copia de la heredada en negrita") << Puesta::CopiaEnNegrita;
        QTest::newRow("copia de un texto pequeño en negrita") << Puesta::CopiaPulidaEnNegrita;
        QTest::newRow("código entre los textos") << Puesta::CodigoEnTexto;
    }
    void sigueUnaVez()
    {
        QFETCH(Puesta, como);
        const TemaPrueba tema;
        const auto restaurar = qScopeGuard([] { aplicarTema(*qApp, temaKorvela(false), 1.0); });
        QWidget ventana;
        new QVBoxLayout(&ventana);
        QLabel* antes = etiquetaPuesta(como, &ventana);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        const int diseno = antes->font().pixelSize();
        QVERIFY(diseno > 0);

        aplicarTema(*qApp, temaKorvela(false), 1.45);
        QLabel* despues = etiquetaPuesta(como, &ventana);
        despues->ensurePolished();
        QCOMPARE(antes->font().pixelSize(), despues->font().pixelSize());
        QVERIFY2(std::abs(antes->font().pixelSize() - qRound(diseno * 1.45)) <= 1,
                 qPrintable(QStringLiteral("%1 px de %2").arg(antes->font().pixelSize()).arg(diseno)));

        aplicarTema(*qApp, temaKorvela(false), 1.0);
        QCOMPARE(antes->font().pixelSize(), diseno);
    }

    // A code view's own text keeps its size whatever the text size, both ways.
    void codigoDeUnaVistaNoCambia()
    {
        const TemaPrueba tema;
        const auto restaurar = qScopeGuard([] { aplicarTema(*qApp, temaKorvela(false), 1.0); });
        QWidget ventana;
        new QVBoxLayout(&ventana);
        auto* vista = new QLabel(QStringLiteral("echo 'Hola';"), &ventana);
        ventana.layout()->addWidget(vista);
        vista->setFont(EstiloCodigo::fuente(13));
        tamanoDeCodigo(vista);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        for (double letra : {1.45, 1.0, 1.5}) {
            aplicarTema(*qApp, temaKorvela(false), letra);
            QCOMPARE(vista->font().pixelSize(), 13);
        }
    }
};

QTEST_MAIN(PruebaFuentesPuestas)
#include "prueba_fuentes_puestas.moc"
