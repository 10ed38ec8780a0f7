/*
 * Drives the payment and sales pages against a scripted server, checking above all the exact bytes
 * of what is sent and the exact queries used. Small helpers answer prompts, open payment 8 and
 * count requests, and the cases share one fixture pointer that is rebuilt for each of them.
 * Control flows from the scripted answer to the page, from a click through one or more prompts or
 * dialogs, and back to the server, where the request is compared. Cancelled or unreadable input
 * must end with nothing sent, which is checked once things have gone quiet or the refusal has been
 * shown. Cases with date pickers fix the clock before opening their page.
 */
#include <QtTest>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "api.h"
#include "icono_del_rotulo.h"
#include "idioma.h"
#include "paginas.h"
#include "pantalla_prueba.h"
#include "pantallas/admin/admin.h"
#include "pantallas/admin/pagos_admin.h"
#include "pantallas/admin/piezas_admin.h"
#include "reloj.h"
#include "soporte.h"
#include "sufijo_dentro.h"
#include "tema_prueba.h"
#include "widgets/comunes.h"
#include "widgets/hoja.h"
#include "widgets/marco.h"
#include "widgets/tarjetas_web.h"

namespace {

// Builds the answer for one payment of 100 with 30 already refunded, which leaves the 70 that the
// refund prompt offers. The rights come from the caller: kTodoPago grants all five actions, and
// nullptr becomes a JSON null, which must be read as no rights.
Json pagoDePrueba(const Json& sePuede, const Json& extra = Json::object())
{
    Json p = Json::parse(R"({"id":8,"nombre":"Cuota","estado":"pagado","importe":100,"reembolsado":30,"fecha":"2027-02-01T10:00:00",
        "previsto":false})");
    p["se_puede"] = sePuede;
    // Laid over last and key by key, so extra can add a list such as cambios or replace the
    // amount, as cambiar does with 39.5.
    for (const auto& [k, v] : extra.items())
        p[k] = v;
    // The methods are parsed from text in the order transferencia, efectivo, bizum. cobrado
    // expects its rows in that very order, so they must not be sorted on the way.
    return {{"ok", true}, {"pago", p}, {"metodos", Json::parse(R"({"transferencia":"Transferencia","efectivo":"Efectivo","bizum":"Bizum"})")}};
}

// The five rights that decide which of the payment's buttons exist. Cases about one action still
// grant all of them, so they find their button among the rest.
const Json kTodoPago = Json::parse(R"({"editar":true,"reenviar":true,"pagado":true,"devolver":true,"anular":true})");

} // namespace

// The money and sales pages driven against the test server: the payment list's queries, the payment's
// prompts and sheet, the catalogue dialog, the price-rise preview and the new discount code.
class PruebaPaginasVentas : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;

    // Counts the requests for one method and route. The cases use it in pairs: the POST count
    // shows whether something was sent, and the GET count whether the page loaded again
    // afterwards.
    int pedidas(const QByteArray& metodo, const QString& ruta) const
    {
        return static_cast<int>(p->servidor().recibidasDe(metodo, ruta).size());
    }
    // Lists the GET routes with their queries, matched by prefix. "/admin/pagos" would also take
    // in "/admin/pagos/8", so the case that opens a payment from the list uses "/admin/pagos?".
    QStringList rutasGet(const QString& prefijo) const
    {
        QStringList r;
        for (const Recibida& x : p->servidor().recibidas())
            if (x.metodo == "GET" && x.rutaApi().startsWith(prefijo))
                r << x.rutaApi();
        return r;
    }
    // Waits for a dialog by name and gives null on a timeout. Callers must check it before use.
    QDialog* esperarDialogo(const QString& nombre) const
    {
        QDialog* d = nullptr;
        (void)QTest::qWaitFor([&] { return (d = p->dialogo(nombre)) != nullptr; }, pruebas::kEsperaMs);
        return d;
    }
    // Answers the text prompt shown now: nothing cancels it.
    bool responder(const std::optional<QString>& texto) const
    {
        // Returns false if no prompt comes up, so the caller's QVERIFY reports it. An empty
        // optional presses cancel, while a blank string is typed and accepted; the pages must
        // treat those two differently.
        QDialog* d = esperarDialogo(QStringLiteral("pedir-texto"));
        if (!d)
            return false;
        if (!texto) {
            d->findChild<QPushButton*>(QStringLiteral("cancelar"))->click();
        } else {
            auto* campo = d->findChild<QLineEdit*>(QStringLiteral("campo"));
            campo->setText(*texto);
            d->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        }
        // Waits until this very dialog is gone or another has taken its place. The refund asks for
        // amount and reason in two prompts with the same name, and without the wait the second
        // answer could go into the first prompt.
        return QTest::qWaitFor([&] { return p->dialogo(QStringLiteral("pedir-texto")) != d; }, pruebas::kEsperaMs);
    }
    // Scripts the answer before opening, since opening sends the GET at once. The page gets the
    // team's session, which the payment pages are opened with throughout.
    void abrirPago(const Json& respuesta)
    {
        p->servidor().responderApi("GET", "/admin/pagos/8", Guion::json(respuesta));
        p->abrir(QStringLiteral("AdminPagoPagina"), {{"id", 8}}, PantallaPrueba::equipo());
    }

