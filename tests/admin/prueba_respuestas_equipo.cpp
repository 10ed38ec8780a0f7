// Saved answers: the picker the request thread inserts them with, and the page where they are kept.
#include <QtTest>

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "anfitrion_relevos.h"
#include "corrutinas_prueba.h"
#include "pantallas/admin/equipo_util.h"
#include "widgets/interruptor.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto_lineas.h"

namespace {

// The two answers differ in every way the tests need: 11 is shared, somebody else's and has a
// filled `listo`; 12 is the user's own, unshared, and has only the raw `texto`.
Json respuestasDePrueba()
{
    return Json::parse(R"({"disponible":true,"respuestas":[
        {"id":11,"titulo":"Ya está","texto":"Hola {nombre}, ya está.","listo":"Hola Ana, ya está.","para_todos":true,"usos":4,"mia":false},
        {"id":12,"titulo":"Fotos","texto":"Mándanos las fotos.","para_todos":false,"usos":1,"mia":true}]})");
}

} // namespace

// Each test gets a fresh host `h`. Server replies are registered before the picker or page starts,
// because opening it already sends the GET.
class PruebaRespuestasEquipo : public QObject {
    Q_OBJECT
    std::unique_ptr<AnfitrionRelevos> h;

    // Opens the page for a user who shares (or not) and waits for its rows.
    bool abrirPagina(bool gestiona, const Json& datos = respuestasDePrueba())
    {
        // The list reply has to be in place before `abrir`. `compartirConTodos` is what makes the
        // same page behave as a manager's or a member's.
        h->srv().responderApi("GET", "/equipo/respuestas", Guion::json(datos));
        h->p->abrir(QStringLiteral("RespuestasEquipoPagina"), Json{{"compartirConTodos", gestiona}}, PantallaPrueba::equipo());
        // The new-answer button marks the page as built. False means it did not appear within the
        // time limit, so callers wrap this in QVERIFY.
        return QTest::qWaitFor([this] { return h->p->control(QStringLiteral("respuesta-nueva")) != nullptr; }, pruebas::kEsperaMs);
    }

private Q_SLOTS:
    void init() { h = std::make_unique<AnfitrionRelevos>(); }
    // `acabar` reports whether the host wound down properly, and checking it makes a bad shutdown
    // fail the test that caused it.
    void cleanup() { QVERIFY(AnfitrionRelevos::acabar(h)); }

    void textoElegido_data()
    {
        QTest::addColumn<QByteArray>("item");
        // An empty value becomes `std::nullopt` in the test, which is how a failed use is told
        // apart from a reply without text.
        QTest::addColumn<QByteArray>("usada"); // empty: the use failed
        QTest::addColumn<QString>("esperado");
        const QByteArray conListo(R"({"texto":"Hola {nombre}","listo":"Hola Ana"})");
        const QByteArray sinListo(R"({"texto":"Hola {nombre}"})");
        QTest::newRow("the server's text") << conListo << QByteArray(R"({"texto":"Hola Ana, ya"})") << "Hola Ana, ya";
        QTest::newRow("used, no text back") << conListo << QByteArray(R"({"ok":true})") << "Hola Ana";
        QTest::newRow("use failed") << conListo << QByteArray() << "Hola Ana";
        QTest::newRow("use failed, nothing filled") << sinListo << QByteArray() << "Hola {nombre}";
        // A `texto` that is a number is ignored like a missing one, and with no `listo` either,
        // the raw text is the last resort.
        QTest::newRow("text back not a text") << sinListo << QByteArray(R"({"texto":3})") << "Hola {nombre}";
    }
    // Pins the order of preference: the text returned by the use, then `listo`, then the raw
    // `texto`. With "Hola Ana, ya" back from the server, the item's own "Hola Ana" is passed over.
    void textoElegido()
    {
        QFETCH(QByteArray, item);
        QFETCH(QByteArray, usada);
        QFETCH(QString, esperado);
        // An empty string is not valid JSON, so it must be turned into `nullopt` before any
        // parsing.
        QCOMPARE(admin::textoRespuesta(Json::parse(item), usada.isEmpty() ? std::nullopt : std::optional<Json>(Json::parse(usada))), esperado);
    }

