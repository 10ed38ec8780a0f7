/*
 * Fetches pictures over the network, decodes them at the width asked for and keeps them in one
 * memory cache. cargar checks the address, then the cache, and only then sends a request; enCache
 * looks in the same cache without fetching. A failed download or decode gives a null image and is
 * not stored, so a later call tries again.
 */
#include "widgets/imagenes.h"

#include <QBuffer>
#include <QCache>
#include <QCoroNetworkReply>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace imagenes {

namespace {

QString clave(const QString& url, int ancho) { return QString::number(ancho) + QLatin1Char(' ') + url; }

QCache<QString, QImage>& cache()
{
    // Counted in kilobytes: about 24 MB of decoded pictures.
    static QCache<QString, QImage> c(24 * 1024);
    return c;
}

} // namespace

bool direccionValida(const QString& url)
{
    const QUrl u(url);
    return u.isValid() && !u.host().isEmpty()
           && (u.scheme() == QLatin1String("https") || u.scheme() == QLatin1String("http"));
}

QNetworkAccessManager* red()
{
    // Never deleted: a coroutine may still await one of its replies when the program ends.
    static QNetworkAccessManager* manager = [] {
        auto* m = new QNetworkAccessManager;
        m->setTransferTimeout(20000);
        return m;
    }();
    return manager;
}

QImage enCache(const QString& url, int ancho)
{
    const QImage* i = cache().object(clave(url, ancho));
    return i ? *i : QImage();
}

QCoro::Task<QImage> cargar(QString url, int ancho)
{
    if (!direccionValida(url))
        co_return QImage();
    // The cache owns this image and may drop it on a later insert, so it is copied out at once.
    if (QImage* enMemoria = cache().object(clave(url, ancho)))
        co_return *enMemoria;
    QNetworkRequest peticion{QUrl(url)};
    peticion.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* respuesta = red()->get(peticion);
    co_await respuesta;
    // Deletion waits for the event loop and nothing below suspends, so the reply can still be
    // read.
    respuesta->deleteLater();
    if (respuesta->error() != QNetworkReply::NoError)
        co_return QImage();
    QByteArray datos = respuesta->readAll();
    QBuffer buffer(&datos);
    buffer.open(QIODevice::ReadOnly);
    QImageReader lector(&buffer);
    lector.setAutoTransform(true);
    const QSize original = lector.size();
    // Only shrinks: 1200x800 asked at 300 is read at 300x200, and 3000x2 at 300x1 rather than at
    // no height.
    if (ancho > 0 && original.isValid() && original.width() > ancho)
        lector.setScaledSize(QSize(ancho, qMax(1, qRound(double(original.height()) * ancho / original.width()))));
    QImage imagen = lector.read();
    if (imagen.isNull())
        co_return QImage();
    const auto coste = static_cast<int>(qMax<qsizetype>(1, imagen.sizeInBytes() / 1024));
    // The cache deletes the copy at once if it costs more than the whole limit, so `imagen` is
    // what gets returned.
    cache().insert(clave(url, ancho), new QImage(imagen), coste);
    co_return imagen;
}

} // namespace imagenes
