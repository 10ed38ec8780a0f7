/*
 * Checks the functions of the asistente namespace by the requests they send and the values they
 * give back. The table from casos() pairs each request with a server answer, the expected result
 * and the call that makes it. respuestasRotas() picks rows of that same table by name and swaps in
 * a malformed answer, so renaming a row there means renaming it here too. The remaining slots
 * cover what the table does not: the text shown after a write, and ids refused before any request
 * goes out.
 */
#include <QtTest>

#include "datos_prueba.h"
#include "pantallas/asistente/servidor.h"
#include "tabla_llamadas.h"

namespace {
// Holds none of the keys the calls look for, so it also serves as the reply with no list in the
// "sin confirmaciones" row.
const Json kOkAsistente = {{"ok", true}};
} // namespace

// Every call of the assistant and the agent platform: method, path, query and body bytes, what it
// gives back, and a broken answer failing with a message.
class PruebaServidorAsistente : public PruebaTablaLlamadas {
    Q_OBJECT
    TablaLlamadas casos() const override
    {
        // The same value is both answer and expected result, so the null "acciones" has to come
        // through untouched.
        const Json respuesta = {{"respuesta", "Hola"}, {"acciones", nullptr}};
        const Json chat = {{"mensajes", Json::array({{{"id", 3}, {"de", "tu"}, {"texto", "x"}}})}, {"pensando", true}};
        // Unlike the chat, whose whole reply is expected back, here only the inner list is; a
        // reply without that key yields an empty list.
        const Json confirmaciones = {{"confirmaciones", Json::array({{{"id", 7}, {"titulo", "Pagar"}}})}};
        return {
            {"pregunta", {"POST", "/asistente", R"({"texto":"¿Y mi web?","historial":[{"yo":true,"texto":"hola"}]})",
                          respuesta, respuesta, [](Api& a) {
                              return asistente::preguntar(a, QStringLiteral("¿Y mi web?"),
                                                          Json::array({{{"yo", true}, {"texto", "hola"}}}));
                          }}},
            {"ecosistema", {"GET", "/ecosistema", "", {{"zonas", Json::array()}}, {{"zonas", Json::array()}},
                            [](Api& a) { return asistente::ecosistema(a); }}},
            {"pausar", {"POST", "/ecosistema/accion", R"({"accion":"pausar_zona","zona":"norte"})", kOkAsistente, kOkAsistente,
                        [](Api& a) {
                            return asistente::accionEcosistema(a, {{"accion", "pausar_zona"}, {"zona", "norte"}});
                        }}},
            {"reintentar con mensaje", {"POST", "/ecosistema/accion", R"({"accion":"reintentar_tarea","tarea_id":41})",
                                        {{"mensaje", "Otra vez en cola."}}, {{"mensaje", "Otra vez en cola."}}, [](Api& a) {
                                            // The id is expected in the body as the number 41,
                                            // without quotes.
                                            return asistente::accionEcosistema(
                                                a, {{"accion", "reintentar_tarea"}, {"tarea_id", 41}});
                                        }}},
            {"leer el chat", {"GET", "/ecosistema/chat?desde=12", "", chat, chat,
                              [](Api& a) { return asistente::leerChat(a, 12); }}},
            {"enviar", {"POST", "/ecosistema/chat", R"({"texto":"Para la zona norte"})", kOkAsistente, "nada",
                        [](Api& a) { return comoJson(asistente::enviarChat(a, QStringLiteral("Para la zona norte"))); }}},
            {"confirmaciones", {"GET", "/ecosistema/confirmaciones", "", confirmaciones, confirmaciones["confirmaciones"],
                                [](Api& a) { return asistente::confirmaciones(a); }}},
            {"sin confirmaciones", {"GET", "/ecosistema/confirmaciones", "", kOkAsistente, Json::array(),
                                    [](Api& a) { return asistente::confirmaciones(a); }}},
            {"aprobar", {"POST", "/ecosistema/confirmaciones/7", R"({"decision":"aprobar"})", kOkAsistente, kOkAsistente,
                         [](Api& a) { return asistente::decidir(a, 7, true); }}},
            {"rechazar", {"POST", "/ecosistema/confirmaciones/12", R"({"decision":"rechazar"})", {{"mensaje", "Rechazada."}},
                          {{"mensaje", "Rechazada."}}, [](Api& a) { return asistente::decidir(a, 12.0, false); }}},
            {"mapa", {"GET", "/ecosistema/mapa-ia", "", kOkAsistente, kOkAsistente, [](Api& a) { return asistente::mapaIA(a); }}},
            {"cambio del mapa", {"POST", "/ecosistema/mapa-ia", R"({"tipo":"agente","clave":"17","activo":false})", kOkAsistente,
                                 kOkAsistente, [](Api& a) {
                                     // Filled in the order of the expected body: tipo, clave,
                                     // activo. "17" stays quoted text, and a false activo is still
                                     // sent.
                                     Json c = Json::object();
                                     c["tipo"] = "agente";
                                     c["clave"] = "17";
                                     c["activo"] = false;
                                     return asistente::cambiarIA(a, c);
                                 }}},
            {"consumo", {"GET", "/ecosistema/consumo-ia?periodo=7d", "", kOkAsistente, kOkAsistente,
                         [](Api& a) { return asistente::consumoIA(a, QStringLiteral("7d")); }}},
        };
    }

private Q_SLOTS:
    void mensajeDeUnaEscritura()
    {
        QCOMPARE(asistente::mensajeOHecho({{"mensaje", "Pausada."}}), QStringLiteral("Pausada."));
        QCOMPARE(asistente::mensajeOHecho({{"ok", true}}), QStringLiteral("Hecho."));
        // A mensaje that is not text is neither converted to "3" nor an error; the default wording
        // takes its place.
        QCOMPARE(asistente::mensajeOHecho({{"mensaje", 3}}), QStringLiteral("Hecho."));
    }
    // A confirmation is a numbered record: an id that is not a number above 0 decides nothing, money
    // or not, and fails as a refused request.
    void decidirSinId_data()
    {
        QTest::addColumn<Json>("id");
        QTest::newRow("cero") << Json(0);
        QTest::newRow("negativo") << Json(-7);
        QTest::newRow("nulo") << Json();
        // Digits held as text are not converted to a number.
        QTest::newRow("texto") << Json("7");
        // Pasted into the path, this would add a segment and start a query.
        QTest::newRow("con signos") << Json("a/b?c");
        QTest::newRow("vacío") << Json("");
        // Having decimals is what counts, not being a double: the "rechazar" row passes 12.0 and
        // expects /12 in the path.
        QTest::newRow("con decimales") << Json(7.5);
        QTest::newRow("lista") << Json::array({7});
    }
    void decidirSinId()
    {
        QFETCH(Json, id);
        // The server would answer ok, so a failure below cannot come from its reply.
        e->servidor.responderResto(Guion::json(kOkAsistente));
        for (const bool aprobar : {true, false}) {
            auto fin = terminar(asistente::decidir(*e->api, id, aprobar));
            const auto err = fin.fallo<ApiError>();
            // Leaves the function when there is no ApiError, which keeps the err-> below from
            // reading a null.
            QVERIFY2(err, qPrintable(fin.descripcion()));
            QCOMPARE(err->mensaje, QStringLiteral("No se pudo hacer. Inténtalo de nuevo."));
        }
        // Wait before counting, or a request still on its way would be missed.
        QVERIFY(e->esperarCalma());
        QCOMPARE(e->servidor.recibidas().size(), 0);
    }

    void respuestasRotas_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QByteArray>("respuesta");
        QTest::newRow("zonas que no son lista") << "ecosistema" << QByteArray(R"({"zonas":{}})");
        // A missing zonas is a failure, whereas missing confirmaciones count as none.
        QTest::newRow("sin zonas") << "ecosistema" << QByteArray(R"({"ok":true})");
        // The list itself is right here; its element is not an object.
        QTest::newRow("mensajes con un texto") << "leer el chat" << QByteArray(R"({"mensajes":["hola"]})");
        QTest::newRow("confirmaciones que no son lista") << "confirmaciones" << QByteArray(R"({"confirmaciones":3})");
    }
    void respuestasRotas()
    {
        QFETCH(QString, caso);
        QFETCH(QByteArray, respuesta);
        comprobarRespuestaRota(*e, casoLlamada(casos(), caso), Json::parse(respuesta.toStdString()));
    }
};

// Supplies main(). The .moc include below is needed because the Q_OBJECT class is defined in a
// .cpp.
QTEST_MAIN(PruebaServidorAsistente)
#include "prueba_servidor_asistente.moc"
