/*
 * Drives the team page through its widgets against a scripted test server and compares what the
 * page shows and what it sends. A test first fixes the clock and prepares the week answer, then
 * opens the page, clicks controls found by object name, and answers the dialogs that follow.
 * Requests and dialogs arrive asynchronously, so the steps wait with QTRY checks before touching
 * what comes next. Bodies are compared as exact text, so key order and left-out fields count as
 * part of the contract. The week answers come from the shared helpers, and tests that need other
 * data change a copy before opening.
 */
#include <QtTest>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include "equipo_prueba.h"
#include "widgets/marco.h"
#include "pantallas/modulos/equipo_local.h"
#include "reloj.h"
#include "widgets/campo_mensaje.h"
#include "widgets/cargador.h"
#include "widgets/rango_dias.h"

namespace {

// The week each load asked for, in order.
QStringList semanasPedidas(const ServidorPrueba& s)
{
    // Takes all that follows the first "semana=", so a request whose route lacks it still adds an
    // entry, an empty one, and the count of loads stays right.
    QStringList r;
    for (const Recibida& rec : s.recibidasDe("GET", QStringLiteral("/negocio/equipo")))
        r << rec.rutaApi().section(QStringLiteral("semana="), 1);
    return r;
}

// The text of the label shown under that name; empty while none is (a new week loading).
QString textoDe(const PantallaPrueba& p, const QString& nombre)
{
    // Looks the label up again on each call, so a QTRY check that polls this never holds a pointer
    // to a label the page has since replaced.
    QLabel* l = p.control<QLabel>(nombre);
    return l ? l->text() : QString();
}

// The body of the last POST to that route, or an empty string while none has arrived. The empty
// result lets QTRY_COMPARE poll it until the request comes in; a test that expects several posts
// reads the list itself.
QString cuerpoDe(const ServidorPrueba& s, const QString& ruta)
{
    const QList<Recibida> r = s.recibidasDe("POST", ruta);
    return r.isEmpty() ? QString() : QString::fromUtf8(r.last().cuerpo);
}

} // namespace

// The team page against the test server: the shown week and its requests, the sections of each view,
// and the bodies its dialogs send, answered as a person would with the pickers.
class PruebaEquipoPagina : public QObject {
    Q_OBJECT

    // Opens the page on that answer and waits for its clock card.
    bool abrir(PantallaPrueba& p, const Json& semana)
    {
        // The answer has to be in place before the page opens, because opening sends the first
        // request. It stays in force for later loads too: the week arrows and the reloads after a
        // change get this same body unless a test sets another.
        p.servidor().responderApi("GET", "/negocio/equipo", Guion::json(semana));
        p.abrir(QStringLiteral("EquipoLocalPagina"));
        // The clock button stands for a finished load, as it appears in both views and even with
        // an almost empty answer. The result is false after 20 seconds without it, so callers wrap
        // this in QVERIFY.
        return QTest::qWaitFor([&] { return p.control<QPushButton>(QStringLiteral("fichar")) != nullptr; }, 20000);
    }
    // Finds a child of an open dialog by object name and type. It gives null when the dialog is
    // not open or has no such child, and most callers use the result directly, so they wait for
    // the dialog first. With the default type it serves to ask whether a control exists at all.
    template <typename T = QWidget>
    static T* en(PantallaPrueba& p, const QString& dialogo, const QString& nombre)
    {
        QDialog* d = p.dialogo(dialogo);
        return d ? d->findChild<T*>(nombre) : nullptr;
    }

private Q_SLOTS:
    // Qt Test runs this before each test function, and before each row of a data-driven one. The
    // expected weeks and the limits of the day range below all follow from this date.
    void init()
    {
        // Monday 5 May 2025 in the morning.
        ponerReloj([] { return QDateTime(QDate(2025, 5, 5), QTime(8, 0)); });
    }
    // Runs after a failed test as well, so a clock fixed by one test does not carry over into the
    // next.
    void cleanup() { ponerReloj({}); }

    // The first week is the current one; each arrow moves it by calendar weeks, across the end of
    // summer time too.
    void semanasPedidasConRelojFijo()
    {
        // Sunday 2 November 2025, the week after summer time ended.
        ponerReloj([] { return QDateTime(QDate(2025, 11, 2), QTime(23, 30)); });
        // The clock is fixed again before the page is opened, since the first request already
        // depends on it.
        PantallaPrueba p;
        QVERIFY(abrir(p, equipoPrueba::semanaJefe()));
        // Weeks start on Monday: from Sunday 2 November the Monday is six days back, 27 October.
        // Counting Sunday as the first day would ask for 2 November instead.
        QCOMPARE(semanasPedidas(p.servidor()), QStringList{"2025-10-27"});
        QCOMPARE(p.control<QLabel>(QStringLiteral("semana"))->text(), QStringLiteral("27/10–02/11"));
        p.control<QToolButton>(QStringLiteral("semana-anterior"))->click();
        // Waits for the request and then for the label before the next click, so that each arrow
        // starts from a week that has settled.
        QTRY_COMPARE(semanasPedidas(p.servidor()).size(), 2);
        QTRY_COMPARE(textoDe(p, QStringLiteral("semana")), QStringLiteral("20/10–26/10"));
        p.control<QToolButton>(QStringLiteral("semana-anterior"))->click();
        QTRY_COMPARE(semanasPedidas(p.servidor()).size(), 3);
        QTRY_COMPARE(textoDe(p, QStringLiteral("semana")), QStringLiteral("13/10–19/10"));
        p.control<QToolButton>(QStringLiteral("semana-siguiente"))->click();
        QTRY_COMPARE(semanasPedidas(p.servidor()).size(), 4);
        // The last entry repeats 2025-10-20: going back to a week already seen asks the server
        // again instead of reusing the earlier answer.
        QCOMPARE(semanasPedidas(p.servidor()), (QStringList{"2025-10-27", "2025-10-20", "2025-10-13", "2025-10-20"}));
        QVERIFY(p.soltar());
    }

