// The bookings and vouchers calls: method, path with its query, body and what each gives back.
#include <QtTest>

#include "pantallas/reservas/servidor.h"
#include "soporte.h"
#include "tabla_llamadas.h"

namespace {

// 24 lower-case letters and digits, the shape the voucher calls accept. The table uses it in
// paths, and codigoNoValido() tries spoiled forms of it.
const QString kCodigoReservas = QStringLiteral("k3m9x2p7q4r8t1v6w5y0z2a4");
// Unescaped, "/" would start a new path segment, "?" the query and "#" the fragment. As "%2F",
// "%3F" and "%23" they stay inside one value.
const QString kHostilReservas = QStringLiteral("a/b?c#d");

// Turns the list of hours into Json so that this call fits the table, whose results are Json. The
// task is taken by value, so it lives in this coroutine's frame while the wait is suspended; a
// reference could outlive the caller's temporary. An empty list gives [].
QCoro::Task<Json> horasComoJson(QCoro::Task<QStringList> t)
{
    const QStringList horas = co_await std::move(t);
    Json r = Json::array();
    for (const QString& h : horas)
        r.push_back(json::s(h));
    co_return r;
}

// Each row holds a name, the method, the path with its query, the body sent, the server's answer,
// the result expected from the call, and the call itself. Where answer and result are equal, the
// call hands the answer on unchanged; the hours rows differ because just the list is given back.
// The body is "" for GETs and "{}" for POSTs with no data to send.
TablaLlamadas casosServidorReservas()
{
    const Json ok = Json{{"ok", true}};
    const Json bono = Json{{"bono", Json{{"codigo", json::s(kCodigoReservas)}}}};
    // Optional values shape the request. A search of blanks alone sends no parameter, `otra` goes
    // only when true, and a null account leaves out `cuenta`. Text fields differ: an empty phone,
    // email or condition is still sent as "". The two searches also encode differently: the
    // voucher one writes a blank as "+", the loyalty one as "%20". In the hours, the number 930
    // comes back as the text "930", and an answer without `horas` gives an empty list.
    return {
        {"reservas", {"GET", "/reservas", "", ok, ok, [](Api& a) { return reservas::leerReservas(a); }}},
        {"abrir", {"POST", "/reservas/ajustes", R"({"abierta":false})", ok, ok, [](Api& a) { return reservas::abrirReservas(a, false); }}},
        {"ajustes", {"POST", "/reservas/ajustes", R"({"datos":{"capacidad":2}})", ok, ok,
                     [](Api& a) { return reservas::guardarAjustes(a, Json{{"capacidad", 2}}); }}},
        {"estado", {"POST", "/reservas/501", R"({"estado":"no_vino"})", ok, ok,
                    [](Api& a) { return reservas::cambiarEstado(a, QStringLiteral("501"), QStringLiteral("no_vino")); }}},
        {"estado id hostil", {"POST", "/reservas/a%2Fb%3Fc%23d", R"({"estado":"hecha"})", ok, ok,
                              [](Api& a) { return reservas::cambiarEstado(a, kHostilReservas, QStringLiteral("hecha")); }}},
        {"devolver señal", {"POST", "/reservas/501/devolver-senal", "{}", ok, ok,
                            [](Api& a) { return reservas::devolverSenal(a, QStringLiteral("501")); }}},
        {"reseña", {"POST", "/reservas/501/resena", "{}", ok, ok, [](Api& a) { return reservas::pedirResena(a, QStringLiteral("501")); }}},
        {"avisar espera", {"POST", "/reservas/espera/71/avisar", "{}", ok, ok,
                           [](Api& a) { return reservas::accionEspera(a, QStringLiteral("71"), QStringLiteral("avisar")); }}},
        {"quitar espera hostil", {"POST", "/reservas/espera/a%2Fb%3Fc%23d/quitar", "{}", ok, ok,
                                  [](Api& a) { return reservas::accionEspera(a, kHostilReservas, QStringLiteral("quitar")); }}},
        {"huecos", {"GET", "/reservas/huecos?servicio=s1&dia=2026-03-05", "", Json{{"horas", Json::array({"09:00", 930})}},
                    Json::array({"09:00", "930"}),
                    [](Api& a) { return horasComoJson(reservas::huecos(a, QStringLiteral("s1"), QDate(2026, 3, 5))); }}},
        // A service id with signs of its own stays one value of the query.
        {"huecos servicio con signos", {"GET", "/reservas/huecos?servicio=a%20b%26dia%3D1&dia=2026-12-24", "", ok, Json::array(),
                                        [](Api& a) {
                                            // Unescaped, "&dia=1" would add a second `dia` to the
                                            // query. The blank becomes "%20", "&" becomes "%26"
                                            // and "=" becomes "%3D"; the real date follows as
                                            // 2026-12-24.
                                            return horasComoJson(reservas::huecos(a, QStringLiteral("a b&dia=1"), QDate(2026, 12, 24)));
                                        }}},
        {"nueva", {"POST", "/reservas/nueva", R"({"servicio":"s1","dia":"2026-03-05","hora":"09:30","nombre":"Ana Ruiz","telefono":""})",
                   ok, ok,
                   [](Api& a) {
                       // The name loses its outer blanks but keeps the inner one, and a phone made
                       // of two blanks becomes "".
                       return reservas::nuevaReserva(a, QStringLiteral("s1"), QDate(2026, 3, 5), QStringLiteral("09:30"),
                                                     QStringLiteral(" Ana Ruiz "), QStringLiteral("  "));
                   }}},
        {"conectar", {"POST", "/reservas/cobros/conectar", "{}", Json{{"url", "https://connect.stripe.com/x"}},
                      Json{{"url", "https://connect.stripe.com/x"}}, [](Api& a) { return reservas::conectarCobros(a); }}},
        {"mirar", {"POST", "/reservas/cobros/mirar", "{}", ok, ok, [](Api& a) { return reservas::mirarCobros(a); }}},
        {"bonos", {"GET", "/bonos", "", ok, ok, [](Api& a) { return reservas::leerBonos(a, QStringLiteral("   ")); }}},
        // The search is trimmed and form-encoded: a blank inside is "+".
        {"bonos buscados", {"GET", "/bonos?q=ana+ruiz%26x%3D1%2B%C3%B1", "", ok, ok,
                            [](Api& a) { return reservas::leerBonos(a, QStringLiteral("  ana ruiz&x=1+ñ ")); }}},
        {"vender", {"POST", "/bonos/vender", R"({"tipo":"regalo","importe":25,"nombre":"Ana"})", bono, bono,
                    [](Api& a) { return reservas::vender(a, Json{{"tipo", "regalo"}, {"importe", 25}, {"nombre", "Ana"}}); }}},
        {"bono", {"GET", "/bonos/" + kCodigoReservas, "", bono, bono, [](Api& a) { return reservas::leerBono(a, kCodigoReservas); }}},
        {"gastar", {"POST", "/bonos/" + kCodigoReservas + "/gastar", R"({"cantidad":7.5})", ok, ok,
                    [](Api& a) { return reservas::gastar(a, kCodigoReservas, 7.5); }}},
        {"deshacer", {"POST", "/bonos/usos/902/deshacer", "{}", ok, ok, [](Api& a) { return reservas::deshacerUso(a, QStringLiteral("902")); }}},
        {"devolver", {"POST", "/bonos/" + kCodigoReservas + "/devolver", "{}", ok, ok,
                      [](Api& a) { return reservas::devolverBono(a, kCodigoReservas); }}},
        {"ofertas", {"POST", "/bonos/ofertas", R"({"bonos":[],"regalo":{"activo":false}})", ok, ok,
                     [](Api& a) { return reservas::guardarOfertas(a, Json{{"bonos", Json::array()}, {"regalo", Json{{"activo", false}}}}); }}},
        {"fidelización", {"GET", "/negocio/fidelizacion", "", ok, ok, [](Api& a) { return reservas::leerFidelizacion(a, QStringLiteral(" ")); }}},
        {"fidelización buscada", {"GET", "/negocio/fidelizacion?buscar=ana%20ruiz%26x", "", ok, ok,
                                  [](Api& a) { return reservas::leerFidelizacion(a, QStringLiteral(" ana ruiz&x ")); }}},
        // A code holding "/" stays one segment of the path.
        {"tarjeta por código", {"GET", "/negocio/fidelizacion/tarjeta/AB%2FC1", "", Json{{"tarjeta", Json{{"id", 4}}}},
                                Json{{"tarjeta", Json{{"id", 4}}}},
                                [](Api& a) { return reservas::tarjetaPorCodigo(a, QStringLiteral(" AB/C1 ")); }}},
        {"nueva tarjeta", {"POST", "/negocio/fidelizacion/tarjetas", R"({"nombre":"Ana","telefono":"600","email":""})", ok, ok,
                           [](Api& a) { return reservas::nuevaTarjeta(a, QStringLiteral(" Ana "), QStringLiteral("600 "), QStringLiteral(" ")); }}},
        {"ajustes de fidelización", {"POST", "/negocio/fidelizacion/ajustes",
                                     R"({"activa":true,"sellos":8,"premio":"Un café","condiciones":""})", ok, ok,
                                     [](Api& a) {
                                         // The prize is trimmed, and the null QString for the
                                         // conditions goes out as "", not as a JSON null.
                                         return reservas::guardarFidelizacion(a, true, 8, QStringLiteral(" Un café "), QString());
                                     }}},
        {"sello", {"POST", "/negocio/fidelizacion/tarjetas/4/sello", "{}", ok, ok,
                   [](Api& a) { return reservas::accionTarjeta(a, QStringLiteral("4"), QStringLiteral("sello"), false); }}},
        {"otro sello", {"POST", "/negocio/fidelizacion/tarjetas/4/sello", R"({"otra":true})", ok, ok,
                        [](Api& a) { return reservas::accionTarjeta(a, QStringLiteral("4"), QStringLiteral("sello"), true); }}},
        {"canjear", {"POST", "/negocio/fidelizacion/tarjetas/4/canjear", "{}", ok, ok,
                     [](Api& a) { return reservas::accionTarjeta(a, QStringLiteral("4"), QStringLiteral("canjear"), false); }}},
        {"carta propia", {"GET", "/negocio/carta", "", ok, ok, [](Api& a) { return reservas::leerCarta(a, nullptr); }}},
        {"carta de otra cuenta", {"GET", "/negocio/carta?cuenta=a%2Fb%3Fc%23d", "", ok, ok,
                                  [](Api& a) { return reservas::leerCarta(a, json::s(kHostilReservas)); }}},
        {"guardar la carta propia", {"POST", "/negocio/carta", R"({"productos":[]})", ok, ok,
                                     [](Api& a) { return reservas::guardarCarta(a, nullptr, Json::array()); }}},
    };
}

} // namespace