    // The picker shows the filled texts; the chosen answer is marked used and its text comes back.
    void elegir_data()
    {
        QTest::addColumn<QString>("fila");
        // 200 returns a text, 0 cuts the connection, and another status is sent with an error
        // body.
        QTest::addColumn<int>("estadoUso"); // 0: the connection drops
        QTest::addColumn<QString>("esperado");
        QTest::newRow("filled by the server") << "respuesta-11" << 200 << "Hola Ana, ya está. Un saludo.";
        QTest::newRow("use failed, filled text") << "respuesta-11" << 500 << "Hola Ana, ya está.";
        QTest::newRow("use dropped, raw text") << "respuesta-12" << 0 << "Mándanos las fotos.";
    }
    void elegir()
    {
        QFETCH(QString, fila);
        QFETCH(int, estadoUso);
        QFETCH(QString, esperado);
        h->srv().responderApi("GET", "/equipo/respuestas?peticion=7", Guion::json(respuestasDePrueba()));
        // "respuesta-" is 10 characters long, so `mid(10)` leaves the id: "respuesta-11" gives
        // "/equipo/respuestas/11/usar".
        const QString uso = QStringLiteral("/equipo/respuestas/") + fila.mid(10) + QStringLiteral("/usar");
        h->srv().responderApi("POST", uso,
                              estadoUso == 0     ? Guion::cortado()
                                  : estadoUso == 200 ? Guion::json(Json{{"ok", true}, {"texto", "Hola Ana, ya está. Un saludo."}})
                                                     : Guion::json(Json{{"ok", false}, {"message", "No"}}, estadoUso));
        // The picker is a coroutine that stays suspended while its sheet is open. It is started
        // without waiting for it, so the test can tap a row and then watch `hecho`.
        auto r = empezar(admin::elegirRespuesta(h->pagina, h->api(), 7));
        QTRY_VERIFY(h->p->dialogo(QStringLiteral("hoja-respuestas")));
        QDialog* hoja = h->p->dialogo(QStringLiteral("hoja-respuestas"));
        // Row 11 shows `listo`, with the name filled in, not the `{nombre}` placeholder of
        // `texto`.
        QCOMPARE(hoja->findChild<Tocable*>(QStringLiteral("respuesta-11"))->findChild<TextoEnLineas*>(QStringLiteral("subtitulo"))->completo(),
                 QStringLiteral("Hola Ana, ya está."));
        // The hint belongs to the empty list only.
        QVERIFY(!hoja->findChild<QLabel*>(QStringLiteral("respuestas-pista")));
        hoja->findChild<Tocable*>(fila)->tocar();
        QTRY_VERIFY(r->hecho);
        // The outer optional says that the coroutine returned; the inner one holds the chosen
        // text, empty when nothing was chosen.
        QCOMPARE(r->valor, std::optional<std::optional<QString>>(esperado));
        // The use is posted with the request's number even in the rows where the server then fails
        // it.
        QCOMPARE(h->cuerpo("POST", uso), QByteArray(R"({"peticion":7})"));
        // A failed or dropped use stays silent, since the user still gets a usable text from the
        // list.
        QVERIFY(h->p->avisos().isEmpty());
    }

