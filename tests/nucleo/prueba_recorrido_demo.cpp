// Every registered page on the demonstration's data sets, drawn as a person sees it: the drawing
// must not set a font below zero points (a font set in pixels has no point size to scale), and
// every checkable button (chips of filters, periods, quick choices, hours) must choose the same way
// for a screen reader as for the mouse. In the light theme, the dark one and the light one again:
// every chosen option looks chosen, every button's icon stands out from its fill, a button whose
// icon says "menu" draws no menu arrow beside it, and no app bar shows two actions alike. Every shown
// text stands out from what lies behind it, and a page whose theme was switched while it was open
// draws each text as the same page opened fresh in that theme does.
#include <QtTest>

#include <QAccessible>
#include <QCheckBox>
#include <QDialog>
#include <QRadioButton>

#include "api.h"
#include "aspecto_botones.h"
#include "aspecto_elegido.h"
#include "colores_textos.h"
#include "demo/demo.h"
#include "revisiones.h"
#include "entorno.h"
#include "paginas.h"
#include "paseo.h"
#include "soporte.h"
#include "tema.h"
#include "tema_prueba.h"
#include "widgets/cargador.h"
#include "widgets/marco.h"

namespace {

QString nombreDeBotonRecorrido(const QAbstractButton* b)
{
    return QStringLiteral("%1#%2 «%3»").arg(QString::fromLatin1(b->metaObject()->className()), b->objectName(), b->text());
}

} // namespace

class PruebaRecorridoDemo : public QObject {
    Q_OBJECT
    std::unique_ptr<CarpetaPrueba> carpeta;

    // The accessible action of each shown checkable button, one after the other; the ones whose
    // action did not click. Dialogs a click opened are closed before the next.
    static QStringList sinClicDelLector(Marco& marco)
    {
        QStringList sin;
        QList<QPointer<QAbstractButton>> botones;
        for (QAbstractButton* b : marco.findChildren<QAbstractButton*>())
            if (b->isCheckable() && !qobject_cast<QCheckBox*>(b) && !qobject_cast<QRadioButton*>(b))
                botones << b;
        for (const QPointer<QAbstractButton>& b : std::as_const(botones)) {
            if (!b || !b->isVisible() || !b->isEnabled())
                continue;
            QAccessibleInterface* lector = QAccessible::queryAccessibleInterface(b);
            QAccessibleActionInterface* acciones = lector ? lector->actionInterface() : nullptr;
            const QStringList nombres = acciones ? acciones->actionNames() : QStringList();
            const QString nombre = nombreDeBotonRecorrido(b);
            QSignalSpy clics(b.data(), &QAbstractButton::clicked);
            if (nombres.contains(QAccessibleActionInterface::toggleAction()))
                acciones->doAction(QAccessibleActionInterface::toggleAction());
            else if (nombres.contains(QAccessibleActionInterface::pressAction()))
                acciones->doAction(QAccessibleActionInterface::pressAction());
            if (clics.count() != 1)
                sin << nombre;
            (void)darVueltas(1);
            for (QDialog* d : marco.findChildren<QDialog*>())
                if (d->isVisible())
                    d->reject();
        }
        return sin;
    }

private Q_SLOTS:
    void initTestCase()
    {
        carpeta = std::make_unique<CarpetaPrueba>();
        QVERIFY(paginasRegistradas().contains(QStringLiteral("Armazon")));
    }
    void cleanupTestCase() { carpeta.reset(); }

    void cadaPagina_data()
    {
        pruebas::filasPorPagina();
    }
    void cadaPagina()
    {
        QFETCH(QString, conjunto);
        QFETCH(QString, pagina);
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Point size <= 0")));
        TemaPrueba tema;
        auto hecha = terminar(apiDemo(conjunto, carpeta->dispositivo()));
        QVERIFY_BIEN(hecha);
        pruebas::ApiPaseo api(*hecha.valor);
        // The texts as drawn, by theme: opened fresh in it, and after a switch with the page open.
        QHash<QString, pruebas::TextoPintado> fresco[2];
        QHash<QString, pruebas::TextoPintado> cambiado[2];
        QStringList mal;
        const auto abrir = [&](Marco& marco) { return pruebas::abrirEnMarco(marco, api.get(), pagina, QSize(1366, 768)); };
        {
            Marco marco;
            QVERIFY(abrir(marco));
            QCoreApplication::processEvents();
            (void)marco.grab();
            fresco[0] = pruebas::textosPintados(&marco);
            for (bool oscuro : {false, true, false}) {
                aplicarTema(*qApp, temaKorvela(oscuro));
                QCoreApplication::processEvents();
                const QString modo = oscuro ? QStringLiteral("oscuro: ") : QStringLiteral("claro: ");
                for (const QString& b : pruebas::sinAspectoElegido(&marco))
                    mal << modo + QStringLiteral("no parece elegido: ") + b;
                for (const QString& b : pruebas::iconosSinContraste(&marco))
                    mal << modo + QStringLiteral("icono que no resalta: ") + b;
                for (const QString& b : pruebas::menusConFlecha(&marco))
                    mal << modo + QStringLiteral("flecha de menú junto a su propio icono: ") + b;
                for (const QString& b : pruebas::barrasConAccionesRepetidas(&marco))
                    mal << modo + QStringLiteral("barra con acciones repetidas: ") + b;
                for (const QString& b : pruebas::revisarPagina(&marco))
                    mal << modo + b;
                cambiado[oscuro ? 1 : 0] = pruebas::textosPintados(&marco);
            }
            QVERIFY2(mal.isEmpty(), qPrintable(mal.join(QStringLiteral("; "))));
            // The same page opened fresh in the dark theme, what the switch must have drawn: before the
            // clicks below, which may change what the page shows (a chosen theme, a filter).
            {
                aplicarTema(*qApp, temaKorvela(true));
                Marco fresca;
                QVERIFY(abrir(fresca));
                QCoreApplication::processEvents();
                fresco[1] = pruebas::textosPintados(&fresca);
                QTRY_VERIFY(api->enCurso() == 0);
            }
            aplicarTema(*qApp, temaKorvela(false));
            const QStringList sin = sinClicDelLector(marco);
            QVERIFY2(sin.isEmpty(), qPrintable(sin.join(QStringLiteral("; "))));
            (void)marco.grab();
            QTRY_VERIFY(api->enCurso() == 0);
        }
        for (int i : {0, 1}) {
            const QString modo = i ? QStringLiteral("oscuro: ") : QStringLiteral("claro: ");
            for (const QString& t : pruebas::textosSinContraste(fresco[i]))
                mal << modo + QStringLiteral("texto que no resalta: ") + t;
            for (const QString& t : pruebas::textosCambiados(fresco[i], cambiado[i]))
                mal << modo + QStringLiteral("texto de otro color tras cambiar de tema: ") + t;
        }
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join(QStringLiteral("; "))));
    }
};

KORVELA_PORCIONES(24);
QTEST_MAIN(PruebaRecorridoDemo)
#include "prueba_recorrido_demo.moc"
