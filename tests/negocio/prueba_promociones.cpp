/*
 * Tests the promotions list and the form that launches a new one, using a scripted server and a
 * clock fixed at 5 March 2026. abrir() scripts the answers and loads the list; formulario() goes
 * from there to the form, and rellenar() gives it a valid title and text. Requests are checked by
 * their exact body, and reloads by counting GETs. The clock is shared state that the default dates
 * and the calendar limits depend on, so init() sets it before each test and cleanup() removes it.
 */
#include <QtTest>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "api.h"
#include "pantalla_negocio.h"
#include "pantallas/negocio/promociones.h"
#include "reloj.h"
#include "soporte.h"
#include "widgets/rango_dias.h"

namespace {

// The list mixes numeric ids with a string id containing a slash, and includes an end date that is
// not a date and a state without a label. disponible is false, which leaves the button for a new
// promotion disabled.
Json respuestaPromociones()
{
    return json::leer(R"J({"ok":true,"disponible":false,
        "canales":{"web":"Tu web","redes":"Tus redes"},
        "promociones":[
          {"id":51,"titulo":"2x1","estado":"activa","desde":"2026-03-05","hasta":"2026-03-19","texto":"Magdalenas"},
          {"id":"p/2","titulo":"Roscón","estado":"programada","desde":"2026-04-01","hasta":"mañana","texto":"Encargos"},
          {"id":49,"titulo":"Café","estado":"archivada","desde":"2026-01-01","hasta":"2026-01-31","texto":"Mañanas"}]})J");
}

} // namespace

// Promotions: the list and its stop buttons, and the form's body untouched, changed and refused,
// with a fixed clock.
class PruebaPromociones : public QObject, protected FijacionNegocio {
    Q_OBJECT

    QList<Recibida> lanzadas() const { return p->servidor().recibidasDe("POST", QStringLiteral("/negocio/promociones")); }
    // Opening the list counts as one load, so tests expect 2 after an action that reloads it.
    int cargas() const { return p->servidor().recibidasDe("GET", QStringLiteral("/negocio/promociones")).size(); }
    PromocionesPagina* abrir(Json respuesta = respuestaPromociones())
    {
        p->servidor().responderApi("GET", "/negocio/promociones", Guion::json(respuesta));
        p->servidor().responderApi("POST", "/negocio/promociones", Guion::json({{"ok", true}}));
        p->abrir(QStringLiteral("PromocionesPagina"));
        return esperarCarga<PromocionesPagina>();
    }
    // Needs the list to be open. Returns null if the form does not come up in time, so callers
    // must check the result.
    NuevaPromocionPagina* formulario()
    {
        QPushButton* nueva = p->control<QPushButton>(QStringLiteral("promo-nueva"));
        // The scripted answer leaves this button disabled, and click() does nothing on a disabled
        // button, so it is enabled by hand to reach the form.
        nueva->setEnabled(true);
        nueva->click();
        if (!QTest::qWaitFor([this] { return qobject_cast<NuevaPromocionPagina*>(p->arriba()); }, pruebas::kEsperaMs))
            return nullptr;
        return qobject_cast<NuevaPromocionPagina*>(p->arriba());
    }
    // The texts have blanks around them so that the expected bodies also prove the trimming: " 2x1
    // " must be sent as "2x1".
    void rellenar()
    {
        p->control<QLineEdit>(QStringLiteral("promo-titulo"))->setText(QStringLiteral(" 2x1 "));
        p->control<QPlainTextEdit>(QStringLiteral("promo-texto"))->setPlainText(QStringLiteral(" Magdalenas "));
    }

private Q_SLOTS:
    void init()
    {
        preparar();
        ponerReloj([] { return QDateTime(QDate(2026, 3, 5), QTime(10, 0)); });
    }
    void cleanup()
    {
        // Removed before QVERIFY, which returns on failure and would leave the fixed time in place
        // for later tests.
        ponerReloj({});
        QVERIFY(soltar());
    }