    // Another week keeps the page where it was read: the week row stays under the eyes, and the
    // page shows the week it has until the new one arrives, with no spinner in between.
    void otraSemanaGuardaElSitio()
    {
        PantallaPrueba p;
        // A low window makes the content taller than the view. Without a scroll range there would
        // be no position to keep.
        p.marco()->resize(900, 420);
        QVERIFY(abrir(p, equipoPrueba::semanaJefe()));
        auto* lista = p.control<QScrollArea>(QStringLiteral("equipo"));
        QVERIFY(lista);
        // The range is known only once the layout has run, so this waits instead of reading it at
        // once.
        QTRY_VERIFY(lista->verticalScrollBar()->maximum() > 0);
        QToolButton* siguiente = p.control<QToolButton>(QStringLiteral("semana-siguiente"));
        lista->verticalScrollBar()->setValue(lista->verticalScrollBar()->maximum());
        const int sitio = lista->verticalScrollBar()->value();
        // Guards the comparisons below: at position 0 they would also pass on a page that jumps
        // back to the top.
        QVERIFY(sitio > 0);
        // Kept to compare by address at the end: the same loader must still be in use after the
        // week changes, not a new one put in its place.
        Cargador* cargador = qobject_cast<EquipoLocalPagina*>(p.pagina())->cargador();
        // Set after the first load, so it holds back just the next week's answer. The page stays
        // in its loading state until the test releases it, which leaves time to look at it.
        p.servidor().responderApi("GET", "/negocio/equipo", Guion::json(equipoPrueba::semanaJefe()).retenida());
        siguiente->click();
        QTRY_COMPARE(p.servidor().retenidas(), 1);
        // While the next week loads, the page still shows this one where it was.
        QCOMPARE(textoDe(p, QStringLiteral("semana")), QStringLiteral("05/05–11/05"));
        QCOMPARE(lista->verticalScrollBar()->value(), sitio);
        // Releases the held answer; the returned count confirms that exactly one request was
        // waiting.
        QCOMPARE(p.servidor().soltar(), 1);
        // The body is the same for both weeks and carries no week dates, so the new label comes
        // from the week the page asked for, 5 May plus seven days, and not from the answer.
        QTRY_COMPARE(textoDe(p, QStringLiteral("semana")), QStringLiteral("12/05–18/05"));
        QCOMPARE(semanasPedidas(p.servidor()), (QStringList{"2025-05-05", "2025-05-12"}));
        QCOMPARE(qobject_cast<EquipoLocalPagina*>(p.pagina())->cargador(), cargador);
        // Looked up again in case the new week came with a new scroll area. The wait allows for
        // the position being put back after the layout has run.
        auto* nueva = p.control<QScrollArea>(QStringLiteral("equipo"));
        QTRY_COMPARE(nueva->verticalScrollBar()->value(), sitio);
        QVERIFY(p.soltar());
    }

