#pragma once
// The root of everything the user sees, alive for the whole run. It keeps the own account's Api and
// shows one Api at a time (own account, demonstration, view-as): showing another one discards every
// page and starts again from `Arranque`, while this state, the lock layer and the outbox timer stay.
//
//   raiz->mostrar(api, principal)      show an Api (principal: the own account)
//   raiz->aEntrar(mensaje)             after the next frame: only the log-in page, then the message
//   raiz->enlace(enlace)               a link from outside: opened now, or once the own shell is up
//
// Each shown Api gets `alEntrar` (the shell calls it once it starts) and `alSesionCerrada`.
// Only the own account's root (principal) listens to links, shortcuts and notification clicks and
// talks to the host; whatever arrives before its shell is up waits for it.

#include <QPointer>
#include <QList>
#include <QPair>
#include <optional>

#include "destino.h"
#include "dispositivo.h"
#include "json.h"
#include "widgets/marco.h"

class Api;
class QDialog;
class AvisosMovil;
class PrimerPlano;

// What the version dialog must say, from the app information and the version already announced.
struct AvisoVersion {
    bool obligatoria = false;
    QString ultima;    // may be empty when only `minima` forces the update
    QString url;       // empty: the Api's base address + "/app"
    QString novedades;
    QString titulo() const;
    QString cuerpo() const;
};
std::optional<AvisoVersion> avisoVersion(const Json& info, const QString& versionAvisada);
// Opens the version dialog over `sobre`; "Actualizar" opens `enlace` and leaves it open.
QDialog* abrirAvisoVersion(const AvisoVersion& aviso, const QString& enlace, QWidget* sobre);

// The desktop shortcuts of the signed-in user, as (type, title) pairs in their order.
QList<QPair<QString, QString>> atajosDe(const Json& usuario);

class KorvelaApp : public Marco {
    Q_OBJECT
public:
    explicit KorvelaApp(Api* propia, QWidget* padre = nullptr);
    ~KorvelaApp() override;

    void mostrar(Api* api, bool principal);
    // Set once, before the first `mostrar`.
    void ponerPropia(Api* propia) { propia_ = propia; }

    Api* propia() const { return propia_; }
    Api* mostrada() const { return mostrada_; }
    bool principal() const { return principal_; }
    bool dentro() const { return dentro_; }

    void aEntrar(std::optional<QString> mensaje = std::nullopt);
    void sesionCerrada(Api* api, bool caducada);
    QCoro::Task<> version(Json info);
    // Content shared into the program: opened over the own account's shell, or kept (the newest
    // only) until that shell starts again.
    void recibir(Compartido compartido);

    // Links, shortcuts and notification clicks: open the target now or keep it for the own shell.
    void enlace(const QString& texto);
    void abrir(const Destino& destino);
    const std::optional<Destino>& destinoPendiente() const { return destino_; }

    // The own account's notice service (made on first use); null before the own Api is set.
    AvisosMovil* avisos();
    PrimerPlano* primerPlano() const { return primerPlano_; }

    // The lock over the whole window.
    bool bloqueada() const { return bloqueada_; }
    void bloquear();

private:
    void preparar(Api* api);
    void escucharDispositivo();
    void enganchar(Api* api);
    void soltar(Api* api);
    QCoro::Task<> alEntrar();
    void ponerAtajos();
    void apagarMovil();
    void desbloquear();
    void aplicarPreferencias();
    void escucharCompartidos();
    QCoro::Task<> compartidoInicial();
    void tomarCompartido();

    QPointer<Api> propia_;
    QPointer<Api> mostrada_;
    bool principal_ = true;
    bool dentro_ = false;
    bool cerradaFuera_ = false;
    bool preparada_ = false;
    bool bloqueada_ = false;
    std::optional<Destino> destino_;
    std::optional<Json> firebase_;
    QPointer<AvisosMovil> avisos_;
    PrimerPlano* primerPlano_ = nullptr;
    QMetaObject::Connection conPrefs_;
    bool sistemaOscuro_ = false;
    bool temaAplicado_ = false;
    std::optional<Compartido> compartido_;
    bool escuchaCompartidos_ = false;
};
