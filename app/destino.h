#pragma once
// A place in the app that a link, a shortcut or a notice asks to show. A plain value.

#include "json.h"

#include <QString>
#include <QUrl>
#include <optional>

class Destino {
public:
    explicit Destino(QString tipo, std::optional<qint64> id = std::nullopt,
                     std::optional<QString> codigo = std::nullopt,
                     std::optional<QString> sessionId = std::nullopt, bool cancelado = false);

    // "inicio", "peticion", "servicio", "contacto", "contactos", "citas", "pagos", "avisos", "pedir",
    // "bandeja", "reservas", "bonos", "codigo", "tarjeta", "bono", "cliente", "refrescar" or "pago".
    const QString& tipo() const { return tipo_; }
    std::optional<qint64> id() const { return id_; }
    // A loyalty card's or voucher's code.
    const std::optional<QString>& codigo() const { return codigo_; }
    // The card payment's checkout session; always begins with "cs_".
    const std::optional<QString>& sessionId() const { return sessionId_; }
    bool cancelado() const { return cancelado_; }

    bool operator==(const Destino&) const = default;

    // The target of a link: a "korvela" link or one to the service's web site. None for any other.
    static std::optional<Destino> de(const QUrl& link);
    static std::optional<Destino> de(const QString& link);

    // The target of a notice's payload; notices that point nowhere open the notices list.
    static Destino deAviso(const Json& datos);

    // Exactly 24 characters from "a" to "z" and "0" to "9".
    static bool esCodigo(const QString& texto);

private:
    QString tipo_;
    std::optional<qint64> id_;
    std::optional<QString> codigo_;
    std::optional<QString> sessionId_;
    bool cancelado_ = false;
};
