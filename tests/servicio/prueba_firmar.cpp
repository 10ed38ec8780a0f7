// Signing and accepting a budget against ServidorPrueba: the refusals without a name or a stroke, the
// signature sent as a PNG drawn at twice the pad's size, exactly one payment after an acceptance that
// names one, a refused acceptance keeping the screen, and the screen left while the acceptance hangs.
#include <QtTest>

#include <QLineEdit>
#include <QPushButton>

#include "datos_prueba.h"
#include "formato.h"
#include "pantalla_prueba.h"
#include "pantalla_servicio.h"
#include "pantallas/peticion/marcar.h"
#include "pantallas/servicio/firmar.h"
#include "soporte.h"

namespace {

// Draws one stroke, passing through the middle as a real drag would: from (20, 40) to (120, 90) it
// goes by (70, 65). The points are in the pad's own coordinates.
void trazarFirma(QWidget* w, QPoint a, QPoint b)
{
    QTest::mousePress(w, Qt::LeftButton, {}, a);
    QTest::mouseMove(w, (a + b) / 2);
    QTest::mouseMove(w, b);
    QTest::mouseRelease(w, Qt::LeftButton, {}, b);
}

} // namespace

// The screen gets the amount and the percentage as arguments, so the tests register answers just
// for what happens after the button is pressed.
class PruebaFirmar : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;

    // The user's name fills in the signer field, so a test that doesn't touch it signs as Ana
    // Peña. Null means another page was opened.
    FirmarPresupuesto* abrir(double total = 1000, Json porcentaje = 50)
    {
        Json usuario = PantallaPrueba::cliente();
        usuario["nombre"] = "Ana Peña";
        auto* f = qobject_cast<FirmarPresupuesto*>(
            p->abrir(QStringLiteral("FirmarPresupuesto"), objeto({{"id", 7}, {"total", total}, {"porcentaje", porcentaje}}), usuario));
        // Strokes are drawn by position and the pad's size is measured, so the window should be
        // laid out first. The result is dropped on purpose: a window that isn't exposed in time
        // does not end the test here.
        if (f)
            (void)QTest::qWaitForWindowExposed(f->window());
        return f;
    }
    QList<Recibida> aceptaciones() const { return p->servidor().recibidasDe("POST", QStringLiteral("/servicios/7/presupuesto/aceptar")); }

