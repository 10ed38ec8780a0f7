/*
 * Exercises the customer list and the customer card, from the helpers that format text and phone
 * numbers to the requests sent by searching, exporting, saving a note and erasing. Tests open the
 * list with `abrir` and reach the card by touching its row with `ficha`, so the card is opened the
 * way a person would. The scripted answers, the recorded requests and the list of captured links
 * are the shared state, renewed before a test. Answers that differ from the usual ones are
 * scripted after `abrir`, which sets its own, and before the step that asks for them.
 */
#include <QtTest>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "api.h"
#include "ayudas.h"
#include "datos_prueba.h"
#include "pantalla_negocio.h"
#include "pantallas/negocio/mis_clientes.h"
#include "iconos_prueba.h"
#include "soporte.h"
#include "tema.h"
#include "tema_prueba.h"
#include "widgets/hoja.h"
#include "widgets/tarjetas_web.h"

namespace {

// `total` is far above the two people sent, so the count line has two different numbers to show.
// The second person has a text id, a blank name and nulls, and lacks the counters altogether.
Json listaMisClientes()
{
    return json::leer(R"({"ok":true,"total":130,"personas":[
        {"id":31,"nombre":"Marta Gil","reservas":2,"pedidos":0,"mensajes":1,"ultima":"2026-11-23T18:10:00+01:00","nota":"Tardes","proxima":{"fecha":"2026-11-28T17:30:00+01:00"}},
        {"id":"x9","nombre":"  ","ultima":null,"nota":null,"proxima":null}]})");
}

// `notas` sits beside `persona`, not inside it, and switches the note card on or off. The e-mail
// address holds "?", "&" and "=" on purpose: unencoded, they would turn part of the address into
// fields of a mailto link.
Json fichaMiCliente(bool notas = true)
{
    Json r = json::leer(R"({"ok":true,"persona":{"nombre":"Marta Gil","primera":"2026-03-02T10:00:00+01:00",
        "proxima":{"fecha":"2026-11-28T17:30:00+01:00"},"telefono":"+34 600 11 22 33","email":"marta+pan@correo.es?body=hola&cc=otro",
        "nota":null,"historial":[{"tipo":"web_pedido","que":"Roscón","estado_texto":"Entregado","fecha":"2026-11-10T12:00:00+01:00","texto":"","importe":24.5}]}})");
    r["notas"] = notas;
    return r;
}

} // namespace

// The business's own customers: the search query, the export, the card's links, the note and the
// erasure, and what an employee does not get.
class PruebaMisClientes : public QObject, protected FijacionNegocio {
    Q_OBJECT
    QList<QUrl> enlaces;

    // The list requests as sent, query included, in order. The path is matched without its query,
    // and loads of a single card are not among them, which is why the counts below stay small
    // after `ficha`.
    QStringList pedidas() const
    {
        QStringList r;
        for (const Recibida& x : p->servidor().recibidasDe("GET", QStringLiteral("/negocio/clientes")))
            r << x.rutaApi();
        return r;
    }
    // Scripts the list and the card of customer 31 together, so a test can go on to `ficha`
    // without further preparation.
    MisClientesPagina* abrir(bool empleado = false, const Json& lista = listaMisClientes())
    {
        p->servidor().responderApi("GET", "/negocio/clientes", Guion::json(lista));
        p->servidor().responderApi("GET", "/negocio/clientes/31", Guion::json(fichaMiCliente()));
        p->abrir(QStringLiteral("MisClientesPagina"), {{"empleado", empleado}});
        return esperarCarga<MisClientesPagina>();
    }
    // Returns the card only once its data has arrived, because its labels and buttons are read
    // straight afterwards. A null result means the wait ran out, and callers check it with
    // QVERIFY.
    MiClientePagina* ficha()
    {
        p->control<Tocable>(QStringLiteral("cliente-31"))->tocar();
        if (!QTest::qWaitFor([this] {
                auto* f = qobject_cast<MiClientePagina*>(p->arriba());
                return f && f->cargador()->hayDatos();
            }, pruebas::kEsperaMs))
            return nullptr;
        return qobject_cast<MiClientePagina*>(p->arriba());
    }
    void buscar(const QString& texto)
    {
        QLineEdit* campo = p->control<QLineEdit>(QStringLiteral("buscar-clientes"));
        campo->setText(texto);
        QTest::keyClick(campo, Qt::Key_Return);
    }

private Q_SLOTS:
    // The expected texts show local hours. Fixing the zone keeps 17:30+01:00 reading as 17:30 on a
    // machine set to another one.
    void initTestCase() { qputenv("TZ", "Europe/Madrid"); }
    void init()
    {
        preparar();
        // One test object runs all the test functions, so links captured by an earlier one would
        // still be here.
        enlaces.clear();
        // Links are noted down instead of being handed to the system, and the opener answers true
        // as if they had been opened.
        ponerAbridorEnlaces([this](const QUrl& u) {
            enlaces.append(u);
            return true;
        });
    }
    void cleanup() { QVERIFY(soltar()); }

