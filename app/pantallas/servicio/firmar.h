#pragma once
// The client accepts a budget: types a name, signs on the pad, and one button accepts on the server
// with the signature and opens the payment of the first share outside. Closes with true once accepted.
//
// Opened by name: crearPagina("FirmarPresupuesto", api, usuario, {"id", "total", "porcentaje"}).

#include <QCoroTask>
#include <QPointer>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class HuecoFirma;
class QLineEdit;

class FirmarPresupuesto : public Pagina {
    Q_OBJECT
public:
    FirmarPresupuesto(Api* api, qint64 servicio, double total, Json porcentaje, QWidget* padre = nullptr);

    QCoro::Task<> aceptar();
    HuecoFirma* hueco() const { return hueco_; }
    // "Después pagas el 50 % (500 €) para empezar y el resto a la entrega."
    static QString textoInicio(double total, const Json& porcentaje);

private:
    QPointer<Api> api_;
    qint64 servicio_;
    QLineEdit* nombre_ = nullptr;
    HuecoFirma* hueco_ = nullptr;
    bool firmado_ = false;
};
