// The calls of the agency's books: method, path, query, body or parts, and what each gives back.
#include <QtTest>

#include "pantallas/pagos/servidor.h"
#include "soporte.h"
#include "tabla_llamadas.h"

namespace {

// The amount is text, not a number, so "12.50" keeps its final zero both in the JSON body and in
// the form part. The entries with and without a ticket share these fields, which shows that adding
// a file changes how they travel and not what they say.
Json gastoLibros()
{
    Json d = Json::object();
    d["concepto"] = "Papel";
    d["importe"] = "12.50";
    d["categoria"] = "material";
    d["fecha"] = "2026-11-20";
    return d;
}

// Same layout as a table of calls elsewhere: name, method, path with query, body, answer, expected
// result, call and, for uploads, the parts. An expected Json("nada") marks a call whose answer is
// not handed on. The ZIP entry expects a text and not an object, since the download is given back
// as raw bytes without being parsed. The entries with "&", "=" or "/" in a value check the
// escaping: "2026&11=" must travel as 2026%2611%3D, or the server would read a second parameter.
TablaLlamadas casosServidorLibros()
{
    const Json ok = Json{{"ok", true}};
    const Json mes = Json{{"ok", true}, {"mes", Json{{"nombre", "Noviembre"}}}};
    // Captured by copy in the lambda below, which runs once this function is over.
    Json horas = Json::object();
    horas["accion"] = "apuntar";
    horas["servicio"] = 7;
    horas["minutos"] = 45;
    return {
        {"mes", {"GET", "/equipo/rentabilidad?mes=2026-11", "", mes, mes,
                 [](Api& a) { return pagos::rentabilidad(a, QStringLiteral("2026-11")); }}},
        {"mes con signos", {"GET", "/equipo/rentabilidad?mes=2026%2611%3D", "", mes, mes,
                            [](Api& a) { return pagos::rentabilidad(a, QStringLiteral("2026&11=")); }}},
        {"borrar un gasto", {"POST", "/equipo/gastos/a%2Fb/borrar", "{}", ok, Json("nada"),
                             [](Api& a) { return comoJson(pagos::borrarGasto(a, QStringLiteral("a/b"))); }}},
        {"gasto sin ticket", {"POST", "/equipo/gastos", R"({"concepto":"Papel","importe":"12.50","categoria":"material","fecha":"2026-11-20"})",
                              ok, Json("nada"), [](Api& a) { return comoJson(pagos::guardarGasto(a, gastoLibros(), std::nullopt)); }}},
        {"gasto con ticket",
         {"POST", "/equipo/gastos", "", ok, Json("nada"),
          [](Api& a) {
              // With a file the fields travel as parts, so the expected body is empty and the
              // parts are listed after the call. Only the ticket part has a file name; the four
              // text fields expect none.
              return comoJson(pagos::guardarGasto(a, gastoLibros(), Adjunto{QStringLiteral("ticket.jpg"), QByteArray("JPG"), -1}));
          },
          {{QStringLiteral("categoria"), std::nullopt, "material"},
           {QStringLiteral("concepto"), std::nullopt, "Papel"},
           {QStringLiteral("fecha"), std::nullopt, "2026-11-20"},
           {QStringLiteral("importe"), std::nullopt, "12.50"},
           {QStringLiteral("ticket"), QStringLiteral("ticket.jpg"), "JPG"}}}},
        {"horas", {"GET", "/equipo/horas", "", ok, ok, [](Api& a) { return pagos::horas(a, std::nullopt); }}},
        {"horas de un servicio", {"GET", "/equipo/horas?servicio=7", "", ok, ok, [](Api& a) { return pagos::horas(a, 7); }}},
        {"apuntar horas", {"POST", "/equipo/horas", R"({"accion":"apuntar","servicio":7,"minutos":45})", ok, Json("nada"),
                           [horas](Api& a) { return comoJson(pagos::mandarHoras(a, horas)); }}},
        {"borrar horas", {"POST", "/equipo/horas/31/borrar", "{}", ok, Json("nada"),
                          [](Api& a) { return comoJson(pagos::borrarHoras(a, QStringLiteral("31"))); }}},
        {"trimestre", {"GET", "/equipo/trimestre", "", ok, ok, [](Api& a) { return pagos::trimestre(a, QString()); }}},
        {"otro trimestre", {"GET", "/equipo/trimestre?anio=2025&t=1", "", ok, ok,
                            [](Api& a) { return pagos::trimestre(a, pagos::consultaTrimestre(QStringLiteral("2025"), QStringLiteral("1"))); }}},
        {"trimestre con signos", {"GET", "/equipo/trimestre?anio=20%2625&t=1%3D2", "", ok, ok,
                                  [](Api& a) {
                                      // Each value is escaped on its own before the query is put
                                      // together: "20&25" becomes 20%2625 and "1=2" becomes 1%3D2,
                                      // while the "&" and "=" that separate the parameters stay as
                                      // they are. Escaping the finished query would spoil those
                                      // too.
                                      return pagos::trimestre(a, pagos::consultaTrimestre(QStringLiteral("20&25"), QStringLiteral("1=2")));
                                  }}},
        {"zip", {"GET", "/equipo/trimestre/zip/2026-4", "", ok, Json(R"({"ok":true})"),
                 [](Api& a) { return comoJson(pagos::zipTrimestre(a, QStringLiteral("/equipo/trimestre/zip/2026-4"))); }}},
        {"previsión", {"GET", "/equipo/prevision", "", ok, ok, [](Api& a) { return pagos::prevision(a); }}},
    };
}

} // namespace

