#pragma once
// Token stores of an Api.

#include <QString>
#include <QCoroTask>
#include <optional>

// The token store's interface: `leer` gives the stored token or none; `guardar` stores the given token,
// and given none deletes it.
class AlmacenToken {
public:
    virtual ~AlmacenToken();
    virtual QCoro::Task<std::optional<QString>> leer() = 0;
    virtual QCoro::Task<void> guardar(std::optional<QString> token) = 0;
};

// The platform's secure store (qtkeychain), under the key "korvela_token".
//
// Where no secure store answers (a headless Linux without a secret service, a locked store that never
// answers) or a store operation fails, the token lives in memory for the rest of the run and is never
// written anywhere in clear: once a store operation failed, the value in memory is the truth, so that a
// deletion that failed can never bring the previous account back during this run. Store operations
// never fail towards the caller and wait at most `limite` for the store.
class AlmacenSeguro : public AlmacenToken {
public:
    // servicio: the store's service name (tests use their own, so they never meet the real token).
    explicit AlmacenSeguro(QString servicio = QStringLiteral("Korvela"), int limiteMs = 10000);
    ~AlmacenSeguro() override;

    QCoro::Task<std::optional<QString>> leer() override;
    QCoro::Task<void> guardar(std::optional<QString> token) override;

    static QString clave() { return QStringLiteral("korvela_token"); }
    // True once a store operation failed in this run: the token is then kept in memory only.
    bool soloMemoria() const { return soloMemoria_; }

private:
    QString servicio_;
    int limiteMs_;
    bool soloMemoria_ = false;
    std::optional<QString> memoria_;
};

// The view-as pass token, held in memory only.
class AlmacenPase : public AlmacenToken {
public:
    explicit AlmacenPase(std::optional<QString> token = std::nullopt) : token_(std::move(token)) {}
    QCoro::Task<std::optional<QString>> leer() override;
    QCoro::Task<void> guardar(std::optional<QString> token) override;

private:
    std::optional<QString> token_;
};
