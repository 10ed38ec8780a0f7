#pragma once
// How to pay one payment by bank transfer or Bizum: the amount, the account, the holder, the Bizum
// number and the exact concept, each ready to copy; then the proof of payment is uploaded, and a team
// member confirms it by hand.

#include <QCoroTask>
#include <QPointer>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;

class TransferenciaPagina : public Pagina {
    Q_OBJECT
public:
    TransferenciaPagina(Api* api, qint64 pago, QWidget* padre = nullptr);

    Cargador* cargador() const { return cargador_; }
    // Chooses the proof and uploads it for `metodo` ("transferencia" or "bizum"); closes the page when
    // it went through.
    QCoro::Task<> subir(QString metodo);

private:
    QWidget* construir(const Json& datos);
    QWidget* dato(const QString& clave, const QString& etiqueta, const QString& valor);

    QPointer<Api> api_;
    qint64 pago_ = 0;
    Cargador* cargador_ = nullptr;
};
