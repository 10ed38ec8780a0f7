/*
 * Runs the business's own inbox page against a scripted server: its cards, the requests they send
 * and the links they open. Each test registers an answer for GET /negocio/bandeja, opens the page
 * and waits, then finds controls by names that end in the item's id. The usual answer has three
 * items, a contact, a review and a comment, whose differences decide which controls exist. A count
 * of the GET requests shows whether an action reloaded the page, with the opening load as the
 * first.
 */
#include <QtTest>
#include <QPlainTextEdit>
#include <QPushButton>

#include "api.h"
#include "ids_ilegibles.h"
#include "pantalla_negocio.h"
#include "paginas_falsas.h"
#include "pantallas/negocio/bandeja_negocio.h"
#include "soporte.h"
#include "widgets/cargador.h"

namespace {

// The parameter changes only the contact's draft, so a test can have the server offer a newer one.
// The gaps in the other two are deliberate cases: the review has a null draft and a phone with no
// digits, and the comment has no "queja" key but carries the servicio_id its link needs. The ids
// 12, "g-1" and "ig-8" become part of the control names.
Json itemsBandeja(const QString& borradorContacto = QStringLiteral("Propuesta uno"))
{
    return Json{{"ok", true},
                {"items",
                 Json::array({{{"tipo", "contacto"}, {"id", 12}, {"canal", "Web"}, {"fecha", "2026-11-24T09:12:00+01:00"},
                               {"queja", false}, {"de", "Marta"}, {"texto", "¿Tenéis roscón?"}, {"borrador", json::s(borradorContacto)},
                               {"email", "marta@correo.es"}, {"whatsapp", "https://wa.me/34600"}, {"telefono", "+34 600-11 22"}},
                              {{"tipo", "resena"}, {"id", "g-1"}, {"canal", "Google"}, {"fecha", "2026-11-23T20:41:00+01:00"},
                               {"queja", true}, {"de", "Javier"}, {"texto", "Pan duro."}, {"borrador", nullptr},
                               {"enlace", "https://g.page/r"}, {"telefono", "sin número"}},
                              {{"tipo", "comentario"}, {"id", "ig-8"}, {"canal", "Instagram"}, {"fecha", "2026-11-22T18:03:00+01:00"},
                               {"de", "@laura"}, {"texto", "¿Enviáis?"}, {"borrador", "Sí, a la ciudad."}, {"servicio_id", 103},
                               {"whatsapp", "https://wa.me/34611"}}})}};
}

} // namespace

// "Mi bandeja": the cards, the three requests, the reply typed that survives a reload, and the links.
class PruebaBandejaNegocio : public QObject, protected FijacionNegocio {
    Q_OBJECT

    BandejaNegocioPagina* pagina() const { return qobject_cast<BandejaNegocioPagina*>(p->pagina()); }
    int cargas() const { return p->servidor().recibidasDe("GET", QStringLiteral("/negocio/bandeja")).size(); }
    // Null when the item has no reply box, which tarjetas relies on for the comment. Tests call it
    // again after a reload instead of keeping the pointer, as the cards may have been rebuilt.
    QPlainTextEdit* caja(const char* id) const { return p->control<QPlainTextEdit>(QStringLiteral("bandeja-texto-") + QLatin1String(id)); }
    QPushButton* boton(const QString& nombre) const { return p->control<QPushButton>(nombre); }
    void abrir(const Json& datos = itemsBandeja())
    {
        p->servidor().responderApi("GET", "/negocio/bandeja", Guion::json(datos));
        p->abrir(QStringLiteral("BandejaNegocioPagina"));
        esperarCarga<BandejaNegocioPagina>();
    }

private Q_SLOTS:
    void initTestCase() { falsear(QStringList{"ServicioPagina"}); }
    void init() { preparar(); }
    void cleanup() { QVERIFY(soltar()); }

