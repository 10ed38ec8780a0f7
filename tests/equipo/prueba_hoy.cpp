/*
 * Drives the team's day page in a real window against a scripted server and fake destination
 * pages, then checks what it paints, what it requests and which page each control opens. Replies
 * are registered before the page opens, because opening already sends the request; most tests do
 * this through one helper, and later reloads reuse the same reply until a test registers another.
 * Going back is measured by the running total of day requests, so a test that opens several pages
 * carries one counter along. The server and window are new for each test, while the fake pages are
 * shared and emptied in between. Shortcut keys, tracker minutes and row endings are also checked
 * as plain functions, without a window.
 */
#include <QtTest>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include "dia_prueba.h"
#include "formato.h"
#include "paginas_falsas.h"
#include "pantallas/equipo/filas_dia.h"
#include "pantallas/armazon/armazon.h"
#include "pantallas/equipo/hoy.h"
#include "pintados.h"
#include "revision_cortes.h"
#include "tema.h"
#include "tema_prueba.h"
#include "widgets/botones.h"
#include "widgets/comunes.h"
#include "widgets/marco.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace {

// Pages the tests expect to see opened, recorded by name and arguments instead of being built for
// real. HoyPagina and Armazon stay out because the tests open those two themselves. A shortcut or
// row that leads to a new page needs its name here before a test can look for it in `falsas`.
const QStringList kAbiertasHoy = {"BandejaPagina", "SemanaPagina",  "CobrarPagina",  "AltaPagina",    "LeadsPagina",        "AprobacionesPagina",
                                  "HorasPagina",   "GastosPagina",  "WebsPagina",    "CitasPagina",        "PeticionPagina",
                                  "ServicioPagina", "EnlaceCobro",  "ContactosPagina", "ControlPagina",    "PuestaPagina"};

// Builds the signed-in user that decides which shortcuts appear. A null `puede` leaves the key out
// altogether, which is a different case from a map without flags or a value of the wrong type.
Json usuarioHoy(const char* rol, Json puede)
{
    Json u = {{"id", 3}, {"nombre", "Marta Aguirre Sanz"}, {"rol", rol}};
    if (!puede.is_null())
        u["puede"] = std::move(puede);
    return u;
}

// A day with one item of each kind the page tells apart, plus an unknown one. Rows are named by
// block and position ("item-0-3" is the fourth item of the first block), so a new item belongs at
// the end of the list: inserted earlier, it would shift the names that filas() and seguimiento()
// use.
Json diaLleno()
{
    // The tracker starts at 09:15 and the tests expect 65 minutes, so the fixture's clock stands
    // at 10:20 that day. Two of the counters are 0 on purpose, since their tiles must still show.
    // The payment has both an id and a servicio_id so that a mix-up between them is noticed.
    return Json::parse(R"({"ok":true,
      "cronometro":{"inicio":"2026-11-24T09:15:00","servicio":"Web de la panadería"},
      "resumen":{"responder":3,"personas":0,"pendiente_cobro":0,"contactos_clientes":2},
      "bloques":[
        {"titulo":"Hoy","icono":"event","color":"normal","items":[
          {"tipo":"cita","titulo":"Con enlace y teléfono","enlace":"x","telefono":"1"},
          {"tipo":"cita","titulo":"Solo teléfono","telefono":"+34 976 11-22 33"},
          {"tipo":"cita","titulo":"Sin nada"},
          {"tipo":"cobro","titulo":"Cobro","id":88,"servicio_id":7},
          {"tipo":"seguimiento","titulo":"Bar Pili","id":41,"nombre":"Bar Pili","telefono":"976"},
          {"tipo":"peticion","titulo":"Urgente","texto":"Dos líneas","urgente":true,"id":501},
          {"tipo":"servicio","titulo":"Web caída","id":9},
          {"tipo":"control","titulo":"Respuestas"},
          {"tipo":"puesta","titulo":"Dos pasos"},
          {"tipo":"otro","titulo":"Nada que abrir"}]},
        {"titulo":"Vacío","icono":"desconocido","color":"mal"}]})");
}

} // namespace

