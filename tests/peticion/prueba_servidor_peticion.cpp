// A request's own server calls: method, path with its query, body and what each gives back. Their
// ids are whole numbers, so no text from the server becomes a path segment here.
#include <QtTest>

#include "pantallas/peticion/servidor.h"
#include "pantallas/peticion/servidor_falta.h"
#include "soporte.h"
#include "tabla_llamadas.h"

namespace {

// A row reads by position: method, path, expected body, the server's answer, what the call must
// give back, and the call itself. The two rows with parts leave the body empty and list the parts
// after the call, each with its name, its file name or nullopt, and its bytes. Pairs of rows show
// what an optional argument changes: without a service the "servicio" key is left out instead of
// sent as null, and a decision with nullopt goes to the route for everybody, while 18 goes to that
// client's.
TablaLlamadas casosServidorPeticion()
{
    // Used both as the answer and as the expected result, so the row fails if a call unwraps or
    // alters the server's object. The braces give an object because each element is a pair that
    // starts with a text.
    const Json ok = Json{{"ok", true}};
    const Json ordenado = Json{{"titulo", "Menú nuevo"}, {"ia", true}};
    return {
        {"dictado", {"POST", "/dictado", R"({"texto":"Quiero cambiar el menú","servicio":3})", ordenado, ordenado,
                     [](Api& a) { return peticion::dictado(a, QStringLiteral("Quiero cambiar el menú"), 3); }}},
        {"dictado sin servicio", {"POST", "/dictado", R"({"texto":"Quiero"})", ordenado, ordenado,
                                  [](Api& a) { return peticion::dictado(a, QStringLiteral("Quiero"), std::nullopt); }}},
        {"archivo", {"GET", "/archivos/12", "", Json{{"x", 1}}, R"({"x":1})",
                     [](Api& a) { return comoJson(peticion::descargarArchivo(a, 12)); }}},
        {"aprobar propuesta", {"POST", "/peticiones/7/propuesta", R"({"decision":"aprobar"})", ok, ok,
                               [](Api& a) { return peticion::aprobarPropuesta(a, 7); }}},
        {"cambios con foto marcada", {"POST", "/peticiones/7/propuesta", "", ok, ok,
                                      [](Api& a) {
                                          // With a photo the form has three parts; with nullopt,
                                          // in the next row, it has two and no empty "marcada".
                                          return peticion::cambiosPropuesta(a, 7, QStringLiteral("El logo más grande"),
                                                                            Adjunto{QStringLiteral("marcada.png"), "PNG"});
                                      },
                                      {{QStringLiteral("decision"), std::nullopt, "cambios"},
                                       {QStringLiteral("nota"), std::nullopt, "El logo más grande"},
                                       {QStringLiteral("marcada"), QStringLiteral("marcada.png"), "PNG"}}}},
        {"cambios sin foto", {"POST", "/peticiones/7/propuesta", "", ok, ok,
                              [](Api& a) { return peticion::cambiosPropuesta(a, 7, QStringLiteral("Otro color"), std::nullopt); },
                              {{QStringLiteral("decision"), std::nullopt, "cambios"},
                               {QStringLiteral("nota"), std::nullopt, "Otro color"}}}},
        {"valorar bien", {"POST", "/peticiones/7/valorar", R"({"bien":true})", ok, ok,
                          [](Api& a) { return peticion::valorar(a, 7, true); }}},
        {"falta algo", {"POST", "/peticiones/7/valorar", R"({"bien":false,"nota":"Falta el logo"})", ok, ok,
                        [](Api& a) { return peticion::valorar(a, 7, false, QStringLiteral("Falta el logo")); }}},
        {"lo que falta", {"GET", "/equipo/lo-que-falta", "", ok, ok, [](Api& a) { return peticion::loQueFalta(a); }}},
        {"rellenar lo que se pueda", {"POST", "/equipo/lo-que-falta/autocompletar", "{}", ok, ok,
                                      [](Api& a) { return peticion::autocompletarFalta(a); }}},
        {"pedírselo", {"POST", "/equipo/clientes/12/pedir-lo-que-falta", "{}", ok, ok,
                       [](Api& a) { return peticion::pedirLoQueFalta(a, 12); }}},
        {"pedírselo a todos", {"POST", "/equipo/lo-que-falta/pedir-a-todos", "{}", ok, ok,
                               [](Api& a) { return peticion::pedirFaltaATodos(a); }}},
        {"ponerlos todos", {"POST", "/equipo/lo-que-falta/propuestas", R"({"accion":"aceptar"})", ok, ok,
                            [](Api& a) { return peticion::decidirPropuestaFacturacion(a, std::nullopt, true); }}},
        {"poner estos datos", {"POST", "/equipo/clientes/18/propuesta-facturacion", R"({"accion":"aceptar"})", ok, ok,
                               [](Api& a) { return peticion::decidirPropuestaFacturacion(a, 18, true); }}},
        {"descartar", {"POST", "/equipo/clientes/18/propuesta-facturacion", R"({"accion":"descartar"})", ok, ok,
                       [](Api& a) { return peticion::decidirPropuestaFacturacion(a, 18, false); }}},
    };
}

} // namespace

// The table is all this class adds: the base class asks for it through the virtual casos() and
// does the running, so covering another call takes a new row and no new slot.
class PruebaServidorPeticion : public PruebaTablaLlamadas {
    Q_OBJECT
    TablaLlamadas casos() const override { return casosServidorPeticion(); }
};

QTEST_MAIN(PruebaServidorPeticion)
#include "prueba_servidor_peticion.moc"
