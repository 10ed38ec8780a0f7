/*
 * Checks the payment calls one level below the screens: what each sends, and what it makes of the
 * answer. A table of cases pairs a call with the exact request expected, and one data-driven test
 * runs them all; the multipart upload has a test of its own because its body is split into parts.
 * The last two tests fix which answers are rejected and which texts are used when the server sends
 * none. Each test row gets its own server and Api from init(), runs the coroutine to its end with
 * terminar(), and then reads the result or the last request received.
 */
#include <QtTest>
#include <functional>

#include "api.h"
#include "pantallas/pagos/servidor.h"
#include "soporte.h"

namespace {

using LlamadaPagos = std::function<QCoro::Task<>(Api&)>;

// Lets calls with different result types share the LlamadaPagos signature by waiting for the task
// and dropping its value. An error thrown by the task still passes through to the caller. The task
// is taken by value, so it lives in this coroutine's frame until it finishes.
template <typename T>
QCoro::Task<> sinValorPagos(QCoro::Task<T> tarea)
{
    co_await std::move(tarea);
}

// One row of the table: a call and the request it must produce.
struct CasoServidorPagos {
    const char* nombre;
    // Takes the Api as an argument because the table outlives each test, while the Api is made
    // anew for every row.
    LlamadaPagos llamar;
    QByteArray metodo;
    QString ruta;     // under the API root, query included, exactly as sent
    QByteArray cuerpo; // the JSON body as sent; empty for GET and multipart
};

// Built on first use and kept until the program ends, so references to its elements stay valid
// while a test runs. To cover another call, add a row here; llamadas_data() picks it up by index.
const QList<CasoServidorPagos>& casosServidorPagos()
{
    static const QList<CasoServidorPagos> casos = {
        {"lista", [](Api& a) { return sinValorPagos(pagos::lista(a, std::nullopt)); }, "GET", "/pagos", ""},
        {"lista filtrada", [](Api& a) { return sinValorPagos(pagos::lista(a, QStringLiteral("pendiente"))); }, "GET",
         "/pagos?estado=pendiente", ""},
        {"lista, estado con signos", [](Api& a) { return sinValorPagos(pagos::lista(a, QStringLiteral("a b&c=d"))); }, "GET",
         "/pagos?estado=a%20b%26c%3Dd", ""},
        {"efectivo", [](Api& a) { return sinValorPagos(pagos::avisarEfectivo(a, 905)); }, "POST", "/pagos/905/efectivo", "{}"},
        {"cobrado en efectivo", [](Api& a) { return pagos::cobradoEfectivo(a, 12); }, "POST", "/pagos/12/cobrado-efectivo", "{}"},
        {"confirmar a mano", [](Api& a) { return pagos::confirmarManual(a, 12); }, "POST", "/pagos/12/confirmar-manual", "{}"},
        {"transferencia", [](Api& a) { return sinValorPagos(pagos::transferencia(a, 901)); }, "GET", "/pagos/901/transferencia", ""},
        {"guardar la tarjeta", [](Api& a) { return sinValorPagos(pagos::guardarTarjeta(a)); }, "POST", "/cuenta/cobro-automatico",
         R"({"acepto":true})"},
        {"desactivar", [](Api& a) { return pagos::desactivarCobro(a); }, "POST", "/cuenta/cobro-automatico/desactivar", "{}"},
        {"gestoría", [](Api& a) { return sinValorPagos(pagos::gestoria(a)); }, "GET", "/gestoria", ""},
        {"enlace del periodo", [](Api& a) { return sinValorPagos(pagos::enlaceGestoria(a, QStringLiteral("2026-T3"))); }, "GET",
         "/gestoria/enlace?periodo=2026-T3", ""},
        // A key with signs of its own stays one value of the query.
        {"enlace, clave con signos",
         [](Api& a) { return sinValorPagos(pagos::enlaceGestoria(a, QStringLiteral("3T 2026&todo=sí"))); }, "GET",
         "/gestoria/enlace?periodo=3T%202026%26todo%3Ds%C3%AD", ""},
        {"enviar el periodo", [](Api& a) { return sinValorPagos(pagos::enviarGestoria(a, QStringLiteral("2026"))); }, "POST",
         "/gestoria/enviar", R"({"periodo":"2026"})"},
        {"guardar la gestoría",
         [](Api& a) { return pagos::guardarGestoria(a, QStringLiteral("  asesoria@ejemplo.es "), true); }, "POST",
         "/gestoria", R"({"email":"asesoria@ejemplo.es","auto":true})"},
        {"guardar sin correo", [](Api& a) { return pagos::guardarGestoria(a, QString(), false); }, "POST", "/gestoria",
         R"({"email":"","auto":false})"},
    };
    return casos;
}

} // namespace

