#pragma once
// Collecting one payment face to face or at a distance: the amount, a big QR code of the payment
// page, the link to share, copy or send by WhatsApp, and "¡Pagado!" once the money arrives.
//
// The payment's state is asked every 6 s from the moment the page opens: never while the previous
// check is still out, silently on failure, and never again after the first "pagado", which makes
// every open screen reload once.

#include <QCoroTask>
#include <QPointer>
#include <optional>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;
class QTimer;

class EnlaceCobro : public Pagina {
    Q_OBJECT
public:
    static constexpr int kCadaMs = 6000;

    // `datos`: the link data already at hand (the answer of a new charge); without it the page asks
    // for the link once.
    EnlaceCobro(Api* api, qint64 pago, std::optional<Json> datos = std::nullopt, QWidget* padre = nullptr);

    qint64 pago() const { return pago_; }
    bool pagado() const { return pagado_; }
    Cargador* cargador() const { return cargador_; }
    QTimer* sondeo() const { return sondeo_; }

private:
    QCoro::Task<Json> cargar();
    QWidget* construir(const Json& datos);
    void tic();
    QCoro::Task<> consultar();

    QPointer<Api> api_;
    qint64 pago_ = 0;
    std::optional<Json> datos_;
    bool pagado_ = false;
    bool consultando_ = false;
    QTimer* sondeo_ = nullptr;
    Cargador* cargador_ = nullptr;
};
