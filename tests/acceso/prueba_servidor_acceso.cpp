// Access's server calls: method, path, body and what each gives back. None takes an id from the
// server, so no path segment comes from data here.
#include <QtTest>

#include "pantallas/acceso/servidor.h"
#include "soporte.h"
#include "tabla_llamadas.h"

namespace {

// One form shared by both lead cases and the client case. No e-mail is set, and the two calls
// write that differently: guardarLead sends null, guardarCliente an empty string.
CamposAlta camposServidorAcceso()
{
    CamposAlta c;
    // For a lead the company goes out as `nombre` and this name moves into the note, giving
    // "Contacto: Ana. Quiere web". A client keeps both names apart and sends the note as
    // `presupuesto`.
    c.nombre = QStringLiteral("Ana");
    c.empresa = QStringLiteral("Panadería La Espiga");
    c.telefono = QStringLiteral("600112233");
    c.web = QStringLiteral("espiga.es");
    c.nota = QStringLiteral("Quiere web");
    return c;
}

// Each pair of JSON values is the same because these calls hand the server's answer back
// unchanged.
TablaLlamadas casosServidorAcceso()
{
    const Json ok = Json{{"ok", true}};
    const Json inicio = Json{{"uri", "otpauth://totp/x"}, {"secreto", "ABC"}};
    const Json codigos = Json{{"codigos", Json::array({"1", "2"})}};
    // Without a position `lat` and `lng` are left out of the body rather than sent as null. 40.5
    // and -3.25 have exact binary values, so their text carries no rounding. The card's body is
    // empty because the photo travels as a file under `foto`.
    return {
        {"iniciar dos pasos", {"POST", "/cuenta/dos-pasos/iniciar", "{}", inicio, inicio,
                               [](Api& a) { return acceso::iniciarDosPasos(a); }}},
        {"confirmar dos pasos", {"POST", "/cuenta/dos-pasos/confirmar", R"({"codigo":"123456"})", codigos, codigos,
                                 [](Api& a) { return acceso::confirmarDosPasos(a, QStringLiteral("123456")); }}},
        {"desactivar dos pasos", {"POST", "/cuenta/dos-pasos/desactivar", R"({"password":" mi clave ","codigo":"654321"})", ok, ok,
                                  [](Api& a) {
                                      // The spaces around the password must reach the server:
                                      // trimming them would change what the person typed.
                                      return acceso::desactivarDosPasos(a, QStringLiteral(" mi clave "), QStringLiteral("654321"));
                                  }}},
        {"lead con posición",
         {"POST", "/equipo/leads",
          R"({"nombre":"Panadería La Espiga","telefono":"600112233","email":null,"web":"espiga.es","direccion":"","sector":"","nota":"Contacto: Ana. Quiere web","lat":40.5,"lng":-3.25})",
          ok, ok, [](Api& a) { return acceso::guardarLead(a, camposServidorAcceso(), Posicion{40.5, -3.25}); }}},
        {"lead sin posición",
         {"POST", "/equipo/leads",
          R"({"nombre":"Panadería La Espiga","telefono":"600112233","email":null,"web":"espiga.es","direccion":"","sector":"","nota":"Contacto: Ana. Quiere web"})",
          ok, ok, [](Api& a) { return acceso::guardarLead(a, camposServidorAcceso(), std::nullopt); }}},
        {"cliente",
         {"POST", "/equipo/clientes",
          R"({"nombre":"Ana","empresa":"Panadería La Espiga","email":"","telefono":"600112233","presupuesto":"Quiere web","invitar":true})",
          Json{{"cliente_id", 9}}, Json{{"cliente_id", 9}},
          [](Api& a) { return acceso::guardarCliente(a, camposServidorAcceso(), true); }}},
        {"tarjeta", {"POST", "/equipo/tarjeta", "", Json{{"datos", Json{{"nombre", "Ana"}}}}, Json{{"datos", Json{{"nombre", "Ana"}}}},
                     [](Api& a) { return acceso::leerTarjeta(a, Adjunto{QStringLiteral("tarjeta.jpg"), "JPG"}); },
                     {{QStringLiteral("foto"), QStringLiteral("tarjeta.jpg"), "JPG"}}}},
    };
}

} // namespace

class PruebaServidorAcceso : public PruebaTablaLlamadas {
    Q_OBJECT
    TablaLlamadas casos() const override { return casosServidorAcceso(); }
};

QTEST_MAIN(PruebaServidorAcceso)
#include "prueba_servidor_acceso.moc"
