#include "rutas.h"

#include <QUrl>

#include "api.h"
#include "ayudas.h"

namespace rutas {

namespace {

// Whether a segment's decoded text climbs: a "." or ".." between its slashes or backslashes, which a
// server that decodes "%2F" or "%5C" before it resolves dot segments would take as a step.
bool sube(QStringView leido)
{
    qsizetype desde = 0;
    for (qsizetype i = 0; i <= leido.size(); ++i) {
        if (i < leido.size() && leido[i] != u'/' && leido[i] != u'\\')
            continue;
        const QStringView trozo = leido.sliced(desde, i - desde);
        if (trozo == u"." || trozo == u"..")
            return true;
        desde = i + 1;
    }
    return false;
}

} // namespace

ApiError rechazo() { return ApiError(Api::mensajeDe(Json::object(), 400), 0); }

QString segmento(const QString& valor)
{
    if (valor.isEmpty() || sube(valor))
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
        if (sube(QUrl::fromPercentEncoding(trozo.toUtf8())))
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
