/*
 * The manager hands out replies that stay unfinished, and a test ends them with terminarCon while
 * the code under test may end them with abort. Both ways pass through terminarCon, which sets
 * data, error and status before it signals the end. Cancellations reach the manager's counter
 * through a callback set on each reply.
 */
#pragma once
// A network manager for map tiles that never leaves the process: it keeps every request open until
// the test answers or fails it, and remembers which ones were cancelled.

#include <QBuffer>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QUrl>
#include <functional>

namespace equipo_pruebas {

class RespuestaTeselaPrueba : public QNetworkReply {
public:
    RespuestaTeselaPrueba(const QNetworkRequest& peticion, QObject* padre) : QNetworkReply(padre)
    {
        // The base class fills in none of this by itself, and receivers may ask a reply for its
        // request or address.
        setRequest(peticion);
        setUrl(peticion.url());
        setOperation(QNetworkAccessManager::GetOperation);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    void abort() override
    {
        // A finished reply ignores abort, so it is neither counted as cancelled nor signalled as
        // finished twice.
        if (isFinished())
            return;
        cancelada = true;
        if (alCancelar)
            alCancelar();
        terminarCon(QNetworkReply::OperationCanceledError, {});
    }
    qint64 bytesAvailable() const override { return datos_.size() - leido_ + QNetworkReply::bytesAvailable(); }
    bool isSequential() const override { return true; }

    // `finished` goes out last because receivers usually read the data and the error inside that
    // signal. Any error, cancellation included, carries status 404.
    void terminarCon(QNetworkReply::NetworkError error, const QByteArray& datos)
    {
        datos_ = datos;
        if (error != QNetworkReply::NoError)
            setError(error, QStringLiteral("falla"));
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, error == QNetworkReply::NoError ? 200 : 404);
        setFinished(true);
        Q_EMIT finished();
    }

    bool cancelada = false;
    std::function<void()> alCancelar;

protected:
    qint64 readData(char* destino, qint64 maximo) override
    {
        // With 10 bytes stored and room for 8, the calls give 8, then 2, then -1 for the end.
        const qint64 n = qMin(maximo, static_cast<qint64>(datos_.size()) - leido_);
        if (n <= 0)
            return -1;
        memcpy(destino, datos_.constData() + leido_, static_cast<size_t>(n));
        leido_ += n;
        return n;
    }

private:
    QByteArray datos_;
    qint64 leido_ = 0;
};

class RedTeselasPrueba : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

    // QPointer turns null when a receiver deletes its reply, so abiertas can skip it; `urls` still
    // keeps the address.
    QList<QPointer<RespuestaTeselaPrueba>> pedidas;
    QList<QUrl> urls; // every address asked for, in order
    int cuantasCanceladas = 0;

    // The requests still open.
    QList<RespuestaTeselaPrueba*> abiertas() const
    {
        QList<RespuestaTeselaPrueba*> r;
        for (const auto& p : pedidas)
            if (p && !p->isFinished())
                r << p;
        return r;
    }
    int canceladas() const { return cuantasCanceladas; }
    // A small valid PNG.
    static QByteArray png()
    {
        QImage i(256, 256, QImage::Format_RGB32);
        i.fill(QColor(0x20, 0x80, 0x20));
        QByteArray b;
        QBuffer buffer(&b);
        buffer.open(QIODevice::WriteOnly);
        i.save(&buffer, "PNG");
        return b;
    }
    // Answers the open requests, one round at a time, until none is left (at most `vueltas` rounds).
    void responderTodas(int vueltas = 100)
    {
        const QByteArray imagen = png();
        // An answer may lead to new requests. They are not in the list being walked, so the next
        // round takes them, and the limit stops a chain that never ends.
        for (int v = 0; v < vueltas && !abiertas().isEmpty(); ++v)
            for (RespuestaTeselaPrueba* r : abiertas())
                r->terminarCon(QNetworkReply::NoError, imagen);
    }

protected:
    QNetworkReply* createRequest(Operation, const QNetworkRequest& peticion, QIODevice*) override
    {
        auto* r = new RespuestaTeselaPrueba(peticion, this);
        r->alCancelar = [this] { ++cuantasCanceladas; };
        pedidas.append(r);
        urls.append(peticion.url());
        return r;
    }
};

} // namespace equipo_pruebas
