// Reading an answer of the server: its body and its message.
#include "respuesta.h"

#include <QRegularExpression>

namespace respuestas {

std::optional<Json> leer(const QByteArray& cuerpo)
{
    Json m = json::leer(cuerpo);
    if (!m.is_object())
        return std::nullopt;
    return m;
}

bool ingles(const QString& texto)
{
    static const QRegularExpression patron(
        QStringLiteral("^(The |Server Error|Too Many|Unauth|This action|Not Found|No query|Forbidden|Service "
                       "Unavailable|Method Not|Page Expired|Payload|Bad Gateway|Gateway|SQLSTATE|Call to|Undefined)"),
        QRegularExpression::CaseInsensitiveOption);
    // Every alternative is a fixed text of at most 19 characters at the start: the start is enough.
    return patron.match(QStringView(texto).left(32)).hasMatch();
}

QString mensajeDe(const Json& r, int estado)
{
    // The first text of `errors` (an object): its first value, or the first element of a first value
    // that is a list (an empty list contributes nothing: then the next value's texts).
    const Json* primero = nullptr;
    if (const Json& errors = json::en(r, "errors"); errors.is_object()) {
        for (const auto& [clave, v] : errors.items()) {
            (void)clave;
            if (v.is_array()) {
                if (v.empty())
                    continue;
                primero = &v.front();
            } else {
                primero = &v;
            }
            break;
        }
    }
    const Json* candidatos[] = {&json::en(r, "error"), primero, &json::en(r, "mensaje"), &json::en(r, "message")};
    for (const Json* c : candidatos) {
        if (!c)
            continue;
        const QString t = json::comoTexto(*c).trimmed();
        if (!t.isEmpty() && !ingles(t))
            return t;
    }
    if (estado == 401)
        return QStringLiteral("Tu sesión se ha cerrado. Vuelve a entrar.");
    if (estado == 403)
        return QStringLiteral("No tienes permiso para eso.");
    if (estado == 404)
        return QStringLiteral("No se ha encontrado: puede que ya no exista.");
    if (estado == 413)
        return QStringLiteral("El archivo es demasiado grande.");
    if (estado == 429)
        return QStringLiteral("Vas muy rápido: espera un minuto y vuelve a intentarlo.");
    if (estado < 500)
        return QStringLiteral("No se pudo hacer. Inténtalo de nuevo.");
    return QStringLiteral("El servidor ha tenido un problema. Prueba en un momento.");
}

} // namespace respuestas
