/*
 * Takes the supplier tickets page and its review page through listing, uploading, correcting,
 * viewing and removing, with a scripted server and fakes for the file picker and the system's file
 * opener. The subtitle and the review map are also checked directly, as plain functions over
 * tables. The other tests start with abrir(), and go on to the review page with revisar() or to
 * the picker with elegirArchivo(). listas() counts the list requests since the page opened, the
 * first load included, so 2 means one reload.
 */
#include <QtTest>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "api.h"
#include "pantalla_negocio.h"
#include "pantallas/negocio/tickets.h"
#include "soporte.h"
#include "widgets/hoja.h"
#include "widgets/tarjetas_web.h"

namespace {

// A ticket with all the fields of the review form filled in. The figures agree: 21 % of 12.5 is
// 2.625, rounded to 2.63, and the total is 15.13. The id 701 gives the name of the card and the
// paths of the requests.
Json ticketCompleto()
{
    return Json{{"id", 701},  {"pdf", true},    {"estado", "leido"}, {"fecha", "2026-11-20"}, {"proveedor", "Harinas S.L."},
                {"nif", "B1"}, {"concepto", "Harina"}, {"base", 12.5}, {"iva_tipo", 21},        {"iva", 2.63},
                {"total", 15.13}};
}

// The usual answer: one complete ticket and one, 703, with nothing but an id and a state, to show
// what the list writes where data is absent.
Json listaTickets(const Json& extra = Json::object())
{
    // The sums do not match the tickets below: the base is 1234.5 although the one ticket with
    // amounts has 12.5. The page must therefore print the server's figures and not add up its own.
    Json r{{"ok", true},
           {"disponible", true},
           {"maximo_mes", 40},
           {"periodos", Json::array({{{"clave", "2026 T4"}, {"nombre", "4.º trimestre"}}, {{"clave", "2026 T3"}, {"nombre", "3.er trimestre"}}})},
           {"sumas", {{"n", 2}, {"base", 1234.5}, {"iva", 20}, {"total", 1254.5}}},
           {"tickets", Json::array({ticketCompleto(), {{"id", 703}, {"estado", "sin_leer"}}})}};
    // Works on the top level only: a key that is already there is replaced whole, not merged.
    for (const auto& [k, v] : extra.items())
        r[k] = v;
    return r;
}

} // namespace

// Supplier tickets: the list and its period, the upload and its two reloads, the review map and its
// refusal of an amount that does not read, removing and viewing a ticket.
class PruebaTickets : public QObject, protected FijacionNegocio {
    Q_OBJECT

    int listas() const { return p->servidor().recibidasDe("GET", QStringLiteral("/negocio/tickets")).size(); }
    // Scripts only the list; a test that uploads, saves or removes scripts its own POST. Callers
    // check the pointer before they use the page.
    TicketsPagina* abrir(const Json& respuesta = listaTickets())
    {
        p->servidor().responderApi("GET", "/negocio/tickets", Guion::json(respuesta));
        p->abrir(QStringLiteral("TicketsPagina"));
        return esperarCarga<TicketsPagina>();
    }
    // The review page of the first ticket.
    bool revisar()
    {
        p->control<Tocable>(QStringLiteral("ticket-701"))->tocar();
        // The review page opens on top of the list, so the wait is for the name of the topmost
        // page; arriba() may be null on the way.
        return QTest::qWaitFor([this] { return p->arriba() && p->arriba()->objectName() == QLatin1String("TicketPagina"); },
                               pruebas::kEsperaMs);
    }
    // Presses the file option of the attachments sheet. The picker behind it is a fake that
    // answers from falsos().selector.respuestas, so a test fills that before it calls this.
    bool elegirArchivo()
    {
        if (!QTest::qWaitFor([this] { return p->dialogo(QStringLiteral("hoja-adjuntos")); }, pruebas::kEsperaMs))
            return false;
        p->dialogo(QStringLiteral("hoja-adjuntos"))->findChild<QPushButton*>(QStringLiteral("archivo"))->click();
        return true;
    }
    // Writes real files in the test's own folder and returns their paths. The content carries the
    // number, "JPEG0", "JPEG1" and so on, so the bytes received tell which file was sent.
    QStringList archivos(int n)
    {
        QStringList r;
        for (int i = 0; i < n; ++i) {
            const QString nombre = QStringLiteral("ticket%1.jpg").arg(i);
            p->entorno().carpeta.escribir(nombre, QByteArray("JPEG") + QByteArray::number(i));
            r << p->entorno().carpeta.archivo(nombre);
        }
        return r;
    }

private Q_SLOTS:
    void init() { preparar(); }
    void cleanup() { QVERIFY(soltar()); }

