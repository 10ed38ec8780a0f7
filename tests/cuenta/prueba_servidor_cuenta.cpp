// The account's server calls: method, path, body and what each gives back.
#include <QtTest>

#include "pantallas/cuenta/servidor.h"
#include "soporte.h"
#include "tabla_llamadas.h"

namespace {

// Each of "/", "?" and "#" would change the shape of a URL if it went in raw. The rows that use
// this id expect a%2Fb%3Fc%23d, still a single path segment.
const QString kHostilCuenta = QStringLiteral("a/b?c#d");

// Each row gives a name, the method, the path, the body, the server's answer, the result expected
// from the call and the call itself. Answer and result are separate because they can differ:
// "exportar" is answered with an object around "datos" and must give back only what is inside.
TablaLlamadas casosServidorCuenta()
{
    const Json ok = Json{{"ok", true}};
    // Stands as both answer and result, so the avatar address must come back to the caller
    // unchanged.
    const Json foto = Json{{"ok", true}, {"avatar", "https://x.es/a.png"}};
    // The body is empty for the GET rows and for the photo, whose content is listed as a file part
    // at the end of its row. Posts that have nothing to say still send "{}".
    return {
        {"leer", {"GET", "/cuenta", "", Json{{"datos", Json{{"nombre", "Ana"}}}}, Json{{"datos", Json{{"nombre", "Ana"}}}},
                  [](Api& a) { return cuenta::leer(a); }}},
        {"datos", {"POST", "/cuenta/datos", R"({"nombre":"Ana Peña","telefono":"600 11 22 33"})", ok, ok,
                   [](Api& a) { return cuenta::guardarDatos(a, QStringLiteral("Ana Peña"), QStringLiteral("600 11 22 33")); }}},
        {"clave tal cual", {"POST", "/cuenta/clave", R"({"actual":" vieja ","password":"nueva 12345","password_confirmation":"nueva 12345"})",
                            ok, ok, [](Api& a) {
                                // The spaces around the old password are part of it and must reach
                                // the server as typed.
                                return cuenta::cambiarClave(a, QStringLiteral(" vieja "), QStringLiteral("nueva 12345"),
                                                            QStringLiteral("nueva 12345"));
                            }}},
        {"subir foto", {"POST", "/cuenta/avatar", "", foto, foto,
                        [](Api& a) { return cuenta::subirFoto(a, Adjunto{QStringLiteral("yo.png"), "PNG"}); },
                        {{QStringLiteral("foto"), QStringLiteral("yo.png"), "PNG"}}}},
        {"quitar foto", {"POST", "/cuenta/avatar/quitar", "{}", ok, ok, [](Api& a) { return cuenta::quitarFoto(a); }}},
        {"invitar", {"POST", "/cuenta/personas", R"({"nombre":"Luis","email":"luis@espiga.es","empleado":true})", ok, ok,
                     [](Api& a) { return cuenta::invitar(a, QStringLiteral("Luis"), QStringLiteral("luis@espiga.es"), true); }}},
        {"invitar vacío", {"POST", "/cuenta/personas", R"({"nombre":"","email":"","empleado":false})", ok, ok,
                           [](Api& a) { return cuenta::invitar(a, {}, {}, false); }}},
        {"rol", {"POST", "/cuenta/personas/7/rol", R"({"empleado":false})", ok, ok,
                 [](Api& a) { return cuenta::cambiarRol(a, QStringLiteral("7"), false); }}},
        {"rol id hostil", {"POST", "/cuenta/personas/a%2Fb%3Fc%23d/rol", R"({"empleado":true})", ok, ok,
                           [](Api& a) { return cuenta::cambiarRol(a, kHostilCuenta, true); }}},
        {"permisos", {"POST", "/cuenta/personas/7/permisos", R"({"todo":false,"modulos":["stock","reservas"]})", ok, ok,
                      [](Api& a) {
                          return cuenta::guardarPermisos(a, QStringLiteral("7"), false,
                                                         {QStringLiteral("stock"), QStringLiteral("reservas")});
                      }}},
        {"permisos todo", {"POST", "/cuenta/personas/7/permisos", R"({"todo":true,"modulos":[]})", ok, ok,
                           [](Api& a) { return cuenta::guardarPermisos(a, QStringLiteral("7"), true, {}); }}},
        {"permisos id hostil", {"POST", "/cuenta/personas/a%2Fb%3Fc%23d/permisos", R"({"todo":true,"modulos":[]})", ok, ok,
                                [](Api& a) { return cuenta::guardarPermisos(a, kHostilCuenta, true, {}); }}},
        {"quitar persona", {"POST", "/cuenta/personas/7/quitar", "{}", ok, ok,
                            [](Api& a) { return cuenta::quitarPersona(a, QStringLiteral("7")); }}},
        {"quitar persona id hostil", {"POST", "/cuenta/personas/a%2Fb%3Fc%23d/quitar", "{}", ok, ok,
                                      [](Api& a) { return cuenta::quitarPersona(a, kHostilCuenta); }}},
        {"cerrar móvil", {"POST", "/cuenta/dispositivos/d-9/cerrar", "{}", ok, ok,
                          [](Api& a) { return cuenta::cerrarDispositivo(a, QStringLiteral("d-9")); }}},
        {"cerrar móvil id hostil", {"POST", "/cuenta/dispositivos/a%2Fb%3Fc%23d/cerrar", "{}", ok, ok,
                                    [](Api& a) { return cuenta::cerrarDispositivo(a, kHostilCuenta); }}},
        {"exportar", {"GET", "/cuenta/exportar", "", Json{{"ok", true}, {"datos", Json{{"usuario", 1}}}}, Json{{"usuario", 1}},
                      [](Api& a) { return cuenta::exportar(a); }}},
        {"exportar lista", {"GET", "/cuenta/exportar", "", Json{{"datos", Json::array({1})}}, Json::array({1}),
                            [](Api& a) { return cuenta::exportar(a); }}},
    };
}

} // namespace

