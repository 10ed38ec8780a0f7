#pragma once
// The step-by-step guide that connects one of the client's social accounts. The access typed here
// is sent once and cleared: nothing of it stays on the device.

#include <QPointer>
#include <optional>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class Desplegable;

namespace redes {

// The account is chosen, connected through the guide, and not connected yet.
bool cuentaPorConectar(const Json& cuenta);
// The account's one-line state (a Spanish text, shown translated).
QString estadoCuenta(const Json& cuenta);

// Leaving the access: the message that refuses it, or nothing when it may go.
std::optional<QString> faltaEnAcceso(const QString& secreto, const QString& usuario, const QString& acceso);
// The bodies of the connect call; the password goes exactly as typed.
Json cuerpoCaja(const QString& red, const QString& usuario, const QString& acceso, const QString& secreto,
                const QString& codigo, const QString& notas);
Json cuerpoLlamada(const QString& red, const QString& telefono, const QString& cuando);

} // namespace redes

class GuiaConectarRedPagina : public Pagina {
    Q_OBJECT
public:
    GuiaConectarRedPagina(Api* api, qint64 servicio, Json cuenta, Json guia, Json codigos, bool puedeDecidir,
                          QWidget* padre = nullptr);
    ~GuiaConectarRedPagina() override;
    QString nombreRed() const { return nombre_; }

private:
    void construir();
    QWidget* tarjetaAcceso(int numero);
    QWidget* tarjetaLlamada();
    QCoro::Task<> guardar();
    QCoro::Task<> llamada();
    QCoro::Task<> mandar(Json cuerpo);
    void ponerEnviando(bool enviando);

    QPointer<Api> api_;
    qint64 servicio_;
    Json cuenta_;
    Json guia_;
    Json codigos_;
    bool puedeDecidir_;
    QString red_;
    QString nombre_;
    QString codigo_ = QStringLiteral("no_se");
    QString telefono_;
    QString cuando_;
    QLineEdit* usuario_ = nullptr;
    QLineEdit* acceso_ = nullptr;
    QLineEdit* secreto_ = nullptr;
    QPlainTextEdit* notas_ = nullptr;
    QPushButton* guardar_ = nullptr;
    QPushButton* llamar_ = nullptr;
    bool enviando_ = false;
};