    void subtitulos_data()
    {
        QTest::addColumn<QString>("ticket");
        QTest::addColumn<QString>("subtitulo");
        // The date is cut to day and month, and the state "leido" is replaced by a phrase.
        QTest::newRow("completo") << R"({"fecha":"2026-11-20","estado":"leido"})" << "20/11 · leído, revísalo";
        QTest::newRow("sin fecha") << R"({"estado":"sin_leer"})" << "sin fecha · rellénalo a mano";
        // A date that is there but cannot be read leaves its place empty, before the separator;
        // "sin fecha" is only for one that is absent.
        QTest::newRow("fecha ilegible") << R"({"fecha":"ayer","estado":"leyendo"})" << " · leyendo…";
        // A state without a phrase of its own is shown as the server wrote it.
        QTest::newRow("estado ajeno") << R"({"fecha":"2026-01-02","estado":"archivado"})" << "02/01 · archivado";
    }
    void subtitulos()
    {
        QFETCH(QString, ticket);
        QFETCH(QString, subtitulo);
        QCOMPARE(subtituloTicket(json::leer(ticket.toUtf8())), subtitulo);
    }

    // The review map: texts when not empty, amounts as people type them; one that does not read
    // refuses the whole save.
    void revision_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("proveedor");
        QTest::addColumn<QString>("mapa");
        QTest::addColumn<QString>("malo");
        QTest::newRow("coma decimal") << "12,5" << "Harinas S.L." << R"({"proveedor":"Harinas S.L.","base":12.5})" << "";
        // The dot groups thousands and the comma marks decimals, so "1.234,50" is 1234.5. The
        // supplier loses its outer blanks.
        QTest::newRow("punto de miles") << "1.234,50" << " Harinas " << R"({"proveedor":"Harinas","base":1234.5})" << "";
        // A blank amount counts as not given: it is left out of the map and is no error.
        QTest::newRow("vaciados") << "  " << "" << "{}" << "";
        // Two commas make no amount. "malo" holds the label shown to people, "Base", and not the
        // key. The map still has the other fields, so a caller must look at "malo" before sending
        // it.
        QTest::newRow("no se lee") << "12,3,4" << "Harinas" << R"({"proveedor":"Harinas"})" << "Base";
    }
    void revision()
    {
        QFETCH(QString, base);
        QFETCH(QString, proveedor);
        QFETCH(QString, mapa);
        QFETCH(QString, malo);
        const RevisionTicket r = revisionTicket({{"proveedor", proveedor}, {"base", base}});
        QCOMPARE(QString::fromStdString(r.mapa.dump()), mapa);
        // The empty string in the table stands for no refused field.
        QCOMPARE(r.malo.value_or(QString()), malo);
    }

    // The list as the answer says; the first load carries no period, a chosen one goes encoded.
    void listaYPeriodo()
    {
        TicketsPagina* t = abrir();
        QVERIFY(t);
        // The 40 comes from "maximo_mes" in the answer.
        QVERIFY(p->control<QLabel>(QStringLiteral("tickets-intro"))->text().endsWith(QStringLiteral("Hasta 40 al mes.")));
        QVERIFY(p->control<QPushButton>(QStringLiteral("ticket-subir"))->isEnabled());
        // An amount with decimals shows two of them and a whole one shows none: 1234.5 gives
        // "1.234,50" and 20 gives "20". The blank before the sign is a no-break one, so a plain
        // space would not match.
        QCOMPARE(p->control<QLabel>(QStringLiteral("tickets-sumas"))->text(), QStringLiteral("2 tickets · base 1.234,50\u00A0€ · IVA 20\u00A0€ · total 1.254,50\u00A0€"));
        // Ticket 703 has neither supplier nor total, and each has its own stand-by text: "Ticket"
        // and a dash.
        QCOMPARE(p->control<QLabel>(QStringLiteral("titulo"), p->control(QStringLiteral("ticket-703")))->text(), QStringLiteral("Ticket · —"));
        QCOMPARE(p->control<QLabel>(QStringLiteral("titulo"), p->control(QStringLiteral("ticket-701")))->text(), QStringLiteral("Harinas S.L. · 15,13\u00A0€"));
        QComboBox* periodo = p->control<QComboBox>(QStringLiteral("ticket-periodo"));
        QCOMPARE(periodo->currentData().toString(), QStringLiteral("2026 T4"));
        QCOMPARE(p->servidor().recibidas().last().rutaApi(), QStringLiteral("/negocio/tickets"));
        periodo->setCurrentIndex(1);
        // QComboBox emits activated only when a person picks an entry, not on setCurrentIndex, so
        // the test emits it itself.
        emit periodo->activated(1);
        // The second request carries a query and is still counted, as listas() asks for the bare
        // path.
        QTRY_COMPARE(listas(), 2);
        QCOMPARE(p->servidor().recibidasDe("GET", QStringLiteral("/negocio/tickets")).last().rutaApi(), QStringLiteral("/negocio/tickets?periodo=2026+T3"));
        // The page keeps the period as the server gave it; only the path holds the encoded
        // "2026+T3".
        QCOMPARE(t->periodo(), std::optional<QString>(QStringLiteral("2026 T3")));
    }

    void listaSinNada()
    {
        // Without "disponible" the upload button is disabled, without "maximo_mes" the limit reads
        // 60, and without "periodos" there is no box. A count of 0 hides the sums, and the empty
        // notice takes the place of the list.
        QVERIFY(abrir(Json{{"ok", true}, {"sumas", {{"n", 0}}}}));
        QVERIFY(p->control<QLabel>(QStringLiteral("tickets-intro"))->text().endsWith(QStringLiteral("Hasta 60 al mes.")));
        QVERIFY(!p->control<QPushButton>(QStringLiteral("ticket-subir"))->isEnabled());
        QVERIFY(!p->control(QStringLiteral("ticket-periodo")));
        QVERIFY(!p->control(QStringLiteral("tickets-sumas")));
        QVERIFY(p->control(QStringLiteral("tickets-vacio")));
    }

    // Only the first of the chosen files goes, in "archivo"; the list reloads at once and once more
    // a few seconds later.
    void subida()
    {
        TicketsPagina* t = abrir();
        QVERIFY(t);
        p->servidor().responderApi("POST", "/negocio/tickets", Guion::json({{"ok", true}}));
        // One answer of the picker, holding three files.
        p->falsos().selector.respuestas = {archivos(3)};
        p->control<QPushButton>(QStringLiteral("ticket-subir"))->click();
        QVERIFY(elegirArchivo());
        QTRY_COMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/negocio/tickets")).size(), 1);
        const Recibida envio = p->servidor().recibidasDe("POST", QStringLiteral("/negocio/tickets")).first();
        QCOMPARE(envio.partes.size(), 1);
        QCOMPARE(envio.partes.first().nombre, QStringLiteral("archivo"));
        QCOMPARE(envio.partes.first().bytes, QByteArray("JPEG0"));
        QTRY_COMPARE(p->aviso(), QStringLiteral("Subido: lo estamos leyendo."));
        QTRY_COMPARE(listas(), 2);
        // Checked as soon as the first reload is seen, while the second is still waiting for its
        // delay.
        QVERIFY(t->segundaLecturaPendiente());
        // The wait is tied to the page's own delay, four times as long, so it stays long enough if
        // the delay is changed.
        QTRY_COMPARE_WITH_TIMEOUT(listas(), 3, TicketsPagina::kSegundaLecturaMs * 4);
        QVERIFY(!t->segundaLecturaPendiente());
    }

    // Closed after the upload: the second reload goes with the page.
    void subidaYCierre()
    {
        TicketsPagina* t = abrir();
        QVERIFY(t);
        p->servidor().responderApi("POST", "/negocio/tickets", Guion::json({{"ok", true}}));
        p->falsos().selector.respuestas = {archivos(1)};
        p->control<QPushButton>(QStringLiteral("ticket-subir"))->click();
        QVERIFY(elegirArchivo());
        QTRY_COMPARE(listas(), 2);
        QVERIFY(t->segundaLecturaPendiente());
        // The page is destroyed from here on, so t must not be used after this line; the count is
        // read from the server instead.
        QVERIFY(p->cerrar());
        QTRY_VERIFY(!p->pagina());
        QCOMPARE(listas(), 2);
    }

    // A page closed while its upload hangs goes quietly.
    void cerradaMientrasSube()
    {
        QVERIFY(abrir());
        p->servidor().responderApi("POST", "/negocio/tickets", Guion::colgado());
        p->falsos().selector.respuestas = {archivos(1)};
        p->control<QPushButton>(QStringLiteral("ticket-subir"))->click();
        QVERIFY(elegirArchivo());
        // Waits until the upload has arrived, so that the page is closed with a request still
        // open.
        QTRY_COMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/negocio/tickets")).size(), 1);
        QVERIFY(p->cerrar());
    }

    // The review page: amounts with a decimal comma; a refused amount keeps the page and sends
    // nothing; a good save closes it and the list reloads.
    void revisarYGuardar()
    {
        QVERIFY(abrir());
        QVERIFY(revisar());
        // The form shows 12.5 as "12,5", with no zero added, unlike the amounts in the list.
        QCOMPARE(p->control<QLineEdit>(QStringLiteral("ticket-base"))->text(), QStringLiteral("12,5"));
        QCOMPARE(p->control<QLineEdit>(QStringLiteral("ticket-iva_tipo"))->text(), QStringLiteral("21"));
        QCOMPARE(p->control<QLineEdit>(QStringLiteral("ticket-proveedor"))->text(), QStringLiteral("Harinas S.L."));
        p->servidor().responderApi("POST", "/negocio/tickets/701", Guion::json({{"ok", true}}));
        // Dots that do not group thousands make this no amount, so the whole save is refused.
        p->control<QLineEdit>(QStringLiteral("ticket-total"))->setText(QStringLiteral("1.2.3"));
        p->control<QPushButton>(QStringLiteral("ticket-guardar"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("«Total» no es un importe. Escríbelo como 1234,50."));
        QCOMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/negocio/tickets/701")).size(), 0);
        // What was typed stays in the box, to be corrected.
        QCOMPARE(p->control<QLineEdit>(QStringLiteral("ticket-total"))->text(), QStringLiteral("1.2.3"));

        p->control<QLineEdit>(QStringLiteral("ticket-total"))->setText(QStringLiteral("1.515,13"));
        // An emptied text is left out of the body below and does not go as "".
        p->control<QLineEdit>(QStringLiteral("ticket-nif"))->clear();
        p->control<QPushButton>(QStringLiteral("ticket-guardar"))->click();
        QTRY_COMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/negocio/tickets/701")).size(), 1);
        // Only the form's fields travel, in this order; id, pdf and estado do not. Amounts are
        // read back from their text as decimal numbers, which is why the 21 of the ticket goes as
        // 21.0, and "1.515,13" goes as 1515.13.
        QCOMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/negocio/tickets/701")).first().cuerpo,
                 QByteArray(R"({"fecha":"2026-11-20","proveedor":"Harinas S.L.","concepto":"Harina","base":12.5,"iva_tipo":21.0,"iva":2.63,"total":1515.13})"));
        QTRY_COMPARE(p->arriba()->objectName(), QStringLiteral("TicketsPagina"));
        QTRY_COMPARE(listas(), 2);
    }

    // Removing asks first; cancelled, nothing goes. Viewing names the file by its kind.
    void quitarYVer()
    {
        QVERIFY(abrir());
        QVERIFY(revisar());
        // The raw answer has a PDF content type, and the ticket itself says "pdf": true.
        p->servidor().responderApi("GET", "/negocio/tickets/701/archivo", Guion::crudo("%PDF-1.4", 200, "application/pdf"));
        p->control<QToolButton>(QStringLiteral("ticket-ver"))->click();
        QTRY_COMPARE(p->falsos().sistema.abiertos.size(), 1);
        // What is opened is a local file, so the download is on disk by then.
        QVERIFY(p->falsos().sistema.abiertos.first().toLocalFile().endsWith(QStringLiteral("/ticket.pdf")));

        p->servidor().responderApi("POST", "/negocio/tickets/701/borrar", Guion::json({{"ok", true}}));
        p->control<QToolButton>(QStringLiteral("ticket-quitar"))->click();
        QTRY_VERIFY(p->dialogo(QStringLiteral("confirmar")));
        p->dialogo(QStringLiteral("confirmar"))->reject();
        // Gives a request the time to get out, so that the count of 0 means none was sent.
        QVERIFY(darVueltas(3));
        QCOMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/negocio/tickets/701/borrar")).size(), 0);
        // Cancelling leaves the page usable, and a second press asks again.
        p->control<QToolButton>(QStringLiteral("ticket-quitar"))->click();
        QTRY_VERIFY(p->dialogo(QStringLiteral("confirmar")));
        p->dialogo(QStringLiteral("confirmar"))->accept();
        QTRY_COMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/negocio/tickets/701/borrar")).size(), 1);
        QTRY_COMPARE(p->arriba()->objectName(), QStringLiteral("TicketsPagina"));
        QTRY_COMPARE(listas(), 2);
    }
};

// As Q_OBJECT is used in a .cpp file, the .moc is included after the class.
QTEST_MAIN(PruebaTickets)
#include "prueba_tickets.moc"