    // Each view's sections, in order, and what shows only in the manager view.
    void seccionesDeCadaVista()
    {
        {
            PantallaPrueba p;
            QVERIFY(abrir(p, equipoPrueba::semanaJefe()));
            const QStringList orden = {"reloj", "sitios", "equipo-ahora", "cambios", "turnos", "dias-libres", "listas"};
            // Starts below zero so that a first section at the very top, y = 0, still counts as
            // further down.
            int y = -1;
            for (const QString& nombre : orden) {
                QWidget* w = p.control(nombre);
                QVERIFY2(w, qPrintable(nombre));
                // The sections may sit in different parents, so their positions are compared in
                // the page's own coordinates. The comparison is strict: two sections at the same
                // height fail.
                const int aqui = w->mapTo(p.pagina(), QPoint()).y();
                QVERIFY2(aqui > y, qPrintable(nombre));
                y = aqui;
            }
            QCOMPARE(p.control<QLabel>(QStringLiteral("reloj-estado"))->text(), QStringLiteral("Estás fuera"));
            // The answer gives 125 minutes, which is 2 × 60 + 5, hence "2 h 5 min".
            QCOMPARE(p.control<QLabel>(QStringLiteral("reloj-mes"))->text(), QStringLiteral("Este mes: 2 h 5 min"));
            QVERIFY(p.control(QStringLiteral("reloj-sitio")));
            QVERIFY(p.control(QStringLiteral("sitio-negocio")));
            // The site in the answer has neither a premises id nor a name, so it is shown as the
            // business itself.
            QCOMPARE(p.control<QLabel>(QStringLiteral("titulo"), p.control(QStringLiteral("sitio-negocio")))->text(), QStringLiteral("El negocio"));
            // The number at the end of these control names is the record's id in the answer: swap
            // 4, shift 31, day-off request 12.
            QVERIFY(p.control(QStringLiteral("cambio-si-4")));      // accepted: the manager approves
            QVERIFY(p.control(QStringLiteral("turno-quitar-31")));
            QVERIFY(p.control(QStringLiteral("turno-nuevo")));
            QVERIFY(p.control(QStringLiteral("libres-si-12")));
            // Request 12 belongs to Luis ("mio" is false), so the manager can decide on it but is
            // not offered to cancel it.
            QVERIFY(!p.control(QStringLiteral("libres-anular-12")));
            QCOMPARE(p.control<QPushButton>(QStringLiteral("registro-jornada"))->text(), QStringLiteral("Registro de jornada"));
            QVERIFY(p.control(QStringLiteral("sin-listas")));
            QVERIFY(p.soltar());
        }
        {
            PantallaPrueba p;
            QVERIFY(abrir(p, equipoPrueba::semanaEmpleado()));
            // The sites and swaps are gone because the employee answer carries none. Shift 31 and
            // request 12 are still in it, so the absence of their manager buttons depends on the
            // view and not on the data.
            for (const char* nunca : {"sitios", "cambios", "turno-quitar-31", "turno-nuevo", "libres-si-12", "mano-apuntar", "libres-persona"})
                QVERIFY2(!p.control(QString::fromLatin1(nunca)), nunca);
            QCOMPARE(p.control<QPushButton>(QStringLiteral("registro-jornada"))->text(), QStringLiteral("Mi registro de jornada"));
            // One's own shift without a pending swap can be swapped.
            QVERIFY(p.control(QStringLiteral("turno-cambiar-31")));
            QVERIFY(p.soltar());
        }
        {
            // An answer with nothing: the empty forms, and no optional section.
            PantallaPrueba p;
            // "manda" is the text "true" here, not a boolean, and must not open the manager view:
            // the missing "turno-nuevo" below shows it. The other fields are absent, so the page
            // has to fall back on its own defaults.
            QVERIFY(abrir(p, objeto({{"ok", true}, {"manda", "true"}})));
            QCOMPARE(p.control<QLabel>(QStringLiteral("reloj-estado"))->text(), QStringLiteral("Estás fuera"));
            QCOMPARE(p.control<QLabel>(QStringLiteral("reloj-mes"))->text(), QStringLiteral("Este mes: 0 h"));
            QCOMPARE(p.control<QPushButton>(QStringLiteral("fichar"))->text(), QStringLiteral("Fichar la entrada"));
            for (const char* nunca : {"sitios", "cambios", "dias-libres", "reloj-hoy", "reloj-sitio", "turno-nuevo"})
                QVERIFY2(!p.control(QString::fromLatin1(nunca)), nunca);
            QVERIFY(p.control(QStringLiteral("sin-turnos")));
            QVERIFY(p.soltar());
        }
    }

