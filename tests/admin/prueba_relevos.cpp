// Relief notes: the card of a request and the card for the signed-in person, and leaving a note.
#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "anfitrion_relevos.h"
#include "corrutinas_prueba.h"
#include "pantallas/admin/equipo_util.h"

namespace {

// The first note has every field; the second lacks recipient, client and request. Tests pick them
// by position, [0] and [1], as well as by id, so the order matters.
const char* const kNotasRelevoPrueba = R"([
    {"id":5,"de":"Diego","para":"Marta","peticion":"Horario de Navidad","cliente":"La Espiga","peticion_id":501,"texto":"Falta el sábado"},
    {"id":6,"de":"Ana","texto":"Sin petición"}])";

// A missing root or label gives a marker text instead of a null access, so a comparison fails with
// something readable and a missing label is not mistaken for an empty one.
QString textoDe(QWidget* raiz, const QString& nombre)
{
    auto* l = raiz ? raiz->findChild<QLabel*>(nombre) : nullptr;
    return l ? l->text() : QStringLiteral("<ninguno>");
}

} // namespace

// Each test scripts the server's answers first and then builds the card or starts the sheet, since
// the load begins with no further call from the test. Answers arrive through the event loop, so
// results are awaited with the QTRY macros before anything is compared.
class PruebaRelevos : public QObject {
    Q_OBJECT
    std::unique_ptr<AnfitrionRelevos> h;

private Q_SLOTS:
    // A new host for each row also starts the request counts and the messages afresh.
    void init() { h = std::make_unique<AnfitrionRelevos>(); }
    // The host is closed inside a check, so a false from acabar() fails the row that has just run.
    void cleanup() { QVERIFY(AnfitrionRelevos::acabar(h)); }

    // Nothing to show takes no room: no notes, a missing list, a failed load, a hanging one.
    void sinNotasNoOcupaSitio_data()
    {
        QTest::addColumn<bool>("conPeticion");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::newRow("request, empty list") << true << 200 << QByteArray(R"({"de_la_peticion":[]})");
        // A card tied to a request reads only `de_la_peticion`; notes under `para_mi` do not count
        // for it.
        QTest::newRow("request, notes under the other key") << true << 200 << QByteArray(R"({"para_mi":[{"id":1,"texto":"x"}]})");
        QTest::newRow("request, failed") << true << 500 << QByteArray(R"({"message":"No"})");
        QTest::newRow("for me, missing list") << false << 200 << QByteArray(R"({"ok":true})");
        // The status is 200 but the body is not JSON, so a good status alone must not be taken as
        // a good load.
        QTest::newRow("for me, broken answer") << false << 200 << QByteArray("no es json");
    }
    void sinNotasNoOcupaSitio()
    {
        QFETCH(bool, conPeticion);
        QFETCH(int, estado);
        QFETCH(QByteArray, cuerpo);
        h->srv().responderApi("GET", conPeticion ? QStringLiteral("/equipo/relevos?peticion=7") : QStringLiteral("/equipo/relevos"),
                              Guion::crudo(cuerpo, estado, "application/json"));
        auto* tarjeta = h->poner(new RelevosTarjeta(h->api(), conPeticion ? std::optional<qint64>(7) : std::nullopt));
        // The spy is attached before control goes back to the event loop, which the wait below
        // runs; later it could miss the signal.
        QSignalSpy cargada(tarjeta, &RelevosTarjeta::cargada);
        QTRY_COMPARE(cargada.size(), 1);
        QVERIFY(tarjeta->isHidden());
        // Not even when whoever holds it shows it.
        tarjeta->show();
        // isHidden() reads the card's own state. isVisible() would also be false if only a parent
        // were hidden, and would prove less.
        QVERIFY(tarjeta->isHidden());
        QCOMPARE(tarjeta->notas(), 0);
        // Even the 500 answer raises no message: a failed load leaves the card out and the page
        // quiet.
        QVERIFY(h->p->aviso().isEmpty());
    }

