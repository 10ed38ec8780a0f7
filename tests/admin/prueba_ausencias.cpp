// Days away: the date texts, the body of a new absence, who may remove what, and the form.
#include <QtTest>

#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "anfitrion_relevos.h"
#include "pantallas/admin/ausencias.h"
#include "reloj.h"
#include "widgets/rango_dias.h"
#include "widgets/tarjetas_web.h"

namespace {

// Builds the answer to GET /equipo/ausencias. `yo` is 2, so row 32 belongs to whoever is looking
// and row 31 to somebody else, and the tests about bins rest on that difference. Row 32 also has a
// single day and an empty note, to cover both cases in the row's text.
Json ausenciasDePrueba(bool conPersonas)
{
    Json d = Json::parse(R"({"disponible":true,"yo":2,
        "motivos":{"baja":"Baja médica","vacaciones":"Vacaciones"},
        "ausencias":[
          {"id":31,"user_id":8,"nombre":"Lucía","motivo_texto":"Vacaciones","desde":"2026-11-23","hasta":"2026-11-27","nota":"Me cubre Jordi","ahora":true},
          {"id":32,"user_id":2,"nombre":"Marta","motivo_texto":"Formación","desde":"2026-12-03","hasta":"2026-12-03","nota":""}]})");
    // Without people the key is absent, not an empty list. Its presence is what lets the page
    // remove other people's days and show the person box in the form.
    if (conPersonas)
        d["personas"] = Json::parse(R"([{"id":2,"nombre":"Marta"},{"id":8,"nombre":"Lucía"}])");
    return d;
}

} // namespace

// Each test gets its own host, with its own server and page, under a fixed clock. The usual path
// is to store the answers, call abrir(), call formulario() if the form is needed, act on controls
// found by object name, and then read the requests the server received.
class PruebaAusencias : public QObject {
    Q_OBJECT
    std::unique_ptr<AnfitrionRelevos> h;

    // The answer is stored before the page opens, so the first load already finds it. Only the
    // button for a new absence is waited for, so a test that reads the rows has to wait for them
    // itself.
    bool abrir(const Json& datos)
    {
        h->srv().responderApi("GET", "/equipo/ausencias", Guion::json(datos));
        h->p->abrir(QStringLiteral("AusenciasPagina"), Json::object(), PantallaPrueba::equipo());
        return QTest::qWaitFor([this] { return h->p->control(QStringLiteral("ausencia-nueva")) != nullptr; }, pruebas::kEsperaMs);
    }
    // Opens the form from the page.
    NuevaAusencia* formulario()
    {
        h->p->control<QPushButton>(QStringLiteral("ausencia-nueva"))->click();
        // The cast gives null while another page is on top, so the wait ends once the form itself
        // has arrived. On a timeout the caller gets null and must check it before use.
        if (!QTest::qWaitFor([this] { return qobject_cast<NuevaAusencia*>(h->p->arriba()) != nullptr; }, pruebas::kEsperaMs))
            return nullptr;
        return qobject_cast<NuevaAusencia*>(h->p->arriba());
    }

private Q_SLOTS:
    void init()
    {
        // Ten minutes before midnight, so a today worked out with a shift of zone or a few minutes
        // could land on the 25th. The form tests expect 2026-11-24. The clock is set before the
        // host is built, so nothing in it starts with the real date.
        ponerReloj([] { return QDateTime(QDate(2026, 11, 24), QTime(23, 50)); });
        h = std::make_unique<AnfitrionRelevos>();
    }
    void cleanup()
    {
        // The host ends while the fixed clock is still in place, so a page that is closing does
        // not see the date change under it.
        QVERIFY(AnfitrionRelevos::acabar(h));
        ponerReloj({});
    }

