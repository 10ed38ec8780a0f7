// The payment screens' fields that end in a dictation button (the free quote, the calculator's own
// words, a new expense's concept): the button sits inside the field's frame, one bordered box around
// both, not beside the field.
#include <QtTest>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QLineEdit>
#include <QToolButton>

#include "api.h"
#include "pantalla_pagos.h"
#include "pantallas/pagos/calculadora.h"
#include "pantallas/pagos/nuevo_gasto.h"
#include "pantallas/pagos/presupuesto.h"
#include "soporte.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/navegador.h"
#include "widgets/pagina.h"
#include "widgets/tarjetas_web.h"

namespace {

// The smallest catalogue that still leads to the details field: one option, one pack and no
// extras. The calculator test looks for "opcion-web" and "talla-0", so changing the key "web" or
// emptying the packs breaks its path.
Json calculadoraDictado()
{
    Json pack = Json{{"clave", "pequena"}, {"nombre", "Pequeña"}, {"precio", 1200}};
    Json web = Json{{"clave", "web"}, {"icono", "🌐"}, {"texto", "Una web"}, {"packs", Json::array({pack})}, {"extras", Json::array()}};
    return Json{{"ok", true}, {"opciones", Json::array({web})}};
}

} // namespace

class PruebaDictadoPagos : public QObject {
    Q_OBJECT
    PantallaPagos s;

    // The field's frame holds the field and the dictation button, and draws the field's border.
    static void dentroDelCampo(QWidget* campo)
    {
        // QVERIFY returns from this helper only, not from the test that called it. Each test
        // therefore calls it last, so nothing goes on with a null field.
        QVERIFY(campo);
        QWidget* marco = campo->parentWidget();
        QVERIFY(marco);
        QCOMPARE(marco->property("clase").toString(), QStringLiteral("campo"));
        auto* dictar = marco->findChild<QToolButton*>(QStringLiteral("boton-dictar"));
        QVERIFY(dictar);
        QTRY_VERIFY(dictar->isVisible());
        const QRect dentro = marco->rect();
        // mapTo gives the button's corner in the frame's coordinates however deep the button is
        // nested, and contains() wants the whole rectangle: in a frame 200 wide, a button at x 180
        // and 30 wide would fail.
        QVERIFY(dentro.contains(QRect(dictar->mapTo(marco, QPoint(0, 0)), dictar->size())));
    }

private Q_SLOTS:
    void init() { s.preparar(); }
    void cleanup() { s.soltar(); }

    void presupuesto()
    {
        auto* pagina = s.encima(new Pagina(QStringLiteral("x")));
        auto* card = new TarjetaPresupuesto(s.api(), Json::array({Json{{"slug", "web"}, {"nombre", "Página web"}}}));
        // The card is not a page itself, so a bare page carries it onto the screen.
        pagina->ponerContenido(card);
        QTRY_VERIFY(card->isVisible());
        dentroDelCampo(card->findChild<QPlainTextEdit*>(QStringLiteral("presupuesto-descripcion")));
    }

    void calculadora()
    {
        // Set before the page exists, so that its first load already finds this answer.
        s.servidor().responderApi("GET", "/calculadora", Guion::json(calculadoraDictado()));
        auto* pagina = s.encima(new CalculadoraPagina(s.api()));
        QTRY_VERIFY(pagina->cargador()->hayDatos());
        auto* web = PantallaPagos::mostrado<QPushButton>(pagina->cargador(), QStringLiteral("opcion-web"));
        QVERIFY(web);
        web->click();
        auto* talla = PantallaPagos::mostrado<Tocable>(pagina->cargador(), QStringLiteral("talla-0"));
        QVERIFY(talla);
        talla->tocar();
        // The field appears only after the option and the size are chosen, so it is waited for
        // before its frame is examined.
        QTRY_VERIFY(PantallaPagos::mostrado<QPlainTextEdit>(pagina->cargador(), QStringLiteral("calculadora-detalle")));
        dentroDelCampo(PantallaPagos::mostrado<QPlainTextEdit>(pagina->cargador(), QStringLiteral("calculadora-detalle")));
    }

    void nuevoGasto()
    {
        auto* form = s.encima(new NuevoGasto(s.api(), Json{{"otros", "Otros"}}, std::nullopt));
        QTRY_VERIFY(form->isVisible());
        dentroDelCampo(form->findChild<QLineEdit*>(QStringLiteral("gasto-concepto")));
    }
};

QTEST_MAIN(PruebaDictadoPagos)
#include "prueba_dictado_pagos.moc"
