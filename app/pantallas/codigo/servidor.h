#pragma once
// The server calls of the code workspace. A project id and a piece id each enter the path as one
// encoded segment; queries are built with `_q`, which leaves empty values out.
//
//   GET  /proyectos/{p}/codigo/cambios/{id}     a change record, read again until it is applied
//   POST /proyectos/{p}/codigo/{id}/operacion   create, folder, rename or delete: the change record
//   POST /proyectos/{p}/codigo/{id}/git         a git action ("limpiar" clears the caches)
//   GET  /proyectos/{p}/codigo/{id}/archivo     a file of the piece (`tipo`, `contenido`...)
//   GET  /proyectos/{p}/codigo/{id}/descargar   a file's bytes ("ver=1": to show a picture)
//   POST /proyectos/{p}/codigo/{id}/guardar     a file's new text (up to 60 s)
//   GET  /proyectos/{p}/codigo/{id}/versiones   a file's earlier versions
//   GET  /proyectos/{p}/codigo/cambios/{id}/antes  a file's text before a change
//   POST /proyectos/{p}/codigo/{id}/orsen       an AI edit proposal for one file (up to 200 s)
//   GET  /proyectos/{p}/codigo/{id}/arbol       one folder's entries (on a branch)
//   GET  /proyectos/{p}/codigo/{id}/ramas       a repository's branches
//   POST /proyectos/{p}/codigo/{id}/exportar    asks for a ZIP of the piece
//   GET  /proyectos/{p}/codigo/{id}/buscar      files by name
//   GET  /proyectos/{p}/codigo/{id}/buscar-texto  lines holding a text (up to 30 s)
//   POST /proyectos/{p}/codigo/{id}/sustituir   a text replaced in several files (up to 60 s)
//   GET  /proyectos/{p}/codigo/{id}/papelera    what was deleted
//   POST /proyectos/{p}/codigo/cambios/{id}/recuperar  puts a deleted entry back
//
// The Api outlives every call running on it (it is deleted only once its replies end), which is why
// these coroutines may take it by reference.

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QString>
#include <optional>

#include "json.h"

class Api;

namespace codigo {

// An application/x-www-form-urlencoded query of the pairs with a non-empty value, in their order:
// "?ruta=a%2Fb+c&rama=main", or the empty text when none is left.
QString _q(const QList<QPair<QString, std::optional<QString>>>& pares);

// The piece's id as it enters a path (a number or a text from its record).
QString idRecurso(const Json& recurso);
// "/proyectos/{p}/codigo/{id}" followed by `accion` ("/operacion", "/archivo"...).
QString rutaRecurso(qint64 proyectoId, const QString& recursoId, const QString& accion);

// The change record of an answer; an empty record when the answer has none.
Json cambioDe(const Json& respuesta);

// Reads a change again: its record (empty when the answer has none).
QCoro::Task<Json> leerCambio(Api& api, qint64 proyectoId, QString cambioId);
// A file operation (`op` and its keys, in the order given): the change record it started.
QCoro::Task<Json> operacion(Api& api, qint64 proyectoId, QString recursoId, Json cuerpo);
// A git action of the piece: the change record it started.
QCoro::Task<Json> accionGit(Api& api, qint64 proyectoId, QString recursoId, Json cuerpo);
// A file of the piece (on a branch, or an earlier version by its reference): the whole answer.
QCoro::Task<Json> archivo(Api& api, qint64 proyectoId, QString recursoId, QString ruta,
                          std::optional<QString> rama = std::nullopt, std::optional<QString> ref = std::nullopt);
// Where a file's bytes are downloaded; `ver` asks for them to be shown (a picture).
QString rutaDescarga(qint64 proyectoId, const QString& recursoId, const QString& ruta, const std::optional<QString>& rama,
                     bool ver = false);
// A file's earlier versions (`versiones`, a list of maps).
QCoro::Task<Json> versiones(Api& api, qint64 proyectoId, QString recursoId, QString ruta, std::optional<QString> rama);
// A file's text before a change (`contenido`).
QCoro::Task<Json> antesDelCambio(Api& api, qint64 proyectoId, QString cambioId);
// Saves a file's new text (up to 60 s): the whole answer (`cambio`, `hash`, `commit`).
QCoro::Task<Json> guardar(Api& api, qint64 proyectoId, QString recursoId, Json cuerpo);

// What is sent to ask Orsen for an edit.
struct PedidoOrsen {
    QString ruta;
    QString pedido;
    QString contenido;
    std::optional<QString> rama;
};
// The whole answer (`propuesta`, `resumen`, `fallidos`, `bloques`).
QCoro::Task<Json> orsen(Api& api, qint64 proyectoId, QString recursoId, PedidoOrsen p);

// One folder of the piece: `entradas`, `recortado`.
QCoro::Task<Json> arbol(Api& api, qint64 proyectoId, QString recursoId, QString ruta, std::optional<QString> rama);
// `ramas` and the default `rama`.
QCoro::Task<Json> ramas(Api& api, qint64 proyectoId, QString recursoId);
QCoro::Task<Json> exportar(Api& api, qint64 proyectoId, QString recursoId);
// Files whose name holds `q` (`resultados`).
QCoro::Task<Json> buscarArchivos(Api& api, qint64 proyectoId, QString recursoId, QString q, std::optional<QString> rama);

// A text search as it was sent; the replace sends the same one.
struct BusquedaTexto {
    QString q;
    bool mayus = false;
    bool regex = false;
    std::optional<QString> rama;
};
QCoro::Task<Json> buscarTexto(Api& api, qint64 proyectoId, QString recursoId, BusquedaTexto b);
// Replaces the search's text by `por` in `rutas`: the whole answer (`cambios`, `saltados`, `message`).
QCoro::Task<Json> sustituir(Api& api, qint64 proyectoId, QString recursoId, BusquedaTexto b, QString por, QStringList rutas);
QCoro::Task<Json> papelera(Api& api, qint64 proyectoId, QString recursoId);
// The change that puts the entry back (empty when the answer has none).
QCoro::Task<Json> recuperarBorrado(Api& api, qint64 proyectoId, QString cambioId);

} // namespace codigo
