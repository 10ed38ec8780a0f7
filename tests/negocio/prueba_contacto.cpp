/*
 * Drives the page of a single web contact against a scripted server and checks what the page
 * shows, which requests it sends and which links it hands to the system. The tests script the
 * answers, open the page, act on its controls and read back the recorded requests, notices and
 * links. An accepted change is followed by a reload, so the number of contact loads tells an
 * accepted change from a refused one. The link recorder and its yes-or-no answer are shared by the
 * tests and reset before each run. Where nothing should happen, a test waits for quiet before it
 * looks.
 */
#include <QtTest>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUrlQuery>

#include "api.h"
#include "ayudas.h"
#include "pantalla_negocio.h"
#include "pantallas/negocio/contacto.h"
#include "dictado_dentro.h"
#include "soporte.h"
#include "widgets/cargador.h"

namespace {

// Builds the contact that the tests start from. Keys in `extra` replace whole top-level values, so
// passing `datos` or `notas` swaps the entire block instead of merging into it.
Json contactoCompleto(const Json& extra = Json::object())
{
    Json c{{"id", 9},
           {"nombre", "Marta Gil"},
           {"telefono", "+34 600.11-22 33"},
           {"email", "marta@correo.es"},
           {"tipo", "pedido"},
           {"estado", "nuevo"},
           {"estado_texto", "Sin contestar"},
           {"mensaje", "¿Tenéis roscón?"},
           {"importe", 24.5},
           {"fecha", "2026-11-24T09:12:00+01:00"},
           {"fecha_evento", nullptr},
           {"dominio", "espiga.es"},
           {"tipo_texto", "Pedido"},
           {"referencia", "#1045"},
           {"whatsapp", "https://wa.me/34600112233"},
           {"datos", {{"Tamaño", "Mediano"}, {"Extras", Json::array({{{"p", "Velas"}, {"n", 2}}, {{"p", "Corona"}, {"n", 1}}})}}},
           {"notas", Json::array({{{"texto", "Primera"}, {"por", "Lucía"}, {"fecha", "2026-11-24T10:00:00+01:00"}},
                                  {{"texto", "Segunda"}, {"por", nullptr}, {"fecha", "2026-11-24T11:00:00+01:00"}}})}};
    // A null in `extra` leaves the key present with a null value; it does not remove it.
    // {"whatsapp": null} therefore tests a null field, not an absent one.
    for (const auto& [k, v] : extra.items())
        c[k] = v;
    return c;
}

// Wraps a contact as the server sends it. The keys of `estados` end the names of the state chips,
// and the position in `plantillas` numbers the template chips: 0 fills the reply sheet, 1 is
// `plantilla-1`.
Json respuestaContacto(const Json& contacto = contactoCompleto())
{
    return Json{{"ok", true},
                {"contacto", contacto},
                {"estados", {{"nuevo", "Sin contestar"}, {"contestado", "Contestado"}, {"ganado", "Ganado"}}},
                {"plantillas", Json::array({{{"titulo", "Gracias"}, {"texto", "¡Gracias por escribir!"}},
                                            {{"titulo", "Listo"}, {"texto", "Tu encargo está listo."}}})}};
}

} // namespace

// One web contact: the load and its notices, the answers that leave the app and the state they set,
// the notes, the state chips and the deletion.
class PruebaContacto : public QObject, protected FijacionNegocio {
    Q_OBJECT
    bool abre = true;
    // Every link handed to the launcher, in order, including those it then reports as not opened.
    // A test with `abre` false can therefore still inspect the address.
    QList<QUrl> abiertos;

    // Gives null when the open page is of another type or there is none, so use it only after
    // `abrir` has returned.
    ContactoPagina* pagina() const { return qobject_cast<ContactoPagina*>(p->pagina()); }
    // Opening the page counts as the first load, so 1 means no reload and 2 means one reload.
    int cargas() const { return p->servidor().recibidasDe("GET", QStringLiteral("/contactos/9")).size(); }
    // State changes and notes go to this same address; only the body, `estado` or `nota`, tells
    // them apart.
    QList<Recibida> envios() const { return p->servidor().recibidasDe("POST", QStringLiteral("/contactos/9")); }
    // Scripts the answers before opening the page, because the load starts with the page and also
    // posts the read notices. A test that needs another answer to a change scripts it after this
    // call, as `estados` does.
    void abrir(const Json& respuesta = respuestaContacto())
    {
        p->servidor().responderApi("GET", "/contactos/9", Guion::json(respuesta));
        p->servidor().responderApi("POST", "/avisos/leidos", Guion::json({{"ok", true}, {"sin_leer", 2}}));
        p->servidor().responderApi("POST", "/contactos/9", Guion::json({{"ok", true}}));
        p->abrir(QStringLiteral("ContactoPagina"), {{"id", 9}});
        esperarCarga<ContactoPagina>();
    }
    // The launcher of outside links: records, and says whether an application took the link.
    void grabarEnlaces()
    {
        // `abre` is read when a link is opened, not when the launcher is installed, so a test can
        // still change it after `init`.
        ponerAbridorEnlaces([this](const QUrl& u) {
            abiertos.append(u);
            return abre;
        });
    }

private Q_SLOTS:
    // QtTest runs this before every data row, so links recorded by one row cannot satisfy the
    // next.
    void init()
    {
        preparar();
        abre = true;
        abiertos.clear();
        grabarEnlaces();
    }
    // A false result from `soltar` fails the row that has just run, even if its own checks passed.
    void cleanup() { QVERIFY(soltar()); }