    // Which buttons each kind gets; the complaint's header; the proposal of a comment.
    void tarjetas()
    {
        abrir();
        QCOMPARE(caja("12")->toPlainText(), QStringLiteral("Propuesta uno"));
        for (const char* b : {"bandeja-proponer-12", "bandeja-enviar-12", "bandeja-whatsapp-12", "bandeja-llamar-12", "bandeja-hecho-12",
                              "bandeja-proponer-g-1", "bandeja-google-g-1", "bandeja-hecho-g-1", "bandeja-redes-ig-8",
                              "bandeja-whatsapp-ig-8"})
            QVERIFY2(boton(QString::fromLatin1(b)), b);
        // A phone without digits gives no call; a comment has no box, no proposal and no "done".
        for (const char* b : {"bandeja-llamar-g-1", "bandeja-enviar-g-1", "bandeja-proponer-ig-8", "bandeja-hecho-ig-8"})
            QVERIFY2(!boton(QString::fromLatin1(b)), b);
        QVERIFY(!caja("ig-8"));
        // Each card names its header "cabecera", so the search is limited to the card wanted.
        auto* queja = p->control<QLabel>(QStringLiteral("cabecera"), p->control(QStringLiteral("bandeja-resena-g-1")));
        QVERIFY(queja->text().endsWith(QStringLiteral(" · Queja")));
        QVERIFY(queja->property("queja").toBool());
        auto* normal = p->control<QLabel>(QStringLiteral("cabecera"), p->control(QStringLiteral("bandeja-contacto-12")));
        // Here "queja" is false in the data. The property is read as a boolean, so one that was
        // never set would pass as well.
        QVERIFY(!normal->property("queja").toBool());
        // Any other header is in the text's own colour, small, not muted.
        QCOMPARE(normal->property("clase").toString(), QStringLiteral("textoPequeno"));
        QCOMPARE(p->control<QLabel>(QStringLiteral("propuesta"))->text(), QStringLiteral("Respuesta propuesta: Sí, a la ciudad."));
    }

    void vacia()
    {
        // A null list must be taken as an empty one. The introduction stays above the empty state.
        abrir(Json{{"ok", true}, {"items", nullptr}});
        QVERIFY(p->control(QStringLiteral("bandeja-vacia")));
        QVERIFY(p->control(QStringLiteral("bandeja-intro")));
    }

    // What is typed survives a reload, even when the server sends a newer proposal.
    void loEscritoSobreviveAUnaRecarga()
    {
        abrir();
        caja("12")->setPlainText(QStringLiteral("Lo mío"));
        // Registered after typing, so that the reload brings a proposal different from both the
        // first one and the typed text. If the box took the server's draft again, the last
        // comparison would read "Propuesta nueva".
        p->servidor().responderApi("GET", "/negocio/bandeja", Guion::json(itemsBandeja(QStringLiteral("Propuesta nueva"))));
        QCoro::Task<> recarga = pagina()->cargador()->recargar();
        QVERIFY_BIEN(terminar(std::move(recarga)));
        QTRY_COMPARE(cargas(), 2);
        QTRY_COMPARE(caja("12")->toPlainText(), QStringLiteral("Lo mío"));
    }

    // "Proponer respuesta" replaces what was typed, with the id as text.
    void proponer()
    {
        abrir();
        caja("12")->setPlainText(QStringLiteral("Lo mío"));
        p->servidor().responderApi("POST", "/negocio/bandeja/proponer", Guion::json({{"ok", true}, {"texto", "Otra propuesta"}}));
        boton(QStringLiteral("bandeja-proponer-12"))->click();
        QTRY_COMPARE(caja("12")->toPlainText(), QStringLiteral("Otra propuesta"));
        // The id goes as the text "12" here, though it came as the number 12. The e-mail reply
        // below does the opposite and sends a number.
        QCOMPARE(p->servidor().ultima().cuerpo, QByteArray(R"({"tipo":"contacto","id":"12"})"));
        QVERIFY(p->entorno().esperarCalma());
        // The proposal is put straight into the box, with no reload of the list.
        QCOMPARE(cargas(), 1);
    }

