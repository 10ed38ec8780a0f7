#pragma once
// The pieces of a server path that come from data. An id, key or slug from the server enters a path
// as one segment, and a value after "?" stays a value, whatever characters they hold:
//
//   "/cuenta/personas/" + rutas::segmento(id) + "/rol"
//   "/equipo/uso?dias=" + rutas::consulta(dias)

#include <QString>
#include <functional>
#include <optional>

class ApiError;
class QWidget;

namespace rutas {

// One percent-encoded path segment: no "/", "?" or "#" of the value survives. An empty value, one
// with a "." or ".." between its slashes or backslashes (".", "../admin", "a\..\b"), and one holding
// a control character ("..\0", a line break) cannot be one segment (the URL layer resolves "%2E" like
// ".", many servers decode "%2F" before they resolve dot segments, and some cut a name at a NUL):
// they fail with the generic ApiError, and the call they were for is never sent.
QString segmento(const QString& valor);
inline QString segmento(qint64 id) { return QString::number(id); }
// A percent-encoded query value.
QString consulta(const QString& valor);
inline QString consulta(qint64 n) { return QString::number(n); }
// A query value as a form sends it: like `consulta`, but a blank is "+".
QString consultaFormulario(const QString& valor);

// Whether a request path stays where it points: every segment before its query or fragment decodes to
// UTF-8 text without control characters, and that text, split at "/" and "\", holds no "." or ".."
// piece ("..", "%2e%2E", "..%2Fx", "%2e%2e%5Cx"), since the server decodes and resolves them. Bytes
// that are no UTF-8 ("%c0%ae", an overlong ".") and a NUL ("..%00") are refused too: a lax server
// reads them as a dot or cuts the name there. A dot inside a piece ("v1.2", "carpeta%2Findice.html"),
// an accented name ("caf%C3%A9") and a query value ("?q=a.b", "?ruta=..%2F..") are no such step.
bool sinSaltos(const QString& ruta);
// The failure of a request that cannot be sent as it stands: the generic ApiError, status 0.
ApiError rechazo();

// A path built outside a task, for a request sent later: what `construir` returns, or none (the
// refused request's message shown over `contexto`) when a piece it puts in cannot be one segment.
//
//   const auto ruta = rutas::segura(this, [&] { return "/equipo/gastos/" + rutas::segmento(id); });
//   if (!ruta) co_return;
std::optional<QString> segura(QWidget* contexto, const std::function<QString()>& construir);

} // namespace rutas