private Q_SLOTS:
    void init() { p = std::make_unique<PantallaPrueba>(); }
    void cleanup() { soltarPantalla(p); }

    void textoDelInicio()
    {
        QCOMPARE(FirmarPresupuesto::textoInicio(1000, 50), QStringLiteral("Después pagas el 50\u00A0% (500\u00A0€) para empezar y el resto a la entrega."));
        // 999.99 * 30 / 100 is 299.997. The expected amount goes through `euros` too, so this test
        // follows its rounding instead of fixing it.
        QCOMPARE(FirmarPresupuesto::textoInicio(999.99, 30),
                 QStringLiteral("Después pagas el 30\u00A0% (%1) para empezar y el resto a la entrega.").arg(euros(999.99 * 30 / 100)));
        // Without a percentage the text falls back to 50: half of 200 is 100.
        QCOMPARE(FirmarPresupuesto::textoInicio(200, Json()), QStringLiteral("Después pagas el 50\u00A0% (100\u00A0€) para empezar y el resto a la entrega."));
    }

    // Three refusals in a row: a name without a stroke, a stroke with a name of just spaces, and a
    // name whose stroke has been erased. The count at the end covers them all.
    void faltaNombreOFirma()
    {
        FirmarPresupuesto* f = abrir();
        QVERIFY(f);
        QCOMPARE(f->findChild<QLineEdit*>(QStringLiteral("firmante"))->text(), QStringLiteral("Ana Peña"));
        // The name is already filled in, so what is missing here is the stroke.
        f->findChild<QPushButton*>(QStringLiteral("firmar"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Escribe tu nombre y firma en el recuadro."));
        trazarFirma(f->hueco()->superficie(), QPoint(20, 40), QPoint(120, 90));
        f->findChild<QLineEdit*>(QStringLiteral("firmante"))->setText(QStringLiteral("   "));
        f->findChild<QPushButton*>(QStringLiteral("firmar"))->click();
        QVERIFY(p->entorno().esperarCalma());
        f->findChild<QLineEdit*>(QStringLiteral("firmante"))->setText(QStringLiteral("Ana"));
        f->hueco()->findChild<QPushButton*>(QStringLiteral("borrar-firma"))->click();
        f->findChild<QPushButton*>(QStringLiteral("firmar"))->click();
        QVERIFY(p->entorno().esperarCalma());
        QVERIFY(aceptaciones().isEmpty());
        QVERIFY(p->pagina());
    }

    // The acceptance answers with a payment id, and the screen goes on by itself to ask for that
    // payment and open its checkout address.
    void aceptaYPagaUnaVez()
    {
        p->servidor().responderApi("POST", "/servicios/7/presupuesto/aceptar", Guion::json(objeto({{"ok", true}, {"pago_id", 55}})));
        p->servidor().responderApi("POST", "/pagos/55/pagar", Guion::json(objeto({{"ok", true}, {"checkout_url", "https://pagos.ejemplo/55"}})));
        FirmarPresupuesto* f = abrir();
        QVERIFY(f);
        f->findChild<QLineEdit*>(QStringLiteral("firmante"))->setText(QStringLiteral("  Ana Peña "));
        trazarFirma(f->hueco()->superficie(), QPoint(20, 40), QPoint(120, 90));
        // Measured before the press, because the screen closes after accepting and the pad goes
        // with it.
        const QSize pad = f->hueco()->superficie()->size();
        f->findChild<QPushButton*>(QStringLiteral("firmar"))->click();
        QTRY_VERIFY(!p->pagina());
        QCOMPARE(aceptaciones().size(), 1);
        const Json cuerpo = aceptaciones().first().json();
        // Splitting the text at the quotes leaves the first key in second place, so this checks
        // that `firma` opens the body.
        QCOMPARE(QStringList(QString::fromStdString(cuerpo.dump()).split(QLatin1Char('"')).mid(1, 1)), QStringList{"firma"});
        QCOMPARE(json::texto(cuerpo, "firmante"), QStringLiteral("Ana Peña"));
        // The signature is plain base64: with a prefix in front, the decoded bytes would not be a
        // PNG and the size would not match.
        const QImage firma = QImage::fromData(QByteArray::fromBase64(json::texto(cuerpo, "firma").toLatin1()), "PNG");
        // A pad of 300 by 150 would give an image of 600 by 300.
        QCOMPARE(firma.size(), pad * 2);
        QCOMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/pagos/55/pagar")).size(), 1);
        // The payment is remembered in the api object, which outlives the closed screen.
        QCOMPARE(p->api()->pagoEnCurso, std::optional<qint64>(55));
        QCOMPARE(p->falsos().enlaces, QList<QUrl>{QUrl(QStringLiteral("https://pagos.ejemplo/55"))});
    }

    void sinPagoCierraSinPedirlo()
    {
        p->servidor().responderApi("POST", "/servicios/7/presupuesto/aceptar", Guion::json(objeto({{"ok", true}})));
        FirmarPresupuesto* f = abrir();
        QVERIFY(f);
        trazarFirma(f->hueco()->superficie(), QPoint(20, 40), QPoint(120, 90));
        f->findChild<QPushButton*>(QStringLiteral("firmar"))->click();
        QTRY_VERIFY(!p->pagina());
        QTRY_COMPARE(p->aviso(), QStringLiteral("¡Gracias! Presupuesto aceptado."));
        QVERIFY(p->entorno().esperarCalma());
        // One request in all: the acceptance. Neither opening the screen nor closing it without a
        // payment asks the server for anything else.
        QCOMPARE(p->servidor().recibidas().size(), 1);
    }

    void rechazadaSeQueda()
    {
        p->servidor().responderApi("POST", "/servicios/7/presupuesto/aceptar",
                                   Guion::json(objeto({{"ok", false}, {"message", "El presupuesto ha caducado."}}), 422));
        FirmarPresupuesto* f = abrir();
        QVERIFY(f);
        trazarFirma(f->hueco()->superficie(), QPoint(20, 40), QPoint(120, 90));
        f->findChild<QPushButton*>(QStringLiteral("firmar"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("El presupuesto ha caducado."));
        QVERIFY(p->pagina());
        // The stroke and the name survive the refusal, so the user can try again without signing
        // anew.
        QCOMPARE(f->hueco()->trazos().size(), 1);
        QCOMPARE(f->findChild<QLineEdit*>(QStringLiteral("firmante"))->text(), QStringLiteral("Ana Peña"));
    }

    // The answer names a payment, but it arrives with the screen gone: no payment may be asked for
    // and no checkout may open for a user who has left.
    void cerradaMientrasAcepta()
    {
        p->servidor().responderApi("POST", "/servicios/7/presupuesto/aceptar",
                                   Guion::json(objeto({{"ok", true}, {"pago_id", 55}})).retenida());
        FirmarPresupuesto* f = abrir();
        QVERIFY(f);
        trazarFirma(f->hueco()->superficie(), QPoint(20, 40), QPoint(120, 90));
        f->findChild<QPushButton*>(QStringLiteral("firmar"))->click();
        // The acceptance must have reached the server before the screen closes, and is let go only
        // afterwards.
        QTRY_COMPARE(p->servidor().retenidas(), 1);
        QVERIFY(p->cerrar());
        p->servidor().soltar();
        QVERIFY(p->entorno().esperarCalma());
        QVERIFY(p->servidor().recibidasDe("POST", QStringLiteral("/pagos/55/pagar")).isEmpty());
        QVERIFY(p->falsos().enlaces.isEmpty());
    }
};

QTEST_MAIN(PruebaFirmar)
#include "prueba_firmar.moc"
