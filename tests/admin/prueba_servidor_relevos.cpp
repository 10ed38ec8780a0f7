// The calls of the team's relief notes, task guides, saved answers, days away and activity log.
#include <QtTest>

#include "pantallas/admin/servidor_equipo.h"
#include "soporte.h"
#include "tabla_llamadas.h"

namespace {

// Each row pairs a call with the method, path and body it must send. Reads have an empty body, and
// posts with nothing to say send "{}". Ids and filters are escaped: "a/..?b" becomes "a%2F..%3Fb",
// so its slash and question mark cannot change the route.
TablaLlamadas casosServidorRelevos()
{
    const Json ok = Json{{"ok", true}};
    const Json vacio = Json::object();
    // An absent optional leaves its parameter out: no filter and no start give a bare
    // "/equipo/actividad?", and 50 alone gives "?antes=50". For saved answers, a null id posts to
    // the collection, which creates one, while 4 posts to "/equipo/respuestas/4".
    return {
        {"notas para mí", {"GET", "/equipo/relevos", "", ok, ok, [](Api& a) { return admin::notasRelevo(a, std::nullopt); }}},
        {"notas de una petición", {"GET", "/equipo/relevos?peticion=7", "", ok, ok, [](Api& a) { return admin::notasRelevo(a, 7); }}},
        {"nota hecha", {"POST", "/equipo/relevos/12/hecho", "{}", ok, ok, [](Api& a) { return admin::relevoHecho(a, 12); }}},
        {"nota hecha, id con signos", {"POST", "/equipo/relevos/a%2F..%3Fb/hecho", "{}", ok, ok,
                                       [](Api& a) { return admin::relevoHecho(a, "a/..?b"); }}},
        {"guía", {"GET", "/peticiones/7/guia", "", ok, ok, [](Api& a) { return admin::guiaTarea(a, 7); }}},
        {"marcar en la guía", {"POST", "/peticiones/7/guia/marcar", R"({"i":"c2","hecho":true})", ok, ok,
                               [](Api& a) { return admin::escribirGuia(a, 7, QStringLiteral("/marcar"), Json{{"i", "c2"}, {"hecho", true}}); }}},
        {"ajustar la guía", {"POST", "/peticiones/7/guia", R"({"pasos":["a",""],"comprobar":[""],"accesos":[3,1]})", ok, ok,
                             [](Api& a) {
                                 // An empty suffix posts to the guide itself, where "/marcar"
                                 // ticks one item. Empty strings stay in the lists and `accesos`
                                 // keeps its order, 3 before 1, so nothing is tidied up on the way
                                 // out.
                                 return admin::escribirGuia(a, 7, QString(),
                                                            Json{{"pasos", {"a", ""}}, {"comprobar", {""}}, {"accesos", {3, 1}}});
                             }}},
        {"respuestas", {"GET", "/equipo/respuestas", "", ok, ok, [](Api& a) { return admin::respuestasEquipo(a); }}},
        {"respuesta nueva", {"POST", "/equipo/respuestas", R"({"titulo":"T","texto":"X"})", ok, ok,
                             [](Api& a) { return admin::guardarRespuestaEquipo(a, Json(), Json{{"titulo", "T"}, {"texto", "X"}}); }}},
        {"cambiar una respuesta", {"POST", "/equipo/respuestas/4", R"({"titulo":"T"})", ok, ok,
                                   [](Api& a) { return admin::guardarRespuestaEquipo(a, 4, Json{{"titulo", "T"}}); }}},
        {"quitar una respuesta", {"POST", "/equipo/respuestas/4/borrar", "{}", ok, ok,
                                  [](Api& a) { return admin::borrarRespuestaEquipo(a, 4); }}},
        {"ausencias", {"GET", "/equipo/ausencias", "", ok, ok, [](Api& a) { return admin::ausencias(a); }}},
        {"apuntar ausencia", {"POST", "/equipo/ausencias", R"({"desde":"2026-03-05"})", ok, ok,
                              [](Api& a) { return admin::apuntarAusencia(a, Json{{"desde", "2026-03-05"}}); }}},
        {"quitar ausencia", {"POST", "/equipo/ausencias/9/borrar", "{}", vacio, vacio, [](Api& a) { return admin::borrarAusencia(a, 9); }}},
        {"actividad", {"GET", "/equipo/actividad?", "", ok, ok, [](Api& a) { return admin::actividad(a, std::nullopt, std::nullopt); }}},
        {"actividad filtrada", {"GET", "/equipo/actividad?que=pagos", "", ok, ok,
                                [](Api& a) { return admin::actividad(a, QStringLiteral("pagos"), std::nullopt); }}},
        {"actividad más antigua", {"GET", "/equipo/actividad?que=a%26b&antes=50", "", ok, ok,
                                   [](Api& a) { return admin::actividad(a, QStringLiteral("a&b"), 50); }}},
        {"actividad sin filtro, más antigua", {"GET", "/equipo/actividad?antes=50", "", ok, ok,
                                               [](Api& a) { return admin::actividad(a, std::nullopt, 50); }}},
    };
}

} // namespace

// Only supplies the table; the test slots that run it are inherited. A new call therefore needs a
// row in `casosServidorRelevos` and no further test code.
class PruebaServidorRelevos : public PruebaTablaLlamadas {
    Q_OBJECT
    TablaLlamadas casos() const override { return casosServidorRelevos(); }
};

// The moc include below must stay, since this Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(PruebaServidorRelevos)
#include "prueba_servidor_relevos.moc"
