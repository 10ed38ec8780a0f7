/*
 * Drives the team's people page against a scripted server and checks both what it draws and what
 * it sends. A test scripts the answers, opens the page with abrirEquipo, reaches the person dialog
 * through a card or the add button, changes its controls and saves, then compares the JSON body
 * the server recorded. The count of GET requests for the list tells whether the page reloaded: 1
 * after opening, 2 after a successful write. Requests, dialogs and notices arrive through the
 * event loop, so their effects are awaited with the QTRY macros before anything that depends on
 * them is read.
 */
#include <QtTest>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "api.h"
#include "clases_prueba.h"
#include "dialogo_esperado.h"
#include "idioma.h"
#include "pantalla_prueba.h"
#include "widgets/marco.h"
#include "pantallas/admin/personas.h"
#include "soporte.h"
#include "tema_prueba.h"
#include "widgets/interruptor.h"
#include "widgets/tarjetas_web.h"

namespace {

// Neither "jefe" nor "comercial" is a key here, so Marta and Jon have roles outside the map.
// "colaborador" is the role a new person's dialog is expected to start on, although it is not
// written first.
const Json kRolesEquipo = Json{{"zona", "Jefe de zona"}, {"ayudante", "Ayudante"}, {"ventas", "Ventas"}, {"colaborador", "Colaborador"}};
const Json kZonasEquipo = Json{{"norte", "Norte"}, {"sur", "Sur"}};

// The team as the server lists it: the boss, a zone lead, a helper in a zone the server no longer
// offers, and a salesman whose access field is missing and who cannot be changed.
Json equipoPrueba(const Json& zonas = kZonasEquipo)
{
    // No `activo` and no `zona`: the change dialog must then start with access on and show no zone
    // row.
    Json jefa{{"id", 1}, {"nombre", "Marta"}, {"email", "marta@k.es"}, {"rol", "jefe"}, {"dos_pasos", true},
              {"ultimo_acceso", "2026-11-24T09:00:00+01:00"}, {"editable", true}};
    Json iker{{"id", 5}, {"nombre", "Iker"}, {"email", "iker@k.es"}, {"rol", "zona"}, {"zona", "norte"}, {"activo", true},
              {"editable", true}};
    // "oeste" is not a key of kZonasEquipo, so the dialog has to show the bare key and send it
    // back.
    Json lucia{{"id", 6}, {"nombre", "Lucía"}, {"email", "lucia@k.es"}, {"rol", "ayudante"}, {"zona", "oeste"}, {"activo", false},
               {"editable", true}};
    // `editable` is the string "si", not the boolean true, which must not be enough to make the
    // card editable.
    Json jon{{"id", 7}, {"nombre", "Jon"}, {"email", "jon@k.es"}, {"rol", "comercial"}, {"editable", "si"}};
    // The order matters to tests that index the array: tituloSinTraducir renames Iker through
    // position 1.
    return Json{{"personas", Json::array({jefa, iker, lucia, jon})}, {"roles", kRolesEquipo}, {"zonas", zonas}};
}

} // namespace

