#pragma once
// The hub's Google reviews card: the rating and its trend, the reviews and those unanswered, the
// latest reviews with the reply the server proposes, and (own view) reading them again now. It has no
// load of its own: a reading reloads the hub, which builds the card again.

#include <QFrame>
#include <QPointer>
#include <functional>

#include "json.h"

class Api;

// "★ 4,5" (one decimal, the language's mark), "—" without a rating.
QString notaResenas(const Json& nota);
// "sube", "baja" or nothing.
QString tendenciaResenas(const Json& nota, const Json& antes);

class ResenasGoogle : public QFrame {
    Q_OBJECT
public:
    ResenasGoogle(Api* api, Json resenas, bool propia, std::function<QCoro::Task<>()> recargar, QWidget* padre = nullptr);

private:
    void construirPendiente();
    void construirLeidas();
    QWidget* tarjeta(const Json& resena);
    QCoro::Task<> leer(QString hecho);

    QPointer<Api> api_;
    Json resenas_;
    bool propia_ = true;
    std::function<QCoro::Task<>()> recargar_;
};
