#pragma once
// The own account's notices as desktop notifications: every 60 s while signed in, new notices that
// ask to be announced are shown when the app is not in the foreground and notifications are on.
// A click brings the window back and opens what the notice is about.

#include "json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <optional>

class Api;
struct ActivacionNotificacion;

class AvisosMovil : public QObject {
    Q_OBJECT
public:
    static constexpr int kPeriodoMs = 60000;
    static constexpr int kMaxPorSondeo = 6;
    static constexpr int kIdSuelto = 2147483646;

    explicit AvisosMovil(Api* api, QObject* padre = nullptr);
    ~AvisosMovil() override;

    // Keeps the click handler (replacing an earlier one) and prepares the notifications once.
    void preparar(std::function<void(Json)> alTocar);
    // Starts, or restarts, the poll: the first one comes a period later.
    void encender(std::optional<Json> firebase = std::nullopt);
    // Stops the poll, removes the notifications and forgets the last notice seen.
    void apagar();
    // The desktop needs no permission.
    QCoro::Task<bool> pedirPermiso() { co_return true; }
    // Nothing runs in the background on the desktop.
    void apagarSegundoPlano() {}

    bool encendido() const { return reloj_.isActive(); }
    // Shortens the period (tests).
    void ponerPeriodo(int ms) { reloj_.setInterval(ms); }
    // A poll is under way: the next tick does not start another.
    bool sondeando() const { return sondeando_; }
    const std::optional<Json>& firebase() const { return firebase_; }

    // The one-off notification.
    static void avisoSuelto(const QString& titulo, const QString& texto);
    // One poll; the number of notifications shown.
    static QCoro::Task<int> revisar(Api* api, bool mostrar);
    // One notice's notification.
    static void mostrar(const Json& aviso);
    // A notification's button or reply; the desktop's notifications have none.
    static QCoro::Task<bool> atenderAccion(Api* api, QString accion, Json datos, QString texto);
    // The payload as a map; anything that is not a JSON object gives an empty map.
    static Json datosDe(const std::optional<QString>& carga);
    // The notification identifier of a notice id: its lower 31 bits.
    static int idNotificacion(qint64 idAviso);

    // The foreground test of each poll (tests replace it).
    std::function<bool()> enPrimerPlano;

private:
    void activada(const ActivacionNotificacion& a);
    QCoro::Task<void> sondear();

    QPointer<Api> api_;
    QTimer reloj_;
    bool sondeando_ = false;
    bool preparado_ = false;
    bool conectado_ = false;
    std::function<void(Json)> alTocar_;
    std::optional<Json> firebase_;
};