    // Tied to a request: no request line and no way to it, even when the notes carry them.
    void notasDeUnaPeticion()
    {
        h->srv().responderApi("GET", "/equipo/relevos?peticion=7",
                              Guion::json(Json{{"de_la_peticion", Json::parse(kNotasRelevoPrueba)}}));
        QList<qint64> abiertas;
        // An opener is passed on purpose. The missing button below then comes from the card being
        // tied to a request, not from having nothing to call.
        auto* tarjeta = h->poner(new RelevosTarjeta(h->api(), 7, [&abiertas](qint64 id) { abiertas << id; }));
        QTRY_COMPARE(tarjeta->notas(), 2);
        QTRY_VERIFY(tarjeta->isVisible());
        // Each note's widget is named after its id, so the labels, which share their names between
        // notes, are looked up inside one note.
        QWidget* cinco = tarjeta->findChild<QWidget*>(QStringLiteral("relevo-5"));
        QCOMPARE(textoDe(cinco, QStringLiteral("relevo-cabecera")), QStringLiteral("Nota de relevo de Diego → Marta"));
        QCOMPARE(textoDe(cinco, QStringLiteral("relevo-nota")), QStringLiteral("Falta el sábado"));
        // Without a recipient the heading stops at the author, with no arrow.
        QCOMPARE(textoDe(tarjeta->findChild<QWidget*>(QStringLiteral("relevo-6")), QStringLiteral("relevo-cabecera")),
                 QStringLiteral("Nota de relevo de Ana"));
        QVERIFY(!tarjeta->findChild<QLabel*>(QStringLiteral("relevo-peticion")));
        QVERIFY(!tarjeta->findChild<QPushButton*>(QStringLiteral("relevo-abrir-5")));
        QVERIFY(tarjeta->findChild<QPushButton*>(QStringLiteral("relevo-hecho-6")));
    }

    // For the signed-in person: the request line, and the opener only for a note with a request.
    void notasParaMi()
    {
        h->srv().responderApi("GET", "/equipo/relevos", Guion::json(Json{{"para_mi", Json::parse(kNotasRelevoPrueba)}}));
        QList<qint64> abiertas;
        auto* tarjeta = h->poner(new RelevosTarjeta(h->api(), std::nullopt, [&abiertas](qint64 id) { abiertas << id; }));
        QTRY_COMPARE(tarjeta->notas(), 2);
        QCOMPARE(textoDe(tarjeta->findChild<QWidget*>(QStringLiteral("relevo-5")), QStringLiteral("relevo-peticion")),
                 QStringLiteral("La Espiga · Horario de Navidad"));
        // The search starts at note 6 because findChild() goes down the whole tree and from the
        // card would find the label of note 5.
        QVERIFY(!tarjeta->findChild<QWidget*>(QStringLiteral("relevo-6"))->findChild<QLabel*>(QStringLiteral("relevo-peticion")));
        QVERIFY(!tarjeta->findChild<QPushButton*>(QStringLiteral("relevo-abrir-6")));
        tarjeta->findChild<QPushButton*>(QStringLiteral("relevo-abrir-5"))->click();
        // The opener receives the request's id, 501, and not the note's own id, 5.
        QCOMPARE(abiertas, QList<qint64>{501});
        QVERIFY(h->p->sinNombreAccesible(tarjeta).isEmpty());
    }

    // A request id that names no record offers no way to it: 12.7 is not request 12.
    void notaConPeticionIlegible_data()
    {
        QTest::addColumn<Json>("id");
        // Cut to an integer this would become 12 and open a different request.
        QTest::newRow("decimales") << Json(12.7);
        QTest::newRow("cero") << Json(0);
        QTest::newRow("negativo") << Json(-3);
        // Digits inside a string are not converted; the id has to be a JSON number.
        QTest::newRow("texto") << Json("12");
    }
    void notaConPeticionIlegible()
    {
        QFETCH(Json, id);
        Json notas = Json::parse(kNotasRelevoPrueba);
        // Position 0 is note 5, the one that would otherwise get the button.
        notas[0]["peticion_id"] = id;
        h->srv().responderApi("GET", "/equipo/relevos", Guion::json(Json{{"para_mi", notas}}));
        QList<qint64> abiertas;
        auto* tarjeta = h->poner(new RelevosTarjeta(h->api(), std::nullopt, [&abiertas](qint64 i) { abiertas << i; }));
        // A bad request id costs the note its button, not its place: both notes are still listed.
        QTRY_COMPARE(tarjeta->notas(), 2);
        // Matching by prefix covers the opener of whichever note, not just that of note 5.
        QVERIFY(tarjeta->findChildren<QPushButton*>(QRegularExpression(QStringLiteral("^relevo-abrir-"))).isEmpty());
        QVERIFY(abiertas.isEmpty());
    }

