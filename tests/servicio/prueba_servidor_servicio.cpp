// The service page's server calls and the team's note and answer calls: method, path, body and parts.
#include <QtTest>

#include "pantallas/admin/plantillas.h"
#include "pantallas/admin/servidor_equipo.h"
#include "pantallas/servicio/servidor.h"
#include "soporte.h"
#include "tabla_llamadas.h"

namespace {

// Lists each call once with what it must send and return. Rows with signs in an id check that it
// is escaped as a single path segment: "a/b" becomes a%2Fb, so it can't change the path. Removing
// an extra returns the server's message, or "Hecho." when the reply has none. A handover for
// everybody leaves para_user_id out of the body instead of sending null.
TablaLlamadas casosServidorServicio()
{
    // Serves as both the reply and the expected result in most rows, which shows that those calls
    // hand the reply back unchanged.
    const Json ok = Json{{"ok", true}};
    // Has content besides the ok flag, so the row using it shows that the whole reply comes back
    // and not just the list.
    const Json personas = Json{{"ok", true}, {"personas", Json::array({Json{{"id", 3}, {"nombre", "Marta"}}})}};
    // The lambdas capture this list by value because they run after this function has returned.
    // One-letter contents make it easy to see which file ended up in which part.
    const QList<Adjunto> dos = {{QStringLiteral("a.png"), "A"}, {QStringLiteral("b.JPG"), "B"}};
    // A row holds its name, then method, path, body, the server's reply, the expected result and
    // the call. Multipart rows leave the body empty and add the expected parts at the end, each
    // with its name, a file name or nullopt for a text field, and its bytes.
    return {
        {"propuesta con fase", {"POST", "/servicios/7/propuesta", "", ok, ok,
                                [dos](Api& a) {
                                    // The null QString given as the note still produces a "nota"
                                    // part with no bytes.
                                    return servicio::propuesta(a, 7, QStringLiteral("Portada"), QString(), QStringLiteral("Diseño"), dos);
                                },
                                {{QStringLiteral("fase"), std::nullopt, "Diseño"},
                                 {QStringLiteral("nota"), std::nullopt, ""},
                                 {QStringLiteral("titulo"), std::nullopt, "Portada"},
                                 {QStringLiteral("imagenes[]"), QStringLiteral("a.png"), "A"},
                                 {QStringLiteral("imagenes[]"), QStringLiteral("b.JPG"), "B"}}}},
        {"propuesta sin fase", {"POST", "/servicios/7/propuesta", "", ok, ok,
                                [dos](Api& a) {
                                    // Here the phase is nullopt, and unlike an empty note it
                                    // produces no part at all. mid(0, 1) keeps just the first
                                    // file, so three parts are expected.
                                    return servicio::propuesta(a, 7, QStringLiteral("Portada"), QStringLiteral("Mira"), std::nullopt,
                                                               dos.mid(0, 1));
                                },
                                {{QStringLiteral("nota"), std::nullopt, "Mira"},
                                 {QStringLiteral("titulo"), std::nullopt, "Portada"},
                                 {QStringLiteral("imagenes[]"), QStringLiteral("a.png"), "A"}}}},
        {"quitar un extra", {"POST", "/servicios/7/extras/31/quitar", "{}", Json{{"ok", true}, {"message", "Quitado."}}, "Quitado.",
                             [](Api& a) { return comoJson(servicio::quitarExtra(a, 7, QStringLiteral("31"))); }}},
        {"quitar, id con signos", {"POST", "/servicios/7/extras/a%2Fb/quitar", "{}", ok, "Hecho.",
                                   [](Api& a) { return comoJson(servicio::quitarExtra(a, 7, QStringLiteral("a/b"))); }}},
        {"cancelar el previsto", {"POST", "/servicios/7/cancelar-previsto", "{}", ok, ok, [](Api& a) { return servicio::cancelarPrevisto(a, 7); }}},
        {"fase", {"POST", "/servicios/7/fase", R"({"orden":2,"estado":"completed"})", ok, ok,
                  [](Api& a) { return servicio::cambiarFase(a, 7, 2, QStringLiteral("completed")); }}},
        {"mejoras", {"POST", "/servicios/7/mejoras", "{}", ok, ok, [](Api& a) { return servicio::comprarMejoras(a, 7); }}},
        {"equipar", {"POST", "/servicios/7/equipar", "{}", ok, ok, [](Api& a) { return servicio::equipar(a, 7); }}},
        {"opinión", {"POST", "/servicios/7/opinion", R"({"puntuacion":4})", ok, ok,
                     [](Api& a) { return servicio::opinion(a, 7, Json{{"puntuacion", 4}}); }}},
        {"portfolio, slug con signos", {"POST", "/portfolio/a%2Fb%3Fc%23d", R"({"visible":true})", ok, ok,
                                        [](Api& a) { return servicio::portfolio(a, QStringLiteral("a/b?c#d"), Json{{"visible", true}}); }}},
        {"poner plantilla", {"POST", "/servicios/7/plantilla", R"({"plantilla":"tienda"})", ok, ok,
                             [](Api& a) { return admin::ponerPlantilla(a, 7, QStringLiteral("tienda")); }}},
        {"gente para el relevo", {"GET", "/equipo/relevos", "", personas, personas, [](Api& a) { return admin::relevosEquipo(a); }}},
        {"relevo para alguien", {"POST", "/equipo/relevos", R"({"texto":"Llamar por la tarde","para_user_id":3,"peticion_id":7})", ok,
                                 ok, [](Api& a) { return admin::guardarRelevo(a, QStringLiteral("Llamar por la tarde"), 3, 7); }}},
        {"relevo para todos", {"POST", "/equipo/relevos", R"({"texto":"Ojo","peticion_id":7})", ok, ok,
                               [](Api& a) { return admin::guardarRelevo(a, QStringLiteral("Ojo"), std::nullopt, 7); }}},
        {"respuestas", {"GET", "/equipo/respuestas?peticion=7", "", ok, ok, [](Api& a) { return admin::respuestasGuardadas(a, 7); }}},
        {"usar respuesta", {"POST", "/equipo/respuestas/11/usar", R"({"peticion":7})", ok, ok,
                            [](Api& a) { return admin::usarRespuesta(a, QStringLiteral("11"), 7); }}},
        {"usar, id con signos", {"POST", "/equipo/respuestas/a%2Fb%3Fc/usar", R"({"peticion":7})", ok, ok,
                                 [](Api& a) { return admin::usarRespuesta(a, QStringLiteral("a/b?c"), 7); }}},
    };
}

} // namespace

// The base class runs the table, so this class only supplies the rows. A new server call is
// covered by adding a row to the table above, with no new slot.
class PruebaServidorServicio : public PruebaTablaLlamadas {
    Q_OBJECT
    TablaLlamadas casos() const override { return casosServidorServicio(); }
};

// Supplies main() for this test program. The .moc include below it has to stay, as the Q_OBJECT
// class is defined in this file.
QTEST_MAIN(PruebaServidorServicio)
#include "prueba_servidor_servicio.moc"
