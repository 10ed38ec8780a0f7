#include "rutas.h"

#include <QStringDecoder>
#include <QUrl>
#include <algorithm>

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

// A control character (U+0000 to U+001F, U+007F): a lax server cuts a name at a NUL ("..%00" is "..")
// and takes a line break as the end of a header.
bool conControl(QStringView texto)
{
    return std::any_of(texto.begin(), texto.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

// Whether one raw segment, once decoded, is a name a server reads as we do: its bytes are UTF-8 (an
// overlong "%c0%ae" is a "." to a lax decoder), it holds no control character and it does not climb.
bool segmentoLimpio(QStringView trozo)
{
    const QByteArray bytes = QByteArray::fromPercentEncoding(trozo.toUtf8());
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString leido = utf8.decode(bytes);
    return !utf8.hasError() && !conControl(leido) && !sube(leido);
}

} // namespace

ApiError rechazo() { return ApiError(Api::mensajeDe(Json::object(), 400), 0); }

QString segmento(const QString& valor)
{
    if (valor.isEmpty() || sube(valor) || conControl(valor))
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
        if (!segmentoLimpio(trozo))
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
