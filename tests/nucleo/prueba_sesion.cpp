// Session, sign-in calls and token store.
#include <QtTest>

#include "idioma.h"
#include "datos_prueba.h"
#include "soporte.h"

namespace {

// Lists the keys in the order items() walks them, so comparing the result with a list checks the
// order of a body's fields as well as their presence. The expected lists are not alphabetical:
// they hold only while Json keeps insertion order, since a type that sorts its keys would put
// "dispositivo" before "email".
QStringList claves(const Json& j)
{
    QStringList r;
    for (const auto& [k, v] : j.items())
        r << QString::fromStdString(k);
    return r;
}

// Scripts the successful answer that sign-in and registration share. The user id 7 and the token
// are what the tests look for afterwards, one in the returned value and the other in the store.
Guion sesionAbierta(const char* token = "t-nuevo")
{
    return Guion::json(objeto({{"ok", true}, {"token", token}, {"usuario", objeto({{"id", 7}, {"rol", "cliente"}})}}));
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. Tests follow the same path: script the server, run an Api coroutine to
// its end with terminar, then look at the result, the last request, the token store and the files
// on disk. No test may count on state left by another.
class PruebaSesion : public QObject {
    Q_OBJECT

    std::unique_ptr<EntornoApi> e;
    // Both shortcuts dereference the pointer that init fills and cleanup empties, so they are
    // valid only while a test is running.
    Api& api() { return *e->api; }
    ServidorPrueba& srv() { return e->servidor; }

private Q_SLOTS:
    // Runs before each test and also before each data row, so every row starts with its own
    // server, store and folder.
    void init()
    {
        // The language lives outside the environment and survives it. A test that changes it and
        // stops at a failed check returns before restoring it, so it is set again here.
        Idioma::poner(QStringLiteral("es"));
        e = std::make_unique<EntornoApi>();
    }
    // Runs after failed tests too. Callbacks such as alSesionCerrada capture locals of the test by
    // reference, and those are already gone here, so destroying the Api must not call them.
    void cleanup() { e.reset(); }

    // ---- entrar, registrar

    void entrarMandaElCuerpoEnOrdenYGuardaElToken()
    {
        srv().responderApi("POST", "/acceso", sesionAbierta());
        // The e-mail has blanks and a tab around it and must go out trimmed. The password also
        // starts and ends with a blank, but it must go out untouched, since blanks can be part of
        // it.
        auto fin = terminar(api().entrar(QStringLiteral("  ana@ejemplo.es \t"), QStringLiteral(" clave con blancos ")));
        QVERIFY_BIEN(fin);
        // The result is the "usuario" object itself and not the whole answer, so "id" is found at
        // its top level.
        QCOMPARE(json::entero(*fin.valor, "id"), std::optional<qint64>(7));
        const Json cuerpo = srv().ultima().json();
        QCOMPARE(claves(cuerpo), (QStringList{"email", "password", "dispositivo", "plataforma", "instalacion"}));
        QCOMPARE(json::texto(cuerpo, "email"), QStringLiteral("ana@ejemplo.es"));
        QCOMPARE(json::texto(cuerpo, "password"), QStringLiteral(" clave con blancos "));
        QCOMPARE(json::texto(cuerpo, "dispositivo"), QStringLiteral("App Korvela 1.28.0"));
        QCOMPARE(json::texto(cuerpo, "plataforma"), QStringLiteral("windows"));
        const QString id = json::texto(cuerpo, "instalacion");
        QCOMPARE(id.size(), 32);
        // The size check above is not redundant: in this syntax "$" also matches just before a
        // final newline, so the pattern alone would accept 33 characters ending in one.
        QVERIFY(QRegularExpression(QStringLiteral("^[a-z0-9]{32}$")).match(id).hasMatch());
        QCOMPARE(e->almacenEstado->token, std::optional<QString>(QStringLiteral("t-nuevo")));
        // Has to be checked before the next request, because ultima() then refers to that one.
        QVERIFY(!srv().ultima().tiene("Authorization"));
        // The token is used from now on.
        srv().responderApi("GET", "/inicio", Guion::json(Json::object()));
        QVERIFY_BIEN(terminar(api().get(QStringLiteral("/inicio"))));
        QCOMPARE(srv().ultima().cabecera("Authorization"), QByteArray("Bearer t-nuevo"));
        // entrar does not set `usuario`: its callers do.
        QVERIFY(!api().usuario);
    }

    // The code is optional: without the third argument the body has no "codigo" key at all, as the
    // first sign-in test shows. With it, the key goes between "plataforma" and "instalacion".
    void entrarConCodigoLoMandaAntesDeLaInstalacion()
    {
        srv().responderApi("POST", "/acceso", sesionAbierta());
        QVERIFY_BIEN(terminar(api().entrar(QStringLiteral("a@b.es"), QStringLiteral("x"), QStringLiteral("123456"))));
        const Json cuerpo = srv().ultima().json();
        QCOMPARE(claves(cuerpo), (QStringList{"email", "password", "dispositivo", "plataforma", "codigo", "instalacion"}));
        QCOMPARE(json::texto(cuerpo, "codigo"), QStringLiteral("123456"));
    }

    void laInstalacionEsLaMismaEnCadaEntrada()
    {
        // One script answers both sign-ins, so a route keeps its answer until it is scripted
        // again.
        srv().responderApi("POST", "/acceso", sesionAbierta());
        QVERIFY_BIEN(terminar(api().entrar(QStringLiteral("a@b.es"), QStringLiteral("x"))));
        const QString primera = json::texto(srv().ultima().json(), "instalacion");
        QVERIFY_BIEN(terminar(api().entrar(QStringLiteral("a@b.es"), QStringLiteral("x"))));
        QCOMPARE(json::texto(srv().ultima().json(), "instalacion"), primera);
        // The id sent is also the one on disk, which is how it can outlast this Api object.
        QCOMPARE(json::texto(json::leer(e->carpeta.leer(QStringLiteral("app/instalacion.json"))), "id"), primera);
    }

    // A 422 with "necesita_codigo" reaches the caller as an ApiError with its own flag, so the
    // caller can ask for the code and call entrar again with it.
    void entrarQuePideCodigoNoGuardaNada()
    {
        srv().responderApi("POST", "/acceso", Guion::json(objeto({{"ok", false}, {"necesita_codigo", true}}), 422));
        auto err = terminar(api().entrar(QStringLiteral("a@b.es"), QStringLiteral("x"))).fallo<ApiError>();
        QVERIFY(err);
        QVERIFY(err->necesitaCodigo);
        QCOMPARE(err->codigo, 422);
        QVERIFY(!e->almacenEstado->token);
        // An empty store is not enough proof, because saving "no token" would leave it empty too.
        // The counter shows that no write was attempted.
        QCOMPARE(e->almacenEstado->escrituras, 0);
    }

    // Every row says "ok":true and is sent with status 200, so neither is enough for a sign-in to
    // count. The token must be a non-empty string, with 5 not turned into "5", and "usuario" must
    // be an object, so the list [1] is refused.
    void unaRespuestaSinTokenOSinUsuarioEsUnFallo_data()
    {
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::newRow("sin token") << QByteArray(R"({"ok":true,"usuario":{"id":1}})");
        QTest::newRow("token número") << QByteArray(R"({"ok":true,"token":5,"usuario":{"id":1}})");
        QTest::newRow("token vacío") << QByteArray(R"({"ok":true,"token":"","usuario":{"id":1}})");
        QTest::newRow("sin usuario") << QByteArray(R"({"ok":true,"token":"t"})");
        QTest::newRow("usuario lista") << QByteArray(R"({"ok":true,"token":"t","usuario":[1]})");
    }
    void unaRespuestaSinTokenOSinUsuarioEsUnFallo()
    {
        QFETCH(QByteArray, cuerpo);
        srv().responderApi("POST", "/acceso", Guion::crudo(cuerpo, 200, "application/json"));
        auto fin = terminar(api().entrar(QStringLiteral("a@b.es"), QStringLiteral("x")));
        auto err = fin.fallo<ApiError>();
        QVERIFY2(err, qPrintable(fin.descripcion()));
        // The server did answer, so this failure must not look like a lost connection.
        QVERIFY(!err->sinRed);
        QVERIFY(!e->almacenEstado->token);
        // Asks the Api as well as the store, in case the rejected token had stayed in memory.
        auto sesion = terminar(api().tieneSesion());
        QVERIFY(!*sesion.valor);
    }

    // registrar sends the caller's fields in their order and appends "plataforma" last. Unlike
    // entrar it needs no installation id, so it must not create the file either.
    void registrarAnadeLaPlataformaYNadaMas()
    {
        srv().responderApi("POST", "/registro", sesionAbierta("t-reg"));
        Json datos = Json::object();
        datos["nombre"] = "Ana";
        datos["email"] = "ana@ejemplo.es";
        datos["password"] = "secreta";
        auto fin = terminar(api().registrar(datos));
        QVERIFY_BIEN(fin);
        const Json cuerpo = srv().ultima().json();
        QCOMPARE(claves(cuerpo), (QStringList{"nombre", "email", "password", "plataforma"}));
        QCOMPARE(json::texto(cuerpo, "plataforma"), QStringLiteral("windows"));
        QCOMPARE(e->almacenEstado->token, std::optional<QString>(QStringLiteral("t-reg")));
        QVERIFY(!e->carpeta.existe(QStringLiteral("app/instalacion.json")));
    }

    void registrarConFalloNoGuardaNada()
    {
        Json errores = Json::object();
        errores["email"] = Json::array({"Ese correo ya tiene cuenta."});
        srv().responderApi("POST", "/registro", Guion::json(objeto({{"message", "The given data was invalid."}, {"errors", errores}}), 422));
        auto err = terminar(api().registrar(objeto({{"email", "a@b.es"}}))).fallo<ApiError>();
        QVERIFY(err);
        // The text for the field, errors.email[0], wins over the general "message".
        QCOMPARE(err->mensaje, QStringLiteral("Ese correo ya tiene cuenta."));
        QVERIFY(!e->almacenEstado->token);
    }

    // ---- instalacion

    void instalacion_data()
    {
        QTest::addColumn<QByteArray>("archivo");
        QTest::addColumn<QString>("esperado"); // empty: a new id
        QTest::newRow("20 caracteres se queda") << QByteArray(R"({"id":"abcdefghij0123456789"})") << "abcdefghij0123456789";
        QTest::newRow("16 caracteres se queda") << QByteArray(R"({"id":"ABCDEFGH-1234567"})") << "ABCDEFGH-1234567";
        QTest::newRow("10 caracteres se cambia") << QByteArray(R"({"id":"abcdefghij"})") << "";
        // It has 20 digits, so as text it would be long enough: it is refused for not being a
        // string.
        QTest::newRow("número se cambia") << QByteArray(R"({"id":12345678901234567890})") << "";
        QTest::newRow("roto") << QByteArray("{\"id\":") << "";
        QTest::newRow("sin archivo") << QByteArray() << "";
    }
    void instalacion()
    {
        QFETCH(QByteArray, archivo);
        QFETCH(QString, esperado);
        // Empty content means that no file is written, which is the "sin archivo" row. An empty
        // file would be a different case.
        if (!archivo.isEmpty())
            e->carpeta.escribir(QStringLiteral("app/instalacion.json"), archivo);
        auto fin = terminar(api().instalacion());
        QVERIFY_BIEN(fin);
        if (!esperado.isEmpty()) {
            QCOMPARE(*fin.valor, esperado);
            QCOMPARE(e->carpeta.leer(QStringLiteral("app/instalacion.json")), archivo); // not rewritten
            return;
        }
        QCOMPARE(fin.valor->size(), 32);
        QVERIFY(QRegularExpression(QStringLiteral("^[a-z0-9]{32}$")).match(*fin.valor).hasMatch());
        // Compares exact bytes: the new id is saved as compact JSON with a single key, and it is
        // the same id that was returned.
        QCOMPARE(e->carpeta.leer(QStringLiteral("app/instalacion.json")), QByteArray("{\"id\":\"") + fin.valor->toUtf8() + "\"}");
        // Two new ids differ.
        auto otra = terminar(EntornoApi().api->instalacion());
        QVERIFY(*otra.valor != *fin.valor);
    }

    // ---- yo, tieneSesion

    void yoTomaSinLeerDosPasosYAvatar()
    {
        e->almacenEstado->token = QStringLiteral("t");
        // The spies have to exist before the request, as they record only what is emitted after
        // they are connected.
        QSignalSpy sinLeer(&api(), &Api::sinLeerCambiado);
        QSignalSpy avatar(&api(), &Api::avatarCambiado);
        // The fraction shows how the count is converted: 4.7 must become 4, cut and not rounded to
        // 5.
        srv().responderApi("GET", "/yo", Guion::json(objeto({{"sin_leer", 4.7},
                                                              {"usuario", objeto({{"id", 7},
                                                                                  {"dos_pasos_obligatorio", true},
                                                                                  {"avatar", "https://x/a.png"}})}})));
        auto fin = terminar(api().yo());
        QVERIFY_BIEN(fin);
        QCOMPARE(json::entero(*fin.valor, "id"), std::optional<qint64>(7));
        QCOMPARE(api().sinLeer(), 4);
        QCOMPARE(sinLeer.count(), 1);
        QVERIFY(api().dosPasosObligatorio());
        QCOMPARE(api().avatar(), QStringLiteral("https://x/a.png"));
        QCOMPARE(avatar.count(), 1);
        QVERIFY(!api().usuario); // yo does not store the map

        // A user without the flag puts it down; an empty avatar is none; sin_leer not a number changes nothing.
        srv().responderApi("GET", "/yo", Guion::json(objeto({{"sin_leer", "9"}, {"usuario", objeto({{"avatar", ""}})}})));
        QVERIFY_BIEN(terminar(api().yo()));
        QVERIFY(!api().dosPasosObligatorio());
        QCOMPARE(api().avatar(), QString());
        QCOMPARE(api().sinLeer(), 4);
    }

    // When the connection fails, get returns the saved copy with "_guardado" at the top level,
    // next to "usuario". yo returns only what is inside "usuario", so its caller does not see the
    // mark.
    void yoDesdeLaCopiaLlevaLaMarcaArriba()
    {
        e->almacenEstado->token = QStringLiteral("t");
        srv().responderApi("GET", "/yo", Guion::json(objeto({{"usuario", objeto({{"id", 7}})}})));
        QVERIFY_BIEN(terminar(api().yo()));
        // The copy may reach the disk after the answer is delivered, hence the wait. Cutting the
        // connection earlier could leave nothing to fall back on.
        QTRY_VERIFY(e->carpeta.existe(QStringLiteral("app/visto/_yo.json")));
        srv().responderApi("GET", "/yo", Guion::cortado());
        auto r = terminar(api().get(QStringLiteral("/yo")));
        QVERIFY_BIEN(r);
        QVERIFY(json::verdad(*r.valor, "_guardado"));
        auto u = terminar(api().yo());
        QVERIFY_BIEN(u);
        QVERIFY(!u.valor->contains("_guardado"));
    }

    void yoSinUsuarioFalla()
    {
        srv().responderApi("GET", "/yo", Guion::json(objeto({{"ok", true}})));
        QVERIFY(terminar(api().yo()).fallo<ApiError>());
    }

    // Having no token is not remembered: the first call says no, yet the second one finds the
    // token put straight into the store. Once a token is found it is kept in memory, and the count
    // of reads stops growing.
    void tieneSesionLeeElAlmacen()
    {
        auto no = terminar(api().tieneSesion());
        QVERIFY_BIEN(no);
        QVERIFY(!*no.valor);
        e->almacenEstado->token = QStringLiteral("guardado");
        auto si = terminar(api().tieneSesion());
        QVERIFY(*si.valor);
        const int lecturas = e->almacenEstado->lecturas;
        QVERIFY(*terminar(api().tieneSesion()).valor);
        QCOMPARE(e->almacenEstado->lecturas, lecturas); // known: not read again
    }

    // ---- Closing the session

    void cerrarSesionLocalOlvidaLoJustoYAvisa()
    {
        e->almacenEstado->token = QStringLiteral("t");
        // Makes the Api load the token into memory, so the checks after closing cover both that
        // copy and the stored one.
        QVERIFY(*terminar(api().tieneSesion()).valor);
        // Leaves an unread count of 3 and a copy on disk, so that the later checks for 0 and for a
        // missing folder have something to detect.
        srv().responderApi("GET", "/avisos", Guion::json(objeto({{"sin_leer", 3}, {"avisos", Json::array()}})));
        QVERIFY_BIEN(terminar(api().avisos()));
        QTRY_VERIFY(e->carpeta.existe(QStringLiteral("app/visto/_avisos.json")));
        api().usuario = objeto({{"id", 1}});
        api().pagoEnCurso = 12;
        api().ponerDosPasosObligatorio(true);
        api().ponerFoto(Json("https://x/a.png"));
        api().verComo = objeto({{"persona", "Ana"}});
        api().refrescarAlVolver = true;
        QList<bool> avisos;
        api().alSesionCerrada = [&](bool caducada) { avisos << caducada; };

        QVERIFY_BIEN(terminar(api().cerrarSesionLocal()));
        // One entry means one call, and its value is the argument of cerrarSesionLocal, false when
        // omitted.
        QCOMPARE(avisos, QList<bool>{false});
        QVERIFY(!api().usuario);
        QVERIFY(!api().pagoEnCurso);
        QCOMPARE(api().sinLeer(), 0);
        QVERIFY(!e->almacenEstado->token);
        QVERIFY(!e->carpeta.existe(QStringLiteral("app/visto")));
        QVERIFY(!*terminar(api().tieneSesion()).valor);
        // What stays.
        QVERIFY(api().dosPasosObligatorio());
        QCOMPARE(api().avatar(), QStringLiteral("https://x/a.png"));
        QVERIFY(api().verComo);
        QVERIFY(api().refrescarAlVolver);
    }

    void cerrarSesionLocalHaceTodoAunqueFalleElAlmacen()
    {
        e->almacenEstado->token = QStringLiteral("t");
        QVERIFY(*terminar(api().tieneSesion()).valor);
        // Written by hand so that there is a copy to delete without making a request first.
        e->carpeta.escribir(QStringLiteral("app/visto/_inicio.json"), "{\"de\":\"la cuenta anterior\"}");
        // Forgetting the token is also a save, with no value, so this makes that step of the close
        // fail.
        e->almacenEstado->fallarGuardar = true;
        QList<bool> avisos;
        api().alSesionCerrada = [&](bool caducada) { avisos << caducada; };
        auto fin = terminar(api().cerrarSesionLocal(true));
        // Tells a coroutine that ended with an error from one that never ended. The error itself
        // is expected, which is why QVERIFY_BIEN is not used.
        QVERIFY(fin.terminado);
        QVERIFY(fin.error); // the store's failure reaches the caller...
        QVERIFY(!e->carpeta.existe(QStringLiteral("app/visto"))); // ...after every step ran
        QCOMPARE(avisos, QList<bool>{true});
        QVERIFY(!api().usuario);
        // (A store that fails to delete still holds the token: AlmacenSeguro covers that case by keeping
        // the token in memory once its store failed, see almacenSeguro... below.)
    }

    // The 401 closes the session from inside the request, and the broken store makes that close
    // fail as well. The caller must still get the ApiError with 401 and not the store's error, and
    // the notice and the deletion of copies must still happen.
    void un401DuranteUnaEscrituraConElAlmacenRotoDaEl401()
    {
        e->almacenEstado->token = QStringLiteral("t");
        e->almacenEstado->fallarGuardar = true;
        e->carpeta.escribir(QStringLiteral("app/visto/_inicio.json"), "{}");
        bool avisada = false;
        api().alSesionCerrada = [&](bool) { avisada = true; };
        srv().responderApi("POST", "/x", Guion::json(Json::object(), 401));
        auto err = terminar(api().post(QStringLiteral("/x"))).fallo<ApiError>();
        QVERIFY(err);
        QCOMPARE(err->codigo, 401);
        QVERIFY(avisada);
        QVERIFY(!e->carpeta.existe(QStringLiteral("app/visto")));
    }

    void salirAvisaAlServidorYCierra()
    {
        e->almacenEstado->token = QStringLiteral("t");
        srv().responderApi("POST", "/salir", Guion::json(objeto({{"ok", true}})));
        QList<bool> avisos;
        api().alSesionCerrada = [&](bool caducada) { avisos << caducada; };
        QVERIFY_BIEN(terminar(api().salir()));
        QCOMPARE(srv().recibidasDe("POST", QStringLiteral("/salir")).size(), 1);
        // The header proves the order: /salir goes out while the token is still there, and only
        // then is the session closed.
        QCOMPARE(srv().ultima().cabecera("Authorization"), QByteArray("Bearer t"));
        QCOMPARE(avisos, QList<bool>{false});
        QVERIFY(!e->almacenEstado->token);
    }

    void salirSinConexionCierraIgual()
    {
        e->almacenEstado->token = QStringLiteral("t");
        srv().responderApi("POST", "/salir", Guion::cortado());
        // Without this file the check that the folder is gone would pass even if nothing had been
        // deleted.
        e->carpeta.escribir(QStringLiteral("app/visto/_yo.json"), "{}");
        QVERIFY_BIEN(terminar(api().salir()));
        QVERIFY(!e->almacenEstado->token);
        QVERIFY(!e->carpeta.existe(QStringLiteral("app/visto")));
        QVERIFY(!*terminar(api().tieneSesion()).valor);
    }

    // Differs from cerrarSesionLocal, which passes the store's failure on: salir keeps it to
    // itself and ends well.
    void salirConElAlmacenRotoNoFalla()
    {
        e->almacenEstado->token = QStringLiteral("t");
        e->almacenEstado->fallarGuardar = true;
        srv().responderApi("POST", "/salir", Guion::json(objeto({{"ok", true}})));
        QVERIFY_BIEN(terminar(api().salir()));
    }

    void un401EnCualquierPeticionDejaSinSesionYSinCopias()
    {
        e->almacenEstado->token = QStringLiteral("t");
        srv().responderApi("GET", "/inicio", Guion::json(objeto({{"a", 1}})));
        QVERIFY_BIEN(terminar(api().get(QStringLiteral("/inicio"))));
        // Makes sure a copy exists before the 401 arrives, or its absence afterwards would prove
        // nothing.
        QTRY_VERIFY(e->carpeta.existe(QStringLiteral("app/visto/_inicio.json")));
        srv().responderApi("GET", "/avisos", Guion::json(objeto({{"ok", false}}), 401));
        QVERIFY(terminar(api().avisos()).fallo<ApiError>());
        QVERIFY(!*terminar(api().tieneSesion()).valor);
        QVERIFY(!e->carpeta.existe(QStringLiteral("app/visto")));
        // Without connection nothing is served any more.
        srv().responderApi("GET", "/inicio", Guion::cortado());
        QVERIFY(terminar(api().get(QStringLiteral("/inicio"))).fallo<ApiError>());
    }

    void unaCopiaPendienteNoSobreviveAlCierre()
    {
        // The answer arrives, its copy is requested, and the session closes before the write runs.
        e->almacenEstado->token = QStringLiteral("t");
        srv().responderApi("GET", "/inicio", Guion::json(objeto({{"a", 1}})));
        // The Api comes in as a parameter because parameters are copied into the coroutine's
        // frame, while captures stay in the lambda object and can die before the coroutine ends.
        // Both calls sit in one coroutine so that the close follows the answer at once, with no
        // wait by the test in between.
        auto tarea = [](Api* a) -> QCoro::Task<void> {
            co_await a->get(QStringLiteral("/inicio"));
            co_await a->cerrarSesionLocal();
        };
        QVERIFY_BIEN(terminar(tarea(&api())));
        // Gives a late write the chance to run. Checking straight away could pass just because it
        // had not been tried yet.
        QVERIFY(darVueltas(2)); // the copy's write had its turn
        QVERIFY(!e->carpeta.existe(QStringLiteral("app/visto/_inicio.json")));
    }

    void unaPeticionEnVueloAlCerrarLlevaElTokenViejo()
    {
        e->almacenEstado->token = QStringLiteral("viejo");
        // The 200 ms delay keeps the answer pending while the session closes.
        srv().responderApi("GET", "/catalogo", Guion::json(Json::object()).tras(200));
        auto vuelo = [](Api* a) -> QCoro::Task<Json> { co_return co_await a->get(QStringLiteral("/catalogo")); };
        auto tarea = vuelo(&api());
        // Once the server has the request its header can no longer change, so the close surely
        // comes after the old token was sent.
        QTRY_COMPARE(srv().recibidas().size(), 1);
        QVERIFY_BIEN(terminar(api().cerrarSesionLocal()));
        // The task can only be moved, not copied. It must still end well: closing the session does
        // not abort a request that is under way.
        QVERIFY_BIEN(terminar(std::move(tarea)));
        QCOMPARE(srv().ultima().cabecera("Authorization"), QByteArray("Bearer viejo"));
    }

    void unaLecturaDelAlmacenDuranteElCierreNoResucitaElToken()
    {
        // The store takes its time: a request reads it, the session closes meanwhile.
        e->almacenEstado->token = QStringLiteral("viejo");
        // Slows the store down so that the close can start while the request is still waiting for
        // the token.
        e->almacenEstado->retrasoMs = 100;
        srv().responderApi("GET", "/catalogo", Guion::json(Json::object()));
        auto vuelo = [](Api* a) -> QCoro::Task<Json> { co_return co_await a->get(QStringLiteral("/catalogo")); };
        // A QCoro task starts running when it is called, without waiting for co_await, so the read
        // is under way before the next line.
        auto pendiente = vuelo(&api()); // reading the store now
        QVERIFY_BIEN(terminar(api().cerrarSesionLocal()));
        QVERIFY_BIEN(terminar(std::move(pendiente)));
        QVERIFY(!srv().ultima().tiene("Authorization")); // the token read before the close was dropped
        QVERIFY(!e->almacenEstado->token);
        e->almacenEstado->retrasoMs = 0;
        // Asks once more with the delay off: if the late read had put "viejo" back in memory, this
        // would say yes.
        QVERIFY(!*terminar(api().tieneSesion()).valor);
    }

    // ---- eliminarCuenta

    void eliminarCuentaMandaLaConfirmacionYCierra()
    {
        e->almacenEstado->token = QStringLiteral("t");
        // Another language is set to show that the confirmation word stays "ELIMINAR" and does not
        // follow the user's language.
        Idioma::poner(QStringLiteral("en"));
        srv().responderApi("POST", "/cuenta/eliminar", Guion::json(objeto({{"ok", true}, {"adios", true}})));
        QList<bool> avisos;
        api().alSesionCerrada = [&](bool caducada) { avisos << caducada; };
        auto fin = terminar(api().eliminarCuenta(QStringLiteral("mi clave")));
        QVERIFY_BIEN(fin);
        QVERIFY(json::verdad(*fin.valor, "adios"));
        // Compares the raw body, so the order of the two fields counts as well.
        QCOMPARE(srv().ultima().cuerpo, QByteArray(R"({"password":"mi clave","confirmacion":"ELIMINAR"})"));
        QCOMPARE(avisos, QList<bool>{false});
        QVERIFY(!e->almacenEstado->token);
        Idioma::poner(QStringLiteral("es"));
    }

    // The session is closed only once the server has accepted: after a 422 the token stays and
    // alSesionCerrada is not called.
    void eliminarCuentaQueFallaDejaLaSesion()
    {
        e->almacenEstado->token = QStringLiteral("t");
        srv().responderApi("POST", "/cuenta/eliminar", Guion::json(objeto({{"error", "La contraseña no es correcta."}}), 422));
        bool avisada = false;
        api().alSesionCerrada = [&](bool) { avisada = true; };
        auto err = terminar(api().eliminarCuenta(QStringLiteral("mala"))).fallo<ApiError>();
        QVERIFY(err);
        QCOMPARE(err->mensaje, QStringLiteral("La contraseña no es correcta."));
        QVERIFY(!avisada);
        QCOMPARE(e->almacenEstado->token, std::optional<QString>(QStringLiteral("t")));
    }

    // ---- Small calls

    void ponerFoto_data()
    {
        QTest::addColumn<QByteArray>("valor");
        QTest::addColumn<QString>("avatar");
        QTest::newRow("texto") << QByteArray("\"https://x/b.png\"") << "https://x/b.png";
        QTest::newRow("vacío") << QByteArray("\"\"") << "";
        QTest::newRow("número") << QByteArray("5") << "";
        QTest::newRow("nulo") << QByteArray("null") << "";
    }
    void ponerFoto()
    {
        QFETCH(QByteArray, valor);
        QFETCH(QString, avatar);
        // Starts from a photo in both places, so that a value which is not cleared shows up.
        api().ponerFoto(Json("https://x/antes.png"));
        api().usuario = objeto({{"id", 1}, {"avatar", "https://x/antes.png"}});
        api().ponerFoto(json::leer(valor));
        QCOMPARE(api().avatar(), avatar);
        // This reference points into `usuario`, so it must not be used after the reset further
        // down.
        const Json& guardado = json::en(*api().usuario, "avatar");
        // No photo is kept in the user as a null "avatar": the key is neither removed nor left as
        // an empty string.
        if (avatar.isEmpty())
            QVERIFY(guardado.is_null() && api().usuario->contains("avatar"));
        else
            QCOMPARE(json::comoTexto(guardado), avatar);
        // Without a user only the observable changes.
        api().usuario.reset();
        api().ponerFoto(Json("https://x/c.png"));
        QCOMPARE(api().avatar(), QStringLiteral("https://x/c.png"));
    }

    // Each call adds one and signals, so two calls give 2 and two signals. The property shows the
    // same number to code that reads it by name.
    void refrescarCuenta()
    {
        QSignalSpy cambio(&api(), &Api::refrescoCambiado);
        api().refrescar();
        api().refrescar();
        QCOMPARE(api().refresco(), 2);
        QCOMPARE(cambio.count(), 2);
        QCOMPARE(api().property("refresco").toInt(), 2);
    }

    void comprasEmpiezaVerdad()
    {
        QVERIFY(api().compras());
        QSignalSpy cambio(&api(), &Api::comprasCambiado);
        api().ponerCompras(false);
        // The repeated value must not signal again: one change, one signal.
        api().ponerCompras(false);
        QCOMPARE(cambio.count(), 1);
    }

    // A positive "desde" becomes a query parameter, while a negative one is dropped and gives the
    // same path as no argument.
    void avisosPideLaRutaSegunDesde()
    {
        srv().responderApi("GET", "/avisos", Guion::json(objeto({{"sin_leer", 2}, {"avisos", Json::array()}})));
        QVERIFY_BIEN(terminar(api().avisos()));
        QCOMPARE(srv().ultima().rutaApi(), QStringLiteral("/avisos"));
        QCOMPARE(api().sinLeer(), 2);
        QVERIFY_BIEN(terminar(api().avisos(42)));
        QCOMPARE(srv().ultima().rutaApi(), QStringLiteral("/avisos?desde=42"));
        QVERIFY_BIEN(terminar(api().avisos(-3)));
        QCOMPARE(srv().ultima().rutaApi(), QStringLiteral("/avisos"));
    }

    // The order of the fields is fixed by avisosLeidos and not by the caller: case 2 sets
    // contacto, id and peticion, yet the body has id, peticion and contacto. Types are kept too,
    // so "7" stays a string next to the number 5.
    void avisosLeidos_data()
    {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::newRow("solo todos") << 0 << QByteArray(R"({"todos":true})");
        QTest::newRow("nada") << 1 << QByteArray("{}");
        QTest::newRow("todo en orden") << 2 << QByteArray(R"({"id":5,"peticion":"7","contacto":9})");
        QTest::newRow("nulo no cuenta") << 3 << QByteArray(R"({"contacto":1})");
    }
    void avisosLeidos()
    {
        QFETCH(int, caso);
        QFETCH(QByteArray, cuerpo);
        srv().responderApi("POST", "/avisos/leidos", Guion::json(objeto({{"ok", true}, {"sin_leer", 1}})));
        AvisosLeidos o;
        if (caso == 0)
            o.todos = true;
        if (caso == 2) {
            o.contacto = Json(9);
            o.id = Json(5);
            o.peticion = Json("7");
        }
        if (caso == 3) {
            // An explicit null counts as not set, so "id" is missing from the body instead of
            // going out as null.
            o.id = Json(nullptr);
            o.contacto = Json(1);
        }
        QVERIFY_BIEN(terminar(api().avisosLeidos(o)));
        QCOMPARE(srv().ultima().cuerpo, cuerpo);
        QCOMPARE(api().sinLeer(), 1);
    }

    // Neither a cut connection nor a 500 reaches the caller, so marking notices as read needs no
    // error handling where it is called.
    void avisosLeidosNuncaFalla()
    {
        srv().responderApi("POST", "/avisos/leidos", Guion::cortado());
        QVERIFY_BIEN(terminar(api().avisosLeidos({.todos = true})));
        srv().responderApi("POST", "/avisos/leidos", Guion::json(objeto({{"ok", false}}), 500));
        QVERIFY_BIEN(terminar(api().avisosLeidos({})));
    }

    // ---- Token stores

    void almacenPaseGuardaEnMemoria()
    {
        AlmacenPase pase(QStringLiteral("pase-1"));
        QCOMPARE(*terminar(pase.leer()).valor, std::optional<QString>(QStringLiteral("pase-1")));
        QCOMPARE(*terminar(pase.leer()).valor, std::optional<QString>(QStringLiteral("pase-1"))); // reading keeps it
        QVERIFY_BIEN(terminar(pase.guardar(QStringLiteral("pase-2"))));
        QCOMPARE(*terminar(pase.leer()).valor, std::optional<QString>(QStringLiteral("pase-2")));
        // Saving no value is how a store is told to forget the token.
        QVERIFY_BIEN(terminar(pase.guardar(std::nullopt)));
        QCOMPARE(*terminar(pase.leer()).valor, std::optional<QString>());
    }

    void almacenSeguroNuncaFallaYNuncaEscribeEnClaro()
    {
        // With or without a secret service on this machine: the token comes back and is forgotten.
        const QString servicio = QStringLiteral("Korvela-prueba-%1").arg(QCoreApplication::applicationPid());
        AlmacenSeguro almacen(servicio, 3000);
        QCOMPARE(AlmacenSeguro::clave(), QStringLiteral("korvela_token"));
        QVERIFY_BIEN(terminar(almacen.guardar(QStringLiteral("secreto-123"))));
        auto leido = terminar(almacen.leer());
        QVERIFY_BIEN(leido);
        QCOMPARE(*leido.valor, std::optional<QString>(QStringLiteral("secreto-123")));
        QCOMPARE(*terminar(almacen.leer()).valor, std::optional<QString>(QStringLiteral("secreto-123")));
        QVERIFY_BIEN(terminar(almacen.guardar(std::nullopt)));
        QCOMPARE(*terminar(almacen.leer()).valor, std::optional<QString>());
        // Nothing written in clear under the (test) home and data folders.
        for (const QString& carpeta : {QDir::homePath(), QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)}) {
            QDirIterator it(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile f(it.next());
                // The shift is done before the comparison, so the limit is 1,048,576 bytes: larger
                // files, and those that cannot be opened, are skipped.
                if (f.size() < 1 << 20 && f.open(QIODevice::ReadOnly))
                    QVERIFY2(!f.readAll().contains("secreto-123"), qPrintable(f.fileName()));
            }
        }
        // Depends on the machine, so it is logged and not checked.
        qInfo() << "AlmacenSeguro solo en memoria:" << almacen.soloMemoria();
    }

    void unaApiSinAlmacenUsaElSeguro()
    {
        OpcionesApi o;
        o.cliente = new QNetworkAccessManager;
        o.base = e->servidor.base();
        o.dispositivo = e->carpeta.dispositivo();
        // The options own the store through a unique_ptr, so they have to be moved in. With none
        // set, the Api must create its own.
        Api a(std::move(o));
        QVERIFY(dynamic_cast<AlmacenSeguro*>(&a.almacen()));
        QCOMPARE(a.base(), e->servidor.base());
    }

    // Leaves out a different set of options in each Api to check what it supplies by itself: base,
    // client and device.
    void porDefectoLaBaseEsKorvelaUrl()
    {
        OpcionesApi o;
        o.almacen = std::make_unique<AlmacenMemoria>();
        o.dispositivo = e->carpeta.dispositivo();
        Api a(std::move(o));
        QCOMPARE(a.base(), QStringLiteral(KORVELA_URL));
        QVERIFY(a.cliente());
        QVERIFY(a.dispositivo());
        OpcionesApi b;
        b.almacen = std::make_unique<AlmacenMemoria>();
        b.base = QStringLiteral("http://127.0.0.1:1/");
        Api sinBarra(std::move(b));
        // The final slash is removed because paths such as "/inicio" already start with one, and
        // joining them would double it.
        QCOMPARE(sinBarra.base(), QStringLiteral("http://127.0.0.1:1"));
        QVERIFY(dynamic_cast<DispositivoEscritorio*>(sinBarra.dispositivo().get()));
    }
};

// Runs the tests with a QCoreApplication: an event loop for network and coroutines, with no need
// for a display. The class is declared in a .cpp file, so the moc output has to be included after
// it.
QTEST_GUILESS_MAIN(PruebaSesion)
#include "prueba_sesion.moc"
