/*
 * Drives the approvals page against a scripted server: a test presses a card's button, answers the
 * dialog that opens, then reads the request that reached the server. The answer to the queue must
 * be scripted before the page opens, because the page loads it at once. The number of those loads
 * tells the outcomes apart: a decision that goes well brings a second one, and a failed one leaves
 * the first list in place. Clicks, dialogs and requests finish at their own pace, so the tests
 * wait for each result before going on.
 */
#include <QtTest>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

#include "api.h"
#include "clases_prueba.h"
#include "idioma.h"
#include "pantalla_prueba.h"
#include "pantallas/admin/aprobaciones.h"
#include "soporte.h"

namespace {

// A card is found as "aprobacion-", its group's `clave` and its `id`, as in "aprobacion-video-8".
// The ids mix text ("w1") and numbers, one group has no items, and `archivar` is an action for
// which the page has no label of its own.
Json colaAprobaciones()
{
    // `editable` changes what approving does: the page asks for the text in a sheet instead of a
    // plain confirmation. Discarding the same item still just confirms.
    Json whatsapp{{"id", "w1"}, {"titulo", "Bar Pili"}, {"texto", "Hola"}, {"editable", true},
                  {"acciones", Json::array({"aprobar", "descartar"})}};
    Json video{{"id", 8}, {"titulo", "Reel"}, {"acciones", Json::array({"aprobar", "pausar", "archivar"})}};
    Json email{{"id", 9}, {"titulo", "Rebajas"}, {"detalle", "320 destinatarios"}, {"aviso", "Sin asunto"},
               {"acciones", Json::array({"aprobar"})}};
    Json cliente{{"id", 10}, {"titulo", "Post"}, {"acciones", Json::array({"mandar", "ejemplo"})}};
    return Json{{"grupos", Json::array({Json{{"clave", "whatsapp"}, {"titulo", "WhatsApp"}, {"items", Json::array({whatsapp})}},
                                        Json{{"clave", "vacio"}, {"titulo", "Nada"}, {"items", Json::array()}},
                                        Json{{"clave", "video"}, {"titulo", "Vídeos"}, {"items", Json::array({video})}},
                                        Json{{"clave", "email"}, {"titulo", "Campañas"}, {"items", Json::array({email})}},
                                        Json{{"clave", "cliente"}, {"titulo", "Clientes"}, {"items", Json::array({cliente})}}})}};
}

} // namespace

// The approvals queue: what each decision asks and sends, the empty state, a page closed mid-send.
class PruebaAprobaciones : public PruebaConPantalla {
    Q_OBJECT
    int cargas() const { return static_cast<int>(p->servidor().recibidasDe("GET", "/equipo/aprobaciones").size()); }
    // Gives null when the wait runs out, so callers check the result before they touch the dialog.
    QDialog* esperarDialogoAprobacion(const QString& nombre) const
    {
        // Each try of the wait writes here, so the value returned is the one found by the last
        // try.
        QDialog* d = nullptr;
        (void)QTest::qWaitFor([&] { return (d = p->dialogo(nombre)) != nullptr; }, pruebas::kEsperaMs);
        return d;
    }
    void abrirCola(const Json& datos)
    {
        p->servidor().responderApi("GET", "/equipo/aprobaciones", Guion::json(datos));
        p->abrir(QStringLiteral("AprobacionesPagina"), Json::object(), PantallaPrueba::equipo());
    }

private Q_SLOTS:
    // The answer does bring a group, but one without items. It must count as an empty queue, with
    // no heading left for the group.
    void vacia()
    {
        abrirCola(Json{{"grupos", Json::array({Json{{"clave", "video"}, {"titulo", "Vídeos"}, {"items", Json::array()}}})}});
        QTRY_VERIFY(p->control(QStringLiteral("aprobaciones-vacio")));
        QVERIFY(!p->control(QStringLiteral("grupo-video")));
    }