    // No answers: the hint, and nothing when dismissed.
    void elegirSinRespuestas()
    {
        // The reply has no `respuestas` key at all, which has to count as an empty list and not as
        // an error.
        h->srv().responderApi("GET", "/equipo/respuestas?peticion=7", Guion::json(Json{{"ok", true}}));
        auto r = empezar(admin::elegirRespuesta(h->pagina, h->api(), 7));
        QTRY_VERIFY(h->p->dialogo(QStringLiteral("hoja-respuestas")));
        QVERIFY(h->p->dialogo(QStringLiteral("hoja-respuestas"))->findChild<QLabel*>(QStringLiteral("respuestas-pista")));
        h->p->cerrarDialogos();
        QTRY_VERIFY(r->hecho);
        // Dismissing is a normal ending: the coroutine returns, and what it returns is an empty
        // inner optional.
        QCOMPARE(r->valor, std::optional<std::optional<QString>>(std::optional<QString>()));
    }

    // The list cannot be read: said, and nothing comes back.
    void elegirSinLista()
    {
        h->srv().responderApi("GET", "/equipo/respuestas?peticion=7", Guion::json(Json{{"ok", false}, {"message", "Ahora no."}}, 503));
        auto r = empezar(admin::elegirRespuesta(h->pagina, h->api(), 7));
        QTRY_VERIFY(r->hecho);
        // The 503 must not escape as an exception to the caller. It gets the same empty result as
        // a dismissal, and only the notice tells the two apart.
        QVERIFY(!r->fallo);
        QVERIFY(r->valor && !*r->valor);
        QTRY_COMPARE(h->p->aviso(), QStringLiteral("Ahora no."));
    }

    // Who may change what: a sharing user any answer and the switch; another only their own.
    void quienCambiaQue_data()
    {
        QTest::addColumn<bool>("gestiona");
        QTest::newRow("manager") << true;
        QTest::newRow("team member") << false;
    }
    void quienCambiaQue()
    {
        QFETCH(bool, gestiona);
        QVERIFY(abrirPagina(gestiona));
        QTRY_VERIFY(h->p->control(QStringLiteral("respuesta-12")));
        // Answer 11 belongs to someone else (`mia` is false), so both tapping and removing it
        // depend on `gestiona`. Answer 12 is the user's own and allows both either way.
        QCOMPARE(h->p->control<Tocable>(QStringLiteral("respuesta-11"))->tocable(), gestiona);
        QCOMPARE(h->p->control(QStringLiteral("respuesta-11-quitar")) != nullptr, gestiona);
        QVERIFY(h->p->control<Tocable>(QStringLiteral("respuesta-12"))->tocable());
        QVERIFY(h->p->control(QStringLiteral("respuesta-12-quitar")));
        auto* sub = h->p->control<Tocable>(QStringLiteral("respuesta-11"))->findChild<TextoEnLineas*>(QStringLiteral("subtitulo"));
        QVERIFY(sub);
        // The page shows the raw text with its placeholder, because that is what gets edited. A
        // second line says who shares it and its `usos`, here 4.
        QCOMPARE(sub->completo(), QStringLiteral("Hola {nombre}, ya está.\nDe todo el equipo · usada 4"));
        // Narrow, the subtitle takes three lines at most, the last ending in "…".
        const QStringList lineas = sub->lineasPara(sub->fontMetrics().horizontalAdvance(QStringLiteral("Hola {nombre}")));
        // The width is that of "Hola {nombre}" alone, so the full subtitle needs more than three
        // lines and has to be cut.
        QCOMPARE(lineas.size(), 3);
        QVERIFY(lineas.last().endsWith(QStringLiteral("…")));
        // Row 12 is used because both kinds of user can open it, which leaves the switch as the
        // difference to check in the sheet.
        h->p->control<Tocable>(QStringLiteral("respuesta-12"))->tocar();
        QTRY_VERIFY(h->p->dialogo(QStringLiteral("hoja-respuesta")));
        QDialog* hoja = h->p->dialogo(QStringLiteral("hoja-respuesta"));
        QCOMPARE(hoja->findChild<Interruptor*>(QStringLiteral("respuesta-todos")) != nullptr, gestiona);
        QCOMPARE(hoja->findChild<QLineEdit*>(QStringLiteral("respuesta-titulo"))->text(), QStringLiteral("Fotos"));
        // The list comes back empty when no control lacks a name for screen readers.
        QVERIFY(h->p->sinNombreAccesible().isEmpty());
    }

