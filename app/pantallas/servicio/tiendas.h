#pragma once
// The store-keys form of an app service: a Google Play service-account file, or an App Store key with
// its two ids. The chosen files live only in this form's state and go to the server untouched.

#include <QCoroTask>
#include <QFrame>
#include <QPointer>
#include <functional>
#include <optional>

#include "dispositivo.h"
#include "json.h"

class Api;
class BotonEspera;
class QLineEdit;
class QPushButton;

class ConectarTiendas : public QFrame {
    Q_OBJECT
public:
    using Despues = std::function<QCoro::Task<>()>;
    ConectarTiendas(Api* api, qint64 servicio, Despues despues, QWidget* padre = nullptr);

private:
    QCoro::Task<> elegir(bool google);
    QCoro::Task<> enviar(bool google);
    void pintar();

    QPointer<Api> api_;
    qint64 servicio_;
    Despues despues_;
    std::optional<Adjunto> cuenta_;
    std::optional<Adjunto> clave_;
    QLineEdit* issuer_ = nullptr;
    QLineEdit* key_ = nullptr;
    QPushButton* archivoGoogle_ = nullptr;
    QPushButton* archivoApple_ = nullptr;
    BotonEspera* conectarGoogle_ = nullptr;
    BotonEspera* conectarApple_ = nullptr;
};

// The app tab's status line for a record.
QString lineaEstadoApp(const Json& servicio);