    // A night shift: the end falls on the next day; a clash with a day off is put only when confirmed,
    // with `forzar` last.
    void nuevoTurno()
    {
        PantallaPrueba p;
        QVERIFY(abrir(p, equipoPrueba::semanaJefe()));
        // Queued answers are used up in order: the first post is refused with a request for
        // confirmation, the second is accepted.
        p.servidor().encolarApi("POST", "/negocio/turnos",
                                Guion::json(objeto({{"ok", false}, {"message", "Luis libra ese día."}, {"necesita_confirmar", true}}), 422));
        p.servidor().encolarApi("POST", "/negocio/turnos", Guion::json(objeto({{"ok", true}})));
        p.control<QPushButton>(QStringLiteral("turno-nuevo"))->click();
        QTRY_VERIFY(p.dialogo(QStringLiteral("nuevo-turno")));
        auto* poner = en<QPushButton>(p, QStringLiteral("nuevo-turno"), QStringLiteral("aceptar"));
        // The button stays disabled until the person, the start and the end are all there; it is
        // checked again after the start is chosen.
        QVERIFY(!poner->isEnabled());
        // Index 1 is Luis, id 8, the second entry of "personas"; that id is what the bodies below
        // carry.
        en<QComboBox>(p, QStringLiteral("nuevo-turno"), QStringLiteral("turno-persona"))->setCurrentIndex(1);
        en<QPushButton>(p, QStringLiteral("nuevo-turno"), QStringLiteral("turno-inicio"))->click();
        QVERIFY(equipoPrueba::elegirDiaYHora(p, QDate(2025, 5, 6), QTime(22, 0)));
        QTRY_COMPARE(en<QPushButton>(p, QStringLiteral("nuevo-turno"), QStringLiteral("turno-inicio"))->text(), QStringLiteral("06/05 22:00"));
        QVERIFY(!poner->isEnabled());
        en<QPushButton>(p, QStringLiteral("nuevo-turno"), QStringLiteral("turno-fin"))->click();
        // The end goes straight to the time picker, with no day to choose: the day is worked out
        // from the start.
        QTRY_VERIFY(p.dialogo(QStringLiteral("selector-hora")));
        // The proposal is 15:00 even though the start is 22:00; it is not moved to suit the start.
        QCOMPARE(en<QTimeEdit>(p, QStringLiteral("selector-hora"), QStringLiteral("hora"))->time(), QTime(15, 0));
        en<QTimeEdit>(p, QStringLiteral("selector-hora"), QStringLiteral("hora"))->setTime(QTime(6, 0));
        en<QPushButton>(p, QStringLiteral("selector-hora"), QStringLiteral("aceptar"))->click();
        QTRY_VERIFY(poner->isEnabled());
        QCOMPARE(en<QPushButton>(p, QStringLiteral("nuevo-turno"), QStringLiteral("turno-fin"))->text(), QStringLiteral("06:00"));
        poner->click();
        QString titulo;
        QVERIFY(equipoPrueba::responderConfirmacion(p, true, &titulo));
        QCOMPARE(titulo, QStringLiteral("Libra ese día"));
        QTRY_COMPARE(p.servidor().recibidasDe("POST", QStringLiteral("/negocio/turnos")).size(), 2);
        const auto envios = p.servidor().recibidasDe("POST", QStringLiteral("/negocio/turnos"));
        // 06:00 is earlier than the 22:00 start, so the end goes to the following day, 7 May. This
        // first attempt carries no "forzar", which lets the server object.
        QCOMPARE(QString::fromUtf8(envios.at(0).cuerpo), QStringLiteral(R"({"user_id":8,"inicio":"2025-05-06 22:00","fin":"2025-05-07 06:00"})"));
        QCOMPARE(QString::fromUtf8(envios.at(1).cuerpo),
                 QStringLiteral(R"({"user_id":8,"inicio":"2025-05-06 22:00","fin":"2025-05-07 06:00","forzar":true})"));
        // The answer has no message, so this text is the page's own.
        QTRY_VERIFY(p.avisos().contains(QStringLiteral("Turno puesto.")));
        // Two loads: the one on opening and a reload once the shift is accepted.
        QTRY_COMPARE(p.servidor().recibidasDe("GET", QStringLiteral("/negocio/equipo")).size(), 2);
        QVERIFY(p.soltar());
    }

    // "Poner el turno" needs someone to put: with nobody in the team it never enables.
    void nuevoTurnoSinPersonas()
    {
        PantallaPrueba p;
        Json semana = equipoPrueba::semanaJefe();
        // The answer is changed before the page opens, so the dialog never has a person to offer.
        semana["personas"] = Json::array();
        QVERIFY(abrir(p, semana));
        p.control<QPushButton>(QStringLiteral("turno-nuevo"))->click();
        QTRY_VERIFY(p.dialogo(QStringLiteral("nuevo-turno")));
        en<QPushButton>(p, QStringLiteral("nuevo-turno"), QStringLiteral("turno-inicio"))->click();
        QVERIFY(equipoPrueba::elegirDiaYHora(p, QDate(2025, 5, 6), QTime(9, 0)));
        en<QPushButton>(p, QStringLiteral("nuevo-turno"), QStringLiteral("turno-fin"))->click();
        QTRY_VERIFY(p.dialogo(QStringLiteral("selector-hora")));
        // Accepts the proposed time unchanged, which counts as choosing it: the button then reads
        // 15:00.
        en<QPushButton>(p, QStringLiteral("selector-hora"), QStringLiteral("aceptar"))->click();
        QTRY_COMPARE(en<QPushButton>(p, QStringLiteral("nuevo-turno"), QStringLiteral("turno-fin"))->text(), QStringLiteral("15:00"));
        // Checked only after the end time shows, so both times are known to be set and the lack of
        // a person is what keeps the button disabled.
        QVERIFY(!en<QPushButton>(p, QStringLiteral("nuevo-turno"), QStringLiteral("aceptar"))->isEnabled());
        p.cerrarDialogos();
        QVERIFY(p.soltar());
    }