// The today page: shortcuts by role and flags, counters, rows and where they go, the time tracker's
// minutes and its stop, and the page closed while something hangs.
class PruebaHoy : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;
    // Made once in initTestCase() and kept for the whole run, unlike `p`, which init() replaces
    // for each test and each data row.
    std::unique_ptr<PaginasFalsas> falsas;

    // Opens the page with `r` as the day's answer and returns once the shortcut strip exists, so
    // callers can look up controls straight away. The default user is a "jefe" with the money
    // flag. A failed wait only leaves this helper: the calling test carries on.
    void abrirHoy(const Json& r, const Json& usuario = usuarioHoy("jefe", Json{{"dinero", true}}))
    {
        p->servidor().responderApi("GET", "/equipo/dia", Guion::json(r));
        p->abrir(QStringLiteral("HoyPagina"), Json::object(), usuario);
        QTRY_VERIFY(p->control(QStringLiteral("atajos")));
    }
    // Closes the screen opened on top and waits for the page's reload.
    void volverYRecargar(int cargas)
    {
        // `cargas` is the total of day requests since the test began, not the number of new ones.
        // The first opening counts as 1, so the first return expects 2.
        falsas->abiertas().last().pagina->cerrar();
        QTRY_COMPARE(pedidasDia(*p, "GET", "/equipo/dia"), cargas);
        QTRY_VERIFY(p->control(QStringLiteral("atajos")));
    }