    // Every load is the contact and then its notices read; so is a reload.
    void cargaYAvisos()
    {
        abrir();
        QCOMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/avisos/leidos")).size(), 1);
        QCOMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/avisos/leidos")).first().cuerpo, QByteArray(R"({"contacto":9})"));
        // The 2 is the `sin_leer` value in the answer to the notices request, so this proves that
        // the answer reaches the shared count.
        QCOMPARE(p->api()->sinLeer(), 2);
        QCOMPARE(p->control<QLabel>(QStringLiteral("contacto-nombre"))->text(), QStringLiteral("Marta Gil"));
        // The line starts with `tipo_texto` and `referencia`, Pedido and #1045. Only this start is
        // compared; the text after the separator is left open.
        QVERIFY(p->control<QLabel>(QStringLiteral("contacto-linea"))->text().startsWith(QStringLiteral("Pedido #1045 · ")));
        // 24.5 gains a second decimal, a decimal comma and a no-break space before the sign; an
        // ordinary space would fail here.
        QCOMPARE(p->control<QLabel>(QStringLiteral("contacto-importe"))->text(), QStringLiteral("24,50\u00A0€"));
        // The last note first.
        QCOMPARE(p->control<QLabel>(QStringLiteral("texto"), p->control(QStringLiteral("contacto-nota-0")))->text(), QStringLiteral("Segunda"));
        // This note has a null `por`, so its foot starts directly at the separator with no author.
        // The search is limited to one note because both use the same label names.
        QVERIFY(p->control<QLabel>(QStringLiteral("pie"), p->control(QStringLiteral("contacto-nota-0")))->text().startsWith(QStringLiteral(" · ")));
        QCOMPARE(p->control<QLabel>(QStringLiteral("texto"), p->control(QStringLiteral("contacto-nota-1")))->text(), QStringLiteral("Primera"));
        // The task is kept in a variable until `terminar` takes it over at the end; it can only be
        // moved, not copied.
        QCoro::Task<> recarga = pagina()->cargador()->recargar();
        // The notices request follows the contact request, so once the second one has arrived the
        // load count can be compared without waiting.
        QTRY_COMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/avisos/leidos")).size(), 2);
        QCOMPARE(cargas(), 2);
        QVERIFY_BIEN(terminar(std::move(recarga)));
    }

    void masDatos_data()
    {
        // The JSON travels as text and is parsed in the test. Null, an empty map and something
        // that is not a map must all give no lines.
        QTest::addColumn<QString>("datos");
        QTest::addColumn<QStringList>("lineas");
        QTest::newRow("falta") << "null" << QStringList();
        QTest::newRow("vacío") << "{}" << QStringList();
        QTest::newRow("no es un mapa") << "[1]" << QStringList();
        // A plain value gives "key: value". A list gives its key and then one "· " line per item,
        // with a map item reduced to its values: {"p":"Velas","n":2} becomes "Velas 2". The
        // expected lines keep the order of the input, not the alphabetical one.
        QTest::newRow("valores y lista de mapas")
            << R"({"Tamaño":"Mediano","Personas":6,"Extras":[{"p":"Velas","n":2},"Corona"]})"
            << QStringList{"Tamaño: Mediano", "Personas: 6", "Extras:\n· Velas 2\n· Corona"};
    }
    void masDatos()
    {
        QFETCH(QString, datos);
        QFETCH(QStringList, lineas);
        QCOMPARE(lineasDatos(json::leer(datos.toUtf8())), lineas);
    }