    // The body of a save: trimmed, `para_todos` only for a sharing user; a shared answer stays shared.
    void guardar_data()
    {
        QTest::addColumn<bool>("gestiona");
        QTest::addColumn<QString>("fila"); // empty: a new answer
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::newRow("new, member") << false << QString() << "/equipo/respuestas" << QByteArray(R"({"titulo":"Cierre","texto":"Hasta luego."})");
        QTest::newRow("new, manager") << true << QString() << "/equipo/respuestas"
                                      << QByteArray(R"({"titulo":"Cierre","texto":"Hasta luego.","para_todos":false})");
        // The switch is not touched here, so `para_todos` being true in the body shows that the
        // sheet took it from the stored answer. A manager's new answer starts at false.
        QTest::newRow("shared one, manager") << true << "respuesta-11" << "/equipo/respuestas/11"
                                             << QByteArray(R"({"titulo":"Cierre","texto":"Hasta luego.","para_todos":true})");
    }
    // Fills the sheet the same way for a new and an existing answer; only the way in and the path
    // posted to differ.
    void guardar()
    {
        QFETCH(bool, gestiona);
        QFETCH(QString, fila);
        QFETCH(QString, ruta);
        QFETCH(QByteArray, cuerpo);
        h->srv().responderApi("POST", ruta, Guion::json(Json{{"ok", true}}));
        QVERIFY(abrirPagina(gestiona));
        if (fila.isEmpty())
            h->p->control<QPushButton>(QStringLiteral("respuesta-nueva"))->click();
        else
            h->p->control<Tocable>(fila)->tocar();
        QTRY_VERIFY(h->p->dialogo(QStringLiteral("hoja-respuesta")));
        QDialog* hoja = h->p->dialogo(QStringLiteral("hoja-respuesta"));
        // The blanks around the title and the line break after the text are there to be trimmed: "
        // Cierre " must reach the server as "Cierre".
        hoja->findChild<QLineEdit*>(QStringLiteral("respuesta-titulo"))->setText(QStringLiteral(" Cierre "));
        hoja->findChild<QPlainTextEdit*>(QStringLiteral("respuesta-texto"))->setPlainText(QStringLiteral("Hasta luego.\n"));
        hoja->findChild<QPushButton*>(QStringLiteral("respuesta-guardar"))->click();
        QTRY_COMPARE(h->pedidas("POST", ruta), 1);
        QCOMPARE(h->cuerpo("POST", ruta), cuerpo);
        // One GET comes from opening the page and the second from the reload after the save.
        QTRY_COMPARE(h->pedidas("GET", QStringLiteral("/equipo/respuestas")), 2);
    }