// The team's people: the cards, the person dialog's bodies, adding with its invitation, changing.
class PruebaPersonas : public PruebaConPantalla {
    Q_OBJECT
    int cargasPersonas() const { return static_cast<int>(p->servidor().recibidasDe("GET", "/equipo/personas").size()); }
    // The list's answer is scripted before the page opens, because opening is what triggers the
    // first GET. The add button serves as the sign that the page has been built.
    void abrirEquipo(const Json& datos = equipoPrueba())
    {
        p->servidor().responderApi("GET", "/equipo/personas", Guion::json(datos));
        p->abrir(QStringLiteral("PersonasPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p->control(QStringLiteral("personas-anadir")));
    }
    QDialog* dialogoPersona() const { return dialogoEsperado(*p, QStringLiteral("persona-dialogo")); }
    // Returns null when the card is missing or no dialog turns up, so callers check the result
    // with QVERIFY before using it.
    QDialog* editar(qint64 id)
    {
        auto* tarjeta = p->control<Tocable>(QStringLiteral("persona-%1").arg(id));
        // A plain test instead of QVERIFY, whose bare `return` does not compile in a function that
        // returns a value.
        if (!tarjeta)
            return nullptr;
        tarjeta->tocar();
        return dialogoPersona();
    }
    // Selects by the key stored as item data, not by the visible text. A key that is not offered
    // gives index -1, which clears the selection. Setting the index from code does not emit
    // `activated`, so the zone row appears in these tests because the dialog follows the change of
    // index itself.
    static void elegir(QComboBox* c, const QString& clave) { c->setCurrentIndex(c->findData(clave)); }
    // Gives a null Json unless exactly one POST reached the path, so a double send fails the body
    // comparison just as a missing one does. It does not wait: callers first wait for the request
    // count.
    Json unicoPost(const QString& ruta) const
    {
        const auto r = p->servidor().recibidasDe("POST", ruta);
        return r.size() == 1 ? r.first().json() : Json();
    }

private Q_SLOTS:
    // The role and zone line, read from the server's maps whatever it leaves out.
    void lineas_data()
    {
        QTest::addColumn<Json>("persona");
        QTest::addColumn<QStringList>("esperadas");
        // The expected label is "Jefe" although the map used in lineas() calls this role "Dueña":
        // the boss's label does not come from the server.
        QTest::newRow("boss") << Json{{"email", "a@b"}, {"rol", "jefe"}, {"dos_pasos", true}}
                              << QStringList{"a@b", "Jefe · 🔐 dos pasos", "Nunca ha entrado"};
        // `dos_pasos` is the string "true" here, so no padlock is expected; the boolean in the row
        // above does show it.
        QTest::newRow("zone") << Json{{"email", "c@d"}, {"rol", "zona"}, {"zona", "norte"}, {"dos_pasos", "true"}}
                              << QStringList{"c@d", "Jefe de zona · Norte", "Nunca ha entrado"};
        // Keys missing from the maps are shown raw, and a missing e-mail becomes an empty first
        // line, so the list still has three entries.
        QTest::newRow("unknown keys") << Json{{"rol", "becario"}, {"zona", "oeste"}} << QStringList{"", "becario · oeste", "Nunca ha entrado"};
    }
    void lineas()
    {
        QFETCH(Json, persona);
        QFETCH(QStringList, esperadas);
        const Json datos{{"roles", Json{{"jefe", "Dueña"}, {"zona", "Jefe de zona"}}}, {"zonas", kZonasEquipo}};
        QCOMPARE(personas::_lineas(persona, datos), esperadas);
        // Just the beginning is compared, which keeps the date's format out of this test.
        QVERIFY(personas::_lineas(Json{{"ultimo_acceso", "2026-11-24T09:00:00+01:00"}}, datos).at(2).startsWith(QStringLiteral("Último acceso ")));
    }

    // Active only when `activo` is true; editable only when `editable` is true.
    void tarjetas()
    {
        abrirEquipo();
        QTRY_VERIFY(p->control(QStringLiteral("persona-7")));
        auto* jon = p->control<Tocable>(QStringLiteral("persona-7"));
        // Strike-out marks a person without access; Jon has no `activo` at all and counts as such.
        QVERIFY(p->control<QLabel>(QStringLiteral("titulo"), jon)->font().strikeOut());
        QVERIFY(!p->control(QStringLiteral("persona-editar"), jon));
        QVERIFY(!jon->tocable());
        jon->tocar();
        // Lets pending events run, so that a dialog opened late by the tap would be there for the
        // next check to catch.
        QTest::qWait(0);
        QVERIFY(!p->dialogo(QStringLiteral("persona-dialogo")));
        auto* iker = p->control<Tocable>(QStringLiteral("persona-5"));
        QVERIFY(!p->control<QLabel>(QStringLiteral("titulo"), iker)->font().strikeOut());
        QVERIFY(p->control(QStringLiteral("persona-editar"), iker));
        // The subtitle holds the lines joined with newlines; index 1 is the role line, the same
        // position as in _lineas.
        QCOMPARE(p->control<QLabel>(QStringLiteral("subtitulo"), p->control(QStringLiteral("persona-1")))->text().split(u'\n').at(1),
                 QStringLiteral("Jefe · 🔐 dos pasos"));
    }

    // A change sends role, zone only for a zone role, and access; never name, e-mail or telephone.
    void cambia_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("rolInicial");
        QTest::addColumn<QString>("zonaInicial"); // empty: no zone row
        // An empty `rol` or `zona` means the test leaves that drop-down untouched.
        QTest::addColumn<QString>("rol");
        QTest::addColumn<QString>("zona");
        QTest::addColumn<bool>("pulsarAcceso");
        QTest::addColumn<Json>("cuerpo");
        // Nothing is touched, yet role, zone and access are all sent: the body carries the full
        // state, not the differences.
        QTest::newRow("as it is") << qint64(5) << "zona" << "norte" << "" << "" << false
                                  << Json{{"rol", "zona"}, {"zona", "norte"}, {"activo", true}};
        QTest::newRow("other zone") << qint64(5) << "zona" << "norte" << "" << "sur" << false
                                    << Json{{"rol", "zona"}, {"zona", "sur"}, {"activo", true}};
        // Iker goes from "zona" to "ventas", so "norte" must vanish from the body, and one click
        // on the switch turns his access from true to false.
        QTest::newRow("leaves the zone") << qint64(5) << "zona" << "norte" << "ventas" << "" << true
                                         << Json{{"rol", "ventas"}, {"activo", false}};
        // A zone the server no longer offers is shown as itself and sent unchanged.
        QTest::newRow("zone not offered") << qint64(6) << "ayudante" << "oeste" << "" << "" << false
                                          << Json{{"rol", "ayudante"}, {"zona", "oeste"}, {"activo", false}};
        // Lucía starts without access, so the same single click gives true.
        QTest::newRow("access back") << qint64(6) << "ayudante" << "oeste" << "" << "" << true
                                     << Json{{"rol", "ayudante"}, {"zona", "oeste"}, {"activo", true}};
        // Without `activo` the dialog starts with access; a role outside the map stays chosen.
        QTest::newRow("boss") << qint64(1) << "jefe" << "" << "" << "" << false << Json{{"rol", "jefe"}, {"activo", true}};
    }
    void cambia()
    {
        QFETCH(qint64, id);
        QFETCH(QString, rolInicial);
        QFETCH(QString, zonaInicial);
        QFETCH(QString, rol);
        QFETCH(QString, zona);
        QFETCH(bool, pulsarAcceso);
        QFETCH(Json, cuerpo);
        const QString ruta = QStringLiteral("/equipo/personas/%1").arg(id);
        p->servidor().responderApi("POST", ruta, Guion::json({{"ok", true}}));
        abrirEquipo();
        QDialog* d = editar(id);
        QVERIFY(d);
        // Name, e-mail and telephone can be typed for a new person but have no field when changing
        // one.
        QVERIFY(!p->control(QStringLiteral("persona-nombre"), d));
        QVERIFY(!p->control(QStringLiteral("persona-email"), d));
        QVERIFY(!p->control(QStringLiteral("persona-telefono"), d));
        auto* rolC = p->control<QComboBox>(QStringLiteral("persona-rol"), d);
        QCOMPARE(rolC->currentData().toString(), rolInicial);
        auto* zonaC = p->control<QComboBox>(QStringLiteral("persona-zona"), d);
        // The boss has no zone drop-down; its null pointer is read as an empty string to match the
        // empty `zonaInicial`.
        QCOMPARE(zonaC ? zonaC->currentData().toString() : QString(), zonaInicial);
        if (zonaC)
            QCOMPARE(zonaC->currentText(), zonaInicial == QLatin1String("norte") ? QStringLiteral("Norte") : zonaInicial);
        // No row sets both a role and a zone, so `zonaC`, looked up before the role changes, is
        // used just while that role stands.
        if (!rol.isEmpty())
            elegir(rolC, rol);
        if (!zona.isEmpty())
            elegir(zonaC, zona);
        if (pulsarAcceso)
            p->control<Interruptor>(QStringLiteral("persona-activo"), d)->click();
        p->control<QPushButton>(QStringLiteral("persona-guardar"), d)->click();
        QTRY_COMPARE(p->servidor().recibidasDe("POST", ruta).size(), 1);
        QCOMPARE(unicoPost(ruta), cuerpo);
        QTRY_COMPARE(p->aviso(), QStringLiteral("Guardado."));
        // One load from opening the page and one after the save.
        QTRY_COMPARE(cargasPersonas(), 2);
    }

    // The dialog's title is the person's name as it is, never read as a text of ours.
    void tituloSinTraducir()
    {
        Idioma::poner(QStringLiteral("ca"));
        Json datos = equipoPrueba();
        // "Equipo" is also a text of the interface, with "Equip" as its Catalan form, so a name
        // passed through translation would show up as "Equip".
        datos["personas"][1]["nombre"] = "Equipo";
        abrirEquipo(datos);
        QDialog* d = editar(5);
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Equipo"));
        // The title is drawn inside the dialog too, so every label is collected; the joined texts
        // are printed if the check fails.
        QStringList textos;
        for (QLabel* l : d->findChildren<QLabel*>())
            textos << l->text();
        QVERIFY2(textos.contains(QStringLiteral("Equipo")) && !textos.contains(QStringLiteral("Equip")), qPrintable(textos.join(u'|')));
    }

    // Cancelling sends nothing; a refused change is shown and the dialog comes back as it was left.
    void cancelaYRechazo()
    {
        p->servidor().responderApi("POST", "/equipo/personas/5", Guion::json({{"ok", false}, {"error", "No puedes cambiar a esta persona."}}, 403));
        abrirEquipo();
        QDialog* d = editar(5);
        QVERIFY(d);
        p->control<QPushButton>(QStringLiteral("persona-cancelar"), d)->click();
        // The first dialog must be gone before the card is tapped again, or the lookup could find
        // the old one.
        QTRY_VERIFY(!p->dialogo(QStringLiteral("persona-dialogo")));
        d = editar(5);
        QVERIFY(d);
        elegir(p->control<QComboBox>(QStringLiteral("persona-zona"), d), QStringLiteral("sur"));
        p->control<QPushButton>(QStringLiteral("persona-guardar"), d)->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("No puedes cambiar a esta persona."));
        // Looked up again after the refusal instead of reusing the pointer from before the save.
        d = dialogoPersona();
        QVERIFY(d);
        QCOMPARE(p->control<QComboBox>(QStringLiteral("persona-zona"), d)->currentData().toString(), QStringLiteral("sur"));
        p->control<QPushButton>(QStringLiteral("persona-cancelar"), d)->click();
        QTRY_VERIFY(!p->dialogo(QStringLiteral("persona-dialogo")));
        // One POST in all: neither cancel, before or after the refusal, sent anything. The single
        // load below shows that a refusal does not reload the list.
        QCOMPARE(p->servidor().recibidasDe("POST", "/equipo/personas/5").size(), 1);
        QCOMPARE(cargasPersonas(), 1);
    }