    // The e-mail reply: refused under two characters, else sent trimmed with the id as a number; then a reload.
    void enviar_data()
    {
        // The second column is the HTTP status of the answer, with 0 for the cases where nothing
        // may be sent. " a " has three characters but only one once trimmed, so it is refused like
        // the blank one.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("estado");
        QTest::newRow("vacía") << "   " << 0;
        QTest::newRow("una letra") << " a " << 0;
        QTest::newRow("enviada") << "  Te lo guardo. " << 200;
        QTest::newRow("rechazada") << "Te lo guardo." << 422;
    }
    void enviar()
    {
        QFETCH(QString, texto);
        QFETCH(int, estado);
        abrir();
        caja("12")->setPlainText(texto);
        // In the 0 cases an answer is still registered, with status 200, so a request sent by
        // mistake would be received and counted rather than fail for lack of an answer.
        p->servidor().responderApi("POST", "/negocio/bandeja/responder",
                                   Guion::json({{"ok", estado == 200}, {"error", "No sale."}}, estado ? estado : 200));
        boton(QStringLiteral("bandeja-enviar-12"))->click();
        const auto envios = [this] { return p->servidor().recibidasDe("POST", QStringLiteral("/negocio/bandeja/responder")); };
        if (estado == 0) {
            QTRY_COMPARE(p->aviso(), QStringLiteral("Escribe la respuesta."));
            QVERIFY(p->entorno().esperarCalma());
            QVERIFY(envios().isEmpty());
            return;
        }
        QTRY_COMPARE(envios().size(), 1);
        QCOMPARE(envios().first().cuerpo, QByteArray(R"({"id":12,"texto":"Te lo guardo."})"));
        if (estado == 200) {
            QTRY_COMPARE(p->aviso(), QStringLiteral("Enviado desde tu correo."));
            QTRY_COMPARE(cargas(), 2);
        } else {
            QTRY_COMPARE(p->aviso(), QStringLiteral("No sale."));
            QVERIFY(p->entorno().esperarCalma());
            // After a refusal by the server there is no reload, and the box keeps the text so that
            // it can be sent again.
            QCOMPARE(cargas(), 1);
            QCOMPARE(caja("12")->toPlainText(), texto);
        }
    }