    // Beside a thumbnail the title, the detail and the text stay together at the top; the buttons wrap
    // to the card's width.
    void junto_a_la_miniatura()
    {
        // Seven actions on one card, more than fit side by side in a window 480 pixels wide.
        Json item{{"id", 8}, {"titulo", "Reel"}, {"detalle", "Instagram"}, {"texto", "El menú"}, {"imagen", "https://x/a.jpg"},
                  {"acciones", Json::array({"aprobar", "pausar", "quitar", "descartar", "mandar", "ejemplo", "reanudar"})}};
        abrirCola(Json{{"grupos", Json::array({Json{{"clave", "video"}, {"titulo", "Vídeos"}, {"items", Json::array({item})}}})}});
        QTRY_VERIFY(p->control(QStringLiteral("aprobacion-video-8")));
        QWidget* tarjeta = p->control(QStringLiteral("aprobacion-video-8"));
        tarjeta->window()->resize(480, 900);
        // The resize takes effect through later events; the card being narrower than the window
        // shows that it has.
        QTRY_VERIFY(tarjeta->width() < 480);
        auto sitio = [&](const char* n) {
            QWidget* w = p->control(QString::fromLatin1(n), tarjeta);
            return w ? w->mapTo(tarjeta, w->rect().topLeft()).y() : -1000;
        };
        auto pie = [&](const char* n) {
            QWidget* w = p->control(QString::fromLatin1(n), tarjeta);
            return w ? w->mapTo(tarjeta, w->rect().bottomLeft()).y() : 1000;
        };
        // The gap runs from the title's bottom edge to the detail's top edge, in the card's own
        // coordinates. A column stretched to the thumbnail's height would spread the texts out and
        // go over these few pixels.
        QTRY_VERIFY2(sitio("detalle") - pie("titulo") <= 6, "detail apart from the title");
        QVERIFY2(sitio("texto") - pie("detalle") <= 10, "text apart from the detail");
        // If the buttons stayed in one row, the last ones would have their bottom right corner
        // beyond the card's edge.
        for (QPushButton* b : tarjeta->findChildren<QPushButton*>())
            QVERIFY2(tarjeta->rect().contains(b->mapTo(tarjeta, b->rect().bottomRight())), qPrintable(b->objectName()));
    }