    // "Llamar" dials digits and "+" only; a new contact becomes answered only when the call left the app.
    void llamar_data()
    {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<bool>("sale");
        QTest::addColumn<bool>("contestado");
        QTest::newRow("nuevo y sale") << "nuevo" << true << true;
        QTest::newRow("nuevo y no sale") << "nuevo" << false << false;
        // An answered contact can still be called; the call just sends no new state.
        QTest::newRow("ya contestado") << "contestado" << true << false;
    }
    void llamar()
    {
        QFETCH(QString, estado);
        QFETCH(bool, sale);
        QFETCH(bool, contestado);
        abre = sale;
        abrir(respuestaContacto(contactoCompleto({{"estado", json::s(estado)}})));
        p->control<QPushButton>(QStringLiteral("contacto-llamar"))->click();
        QTRY_COMPARE(abiertos.size(), 1);
        // Spaces, dot and dash drop out while the plus sign stays: "+34 600.11-22 33" becomes
        // +34600112233.
        QCOMPARE(abiertos.first().toString(), QStringLiteral("tel:+34600112233"));
        if (contestado) {
            QTRY_COMPARE(envios().size(), 1);
            QCOMPARE(envios().first().cuerpo, QByteArray(R"({"estado":"contestado"})"));
            QTRY_COMPARE(cargas(), 2);
        } else {
            // An empty list checked at once would also pass if a request were merely late, so the
            // test waits for quiet first.
            QVERIFY(p->entorno().esperarCalma());
            QVERIFY(envios().isEmpty());
            QCOMPARE(cargas(), 1);
            if (!sale)
                QTRY_COMPARE(p->aviso(), QStringLiteral("No se pudo abrir el enlace."));
        }
    }

    // Which buttons a contact gets from its phone, WhatsApp and e-mail.
    void botones_data()
    {
        QTest::addColumn<QString>("extra");
        QTest::addColumn<bool>("llamar");
        QTest::addColumn<bool>("responder");
        // WhatsApp and e-mail are still set here, so the reply button stays. It disappears only in
        // the row where both are null.
        QTest::newRow("sin cifras en el teléfono") << R"({"telefono":"ver web"})" << false << true;
        QTest::newRow("sin WhatsApp ni correo") << R"({"whatsapp":null,"email":null})" << true << false;
        QTest::newRow("sin teléfono") << R"({"telefono":null})" << false << true;
    }
    void botones()
    {
        QFETCH(QString, extra);
        QFETCH(bool, llamar);
        QFETCH(bool, responder);
        abrir(respuestaContacto(contactoCompleto(json::leer(extra.toUtf8()))));
        // Only the presence of each button is compared, by turning the lookup result into a bool.
        QCOMPARE(bool(p->control(QStringLiteral("contacto-llamar"))), llamar);
        QCOMPARE(bool(p->control(QStringLiteral("contacto-responder"))), responder);
        // A phone without digits loses its call button but its text must still be shown as
        // written.
        if (extra.contains(QLatin1String("ver web")))
            QCOMPARE(p->control<QLabel>(QStringLiteral("contacto-telefono"))->text(), QStringLiteral("ver web"));
    }