    // Days off: the employee never sends a person, a note of blanks is left out; the manager sends
    // the chosen person, who starts as the manager.
    void pedirDiasLibres_data()
    {
        // One row per view. The test function runs once for each row, with a fresh page and clock.
        QTest::addColumn<bool>("manda");
        QTest::addColumn<QString>("nota");
        QTest::addColumn<QString>("cuerpo");
        // The note is three blanks, so the body has no "nota" key, and no "user_id" either since
        // the employee has no person to choose.
        QTest::newRow("plantilla") << false << "   " << R"({"desde":"2025-05-12","hasta":"2025-05-14","tipo":"vacaciones"})";
        // The note is sent trimmed. Nobody is picked in the test, so 7, the manager's own id,
        // shows the initial choice.
        QTest::newRow("titular") << true << " boda " << R"({"desde":"2025-05-12","hasta":"2025-05-14","tipo":"vacaciones","nota":"boda","user_id":7})";
    }
    void pedirDiasLibres()
    {
        QFETCH(bool, manda);
        QFETCH(QString, nota);
        QFETCH(QString, cuerpo);
        PantallaPrueba p;
        QVERIFY(abrir(p, manda ? equipoPrueba::semanaJefe() : equipoPrueba::semanaEmpleado()));
        p.servidor().responderApi("POST", "/negocio/dias-libres", Guion::json(objeto({{"ok", true}, {"message", "Pedido."}})));
        p.control<QPushButton>(QStringLiteral("libres-pedir"))->click();
        QTRY_VERIFY(p.dialogo(QStringLiteral("pedir-libres")));
        // The person field must exist in the manager view and be missing altogether in the
        // employee view, not just disabled.
        QCOMPARE(en(p, QStringLiteral("pedir-libres"), QStringLiteral("libres-persona")) != nullptr, manda);
        auto* aceptar = en<QPushButton>(p, QStringLiteral("pedir-libres"), QStringLiteral("aceptar"));
        QCOMPARE(aceptar->text(), manda ? QStringLiteral("Apuntar") : QStringLiteral("Pedir"));
        QVERIFY(!aceptar->isEnabled());
        en<QPushButton>(p, QStringLiteral("pedir-libres"), QStringLiteral("libres-fechas"))->click();
        QTRY_VERIFY(p.dialogo(QStringLiteral("selector-rango")));
        auto* rango = qobject_cast<SelectorRango*>(p.dialogo(QStringLiteral("selector-rango")));
        // With the clock on 5 May 2025, the range runs from 31 days back, 4 April, to 366 days
        // ahead, 6 May 2026.
        QCOMPARE(rango->calendario()->minimumDate(), QDate(2025, 4, 4));
        QCOMPARE(rango->calendario()->maximumDate(), QDate(2026, 5, 6));
        // Clicked backwards: the range is put in order.
        rango->tocar(QDate(2025, 5, 14));
        rango->tocar(QDate(2025, 5, 12));
        rango->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        QTRY_VERIFY(aceptar->isEnabled());
        QCOMPARE(en<QPushButton>(p, QStringLiteral("pedir-libres"), QStringLiteral("libres-fechas"))->text(), QStringLiteral("12/05–14/05"));
        en<QLineEdit>(p, QStringLiteral("pedir-libres"), QStringLiteral("libres-nota"))->setText(nota);
        aceptar->click();
        QTRY_COMPARE(cuerpoDe(p.servidor(), QStringLiteral("/negocio/dias-libres")), cuerpo);
        // This text comes from the server's answer, in contrast to the notices the page writes
        // itself.
        QTRY_VERIFY(p.avisos().contains(QStringLiteral("Pedido.")));
        QVERIFY(p.soltar());
    }

    // Refusing asks for a reason; a reason of blanks is not sent.
    void rechazarDiasLibres()
    {
        PantallaPrueba p;
        QVERIFY(abrir(p, equipoPrueba::semanaJefe()));
        p.servidor().responderApi("POST", "/negocio/dias-libres/12", Guion::json(objeto({{"ok", true}})));
        p.control<QToolButton>(QStringLiteral("libres-no-12"))->click();
        QTRY_VERIFY(p.dialogo(QStringLiteral("pedir-texto")));
        QDialog* d = p.dialogo(QStringLiteral("pedir-texto"));
        QCOMPARE(d->findChild<QPushButton*>(QStringLiteral("aceptar"))->text(), QStringLiteral("No aprobar"));
        if (auto* campo = d->findChild<QLineEdit*>(QStringLiteral("campo")))
            campo->setText(QStringLiteral("   "));
        d->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        // The blank reason leaves no key behind: the body holds the refusal alone.
        QTRY_COMPARE(cuerpoDe(p.servidor(), QStringLiteral("/negocio/dias-libres/12")), QStringLiteral(R"({"si":false})"));
        QVERIFY(p.soltar());
    }

