#include "instancia_unica.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QTimer>
#include <unistd.h>

#include "plataforma/entrada.h"

namespace {
constexpr int kEsperaMs = 2000;
// A hand-over is a short list of arguments; a peer that sends more is dropped.
constexpr qint64 kMaxBytes = 1 << 20;
} // namespace

InstanciaUnica::InstanciaUnica(QString nombre, QObject* padre)
    : QObject(padre)
    , nombre_(std::move(nombre))
{
    // Only this user's processes may hand a start over.
    servidor_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&servidor_, &QLocalServer::newConnection, this, &InstanciaUnica::atender);
}

QString InstanciaUnica::nombrePara(const QString& idAplicacion)
{
    return idAplicacion + QStringLiteral(".Instancia-") + QString::number(::getuid());
}

bool InstanciaUnica::reclamar(const QStringList& argumentos)
{
    if (entregar(argumentos))
        return false;
    // Nobody answers: whatever is left of a previous run that crashed goes.
    QLocalServer::removeServer(nombre_);
    servidor_.listen(nombre_);
    return true;
}

bool InstanciaUnica::entregar(const QStringList& argumentos)
{
    QLocalSocket socket;
    socket.connectToServer(nombre_);
    if (!socket.waitForConnected(kEsperaMs))
        return false;
    socket.write(QJsonDocument(QJsonArray::fromStringList(argumentos)).toJson(QJsonDocument::Compact));
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(kEsperaMs)) {
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kEsperaMs);
    // Someone answered: this is a second start, even if the hand-over was cut short.
    return true;
}

void InstanciaUnica::pasarALaAplicacion(const QStringList& propios)
{
    EntradaExterna& entrada = EntradaExterna::instancia();
    entrada.arranque(propios);
    connect(this, &InstanciaUnica::segundoArranque, &entrada, &EntradaExterna::otroArranque, Qt::UniqueConnection);
}

void InstanciaUnica::atender()
{
    while (QLocalSocket* socket = servidor_.nextPendingConnection()) {
        // The peer writes one JSON list of texts and hangs up; what it sent counts only then.
        auto* recibido = new QByteArray;
        connect(socket, &QObject::destroyed, this, [recibido] { delete recibido; });
        connect(socket, &QLocalSocket::readyRead, socket, [socket, recibido] {
            recibido->append(socket->readAll());
            if (recibido->size() > kMaxBytes) {
                recibido->clear();
                socket->abort();
            }
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, recibido] {
            recibido->append(socket->readAll());
            const QJsonDocument documento = QJsonDocument::fromJson(*recibido);
            socket->deleteLater();
            if (!documento.isArray())
                return;
            QStringList argumentos;
            for (const QJsonValue& v : documento.array())
                argumentos << v.toString();
            Q_EMIT segundoArranque(argumentos);
        });
        // A peer that connects and says nothing is not kept.
        QTimer::singleShot(kEsperaMs * 2, socket, &QLocalSocket::abort);
    }
}
