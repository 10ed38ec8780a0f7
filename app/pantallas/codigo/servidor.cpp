/*
 * Turns the operations of the code pages into HTTP calls: each function builds a path under
 * /proyectos, adds a query or a JSON body, and awaits the Api. Those that start or read a change
 * unwrap it from the answer, while the others return the whole answer. Nothing is kept between
 * calls and no error is caught, so a failure travels to the caller's co_await. The coroutines take
 * their strings and bodies by value, so these live as long as the task, but the Api is a reference
 * the caller must keep alive.
 */
#include "pantallas/codigo/servidor.h"


#include "api.h"
#include "rutas.h"

namespace codigo {

// Builds the query with its leading "?", or an empty string when no pair has a value, so the
// result can be appended to a path as it is. Absent and empty values are dropped alike: ruta
// "index" with no rama gives "?ruta=index". Keys and values are both encoded.
QString _q(const QList<QPair<QString, std::optional<QString>>>& pares)
{
    QStringList partes;
    for (const auto& [clave, valor] : pares)
        if (valor && !valor->isEmpty())
            partes << rutas::consultaFormulario(clave) + u'=' + rutas::consultaFormulario(*valor);
    return partes.isEmpty() ? QString() : u'?' + partes.join(u'&');
}

QString idRecurso(const Json& recurso) { return json::texto(recurso, "id"); }

// The action is appended unescaped and must bring its own slash: project 31, resource "r1" and
// "/ramas" give "/proyectos/31/codigo/r1/ramas". The two ids are passed through segmento, so they
// must not be encoded beforehand.
QString rutaRecurso(qint64 proyectoId, const QString& recursoId, const QString& accion)
{
    return QStringLiteral("/proyectos/") + rutas::segmento(proyectoId) + QStringLiteral("/codigo/")
        + rutas::segmento(recursoId) + accion;
}

// The one place that knows under which key an answer carries its change; the functions that return
// a change all go through it.
Json cambioDe(const Json& respuesta) { return json::mapa(respuesta, "cambio"); }

// Changes hang from the project and not from a resource, so the path is built by hand here instead
// of with rutaRecurso.
QCoro::Task<Json> leerCambio(Api& api, qint64 proyectoId, QString cambioId)
{
    const QString ruta = QStringLiteral("/proyectos/") + rutas::segmento(proyectoId)
        + QStringLiteral("/codigo/cambios/") + rutas::segmento(cambioId);
    QCoro::Task<Json> lectura = api.get(ruta);
    const Json r = co_await std::move(lectura);
    co_return cambioDe(r);
}

// Returns the change as the server describes it in its answer. This function does not wait for the
// change to finish.
QCoro::Task<Json> operacion(Api& api, qint64 proyectoId, QString recursoId, Json cuerpo)
{
    QCoro::Task<Json> envio = api.post(rutaRecurso(proyectoId, recursoId, QStringLiteral("/operacion")), std::move(cuerpo));
    const Json r = co_await std::move(envio);
    co_return cambioDe(r);
}

// Same exchange as operacion on another path: the caller prepares the whole body and gets the
// change back.
QCoro::Task<Json> accionGit(Api& api, qint64 proyectoId, QString recursoId, Json cuerpo)
{
    QCoro::Task<Json> envio = api.post(rutaRecurso(proyectoId, recursoId, QStringLiteral("/git")), std::move(cuerpo));
    const Json r = co_await std::move(envio);
    co_return cambioDe(r);
}

// The branch and the ref are independent and optional; whichever is absent or empty is left out of
// the query by _q.
QCoro::Task<Json> archivo(Api& api, qint64 proyectoId, QString recursoId, QString ruta, std::optional<QString> rama,
                          std::optional<QString> ref)
{
    QCoro::Task<Json> lectura = api.get(rutaRecurso(proyectoId, recursoId, QStringLiteral("/archivo"))
                                        + _q({{QStringLiteral("ruta"), ruta}, {QStringLiteral("rama"), rama}, {QStringLiteral("ref"), ref}}));
    co_return co_await std::move(lectura);
}

// Only composes the path and sends nothing, so it is a plain function and can take references.
QString rutaDescarga(qint64 proyectoId, const QString& recursoId, const QString& ruta, const std::optional<QString>& rama,
                     bool ver)
{
    return rutaRecurso(proyectoId, recursoId, QStringLiteral("/descargar"))
        + _q({{QStringLiteral("ruta"), ruta},
              {QStringLiteral("rama"), rama},
              {QStringLiteral("ver"), ver ? std::optional<QString>(QStringLiteral("1")) : std::nullopt}});
}

QCoro::Task<Json> versiones(Api& api, qint64 proyectoId, QString recursoId, QString ruta, std::optional<QString> rama)
{
    QCoro::Task<Json> lectura = api.get(rutaRecurso(proyectoId, recursoId, QStringLiteral("/versiones"))
                                        + _q({{QStringLiteral("ruta"), ruta}, {QStringLiteral("rama"), rama}}));
    co_return co_await std::move(lectura);
}

// Identified by the change alone, with no resource or file path, and returns the whole answer.
QCoro::Task<Json> antesDelCambio(Api& api, qint64 proyectoId, QString cambioId)
{
    QCoro::Task<Json> lectura = api.get(QStringLiteral("/proyectos/") + rutas::segmento(proyectoId)
                                        + QStringLiteral("/codigo/cambios/") + rutas::segmento(cambioId) + QStringLiteral("/antes"));
    co_return co_await std::move(lectura);
}

QCoro::Task<Json> guardar(Api& api, qint64 proyectoId, QString recursoId, Json cuerpo)
{
    QCoro::Task<Json> envio = api.post(rutaRecurso(proyectoId, recursoId, QStringLiteral("/guardar")), std::move(cuerpo), 60);
    co_return co_await std::move(envio);
}

// The proposal comes back whole, so the page reads its text, summary and block counts directly
// from this JSON.
QCoro::Task<Json> orsen(Api& api, qint64 proyectoId, QString recursoId, PedidoOrsen p)
{
    Json cuerpo = Json::object();
    cuerpo["ruta"] = json::s(p.ruta);
    cuerpo["pedido"] = json::s(p.pedido);
    cuerpo["contenido"] = json::s(p.contenido);
    // An empty branch is treated as none, the same rule _q applies to the queries.
    if (p.rama && !p.rama->isEmpty())
        cuerpo["rama"] = json::s(*p.rama);
    QCoro::Task<Json> envio = api.post(rutaRecurso(proyectoId, recursoId, QStringLiteral("/orsen")), std::move(cuerpo), 200);
    co_return co_await std::move(envio);
}

QCoro::Task<Json> arbol(Api& api, qint64 proyectoId, QString recursoId, QString ruta, std::optional<QString> rama)
{
    QCoro::Task<Json> lectura = api.get(rutaRecurso(proyectoId, recursoId, QStringLiteral("/arbol"))
                                        + _q({{QStringLiteral("ruta"), ruta}, {QStringLiteral("rama"), rama}}));
    co_return co_await std::move(lectura);
}

QCoro::Task<Json> ramas(Api& api, qint64 proyectoId, QString recursoId)
{
    QCoro::Task<Json> lectura = api.get(rutaRecurso(proyectoId, recursoId, QStringLiteral("/ramas")));
    co_return co_await std::move(lectura);
}

// Everything the request needs is in the path, so no body is passed.
QCoro::Task<Json> exportar(Api& api, qint64 proyectoId, QString recursoId)
{
    QCoro::Task<Json> envio = api.post(rutaRecurso(proyectoId, recursoId, QStringLiteral("/exportar")));
    co_return co_await std::move(envio);
}

QCoro::Task<Json> buscarArchivos(Api& api, qint64 proyectoId, QString recursoId, QString q, std::optional<QString> rama)
{
    QCoro::Task<Json> lectura = api.get(rutaRecurso(proyectoId, recursoId, QStringLiteral("/buscar"))
                                        + _q({{QStringLiteral("q"), q}, {QStringLiteral("rama"), rama}}));
    co_return co_await std::move(lectura);
}

QCoro::Task<Json> buscarTexto(Api& api, qint64 proyectoId, QString recursoId, BusquedaTexto b)
{
    // A shared "1" for both switches: one that is off becomes nullopt, and _q then drops its key.
    const std::optional<QString> uno = QStringLiteral("1");
    QCoro::Task<Json> lectura = api.get(rutaRecurso(proyectoId, recursoId, QStringLiteral("/buscar-texto"))
                                            + _q({{QStringLiteral("q"), b.q},
                                                  {QStringLiteral("mayus"), b.mayus ? uno : std::nullopt},
                                                  {QStringLiteral("regex"), b.regex ? uno : std::nullopt},
                                                  {QStringLiteral("rama"), b.rama}}),
                                        30);
    co_return co_await std::move(lectura);
}

QCoro::Task<Json> sustituir(Api& api, qint64 proyectoId, QString recursoId, BusquedaTexto b, QString por, QStringList rutas)
{
    Json cuerpo = Json::object();
    cuerpo["q"] = json::s(b.q);
    cuerpo["por"] = json::s(por);
    // Unlike the query of buscarTexto, the body carries both switches as booleans, also when they
    // are false.
    cuerpo["mayus"] = b.mayus;
    cuerpo["regex"] = b.regex;
    // Created as an array from the start, so an empty selection goes out as [] and not as null.
    Json lista = Json::array();
    for (const QString& r : rutas)
        lista.push_back(json::s(r));
    cuerpo["rutas"] = std::move(lista);
    QCoro::Task<Json> envio = api.post(rutaRecurso(proyectoId, recursoId, QStringLiteral("/sustituir")), std::move(cuerpo), 60);
    co_return co_await std::move(envio);
}

QCoro::Task<Json> papelera(Api& api, qint64 proyectoId, QString recursoId)
{
    QCoro::Task<Json> lectura = api.get(rutaRecurso(proyectoId, recursoId, QStringLiteral("/papelera")));
    co_return co_await std::move(lectura);
}

// Takes the id of the change that did the deleting, which is what an entry of the bin carries, and
// returns the new change. The caller still has to wait for it, as recuperarYEsperar does.
QCoro::Task<Json> recuperarBorrado(Api& api, qint64 proyectoId, QString cambioId)
{
    QCoro::Task<Json> envio = api.post(QStringLiteral("/proyectos/") + rutas::segmento(proyectoId)
                                       + QStringLiteral("/codigo/cambios/") + rutas::segmento(cambioId) + QStringLiteral("/recuperar"));
    const Json r = co_await std::move(envio);
    co_return cambioDe(r);
}

} // namespace codigo