    // Without zones the zone row is left out; a new zone person then sends no zone at all.
    void sinZonas()
    {
        p->servidor().responderApi("POST", "/equipo/personas/5", Guion::json({{"ok", true}}));
        abrirEquipo(equipoPrueba(Json::object()));
        QDialog* d = editar(5);
        QVERIFY(d);
        QVERIFY(!p->control(QStringLiteral("persona-zona"), d));
        p->control<QPushButton>(QStringLiteral("persona-guardar"), d)->click();
        QTRY_COMPARE(p->servidor().recibidasDe("POST", "/equipo/personas/5").size(), 1);
        // With no drop-down to read, the zone Iker already had is still sent, so saving does not
        // take it from him.
        QCOMPARE(unicoPost(QStringLiteral("/equipo/personas/5")), (Json{{"rol", "zona"}, {"zona", "norte"}, {"activo", true}}));
        QTRY_COMPARE(cargasPersonas(), 2);

        p->servidor().responderApi("POST", "/equipo/personas", Guion::json({{"ok", true}}));
        p->control<QPushButton>(QStringLiteral("personas-anadir"))->click();
        d = dialogoPersona();
        QVERIFY(d);
        elegir(p->control<QComboBox>(QStringLiteral("persona-rol"), d), QStringLiteral("ayudante"));
        QVERIFY(!p->control(QStringLiteral("persona-zona"), d));
        p->control<QPushButton>(QStringLiteral("persona-guardar"), d)->click();
        // The earlier POST to /equipo/personas/5 is not part of this count, since paths are
        // matched whole.
        QTRY_COMPARE(p->servidor().recibidasDe("POST", "/equipo/personas").size(), 1);
        // The empty fields go out as empty strings: the dialog does not hold back an incomplete
        // person, and the server is the one to refuse.
        QCOMPARE(unicoPost(QStringLiteral("/equipo/personas")),
                 (Json{{"nombre", ""}, {"email", ""}, {"telefono", ""}, {"rol", "ayudante"}}));
    }