private Q_SLOTS:
    // Runs before the first init(), which already uses `falsas`.
    void initTestCase() { falsas = std::make_unique<PaginasFalsas>(kAbiertasHoy); }
    void init()
    {
        // Without this, pages opened by an earlier test would still be counted, and the
        // comparisons of nombres() with exact lists and sizes would fail.
        falsas->olvidar();
        p = empezarPruebaDia();
        // By default nobody has left a relief note. relevos() registers the same route again with
        // a note, and has to do so before it opens the page.
        p->servidor().responderApi("GET", "/equipo/relevos", Guion::json(Json{{"ok", true}, {"para_mi", Json::array()}}));
    }
    // QtTest also calls this after a test that failed halfway, so the fixture is taken down in
    // that case too.
    void cleanup() { terminarPruebaDia(p); }

    // The expected keys are in screen order, and the comparison is sensitive to it. Four shortcuts
    // are for everybody; the role "jefe" adds "aprobar", the money flag adds "cobrar" and
    // "gastos", and seeing all accounts adds "alta", "leads" and "webs". The last row has them
    // all: 4 + 1 + 2 + 3 = 10.
    void atajos_data()
    {
        QTest::addColumn<Json>("usuario");
        QTest::addColumn<QStringList>("claves");
        const QStringList base{"recordatorio", "semana", "horas", "reuniones"};
        QTest::newRow("sin permisos") << usuarioHoy("soporte", nullptr) << base;
        // Approvals come from the role alone: this user has no permissions map and still gets
        // "aprobar".
        QTest::newRow("jefe sin mapa") << usuarioHoy("jefe", nullptr)
                                       << QStringList{"recordatorio", "semana", "aprobar", "horas", "reuniones"};
        QTest::newRow("dinero") << usuarioHoy("ventas", Json{{"dinero", true}})
                                << QStringList{"recordatorio", "semana", "cobrar", "horas", "gastos", "reuniones"};
        QTest::newRow("todas las cuentas") << usuarioHoy("gestor", Json{{"ver_todas_las_cuentas", true}})
                                           << QStringList{"recordatorio", "semana", "alta", "leads", "horas", "webs", "reuniones"};
        // Only a flag that is exactly true counts.
        QTest::newRow("banderas que no son true") << usuarioHoy("ventas", Json{{"dinero", "true"}, {"ver_todas_las_cuentas", 1}}) << base;
        // The word "dinero" is in there, but as an element of an array, so it must grant nothing.
        QTest::newRow("puede no es un mapa") << usuarioHoy("ventas", Json::array({"dinero"})) << base;
        QTest::newRow("todo") << usuarioHoy("jefe", Json{{"dinero", true}, {"ver_todas_las_cuentas", true}})
                              << QStringList{"recordatorio", "semana", "cobrar", "alta", "leads", "aprobar", "horas", "gastos", "webs", "reuniones"};
    }
    // Asks atajosHoy() directly; no page is opened, so a failure here points at the rules and not
    // at the painting.
    void atajos()
    {
        QFETCH(Json, usuario);
        QFETCH(QStringList, claves);
        QStringList r;
        for (const AtajoHoy& a : atajosHoy(usuario))
            r << a.clave;
        QCOMPARE(r, claves);
    }

    // Every shortcut opens its screen, and the page reloads when it closes.
    void atajosAbren()
    {
        // This user has every shortcut, so the loop below goes through all ten.
        abrirHoy(diaSencillo(), usuarioHoy("jefe", Json{{"dinero", true}, {"ver_todas_las_cuentas", true}}));
        const QStringList esperadas{"SemanaPagina", "CobrarPagina", "AltaPagina", "LeadsPagina", "AprobacionesPagina",
                                    "HorasPagina", "GastosPagina", "WebsPagina", "CitasPagina"};
        // Does two jobs: loads so far, and pages that should be open after the next tap. On the
        // first pass one page is expected and its name is esperadas.at(0); the return then raises
        // the count to 2.
        int cargas = 1;
        for (const AtajoHoy& a : atajosHoy(usuarioHoy("jefe", Json{{"dinero", true}, {"ver_todas_las_cuentas", true}}))) {
            // "recordatorio" is the one without a page: ten keys against nine expected names.
            // Skipping it before the counter moves keeps `cargas - 1` pointing at the right name.
            if (a.pagina.isEmpty())
                continue;
            p->control<Tocable>(QStringLiteral("atajo-") + a.clave)->tocar();
            QTRY_COMPARE(falsas->nombres().size(), cargas);
            QCOMPARE(falsas->abiertas().last().nombre, esperadas.at(cargas - 1));
            volverYRecargar(++cargas);
        }
        // The record of opened pages outlives their closing, so the last entry still describes the
        // appointments page, which must be asked for in its team form.
        QCOMPARE(falsas->abiertas().last().args, (Json{{"cliente", false}}));
    }

    // Starts are written relative to the fixture's clock, so the expected minutes do not depend on
    // when the test runs.
    void minutos_data()
    {
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<qint64>("minutos");
        // Seconds are dropped, not rounded: 3599 s is 59 min 59 s and counts as 59.
        QTest::newRow("59:59 son 59") << ahoraDia().addSecs(-3599).toString(Qt::ISODate) << qint64(59);
        QTest::newRow("una hora") << ahoraDia().addSecs(-3600).toString(Qt::ISODate) << qint64(60);
        // Written in UTC, with its "Z". It must be converted before subtracting; read as local
        // time, it would be off by the zone's offset wherever that is not zero.
        QTest::newRow("con zona") << ahoraDia().addSecs(-600).toUTC().toString(Qt::ISODate) << qint64(10);
        // Unreadable text gives 0 minutes instead of an error or a huge figure, and so does a
        // start in the future.
        QTest::newRow("ilegible cuenta ahora") << QStringLiteral("esta mañana") << qint64(0);
        QTest::newRow("sin inicio") << QString() << qint64(0);
        QTest::newRow("en el futuro") << ahoraDia().addSecs(600).toString(Qt::ISODate) << qint64(0);
    }
    void minutos()
    {
        QFETCH(QString, inicio);
        QFETCH(qint64, minutos);
        // The null string of the "sin inicio" row becomes an object with no "inicio" key at all,
        // not one with an empty text.
        const Json c = inicio.isNull() ? Json::object() : Json{{"inicio", inicio.toStdString()}};
        QCOMPARE(minutosCronometro(c, ahoraDia()), minutos);
    }

    // Only the first word of the user's name goes into the greeting, and the date comes from the
    // fixture's clock. Conversations and pending payments are 0 in this day, yet their tiles must
    // be there.
    void cabeceraYCifras()
    {
        abrirHoy(diaLleno());
        QCOMPARE(p->control<QLabel>(QStringLiteral("saludo"))->text(), QStringLiteral("Hola, Marta"));
        QCOMPARE(p->control<QLabel>(QStringLiteral("fecha"))->text(), QStringLiteral("martes 24 de noviembre"));
        QVERIFY(p->control(QStringLiteral("cifra-responder")));
        QVERIFY(p->control(QStringLiteral("cifra-personas")));
        QVERIFY(p->control(QStringLiteral("cifra-cobro")));
        QVERIFY(p->control(QStringLiteral("cifra-contactos")));
        // The amount is read from the accessible name of the tile's last child widget, so adding a
        // widget after the figure would break this line.
        QCOMPARE(p->control(QStringLiteral("cifra-cobro"))->findChildren<QWidget*>().last()->accessibleName(), euros(0.0));
        // The contacts tile opens them as a screen of its own.
        p->control<Cifra>(QStringLiteral("cifra-contactos"))->setFocus();
        // Goes in by keyboard, which is why the tile is focused first: the counters must be usable
        // without a mouse.
        QTest::keyClick(p->control<Cifra>(QStringLiteral("cifra-contactos")), Qt::Key_Return);
        QTRY_COMPARE(falsas->nombres(), QStringList{"ContactosPagina"});
        QCOMPARE(falsas->abiertas().last().args, (Json{{"cuenta", nullptr}, {"embebida", false}}));
        volverYRecargar(2);
    }

    // The counterpart of cabeceraYCifras(). There a pending payment of 0 shows its tile; here the
    // key is missing and the tile must be missing too. Contacts follow another rule, since a count
    // of 0 hides them.
    void sinBloques()
    {
        abrirHoy(Json::parse(R"({"ok":true,"resumen":{"contactos_clientes":0}})"));
        QVERIFY(!p->control(QStringLiteral("cifra-cobro")));
        QVERIFY(!p->control(QStringLiteral("cifra-contactos")));
        QVERIFY(!p->control(QStringLiteral("cronometro")));
        bool vacio = false;
        for (QLabel* l : p->controles<QLabel>())
            vacio = vacio || l->text() == QStringLiteral("No hay nada urgente. 🎉");
        QVERIFY(vacio);
    }

    // Which control closes a row. An appointment prefers its link to its phone, and falls back to
    // the plain chevron with neither. Payments and requests ignore a phone even when they bring
    // one. The enum travels as int, so it needs no metatype registration for the data table.
    void finDeFila_data()
    {
        QTest::addColumn<Json>("item");
        QTest::addColumn<int>("fin");
        QTest::newRow("cita con enlace y teléfono") << Json{{"tipo", "cita"}, {"enlace", "x"}, {"telefono", "1"}} << int(equipo::FinItem::Entrar);
        QTest::newRow("cita con teléfono") << Json{{"tipo", "cita"}, {"telefono", "1"}} << int(equipo::FinItem::Llamar);
        QTest::newRow("cita sin nada") << Json{{"tipo", "cita"}} << int(equipo::FinItem::Chevron);
        QTest::newRow("cobro") << Json{{"tipo", "cobro"}, {"telefono", "1"}} << int(equipo::FinItem::Enlace);
        QTest::newRow("seguimiento con teléfono") << Json{{"tipo", "seguimiento"}, {"telefono", "1"}} << int(equipo::FinItem::Llamar);
        QTest::newRow("petición con teléfono") << Json{{"tipo", "peticion"}, {"telefono", "1"}} << int(equipo::FinItem::Chevron);
    }
    void finDeFila()
    {
        QFETCH(Json, item);
        QFETCH(int, fin);
        QCOMPARE(int(equipo::finItemHoy(item)), fin);
    }

    // What each row opens, and the page reloads after it.
    void filas()
    {
        abrirHoy(diaLleno());
        // This item has both a link and a phone; only the link's button may appear.
        QVERIFY(p->control(QStringLiteral("item-0-0"))->findChild<QPushButton*>(QStringLiteral("entrar")));
        QVERIFY(!p->control(QStringLiteral("item-0-0"))->findChild<QToolButton*>(QStringLiteral("llamar")));
        // The number is "+34 976 11-22 33" in the data. Spaces and hyphens go and the leading plus
        // stays, which gives tel:+34976112233. The link is recorded by the fixture, and that
        // record is what is compared.
        p->control(QStringLiteral("item-0-1"))->findChild<QToolButton*>(QStringLiteral("llamar"))->click();
        QTRY_COMPARE(p->falsos().enlaces.size(), 1);
        QCOMPARE(p->falsos().enlaces.first().toString(), QStringLiteral("tel:+34976112233"));
        // Urgency shows in the title's weight: the urgent request is 800, the ordinary service
        // below it 600.
        QCOMPARE(p->control(QStringLiteral("item-0-5"))->findChild<QLabel*>(QStringLiteral("titulo"))->font().weight(), 800);
        QCOMPARE(p->control(QStringLiteral("item-0-6"))->findChild<QLabel*>(QStringLiteral("titulo"))->font().weight(), 600);
        // The second block has no items and an icon and colour that match nothing known; it still
        // gets its card.
        QVERIFY(p->control(QStringLiteral("tarjeta-bloque-1")));

        // A row by object name, with the page and the exact arguments its tap must produce.
        struct Caso {
            const char* fila;
            const char* pagina;
            Json args;
        };
        // The payment row must open service 7, taken from servicio_id; its own id, 88, belongs to
        // the button tried further down. The follow-up, item-0-4, is absent because it opens a
        // sheet instead of a page, and seguimiento() covers it.
        const QList<Caso> casos{{"item-0-2", "CitasPagina", Json{{"cliente", false}}},
                                {"item-0-3", "ServicioPagina", Json{{"id", 7}, {"equipo", true}}},
                                {"item-0-5", "PeticionPagina", Json{{"id", 501}, {"equipo", true}}},
                                {"item-0-6", "ServicioPagina", Json{{"id", 9}, {"equipo", true}}},
                                {"item-0-7", "ControlPagina", Json::object()},
                                {"item-0-8", "PuestaPagina", Json::object()}};
        // One load for the opening, six for the rows and one for the payment's button: the test
        // ends with 8 loads and 7 opened pages, hence `cargas - 1` in the last comparison of
        // names.
        int cargas = 1;
        for (const Caso& c : casos) {
            p->control<Tocable>(QString::fromLatin1(c.fila))->tocar();
            QTRY_COMPARE(falsas->nombres().size(), cargas);
            QCOMPARE(falsas->abiertas().last().nombre, QString::fromLatin1(c.pagina));
            QCOMPARE(falsas->abiertas().last().args, c.args);
            volverYRecargar(++cargas);
        }
        // The payment's own button opens its link screen.
        p->control(QStringLiteral("item-0-3"))->findChild<QPushButton*>(QStringLiteral("enlace"))->click();
        QTRY_COMPARE(falsas->abiertas().last().nombre, QStringLiteral("EnlaceCobro"));
        QCOMPARE(falsas->abiertas().last().args, (Json{{"id", 88}}));
        volverYRecargar(++cargas);
        // A kind it does not know opens nothing.
        p->control<Tocable>(QStringLiteral("item-0-9"))->tocar();
        // Nothing happening can only be checked once everything has settled; asked at once, a page
        // or request arriving a moment later would go unnoticed.
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(falsas->nombres().size(), cargas - 1);
        QCOMPARE(pedidasDia(*p, "GET", "/equipo/dia"), cargas);
    }

    // A follow-up opens its sheet; a change reloads the page.
    void seguimiento()
    {
        // The path carries the follow-up's id, 41, from the fifth item of diaLleno().
        p->servidor().responderApi("POST", "/equipo/seguimientos/41", Guion::json(Json{{"ok", true}}));
        abrirHoy(diaLleno());
        p->control<Tocable>(QStringLiteral("item-0-4"))->tocar();
        QDialog* hoja = dialogoDia(*p, QStringLiteral("hoja-seguimiento"));
        QVERIFY(hoja);
        // The choices are buttons: "Hecho" filled, the others outlined.
        QPushButton* hecho = nullptr;
        // The macro evaluates its expression again until it holds, so the assignment inside it
        // leaves `hecho` pointing at the button as soon as the sheet has it.
        QTRY_VERIFY((hecho = p->control<QPushButton>(QStringLiteral("seguimiento-hecho"), hoja)));
        // An empty "clase" is the filled button; "contorno" is the outlined one.
        QCOMPARE(hecho->property("clase").toString(), QString());
        QCOMPARE(p->control<QPushButton>(QStringLiteral("seguimiento-otro-dia"), hoja)->property("clase").toString(), QStringLiteral("contorno"));
        hecho->click();
        // The change is sent exactly once, and the second day request is the reload that follows
        // it.
        QTRY_COMPARE(pedidasDia(*p, "POST", "/equipo/seguimientos/41"), 1);
        QTRY_COMPARE(pedidasDia(*p, "GET", "/equipo/dia"), 2);
    }

    // The relief notes for the signed-in person open their request in the team's view.
    void relevos()
    {
        // Replaces the empty list from init(). The note's id, 5, names its button, while
        // peticion_id, 501, is what the opened page must receive.
        p->servidor().responderApi("GET", "/equipo/relevos", Guion::json(Json::parse(R"({"ok":true,"para_mi":[
            {"id":5,"de":"Lucía","peticion":"Horario","cliente":"La Espiga","peticion_id":501,"texto":"Falta el sábado"}]})")));
        abrirHoy(diaSencillo());
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("relevo-abrir-5")));
        p->control<QPushButton>(QStringLiteral("relevo-abrir-5"))->click();
        QTRY_COMPARE(falsas->nombres(), QStringList{"PeticionPagina"});
        QCOMPARE(falsas->abiertas().last().args, (Json{{"id", 501}, {"equipo", true}}));
        volverYRecargar(2);
    }

    // The minutes advance on the card's own 30-second tick, from the local clock, with no request.
    void cronometroAvanza()
    {
        abrirHoy(diaLleno());
        QTRY_VERIFY(p->control<CronometroHoy>(QStringLiteral("cronometro")));
        auto* c = p->control<CronometroHoy>(QStringLiteral("cronometro"));
        // From 09:15 to the fixture's 10:20 there are 65 minutes.
        QCOMPARE(c->findChild<QLabel*>(QStringLiteral("en-marcha"))->text(), QStringLiteral("En marcha: ") + duracion(65));
        QTRY_VERIFY(c->temporizador());
        QCOMPARE(c->temporizador()->interval(), 30000);
        QVERIFY(c->temporizador()->isActive());
        QVERIFY(p->entorno().esperarCalma());
        // Forgets the requests made by the opening, after they have settled, so that the empty
        // list at the end speaks only for the ticks.
        p->servidor().olvidarRecibidas();
        // ahoraDia() is the fixed starting time, not the clock as last moved: 30 minutes later
        // gives 65 + 30 = 95, and the 40 set further down give 105, not 135.
        fijarRelojDia(ahoraDia().addSecs(30 * 60));
        // Fires the timer by hand instead of waiting 30 seconds. The direct call delivers the
        // signal before the next line, so the label can be read immediately.
        QMetaObject::invokeMethod(c->temporizador(), "timeout", Qt::DirectConnection);
        QCOMPARE(c->findChild<QLabel*>(QStringLiteral("en-marcha"))->text(), QStringLiteral("En marcha: ") + duracion(95));
        // Hidden, a tick paints nothing; shown again, it is brought up to date at once.
        c->hide();
        // The clock moves on while the card is hidden. The label must keep its 95 after the tick
        // and jump to 105 on show(), without waiting for another one.
        fijarRelojDia(ahoraDia().addSecs(40 * 60));
        QMetaObject::invokeMethod(c->temporizador(), "timeout", Qt::DirectConnection);
        QCOMPARE(c->findChild<QLabel*>(QStringLiteral("en-marcha"))->text(), QStringLiteral("En marcha: ") + duracion(95));
        c->show();
        QCOMPARE(c->findChild<QLabel*>(QStringLiteral("en-marcha"))->text(), QStringLiteral("En marcha: ") + duracion(105));
        QVERIFY(p->entorno().esperarCalma());
        QVERIFY(p->servidor().recibidas().isEmpty());
    }

    // "Parar": cancelling the note sends nothing; an empty note is sent empty, the button waits until
    // the answer, and the reload without a tracker takes the card away.
    void parar()
    {
        abrirHoy(diaLleno());
        QTRY_VERIFY(p->control<BotonEspera>(QStringLiteral("parar")));
        p->control<BotonEspera>(QStringLiteral("parar"))->click();
        QDialog* d = dialogoDia(*p, QStringLiteral("pedir-texto"));
        QVERIFY(d);
        d->findChild<QPushButton*>(QStringLiteral("cancelar"))->click();
        // Lets any stray request arrive before counting zero.
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(pedidasDia(*p, "POST", "/equipo/horas"), 0);
        // The button goes into its waiting state while the note is being asked for, so cancelling
        // has to release it or the tracker could not be stopped again.
        QTRY_VERIFY(!p->control<BotonEspera>(QStringLiteral("parar"))->esperando());

        // The answer is held back until soltar(), which leaves time to see the button waiting and
        // disabled.
        p->servidor().responderApi("POST", "/equipo/horas", Guion::json(Json{{"ok", true}}).retenida());
        p->control<BotonEspera>(QStringLiteral("parar"))->click();
        d = dialogoDia(*p, QStringLiteral("pedir-texto"));
        QVERIFY(d);
        d->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        QTRY_COMPARE(p->servidor().retenidas(), 1);
        // The "nota" key is sent even with nothing written in it.
        QCOMPARE(p->servidor().recibidasDe("POST", "/equipo/horas").first().cuerpo, QByteArray(R"({"accion":"parar","nota":""})"));
        auto* boton = p->control<BotonEspera>(QStringLiteral("parar"));
        QVERIFY(boton->esperando());
        QVERIFY(!boton->isEnabled());
        // The day without a tracker has to be registered before the held answer is released: the
        // release sets off the reload, which would otherwise receive the old day and keep the
        // card.
        Json sinCronometro = diaLleno();
        sinCronometro.erase("cronometro");
        p->servidor().responderApi("GET", "/equipo/dia", Guion::json(sinCronometro));
        p->servidor().soltar();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Tiempo apuntado."));
        QTRY_COMPARE(pedidasDia(*p, "GET", "/equipo/dia"), 2);
        QTRY_VERIFY(!p->control(QStringLiteral("cronometro")));
    }

    // A refused stop shows the server's message; the card stays and nothing reloads.
    void pararFalla()
    {
        // Refused by both the status, 409, and "ok": false; the notice must be the server's own
        // text.
        p->servidor().responderApi("POST", "/equipo/horas", Guion::json(Json{{"ok", false}, {"error", "No hay nada en marcha."}}, 409));
        abrirHoy(diaLleno());
        QTRY_VERIFY(p->control<BotonEspera>(QStringLiteral("parar")));
        p->control<BotonEspera>(QStringLiteral("parar"))->click();
        QDialog* d = dialogoDia(*p, QStringLiteral("pedir-texto"));
        QVERIFY(d);
        // The spaces around the note are trimmed before sending, so the body carries "Portada".
        d->findChild<QLineEdit*>(QStringLiteral("campo"))->setText(QStringLiteral("  Portada  "));
        d->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        QTRY_COMPARE(pedidasDia(*p, "POST", "/equipo/horas"), 1);
        QCOMPARE(p->servidor().recibidasDe("POST", "/equipo/horas").first().cuerpo, QByteArray(R"({"accion":"parar","nota":"Portada"})"));
        QTRY_COMPARE(p->aviso(), QStringLiteral("No hay nada en marcha."));
        QVERIFY(p->entorno().esperarCalma());
        // Still the single load of the opening: only a successful stop reloads the page.
        QCOMPARE(pedidasDia(*p, "GET", "/equipo/dia"), 1);
        QVERIFY(p->control(QStringLiteral("cronometro")));
    }

    // Closed while the stop hangs: no crash, and the tracker's timer goes with its card.
    void cerradaConParadaColgada()
    {
        // The stop never gets its answer, so the page closes with the request still pending.
        p->servidor().responderApi("POST", "/equipo/horas", Guion::colgado());
        abrirHoy(diaLleno());
        QTRY_VERIFY(p->control<CronometroHoy>(QStringLiteral("cronometro")));
        // A QPointer turns null when its object is destroyed, so the test can tell that the timer
        // is gone without touching freed memory.
        QPointer<QTimer> temporizador;
        QTRY_VERIFY((temporizador = p->control<CronometroHoy>(QStringLiteral("cronometro"))->temporizador()));
        p->control<BotonEspera>(QStringLiteral("parar"))->click();
        QDialog* d = dialogoDia(*p, QStringLiteral("pedir-texto"));
        QVERIFY(d);
        d->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        QTRY_COMPARE(pedidasDia(*p, "POST", "/equipo/horas"), 1);
        QVERIFY(p->cerrar());
        QTRY_VERIFY(!temporizador);
    }

    // Closes the page while its first load is still pending.
    void cerradaConCargaColgada()
    {
        // Opened by hand because abrirHoy() would register a normal reply over this one and then
        // wait for the strip.
        p->servidor().responderApi("GET", "/equipo/dia", Guion::colgado());
        p->abrir(QStringLiteral("HoyPagina"), Json::object(), usuarioHoy("jefe", nullptr));
        QTRY_COMPARE(pedidasDia(*p, "GET", "/equipo/dia"), 1);
        QVERIFY(p->cerrar());
    }

    // The counters of conversations switch the shell to its inbox tab.
    void bandeja()
    {
        // Opens the whole shell instead of the page alone, since there has to be a tab bar to
        // switch. The inbox tab's page is among the faked ones.
        p->servidor().responderApi("GET", "/equipo/dia", Guion::json(diaLleno()));
        auto* armazon = qobject_cast<Armazon*>(p->abrir(QStringLiteral("Armazon"), Json::object(), usuarioHoy("jefe", nullptr)));
        QVERIFY(armazon);
        QTRY_VERIFY(p->control<Cifra>(QStringLiteral("cifra-personas")));
        // Checks the starting tab, so the later "Bandeja" can only come from the key press. The
        // tile's count is 0 here and it still leads to the inbox.
        QCOMPARE(armazon->etiquetas().at(armazon->elegida()), QStringLiteral("Hoy"));
        p->control<Cifra>(QStringLiteral("cifra-personas"))->setFocus();
        QTest::keyClick(p->control<Cifra>(QStringLiteral("cifra-personas")), Qt::Key_Return);
        QTRY_COMPARE(armazon->etiquetas().at(armazon->elegida()), QStringLiteral("Bandeja"));
    }

    // A negative width means: open at 1366 px and shrink to that width afterwards. So -420 tests
    // wrapping again with the page already laid out, where 420 tests it from the start.
    void atajosEnFilas_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<bool>("variasFilas");
        QTest::newRow("420 px") << 420 << true;
        QTest::newRow("1366 px") << 1366 << false;
        QTest::newRow("1366 px, then 420 px") << -420 << true;
    }
    // The shortcuts wrap onto rows as narrow as the window: every tile whole inside the strip and the
    // window, none over another, and one row where the window holds them all.
    void atajosEnFilas()
    {
        QFETCH(int, ancho);
        QFETCH(bool, variasFilas);
        p->marco()->resize(ancho < 0 ? 1366 : ancho, 800);
        abrirHoy(diaSencillo(), usuarioHoy("jefe", Json{{"dinero", true}, {"ver_todas_las_cuentas", true}}));
        // Comes after the page is open, so that the strip has to react to the resize.
        if (ancho < 0)
            p->marco()->resize(-ancho, 800);
        auto* tira = p->control(QStringLiteral("atajos"));
        const QList<QWidget*> tiles = tira->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^atajo-")));
        QVERIFY(tiles.size() >= 8);
        // Strip, tiles and window are brought to the window's coordinates before comparing. The
        // overlap check uses geometry(), which is relative to the parent, so it relies on the
        // tiles sharing one. It returns a bool instead of using QVERIFY so that it can be retried.
        const auto dentro = [&] {
            const QRect ventana = p->marco()->rect();
            const QRect zona(tira->mapTo(p->marco(), QPoint(0, 0)), tira->size());
            for (QWidget* a : tiles) {
                const QRect r(a->mapTo(p->marco(), QPoint(0, 0)), a->size());
                if (!a->isVisible() || !zona.contains(r) || !ventana.contains(r))
                    return false;
                for (QWidget* b : tiles)
                    if (a != b && a->geometry().intersects(b->geometry()))
                        return false;
            }
            return true;
        };
        // Retried because a new layout settles through events after the resize, not at once.
        QTRY_VERIFY(dentro());
        // Tiles on one row share their y, so the number of different values is the number of rows.
        QSet<int> filas;
        for (QWidget* a : tiles)
            filas << a->y();
        QCOMPARE(filas.size() > 1, variasFilas);
    }

    // `antes` is the text scale when the page opens and `letra` the one it is checked at. Where
    // they differ, the scale changes with the page on screen and the labels must be fitted again,
    // both growing and shrinking.
    void atajosALaLetra_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<double>("antes");
        QTest::addColumn<double>("letra");
        QTest::newRow("100 %") << 1366 << 1.0 << 1.0;
        QTest::newRow("150 %, 420 px") << 420 << 1.5 << 1.5;
        QTest::newRow("100 %, then 150 % while open") << 420 << 1.0 << 1.5;
        QTest::newRow("150 %, then 100 % while open") << 1366 << 1.5 << 1.0;
    }
    // The tiles keep their 92 px of height and at least that width at every text size, alike on each
    // line; their labels never go below the app's smallest text: where a word no longer fits, it ends in
    // "…" with the whole label in the tooltip, and nothing is cut above or below, nor while its line has room.
    void atajosALaLetra()
    {
        QFETCH(int, ancho);
        QFETCH(double, antes);
        QFETCH(double, letra);
        const TemaPrueba tema;
        // The scale belongs to the whole application. The guard puts it back to 1.0 even when a
        // failed check leaves the test early, so the tests that follow are not measured at 150 %.
        const auto alFinal = qScopeGuard([] { aplicarTema(*qApp, temaKorvela(false), 1.0); });
        aplicarTema(*qApp, temaKorvela(false), antes);
        p->marco()->resize(ancho, 800);
        abrirHoy(diaSencillo(), usuarioHoy("jefe", Json{{"dinero", true}, {"ver_todas_las_cuentas", true}}));
        if (letra != antes)
            aplicarTema(*qApp, temaKorvela(false), letra);
        auto* tira = p->control(QStringLiteral("atajos"));
        const QList<QWidget*> tiles = tira->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^atajo-")));
        QVERIFY(tiles.size() >= 8);
        for (QWidget* tile : tiles) {
            QCOMPARE(tile->height(), 92);
            QVERIFY(tile->width() >= 92);
            QCOMPARE(tile->width(), tiles.first()->width());
            auto* etiqueta = tile->findChild<QLabel*>(QStringLiteral("etiqueta"));
            QVERIFY(etiqueta);
            // Retried, because the label's font may be adjusted after the new style reaches it.
            QTRY_VERIFY2(etiqueta->font().pixelSize() >= letraMinimaPx(), qPrintable(etiqueta->text()));
            QVERIFY2(QRect(QPoint(0, 0), tile->size()).contains(etiqueta->geometry()), qPrintable(etiqueta->text()));
        }
        // Compared with an empty list, not just checked for emptiness, so that a failure prints
        // the cuts it found.
        QTRY_COMPARE(pruebas::cortesDeTexto(tira), QStringList());
        // Shown cut, a label reads whole in its tooltip.
        const pruebas::Pintados pintados = pruebas::pintadosEn(tira);
        for (QWidget* tile : tiles) {
            auto* etiqueta = tile->findChild<QLabel*>(QStringLiteral("etiqueta"));
            QStringList lineas;
            for (const pruebas::Tramo& t : pintados.value(etiqueta).tramos)
                lineas << t.texto;
            // A label that painted nothing has no "…" either and would pass as uncut, so at least
            // one painted line is required first.
            QVERIFY2(!lineas.isEmpty(), qPrintable(etiqueta->text()));
            // Judged by the text really painted, not by text(), which keeps the whole words even
            // when they are cut.
            const bool cortada = lineas.join(QLatin1Char(' ')).contains(QChar(0x2026));
            // Works both ways: a cut label must carry its whole text in the tooltip, and one shown
            // whole must have none, including after a change from 150 % to 100 % that gives it
            // room again.
            QCOMPARE(etiqueta->toolTip(), cortada ? consejoLiteral(etiqueta->text()) : QString());
            // Cut only once made as small as the smallest text.
            if (cortada)
                QVERIFY2(etiqueta->font().pixelSize() == letraMinimaPx(), qPrintable(lineas.join(QLatin1Char('|'))));
        }
    }
};

// Supplies main() with an application object and runs the private slots as tests. The .moc include
// has to stay, because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(PruebaHoy)
#include "prueba_hoy.moc"
