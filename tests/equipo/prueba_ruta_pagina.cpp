/*
 * Drives the prospecting screen and its route page as a user would, with a scripted server and a
 * fake position source in place of the real ones. Each test sets the position and the server's
 * answers first, then opens the screen, finds controls by object name and waits for the result
 * with QTRY macros, since loads and redraws finish later. The number of requests received serves
 * as evidence throughout: it tells a redraw from a reload, and a parked result from a delivered
 * one. A fresh harness is built for each test and checked for leftovers at the end.
 */
#include <QtTest>

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoroSignal>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QToolButton>
#include <QUrlQuery>

#include "api.h"
#include "cola.h"
#include "hojas_equipo.h"
#include "pantalla_prueba.h"
#include "pantallas/equipo/leads.h"
#include "pantallas/equipo/mapa.h"
#include "pantallas/equipo/ruta.h"
#include "plataforma/posicion.h"
#include "soporte.h"
#include "widgets/tarjetas_web.h"

namespace {

// 1 km east on the equator, in degrees.
constexpr double kKmRutaPagina = 1000.0 / 6371000.0 * 180.0 / 3.141592653589793;

// The shown distance comes from id and the position from lng, so callers that check both have to
// keep them in step. The contactado key is added only for contacted leads and is otherwise absent,
// not null or false.
Json leadRutaPagina(int id, const QString& nombre, double lng, bool contactado = false)
{
    Json l = Json{{"id", id}, {"nombre", nombre.toStdString()}, {"categoria", "Bar"}, {"metros", 1000 * id}, {"lat", 0.0}, {"lng", lng}};
    if (contactado)
        l["contactado"] = "2026-11-20";
    return l;
}

// Three businesses due east at about 3, 1 and 2 km (a metre more each, so that every leg reads "1 km"),
// listed out of order.
Json tresAlEste()
{
    const double k = 1.001 * kKmRutaPagina;
    Json dos = leadRutaPagina(2, QStringLiteral("Dos"), 2 * k);
    dos["direccion"] = "Carrer Major, 2";
    // Array position and id differ on purpose in the tests that use this: index 0 is id 3, index 1
    // is id 1 and index 2 is id 2. Controls such as lead-1 go by index, request bodies by id.
    return Json::array({leadRutaPagina(3, QStringLiteral("Tres"), 3 * k), leadRutaPagina(1, QStringLiteral("Uno"), k), dos});
}

} // namespace

namespace equipo_pruebas {

// A position source that answers only when the test lets it.
class PosicionColgadaRuta : public FuentePosicion {
    Q_OBJECT
public:
    using FuentePosicion::FuentePosicion;
    // Ignores its argument and stays suspended until soltar is emitted, then reports the position
    // as switched off.
    QCoro::Task<Lectura> pedir(int) override
    {
        // Counted before the wait, so a test can see that a request has begun and is still
        // hanging.
        ++pedidas;
        co_await qCoro(this, &PosicionColgadaRuta::soltar);
        co_return Lectura{Estado::Apagada, std::nullopt};
    }
    std::optional<QGeoCoordinate> ultima() override { return std::nullopt; }
    int pedidas = 0;
Q_SIGNALS:
    void soltar();
};

} // namespace equipo_pruebas

