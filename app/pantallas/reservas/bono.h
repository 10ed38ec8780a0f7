#pragma once
// One sold voucher or gift card: what is left, spending a session or part of the balance, undoing a
// use, refunding it, its own page with the QR and sending it to the customer.

#include <QCoroTask>
#include <QPointer>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class BonoVendido;
class Cargador;
class QVBoxLayout;

namespace reservas {
// The refund question's text: the card wording with the paid amount, or the cash wording.
QString textoDevolver(const BonoVendido& bono);
}

class BonoPagina : public Pagina {
    Q_OBJECT
public:
    BonoPagina(Api* api, QString codigo, QWidget* padre = nullptr);
    Cargador* cargador() const { return cargador_; }

private:
    void ponerCargador();
    void recargarEnSitio();
    QWidget* construir(const Json& datos);
    QWidget* tarjetaQueda(const BonoVendido& bono);
    QWidget* botones(const BonoVendido& bono);
    QWidget* filaUso(const Json& uso, int n);
    QCoro::Task<> gastar(Json bono);
    QCoro::Task<> devolver(Json bono);
    QCoro::Task<> deshacer(QString id);

    QPointer<Api> api_;
    QString codigo_;
    QVBoxLayout* capas_ = nullptr;
    QPointer<Cargador> cargador_;
    int generacion_ = 0;
};