    // Adding: the typed texts trimmed, the first zone by default, then the invitation, and the list
    // reloads only once the invitation is left.
    void anade()
    {
        // The name is "Ane" while the test types "Ane Urkiza", so the label checked later proves
        // that the invitation page shows the server's answer and not the typed text.
        const Json invitacion{{"nombre", "Ane"}, {"email", "ane@k.es"}, {"url", "https://korvela.es/i/abc"}, {"texto", "Entra"}};
        p->servidor().responderApi("POST", "/equipo/personas", Guion::json({{"ok", true}, {"invitacion", invitacion}}));
        abrirEquipo();
        p->control<QPushButton>(QStringLiteral("personas-anadir"))->click();
        QDialog* d = dialogoPersona();
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Nueva persona"));
        QVERIFY(!p->control(QStringLiteral("persona-activo"), d));
        auto* rolC = p->control<QComboBox>(QStringLiteral("persona-rol"), d);
        QCOMPARE(rolC->currentData().toString(), QStringLiteral("colaborador"));
        QVERIFY(!p->control(QStringLiteral("persona-zona"), d));
        elegir(rolC, QStringLiteral("zona"));
        // The row is built in response to the role change and may appear a little later, hence the
        // wait.
        QTRY_VERIFY(p->control(QStringLiteral("persona-zona"), d));
        QCOMPARE(p->control<QComboBox>(QStringLiteral("persona-zona"), d)->currentData().toString(), QStringLiteral("norte"));
        p->control<QLineEdit>(QStringLiteral("persona-nombre"), d)->setText(QStringLiteral("  Ane Urkiza "));
        p->control<QLineEdit>(QStringLiteral("persona-email"), d)->setText(QStringLiteral("ane@k.es "));
        p->control<QPushButton>(QStringLiteral("persona-guardar"), d)->click();
        QTRY_COMPARE(p->servidor().recibidasDe("POST", "/equipo/personas").size(), 1);
        // Outer spaces are gone but the inner one stays: "  Ane Urkiza " becomes "Ane Urkiza".
        // There is no `activo`, as a new person's dialog has no access switch.
        QCOMPARE(unicoPost(QStringLiteral("/equipo/personas")),
                 (Json{{"nombre", "Ane Urkiza"}, {"email", "ane@k.es"}, {"telefono", ""}, {"rol", "zona"}, {"zona", "norte"}}));
        QTRY_COMPARE(p->arriba()->objectName(), QStringLiteral("InvitacionPagina"));
        QCOMPARE(p->control<QLabel>(QStringLiteral("invitado"))->text(), QStringLiteral("Ane · ane@k.es"));
        // Still one load while the invitation is on top; closing it brings the list back and
        // triggers the second.
        QCOMPARE(cargasPersonas(), 1);
        p->arriba()->cerrar();
        QTRY_COMPARE(p->arriba(), p->pagina());
        QTRY_COMPARE(cargasPersonas(), 2);
    }