// The prospecting screen's map and route: the page of stops, its order, summary and links, and the
// ways the screen fails.
class PruebaRutaPaginaEquipo : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;

    // Opens the screen at latitude 0, longitude 0, so that leads placed along the equator lie at
    // known distances. The position and the answer are set before opening because the screen
    // starts loading by itself. It returns once the view that holds the leads exists.
    void abrirLeads(const Json& leads, int total = 0)
    {
        p->falsos().posicion.lectura = {FuentePosicion::Estado::Lista, QGeoCoordinate(0, 0)};
        p->servidor().responderApi("GET", "/equipo/leads/cerca", Guion::json(Json{{"leads", leads}, {"total", total}}));
        p->abrir(QStringLiteral("LeadsPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p->control<QStackedWidget>(QStringLiteral("vista-leads")));
    }
    // The route page once it is on top; null when it never came (the caller checks).
    RutaPagina* abrirRuta()
    {
        p->control<QToolButton>(QStringLiteral("route"))->click();
        if (!QTest::qWaitFor([this] { return qobject_cast<RutaPagina*>(p->arriba()) != nullptr; }))
            return nullptr;
        return qobject_cast<RutaPagina*>(p->arriba());
    }
    QList<Recibida> pedidas() { return p->servidor().recibidasDe("GET", "/equipo/leads/cerca"); }
    QString resumen() { return p->control<QLabel>(QStringLiteral("resumen"))->text(); }
    // Titles of the stops in visiting order, read from the screen and not from the page's own
    // data. Rows are numbered from 1 and the loop ends at the first number with no control, so an
    // empty route gives an empty list.
    QStringList paradas()
    {
        QStringList r;
        for (int k = 1; auto* f = p->control<Tocable>(QStringLiteral("parada-%1").arg(k)); ++k)
            r << f->findChild<QLabel*>(QStringLiteral("titulo"))->text();
        return r;
    }
    // Looks for a label whose whole text matches; part of a longer text does not count.
    bool muestra(const QString& texto)
    {
        for (QLabel* l : p->controles<QLabel>())
            if (l->text() == texto)
                return true;
        return false;
    }

private Q_SLOTS:
    // No test reaches a tile server, also when run outside ctest.
    void initTestCase() { qputenv("KORVELA_TESELAS", ""); }
    void init() { p = std::make_unique<PantallaPrueba>(); }
    void cleanup()
    {
        // Both checks need the harness alive, so it is destroyed last. The names of whatever was
        // left over become the failure message.
        QVERIFY(p->soltar());
        QVERIFY2(p->sueltos().isEmpty(), qPrintable(p->sueltos().join('\n')));
        p.reset();
    }

    void primeraEleccion_data()
    {
        // The leads travel as serialized JSON, a type the data table already knows, and are parsed
        // again in the test.
        QTest::addColumn<QByteArray>("leads");
        QTest::addColumn<QList<int>>("elegidos");
        Json cincuenta = Json::array();
        // Leads 40 to 49 have coordinates and no contact, yet none of them is expected: the first
        // choice looks no further than the first 40 entries.
        for (int i = 0; i < 50; ++i)
            cincuenta.push_back(leadRutaPagina(i, QStringLiteral("L"), 0.01, i < 40));
        QTest::newRow("los 40 primeros contactados") << QByteArray::fromStdString(cincuenta.dump()) << QList<int>{};
        Json doce = Json::array();
        for (int i = 0; i < 12; ++i)
            doce.push_back(leadRutaPagina(i, QStringLiteral("L"), 0.01));
        QTest::newRow("como mucho ocho") << QByteArray::fromStdString(doce.dump()) << QList<int>{0, 1, 2, 3, 4, 5, 6, 7};
        // Index 0 has its latitude as a string, index 1 has no longitude and index 2 is already
        // contacted, which leaves index 3.
        QTest::newRow("sin coordenadas numéricas o contactado")
            << QByteArray(R"([{"lat":"0.1","lng":0.1},{"lat":0.1},{"lat":0.1,"lng":0.1,"contactado":"ayer"},{"lat":0.1,"lng":0.1}])") << QList<int>{3};
    }
    void primeraEleccion()
    {
        QFETCH(QByteArray, leads);
        QFETCH(QList<int>, elegidos);
        QCOMPARE(equipo::primerosElegidos(Json::parse(leads.toStdString())), elegidos);
    }

    // Three stops east at 1, 2 and 3 km: visited in that order, 3 km, 40 min walking and 7 by car;
    // the mode changes the time and the links, not the order.
    void resumenYModo()
    {
        abrirLeads(tresAlEste());
        QVERIFY(abrirRuta());
        // The server listed them as Tres, Uno, Dos, so this order comes from the route and not
        // from the answer.
        QCOMPARE(paradas(), (QStringList{"Uno", "Dos", "Tres"}));
        QCOMPARE(resumen(), QStringLiteral("3 visitas · 3 km · unos 40 min de camino"));
        // The distance on a stop is the leg from the stop before it: Dos is 1 km past Uno,
        // although its lead says 2000 metres.
        QCOMPARE(p->control<Tocable>(QStringLiteral("parada-2"))->findChild<QLabel*>(QStringLiteral("subtitulo"))->text(),
                 QStringLiteral("Bar · 1 km · Carrer Major, 2"));
        auto* boton = p->control<QPushButton>(QStringLiteral("tramo-1"));
        QCOMPARE(boton->text(), QStringLiteral("Abrir la ruta en Google Maps"));
        QVERIFY(!p->control<QPushButton>(QStringLiteral("tramo-2")));
        p->control<QAbstractButton>(QStringLiteral("chip-coche"))->click();
        QTRY_COMPARE(resumen(), QStringLiteral("3 visitas · 3 km · unos 7 min de camino"));
        QTRY_COMPARE(paradas(), (QStringList{"Uno", "Dos", "Tres"}));
        // The button is looked up again after the change of mode instead of using the earlier
        // pointer, which may belong to a row already replaced.
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("tramo-1")));
        p->control<QPushButton>(QStringLiteral("tramo-1"))->click();
        QTRY_COMPARE(p->falsos().enlaces.size(), 1);
        const QUrlQuery q(p->falsos().enlaces.first().query());
        QCOMPARE(q.queryItemValue(QStringLiteral("origin"), QUrl::FullyDecoded), QStringLiteral("0,0"));
        QCOMPARE(q.queryItemValue(QStringLiteral("travelmode")), QStringLiteral("driving"));
        // One separator means two waypoints: Uno and Dos on the way, with Tres as the destination.
        QCOMPARE(q.queryItemValue(QStringLiteral("waypoints"), QUrl::FullyDecoded).count(QLatin1Char('|')), 1);
    }

    // Ticks add stops at the end of the choice and the order, summary and buttons follow at once.
    void marcarYDesmarcar()
    {
        Json leads = Json::array();
        // Names and ids run from 1 while choices go by index from 0, so N9 and N10, the two
        // contacted ones, are indexes 8 and 9.
        for (int i = 1; i <= 10; ++i)
            leads.push_back(leadRutaPagina(i, QStringLiteral("N%1").arg(i), i * kKmRutaPagina, i > 8));
        // With a null latitude it cannot be placed on a route, so index 10 must get no checkbox.
        leads.push_back(Json{{"nombre", "Sin sitio"}, {"lat", nullptr}, {"lng", 2}});
        abrirLeads(leads);
        RutaPagina* ruta = abrirRuta();
        QVERIFY(ruta);
        QCOMPARE(ruta->elegidos(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7}));
        QVERIFY(!p->control<QCheckBox>(QStringLiteral("elegir-10")));
        QVERIFY(muestra(QStringLiteral("9 km · ya contactado")));
        p->control<QCheckBox>(QStringLiteral("elegir-9"))->click();
        p->control<QCheckBox>(QStringLiteral("elegir-8"))->click();
        // The choice keeps the order of the clicks, 9 before 8. The stops do not follow it: they
        // are ordered by distance, which puts N10, the farthest, last.
        QCOMPARE(ruta->elegidos(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 9, 8}));
        QTRY_COMPARE(paradas().size(), 10);
        QCOMPARE(paradas().last(), QStringLiteral("N10"));
        // Ten stops: two legs, numbered.
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("tramo-2")));
        QCOMPARE(p->control<QPushButton>(QStringLiteral("tramo-1"))->text(), QStringLiteral("Abrir el tramo 1 en Google Maps"));
        QCOMPARE(p->control<QPushButton>(QStringLiteral("tramo-2"))->text(), QStringLiteral("Abrir el tramo 2 en Google Maps"));
        // Unticks through the page's method instead of the checkboxes, so the last check of this
        // test proves that the boxes follow the choice too.
        for (int i = 0; i < 10; ++i)
            ruta->elegir(i, false);
        // Read without waiting: the summary has to be right as soon as elegir returns, whereas the
        // buttons may go a little later.
        QCOMPARE(resumen(), QStringLiteral("Marca abajo los negocios que quieres visitar."));
        QTRY_VERIFY(!p->control<QPushButton>(QStringLiteral("tramo-1")));
        QVERIFY(paradas().isEmpty());
        QVERIFY(!p->control<QCheckBox>(QStringLiteral("elegir-0"))->isChecked());
    }

    // A result recorded from the route's stop reloads the prospecting screen behind it; the route stays.
    void resultadoDesdeLaRuta()
    {
        p->servidor().responderApi("POST", "/equipo/leads/resultado", Guion::json(Json{{"ok", true}}));
        abrirLeads(tresAlEste());
        RutaPagina* ruta = abrirRuta();
        QVERIFY(ruta);
        // The first stop is Uno, so the body sent further down must carry id 1, even though that
        // lead sits at index 1 of a list that begins with id 3.
        p->control<Tocable>(QStringLiteral("parada-1"))->tocar();
        QDialog* hoja = nullptr;
        QTRY_VERIFY((hoja = p->dialogo(QStringLiteral("hoja-lead"))));
        p->control<QPushButton>(QStringLiteral("resultado-visitado"), hoja)->click();
        QDialog* nota = nullptr;
        QTRY_VERIFY((nota = p->dialogo(QStringLiteral("pedir-texto"))));
        // Accepted without typing anything: the note is optional and goes out as an empty string,
        // not left out.
        nota->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        QTRY_COMPARE(p->servidor().recibidasDe("POST", "/equipo/leads/resultado").size(), 1);
        QCOMPARE(p->servidor().recibidasDe("POST", "/equipo/leads/resultado").first().cuerpo, QByteArray(R"({"id":1,"resultado":"visitado","nota":""})"));
        // One request from opening the screen and a second one caused by the recorded result.
        QTRY_COMPARE(pedidas().size(), 2);
        QCOMPARE(p->arriba(), ruta);
    }

    void rutaSoloAvisa_data()
    {
        QTest::addColumn<bool>("cargada");
        QTest::newRow("sin negocios") << true;
        QTest::newRow("antes de la primera carga") << false;
    }
    void rutaSoloAvisa()
    {
        QFETCH(bool, cargada);
        p->falsos().posicion.lectura = {FuentePosicion::Estado::Lista, QGeoCoordinate(0, 0)};
        // The second row never gets an answer, so the screen stays in its first load while the
        // button is pressed.
        p->servidor().responderApi("GET", "/equipo/leads/cerca", cargada ? Guion::json(Json{{"leads", Json::array()}}) : Guion::colgado());
        Pagina* leads = p->abrir(QStringLiteral("LeadsPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_COMPARE(pedidas().size(), 1);
        // Waits until the empty answer has been shown. Otherwise the click could come before it,
        // and both rows would test the state without data.
        if (cargada)
            QTRY_VERIFY(muestra(QStringLiteral("No hay ninguno tan cerca. Amplía la distancia.")));
        p->control<QToolButton>(QStringLiteral("route"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Primero tienen que salir negocios cerca: amplía la distancia."));
        QCOMPARE(p->arriba(), leads);
    }

    // The map is drawn from the answer already there; a pin opens the lead's sheet.
    void mapaSinRecargar()
    {
        Json leads = tresAlEste();
        leads.push_back(Json{{"nombre", "Sin sitio"}, {"lat", "0.1"}, {"lng", 0.1}});
        abrirLeads(leads);
        auto* cambiar = p->control<QToolButton>(QStringLiteral("ver-mapa"));
        cambiar->click();
        equipo::MapaLeads* mapa = nullptr;
        QTRY_VERIFY((mapa = p->control<equipo::MapaLeads>(QStringLiteral("mapa"))));
        // Four leads came, but the last has its latitude as a string and gets no pin.
        QCOMPARE(mapa->cuantosPines(), 3);
        QCOMPARE(mapa->zoom(), 15);
        QCOMPARE(cambiar->toolTip(), QStringLiteral("Ver en lista"));
        QCOMPARE(pedidas().size(), 1);
        // Centre and zoom are moved away from their starting values, 17 instead of 15, so that a
        // map that forgot them after the reload would show.
        mapa->centrar({0.01, 0.02}, 17);
        mapa->tocarPin(1);
        QTRY_VERIFY(p->dialogo(QStringLiteral("hoja-lead")));
        p->cerrarDialogos();
        // A reload draws the map again where the user had left it.
        p->control<QToolButton>(QStringLiteral("refresh"))->click();
        QTRY_COMPARE(pedidas().size(), 2);
        // The old map may already be destroyed here, so its pointer is only compared and never
        // followed. A different address tells that the map was built again.
        QTRY_VERIFY(p->control<equipo::MapaLeads>(QStringLiteral("mapa")) && p->control<equipo::MapaLeads>(QStringLiteral("mapa")) != mapa);
        mapa = p->control<equipo::MapaLeads>(QStringLiteral("mapa"));
        QCOMPARE(mapa->zoom(), 17);
        QVERIFY(qAbs(mapa->centro().lat - 0.01) < 1e-9 && qAbs(mapa->centro().lng - 0.02) < 1e-9);
        cambiar->click();
        QTRY_VERIFY(p->control<Tocable>(QStringLiteral("lead-0")));
        QCOMPARE(cambiar->toolTip(), QStringLiteral("Ver en el mapa"));
        // Still two: going back to the list, like going to the map, uses the leads already held.
        QCOMPARE(pedidas().size(), 2);
    }

    // Each failure of the position shows in the loader, and the next load asks again.
    void ubicacionFalla_data()
    {
        // The state travels as an int, which the data table handles without registering the enum,
        // and is cast back in the test.
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("apagada") << int(FuentePosicion::Estado::Apagada) << "Activa la ubicación del ordenador para ver lo que tienes cerca.";
        QTest::newRow("sin permiso")
            << int(FuentePosicion::Estado::SinPermiso)
            << "Sin permiso de ubicación no puedo saber qué tienes cerca. Dalo en la configuración de Windows.";
        // The source says it is ready but brings no coordinate, which has to read as a position
        // not found.
        QTest::newRow("sin posición") << int(FuentePosicion::Estado::Lista) << "No encuentro tu ubicación. Prueba al aire libre.";
    }
    void ubicacionFalla()
    {
        QFETCH(int, estado);
        QFETCH(QString, mensaje);
        p->falsos().posicion.lectura = {FuentePosicion::Estado(estado), std::nullopt};
        p->servidor().responderApi("GET", "/equipo/leads/cerca", Guion::json(Json{{"leads", tresAlEste()}}));
        auto* leads = qobject_cast<LeadsPagina*>(p->abrir(QStringLiteral("LeadsPagina"), Json::object(), PantallaPrueba::equipo()));
        QTRY_VERIFY(muestra(mensaje));
        QVERIFY(!leads->posicion());
        // Without a position there is nothing to ask the server, so the answer prepared above
        // stays unused until the next load.
        QVERIFY(pedidas().isEmpty());
        p->falsos().posicion.lectura = {FuentePosicion::Estado::Lista, QGeoCoordinate(41.3851, 2.1734)};
        // Choosing another distance starts a new load, which is how the screen gets to ask for the
        // position again.
        p->control<QAbstractButton>(QStringLiteral("chip-2.0"))->click();
        QTRY_COMPARE(pedidas().size(), 1);
        // Coordinates go out with five decimals, so 41.3851 becomes 41.38510, and the distance
        // with one.
        QVERIFY(pedidas().first().ruta.contains(QStringLiteral("lat=41.38510&lng=2.17340&km=2.0")));
        // One position request for each load, the failed one and the good one.
        QCOMPARE(p->falsos().posicion.limites.size(), 2);
    }

    // Closing the screen while the position fix hangs leaves nothing behind, even when it answers later.
    void cerrarConLaUbicacionColgada()
    {
        equipo_pruebas::PosicionColgadaRuta colgada;
        FuentePosicion::poner(&colgada);
        p->abrir(QStringLiteral("LeadsPagina"), Json::object(), PantallaPrueba::equipo());
        // Waits until the request for the position is really suspended; closing earlier would not
        // exercise the late answer.
        QTRY_COMPARE(colgada.pedidas, 1);
        QVERIFY(p->cerrar());
        // Resumes the suspended request once the screen has been closed. The wait that follows
        // gives any late work time to run, and the last check shows that it sent nothing to the
        // server.
        Q_EMIT colgada.soltar();
        QVERIFY(p->entorno().esperarCalma());
        // colgada is local to this test, so the harness's source has to be put back before it goes
        // out of scope.
        FuentePosicion::poner(&p->falsos().posicion);
        QVERIFY(pedidas().isEmpty());
    }

    // A result parked with no coverage is delivered once when the outbox is sent.
    void aparcadoYEntregadoUnaVez()
    {
        // The connection is cut on each attempt, so the result cannot be delivered and has to wait
        // in the outbox.
        p->servidor().responderApi("POST", "/equipo/leads/resultado", Guion::cortado());
        abrirLeads(tresAlEste());
        QTRY_VERIFY(p->control<Tocable>(QStringLiteral("lead-1")));
        p->control<Tocable>(QStringLiteral("lead-1"))->tocar();
        QDialog* hoja = nullptr;
        QTRY_VERIFY((hoja = p->dialogo(QStringLiteral("hoja-lead"))));
        p->control<QPushButton>(QStringLiteral("resultado-no-interesa"), hoja)->click();
        QDialog* nota = nullptr;
        QTRY_VERIFY((nota = p->dialogo(QStringLiteral("pedir-texto"))));
        nota->findChild<QPlainTextEdit*>()->setPlainText(QStringLiteral("Ya tiene agencia"));
        nota->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        QTRY_COMPARE(p->api()->cola().items().size(), 1);
        // The sheet closes although nothing was delivered: for the user a parked result counts as
        // recorded.
        QTRY_VERIFY(!p->dialogo(QStringLiteral("hoja-lead")));
        QVERIFY(p->entorno().esperarCalma());
        // Counted only after things settle, because the number of attempts made before parking is
        // not fixed here. What matters is that exactly one more follows.
        const int intentos = static_cast<int>(p->servidor().recibidasDe("POST", "/equipo/leads/resultado").size());
        p->servidor().responderApi("POST", "/equipo/leads/resultado", Guion::json(Json{{"ok", true}}));
        auto envio = terminar(p->api()->mandarCola());
        QVERIFY_BIEN(envio);
        QCOMPARE(*envio.valor, 1);
        QVERIFY(p->api()->cola().items().isEmpty());
        // Sending again with an empty outbox delivers 0, and the total below confirms that no
        // further request went out.
        auto otra = terminar(p->api()->mandarCola());
        QCOMPARE(*otra.valor, 0);
        const QList<Recibida> posts = p->servidor().recibidasDe("POST", "/equipo/leads/resultado");
        QCOMPARE(posts.size(), intentos + 1);
        QCOMPARE(posts.last().cuerpo, QByteArray(R"({"id":1,"resultado":"no_interesa","nota":"Ya tiene agencia"})"));
        // The parked result keeps the X-KV-Idem value of its first attempt, so a server can
        // recognise a repeat of something it had already received.
        QCOMPARE(posts.last().cabecera("X-KV-Idem"), posts.first().cabecera("X-KV-Idem"));
    }
};

// The screens are widgets, so this runner needs a full QApplication.
QTEST_MAIN(PruebaRutaPaginaEquipo)
#include "prueba_ruta_pagina.moc"
