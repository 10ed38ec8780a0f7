#pragma once
// How every screen talks to the user. All take the calling view first; after any wait they show
// nothing if that view is gone. Texts are Spanish source texts, translated when shown.
//
//   avisar(this, "Guardado.");                  one floating message; the next replaces it
//   avisar(this, "Abriendo {}…", {nombre});     the name is shown as it is, never translated
//   avisar(this, std::current_exception());     a failure's own message (ApiError: its `mensaje`)
//   std::optional<Json> r = co_await intentar(this, api->post(...), "Guardado.");   a write: its answer,
//       or nothing when it failed (its message is shown); a parked write counts as done (null answer)
//   Json r = co_await ir(this, new OtraPagina(api));                 push a page, get what it closes with
//   if (co_await confirmar(this, "¿Borrar?", "No se puede deshacer.", {.si = "Borrar", .peligro = true}))
//   std::optional<QString> t = co_await pedirTexto(this, "Nombre", {.inicial = actual});
//   co_await abrirEnlace(this, url);  co_await abrirPago(this, url);
//   whatsappCon(enlace, texto)  margenHoja(this)

#include <QCoroTask>
#include <QMargins>
#include <QString>
#include <QUrl>
#include <exception>
#include <functional>
#include <optional>

#include "json.h"

class Pagina;
class QWidget;

// Whether a view is still on screen after a wait: not deleted, and not in a page that was closed.
bool montada(const QWidget* vista);

void avisar(const QWidget* contexto, const QString& mensaje);
// A template whose gaps "{}" take `datos` (names, titles) untranslated.
void avisar(const QWidget* contexto, const QString& plantilla, const QStringList& datos);
void avisar(const QWidget* contexto, std::exception_ptr fallo);
// Takes away the floating message, if any.
void quitarAviso(const QWidget* contexto);
// A record's id as the caller read it, or none with the generic failure shown: an id that does not
// read (none, or 0 or less) must never reach the server or open a record as 0, which is somebody else's.
//   const std::optional<qint64> id = idOAviso(this, json::entero(p, "id"));  if (!id) co_return;
std::optional<qint64> idOAviso(const QWidget* contexto, std::optional<qint64> id);

// The message a failure shows: an ApiError's `mensaje`, a parked write's or a device failure's
// ready text, any other exception's text.
QString mensajeDe(std::exception_ptr fallo);
// Whether a failure is the lack of a connection (an ApiError without an answer).
bool errorSinRed(std::exception_ptr fallo);
bool esFalloDispositivo(std::exception_ptr fallo);

// Runs a write and tells the user how it went, if the view is still on screen: `hecho` once done, the
// outbox's message when it was parked, the failure's own message when it failed. Completes with the
// answer when done (null when parked, or for work without an answer), nothing when it failed.
QCoro::Task<std::optional<Json>> intentar(QWidget* contexto, QCoro::Task<Json> accion, QString hecho = {});
QCoro::Task<std::optional<Json>> intentar(QWidget* contexto, QCoro::Task<> accion, QString hecho = {});
// A link the server may leave out, as an answer for `intentar`: its text, or null.
QCoro::Task<Json> enlaceComoRespuesta(QCoro::Task<std::optional<QString>> pedido);
// A call that answers with a text, as `intentar` takes it: the text as the answer.
QCoro::Task<Json> textoComoRespuesta(QCoro::Task<QString> llamada);

// Completes with the value the page closed with (null when it went back or was discarded).
QCoro::Task<Json> ir(QWidget* contexto, Pagina* pagina);

struct OpcionesConfirmar {
    QString si = QStringLiteral("Sí");
    QString no = QStringLiteral("Cancelar");
    bool peligro = false;
};
QCoro::Task<bool> confirmar(QWidget* contexto, QString titulo, QString texto, OpcionesConfirmar op = {});

enum class Teclado { Normal, Email, Numero, Decimal, Telefono, Url, Multilinea };

struct OpcionesTexto {
    QString etiqueta{};
    QString ayuda{};
    QString inicial{};
    int lineas = 1;
    std::optional<Teclado> teclado{};
    QString boton = QStringLiteral("Guardar");
};
// The text trimmed (possibly empty), or nothing when cancelled.
QCoro::Task<std::optional<QString>> pedirTexto(QWidget* contexto, QString titulo, OpcionesTexto op = {});

// Only these schemes leave the app; anything else is refused with a message.
bool enlacePermitido(const QUrl& url);
QCoro::Task<> abrirEnlace(QWidget* contexto, QString enlace);
// The same, completing with whether an application took the link (false: refused, nothing opened
// it, or no link), for a screen that records what follows only once the link really left.
QCoro::Task<bool> enlaceAbierto(QWidget* contexto, QString enlace);
QCoro::Task<> abrirPago(QWidget* contexto, QString enlace);

// The one door to the system's launcher; tests put a recorder here. Returns whether it opened.
using AbridorEnlaces = std::function<bool(const QUrl&)>;
void ponerAbridorEnlaces(AbridorEnlaces abridor);

// A chat link with "?text=" and the text encoded: the server's link when it is an https address,
// WhatsApp's general click-to-chat address otherwise (none, empty, another scheme).
QString whatsappCon(const QString& enlace, const QString& mensaje);

QMargins margenHoja(const QWidget* contexto);