// Hands its table to the base class through casos(). The slots below cover what a plain row does
// not: a call that must not reach the server, and answers that must end in failure.
class PruebaServidorCuenta : public PruebaTablaLlamadas {
    Q_OBJECT
    TablaLlamadas casos() const override { return casosServidorCuenta(); }

private Q_SLOTS:
    // Percent-encoding leaves dots as they are, so the escaping that keeps kHostilCuenta in one
    // segment does nothing for "..". The call has to fail instead.
    void idQueSubeNoSeManda()
    {
        // "/cuenta/personas/../quitar" would reach "/cuenta/quitar".
        auto fin = terminar(cuenta::quitarPersona(*e->api, QStringLiteral("..")));
        QVERIFY(fin.fallo<ApiError>());
        // The error alone would not tell a local refusal from one by the server; no request
        // received shows that the id was stopped before sending.
        QCOMPARE(e->servidor.recibidas().size(), 0);
    }

    // A missing key and an explicit null are different JSON, yet both must end the same way.
    void exportarSinDatos_data()
    {
        QTest::addColumn<QString>("respuesta");
        QTest::newRow("sin datos") << R"({"ok":true})";
        QTest::newRow("datos nulos") << R"({"ok":true,"datos":null})";
    }
    void exportarSinDatos()
    {
        // Nothing to write is a failure with a message, never an empty file.
        QFETCH(QString, respuesta);
        // Borrows the method, path and call of the "exportar" row and swaps only the answer, so a
        // change to that row carries over to this test.
        comprobarRespuestaRota(*e, casoLlamada(casos(), QStringLiteral("exportar")), json::leer(respuesta.toUtf8()));
    }
};

QTEST_MAIN(PruebaServidorCuenta)
#include "prueba_servidor_cuenta.moc"
