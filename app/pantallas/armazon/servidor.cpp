#include "pantallas/armazon/servidor.h"

#include <QUrl>

#include "api.h"

namespace armazon {

namespace {
QString consultaBusqueda(const QString& texto)
{
    QByteArray b = QUrl::toPercentEncoding(texto, QByteArrayLiteral("!*'() "));
    b.replace(' ', '+');
    return QString::fromLatin1(b);
}
} // namespace

QCoro::Task<Json> buscar(Api& api, QString texto)
{
    QCoro::Task<Json> pedida = api.get(QStringLiteral("/buscar?q=") + consultaBusqueda(texto));
    co_return co_await std::move(pedida);
}

} // namespace armazon