// The base class gets the table through casos(). The slots here add what its rows don't cover:
// calls that must send nothing, and an answer that must be refused. `e` is inherited and gives
// them the server and the Api.
class PruebaServidorReservas : public PruebaTablaLlamadas {
    Q_OBJECT
    TablaLlamadas casos() const override { return casosServidorReservas(); }

private Q_SLOTS:
    // A voucher code that is not 24 lower-case letters and digits never reaches a path.
    void codigoNoValido_data()
    {
        // "con barra" and "mayúsculas" have the right length, 24, so only a check on the
        // characters can refuse them. "corto" with 6 and "largo" with 25 have good characters, so
        // only a check on the length can.
        QTest::addColumn<QString>("codigo");
        QTest::newRow("vacío") << QString();
        QTest::newRow("con barra") << QStringLiteral("k3m9x2p7q4r8t1v6w5y0/../");
        QTest::newRow("mayúsculas") << QStringLiteral("K3M9X2P7Q4R8T1V6W5Y0Z2A4");
        QTest::newRow("corto") << QStringLiteral("k3m9x2");
        QTest::newRow("largo") << kCodigoReservas + QStringLiteral("a");
    }
    // The three calls put the code in their path, so each must refuse it. gastar() gets an
    // ordinary amount, 1, which leaves the code as the one thing wrong.
    void codigoNoValido()
    {
        QFETCH(QString, codigo);
        auto leer = terminar(reservas::leerBono(*e->api, codigo));
        auto gastar = terminar(reservas::gastar(*e->api, codigo, 1));
        auto devolver = terminar(reservas::devolverBono(*e->api, codigo));
        for (const auto& f : {leer.fallo<ApiError>(), gastar.fallo<ApiError>(), devolver.fallo<ApiError>()}) {
            // The failure must exist before the next line reads its message through `f`.
            QVERIFY(f);
            QCOMPARE(f->mensaje, QString::fromUtf8(reservas::kCodigoNoValido));
        }
        // Waiting first makes the zero below mean something: a request sent late would otherwise
        // arrive after the count.
        QVERIFY(e->esperarCalma());
        QCOMPARE(e->servidor.recibidas().size(), 0);
    }

    // A voucher answer without its `bono` map is a broken answer, not an empty page.
    void bonoSinMapa()
    {
        // The code is valid and the server answers, so the failure has to come from looking at the
        // answer, where `bono` is a text instead of a map.
        e->servidor.responderApi("GET", "/bonos/" + kCodigoReservas, Guion::json(Json{{"bono", "x"}}));
        auto r = terminar(reservas::leerBono(*e->api, kCodigoReservas));
        QVERIFY(r.fallo<ApiError>());
    }
};

QTEST_MAIN(PruebaServidorReservas)
#include "prueba_servidor_reservas.moc"
