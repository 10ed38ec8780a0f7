/*
 * Drives the leads page against a scripted server and a faked position, then checks the requests
 * it sends and the widgets it shows. Most tests go through abrirLeads(), which scripts the
 * position and the list reply, opens the page and waits for the first row. The result tests go on
 * with anotar(), which walks from the row through its sheet to the note dialog. Two tests call
 * equipo's query and phone helpers directly, without opening the page. Each test has its own
 * fixture in p, which cleanup() checks and drops.
 */
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "api.h"
#include "cola.h"
#include "hojas_equipo.h"
#include "pantalla_prueba.h"
#include "pantallas/equipo/leads.h"
#include "reloj.h"
#include "soporte.h"
#include "widgets/tarjetas_web.h"

namespace {

// The reply holds one lead whatever total says, so a test can claim more matches than the page
// receives.
Json leadsDePrueba(int total, const Json& extra = Json::object())
{
    Json l = Json::parse(R"({"id":7,"nombre":"Bar Sol","categoria":"Bar","nota":4.5,"resenas":12,"metros":240,
        "lat":41.385,"lng":2.17,"telefono":"(93) 412.34 56"})");
    // update() overwrites keys of the same name and adds the rest. A null in extra stays as a key
    // with a null value, which differs from a missing key.
    l.update(extra);
    return Json{{"ok", true}, {"leads", Json::array({l})}, {"total", total}};
}

} // namespace