    void telefonos_data()
    {
        QTest::addColumn<QString>("telefono");
        QTest::addColumn<QString>("llamar");
        QTest::addColumn<QString>("whatsapp");
        // Nine digits with no prefix are taken as a Spanish number: the call keeps them as they
        // are, while WhatsApp needs the country code and gets 34 in front.
        QTest::newRow("nueve cifras") << "600 11 22 33" << "600112233" << "34600112233";
        // Spaces, dashes and dots go. The plus stays for the call and is dropped for WhatsApp, and
        // the 34 already there is not added twice.
        QTest::newRow("con prefijo") << "+34 600-11.22 33" << "+34600112233" << "34600112233";
        QTest::newRow("extranjero") << "+44 7700 900123" << "+447700900123" << "447700900123";
    }
    void telefonos()
    {
        QFETCH(QString, telefono);
        QFETCH(QString, llamar);
        QFETCH(QString, whatsapp);
        QCOMPARE(telefonoCliente(telefono), llamar);
        QCOMPARE(numeroWhatsappCliente(telefono), whatsapp);
    }

    void resumen()
    {
        const Json personas = listaMisClientes().at("personas");
        // A count of zero is left out, so `pedidos` has no part in the text. The date is cut to
        // day and month.
        QCOMPARE(resumenCliente(personas.at(0)), QStringLiteral("2 reserva(s) · 1 mensaje(s) · última vez 23/11 · 📝 Tardes"));
        // No last time yet (their only booking is still to come): no empty "última vez".
        QCOMPARE(resumenCliente(personas.at(1)), QString());
        // The initial is taken after trimming and in capitals; a name that is only spaces gives
        // "?".
        QCOMPARE(letraCliente(QStringLiteral("  lucía")), QStringLiteral("L"));
        QCOMPARE(letraCliente(QStringLiteral("  ")), QStringLiteral("?"));
    }

    // Enter searches with the text trimmed and encoded; the same search again loads nothing; an
    // emptied search lists everyone.
    void busqueda()
    {
        QVERIFY(abrir());
        QCOMPARE(p->control<QLabel>(QStringLiteral("clientes-cuenta"))->text(), QStringLiteral("2 de 130 · solo los ves tú"));
        // From here on the list answers with nobody, so the empty notice proves that the search's
        // own answer was the one shown.
        p->servidor().responderApi("GET", "/negocio/clientes", Guion::json({{"ok", true}, {"personas", Json::array()}}));
        buscar(QStringLiteral("  ana maría&co "));
        QTRY_COMPARE(pedidas().size(), 2);
        QTRY_VERIFY(p->control(QStringLiteral("clientes-vacio")));
        // The same words without the outer spaces make the same query once trimmed, so no third
        // request may go out.
        buscar(QStringLiteral("ana maría&co"));
        // A request that should not happen cannot be waited for. Letting the event loop run gives
        // it time to appear before the count is read again.
        QVERIFY(darVueltas(3));
        QCOMPARE(pedidas().size(), 2);
        buscar(QString());
        QTRY_COMPARE(pedidas().size(), 3);
        // The space becomes %20, the accented letter its two UTF-8 bytes and "&" becomes %26; left
        // bare, "&" would end the value of `q`. An emptied search drops the parameter instead of
        // sending it blank.
        QCOMPARE(pedidas(), (QStringList{"/negocio/clientes", "/negocio/clientes?q=ana%20mar%C3%ADa%26co", "/negocio/clientes"}));
    }