    // Without an opener, no note offers a way to its request.
    void paraMiSinAbridor()
    {
        h->srv().responderApi("GET", "/equipo/relevos", Guion::json(Json{{"para_mi", Json::parse(kNotasRelevoPrueba)}}));
        // Note 5 does carry a valid request here, so the missing opener is the one thing that can
        // keep the button away.
        auto* tarjeta = h->poner(new RelevosTarjeta(h->api()));
        QTRY_COMPARE(tarjeta->notas(), 2);
        QVERIFY(!tarjeta->findChild<QPushButton*>(QStringLiteral("relevo-abrir-5")));
    }

    // "Hecho" posts and loads again, and the note the server leaves out goes; a refused one is said
    // and nothing reloads.
    void hecho_data()
    {
        QTest::addColumn<bool>("acepta");
        QTest::newRow("accepted") << true;
        QTest::newRow("refused") << false;
    }
    void hecho()
    {
        QFETCH(bool, acepta);
        // Queued answers are used in order: the first load gets both notes and the one after
        // "Hecho" gets just note 6. If the server refuses, the second answer must stay unused.
        h->srv().encolarApi("GET", "/equipo/relevos?peticion=7", Guion::json(Json{{"de_la_peticion", Json::parse(kNotasRelevoPrueba)}}));
        h->srv().encolarApi("GET", "/equipo/relevos?peticion=7",
                            Guion::json(Json{{"de_la_peticion", Json::array({Json::parse(kNotasRelevoPrueba)[1]})}}));
        h->srv().responderApi("POST", "/equipo/relevos/5/hecho",
                              acepta ? Guion::json(Json{{"ok", true}}) : Guion::json(Json{{"ok", false}, {"message", "Ya no es tuya."}}, 403));
        auto* tarjeta = h->poner(new RelevosTarjeta(h->api(), 7));
        QTRY_COMPARE(tarjeta->notas(), 2);
        tarjeta->findChild<QPushButton*>(QStringLiteral("relevo-hecho-5"))->click();
        QTRY_COMPARE(h->pedidas("POST", QStringLiteral("/equipo/relevos/5/hecho")), 1);
        // The note is named by the path alone, so the body is an empty object.
        QCOMPARE(h->cuerpo("POST", QStringLiteral("/equipo/relevos/5/hecho")), QByteArray("{}"));
        if (acepta) {
            QTRY_COMPARE(tarjeta->notas(), 1);
            QVERIFY(!tarjeta->findChild<QWidget*>(QStringLiteral("relevo-5")));
        } else {
            QTRY_COMPARE(h->p->aviso(), QStringLiteral("Ya no es tuya."));
            // Waiting for calm comes before the count. Without it, a count of 1 could just mean
            // that a wrong reload had not gone out yet.
            QVERIFY(h->p->entorno().esperarCalma());
            QCOMPARE(h->pedidas("GET", QStringLiteral("/equipo/relevos?peticion=7")), 1);
            QCOMPARE(tarjeta->notas(), 2);
        }
    }

    // The card goes while its load is out: nothing happens.
    void seVaMientrasCarga()
    {
        // The answer is held back so that the card can be deleted while its request is certain to
        // be in flight.
        h->srv().responderApi("GET", "/equipo/relevos", Guion::json(Json{{"para_mi", Json::parse(kNotasRelevoPrueba)}}).retenida());
        auto* tarjeta = h->poner(new RelevosTarjeta(h->api()));
        QTRY_COMPARE(h->srv().retenidas(), 1);
        delete tarjeta;
        h->srv().soltar();
        // Gives the released answer time to arrive with the card gone; a callback that still used
        // the card would run here.
        QVERIFY(h->p->entorno().esperarCalma());
    }