// Prospecting: the query, the list, and the visit results through the outbox.
class PruebaLeadsEquipo : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;

    // The position and the reply are set before the page opens because its first load uses both. A
    // failed wait returns from this helper only, not from the test that called it.
    void abrirLeads(int total = 1, const Json& extra = Json::object())
    {
        p->falsos().posicion.lectura = {FuentePosicion::Estado::Lista, QGeoCoordinate(41.3851, 2.1734)};
        p->servidor().responderApi("GET", "/equipo/leads/cerca", Guion::json(leadsDePrueba(total, extra)));
        p->abrir(QStringLiteral("LeadsPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p->control<Tocable>(QStringLiteral("lead-0")));
    }
    QList<Recibida> pedidas() { return p->servidor().recibidasDe("GET", "/equipo/leads/cerca"); }

    // Opens the lead's sheet, presses the given result button and fills in the note. Each dialog
    // is waited for before it is used. The note is typed with blanks around it, so the bodies
    // expected in resultado_data() also prove that it is trimmed.
    void anotar(const QString& boton, bool aceptar = true)
    {
        p->control<Tocable>(QStringLiteral("lead-0"))->tocar();
        QDialog* hoja = nullptr;
        QTRY_VERIFY((hoja = p->dialogo(QStringLiteral("hoja-lead"))));
        QPushButton* b = nullptr;
        QTRY_VERIFY((b = p->control<QPushButton>(boton, hoja)));
        b->click();
        QDialog* nota = nullptr;
        QTRY_VERIFY((nota = p->dialogo(QStringLiteral("pedir-texto"))));
        if (auto* campo = nota->findChild<QPlainTextEdit*>())
            campo->setPlainText(QStringLiteral("  Vuelve el lunes  "));
        nota->findChild<QPushButton*>(aceptar ? QStringLiteral("aceptar") : QStringLiteral("cancelar"))->click();
    }

private Q_SLOTS:
    void init() { p = std::make_unique<PantallaPrueba>(); }
    void cleanup()
    {
        QVERIFY(p->soltar());
        QVERIFY2(p->sueltos().isEmpty(), qPrintable(p->sueltos().join('\n')));
        p.reset();
    }

    void consulta_data()
    {
        QTest::addColumn<double>("km");
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<QString>("buscar");
        QTest::addColumn<QString>("esperada");
        // Coordinates are written with five decimals and km with one, so 41.3851 becomes 41.38510;
        // an empty search leaves out the buscar key altogether.
        QTest::newRow("por defecto") << 1.0 << "todos" << "" << "lat=41.38510&lng=2.17340&km=1.0&filtro=todos";
        QTest::newRow("medio km, sin web") << 0.5 << "sin_web" << "" << "lat=41.38510&lng=2.17340&km=0.5&filtro=sin_web";
        // The search text is form-encoded: a space becomes +, the ampersand %26 so that it can't
        // split the query, and é its two UTF-8 bytes, %C3%A9.
        QTest::newRow("búsqueda con espacios y acentos")
            << 15.0 << "todos" << "bar & café" << "lat=41.38510&lng=2.17340&km=15.0&filtro=todos&buscar=bar+%26+caf%C3%A9";
    }
    void consulta()
    {
        QFETCH(double, km);
        QFETCH(QString, filtro);
        QFETCH(QString, buscar);
        QFETCH(QString, esperada);
        QCOMPARE(equipo::consultaLeads({41.3851, 2.1734}, {km, filtro, buscar}), esperada);
    }

    // One fix for every load; the search field trims, and blanks send no search.
    void unaPosicionParaTodo()
    {
        abrirLeads();
        QVERIFY(pedidas().first().ruta.endsWith(QStringLiteral("/equipo/leads/cerca?lat=41.38510&lng=2.17340&km=1.0&filtro=todos")));
        auto* buscar = p->control<QLineEdit>(QStringLiteral("buscar"));
        buscar->setText(QStringLiteral("   "));
        // Emits the signal directly, so the test needs neither keyboard focus nor a key event.
        QMetaObject::invokeMethod(buscar, &QLineEdit::returnPressed);
        QTRY_COMPARE(pedidas().size(), 2);
        QVERIFY(!pedidas().last().ruta.contains(QStringLiteral("buscar")));
        // The fake position moves before the third load, yet that request must still carry
        // 41.38510 and 2.17340. The single entry in limites confirms that the position was asked
        // for once.
        p->falsos().posicion.lectura = {FuentePosicion::Estado::Lista, QGeoCoordinate(40.0, -3.5)};
        buscar->setText(QStringLiteral(" taller "));
        QMetaObject::invokeMethod(buscar, &QLineEdit::returnPressed);
        QTRY_COMPARE(pedidas().size(), 3);
        QVERIFY(pedidas().last().ruta.endsWith(QStringLiteral("lat=41.38510&lng=2.17340&km=1.0&filtro=todos&buscar=taller")));
        QCOMPARE(p->falsos().posicion.limites.size(), 1);
    }

    void lineaDelTotal_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("linea");
        // One lead is listed, so a total of 80 calls for the line, while a total of 1 equals what
        // is on show and needs none.
        QTest::newRow("más de los que se ven") << 80 << true;
        QTest::newRow("todos a la vista") << 1 << false;
    }
    void lineaDelTotal()
    {
        QFETCH(int, total);
        QFETCH(bool, linea);
        abrirLeads(total);
        QCOMPARE(p->control<QWidget>(QStringLiteral("total")) != nullptr, linea);
    }

    // The contact line shows `contactado` as the server worded it, whatever its form; only an absent
    // one leaves it out.
    void lineaContactado_data()
    {
        QTest::addColumn<Json>("extra");
        QTest::addColumn<QString>("subtitulo");
        // The rating 4.5 appears with a decimal comma and is held to its star and review count by
        // no-break spaces. "Sin web" is there because the base lead has no web key.
        const QString base = QStringLiteral("Bar · ★\u00A04,5\u00A0(12)\nSin web");
        QTest::newRow("día con palabras") << Json{{"contactado", "jueves 10 de diciembre"}}
                                          << base + QStringLiteral("\nContactado el jueves 10 de diciembre");
        QTest::newRow("fecha tal cual") << Json{{"contactado", "2026-11-20"}} << base + QStringLiteral("\nContactado el 2026-11-20");
        QTest::newRow("sin contactar") << Json::object() << base;
        // A null contactado must read the same as a missing one.
        QTest::newRow("nulo") << Json{{"contactado", nullptr}} << base;
    }
    void lineaContactado()
    {
        QFETCH(Json, extra);
        QFETCH(QString, subtitulo);
        abrirLeads(1, extra);
        QCOMPARE(p->control<QLabel>(QStringLiteral("subtitulo"), p->control(QStringLiteral("lead-0")))->text(), subtitulo);
    }

    // Each result's body; the return day's keys only when a day was chosen.
    void resultado_data()
    {
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("dia");
        // The body is compared byte for byte, so the order of the keys matters as well as their
        // values.
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::newRow("visitado") << "resultado-visitado" << "" << QByteArray(R"({"id":7,"resultado":"visitado","nota":"Vuelve el lunes"})");
        QTest::newRow("volver sin fecha") << "resultado-volver" << "vuelta-sin-fecha"
                                          << QByteArray(R"({"id":7,"resultado":"volver","nota":"Vuelve el lunes"})");
        // With the clock fixed at 24 November 2026, tomorrow is 2026-11-25. This result also sends
        // the business's name and its phone, the latter exactly as the server gave it, brackets
        // and dots included.
        QTest::newRow("le interesa, mañana")
            << "resultado-interesado" << "vuelta-manana"
            << QByteArray(R"({"id":7,"resultado":"interesado","nota":"Vuelve el lunes","volver_el":"2026-11-25","nombre":"Bar Sol","telefono":"(93) 412.34 56"})");
    }
    void resultado()
    {
        QFETCH(QString, boton);
        QFETCH(QString, dia);
        QFETCH(QByteArray, cuerpo);
        ponerReloj([] { return QDateTime(QDate(2026, 11, 24), QTime(10, 30)); });
        p->servidor().responderApi("POST", "/equipo/leads/resultado", Guion::json(Json{{"ok", true}}));
        abrirLeads();
        anotar(boton);
        // "visitado" has no day in its row, so no day sheet is answered for it.
        if (!dia.isEmpty())
            tocarEnHojaEquipo(*p, QStringLiteral("hoja-vuelta"), dia);
        QTRY_COMPARE(p->servidor().recibidasDe("POST", "/equipo/leads/resultado").size(), 1);
        QCOMPARE(p->servidor().recibidasDe("POST", "/equipo/leads/resultado").first().cuerpo, cuerpo);
        // The sheet closes and the list loads again.
        QTRY_VERIFY(!p->dialogo(QStringLiteral("hoja-lead")));
        // The first request came from opening the page, the second from the reload after saving.
        QTRY_COMPARE(pedidas().size(), 2);
        ponerReloj({});
    }

    void cancelarLaNotaNoGuardaNada()
    {
        abrirLeads();
        anotar(QStringLiteral("resultado-nota"), false);
        // Waits for things to settle first; otherwise the empty list might only mean that a
        // request had not gone out yet.
        QVERIFY(p->entorno().esperarCalma());
        QVERIFY(p->servidor().recibidasDe("POST", "/equipo/leads/resultado").isEmpty());
        QVERIFY(p->dialogo(QStringLiteral("hoja-lead")));
    }

    // With no coverage the result is parked under its title, and the sheet closes as if sent.
    void aparcadoSinConexion()
    {
        p->servidor().responderApi("POST", "/equipo/leads/resultado", Guion::cortado());
        abrirLeads();
        anotar(QStringLiteral("resultado-visitado"));
        QTRY_COMPARE(p->api()->cola().items().size(), 1);
        // The title carries the lead's name, so the parked item can be recognised without opening
        // it.
        QCOMPARE(p->api()->cola().items().first().titulo, QStringLiteral("Visita a Bar Sol"));
        QTRY_VERIFY(!p->dialogo(QStringLiteral("hoja-lead")));
    }

    void telefono_data()
    {
        QTest::addColumn<QString>("telefono");
        QTest::addColumn<QString>("limpio");
        // Brackets, dots and spaces go, but the leading + stays; text without digits gives an
        // empty string.
        QTest::newRow("con puntos y paréntesis") << "(+34) 93.412 34 56" << "+34934123456";
        QTest::newRow("solo letras") << "no tiene" << "";
    }
    void telefono()
    {
        QFETCH(QString, telefono);
        QFETCH(QString, limpio);
        QCOMPARE(equipo::telefonoLimpio(telefono), limpio);
    }

    // The lead's sheet has one filled action, the way there; the others are outlined.
    void accionesDelLead()
    {
        // The base lead has a phone but no web or maps, so both are added for the su-web and
        // en-google buttons.
        abrirLeads(1, Json{{"web", "barsol.es"}, {"maps", "https://maps.example/bar-sol"}});
        // In the list the business's name is bold.
        QCOMPARE(p->control<Tocable>(QStringLiteral("lead-0"))->findChild<QLabel*>(QStringLiteral("titulo"))->property("clase").toString(),
                 QStringLiteral("tituloNegrita"));
        p->control<Tocable>(QStringLiteral("lead-0"))->tocar();
        QDialog* hoja = nullptr;
        QTRY_VERIFY((hoja = p->dialogo(QStringLiteral("hoja-lead"))));
        QCOMPARE(hoja->findChild<QPushButton*>(QStringLiteral("como-llegar"))->property("clase").toString(), QStringLiteral("primario"));
        for (const char* nombre : {"llamar", "su-web", "en-google"}) {
            auto* b = hoja->findChild<QPushButton*>(QLatin1String(nombre));
            QVERIFY2(b, nombre);
            QCOMPARE(b->property("clase").toString(), QStringLiteral("contorno"));
        }
    }

    // Closing the page while the load hangs leaves nothing behind.
    void cerrarConLaCargaColgada()
    {
        // abrirLeads() can't be used here: it waits for a row, and a reply that hangs never brings
        // one.
        p->servidor().responderApi("GET", "/equipo/leads/cerca", Guion::colgado());
        p->falsos().posicion.lectura = {FuentePosicion::Estado::Lista, QGeoCoordinate(41.3851, 2.1734)};
        p->abrir(QStringLiteral("LeadsPagina"), Json::object(), PantallaPrueba::equipo());
        // Closing waits until the request has reached the server, so the page really is closed in
        // mid-load.
        QTRY_COMPARE(pedidas().size(), 1);
        QVERIFY(p->cerrar());
    }
};

QTEST_MAIN(PruebaLeadsEquipo)
#include "prueba_leads.moc"
