// The server client through a real QNetworkAccessManager against ServidorPrueba.
#include <QtTest>

#include "cola.h"
#include "datos_prueba.h"
#include "idioma.h"
#include "soporte.h"

namespace {

// Expected text when get and post end without an answer. The tests compare it character by
// character, so a change of wording in the client or its translations has to be made here as well.
// Uploads and downloads have their own texts.
const QString kSinConexion = QStringLiteral("Sin conexión con Korvela. Revisa internet y vuelve a intentarlo.");
// Expected for a 5xx answer whose body holds no usable text, and also for a read answered 200 with
// a body that is no JSON object.
const QString kServidor = QStringLiteral("El servidor ha tenido un problema. Prueba en un momento.");

// A local port with nobody listening.
quint16 puertoCerrado()
{
    // Port 0 lets the system choose a free port. The number has to be read before close(), because
    // a QTcpServer that is not listening reports port 0. Once closed, a connection to that port is
    // refused at once instead of running into a time limit.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 p = s.serverPort();
    s.close();
    return p;
}

} // namespace

// Each test scripts answers on srv(), runs one call to its end with terminar, and then checks two
// sides: what the caller got (a value in fin.valor or an exception through fallo) and what the
// server or the data folder shows. QtTest runs init and cleanup around each test function and each
// data row, so no test sees the requests, files or token of another.
class PruebaApi : public QObject {
    Q_OBJECT

    std::unique_ptr<EntornoApi> e;
    // Goes through e->api on each call, so it can't be used once a test has reset or released that
    // pointer. The two lifetime tests at the end therefore work with e->api directly.
    Api& api() { return *e->api; }
    ServidorPrueba& srv() { return e->servidor; }

private Q_SLOTS:
    void init()
    {
        // The language belongs to the process, not to the environment. A test that switched it and
        // then failed a check returns early and leaves it switched, so it is set again before each
        // test; the expected texts are the Spanish ones.
        Idioma::poner(QStringLiteral("es"));
        // The environment starts with a stored token, which is why the requests below carry
        // "Bearer tok-1" unless a test removes it first.
        e = std::make_unique<EntornoApi>(QStringLiteral("tok-1"));
    }
    // Destroys the environment as soon as the test ends. Left to the assignment in init, the new
    // environment would be built while the old one was still alive, because make_unique runs
    // before the old pointer is released.
    void cleanup() { e.reset(); }

    // ---- Addresses and headers

    void getLlevaLaRaizYLasCabecerasEnOrden()
    {
        // Scripts name the path below the API root, query included. The client adds the root
        // itself, as the check on r.ruta shows: "/resumen?mes=3" arrives as
        // "/api/panel/v1/resumen?mes=3".
        srv().responderApi("GET", "/resumen?mes=3", Guion::json(objeto({{"ok", true}})));
        auto fin = terminar(api().get(QStringLiteral("/resumen?mes=3")));
        QVERIFY_BIEN(fin);
        // Exactly one request: a plain read causes no retry and no second call.
        QCOMPARE(srv().recibidas().size(), 1);
        const Recibida& r = srv().ultima();
        QCOMPARE(r.metodo, QByteArray("GET"));
        QCOMPARE(r.ruta, QStringLiteral("/api/panel/v1/resumen?mes=3"));
        QCOMPARE(r.cabecera("Accept"), QByteArray("application/json"));
        QCOMPARE(r.cabecera("Content-Type"), QByteArray("application/json"));
        QCOMPARE(r.cabecera("X-KV-App"), QByteArray("1.28.0+39"));
        QCOMPARE(r.cabecera("X-KV-Idioma"), QByteArray("es"));
        QCOMPARE(r.cabecera("Authorization"), QByteArray("Bearer tok-1"));
        // Checked by presence and not by value: without a key the header must be missing, not sent
        // empty.
        QVERIFY(!r.tiene("X-KV-Idem"));
        // Our headers keep their order on the wire.
        QList<QByteArray> nuestras;
        // QNetworkAccessManager adds headers of its own, such as Host and User-Agent. They are
        // filtered out so that the comparison covers just the client's names and their relative
        // order.
        for (const QByteArray& n : r.nombres())
            if (QList<QByteArray>{"X-KV-Idem", "Accept", "Content-Type", "X-KV-App", "X-KV-Idioma", "Authorization"}.contains(n))
                nuestras << n;
        QCOMPARE(nuestras, (QList<QByteArray>{"Accept", "Content-Type", "X-KV-App", "X-KV-Idioma", "Authorization"}));
    }

    void postConClaveLaPoneLaPrimeraYMandaElJsonEnOrden()
    {
        srv().responderApi("POST", "/peticiones/3/mensajes", Guion::json(objeto({{"ok", true}, {"id", 9}})));
        // The keys go in out of alphabetical order on purpose; a Json type that sorted its keys
        // would turn zeta, alfa, medio into alfa, medio, zeta and fail the body check below.
        Json datos = Json::object();
        datos["zeta"] = 1;
        datos["alfa"] = "ñandú";
        datos["medio"] = 1.0;
        // The third argument is the time limit in seconds. The last one is the key that must come
        // out unchanged as X-KV-Idem.
        auto fin = terminar(api().post(QStringLiteral("/peticiones/3/mensajes"), datos, 30, QStringLiteral("abc123")));
        QVERIFY_BIEN(fin);
        QCOMPARE(json::entero(*fin.valor, "id"), std::optional<qint64>(9));
        const Recibida& r = srv().ultima();
        QCOMPARE(r.metodo, QByteArray("POST"));
        QCOMPARE(r.cabecera("X-KV-Idem"), QByteArray("abc123"));
        QCOMPARE(r.cuerpo, QByteArray("{\"zeta\":1,\"alfa\":\"ñandú\",\"medio\":1.0}"));
        QList<QByteArray> nuestras;
        for (const QByteArray& n : r.nombres())
            if (QList<QByteArray>{"X-KV-Idem", "Accept", "Content-Type", "X-KV-App", "X-KV-Idioma", "Authorization"}.contains(n))
                nuestras << n;
        // With a key the list is the same as for a read, with X-KV-Idem in front of the others.
        QCOMPARE(nuestras,
                 (QList<QByteArray>{"X-KV-Idem", "Accept", "Content-Type", "X-KV-App", "X-KV-Idioma", "Authorization"}));
    }

    void postSinDatosMandaUnObjetoVacio()
    {
        srv().responderApi("POST", "/salir", Guion::json(objeto({{"ok", true}})));
        QVERIFY_BIEN(terminar(api().post(QStringLiteral("/salir"))));
        // A post without data still has a JSON object as its body, not an empty one, which matches
        // the JSON Content-Type it is sent with.
        QCOMPARE(srv().ultima().cuerpo, QByteArray("{}"));
    }

    void idiomaActualEnLaCabecera()
    {
        srv().responderApi("GET", "/yo", Guion::json(Json::object()));
        // The Api has existed since init, when the language was "es". Seeing "ca" and then "en" on
        // the wire shows that the header is worked out for each request and not fixed at
        // construction.
        Idioma::poner(QStringLiteral("ca"));
        QVERIFY_BIEN(terminar(api().get(QStringLiteral("/yo"))));
        QCOMPARE(srv().ultima().cabecera("X-KV-Idioma"), QByteArray("ca"));
        Idioma::poner(QStringLiteral("en"));
        QVERIFY_BIEN(terminar(api().get(QStringLiteral("/yo"))));
        QCOMPARE(srv().ultima().cabecera("X-KV-Idioma"), QByteArray("en"));
        Idioma::poner(QStringLiteral("es"));
    }

    void sinTokenNoHayAuthorizationYElAlmacenSeLeeCadaVez()
    {
        // Removed before the first request, while the client has not yet read the store. After a
        // successful read the token would be in memory and clearing the store would change nothing
        // here.
        e->almacenEstado->token.reset();
        srv().responderApi("GET", "/catalogo", Guion::json(Json::object()));
        QVERIFY_BIEN(terminar(api().get(QStringLiteral("/catalogo"))));
        QVERIFY(!srv().ultima().tiene("Authorization"));
        QVERIFY_BIEN(terminar(api().get(QStringLiteral("/catalogo"))));
        // One read for each of the two calls: a missing token is not remembered as missing. That
        // is what lets a token stored later be picked up by the next request without telling the
        // Api.
        QCOMPARE(e->almacenEstado->lecturas, 2);
        // Once a token is stored it is read once and then kept in memory.
        e->almacenEstado->token = QStringLiteral("nuevo");
        QVERIFY_BIEN(terminar(api().get(QStringLiteral("/catalogo"))));
        QCOMPARE(srv().ultima().cabecera("Authorization"), QByteArray("Bearer nuevo"));
        QVERIFY_BIEN(terminar(api().get(QStringLiteral("/catalogo"))));
        // The third call read the store and found "nuevo", making 3. The fourth took the token
        // from memory, so the count stays at 3.
        QCOMPARE(e->almacenEstado->lecturas, 3);
    }

    void unAlmacenQueFallaCuentaComoSinRespuesta()
    {
        // The token is cleared and reading is made to fail, so the client can't tell whether there
        // is a session.
        e->almacenEstado->token.reset();
        e->almacenEstado->fallarLeer = true;
        srv().responderApi("GET", "/catalogo", Guion::json(Json::object()));
        auto fin = terminar(api().get(QStringLiteral("/catalogo")));
        auto err = fin.fallo<ApiError>();
        QVERIFY2(err, qPrintable(fin.descripcion()));
        QCOMPARE(err->mensaje, kSinConexion);
        QVERIFY(err->sinRed);
        // Nothing was sent. The request is given up before the network, not sent without
        // Authorization, which the server could have answered as if nobody were logged in.
        QCOMPARE(srv().recibidas().size(), 0);
    }

