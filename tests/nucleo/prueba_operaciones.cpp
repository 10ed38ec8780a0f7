// The named server calls: paths, bodies and what each picks from the answer.
#include <QtTest>

#include "api.h"
#include "cola.h"
#include "soporte.h"
#include "tabla_llamadas.h"

namespace {

// Tests the named server calls of `Api` against a scripted server, one table row per plain call:
// what must be sent, what the server answers and what the call must pick from it. The test class
// hands the table over through `casos()`, and the slot for malformed answers looks up rows of the
// same table by name, so the row names are shared between the two. Uploads, a lost connection,
// payments and module permissions need several steps or some state, and have slots of their own.
// Those that reach the server script the route first, since the call runs to its end inside
// `terminar`.
const Json kPeticion = Json{{"id", 5}, {"titulo", "Web"}};

// A row reads: name, then method, path with its query, body sent, answer served, result expected
// and the lambda that makes the call. GET rows have an empty body, while a POST with nothing to
// say still sends `{}`. Results that are not `Json` go through `comoJson`, so that one column can
// hold texts, numbers and null.
TablaLlamadas casosOperaciones()
{
    // Wraps `kPeticion` the way the server does. Rows that serve this and expect `kPeticion` prove
    // that the call unwraps the `peticion` key instead of returning the whole answer.
    const Json okPeticion = Json{{"ok", true}, {"peticion", kPeticion}};
    // Serves also as the answer that lacks an optional part: with it `tarjeta` must give null for
    // the missing `url`, and `accionServicio` must fall back to "Hecho." for the missing
    // `message`.
    const Json ok = Json{{"ok", true}};
    // Several rows pin the escaping. The slash in the action "pagos/x" must travel as `%2F`, or it
    // would become one more path segment. The `&` in "José & María" must travel as `%26`, or it
    // would end the `buscar` value early. Spaces are `+` in that search but `%20` in the `estado`
    // filter of the payments, so the two are not interchangeable here.
    return {
        {"peticion", {"GET", "/peticiones/12", "", okPeticion, kPeticion, [](Api& a) { return a.peticion(12); }}},
        {"nuevos", {"GET", "/peticiones/12/nuevos?desde=40", "", Json{{"mensajes", Json::array()}}, Json{{"mensajes", Json::array()}},
                    [](Api& a) { return a.nuevos(12, 40); }}},
        {"mensaje", {"POST", "/peticiones/12/mensajes", R"({"texto":"Hola"})", ok, ok, [](Api& a) { return a.mensaje(12, QStringLiteral("Hola")); }}},
        {"borrador", {"POST", "/peticiones/12/mensajes", R"({"texto":"Hola","borrador":true})", ok, ok,
                      [](Api& a) { return a.mensaje(12, QStringLiteral("Hola"), true); }}},
        {"aprobar", {"POST", "/peticiones/12/aprobar", "{}", ok, ok, [](Api& a) { return a.aprobar(12); }}},
        {"actualizarPeticion", {"POST", "/peticiones/12", R"({"estado":"hecha","horas":2})", ok, ok,
                                [](Api& a) { return a.actualizarPeticion(12, Json{{"estado", "hecha"}, {"horas", 2}}); }}},
        {"crearPeticion", {"POST", "/servicios/3/peticiones", R"({"tipo":"cambio","titulo":"Menú","descripcion":"Nuevo","prioridad":"alta"})",
                           okPeticion, kPeticion, [](Api& a) {
                               // Sets all four fields, with a priority other than the "normal"
                               // that `subidas` expects when it is left out, so a call that
                               // ignored the given priority would fail here.
                               return a.crearPeticion(3, {.tipo = QStringLiteral("cambio"), .titulo = QStringLiteral("Menú"),
                                                          .descripcion = QStringLiteral("Nuevo"), .prioridad = QStringLiteral("alta")});
                           }}},
        {"servicio", {"GET", "/servicios/3", "", Json{{"servicio", Json{{"id", 3}}}}, Json{{"id", 3}}, [](Api& a) { return a.servicio(3); }}},
        {"accionServicio", {"POST", "/servicios/3/pausar", R"({"motivo":"x"})", Json{{"message", "Pausado."}}, "Pausado.",
                            [](Api& a) { return comoJson(a.accionServicio(3, QStringLiteral("pausar"), Json{{"motivo", "x"}})); }}},
        {"accionServicio sin mensaje", {"POST", "/servicios/3/pausar", "{}", ok, "Hecho.",
                                        [](Api& a) { return comoJson(a.accionServicio(3, QStringLiteral("pausar"))); }}},
        {"accionServicio mensaje numero", {"POST", "/servicios/3/pausar", "{}", Json{{"message", 5}}, "5",
                                           [](Api& a) { return comoJson(a.accionServicio(3, QStringLiteral("pausar"))); }}},
        {"accion con barra", {"POST", "/servicios/3/pagos%2Fx", "{}", ok, "Hecho.",
                              [](Api& a) { return comoJson(a.accionServicio(3, QStringLiteral("pagos/x"))); }}},
        {"tarjeta", {"POST", "/servicios/3/tarjeta", "{}", Json{{"url", "https://pago"}}, "https://pago",
                     [](Api& a) { return comoJson(a.tarjeta(3)); }}},
        {"tarjeta sin url", {"POST", "/servicios/3/tarjeta", "{}", ok, nullptr, [](Api& a) { return comoJson(a.tarjeta(3)); }}},
        {"aceptarPresupuesto con firma", {"POST", "/servicios/3/presupuesto/aceptar", R"({"firma":"data:png","firmante":"Ana"})",
                                          Json{{"pago_id", 77}}, 77, [](Api& a) {
                                              // With a signature the body carries both keys. The
                                              // next row passes `std::nullopt` and expects `firma`
                                              // to be absent from the body, not sent as null; its
                                              // answer has no `pago_id`, so the result is null
                                              // instead of 77.
                                              return comoJson(a.aceptarPresupuesto(3, QStringLiteral("data:png"), QStringLiteral("Ana")));
                                          }}},
        {"aceptarPresupuesto sin firma", {"POST", "/servicios/3/presupuesto/aceptar", R"({"firmante":"Ana"})", ok, nullptr,
                                          [](Api& a) { return comoJson(a.aceptarPresupuesto(3, std::nullopt, QStringLiteral("Ana"))); }}},
        {"necesitamos", {"POST", "/servicios/3/necesitamos", R"({"clave":"logo","hecho":true})", ok, ok,
                         [](Api& a) { return a.necesitamos(3, QStringLiteral("logo"), true); }}},
        {"credenciales", {"GET", "/servicios/3/credenciales", "", Json{{"credenciales", Json::array({Json{{"id", 1}}})}},
                          Json::array({Json{{"id", 1}}}), [](Api& a) { return a.credenciales(3); }}},
        {"guardarCredencial", {"POST", "/servicios/3/credenciales", R"({"nombre":"FTP"})", ok, ok,
                               [](Api& a) { return a.guardarCredencial(3, Json{{"nombre", "FTP"}}); }}},
        {"verCredencial", {"POST", "/credenciales/9/ver", "{}", Json{{"valor", "x"}}, Json{{"valor", "x"}}, [](Api& a) { return a.verCredencial(9); }}},
        {"herramienta", {"POST", "/servicios/3/herramienta", R"({"herramienta":"seo"})", okPeticion, kPeticion,
                         [](Api& a) { return a.herramienta(3, QStringLiteral("seo")); }}},
        {"cambioPlan", {"POST", "/servicios/3/plan", R"({"que":"subir","detalle":"Pro"})", okPeticion, kPeticion,
                        [](Api& a) { return a.cambioPlan(3, QStringLiteral("subir"), QStringLiteral("Pro")); }}},
        {"cambioPlan sin detalle", {"POST", "/servicios/3/plan", R"({"que":"bajar"})", okPeticion, kPeticion,
                                    [](Api& a) { return a.cambioPlan(3, QStringLiteral("bajar")); }}},
        {"inicio", {"GET", "/inicio", "", ok, ok, [](Api& a) { return a.inicio(); }}},
        {"resumen", {"GET", "/resumen", "", ok, ok, [](Api& a) { return a.resumen(); }}},
        {"pagos", {"GET", "/pagos", "", ok, ok, [](Api& a) { return a.pagos(); }}},
        {"pagos por estado", {"GET", "/pagos?estado=pendiente%20de%20cobro", "", ok, ok,
                              [](Api& a) { return a.pagos(QStringLiteral("pendiente de cobro")); }}},
        {"catalogo", {"GET", "/catalogo", "", ok, ok, [](Api& a) { return a.catalogo(); }}},
        {"presupuesto", {"POST", "/catalogo/presupuesto", R"({"servicio":"web","descripcion":"Tienda"})", okPeticion, kPeticion,
                         [](Api& a) { return a.presupuesto(QStringLiteral("web"), QStringLiteral("Tienda")); }}},
        {"citas", {"GET", "/citas", "", ok, ok, [](Api& a) { return a.citas(); }}},
        {"reservarCita", {"POST", "/citas", R"({"inicio":"2026-12-15 10:00","tema":"Web","modo":"video"})", ok, ok,
                          [](Api& a) { return a.reservarCita(QStringLiteral("2026-12-15 10:00"), QStringLiteral("Web"), QStringLiteral("video")); }}},
        {"cancelarCita", {"POST", "/citas/4/cancelar", "{}", ok, ok, [](Api& a) { return a.cancelarCita(4); }}},
        {"clientes", {"GET", "/equipo/clientes", "", Json{{"clientes", Json::array()}}, Json::array(), [](Api& a) { return a.clientes(); }}},
        {"clientes buscando", {"GET", "/equipo/clientes?buscar=Jos%C3%A9+%26+Mar%C3%ADa", "", Json{{"clientes", Json::array()}}, Json::array(),
                               [](Api& a) { return a.clientes(QStringLiteral("José & María")); }}},
        {"cliente", {"GET", "/equipo/clientes/8", "", Json{{"cliente", Json{{"id", 8}}}}, Json{{"id", 8}}, [](Api& a) { return a.cliente(8); }}},
        {"guardarNotas", {"POST", "/equipo/clientes/8/notas", R"({"notas":"Llamar"})", ok, "nada",
                          [](Api& a) { return comoJson(a.guardarNotas(8, QStringLiteral("Llamar"))); }}},
        {"escribirCliente", {"POST", "/equipo/clientes/8/escribir", R"({"servicio_id":3,"titulo":"Hola","texto":"Qué tal"})",
                             Json{{"peticion_id", 55}}, 55, [](Api& a) {
                                 // The text comes before the title in the arguments. Both are
                                 // strings, so swapping them would still compile; the different
                                 // values in the row are what would show it.
                                 return comoJson(a.escribirCliente(8, 3, QStringLiteral("Qué tal"), QStringLiteral("Hola")));
                             }}},
    };
}

} // namespace

