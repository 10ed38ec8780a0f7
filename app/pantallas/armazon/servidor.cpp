/*
 * Builds the path of a search request and awaits the JSON answer through Api.
 */
#include "pantallas/armazon/servidor.h"

#include <QUrl>

#include "api.h"

namespace armazon {

namespace {
QString consultaBusqueda(const QString& texto)
{
    // The blank stays raw here to become "+" below; a typed plus becomes %2B.
    QByteArray b = QUrl::toPercentEncoding(texto, QByteArrayLiteral("!*'() "));
    b.replace(' ', '+');
    return QString::fromLatin1(b);
}
} // namespace

QString rutaBuscar(const QString& texto) { return QStringLiteral("/buscar?q=") + consultaBusqueda(texto); }

QCoro::Task<Json> buscar(Api& api, QString texto)
{
    QCoro::Task<Json> pedida = api.get(rutaBuscar(texto));
    co_return co_await std::move(pedida);
}

} // namespace armazon
