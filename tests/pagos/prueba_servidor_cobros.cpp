// The calls of charging and of instalment plans: method, path, body and what each gives back.
#include <QtTest>

#include "pantallas/pagos/servidor.h"
#include "soporte.h"
#include "tabla_llamadas.h"

namespace {

// Each entry reads: name, then method, path, expected body, the server's answer, the expected
// result and the call itself. The two "estado" entries show why answer and result are kept apart:
// from {"estado":"pagado"} the call gives back just the text, and an empty text when the key is
// missing. The charges show the input being tidied: "  Cartel " is sent as "Cartel", and a charge
// without a service leaves the servicio key out.
TablaLlamadas casosServidorCobros()
{
    const Json cobro = Json{{"ok", true}, {"pago_id", 950}, {"importe", 89.5}, {"enlace", "https://pago.korvela.es/p/950"}};
    const Json enlace = Json{{"importe", 60}, {"nombre", "Alta"}, {"enlace", "https://pago.korvela.es/p/903"}, {"texto", "Hola"}};
    const Json plan = Json{{"ok", true}, {"plan", Json{{"total", 900}, {"lineas", Json::array()}}}};
    // The lambda that saves this plan captures the array by copy, because the table is run after
    // this function has returned and its locals are gone.
    Json plazos = Json::array();
    plazos.push_back(Json{{"fecha", "2027-01-05"}, {"importe", 40}, {"concepto", "Primer plazo"}});
    return {
        {"cobro de un trabajo puntual",
         {"POST", "/equipo/cobros", R"({"cliente":31,"concepto":"Cartel","importe":89.5})", cobro, cobro,
          [](Api& a) { return pagos::crearCobro(a, 31, std::nullopt, QStringLiteral("  Cartel "), 89.5); }}},
        {"cobro de un servicio, importe entero",
         {"POST", "/equipo/cobros", R"({"cliente":31,"servicio":7,"concepto":"Cuota","importe":1500})", cobro, cobro,
          [](Api& a) { return pagos::crearCobro(a, 31, 7, QStringLiteral("Cuota"), 1500.0); }}},
        {"enlace", {"POST", "/pagos/903/enlace", "{}", enlace, enlace, [](Api& a) { return pagos::enlaceCobro(a, 903); }}},
        {"estado", {"GET", "/pagos/903/estado", "", Json{{"estado", "pagado"}}, Json("pagado"),
                    [](Api& a) { return comoJson(pagos::estadoPago(a, 903)); }}},
        {"estado sin estado", {"GET", "/pagos/903/estado", "", Json{{"ok", true}}, Json(""),
                               [](Api& a) { return comoJson(pagos::estadoPago(a, 903)); }}},
        {"guardar plazos",
         {"POST", "/servicios/12/plazos", R"({"plazos":[{"fecha":"2027-01-05","importe":40,"concepto":"Primer plazo"}]})", plan, plan,
          [plazos](Api& a) { return pagos::guardarPlazos(a, 12, plazos); }}},
        {"quitar los plazos", {"POST", "/servicios/12/plazos", R"({"plazos":[]})", plan, plan,
                               [](Api& a) { return pagos::guardarPlazos(a, 12, Json::array()); }}},
        {"repartir", {"POST", "/servicios/12/plazos/repartir", R"({"n":12,"desde":"2026-12-16","cada":3,"guardar":true})", plan, plan,
                      [](Api& a) { return pagos::repartirPlazos(a, 12, 12, QStringLiteral("2026-12-16"), 3); }}},
        {"pedir ya", {"POST", "/servicios/12/plazos/88/pedir", "{}", plan, plan, [](Api& a) { return pagos::pedirPlazo(a, 12, 88); }}},
    };
}

} // namespace

// The table serves twice: the base class gets it through casos(), and respuestasRotas looks a call
// up in it by name. Renaming an entry therefore means renaming the rows that point to it.
class PruebaServidorCobros : public PruebaTablaLlamadas {
    Q_OBJECT
    TablaLlamadas casos() const override { return casosServidorCobros(); }

private Q_SLOTS:
    // Without the link's address there is nothing the link screen can show. (A charge answered without its
    // payment id was still made: the charge page handles that.)
    void respuestasRotas_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("respuesta");
        // An ok of true is not enough for the call to succeed: the enlace, nombre and texto keys
        // are missing here.
        QTest::newRow("enlace sin dirección") << "enlace" << R"({"ok":true,"importe":60})";
    }
    void respuestasRotas()
    {
        QFETCH(QString, caso);
        QFETCH(QString, respuesta);
        comprobarRespuestaRota(*e, casoLlamada(casos(), caso), json::leer(respuesta.toUtf8()));
    }

    // Whole amounts go as integers, others as decimals; nothing odd reaches the server as a number.
    void importeJson_data()
    {
        QTest::addColumn<double>("importe");
        QTest::addColumn<QByteArray>("escrito");
        QTest::newRow("entero") << 40.0 << QByteArray("40");
        QTest::newRow("decimal") << 12.5 << QByteArray("12.5");
        QTest::newRow("céntimos") << 1234.56 << QByteArray("1234.56");
        // 1e20 is whole but above what a 64-bit integer holds (about 9.2e18 signed, 1.8e19
        // unsigned), so it has to stay a double; converting it to an integer would overflow.
        QTest::newRow("grande") << 1e20 << QByteArray("1e+20");
    }
    void importeJson()
    {
        QFETCH(double, importe);
        QFETCH(QByteArray, escrito);
        // The written bytes are compared rather than the Json values, because the library counts
        // 40 and 40.0 as equal. Written out they differ: the double would give "40.0".
        QCOMPARE(json::escribir(pagos::importeJson(importe)), escrito);
    }
};

QTEST_MAIN(PruebaServidorCobros)
#include "prueba_servidor_cobros.moc"
