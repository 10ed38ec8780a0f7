// "Servicios y horario": what the fields start with and what one save sends.
#include <QtTest>

#include <QLineEdit>
#include <QPushButton>

#include "api.h"
#include "pantalla_prueba.h"
#include "pantallas/reservas/agenda.h"
#include "soporte.h"
#include "widgets/interruptor.h"
#include "widgets/marco.h"
#include "widgets/navegador.h"

namespace {

// Several tests rest on the gaps in this record: ids s1 and s3 leave s2 unused, the second service
// has a null price and no "senal", day 1 has three ranges, day 2 has none, and the keys for
// reviews and waiting list are absent. Changing any of them changes expected values further down.
const char* const kDatosAgenda = R"j({
  "servicios": [{"id": "s1", "nombre": "Corte", "minutos": 30, "precio": 15, "senal": 5},
                {"id": "s3", "nombre": "Tinte", "minutos": 90, "precio": null}],
  "horario": {"1": [["09:00", "14:00"], ["16:00", "20:00"], ["21:00", "22:00"]], "2": []},
  "capacidad": 2, "confirmar": true, "mensaje": "Hola", "senal_horas": 48
})j";

// Turns the three optional features on or off together. The day keys "1" and "2" match those of
// "horario" in the record and reappear in field names such as horario-2-0-desde.
OpcionesAgenda opcionesAgenda(bool todo)
{
    OpcionesAgenda op;
    op.dias = {{QStringLiteral("1"), QStringLiteral("Lunes")}, {QStringLiteral("2"), QStringLiteral("Martes")}};
    op.resenas = todo;
    op.espera = todo;
    op.cobros = todo;
    return op;
}

} // namespace

// Each test opens the page over a record, finds widgets by object name, and then either clicks
// "guardar" to examine what reached the test server or calls registro() to read the record without
// sending it. Every test must call abrir before using campo or pagina.
class PruebaAgenda : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;
    // Becomes null by itself if the page is destroyed, which guardar relies on after a successful
    // save.
    QPointer<AgendaPagina> pagina;

    // Names such as "precio" repeat in every service row, so an index of 0 or more limits the
    // search to that row's container; a negative one searches the whole page. Gives null when the
    // row or the field does not exist.
    QLineEdit* campo(const QString& nombre, int servicio = -1) const
    {
        const QWidget* en = servicio < 0 ? static_cast<const QWidget*>(pagina.data())
                                         : pagina->findChild<QWidget*>(QStringLiteral("servicio-%1").arg(servicio));
        return en ? en->findChild<QLineEdit*>(nombre) : nullptr;
    }
    void abrir(const char* datos, bool todo)
    {
        pagina = new AgendaPagina(p->api(), json::leer(datos), opcionesAgenda(todo));
        // Only the first call in a test sets up a root page; a second call stacks its page on top,
        // and pagina then points to the new one.
        if (!p->navegador())
            p->marco()->empezar(new Pagina(QStringLiteral("Inicio")));
        p->navegador()->meter(pagina);
        QTRY_VERIFY(pagina->isVisible());
    }