    void etiquetas()
    {
        QCOMPARE(etiquetaDia(std::optional<QString>(QStringLiteral("2026-03-05"))), QStringLiteral("05/03"));
        // A time after the date is ignored: 23:30 on the 5th is still labelled 05/03.
        QCOMPARE(etiquetaDia(std::optional<QString>(QStringLiteral("2026-03-05T23:30:00"))), QStringLiteral("05/03"));
        // Text that is not a date gives an empty label, which is why a list line can end right
        // after its arrow.
        QCOMPARE(etiquetaDia(std::optional<QString>(QStringLiteral("mañana"))), QString());
        QCOMPARE(fechaIso(QDate(2026, 3, 5)), QStringLiteral("2026-03-05"));
        QVERIFY(promocionParable(QStringLiteral("activa")) && promocionParable(QStringLiteral("programada")));
        QVERIFY(!promocionParable(QStringLiteral("terminada")) && !promocionParable(QStringLiteral("parada")));
    }

    // Only running and scheduled ones have "Parar", which stops at once and reloads; a disabled
    // "Nueva promoción" leaves them working.
    void listaYParar()
    {
        QVERIFY(abrir());
        QVERIFY(!p->control<QPushButton>(QStringLiteral("promo-nueva"))->isEnabled());
        QCOMPARE(p->control<QLabel>(QStringLiteral("linea"), p->control(QStringLiteral("promo-51")))->text(),
                 QStringLiteral("En marcha · 05/03 → 19/03\nMagdalenas"));
        // Widget names keep the id as received, slash included. The unreadable end date leaves
        // nothing after the arrow, but the line is still shown.
        QCOMPARE(p->control<QLabel>(QStringLiteral("linea"), p->control(QStringLiteral("promo-p/2")))->text(),
                 QStringLiteral("Programada · 01/04 → \nEncargos"));
        // The unknown state gives an empty label in front of the separator, and such a promotion
        // has no stop button.
        QCOMPARE(p->control<QLabel>(QStringLiteral("linea"), p->control(QStringLiteral("promo-49")))->text(), QStringLiteral(" · 01/01 → 31/01\nMañanas"));
        QVERIFY(!p->control(QStringLiteral("promo-parar-49")));
        // In the path the slash of the id must travel as %2F; sent raw, it would split the id into
        // two segments and miss this route.
        p->servidor().responderApi("POST", "/negocio/promociones/p%2F2/parar", Guion::json({{"ok", true}}));
        p->control<QPushButton>(QStringLiteral("promo-parar-p/2"))->click();
        QTRY_COMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/negocio/promociones/p%2F2/parar")).size(), 1);
        QCOMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/negocio/promociones/p%2F2/parar")).first().cuerpo, QByteArray("{}"));
        // No confirmation dialog may appear, as the request has already gone out with the first
        // click.
        QVERIFY(!p->control(QStringLiteral("confirmar")));
        QTRY_COMPARE(cargas(), 2);
    }

    // Untouched: the dates from the clock and every outlet, in the body's order; the answer's message.
    void lanzarSinTocar()
    {
        QVERIFY(abrir());
        // Replaces the plain answer set by abrir(), so it has to come after that call. The message
        // it carries is what the user must see.
        p->servidor().responderApi("POST", "/negocio/promociones", Guion::json({{"ok", true}, {"message", "Publicada en 2 sitios."}}));
        QVERIFY(formulario());
        // The default range starts on the clock's day and ends 14 days later: 5 March to 19 March.
        QCOMPARE(p->control<QPushButton>(QStringLiteral("promo-fechas"))->text(), QStringLiteral("05/03 → 19/03"));
        rellenar();
        p->control<QPushButton>(QStringLiteral("promo-lanzar"))->click();
        QTRY_COMPARE(lanzadas().size(), 1);
        // Empty conditions are sent as an empty string, not left out, and the outlets go as keys
        // in the order the server listed them.
        QCOMPARE(lanzadas().first().cuerpo,
                 QByteArray(R"({"titulo":"2x1","texto":"Magdalenas","condiciones":"","desde":"2026-03-05","hasta":"2026-03-19","canales":["web","redes"]})"));
        // Searches all the notices shown so far, so a later one cannot hide the message.
        QTRY_VERIFY(p->avisos().contains(QStringLiteral("Publicada en 2 sitios.")));
        QTRY_COMPARE(p->arriba()->objectName(), QStringLiteral("PromocionesPagina"));
        QTRY_COMPARE(cargas(), 2);
    }