    void descargarPideCualquierTipoYDevuelveLosBytes()
    {
        // Holds each byte value from 0 to 255 once, so a conversion to text, a stop at the NUL or
        // a change of line endings on the way would show in the comparison.
        QByteArray binario;
        for (int i = 0; i < 256; ++i)
            binario.append(static_cast<char>(i));
        srv().responderApi("GET", "/archivos/7", Guion::crudo(binario, 200, "application/pdf"));
        auto fin = terminar(api().descargar(QStringLiteral("/archivos/7")));
        QVERIFY_BIEN(fin);
        QCOMPARE(*fin.valor, binario);
        const Recibida& r = srv().ultima();
        // A download accepts whatever type the file has; the other headers stay as in a JSON read.
        QCOMPARE(r.cabecera("Accept"), QByteArray("*/*"));
        QCOMPARE(r.cabecera("Content-Type"), QByteArray("application/json"));
        QCOMPARE(r.cabecera("Authorization"), QByteArray("Bearer tok-1"));
    }

    void descargarConErrorFallaConElMensaje()
    {
        srv().responderApi("GET", "/archivos/8", Guion::json(objeto({{"error", "Ese archivo ya no está."}}), 410));
        auto err = terminar(api().descargar(QStringLiteral("/archivos/8"))).fallo<ApiError>();
        QVERIFY(err);
        // The body of a failed download is read as a JSON error and not handed over as file
        // content. 410 has no row of its own in mensajeDe_data, so the text shown comes from the
        // body's "error".
        QCOMPARE(err->codigo, 410);
        QCOMPARE(err->mensaje, QStringLiteral("Ese archivo ya no está."));
        QVERIFY(!err->sinRed);
    }

    void infoSoloLlevaAccept()
    {
        srv().responderApi("GET", "/app", Guion::json(objeto({{"windows", objeto({{"ultima", "1.29.0"}})}})));
        auto fin = terminar(api().info());
        QVERIFY_BIEN(fin);
        // There are two optionals here. The outer one, from Fin, says that the call ended with a
        // value; the inner one, from info(), says whether a usable answer came. Hence the double
        // dereference in the next check.
        QVERIFY(fin.valor->has_value());
        QCOMPARE(json::texto(json::mapa(**fin.valor, "windows"), "ultima"), QStringLiteral("1.29.0"));
        const Recibida& r = srv().ultima();
        QCOMPARE(r.rutaApi(), QStringLiteral("/app"));
        QCOMPARE(r.cabecera("Accept"), QByteArray("application/json"));
        // info() goes out without anything about the session, the app or the language. The message
        // of QVERIFY2 names the header that slipped in.
        for (const char* n : {"Authorization", "X-KV-App", "X-KV-Idioma", "Content-Type", "X-KV-Idem"})
            QVERIFY2(!r.tiene(n), n);
        // Zero reads shows that the token was not even looked up, which is stronger than the
        // missing Authorization header alone.
        QCOMPARE(e->almacenEstado->lecturas, 0);
    }

    void infoFallaSinDecirNada_data()
    {
        // caso is an index into the array g of the test below, so rows and array entries have to
        // be kept in the same order.
        QTest::addColumn<int>("caso");
        QTest::newRow("404") << 0;
        QTest::newRow("ok falso") << 1;
        QTest::newRow("colgado") << 2;
        QTest::newRow("cortado") << 3;
    }
    void infoFallaSinDecirNada()
    {
        QFETCH(int, caso);
        // Has to be set before the call. It matters for the "colgado" row, which ends when the
        // time limit runs out; the others end by themselves.
        api().escalaLimites = 0.05; // 8 s → 0.4 s
        const Guion g[] = {Guion::json(objeto({{"ok", false}}), 404), Guion::json(objeto({{"ok", false}})),
                           Guion::colgado(), Guion::cortado()};
        srv().responderApi("GET", "/app", g[caso]);
        auto fin = terminar(api().info());
        // Both checks are needed: the call must end without throwing, and the value it ends with
        // must be empty. Callers of info() see a failure as "no information", not as an ApiError.
        QVERIFY_BIEN(fin);
        QVERIFY(!fin.valor->has_value());
    }

    // ---- Failures without an answer

    void sinServidorEsSinConexion()
    {
        // The environment's Api points at the running test server, so this test builds a second
        // one with its own network manager and token store. Only the device comes from the shared
        // folder.
        OpcionesApi o;
        o.cliente = new QNetworkAccessManager;
        o.almacen = std::make_unique<AlmacenMemoria>();
        o.base = QStringLiteral("http://127.0.0.1:%1").arg(puertoCerrado());
        o.dispositivo = e->carpeta.dispositivo();
        Api sinRed(std::move(o));
        auto err = terminar(sinRed.get(QStringLiteral("/catalogo/x"))).fallo<ApiError>();
        QVERIFY(err);
        QCOMPARE(err->mensaje, kSinConexion);
        // Code 0 stands for "no HTTP status came", while sinRed tells this case apart from a
        // request the client itself refused, which also has code 0.
        QCOMPARE(err->codigo, 0);
        QVERIFY(err->sinRed);
        QVERIFY(!err->necesitaCodigo);
        // The data is an empty object and not null, so code that handles the error can look up
        // keys in it without checking its type first.
        QVERIFY(err->datos.is_object() && err->datos.empty());
        // what() has to give the same text as UTF-8, since code that catches std::exception sees
        // nothing else.
        QCOMPARE(QString::fromUtf8(err->what()), kSinConexion);

        auto post = terminar(sinRed.post(QStringLiteral("/x"))).fallo<ApiError>();
        QVERIFY(post && post->sinRed);
        QCOMPARE(post->mensaje, kSinConexion);
        // Uploads and downloads lose the connection in the same way but speak of the transfer in
        // their message; code that looks for lost connections should test sinRed and not the text.
        auto subir = terminar(sinRed.subir(QStringLiteral("/x"), {{QStringLiteral("archivo"), Adjunto{QStringLiteral("a.txt"), "a"}}}))
                         .fallo<ApiError>();
        QVERIFY(subir && subir->sinRed);
        QCOMPARE(subir->mensaje, QStringLiteral("No se pudo subir. Revisa la conexión."));
        auto bajar = terminar(sinRed.descargar(QStringLiteral("/archivos/1"))).fallo<ApiError>();
        QVERIFY(bajar && bajar->sinRed);
        QCOMPARE(bajar->mensaje, QStringLiteral("No se pudo descargar. Revisa la conexión."));
    }

    void unaDireccionQueNoSeEntiendeEsSinConexion()
    {
        OpcionesApi o;
        o.cliente = new QNetworkAccessManager;
        o.almacen = std::make_unique<AlmacenMemoria>();
        // Not a usable address, so no request can be made from it. It is reported like a lost
        // connection, unlike a refused path, which has sinRed false.
        o.base = QStringLiteral("no es una dirección");
        o.dispositivo = e->carpeta.dispositivo();
        Api mala(std::move(o));
        auto err = terminar(mala.get(QStringLiteral("/catalogo"))).fallo<ApiError>();
        QVERIFY(err && err->sinRed);
        // info() turns this failure into an empty value too, as it does with the ones from the
        // server.
        QVERIFY(!terminar(mala.info()).valor->has_value());
    }

    // ---- Paths that would reach another route

    void rutasQueNoSalen_data()
    {
        // A path is refused when one of its segments, once percent-decoded, is exactly "." or
        // "..". Decoded slashes and backslashes also separate segments. The later rows add bytes
        // that are no valid UTF-8 and control characters, whether encoded or raw.
        QTest::addColumn<QString>("ruta");
        QTest::newRow("dos puntos al final") << "/x/..";
        // Three steps up from /proyectos/7/codigo/recursos drop recursos, codigo and 7, so a
        // server that resolves them would run /proyectos/admin/usuarios/5/borrar.
        QTest::newRow("sube a otra ruta") << "/proyectos/7/codigo/recursos/../../../admin/usuarios/5/borrar?";
        QTest::newRow("punto") << "/x/./y";
        QTest::newRow("punto al principio") << "/./x";
        QTest::newRow("cifrados") << "/x/%2e%2e/y";
        QTest::newRow("cifrados en mayúscula y minúscula") << "/x/%2E%2e";
        QTest::newRow("medio cifrado") << "/x/.%2E/y";
        QTest::newRow("punto cifrado") << "/x/%2E";
        // The path ends at "?" or "#". The last segment is therefore ".." and not "..?q=a", and
        // has to be cut there before it is compared.
        QTest::newRow("antes de la consulta") << "/x/..?q=a";
        QTest::newRow("antes del fragmento") << "/x/..#f";
        // One segment whose decoded text climbs: many servers decode "%2F" and "%5C" first.
        QTest::newRow("un segmento cifrado que sube") << "/x/..%2Fpagos";
        QTest::newRow("barra cifrada en minúscula") << "/x/..%2fpagos";
        QTest::newRow("todo cifrado") << "/x/%2e%2e%2fpagos";
        QTest::newRow("barra invertida cifrada") << "/x/..%5Cpagos";
        QTest::newRow("barra invertida") << "/x/..\\pagos";
        QTest::newRow("un id que sube a otra ruta") << "/proyectos/7/codigo/recursos/..%2F..%2Fadmin%2Fusuarios%2F5/borrar";
        // Decodes to a/./b: the dot is a segment only after decoding, and it is neither the first
        // nor the last one.
        QTest::newRow("punto entre barras cifradas") << "/x/a%2F.%2Fb";
        QTest::newRow("dos puntos tras una barra cifrada") << "/x/a%2F..";
        // Bytes that are no UTF-8: a lax decoder reads an overlong form as the "." it spells.
        QTest::newRow("dos puntos largos de dos bytes") << "/x/%c0%ae%c0%ae/y";
        QTest::newRow("dos puntos largos de tres bytes") << "/x/%e0%80%ae%e0%80%ae/y";
        QTest::newRow("dos puntos largos en mayúscula") << "/x/%C0%AE%C0%AE";
        QTest::newRow("un punto largo y otro corto") << "/x/.%c0%ae";
        // ED A0 80 decodes to U+D800, half of a UTF-16 pair, which is not a character that UTF-8
        // may hold.
        QTest::newRow("suplente") << "/x/%ed%a0%80";
        // F4 90 80 80 would be 0x110000, one past the last code point.
        QTest::newRow("más allá de U+10FFFF") << "/x/%f4%90%80%80";
        // C3 announces a second byte and the path ends before it comes.
        QTest::newRow("secuencia cortada") << "/x/caf%c3";
        QTest::newRow("byte de continuación suelto") << "/x/%80";
        // A NUL ends the name on a lax server ("..%00" is ".."); no control character goes out.
        QTest::newRow("dos puntos y nulo") << "/x/..%00/y";
        QTest::newRow("todo cifrado y nulo") << "/x/%2e%2e%00";
        QTest::newRow("nulo en medio") << "/x/a%00b";
        // Decodes to a carriage return and a line feed followed by text shaped like a header.
        QTest::newRow("salto de línea cifrado") << "/x/a%0d%0aX-Otra:%201";
        QTest::newRow("unidad separadora") << "/x/%1F";
        // 7F is a control character although it lies above the space, so a test for values below
        // 0x20 alone would let it through.
        QTest::newRow("borrado cifrado") << "/x/%7f";
        // The tab is written raw in the path: the rule also covers characters that were not
        // encoded.
        QTest::newRow("tabulador sin cifrar") << "/x/a\tb";
    }
    void rutasQueNoSalen()
    {
        // None of the four exchanges sends it: each fails with the generic message, as a refused
        // request, not as a lost connection.
        QFETCH(QString, ruta);
        // Any request that did get out would be answered with success, so a path that slips
        // through shows up as a missing error in the loop below.
        srv().responderResto(Guion::json(objeto({{"ok", true}})));
        const QList<std::optional<ApiError>> fallos = {
            terminar(api().get(ruta)).fallo<ApiError>(),
            terminar(api().post(ruta, objeto({{"a", 1}}))).fallo<ApiError>(),
            terminar(api().subir(ruta, {{QStringLiteral("archivo"), Adjunto{QStringLiteral("a.txt"), "a"}}})).fallo<ApiError>(),
            terminar(api().descargar(ruta)).fallo<ApiError>(),
        };
        for (const auto& fallo : fallos) {
            QVERIFY(fallo);
            QCOMPARE(fallo->mensaje, QStringLiteral("No se pudo hacer. Inténtalo de nuevo."));
            QCOMPARE(fallo->codigo, 0);
            QVERIFY(!fallo->sinRed);
        }
        // The count is taken once things have settled. Zero straight after the calls would prove
        // less, as a request might still be on its way.
        QVERIFY(e->esperarCalma());
        QCOMPARE(srv().recibidas().size(), 0);
    }

