// Answers built to hurt: nested without end, numbers no whole number holds, polls that would fill the
// disk. None of them crashes the program or leaves a copy behind that would crash it again.
#include <QtTest>

#include "datos_prueba.h"
#include "respuesta.h"
#include "soporte.h"

namespace {

// A text of `n` nested lists (or objects) around a number.
QByteArray anidado(int n, bool objetos = false)
{
    const QByteArray abre = objetos ? QByteArray("{\"a\":") : QByteArray("[");
    const QByteArray cierra = objetos ? QByteArray("}") : QByteArray("]");
    // With n = 2 and objects this gives {"a":{"a":1}}, so n is exactly the depth; n = 0 would give
    // the bare number.
    return abre.repeated(n) + "1" + cierra.repeated(n);
}

QStringList copias(const CarpetaPrueba& c)
{
    // Hidden files are listed too, so a leftover whose name starts with a dot would also show up
    // in the comparison. A folder that does not exist yet gives an empty list.
    return QDir(c.app() + QStringLiteral("/visto")).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

// The tables pin json::leer and the number readers at their exact limits. The cases with an
// EntornoApi then run the same kind of text through a whole exchange, where the stored copy under
// app/visto is what must stay intact or stay absent.
class PruebaRespuestasHostiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ---- Nesting

    void profundidad_data()
    {
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<bool>("lee");
        // 128 levels are the last that read and 129 the first that do not, for lists and objects
        // alike.
        QTest::newRow("128 listas") << anidado(128) << true;
        QTest::newRow("129 listas") << anidado(129) << false;
        QTest::newRow("128 objetos") << anidado(128, true) << true;
        QTest::newRow("129 objetos") << anidado(129, true) << false;
        QTest::newRow("cien mil") << anidado(100000) << false;
        // Both kinds share one count: 60 objects around 69 lists make 129 levels, one too many,
        // though neither kind passes the limit alone.
        QTest::newRow("mezcla honda") << QByteArray("{\"a\":").repeated(60) + anidado(69) + QByteArray("}").repeated(60) << false;
        // Brackets inside texts are only letters, escaped quotes included.
        QTest::newRow("corchetes en un texto") << "{\"t\":\"" + QByteArray("[{").repeated(5000) + "\"}" << true;
        // The text is a list with one string that begins with an escaped quote. Taking that quote
        // for the end of the string would count the 200 brackets after it as levels, 201 in all,
        // and refuse a valid text.
        QTest::newRow("comilla escapada") << "[\"\\\"" + QByteArray("[").repeated(200) + "\"]" << true;
        // Here the backslash is itself escaped, so the quote after it does close the string. The
        // outer list and the 127 inside it make 128, just within the limit.
        QTest::newRow("barra al final") << QByteArray("[\"\\\\\",") + anidado(127) + "]" << true;
        // Depth has to go down again at each closing bracket: 5001 lists are opened here, but no
        // more than 101 at the same time.
        QTest::newRow("hermanos no suman") << "[" + (anidado(100) + ",").repeated(50) + "1]" << true;
    }
    void profundidad()
    {
        QFETCH(QByteArray, texto);
        QFETCH(bool, lee);
        const Json j = json::leer(texto);
        // A text that is refused comes back as a discarded value, not as an exception.
        QCOMPARE(!j.is_discarded(), lee);
        if (lee) // what reads also writes and reads back the same
            QCOMPARE(json::leer(json::escribir(j)), j);
    }

    void unaRespuestaHondaEsUnaRespuestaRota_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("resultado"); // "copia": the stored copy is served; else the message
        // A success status with a body that does not read is broken too: the read serves its copy.
        QTest::newRow("200 sirve la copia") << 200 << "copia";
        // A 422 is a refusal, so the copy is not served although there is one. The body gives no
        // message that can be read, which leaves the general one.
        QTest::newRow("422") << 422 << "No se pudo hacer. Inténtalo de nuevo.";
        QTest::newRow("500 sirve la copia") << 500 << "copia";
    }
    void unaRespuestaHondaEsUnaRespuestaRota()
    {
        QFETCH(int, estado);
        QFETCH(QString, resultado);
        EntornoApi e(QStringLiteral("tok"));
        // A good answer first: its copy is what must survive.
        e.servidor.responderApi("GET", "/inicio", Guion::json(objeto({{"hola", 1}})));
        QVERIFY_BIEN(terminar(e.api->get(QStringLiteral("/inicio"))));
        const QByteArray buena = "{\"hola\":1}";
        // The file may be written after the answer has reached the caller, hence the retrying
        // comparison. It also makes sure the copy exists before the broken answer arrives.
        QTRY_COMPARE(e.carpeta.leer(QStringLiteral("app/visto/_inicio.json")), buena);

        // 200 KB, 100,000 levels deep.
        e.servidor.responderApi("GET", "/inicio", Guion::crudo(anidado(100000, true), estado, "application/json"));
        auto fin = terminar(e.api->get(QStringLiteral("/inicio")));
        if (resultado == QLatin1String("copia")) {
            QVERIFY_BIEN(fin);
            QCOMPARE(json::entero(*fin.valor, "hola"), std::optional<qint64>(1));
            // The mark "_guardado" tells the caller that this came from the copy and not from the
            // server.
            QVERIFY(json::verdad(*fin.valor, "_guardado"));
        } else {
            const auto err = fin.fallo<ApiError>();
            QVERIFY2(err, qPrintable(fin.descripcion()));
            QCOMPARE(err->mensaje, resultado);
            // Nothing of the broken body reaches the caller, not even a part of it.
            QVERIFY(err->datos.empty());
        }
        // The hostile text never becomes the copy; without connection the good one is served.
        QVERIFY(e.esperarCalma());
        QCOMPARE(e.carpeta.leer(QStringLiteral("app/visto/_inicio.json")), buena);
        e.servidor.responderApi("GET", "/inicio", Guion::cortado());
        auto sinRed = terminar(e.api->get(QStringLiteral("/inicio")));
        QVERIFY_BIEN(sinRed);
        QCOMPARE(json::entero(*sinRed.valor, "hola"), std::optional<qint64>(1));
    }