    // Ticking: plain JSON unless an unticked photo task still lacks its photo; then the first picture
    // chosen goes as "foto". The tick shows the server's value until the reload.
    void marcarTareas_data()
    {
        // The task's index in the list, which is also the "i" sent to the server.
        QTest::addColumn<int>("tarea");
        QTest::addColumn<QString>("cuerpo"); // empty: multipart
        // Task 0 asks for a photo but is already ticked: unticking needs no picture.
        QTest::newRow("desmarcar una tarea con foto") << 0 << R"({"i":0,"hecho":false})";
        QTest::newRow("marcar una tarea cuya foto ya se mandó") << 1 << R"({"i":1,"hecho":true})";
        QTest::newRow("marcar una tarea sin foto") << 2 << R"({"i":2,"hecho":true})";
        QTest::newRow("marcar una tarea que pide foto") << 3 << "";
    }
    void marcarTareas()
    {
        QFETCH(int, tarea);
        QFETCH(QString, cuerpo);
        // The four tasks match the four rows: ticked with its photo, unticked with the photo
        // already sent, without photo, and unticked with the photo still to send.
        Json semana = equipoPrueba::semanaEmpleado();
        semana["listas"] = Json::array({objeto(
            {{"id", 5},
             {"nombre", "Apertura"},
             {"completada_at", nullptr},
             {"items", Json::array({objeto({{"i", 0}, {"texto", "Foto del mostrador"}, {"hecho", true}, {"foto", true}, {"foto_hecha", true}}),
                                    objeto({{"i", 1}, {"texto", "Foto de la nevera"}, {"hecho", false}, {"foto", true}, {"foto_hecha", true}}),
                                    objeto({{"i", 2}, {"texto", "Encender la plancha"}, {"hecho", false}}),
                                    objeto({{"i", 3}, {"texto", "Foto de la terraza"}, {"hecho", false}, {"foto", true}})})}})});
        PantallaPrueba p;
        QVERIFY(abrir(p, semana));
        // One of the four tasks is done, the first.
        QCOMPARE(p.control<QLabel>(QStringLiteral("cuenta"))->text(), QStringLiteral("1/4"));
        p.servidor().responderApi("POST", "/negocio/listas/5/marcar", Guion::json(objeto({{"ok", true}})));
        QTemporaryDir carpeta;
        QStringList fotos;
        // The first picture is red and the others blue, so the bytes of the part sent tell which
        // one was used.
        for (int i = 1; i <= 3; ++i) {
            const QString ruta = carpeta.filePath(QStringLiteral("terraza%1.png").arg(i));
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(png(4, 4, i == 1 ? Qt::red : Qt::blue));
            fotos << ruta;
        }
        // Prepares what the fake file chooser returns: all three pictures at once, though one is
        // sent. Rows that need no photo leave it unused.
        p.falsos().selector.respuestas.append(fotos);
        auto* casilla = p.control<QCheckBox>(QStringLiteral("lista-5-%1").arg(tarea));
        QVERIFY(casilla);
        const bool antes = casilla->isChecked();
        casilla->click();
        // A QCheckBox flips by itself when clicked, so the page has to put the old value back. It
        // is compared straight after the click, before waiting for any answer.
        QCOMPARE(casilla->isChecked(), antes);
        if (cuerpo.isEmpty()) {
            QTRY_VERIFY(p.dialogo(QStringLiteral("hoja-adjuntos")));
            p.dialogo(QStringLiteral("hoja-adjuntos"))->findChild<QPushButton*>(QStringLiteral("galeria"))->click();
        }
        QTRY_COMPARE(p.servidor().recibidasDe("POST", QStringLiteral("/negocio/listas/5/marcar")).size(), 1);
        const Recibida r = p.servidor().recibidasDe("POST", QStringLiteral("/negocio/listas/5/marcar")).first();
        if (cuerpo.isEmpty()) {
            // In the multipart form the fields go as text, "hecho" first and as "1" rather than
            // true, and the picture goes last.
            QCOMPARE(r.partes.size(), 3);
            QCOMPARE(r.partes.at(0).nombre, QStringLiteral("hecho"));
            QCOMPARE(r.partes.at(0).bytes, QByteArray("1"));
            QCOMPARE(r.partes.at(1).nombre, QStringLiteral("i"));
            QCOMPARE(r.partes.at(1).bytes, QByteArray("3"));
            QCOMPARE(r.partes.at(2).nombre, QStringLiteral("foto"));
            QCOMPARE(r.partes.at(2).bytes, png(4, 4, Qt::red));
        } else {
            QCOMPARE(QString::fromUtf8(r.cuerpo), cuerpo);
        }
        // The reload after the change is what brings the new state of the tick.
        QTRY_COMPARE(p.servidor().recibidasDe("GET", QStringLiteral("/negocio/equipo")).size(), 2);
        QVERIFY(p.soltar());
    }

    // A photo chooser dismissed sends nothing.
    void fotoCancelada()
    {
        Json semana = equipoPrueba::semanaEmpleado();
        semana["listas"] = Json::array({objeto({{"id", 5}, {"nombre", "Cierre"}, {"completada_at", nullptr},
                                                {"items", Json::array({objeto({{"i", 0}, {"texto", "Foto"}, {"hecho", false}, {"foto", true}})})}})});
        PantallaPrueba p;
        QVERIFY(abrir(p, semana));
        p.control<QCheckBox>(QStringLiteral("lista-5-0"))->click();
        QTRY_VERIFY(p.dialogo(QStringLiteral("hoja-adjuntos")));
        p.cerrarDialogos();
        // An absence cannot be waited for with QTRY: the test lets all activity settle first, or a
        // late request would be missed by the count.
        QVERIFY(p.entorno().esperarCalma());
        QCOMPARE(p.servidor().recibidasDe("POST", QStringLiteral("/negocio/listas/5/marcar")).size(), 0);
        QVERIFY(!p.control<QCheckBox>(QStringLiteral("lista-5-0"))->isChecked());
        QVERIFY(p.soltar());
    }

