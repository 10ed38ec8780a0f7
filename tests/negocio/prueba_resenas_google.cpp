/*
 * Tests the Google reviews card inside the business hub, as seen by the business itself and by an
 * agency. abrir() puts a given reviews block into a hub answer, picks the session and parameters
 * for the chosen view and waits for the page to load. The tests then look for widgets by name,
 * where a null result proves that something is not offered. The rating text and its trend are
 * checked apart, by calling their functions directly.
 */
#include <QtTest>
#include <QPushButton>

#include "api.h"
#include "pantalla_negocio.h"
#include "pantallas/negocio/negocio.h"
#include "pantallas/negocio/resenas_google.h"
#include "soporte.h"
#include "widgets/comunes.h"

namespace {

// Wraps the block under test in an otherwise empty hub, so the reviews card is the part that
// varies between tests.
Json hubConResenas(const Json& resenas)
{
    return Json{{"ok", true}, {"disponible", true}, {"webs", Json::array()}, {"resenas", resenas}};
}

// Nine reviews are more than the card shows, which exercises its limit. The first has a three-word
// author and the second is already answered but still carries a draft. None has a url. The totals
// are separate figures and do not match the list.
Json resenasLeidas()
{
    Json lista = Json::array();
    for (int i = 0; i < 9; ++i)
        lista.push_back({{"autor", i == 0 ? "Vod Rozore Vuvor" : "Ana"}, {"estrellas", 4}, {"cuando", "ayer"}, {"texto", "Bien"},
                         {"respondida", i == 1}, {"borrador", "Gracias"}});
    return Json{{"nota", 4.6}, {"nota_antes", 4.4}, {"total", 30}, {"sin_responder", 2}, {"resenas", lista}};
}

} // namespace

// The hub's Google reviews card: its figures and buttons in the own and the agency view, and a
// reading that reloads the hub.
class PruebaResenasGoogle : public QObject, protected FijacionNegocio {
    Q_OBJECT

    int hubs() const { return p->servidor().recibidasDe("GET", QStringLiteral("/negocio")).size(); }
    // propia changes two things together: the own view opens with no parameters as a client, the
    // other with account 7 as the team. The hub answer is the same for both, so differences on
    // screen come from the view.
    bool abrir(const Json& resenas, bool propia = true)
    {
        p->servidor().responderApi("GET", "/negocio", Guion::json(hubConResenas(resenas)));
        p->servidor().responderApi("POST", "/negocio/resenas", Guion::json({{"ok", true}}));
        p->abrir(QStringLiteral("NegocioPagina"), propia ? Json::object() : Json{{"cuenta", 7}}, propia ? PantallaPrueba::cliente() : PantallaPrueba::equipo());
        return esperarCarga<NegocioPagina>() != nullptr;
    }

private Q_SLOTS:
    void init() { preparar(); }
    void cleanup() { QVERIFY(soltar()); }

    void nota_data()
    {
        QTest::addColumn<QString>("nota");
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("tendencia");
        QTest::newRow("sube") << "4.6" << "4.4" << "★ 4,6" << "sube";
        QTest::newRow("baja") << "4.4" << "4.6" << "★ 4,4" << "baja";
        QTest::newRow("igual") << "4" << "4" << "★ 4,0" << "";
        // One decimal is shown, rounded, so 4.49 reads 4,5. Without an earlier rating there is no
        // trend.
        QTest::newRow("redondeo") << "4.49" << "null" << "★ 4,5" << "";
        // With no current rating the text is a dash and the trend stays empty, even though an
        // earlier rating exists.
        QTest::newRow("sin nota") << "null" << "4.1" << "—" << "";
    }
    void nota()
    {
        QFETCH(QString, nota);
        QFETCH(QString, antes);
        QFETCH(QString, texto);
        QFETCH(QString, tendencia);
        // The columns hold JSON text, so that a row can express null as well as a number.
        const Json n = json::leer(nota.toUtf8());
        QCOMPARE(notaResenas(n), texto);
        QCOMPARE(tendenciaResenas(n, json::leer(antes.toUtf8())), tendencia);
    }

    // Own view: six reviews, the first word of the author, proposed replies only for unanswered
    // ones, no "Responder en Google" without a url; copying and reading again.
    void propia()
    {
        QVERIFY(abrir(resenasLeidas()));
        QTRY_VERIFY(p->control(QStringLiteral("negocio-resenas")));
        QVERIFY(p->control(QStringLiteral("resena-5")));
        // Names count from 0, so resena-5 is the sixth and last card; the other three reviews are
        // left out.
        QVERIFY(!p->control(QStringLiteral("resena-6")));
        QCOMPARE(p->control<QLabel>(QStringLiteral("autor"), p->control(QStringLiteral("resena-0")))->text(), QStringLiteral("Vod"));
        QVERIFY(p->control(QStringLiteral("respondida"), p->control(QStringLiteral("resena-1"))));
        // This review has a draft in the data, so it is the answered mark that must suppress the
        // proposal.
        QVERIFY(!p->control(QStringLiteral("propuesta"), p->control(QStringLiteral("resena-1"))));
        QVERIFY(p->control(QStringLiteral("copiar"), p->control(QStringLiteral("resena-0"))));
        QVERIFY(!p->control(QStringLiteral("responder"), p->control(QStringLiteral("resena-0"))));
        p->control<QPushButton>(QStringLiteral("copiar"), p->control(QStringLiteral("resena-0")))->click();
        // The fixture's fake clipboard is read here, so the test leaves the system one alone.
        QCOMPARE(p->falsos().portapapeles.leer(), QStringLiteral("Gracias"));
        QTRY_COMPARE(p->aviso(), QStringLiteral("Copiada. Pégala al responder en Google."));
        QCOMPARE(p->control<QPushButton>(QStringLiteral("resenas-leer-ahora"))->text(), QStringLiteral("Leer ahora"));
        p->control<QPushButton>(QStringLiteral("resenas-leer-ahora"))->click();
        QTRY_COMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/negocio/resenas")).size(), 1);
        QCOMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/negocio/resenas")).first().cuerpo, QByteArray("{}"));
        // One load came from opening the hub and the second must follow the reading, so that new
        // figures appear.
        QTRY_COMPARE(hubs(), 2);
        QTRY_VERIFY(p->avisos().contains(QStringLiteral("Leídas ahora.")));
    }

    // Agency view: the same figures, no reading buttons, not even while unread.
    void agencia()
    {
        QVERIFY(abrir(resenasLeidas(), false));
        QTRY_VERIFY(p->control(QStringLiteral("negocio-resenas")));
        QVERIFY(!p->control(QStringLiteral("resenas-leer-ahora")));
        QVERIFY(p->cerrar());
    }

    void pendiente_data()
    {
        QTest::addColumn<bool>("propia");
        QTest::newRow("propia") << true;
        QTest::newRow("agencia") << false;
    }
    // While the first reading is pending the card shows a notice in place of the rating. Starting
    // that reading is offered in the own view and not to the agency.
    void pendiente()
    {
        QFETCH(bool, propia);
        QVERIFY(abrir(Json{{"pendiente", true}}, propia));
        QTRY_VERIFY(p->control(QStringLiteral("resenas-pendiente")));
        // The pointer becomes a bool, so one comparison checks that the button exists in the own
        // view and is absent in the other.
        QCOMPARE(bool(p->control(QStringLiteral("resenas-leer"))), propia);
        QVERIFY(!p->control(QStringLiteral("resenas-nota")));
    }
};

QTEST_MAIN(PruebaResenasGoogle)
#include "prueba_resenas_google.moc"