    // Choosing a role with a zone shows the zone's drop-down inside the dialog, which grows to hold
    // it rather than leaving it below its fold.
    void laZonaCabeEnElDialogo()
    {
        // A named local lives until the test ends; an unnamed temporary would be destroyed on this
        // same line.
        const TemaPrueba tema;
        p->marco()->resize(1000, 760);
        abrirEquipo();
        p->control<QPushButton>(QStringLiteral("personas-anadir"))->click();
        QDialog* d = dialogoPersona();
        QVERIFY(d);
        // Here `zona` is the dialog's scroll area; the zone drop-down is `zonaC`.
        auto* zona = d->findChild<QScrollArea*>();
        QVERIFY(zona);
        // A maximum of 0 means the content fits without scrolling. This has to settle before the
        // height is taken, or later growth could not be put down to the zone row.
        QTRY_COMPARE(zona->verticalScrollBar()->maximum(), 0);
        const int alto = d->height();
        elegir(p->control<QComboBox>(QStringLiteral("persona-rol"), d), QStringLiteral("zona"));
        QTRY_VERIFY(p->control(QStringLiteral("persona-zona"), d));
        QTRY_VERIFY(d->height() > alto);
        QTRY_COMPARE(zona->verticalScrollBar()->maximum(), 0);
        auto* zonaC = p->control<QComboBox>(QStringLiteral("persona-zona"), d);
        // Maps the drop-down's corner into the viewport and requires its whole rectangle to be
        // inside. In a viewport 300 high, a 30-high drop-down at y 280 would reach 310 and fail.
        QVERIFY(zona->viewport()->rect().contains(QRect(zonaC->mapTo(zona->viewport(), QPoint()), zonaC->size())));
        p->cerrarDialogos();
    }

