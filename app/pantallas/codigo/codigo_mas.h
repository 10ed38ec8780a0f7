#pragma once
// Changes to a project's code that the server applies later, and the file operations built on them.
//
//   Json hecho = co_await esperarCambio(api, proyectoId, cambio);       // the applied record, or ApiError
//   bool ok = co_await operarCodigo(this, api, proyectoId, recurso, cuerpo, {"Creado."});
//   bool ok = co_await accionArchivo(this, api, proyectoId, recurso, "renombrar", "a/b.txt");
//   co_await limpiarCaches(this, api, proyectoId, recurso);
//
// A wait outlives the page that started it: its pauses run on timers of the application, and what
// it ends with is shown only while that page is still on screen.

#include <QCoroTask>
#include <QDate>
#include <QWidget>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

#include "idioma.h"
#include "json.h"

class Api;
class QWidget;

namespace codigo {

// The clock and the pause of every wait for a change. Tests put a fast one in place, so that the
// 90 s and 150 s limits pass in milliseconds.
struct RelojCambios {
    std::function<qint64()> ahoraMs;              // a monotonic clock, in milliseconds
    std::function<QCoro::Task<>(int ms)> pausar; // completes after that pause
};
// Empty members go back to the real ones.
void ponerRelojCambios(RelojCambios reloj);
// The clock and the pause in use.
qint64 ahoraCambios();
QCoro::Task<> pausaCambios(int ms);

// The pause after `pausa`: 1.3 times longer, kept within 600 and 3000 ms, rounded.
int siguientePausa(int pausa);

inline constexpr const char* kNoSeHaPodido = "No se ha podido hacer.";
inline constexpr const char* kTardaMucho =
    "Está tardando más de lo normal: se hará en cuanto el servidor pueda. Vuelve a mirarlo en un par de minutos.";

} // namespace codigo

// Reads the change again and again, with growing pauses, until it is applied (its new record), has
// failed or the time is up (ApiError with status 0). Every read asks for the change it was given.
QCoro::Task<Json> esperarCambio(Api* api, qint64 proyectoId, Json cambio,
                                std::chrono::milliseconds hasta = std::chrono::seconds(90));

// One file operation and its wait, through `intentar`: true once applied and `hecho` shown.
QCoro::Task<bool> operarCodigo(QWidget* contexto, Api* api, qint64 proyectoId, Json recurso, Json cuerpo,
                               TextoConDatos hecho);

// "renombrar", "duplicar" or "borrar" of a file (or, with `dir`, a folder): asks what the action
// needs and runs it; true when a change was applied. `contenido`: the file's text when the caller
// has it (duplicating then reads nothing).
QCoro::Task<bool> accionArchivo(QWidget* contexto, Api* api, qint64 proyectoId, Json recurso, QString accion,
                                QString ruta, std::optional<QString> contenido = std::nullopt, bool dir = false);

// Asks, then clears the caches of the piece's web site; true once done.
QCoro::Task<bool> limpiarCaches(QWidget* contexto, Api* api, qint64 proyectoId, Json recurso);

// A path inside a piece: not empty, none of \ : * ? " < > | nor a control character, no segment "."
// or "..", no empty segment between two "/" (a leading or trailing "/" is the caller's to drop).
bool nombreValido(const QString& ruta);
// The name (trimmed, without leading or trailing "/") inside the folder.
QString unirRuta(const QString& carpeta, const QString& nombre);
// What comes before the last "/"; empty for a name without folder.
QString carpetaDe(const QString& ruta);
// The name proposed for a copy: "-copia" before the last extension (index-copia.php), or at the end.
QString nombreCopia(const QString& ruta);

// The client's list of changes to a web site or app: the first `maximo` entries and, when there are
// more, "Ver los N" opening the whole list on a page of its own.
class HistorialWeb : public QWidget {
public:
    HistorialWeb(Json entradas, int maximo, bool esApp, QWidget* padre = nullptr);
    // The day label of an entry: "Hoy", "Ayer" or its short date; empty when it does not read.
    static QString dia(const std::optional<QString>& fecha, const QDate& hoy);
};

class QDialog;
class QLabel;
class QVBoxLayout;
// Titles `dialogo` with `titulo` (a Spanish source text) and draws the title at the top of `capas`, as
// the app's other dialogs do: a dialog shown inside the window has no title bar to show it.
QLabel* tituloDialogoCodigo(QDialog* dialogo, QVBoxLayout* capas, const QString& titulo);
