/*
 * Checks the functions that turn a payment's JSON into what the user sees or what a tap does, and
 * those that pick and label the accountant's periods. Most cases are table-driven: a `_data`
 * function lists rows of JSON text and expected results, QtTest calls the function of the same
 * name once per row, and that function parses the JSON and compares. The row order inside a table
 * is free, but many rows set two conditions at once to fix which one wins. The interface language
 * is the only shared state, so it is put back to Spanish before each run.
 */
#include <QtTest>

#include "idioma.h"
#include "pantallas/pagos/gestoria.h"
#include "pantallas/pagos/pago.h"
#include "datos_prueba.h"
#include "soporte.h"

// Lets PasoPago be a test column: QtTest keeps column values by meta-type, and addColumn and
// QFETCH need the type declared before use.
Q_DECLARE_METATYPE(PasoPago)

namespace {

Json leerPago(const char* texto) { return json::leer(QByteArray(texto)); }

} // namespace

// The payment record's decisions, without widgets: the chip, the subtitle, what a tap does; and the
// accountant page's choices.
class PruebaPago : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this before each data row as well as before each plain test. Expected texts are
    // Spanish, so without it the "en" set by subtituloTraducido would leak into the tests that run
    // after it.
    void init() { Idioma::poner(QStringLiteral("es")); }
    void cleanupTestCase() { Idioma::poner(QStringLiteral("es")); }

    // The first matching line of the state table.
    void chip_data()
    {
        QTest::addColumn<QString>("pago");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("clave");
        // Both conditions hold here: `previsto` is true and the payment is paid. The chip must say
        // "Previsto", so the flag is looked at before the state.
        QTest::newRow("previsto gana al estado") << R"({"previsto": true, "estado": "pagado"})" << "Previsto" << "previsto";
        QTest::newRow("previsto pendiente") << R"({"previsto": true, "estado": "pendiente"})" << "Previsto" << "previsto";
        // The text "true" is not the boolean true, so the flag does not count and `estado`
        // decides: "Pagado", not "Previsto".
        QTest::newRow("previsto que no es true") << R"({"previsto": "true", "estado": "pagado"})" << "Pagado" << "activa";
        QTest::newRow("pagado") << R"({"estado": "pagado"})" << "Pagado" << "activa";
        QTest::newRow("fallido") << R"({"estado": "fallido"})" << "Rechazado" << "cancelada";
        QTest::newRow("reembolsado") << R"({"estado": "reembolsado"})" << "Devuelto" << "cancelada";
        QTest::newRow("anulado") << R"({"estado": "anulado"})" << "Anulado" << "sin_datos";
        QTest::newRow("pendiente") << R"({"estado": "pendiente"})" << "Pendiente" << "pendiente";
        // A state outside the table gives the same chip as "pendiente", and so does a record with
        // no state, so a new server state still shows something.
        QTest::newRow("estado desconocido") << R"({"estado": "en_disputa"})" << "Pendiente" << "pendiente";
        QTest::newRow("sin estado") << R"({})" << "Pendiente" << "pendiente";
    }
    // `clave` is compared along with the text because different texts can share one: "Rechazado"
    // and "Devuelto" both carry "cancelada".
    void chip()
    {
        QFETCH(QString, pago);
        QFETCH(QString, texto);
        QFETCH(QString, clave);
        const ChipPago c = chipPago(json::leer(pago.toUtf8()));
        QCOMPARE(c.texto, texto);
        QCOMPARE(c.clave, clave);
    }

    // The parts in order, empty ones kept.
    void subtitulo_data()
    {
        QTest::addColumn<QString>("pago");
        QTest::addColumn<bool>("cliente");
        QTest::addColumn<QString>("esperado");
        // With no service the first part is empty but its separator stays, hence the leading " ·
        // ". The client's view has no client name in front.
        QTest::newRow("solo fecha") << R"({"fecha": "2026-11-05"})" << true << " · 05/11";
        // The agency's view starts with the client's name. "mañana" is no date, so that part is
        // empty too: name, empty, empty gives "Bar Pepe ·  · ".
        QTest::newRow("sin servicio ni fecha legible") << R"({"cliente": "Bar Pepe", "fecha": "mañana"})" << false
                                                       << "Bar Pepe ·  · ";
        // A full timestamp shortens to day and month, 2026-11-05T10:00 to "05/11", and the method
        // "tarjeta guardada" is shown as "cobro automático". The line break inside the raw string
        // is plain JSON whitespace.
        QTest::newRow("todo") << R"({"cliente": "Bar Pepe", "servicio": "Web", "fecha": "2026-11-05T10:00:00+01:00",
                                     "documento": "Factura F-12", "metodo": "tarjeta guardada"})"
                              << false << "Bar Pepe · Web · 05/11 · Factura F-12 · cobro automático";
        // Cash is named only once the payment is paid. The next row has the same method but is
        // pending, and ends after the empty date.
        QTest::newRow("efectivo pagado") << R"({"servicio": "Web", "estado": "pagado", "metodo": "efectivo"})" << true
                                         << "Web ·  · en efectivo";
        QTest::newRow("efectivo pendiente no lo dice") << R"({"servicio": "Web", "estado": "pendiente", "metodo": "efectivo"})"
                                                       << true << "Web · ";
        // One flag, two wordings: the client is addressed directly ("pagarás"), while the agency
        // reads about the client ("va a pagar").
        QTest::newRow("avisado, cliente") << R"({"servicio": "Web", "efectivo_avisado": true})" << true
                                          << "Web ·  · pagarás en efectivo";
        QTest::newRow("avisado, agencia") << R"({"servicio": "Web", "efectivo_avisado": true})" << false
                                          << "Web ·  · va a pagar en efectivo";
        // A partial refund keeps the state "pagado" and adds the amount. When the state itself is
        // "reembolsado" the amount is left out, as the next row fixes with 49.
        QTest::newRow("devuelto en parte") << R"({"servicio": "Web", "estado": "pagado", "reembolsado": 20})" << true
                                           << "Web ·  · devueltos 20\u00A0€";
        QTest::newRow("devuelto entero no lo repite") << R"({"servicio": "Web", "estado": "reembolsado", "reembolsado": 49})"
                                                      << true << "Web · ";
        // Amounts with cents take two decimals, 12.5 giving "12,50", while a whole 20 has none.
        // Credit notes follow the refund, in the order of the list.
        QTest::newRow("dos rectificativas en orden")
            << R"({"servicio": "Web", "estado": "pagado", "reembolsado": 12.5,
                   "rectificativas": [{"codigo": "R-1"}, {"codigo": "R-2"}]})"
            << true << "Web ·  · devueltos 12,50\u00A0€ · rectificativa R-1 · rectificativa R-2";
    }
    void subtitulo()
    {
        QFETCH(QString, pago);
        QFETCH(bool, cliente);
        QFETCH(QString, esperado);
        QCOMPARE(subtituloPago(json::leer(pago.toUtf8()), cliente), esperado);
    }

    // Our words follow the language; the server's stay as they come.
    void subtituloTraducido()
    {
        // Only this test leaves Spanish; init() sets it back for the next one. "Web" and "R-1"
        // come from the record and must come through unchanged, while the amount also changes
        // form, from "20 €" to "€20".
        Idioma::poner(QStringLiteral("en"));
        const Json p = leerPago(R"({"servicio": "Web", "estado": "pagado", "metodo": "efectivo", "reembolsado": 20,
                                    "rectificativas": [{"codigo": "R-1"}]})");
        QCOMPARE(subtituloPago(p, true), QStringLiteral("Web ·  · in cash · refunded €20 · credit note R-1"));
    }

    // The tap routine takes the first matching step.
    void paso_data()
    {
        QTest::addColumn<QString>("pago");
        QTest::addColumn<bool>("cliente");
        QTest::addColumn<PasoPago>("paso");
        // Credit notes turn a paid or refunded payment's single document into the list of
        // documents, in both views.
        QTest::newRow("pagado con rectificativas") << R"({"estado": "pagado", "rectificativas": [{"codigo": "R"}]})" << true
                                                   << PasoPago::Documentos;
        QTest::newRow("devuelto con rectificativas, agencia")
            << R"({"estado": "reembolsado", "rectificativas": [{"codigo": "R"}]})" << false << PasoPago::Documentos;
        QTest::newRow("pagado") << R"({"estado": "pagado"})" << false << PasoPago::Documento;
        // Here the paid state beats `previsto`, the reverse of the chip, where `previsto` wins.
        // The two orders are separate and must not be merged.
        QTest::newRow("pagado y previsto") << R"({"estado": "pagado", "previsto": true})" << true << PasoPago::Documento;
        // An annulled payment does nothing, even when `previsto` is also set.
        QTest::newRow("anulado") << R"({"estado": "anulado", "previsto": true})" << true << PasoPago::Nada;
        // `previsto` is looked at before `manual`, so a payment that is not yet due does not offer
        // ways to pay.
        QTest::newRow("previsto pendiente") << R"({"estado": "pendiente", "previsto": true, "manual": true})" << true
                                            << PasoPago::Previsto;
        // A rejected payment takes its own step before `manual` or `justificante_id` is
        // considered, whichever side is looking.
        QTest::newRow("fallido, cliente") << R"({"estado": "fallido", "manual": true})" << true << PasoPago::Rechazado;
        QTest::newRow("fallido, agencia") << R"({"estado": "fallido", "justificante_id": 4})" << false << PasoPago::Rechazado;
        // The agency's order for a pending payment: an uploaded proof first, then cash, and the
        // payment link when neither is there. `manual` alone does not change that last step.
        QTest::newRow("justificante antes que efectivo")
            << R"({"estado": "pendiente", "justificante_id": 4, "efectivo": true})" << false << PasoPago::ConfirmarManual;
        QTest::newRow("efectivo, agencia") << R"({"estado": "pendiente", "efectivo": true})" << false << PasoPago::HojaEfectivo;
        QTest::newRow("ni prueba ni efectivo, agencia") << R"({"estado": "pendiente", "manual": true})" << false
                                                         << PasoPago::EnlaceCobro;
        // The proof counts only for the agency. For the client this record has neither `manual`
        // nor `efectivo`, so it goes straight to the card.
        QTest::newRow("justificante, cliente") << R"({"estado": "pendiente", "justificante_id": 4})" << true << PasoPago::Tarjeta;
        QTest::newRow("manual, cliente") << R"({"estado": "pendiente", "manual": true})" << true << PasoPago::ComoPagar;
        // Having announced cash does not take the choice away: `efectivo` still leads to
        // ComoPagar.
        QTest::newRow("efectivo, cliente") << R"({"estado": "pendiente", "efectivo": true, "efectivo_avisado": true})" << true
                                           << PasoPago::ComoPagar;
        QTest::newRow("solo tarjeta") << R"({"estado": "pendiente", "manual": false, "efectivo": false})" << true
                                      << PasoPago::Tarjeta;
        // An unknown state is handled as pending, and with no other way to pay the client goes to
        // the card.
        QTest::newRow("estado desconocido") << R"({"estado": "en_disputa"})" << true << PasoPago::Tarjeta;
    }
    void paso()
    {
        QFETCH(QString, pago);
        QFETCH(bool, cliente);
        QFETCH(PasoPago, paso);
        QCOMPARE(pasoPago(json::leer(pago.toUtf8()), cliente), paso);
    }

    // Either flag alone is enough to show the card. Anything that is not an object, such as `true`
    // or null, must give false rather than fail.
    void cobroAutomaticoVisible_data()
    {
        QTest::addColumn<QString>("cobro");
        QTest::addColumn<bool>("visible");
        QTest::newRow("activo") << R"({"activo": true, "puede_cambiar": false})" << true;
        QTest::newRow("puede cambiar") << R"({"activo": false, "puede_cambiar": true})" << true;
        QTest::newRow("ninguno") << R"({"activo": false, "puede_cambiar": false})" << false;
        QTest::newRow("no es mapa") << R"(true)" << false;
        QTest::newRow("falta") << R"(null)" << false;
    }
    void cobroAutomaticoVisible()
    {
        QFETCH(QString, cobro);
        QFETCH(bool, visible);
        QCOMPARE(muestraCobroAutomatico(json::leer(cobro.toUtf8())), visible);
    }

    // The proof opens under a name a program can open, found from its first bytes; nothing that runs.
    void nombreDelJustificante_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("nombre");
        QTest::newRow("pdf") << QByteArray("%PDF-1.4\n...") << "justificante.pdf";
        // QByteArray built from a literal stops at the first zero byte, so the function gets just
        // FF D8 FF E0 and has to know a JPEG from those.
        QTest::newRow("jpeg") << QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF") << "justificante.jpg";
        QTest::newRow("png") << png(2, 2) << "justificante.png";
        // Unknown content gets the bare name with no extension, so the system has no type to run
        // it by. Empty input ends the same way.
        QTest::newRow("ejecutable") << QByteArray("MZ\x90\x00") << "justificante";
        QTest::newRow("guion") << QByteArray("#!/bin/sh\nrm -rf ~") << "justificante";
        QTest::newRow("vacío") << QByteArray() << "justificante";
        // Six bytes of PNG's eight-byte signature: a partial match must not earn the extension.
        QTest::newRow("casi png") << QByteArray("\x89PNG\r\n") << "justificante";
    }
    void nombreDelJustificante()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, nombre);
        QCOMPARE(nombreJustificante(bytes), nombre);
    }

    // ---- The accountant page's choices

    void periodoAlAbrir_data()
    {
        QTest::addColumn<QString>("periodos");
        QTest::addColumn<QString>("periodo"); // "-" for none
        // With two or more periods the second one opens, otherwise the first. Keys may be text or
        // numbers, and a number is turned into text: 2025 becomes "2025".
        QTest::newRow("tres: el segundo") << R"([{"clave": "2026-T4"}, {"clave": "2026-T3"}, {"clave": 2026}])" << "2026-T3";
        QTest::newRow("dos: el segundo") << R"([{"clave": "2026-T4"}, {"clave": 2025}])" << "2025";
        QTest::newRow("uno") << R"([{"clave": "2026-T4", "nombre": "4.º trimestre"}])" << "2026-T4";
        QTest::newRow("ninguno") << R"([])" << "-";
        QTest::newRow("no es lista") << R"({"clave": "2026"})" << "-";
    }
    void periodoAlAbrir()
    {
        QFETCH(QString, periodos);
        QFETCH(QString, periodo);
        // The result is optional. "-" stands for no value, which keeps an absent period apart from
        // an empty key.
        QCOMPARE(periodoInicial(json::leer(periodos.toUtf8())).value_or(QStringLiteral("-")), periodo);
    }

    // The count is added whenever `documentos` is present, so 0 still gives " · 0 doc.". Without a
    // name the key takes its place.
    void etiquetasDePeriodo_data()
    {
        QTest::addColumn<QString>("periodo");
        QTest::addColumn<QString>("etiqueta");
        QTest::newRow("sin documentos") << R"({"clave": "2026-T3", "nombre": "3.er trimestre 2026"})" << "3.er trimestre 2026";
        QTest::newRow("con documentos") << R"({"clave": "2026", "nombre": "Año 2026", "documentos": 14})" << "Año 2026 · 14 doc.";
        QTest::newRow("sin nombre") << R"({"clave": 2025, "documentos": 0})" << "2025 · 0 doc.";
    }
    void etiquetasDePeriodo()
    {
        QFETCH(QString, periodo);
        QFETCH(QString, etiqueta);
        QCOMPARE(etiquetaPeriodo(json::leer(periodo.toUtf8())), etiqueta);
    }

    // Keys are matched as text, so "2025" finds the numeric 2025. A period without a name, or a
    // key not in the list, gives back the key itself, so a label is never blank here. A stored
    // mail made only of spaces counts as none.
    void nombreYCorreo()
    {
        const Json periodos = json::leer(R"([{"clave": "2026-T3", "nombre": "3.er trimestre"}, {"clave": 2025}])");
        QCOMPARE(nombrePeriodo(periodos, QStringLiteral("2026-T3")), QStringLiteral("3.er trimestre"));
        QCOMPARE(nombrePeriodo(periodos, QStringLiteral("2025")), QStringLiteral("2025"));
        QCOMPARE(nombrePeriodo(periodos, QStringLiteral("1999")), QStringLiteral("1999"));
        QCOMPARE(correoGuardado(json::leer(R"({"email": "a@b.es"})")), std::optional<QString>(QStringLiteral("a@b.es")));
        QCOMPARE(correoGuardado(json::leer(R"({"email": "   "})")), std::nullopt);
        QCOMPARE(correoGuardado(json::leer(R"({"email": null})")), std::nullopt);
        QCOMPARE(correoGuardado(json::leer(R"({})")), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(PruebaPago)
#include "prueba_pago.moc"