    // The day and month as written, whatever the zone; empty for what is not a date.
    void dia_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("date") << "2025-03-07" << "07/03";
        // In a zone two hours ahead this instant is already 1 April at 01:30, yet the day written
        // in the text is the one expected.
        QTest::newRow("time in UTC late at night") << "2025-03-31T23:30:00Z" << "31/03";
        // The opposite case: in UTC this is 31 March at 22:30, and the result must still be 01/04.
        QTest::newRow("time with an offset") << "2025-04-01T00:30:00+02:00" << "01/04";
        // The shape is right but February 2025 has 28 days, so checking the digits alone would not
        // be enough.
        QTest::newRow("no such day") << "2025-02-30" << "";
        QTest::newRow("not a date") << "null" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("digits missing") << "2025-3-7" << "";
    }
    void dia()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(admin::_dia(texto), esperado);
    }

    void iso_data()
    {
        QTest::addColumn<QDate>("dia");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("5 March") << QDate(2025, 3, 5) << "2025-03-05";
        QTest::newRow("31 December") << QDate(2026, 12, 31) << "2026-12-31";
        // The year is written with the digits it has, 987 and not 0987.
        QTest::newRow("short year, no leading zeros") << QDate(987, 1, 2) << "987-01-02";
    }
    void iso()
    {
        QFETCH(QDate, dia);
        QFETCH(QString, esperado);
        QCOMPARE(admin::_iso(dia), esperado);
        // The way back through _dia is asked only of years with four digits. A text such as
        // "987-01-02" is shorter than the form _dia is tested with.
        if (dia.year() >= 1000)
            QCOMPARE(admin::_dia(admin::_iso(dia)), dia.toString(QStringLiteral("dd/MM")));
    }

    void cuerpo_data()
    {
        QTest::addColumn<bool>("conPersonas");
        QTest::addColumn<QByteArray>("quien");
        QTest::addColumn<QByteArray>("esperado");
        // An id is passed here too, but without people it must not reach the body: the days are
        // then those of the user who sends them.
        QTest::newRow("own days") << false << QByteArray("2")
                                  << QByteArray(R"({"desde":"2026-11-24","hasta":"2026-11-26","motivo":"baja","nota":"Me cubre Ana"})");
        QTest::newRow("for someone") << true << QByteArray("8")
                                     << QByteArray(R"({"desde":"2026-11-24","hasta":"2026-11-26","motivo":"baja","nota":"Me cubre Ana","user_id":8})");
        // With people but a null choice, `user_id` is left out altogether and not sent as null.
        QTest::newRow("nobody chosen") << true << QByteArray("null")
                                       << QByteArray(R"({"desde":"2026-11-24","hasta":"2026-11-26","motivo":"baja","nota":"Me cubre Ana"})");
    }
    void cuerpo()
    {
        QFETCH(bool, conPersonas);
        QFETCH(QByteArray, quien);
        QFETCH(QByteArray, esperado);
        // The spaces around the note are there on purpose: "  Me cubre Ana " must come out as "Me
        // cubre Ana".
        const Json c = admin::cuerpoAusencia(QDate(2026, 11, 24), QDate(2026, 11, 26), QStringLiteral("baja"), QStringLiteral("  Me cubre Ana "),
                                             conPersonas, Json::parse(quien));
        // The written bytes are compared and not the Json values, so the order of the keys counts
        // as well: desde, hasta, motivo, nota and, last, user_id.
        QCOMPARE(json::escribir(c), esperado);
    }

    // Bins: on one's own days only, or on all of them with `personas`; each row's line is reason, dates and note.
    void quienQuita_data()
    {
        QTest::addColumn<bool>("conPersonas");
        QTest::newRow("own only") << false;
        QTest::newRow("with people") << true;
    }
    void quienQuita()
    {
        QFETCH(bool, conPersonas);
        QVERIFY(abrir(ausenciasDePrueba(conPersonas)));
        QTRY_VERIFY(h->p->control(QStringLiteral("ausencia-31")));
        // Row 31 is of user 8 and the viewer is user 2, so its bin depends on `personas`. Row 32
        // is the viewer's own and has a bin in both runs.
        QCOMPARE(h->p->control(QStringLiteral("ausencia-31-quitar")) != nullptr, conPersonas);
        QVERIFY(h->p->control(QStringLiteral("ausencia-32-quitar")));
        QCOMPARE(h->p->control(QStringLiteral("ausencia-31"))->findChild<QLabel*>(QStringLiteral("subtitulo"))->text(),
                 QStringLiteral("Vacaciones: 23/11 → 27/11 · Me cubre Jordi"));
        // An empty note leaves no " · " behind it, and a single day is still written as a range
        // with both ends.
        QCOMPARE(h->p->control(QStringLiteral("ausencia-32"))->findChild<QLabel*>(QStringLiteral("subtitulo"))->text(),
                 QStringLiteral("Formación: 03/12 → 03/12"));
        QVERIFY(h->p->sinNombreAccesible().isEmpty());
        // The button and the cards stand apart, one under the other.
        QWidget* boton = h->p->control(QStringLiteral("ausencia-nueva"));
        QWidget* primera = h->p->control(QStringLiteral("ausencia-31"));
        QWidget* segunda = h->p->control(QStringLiteral("ausencia-32"));
        // The first gap is retried because positions settle only once the layout has run.
        // QRect::bottom() is top + height - 1, so a card that fills rows 0 to 39 has bottom 39,
        // and a layout spacing of 8 puts the next top at 48, a difference of 9. The positions are
        // relative to the parent, so the widgets compared must share one.
        QTRY_VERIFY(primera->geometry().top() - boton->geometry().bottom() >= 8);
        QVERIFY(segunda->geometry().top() - primera->geometry().bottom() >= 8);
    }

    void sinDisponible()
    {
        Json datos = ausenciasDePrueba(false);
        // The text "true" in place of the boolean must not count as available. The button for a
        // new absence is then disabled but still there, which is why abrir() succeeds, and one's
        // own bin is still offered.
        datos["disponible"] = "true";
        QVERIFY(abrir(datos));
        QVERIFY(!h->p->control<QPushButton>(QStringLiteral("ausencia-nueva"))->isEnabled());
        QTRY_VERIFY(h->p->control(QStringLiteral("ausencia-32-quitar")));
    }

    // Untouched, the form sends today to today, "vacaciones" and an empty note; with people, the user.
    void formularioSinTocar_data()
    {
        QTest::addColumn<bool>("conPersonas");
        QTest::addColumn<QByteArray>("esperado");
        // Both dates come from the clock set in init(). The reason is "vacaciones" although "baja"
        // comes first in `motivos`, so the default is not simply the first entry.
        QTest::newRow("own days") << false << QByteArray(R"({"desde":"2026-11-24","hasta":"2026-11-24","motivo":"vacaciones","nota":""})");
        QTest::newRow("with people")
            << true << QByteArray(R"({"desde":"2026-11-24","hasta":"2026-11-24","motivo":"vacaciones","nota":"","user_id":2})");
    }
    void formularioSinTocar()
    {
        QFETCH(bool, conPersonas);
        QFETCH(QByteArray, esperado);
        h->srv().responderApi("POST", "/equipo/ausencias", Guion::json(Json{{"ok", true}}));
        QVERIFY(abrir(ausenciasDePrueba(conPersonas)));
        NuevaAusencia* f = formulario();
        QVERIFY(f);
        QCOMPARE(f->findChild<QComboBox*>(QStringLiteral("ausencia-quien")) != nullptr, conPersonas);
        // Marta is user 2, the `yo` of the answer, so the form begins with the viewer chosen and
        // her id goes in the body.
        if (conPersonas)
            QCOMPARE(f->findChild<QComboBox*>(QStringLiteral("ausencia-quien"))->currentText(), QStringLiteral("Marta"));
        QCOMPARE(f->findChild<QComboBox*>(QStringLiteral("ausencia-motivo"))->currentText(), QStringLiteral("Vacaciones"));
        QCOMPARE(f->findChild<QPushButton*>(QStringLiteral("ausencia-fechas"))->text(), QStringLiteral("24/11 → 24/11"));
        QVERIFY(h->p->sinNombreAccesible(f).isEmpty());
        f->findChild<QPushButton*>(QStringLiteral("ausencia-guardar"))->click();
        QTRY_COMPARE(h->pedidas("POST", QStringLiteral("/equipo/ausencias")), 1);
        QCOMPARE(h->cuerpo("POST", QStringLiteral("/equipo/ausencias")), esperado);
        // Saved: the form goes and the list loads again.
        QTRY_VERIFY(!qobject_cast<NuevaAusencia*>(h->p->arriba()));
        // One request from opening the page and one from the reload after saving.
        QTRY_COMPARE(h->pedidas("GET", QStringLiteral("/equipo/ausencias")), 2);
    }

    // A picked range, a kind and a person go in the body; a refused save keeps the form as it was.
    void formularioRechazado()
    {
        h->srv().responderApi("POST", "/equipo/ausencias", Guion::json(Json{{"ok", false}, {"message", "Se solapa con otras."}}, 422));
        QVERIFY(abrir(ausenciasDePrueba(true)));
        NuevaAusencia* f = formulario();
        QVERIFY(f);
        f->findChild<QPushButton*>(QStringLiteral("ausencia-fechas"))->click();
        QTRY_VERIFY(h->p->dialogo(QStringLiteral("selector-rango")));
        auto* rango = qobject_cast<SelectorRango*>(h->p->dialogo(QStringLiteral("selector-rango")));
        QVERIFY(rango);
        // The limits as they stand with the clock at 24 November 2026. The days touched below lie
        // inside them.
        QCOMPARE(rango->calendario()->minimumDate(), QDate(2025, 1, 1));
        QCOMPARE(rango->calendario()->maximumDate(), QDate(2028, 1, 1));
        // The later day is touched first. The selector has to put the two in order, so the button
        // reads 22/12 → 30/12 and the body has the 22nd in `desde`.
        rango->tocar(QDate(2026, 12, 30));
        rango->tocar(QDate(2026, 12, 22));
        rango->accept();
        QTRY_COMPARE(f->findChild<QPushButton*>(QStringLiteral("ausencia-fechas"))->text(), QStringLiteral("22/12 → 30/12"));
        auto* motivo = f->findChild<QComboBox*>(QStringLiteral("ausencia-motivo"));
        motivo->setCurrentIndex(motivo->findText(QStringLiteral("Baja médica")));
        // QComboBox emits activated() only when a user chooses, not on setCurrentIndex(), so the
        // test emits it to act as one.
        Q_EMIT motivo->activated(motivo->currentIndex());
        auto* quien = f->findChild<QComboBox*>(QStringLiteral("ausencia-quien"));
        quien->setCurrentIndex(quien->findText(QStringLiteral("Lucía")));
        Q_EMIT quien->activated(quien->currentIndex());
        f->findChild<QLineEdit*>(QStringLiteral("ausencia-nota"))->setText(QStringLiteral("Operación"));
        f->findChild<QPushButton*>(QStringLiteral("ausencia-guardar"))->click();
        // The text shown is the server's own `message`, not a general one for a failed request.
        QTRY_COMPARE(h->p->aviso(), QStringLiteral("Se solapa con otras."));
        QCOMPARE(h->cuerpo("POST", QStringLiteral("/equipo/ausencias")),
                 QByteArray(R"({"desde":"2026-12-22","hasta":"2026-12-30","motivo":"baja","nota":"Operación","user_id":8})"));
        // The button is enabled again only once the answer has been dealt with, so this is
        // retried.
        QTRY_VERIFY(f->findChild<QPushButton*>(QStringLiteral("ausencia-guardar"))->isEnabled());
        // The same pointer as before: the form was neither closed nor replaced by a new one, so
        // what the user typed is still in it.
        QCOMPARE(qobject_cast<NuevaAusencia*>(h->p->arriba()), f);
        QCOMPARE(f->findChild<QLineEdit*>(QStringLiteral("ausencia-nota"))->text(), QStringLiteral("Operación"));
        // Still the single load from opening the page: a refused save changes nothing in the list,
        // so there is no reload.
        QCOMPARE(h->pedidas("GET", QStringLiteral("/equipo/ausencias")), 1);
    }

    // Removing asks with the days, then posts and reloads.
    void quitar()
    {
        // The absence's id is in the path. Row 32 is the viewer's own, so its bin is there without
        // `personas`.
        h->srv().responderApi("POST", "/equipo/ausencias/32/borrar", Guion::json(Json{{"ok", true}}));
        QVERIFY(abrir(ausenciasDePrueba(false)));
        QTRY_VERIFY(h->p->control(QStringLiteral("ausencia-32-quitar")));
        h->p->control<QToolButton>(QStringLiteral("ausencia-32-quitar"))->click();
        QTRY_VERIFY(h->p->dialogo(QStringLiteral("confirmar")));
        // The question names the person and the dates, so the user can tell which absence is about
        // to go before accepting.
        QCOMPARE(h->p->dialogo(QStringLiteral("confirmar"))->findChild<QLabel*>(QStringLiteral("texto"))->text(),
                 QStringLiteral("Marta: 03/12 → 03/12"));
        h->p->dialogo(QStringLiteral("confirmar"))->accept();
        QTRY_COMPARE(h->pedidas("POST", QStringLiteral("/equipo/ausencias/32/borrar")), 1);
        QTRY_COMPARE(h->pedidas("GET", QStringLiteral("/equipo/ausencias")), 2);
    }
};

QTEST_MAIN(PruebaAusencias)
#include "prueba_ausencias.moc"