    void rutasQueSalenTalCual_data()
    {
        // The other side of the rule: paths that look similar but must go out. Dots that are part
        // of a longer name are fine, the query is not examined, and the path is decoded once, not
        // repeatedly.
        QTest::addColumn<QString>("ruta");
        QTest::newRow("punto en la consulta") << "/buscar?q=a.b";
        QTest::newRow("dos puntos en la consulta") << "/proyectos/carpetas?ruta=..%2F..";
        QTest::newRow("punto dentro de un nombre") << "/archivos/v1.2";
        QTest::newRow("tres puntos") << "/x/...";
        QTest::newRow("punto al principio de un nombre") << "/x/.env";
        QTest::newRow("punto al final de un nombre") << "/x/a.";
        QTest::newRow("dos puntos dentro") << "/x/v1..2";
        QTest::newRow("una barra cifrada sin puntos") << "/archivos/carpeta%2Findice.html";
        // Decodes to the segments "v1..2", "..." and "a.". None of them is exactly "." or "..", so
        // the encoded slashes do no harm here.
        QTest::newRow("puntos junto a una barra cifrada") << "/x/v1..2%2F...%2Fa.";
        // "%25" is an encoded percent sign, so one decoding gives the literal text "%2e%2e" and
        // not "..". Decoding twice would refuse names that are valid.
        QTest::newRow("por ciento cifrado") << "/x/%252e%252e";
        QTest::newRow("barra cifrada dos veces") << "/x/..%252Fpagos";
        QTest::newRow("nulo cifrado dos veces") << "/x/..%2500";
        QTest::newRow("acentos") << "/clientes/caf%C3%A9/pe%C3%B1a";
        QTest::newRow("fuera del plano básico") << "/x/%F0%9F%8E%89";
        // These bytes are the proper encoding of U+FFFD. A check that decoded the path and then
        // looked for replacement characters as a sign of broken UTF-8 would refuse this one by
        // mistake.
        QTest::newRow("carácter de sustitución") << "/x/%EF%BF%BD";
        QTest::newRow("bytes sueltos en la consulta") << "/buscar?q=%C0%AE%00";
        QTest::newRow("fichero") << "/contactos.csv?cuenta=3";
    }
    void rutasQueSalenTalCual()
    {
        QFETCH(QString, ruta);
        srv().responderResto(Guion::json(objeto({{"ok", true}})));
        QVERIFY_BIEN(terminar(api().get(ruta)));
        QVERIFY_BIEN(terminar(api().post(ruta)));
        QCOMPARE(srv().recibidas().size(), 2);
        // The path must arrive byte for byte as it was given. A client that tidied it, turning
        // %252e into %2e or decoding %C3%A9, would send something other than what was checked.
        for (const Recibida& r : srv().recibidas())
            QCOMPARE(r.rutaApi(), ruta);
    }

    // A write refused for its path is not parked: it would never go out.
    void unaRutaQueNoSaleNoSeAparca()
    {
        // Two steps up from /equipo/gastos lead to the root, so this would reach
        // /admin/usuarios/5/borrar. postOCola parks a write when the server can't be reached; a
        // refusal is a different failure and has to come back to the caller.
        auto fin = terminar(api().postOCola(QStringLiteral("/equipo/gastos/../../admin/usuarios/5/borrar"), Json::object(),
                                            QStringLiteral("Gasto: a")));
        const auto err = fin.fallo<ApiError>();
        QVERIFY2(err, qPrintable(fin.descripcion()));
        QCOMPARE(err->mensaje, QStringLiteral("No se pudo hacer. Inténtalo de nuevo."));
        // EnCola would tell the user that the write goes out later, so neither that exception nor
        // an entry in the outbox may appear.
        QVERIFY(!fin.fallo<EnCola>());
        QVERIFY(api().cola().items().isEmpty());
        QCOMPARE(srv().recibidas().size(), 0);
    }