private Q_SLOTS:
    void init()
    {
        Idioma::poner(QStringLiteral("es"));
        p = std::make_unique<PantallaPrueba>();
    }
    void cleanup()
    {
        // Clears the fixed clock after each case, also after one that failed halfway, so the next
        // starts without a date left over.
        ponerReloj({});
        cerrarPantalla(p);
    }

    // Every chip tap, the chosen one's too, and every search fetch afresh; "Todos" sends no state.
    void pagosFiltros()
    {
        // The same answer serves every filter here, because the case is about the queries sent and
        // not about the rows.
        p->servidor().responderApi("GET", "/admin/pagos",
                                   Guion::json(Json::parse(R"({"pagos":[{"id":8,"nombre":"Cuota","estado":"pendiente","importe":39}]})")));
        auto* pagina = static_cast<AdminPagosPagina*>(p->abrir(QStringLiteral("AdminPagosPagina"), Json::object(), PantallaPrueba::equipo()));
        // The list opens on pending payments, with an empty search still present in the query.
        QTRY_COMPARE(rutasGet("/admin/pagos"), QStringList{"/admin/pagos?estado=pendiente&q="});
        QTRY_VERIFY(pagina->modelo());
        // 39 is shown with two decimals, a comma, and a no-break space before the euro sign. The
        // escape keeps that space visible in the source, since a plain space would look the same
        // and fail.
        QCOMPARE(pagina->modelo()->filaDe(0).cifra, QStringLiteral("39,00\u00A0€"));
        // This chip is already the chosen one. The tap must still fetch, taking the count from 1
        // to 2, so it serves as a way to refresh.
        p->control<QPushButton>(QStringLiteral("admin-pagos-pendiente"))->click();
        QTRY_COMPARE(rutasGet("/admin/pagos").size(), 2);
        p->control<QPushButton>(QStringLiteral("admin-pagos-todos"))->click();
        QTRY_COMPARE(rutasGet("/admin/pagos").size(), 3);
        QCOMPARE(rutasGet("/admin/pagos").last(), QStringLiteral("/admin/pagos?q="));
        // The text is trimmed and escaped: " Pili & Co " becomes Pili+%26+Co. The later tap on
        // "devuelto" keeps it, so the chip and the search work together.
        QTest::keyClicks(p->control<QLineEdit>(QStringLiteral("admin-buscar")), QStringLiteral(" Pili & Co "));
        p->control<QToolButton>(QStringLiteral("admin-buscar-ir"))->click();
        QTRY_COMPARE(rutasGet("/admin/pagos").size(), 4);
        QCOMPARE(rutasGet("/admin/pagos").last(), QStringLiteral("/admin/pagos?q=Pili+%26+Co"));
        p->control<QPushButton>(QStringLiteral("admin-pagos-devuelto"))->click();
        QTRY_COMPARE(rutasGet("/admin/pagos").size(), 5);
        QCOMPARE(rutasGet("/admin/pagos").last(), QStringLiteral("/admin/pagos?estado=devuelto&q=Pili+%26+Co"));
        QTRY_VERIFY(p->control(QStringLiteral("pagos-4")));

        // The answer lacks the pagos key. It must lead to the empty note, just as an empty list
        // would.
        p->servidor().responderApi("GET", "/admin/pagos", Guion::json({{"ok", true}}));
        p->control<QPushButton>(QStringLiteral("admin-pagos-anulado"))->click();
        QTRY_VERIFY(p->control(QStringLiteral("admin-vacio")));
    }

    // An older load's answer arriving last is dropped; closing the payment page reloads the list.
    void pagosUltimaCargaYVuelta()
    {
        // The first load is held back at the server, while the load for "pagado" is answered at
        // once, so the older answer is sure to arrive second.
        p->servidor().responderApi("GET", "/admin/pagos?estado=pendiente&q=",
                                   Guion::json(Json::parse(R"({"pagos":[{"id":1,"nombre":"Vieja"}]})")).retenida());
        p->servidor().responderApi("GET", "/admin/pagos?estado=pagado&q=",
                                   Guion::json(Json::parse(R"({"pagos":[{"id":8,"nombre":"Nueva","estado":"pagado"}]})")));
        p->servidor().responderApi("GET", "/admin/pagos/8", Guion::json(pagoDePrueba(Json::object())));
        auto* pagina = static_cast<AdminPagosPagina*>(p->abrir(QStringLiteral("AdminPagosPagina"), Json::object(), PantallaPrueba::equipo()));
        // The old request must have reached the server before the chip is tapped; otherwise there
        // would be no late answer to drop.
        QTRY_COMPARE(p->servidor().retenidas(), 1);
        p->control<QPushButton>(QStringLiteral("admin-pagos-pagado"))->click();
        QTRY_VERIFY(pagina->modelo());
        p->servidor().soltar();
        // Gives the late answer time to arrive. Both answers have one row, so the title in the
        // next check is what tells "Nueva" from "Vieja".
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(pagina->modelo()->rowCount(), 1);
        QCOMPARE(pagina->modelo()->filaDe(0).titulo, QStringLiteral("Nueva"));
        // Taken just before opening the payment, so the check below asks for exactly one more list
        // load, however many came before.
        const int antes = rutasGet("/admin/pagos?").size();
        lanzar(pagina->abrir(8));
        QTRY_VERIFY(qobject_cast<AdminPagoPagina*>(p->arriba()));
        // The payment is left to finish loading before it is closed, which keeps this case about
        // the return; closing during a load is covered by paginaCerrada.
        QTRY_VERIFY(p->control(QStringLiteral("admin-pago-tarjeta")));
        static_cast<Pagina*>(p->arriba())->cerrar();
        QTRY_COMPARE(rutasGet("/admin/pagos?").size(), antes + 1);
    }

    void pagoSinAcciones()
    {
        // Rights of null must hide every action and not break the page. The history of changes is
        // separate from the rights and is still shown.
        abrirPago(pagoDePrueba(nullptr, {{"cambios", Json::parse(R"([{"accion":"Alta","quien":"Marta","fecha":"2026-11-01T10:00:00"}])")}}));
        QTRY_VERIFY(p->control(QStringLiteral("admin-pago-tarjeta")));
        QCOMPARE(p->control<QLabel>(QStringLiteral("admin-pago-cifra"))->text(), QStringLiteral("100,00\u00A0€"));
        for (const char* b : {"admin-pago-editar", "admin-pago-reenviar", "admin-pago-cobrado", "admin-pago-devolver", "admin-pago-anular"})
            QVERIFY2(!p->control(QString::fromLatin1(b)), b);
        QVERIFY(p->control(QStringLiteral("admin-cambios")));
    }

    // Refund: the rest prefilled, the amount as typed (never compared with the rest), the reason left
    // out when cancelled or blank; a cancelled or unreadable amount sends nothing.
    void devolver_data()
    {
        // Two kinds of "nothing" are kept apart in these columns: an invalid QVariant stands for
        // pressing cancel, while a string of blanks is an accepted answer.
        QTest::addColumn<QVariant>("importe"); // null: the prompt is cancelled
        QTest::addColumn<QVariant>("motivo");
        QTest::addColumn<QByteArray>("cuerpo"); // empty: nothing sent
        QTest::addColumn<QString>("aviso");
        QTest::newRow("as offered, reason") << QVariant(QStringLiteral("70,00")) << QVariant(QStringLiteral(" Error "))
                                            << QByteArray(R"({"importe":70.0,"motivo":"Error"})") << QString();
        // 250,5 is well above the 70 that remain, and it must still be sent as 250.5: the page
        // leaves the judgement to the server. Cancelling the reason does not cancel the refund, it
        // just leaves motivo out.
        QTest::newRow("above the rest, reason cancelled") << QVariant(QStringLiteral("250,5")) << QVariant()
                                                         << QByteArray(R"({"importe":250.5})") << QString();
        // Here the reason is accepted but blank, and after trimming it is left out as well. The
        // whole number 12 goes as 12.0, because amounts are sent as decimals.
        QTest::newRow("blank reason") << QVariant(QStringLiteral("12")) << QVariant(QStringLiteral("  ")) << QByteArray(R"({"importe":12.0})")
                                      << QString();
        QTest::newRow("cancelled") << QVariant() << QVariant() << QByteArray() << QString();
        // Text that is no number ends the refund with a notice quoting what was typed, and the
        // reason is not asked for.
        QTest::newRow("unreadable") << QVariant(QStringLiteral("mucho")) << QVariant() << QByteArray()
                                    << QStringLiteral("«mucho» no es un importe válido.");
    }
    void devolver()
    {
        QFETCH(QVariant, importe);
        QFETCH(QVariant, motivo);
        QFETCH(QByteArray, cuerpo);
        QFETCH(QString, aviso);
        p->servidor().responderApi("POST", "/admin/pagos/8/devolver", Guion::json({{"ok", true}}));
        abrirPago(pagoDePrueba(kTodoPago));
        QTRY_VERIFY(p->control(QStringLiteral("admin-pago-devolver")));
        p->control<QPushButton>(QStringLiteral("admin-pago-devolver"))->click();
        QDialog* d = esperarDialogo(QStringLiteral("pedir-texto"));
        QVERIFY(d);
        // The prompt starts with what can still be refunded: 100 paid less 30 returned gives
        // 70,00.
        QCOMPARE(d->findChild<QLineEdit*>(QStringLiteral("campo"))->text(), QStringLiteral("70,00"));
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("ayuda"))->text(), QStringLiteral("Hasta 70,00\u00A0€. Vuelve a su tarjeta en 5-10 días."));
        // An invalid QVariant becomes nullopt, which makes responder press cancel; any other value
        // is typed in as it stands.
        QVERIFY(responder(importe.isValid() ? std::optional<QString>(importe.toString()) : std::nullopt));
        if (!aviso.isEmpty())
            QTRY_COMPARE(p->aviso(), aviso);
        // An expected body means that the amount was accepted, so a second prompt for the reason
        // follows and has to be answered before the request goes out.
        if (!cuerpo.isEmpty()) {
            QVERIFY(responder(motivo.isValid() ? std::optional<QString>(motivo.toString()) : std::nullopt));
            QTRY_COMPARE(pedidas("POST", "/admin/pagos/8/devolver"), 1);
            QCOMPARE(p->servidor().recibidasDe("POST", "/admin/pagos/8/devolver").first().cuerpo, cuerpo);
            QTRY_COMPARE(pedidas("GET", "/admin/pagos/8"), 2);
        } else {
            // In the other rows the flow must stop after the first prompt. Once all is quiet,
            // there may be neither a second prompt nor a request.
            QVERIFY(p->entorno().esperarCalma());
            QVERIFY(!p->dialogo(QStringLiteral("pedir-texto")));
            QCOMPARE(pedidas("POST", "/admin/pagos/8/devolver"), 0);
        }
    }

    // Void: a cancelled prompt stops it; a blank reason sends an empty map; the server's question is red.
    void anular()
    {
        // The server answers with a question, so the case can check both that it is shown in red
        // and what was sent before it.
        p->servidor().responderApi("POST", "/admin/pagos/8/anular",
                                   Guion::json({{"ok", false}, {"confirmar", true}, {"error", "Se avisará al cliente."}}, 409));
        abrirPago(pagoDePrueba(kTodoPago));
        QTRY_VERIFY(p->control(QStringLiteral("admin-pago-anular")));
        p->control<QPushButton>(QStringLiteral("admin-pago-anular"))->click();
        QVERIFY(responder(std::nullopt));
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(pedidas("POST", "/admin/pagos/8/anular"), 0);
        p->control<QPushButton>(QStringLiteral("admin-pago-anular"))->click();
        // Accepting blanks is not the same as cancelling: the void goes ahead, and the body is {}
        // because a blank reason is left out.
        QVERIFY(responder(QStringLiteral("   ")));
        QDialog* pregunta = esperarDialogo(QStringLiteral("confirmar"));
        QVERIFY(pregunta);
        QCOMPARE(pregunta->findChild<QPushButton*>(QStringLiteral("si"))->property("clase").toString(), QStringLiteral("peligro"));
        // Read after the question has appeared, so the first request has certainly arrived. The
        // question itself is left unanswered.
        QCOMPARE(p->servidor().recibidasDe("POST", "/admin/pagos/8/anular").first().cuerpo, QByteArray("{}"));
    }

    // The methods in the server's order; dismissing sends nothing; a row sends its key.
    void cobrado()
    {
        p->servidor().responderApi("POST", "/admin/pagos/8/pagado", Guion::json({{"ok", true}}));
        abrirPago(pagoDePrueba(kTodoPago));
        QTRY_VERIFY(p->control(QStringLiteral("admin-pago-cobrado")));
        p->control<QPushButton>(QStringLiteral("admin-pago-cobrado"))->click();
        auto* hoja = qobject_cast<Hoja*>(esperarDialogo(QStringLiteral("admin-hoja-cobrado")));
        QVERIFY(hoja);
        // The names of the rows are collected in the sheet's order, so the comparison covers their
        // order as well as which methods are offered.
        QStringList filas;
        for (Tocable* t : hoja->findChildren<Tocable*>())
            if (t->objectName().startsWith(QLatin1String("metodo-")))
                filas << t->objectName();
        QCOMPARE(filas, (QStringList{"metodo-transferencia", "metodo-efectivo", "metodo-bizum"}));
        // Dismissing the sheet must not fall back to some default method. The count of zero is
        // taken once things are quiet.
        hoja->reject();
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(pedidas("POST", "/admin/pagos/8/pagado"), 0);
        p->control<QPushButton>(QStringLiteral("admin-pago-cobrado"))->click();
        hoja = qobject_cast<Hoja*>(esperarDialogo(QStringLiteral("admin-hoja-cobrado")));
        QVERIFY(hoja);
        hoja->findChild<Tocable*>(QStringLiteral("metodo-bizum"))->tocar();
        QTRY_COMPARE(pedidas("POST", "/admin/pagos/8/pagado"), 1);
        // The row sends the method's key, "bizum", and not the label shown on it, "Bizum".
        QCOMPARE(p->servidor().recibidasDe("POST", "/admin/pagos/8/pagado").first().cuerpo, QByteArray(R"({"metodo":"bizum"})"));
        QTRY_COMPARE(pedidas("GET", "/admin/pagos/8"), 2);
    }

    void reenviarSinWhatsapp()
    {
        // The answer has a link and a text but no WhatsApp address, so the link page must leave
        // that button out.
        p->servidor().responderApi("POST", "/admin/pagos/8/reenviar",
                                   Guion::json({{"ok", true}, {"enlace", "https://pagar.korvela.es/x"}, {"texto", "Paga aquí"}, {"correos", 0}}));
        abrirPago(pagoDePrueba(kTodoPago));
        QTRY_VERIFY(p->control(QStringLiteral("admin-pago-reenviar")));
        p->control<QPushButton>(QStringLiteral("admin-pago-reenviar"))->click();
        QTRY_VERIFY(qobject_cast<EnlaceAdminPagina*>(p->arriba()));
        // Resending asks the server to mail the link too. The answer reports zero mails sent, and
        // the link page opens all the same.
        QCOMPARE(p->servidor().recibidasDe("POST", "/admin/pagos/8/reenviar").first().cuerpo, QByteArray(R"({"correo":true})"));
        QCOMPARE(p->arriba()->titulo(), QStringLiteral("Enlace de pago"));
        QVERIFY(!p->control(QStringLiteral("admin-enlace-whatsapp")));
        QStringList textos;
        for (QLabel* l : p->arriba()->findChildren<QLabel*>())
            textos << l->text();
        QVERIFY2(textos.contains(QStringLiteral("Con tarjeta, Google Pay o Apple Pay.")), qPrintable(textos.join(u'|')));
        // Resending leaves the payment as it was, so the page beneath is not loaded again.
        QCOMPARE(pedidas("GET", "/admin/pagos/8"), 1);
    }

    // The change dialog: a future payment shows its date; an emptied amount sends no `importe`; an
    // unreadable one is refused with the text kept; a picked day goes as year-month-day.
    void cambiar()
    {
        // Fixed before the page opens, since the day picker takes its limits from today.
        ponerReloj([] { return QDateTime(QDate(2026, 11, 24), QTime(10, 0)); });
        p->servidor().responderApi("POST", "/admin/pagos/8", Guion::json({{"ok", true}}));
        // previsto makes this a payment still to come, whose date can be changed, and 39.5 checks
        // that the field fills both decimals: "39,50".
        abrirPago(pagoDePrueba(kTodoPago, {{"previsto", true}, {"importe", 39.5}}));
        QTRY_VERIFY(p->control(QStringLiteral("admin-pago-editar")));
        p->control<QPushButton>(QStringLiteral("admin-pago-editar"))->click();
        QDialog* d = esperarDialogo(QStringLiteral("admin-pago-dialogo"));
        QVERIFY(d);
        auto* importe = p->control<QLineEdit>(QStringLiteral("admin-pago-importe"), d);
        QCOMPARE(importe->text(), QStringLiteral("39,50"));
        auto* fecha = p->control<Tocable>(QStringLiteral("admin-pago-fecha"), d);
        QCOMPARE(fecha->findChild<QLabel*>(QStringLiteral("subtitulo"))->text(), QStringLiteral("01/02 10:00"));
        // Two commas make the amount unreadable. The dialog must stay open with the text in place,
        // so that the typing is not lost.
        importe->setText(QStringLiteral("1,2,3"));
        p->control<QPushButton>(QStringLiteral("admin-pago-guardar"), d)->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("«1,2,3» no es un importe válido."));
        QVERIFY(d->isVisible());
        QCOMPARE(importe->text(), QStringLiteral("1,2,3"));
        fecha->tocar();
        QDialog* dia = esperarDialogo(QStringLiteral("selector-dia"));
        QVERIFY(dia);
        auto* cal = dia->findChild<QCalendarWidget*>(QStringLiteral("calendario"));
        // The range runs from today to 730 days ahead, twice 365; the leap day of 2028 makes that
        // 2028-11-23. The calendar is expected to open on today, although the payment's own date
        // is 2027-02-01.
        QCOMPARE(cal->minimumDate(), QDate(2026, 11, 24));
        QCOMPARE(cal->maximumDate(), QDate(2028, 11, 23));
        QCOMPARE(cal->selectedDate(), QDate(2026, 11, 24));
        cal->setSelectedDate(QDate(2027, 1, 9));
        dia->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        QTRY_COMPARE(fecha->findChild<QLabel*>(QStringLiteral("subtitulo"))->text(), QStringLiteral("9/1/2027"));
        // The two emptied fields behave differently: a blank amount is left out of the body, while
        // a blank name is sent as an empty string.
        importe->clear();
        p->control<QLineEdit>(QStringLiteral("admin-pago-nombre"), d)->setText(QStringLiteral("  "));
        p->control<QPushButton>(QStringLiteral("admin-pago-guardar"), d)->click();
        // A total of one also proves that the refused save above sent nothing.
        QTRY_COMPARE(pedidas("POST", "/admin/pagos/8"), 1);
        QCOMPARE(p->servidor().recibidasDe("POST", "/admin/pagos/8").first().cuerpo, QByteArray(R"({"nombre":"","fecha":"2027-01-09"})"));
        QTRY_COMPARE(pedidas("GET", "/admin/pagos/8"), 2);
    }

    // A page closed while its load or a prompt is pending ends quietly.
    void paginaCerrada()
    {
        // First half: the page is closed while its load is held at the server. When the answer is
        // released, it must find nothing to update and do no harm.
        p->servidor().responderApi("GET", "/admin/pagos/8", Guion::json(pagoDePrueba(kTodoPago)).retenida());
        p->abrir(QStringLiteral("AdminPagoPagina"), {{"id", 8}}, PantallaPrueba::equipo());
        QTRY_COMPARE(p->servidor().retenidas(), 1);
        QVERIFY(p->cerrar());
        p->servidor().soltar();
        QVERIFY(p->entorno().esperarCalma());

        // Second half: the same route is scripted again without the hold, so this page loads fully
        // and can open its prompt.
        abrirPago(pagoDePrueba(kTodoPago));
        QTRY_VERIFY(p->control(QStringLiteral("admin-pago-anular")));
        p->control<QPushButton>(QStringLiteral("admin-pago-anular"))->click();
        QDialog* d = esperarDialogo(QStringLiteral("pedir-texto"));
        QVERIFY(d);
        // The prompt is still open when its page closes. That must count as no answer, so no void
        // is sent.
        QVERIFY(p->cerrar());
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(pedidas("POST", "/admin/pagos/8/anular"), 0);
    }

    // A yearly plan saves `precio_anual`; "Volver al original" is offered only for a changed plan and
    // sends `original` alone.
    void catalogo()
    {
        // Three shapes in one answer: a changed plan with a yearly price alone, an unchanged plan
        // with both prices, and a pack. The key "pro anual" has a space on purpose, to check that
        // it is escaped in the route.
        p->servidor().responderApi("GET", "/admin/catalogo", Guion::json(Json::parse(R"({"planes":[
            {"clave":"pro anual","nombre":"Pro","precio_anual":790,"activo":true,"cambiado":true,"incluye":["Todo"],"mejoras_mes":4},
            {"clave":"basica","nombre":"Básica","precio_mes":39,"precio_anual":390,"activo":true}],
            "packs":[{"id":12,"nombre":"Logo","precio":180,"activo":false}]})")));
        // Answers the other routes with a plain ok, so the saves need no script of their own. The
        // count of zero at the end still holds, as it looks at what arrived.
        p->servidor().responderResto(Guion::json({{"ok", true}}));
        p->abrir(QStringLiteral("AdminCatalogoPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p->control(QStringLiteral("plan-pro anual")));
        QCOMPARE(p->control(QStringLiteral("plan-pro anual"))->findChild<QLabel*>(QStringLiteral("subtitulo"))->text(),
                 QStringLiteral("790,00\u00A0€ / año · cambiado"));
        p->control<Tocable>(QStringLiteral("plan-pro anual"))->tocar();
        QDialog* d = esperarDialogo(QStringLiteral("admin-catalogo-dialogo"));
        QVERIFY(d);
        QVERIFY(p->control(QStringLiteral("admin-catalogo-original"), d));
        p->control<QLineEdit>(QStringLiteral("admin-catalogo-precio"), d)->setText(QStringLiteral("800"));
        p->control<QPushButton>(QStringLiteral("admin-catalogo-guardar"), d)->click();
        QTRY_COMPARE(pedidas("POST", "/admin/catalogo/planes/pro%20anual"), 1);
        // A save sends the editable fields together, not just the changed price. The price goes
        // under precio_anual, since this plan has no monthly one, and 800 is written as 800.0.
        QCOMPARE(p->servidor().recibidasDe("POST", "/admin/catalogo/planes/pro%20anual").first().cuerpo,
                 QByteArray(R"({"nombre":"Pro","precio_anual":800.0,"mejoras_mes":4,"incluye":["Todo"],"activo":true})"));
        QTRY_COMPARE(pedidas("GET", "/admin/catalogo"), 2);

        QTRY_VERIFY(p->control(QStringLiteral("plan-pro anual")));
        p->control<Tocable>(QStringLiteral("plan-pro anual"))->tocar();
        d = esperarDialogo(QStringLiteral("admin-catalogo-dialogo"));
        QVERIFY(d);
        p->control<QPushButton>(QStringLiteral("admin-catalogo-original"), d)->click();
        QTRY_COMPARE(pedidas("POST", "/admin/catalogo/planes/pro%20anual"), 2);
        // Restoring sends the flag alone. Sending the fields along would ask for the original and
        // for the edited values at once.
        QCOMPARE(p->servidor().recibidasDe("POST", "/admin/catalogo/planes/pro%20anual").last().cuerpo, QByteArray(R"({"original":true})"));

        // This plan has no cambiado key, so there is nothing to go back to and the button must be
        // missing.
        QTRY_VERIFY(p->control(QStringLiteral("plan-basica")));
        p->control<Tocable>(QStringLiteral("plan-basica"))->tocar();
        d = esperarDialogo(QStringLiteral("admin-catalogo-dialogo"));
        QVERIFY(d);
        QVERIFY(!p->control(QStringLiteral("admin-catalogo-original"), d));
        d->reject();
        p->control<QAbstractButton>(QStringLiteral("admin-catalogo-packs"))->click();
        QTRY_VERIFY(p->control(QStringLiteral("pack-12")));
        p->control<Tocable>(QStringLiteral("pack-12"))->tocar();
        d = esperarDialogo(QStringLiteral("admin-catalogo-dialogo"));
        QVERIFY(d);
        // A pack has neither an original to restore nor monthly improvements, so the shared dialog
        // leaves both controls out.
        QVERIFY(!p->control(QStringLiteral("admin-catalogo-original"), d));
        QVERIFY(!p->control(QStringLiteral("admin-catalogo-mejoras"), d));
        // Number parsers such as Qt's accept "inf" as infinity. It must be refused like any other
        // unreadable amount, with the dialog kept open.
        p->control<QLineEdit>(QStringLiteral("admin-catalogo-precio"), d)->setText(QStringLiteral("inf"));
        p->control<QPushButton>(QStringLiteral("admin-catalogo-guardar"), d)->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("«inf» no es un importe válido."));
        QVERIFY(d->isVisible());
        QCOMPARE(pedidas("POST", "/admin/catalogo/packs/12"), 0);
    }

    // The preview asks with the number as a decimal with a point, letters clear it, and confirming
    // asks first and sends the percentage with `confirmar`.
    void precios()
    {
        // The plain route returns the history and the routes with porcentaje return a preview. The
        // number is written as 2.5 or 3.0, with a point and at least one decimal, and the scripted
        // routes have to match that spelling.
        p->servidor().responderApi("GET", "/equipo/precios", Guion::json(Json::parse(R"({"subidas":[
            {"id":3,"porcentaje":3,"fecha":"2026-11-02","avisados":12,"aplicados":3,"servicios":20,"estado":"programada"},
            {"id":2,"porcentaje":2.5,"fecha":"2026-03-01","estado":"cancelada"},{"id":1,"porcentaje":4,"fecha":"2025-01-10","estado":"hecha"}]})")));
        p->servidor().responderApi("GET", "/equipo/precios?porcentaje=2.5", Guion::json(Json::parse(R"({"vista":[
            {"cliente":"Pili","servicio":"Web","precio_antes":39,"precio_nuevo":39.98,"periodicidad":"anual","aplicar_desde":"2027-01-01"}]})")));
        p->servidor().responderApi("GET", "/equipo/precios?porcentaje=3.0", Guion::json({{"vista", Json::array()}}));
        p->servidor().responderApi("POST", "/equipo/precios", Guion::json({{"ok", true}}));
        p->abrir(QStringLiteral("PreciosPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p->control(QStringLiteral("subida-3")));
        QVERIFY(!p->control(QStringLiteral("precios-confirmar")));
        // Before a preview has been asked for, the page shows neither the confirm button nor the
        // "nothing to raise" note; that note belongs to a preview that came back empty.
        QVERIFY(!p->control(QStringLiteral("precios-vacio")));
        QVERIFY(p->control(QStringLiteral("subida-cancelar-3")));
        QCOMPARE(p->control<QLabel>(QStringLiteral("subida-estado-2"))->text(), QStringLiteral("Cancelada"));
        // The server's "hecha" is shown as "Terminada", so the labels are the page's own and not
        // the raw state.
        QCOMPARE(p->control<QLabel>(QStringLiteral("subida-estado-1"))->text(), QStringLiteral("Terminada"));
        QCOMPARE(p->control<QLineEdit>(QStringLiteral("precios-pct"))->text(), QStringLiteral("3"));
        // The helper's result is compared with an empty string, its answer when the unit sits
        // properly inside the field. It is polled because the layout settles after the page
        // appears.
        QTRY_COMPARE(pruebas::sufijoDentro(p->control<QLineEdit>(QStringLiteral("precios-pct")), QStringLiteral("%")), QString());

        // Asks with the prefilled 3. The preview comes back without rows, so there is nothing to
        // confirm and the empty note appears.
        p->control<QPushButton>(QStringLiteral("precios-ver"))->click();
        QTRY_VERIFY(p->control(QStringLiteral("precios-vacio")));
        QCOMPARE(rutasGet("/equipo/precios").last(), QStringLiteral("/equipo/precios?porcentaje=3.0"));

        p->control<QLineEdit>(QStringLiteral("precios-pct"))->setText(QStringLiteral("2,5"));
        p->control<QPushButton>(QStringLiteral("precios-ver"))->click();
        QTRY_VERIFY(p->control(QStringLiteral("precios-confirmar")));
        QCOMPARE(p->control<QPushButton>(QStringLiteral("precios-confirmar"))->text(), QStringLiteral("Confirmar la subida del 2,5\u00A0%"));
        // 3% is gone and 2,5% gives 39 × 1.025 = 39.975, scripted as 39.98. Whole amounts are
        // shown without decimals on this page, so the line reads 39 € → 39,98 €.
        QCOMPARE(p->control(QStringLiteral("vista-0"))->findChild<QLabel*>(QStringLiteral("subtitulo"))->text(),
                 QStringLiteral("39\u00A0€ → 39,98\u00A0€ al año · desde el 01/01/2027"));
        // The box keeps its text across the reload.
        QCOMPARE(p->control<QLineEdit>(QStringLiteral("precios-pct"))->text(), QStringLiteral("2,5"));

        // Unlike the handshake used for payments, the question here comes from the page itself,
        // before any request. So a "no" leaves zero POSTs, and the single POST after a "yes"
        // already carries confirmar.
        p->control<QPushButton>(QStringLiteral("precios-confirmar"))->click();
        QDialog* pregunta = esperarDialogo(QStringLiteral("confirmar"));
        QVERIFY(pregunta);
        // The "1 servicio" is the number of rows in the preview, in the singular.
        QCOMPARE(pregunta->findChild<QLabel*>(QStringLiteral("texto"))->text(), QStringLiteral("2,5\u00A0% · 1 servicio. Los avisos salen solos."));
        pregunta->findChild<QPushButton*>(QStringLiteral("no"))->click();
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(pedidas("POST", "/equipo/precios"), 0);
        p->control<QPushButton>(QStringLiteral("precios-confirmar"))->click();
        pregunta = esperarDialogo(QStringLiteral("confirmar"));
        QVERIFY(pregunta);
        pregunta->findChild<QPushButton*>(QStringLiteral("si"))->click();
        QTRY_COMPARE(pedidas("POST", "/equipo/precios"), 1);
        QCOMPARE(p->servidor().recibidasDe("POST", "/equipo/precios").first().cuerpo, QByteArray(R"({"porcentaje":2.5,"confirmar":true})"));
        // After the raise the page goes back to the plain route. The preview is dropped, and the
        // confirm button with it, so the same raise cannot be sent twice by a second click.
        QTRY_COMPARE(rutasGet("/equipo/precios").last(), QStringLiteral("/equipo/precios"));
        QTRY_VERIFY(p->control(QStringLiteral("subida-3")));
        QVERIFY(!p->control(QStringLiteral("precios-confirmar")));

        p->control<QLineEdit>(QStringLiteral("precios-pct"))->setText(QStringLiteral("mucho"));
        // The count is noted because the plain route was already the last one requested. Comparing
        // the text alone would pass without any new request.
        const int antes = rutasGet("/equipo/precios").size();
        p->control<QPushButton>(QStringLiteral("precios-ver"))->click();
        QTRY_COMPARE(rutasGet("/equipo/precios").size(), antes + 1);
        QCOMPARE(rutasGet("/equipo/precios").last(), QStringLiteral("/equipo/precios"));

        // In the narrowest window at the largest text size, where the button beside it takes two
        // lines, the box keeps its unit inside a border as tall as the field.
        const TemaPrueba tema(false);
        // Large text and a window 420 wide force the row to lay out again, which is where the unit
        // could slip outside its field.
        aplicarTema(*qApp, temaKorvela(false), 1.45);
        p->marco()->resize(420, 800);
        QTRY_COMPARE(pruebas::sufijoDentro(p->control<QLineEdit>(QStringLiteral("precios-pct")), QStringLiteral("%")), QString());
    }

    // Edited proposals survive the reload after another idea's send; a discard sends the keys alone.
    void oportunidades()
    {
        // Each idea is identified by account and plan together, and the control names are built
        // from both, as in idea-texto-23-seo.
        p->servidor().responderApi("GET", "/equipo/oportunidades", Guion::json(Json::parse(R"({"ideas":[
            {"cuenta_id":21,"plan":"pro","nombre":"Pili","plan_nombre":"Pro","motivo":"Muchas reservas","propuesta":"Hola Pili"},
            {"cuenta_id":23,"plan":"seo","nombre":"Ainhoa","plan_nombre":"SEO","propuesta":"Hola Ainhoa"}]})")));
        p->servidor().responderResto(Guion::json({{"ok", true}, {"message", "Enviada."}}));
        p->abrir(QStringLiteral("OportunidadesPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p->control(QStringLiteral("idea-texto-23-seo")));
        // The edit is made on the idea that will not be sent. Its text has to outlive the reload
        // caused by sending the other one.
        p->control<QPlainTextEdit>(QStringLiteral("idea-texto-23-seo"))->setPlainText(QStringLiteral("Retocada"));
        p->control<QPlainTextEdit>(QStringLiteral("idea-texto-21-pro"))->setPlainText(QStringLiteral("  Propuesta  "));
        p->control<QPushButton>(QStringLiteral("idea-mandar-21-pro"))->click();
        QTRY_COMPARE(pedidas("POST", "/equipo/oportunidades/enviar"), 1);
        // The text in the box is what goes out, trimmed, and not the proposal the server
        // suggested.
        QCOMPARE(p->servidor().recibidasDe("POST", "/equipo/oportunidades/enviar").first().cuerpo,
                 QByteArray(R"({"cuenta_id":21,"plan":"pro","texto":"Propuesta"})"));
        QTRY_COMPARE(pedidas("GET", "/equipo/oportunidades"), 2);
        QTRY_COMPARE(p->aviso(), QStringLiteral("Enviada."));
        // The reloaded answer still says "Hola Ainhoa" for this idea. Finding "Retocada" shows
        // that the edit was put back over the server's text.
        QTRY_VERIFY(p->control(QStringLiteral("idea-texto-23-seo")));
        QCOMPARE(p->control<QPlainTextEdit>(QStringLiteral("idea-texto-23-seo"))->toPlainText(), QStringLiteral("Retocada"));
        // This idea has an edited text, yet discarding must not send it: account and plan are
        // enough.
        p->control<QPushButton>(QStringLiteral("idea-descartar-23-seo"))->click();
        QTRY_COMPARE(pedidas("POST", "/equipo/oportunidades/descartar"), 1);
        QCOMPARE(p->servidor().recibidasDe("POST", "/equipo/oportunidades/descartar").first().cuerpo,
                 QByteArray(R"({"cuenta_id":23,"plan":"seo"})"));
    }

    // A new code: capitals in the code, the end date picker's bounds, only the keys with a value.
    void nuevoCodigo()
    {
        // The checks on the icon's colour and on the unit's place read what is drawn, so the theme
        // is fixed to light for the whole case.
        const TemaPrueba tema(false);
        ponerReloj([] { return QDateTime(QDate(2026, 11, 24), QTime(10, 0)); });
        // One active code and one switched off, to compare their cards. The second has no
        // usos_max, so a code without a limit must load as well.
        p->servidor().responderApi("GET", "/equipo/codigos", Guion::json(Json::parse(R"({"codigos":[
            {"id":7,"codigo":"NAVIDAD10","porcentaje":10,"activo":true,"usos":4,"usos_max":50,"descontado":15.6},
            {"id":5,"codigo":"VERANO","porcentaje":7.5,"activo":false,"usos":9,"descontado":52.4}]})")));
        p->servidor().responderResto(Guion::json({{"ok", true}}));
        p->abrir(QStringLiteral("CodigosPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p->control(QStringLiteral("codigo-7")));
        QVERIFY(p->control(QStringLiteral("codigo-desactivar-7")));
        QVERIFY(!p->control(QStringLiteral("codigo-desactivar-5")));
        // A code that is off can still be read, but its title is greyed out and there is nothing
        // left to deactivate.
        QVERIFY(!p->control(QStringLiteral("titulo"), p->control(QStringLiteral("codigo-5")))->isEnabled());
        p->control<QPushButton>(QStringLiteral("codigo-desactivar-7"))->click();
        QTRY_COMPARE(pedidas("POST", "/equipo/codigos/7/desactivar"), 1);
        QTRY_COMPARE(pedidas("GET", "/equipo/codigos"), 2);

        // Deactivating has reloaded the list, so the button for a new code is looked up again and
        // not kept from before.
        QTRY_VERIFY(p->control(QStringLiteral("codigos-nuevo")));
        p->control<QPushButton>(QStringLiteral("codigos-nuevo"))->click();
        QDialog* d = esperarDialogo(QStringLiteral("codigo-dialogo"));
        QVERIFY(d);
        // Typed key by key, so the change to capitals is seen as it happens in the field and not
        // just in the body sent later.
        QTest::keyClicks(p->control<QLineEdit>(QStringLiteral("codigo-codigo"), d), QStringLiteral("navidad10"));
        QCOMPARE(p->control<QLineEdit>(QStringLiteral("codigo-codigo"), d)->text(), QStringLiteral("NAVIDAD10"));
        p->control<QLineEdit>(QStringLiteral("codigo-pct"), d)->setText(QStringLiteral("12,5"));
        // The percentage's unit stands inside the field's border, at its end.
        QTRY_COMPARE(pruebas::sufijoDentro(p->control<QLineEdit>(QStringLiteral("codigo-pct"), d), QStringLiteral("%")), QString());
        // Wrong on purpose: uses must be a whole number. The rest of the form is filled in
        // correctly, so this field alone is the cause of the refusal below.
        p->control<QLineEdit>(QStringLiteral("codigo-usos"), d)->setText(QStringLiteral("2,5"));
        auto* fin = p->control<QPushButton>(QStringLiteral("codigo-hasta"), d);
        QCOMPARE(fin->text(), QStringLiteral("Sin fecha de fin"));
        // A text button: its calendar is drawn in its label's colour.
        QCOMPARE(iconoFueraDeRotulo(fin), QString());
        fin->click();
        QDialog* dia = esperarDialogo(QStringLiteral("selector-dia"));
        QVERIFY(dia);
        auto* cal = dia->findChild<QCalendarWidget*>(QStringLiteral("calendario"));
        QCOMPARE(cal->minimumDate(), QDate(2026, 11, 24));
        QCOMPARE(cal->maximumDate(), QDate(2028, 11, 23));
        // The calendar opens 30 days after the fixed today, on 2026-12-24. The limits are today
        // and 730 days ahead. Accepting without touching the calendar must take that day.
        QCOMPARE(cal->selectedDate(), QDate(2026, 12, 24));
        dia->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        QTRY_COMPARE(fin->text(), QStringLiteral("Hasta el 24/12/2026"));
        // Uses that do not read as a whole number refuse the save and stay as typed.
        p->control<QPushButton>(QStringLiteral("codigo-crear"), d)->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("«2,5» no es un número. Déjalo en blanco o escribe una cifra."));
        QVERIFY(d->isVisible());
        QCOMPARE(p->control<QLineEdit>(QStringLiteral("codigo-usos"), d)->text(), QStringLiteral("2,5"));
        QCOMPARE(pedidas("POST", "/equipo/codigos"), 0);
        // A blank number of uses is valid and means that the key is left out, so the second
        // attempt goes through with everything else as typed.
        p->control<QLineEdit>(QStringLiteral("codigo-usos"), d)->clear();
        p->control<QPushButton>(QStringLiteral("codigo-crear"), d)->click();
        QTRY_COMPARE(pedidas("POST", "/equipo/codigos"), 1);
        QCOMPARE(p->servidor().recibidasDe("POST", "/equipo/codigos").first().cuerpo,
                 QByteArray(R"({"codigo":"NAVIDAD10","porcentaje":12.5,"hasta":"2026-12-24"})"));
        // Three loads in all: the first, the one after deactivating, and the one after creating.
        QTRY_COMPARE(pedidas("GET", "/equipo/codigos"), 3);
    }
};

// Supplies main with an application object for the widgets. The generated .moc has to be included
// below, because the Q_OBJECT class is defined in this source.
QTEST_MAIN(PruebaPaginasVentas)
#include "prueba_paginas_ventas.moc"