    // The sheet starts from the first template; a chip replaces the text; the channel's link carries it.
    void responder_data()
    {
        QTest::addColumn<QString>("canal");
        QTest::addColumn<bool>("sale");
        QTest::newRow("WhatsApp") << "contacto-enviar-whatsapp" << true;
        QTest::newRow("correo") << "contacto-enviar-correo" << true;
        QTest::newRow("correo que no sale") << "contacto-enviar-correo" << false;
    }
    void responder()
    {
        QFETCH(QString, canal);
        QFETCH(bool, sale);
        abre = sale;
        // An address typed by a visitor cannot add recipients or replace the body.
        abrir(respuestaContacto(contactoCompleto({{"email", "marta@correo.es?subject=otro&body=hola"}})));
        p->control<QPushButton>(QStringLiteral("contacto-responder"))->click();
        // The sheet does not have to be there as soon as the click returns, so the test waits for
        // it and then uses it as the root for finding its controls.
        QTRY_VERIFY(p->dialogo(QStringLiteral("contacto-responder-hoja")));
        QDialog* hoja = p->dialogo(QStringLiteral("contacto-responder-hoja"));
        auto* campo = p->control<QPlainTextEdit>(QStringLiteral("contacto-respuesta"), hoja);
        QCOMPARE(campo->toPlainText(), QStringLiteral("¡Gracias por escribir!"));
        // The check returns a text that is empty when all is well; otherwise that text becomes the
        // failure message.
        QTRY_VERIFY2(pruebas::dictadoDentro(campo).isEmpty(), qPrintable(pruebas::dictadoDentro(campo)));
        p->control<QPushButton>(QStringLiteral("plantilla-1"), hoja)->click();
        QCOMPARE(campo->toPlainText(), QStringLiteral("Tu encargo está listo."));
        // Accents, an ampersand and a trailing space are characters that a careless link would
        // break, split or lose.
        campo->setPlainText(QStringLiteral("Sí & mañana "));
        p->control<QPushButton>(canal, hoja)->click();
        QTRY_COMPARE(abiertos.size(), 1);
        const QUrl u = abiertos.first();
        if (canal.endsWith(QLatin1String("whatsapp"))) {
            // í becomes %C3%AD, ñ becomes %C3%B1, the ampersand %26 and the last space %20. A bare
            // ampersand would end the `text` value after "Sí ".
            QCOMPARE(u.toString(QUrl::FullyEncoded), QStringLiteral("https://wa.me/34600112233?text=S%C3%AD%20%26%20ma%C3%B1ana%20"));
        } else {
            QCOMPARE(u.scheme(), QStringLiteral("mailto"));
            // The whole typed address stays in the path, its question mark included, so nothing in
            // it is read as a header of the message.
            QCOMPARE(u.path(QUrl::FullyDecoded), QStringLiteral("marta@correo.es?subject=otro&body=hola"));
            const QUrlQuery q(u);
            // Exactly two items, the page's own subject and body. A `subject=otro` that got
            // through from the address would raise the count.
            QCOMPARE(q.queryItems(QUrl::FullyDecoded).size(), 2);
            QCOMPARE(q.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QStringLiteral("Re: tu mensaje"));
            QCOMPARE(q.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), QStringLiteral("Sí & mañana "));
        }
        if (sale) {
            QTRY_COMPARE(envios().size(), 1);
            QCOMPARE(envios().first().cuerpo, QByteArray(R"({"estado":"contestado"})"));
        } else {
            QVERIFY(p->entorno().esperarCalma());
            QVERIFY(envios().isEmpty());
        }
    }

    // A sheet closed without a channel opens nothing and changes nothing.
    void responderCerrada()
    {
        abrir(respuestaContacto(contactoCompleto({{"whatsapp", nullptr}})));
        p->control<QPushButton>(QStringLiteral("contacto-responder"))->click();
        QTRY_VERIFY(p->dialogo(QStringLiteral("contacto-responder-hoja")));
        // With WhatsApp null the e-mail alone is enough to open the sheet, which then offers no
        // WhatsApp button.
        QVERIFY(!p->control(QStringLiteral("contacto-enviar-whatsapp"), p->dialogo(QStringLiteral("contacto-responder-hoja"))));
        QCOMPARE(p->cerrarDialogos(), 1);
        QVERIFY(p->entorno().esperarCalma());
        QVERIFY(abiertos.isEmpty());
        QVERIFY(envios().isEmpty());
    }

    // An address that names a second mailbox opens no reply: the page says so and the contact stays
    // unanswered.
    void responderADos()
    {
        // A comma separates recipients in a mailto link, so this address would write to two
        // people. The contact still gets a reply button; the refusal comes when the channel is
        // chosen.
        abrir(respuestaContacto(contactoCompleto({{"email", "ana@x.es,otro@y.example"}})));
        p->control<QPushButton>(QStringLiteral("contacto-responder"))->click();
        QTRY_VERIFY(p->dialogo(QStringLiteral("contacto-responder-hoja")));
        p->control<QPushButton>(QStringLiteral("contacto-enviar-correo"), p->dialogo(QStringLiteral("contacto-responder-hoja")))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("No se puede escribir a esa dirección de correo."));
        QVERIFY(p->entorno().esperarCalma());
        QVERIFY(abiertos.isEmpty());
        QVERIFY(envios().isEmpty());
    }

    // Any state chip sends its key, the chosen one too, and the page reloads; a refusal leaves it as it was.
    void estados_data()
    {
        QTest::addColumn<QString>("chip");
        QTest::addColumn<int>("respuesta");
        QTest::newRow("el elegido") << "nuevo" << 200;
        QTest::newRow("otro") << "ganado" << 200;
        QTest::newRow("rechazado") << "ganado" << 409;
    }
    void estados()
    {
        QFETCH(QString, chip);
        QFETCH(int, respuesta);
        abrir();
        // The checked chip comes from the contact's own `estado`, which is "nuevo" in the default
        // contact.
        QVERIFY(p->control<QPushButton>(QStringLiteral("contacto-estado-nuevo"))->isChecked());
        QCOMPARE(p->control<QPushButton>(QStringLiteral("contacto-estado-nuevo"))->property("clase").toString(), QStringLiteral("chip"));
        // This replaces the plain success scripted by `abrir`, so it must come after it. One body
        // serves all the rows: `ok` follows the status, and the error text matters only to the
        // refusal.
        p->servidor().responderApi("POST", "/contactos/9",
                                   Guion::json({{"ok", respuesta == 200}, {"error", "No se puede cambiar."}}, respuesta));
        p->control<QPushButton>(QStringLiteral("contacto-estado-") + chip)->click();
        QTRY_COMPARE(envios().size(), 1);
        QCOMPARE(envios().first().json()["estado"], json::s(chip));
        if (respuesta == 200) {
            QTRY_COMPARE(cargas(), 2);
        } else {
            // The notice is the server's own `error` text, shown unchanged.
            QTRY_COMPARE(p->aviso(), QStringLiteral("No se puede cambiar."));
            QVERIFY(p->entorno().esperarCalma());
            QCOMPARE(cargas(), 1);
        }
    }

    // A note of blanks sends nothing; a note is sent trimmed and the page reloads.
    void nota_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::newRow("blancos") << "   ";
        QTest::newRow("nota") << "  Llamar el lunes ";
    }
    void nota()
    {
        QFETCH(QString, texto);
        abrir();
        p->control<QPushButton>(QStringLiteral("contacto-nota-anadir"))->click();
        QTRY_VERIFY(!p->dialogos().isEmpty());
        // The dialog is taken as the first one open and its field is found by type, so this holds
        // only while no other dialog is up.
        QDialog* d = p->dialogos().first();
        auto* campo = d->findChild<QPlainTextEdit*>();
        QVERIFY(campo);
        campo->setPlainText(texto);
        d->accept();
        QVERIFY(p->entorno().esperarCalma());
        // Both rows accept the dialog; only the trimmed text decides whether anything is sent. "
        // Llamar el lunes " goes out as "Llamar el lunes".
        if (texto.trimmed().isEmpty()) {
            QVERIFY(envios().isEmpty());
            QCOMPARE(cargas(), 1);
        } else {
            QTRY_COMPARE(envios().size(), 1);
            QCOMPARE(envios().first().cuerpo, QByteArray(R"({"nota":"Llamar el lunes"})"));
            QTRY_COMPARE(cargas(), 2);
        }
    }

    // Deleting asks first; done, the page closes; refused, it stays.
    void borrar_data()
    {
        QTest::addColumn<int>("respuesta");
        QTest::newRow("borrado") << 200;
        QTest::newRow("rechazado") << 403;
    }
    void borrar()
    {
        QFETCH(int, respuesta);
        abrir();
        // Deletion has its own address below the contact, apart from the one that takes states and
        // notes.
        p->servidor().responderApi("POST", "/contactos/9/borrar",
                                   Guion::json({{"ok", respuesta == 200}, {"error", "No puedes borrarlo."}}, respuesta));
        p->control<QPushButton>(QStringLiteral("contacto-borrar"))->click();
        QTRY_VERIFY(p->dialogo(QStringLiteral("confirmar")));
        QDialog* d = p->dialogo(QStringLiteral("confirmar"));
        d->accept();
        QTRY_COMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/contactos/9/borrar")).size(), 1);
        QCOMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/contactos/9/borrar")).first().cuerpo, QByteArray("{}"));
        if (respuesta == 200) {
            // With the only page closed there is no current page left, so the lookup gives null.
            QTRY_VERIFY(!p->pagina());
        } else {
            QTRY_COMPARE(p->aviso(), QStringLiteral("No puedes borrarlo."));
            QVERIFY(p->pagina());
        }
    }

    // A contact page closed while its load hangs goes quietly.
    void cerradaMientrasCarga()
    {
        // Opens the page by hand because `abrir` waits for a load to finish, and this one does
        // not.
        p->servidor().responderApi("GET", "/contactos/9", Guion::colgado());
        p->abrir(QStringLiteral("ContactoPagina"), {{"id", 9}});
        // Waiting until the request has reached the server makes sure that the page closes in the
        // middle of its load.
        QTRY_COMPARE(cargas(), 1);
        QVERIFY(p->cerrar());
        // Notices are marked read only after the contact has arrived, so a load cut short must
        // leave them unread.
        QVERIFY(p->servidor().recibidasDe("POST", QStringLiteral("/avisos/leidos")).isEmpty());
    }
};

// The class with Q_OBJECT is declared in a source file, so its generated moc code has to be
// included below; without it the program does not link.
QTEST_MAIN(PruebaContacto)
#include "prueba_contacto.moc"