    // Each decision's button, its question and the body it sends.
    void decide_data()
    {
        // The button is written as card/button because the same decision name appears on several
        // cards: "decision-aprobar" alone would not say which item is meant.
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("etiqueta");
        QTest::addColumn<QString>("pregunta");
        QTest::addColumn<bool>("peligro");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("decision");
        // With no special text for a decision, the question is the item's title: "Bar Pili" here,
        // "Reel" for the pause.
        QTest::newRow("discard") << "aprobacion-whatsapp-w1/decision-descartar" << "Descartar" << "Bar Pili" << true << "whatsapp" << "descartar";
        QTest::newRow("video") << "aprobacion-video-8/decision-aprobar" << "Aprobar"
                               << "Se programa en el próximo hueco libre para sus redes." << false << "video" << "aprobar";
        QTest::newRow("pause") << "aprobacion-video-8/decision-pausar" << "Pausar" << "Reel" << false << "video" << "pausar";
        // An action the page doesn't know is still offered: its key serves as the label and is
        // sent back unchanged as the decision.
        QTest::newRow("unknown") << "aprobacion-video-8/decision-archivar" << "archivar" << "Reel" << false << "video" << "archivar";
        // The notice comes first and the detail after a blank line, so what is wrong with the
        // campaign is read before how many people it reaches.
        QTest::newRow("e-mail") << "aprobacion-email-9/decision-aprobar" << "Aprobar" << "Sin asunto\n\n320 destinatarios" << false
                                << "email" << "aprobar";
        QTest::newRow("send") << "aprobacion-cliente-10/decision-mandar" << "Mandar al cliente"
                              << "Le llega al cliente para que la apruebe (si eligió «sin preguntar», se programa sola)." << false
                              << "cliente" << "mandar";
        QTest::newRow("example") << "aprobacion-cliente-10/decision-ejemplo" << "Dejar de ejemplo"
                                 << "Se queda en su panel como ejemplo, sin avisarle ni publicarse." << false << "cliente" << "ejemplo";
    }
    void decide()
    {
        QFETCH(QString, boton);
        QFETCH(QString, etiqueta);
        QFETCH(QString, pregunta);
        QFETCH(bool, peligro);
        QFETCH(QString, tipo);
        QFETCH(QString, decision);
        // The answer carries no message, which is why the page falls back on "Hecho." below.
        p->servidor().responderApi("POST", "/equipo/aprobaciones", Guion::json({{"ok", true}}));
        abrirCola(colaAprobaciones());
        const QStringList ruta = boton.split(u'/');
        QTRY_VERIFY(p->control(ruta[0]));
        // Searched inside the card, since other cards have buttons with the same name.
        auto* b = p->control<QPushButton>(ruta[1], p->control(ruta[0]));
        QVERIFY(b);
        QCOMPARE(b->text(), etiqueta);
        b->click();
        QDialog* d = esperarDialogoAprobacion(QStringLiteral("confirmar"));
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), etiqueta);
        QCOMPARE(p->control<QLabel>(QStringLiteral("texto"), d)->text(), pregunta);
        auto* si = p->control<QPushButton>(QStringLiteral("si"), d);
        QCOMPARE(si->text(), etiqueta);
        // Only discarding is marked as dangerous among these cases; the others confirm with an
        // ordinary button.
        QCOMPARE(si->property("clase").toString().contains(QLatin1String("peligro")), peligro);
        si->click();
        QTRY_COMPARE(p->servidor().recibidasDe("POST", "/equipo/aprobaciones").size(), 1);
        const Json cuerpo = p->servidor().recibidasDe("POST", "/equipo/aprobaciones").first().json();
        QCOMPARE(json::texto(cuerpo, "tipo"), tipo);
        QCOMPARE(json::texto(cuerpo, "decision"), decision);
        // The key must be missing, not empty: only an approval that went through the text sheet
        // sends a text.
        QVERIFY(!cuerpo.contains("texto"));
        QTRY_COMPARE(p->aviso(), QStringLiteral("Hecho."));
        // The opening load plus one after the decision, which brings the queue up to date.
        QTRY_COMPARE(cargas(), 2);
    }

    // The review sends the trimmed text, even empty, with the item's id as it came.
    void revisa()
    {
        // This answer has a message of its own, and the page shows it in place of "Hecho.".
        p->servidor().responderApi("POST", "/equipo/aprobaciones", Guion::json({{"ok", true}, {"message", "Enviado."}}));
        abrirCola(colaAprobaciones());
        QTRY_VERIFY(p->control(QStringLiteral("aprobacion-whatsapp-w1")));
        auto* b = p->control<QPushButton>(QStringLiteral("decision-aprobar"), p->control(QStringLiteral("aprobacion-whatsapp-w1")));
        QCOMPARE(b->text(), QStringLiteral("Revisar y enviar"));
        b->click();
        QDialog* d = esperarDialogoAprobacion(QStringLiteral("pedir-texto"));
        QVERIFY(d);
        QWidget* campo = p->control(QStringLiteral("campo"), d);
        // The field may be a plain or a rich text editor; the test accepts either, and fails if it
        // is neither. Three spaces are what should come out as an empty text.
        if (auto* pt = qobject_cast<QPlainTextEdit*>(campo))
            pt->setPlainText(QStringLiteral("   "));
        else if (auto* te = qobject_cast<QTextEdit*>(campo))
            te->setPlainText(QStringLiteral("   "));
        else
            QFAIL("no text field");
        d->accept();
        QTRY_COMPARE(p->servidor().recibidasDe("POST", "/equipo/aprobaciones").size(), 1);
        const Json cuerpo = p->servidor().recibidasDe("POST", "/equipo/aprobaciones").first().json();
        // The whole body is compared, so an extra key would fail too. The id stays the text "w1",
        // and `texto` is sent as "" instead of being left out.
        QCOMPARE(cuerpo, (Json{{"tipo", "whatsapp"}, {"id", "w1"}, {"decision", "aprobar"}, {"texto", ""}}));
        QTRY_COMPARE(p->aviso(), QStringLiteral("Enviado."));
    }

    // A failed decision keeps the list; a page closed while the decision hangs ends cleanly.
    void falloYCierre()
    {
        p->servidor().responderApi("POST", "/equipo/aprobaciones", Guion::json({{"error", "No"}}, 500));
        abrirCola(colaAprobaciones());
        QTRY_VERIFY(p->control(QStringLiteral("aprobacion-video-8")));
        p->control<QPushButton>(QStringLiteral("decision-pausar"), p->control(QStringLiteral("aprobacion-video-8")))->click();
        QDialog* d = esperarDialogoAprobacion(QStringLiteral("confirmar"));
        QVERIFY(d);
        p->control<QPushButton>(QStringLiteral("si"), d)->click();
        QTRY_COMPARE(p->servidor().recibidasDe("POST", "/equipo/aprobaciones").size(), 1);
        // Only that some message appears is checked, not its words. Waiting for it also means the
        // failure has been handled before the loads are counted.
        QTRY_VERIFY(!p->aviso().isEmpty());
        QCOMPARE(cargas(), 1);

        // From here on the decision gets no answer. The same card can be pressed again because the
        // failure left the list as it was.
        p->servidor().responderApi("POST", "/equipo/aprobaciones", Guion::colgado());
        p->control<QPushButton>(QStringLiteral("decision-pausar"), p->control(QStringLiteral("aprobacion-video-8")))->click();
        d = esperarDialogoAprobacion(QStringLiteral("confirmar"));
        QVERIFY(d);
        p->control<QPushButton>(QStringLiteral("si"), d)->click();
        // The request must have reached the server before the page closes; otherwise there would
        // be no decision in flight for the closing to cut short.
        QTRY_COMPARE(p->servidor().recibidasDe("POST", "/equipo/aprobaciones").size(), 2);
        QVERIFY(p->cerrar());
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included after it
// for the test to link.
QTEST_MAIN(PruebaAprobaciones)
#include "prueba_aprobaciones.moc"
