#pragma once
// The free quote card: the kind of service, the project in the client's own words (typed or
// dictated), and the request, which the server turns into a request thread that opens at once.

#include <QCoroTask>
#include <QFrame>
#include <QPointer>
#include <optional>

#include "json.h"

class Api;
class QComboBox;
class QPlainTextEdit;

class TarjetaPresupuesto : public QFrame {
    Q_OBJECT
public:
    // Fewer UTF-16 units than this, once trimmed, is too little to quote.
    static constexpr int kMinimo = 15;

    TarjetaPresupuesto(Api* api, const Json& servicios, QWidget* padre = nullptr);

    std::optional<QString> servicio() const { return servicio_; }
    QPlainTextEdit* descripcion() const { return descripcion_; }

    QCoro::Task<> pedir();

private:
    QPointer<Api> api_;
    std::optional<QString> servicio_;
    QComboBox* servicios_ = nullptr;
    QPlainTextEdit* descripcion_ = nullptr;
};
