// The website's server calls: the domain, the status record, the form test, the flows (no removal for
// an id that is not a number above 0) and the quick changes, JSON and multipart.
#include <QtTest>

#include "datos_prueba.h"
#include "pantallas/peticion/servidor_cambios.h"
#include "pantallas/servicio/servidor_web.h"
#include "soporte.h"
#include "tabla_llamadas.h"

namespace {

// Lists the website calls with what each must send and return. An empty domain is still posted. A
// flow's name and apps are trimmed, so "  Pedidos " is sent as "Pedidos" and "  " as "". An id of
// 12.0 is a whole number and gives the same path as 12.
TablaLlamadas casosServidorWeb()
{
    const Json ok = Json{{"ok", true}};
    // Creating a flow returns just the inner "flujo" map, not the whole reply. When "flujo" isn't
    // a map, as in the row that answers 3, the result is a null Json.
    const Json conFlujo = objeto({{"ok", true}, {"flujo", objeto({{"id", 9}, {"latido", "x"}})}});
    // Shared by the rows with and without a photo, so both forms of the same change can be
    // compared. The empty "fin" checks that a blank field is sent and not dropped.
    const Json cambio = objeto({{"clave", "oferta"}, {"campos", objeto({{"titulo", "2x1"}, {"fin", ""}})}});
    return {
        {"dominio vacío", {"POST", "/servicios/7/dominio", R"({"dominio":""})", ok, ok,
                           [](Api& a) { return servicio::guardarDominio(a, 7, QString()); }}},
        {"estado", {"GET", "/servicios/7/estado", "", ok, ok, [](Api& a) { return servicio::estadoWeb(a, 7); }}},
        {"formulario apagado", {"POST", "/servicios/7/formulario", R"({"encendida":false})", ok, ok,
                                [](Api& a) { return servicio::pruebaFormulario(a, 7, false); }}},
        {"nuevo flujo", {"POST", "/servicios/7/flujos", R"({"nombre":"Pedidos","apps":"","cada_min":1440})", conFlujo,
                         objeto({{"id", 9}, {"latido", "x"}}),
                         [](Api& a) { return servicio::nuevoFlujo(a, 7, QStringLiteral("  Pedidos "), QStringLiteral("  "), 1440); }}},
        {"nuevo flujo sin mapa", {"POST", "/servicios/7/flujos", R"({"nombre":"P","apps":"Holded","cada_min":5})",
                                  objeto({{"ok", true}, {"flujo", 3}}), Json(),
                                  [](Api& a) { return servicio::nuevoFlujo(a, 7, QStringLiteral("P"), QStringLiteral("Holded"), 5); }}},
        {"borrar flujo", {"POST", "/servicios/7/flujos/12/borrar", "{}", ok, ok,
                          [](Api& a) { return servicio::borrarFlujo(a, 7, objeto({{"id", 12}})); }}},
        {"borrar flujo, id 12.0", {"POST", "/servicios/7/flujos/12/borrar", "{}", ok, ok,
                                   [](Api& a) { return servicio::borrarFlujo(a, 7, objeto({{"id", 12.0}})); }}},
        {"cambios", {"GET", "/servicios/7/cambios", "", ok, ok, [](Api& a) { return peticion::cambios(a, 7); }}},
        {"quitar aviso", {"POST", "/servicios/7/aviso/quitar", "{}", ok, ok, [](Api& a) { return peticion::quitarAviso(a, 7); }}},
        {"cambio sin foto", {"POST", "/servicios/7/cambios", R"({"clave":"oferta","campos":{"titulo":"2x1","fin":""}})", ok, ok,
                             [cambio](Api& a) { return peticion::enviarCambio(a, 7, cambio, std::nullopt); }}},
        {"cambio con foto", {"POST", "/servicios/7/cambios", "", ok, ok,
                             [cambio](Api& a) {
                                 // A photo turns the JSON body into multipart. Each entry of
                                 // "campos" becomes a part of its own, such as campos[titulo], the
                                 // text parts come in name order, and the file is last.
                                 return peticion::enviarCambio(a, 7, cambio, Adjunto{QStringLiteral("oferta.png"), "PNG"});
                             },
                             {{QStringLiteral("campos[fin]"), std::nullopt, ""},
                              {QStringLiteral("campos[titulo]"), std::nullopt, "2x1"},
                              {QStringLiteral("clave"), std::nullopt, "oferta"},
                              {QStringLiteral("archivo"), QStringLiteral("oferta.png"), "PNG"}}}},
    };
}

} // namespace

// Adds a test of its own to the table, for calls that must fail before anything is sent. The
// server and the Api it uses come from the base class through e.
class PruebaServidorWeb : public PruebaTablaLlamadas {
    Q_OBJECT
    TablaLlamadas casos() const override { return casosServidorWeb(); }

private Q_SLOTS:
    // A flow's id that is not a number above 0 would remove flow 0 or reach another path: the call
    // fails as a refused request and nothing is sent.
    void borrarFlujoSinId_data()
    {
        // The column name must match the variable in QFETCH, which looks the value up by that
        // name.
        QTest::addColumn<Json>("flujo");
        QTest::newRow("sin id") << objeto({{"nombre", "Pedidos"}});
        QTest::newRow("cero") << objeto({{"id", 0}});
        QTest::newRow("negativo") << objeto({{"id", -12}});
        QTest::newRow("nulo") << objeto({{"id", nullptr}});
        // Digits in a text are refused too: the id has to be a JSON number.
        QTest::newRow("texto") << objeto({{"id", "12"}});
        QTest::newRow("con signos") << objeto({{"id", "a/cuenta?x"}});
        // Refused, not cut down to 12, which would remove a different flow. The table's 12.0 is
        // accepted because it has no fraction.
        QTest::newRow("con decimales") << objeto({{"id", 12.5}});
        // The flow itself is a text here, so there is no "id" to look up, and the call must still
        // fail in the same way.
        QTest::newRow("no es un mapa") << Json("12");
    }
    void borrarFlujoSinId()
    {
        QFETCH(Json, flujo);
        // Any request that did go out would be answered with success, so a call that lets a bad id
        // through shows up as a missing error.
        e->servidor.responderResto(Guion::json(Json{{"ok", true}}));
        auto fin = terminar(servicio::borrarFlujo(*e->api, 7, flujo));
        // Null when the call succeeded or failed with another kind of error; the description then
        // tells which.
        const auto err = fin.fallo<ApiError>();
        QVERIFY2(err, qPrintable(fin.descripcion()));
        QCOMPARE(err->mensaje, QStringLiteral("No se pudo hacer. Inténtalo de nuevo."));
        // A request could still be on its way when the error arrives, so the count is read only
        // once things are quiet.
        QVERIFY(e->esperarCalma());
        QCOMPARE(e->servidor.recibidas().size(), 0);
    }
};

// Runs the inherited table and the slots above as one program. The .moc include must follow the
// class, since it holds the code generated for its Q_OBJECT.
QTEST_MAIN(PruebaServidorWeb)
#include "prueba_servidor_web.moc"