    // A new list: one task per non-blank line, trimmed.
    void nuevaLista()
    {
        PantallaPrueba p;
        QVERIFY(abrir(p, equipoPrueba::semanaJefe()));
        p.servidor().responderApi("POST", "/negocio/listas", Guion::json(objeto({{"ok", true}})));
        p.control<QPushButton>(QStringLiteral("lista-nueva"))->click();
        QTRY_VERIFY(p.dialogo(QStringLiteral("nueva-lista")));
        // The tasks show four lines at first and grow with them, up to ten.
        auto* tareas = en<QPlainTextEdit>(p, QStringLiteral("nueva-lista"), QStringLiteral("lista-items"));
        // The height follows the text through the layout, so it is polled.
        QTRY_COMPARE(tareas->height(), altoDeLineas(tareas, 4));
        tareas->setPlainText(QStringLiteral("1\n2\n3\n4\n5\n6"));
        QTRY_COMPARE(tareas->height(), altoDeLineas(tareas, 6));
        // Twelve lines, two above the limit, so the height stops at ten.
        tareas->setPlainText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12"));
        QTRY_COMPARE(tareas->height(), altoDeLineas(tareas, 10));
        en<QLineEdit>(p, QStringLiteral("nueva-lista"), QStringLiteral("lista-nombre"))->setText(QStringLiteral("  Cierre "));
        en<QComboBox>(p, QStringLiteral("nueva-lista"), QStringLiteral("lista-momento"))->setCurrentIndex(1);
        // Four lines go in: " Barrer ", an empty one, one of blanks, and "Cerrar caja". The two
        // blank ones are dropped, which leaves two items.
        en<QPlainTextEdit>(p, QStringLiteral("nueva-lista"), QStringLiteral("lista-items"))
            ->setPlainText(QStringLiteral(" Barrer \n\n   \nCerrar caja"));
        en<QPushButton>(p, QStringLiteral("nueva-lista"), QStringLiteral("aceptar"))->click();
        QTRY_COMPARE(cuerpoDe(p.servidor(), QStringLiteral("/negocio/listas")),
                     QStringLiteral(R"({"nombre":"Cierre","momento":"cierre","items":[{"texto":"Barrer"},{"texto":"Cerrar caja"}]})"));
        QTRY_VERIFY(p.avisos().contains(QStringLiteral("Lista guardada.")));
        QVERIFY(p.soltar());
    }

    // Fixing the site: the device's own message when there is no position, nothing sent; with two
    // premises, the first without id, "principal" is sent.
    void fijarSitio()
    {
        PantallaPrueba p;
        Json semana = equipoPrueba::semanaJefe();
        // The first premises has no id, so the dialog needs another value to send for it.
        semana["locales"] = Json::array({objeto({{"nombre", "Centro"}}), objeto({{"id", 2}, {"nombre", "Playa"}})});
        QVERIFY(abrir(p, semana));
        p.servidor().responderApi("POST", "/negocio/sitio-fichaje", Guion::json(objeto({{"ok", true}, {"message", "Sitio fijado."}})));
        p.control<QPushButton>(QStringLiteral("sitio-fijar"))->click();
        QTRY_VERIFY(p.dialogo(QStringLiteral("fijar-sitio")));
        en<QPushButton>(p, QStringLiteral("fijar-sitio"), QStringLiteral("aceptar"))->click();
        // The fake source has no position yet, so accepting the dialog ends in this notice instead
        // of a request.
        QTRY_COMPARE(p.aviso(), QStringLiteral("No encuentro tu ubicación. Prueba al aire libre."));
        QCOMPARE(p.servidor().recibidasDe("POST", QStringLiteral("/negocio/sitio-fichaje")).size(), 0);

        // From here the fake source gives a position, and the same steps reach the server.
        p.falsos().posicion.lectura.posicion = QGeoCoordinate(41.5, 2.25);
        p.control<QPushButton>(QStringLiteral("sitio-fijar"))->click();
        QTRY_VERIFY(p.dialogo(QStringLiteral("fijar-sitio")));
        QCOMPARE(en<QComboBox>(p, QStringLiteral("fijar-sitio"), QStringLiteral("sitio-local"))->currentData().toString(),
                 QStringLiteral("principal"));
        // The third choice is the radius of 300 sent below.
        en<QComboBox>(p, QStringLiteral("fijar-sitio"), QStringLiteral("sitio-radio"))->setCurrentIndex(2);
        en<QPushButton>(p, QStringLiteral("fijar-sitio"), QStringLiteral("aceptar"))->click();
        QTRY_COMPARE(cuerpoDe(p.servidor(), QStringLiteral("/negocio/sitio-fichaje")),
                     QStringLiteral(R"({"lat":41.5,"lng":2.25,"radio":300,"local_id":"principal"})"));
        QTRY_VERIFY(p.avisos().contains(QStringLiteral("Sitio fijado.")));
        QVERIFY(p.soltar());
    }

