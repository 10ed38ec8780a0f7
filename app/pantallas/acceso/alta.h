#pragma once
// A business met in person, recorded in a few taps: as a lead to follow up or at once as a client
// with an account, optionally filled from a photo of its business card. A new client's invitation
// is shown as a QR code and can go out by WhatsApp.

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <optional>

#include "dispositivo.h"
#include "json.h"
#include "pantallas/acceso/servidor.h"
#include "widgets/pagina.h"

class Api;
class QAbstractButton;
class Interruptor;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class Literal;

// WhatsApp's click-to-chat address for a phone number as people write it ("+34 600-11 22 33"):
// only its digits go in the address. Without digits, the address without a number.
QString whatsappDeNumero(const QString& numero);

class AltaPagina : public Pagina {
    Q_OBJECT
public:
    explicit AltaPagina(Api* api, QWidget* padre = nullptr);

    bool esCliente() const { return cliente_; }
    void ponerCliente(bool cliente);
    CamposAlta campos() const;

    // The keys read from a business card, in the form's order.
    static const QStringList kClavesTarjeta;

private:
    void pintarTipo();
    QCoro::Task<> guardar();
    QCoro::Task<> guardarLead();
    QCoro::Task<> guardarCliente();
    QCoro::Task<> leerTarjeta();

    QPointer<Api> api_;
    bool cliente_ = false;
    QHash<QString, QLineEdit*> lineas_;
    QHash<QString, QWidget*> filas_;
    QPlainTextEdit* nota_ = nullptr;
    Literal* etiquetaNota_ = nullptr;
    Interruptor* invitar_ = nullptr;
    QWidget* avisoLead_ = nullptr;
    QAbstractButton* botonLead_ = nullptr;
    QAbstractButton* botonCliente_ = nullptr;
};

class InvitacionPagina : public Pagina {
    Q_OBJECT
public:
    InvitacionPagina(Api* api, Json invitacion, std::optional<qint64> clienteId = std::nullopt, QWidget* padre = nullptr);

private:
    void verFicha();

    QPointer<Api> api_;
    Json invitacion_;
    std::optional<qint64> clienteId_;
};
