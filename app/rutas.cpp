#include "rutas.h"

#include <QUrl>

#include "api.h"
#include "ayudas.h"

namespace rutas {

ApiError rechazo() { return ApiError(Api::mensajeDe(Json::object(), 400), 0); }

QString segmento(const QString& valor)
{
    if (valor.isEmpty() || valor == QLatin1String(".") || valor == QLatin1String(".."))
        throw rechazo();
    return QString::fromLatin1(QUrl::toPercentEncoding(valor));
}

bool sinSaltos(const QString& ruta)
{
    qsizetype fin = ruta.size();
    for (const QChar corte : {QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype i = ruta.indexOf(corte);
        if (i >= 0 && i < fin)
            fin = i;
    }
    for (const QStringView trozo : QStringView(ruta).first(fin).split(QLatin1Char('/'))) {
        const QString leido = QUrl::fromPercentEncoding(trozo.toUtf8());
        if (leido == QLatin1String(".") || leido == QLatin1String(".."))
            return false;
    }
    return true;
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