    // The body of a new note: the person only when one was picked, the text trimmed.
    void dejarRelevo_data()
    {
        // This is the position in the list, where 0 is "Quien la lleve" and the people follow in
        // the server's order.
        QTest::addColumn<int>("eleccion");
        QTest::addColumn<QByteArray>("esperado");
        // Nobody picked leaves `para_user_id` out altogether; it is not sent as null or 0.
        QTest::newRow("whoever handles it") << 0 << QByteArray(R"({"texto":"Llamar por la tarde","peticion_id":7})");
        // Position 2 is the second person, whose id is 5, so the body carries the id and not the
        // position.
        QTest::newRow("one person") << 2 << QByteArray(R"({"texto":"Llamar por la tarde","para_user_id":5,"peticion_id":7})");
    }
    void dejarRelevo()
    {
        QFETCH(int, eleccion);
        QFETCH(QByteArray, esperado);
        // The same path serves both steps: GET brings the people for the list and POST saves the
        // note.
        h->srv().responderApi("GET", "/equipo/relevos",
                              Guion::json(Json::parse(R"({"personas":[{"id":3,"nombre":"Marta"},{"id":5,"nombre":"Jordi"}]})")));
        h->srv().responderApi("POST", "/equipo/relevos", Guion::json(Json{{"ok", true}}));
        // The call is started but not waited for, because it cannot finish until the sheet is
        // answered; the test works the sheet meanwhile and reads the outcome from `r`.
        auto r = empezar(admin::dejarRelevo(h->pagina, h->api(), 7));
        QTRY_VERIFY(h->p->dialogo(QStringLiteral("hoja-relevo")));
        QDialog* hoja = h->p->dialogo(QStringLiteral("hoja-relevo"));
        auto* para = hoja->findChild<QComboBox*>(QStringLiteral("relevo-para"));
        QCOMPARE(para->currentText(), QStringLiteral("Quien la lleve"));
        // Two people plus the fixed first entry.
        QCOMPARE(para->count(), 3);
        para->setCurrentIndex(eleccion);
        hoja->findChild<QPlainTextEdit*>(QStringLiteral("relevo-texto"))->setPlainText(QStringLiteral("  Llamar por la tarde\n"));
        hoja->findChild<QPushButton*>(QStringLiteral("relevo-guardar"))->click();
        QTRY_VERIFY(r->hecho);
        QCOMPARE(r->valor, std::optional<bool>(true));
        QCOMPARE(h->cuerpo("POST", QStringLiteral("/equipo/relevos")), esperado);
        QTRY_COMPARE(h->p->aviso(), QStringLiteral("Nota de relevo guardada."));
    }

    // A blank text or a dismissed sheet saves nothing, says nothing and gives false.
    void dejarRelevoSinNada_data()
    {
        QTest::addColumn<bool>("cerrar");
        QTest::newRow("blank text") << false;
        QTest::newRow("dismissed") << true;
    }
    void dejarRelevoSinNada()
    {
        QFETCH(bool, cerrar);
        // An answer without `personas` is not a failure: the sheet opens all the same.
        h->srv().responderApi("GET", "/equipo/relevos", Guion::json(Json{{"ok", true}}));
        auto r = empezar(admin::dejarRelevo(h->pagina, h->api(), 7));
        QTRY_VERIFY(h->p->dialogo(QStringLiteral("hoja-relevo")));
        QDialog* hoja = h->p->dialogo(QStringLiteral("hoja-relevo"));
        // No people: only "whoever handles it".
        QCOMPARE(hoja->findChild<QComboBox*>(QStringLiteral("relevo-para"))->count(), 1);
        if (cerrar) {
            h->p->cerrarDialogos();
        } else {
            // Spaces, tabs and line breaks alone count as blank once trimmed, so saving ends like
            // dismissing.
            hoja->findChild<QPlainTextEdit*>(QStringLiteral("relevo-texto"))->setPlainText(QStringLiteral(" \n\t "));
            hoja->findChild<QPushButton*>(QStringLiteral("relevo-guardar"))->click();
        }
        QTRY_VERIFY(r->hecho);
        QCOMPARE(r->valor, std::optional<bool>(false));
        // A count of zero proves something only once pending work has settled.
        QVERIFY(h->p->entorno().esperarCalma());
        QCOMPARE(h->pedidas("POST", QStringLiteral("/equipo/relevos")), 0);
        QVERIFY(h->p->avisos().isEmpty());
    }

    // The people cannot be read: the failure is said, no sheet opens, false.
    void dejarRelevoSinGente()
    {
        h->srv().responderApi("GET", "/equipo/relevos", Guion::json(Json{{"ok", false}, {"message", "Sin permiso."}}, 403));
        auto r = empezar(admin::dejarRelevo(h->pagina, h->api(), 7));
        QTRY_VERIFY(r->hecho);
        // The 403 ends as an ordinary false plus a message; the call itself does not end in
        // failure.
        QVERIFY(!r->fallo);
        QCOMPARE(r->valor, std::optional<bool>(false));
        QTRY_COMPARE(h->p->aviso(), QStringLiteral("Sin permiso."));
        QVERIFY(!h->p->dialogo(QStringLiteral("hoja-relevo")));
    }
};

// The widgets here need a full application object, which this macro creates before running the
// slots when Qt Widgets is enabled for the test.
QTEST_MAIN(PruebaRelevos)
#include "prueba_relevos.moc"