class PruebaServidorLibros : public PruebaTablaLlamadas {
    Q_OBJECT
    TablaLlamadas casos() const override { return casosServidorLibros(); }

private Q_SLOTS:
    // A feature the server does not offer yet (404) reads as not available; any other refusal fails.
    void noDisponible_data()
    {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<int>("estado");
        QTest::addColumn<bool>("falla");
        QTest::newRow("gastos 404") << "/equipo/rentabilidad" << 404 << false;
        QTest::newRow("horas 404") << "/equipo/horas" << 404 << false;
        QTest::newRow("gastos 403") << "/equipo/rentabilidad" << 403 << true;
        QTest::newRow("horas 403") << "/equipo/horas" << 403 << true;
    }
    void noDisponible()
    {
        QFETCH(QString, ruta);
        QFETCH(int, estado);
        QFETCH(bool, falla);
        // The answer is set under the bare path, although rentabilidad asks with ?mes=2026-11. Its
        // status comes from the row, so the same refusal text is tried as 404 and as 403.
        e->servidor.responderApi("GET", ruta, Guion::json({{"ok", false}, {"error", "No."}}, estado));
        // The path picks the call: one with "horas" in it goes to horas, any other to
        // rentabilidad. A row for a third call needs its own branch here.
        auto fin = terminar(ruta.contains(QLatin1String("horas")) ? pagos::horas(*e->api, std::nullopt)
                                                                   : pagos::rentabilidad(*e->api, QStringLiteral("2026-11")));
        QVERIFY(fin.terminado);
        if (falla) {
            // The error has to keep the HTTP status, so that a 403 can be told from other
            // failures. There is no value to look at after it, hence the return.
            QCOMPARE(fin.fallo<ApiError>()->codigo, estado);
            return;
        }
        QVERIFY_BIEN(fin);
        // The whole object is compared: the ok and error fields of the 404 answer must not leak
        // into the result.
        QCOMPARE(*fin.valor, (Json{{"disponible", false}}));
    }

    // Without a ZIP path there is nothing to download: a message, no request.
    void zipSinRuta()
    {
        auto fin = terminar(pagos::zipTrimestre(*e->api, QString()));
        QVERIFY(fin.terminado);
        QVERIFY(fin.fallo<ApiError>());
        // Counting the requests proves that the error was raised before anything went out, and did
        // not come from the server.
        QCOMPARE(e->servidor.recibidas().size(), 0);
    }
};

#include "prueba_servidor_libros.moc"
QTEST_MAIN(PruebaServidorLibros)
