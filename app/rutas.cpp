#include "rutas.h"

#include <QUrl>

#include "api.h"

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

} // namespace rutas