    // The export opens the server's CSV as "mis-clientes.csv".
    void exportar()
    {
        QVERIFY(abrir());
        p->servidor().responderApi("GET", "/negocio/clientes.csv", Guion::crudo("nombre\nMarta\n", 200, "text/csv"));
        p->control<QToolButton>(QStringLiteral("hoja-clientes"))->click();
        // The file is written and opened after the answer arrives, hence the wait. Only the ending
        // of the path is checked, as the folder may vary.
        QTRY_COMPARE(p->falsos().sistema.abiertos.size(), 1);
        QVERIFY(p->falsos().sistema.abiertos.first().toLocalFile().endsWith(QStringLiteral("/mis-clientes.csv")));
    }

    // The card's links: digits and "+" to call, the WhatsApp number, the address encoded whole.
    void enlacesFicha()
    {
        QVERIFY(abrir());
        QVERIFY(ficha());
        QCOMPARE(p->control<QLabel>(QStringLiteral("cliente-desde"))->text(), QStringLiteral("Desde el 02/03 · próxima cita 28/11 17:30"));
        QCOMPARE(p->control<QLabel>(QStringLiteral("nota"))->text(), QStringLiteral("Apunta algo de esta persona (solo lo ves tú)"));
        // The search for `subtitulo` is limited to the first history entry because the name is not
        // unique to it. The amount 24.5 is written with a decimal comma, two places and a no-break
        // space before the euro sign.
        QCOMPARE(p->control<QLabel>(QStringLiteral("subtitulo"), p->control(QStringLiteral("historial-0")))->text(), QStringLiteral("10/11 12:00 · 24,50\u00A0€"));
        // The order of the clicks fixes the order of `enlaces`, which the checks below read by
        // position.
        for (const char* b : {"cliente-llamar", "cliente-whatsapp", "cliente-correo"})
            p->control<QPushButton>(QString::fromLatin1(b))->click();
        QTRY_COMPARE(enlaces.size(), 3);
        QCOMPARE(enlaces.at(0).toString(), QStringLiteral("tel:+34600112233"));
        QCOMPARE(enlaces.at(1).toString(), QStringLiteral("https://wa.me/34600112233"));
        QCOMPARE(enlaces.at(2).scheme(), QStringLiteral("mailto"));
        // No query means that the "?" of the address was encoded. `path()` gives the text decoded,
        // so the address reads back whole.
        QVERIFY(!enlaces.at(2).hasQuery());
        QCOMPARE(enlaces.at(2).path(), QStringLiteral("marta+pan@correo.es?body=hola&cc=otro"));
    }

    // The card's buttons show their icons on their own fill, in the light theme, the dark one and
    // back in the light one.
    void iconosDeLaFicha()
    {
        const TemaPrueba tema(false);
        QVERIFY(abrir());
        QVERIFY(ficha());
        // The card stays open while the theme changes under it, and the second light pass catches
        // an icon left over from the dark one.
        for (const bool oscuro : {false, true, false}) {
            aplicarTema(*qApp, temaKorvela(oscuro));
            // `iconoSinVer` gives back an empty text when it has nothing to report. The comparison
            // is retried, so a repaint that comes a little later is allowed for.
            for (const char* b : {"cliente-llamar", "cliente-whatsapp", "cliente-correo"})
                QTRY_COMPARE(iconoSinVer(p->control<QPushButton>(QString::fromLatin1(b))), QString());
        }
    }