    // A blank title or text saves nothing; a refused save offers the sheet again with what was typed.
    void guardarSinNadaORechazado()
    {
        h->srv().responderApi("POST", "/equipo/respuestas", Guion::json(Json{{"ok", false}, {"message", "Ya existe."}}, 422));
        QVERIFY(abrirPagina(false));
        h->p->control<QPushButton>(QStringLiteral("respuesta-nueva"))->click();
        QTRY_VERIFY(h->p->dialogo(QStringLiteral("hoja-respuesta")));
        QDialog* hoja = h->p->dialogo(QStringLiteral("hoja-respuesta"));
        // Only the title is filled in, so the blank text alone has to stop the save.
        hoja->findChild<QLineEdit*>(QStringLiteral("respuesta-titulo"))->setText(QStringLiteral("Solo título"));
        hoja->findChild<QPushButton*>(QStringLiteral("respuesta-guardar"))->click();
        // Counting zero posts at once would prove nothing, as one could still be on its way.
        // Waiting for calm first gives a wrong request time to arrive.
        QVERIFY(h->p->entorno().esperarCalma());
        QCOMPARE(h->pedidas("POST", QStringLiteral("/equipo/respuestas")), 0);
        QVERIFY(h->p->avisos().isEmpty());
        h->p->control<QPushButton>(QStringLiteral("respuesta-nueva"))->click();
        QTRY_VERIFY(h->p->dialogo(QStringLiteral("hoja-respuesta")));
        // The pointer is fetched again because this is another sheet. Its title is empty, so what
        // was typed in the abandoned one is not carried over.
        hoja = h->p->dialogo(QStringLiteral("hoja-respuesta"));
        QCOMPARE(hoja->findChild<QLineEdit*>(QStringLiteral("respuesta-titulo"))->text(), QString());
        hoja->findChild<QLineEdit*>(QStringLiteral("respuesta-titulo"))->setText(QStringLiteral("Cierre"));
        hoja->findChild<QPlainTextEdit*>(QStringLiteral("respuesta-texto"))->setPlainText(QStringLiteral("Adiós"));
        hoja->findChild<QPushButton*>(QStringLiteral("respuesta-guardar"))->click();
        QTRY_COMPARE(h->p->aviso(), QStringLiteral("Ya existe."));
        // The assignment sits inside the condition so each retry looks up the current sheet. The
        // null check guards the moments when none is open, and the title shows it was refilled.
        QTRY_VERIFY((hoja = h->p->dialogo(QStringLiteral("hoja-respuesta")))
                    && hoja->findChild<QLineEdit*>(QStringLiteral("respuesta-titulo"))->text() == QStringLiteral("Cierre"));
        QCOMPARE(hoja->findChild<QPlainTextEdit*>(QStringLiteral("respuesta-texto"))->toPlainText(), QStringLiteral("Adiós"));
        // Just the opening GET: neither the blank save nor the refused one reloads the list.
        QCOMPARE(h->pedidas("GET", QStringLiteral("/equipo/respuestas")), 1);
    }

    // Without `disponible` no new answers, while the existing ones stay editable.
    void sinDisponible()
    {
        Json datos = respuestasDePrueba();
        // A missing `disponible` counts as false.
        datos.erase("disponible");
        QVERIFY(abrirPagina(false, datos));
        // The button stays in place but disabled, which is also why `abrirPagina` can still wait
        // for it.
        QVERIFY(!h->p->control<QPushButton>(QStringLiteral("respuesta-nueva"))->isEnabled());
        QTRY_VERIFY(h->p->control(QStringLiteral("respuesta-12")));
        QVERIFY(h->p->control<Tocable>(QStringLiteral("respuesta-12"))->tocable());
    }

    // Removing asks first, then posts and reloads.
    void quitar()
    {
        h->srv().responderApi("POST", "/equipo/respuestas/12/borrar", Guion::json(Json{{"ok", true}}));
        QVERIFY(abrirPagina(false));
        QTRY_VERIFY(h->p->control(QStringLiteral("respuesta-12-quitar")));
        h->p->control<QToolButton>(QStringLiteral("respuesta-12-quitar"))->click();
        QTRY_VERIFY(h->p->dialogo(QStringLiteral("confirmar")));
        // The question names the answer by its title, so the user sees which one is about to go.
        QCOMPARE(h->p->dialogo(QStringLiteral("confirmar"))->windowTitle(), QStringLiteral("¿Quitar «Fotos»?"));
        h->p->dialogo(QStringLiteral("confirmar"))->accept();
        QTRY_COMPARE(h->pedidas("POST", QStringLiteral("/equipo/respuestas/12/borrar")), 1);
        // The id travels in the path, and the body is an empty object.
        QCOMPARE(h->cuerpo("POST", QStringLiteral("/equipo/respuestas/12/borrar")), QByteArray("{}"));
        QTRY_COMPARE(h->pedidas("GET", QStringLiteral("/equipo/respuestas")), 2);
    }
};

// Provides a `main` with a QApplication, which the widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(PruebaRespuestasEquipo)
#include "prueba_respuestas_equipo.moc"
