#include "rutas.h"

#include <QUrl>

#include "api.h"
#include "ayudas.h"

namespace rutas {

QString segmento(const QString& valor)
{
    if (valor.isEmpty() || valor == QLatin1String(".") || valor == QLatin1String(".."))
        throw ApiError(Api::mensajeDe(Json::object(), 400), 0);
    return QString::fromLatin1(QUrl::toPercentEncoding(valor));
}

QString consulta(const QString& valor) { return QString::fromLatin1(QUrl::toPercentEncoding(valor)); }

QString consultaFormulario(const QString& valor)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(valor).replace("%20", "+"));
}

std::optional<QString> segura(QWidget* contexto, const std::function<QString()>& construir)
{
    try {
        return construir();
    } catch (const ApiError&) {
        avisar(contexto, std::current_exception());
        return std::nullopt;
    }
}

} // namespace rutas
