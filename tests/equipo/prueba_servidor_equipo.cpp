/*
 * Checks the requests that the team's client functions build and what they make of the answers.
 * casos() lists the calls as data, and the base class PruebaTablaLlamadas takes that table through
 * the override. listaRota picks rows of the same table by name and feeds them malformed answers,
 * so renaming a row means changing it there too.
 */
#include <QtTest>

#include "pantallas/equipo/servidor.h"
#include "soporte.h"
#include "tabla_llamadas.h"

namespace {

const Json kOkEquipo = Json{{"ok", true}};
// Doubles as answer and expected result for listaClientes, which hands back the whole object.
// Api::clientes is expected to give only the list inside it.
const Json kListaEquipo = Json{{"ok", true}, {"clientes", Json::array({Json{{"id", 1}, {"nombre", "Ana"}}})}};

// The empty first member means a person without an id, so the body identifies them by name and
// email.
equipo::Invitado nuevaPersona(const char* nombre, const char* email) { return {std::nullopt, QString::fromUtf8(nombre), QString::fromUtf8(email)}; }

} // namespace

// Every call of the team's client screens: method, path, query encoding and body bytes.
class PruebaServidorEquipo : public PruebaTablaLlamadas {
    Q_OBJECT
    TablaLlamadas casos() const override
    {
        // Each row holds a name, then method, path, body, the server's answer, the expected result
        // and the call. Answer and result differ where a function unwraps: "ficha" receives
        // `{"ok":true,"cliente":{"id":12}}` and must return `{"id":12}`.
        return {
            {"lista entera", {"GET", "/equipo/clientes", "", kListaEquipo, kListaEquipo,
                              [](Api& a) { return equipo::listaClientes(a, {}); }}},
            // A form encodes a blank as "+", and the rest as UTF-8 bytes.
            {"lista buscada", {"GET", "/equipo/clientes?buscar=ana+garc%C3%ADa", "", kListaEquipo, kListaEquipo,
                               [](Api& a) { return equipo::listaClientes(a, QStringLiteral("ana garcía")); }}},
            {"búsqueda con signos", {"GET", "/equipo/clientes?buscar=pan+%26+co%3D1%2B2", "", kListaEquipo, kListaEquipo,
                                     [](Api& a) { return equipo::listaClientes(a, QStringLiteral("pan & co=1+2")); }}},
            {"Api.clientes igual", {"GET", "/equipo/clientes?buscar=ana+garc%C3%ADa", "", kListaEquipo,
                                    json::lista(kListaEquipo, "clientes"),
                                    [](Api& a) { return a.clientes(QStringLiteral("ana garcía")); }}},
            {"ficha", {"GET", "/equipo/clientes/12", "", Json{{"ok", true}, {"cliente", Json{{"id", 12}}}}, Json{{"id", 12}},
                       [](Api& a) { return equipo::cliente(a, 12); }}},
            {"pedir lo que falta", {"POST", "/equipo/clientes/12/pedir-lo-que-falta", "{}", kOkEquipo, kOkEquipo,
                                    [](Api& a) { return equipo::pedirLoQueFalta(a, 12); }}},
            {"invitar a una persona", {"POST", "/equipo/clientes/12/invitacion", R"({"persona":7})", kOkEquipo, kOkEquipo,
                                       [](Api& a) {
                                           // With an id, `persona` is enough: the empty guide and
                                           // the false mail flag are left out of the body instead
                                           // of being sent as empty values.
                                           return equipo::invitar(a, 12, equipo::cuerpoInvitacion({7, {}, {}}, {}, false));
                                       }}},
            {"invitar a alguien nuevo, con guía y correo",
             {"POST", "/equipo/clientes/12/invitacion", R"({"nombre":"Eva","email":"eva@x.es","guia":"Mira tu web","correo":true})",
              kOkEquipo, kOkEquipo,
              [](Api& a) {
                  // Without an id the name and email take the place of `persona`, and both
                  // optional keys appear because both were given.
                  return equipo::invitar(a, 12, equipo::cuerpoInvitacion(nuevaPersona("Eva", "eva@x.es"), QStringLiteral("Mira tu web"), true));
              }}},
            {"una guía de blancos no va", {"POST", "/equipo/clientes/12/invitacion", R"({"persona":7})", kOkEquipo, kOkEquipo,
                                          [](Api& a) {
                                              // Three blanks count as no guide, so the body is the
                                              // same as in the row without one.
                                              return equipo::invitar(a, 12, equipo::cuerpoInvitacion({7, {}, {}}, QStringLiteral("   "), false));
                                          }}},
            {"presupuesto sin plantilla", {"POST", "/equipo/clientes/12/presupuesto", R"({"texto":""})", kOkEquipo, kOkEquipo,
                                           [](Api& a) { return equipo::presupuesto(a, 12, equipo::cuerpoPresupuesto({}, {})); }}},
            {"presupuesto con plantilla", {"POST", "/equipo/clientes/12/presupuesto", R"({"texto":"Quiere tienda","plantilla":"web"})",
                                           kOkEquipo, kOkEquipo,
                                           [](Api& a) {
                                               // `plantilla` is sent only when there is one, while
                                               // `texto` always goes, even empty as in the row
                                               // above.
                                               return equipo::presupuesto(a, 12, equipo::cuerpoPresupuesto(QStringLiteral("Quiere tienda"),
                                                                                                           QStringLiteral("web")));
                                           }}},
            {"ver como en la app", {"POST", "/equipo/clientes/12/ver-como-app", R"({"persona":7})", kOkEquipo, kOkEquipo,
                                    [](Api& a) { return equipo::verComo(a, 12, 7, true); }}},
            {"ver como sin id", {"POST", "/equipo/clientes/12/ver-como", "{}", kOkEquipo, kOkEquipo,
                                 [](Api& a) { return equipo::verComo(a, 12, std::nullopt, false); }}},
            {"encuestas", {"GET", "/equipo/encuestas", "", kOkEquipo, kOkEquipo, [](Api& a) { return equipo::encuestas(a); }}},
        };
    }

private Q_SLOTS:
    // Both answers are valid JSON of the wrong shape, so parsing succeeds and the functions
    // themselves have to notice.
    void listaRota()
    {
        // `clientes` is a text where a list is expected.
        comprobarRespuestaRota(*e, casoLlamada(casos(), QStringLiteral("lista entera")), Json{{"clientes", "nada"}});
        // An `ok` of true is not enough when the `cliente` object is absent.
        comprobarRespuestaRota(*e, casoLlamada(casos(), QStringLiteral("ficha")), Json{{"ok", true}});
    }
};

QTEST_MAIN(PruebaServidorEquipo)
#include "prueba_servidor_equipo.moc"