    // The note: trimmed, at most 1000 characters; saved, the card reloads.
    void nota()
    {
        QVERIFY(abrir());
        QVERIFY(ficha());
        p->servidor().responderApi("POST", "/negocio/clientes/31/nota", Guion::json({{"ok", true}}));
        p->control<Tocable>(QStringLiteral("editar-nota"))->tocar();
        QTRY_VERIFY(p->dialogo(QStringLiteral("nota-dialogo")));
        QDialog* hoja = p->dialogo(QStringLiteral("nota-dialogo"));
        // A dialog, not a sheet: "Cancelar" then "Guardar", left to right.
        QVERIFY(!qobject_cast<Hoja*>(hoja));
        QPushButton* cancelar = p->control<QPushButton>(QStringLiteral("nota-cancelar"), hoja);
        QPushButton* guardar = p->control<QPushButton>(QStringLiteral("nota-guardar"), hoja);
        // Positions mean nothing until the dialog has been laid out, so both buttons must be
        // visible before their places are compared.
        QTRY_VERIFY(cancelar->isVisible() && guardar->isVisible());
        // Both corners are mapped to the dialog's coordinates, which makes them comparable even if
        // the buttons have different parents.
        QVERIFY(cancelar->mapTo(hoja, QPoint()).x() < guardar->mapTo(hoja, QPoint()).x());
        QPlainTextEdit* campo = p->control<QPlainTextEdit>(QStringLiteral("nota-cliente"), hoja);
        // One character over the limit is enough to show the cut: 1001 go in and 1000 remain,
        // already in the field and not just in what is sent.
        campo->setPlainText(QString(1001, u'a'));
        QCOMPARE(campo->toPlainText().size(), 1000);
        campo->setPlainText(QStringLiteral("  Sin gluten  "));
        p->control<QPushButton>(QStringLiteral("nota-guardar"), hoja)->click();
        QTRY_COMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/negocio/clientes/31/nota")).size(), 1);
        QCOMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/negocio/clientes/31/nota")).first().cuerpo, QByteArray(R"({"nota":"Sin gluten"})"));
        QTRY_COMPARE(p->aviso(), QStringLiteral("Nota guardada."));
        // The first load came from `ficha` and the second follows the save, so the card shows what
        // the server kept.
        QTRY_COMPARE(p->servidor().recibidasDe("GET", QStringLiteral("/negocio/clientes/31")).size(), 2);
    }

    // Erasing asks first; done, the card closes and the list reloads.
    void borrar()
    {
        QVERIFY(abrir());
        QVERIFY(ficha());
        p->servidor().responderApi("POST", "/negocio/clientes/31/borrar", Guion::json({{"ok", true}}));
        p->control<QPushButton>(QStringLiteral("borrar-cliente"))->click();
        QTRY_VERIFY(p->dialogo(QStringLiteral("confirmar")));
        // Rejecting the question must send nothing; the pause that follows gives a stray request
        // time to show before zero is checked.
        p->dialogo(QStringLiteral("confirmar"))->reject();
        QVERIFY(darVueltas(3));
        QCOMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/negocio/clientes/31/borrar")).size(), 0);
        p->control<QPushButton>(QStringLiteral("borrar-cliente"))->click();
        QTRY_VERIFY(p->dialogo(QStringLiteral("confirmar")));
        p->dialogo(QStringLiteral("confirmar"))->accept();
        QTRY_COMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/negocio/clientes/31/borrar")).size(), 1);
        QCOMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/negocio/clientes/31/borrar")).first().cuerpo, QByteArray("{}"));
        QTRY_COMPARE(p->aviso(), QStringLiteral("Borrados sus datos."));
        // The card closes by itself after the erasure, leaving the list on top again.
        QTRY_COMPARE(p->arriba()->objectName(), QStringLiteral("MisClientesPagina"));
        QTRY_COMPARE(pedidas().size(), 2);
    }