    // A parked write whose path walks out (an older outbox, a file changed by hand) is not resent: it
    // fails for good with the message, and the writes after it still go.
    void laColaNoMandaUnaRutaQueSale()
    {
        srv().responderResto(Guion::json(objeto({{"ok", true}})));
        QVERIFY_BIEN(terminar(api().cola().cargar()));
        // Added straight to the outbox with anadir, because postOCola would have refused this path
        // before parking it.
        Pendiente mala;
        mala.id = ColaSalida::clave();
        // The same climb as in the test above but encoded, so resending has to decode the path
        // before judging it, just as a first sending does.
        mala.ruta = QStringLiteral("/equipo/gastos/%2e%2e/%2e%2e/admin/usuarios/5/borrar");
        mala.titulo = QStringLiteral("Gasto: a");
        mala.creado = QDateTime::currentDateTime();
        // Copies the title and the time but gets an id and a path of its own. It is added second
        // on purpose: if the refused write stopped the run, this one would not go out.
        Pendiente buena = mala;
        buena.id = ColaSalida::clave();
        buena.ruta = QStringLiteral("/equipo/gastos");
        QVERIFY_BIEN(terminar(api().cola().anadir(mala)));
        QVERIFY_BIEN(terminar(api().cola().anadir(buena)));
        // mandarCola counts the writes it sent: one of two, the refused one left out.
        QCOMPARE(terminar(api().mandarCola()).valor, std::optional<int>(1));
        QCOMPARE(srv().recibidas().size(), 1);
        QCOMPARE(srv().ultima().rutaApi(), QStringLiteral("/equipo/gastos"));
        const QList<Pendiente>& items = api().cola().items();
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first().id, mala.id);
        // The message stored in error is what marks an entry as failed for good. Such an entry
        // stays in the list for the user to see but no longer counts as waiting to be sent.
        QCOMPARE(items.first().error.value_or(QString()), QStringLiteral("No se pudo hacer. Inténtalo de nuevo."));
    }

    void unServidorColgadoCortaAlAgotarseElPlazo()
    {
        srv().responderApi("GET", "/catalogo", Guion::colgado());
        QElapsedTimer reloj;
        reloj.start();
        // The second argument is the limit in seconds. It replaces the default of 25 s, and the
        // upper bound on the time below would catch the default being used instead.
        auto fin = terminar(api().get(QStringLiteral("/catalogo"), 1));
        const qint64 ms = reloj.elapsed();
        auto err = fin.fallo<ApiError>();
        QVERIFY2(err, qPrintable(fin.descripcion()));
        QCOMPARE(err->mensaje, kSinConexion);
        QVERIFY(err->sinRed);
        QCOMPARE(err->codigo, 0);
        // The lower bound leaves room for a timer that fires 5% early, as Qt's coarse timers may:
        // 1000 ms less 5% is 950. The upper bound is generous so that a loaded machine does not
        // fail the test.
        QVERIFY2(ms >= 950 && ms < 8000, qPrintable(QString::number(ms)));
        // The hanging connection was dropped by the client.
        QTRY_COMPARE(srv().conexionesAbiertas(), 0);
    }

    void losPlazosFijosTambienCortan_data()
    {
        // clase picks the method called below. The limits are the defaults named in each row,
        // since the calls pass none of their own.
        QTest::addColumn<int>("clase");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("get 25 s") << 0 << kSinConexion;
        QTest::newRow("post 30 s") << 1 << kSinConexion;
        QTest::newRow("subir 120 s") << 2 << QStringLiteral("No se pudo subir. Revisa la conexión.");
        QTest::newRow("descargar 90 s") << 3 << QStringLiteral("No se pudo descargar. Revisa la conexión.");
    }
    void losPlazosFijosTambienCortan()
    {
        QFETCH(int, clase);
        QFETCH(QString, mensaje);
        // Scales the limits of all four methods: 30 s for post becomes 0.3 s and 90 s for a
        // download 0.9 s. Without it the four rows would need 265 s to run.
        api().escalaLimites = 0.01; // 25 s → 0.25 s, 120 s → 1.2 s
        srv().responderApi("GET", "/catalogo", Guion::colgado());
        srv().responderApi("POST", "/catalogo", Guion::colgado());
        Fin<Json> fin;
        if (clase == 0)
            fin = terminar(api().get(QStringLiteral("/catalogo")));
        else if (clase == 1)
            fin = terminar(api().post(QStringLiteral("/catalogo")));
        else if (clase == 2)
            fin = terminar(api().subir(QStringLiteral("/catalogo"), {{QStringLiteral("archivo"), Adjunto{QStringLiteral("a.txt"), "a"}}}));
        // descargar returns bytes and not Json, so its result does not fit in fin; this row does
        // the same checks on its own and leaves early.
        if (clase == 3) {
            auto err = terminar(api().descargar(QStringLiteral("/catalogo"))).fallo<ApiError>();
            QVERIFY(err);
            QCOMPARE(err->mensaje, mensaje);
            QVERIFY(err->sinRed);
            return;
        }
        auto err = fin.fallo<ApiError>();
        QVERIFY2(err, qPrintable(fin.descripcion()));
        QCOMPARE(err->mensaje, mensaje);
        QVERIFY(err->sinRed);
    }

    void unaRespuestaLentaDentroDelPlazoLlega()
    {
        // The answer starts after 300 ms, well inside the 5 s given to the call. It guards against
        // a limit that cuts requests short.
        srv().responderApi("GET", "/catalogo", Guion::json(objeto({{"ok", true}})).tras(300));
        QVERIFY_BIEN(terminar(api().get(QStringLiteral("/catalogo"), 5)));
    }

    void elPlazoDeGetCubreElCuerpoYElDeSubirSoloElPrincipio()
    {
        // Headers at once, the body 3 s later; the limits are 1.2 s.
        api().escalaLimites = 0.01;
        srv().responderApi("GET", "/catalogo", Guion::json(objeto({{"ok", true}})).conPausaCuerpo(3000));
        srv().responderApi("POST", "/archivos", Guion::json(objeto({{"ok", true}})).conPausaCuerpo(3000));
        // 120 is passed so that the read has the same scaled limit as the upload: 120 × 0.01 = 1.2
        // s. Its own default would give 0.25 s and the two methods could not be compared.
        auto get = terminar(api().get(QStringLiteral("/catalogo"), 120));
        // The headers came in time, but the body would end at about 3 s and the clock of a read
        // runs until then, so the call fails at 1.2 s as a lost connection.
        QVERIFY(get.fallo<ApiError>() && get.fallo<ApiError>()->sinRed);
        // The same answer succeeds for an upload: its clock stops when the headers arrive, and the
        // body may take longer than the limit.
        auto subir = terminar(api().subir(QStringLiteral("/archivos"), {{QStringLiteral("archivo"), Adjunto{QStringLiteral("a.txt"), "a"}}}));
        QVERIFY_BIEN(subir);
    }

    void unaConexionCortadaEsSinConexion()
    {
        srv().responderApi("POST", "/gastos", Guion::cortado());
        auto err = terminar(api().post(QStringLiteral("/gastos"), objeto({{"importe", 3}}))).fallo<ApiError>();
        QVERIFY(err);
        QCOMPARE(err->mensaje, kSinConexion);
        QVERIFY(err->sinRed);
    }

    // ---- Answers that are failures

    void unaPaginaHtml502EnUnaEscrituraDaElMensajeDelServidor()
    {
        srv().responderApi("POST", "/peticiones", Guion::crudo("<html><body><h1>502 Bad Gateway</h1></body></html>", 502));
        auto err = terminar(api().post(QStringLiteral("/peticiones"), objeto({{"titulo", "x"}}))).fallo<ApiError>();
        QVERIFY(err);
        QCOMPARE(err->codigo, 502);
        // The page is not JSON, so there is no text to take from it and the status decides the
        // message. The status itself is kept in codigo, and sinRed is false because a server did
        // answer.
        QCOMPARE(err->mensaje, kServidor);
        QVERIFY(err->datos.is_object() && err->datos.empty());
        QVERIFY(!err->sinRed);
    }

    void un200ConOkFalsoFalla()
    {
        // The body can turn a 200 into a failure: ok set to false is enough. With no text in the
        // body the generic message is used, and codigo still says 200.
        srv().responderApi("POST", "/a", Guion::json(objeto({{"ok", false}})));
        auto err = terminar(api().post(QStringLiteral("/a"))).fallo<ApiError>();
        QVERIFY(err);
        QCOMPARE(err->codigo, 200);
        QCOMPARE(err->mensaje, QStringLiteral("No se pudo hacer. Inténtalo de nuevo."));
        // The body stays available in datos even when the call failed, so callers can read further
        // fields from it.
        QCOMPARE(json::esFalso(err->datos, "ok"), true);

        srv().responderApi("POST", "/b", Guion::json(objeto({{"ok", false}, {"error", "  Ya existe una igual.  "}})));
        auto err2 = terminar(api().post(QStringLiteral("/b"))).fallo<ApiError>();
        QVERIFY(err2);
        // Blanks around the server's text are removed before it is shown.
        QCOMPARE(err2->mensaje, QStringLiteral("Ya existe una igual."));
    }

    void un200ConOkNoFalsoEsBueno()
    {
        // 0 is not the JSON value false. Only a literal false makes a failure, so a field that
        // merely looks false does not spoil a good answer.
        srv().responderApi("GET", "/x", Guion::json(objeto({{"ok", 0}, {"n", 1}})));
        QVERIFY_BIEN(terminar(api().get(QStringLiteral("/x"))));
    }

    // A write or read that answers nothing succeeds with an empty object; a read that answers nothing
    // leaves the last good copy in place.
    void unCuerpoVacioEsUnObjetoVacio_data()
    {
        // The three forms of "nothing": a status that has no body, an empty body, and one with
        // nothing but white space.
        QTest::addColumn<int>("estado");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::newRow("204") << 204 << QByteArray();
        QTest::newRow("200 vacío") << 200 << QByteArray();
        QTest::newRow("200 en blanco") << 200 << QByteArray(" \r\n");
    }
    void unCuerpoVacioEsUnObjetoVacio()
    {
        QFETCH(int, estado);
        QFETCH(QByteArray, cuerpo);
        srv().responderApi("POST", "/peticiones/7/leida", Guion::crudo(cuerpo, estado, "text/plain"));
        auto escrita = terminar(api().post(QStringLiteral("/peticiones/7/leida")));
        QVERIFY_BIEN(escrita);
        QCOMPARE(*escrita.valor, Json::object());

        // A normal read first, so that an offline copy exists. The copy is written after the read
        // has finished, hence the wait for the file. Its name is the path with slashes turned into
        // underscores: /servicios/7 becomes _servicios_7.json.
        srv().responderApi("GET", "/servicios/7", Guion::json(objeto({{"b", 2}})));
        QVERIFY_BIEN(terminar(api().get(QStringLiteral("/servicios/7"))));
        QTRY_VERIFY(e->carpeta.existe(QStringLiteral("app/visto/_servicios_7.json")));
        srv().responderApi("GET", "/servicios/7", Guion::crudo(cuerpo, estado, "text/plain"));
        auto leida = terminar(api().get(QStringLiteral("/servicios/7")));
        QVERIFY_BIEN(leida);
        QCOMPARE(*leida.valor, Json::object());
        // With the connection cut, the read falls back on the copy. This is how the test sees what
        // is stored after the empty answer.
        srv().responderApi("GET", "/servicios/7", Guion::cortado());
        auto copia = terminar(api().get(QStringLiteral("/servicios/7")));
        QVERIFY_BIEN(copia);
        // b is still there, so the empty answer did not replace the copy; otherwise the result
        // would be just the _guardado mark.
        QCOMPARE(json::escribir(*copia.valor), QByteArray("{\"b\":2,\"_guardado\":true}"));
    }

    // A read answered with a success status and a body that is no JSON object is a broken answer, never
    // an empty success: with an offline copy it shows the copy, marked, and keeps it; without one it
    // fails with the server problem.
    void unaRespuestaRotaNoEsUnExito_data()
    {
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<QByteArray>("tipo");
        QTest::addColumn<bool>("conCopia");
        // Four bodies, each with and without a copy, give eight rows. The list is valid JSON, but
        // the callers expect an object, so it counts as broken just like the HTML page or the cut
        // text.
        const struct {
            const char* nombre;
            QByteArray cuerpo;
            QByteArray tipo;
        } cuerpos[] = {
            {"html", "<!DOCTYPE html><html><body>Mantenimiento</body></html>", "text/html; charset=utf-8"},
            {"texto", "OK", "text/plain"},
            {"lista", "[{\"id\":1,\"nombre\":\"Web\"}]", "application/json"},
            {"json cortado", "{\"servicios\":[{\"id\":1", "application/json"},
        };
        for (const auto& c : cuerpos)
            for (const bool conCopia : {false, true})
                QTest::addRow("%s, %s", c.nombre, conCopia ? "con copia" : "sin copia") << c.cuerpo << c.tipo << conCopia;
    }
    void unaRespuestaRotaNoEsUnExito()
    {
        QFETCH(QByteArray, cuerpo);
        QFETCH(QByteArray, tipo);
        QFETCH(bool, conCopia);
        const QString copia = QStringLiteral("app/visto/_inicio.json");
        // Compared with the file as raw bytes, so the copy has to hold exactly what the server
        // sent.
        const QByteArray buena = "{\"servicios\":[{\"id\":3}]}";
        if (conCopia) {
            srv().responderApi("GET", "/inicio", Guion::crudo(buena, 200, "application/json"));
            QVERIFY_BIEN(terminar(api().get(QStringLiteral("/inicio"))));
            QTRY_COMPARE(e->carpeta.leer(copia), buena);
        }
        srv().responderApi("GET", "/inicio", Guion::crudo(cuerpo, 200, tipo));
        auto leida = terminar(api().get(QStringLiteral("/inicio")));
        if (conCopia) {
            QVERIFY_BIEN(leida);
            // The caller gets the stored object with _guardado added at the end, which is how a
            // screen can tell old data from fresh.
            QCOMPARE(json::escribir(*leida.valor), QByteArray("{\"servicios\":[{\"id\":3}],\"_guardado\":true}"));
        } else {
            auto err = leida.fallo<ApiError>();
            QVERIFY(err);
            // The server problem is reported although the status is 200, where mensajeDe would
            // give the generic message for an empty body.
            QCOMPARE(err->mensaje, kServidor);
            QCOMPARE(err->codigo, 200);
            QVERIFY(!err->sinRed);
            QVERIFY(err->datos.is_object() && err->datos.empty());
        }
        // A later good read's copy still goes in after it: the broken one never did.
        srv().responderApi("GET", "/inicio", Guion::cortado());
        auto sinRed = terminar(api().get(QStringLiteral("/inicio")));
        if (conCopia) {
            QVERIFY_BIEN(sinRed);
            // The file still equals the first body: the mark goes into the returned value and not
            // into the stored copy, and neither the broken nor the cut read touched it.
            QCOMPARE(e->carpeta.leer(copia), buena);
        } else {
            // With no earlier copy the cut read has nothing to fall back on. If the broken body
            // had been stored, this read would have succeeded with it.
            QVERIFY(sinRed.fallo<ApiError>() && sinRed.fallo<ApiError>()->sinRed);
            QVERIFY(!e->carpeta.existe(copia));
        }
    }

    // A write answered below 400 was taken by the server whatever its body says: it completes with an
    // empty map, so nobody is invited to make it twice; from 400 on it fails as usual. The outbox's
    // first sending and its resend mark the write sent, never "No se pudo mandar".
    void unaEscrituraQueNoSeLeeSeHizo_data()
    {
        QTest::addColumn<QString>("via");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<QByteArray>("tipo");
        const struct {
            const char* nombre;
            int estado;
            QByteArray cuerpo;
            QByteArray tipo;
        } cuerpos[] = {
            {"html 201", 201, "<!DOCTYPE html><html><body>Creado</body></html>", "text/html; charset=utf-8"},
            {"json cortado", 200, "{\"ok\":true,\"bono\":{\"codigo\":\"AB", "application/json"},
            {"lista", 200, "[{\"id\":1}]", "application/json"},
            {"texto", 200, "OK", "text/plain"},
            {"html 502", 502, "<html><body>Bad Gateway</body></html>", "text/html"},
        };
        // Four ways to make the same write, each with five answers, give twenty rows. All four
        // must judge an answer alike, or the same sale could be reported as done by one and as
        // failed by another.
        for (const char* via : {"post", "subir", "cola", "reenvio"})
            for (const auto& c : cuerpos)
                QTest::addRow("%s, %s", via, c.nombre) << QString::fromLatin1(via) << c.estado << c.cuerpo << c.tipo;
    }
    void unaEscrituraQueNoSeLeeSeHizo()
    {
        QFETCH(QString, via);
        QFETCH(int, estado);
        QFETCH(QByteArray, cuerpo);
        QFETCH(QByteArray, tipo);
        const QString ruta = QStringLiteral("/bonos/vender");
        // The status alone decides here: 201 and 200 count as done even with an HTML page or cut
        // JSON, 502 does not.
        const bool hecha = estado < 400;
        api().usuario = objeto({{"id", 7}});
        if (via == QLatin1String("reenvio")) {
            // Parked first: the server could not be reached.
            srv().responderApi("POST", ruta, Guion::cortado());
            QVERIFY(terminar(api().postOCola(ruta, objeto({{"importe", 30}}), QStringLiteral("Venta: 30"))).fallo<EnCola>());
            QCOMPARE(api().cola().porMandar(), 1);
        }
        // From here on the route answers with the row's body, so in the "reenvio" case the parked
        // write meets it when it is resent.
        srv().responderApi("POST", ruta, Guion::crudo(cuerpo, estado, tipo));
        Fin<Json> fin;
        if (via == QLatin1String("post")) {
            fin = terminar(api().post(ruta, objeto({{"importe", 30}})));
        } else if (via == QLatin1String("subir")) {
            fin = terminar(api().subir(ruta, {{QStringLiteral("archivo"), Adjunto{QStringLiteral("a.png"), "x"}}}));
        } else if (via == QLatin1String("cola")) {
            fin = terminar(api().postOCola(ruta, objeto({{"importe", 30}}), QStringLiteral("Venta: 30")));
            QVERIFY(!fin.fallo<EnCola>());
            // Holds for the 502 row too: a write the server answered is not parked on its first
            // sending, and the caller gets the error. Parking is for writes that got no answer.
            QVERIFY(api().cola().items().isEmpty());
        } else {
            auto enviadas = terminar(api().mandarCola());
            QVERIFY_BIEN(enviadas);
            // A success removes the entry and counts as one sent. A 502 sends none and leaves the
            // entry where it was.
            QCOMPARE(*enviadas.valor, hecha ? 1 : 0);
            const QList<Pendiente>& items = api().cola().items();
            QCOMPARE(items.size(), hecha ? 0 : 1);
            if (!hecha) // a server failure leaves it waiting, not failed
                QVERIFY(!items.at(0).fallido());
            // mandarCola returns a count and no body, so the checks on fin below do not apply to
            // this way.
            return;
        }
        if (hecha) {
            QVERIFY_BIEN(fin);
            QCOMPARE(*fin.valor, Json::object());
        } else {
            const auto err = fin.fallo<ApiError>();
            QVERIFY2(err, qPrintable(fin.descripcion()));
            QCOMPARE(err->mensaje, kServidor);
            QCOMPARE(err->codigo, estado);
            QVERIFY(!err->sinRed);
        }
    }

    void un422ConFraseInglesaYErroresEnEspanol()
    {
        Json errores = Json::object();
        // Two messages for one field, so the test also settles which one is shown: the first.
        errores["email"] = Json::array({"El correo ya está registrado.", "Otro texto."});
        srv().responderApi("POST", "/registro",
                           Guion::json(objeto({{"message", "The email has already been taken."}, {"errors", errores}}), 422));
        auto err = terminar(api().post(QStringLiteral("/registro"))).fallo<ApiError>();
        QVERIFY(err);
        QCOMPARE(err->codigo, 422);
        // The English sentence in "message" is passed over and the text comes from errors. The
        // whole body still reaches the caller in datos, English sentence included.
        QCOMPARE(err->mensaje, QStringLiteral("El correo ya está registrado."));
        QCOMPARE(json::texto(err->datos, "message"), QStringLiteral("The email has already been taken."));
    }

    void unSqlstateDaElMensajeDelServidor()
    {
        // Database text starting with SQLSTATE is not shown to the user; the message for the
        // status takes its place.
        srv().responderApi("GET", "/x", Guion::json(objeto({{"message", "SQLSTATE[42S02]: Base table not found"}}), 500));
        auto err = terminar(api().get(QStringLiteral("/x"))).fallo<ApiError>();
        QVERIFY(err);
        QCOMPARE(err->mensaje, kServidor);
        QCOMPARE(err->codigo, 500);
    }

    void dosPasosObligatorioSubeAunqueSeaUnError()
    {
        QSignalSpy cambio(&api(), &Api::dosPasosObligatorioCambiado);
        // The flag comes with a 403, so it has to be read from the body before the answer is
        // turned into an error.
        srv().responderApi("GET", "/pagos", Guion::json(objeto({{"dos_pasos_obligatorio", true}, {"error", "Activa los dos pasos."}}), 403));
        auto err = terminar(api().get(QStringLiteral("/pagos"))).fallo<ApiError>();
        QVERIFY(err);
        QCOMPARE(err->mensaje, QStringLiteral("Activa los dos pasos."));
        QVERIFY(api().dosPasosObligatorio());
        // The signal is sent once for the change, and the property that a view would bind to
        // already has the new value.
        QCOMPARE(cambio.count(), 1);
        QCOMPARE(api().property("dosPasosObligatorio").toBool(), true);
        // "1" is not true: nothing changes back or forth.
        srv().responderApi("GET", "/x", Guion::json(objeto({{"dos_pasos_obligatorio", false}})));
        // An answer with the flag set to false does not lower it again: once raised, it stays up
        // through later reads.
        QVERIFY_BIEN(terminar(api().get(QStringLiteral("/x"))));
        QVERIFY(api().dosPasosObligatorio());
    }

    void necesitaCodigoSoloConVerdadero()
    {
        // Only a JSON true asks for the code. The second answer carries the string "true", which
        // must not count.
        srv().responderApi("POST", "/acceso", Guion::json(objeto({{"ok", false}, {"necesita_codigo", true}}), 401));
        auto err = terminar(api().post(QStringLiteral("/acceso"))).fallo<ApiError>();
        QVERIFY(err);
        QVERIFY(err->necesitaCodigo);
        srv().responderApi("POST", "/acceso", Guion::json(objeto({{"ok", false}, {"necesita_codigo", "true"}}), 422));
        auto err2 = terminar(api().post(QStringLiteral("/acceso"))).fallo<ApiError>();
        QVERIFY(err2);
        QVERIFY(!err2->necesitaCodigo);
    }

    // ---- 401 closes the session first

    void un401CierraLaSesionAntesQueElError_data()
    {
        QTest::addColumn<int>("clase");
        QTest::newRow("lectura") << 0;
        QTest::newRow("escritura") << 1;
        QTest::newRow("descarga") << 2;
        QTest::newRow("subida") << 3;
    }
    void un401CierraLaSesionAntesQueElError()
    {
        QFETCH(int, clase);
        // An offline copy from before.
        srv().responderApi("GET", "/inicio", Guion::json(objeto({{"hola", 1}})));
        QVERIFY_BIEN(terminar(api().get(QStringLiteral("/inicio"))));
        QTRY_VERIFY(e->carpeta.existe(QStringLiteral("app/visto/_inicio.json")));
        // State kept in memory for this user. Both must be gone after the 401, or the next user
        // would start with them.
        api().usuario = objeto({{"id", 1}});
        api().pagoEnCurso = 5;

        QList<bool> avisos;
        bool sinTokenAlAvisar = false;
        api().alSesionCerrada = [&](bool caducada) {
            avisos << caducada;
            // Looks at the store from inside the callback. This pins the order: the token is
            // erased first and the notice comes after, so a login screen opened by the callback
            // does not find the old one.
            sinTokenAlAvisar = !e->almacenEstado->token.has_value();
        };
        const Guion g401 = Guion::json(objeto({{"message", "Unauthenticated."}}), 401);
        // Both methods are scripted, since reads and downloads use GET while posts and uploads use
        // POST.
        srv().responderApi("GET", "/x", g401);
        srv().responderApi("POST", "/x", g401);
        std::optional<ApiError> err;
        if (clase == 0)
            err = terminar(api().get(QStringLiteral("/x"))).fallo<ApiError>();
        else if (clase == 1)
            err = terminar(api().post(QStringLiteral("/x"), objeto({{"a", 1}}))).fallo<ApiError>();
        else if (clase == 2)
            err = terminar(api().descargar(QStringLiteral("/x"))).fallo<ApiError>();
        else
            err = terminar(api().subir(QStringLiteral("/x"), {{QStringLiteral("archivo"), Adjunto{QStringLiteral("a.txt"), "a"}}}))
                      .fallo<ApiError>();
        QVERIFY(err);
        QCOMPARE(err->codigo, 401);
        // "Unauthenticated." matches the English pattern: the status's message.
        QCOMPARE(err->mensaje, QStringLiteral("Tu sesión se ha cerrado. Vuelve a entrar."));
        // One notice, with caducada true. This and the checks below run without waiting, so the
        // closing must be complete by the time the error reaches the caller.
        QCOMPARE(avisos, QList<bool>{true});
        QVERIFY(sinTokenAlAvisar);
        QVERIFY(!api().usuario);
        QVERIFY(!api().pagoEnCurso);
        // The whole folder of copies goes, not just the copy of the path that failed.
        QVERIFY(!e->carpeta.existe(QStringLiteral("app/visto")));
        auto sesion = terminar(api().tieneSesion());
        QVERIFY_BIEN(sesion);
        QVERIFY(!*sesion.valor);
    }

    // ---- Offline copies

    void unaLecturaGuardableGuardaSuCopiaSinMarca()
    {
        // The keys are out of alphabetical order and the file is compared as bytes, so sorting
        // them or storing the _guardado mark would both show.
        const QByteArray cuerpo = "{\"b\":2,\"a\":[1,2]}";
        srv().responderApi("GET", "/servicios/7", Guion::crudo(cuerpo, 200, "application/json"));
        QVERIFY_BIEN(terminar(api().get(QStringLiteral("/servicios/7"))));
        QTRY_COMPARE(e->carpeta.leer(QStringLiteral("app/visto/_servicios_7.json")), cuerpo);
        // Not an offline path: no copy.
        srv().responderApi("GET", "/servicios/7/archivos", Guion::crudo(cuerpo, 200, "application/json"));
        QVERIFY_BIEN(terminar(api().get(QStringLiteral("/servicios/7/archivos"))));
        QVERIFY(darVueltas(2)); // a copy would be written on the next turn
        QVERIFY(!e->carpeta.existe(QStringLiteral("app/visto/_servicios_7_archivos.json")));
    }

    void un404NuncaSaleDeLaCopiaYUn503Si()
    {
        srv().responderApi("GET", "/servicios/7", Guion::json(objeto({{"b", 2}, {"a", 1}})));
        QVERIFY_BIEN(terminar(api().get(QStringLiteral("/servicios/7"))));
        QTRY_VERIFY(e->carpeta.existe(QStringLiteral("app/visto/_servicios_7.json")));

        // A copy exists at this point but is not used: a 404 is an answer about this record, and
        // showing the old data would hide that it is gone.
        srv().responderApi("GET", "/servicios/7", Guion::json(objeto({{"ok", false}}), 404));
        auto err = terminar(api().get(QStringLiteral("/servicios/7"))).fallo<ApiError>();
        QVERIFY(err);
        QCOMPARE(err->codigo, 404);
        QCOMPARE(err->mensaje, QStringLiteral("No se ha encontrado: puede que ya no exista."));

        srv().responderApi("GET", "/servicios/7", Guion::crudo("<html>Service Unavailable</html>", 503));
        auto fin = terminar(api().get(QStringLiteral("/servicios/7")));
        QVERIFY_BIEN(fin);
        // The 503 says nothing about the record, so the copy is shown, marked. It also proves that
        // the 404 just before did not delete it.
        QCOMPARE(json::escribir(*fin.valor), QByteArray("{\"b\":2,\"a\":1,\"_guardado\":true}"));
    }

    void un5xxSinCopiaDaSuPropioError()
    {
        // /pagos is a path that may be stored but has no copy in this fresh environment, so the
        // server's own error comes through, with its text and not the one for a lost connection.
        srv().responderApi("GET", "/pagos", Guion::json(objeto({{"error", "Mantenimiento."}}), 503));
        auto err = terminar(api().get(QStringLiteral("/pagos"))).fallo<ApiError>();
        QVERIFY(err);
        QCOMPARE(err->codigo, 503);
        QCOMPARE(err->mensaje, QStringLiteral("Mantenimiento."));
        QVERIFY(!err->sinRed);
    }

    void sinConexionLaCopiaEsLaDeEsaRutaConSuConsulta()
    {
        srv().responderApi("GET", "/pagos", Guion::json(objeto({{"cual", "sin consulta"}})));
        QVERIFY_BIEN(terminar(api().get(QStringLiteral("/pagos"))));
        srv().responderApi("GET", "/pagos?estado=pendiente", Guion::json(objeto({{"cual", "pendientes"}})));
        QVERIFY_BIEN(terminar(api().get(QStringLiteral("/pagos?estado=pendiente"))));
        // Query and path share one file name: "?" becomes "-" and "=" becomes "_". Each query
        // therefore has its own copy, apart from the one for /pagos.
        QTRY_VERIFY(e->carpeta.existe(QStringLiteral("app/visto/_pagos-estado_pendiente.json")));
        srv().responderApi("GET", "/pagos?estado=pendiente", Guion::cortado());
        srv().responderApi("GET", "/pagos?estado=pagado", Guion::cortado());
        auto fin = terminar(api().get(QStringLiteral("/pagos?estado=pendiente")));
        QVERIFY_BIEN(fin);
        QCOMPARE(json::texto(*fin.valor, "cual"), QStringLiteral("pendientes"));
        QVERIFY(json::verdad(*fin.valor, "_guardado"));
        // The bare path's copy is not used for another query.
        auto err = terminar(api().get(QStringLiteral("/pagos?estado=pagado"))).fallo<ApiError>();
        // A copy exists for /pagos and one for the pending ones, but showing either for the paid
        // ones would present the wrong list, so the read fails instead.
        QVERIFY(err && err->sinRed);
    }

    void unaCopiaRotaNoSirve()
    {
        // Written by hand as a list. It parses, but it is no object, so it is treated as no copy
        // at all and the lost connection is reported.
        e->carpeta.escribir(QStringLiteral("app/visto/_citas.json"), "[1,2,3]");
        srv().responderApi("GET", "/citas", Guion::cortado());
        auto err = terminar(api().get(QStringLiteral("/citas"))).fallo<ApiError>();
        QVERIFY(err && err->sinRed);
    }

    void guardables_data()
    {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<bool>("si");
        // Ids must be numbers, and a query is allowed, even an empty one as in "/yo?". Most of
        // these paths have at least one screen-sized read behind them, with details addressed by
        // id.
        for (const char* r : {"/yo", "/inicio", "/catalogo", "/pagos", "/citas", "/negocio", "/negocio/ficha", "/contactos",
                              "/contactos/12", "/publicaciones", "/portfolio", "/calculadora", "/avisos", "/resumen",
                              "/servicios/7", "/servicios/7/cambios", "/peticiones/3", "/equipo/dia", "/equipo/bandeja",
                              "/equipo/clientes", "/equipo/clientes/9", "/equipo/proyectos", "/equipo/webs",
                              "/equipo/horas", "/avisos?leidos=1", "/pagos?estado=pendiente&x=%20", "/yo?"})
            QTest::newRow(r) << QString::fromLatin1(r) << true;
        // The match is exact: upper case, a trailing slash, a missing first slash, a fragment or a
        // deeper path all rule a path out. The query can matter too: /avisos?desde=42 is refused
        // while /avisos?leidos=1 above is accepted.
        for (const char* r : {"/Yo", "/yo/", "/servicios", "/servicios/x", "/servicios/7/archivos", "/peticiones",
                              "/equipo", "/equipo/clientes/9/notas", "yo", "/yo#a", "/contactos/", "/avisos/leidos",
                              "/avisos?desde=42", ""})
            QTest::newRow(r) << QString::fromLatin1(r) << false;
    }
    void guardables()
    {
        QFETCH(QString, ruta);
        QFETCH(bool, si);
        QCOMPARE(Api::guardable(ruta), si);
    }

    // ---- Messages

    void mensajeDe_data()
    {
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("mensaje");
        // With an empty body the status alone picks the text. The codes without a text of their
        // own get the generic one, and from 500 to 599 it is the server message.
        QTest::newRow("401") << QByteArray("{}") << 401 << "Tu sesión se ha cerrado. Vuelve a entrar.";
        QTest::newRow("403") << QByteArray("{}") << 403 << "No tienes permiso para eso.";
        QTest::newRow("404") << QByteArray("{}") << 404 << "No se ha encontrado: puede que ya no exista.";
        QTest::newRow("413") << QByteArray("{}") << 413 << "El archivo es demasiado grande.";
        QTest::newRow("429") << QByteArray("{}") << 429 << "Vas muy rápido: espera un minuto y vuelve a intentarlo.";
        QTest::newRow("400") << QByteArray("{}") << 400 << "No se pudo hacer. Inténtalo de nuevo.";
        QTest::newRow("200") << QByteArray("{}") << 200 << "No se pudo hacer. Inténtalo de nuevo.";
        QTest::newRow("500") << QByteArray("{}") << 500 << "El servidor ha tenido un problema. Prueba en un momento.";
        QTest::newRow("599") << QByteArray("{}") << 599 << "El servidor ha tenido un problema. Prueba en un momento.";
        // Text in the body goes before the status, and "error" goes before the other fields. The
        // next row shows errors going before mensaje.
        QTest::newRow("error primero") << QByteArray(R"({"mensaje":"m","error":"e","message":"x"})") << 400 << "e";
        QTest::newRow("errors antes que mensaje")
            << QByteArray(R"({"mensaje":"m","errors":{"a":["uno","dos"],"b":"tres"}})") << 422 << "uno";
        QTest::newRow("errors valor suelto") << QByteArray(R"({"errors":{"a":"suelto"}})") << 422 << "suelto";
        // An empty list is skipped and the search moves on to the next field instead of giving up.
        QTest::newRow("errors lista vacía primero") << QByteArray(R"({"errors":{"a":[],"b":["dos"]}})") << 422 << "dos";
        // errors has to be an object; as a list it is ignored and mensaje is used.
        QTest::newRow("errors no objeto") << QByteArray(R"({"errors":["uno"],"mensaje":"m"})") << 422 << "m";
        QTest::newRow("errors número") << QByteArray(R"({"errors":{"a":[7]}})") << 422 << "7";
        QTest::newRow("mensaje") << QByteArray(R"({"mensaje":"  Hecho a medias  "})") << 409 << "Hecho a medias";
        QTest::newRow("message") << QByteArray(R"({"message":"Texto del servidor"})") << 409 << "Texto del servidor";
        QTest::newRow("número") << QByteArray(R"({"error":42})") << 400 << "42";
        // After trimming, blanks count as no text, so the next candidate gets its turn.
        QTest::newRow("blancos") << QByteArray(R"({"error":"   ","message":"bien"})") << 400 << "bien";
        // A text that begins like a stock English server sentence is dropped. With no other
        // candidate left, the status decides.
        QTest::newRow("inglés The") << QByteArray(R"({"message":"The given data was invalid."})") << 422
                                    << "No se pudo hacer. Inténtalo de nuevo.";
        // The pattern ignores case, and dropping one text does not end the search: "Vale" is
        // chosen and not the message for 500.
        QTest::newRow("inglés minúsculas") << QByteArray(R"({"error":"server error happened","mensaje":"Vale"})") << 500 << "Vale";
        QTest::newRow("SQLSTATE") << QByteArray(R"({"message":"SQLSTATE[HY000]"})") << 500
                                  << "El servidor ha tenido un problema. Prueba en un momento.";
        QTest::newRow("Too Many") << QByteArray(R"({"message":"Too Many Attempts."})") << 429
                                  << "Vas muy rápido: espera un minuto y vuelve a intentarlo.";
        // The pattern applies to the start of the text. "The" further in does not count.
        QTest::newRow("inglés en medio no cuenta") << QByteArray(R"({"error":"Error: The thing"})") << 400 << "Error: The thing";
        // The blank after "The" is part of the pattern, so a word that merely begins with those
        // letters is kept.
        QTest::newRow("Thesis no es The ") << QByteArray(R"({"error":"Thesis"})") << 400 << "Thesis";
        // Trimming comes before the pattern; otherwise the leading blanks would let "Forbidden"
        // through.
        QTest::newRow("blanco delante del inglés") << QByteArray(R"({"error":"  Forbidden"})") << 403 << "No tienes permiso para eso.";
    }
    void mensajeDe()
    {
        QFETCH(QByteArray, cuerpo);
        QFETCH(int, estado);
        QFETCH(QString, mensaje);
        QCOMPARE(Api::mensajeDe(json::leer(cuerpo), estado), mensaje);
    }

    void losMensajesEstanTraducidos()
    {
        const QStringList mensajes{kSinConexion,
                                   QStringLiteral("No se pudo subir. Revisa la conexión."),
                                   QStringLiteral("No se pudo descargar. Revisa la conexión.")};
        QStringList todos = mensajes;
        // An empty object forces the text for each status, which collects the built-in messages
        // without repeating them here.
        for (int estado : {401, 403, 404, 413, 429, 400, 500})
            todos << Api::mensajeDe(Json::object(), estado);
        for (const char* idioma : {"ca", "en"}) {
            Idioma::poner(QString::fromLatin1(idioma));
            // A text that comes back unchanged is taken as not translated, so a new message
            // without its Catalan or English version fails here, and the failure names both the
            // language and the text.
            for (const QString& m : todos)
                QVERIFY2(t(m) != m, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(idioma), m)));
        }
        const EnCola cola(QStringLiteral("Gasto: café"));
        QCOMPARE(cola.mensaje(), QStringLiteral("Sin cobertura: «Gasto: café» se mandará sola en cuanto vuelva internet."));
        // Both ways of reading the exception must give the same sentence, title included.
        QCOMPARE(QString::fromUtf8(cola.what()), cola.mensaje());
        Idioma::poner(QStringLiteral("ca"));
        // The message is translated after the title has been put into it, so the lookup has to
        // recognise the sentence around the title and keep "Gasto: café" as it was.
        QCOMPARE(t(cola.mensaje()), QStringLiteral("Sense cobertura: «Gasto: café» s'enviarà sola quan torni internet."));
        Idioma::poner(QStringLiteral("es"));
    }

    // ---- Multipart upload

    void subirMandaCamposYArchivos()
    {
        srv().responderApi("POST", "/peticiones/3/adjuntos", Guion::json(objeto({{"ok", true}, {"n", 2}})));
        // Long enough to run through all byte values more than once, so NUL, CR and LF inside a
        // part must neither end it nor be changed.
        QByteArray binario;
        for (int i = 0; i < 3000; ++i)
            binario.append(static_cast<char>(i % 256));
        // A QMap iterates in key order, so texto goes before tipo whatever the order of insertion.
        // The checks on parts 0 and 1 depend on this.
        QMap<QString, QString> campos;
        campos.insert(QStringLiteral("texto"), QStringLiteral("Hola, ¿qué tal?"));
        campos.insert(QStringLiteral("tipo"), QStringLiteral("foto"));
        // The files are a list of pairs and not a map because the field name may repeat: both go
        // under archivos[]. The second file name has an ñ and quotes, which have to survive the
        // quoting in the part's header.
        auto fin = terminar(api().subir(QStringLiteral("/peticiones/3/adjuntos"),
                                        {{QStringLiteral("archivos[]"), Adjunto{QStringLiteral("foto-1.png"), binario}},
                                         {QStringLiteral("archivos[]"), Adjunto{QStringLiteral("año \"2\".txt"), "texto"}}},
                                        campos));
        QVERIFY_BIEN(fin);
        QCOMPARE(json::entero(*fin.valor, "n"), std::optional<qint64>(2));
        const Recibida& r = srv().ultima();
        QVERIFY(r.cabecera("Content-Type").startsWith("multipart/form-data; boundary="));
        QCOMPARE(r.cabecera("Accept"), QByteArray("application/json"));
        QCOMPARE(r.cabecera("X-KV-App"), QByteArray("1.28.0+39"));
        QCOMPARE(r.cabecera("Authorization"), QByteArray("Bearer tok-1"));
        QVERIFY(!r.tiene("X-KV-Idem"));
        int tipos = 0;
        // Counted by hand because asking for the header by name gives a single value and would
        // hide a second one. Header names are compared without regard to case, as HTTP does.
        for (const auto& [n, v] : r.cabeceras)
            if (n.compare("Content-Type", Qt::CaseInsensitive) == 0)
                ++tipos;
        QCOMPARE(tipos, 1); // only the multipart one: ours is left out
        // Two fields and two files, with the fields first. A field has no file name, which is how
        // the server tells the two kinds apart.
        QCOMPARE(r.partes.size(), 4);
        QCOMPARE(r.partes.at(0).nombre, QStringLiteral("texto"));
        QVERIFY(!r.partes.at(0).archivo);
        QCOMPARE(QString::fromUtf8(r.partes.at(0).bytes), QStringLiteral("Hola, ¿qué tal?"));
        QCOMPARE(r.partes.at(1).nombre, QStringLiteral("tipo"));
        QCOMPARE(r.partes.at(1).bytes, QByteArray("foto"));
        QCOMPARE(r.partes.at(2).nombre, QStringLiteral("archivos[]"));
        QCOMPARE(r.partes.at(2).archivo, std::optional<QString>(QStringLiteral("foto-1.png")));
        QCOMPARE(r.partes.at(2).bytes, binario);
        QCOMPARE(r.partes.at(3).archivo, std::optional<QString>(QStringLiteral("año \"2\".txt")));
        QCOMPARE(r.partes.at(3).bytes, QByteArray("texto"));
    }

    void subirNoDisparaLaColaNiGuardaCopia()
    {
        // Puts one waiting write directly into the outbox file, with no error field, so that there
        // is something to send.
        e->carpeta.escribir(QStringLiteral("app/cola.json"),
                            R"({"items":[{"id":"k1","ruta":"/x","datos":{},"titulo":"t","creado":"2026-01-01T10:00:00"}]})");
        QVERIFY_BIEN(terminar(api().cola().cargar()));
        // The spy is created after loading, so signals sent by the load itself are not counted.
        QSignalSpy cola(&api().cola(), &ColaSalida::cambiado);
        srv().responderApi("POST", "/yo", Guion::json(objeto({{"ok", true}})));
        srv().responderApi("GET", "/archivos/1", Guion::crudo("x", 200, "text/plain"));
        QVERIFY_BIEN(terminar(api().subir(QStringLiteral("/yo"), {})));
        QVERIFY_BIEN(terminar(api().descargar(QStringLiteral("/archivos/1"))));
        QVERIFY(e->esperarCalma());
        // Neither an upload nor a download set off the outbox, though both got an answer and a
        // write was waiting.
        QCOMPARE(cola.count(), 0);
    }

    // ---- Outbox trigger

    void unaRespuestaConLaColaLlenaLaMandaSalvoEnLaDemo()
    {
        e->carpeta.escribir(QStringLiteral("app/cola.json"),
                            R"({"items":[{"id":"k1","ruta":"/x","datos":{},"titulo":"t","creado":"2026-01-01T10:00:00"}]})");
        QVERIFY_BIEN(terminar(api().cola().cargar()));
        QCOMPARE(api().cola().porMandar(), 1);
        QSignalSpy cola(&api().cola(), &ColaSalida::cambiado);
        // A 500 is used on purpose: it is still an answer, so the server can be reached and the
        // waiting write may be tried.
        srv().responderApi("GET", "/catalogo", Guion::json(objeto({{"ok", false}}), 500));
        QVERIFY(terminar(api().get(QStringLiteral("/catalogo"))).fallo<ApiError>());
        // Polled, because the sending starts on its own and the failed read does not wait for it.
        // /x has no script here; what matters is that the outbox changed.
        QTRY_VERIFY(cola.count() >= 1);

        // Clears the earlier signals so that the last count covers just the read made in demo
        // mode.
        cola.clear();
        api().demo = true;
        QVERIFY(terminar(api().get(QStringLiteral("/catalogo"))).fallo<ApiError>());
        QVERIFY(e->esperarCalma());
        QCOMPARE(cola.count(), 0);
    }

    void sinNadaPorMandarNoSeMandaLaCola()
    {
        // k1 has an error, so it already failed for good, and k2 has no path to be sent to.
        // Neither counts as waiting, and the answered post below must leave the outbox alone.
        e->carpeta.escribir(QStringLiteral("app/cola.json"),
                            R"({"items":[{"id":"k1","ruta":"/x","error":"Rechazada"}, {"id":"k2"}]})");
        QVERIFY_BIEN(terminar(api().cola().cargar()));
        QCOMPARE(api().cola().porMandar(), 0);
        QSignalSpy cola(&api().cola(), &ColaSalida::cambiado);
        srv().responderApi("POST", "/x", Guion::json(objeto({{"ok", true}})));
        QVERIFY_BIEN(terminar(api().post(QStringLiteral("/x"))));
        QVERIFY(e->esperarCalma());
        QCOMPARE(cola.count(), 0);
    }

    // ---- Error reports

    void informarErrorMandaElInformeCortado()
    {
        srv().responderApi("POST", "/error", Guion::json(objeto({{"ok", true}})));
        // Both texts are longer than what is allowed: 9000 characters are cut to 7000 and 1950 to
        // 1900.
        const QString pila(9000, QLatin1Char('p'));
        const QString mensaje = QString(1950, QLatin1Char('m'));
        QVERIFY_BIEN(terminar(api().informarError(mensaje, pila, QStringLiteral("PagosPagina"))));
        const Recibida& r = srv().ultima();
        QCOMPARE(r.rutaApi(), QStringLiteral("/error"));
        QCOMPARE(r.cabecera("Authorization"), QByteArray("Bearer tok-1"));
        QCOMPARE(r.cabecera("X-KV-App"), QByteArray("1.28.0+39"));
        const Json j = r.json();
        // Collected in the order they arrive, so the test fixes the order of the fields as well as
        // their names.
        QStringList claves;
        for (const auto& [k, v] : j.items())
            claves << QString::fromStdString(k);
        QCOMPARE(claves, (QStringList{"mensaje", "pila", "version", "plataforma", "pantalla"}));
        QCOMPARE(json::texto(j, "mensaje").size(), 1900);
        QCOMPARE(json::texto(j, "pila").size(), 7000);
        // The report has the version without the build number, while the X-KV-App header above
        // carries 1.28.0+39.
        QCOMPARE(json::texto(j, "version"), QStringLiteral("1.28.0"));
        QCOMPARE(json::texto(j, "plataforma"), QStringLiteral("windows"));
        QCOMPARE(json::texto(j, "pantalla"), QStringLiteral("PagosPagina"));

        QVERIFY_BIEN(terminar(api().informarError(QStringLiteral("corto"), QStringLiteral("pila corta"))));
        const Json k = srv().ultima().json();
        QCOMPARE(json::texto(k, "mensaje"), QStringLiteral("corto"));
        QCOMPARE(json::texto(k, "pila"), QStringLiteral("pila corta"));
        // Without a screen the key is left out altogether, not sent empty. Texts below the limits
        // go out whole.
        QVERIFY(!k.contains("pantalla"));
    }

    void informarErrorNoMiraLaRespuesta()
    {
        api().usuario = objeto({{"id", 1}});
        // A 401 elsewhere closes the session. Here it must not: the report ignores its answer, and
        // the user is still set after it.
        srv().responderApi("POST", "/error", Guion::json(objeto({{"ok", false}}), 401));
        QVERIFY_BIEN(terminar(api().informarError(QStringLiteral("x"), QString())));
        QVERIFY(api().usuario); // no session close
        // Set just before the hanging answer, so the wait for the limit stays short. Refused,
        // hanging and cut reports all end without an exception for the caller.
        api().escalaLimites = 0.01;
        srv().responderApi("POST", "/error", Guion::colgado());
        QVERIFY_BIEN(terminar(api().informarError(QStringLiteral("x"), QString())));
        srv().responderApi("POST", "/error", Guion::cortado());
        QVERIFY_BIEN(terminar(api().informarError(QStringLiteral("x"), QString())));
    }

    void soloLasDiezPrimerasLlamadasPuedenMandar()
    {
        srv().responderApi("POST", "/error", Guion::json(objeto({{"ok", true}})));
        // Answers from the server and device failures are not reported, but each call uses up one
        // of the ten places: five and five make ten with nothing sent.
        for (int i = 0; i < 5; ++i)
            QVERIFY_BIEN(terminar(api().informarError(std::make_exception_ptr(ApiError(QStringLiteral("a"), 500)), QString())));
        for (int i = 0; i < 5; ++i)
            QVERIFY_BIEN(terminar(api().informarError(std::make_exception_ptr(FalloDispositivo(QStringLiteral("f"))), QString())));
        QCOMPARE(srv().recibidas().size(), 0);
        QCOMPARE(api().erroresEnviados(), 10);
        // The eleventh call would be worth reporting, as the next test shows with the same type,
        // but the places are used up.
        QVERIFY_BIEN(terminar(api().informarError(std::make_exception_ptr(std::runtime_error("once")), QString())));
        QVERIFY_BIEN(terminar(api().informarError(QStringLiteral("doce"), QString())));
        QCOMPARE(srv().recibidas().size(), 0);
        // Counts the calls and not the reports sent, so it goes on rising past ten.
        QCOMPARE(api().erroresEnviados(), 12);
    }

    void unaExcepcionSeInformaConSuTexto()
    {
        srv().responderApi("POST", "/error", Guion::json(objeto({{"ok", true}})));
        // The text comes from what() and is read as UTF-8, so the accent has to arrive intact.
        QVERIFY_BIEN(terminar(api().informarError(std::make_exception_ptr(std::runtime_error("falló la vista")),
                                                  QStringLiteral("#0 main"))));
        QCOMPARE(json::texto(srv().ultima().json(), "mensaje"), QStringLiteral("falló la vista"));
        QCOMPARE(json::texto(srv().ultima().json(), "pila"), QStringLiteral("#0 main"));
    }

    // ---- Lifetime

    void borrarUnaApiConUnaPeticionColgadaNoRevienta()
    {
        srv().responderApi("GET", "/catalogo", Guion::colgado());
        bool terminada = false;
        // The lambda captures nothing and takes pointers as parameters. Parameters are copied into
        // the coroutine's frame, while captures stay in the lambda object, which a suspended
        // coroutine may outlive.
        auto tarea = [](Api* a, bool* t) -> QCoro::Task<void> {
            try {
                co_await a->get(QStringLiteral("/catalogo"));
            } catch (...) {
            }
            *t = true;
        };
        auto pendiente = tarea(e->api.get(), &terminada);
        // Waits until the server has the request, so the Api is destroyed with a call truly under
        // way and not before it started.
        QTRY_COMPARE(srv().recibidas().size(), 1);
        QCOMPARE(e->api->enCurso(), 1);
        // From here on e->api is empty and api() must not be used.
        e->api.reset();
        QVERIFY(darVueltas(2));
        QVERIFY(!terminada); // the coroutine is cut off, never resumed with a dead Api
    }

    void retirarEsperaAQueTerminenLasLlamadas()
    {
        srv().responderApi("GET", "/catalogo", Guion::json(objeto({{"ok", true}})).tras(200));
        // Ownership is taken away from the environment because retirar() leads to the Api deleting
        // itself; a unique_ptr still holding it would delete it a second time.
        Api* a = e->api.release();
        // A QPointer turns null when its object is destroyed, so the test can ask whether the Api
        // still exists without touching freed memory.
        QPointer<Api> vivo(a);
        // Shared with the coroutine, which may still be running if a failed check makes the test
        // return early; a local variable would be gone by then.
        auto fin = std::make_shared<Fin<Json>>();
        auto tarea = [](Api* api, std::shared_ptr<Fin<Json>> f) -> QCoro::Task<void> {
            f->valor = co_await api->get(QStringLiteral("/catalogo"));
            f->terminado = true;
        };
        auto pendiente = tarea(a, fin);
        // Called while the answer is still about 200 ms away. The Api must outlive this call,
        // deliver the answer to the waiting coroutine, and then go.
        a->retirar();
        QVERIFY(vivo);
        QTRY_VERIFY(fin->terminado);
        QTRY_VERIFY(!vivo);
    }
};

// Runs with a QCoreApplication, which gives the event loop that network calls and timers need
// without a display. The .moc include below is required because the Q_OBJECT class is defined in
// this source file and not in a header.
QTEST_GUILESS_MAIN(PruebaApi)
#include "prueba_api.moc"