private Q_SLOTS:
    // Runs before every test and every data row, so the count of received requests starts at zero,
    // as importeIlegible needs.
    void init() { p = std::make_unique<PantallaPrueba>(); }
    void cleanup()
    {
        p->soltar();
        p.reset();
    }

    // Two ranges a day (the third dropped), the defaults of a record without values.
    void campos()
    {
        abrir(kDatosAgenda, true);
        QCOMPARE(campo(QStringLiteral("horario-1-1-desde"))->text(), QStringLiteral("16:00"));
        QVERIFY(!campo(QStringLiteral("horario-1-2-desde")));
        // A day without ranges still offers an empty first range to fill in.
        QCOMPARE(campo(QStringLiteral("horario-2-0-desde"))->text(), QString());
        QCOMPARE(campo(QStringLiteral("precio"), 1)->text(), QString());
        QCOMPARE(campo(QStringLiteral("resenas-horas"))->text(), QStringLiteral("3"));
        QVERIFY(pagina->findChild<FilaInterruptor*>(QStringLiteral("espera"))->valor());

        abrir("{}", false);
        QVERIFY(!pagina->findChild<QWidget*>(QStringLiteral("servicio-0")));
        // The field exists even when the feature is off; isVisibleTo checks that it is hidden
        // within the page.
        QVERIFY(!pagina->findChild<QLineEdit*>(QStringLiteral("senal-horas"))->isVisibleTo(pagina));
        QVERIFY(!pagina->findChild<FilaInterruptor*>(QStringLiteral("espera"))->isVisibleTo(pagina));
        QCOMPARE(campo(QStringLiteral("capacidad"))->text(), QStringLiteral("1"));
    }

    // Typed values against what the save sends.
    void guardar_data()
    {
        QTest::addColumn<bool>("todo");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("texto");
        // A JSON pointer inside "datos". The next column is the dumped JSON text, so strings keep
        // their quotes and a whole price ends in ".0".
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("enviado");
        QTest::newRow("minutos con coma") << true << "minutos" << "45,5" << "/servicios/0/minutos" << "30";
        QTest::newRow("minutos vacíos") << true << "minutos" << "" << "/servicios/0/minutos" << "30";
        QTest::newRow("precio con coma") << true << "precio" << "12,50" << "/servicios/0/precio" << "12.5";
        // The dot groups thousands and the comma marks decimals, so "1.200" is 1200 and not 1.2.
        QTest::newRow("precio con miles") << true << "precio" << "1.200" << "/servicios/0/precio" << "1200.0";
        QTest::newRow("precio vacío") << true << "precio" << " " << "/servicios/0/precio" << "null";
        QTest::newRow("señal") << true << "senal" << "7,5" << "/servicios/0/senal" << "7.5";
        QTest::newRow("capacidad vacía") << true << "capacidad" << "" << "/capacidad" << "1";
        // Unreadable hours fall back to 24, not to the 48 the record was opened with.
        QTest::newRow("horas de señal") << true << "senal-horas" << "x" << "/senal_horas" << "24";
        QTest::newRow("horas de reseña") << true << "resenas-horas" << "" << "/resenas_horas" << "3";
        QTest::newRow("aviso recortado") << true << "mensaje" << "  Trae toalla " << "/mensaje" << R"("Trae toalla")";
        // A range with a start but no end is left out, so the day is sent as an empty list.
        QTest::newRow("sólo desde") << true << "horario-2-0-desde" << "10:00" << "/horario/2" << "[]";
        QTest::newRow("tercer rango fuera") << true << "mensaje" << "" << "/horario/1" << R"([["09:00","14:00"],["16:00","20:00"]])";
        // The service with a blank name is dropped, which moves "Tinte" from index 1 to 0.
        QTest::newRow("sin nombre fuera") << true << "nombre" << "  " << "/servicios/0/nombre" << R"("Tinte")";
        // Compares the whole object, so key order counts too. The stored "senal" of 5 is not sent
        // when payments are off.
        QTest::newRow("sin cobros, sin señal") << false << "mensaje" << "" << "/servicios/0" << R"({"id":"s1","nombre":"Corte","minutos":30,"precio":15.0})";
    }
    void guardar()
    {
        QFETCH(bool, todo);
        QFETCH(QString, campo);
        QFETCH(QString, texto);
        QFETCH(QString, clave);
        QFETCH(QString, enviado);
        abrir(kDatosAgenda, todo);
        // The column variable hides the method, hence this->. These four fields live in service
        // rows and use row 0; a data row for another per-service field must extend this list.
        QLineEdit* c = this->campo(campo, campo == "minutos" || campo == "precio" || campo == "senal" || campo == "nombre" ? 0 : -1);
        QVERIFY(c);
        c->setText(texto);
        p->servidor().responderApi("POST", "/reservas/ajustes", Guion::json({{"ok", true}}));
        pagina->findChild<QPushButton*>(QStringLiteral("guardar"))->click();
        // A successful save closes the page and may already have deleted it, so pagina is not used
        // after this point.
        QTRY_VERIFY(pagina.isNull() || pagina->estaCerrada());
        const Json cuerpo = p->servidor().ultima().json();
        QCOMPARE(QString::fromStdString(cuerpo.at("datos").at(Json::json_pointer(json::s(clave))).dump()), enviado);
    }

    // The keys that follow the offered features, with the switches' values.
    void clavesOpcionales()
    {
        abrir(kDatosAgenda, false);
        std::optional<Json> r = pagina->registro();
        QVERIFY(r);
        QStringList claves;
        for (const auto& [k, v] : r->items())
            claves << json::q(k);
        QCOMPARE(claves, (QStringList{"servicios", "horario", "capacidad", "confirmar", "mensaje"}));
        abrir(kDatosAgenda, true);
        r = pagina->registro();
        // Neither switch has a value in the record: reviews start off, the waiting list starts on.
        QCOMPARE(r->at("resenas"), Json(false));
        QCOMPARE(r->at("espera"), Json(true));
        QCOMPARE(r->at("senal_horas"), Json(48));
        QCOMPARE(r->at("resenas_horas"), Json(3));
        QCOMPARE(r->at("confirmar"), Json(true));
    }

    // New rows take "s" and the count plus one, or the next free number.
    void nuevoServicio()
    {
        abrir(kDatosAgenda, false);
        pagina->findChild<QPushButton*>(QStringLiteral("otro-servicio"))->click();
        pagina->findChild<QPushButton*>(QStringLiteral("otro-servicio"))->click();
        // Both new rows need a name, since a service without one is left out of the record.
        campo(QStringLiteral("nombre"), 2)->setText(QStringLiteral("Peinado"));
        campo(QStringLiteral("nombre"), 3)->setText(QStringLiteral("Mechas"));
        const Json servicios = pagina->registro()->at("servicios");
        // With two services the first candidate is s3, already taken, so s4. With three, the next
        // candidate is s4, also taken, so s5.
        QCOMPARE(servicios.at(2).at("id"), Json("s4"));
        QCOMPARE(servicios.at(2).at("minutos"), Json(30));
        QCOMPARE(servicios.at(3).at("id"), Json("s5"));
    }

    // An amount that does not read refuses the save, keeps what was typed and sends nothing.
    void importeIlegible()
    {
        abrir(kDatosAgenda, true);
        campo(QStringLiteral("precio"), 0)->setText(QStringLiteral("quince"));
        pagina->findChild<QPushButton*>(QStringLiteral("guardar"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("«quince» no es un importe válido."));
        // Waits for activity to settle before counting, so that a late request would still be
        // noticed.
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(p->servidor().recibidas().size(), 0);
        QVERIFY(!pagina->estaCerrada());
        QCOMPARE(campo(QStringLiteral("precio"), 0)->text(), QStringLiteral("quince"));
    }

    // A refused save keeps the page open with what was typed.
    void guardadoRechazado()
    {
        abrir(kDatosAgenda, true);
        campo(QStringLiteral("mensaje"))->setText(QStringLiteral("Nuevo"));
        // The server's error text is expected in the notice word for word.
        p->servidor().responderApi("POST", "/reservas/ajustes", Guion::json({{"ok", false}, {"error", "Hora mal escrita."}}, 422));
        pagina->findChild<QPushButton*>(QStringLiteral("guardar"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Hora mal escrita."));
        QVERIFY(!pagina->estaCerrada());
        QCOMPARE(campo(QStringLiteral("mensaje"))->text(), QStringLiteral("Nuevo"));
    }
};

// Supplies main() with the application object widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(PruebaAgenda)
#include "prueba_agenda.moc"