// Every server call of the payments area: method, path, query and body as the server receives them.
class PruebaServidorPagos : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoApi> e;

private Q_SLOTS:
    void init()
    {
        // A new environment per row means the list of received requests starts empty, which the
        // count in llamadas() relies on.
        e = std::make_unique<EntornoApi>(QStringLiteral("tok"));
        // Any answer a call accepts: each call is checked for what it sends.
        for (const char* ruta : {"/pagos", "/gestoria"})
            e->servidor.responderApi("GET", QString::fromLatin1(ruta), Guion::json({{"ok", true}, {"pagos", Json::array()}}));
        // The transfer answer needs both "nombre" and "concepto", or the call would reject it.
        e->servidor.responderApi("GET", "/pagos/901/transferencia",
                                 Guion::json({{"nombre", "Cuota"}, {"concepto", "KV-901"}}));
    }
    void cleanup() { e.reset(); }

    void llamadas_data()
    {
        // The row carries an index instead of the case itself, so the struct with its
        // std::function need not be a type known to the test data table.
        QTest::addColumn<int>("caso");
        for (int i = 0; i < casosServidorPagos().size(); ++i)
            QTest::newRow(casosServidorPagos().at(i).nombre) << i;
    }
    void llamadas()
    {
        QFETCH(int, caso);
        const CasoServidorPagos& c = casosServidorPagos().at(caso);
        // The answer is registered for the path alone: "/pagos?estado=pendiente" is cut to
        // "/pagos". Its body joins the fields that the list and the transfer require, so one
        // answer serves every case.
        e->servidor.responderApi(c.metodo, c.ruta.section(QLatin1Char('?'), 0, 0), Guion::json({{"ok", true}, {"pagos", Json::array()},
                                                                                             {"nombre", "x"}, {"concepto", "y"}}));
        QVERIFY_BIEN(terminar(c.llamar(*e->api)));
        // Exactly one request: a call that repeated itself or asked for something else first would
        // fail here.
        QCOMPARE(e->servidor.recibidas().size(), 1);
        const Recibida& r = e->servidor.ultima();
        QCOMPARE(r.metodo, c.metodo);
        // Here the query is included, so its percent-encoding is compared character by character.
        QCOMPARE(r.rutaApi(), c.ruta);
        QCOMPARE(r.cuerpo, c.cuerpo);
    }

    // The proof goes as a multipart body: the method as a text field, the file under "justificante".
    void justificanteMultiparte()
    {
        // This call is not in the table because its body is compared part by part, not as one run
        // of bytes.
        e->servidor.responderApi("POST", "/pagos/901/justificante", Guion::json({{"ok", true}}));
        QVERIFY_BIEN(terminar(pagos::subirJustificante(*e->api, 901, Adjunto{QStringLiteral("recibo banco.pdf"), "%PDF-1.7"},
                                                         QStringLiteral("bizum"))));
        const Recibida& r = e->servidor.ultima();
        QCOMPARE(r.metodo, QByteArray("POST"));
        QCOMPARE(r.rutaApi(), QStringLiteral("/pagos/901/justificante"));
        // The order is fixed too: the text field comes first and the file second.
        QCOMPARE(r.partes.size(), 2);
        QCOMPARE(r.partes.at(0).nombre, QStringLiteral("metodo"));
        // No file name, which is what tells a plain text field from a file.
        QVERIFY(!r.partes.at(0).archivo);
        QCOMPARE(r.partes.at(0).bytes, QByteArray("bizum"));
        QCOMPARE(r.partes.at(1).nombre, QStringLiteral("justificante"));
        // The space in the file name must arrive unchanged.
        QCOMPARE(r.partes.at(1).archivo, std::optional<QString>(QStringLiteral("recibo banco.pdf")));
        QCOMPARE(r.partes.at(1).bytes, QByteArray("%PDF-1.7"));
    }

    // Reads the screen cannot show fail as a broken answer; a write that went through never does.
    void formaDeLasRespuestas_data()
    {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<bool>("rota");
        QTest::newRow("lista sin pagos") << "/pagos" << R"({"ok": true})" << true;
        QTest::newRow("pagos que no son lista") << "/pagos" << R"({"pagos": {"a": 1}})" << true;
        // One bad element spoils the whole list, even though the first is a valid map.
        QTest::newRow("un pago que no es mapa") << "/pagos" << R"({"pagos": [{"id": 1}, 2]})" << true;
        // An empty list is a good answer; it is a missing or misshapen one that fails.
        QTest::newRow("lista vacía") << "/pagos" << R"({"pagos": []})" << false;
        QTest::newRow("transferencia sin concepto") << "/pagos/7/transferencia" << R"({"nombre": "Cuota", "iban": "ES12"})" << true;
        QTest::newRow("transferencia sin nombre") << "/pagos/7/transferencia" << R"({"concepto": "KV-7"})" << true;
        QTest::newRow("transferencia mínima") << "/pagos/7/transferencia" << R"({"nombre": "Cuota", "concepto": "KV-7"})" << false;
    }
    // Each row sends one body through the call that reads its route and checks whether the call
    // ends with a value or an error.
    void formaDeLasRespuestas()
    {
        QFETCH(QString, ruta);
        QFETCH(QString, respuesta);
        QFETCH(bool, rota);
        e->servidor.responderApi("GET", ruta, Guion::json(json::leer(respuesta.toUtf8())));
        // The id 7 has to match the path in the transfer rows, or the request would miss the
        // answer registered above.
        const auto fin = ruta == QLatin1String("/pagos") ? terminar(pagos::lista(*e->api, std::nullopt))
                                                         : terminar(pagos::transferencia(*e->api, 7));
        // Checked apart from the error, so a call that never ended is not taken for a good answer.
        QVERIFY(fin.terminado);
        QCOMPARE(bool(fin.error), rota);
        if (rota) {
            const auto error = fin.fallo<ApiError>();
            QVERIFY(error);
            // A misshapen answer comes out as an ApiError with a general text, so the user is not
            // shown parsing details.
            QCOMPARE(error->mensaje, QStringLiteral("No se pudo hacer. Inténtalo de nuevo."));
        }
    }

    // What the writes give back: the server's text, or the screen's own when it sends none or an odd value.
    void textosDeLasRespuestas_data()
    {
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<QString>("efectivo");
        QTest::addColumn<QString>("enlace"); // "-" for none
        QTest::newRow("con textos") << R"({"message": "Te esperamos.", "url": "https://k.es/z.zip"})" << "Te esperamos."
                                    << "https://k.es/z.zip";
        QTest::newRow("sin textos") << R"({"ok": true})" << "Hecho." << "-";
        // A value of the wrong type is treated like a missing one: the number 5 gives "Hecho." and
        // false gives no link.
        QTest::newRow("valores raros") << R"({"message": 5, "url": false})" << "Hecho." << "-";
    }
    // The same body answers both routes, since one call reads "message" and the other "url".
    void textosDeLasRespuestas()
    {
        QFETCH(QString, respuesta);
        QFETCH(QString, efectivo);
        QFETCH(QString, enlace);
        const Json r = json::leer(respuesta.toUtf8());
        e->servidor.responderApi("POST", "/pagos/3/efectivo", Guion::json(r));
        e->servidor.responderApi("GET", "/gestoria/enlace", Guion::json(r));
        const auto aviso = terminar(pagos::avisarEfectivo(*e->api, 3));
        QVERIFY_BIEN(aviso);
        QCOMPARE(*aviso.valor, efectivo);
        const auto url = terminar(pagos::enlaceGestoria(*e->api, QStringLiteral("2026")));
        QVERIFY_BIEN(url);
        // The result is itself optional: a call can succeed and still bring no link, and that case
        // becomes "-" to match the table.
        QCOMPARE(url.valor->value_or(QStringLiteral("-")), enlace);
    }
};

// No widgets are used here, so a core application with an event loop is enough and no display is
// needed.
QTEST_GUILESS_MAIN(PruebaServidorPagos)
#include "prueba_servidor.moc"
