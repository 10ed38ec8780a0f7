// The text size chosen on the settings page, the way a person does it: "Más", "Ajustes", the size
// slider stepped with the arrow keys up to 145 %, back, the home tab. Each step of the keys moves the
// slider and the size; the settings page, the menu under it and the home tab, all built before the
// change, show every text at the new size at once, as a page built afterwards does.
#include <QtTest>

#include <QLabel>
#include <QSlider>
#include <QToolButton>

#include "api.h"
#include "demo/demo.h"
#include "idioma.h"
#include "mesa_armazon.h"
#include "pantallas/armazon/armazon.h"
#include "preferencias.h"
#include "raiz.h"
#include "soporte.h"
#include "tema.h"
#include "widgets/cargador.h"
#include "widgets/navegador.h"
#include "widgets/pestanas.h"

namespace {

using Tamanos = QList<QPair<QPointer<QLabel>, int>>;

// The pixel size each shown label of `raiz` draws its text at.
Tamanos tamanosDe(QWidget* raiz)
{
    Tamanos t;
    for (QLabel* l : raiz->findChildren<QLabel*>())
        if (l->isVisible() && !l->text().isEmpty() && l->font().pixelSize() > 0)
            t.append({l, l->font().pixelSize()});
    return t;
}

// The labels of `antes` still there whose size did not follow the scale from 1 to `escala`.
QStringList sinSeguir(const Tamanos& antes, double escala)
{
    QStringList r;
    for (const auto& [l, tam] : antes) {
        if (!l)
            continue;
        const int esperado = qRound(tam * escala);
        if (std::abs(l->font().pixelSize() - esperado) > 1)
            r << QStringLiteral("«%1» a %2 px, no %3").arg(l->text().left(40)).arg(l->font().pixelSize()).arg(esperado);
    }
    return r;
}

} // namespace

class PruebaLetraAjustes : public pruebas::MesaArmazon {
    Q_OBJECT

private Q_SLOTS:
    void init() { prepararMesa(); }
    void cleanup() { QVERIFY(recogerMesa()); }

    void letraConLasFlechas()
    {
        QVERIFY(entrarEnDemo(QStringLiteral("cliente")));
        QCOMPARE(escalaTexto(), 1.0);
        const Tamanos inicio = tamanosDe(armazon()->paginaDe(0));
        QVERIFY(inicio.size() >= 5);

        QAbstractButton* mas = pestana(QStringLiteral("Más"));
        QVERIFY(mas);
        QTest::mouseClick(mas, Qt::LeftButton);
        QWidget* ajustes = nullptr;
        QTRY_VERIFY((ajustes = filaAjustes()));
        // The menu stays built under the settings page; its card's name is a bold copy of the page's font.
        const Tamanos enMas = tamanosDe(armazon()->paginaDe(armazon()->etiquetas().indexOf(QStringLiteral("Más"))));
        QVERIFY(enMas.size() >= 5);
        QTest::mouseClick(ajustes, Qt::LeftButton, {}, ajustes->rect().center());
        QSlider* letra = nullptr;
        QTRY_VERIFY((letra = raiz->findChild<QSlider*>(QStringLiteral("ajuste-letra"))) && letra->isVisible());
        QWidget* pagina = raiz->navegador()->arriba();
        const Tamanos enAjustes = tamanosDe(pagina);
        auto* texto = pagina->findChild<QLabel*>(QStringLiteral("letra-texto"));
        QVERIFY(texto);
        QCOMPARE(texto->text(), QStringLiteral("Tamaño de la letra: 100\u00A0%"));

        // Nine steps to the right, from 100 % to 145 %: each one moves the size on.
        letra->setFocus();
        QTRY_VERIFY(letra->hasFocus());
        for (int paso = 1; paso <= 9; ++paso) {
            QTest::keyClick(letra, Qt::Key_Right);
            const int pct = 100 + 5 * paso;
            QTRY_COMPARE(texto->text(), QStringLiteral("Tamaño de la letra: %1\u00A0%").arg(pct));
            QTRY_COMPARE(qRound(escalaTexto() * 100), pct);
        }
        QCOMPARE(demo->prefs().letra, 1.45);

        const QStringList ajustesSinSeguir = sinSeguir(enAjustes, 1.45);
        QVERIFY2(ajustesSinSeguir.isEmpty(), qPrintable(ajustesSinSeguir.join(QStringLiteral("; "))));
        auto* atras = pagina->findChild<QToolButton*>(QStringLiteral("atras"));
        QVERIFY(atras && atras->isVisible());
        QTest::mouseClick(atras, Qt::LeftButton);
        QTRY_VERIFY(armazon());
        const QStringList masSinSeguir = sinSeguir(enMas, 1.45);
        QVERIFY2(masSinSeguir.isEmpty(), qPrintable(masSinSeguir.join(QStringLiteral("; "))));
        QTest::mouseClick(pestana(QStringLiteral("Inicio")), Qt::LeftButton);
        QTRY_VERIFY(inicioCargado());
        const QStringList inicioSinSeguir = sinSeguir(inicio, 1.45);
        QVERIFY2(inicioSinSeguir.isEmpty(), qPrintable(inicioSinSeguir.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(PruebaLetraAjustes)
#include "prueba_letra_ajustes.moc"
