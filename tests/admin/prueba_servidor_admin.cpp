/*
 * Runs the console's read calls against a test server and compares the request it received with
 * the exact path and query expected. One table holds a call and its path per row; `llamadas` walks
 * all of it, while `respuestasRotas` picks rows by position to feed them malformed answers and
 * expects an `ApiError` with a message. `init` gives each test a new server whose default reply
 * satisfies the whole table, and a test that needs another reply sets it before calling. The write
 * paths are checked as plain strings, without a request.
 */
#include <QtTest>
#include <functional>

#include "api.h"
#include "pantallas/admin/servidor.h"
#include "soporte.h"

namespace {

// One read: the test's label, the call to make, and the path that must come out of it.
struct CasoServidorAdmin {
    const char* nombre;
    std::function<QCoro::Task<Json>(Api&)> llamar;
    QString ruta; // under the API root, query included, exactly as sent
};

const QList<CasoServidorAdmin>& casosServidorAdmin()
{
    // Static, because callers keep references into the list. The order matters:
    // `respuestasRotas_data` refers to rows 1, 5, 6, 8 and 9 by number, so a new row belongs at
    // the end.
    static const QList<CasoServidorAdmin> casos = {
        {"hub", [](Api& a) { return admin::resumen(a); }, "/admin"},
        {"users, empty search", [](Api& a) { return admin::usuarios(a, QStringLiteral("todos"), QString()); },
         "/admin/usuarios?grupo=todos&q="},
        {"users, blanks only", [](Api& a) { return admin::usuarios(a, QStringLiteral("equipo"), QStringLiteral("   ")); },
         "/admin/usuarios?grupo=equipo&q="},
        // Blanks become "+", and "&", "=" or "+" stay inside the one value.
        {"users, signs", [](Api& a) { return admin::usuarios(a, QStringLiteral("clientes"), QStringLiteral(" Ana & Co=1+2 ")); },
         "/admin/usuarios?grupo=clientes&q=Ana+%26+Co%3D1%2B2"},
        {"users, accents", [](Api& a) { return admin::usuarios(a, QStringLiteral("todos"), QStringLiteral("Begoña")); },
         "/admin/usuarios?grupo=todos&q=Bego%C3%B1a"},
        {"one user", [](Api& a) { return admin::usuario(a, 42); }, "/admin/usuarios/42"},
        {"accounts, open only", [](Api& a) { return admin::cuentas(a, false, QStringLiteral("pan#1")); },
         "/admin/cuentas?cerradas=false&q=pan%231"},
        {"accounts, closed too", [](Api& a) { return admin::cuentas(a, true, QString()); }, "/admin/cuentas?cerradas=true&q="},
        {"one account", [](Api& a) { return admin::cuenta(a, 7); }, "/admin/cuentas/7"},
        {"one service", [](Api& a) { return admin::servicio(a, 901); }, "/admin/servicios/901"},
    };
    return casos;
}

} // namespace

// The console's reads: path and query as the server receives them, and the shape their answers need.
class PruebaServidorAdmin : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoApi> e;

private Q_SLOTS:
    void init()
    {
        e = std::make_unique<EntornoApi>(QStringLiteral("tok"));
        // One reply serves every row: it carries the three records the single-record reads insist
        // on, and the list reads accept that their list is absent.
        e->servidor.responderResto(Guion::json(Json::parse(
            R"({"ok":true,"usuario":{"id":42},"cuenta":{"id":7},"servicio":{"id":901}})")));
    }
    void cleanup() { e.reset(); }

    void llamadas_data()
    {
        // Only the index goes through the test data, which spares registering the struct and its
        // `std::function` as a metatype.
        QTest::addColumn<int>("caso");
        for (int i = 0; i < casosServidorAdmin().size(); ++i)
            QTest::newRow(casosServidorAdmin().at(i).nombre) << i;
    }
    void llamadas()
    {
        QFETCH(int, caso);
        const CasoServidorAdmin& c = casosServidorAdmin().at(caso);
        auto fin = terminar(c.llamar(*e->api));
        QVERIFY_BIEN(fin);
        // Exactly one request, so a retry or an extra read would fail here.
        QCOMPARE(e->servidor.recibidas().size(), 1);
        QCOMPARE(e->servidor.ultima().metodo, QByteArray("GET"));
        QCOMPARE(e->servidor.ultima().rutaApi(), c.ruta);
    }

    void rutasDeEscritura()
    {
        QCOMPARE(admin::rutaUsuario(5, QStringLiteral("/dos-pasos")), QStringLiteral("/admin/usuarios/5/dos-pasos"));
        // A negative id is written as it is, sign included.
        QCOMPARE(admin::rutaCuenta(-3, QStringLiteral("/juntar")), QStringLiteral("/admin/cuentas/-3/juntar"));
        // Without a suffix the path is that of the record itself.
        QCOMPARE(admin::rutaServicio(12), QStringLiteral("/admin/servicios/12"));
    }

    // A record page without its record, or a list that is not a list, is a message, never a crash.
    void respuestasRotas_data()
    {
        // The numbers are positions in `casosServidorAdmin`: 5 is "one user", 8 "one account", 9
        // "one service", 1 and 6 the user and account lists.
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("respuesta");
        QTest::newRow("user without its map") << 5 << R"({"ok":true,"usuario":[1]})";
        QTest::newRow("account without its map") << 8 << R"({"ok":true})";
        QTest::newRow("service as text") << 9 << R"({"ok":true,"servicio":"x"})";
        QTest::newRow("users not a list") << 1 << R"({"ok":true,"usuarios":{"a":1}})";
        QTest::newRow("accounts not a list") << 6 << R"({"ok":true,"cuentas":"x"})";
    }
    void respuestasRotas()
    {
        QFETCH(int, caso);
        QFETCH(QString, respuesta);
        // Replaces the default reply from `init`, which would have been a valid one.
        e->servidor.responderResto(Guion::json(Json::parse(respuesta.toStdString())));
        auto fin = terminar(casosServidorAdmin().at(caso).llamar(*e->api));
        QVERIFY(fin.terminado);
        auto error = fin.fallo<ApiError>();
        QVERIFY(error);
        QVERIFY(!error->mensaje.isEmpty());
    }

    // The counterpart of "users not a list": a missing `usuarios` is accepted as an empty list,
    // while one of the wrong type is an error.
    void listaQueFaltaEsVacia()
    {
        e->servidor.responderResto(Guion::json({{"ok", true}}));
        auto fin = terminar(admin::usuarios(*e->api, QStringLiteral("todos"), QString()));
        QVERIFY_BIEN(fin);
    }
};

QTEST_MAIN(PruebaServidorAdmin)
#include "prueba_servidor_admin.moc"