    void unaCopiaHondaYaGuardadaNoSeSirve()
    {
        // Left by an earlier version: read at every start, it must not bring the program down.
        EntornoApi e(QStringLiteral("tok"));
        // The file is put in place by hand under the name that "/inicio" uses, so only the reading
        // of copies is tested here, not the check made before storing one.
        e.carpeta.escribir(QStringLiteral("app/visto/_inicio.json"), anidado(100000, true));
        e.servidor.responderApi("GET", "/inicio", Guion::cortado());
        const auto err = terminar(e.api->get(QStringLiteral("/inicio"))).fallo<ApiError>();
        // The outcome is the same as with no copy at all: an error for lack of connection.
        QVERIFY(err && err->sinRed);
    }

    void unaEscrituraHondaFallaConSuMensaje()
    {
        EntornoApi e(QStringLiteral("tok"));
        e.servidor.responderApi("POST", "/citas", Guion::crudo(anidado(100000), 502, "application/json"));
        const auto err = terminar(e.api->post(QStringLiteral("/citas"))).fallo<ApiError>();
        QVERIFY(err);
        // With a status of 502 and a body that cannot be read, the message follows from the
        // status. A write has no copy to fall back on, so the failure always reaches the caller.
        QCOMPARE(err->mensaje, QStringLiteral("El servidor ha tenido un problema. Prueba en un momento."));
    }

    void leerUnaRespuesta_data()
    {
        // Only a whole JSON object counts as an answer. Other valid JSON, such as a list or a lone
        // text, gives nothing, just like a broken body.
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<bool>("mapa");
        QTest::newRow("objeto") << QByteArray("{\"a\":1}") << true;
        QTest::newRow("lista") << QByteArray("[1]") << false;
        QTest::newRow("texto") << QByteArray("\"a\"") << false;
        QTest::newRow("vacío") << QByteArray() << false;
        QTest::newRow("roto") << QByteArray("{\"a\":") << false;
        QTest::newRow("hondo") << anidado(200, true) << false;
        // The byte 0xFF never occurs in valid UTF-8, so the text is refused although its brackets
        // and quotes match.
        QTest::newRow("utf-8 roto") << QByteArray("{\"a\":\"\xff\"}") << false;
    }
    void leerUnaRespuesta()
    {
        QFETCH(QByteArray, cuerpo);
        QFETCH(bool, mapa);
        QCOMPARE(respuestas::leer(cuerpo).has_value(), mapa);
    }

    // ---- Numbers

