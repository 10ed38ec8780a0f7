// Values from data inside a server path: one segment stays one segment, a query value stays a value.
#include <QtTest>

#include "rutas.h"
#include "soporte.h"
#include "validar.h"

class PruebaRutas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void segmento_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("esperado"); // the path the server receives under "/x/"
        QTest::newRow("número") << "12" << "12";
        QTest::newRow("hostil") << "a/b?c#d" << "a%2Fb%3Fc%23d";
        QTest::newRow("carpeta sin puntos") << "carpeta/indice.html" << "carpeta%2Findice.html";
        QTest::newRow("versión") << "v1.2" << "v1.2";
        QTest::newRow("puntos dentro") << "v1..2" << "v1..2";
        QTest::newRow("tres puntos y barra") << ".../a" << "...%2Fa";
        QTest::newRow("por ciento") << "50%" << "50%25";
        QTest::newRow("blancos y signos") << "a b&c=d+e" << "a%20b%26c%3Dd%2Be";
        QTest::newRow("acentos") << "peña" << "pe%C3%B1a";
        QTest::newRow("acento al final") << "café" << "caf%C3%A9";
        QTest::newRow("fuera del plano básico") << "🎉" << "%F0%9F%8E%89";
        QTest::newRow("por ciento y bytes") << "%c0%ae%00" << "%25c0%25ae%2500";
        QTest::newRow("sin reservar") << "Az09-_.~" << "Az09-_.~";
    }
    void segmento()
    {
        // Checked on the wire: the URL layer must not decode or resolve what was encoded.
        QFETCH(QString, valor);
        QFETCH(QString, esperado);
        EntornoApi e(QStringLiteral("tok"));
        e.servidor.responderApi("GET", QStringLiteral("/x/") + esperado, Guion::json(Json{{"ok", true}}));
        QVERIFY_BIEN(terminar(e.api->get(QStringLiteral("/x/") + rutas::segmento(valor))));
        QCOMPARE(e.servidor.ultima().rutaApi(), QStringLiteral("/x/") + esperado);
    }

    void segmentoImposible_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::newRow("vacío") << "";
        QTest::newRow("punto") << ".";
        QTest::newRow("dos puntos") << "..";
        // A server that decodes "%2F" or "%5C" before it resolves dot segments would climb with these.
        QTest::newRow("sube") << "../pagos";
        QTest::newRow("sube a otra ruta") << "../../admin/usuarios/5";
        QTest::newRow("barra invertida") << "..\\pagos";
        QTest::newRow("punto en medio") << "a/./b";
        QTest::newRow("dos puntos al final") << "a/..";
        QTest::newRow("barra invertida al final") << "a\\.";
        // A lax server cuts a name at a NUL or ends a header line at a break.
        QTest::newRow("dos puntos y nulo") << QStringLiteral("..") + QChar(0);
        QTest::newRow("nulo en medio") << QStringLiteral("a") + QChar(0) + QStringLiteral("b");
        QTest::newRow("salto de línea") << "a\r\nX-Otra: 1";
        QTest::newRow("tabulador") << "a\tb";
        QTest::newRow("borrado") << "a\x7f";
    }
    void segmentoImposible()
    {
        // Encoded or not, the URL layer or the server resolves dot segments and "//" names no id: the
        // call fails with a message and sends nothing.
        QFETCH(QString, valor);
        EntornoApi e(QStringLiteral("tok"));
        auto fin = terminar([](Api& api, QString v) -> QCoro::Task<Json> {
            QCoro::Task<Json> envio = api.post(QStringLiteral("/x/") + rutas::segmento(v) + QStringLiteral("/quitar"));
            co_return co_await std::move(envio);
        }(*e.api, valor));
        const auto err = fin.fallo<ApiError>();
        QVERIFY2(err, qPrintable(fin.descripcion()));
        QCOMPARE(err->mensaje, Api::mensajeDe(Json::object(), 400));
        QVERIFY(!err->sinRed);
        QCOMPARE(e.servidor.recibidas().size(), 0);
    }

    void consulta_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<bool>("formulario");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("hostil") << "a/b?c#d" << false << "a%2Fb%3Fc%23d";
        QTest::newRow("otro parámetro") << "1&dias=90" << false << "1%26dias%3D90";
        QTest::newRow("blancos") << "pendiente de cobro" << false << "pendiente%20de%20cobro";
        // A form's search: the blank is "+", so a "+" typed must travel encoded to stay a "+".
        QTest::newRow("formulario, blancos y más") << "pan + leche" << true << "pan+%2B+leche";
        QTest::newRow("formulario, otro parámetro") << "a&estado=todas" << true << "a%26estado%3Dtodas";
        QTest::newRow("formulario, acentos") << "Peña 50%" << true << "Pe%C3%B1a+50%25";
    }
    void consulta()
    {
        QFETCH(QString, valor);
        QFETCH(bool, formulario);
        QFETCH(QString, esperado);
        EntornoApi e(QStringLiteral("tok"));
        e.servidor.responderApi("GET", QStringLiteral("/x?q=") + esperado, Guion::json(Json{{"ok", true}}));
        const QString cifrado = formulario ? rutas::consultaFormulario(valor) : rutas::consulta(valor);
        QVERIFY_BIEN(terminar(e.api->get(QStringLiteral("/x?q=") + cifrado)));
        QCOMPARE(e.servidor.ultima().rutaApi(), QStringLiteral("/x?q=") + esperado);
    }

    void validadores()
    {
        const Json r = json::leer(R"({"m":{"a":1},"l":[{"b":2}],"n":3,"t":"x","nulo":null,"mal":[1]})");
        QCOMPARE(validar::mapa(r, "m"), (Json{{"a", 1}}));
        QCOMPARE(validar::listaDeMapas(r, "l").size(), std::size_t(1));
        QCOMPARE(validar::entero(r, "n", r), 3);
        QCOMPARE(validar::enteroO(r, "nulo"), std::nullopt);
        QCOMPARE(validar::textoO(r, "t"), std::optional<QString>(QStringLiteral("x")));
        QCOMPARE(validar::presente(r, "t"), Json("x"));
        // Each wrong shape is the broken-answer failure, carrying the answer.
        const std::function<void()> rotas[] = {
            [&] { validar::mapa(r, "l"); },          [&] { validar::listaDeMapas(r, "mal"); },
            [&] { validar::entero(r, "t", r); },     [&] { validar::enteroO(r, "t"); },
            [&] { validar::textoO(r, "n"); },        [&] { validar::presente(r, "nulo"); },
            [&] { validar::presente(r, "falta"); },
        };
        for (const auto& f : rotas) {
            try {
                f();
                QFAIL("no falló");
            } catch (const ApiError& e) {
                QCOMPARE(e.codigo, 200);
                QCOMPARE(e.mensaje, Api::mensajeDe(Json::object(), 200));
                QCOMPARE(e.datos, r);
            }
        }
    }
};

QTEST_GUILESS_MAIN(PruebaRutas)
#include "prueba_rutas.moc"
