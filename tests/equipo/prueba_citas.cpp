/*
 * Exercises a meetings page from both sides, the team's and the client's, by opening it against a
 * fake server with canned answers and a clock fixed by the test. Some tests call the page's text
 * and time functions directly; the rest register answers, open the page through one shared helper,
 * click widgets found by object name, then check the notices, the requests recorded by the fake
 * server and the page as redrawn. Answers have to be in place before the step that asks for them,
 * and checks on asynchronous results poll instead of reading once.
 */
#include <QtTest>

#include <QCalendarWidget>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

#include "dia_prueba.h"
#include "dictado_dentro.h"
#include "fechas.h"
#include "pantallas/equipo/citas.h"
#include "widgets/selectores.h"
#include "widgets/tarjetas_web.h"

namespace {

// A local time `minutos` before the fixed now, as the server writes it.
QString haceDia(int minutos) { return ahoraDia().addSecs(-60 * minutos).toString(Qt::ISODate); }

// Holds one meeting per case the page tells apart: video with a link, video without one, phone
// without a length, cancelled, and finished. Tests refer to them by id, and quitarEnlace() also
// relies on id 1 being at index 0, so add new meetings at the end.
Json citasDePrueba()
{
    Json citas = Json::array();
    citas.push_back({{"id", 1}, {"tema", "Anuncios"}, {"inicio", "2026-11-24T17:00:00"}, {"minutos", 30}, {"modo", "videollamada"},
                     {"enlace", "https://meet.x/forma"}, {"cliente", "Gimnasio Forma"}});
    citas.push_back({{"id", 2}, {"tema", "Carta"}, {"inicio", "2026-11-26T11:00:00"}, {"minutos", 45}, {"modo", "videollamada"},
                     {"cliente", "Bar Pili"}});
    citas.push_back({{"id", 3}, {"tema", "Cita online"}, {"inicio", "2026-11-25T12:00:00"}, {"modo", "telefono"}});
    citas.push_back({{"id", 4}, {"tema", "Tienda"}, {"inicio", "2026-11-27T10:00:00"}, {"minutos", 30}, {"modo", "videollamada"},
                     {"estado", "cancelada"}});
    // Thirty minutes of meeting plus sixty of grace make 90, so a start 91 minutes ago is just
    // over the limit and the card counts as finished. The link is there so that equipoVe() can
    // show that a finished meeting loses its buttons even with one.
    citas.push_back({{"id", 5}, {"tema", "Revisión"}, {"inicio", haceDia(91).toStdString()}, {"minutos", 30}, {"modo", "videollamada"},
                     {"enlace", "https://meet.x/rev"}});
    return Json{{"ok", true}, {"citas", citas}};
}

} // namespace