    // A manual entry starts on "salida" and always sends its reason, even empty.
    void apuntarAMano()
    {
        PantallaPrueba p;
        QVERIFY(abrir(p, equipoPrueba::semanaJefe()));
        p.servidor().responderApi("POST", "/negocio/fichajes", Guion::json(objeto({{"ok", true}})));
        p.control<QPushButton>(QStringLiteral("mano-apuntar"))->click();
        QTRY_VERIFY(p.dialogo(QStringLiteral("apuntar-mano")));
        // The kind already has a value on opening, so the date and time are all that is missing
        // for the button to enable.
        QVERIFY(en<QPushButton>(p, QStringLiteral("apuntar-mano"), QStringLiteral("mano-salida"))->isChecked());
        QVERIFY(!en<QPushButton>(p, QStringLiteral("apuntar-mano"), QStringLiteral("aceptar"))->isEnabled());
        en<QPushButton>(p, QStringLiteral("apuntar-mano"), QStringLiteral("mano-cuando"))->click();
        QVERIFY(equipoPrueba::elegirDiaYHora(p, QDate(2025, 5, 2), QTime(18, 30)));
        QTRY_VERIFY(en<QPushButton>(p, QStringLiteral("apuntar-mano"), QStringLiteral("aceptar"))->isEnabled());
        en<QPushButton>(p, QStringLiteral("apuntar-mano"), QStringLiteral("aceptar"))->click();
        // The person starts as the manager, id 7. The empty "nota" is sent here, unlike in the
        // days-off request, where a blank note is left out.
        QTRY_COMPARE(cuerpoDe(p.servidor(), QStringLiteral("/negocio/fichajes")),
                     QStringLiteral(R"({"user_id":7,"tipo":"salida","at":"2025-05-02 18:30","nota":""})"));
        QTRY_VERIFY(p.avisos().contains(QStringLiteral("Apuntado (queda que lo pusiste tú y por qué).")));
        QVERIFY(p.soltar());
    }

    // Asking a colleague to take one's own shift offers everybody else; the month's record opens under
    // its own name.
    void pedirCambioYRegistro()
    {
        PantallaPrueba p;
        QVERIFY(abrir(p, equipoPrueba::semanaEmpleado()));
        p.servidor().responderApi("POST", "/negocio/turnos/31/cambio", Guion::json(objeto({{"ok", true}})));
        p.control<QPushButton>(QStringLiteral("turno-cambiar-31"))->click();
        QTRY_VERIFY(p.dialogo(QStringLiteral("elegir-cambio")));
        QDialog* d = p.dialogo(QStringLiteral("elegir-cambio"));
        // The team has two people and Luis is the one asking, so Marta is the first option and
        // there is no second.
        QCOMPARE(d->findChild<QPushButton*>(QStringLiteral("opcion-0"))->text(), QStringLiteral("Marta"));
        QVERIFY(!d->findChild<QPushButton*>(QStringLiteral("opcion-1")));
        d->findChild<QPushButton*>(QStringLiteral("opcion-0"))->click();
        QTRY_COMPARE(cuerpoDe(p.servidor(), QStringLiteral("/negocio/turnos/31/cambio")), QStringLiteral(R"({"a_user_id":7})"));
        QTRY_VERIFY(p.avisos().contains(QStringLiteral("Pedido: cuando acepte, lo aprueba la persona titular.")));

        // The route is registered with its query, so the page must ask for exactly this month and
        // format to get the file.
        p.servidor().responderApi("GET", "/negocio/equipo/informe?mes=2025-05&formato=csv", Guion::crudo("a;b\n", 200, "text/csv"));
        // The button is waited for again, since the page may be reloading after the swap request.
        QTRY_VERIFY(p.control<QPushButton>(QStringLiteral("registro-jornada")));
        p.control<QPushButton>(QStringLiteral("registro-jornada"))->click();
        QTRY_COMPARE(p.servidor().recibidasDe("GET", QStringLiteral("/negocio/equipo/informe?mes=2025-05&formato=csv")).size(), 1);
        // Checked without waiting: the notice must already be up by the time the request has
        // reached the server.
        QVERIFY(p.avisos().contains(QStringLiteral("Abriendo registro-jornada-2025-05.csv…")));
        QVERIFY(p.soltar());
    }

    // Nobody else in the team: nothing to choose.
    void pedirCambioSinCompaneros()
    {
        PantallaPrueba p;
        Json semana = equipoPrueba::semanaEmpleado();
        // The list still holds Luis himself, so it is not empty; leaving out the person who asks
        // is what leaves nobody.
        semana["personas"] = Json::array({objeto({{"id", 8}, {"nombre", "Luis"}})});
        QVERIFY(abrir(p, semana));
        p.control<QPushButton>(QStringLiteral("turno-cambiar-31"))->click();
        QTRY_COMPARE(p.aviso(), QStringLiteral("No hay nadie más en el equipo."));
        // The page says so directly instead of opening a chooser with no options.
        QVERIFY(!p.dialogo(QStringLiteral("elegir-cambio")));
        QVERIFY(p.soltar());
    }
};

// Supplies the main function that runs the private slots as tests. The .moc include after it is
// needed because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(PruebaEquipoPagina)
#include "prueba_equipo_pagina.moc"