    // A refused addition keeps what was typed for a second try; an answer without an invitation
    // just reloads.
    void anadeSinInvitacionORechazado()
    {
        // Queued answers are used in order: the first save gets the 422, the second succeeds.
        p->servidor().encolarApi("POST", "/equipo/personas", Guion::json({{"ok", false}, {"error", "Falta el correo."}}, 422));
        p->servidor().encolarApi("POST", "/equipo/personas", Guion::json({{"ok", true}}));
        abrirEquipo();
        p->control<QPushButton>(QStringLiteral("personas-anadir"))->click();
        QDialog* d = dialogoPersona();
        QVERIFY(d);
        p->control<QLineEdit>(QStringLiteral("persona-nombre"), d)->setText(QStringLiteral("Ane"));
        p->control<QLineEdit>(QStringLiteral("persona-telefono"), d)->setText(QStringLiteral("600 000 000"));
        p->control<QPushButton>(QStringLiteral("persona-guardar"), d)->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Falta el correo."));
        d = dialogoPersona();
        QVERIFY(d);
        QCOMPARE(cargasPersonas(), 1);
        QCOMPARE(p->control<QLineEdit>(QStringLiteral("persona-nombre"), d)->text(), QStringLiteral("Ane"));
        QCOMPARE(p->control<QLineEdit>(QStringLiteral("persona-telefono"), d)->text(), QStringLiteral("600 000 000"));
        // Fills in just the missing field; the name and telephone in the second body must come
        // from what the dialog kept.
        p->control<QLineEdit>(QStringLiteral("persona-email"), d)->setText(QStringLiteral("ane@k.es"));
        p->control<QPushButton>(QStringLiteral("persona-guardar"), d)->click();
        QTRY_COMPARE(p->servidor().recibidasDe("POST", "/equipo/personas").size(), 2);
        // Two POSTs have been received by now, so unicoPost would return null; the last one is
        // read directly.
        QCOMPARE(p->servidor().recibidasDe("POST", "/equipo/personas").last().json(),
                 (Json{{"nombre", "Ane"}, {"email", "ane@k.es"}, {"telefono", "600 000 000"}, {"rol", "colaborador"}}));
        QTRY_COMPARE(cargasPersonas(), 2);
        // Without an invitation in the answer no page is put on top, and the list reloads straight
        // away.
        QCOMPARE(p->arriba(), p->pagina());
    }

    // The page closed while the dialog is open or the write hangs.
    void cierraEsperando()
    {
        p->servidor().responderApi("POST", "/equipo/personas", Guion::colgado());
        abrirEquipo();
        p->control<QPushButton>(QStringLiteral("personas-anadir"))->click();
        QDialog* d = dialogoPersona();
        QVERIFY(d);
        p->control<QPushButton>(QStringLiteral("persona-guardar"), d)->click();
        // Waits until the server holds the request, so the page really closes with the write
        // unanswered.
        QTRY_COMPARE(p->servidor().recibidasDe("POST", "/equipo/personas").size(), 1);
        QVERIFY(p->cerrar());
        // Closing the page must take its dialog away as well.
        QVERIFY(!p->dialogo(QStringLiteral("persona-dialogo")));
    }
};

// Supplies main() and runs the private slots as tests, feeding each one that has a `_data` partner
// row by row. The .moc include below is needed because the Q_OBJECT class is defined in a source
// file.
QTEST_MAIN(PruebaPersonas)
#include "prueba_personas.moc"