    // Changed: one day picked, no outlet; refused while the title is blank.
    void lanzarCambiadoYRechazado()
    {
        QVERIFY(abrir());
        NuevaPromocionPagina* f = formulario();
        QVERIFY(f);
        // A title of blanks counts as empty after trimming, so the launch must stop with a notice
        // before any request.
        p->control<QLineEdit>(QStringLiteral("promo-titulo"))->setText(QStringLiteral("   "));
        p->control<QPushButton>(QStringLiteral("promo-lanzar"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Pon el título y qué ofreces."));
        QCOMPARE(lanzadas().size(), 0);

        p->control<QPushButton>(QStringLiteral("promo-fechas"))->click();
        QTRY_VERIFY(p->dialogo(QStringLiteral("selector-rango")));
        auto* selector = qobject_cast<SelectorRango*>(p->dialogo(QStringLiteral("selector-rango")));
        QCOMPARE(selector->calendario()->minimumDate(), QDate(2026, 3, 5));
        // The calendar runs from the clock's day to 180 days later, which from 5 March is 1
        // September.
        QCOMPARE(selector->calendario()->maximumDate(), QDate(2026, 9, 1));
        selector->tocar(QDate(2026, 3, 10));
        // The first tap sets the start and the second the end, so tapping the same day twice gives
        // a range of one day.
        selector->tocar(QDate(2026, 3, 10));
        selector->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        QTRY_COMPARE(p->textoDe<QPushButton>(QStringLiteral("promo-fechas")), QStringLiteral("10/03 → 10/03"));
        p->control<QCheckBox>(QStringLiteral("promo-canal-web"))->setChecked(false);
        // With both outlets unticked the launch is still accepted, and canales goes as an empty
        // array.
        p->control<QCheckBox>(QStringLiteral("promo-canal-redes"))->setChecked(false);
        rellenar();
        p->control<QLineEdit>(QStringLiteral("promo-condiciones"))->setText(QStringLiteral(" Solo martes "));
        p->control<QPushButton>(QStringLiteral("promo-lanzar"))->click();
        QTRY_COMPARE(lanzadas().size(), 1);
        QCOMPARE(lanzadas().first().cuerpo,
                 QByteArray(R"({"titulo":"2x1","texto":"Magdalenas","condiciones":"Solo martes","desde":"2026-03-10","hasta":"2026-03-10","canales":[]})"));
        // The answer from abrir() has no message, so the page falls back to its own text.
        QTRY_VERIFY(p->avisos().contains(QStringLiteral("Hecho.")));
    }

    // A form closed while its launch hangs goes quietly.
    void cerradoMientrasLanza()
    {
        QVERIFY(abrir());
        p->servidor().responderApi("POST", "/negocio/promociones", Guion::colgado());
        QVERIFY(formulario());
        rellenar();
        p->control<QPushButton>(QStringLiteral("promo-lanzar"))->click();
        // Closing has to wait until the launch is recorded; before that there would be no request
        // in flight.
        QTRY_COMPARE(lanzadas().size(), 1);
        QVERIFY(p->cerrar());
    }
};

QTEST_MAIN(PruebaPromociones)
#include "prueba_promociones.moc"