    void enteros_data()
    {
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<std::optional<qint64>>("valor");
        const std::optional<qint64> nada;
        QTest::newRow("entero") << QByteArray("42") << std::optional<qint64>(42);
        QTest::newRow("decimal entero") << QByteArray("3.0") << std::optional<qint64>(3);
        QTest::newRow("fracción") << QByteArray("3.5") << nada;
        QTest::newRow("1e300") << QByteArray("1e300") << nada;
        QTest::newRow("-1e300") << QByteArray("-1e300") << nada;
        // The upper limit is exclusive for doubles: INT64_MAX has no exact double and rounds to
        // 2^63, so a "not greater than INT64_MAX" check would let this through to an undefined
        // conversion.
        QTest::newRow("2^63 decimal") << QByteArray("9223372036854775808.0") << nada;
        // -2^63 is exact as a double and is the smallest qint64, so the lower limit is inclusive.
        QTest::newRow("-2^63 decimal") << QByteArray("-9223372036854775808.0") << std::optional<qint64>(INT64_MIN);
        QTest::newRow("máximo") << QByteArray("9223372036854775807") << std::optional<qint64>(INT64_MAX);
        QTest::newRow("mínimo") << QByteArray("-9223372036854775808") << std::optional<qint64>(INT64_MIN);
        QTest::newRow("2^63 sin signo") << QByteArray("9223372036854775808") << nada;
        // As an unsigned number this fits in 64 bits; a plain cast to qint64 would turn it into
        // -1.
        QTest::newRow("2^64 - 1") << QByteArray("18446744073709551615") << nada;
        QTest::newRow("texto") << QByteArray("\"7\"") << nada;
    }
    void enteros()
    {
        QFETCH(QByteArray, texto);
        QFETCH(std::optional<qint64>, valor);
        QCOMPARE(json::entero(json::leer(texto)), valor);
        // The same rules must hold when the number is looked up by its key in an object.
        QCOMPARE(json::entero(json::leer("{\"n\":" + texto + "}"), "n"), valor);
    }

    void truncados_data()
    {
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<std::optional<qint64>>("valor");
        const std::optional<qint64> nada;
        QTest::newRow("entero") << QByteArray("42") << std::optional<qint64>(42);
        QTest::newRow("decimal") << QByteArray("3.7") << std::optional<qint64>(3);
        // The fraction is cut towards zero: -3.7 gives -3, where rounding down would give -4.
        QTest::newRow("negativo") << QByteArray("-3.7") << std::optional<qint64>(-3);
        QTest::newRow("1e300") << QByteArray("1e300") << nada;
        QTest::newRow("casi 2^63") << QByteArray("9223372036854775807.5") << nada; // the double is 2^63
        QTest::newRow("2^64 - 1") << QByteArray("18446744073709551615") << nada;
        QTest::newRow("texto") << QByteArray("\"7\"") << nada;
    }
    void truncados()
    {
        QFETCH(QByteArray, texto);
        QFETCH(std::optional<qint64>, valor);
        QCOMPARE(json::truncado(json::leer("{\"n\":" + texto + "}"), "n"), valor);
    }

    // ---- Copies of polls

    void losSondeosNoDejanCopias()
    {
        EntornoApi e(QStringLiteral("tok"));
        // Every round asks for a different path, so a copy for each would mean one more file for
        // each poll.
        for (int desde = 1; desde <= 5; ++desde) {
            const QString ruta = QStringLiteral("/avisos?desde=%1").arg(desde);
            e.servidor.responderApi("GET", ruta, Guion::json(objeto({{"avisos", Json::array()}})));
            QVERIFY_BIEN(terminar(e.api->get(ruta)));
        }
        // The notices page itself still keeps its copy.
        e.servidor.responderApi("GET", "/avisos", Guion::json(objeto({{"avisos", Json::array()}})));
        QVERIFY_BIEN(terminar(e.api->get(QStringLiteral("/avisos"))));
        // The list must be exactly this one file, so a copy left by any of the five polls makes it
        // fail.
        QTRY_COMPARE(copias(e.carpeta), QStringList{QStringLiteral("_avisos.json")});
        QVERIFY(!Api::guardable(QStringLiteral("/avisos?desde=9")));
        // The parameter counts wherever it stands in the query, not only in first place. A query
        // without it, as in the next check, does not stop the copy.
        QVERIFY(!Api::guardable(QStringLiteral("/avisos?x=1&desde=9")));
        QVERIFY(Api::guardable(QStringLiteral("/avisos?leidos=1")));
    }
};

// No case here needs a window, so a core application without a display is enough.
QTEST_GUILESS_MAIN(PruebaRespuestasHostiles)
#include "prueba_respuestas_hostiles.moc"