// Overriding `casos()` gives the base class the table to work with. The slots here reach the same
// environment, the inherited `e`, through the two shortcuts `api()` and `srv()`.
class PruebaOperaciones : public PruebaTablaLlamadas {
    Q_OBJECT

    TablaLlamadas casos() const override { return casosOperaciones(); }
    Api& api() { return *e->api; }
    ServidorPrueba& srv() { return e->servidor; }

private Q_SLOTS:
    // Each `caso` must be spelled exactly like a row of `casosOperaciones()`, because the call to
    // make is looked up by that text. The answers are all well-formed JSON; only the part that the
    // call picks is wrong.
    void respuestasRotas_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("respuesta");
        QTest::newRow("peticion") << "peticion" << R"({"peticion":[1]})";
        // Here the part is missing altogether. For `servicio` that is a failure, unlike the `url`
        // of `tarjeta`, whose absence is a valid null.
        QTest::newRow("servicio") << "servicio" << R"({"ok":true})";
        // The outer type is right, a list, but its elements are numbers where records are
        // expected, so checking only the container would let this through.
        QTest::newRow("credenciales") << "credenciales" << R"({"credenciales":[1,2]})";
        QTest::newRow("clientes") << "clientes" << R"({"clientes":{"a":1}})";
        QTest::newRow("tarjeta") << "tarjeta" << R"({"url":5})";
        // A number written as text is not converted: "55" must fail although 55 is accepted. The
        // message of `accionServicio` is more lenient, and there the number 5 becomes the text
        // "5".
        QTest::newRow("escribirCliente") << "escribirCliente" << R"({"peticion_id":"55"})";
        QTest::newRow("aceptarPresupuesto sin firma") << "aceptarPresupuesto sin firma" << R"({"pago_id":"x"})";
    }
    // Reuses the method, path and call of the table's row and changes only the answer, so a change
    // to a path is made once, in the table.
    void respuestasRotas()
    {
        // A part of the answer of another type is a failure with a message, never a crash.
        QFETCH(QString, caso);
        QFETCH(QString, respuesta);
        comprobarRespuestaRota(*e, casoLlamada(casos(), caso), json::leer(respuesta.toUtf8()));
    }

    // Checks the multipart bodies of the three uploads. `ultima()` is the latest request received,
    // so the parts of each upload have to be read before the next one is sent.
    void subidas()
    {
        srv().responderApi("POST", "/peticiones/12/mensajes/archivos", Guion::json(Json{{"ok", true}}));
        QVERIFY_BIEN(terminar(api().mensajeConArchivos(12, QStringLiteral("Mira"),
                                                       {Adjunto{QStringLiteral("a.png"), "AAA"}, Adjunto{QStringLiteral("b.pdf"), "BB"}})));
        QList<Parte> p = srv().ultima().partes;
        // One text part and two files. A failed `QCOMPARE` returns from the slot, so the indexes
        // below are reached only when there are three parts.
        QCOMPARE(p.size(), 3);
        QCOMPARE(p[0].nombre, QStringLiteral("texto"));
        QCOMPARE(p[0].bytes, QByteArray("Mira"));
        // Several files share the repeated field name `archivos[]`; the single upload to a service
        // further down uses plain `archivo`.
        QCOMPARE(p[1].nombre, QStringLiteral("archivos[]"));
        QCOMPARE(p[1].archivo, std::optional<QString>(QStringLiteral("a.png")));
        QCOMPARE(p[2].bytes, QByteArray("BB"));

        srv().responderApi("POST", "/servicios/3/archivos", Guion::json(Json{{"ok", true}}));
        QVERIFY_BIEN(terminar(api().subirArchivo(3, QStringLiteral("contrato.pdf"), "PDF")));
        p = srv().ultima().partes;
        QCOMPARE(p.size(), 1);
        QCOMPARE(p[0].nombre, QStringLiteral("archivo"));
        QCOMPARE(p[0].archivo, std::optional<QString>(QStringLiteral("contrato.pdf")));

        // The answer holds a whole request, but this call gives back only its id, 31, where
        // `crearPeticion` returns the record itself.
        srv().responderApi("POST", "/servicios/3/peticiones/archivos", Guion::json(Json{{"peticion", Json{{"id", 31}}}}));
        auto fin = terminar(api().crearPeticionConArchivos(3, {Adjunto{QStringLiteral("f.jpg"), "J"}},
                                                           {.tipo = QStringLiteral("cambio"), .titulo = QStringLiteral("Foto")}));
        QVERIFY_BIEN(fin);
        QCOMPARE(*fin.valor, 31);
        // Flattened to "name=bytes", for example "archivos[]=J", so that the checks below do not
        // depend on the order of the parts.
        QStringList campos;
        for (const Parte& x : srv().ultima().partes)
            campos << x.nombre + QLatin1Char('=') + QString::fromUtf8(x.bytes);
        QVERIFY(campos.contains(QStringLiteral("titulo=Foto")));
        // The call sets no priority, so this value is the default, and it must be sent explicitly.
        QVERIFY(campos.contains(QStringLiteral("prioridad=normal")));
        QVERIFY(campos.contains(QStringLiteral("archivos[]=J")));
    }

    // With the connection cut, messages, drafts and new requests end as `EnCola`, which means they
    // wait in the queue under a readable title. An upload ends as an ordinary `ApiError`.
    void sinConexion()
    {
        srv().responderApi("POST", "/peticiones/12/mensajes", Guion::cortado());
        srv().responderApi("POST", "/servicios/3/peticiones", Guion::cortado());
        srv().responderApi("POST", "/servicios/3/peticiones/archivos", Guion::cortado());

        // A message of several lines is titled with its first line.
        auto m = terminar(api().mensaje(12, QStringLiteral("Primera línea\nsegunda\ntercera")));
        QCOMPARE(m.fallo<EnCola>()->titulo, QStringLiteral("Mensaje: Primera línea"));
        // A draft uses the same route as a message, so only the flag can give it the other title
        // prefix.
        auto b = terminar(api().mensaje(12, QStringLiteral("Idea\nmás"), true));
        QCOMPARE(b.fallo<EnCola>()->titulo, QStringLiteral("Borrador: Idea"));

        auto p = terminar(api().crearPeticion(3, {.tipo = QStringLiteral("cambio"), .titulo = QStringLiteral("Menú")}));
        QCOMPARE(p.fallo<EnCola>()->titulo, QStringLiteral("Petición: Menú"));
        // The message, the draft and the request, one entry each. This count is the baseline for
        // the upload below, which must leave it at 3.
        QCOMPARE(api().cola().items().size(), 3);

        // Uploads are never parked.
        auto s = terminar(api().crearPeticionConArchivos(3, {Adjunto{QStringLiteral("f.jpg"), "J"}}, {.titulo = QStringLiteral("Foto")}));
        QCOMPARE(s.fallo<ApiError>()->mensaje, QStringLiteral("No se pudo subir. Revisa la conexión."));
        QCOMPARE(api().cola().items().size(), 3);
    }

    // `pagoEnCurso` must change only when the server accepts the payment, so the refusal is tried
    // first and the success after it.
    void pagarYElPagoEnCurso()
    {
        srv().responderApi("POST", "/pagos/6/pagar", Guion::json(Json{{"error", "Ya está pagado."}}, 422));
        // A value other than the payment's own id: after the refusal, 6 would mean it was set too
        // early and an empty value that it was cleared.
        api().pagoEnCurso = 2;
        QVERIFY(terminar(api().pagar(6)).fallo<ApiError>());
        QCOMPARE(api().pagoEnCurso, std::optional<qint64>(2));

        // Scripts the same route again, this time with a checkout address, which the call returns
        // as its value.
        srv().responderApi("POST", "/pagos/6/pagar", Guion::json(Json{{"checkout_url", "https://pago/6"}}));
        auto fin = terminar(api().pagar(6));
        QVERIFY_BIEN(fin);
        QCOMPARE(*fin.valor, std::optional<QString>(QStringLiteral("https://pago/6")));
        QCOMPARE(srv().ultima().cuerpo, QByteArray("{}"));
        QCOMPARE(api().pagoEnCurso, std::optional<qint64>(6));
    }

    // Only a real list restricts. Without a user, without `permisos` or with something other than
    // a list there, the module is allowed; an empty list is still a list and denies it.
    void puedeModulo_data()
    {
        QTest::addColumn<QString>("usuario"); // empty: nobody signed in
        QTest::addColumn<QString>("modulo");
        QTest::addColumn<bool>("puede");
        QTest::newRow("sin usuario") << "" << "stock" << true;
        QTest::newRow("sin permisos") << R"({"rol":"cliente"})" << "stock" << true;
        QTest::newRow("permisos no lista") << R"({"permisos":"todo"})" << "stock" << true;
        QTest::newRow("lista vacía") << R"({"permisos":[]})" << "stock" << false;
        QTest::newRow("en la lista") << R"({"permisos":["reservas","stock"]})" << "stock" << true;
        QTest::newRow("fuera de la lista") << R"({"permisos":["reservas"]})" << "stock" << false;
    }
    void puedeModulo()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, modulo);
        QFETCH(bool, puede);
        // For the row without a user nothing is assigned, so `puedeModulo` runs with `usuario` as
        // the environment left it.
        if (!usuario.isEmpty())
            api().usuario = json::leer(usuario.toUtf8());
        QCOMPARE(api().puedeModulo(modulo), puede);
    }
};

// The class is declared in this source file, so the `.moc` has to be included after it for its
// `Q_OBJECT` code to be built.
QTEST_MAIN(PruebaOperaciones)
#include "prueba_operaciones.moc"