    // An employee neither exports nor erases; without notes there is no note card.
    void empleado()
    {
        QVERIFY(abrir(true));
        QVERIFY(!p->control(QStringLiteral("hoja-clientes")));
        // This replaces the card answer set by `abrir`. The missing note card below comes from
        // `notas` being false, while the missing erase button comes from `empleado`.
        p->servidor().responderApi("GET", "/negocio/clientes/31", Guion::json(fichaMiCliente(false)));
        QVERIFY(ficha());
        QVERIFY(!p->control(QStringLiteral("borrar-cliente")));
        QVERIFY(!p->control(QStringLiteral("editar-nota")));
        // The contact buttons are still there, which also proves that the card was drawn and the
        // two absences above are real.
        QVERIFY(p->control(QStringLiteral("cliente-llamar")));
    }

    // The card's first line leaves out a date the answer lacks or cannot read: never "Desde el " with
    // nothing after it.
    void lineaDesde_data()
    {
        QTest::addColumn<Json>("primera");
        QTest::addColumn<bool>("proxima");
        QTest::addColumn<QString>("texto");
        // The date is taken from the shared card so that the rows which keep it cannot drift from
        // it.
        const Json dada = json::en(json::mapa(fichaMiCliente(), "persona"), "primera");
        QTest::newRow("las dos") << dada << true << QStringLiteral("Desde el 02/03 · próxima cita 28/11 17:30");
        // With no first date the line starts at the appointment, which then takes a capital
        // letter. A null and an empty text behave alike.
        QTest::newRow("sin primera") << Json(nullptr) << true << QStringLiteral("Próxima cita 28/11 17:30");
        QTest::newRow("primera vacía") << Json("") << true << QStringLiteral("Próxima cita 28/11 17:30");
        QTest::newRow("sin próxima") << dada << false << QStringLiteral("Desde el 02/03");
        QTest::newRow("ninguna") << Json(nullptr) << false << QString();
    }
    void lineaDesde()
    {
        QFETCH(Json, primera);
        QFETCH(bool, proxima);
        QFETCH(QString, texto);
        Json f = fichaMiCliente();
        f["persona"]["primera"] = primera;
        // The key is removed altogether, so this covers an answer that lacks it rather than one
        // that sends null.
        if (!proxima)
            f["persona"].erase("proxima");
        QVERIFY(abrir());
        // Scripted after `abrir`, which would otherwise put the usual card back in its place.
        p->servidor().responderApi("GET", "/negocio/clientes/31", Guion::json(f));
        QVERIFY(ficha());
        // Only a shown line is found: with no date at all there is none.
        auto* desde = p->control<QLabel>(QStringLiteral("cliente-desde"));
        QCOMPARE(desde == nullptr, texto.isEmpty());
        if (desde)
            QCOMPARE(desde->text(), texto);
    }

    // A card closed while its note's save hangs goes quietly.
    void cerradaMientrasGuarda()
    {
        QVERIFY(abrir());
        QVERIFY(ficha());
        p->servidor().responderApi("POST", "/negocio/clientes/31/nota", Guion::colgado());
        p->control<Tocable>(QStringLiteral("editar-nota"))->tocar();
        QTRY_VERIFY(p->dialogo(QStringLiteral("nota-dialogo")));
        p->control<QPushButton>(QStringLiteral("nota-guardar"), p->dialogo(QStringLiteral("nota-dialogo")))->click();
        // The card is closed only once the save has reached the server and is waiting for an
        // answer that does not come.
        QTRY_COMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/negocio/clientes/31/nota")).size(), 1);
        QVERIFY(p->cerrar());
    }
};

QTEST_MAIN(PruebaMisClientes)
#include "prueba_mis_clientes.moc"