// Meetings: the hour of grace, the buttons and notes per view, cancelling, the link, the calendar
// entry, booking a slot and the team's set-up.
class PruebaCitas : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;

    // The answer for the list is registered first because opening the page already requests it.
    // The role picks both the page's parameter and the session, and the button awaited at the end
    // differs by role: booking for the client, setting up for the team.
    void abrirCitas(bool cliente, const Json& respuesta = citasDePrueba())
    {
        p->servidor().responderApi("GET", "/citas", Guion::json(respuesta));
        p->abrir(QStringLiteral("CitasPagina"), Json{{"cliente", cliente}}, cliente ? PantallaPrueba::cliente() : PantallaPrueba::equipo());
        QTRY_VERIFY(p->control<QPushButton>(cliente ? QStringLiteral("reservar") : QStringLiteral("poner")));
    }
    // A missing card gives an empty string, so a check on the ending of the line fails instead of
    // crashing.
    QString linea(int id) const
    {
        auto* tarjeta = p->control<QWidget>(QStringLiteral("cita-%1").arg(id));
        return tarjeta ? tarjeta->findChild<QLabel*>(QStringLiteral("linea"))->text() : QString();
    }
    // Collects the names in the fixed order of this list, not in screen order, so expected lists
    // must follow the same order. A card that has not been drawn yet gives the same empty list as
    // a card without buttons; wait for the cards before comparing with an empty list.
    QStringList botones(int id) const
    {
        QStringList r;
        for (const char* b : {"entrar", "calendario", "enlace", "cancelar"})
            if (p->control<QPushButton>(QStringLiteral("%1-%2").arg(b).arg(id)))
                r << b;
        return r;
    }
    // Empty both when the card is missing and when it has no note, so this too means something
    // only once the cards are drawn.
    QString nota(int id) const
    {
        auto* tarjeta = p->control<QWidget>(QStringLiteral("cita-%1").arg(id));
        auto* l = tarjeta ? tarjeta->findChild<QLabel*>(QStringLiteral("nota")) : nullptr;
        return l ? l->text() : QString();
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and again for each data row, so registered
    // answers, recorded requests and a moved clock start afresh each time.
    void init() { p = empezarPruebaDia(); }
    void cleanup() { terminarPruebaDia(p); }

    // The rows sit one minute either side of the limit, which is start plus length plus 60
    // minutes. For 30 minutes that is 90, so 89 is still open and 91 is past; for 90 minutes it is
    // 150, tried with 149 and 151.
    void pasada_data()
    {
        QTest::addColumn<Json>("cita");
        QTest::addColumn<bool>("pasada");
        // A null length leaves the key out altogether, which is how the rows without minutes reach
        // the default of 30.
        const auto cita = [](int hace, Json minutos) {
            Json c = {{"inicio", haceDia(hace).toStdString()}};
            if (!minutos.is_null())
                c["minutos"] = minutos;
            return c;
        };
        QTest::newRow("30 min, empezó hace 89") << cita(89, 30) << false;
        QTest::newRow("30 min, empezó hace 91") << cita(91, 30) << true;
        QTest::newRow("sin minutos cuenta 30: 89") << cita(89, nullptr) << false;
        QTest::newRow("sin minutos cuenta 30: 91") << cita(91, nullptr) << true;
        QTest::newRow("hora y media: 149") << cita(149, 90) << false;
        QTest::newRow("hora y media: 151") << cita(151, 90) << true;
        // A negative offset puts the start after now: -60 means it begins in an hour.
        QTest::newRow("futura") << cita(-60, 30) << false;
        // A start with its zone is read in that zone.
        QTest::newRow("con zona") << Json{{"inicio", "2026-11-20T09:00:00Z"}, {"minutos", 30}} << true;
        // Without a readable start no end can be worked out, and the meeting then stays on the
        // open side, where it keeps its buttons.
        QTest::newRow("inicio ilegible, nunca") << Json{{"inicio", "mañana"}, {"minutos", 30}} << false;
        QTest::newRow("sin inicio, nunca") << Json{{"minutos", 30}} << false;
    }
    void pasada()
    {
        QFETCH(Json, cita);
        QFETCH(bool, pasada);
        QCOMPARE(citaPasada(cita, ahoraDia()), pasada);
    }

    // The title changes with who is looking, while the description depends on the meeting alone.
    // That is why only the title function takes the role.
    void calendarioTextos_data()
    {
        QTest::addColumn<Json>("cita");
        QTest::addColumn<bool>("cliente");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("descripcion");
        const Json video = {{"tema", "Web"}, {"modo", "videollamada"}, {"enlace", "https://meet.x/a"}, {"cliente", "La Espiga"}};
        const Json sinEnlace = {{"tema", "Web"}, {"modo", "videollamada"}};
        // Carries a link on purpose: the mode decides the description, so the link must not show
        // up in a phone meeting.
        const Json telefono = {{"tema", "Web"}, {"modo", "telefono"}, {"enlace", "https://meet.x/a"}};
        QTest::newRow("cliente, con enlace") << video << true << "Reunión con Korvela: Web" << "Videollamada: https://meet.x/a";
        QTest::newRow("equipo, con cliente") << video << false << "Reunión con La Espiga: Web" << "Videollamada: https://meet.x/a";
        QTest::newRow("equipo, sin cliente ni enlace") << sinEnlace << false << "Reunión con cliente: Web" << "Videollamada";
        QTest::newRow("teléfono, aunque tenga enlace") << telefono << true << "Reunión con Korvela: Web" << "Por teléfono";
    }
    void calendarioTextos()
    {
        QFETCH(Json, cita);
        QFETCH(bool, cliente);
        QFETCH(QString, titulo);
        QFETCH(QString, descripcion);
        QCOMPARE(tituloCalendarioCita(cita, cliente), titulo);
        QCOMPARE(descripcionCalendarioCita(cita), descripcion);
    }

    void textosDelPuesto()
    {
        // Day and month go without leading zeros but the hour keeps them: 7 March at 9:05 reads
        // "7/3 09:05".
        QCOMPARE(textoModoCita(Json{{"nombre", "La Espiga"}}, QDateTime(QDate(2027, 3, 7), QTime(9, 5))),
                 QStringLiteral("La Espiga · 7/3 09:05"));
        // Slots arrive with a space between date and time, unlike the "T" in the meetings' starts.
        QCOMPARE(horaHueco(QStringLiteral("2026-11-25 10:30")), QStringLiteral("10:30"));
    }

    // Buttons only while a meeting is open; the link buttons only for the team's video calls.
    void equipoVe()
    {
        abrirCitas(false);
        // Needed before the comparisons with empty lists below, which would also pass on a page
        // whose cards had not arrived.
        QTRY_VERIFY(p->control(QStringLiteral("cita-5")));
        QCOMPARE(botones(1), (QStringList{"entrar", "calendario", "enlace", "cancelar"}));
        QCOMPARE(p->control<QPushButton>(QStringLiteral("enlace-1"))->text(), QStringLiteral("Cambiar enlace"));
        QCOMPARE(botones(2), (QStringList{"calendario", "enlace", "cancelar"}));
        QCOMPARE(p->control<QPushButton>(QStringLiteral("enlace-2"))->text(), QStringLiteral("Poner enlace"));
        QCOMPARE(botones(3), (QStringList{"calendario", "cancelar"}));
        QCOMPARE(botones(4), QStringList());
        QCOMPARE(botones(5), QStringList());
        QVERIFY(linea(1).endsWith(QStringLiteral(" · 30 min · Gimnasio Forma")));
        // Meeting 3 brings neither length nor client, so the line shows the default 30 minutes and
        // ends there, with no trailing separator.
        QVERIFY(linea(3).endsWith(QStringLiteral(" · 30 min")));
        QVERIFY(linea(4).endsWith(QStringLiteral(" · cancelada")));
        QVERIFY(linea(5).endsWith(QStringLiteral(" · terminada")));
        // The team gets no note about the missing link, since its own button to add one is on the
        // card. The client does get a note for this same meeting in clienteVe().
        QCOMPARE(nota(2), QString());
        QVERIFY(p->control(QStringLiteral("cita-3"))->findChild<QWidget*>(QStringLiteral("icono-call")));
    }

    void clienteVe()
    {
        abrirCitas(true);
        QTRY_VERIFY(p->control(QStringLiteral("cita-5")));
        // Same meetings as in equipoVe(), but the button that edits the link is absent for the
        // client, with or without a link.
        QCOMPARE(botones(1), (QStringList{"entrar", "calendario", "cancelar"}));
        QCOMPARE(botones(2), (QStringList{"calendario", "cancelar"}));
        QCOMPARE(nota(2), QStringLiteral("Te pasamos el enlace antes de empezar."));
        QCOMPARE(nota(3), QStringLiteral("Te llamamos al teléfono de tu cuenta."));
        // A video call that already has its link needs no note, and neither does a cancelled one,
        // even though meeting 4 has no link either.
        QCOMPARE(nota(1), QString());
        QCOMPARE(nota(4), QString());
    }

    void vacia()
    {
        abrirCitas(false, Json{{"ok", true}, {"citas", Json::array()}});
        // Searches the labels by text and runs again on each poll, so it sees labels created after
        // the page first appears.
        const auto hay = [this] {
            for (QLabel* l : p->controles<QLabel>())
                if (l->text() == QStringLiteral("No hay reuniones próximas."))
                    return true;
            return false;
        };
        QTRY_VERIFY(hay());
    }

    // Cancelling asks first; "No" sends nothing.
    void cancelar()
    {
        p->servidor().responderApi("POST", "/citas/2/cancelar", Guion::json(Json{{"ok", true}}));
        abrirCitas(false);
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("cancelar-2")));
        p->control<QPushButton>(QStringLiteral("cancelar-2"))->click();
        QDialog* d = dialogoDia(*p, QStringLiteral("confirmar"));
        QVERIFY(d);
        d->findChild<QPushButton*>(QStringLiteral("no"))->click();
        // Waiting for things to settle gives a wrongly sent request time to arrive; counting
        // straight after the click could find zero too early.
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(pedidasDia(*p, "POST", "/citas/2/cancelar"), 0);
        p->control<QPushButton>(QStringLiteral("cancelar-2"))->click();
        d = dialogoDia(*p, QStringLiteral("confirmar"));
        QVERIFY(d);
        QCOMPARE(d->findChild<QPushButton*>(QStringLiteral("si"))->text(), QStringLiteral("Cancelar reunión"));
        d->findChild<QPushButton*>(QStringLiteral("si"))->click();
        QTRY_COMPARE(pedidasDia(*p, "POST", "/citas/2/cancelar"), 1);
        // The id travels in the path, so the body is just an empty object.
        QCOMPARE(p->servidor().recibidasDe("POST", "/citas/2/cancelar").first().cuerpo, QByteArray("{}"));
        // One request from opening the page and a second from the reload after cancelling.
        QTRY_COMPARE(pedidasDia(*p, "GET", "/citas"), 2);
    }

    // The field starts on the current link; emptied, it sends null and the meeting loses its link.
    void quitarEnlace()
    {
        p->servidor().responderApi("POST", "/citas/1/enlace", Guion::json(Json{{"ok", true}}));
        abrirCitas(false);
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("enlace-1")));
        // The list answer is swapped after the first load and before the link is saved. The page
        // opens with the link, and the reload then brings meeting 1 without it, as a server would
        // after saving.
        Json sinEnlace = citasDePrueba();
        sinEnlace["citas"][0].erase("enlace");
        p->servidor().responderApi("GET", "/citas", Guion::json(sinEnlace));
        p->control<QPushButton>(QStringLiteral("enlace-1"))->click();
        QDialog* d = dialogoDia(*p, QStringLiteral("pedir-texto"));
        QVERIFY(d);
        auto* campo = d->findChild<QLineEdit*>(QStringLiteral("campo"));
        QCOMPARE(campo->text(), QStringLiteral("https://meet.x/forma"));
        campo->clear();
        d->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        QTRY_COMPARE(pedidasDia(*p, "POST", "/citas/1/enlace"), 1);
        // An emptied field has to travel as null, not as an empty string.
        QCOMPARE(p->servidor().recibidasDe("POST", "/citas/1/enlace").first().cuerpo, QByteArray(R"({"enlace":null})"));
        QTRY_COMPARE(p->aviso(), QStringLiteral("Enlace guardado."));
        // The button can be missing for a moment while the list is redrawn, so each poll checks
        // the pointer before reading its text.
        QTRY_COMPARE(p->control<QPushButton>(QStringLiteral("enlace-1")) ? p->control<QPushButton>(QStringLiteral("enlace-1"))->text()
                                                                         : QString(),
                     QStringLiteral("Poner enlace"));
        QVERIFY(!p->control<QPushButton>(QStringLiteral("entrar-1")));
    }

    // The calendar file carries the title, the link as place and description, and the length.
    void calendario()
    {
        abrirCitas(false);
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("calendario-1")));
        p->control<QPushButton>(QStringLiteral("calendario-1"))->click();
        // The fake system records what the page asks to open instead of launching a calendar, and
        // that address leads to the file read below.
        QTRY_COMPARE(p->falsos().sistema.abiertos.size(), 1);
        QFile f(p->falsos().sistema.abiertos.first().toLocalFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString ics = QString::fromUtf8(f.readAll());
        QVERIFY2(ics.contains(QStringLiteral("SUMMARY:Reunión con Gimnasio Forma: Anuncios")), qPrintable(ics));
        QVERIFY(ics.contains(QStringLiteral("LOCATION:https://meet.x/forma")));
        QVERIFY(ics.contains(QStringLiteral("DESCRIPTION:Videollamada: https://meet.x/forma")));
        // Built as local time and converted to UTC for the comparison, so the expected text holds
        // in whatever time zone the test runs. The end is 1800 seconds later, 17:30 local, from
        // the meeting's 30 minutes.
        const QDateTime inicio(QDate(2026, 11, 24), QTime(17, 0));
        QVERIFY(ics.contains(QStringLiteral("DTSTART:") + inicio.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"))));
        QVERIFY(ics.contains(QStringLiteral("DTEND:") + inicio.addSecs(1800).toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"))));

        // A meeting without a length counts 30 minutes; a calendar that does not open says so.
        p->falsos().sistema.abre = false;
        p->control<QPushButton>(QStringLiteral("calendario-3"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("No se ha podido abrir el calendario."));
    }

    // The days in the answer's order, each chip its slot's time; another day clears the chosen slot.
    void reservar()
    {
        // The 26th is written before the 25th on purpose: if anything along the way sorted the
        // days, the index checks below would fail.
        const Json huecos = Json::parse(R"({"2026-11-26":["2026-11-26 09:30","2026-11-26 12:00"],"2026-11-25":["2026-11-25 10:00"]})");
        abrirCitas(true, Json{{"ok", true}, {"citas", Json::array()}, {"huecos", huecos}});
        p->servidor().responderApi("POST", "/citas", Guion::json(Json{{"ok", true}}));
        p->control<QPushButton>(QStringLiteral("reservar"))->click();
        QDialog* hoja = dialogoDia(*p, QStringLiteral("hoja-reservar"));
        QVERIFY(hoja);
        auto* dia = hoja->findChild<QComboBox*>(QStringLiteral("dia"));
        QCOMPARE(dia->count(), 2);
        // Each entry keeps the raw date as its data and shows the written-out day as its text.
        QCOMPARE(dia->itemData(0).toString(), QStringLiteral("2026-11-26"));
        QCOMPARE(dia->itemText(0), QStringLiteral("jueves 26 de noviembre"));
        auto* horas = hoja->findChild<FilaChips*>(QStringLiteral("horas"));
        // Chips are looked up by the full slot, date included, although they show only the time.
        QTRY_VERIFY(horas->chip(QStringLiteral("2026-11-26 12:00")));
        QCOMPARE(horas->chip(QStringLiteral("2026-11-26 09:30"))->text(), QStringLiteral("09:30"));
        horas->chip(QStringLiteral("2026-11-26 12:00"))->click();
        dia->setCurrentIndex(1);
        QTRY_VERIFY(horas->chip(QStringLiteral("2026-11-25 10:00")));
        // The 12:00 slot chosen on the 26th must not survive the move to the 25th, or a slot from
        // a day no longer shown could be booked.
        QVERIFY(!horas->valor());
        // The topic field ends in its dictation button, inside its border.
        const QWidget* tema = hoja->findChild<QLineEdit*>(QStringLiteral("tema"));
        // The helper returns a text describing what is wrong, empty when all is well, so the same
        // call serves as condition and as failure message.
        QTRY_VERIFY2(pruebas::dictadoDentro(tema).isEmpty(), qPrintable(pruebas::dictadoDentro(tema)));
        hoja->findChild<QLineEdit*>(QStringLiteral("tema"))->setText(QStringLiteral("Horario"));
        // The topic is filled in and only the time is missing, so this attempt checks that a topic
        // alone is not enough.
        hoja->findChild<QPushButton*>(QStringLiteral("reservar-hueco"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Elige la hora y dinos de qué quieres hablar."));
        QCOMPARE(pedidasDia(*p, "POST", "/citas"), 0);

        // The sheet is requested again, and its widgets are looked up anew instead of reusing
        // pointers from the first one.
        p->control<QPushButton>(QStringLiteral("reservar"))->click();
        hoja = dialogoDia(*p, QStringLiteral("hoja-reservar"));
        QVERIFY(hoja);
        horas = hoja->findChild<FilaChips*>(QStringLiteral("horas"));
        QTRY_VERIFY(horas->chip(QStringLiteral("2026-11-26 09:30")));
        horas->chip(QStringLiteral("2026-11-26 09:30"))->click();
        // The outer spaces are there to be trimmed; the body below carries "Horario de Navidad"
        // without them.
        hoja->findChild<QLineEdit*>(QStringLiteral("tema"))->setText(QStringLiteral("  Horario de Navidad "));
        hoja->findChild<QComboBox*>(QStringLiteral("modo"))->setCurrentIndex(1);
        hoja->findChild<QPushButton*>(QStringLiteral("reservar-hueco"))->click();
        QTRY_COMPARE(pedidasDia(*p, "POST", "/citas"), 1);
        // Compared byte for byte, so the order of the keys counts as well. The start is the slot
        // exactly as the server offered it, and the second entry of the mode box travels as
        // "telefono".
        QCOMPARE(p->servidor().recibidasDe("POST", "/citas").first().cuerpo,
                 QByteArray(R"({"inicio":"2026-11-26 09:30","tema":"Horario de Navidad","modo":"telefono"})"));
        QTRY_COMPARE(p->aviso(), QStringLiteral("Reunión reservada. Te llega la confirmación por correo."));
        QTRY_COMPARE(pedidasDia(*p, "GET", "/citas"), 2);
    }

    // A missing key, a value of the wrong type and an empty map must all end in the same notice
    // and no sheet.
    void sinHuecos_data()
    {
        QTest::addColumn<Json>("huecos");
        QTest::newRow("sin la clave") << Json();
        QTest::newRow("no es un mapa") << Json::array({"2026-11-25 10:00"});
        QTest::newRow("mapa vacío") << Json::object();
    }
    void sinHuecos()
    {
        QFETCH(Json, huecos);
        Json r = {{"ok", true}, {"citas", Json::array()}};
        // Null stands for "no key at all", so it is left out instead of being sent as a null
        // value.
        if (!huecos.is_null())
            r["huecos"] = huecos;
        abrirCitas(true, r);
        p->control<QPushButton>(QStringLiteral("reservar"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Ahora no hay huecos libres: escríbenos en una petición."));
        QVERIFY(!p->dialogo(QStringLiteral("hoja-reservar")));
    }

    // The team's set-up: client, day, the next whole hour, topic, and only the two buttons choose the
    // mode; a dismissed question sets nothing up.
    void poner_data()
    {
        // An empty button name means the last question is dismissed, and an empty body means that
        // no request is expected.
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::newRow("videollamada") << QStringLiteral("videollamada")
                                      << QByteArray(R"({"cliente":12,"inicio":"2027-03-07 09:05","tema":"Web nueva","modo":"videollamada"})");
        QTest::newRow("por teléfono") << QStringLiteral("telefono")
                                      << QByteArray(R"({"cliente":12,"inicio":"2027-03-07 09:05","tema":"Web nueva","modo":"telefono"})");
        QTest::newRow("cerrada sin elegir") << QString() << QByteArray();
    }
    void poner()
    {
        QFETCH(QString, boton);
        QFETCH(QByteArray, cuerpo);
        // Set before the page opens. The late hour makes the next whole hour fall past midnight,
        // and the date is also the first day the calendar allows.
        fijarRelojDia(QDateTime(QDate(2026, 11, 24), QTime(23, 20)));
        p->servidor().responderApi("GET", "/equipo/clientes",
                                   Guion::json(Json::parse(R"({"ok":true,"clientes":[{"id":12,"nombre":"La Espiga","telefono":"976"}]})")));
        p->servidor().responderApi("POST", "/equipo/citas", Guion::json(Json{{"ok", true}}));
        abrirCitas(false);
        p->control<QPushButton>(QStringLiteral("poner"))->click();
        QTRY_VERIFY(p->control<Tocable>(QStringLiteral("elegir-cliente-12")));
        QCOMPARE(p->arriba()->titulo(), QStringLiteral("¿Con quién?"));
        // Choosing the client starts a chain of dialogs: day, hour, topic and mode. Each appears
        // only after the previous one is accepted, so they have to be fetched in this order.
        p->control<Tocable>(QStringLiteral("elegir-cliente-12"))->tocar();
        QDialog* dia = dialogoDia(*p, QStringLiteral("selector-dia"));
        QVERIFY(dia);
        auto* cal = dia->findChild<QCalendarWidget*>(QStringLiteral("calendario"));
        QCOMPARE(cal->minimumDate(), QDate(2026, 11, 24));
        // The last day allowed is 180 days after today: 24 November 2026 plus 180 is 23 May 2027.
        QCOMPARE(cal->maximumDate(), QDate(2027, 5, 23));
        cal->setSelectedDate(QDate(2027, 3, 7));
        dia->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        QDialog* hora = dialogoDia(*p, QStringLiteral("selector-hora"));
        QVERIFY(hora);
        // At 23:20 the next whole hour is midnight.
        QCOMPARE(hora->findChild<QTimeEdit*>(QStringLiteral("hora"))->time(), QTime(0, 0));
        // Single-digit values on purpose: the same moment must read "7/3 09:05" in the question
        // but "2027-03-07 09:05", zeros included, in the request.
        hora->findChild<QTimeEdit*>(QStringLiteral("hora"))->setTime(QTime(9, 5));
        hora->accept();
        QDialog* tema = dialogoDia(*p, QStringLiteral("pedir-texto"));
        QVERIFY(tema);
        tema->findChild<QLineEdit*>(QStringLiteral("campo"))->setText(QStringLiteral("Web nueva"));
        tema->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        QDialog* modo = dialogoDia(*p, QStringLiteral("modo-cita"));
        QVERIFY(modo);
        QCOMPARE(modo->findChild<QLabel*>(QStringLiteral("texto"))->text(), QStringLiteral("La Espiga · 7/3 09:05"));
        if (boton.isEmpty())
            modo->reject();
        else
            modo->findChild<QPushButton*>(boton)->click();
        if (cuerpo.isEmpty()) {
            // First the dialogs have to be gone, then the traffic has to settle; only after that
            // does a count of zero prove that dismissing the question sent nothing.
            QTRY_VERIFY(p->dialogos().isEmpty());
            QVERIFY(p->entorno().esperarCalma());
            QCOMPARE(pedidasDia(*p, "POST", "/equipo/citas"), 0);
            return;
        }
        QTRY_COMPARE(pedidasDia(*p, "POST", "/equipo/citas"), 1);
        // The client goes as the numeric id 12, not as the name shown in the question.
        QCOMPARE(p->servidor().recibidasDe("POST", "/equipo/citas").first().cuerpo, cuerpo);
        QTRY_COMPARE(p->aviso(), QStringLiteral("Reunión puesta. El cliente ya lo sabe."));
        // As after cancelling or booking, the list is requested again so that the new meeting can
        // appear.
        QTRY_COMPARE(pedidasDia(*p, "GET", "/citas"), 2);
    }
};

// Supplies main() with the application object that widgets need and runs the private slots. The
// include after it brings in the generated meta-object code, required because the Q_OBJECT class
// is defined in a source file and not in a header.
QTEST_MAIN(PruebaCitas)
#include "prueba_citas.moc"