    // The contact's id goes as a number, read from a number or its digits; one that does not read as a
    // number above 0 sends no reply (never {"id":0}) and says it could not be done.
    void enviarSegunElId_data()
    {
        // The column holds the id as JSON because its type is what is being tested: 12, 12.0 and
        // "12" all have to go out as the number 12.
        QTest::addColumn<Json>("id");
        QTest::addColumn<int>("enviado"); // 0: nothing goes out
        QTest::newRow("número") << Json(12) << 12;
        QTest::newRow("número con decimal cero") << Json(12.0) << 12;
        QTest::newRow("cifras en texto") << Json("12") << 12;
        // The first entry stands for an item without the key, which is different from the null in
        // the second. The rest fail by type, by sign, by being zero or by having decimals: 3.5
        // must not be cut to 3, nor the list [12] be read as 12.
        const QList<std::pair<const char*, Json>> malos = {
            {"falta", idsIlegibles::falta()}, {"nulo", Json()},          {"vacío", Json("")},
            {"letras", Json("abc")},          {"cero", Json(0)},         {"cero en texto", Json("0")},
            {"negativo", Json(-3)},           {"negativo en texto", Json("-3")}, {"con decimales", Json(3.5)},
            {"lista", Json::array({12})}};
        for (const auto& [caso, id] : malos)
            QTest::addRow("%s", caso) << id << 0;
    }
    void enviarSegunElId()
    {
        QFETCH(Json, id);
        QFETCH(int, enviado);
        Json datos = itemsBandeja();
        // The id is put in before the page opens, since the cards and their control names are made
        // from it.
        idsIlegibles::poner(datos["items"][0], id);
        p->servidor().responderApi("POST", "/negocio/bandeja/responder", Guion::json({{"ok", true}}));
        abrir(datos);
        // The button's name ends in the id as text. A missing id is a discarded value and is
        // changed for null before the conversion. This local variable hides the method boton,
        // hence this-> below.
        const QString boton = QStringLiteral("bandeja-enviar-") + json::comoTexto(id.is_discarded() ? Json() : id);
        if (enviado) {
            QTRY_VERIFY(this->boton(boton));
            this->boton(boton)->click();
            QTRY_COMPARE(p->aviso(), QStringLiteral("Enviado desde tu correo."));
            // Compared as parsed JSON, so "id" must be a number. The text is the proposal the card
            // came with, as nothing was typed.
            QCOMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/negocio/bandeja/responder")).first().json(),
                     (Json{{"id", enviado}, {"texto", "Propuesta uno"}}));
            return;
        }
        idsIlegibles::pulsarSinEfecto(*p, boton);
    }

    // "Ya está atendido" sends the kind and the id as text, then reloads.
    void hecho()
    {
        abrir();
        p->servidor().responderApi("POST", "/negocio/bandeja/hecho", Guion::json({{"ok", true}}));
        // The review is used because "g-1" does not read as a number: this request has to carry
        // the id as text.
        boton(QStringLiteral("bandeja-hecho-g-1"))->click();
        QTRY_COMPARE(cargas(), 2);
        QCOMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/negocio/bandeja/hecho")).first().cuerpo,
                 QByteArray(R"({"tipo":"resena","id":"g-1"})"));
    }

    // The links: WhatsApp with the trimmed reply (a comment's proposal), the call with digits only, Google;
    // the social networks open the client's service page on "Redes".
    void enlaces()
    {
        abrir();
        caja("12")->setPlainText(QStringLiteral(" Hola "));
        // The four clicks are in the order of the indexes checked below, so a new one in between
        // would shift them.
        boton(QStringLiteral("bandeja-whatsapp-12"))->click();
        boton(QStringLiteral("bandeja-llamar-12"))->click();
        boton(QStringLiteral("bandeja-google-g-1"))->click();
        boton(QStringLiteral("bandeja-whatsapp-ig-8"))->click();
        QTRY_COMPARE(p->falsos().enlaces.size(), 4);
        QCOMPARE(p->falsos().enlaces[0].toString(QUrl::FullyEncoded), QStringLiteral("https://wa.me/34600?text=Hola"));
        // From "+34 600-11 22" the space and the hyphen go and the leading plus stays, which gives
        // +346001122.
        QCOMPARE(p->falsos().enlaces[1].toString(), QStringLiteral("tel:+346001122"));
        QCOMPARE(p->falsos().enlaces[2].toString(), QStringLiteral("https://g.page/r"));
        // The comment has no box, so its proposal is the text sent. It is encoded as UTF-8: "í"
        // becomes %C3%AD, the comma %2C and each space %20.
        QCOMPARE(p->falsos().enlaces[3].toString(QUrl::FullyEncoded), QStringLiteral("https://wa.me/34611?text=S%C3%AD%2C%20a%20la%20ciudad."));
        boton(QStringLiteral("bandeja-redes-ig-8"))->click();
        QTRY_COMPARE(falsas->abiertas().size(), 1);
        QCOMPARE(falsas->abiertas().first().nombre, QStringLiteral("ServicioPagina"));
        // The id is the comment's servicio_id, 103, and not its own "ig-8"; "equipo" is false
        // because here the client opens the page.
        QCOMPARE(falsas->abiertas().first().args.dump(), Json({{"id", 103}, {"equipo", false}, {"pestana", "Redes"}}).dump());
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(cargas(), 1);
    }
};

QTEST_MAIN(PruebaBandejaNegocio)
#include "prueba_bandeja_negocio.moc"
